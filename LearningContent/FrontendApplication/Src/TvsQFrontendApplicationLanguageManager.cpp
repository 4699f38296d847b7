#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"

#include <QApplication>
#include <QTranslator>

namespace Talvessa {

TvsQFrontendApplicationLanguageManager::TvsQFrontendApplicationLanguageManager(QApplication* application,
                                                                               const QString& languageFilesFolder)
  : QObject(nullptr)
  , mApplication(application)
  , mDefaultLanguage(QLocale::English)
  , mCurrentLanguage(QLocale::English)
  , mLanguageFilesFolder(languageFilesFolder)
{
}

TvsQFrontendApplicationLanguageManager::~TvsQFrontendApplicationLanguageManager()
{
  removeTranslators();
}

void TvsQFrontendApplicationLanguageManager::addAvailableLanguage(QLocale::Language language,
                                                                  const QString& displayName, bool isDefault)
{
  if (mAvailableLanguages.contains(language))
    return;
  mAvailableLanguages.insert(language, displayName);
  if (isDefault)
    mDefaultLanguage = language;
}

void TvsQFrontendApplicationLanguageManager::addModule(const QString& moduleName)
{
  mModules.append(moduleName);
}

void TvsQFrontendApplicationLanguageManager::removeTranslators()
{
  for (QTranslator* translator : mTranslators) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  mTranslators.clear();
}

bool TvsQFrontendApplicationLanguageManager::setLanguage(QLocale::Language pLanguage)
{
  if (!mAvailableLanguages.contains(pLanguage))
    return false;
  mCurrentLanguage = pLanguage;
  QLocale::setDefault(QLocale(pLanguage, QLocale::AnyCountry));

  // The old language's translators go before the new ones load, so that at most one
  // translator per module is ever installed.
  removeTranslators();

  bool result = true;
  if (pLanguage != mDefaultLanguage) {
    const QString displayName = mAvailableLanguages.value(pLanguage);
    for (const QString& module : mModules) {
      const QString path = mLanguageFilesFolder + QStringLiteral("%1_%2").arg(module, displayName);
      auto* translator = new QTranslator();
      if (translator->load(path)) {
        const bool installed = mApplication ? mApplication->installTranslator(translator)
                                            : QCoreApplication::installTranslator(translator);
        mTranslators.append(translator);
        result = result && installed;
      } else {
        delete translator;
        result = false;
      }
    }
  }
  emit languageChanged(mCurrentLanguage);
  return result;
}

} // namespace Talvessa
