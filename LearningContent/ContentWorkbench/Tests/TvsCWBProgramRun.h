#pragma once

// Runs the built ContentWorkbench program as a child process on the X display, from a copy in
// a temporary folder with its own "config.ini" beside it (the program reads its settings
// there), its application data and user configuration in that folder too, and drives its
// windows with xdotool as a user would.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include "TvsX11Window.h"

namespace Talvessa {
namespace Testing {

class TvsCWBProgramRun
{
public:
  // False (with the reason) when no X display or no xdotool is there to drive the program.
  static bool canRun(QString& reason)
  {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      reason = QStringLiteral("no X display");
      return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
      reason = QStringLiteral("xdotool is not installed");
      return false;
    }
    return true;
  }

  // The program runs on an X server of this test process's own, where no other test's window
  // lies over it; where none could be started, on the display there is. Keyboard focus belongs
  // to the whole display: one run at a time drives it, across the test processes sharing the
  // display (a lock file per display; waits for the former run).
  TvsCWBProgramRun()
    : mDisplayLock(displayLockPath())
  {
    mDisplayLock.setStaleLockTime(0);
    mDisplayLock.lock();
  }
  ~TvsCWBProgramRun() { stop(); }

  static QString displayLockPath()
  {
    QString reason;
    if (!useDisplayOfItsOwn(reason) && !qEnvironmentVariableIsEmpty("DISPLAY"))
      qWarning("The program runs on the shared display: %s", qPrintable(reason));
    return QDir::temp().filePath(QStringLiteral("ContentWorkbench-display-%1.lock")
                                     .arg(QString::fromLocal8Bit(qgetenv("DISPLAY")).remove(QLatin1Char(':'))));
  }
  TvsCWBProgramRun(const TvsCWBProgramRun&) = delete;
  TvsCWBProgramRun& operator=(const TvsCWBProgramRun&) = delete;

  // Lays out the program folder: the program, "config.ini" pointing the stage servers at
  // `serverBase` (may be empty: no server), translations from the build and, unless
  // `withStyle` is false, the shipped style parameters and style-sheet template.
  bool prepare(const QString& serverBase, bool withStyle = true)
  {
    if (!mFolder.isValid())
      return false;
    const QString bin = mFolder.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    mProgram = bin + QStringLiteral("/ContentWorkbench");
    QFile::remove(mProgram); // a second preparation lays the folder out again
    if (!QFile::copy(QStringLiteral(CONTENT_WORKBENCH_PROGRAM), mProgram))
      return false;
    QFile::setPermissions(mProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The program finds its libraries in the lib folder beside bin, as where it is installed.
    const QString lib = mFolder.filePath(QStringLiteral("lib"));
    if (!QFileInfo(lib).exists() &&
        !QFile::link(
            QDir::cleanPath(
                QFileInfo(QStringLiteral(CONTENT_WORKBENCH_PROGRAM)).dir().absoluteFilePath(QStringLiteral("../lib"))),
            lib))
      return false;
    QFile config(bin + QStringLiteral("/config.ini"));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Text))
      return false;
    QTextStream ini(&config);
    ini << "[CWB]\n"
        << "LanguageFilesFolder=" << TVS_TRANSLATIONS_DIR << "\n"
        << "UserConfig=%APPDATA%/Talvessa/user.ini\n"
        << "QssGeneratedFile=%APPDATA%/Talvessa/Style/generated.qss\n";
    if (withStyle)
      ini << "StyleParamsFile=" << CONTENT_WORKBENCH_STYLE_DIR << "/ContentWorkbench.koa\n"
          << "StyleParamsDefaultFolder=" << CONTENT_WORKBENCH_STYLE_DIR << "\n"
          << "QssTemplateFile=" << CONTENT_WORKBENCH_STYLE_DIR << "/ContentWorkbench.qss\n";
    ini << "\n[StageOpenAPI]\n";
    for (const char* key : {"LM", "LA", "LG", "SLA"})
      ini << "OpenApi" << key << "Server=" << serverBase << "/" << QString::fromLatin1(key).toLower() << "\n";
    ini << "OpenApiAuthServer=" << serverBase << "/auth/login\n";
    return true;
  }

  QString configFile() const { return mFolder.filePath(QStringLiteral("bin/config.ini")); }
  QString appDataFolder() const { return mFolder.filePath(QStringLiteral("appdata")); }

  // Runs `program` instead of the copy of ContentWorkbench (a reference program).
  void setProgram(const QString& program) { mProgram = program; }

  // The user's configuration folder, where the program keeps its files when no application-data
  // folder is named.
  QString userConfigFolder() const { return mFolder.filePath(QStringLiteral("config")); }
  // The next starts name no application-data folder ("APPDATA" not set, as on a desktop here).
  void withoutAppDataVariable() { mWithAppDataVariable = false; }

  bool start(const QStringList& arguments)
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (mWithAppDataVariable)
      environment.insert(QStringLiteral("APPDATA"), appDataFolder());
    else
      environment.remove(QStringLiteral("APPDATA"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), userConfigFolder());
    // A session's private run-time folder, as a desktop session gives every program.
    const QString runtime = mFolder.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1,localhost"));
    mProcess.setProcessEnvironment(environment);
    mProcess.setProcessChannelMode(QProcess::MergedChannels);
    mProcess.start(mProgram, arguments);
    return mProcess.waitForStarted(60000);
  }

  // The program's visible window at least `minimumWidth` wide (the login dialog; the splash
  // screen is narrower); empty when none appeared in time or the program ended. The waits
  // of this class end with their event; their time-outs are bounds for a loaded machine.
  QString waitForWindow(int minimumWidth, int timeoutMs = 60000)
  {
    QElapsedTimer timer;
    timer.start();
    const QString pid = QString::number(mProcess.processId());
    while (timer.elapsed() < timeoutMs && mProcess.state() == QProcess::Running) {
      const QStringList windows =
          QString::fromLatin1(
              xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid}))
              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      for (const QString& window : windows) {
        const QByteArray geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        for (const QByteArray& line : geometry.split('\n'))
          if (line.startsWith("WIDTH=") && line.mid(6).toInt() >= minimumWidth)
            return window;
      }
      QThread::msleep(20);
    }
    return QString();
  }

  // The window's place on the screen; empty when it is gone.
  QRect geometry(const QString& window)
  {
    int values[4] = {0, 0, 0, 0};
    const char* const keys[4] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
    const QByteArray shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    for (const QByteArray& line : shell.split('\n'))
      for (int i = 0; i < 4; ++i)
        if (line.startsWith(keys[i]))
          values[i] = line.mid(int(qstrlen(keys[i]))).toInt();
    return QRect(values[0], values[1], values[2], values[3]);
  }
  // A left click at (x, y) inside the window.
  void click(const QString& window, const QPoint& point)
  {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(point.x()),
             QString::number(point.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
  }
  // Moves the pointer to (x, y) inside the window without clicking.
  void movePointer(const QString& window, const QPoint& point)
  {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(point.x()),
             QString::number(point.y())});
  }
  // The program's visible windows, newest last as the X server lists them.
  QStringList visibleWindows()
  {
    return QString::fromLatin1(xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--pid"), QString::number(mProcess.processId())}))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  void focus(const QString& window) { xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}); }
  // The window that has the keyboard, as xdotool prints it (the root window's id when no
  // window of any program has it).
  QString focusedWindow() { return QString::fromLatin1(xdotool({QStringLiteral("getwindowfocus")})).trimmed(); }
  void type(const QString& text)
  {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
  }
  void key(const QString& name) { xdotool({QStringLiteral("key"), name}); }

  // The login dialog is this wide at least, the splash screen less.
  static constexpr int cLoginDialogWidth = 680;
  // The main window is at least this wide.
  static constexpr int cMainWindowWidth = 1024;

  // Starts the program with `arguments` and waits for its login dialog, which gets the
  // focus; the dialog, or empty when the program did not start or showed none in time.
  QString startToLoginDialog(const QStringList& arguments)
  {
    if (!start(arguments))
      return QString();
    const QString dialog = waitForWindow(cLoginDialogWidth);
    if (!dialog.isEmpty())
      focus(dialog);
    return dialog;
  }
  // Types the user name and the password into the focused login dialog (the user name field
  // has the focus when the dialog opens) and confirms them.
  void logIn(const QString& user, const QString& password)
  {
    type(user);
    key(QStringLiteral("Tab"));
    type(password);
    key(QStringLiteral("Return"));
  }
  // Starts the program and logs in; the main window, or empty when any step failed.
  QString startAndLogIn(const QStringList& arguments, const QString& user, const QString& password)
  {
    if (startToLoginDialog(arguments).isEmpty())
      return QString();
    logIn(user, password);
    return waitForWindow(cMainWindowWidth);
  }
  // Cancels the focused login dialog; the exit code, as waitForExit.
  int cancelLogin()
  {
    key(QStringLiteral("Escape"));
    return waitForExit();
  }

  // The exit code, or -1 when the program did not end in time.
  int waitForExit(int timeoutMs = 60000)
  {
    if (!mProcess.waitForFinished(timeoutMs))
      return -1;
    mOutput += mProcess.readAll();
    return mProcess.exitStatus() == QProcess::NormalExit ? mProcess.exitCode() : -1;
  }
  bool isRunning() const { return mProcess.state() == QProcess::Running; }

  void stop()
  {
    if (mProcess.state() != QProcess::NotRunning) {
      mProcess.kill();
      mProcess.waitForFinished(5000);
    }
    mOutput += mProcess.readAll();
  }

  // The running program's memory map (/proc/<pid>/maps): the files it has mapped, libraries
  // among them; empty when the program is not running.
  QByteArray memoryMap() const
  {
    if (mProcess.state() != QProcess::Running)
      return QByteArray();
    QFile maps(QStringLiteral("/proc/%1/maps").arg(mProcess.processId()));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
  }

  // Everything the program wrote so far.
  QByteArray output()
  {
    mOutput += mProcess.readAll();
    return mOutput;
  }

private:
  static QByteArray xdotool(const QStringList& arguments)
  {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(60000)) {
      tool.kill();
      tool.waitForFinished();
    }
    return tool.readAllStandardOutput();
  }

  QLockFile mDisplayLock;
  QTemporaryDir mFolder;
  QString mProgram;
  QProcess mProcess;
  QByteArray mOutput;
  bool mWithAppDataVariable = true;
};

} // namespace Testing
} // namespace Talvessa
