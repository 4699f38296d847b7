// The language an author picks at login is the one of every later start, across runs of the
// application object, with the login going to the content server over HTTP.

#include "ContentWorkbench/TvsQCWBApplication.h"
#include "ContentWorkbench/TvsQCWBMainWindow.h"
#include "FrontendApplication/TvsFrontendApplicationSettings.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#if TVS_HAS_TEST_CONTENT_SERVER
#include "Support/TvsTestContentServer.h"
#endif

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

// Compiled together with the other tests of the application: its names stay its own.
namespace TvsQCWBLanguageChoiceTestCases {

using namespace Talvessa;

namespace {

TvsQCWBApplication& application()
{
  return *static_cast<TvsQCWBApplication*>(QCoreApplication::instance());
}

// Runs `answer` once the login dialog is on screen.
void whenTheLoginIsUp(const std::function<void(QDialog&)>& answer)
{
  QTimer::singleShot(10, [answer]() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->objectName() == QLatin1String("TvsQCWBLoginWidget"))
        if (auto* dialog = qobject_cast<QDialog*>(widget)) {
          answer(*dialog);
          return;
        }
    whenTheLoginIsUp(answer);
  });
}

// The flags of the login dialog, in the order of their languages: English, French, Greek,
// Italian, Spanish.
QList<QPushButton*> flags(const QDialog& dialog)
{
  QList<QPushButton*> buttons;
  const auto* box = dialog.findChild<QGroupBox*>(QStringLiteral("mButtonsBox"));
  for (int i = 0; box && i < box->layout()->count(); ++i)
    if (auto* button = qobject_cast<QPushButton*>(box->layout()->itemAt(i)->widget()))
      buttons.append(button);
  return buttons;
}

#if TVS_HAS_TEST_CONTENT_SERVER

class TvsQCWBLanguageChoiceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mAppData.isValid());
    mFormerAppData = qgetenv("APPDATA");
    qputenv("APPDATA", mAppData.path().toLocal8Bit());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    ASSERT_TRUE(mServer.start());
    mServer.addUser(QStringLiteral("author"), QStringLiteral("pw"), QStringLiteral("token-1"),
                    QStringLiteral("users/author"));
    mParameters["System"]["DataDir"] = mAppData.path();
    mParameters["CWB"]["LanguageFilesFolder"] = QStringLiteral(TVS_TRANSLATIONS_DIR);
    mParameters["FinalOpenAPI"]["OpenApiAuthServer"] = mServer.loginUrl();
    // As the program builds it at every start.
    mDataConfig["CWB"]["Version"] = 1;
    mDataConfig["CWB"]["Language"] = QStringLiteral("English");
  }
  void TearDown() override { qputenv("APPDATA", mFormerAppData); }

  // One run of the program: the login dialog shows, the author clicks the flag at that
  // position (none for -1), logs in, and the run ends. The language of the dialog when it
  // came up, and its welcome text then.
  QLocale::Language run(int flag, QString& welcome)
  {
    QLocale::Language shown = QLocale::AnyLanguage;
    whenTheLoginIsUp([&](QDialog& dialog) {
      shown = application().getLanguageManager()->getCurrentLanguage();
      welcome = dialog.findChild<QLabel*>(QStringLiteral("mWelcomeLabel"))->text();
      if (flag >= 0)
        QTest::mouseClick(flags(dialog).value(flag), Qt::LeftButton);
      QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("mUsernameLineEdit")), QStringLiteral("author"));
      QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("mPasswordLineEdit")), QStringLiteral("pw"));
      QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
    });
    EXPECT_EQ(application().initialize(nullptr, mParameters, mDataConfig, QString(), QString()), RET_SUCCESS);
    mMainWindowTitle = application().getMainWindow() ? application().getMainWindow()->windowTitle() : QString();
    EXPECT_EQ(application().finalize(), RET_SUCCESS);
    return shown;
  }

  QString storedLanguage() const
  {
    return QSettings(getAppDataConfigFilePath(), QSettings::IniFormat).value(QStringLiteral("CWB/Language")).toString();
  }

  QTemporaryDir mAppData;
  QByteArray mFormerAppData;
  TvsTestContentServer mServer;
  TvsParameterMap mParameters;
  TvsParameterMap mDataConfig;
  QString mMainWindowTitle; // of the last run, as the login left it
};

TEST_F(TvsQCWBLanguageChoiceTest, TheLanguageChosenAtLoginIsTheOneOfTheNextStart)
{
  QString welcome;
  {
    SCOPED_TRACE("first start: English; the author picks French");
    EXPECT_EQ(run(1, welcome), QLocale::English);
    EXPECT_EQ(welcome, QStringLiteral("Welcome to the TaLVeSSa Content Workbench"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("French"));
    // The main window opens in the language picked in the dialog.
    EXPECT_EQ(mMainWindowTitle, QStringLiteral("Atelier de contenu TaLVeSSa"));
  }
  {
    SCOPED_TRACE("second start: French; the author keeps it");
    EXPECT_EQ(run(-1, welcome), QLocale::French);
    EXPECT_EQ(welcome, QStringLiteral("Bienvenue dans le TaLVeSSa Content Workbench"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("French"));
  }
  {
    SCOPED_TRACE("third start: French; the author picks Italian");
    EXPECT_EQ(run(3, welcome), QLocale::French);
    EXPECT_EQ(storedLanguage(), QStringLiteral("Italian"));
    EXPECT_EQ(mMainWindowTitle, QStringLiteral("Laboratorio dei contenuti TaLVeSSa"));
    EXPECT_EQ(run(-1, welcome), QLocale::Italian);
  }
  // A stored name that is no language of the program starts in English, and says so; an
  // empty one is no choice made, and a name of the program's is taken without a word.
  struct StoredCase
  {
    const char* stored;
    QLocale::Language shown;
    bool reported;
  };
  const StoredCase stored[] = {
      {"Klingon", QLocale::English, true}, {"German", QLocale::English, true}, {"french", QLocale::English, true},
      {"", QLocale::English, false},       {"Greek", QLocale::Greek, false},
  };
  for (const StoredCase& row : stored) {
    SCOPED_TRACE(row.stored);
    QSettings(getAppDataConfigFilePath(), QSettings::IniFormat)
        .setValue(QStringLiteral("CWB/Language"), QString::fromLatin1(row.stored));
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(16);
    EXPECT_EQ(run(-1, welcome), row.shown);
    // The start without style files reports those too: only what names the data
    // configuration file counts here.
    std::vector<std::string> made;
    for (const std::string& report : reports.take())
      if (report.find(getAppDataConfigFilePath().toStdString()) != std::string::npos)
        made.push_back(report);
    reports.uninstall();
    const std::vector<std::string> expected =
        row.reported ? std::vector<std::string>{QStringLiteral("TvsQFrontendApplication::initialize() : The language "
                                                               "'%1' of the file '%2' (\"Language\") is not one the "
                                                               "program offers; the program starts in English.")
                                                    .arg(QLatin1String(row.stored), getAppDataConfigFilePath())
                                                    .toStdString()}
                     : std::vector<std::string>{};
    EXPECT_EQ(made, expected);
  }
}

// A stored name the program does not offer is the author's setting: a start in English that
// the author leaves as it is keeps it, and only a language the author picks takes its place.
TEST_F(TvsQCWBLanguageChoiceTest, AStoredLanguageTheProgramDoesNotOfferStaysUnlessTheAuthorPicksOne)
{
  const struct
  {
    const char* stored;
    // The flag the author clicks at login (-1: none).
    int flag;
    const char* storedAfter;
  } cases[] = {
      {"Klingon", -1, "Klingon"}, {"german", -1, "german"}, {"Klingon", 1, "French"}, {"Klingon", 4, "Spanish"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.stored) + " " + std::to_string(row.flag));
    QSettings(getAppDataConfigFilePath(), QSettings::IniFormat)
        .setValue(QStringLiteral("CWB/Language"), QString::fromLatin1(row.stored));
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(16);
    QString welcome;
    EXPECT_EQ(run(row.flag, welcome), QLocale::English);
    reports.take();
    reports.uninstall();
    EXPECT_EQ(storedLanguage().toStdString(), row.storedAfter);
  }
}

// A data configuration file of another version than the program's (a later program's, or one
// damaged) is neither read nor written: the start says so once, naming the file, and runs on
// the program's defaults, and the file keeps its bytes whatever the author picks. A file of the
// program's version, or without one, is read as usual.
TEST_F(TvsQCWBLanguageChoiceTest, ADataConfigurationOfAnotherVersionIsReportedAndLeftAsItIs)
{
  const struct
  {
    const char* name;
    QByteArray bytes;
    const char* version; // the version reported; null: none reported
    QLocale::Language shown;
  } rows[] = {
      {"a later version", "[CWB]\nVersion=2\nLanguage=Greek\nTheme=dark\n", "2", QLocale::English},
      {"a version that is no number", "[CWB]\nVersion=one\nLanguage=Greek\n", "one", QLocale::English},
      {"an empty version", "[CWB]\nVersion=\nLanguage=Greek\n", "", QLocale::English},
      {"the program's version", "[CWB]\nVersion=1\nLanguage=Greek\n", nullptr, QLocale::Greek},
      {"the program's version, spaced", "[CWB]\nVersion = 1 \nLanguage=Greek\n", nullptr, QLocale::Greek},
      {"no version yet", "[CWB]\nLanguage=Greek\n", nullptr, QLocale::Greek},
  };
  // A first start, so that the engine's reports have somewhere to go when the collector waits.
  QString welcome;
  run(-1, welcome);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = getAppDataConfigFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(row.bytes);
    }
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(16);
    // The author picks French at the login.
    EXPECT_EQ(run(1, welcome), row.shown);
    std::vector<std::string> made;
    for (const std::string& report : reports.take())
      if (report.find(path.toStdString()) != std::string::npos)
        made.push_back(report);
    reports.uninstall();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    if (row.version) {
      EXPECT_EQ(made, (std::vector<std::string>{
                          QStringLiteral("TvsQFrontendApplication::initialize() : The file '%1' holds the version "
                                         "'%2' (\"Version\"), not 1; it is left as it is and the program starts "
                                         "with its defaults.")
                              .arg(path, QLatin1String(row.version))
                              .toStdString()}));
      EXPECT_EQ(file.readAll(), row.bytes);
    } else {
      EXPECT_TRUE(made.empty()) << made.front();
      file.close();
      EXPECT_EQ(storedLanguage(), QStringLiteral("French"));
    }
  }
}

#endif

} // namespace

} // namespace TvsQCWBLanguageChoiceTestCases
