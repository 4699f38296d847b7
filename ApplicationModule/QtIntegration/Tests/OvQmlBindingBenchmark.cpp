/*
 * Times two steps between engine data and Qt, each next to a plain Qt reference: turning field
 * values into QVariants and back, and reading an object's attributes from QML. The conversion pair
 * walks a million values whose type cycles with the index. The QML pair shares a fixture that
 * holds one object and one document, and hands that document either a fresh binding or a fresh
 * property map on each iteration. Set-up stays outside the timed loops, and a read that misses a
 * key marks the run as failed.
 */
#include "QtIntegration/OvObjectQmlBinding.h"
#include "QtIntegration/OvQtConversions.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "SystemPackage/OvModuleManager.h"
#include "QtIntegration/Tests/OvQtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

namespace {

using OvFoundation::OvField;

// Divisible by the five value types, so each type gets 200,000 values.
const int cNbFields = 1000000;
// The QML text in OvQmlReader repeats this number as its loop bound, so change both together.
// Raised alone to 2000, the document would still count 1000 and the check would fail; lowered
// alone to 500, the check would pass while half of the lookups missed.
const int cNbAttributes = 1000;

// The same mixed values as fields and as the raw values a QVariant is built from.
struct OvMixedValues
{
  OvMixedValues()
  {
    fields.reserve(cNbFields);
    for (int i = 0; i < cNbFields; ++i) {
      switch (i % 5) {
      case 0:
        fields.emplace_back(i);
        break;
      case 1:
        fields.emplace_back(i * 0.25);
        break;
      case 2:
        fields.emplace_back(i % 2 == 0);
        break;
      case 3:
        fields.emplace_back(std::string("label"));
        break;
      default:
        fields.emplace_back(OvFoundation::OvColor(0.25f, 0.5f, 0.75f, 1.0f));
        break;
      }
    }
  }
  std::vector<OvField> fields;
};

// Built on the first call and kept for later runs. Callers fetch it before their timed loop, so
// the filling is not measured.
const OvMixedValues& mixedValues()
{
  static const OvMixedValues sValues;
  return sValues;
}

void BM_FieldToQVariantAndBack(benchmark::State& state)
{
  const std::vector<OvField>& fields = mixedValues().fields;
  for (auto _ : state) {
    for (const OvField& field : fields) {
      OvField back = OvApplication::toOvField(OvApplication::toQVariant(field));
      // Keeps the compiler from dropping a conversion whose result is otherwise unused.
      benchmark::DoNotOptimize(back);
    }
  }
  state.SetItemsProcessed(state.iterations() * cNbFields);
}

// The reference: the same QVariants built directly from the values.
void BM_QVariantBuiltDirectly(benchmark::State& state)
{
  const std::string label("label");
  for (auto _ : state) {
    // The cases must match those of OvMixedValues index for index, or the two times no longer
    // compare. Only the building is timed here, with no way back to a field.
    for (int i = 0; i < cNbFields; ++i) {
      QVariant value;
      switch (i % 5) {
      case 0:
        value = QVariant(qlonglong(i));
        break;
      case 1:
        value = QVariant(i * 0.25);
        break;
      case 2:
        value = QVariant(i % 2 == 0);
        break;
      case 3:
        value = QVariant(QString::fromUtf8(label.data(), static_cast<int>(label.size())));
        break;
      default:
        value = QVariant(QColor::fromRgbF(0.25, 0.5, 0.75, 1.0));
        break;
      }
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * cNbFields);
}

// 1,000 attributes of four value types, and a document that reads every key.
struct OvQmlReader
{
  OvQmlReader()
  {
    object = OvFoundation::OvDynamicObject::create();
    for (int i = 0; i < cNbAttributes; ++i) {
      const std::string name = "Value" + std::to_string(i);
      switch (i % 4) {
      case 0:
        object->addAttribute(true, name, OvField(i), false, false);
        break;
      case 1:
        object->addAttribute(true, name, OvField(i * 0.5), false, false);
        break;
      case 2:
        object->addAttribute(true, name, OvField(std::string("text")), false, false);
        break;
      default:
        // Here i % 4 is 3, so i is odd and the value is false: Value3 holds false. The document
        // still counts it, since it compares with undefined and not for truth.
        object->addAttribute(true, name, OvField(i % 2 == 0), false, false);
        break;
      }
    }
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.15\n"
                      "QtObject {\n"
                      "  function readAll(map) {\n"
                      "    var found = 0\n"
                      "    for (var i = 0; i < 1000; ++i)\n"
                      "      if (map['Value' + i] !== undefined) ++found\n"
                      "    return found\n"
                      "  }\n"
                      "}\n",
                      QUrl());
    document.reset(component.create());
  }
  ~OvQmlReader()
  {
    // The document goes before the object and, as the body runs ahead of member destruction,
    // before the engine that created it.
    document.reset();
    object->destroy();
  }

  int read(QObject* map)
  {
    QVariant found;
    // An untyped QML function takes and returns QVariant, so both arguments are declared as such.
    // If the call fails, found stays invalid and the result is 0, which the callers report as an
    // unread key.
    QMetaObject::invokeMethod(document.get(), "readAll", Q_RETURN_ARG(QVariant, found),
                              Q_ARG(QVariant, QVariant::fromValue(map)));
    return found.toInt();
  }

  QQmlEngine engine;
  OvFoundation::OvDynamicObject* object;
  std::unique_ptr<QObject> document;
};

void BM_BindAndReadFromQml(benchmark::State& state)
{
  OvQmlReader reader;
  for (auto _ : state) {
    // Creating and deleting the binding are both inside the timed iteration.
    std::unique_ptr<OvApplication::OvObjectQmlBinding> binding(
        OvApplication::OvObjectQmlBinding::create(reader.object, nullptr));
    if (reader.read(binding.get()) != cNbAttributes)
      state.SkipWithError("a key was not read");
  }
}

// The reference: a plain property map of the same values, filled and read the same way.
void BM_PlainPropertyMapReadFromQml(benchmark::State& state)
{
  OvQmlReader reader;
  // Converted ahead of the loop, so the reference pays for filling and reading the map but not for
  // the field conversions.
  std::vector<std::pair<QString, QVariant>> values;
  for (int i = 0; i < cNbAttributes; ++i) {
    const std::string name = "Value" + std::to_string(i);
    values.emplace_back(QString::fromStdString(name),
                        OvApplication::toQVariant(reader.object->getAttributeValue(name)));
  }
  for (auto _ : state) {
    std::unique_ptr<QQmlPropertyMap> map(new QQmlPropertyMap);
    for (const auto& entry : values)
      map->insert(entry.first, entry.second);
    if (reader.read(map.get()) != cNbAttributes)
      state.SkipWithError("a key was not read");
  }
}

BENCHMARK(BM_FieldToQVariantAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QVariantBuiltDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BindAndReadFromQml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPropertyMapReadFromQml)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
  return OvApplication::Testing::runQtBenchmarks(argc, argv);
}
