// Writes arbitrary bytes to the content server over a real connection on 127.0.0.1, as a
// client past the credentials check would send them: the connection reads them, cuts them
// into requests and routes each one (query and identifier parsing, element bodies created and
// updated) against a store holding the sample scenario, the same for every input.
// The server hands out random tokens only; the text "@TOKEN@" in the input stands for the
// token of a login the target makes through the server itself, so an input stays valid from
// run to run without any fixed credential in the server.
// Beyond surviving, the server must answer exactly the requests the parser cuts off the bytes
// (each with a status line, a JSON content type and its body's length, the body left out after
// a HEAD request), and the one whose head it refuses before its body has come, close the connection
// after a refused request (by the parser or from its head) or one that does not keep it open, and
// never hang.
// Input: the first byte chooses where the bytes are cut into two writes (for a connection the
// server keeps open), then the bytes.

#include "TvsContentServerFuzzSupport.h"

#include "ContentServer/TvsContentServer.h"
#include "ContentServer/TvsContentStore.h"
#include "ContentServer/TvsHttpRequestParser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace Talvessa;
using namespace Talvessa::Fuzzing;

namespace {

// Far beyond what an answer on the loopback takes: a hang, not a slow machine.
const int cTimeoutMs = 10000;

// What the server must do with the bytes, as the parser cuts them: how many answers, and
// whether it closes the connection after the last one.
struct Expected
{
  int answers = 0;
  bool closes = false;
  QList<bool> heads; // per answer: whether it answers a HEAD request, and so comes without its body
};

Expected expect(QByteArray buffer, const TvsContentServer& server)
{
  const TvsHttpRequestParser parser;
  Expected expected;
  for (;;) {
    TvsHttpRequest request;
    const TvsHttpRequestParser::Result result = parser.parse(buffer, request);
    if (result.outcome == TvsHttpRequestParser::eNeedMore) {
      // A request refused from its head is answered without its body; the connection closes
      // only once that body has come, which it never does here.
      TvsHttpResponse refusal;
      if (result.headComplete && server.refuseBeforeBody(request, refusal)) {
        ++expected.answers;
        expected.heads.append(request.method == "HEAD");
      }
      return expected;
    }
    ++expected.answers;
    expected.heads.append(result.outcome == TvsHttpRequestParser::eComplete && request.method == "HEAD");
    TvsHttpResponse refusal;
    if (result.outcome == TvsHttpRequestParser::eRefused || !request.keepsAlive() ||
        server.refuseBeforeBody(request, refusal)) {
      expected.closes = true;
      return expected;
    }
  }
}

// Cuts the complete answers off the front of `received`; false when one is malformed.
bool takeAnswers(QByteArray& received, int& answers, const QList<bool>& heads)
{
  for (;;) {
    const int headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
      return true;
    const QList<QByteArray> lines = received.left(headEnd).split('\n');
    if (!lines.first().startsWith("HTTP/1.1 "))
      return false;
    int length = -1;
    bool json = false;
    for (const QByteArray& line : lines) {
      const QByteArray field = line.trimmed();
      if (field.startsWith("Content-Length: "))
        length = field.mid(16).toInt();
      json = json || field == "Content-Type: application/json";
    }
    if (length < 0 || !json)
      return false;
    if (heads.value(answers))
      length = 0;
    if (received.size() < headEnd + 4 + length)
      return true;
    received.remove(0, headEnd + 4 + length);
    ++answers;
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  startSample(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  static Fixture* fixture = nullptr;
  if (!fixture) {
    fixture = new Fixture(true);
    fixture->reset();
  }
  TvsContentServer& server = *fixture->server;
  QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
  bytes.replace("@TOKEN@", fixture->token);
  struct ResetWhenChanged
  {
    Fixture& fixture;
    const bool changes;
    ~ResetWhenChanged()
    {
      if (changes)
        fixture.reset();
    }
  } resetWhenChanged{*fixture, bytes.contains("POST") || bytes.contains("PUT")};
  const Expected expected = expect(bytes, server);
  // Bytes the server has not read when it closes would reset the connection and could take
  // its last answer with them: those inputs go in one write, which the loopback delivers whole.
  const int split = expected.closes ? 0 : int(data[0]) % (bytes.size() + 1);

  QTcpSocket client;
  client.connectToHost(QHostAddress(QHostAddress::LocalHost), server.getPort());
  QElapsedTimer clock;
  clock.start();
  // Sleeps until the next event; the timer wakes the loop to look again (a socket's state may
  // change in a posted event that does not end the wait).
  QTimer wake;
  wake.start(1);
  const auto waitFor = [&clock](const std::function<bool()>& done) {
    while (!done()) {
      require(clock.elapsed() < cTimeoutMs);
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  };
  waitFor([&client] { return client.state() == QAbstractSocket::ConnectedState; });
  client.write(bytes.left(split));
  waitFor([&client] { return client.bytesToWrite() == 0; });
  client.write(bytes.mid(split));

  QByteArray received;
  int answers = 0;
  bool closed = false;
  QObject::connect(&client, &QTcpSocket::disconnected, [&closed] { closed = true; });
  waitFor([&] {
    received += client.readAll();
    require(takeAnswers(received, answers, expected.heads));
    require(answers <= expected.answers);
    return expected.closes ? closed : answers == expected.answers;
  });
  received += client.readAll();
  require(takeAnswers(received, answers, expected.heads));
  require(answers == expected.answers && received.isEmpty());
  client.abort();
  return 0;
}
