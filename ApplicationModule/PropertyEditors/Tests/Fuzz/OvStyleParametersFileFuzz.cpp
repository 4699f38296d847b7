// Parameter files are outside bytes: a load either takes the file's parameters or fails and
// keeps the set as it was, never crashes, hangs or misbehaves; what a load took still makes a
// style sheet.

#include "PropertyEditors/OvStyleParameters.h"
#include "PropertyEditors/OvStyleParametersApplierQss.h"

#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "SystemPackage/OvModuleManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct OvFuzzState
{
  QTemporaryDir folder;
  OvFoundation::OvURL url;
  OvApplication::OvStyleParameters* parameters = nullptr;
  OvApplication::OvStyleParametersApplierQss* applier = nullptr;
};

OvFuzzState* gsState = nullptr;

OvApplication::OvStyleParameters* createParameters()
{
  OvApplication::OvStyleParameters* parameters = OvApplication::OvStyleParameters::create("styleParams");
  parameters->insertParamsCategory("Theme", "Theme");
  parameters->insertColorParam("Background", "", OvFoundation::OvColor(0.2f, 0.4f, 0.6f, 0.8f), true, false, true,
                               "Theme");
  parameters->insertNumericParam<int>("Margin", "", 3, 0, 10, true, "Theme");
  parameters->insertStringParam("Family", "", "Arial", true, "");
  return parameters;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication application(*argc, *argv);
  OvFoundation::Engine::initialize();
  // Refusals are reported; the fuzzer needs no text of them.
  OvFoundation::OvException::setDefaultExceptionHandler(nullptr);
  gsState = new OvFuzzState;
  OvFoundation::Testing::removeAtExit(gsState->folder.path().toStdString());
  gsState->url.fromLocalPath(gsState->folder.filePath("theme.koa").toStdString());
  gsState->applier = new OvApplication::OvStyleParametersApplierQss();
  const QString templatePath = gsState->folder.filePath("style.qsst");
  {
    QFile file(templatePath);
    if (file.open(QIODevice::WriteOnly))
      file.write("a { color: $$Theme->Background.darker(120)$$; margin: $$Theme->Margin.add(2)$$; "
                 "font: $$Family$$; }");
  }
  gsState->applier->initialize(templatePath, gsState->folder.filePath("style.qss"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  {
    QFile file(gsState->folder.filePath("theme.koa"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  OvApplication::OvStyleParameters* parameters = createParameters();
  const OvFoundation::OvDynamicObject* before = parameters->getObject();
  const bool loaded = parameters->load(gsState->url);
  // A failed load keeps the set's own root; a load that reports success has one.
  if (!loaded && parameters->getObject() != before)
    std::abort();
  if (loaded && parameters->getObject() == nullptr)
    std::abort();
  gsState->applier->applyParameters(parameters, false, false);
  gsState->applier->applyParameters(nullptr, false, false);
  parameters->destroy();
  return 0;
}
