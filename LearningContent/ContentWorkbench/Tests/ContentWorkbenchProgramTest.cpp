#include "Support/TvsContentServerProcess.h"
#include "TvsCWBProgramRun.h"
#include "TvsX11Window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <ostream>

// Compiled together with the other tests of the program: its names stay its own.
namespace ContentWorkbenchProgramTestCases {

using namespace Talvessa;
using Talvessa::Testing::TvsCWBProgramRun;

namespace {

const QString cUser = QStringLiteral("author");
const QString cPassword = QStringLiteral("s3cret-pa55");
constexpr int cMainWindowWidth = TvsCWBProgramRun::cMainWindowWidth;

// How the author answers the login dialog, and what the program must end with.
struct LoginCase
{
  const char* name;
  QString password; // empty: the dialog is cancelled at once
  bool cancelAfterwards;
  // The main window opens; the author then closes it.
  bool opensMainWindow;
  int exitCode;
};

void PrintTo(const LoginCase& row, std::ostream* out)
{
  *out << row.name;
}

// The lines the program wrote, less the engine's banner (its name and version on the first).
QList<QByteArray> reportsIn(const QByteArray& output)
{
  QList<QByteArray> lines;
  for (const QByteArray& line : output.split('\n'))
    if (!line.trimmed().isEmpty() && !line.startsWith("Orvelin "))
      lines.append(line);
  return lines;
}

class ContentWorkbenchProgramTest : public ::testing::TestWithParam<LoginCase>
{
protected:
  void SetUp() override
  {
    QString reason;
    if (!TvsCWBProgramRun::canRun(reason))
      GTEST_SKIP() << reason.toStdString();
    ASSERT_TRUE(mData.isValid());
    mServer.reset(new TvsContentServerProcess(mData.path(), cUser, cPassword));
    ASSERT_TRUE(mServer->start());
    ASSERT_TRUE(mProgram.prepare(mServer->getBaseUrl()));
  }

  QTemporaryDir mData;
  std::unique_ptr<TvsContentServerProcess> mServer;
  TvsCWBProgramRun mProgram; // holds the display from here to the end of the case
};

TEST_P(ContentWorkbenchProgramTest, TheLoginDialogDecidesHowTheProgramEnds)
{
  const LoginCase& row = GetParam();
  const QString dialog = mProgram.startToLoginDialog({QStringLiteral("USE_DEVELOP")});
  ASSERT_FALSE(dialog.isEmpty()) << mProgram.output().constData();

  if (!row.password.isEmpty()) {
    mProgram.logIn(cUser, row.password);
  }
  if (row.opensMainWindow) {
    const QString window = mProgram.waitForWindow(cMainWindowWidth);
    ASSERT_FALSE(window.isEmpty()) << mProgram.output().constData();
    EXPECT_TRUE(Talvessa::Testing::requestWindowClose(window));
  }
  if (row.cancelAfterwards) {
    // Time for the server's answer: an accepted login would end the program before Escape.
    QThread::msleep(row.password.isEmpty() ? 0 : 700);
    mProgram.key(QStringLiteral("Escape"));
  }
  EXPECT_EQ(mProgram.waitForExit(), row.exitCode) << mProgram.output().constData();
  // With the shipped settings a start, a login and an end write nothing a user would have
  // to act on.
  if (row.opensMainWindow) {
    EXPECT_TRUE(reportsIn(mProgram.output()).isEmpty()) << mProgram.output().constData();
  }

  const QByteArray output = mProgram.output() + mServer->getOutput();
  EXPECT_FALSE(output.contains(cPassword.toUtf8()));
  EXPECT_FALSE(output.contains(QByteArray("wrong-").append(cPassword.toUtf8())));
  // Nor was it kept in any file the program wrote: its settings, its configurations, its
  // style sheet, anything below its folders.
  const QString runFolder = QFileInfo(mProgram.appDataFolder()).absolutePath();
  QDirIterator files(runFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  int looked = 0;
  while (files.hasNext()) {
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    EXPECT_FALSE(file.readAll().contains(cPassword.toUtf8())) << file.fileName().toStdString();
    ++looked;
  }
  EXPECT_GE(looked, 3); // at least the settings file and the two configurations

  // Both ways the program wrote the user configuration and, at its end, the data
  // configuration into the application-data folder it was given.
  for (const char* file : {"/Talvessa/user.ini", "/Talvessa/config.ini"}) {
    QSettings settings(mProgram.appDataFolder() + QLatin1String(file), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("CWB/Version")).toInt(), 1) << file;
    EXPECT_EQ(settings.value(QStringLiteral("CWB/Language")).toString(), QStringLiteral("English")) << file;
  }
}

// What the author copied in another program is still there to paste when the Workbench has
// ended, however it ended (a program that holds the clipboard hands it over to anyone asking).
TEST_F(ContentWorkbenchProgramTest, TheEndLeavesWhatAnotherProgramHoldsOnTheClipboard)
{
  Talvessa::Testing::TvsX11ClipboardOwner copied(QByteArrayLiteral("copied in the mail program"));
  ASSERT_TRUE(copied.isValid());
  const QString dialog = mProgram.startToLoginDialog({QStringLiteral("USE_DEVELOP")});
  ASSERT_FALSE(dialog.isEmpty()) << mProgram.output().constData();
  EXPECT_EQ(mProgram.cancelLogin(), 2) << mProgram.output().constData();
  EXPECT_TRUE(copied.owns());
}

// Settings that name no style-parameter file and no style-sheet template: the program still
// starts, with one report for each.
TEST_F(ContentWorkbenchProgramTest, WithoutStyleFilesTheStartReportsEachOnce)
{
  ASSERT_TRUE(mProgram.prepare(mServer->getBaseUrl(), false));
  const QString dialog = mProgram.startToLoginDialog({QStringLiteral("USE_DEVELOP")});
  ASSERT_FALSE(dialog.isEmpty()) << mProgram.output().constData();
  EXPECT_EQ(mProgram.cancelLogin(), 2) << mProgram.output().constData();
  const QByteArray output = mProgram.output();
  EXPECT_EQ(output.count("Cannot read the style-parameter file ''"), 1) << output.constData();
  EXPECT_EQ(output.count("Cannot open the template file ''"), 1) << output.constData();
  EXPECT_EQ(reportsIn(output).size(), 2) << output.constData();
}

// A settings file beside the program that is not there, empty or not well-formed: the program
// says so once, naming the file, and starts on its defaults, with no server to log in to.
TEST_F(ContentWorkbenchProgramTest, AnUnusableSettingsFileIsReportedAndTheDefaultsAreUsed)
{
  struct Row
  {
    const char* name;
    QByteArray bytes; // null: no file
    const char* report;
  };
  const Row rows[] = {
      {"not there", QByteArray(),
       "fillParametersFromFile() : The settings file '%1' is not there; the defaults are used."},
      {"empty", QByteArray(""),
       "fillParametersFromFile() : The settings file '%1' holds no settings; the defaults are used."},
      {"unclosed group", "[StageOpenAPI\nOpenApiAuthServer=http://127.0.0.1:1/auth/login\n",
       "fillParametersFromFile() : The file '%1' is not a well-formed settings file; the defaults are used."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(mProgram.prepare(mServer->getBaseUrl()));
    QFile::remove(mProgram.configFile());
    if (!row.bytes.isNull()) {
      QFile file(mProgram.configFile());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(row.bytes);
    }
    // The output of this row's run alone: the run keeps what every run wrote.
    const int from = mProgram.output().size();
    const QString dialog = mProgram.startToLoginDialog({QStringLiteral("USE_DEVELOP")});
    ASSERT_FALSE(dialog.isEmpty()) << mProgram.output().constData();
    EXPECT_EQ(mProgram.cancelLogin(), 2) << mProgram.output().constData();
    // The program names the file as it finds its own folder, links resolved.
    const QString named =
        QFileInfo(QFileInfo(mProgram.configFile()).absolutePath()).canonicalFilePath() + QStringLiteral("/config.ini");
    const QByteArray output = mProgram.output().mid(from);
    EXPECT_EQ(output.count(QString::fromLatin1(row.report).arg(named).toUtf8()), 1) << output.constData();
    // Beside it only the two reports of a start without style files (see above): nothing
    // else of the defaults makes the program write a line.
    EXPECT_EQ(reportsIn(output).size(), 3) << output.constData();
    // Without the file's settings no user configuration is named, and none is written.
    EXPECT_FALSE(QFileInfo::exists(mProgram.appDataFolder() + QStringLiteral("/Talvessa/user.ini")));
  }
}

// The user configuration and the data configuration where the settings put them: a folder
// that is not there yet is made and the file written without a word; where no file can be
// written (the folder's name is taken by a file) the program says so once, naming the file,
// and starts all the same; a file that has a version is left byte for byte.
TEST_F(ContentWorkbenchProgramTest, EachConfigurationFileIsWrittenWhereItCanBeAndOtherwiseReported)
{
  struct Row
  {
    const char* name;
    const char* userConfig;   // below the application-data folder
    const char* blockingFile; // below the application-data folder: a file where a folder would be
    QByteArray before;        // the user configuration before the start; null: none
    bool userConfigWritten;
    const char* report; // "%1" for the application-data folder; null: the start reports nothing
  };
  const Row rows[] = {
      {"folders not there yet", "/Talvessa/not/yet/user.ini", nullptr, QByteArray(), true, nullptr},
      {"a version kept", "/Talvessa/user.ini", nullptr, "[CWB]\nVersion=3\nLanguage=French\n; the author's own line\n",
       false, nullptr},
      {"user configuration below a file", "/taken/user.ini", "/taken", QByteArray(), false,
       "loadDataConfigFromFile() : Cannot write the file '%1/taken/user.ini'."},
      {"data configuration below a file", "/user.ini", "/Talvessa", QByteArray(), true,
       "TvsQFrontendApplication::preFinalize() : Cannot write the file '%1/Talvessa/config.ini'."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(mProgram.prepare(mServer->getBaseUrl()));
    const QString appData = mProgram.appDataFolder();
    QDir(appData).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(appData));
    {
      QFile config(mProgram.configFile());
      ASSERT_TRUE(config.open(QIODevice::ReadOnly | QIODevice::Text));
      QByteArray bytes = config.readAll();
      config.close();
      bytes.replace("UserConfig=%APPDATA%/Talvessa/user.ini", QByteArray("UserConfig=%APPDATA%") + row.userConfig);
      // The generated style sheet out of the way of the files in question.
      bytes.replace("QssGeneratedFile=%APPDATA%/Talvessa/", "QssGeneratedFile=%APPDATA%/");
      ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
      config.write(bytes);
    }
    if (row.blockingFile) {
      QFile blocking(appData + QLatin1String(row.blockingFile));
      ASSERT_TRUE(blocking.open(QIODevice::WriteOnly));
    }
    const QString userConfig = appData + QLatin1String(row.userConfig);
    if (!row.before.isNull()) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(userConfig).absolutePath()));
      QFile file(userConfig);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(row.before);
    }

    const int from = mProgram.output().size();
    const QString dialog = mProgram.startToLoginDialog({QStringLiteral("USE_DEVELOP")});
    ASSERT_FALSE(dialog.isEmpty()) << mProgram.output().constData();
    EXPECT_EQ(mProgram.cancelLogin(), 2) << mProgram.output().constData();

    const QByteArray output = mProgram.output().mid(from);
    const QList<QByteArray> reports = reportsIn(output);
    if (!row.report) {
      EXPECT_TRUE(reports.isEmpty()) << output.constData();
    } else {
      EXPECT_EQ(reports.size(), 1) << output.constData();
      EXPECT_EQ(output.count(QString::fromLatin1(row.report).arg(appData).toUtf8()), 1) << output.constData();
    }
    if (!row.before.isNull()) {
      QFile file(userConfig);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), row.before);
    } else if (row.userConfigWritten) {
      QSettings written(userConfig, QSettings::IniFormat);
      EXPECT_EQ(written.value(QStringLiteral("CWB/Version")).toInt(), 1);
      EXPECT_EQ(written.value(QStringLiteral("CWB/Language")).toString(), QStringLiteral("English"));
    } else {
      EXPECT_FALSE(QFileInfo::exists(userConfig));
    }
  }
}

// The author's notes in the user configuration and in the data configuration outlive a start
// and an end of the program: it writes only the values it changes, where they stand, and a key
// a file lacks at the end of its group; every other line stays byte for byte.
TEST_F(ContentWorkbenchProgramTest, TheAuthorsNotesInTheConfigurationFilesOutliveTheProgram)
{
  struct Row
  {
    const char* file; // below the application-data folder
    QByteArray before;
    QByteArray after;
  };
  const Row rows[] = {
      // Without a version the defaults go in.
      {"/Talvessa/user.ini",
       "; my settings, by hand\n[CWB]\nLanguage = French ; for the class of 3B\n\n; kept for later\n[Notes]\n"
       "Window=wide ; mine\n",
       "; my settings, by hand\n[CWB]\nLanguage = English ; for the class of 3B\nVersion=1\n\n; kept for later\n"
       "[Notes]\nWindow=wide ; mine\n"},
      // A language the program does not have is the author's setting all the same: the author,
      // who chose no language, finds it as it was.
      {"/Talvessa/config.ini",
       "; written by the program, notes by me\n[CWB]\n; was Klingon for a joke\nLanguage=Klingon   ; sorry\n"
       "\n[Notes]\nx=1\n",
       "; written by the program, notes by me\n[CWB]\n; was Klingon for a joke\nLanguage=Klingon   ; sorry\n"
       "Version=1\n\n[Notes]\nx=1\n"},
  };
  ASSERT_TRUE(mProgram.prepare(mServer->getBaseUrl()));
  const QString appData = mProgram.appDataFolder();
  QDir(appData).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(appData + QStringLiteral("/Talvessa")));
  for (const Row& row : rows) {
    QFile file(appData + QLatin1String(row.file));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(row.before);
  }
  ASSERT_FALSE(mProgram.startToLoginDialog({QStringLiteral("USE_DEVELOP")}).isEmpty()) << mProgram.output().constData();
  EXPECT_EQ(mProgram.cancelLogin(), 2) << mProgram.output().constData();
  // The notes make no report; the language the program does not have makes one.
  const QList<QByteArray> reports = reportsIn(mProgram.output());
  ASSERT_EQ(reports.size(), 1) << mProgram.output().constData();
  EXPECT_TRUE(
      reports[0].endsWith(("TvsQFrontendApplication::initialize() : The language 'Klingon' of the file '" + appData +
                           "/Talvessa/config.ini' (\"Language\") is not one the program offers; the program "
                           "starts in English.")
                              .toUtf8()))
      << reports[0].constData();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    QFile file(appData + QLatin1String(row.file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), row.after);
  }
}

// The content server is down when the author first logs in: the dialog stays open for another
// try, and once the server is up the same credentials log in and the program ends as usual.
TEST_F(ContentWorkbenchProgramTest, ALoginWhileTheServerIsDownCanBeTriedAgainOnceItIsUp)
{
  const quint16 port = mServer->getPort();
  mServer->stopHoldingPort();
  const QString dialog = mProgram.startToLoginDialog({QStringLiteral("USE_DEVELOP")});
  ASSERT_FALSE(dialog.isEmpty()) << mProgram.output().constData();
  mProgram.logIn(cUser, cPassword);
  // Time for the refusal to come back: the dialog is still there, the program running.
  QThread::msleep(700);
  ASSERT_TRUE(mProgram.isRunning()) << mProgram.output().constData();
  EXPECT_EQ(mProgram.visibleWindows().count(dialog), 1);
  EXPECT_LT(mProgram.geometry(mProgram.visibleWindows().value(0)).width(), cMainWindowWidth);

  ASSERT_TRUE(mServer->restartOnSamePort()) << mServer->getOutput().constData();
  ASSERT_EQ(mServer->getPort(), port);
  mProgram.focus(dialog);
  mProgram.key(QStringLiteral("Return"));
  const QString window = mProgram.waitForWindow(cMainWindowWidth);
  ASSERT_FALSE(window.isEmpty()) << mProgram.output().constData();
  EXPECT_TRUE(Talvessa::Testing::requestWindowClose(window));
  EXPECT_EQ(mProgram.waitForExit(), 0) << mProgram.output().constData();
  EXPECT_TRUE(reportsIn(mProgram.output()).isEmpty()) << mProgram.output().constData();
}

// On a desktop that names no application-data folder the shipped settings' "%APPDATA%" is the
// user's configuration folder: the user configuration, the generated style sheet and, at the
// end, the data configuration go there, and a first start there reports nothing.
TEST_F(ContentWorkbenchProgramTest, WithoutAnApplicationDataFolderTheFilesGoToTheUsersConfigurationFolder)
{
  mProgram.withoutAppDataVariable();
  const QString window = mProgram.startAndLogIn({QStringLiteral("USE_DEVELOP")}, cUser, cPassword);
  ASSERT_FALSE(window.isEmpty()) << mProgram.output().constData();
  EXPECT_TRUE(Talvessa::Testing::requestWindowClose(window));
  EXPECT_EQ(mProgram.waitForExit(), 0) << mProgram.output().constData();
  EXPECT_TRUE(reportsIn(mProgram.output()).isEmpty()) << mProgram.output().constData();
  const QString folder = mProgram.userConfigFolder() + QStringLiteral("/Talvessa");
  for (const char* file : {"/user.ini", "/config.ini"}) {
    QSettings settings(folder + QLatin1String(file), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("CWB/Version")).toInt(), 1) << file;
    EXPECT_EQ(settings.value(QStringLiteral("CWB/Language")).toString(), QStringLiteral("English")) << file;
  }
  EXPECT_GT(QFileInfo(folder + QStringLiteral("/Style/generated.qss")).size(), 0);
  EXPECT_FALSE(QFileInfo::exists(mProgram.appDataFolder()));
}

// Which servers the program logs in to comes from its arguments alone: the production servers
// unless "USE_DEVELOP" stands among them, wherever it stands and written just so; a production
// address in the settings file is put behind the domain of the user's native settings. Each
// row's other section names no server that answers, so only a login through the section
// expected opens the main window. A link argument names the editor and the content on the
// standard output, and on such a start the program writes nothing else.
TEST_F(ContentWorkbenchProgramTest, TheArgumentsChooseTheServersAndTheLinkIsEchoed)
{
  struct Row
  {
    const char* name;
    QStringList arguments;
    bool stage;              // the stage servers are the ones expected
    QList<QByteArray> lines; // what the program writes, in order
  };
  const QString link = QStringLiteral("TALVESSACWB:/?editor=XX&&id==abc");
  const Row rows[] = {
      {"no argument: production", {}, false, {}},
      {"another case is no switch", {QStringLiteral("use_develop")}, false, {}},
      {"the link, then the switch",
       {link, QStringLiteral("USE_DEVELOP")},
       true,
       {"starting editor : XX", "content id : abc"}},
      {"the switch, then a link not read",
       {QStringLiteral("USE_DEVELOP"), QStringLiteral("TalvessaCWB:/?Editor=LG")},
       true,
       {}},
  };
  const QString nowhere = QStringLiteral("http://127.0.0.1:1");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(mProgram.prepare(row.stage ? mServer->getBaseUrl() : nowhere));
    {
      QFile config(mProgram.configFile());
      ASSERT_TRUE(config.open(QIODevice::Append | QIODevice::Text));
      QByteArray production = "\n[ProductionOpenAPI]\n";
      for (const char* kind : {"lm", "la", "lg", "sla"})
        production += "OpenApi" + QByteArray(kind).toUpper() + "Server=/" + kind + "\n";
      production += "OpenApiAuthServer=/auth/login\n";
      config.write(production);
    }
    // Where Qt keeps the native settings of the user (the registry elsewhere).
    const QString domainFile =
        QFileInfo(mProgram.appDataFolder()).absolutePath() + QStringLiteral("/config/BRENMARK/TaLVeSSa-CWB.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(domainFile).absolutePath()));
    {
      QFile domain(domainFile);
      ASSERT_TRUE(domain.open(QIODevice::WriteOnly | QIODevice::Truncate));
      domain.write("[General]\nDomain=" + (row.stage ? nowhere : mServer->getBaseUrl()).toUtf8() + "\n");
    }
    const int from = mProgram.output().size();
    const QString window = mProgram.startAndLogIn(row.arguments, cUser, cPassword);
    ASSERT_FALSE(window.isEmpty()) << mProgram.output().constData();
    EXPECT_TRUE(Talvessa::Testing::requestWindowClose(window));
    EXPECT_EQ(mProgram.waitForExit(), 0) << mProgram.output().constData();
    const QByteArray output = mProgram.output().mid(from);
    EXPECT_EQ(reportsIn(output), row.lines) << output.constData();
  }
}

// The program draws nothing through OpenGL: neither the login dialog nor the main window after
// the login loads a GL driver (Mesa's GLX or EGL vendor library, its DRI driver), whose loading
// would be the longest step of the start.
TEST_F(ContentWorkbenchProgramTest, NeitherTheLoginDialogNorTheMainWindowLoadsAGLDriver)
{
  const auto expectNoGLDriver = [this](const char* moment) {
    const QByteArray map = mProgram.memoryMap();
    ASSERT_TRUE(map.contains("libQt5Widgets.so")) << moment;
    for (const char* driver : {"libGLX_mesa.so", "libEGL_mesa.so", "_dri.so"})
      EXPECT_FALSE(map.contains(driver)) << moment << ": " << driver;
  };
  const QString dialog = mProgram.startToLoginDialog({QStringLiteral("USE_DEVELOP")});
  ASSERT_FALSE(dialog.isEmpty()) << mProgram.output().constData();
  expectNoGLDriver("login dialog");

  mProgram.logIn(cUser, cPassword);
  const QString window = mProgram.waitForWindow(cMainWindowWidth);
  ASSERT_FALSE(window.isEmpty()) << mProgram.output().constData();
  expectNoGLDriver("main window");
  EXPECT_TRUE(Talvessa::Testing::requestWindowClose(window));
  EXPECT_EQ(mProgram.waitForExit(), 0) << mProgram.output().constData();
}

INSTANTIATE_TEST_SUITE_P(Answers, ContentWorkbenchProgramTest,
                         ::testing::Values(LoginCase{"AcceptedLoginOpensTheMainWindowAndClosingItEndsWithSuccess",
                                                     cPassword, false, true, 0},
                                           LoginCase{"WrongPasswordKeepsTheDialogAndEscapeCancels",
                                                     QStringLiteral("wrong-") + cPassword, true, false, 2},
                                           LoginCase{"EscapeCancelsWithExitCode2", QString(), true, false, 2}),
                         [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace ContentWorkbenchProgramTestCases
