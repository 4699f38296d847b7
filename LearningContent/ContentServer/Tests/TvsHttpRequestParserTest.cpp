/*
 * Feeds raw bytes to the HTTP request parser and checks the outcome, the bytes left in the buffer
 * and the fields of the parsed request. The parser takes a complete request off the front of the
 * caller's buffer and leaves an incomplete one untouched, so that more bytes can be appended and
 * the parse repeated. A table run with small limits covers outcomes and refusal statuses; the
 * single tests use a parser with its default limits and look at the head, the header fields and
 * connection persistence.
 */
#include "ContentServer/TvsHttpRequestParser.h"

#include <gtest/gtest.h>

using namespace Talvessa;

namespace {

// The status is compared only for refusals and the remainder only for the other outcomes; in the
// rows below, 0 and "" fill the field that is not used.
struct ParseCase
{
  const char* name;
  QByteArray bytes;
  TvsHttpRequestParser::Outcome outcome;
  int status;           // for refusals
  QByteArray remainder; // what stays in the buffer
};

// GoogleTest prints a parameter through this operator when it reports a case. It has to stay in
// the namespace of ParseCase to be found.
std::ostream& operator<<(std::ostream& stream, const ParseCase& row)
{
  return stream << row.name;
}

// Small limits, so that the size cases stay small.
const TvsHttpRequestParser cParser(256, 16);

class TvsHttpRequestParserCases : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(TvsHttpRequestParserCases, OutcomeStatusAndWhatIsConsumed)
{
  const ParseCase& row = GetParam();
  // The parser changes its buffer, while the row is constant and shared, so it works on a copy.
  QByteArray buffer = row.bytes;
  TvsHttpRequest request;
  const TvsHttpRequestParser::Result result = cParser.parse(buffer, request);
  EXPECT_EQ(result.outcome, row.outcome);
  if (row.outcome == TvsHttpRequestParser::eRefused)
    EXPECT_EQ(result.status, row.status);
  else
    EXPECT_EQ(buffer, row.remainder);
}

// Without a Content-Length the request ends at the empty line and is complete with no body.
const QByteArray cGet = "GET /lg/getLG?id=5a0000000000000000000001 HTTP/1.1\r\nHost: x\r\n\r\n";

// The limits are 256 bytes for the head and 16 for the body. "GET /" with 300 letters is 305 bytes
// without an end of the head, hence 431; a length of 17 gives 413 before any body byte has
// arrived. The 20-digit length does not fit 64 bits and counts as malformed, 400, not as too
// large. With a length of 3, "abcGET" gives up "abc" and keeps "GET". The case names become test
// names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Requests, TvsHttpRequestParserCases,
    ::testing::Values(
        ParseCase{"CompleteGet", cGet, TvsHttpRequestParser::eComplete, 0, ""},
        ParseCase{"PipelinedRequestsLeaveTheSecond", cGet + "GET /la HTTP/1.1\r\n", TvsHttpRequestParser::eComplete, 0,
                  "GET /la HTTP/1.1\r\n"},
        ParseCase{"HeadNotEndedYet", "GET /la HTTP/1.1\r\nHost: x\r\n", TvsHttpRequestParser::eNeedMore, 0,
                  "GET /la HTTP/1.1\r\nHost: x\r\n"},
        ParseCase{"BodyNotComplete", "POST /la HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc",
                  TvsHttpRequestParser::eNeedMore, 0, "POST /la HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc"},
        ParseCase{"BodyCompleteAndNextRequestKept", "POST /la HTTP/1.1\r\ncontent-length: 3\r\n\r\nabcGET",
                  TvsHttpRequestParser::eComplete, 0, "GET"},
        ParseCase{"HeadBeyondTheLimit", "GET /" + QByteArray(300, 'a'), TvsHttpRequestParser::eRefused, 431, ""},
        ParseCase{"BodyBeyondTheLimit", "POST /la HTTP/1.1\r\nContent-Length: 17\r\n\r\n",
                  TvsHttpRequestParser::eRefused, 413, ""},
        ParseCase{"HugeContentLength", "POST /la HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
                  TvsHttpRequestParser::eRefused, 400, ""},
        ParseCase{"NegativeContentLength", "POST /la HTTP/1.1\r\nContent-Length: -1\r\n\r\n",
                  TvsHttpRequestParser::eRefused, 400, ""},
        ParseCase{"ConflictingContentLengths", "POST /la HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
                  TvsHttpRequestParser::eRefused, 400, ""},
        ParseCase{"ChunkedBody", "POST /la HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
                  TvsHttpRequestParser::eRefused, 501, ""},
        ParseCase{"RequestLineWithTwoParts", "GET /la\r\n\r\n", TvsHttpRequestParser::eRefused, 400, ""},
        ParseCase{"RelativeTarget", "GET la HTTP/1.1\r\n\r\n", TvsHttpRequestParser::eRefused, 400, ""},
        ParseCase{"OtherProtocol", "GET /la HTTP/2.0\r\n\r\n", TvsHttpRequestParser::eRefused, 505, ""},
        ParseCase{"HeaderWithoutColon", "GET /la HTTP/1.1\r\nHost x\r\n\r\n", TvsHttpRequestParser::eRefused, 400, ""},
        ParseCase{"FoldedHeader", "GET /la HTTP/1.1\r\nX-User-Token: a\r\n b\r\n\r\n", TvsHttpRequestParser::eRefused,
                  400, ""},
        ParseCase{"BareLineFeedInHead", "GET /la HTTP/1.1\r\nHost: x\nX: y\r\n\r\n", TvsHttpRequestParser::eRefused,
                  400, ""},
        ParseCase{"SpaceBeforeColon", "GET /la HTTP/1.1\r\nContent-Length : 3\r\n\r\nabc",
                  TvsHttpRequestParser::eRefused, 400, ""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// While a body is on its way the head is already given, with where the body starts and how
// long it is, so that a request its head refuses is answered before the body is held.
TEST(TvsHttpRequestParser, AHeadWhoseBodyIsOnItsWayIsGivenWithTheBodysPlace)
{
  const QByteArray head = "PUT /la/x HTTP/1.1\r\nX-User-Token: t\r\nContent-Length: 10\r\n\r\n";
  // Three of the ten announced body bytes are there.
  QByteArray buffer = head + "abc";
  TvsHttpRequest request;
  const TvsHttpRequestParser::Result result = TvsHttpRequestParser().parse(buffer, request);
  EXPECT_EQ(result.outcome, TvsHttpRequestParser::eNeedMore);
  EXPECT_TRUE(result.headComplete);
  // The size of the head includes the empty line that ends it, so it is also the offset of the
  // first body byte.
  EXPECT_EQ(result.headSize, head.size());
  EXPECT_EQ(result.bodySize, 10);
  EXPECT_EQ(request.path, "/la/x");
  EXPECT_EQ(request.header("x-user-token"), "t");
  // Nothing is consumed although the request's fields are already filled in; the next parse starts
  // from the head again.
  EXPECT_EQ(buffer, head + "abc");

  // The Content-Length has already arrived, but without the empty line further header fields could
  // follow, so the head does not count as complete.
  QByteArray unfinished = "PUT /la/x HTTP/1.1\r\nContent-Length: 10\r\n";
  EXPECT_FALSE(TvsHttpRequestParser().parse(unfinished, request).headComplete);
}

TEST(TvsHttpRequestParser, SplitsTheTargetAndKeepsHeaderNamesAsSent)
{
  // The query stays percent-encoded, the blanks around a header value are dropped, and a name
  // keeps its spelling in the list while lookup ignores its case.
  QByteArray buffer = "PUT /lg/putLG?id=5a%2F1 HTTP/1.0\r\nx-user-token:  abc \r\nContent-Length: 2\r\n"
                      "Connection: keep-alive\r\n\r\n{}";
  TvsHttpRequest request;
  // Fatal, because the fields checked below are only meaningful for a complete request.
  ASSERT_EQ(TvsHttpRequestParser().parse(buffer, request).outcome, TvsHttpRequestParser::eComplete);
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.path, "/lg/putLG");
  EXPECT_EQ(request.query, "id=5a%2F1");
  EXPECT_EQ(request.version, "HTTP/1.0");
  EXPECT_EQ(request.headers.value(0).first, "x-user-token");
  EXPECT_EQ(request.header("X-User-Token"), "abc");
  EXPECT_EQ(request.body, "{}");
  EXPECT_TRUE(request.keepsAlive());
}

TEST(TvsHttpRequestParser, ConnectionPersistenceFollowsTheVersion)
{
  struct Row
  {
    const char* head;
    bool keepsAlive;
  };
  // HTTP/1.1 keeps the connection unless told to close it, HTTP/1.0 closes it unless told to keep
  // it. The last row also shows that the case of the header's value does not matter.
  const Row rows[] = {
      {"GET / HTTP/1.1\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
      {"GET / HTTP/1.0\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.head);
    QByteArray buffer = row.head;
    TvsHttpRequest request;
    ASSERT_EQ(TvsHttpRequestParser().parse(buffer, request).outcome, TvsHttpRequestParser::eComplete);
    EXPECT_EQ(request.keepsAlive(), row.keepsAlive);
  }
}

} // namespace
