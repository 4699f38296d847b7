// Reads the input as the QML document of a QML pass: the bytes are written to a file of the
// process's own folder, a new pass is given it and runs two frames (the second one loads the
// error page when the document failed), then the pass and the engine are destroyed, so that
// every input is compiled afresh. The engine is the passes' shared one, made anew for each
// input, on the offscreen platform (without an X server the pass has no OpenGL context and reports
// it; the document is still compiled and its item created).
// Only a crash, a hang or a sanitizer report is a failure. Reports go to a buffer that each
// input empties.
//
// A document runs script, so the engine is kept from reaching outside the process: its network
// access manager answers every address but a local file or a Qt resource with an error reply
// (no connection is opened, not even to resolve a name), its offline storage and the
// application's data, cache and settings folders are in the process's own folder, and the
// disk cache of compiled documents is off. Script that does not end is interrupted after
// cScriptMilliseconds; events are processed once a frame, so timers of a document hardly run.
// The offscreen platform opens no URL outside the process (Qt.openUrlExternally fails there).
//
// Seeds: the project's own error page and small documents of the forms the pass shows: items,
// bindings, states and animations, a list with a model, script functions, components made
// at run time, and failing ones (an unknown property, an unknown import, a syntax error).

#include "QtIntegration/OvQmlPass.h"
#include "QtIntegration/Tests/Fuzz/OvQmlPassFuzzSupport.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

const int cScriptMilliseconds = 200;

// Hands local files and Qt resources through; every other address gets the error reply Qt
// gives an unknown scheme, made without any network access.
class OvLocalOnlyNetworkAccessManager : public QNetworkAccessManager
{
public:
  explicit OvLocalOnlyNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
  {
  }

protected:
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override
  {
    const QString scheme = request.url().scheme();
    if (scheme == QLatin1String("file") || scheme == QLatin1String("qrc"))
      return QNetworkAccessManager::createRequest(operation, request, data);
    QNetworkRequest refused(request);
    refused.setUrl(QUrl(QStringLiteral("refused:")));
    return QNetworkAccessManager::createRequest(operation, refused, data);
  }
};

class OvLocalOnlyFactory : public QQmlNetworkAccessManagerFactory
{
public:
  QNetworkAccessManager* create(QObject* parent) override { return new OvLocalOnlyNetworkAccessManager(parent); }
};

// Interrupts the script of the input's engine when the input's time runs out. One thread for
// the process.
class OvScriptWatchdog
{
public:
  OvScriptWatchdog()
    : mThread([this] { watch(); })
  {
  }
  void start(QQmlEngine* engine)
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mEngine = engine;
    mDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(cScriptMilliseconds);
    mWake.notify_one();
  }
  // After this the engine may go.
  void stop()
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mEngine = nullptr;
  }

private:
  void watch()
  {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
      if (mEngine == nullptr) {
        mWake.wait(lock);
        continue;
      }
      if (mWake.wait_until(lock, mDeadline) == std::cv_status::timeout && mEngine != nullptr &&
          std::chrono::steady_clock::now() >= mDeadline) {
        mEngine->setInterrupted(true);
        mEngine = nullptr;
      }
    }
  }

  std::mutex mMutex;
  std::condition_variable mWake;
  QQmlEngine* mEngine = nullptr;
  std::chrono::steady_clock::time_point mDeadline;
  std::thread mThread;
};

QTemporaryDir* gFolder = nullptr;
std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;
OvScriptWatchdog* gWatchdog = nullptr;

// The engine's warnings (a failing document gives a few) would only slow the run.
void discardMessage(QtMsgType /*type*/, const QMessageLogContext& /*context*/, const QString& /*message*/) {}

void frame(OvApplication::OvQmlPass& pass)
{
  pass.preRender();
  pass.doRender();
  pass.postRender();
  QCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  gFolder = OvFuzzing::startQmlPass(argc, argv);
  OvFuzzing::keepReports(gReports, gHandler);
  gWatchdog = new OvScriptWatchdog;
  qInstallMessageHandler(&discardMessage);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const QString path = gFolder->filePath(QStringLiteral("Input.qml"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  // An engine of the input's own, deleted with everything it made before the input ends: the
  // engine's script heap is mapped memory, which the leak check does not search, so what only
  // that heap points to would read as leaked.
  delete OvApplication::OvQmlPass::getQmlEngine(false);
  QQmlEngine* engine = OvApplication::OvQmlPass::getQmlEngine(true);
  static OvLocalOnlyFactory factory;
  engine->setNetworkAccessManagerFactory(&factory);
  engine->setOfflineStoragePath(gFolder->filePath(QStringLiteral("storage")));
  gWatchdog->start(engine);
  OvApplication::OvQmlPass* pass = OvApplication::OvQmlPass::create();
  pass->setFboSize(QSize(32, 32));
  pass->setQml(path);
  frame(*pass);
  frame(*pass);
  pass->destroy(true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gWatchdog->stop();
  delete engine;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
