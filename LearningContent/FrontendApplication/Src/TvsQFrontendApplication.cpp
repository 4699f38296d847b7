#include "FrontendApplication/TvsQFrontendApplication.h"

#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "ObjectPackage/OvException.h"
#include "PropertyEditors/OvStyleParameters.h"
#include "PropertyEditors/OvStyleParametersApplierQss.h"
#include "QtIntegration/OvQtConversions.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvURL.h"

#include <QFileInfo>
#include <QSettings>

namespace Talvessa {

namespace {

QString textOf(const QMap<QString, QVariant>& section, const char* key)
{
  return section.value(QLatin1String(key)).toString();
}

} // namespace

TvsQFrontendApplication::TvsQFrontendApplication(int& argc, char** argv)
  : QApplication(argc, argv)
  , mIsInitialized(false)
  , mDataDir(QCoreApplication::applicationDirPath())
  , mStyleParametersDefaultDir(QCoreApplication::applicationDirPath())
  , mStyleSheetApplier(nullptr)
  , mLanguageManager(nullptr)
{
}

TvsQFrontendApplication::~TvsQFrontendApplication() = default;

TvsRetCode TvsQFrontendApplication::initialize(const TvsParameterMap& parameters, const TvsParameterMap& dataConfig)
{
  if (mIsInitialized)
    return RET_SUCCESS;

  Ov::initialize();

  const auto system = parameters.constFind(QStringLiteral("System"));
  if (system == parameters.constEnd() || !system->contains(QStringLiteral("DataDir")))
    return RET_FAILURE;

  mDataConfig = dataConfig;
  mDataDir.setPath(textOf(*system, "DataDir"));

  const auto cwb = parameters.constFind(QStringLiteral("CWB"));
  if (cwb != parameters.constEnd()) {
    mStyleParametersDefaultDir.setPath(textOf(*cwb, "StyleParamsDefaultFolder"));
    const QString styleParamsFile = textOf(*cwb, "StyleParamsFile");
    const QString qssTemplateFile = textOf(*cwb, "QssTemplateFile");
    const QString qssGeneratedFile = textOf(*cwb, "QssGeneratedFile");

    QDir().mkpath(QFileInfo(qssGeneratedFile).absolutePath());

    // A file that is not there (or no file named) leaves the parameters empty with one
    // report; the loader would make several, none of which names the setting.
    mStyleParameters.reset(OvApplication::OvStyleParameters::create("styleParams"));
    if (mStyleParameters) {
      if (QFileInfo(styleParamsFile).isFile()) {
        OvFoundation::OvURL styleParamsUrl;
        styleParamsUrl.fromLocalPath(OvApplication::toOvString(styleParamsFile));
        mStyleParameters->load(styleParamsUrl);
      } else {
        OvFoundation::OvException::create(
            "TvsQFrontendApplication::initialize() : Cannot read the style-parameter file '" +
            OvApplication::toOvString(styleParamsFile) + "' (\"StyleParamsFile\"); the program runs unstyled.");
      }
    }

    mStyleSheetApplier = new OvApplication::OvStyleParametersApplierQss();
    mStyleSheetApplier->initialize(qssTemplateFile, qssGeneratedFile);
    connect(mStyleSheetApplier, &OvApplication::OvStyleParametersApplierQss::styleSheetUpdated, this,
            &TvsQFrontendApplication::styleSheetUpdatedSlot);
    mStyleSheetApplier->applyParameters(mStyleParameters.get(), true, true);

    mLanguageManager = new TvsQFrontendApplicationLanguageManager(this, textOf(*cwb, "LanguageFilesFolder"));
    mLanguageManager->addAvailableLanguage(QLocale::English, QStringLiteral("English"), true);
    mLanguageManager->addAvailableLanguage(QLocale::French, QStringLiteral("French"), false);
    mLanguageManager->addAvailableLanguage(QLocale::Spanish, QStringLiteral("Spanish"), false);
    mLanguageManager->addAvailableLanguage(QLocale::Greek, QStringLiteral("Greek"), false);
    mLanguageManager->addAvailableLanguage(QLocale::Italian, QStringLiteral("Italian"), false);
  }

  mIsInitialized = true;
  const TvsRetCode result = postInitialize();
  return result > 0 ? result : RET_SUCCESS;
}

TvsRetCode TvsQFrontendApplication::finalize()
{
  preFinalize();

  if (mStyleSheetApplier) {
    disconnect(mStyleSheetApplier, &OvApplication::OvStyleParametersApplierQss::styleSheetUpdated, this,
               &TvsQFrontendApplication::styleSheetUpdatedSlot);
    delete mStyleSheetApplier;
    mStyleSheetApplier = nullptr;
  }
  mStyleParameters.reset();
  delete mLanguageManager;
  mLanguageManager = nullptr;

  mIsInitialized = false;
  return RET_SUCCESS;
}

TvsRetCode TvsQFrontendApplication::postInitialize()
{
  return RET_SUCCESS;
}

TvsRetCode TvsQFrontendApplication::preFinalize()
{
  QSettings settings(getAppDataConfigFilePath(), QSettings::IniFormat);
  fillQSettingsFromParameters(settings, mDataConfig);
  settings.sync();
  return RET_SUCCESS;
}

void TvsQFrontendApplication::styleSheetUpdatedSlot(QString pStyle)
{
  setStyleSheet(pStyle);
}

} // namespace Talvessa
