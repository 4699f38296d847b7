// Feeds arbitrary bytes to the request parser as one connection would deliver them, in two
// reads, and serves what it accepts against an empty store: nothing may crash, hang or grow
// without bound.

#include "ContentServer/TvsContentServer.h"
#include "ContentServer/TvsContentStore.h"
#include "ContentServer/TvsHttpRequestParser.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Talvessa;

namespace {

struct Server
{
  Server()
    : store(folder.path())
    , server(store, TvsContentServer::Account{QStringLiteral("author"), QStringLiteral("secret")})
  {
    OvFoundation::Testing::removeAtExit(folder.path().toStdString());
    QString error;
    // An emptied store: the kind folders exist, so no sample is written.
    store.open(error);
  }
  QTemporaryDir folder;
  TvsContentStore store;
  TvsContentServer server;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static Server* server = new Server();
  const TvsHttpRequestParser parser(1024, 1024);
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const int split = size > 0 ? int(data[0]) % (int(size) + 1) : 0;
  QByteArray buffer = bytes.left(split);
  for (int read = 0; read < 2; ++read) {
    if (read == 1)
      buffer += bytes.mid(split);
    for (;;) {
      const int before = buffer.size();
      TvsHttpRequest request;
      const TvsHttpRequestParser::Result result = parser.parse(buffer, request);
      if (result.outcome == TvsHttpRequestParser::eNeedMore) {
        if (buffer.size() != before)
          std::abort();
        break;
      }
      if (result.outcome == TvsHttpRequestParser::eRefused) {
        if (result.status < 400 || result.status > 505)
          std::abort();
        return 0;
      }
      if (buffer.size() >= before || request.body.size() > parser.getMaxBodySize())
        std::abort();
      // Element requests stop at the credentials check; the login is answered.
      server->server.serve(request);
    }
  }
  return 0;
}
