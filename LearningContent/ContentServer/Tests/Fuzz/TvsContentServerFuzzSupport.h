#pragma once

// What the content server's fuzz targets share: the one account, the login that gives them a
// token, the sample scenario written once into a folder that each input's store copies, and
// the store and server made from it.

#include "ContentServer/TvsContentServer.h"
#include "ContentServer/TvsContentStore.h"
#include "Core/TvsJsonDocument.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace Talvessa {
namespace Fuzzing {

inline const TvsContentServer::Account& account()
{
  static const TvsContentServer::Account cAccount{QStringLiteral("author"), QStringLiteral("secret")};
  return cAccount;
}

inline void require(bool condition)
{
  if (!condition)
    std::abort();
}

// The token of a login through the server itself.
inline QByteArray logIn(TvsContentServer& server)
{
  TvsHttpRequest login;
  login.method = "POST";
  login.path = "/auth/login";
  login.version = "HTTP/1.1";
  login.body = QJsonDocument(QJsonObject{{QStringLiteral("username"), account().userName},
                                         {QStringLiteral("password"), account().password}})
                   .toJson(QJsonDocument::Compact);
  const TvsHttpResponse answer = server.serve(login);
  require(answer.status == 200);
  return Talvessa::parseJsonDocument(answer.body).object().value(QStringLiteral("user_token")).toString().toLatin1();
}

// Under /dev/shm where there is one: the store syncs every element it writes, which on a disk
// would make the run wait for it.
inline QString temporaryTemplate()
{
  const QString memory = QStringLiteral("/dev/shm");
  return (QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : QDir::tempPath()) +
         QStringLiteral("/TvsContentServerFuzz-XXXXXX");
}

// The folder of the process, removed when it ends, whatever the last input left in it: it holds
// the sample scenario, which the store writes once (writing the sample anew for each input would
// spend most of the run waiting for the disk), and the stores of the inputs. Made with the
// application by startSample; both live as long as the process.
inline QTemporaryDir*& processFolder()
{
  static QTemporaryDir* folder = nullptr;
  return folder;
}

inline QString sampleFolder()
{
  return processFolder()->filePath(QStringLiteral("sample"));
}

inline void startSample(int* argc, char*** argv)
{
  new QCoreApplication(*argc, *argv);
  processFolder() = new QTemporaryDir(temporaryTemplate());
  require(processFolder()->isValid());
  OvFoundation::Testing::removeAtExit(processFolder()->path().toStdString());
  require(QDir().mkpath(sampleFolder()));
  TvsContentStore sample(sampleFolder());
  QString error;
  require(sample.open(error) && sample.getNbElements(TvsContentStore::eLearningGraphs) > 0);
}

// Copies the sample's elements into the empty folder `to`.
inline void copySample(const QString& to)
{
  const QDir from(sampleFolder());
  for (const QString& kind : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    require(QDir(to).mkdir(kind));
    const QDir kindFolder(from.filePath(kind));
    for (const QString& file : kindFolder.entryList(QDir::Files))
      require(QFile::copy(kindFolder.filePath(file), to + QLatin1Char('/') + kind + QLatin1Char('/') + file));
  }
}

// The store and server of the inputs, made anew from the sample by reset() after an input that
// may have changed the store, so every input meets the same elements; the others leave them as
// they were and the next input reuses them. A listening fixture's server also takes
// connections on a port of its own.
struct Fixture
{
  explicit Fixture(bool listening)
    : mListening(listening)
  {
  }

  std::unique_ptr<QTemporaryDir> folder;
  std::unique_ptr<TvsContentStore> store;
  std::unique_ptr<TvsContentServer> server;
  QByteArray token;

  void reset()
  {
    server.reset();
    store.reset();
    folder = std::make_unique<QTemporaryDir>(processFolder()->filePath(QStringLiteral("store-XXXXXX")));
    require(folder->isValid());
    copySample(folder->path());
    store = std::make_unique<TvsContentStore>(folder->path());
    QString error;
    require(store->open(error));
    server = std::make_unique<TvsContentServer>(*store, account());
    // Failed logins are not counted: what an input gets must not hang on the inputs before it.
    server->setLoginWindow(0);
    if (mListening)
      require(server->listen(0, error));
    token = logIn(*server);
  }

private:
  bool mListening;
};

} // namespace Fuzzing
} // namespace Talvessa
