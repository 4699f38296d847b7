#include "QtIntegration/OvNetworkConnection.h"

#include "OvLocalHttpServer.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

// Runs in the package's benchmark program, whose main body starts Qt and the engine.
namespace {

using OvApplication::Testing::OvLocalHttpServer;

const int cDownloadSize = 64 * 1024 * 1024;

// One server for the whole program, serving 64 MB of varied bytes from 127.0.0.1.
OvLocalHttpServer& getServer()
{
  static OvLocalHttpServer* server = [] {
    OvLocalHttpServer* made = new OvLocalHttpServer;
    QByteArray body(cDownloadSize, Qt::Uninitialized);
    for (int i = 0; i < body.size(); ++i)
      body[i] = char((uint32_t(i) * 2654435761u) >> 13);
    made->setRoute("/large.bin", 200, body);
    return made;
  }();
  return *server;
}

void BM_DownloadFile(benchmark::State& state)
{
  OvLocalHttpServer& server = getServer();
  QTemporaryDir folder;
  OvApplication::OvNetworkConnection& connection = OvApplication::OvNetworkConnection::get();
  for (auto _ : state) {
    QString fileName, errorString;
    const QNetworkReply::NetworkError error =
        connection.downloadFile(server.url("/large.bin"), QDir(folder.path()), fileName, errorString, 0, QString());
    if (error != QNetworkReply::NoError || QFile(fileName).size() != cDownloadSize)
      state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * cDownloadSize);
}
BENCHMARK(BM_DownloadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: a bare Qt GET written into a file as it arrives.
void BM_BareQtDownload(benchmark::State& state)
{
  OvLocalHttpServer& server = getServer();
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("large.bin");
  for (auto _ : state) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(server.url("/large.bin"))));
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { file.write(reply->readAll()); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    file.write(reply->readAll());
    file.close();
    if (reply->error() != QNetworkReply::NoError || file.size() != cDownloadSize)
      state.SkipWithError("download failed");
    delete reply;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * cDownloadSize);
}
BENCHMARK(BM_BareQtDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
