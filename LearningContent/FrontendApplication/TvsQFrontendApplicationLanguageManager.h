#pragma once

#include "FrontendApplication/TvsFrontendApplicationExport.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QApplication;
class QTranslator;

namespace Talvessa {

// The interface languages of a front-end program and its translation modules (one per
// library with translatable texts). Setting a language installs one translator per module,
// loaded from "<language files folder><module>_<display name>" (".qm" tried as well); the
// default language is the language of the source texts and installs none. Another language
// also installs Qt's own translation of its texts (the standard buttons of dialogs and message
// boxes, the edit menus) from Qt's translations folder when that holds one; the modules'
// translators take precedence over it. Owns its translators; GUI thread only.
class TVS_FRONTEND_APPLICATION_API TvsQFrontendApplicationLanguageManager : public QObject
{
  Q_OBJECT

public:
  // The application is not owned. The folder is a prefix put as it stands in front of every
  // file name: it ends with a separator when it names a folder.
  TvsQFrontendApplicationLanguageManager(QApplication* application, const QString& languageFilesFolder);
  // Removes every installed translator from the application.
  ~TvsQFrontendApplicationLanguageManager() override;

  // A language already available keeps its name, and its default flag is not taken.
  void addAvailableLanguage(QLocale::Language language, const QString& displayName, bool isDefault);
  // Loaded by the next setLanguage; a name added twice is loaded twice.
  void addModule(const QString& moduleName);

  const QMap<QLocale::Language, QString>& getAvailableLanguages() const { return mAvailableLanguages; }
  QLocale::Language getCurrentLanguage() const { return mCurrentLanguage; }

signals:
  void languageChanged(QLocale::Language pLanguage);

public slots:
  // False for a language that is not available (nothing changes then) and when a module's
  // file is missing (the other modules are still translated and languageChanged still sent).
  bool setLanguage(QLocale::Language pLanguage);

private:
  void removeTranslators();
  void installQtTranslator(QLocale::Language language);

  QApplication* mApplication;
  QStringList mModules;
  QList<QTranslator*> mTranslators;
  // Qt's own texts in the current language; null when Qt has no translation for it.
  QTranslator* mQtTranslator = nullptr;
  QMap<QLocale::Language, QString> mAvailableLanguages;
  QLocale::Language mDefaultLanguage;
  QLocale::Language mCurrentLanguage;
  QString mLanguageFilesFolder;
};

} // namespace Talvessa
