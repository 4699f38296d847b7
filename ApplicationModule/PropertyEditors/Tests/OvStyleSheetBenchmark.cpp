/*
 * Times how long a change to one style parameter takes to travel through the generated style sheet
 * to a widget tree. runEdits prepares a template file, a theme and a widget with buttons, links
 * the applier's styleSheetUpdated signal to the widget, and only then enters the timed loop. The
 * two benchmarks differ in whether the template refers to the parameters.
 */
#include "PropertyEditors/OvStyleParameters.h"
#include "PropertyEditors/OvStyleParametersApplierQss.h"

#include "SystemPackage/OvModuleManager.h"
#include "QtIntegration/Tests/OvQtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using OvApplication::OvStyleParameters;
using OvApplication::OvStyleParametersApplierQss;

const int cNbReferences = 500;

// A theme of 50 colours and 50 integers in five categories, and a template of 500 rules that
// each reference one of them, half of them through an operation.
OvStyleParameters* createTheme()
{
  OvStyleParameters* parameters = OvStyleParameters::create("styleParams");
  for (int category = 0; category < 5; ++category) {
    const std::string name = "Category" + std::to_string(category);
    parameters->insertParamsCategory(name, name);
    for (int i = 0; i < 10; ++i) {
      parameters->insertColorParam("Colour" + std::to_string(i), "", OvFoundation::OvColor(0.1f * i, 0.5f, 0.2f), false,
                                   false, true, name);
      parameters->insertNumericParam<int>("Size" + std::to_string(i), "", i, 0, 100, true, name);
    }
  }
  return parameters;
}

QByteArray buildTemplate(bool withReferences)
{
  QByteArray text;
  for (int i = 0; i < cNbReferences; ++i) {
    // Rules i and i + 50 use the same parameter. For i = 17 the category is 17 % 5 = 2 and the
    // index (17 / 5) % 10 = 3, and as 17 is odd the rule reads Category2->Size3, the parameter
    // that runEdits changes.
    const QByteArray category = "Category" + QByteArray::number(i % 5);
    const QByteArray index = QByteArray::number((i / 5) % 10);
    text += "QPushButton#b" + QByteArray::number(i) + " { ";
    if (withReferences) {
      const char* operation = (i % 4 == 0) ? ".darker(120)" : (i % 4 == 1) ? ".lighter()" : "";
      text += (i % 2 == 0) ? "background-color: $$" + category + "->Colour" + index + operation + "$$; }\n"
                           : "margin: $$" + category + "->Size" + index + "$$px; }\n";
    } else
      text += (i % 2 == 0) ? "background-color: rgba( 25,127,51,255 ); }\n" : "margin: 4px; }\n";
  }
  return text;
}

// One edit as the style editors make it: a value changes, the sheet is generated again and
// applied to a widget tree.
void runEdits(benchmark::State& state, bool withReferences)
{
  QTemporaryDir folder;
  const QString templatePath = folder.filePath("style.qsst");
  const QString outputPath = folder.filePath("style.qss");
  {
    // The enclosing block ends the file's life, which flushes and closes it before the applier is
    // given its path.
    QFile file(templatePath);
    file.open(QIODevice::WriteOnly);
    file.write(buildTemplate(withReferences));
  }
  OvStyleParameters* parameters = createTheme();
  QWidget root;
  // The names b0 to b19 match the first 20 rules; with references, b17 takes its margin from the
  // edited parameter.
  for (int i = 0; i < 20; ++i)
    (new QPushButton(&root))->setObjectName(QStringLiteral("b%1").arg(i));
  OvStyleParametersApplierQss applier;
  applier.initialize(templatePath, outputPath);
  QObject::connect(&applier, &OvStyleParametersApplierQss::styleSheetUpdated, &root, &QWidget::setStyleSheet);
  applier.applyParameters(parameters, true, false);
  int value = 0;
  for (auto _ : state) {
    // Successive values differ, 99 being followed by 0, so each pass is a real change, and they
    // stay within the 0 to 100 given in createTheme.
    ++value;
    parameters->setParamValue(OvFoundation::OvField(value % 100), "Size3", "Category2");
    // Without references no rule depends on the edited value, so the reload is requested
    // explicitly.
    if (!withReferences)
      applier.forceReloadQss();
  }
  // The applier was given the parameters by pointer, so it is reset before they are destroyed.
  applier.reset();
  parameters->destroy();
}

void BM_EditWith500References(benchmark::State& state)
{
  runEdits(state, true);
}

// Reference: the same-sized sheet without references, read back and applied.
void BM_EditWithoutReferences(benchmark::State& state)
{
  runEdits(state, false);
}

BENCHMARK(BM_EditWith500References)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditWithoutReferences)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
  return OvApplication::Testing::runQtBenchmarks(argc, argv);
}
