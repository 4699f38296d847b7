#include "FrontendApplication/TvsQFrontendApplication.h"

#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvThreadReportWatch.h"
#include "PropertyEditors/OvStyleParameters.h"
#include "PropertyEditors/OvStyleParametersApplierQss.h"
#include "QtIntegration/OvQtConversions.h"
#include "SystemPackage/OvModuleManager.h"
#include "ObjectPackage/OvURL.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace Talvessa {

namespace {

QString textOf(const QMap<QString, QVariant>& section, const char* key)
{
  return section.value(QLatin1String(key)).toString();
}

// A file whose "Version" is not the one of the configuration the program writes was written
// by another version of the program (or damaged): written over, it would claim a version its
// other settings are not of. A file without a version is the program's first.
bool isOfAnotherVersion(const QSettings& stored, const TvsParameterMap& dataConfig)
{
  const QVariant own = dataConfig.value(QStringLiteral("CWB")).value(QStringLiteral("Version"));
  const QVariant found = stored.value(QStringLiteral("CWB/Version"));
  if (!own.isValid() || !found.isValid())
    return false;
  bool ownIsNumber = false;
  bool foundIsNumber = false;
  const int ownVersion = own.toString().trimmed().toInt(&ownIsNumber);
  const int foundVersion = found.toString().trimmed().toInt(&foundIsNumber);
  if (ownIsNumber)
    return !foundIsNumber || foundVersion != ownVersion;
  return found.toString() != own.toString();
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

  OvFoundation::Engine::initialize();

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

    // No file named: no folder to make (the applier reports the missing file).
    if (!qssGeneratedFile.isEmpty())
      QDir().mkpath(QFileInfo(qssGeneratedFile).absolutePath());

    // A file that is not there (or no file named) leaves the parameters empty with one
    // report; the loader's own, none of which names the setting, are held back. They still
    // point at the file, so that a Save creates it.
    // A file cut short or damaged loads nothing either (the parameters report it, naming the
    // file); it stays the author's, not to be saved over.
    bool styled = false;
    mUnreadStyleParametersURL = OvFoundation::OvURL();
    mStyleParameters.reset(OvApplication::OvStyleParameters::create("styleParams"));
    if (mStyleParameters) {
      OvFoundation::OvURL styleParamsUrl;
      styleParamsUrl.fromLocalPath(OvApplication::toOvString(styleParamsFile));
      if (QFileInfo(styleParamsFile).isFile()) {
        styled = mStyleParameters->load(styleParamsUrl);
        if (!styled)
          mUnreadStyleParametersURL = styleParamsUrl;
      } else {
        auto* quiet = OvFoundation::OvThreadReportWatch::create(OvFoundation::OvThreadReportWatch::eTake);
        mStyleParameters->load(styleParamsUrl);
        quiet->destroy();
        OvFoundation::OvException::create(
            "TvsQFrontendApplication::initialize() : Cannot read the style-parameter file '" +
            OvApplication::toOvString(styleParamsFile) + "' (\"StyleParamsFile\"); the program runs unstyled.");
      }
    }

    // Parameters left empty give the applier nothing to write: the program runs unstyled (no
    // sheet of an earlier start stays either) and the generated file keeps the last sheet
    // until the parameters are loaded, saved or edited. A template or an output file that
    // cannot be used is reported all the same.
    if (!styled)
      setStyleSheet(QString());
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
    keepLanguageChoice();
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
  mUnreadStyleParametersURL = OvFoundation::OvURL();
  delete mLanguageManager;
  mLanguageManager = nullptr;

  mIsInitialized = false;
  return RET_SUCCESS;
}

void TvsQFrontendApplication::keepLanguageChoice()
{
  // The language the author chose last time, kept in the data configuration file, wins
  // over the one the program was given.
  QSettings stored(getAppDataConfigFilePath(), QSettings::IniFormat);
  useSettingsFileEncoding(stored);
  const QString key = QStringLiteral("CWB/Language");
  // A file read only partly holds no choice to trust.
  const bool whole =
      isSettingsFileWhole(stored, "TvsQFrontendApplication::initialize", QStringLiteral("it is left as it is."));
  mDataConfigOfAnotherVersion = false;
  if (whole)
    mDataConfigOfAnotherVersion = isOfAnotherVersion(stored, mDataConfig);
  if (mDataConfigOfAnotherVersion)
    OvFoundation::OvException::create(
        "TvsQFrontendApplication::initialize() : The file '" + OvApplication::toOvString(stored.fileName()) +
        "' holds the version '" + OvApplication::toOvString(stored.value(QStringLiteral("CWB/Version")).toString()) +
        "' (\"Version\"), not " +
        OvApplication::toOvString(
            mDataConfig.value(QStringLiteral("CWB")).value(QStringLiteral("Version")).toString()) +
        "; it is left as it is and the program starts with its defaults.");
  // The settings of another version may mean something else: none is taken.
  const QString storedName = whole && !mDataConfigOfAnotherVersion ? stored.value(key).toString() : QString();
  const QMap<QLocale::Language, QString>& languages = mLanguageManager->getAvailableLanguages();
  if (std::find(languages.cbegin(), languages.cend(), storedName) != languages.cend())
    mDataConfig[QStringLiteral("CWB")][QStringLiteral("Language")] = storedName;
  else if (!storedName.isEmpty()) {
    // The author's setting: the author chose nothing by starting in English, and written over
    // it was lost.
    mUnofferedLanguage = storedName;
    // A name the program does not offer (a hand edit, another program's language) was passed
    // over without a word: the author saw English and never learnt why.
    OvFoundation::OvException::create(
        "TvsQFrontendApplication::initialize() : The language '" + OvApplication::toOvString(storedName) +
        "' of the file '" + OvApplication::toOvString(stored.fileName()) +
        "' (\"Language\") is not one the program offers; the program starts in " +
        OvApplication::toOvString(mLanguageManager->getAvailableLanguages().value(getConfiguredLanguage())) + ".");
  }
  // Every later choice is written at once, so that it outlives a program that does not end
  // normally.
  connect(mLanguageManager, &TvsQFrontendApplicationLanguageManager::languageChanged, this,
          [this](QLocale::Language pLanguage) {
            const QString name = mLanguageManager->getAvailableLanguages().value(pLanguage);
            if (name.isEmpty())
              return;
            QVariant& entry = mDataConfig[QStringLiteral("CWB")][QStringLiteral("Language")];
            if (entry.toString() == name)
              return;
            entry = name;
            mUnofferedLanguage.clear();
            preFinalize();
          });
}

QLocale::Language TvsQFrontendApplication::getConfiguredLanguage() const
{
  if (mLanguageManager == nullptr)
    return QLocale::English;
  const QString name = mDataConfig.value(QStringLiteral("CWB")).value(QStringLiteral("Language")).toString();
  const QMap<QLocale::Language, QString>& languages = mLanguageManager->getAvailableLanguages();
  for (auto it = languages.cbegin(); it != languages.cend(); ++it)
    if (it.value() == name)
      return it.key();
  return QLocale::English;
}

TvsRetCode TvsQFrontendApplication::postInitialize()
{
  return RET_SUCCESS;
}

TvsRetCode TvsQFrontendApplication::preFinalize()
{
  QSettings settings(getAppDataConfigFilePath(), QSettings::IniFormat);
  useSettingsFileEncoding(settings);
  // A file the program cannot read whole keeps what it holds: rewritten, it lost the lines the
  // reader skipped.
  if (!isSettingsFileWhole(settings, "TvsQFrontendApplication::preFinalize", QStringLiteral("it is left as it is.")))
    return RET_SUCCESS;
  if (mDataConfigOfAnotherVersion)
    return RET_SUCCESS;
  TvsParameterMap written = mDataConfig;
  if (!mUnofferedLanguage.isEmpty())
    written[QStringLiteral("CWB")][QStringLiteral("Language")] = mUnofferedLanguage;
  if (!writeParametersKeepingText(settings, written))
    OvFoundation::OvException::create("TvsQFrontendApplication::preFinalize() : Cannot write the file '" +
                                      OvApplication::toOvString(settings.fileName()) + "'.");
  return RET_SUCCESS;
}

void TvsQFrontendApplication::styleSheetUpdatedSlot(QString pStyle)
{
  setStyleSheet(pStyle);
}

} // namespace Talvessa
