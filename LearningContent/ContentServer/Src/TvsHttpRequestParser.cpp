/*
 * Cuts one HTTP request at a time off the front of a caller-owned byte buffer, or reports that it
 * must be refused or still needs bytes. parse() finds the blank line that ends the head, then
 * checks the request line, the header fields and the body length in that order, leaving through
 * refuse() at the first fault. Between calls the parser holds only its two limits, so each call
 * starts again at the front of the buffer.
 */
#include "ContentServer/TvsHttpRequestParser.h"

namespace Talvessa {

namespace {

// Plain range tests keep the answer independent of the locale, and a byte above 0x7f matches none
// of them.
bool isTokenCharacter(char c)
{
  // RFC 9110 token characters: what a method or a field name may hold.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return true;
  switch (c) {
  case '!':
  case '#':
  case '$':
  case '%':
  case '&':
  case '\'':
  case '*':
  case '+':
  case '-':
  case '.':
  case '^':
  case '_':
  case '`':
  case '|':
  case '~':
    return true;
  default:
    return false;
  }
}

bool isToken(const QByteArray& text)
{
  if (text.isEmpty())
    return false;
  for (char c : text)
    if (!isTokenCharacter(c))
      return false;
  return true;
}

bool hasControlCharacter(const QByteArray& text)
{
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Without the unsigned copy, bytes from 0x80 up would be negative where char is signed and
    // pass for control characters.
    if ((u < 0x20 && c != '\t') || u == 0x7f)
      return true;
  }
  return false;
}

} // namespace

bool TvsHttpRequest::hasHeader(const QByteArray& name) const
{
  for (const auto& field : headers)
    if (field.first.compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// The first match wins. An absent field and one with an empty value both give an empty array;
// hasHeader() tells them apart.
QByteArray TvsHttpRequest::header(const QByteArray& name) const
{
  for (const auto& field : headers)
    if (field.first.compare(name, Qt::CaseInsensitive) == 0)
      return field.second;
  return QByteArray();
}

// HTTP/1.1 stays open unless told to close, HTTP/1.0 closes unless told to stay open.
bool TvsHttpRequest::keepsAlive() const
{
  const QByteArray connection = header("Connection").toLower();
  if (version == "HTTP/1.0")
    return connection.contains("keep-alive");
  return !connection.contains("close");
}

TvsHttpRequestParser::TvsHttpRequestParser(int maxHeadSize, int maxBodySize)
  : mMaxHeadSize(maxHeadSize)
  , mMaxBodySize(maxBodySize)
{
}

TvsHttpRequestParser::Result TvsHttpRequestParser::refuse(int status, const char* reason)
{
  Result result;
  result.outcome = eRefused;
  result.status = status;
  result.reason = reason;
  return result;
}

// A refusal changes neither argument. The buffer shrinks only when a request is complete.
TvsHttpRequestParser::Result TvsHttpRequestParser::parse(QByteArray& buffer, TvsHttpRequest& request) const
{
  // Only the first mMaxHeadSize bytes (and the blank line) are searched: a peer that never
  // ends its head is refused once it has sent that much.
  const int searchLength = qMin(buffer.size(), mMaxHeadSize + 4);
  // The raw-data wrapper copies nothing and lives only for this search.
  const int headEnd = QByteArray::fromRawData(buffer.constData(), searchLength).indexOf("\r\n\r\n");
  if (headEnd < 0) {
    if (buffer.size() > mMaxHeadSize)
      return refuse(431, "request head too large");
    return Result();
  }

  // Every line of the head, the last one included, ends in CR LF; the split leaves an empty
  // piece after the last line feed.
  QList<QByteArray> lines = buffer.left(headEnd + 2).split('\n');
  lines.removeLast();
  QList<QByteArray> requestLine = lines.value(0).split(' ');
  if (requestLine.size() != 3 || !requestLine[2].endsWith('\r'))
    return refuse(400, "malformed request line");
  requestLine[2].chop(1);
  TvsHttpRequest parsed;
  parsed.method = requestLine[0];
  parsed.version = requestLine[2];
  const QByteArray target = requestLine[1];
  if (!isToken(parsed.method))
    return refuse(400, "malformed method");
  if (parsed.version != "HTTP/1.1" && parsed.version != "HTTP/1.0")
    return refuse(505, "HTTP version not supported");
  if (!target.startsWith('/') || hasControlCharacter(target))
    return refuse(400, "malformed request target");
  const int queryStart = target.indexOf('?');
  parsed.path = queryStart < 0 ? target : target.left(queryStart);
  parsed.query = queryStart < 0 ? QByteArray() : target.mid(queryStart + 1);

  for (int i = 1; i < lines.size(); ++i) {
    QByteArray line = lines[i];
    if (!line.endsWith('\r'))
      return refuse(400, "header line without CR LF");
    line.chop(1);
    // Folded continuation lines are obsolete and a classic smuggling vector.
    if (line.startsWith(' ') || line.startsWith('\t'))
      return refuse(400, "folded header line");
    const int colon = line.indexOf(':');
    // -1 means no colon, 0 an empty name.
    if (colon <= 0)
      return refuse(400, "malformed header line");
    const QByteArray name = line.left(colon);
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (!isToken(name) || hasControlCharacter(value))
      return refuse(400, "malformed header line");
    parsed.headers.append({name, value});
  }

  if (parsed.hasHeader("Transfer-Encoding"))
    return refuse(501, "transfer codings not supported");

  qint64 contentLength = 0;
  bool lengthSeen = false;
  for (const auto& field : parsed.headers) {
    if (field.first.compare("Content-Length", Qt::CaseInsensitive) != 0)
      continue;
    const QByteArray& text = field.second;
    // Twelve digits stay below 10^12, so the sum below cannot overflow a qint64.
    if (text.isEmpty() || text.size() > 12)
      return refuse(400, "bad Content-Length");
    qint64 value = 0;
    for (char c : text) {
      if (c < '0' || c > '9')
        return refuse(400, "bad Content-Length");
      value = value * 10 + (c - '0');
    }
    // Repeated fields pass when their numbers agree, so "5" and "05" do not conflict.
    if (lengthSeen && value != contentLength)
      return refuse(400, "conflicting Content-Length");
    contentLength = value;
    lengthSeen = true;
  }
  if (contentLength > mMaxBodySize)
    return refuse(413, "request body too large");

  const qint64 bodyStart = qint64(headEnd) + 4;
  // With a 100-byte head (blank line included), a length of 50 and 120 bytes buffered, 20 < 50
  // waits. The request is handed out without its body, so that the head can be judged early;
  // answerNext() then has 50 - 20 = 30 bytes left to drop if it refuses.
  if (qint64(buffer.size()) - bodyStart < contentLength) {
    Result waiting;
    waiting.headComplete = true;
    waiting.headSize = bodyStart;
    waiting.bodySize = contentLength;
    request = parsed;
    return waiting;
  }
  parsed.body = buffer.mid(int(bodyStart), int(contentLength));
  // Bytes of a following pipelined request move to the front for the next call.
  buffer.remove(0, int(bodyStart + contentLength));
  request = parsed;
  Result result;
  result.outcome = eComplete;
  return result;
}

} // namespace Talvessa
