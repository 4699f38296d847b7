#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include <memory>

using namespace Talvessa;

namespace {

using Manager = TvsQFrontendApplicationLanguageManager;

QString textA()
{
  return QCoreApplication::translate("TvsLanguageTestA", "Hello");
}

QString textB()
{
  return QCoreApplication::translate("TvsLanguageTestB", "Hello");
}

// The five languages as the front-end application adds them, with the two test modules.
std::unique_ptr<Manager> makeManager(const QString& folder = QStringLiteral(TVS_TRANSLATIONS_DIR))
{
  auto manager = std::make_unique<Manager>(qApp, folder);
  manager->addAvailableLanguage(QLocale::English, QStringLiteral("English"), true);
  manager->addAvailableLanguage(QLocale::French, QStringLiteral("French"), false);
  manager->addAvailableLanguage(QLocale::Spanish, QStringLiteral("Spanish"), false);
  manager->addAvailableLanguage(QLocale::Greek, QStringLiteral("Greek"), false);
  manager->addAvailableLanguage(QLocale::Italian, QStringLiteral("Italian"), false);
  manager->addModule(QStringLiteral("TvsLanguageTestA"));
  manager->addModule(QStringLiteral("TvsLanguageTestB"));
  return manager;
}

TEST(TvsQFrontendApplicationLanguageManager, FrenchTranslatesEveryModuleAndEnglishRemovesThem)
{
  auto manager = makeManager();
  QList<QLocale::Language> changed;
  QObject::connect(manager.get(), &Manager::languageChanged,
                   [&](QLocale::Language language) { changed.append(language); });
  EXPECT_TRUE(manager->setLanguage(QLocale::French));
  EXPECT_EQ(textA(), QStringLiteral("Bonjour"));
  EXPECT_EQ(textB(), QStringLiteral("Salut"));
  EXPECT_EQ(manager->getCurrentLanguage(), QLocale::French);
  EXPECT_EQ(QLocale().language(), QLocale::French);

  EXPECT_TRUE(manager->setLanguage(QLocale::English));
  EXPECT_EQ(textA(), QStringLiteral("Hello"));
  EXPECT_EQ(textB(), QStringLiteral("Hello"));
  EXPECT_EQ(changed, (QList<QLocale::Language>{QLocale::French, QLocale::English}));
}

TEST(TvsQFrontendApplicationLanguageManager, TheDefaultLanguageNeedsNoFile)
{
  auto manager = makeManager(QStringLiteral("/nonexistent/"));
  EXPECT_TRUE(manager->setLanguage(QLocale::English));
  EXPECT_FALSE(manager->setLanguage(QLocale::French));
  EXPECT_EQ(manager->getCurrentLanguage(), QLocale::French);
  EXPECT_EQ(textA(), QStringLiteral("Hello"));
}

TEST(TvsQFrontendApplicationLanguageManager, SwitchingRemovesTheFormerLanguagesTranslatorsFirst)
{
  auto manager = makeManager();
  ASSERT_TRUE(manager->setLanguage(QLocale::French));
  QSignalSpy changed(manager.get(), &Manager::languageChanged);
  // Module B has no Italian file: the result says so, but module A is still translated, the
  // change is still announced, and no French text of module B is left behind.
  EXPECT_FALSE(manager->setLanguage(QLocale::Italian));
  EXPECT_EQ(textA(), QStringLiteral("Buongiorno"));
  EXPECT_EQ(textB(), QStringLiteral("Hello"));
  EXPECT_EQ(changed.count(), 1);
  manager.reset();
  // The destructor takes the remaining translators away.
  EXPECT_EQ(textA(), QStringLiteral("Hello"));
}

TEST(TvsQFrontendApplicationLanguageManager, ALanguageNeverAddedChangesNothing)
{
  auto manager = makeManager();
  ASSERT_TRUE(manager->setLanguage(QLocale::French));
  QSignalSpy changed(manager.get(), &Manager::languageChanged);
  EXPECT_FALSE(manager->setLanguage(QLocale::German));
  EXPECT_EQ(manager->getCurrentLanguage(), QLocale::French);
  EXPECT_EQ(textA(), QStringLiteral("Bonjour"));
  EXPECT_EQ(changed.count(), 0);
}

TEST(TvsQFrontendApplicationLanguageManager, ALanguageAddedAgainKeepsItsNameAndDefault)
{
  auto manager = makeManager();
  manager->addAvailableLanguage(QLocale::French, QStringLiteral("Francais"), true);
  EXPECT_EQ(manager->getAvailableLanguages().value(QLocale::French), QStringLiteral("French"));
  EXPECT_EQ(manager->getAvailableLanguages().keys(),
            (QList<QLocale::Language>{QLocale::English, QLocale::French, QLocale::Greek, QLocale::Italian,
                                      QLocale::Spanish}));
  // French is still not the default: setting it loads the French files.
  EXPECT_TRUE(manager->setLanguage(QLocale::French));
  EXPECT_EQ(textA(), QStringLiteral("Bonjour"));
}

} // namespace
