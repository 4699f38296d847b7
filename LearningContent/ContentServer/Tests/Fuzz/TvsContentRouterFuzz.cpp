// Routes arbitrary requests past the content server's credentials check, without a
// connection: the bytes are cut into requests by the request parser, the text "@TOKEN@"
// standing for the token of a login the target makes through the server itself, and each
// request is served against a store holding the sample scenario, the same for every input. Many
// times faster than TvsContentServerFuzz, it searches the query and identifier parsing and
// the element bodies of creations and updates.
// Beyond surviving, the server must keep its laws: an element request without the token is
// refused; every answer is JSON; a creation or update that succeeds stores the element it
// answers, and a refused one changes nothing.

#include "TvsContentServerFuzzSupport.h"

#include "ContentServer/TvsContentServer.h"
#include "ContentServer/TvsContentStore.h"
#include "ContentServer/TvsHttpRequestParser.h"
#include "Core/TvsJsonDocument.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace Talvessa;
using namespace Talvessa::Fuzzing;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  startSample(argc, argv);
  return 0;
}

namespace {

int countElements(const TvsContentStore& store)
{
  int count = 0;
  for (int kind = 0; kind < TvsContentStore::eNbKinds; ++kind)
    count += store.getNbElements(TvsContentStore::Kind(kind));
  return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static Fixture* fixture = nullptr;
  if (!fixture) {
    fixture = new Fixture(false);
    fixture->reset();
  }
  TvsContentStore& store = *fixture->store;
  TvsContentServer& server = *fixture->server;
  const QByteArray token = fixture->token;
  QByteArray buffer(reinterpret_cast<const char*>(data), int(size));
  buffer.replace("@TOKEN@", token);
  bool changed = false;
  struct ResetWhenChanged
  {
    Fixture& fixture;
    const bool& changed;
    ~ResetWhenChanged()
    {
      if (changed)
        fixture.reset();
    }
  } resetWhenChanged{*fixture, changed};
  const TvsHttpRequestParser parser;
  for (;;) {
    TvsHttpRequest request;
    if (parser.parse(buffer, request).outcome != TvsHttpRequestParser::eComplete)
      return 0;
    const int before = countElements(store);
    const TvsHttpResponse answer = server.serve(request);
    QJsonParseError parseError;
    const QJsonDocument document = Talvessa::parseJsonDocument(answer.body, &parseError);
    require(parseError.error == QJsonParseError::NoError);
    const bool elementRoute = !request.path.startsWith("/auth/");
    if (elementRoute && request.header("X-User-Token") != token)
      require(answer.status == 401 || answer.status == 403 || answer.status == 404 || answer.status == 400);
    const int after = countElements(store);
    changed = changed || (answer.status == 200 && (request.method == "POST" || request.method == "PUT"));
    if (answer.status != 200) {
      require(after == before);
    } else if ((request.method == "POST" || request.method == "PUT") && elementRoute && document.isObject()) {
      // The element answered is the one stored, under its identifier (both as written: a
      // value JSON cannot write, such as an infinite number, is written as null).
      const QString id = document.object().value(QStringLiteral("_id")).toString();
      bool stored = false;
      for (int kind = 0; kind < TvsContentStore::eNbKinds; ++kind) {
        const QJsonObject element = store.getElement(TvsContentStore::Kind(kind), id);
        stored = stored || Talvessa::parseJsonDocument(QJsonDocument(element).toJson()).object() == document.object();
      }
      require(stored && after - before <= 1);
    }
  }
}
