// Style-sheet templates are files an author edits: any bytes must give a sheet (with "NULL"
// for what cannot be resolved) without a crash, a hang or undefined behaviour.

#include "PropertyEditors/OvStyleParameters.h"
#include "PropertyEditors/OvStyleParametersApplierQss.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "SystemPackage/OvModuleManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Built once in LLVMFuzzerInitialize() and used again for each input, so that the template bytes
// are what differs between runs.
struct OvFuzzState
{
  QTemporaryDir folder;
  QString templatePath;
  QString outputPath;
  OvApplication::OvStyleParameters* parameters = nullptr;
  OvApplication::OvStyleParametersApplierQss* applier = nullptr;
};

OvFuzzState* gsState = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication application(*argc, *argv);
  OvFoundation::Engine::initialize();
  gsState = new OvFuzzState;
  OvFoundation::Testing::removeAtExit(gsState->folder.path().toStdString());
  gsState->templatePath = gsState->folder.filePath("style.qsst");
  gsState->outputPath = gsState->folder.filePath("style.qss");
  // The set has a colour, an integer, a float and a text, some in the category "Theme" and some at
  // the root, so templates can reach both forms of reference and the operations of each type.
  OvApplication::OvStyleParameters* parameters = OvApplication::OvStyleParameters::create("styleParams");
  parameters->insertParamsCategory("Theme", "Theme");
  parameters->insertColorParam("Background", "", OvFoundation::OvColor(0.2f, 0.4f, 0.6f, 0.8f), true, false, true,
                               "Theme");
  parameters->insertNumericParam<int>("Margin", "", 3, 0, 10, true, "Theme");
  parameters->insertNumericParam<float>("Ratio", "", 0.5f, 0.0f, 1.0f, true, "");
  parameters->insertStringParam("Family", "", "Arial", true, "");
  gsState->parameters = parameters;
  gsState->applier = new OvApplication::OvStyleParametersApplierQss();
  // The template does not exist yet, so the file watcher cannot take its path; the sheets are made
  // by the applyParameters() call of each run instead.
  gsState->applier->initialize(gsState->templatePath, gsState->outputPath);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  {
    // The file lives in a block of its own so that it is closed, and its bytes are written out,
    // before the applier opens the same path.
    QFile file(gsState->templatePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  gsState->applier->applyParameters(gsState->parameters, false, false);
  return 0;
}
