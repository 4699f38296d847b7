#pragma once

// Numbers whose text a JSON value of Qt 5.15 cannot hold, and the places they stand in a
// reply's text; not part of the library's interface.
//
// Qt's JSON holds every number as a double: an integer beyond 2^53 comes back rounded
// (9007199254740993 as 9007199254740992), and a number beyond the range of a double (1e400,
// 1e-400) makes the whole text unreadable. Another tool may store either in an element; the
// request handler keeps their text for the element's keys that hold them, so that a save of the
// element sends them back as they came.

#include "Core/TvsJsonDocument.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <cstdio>
#include <utility>
#include <vector>

namespace Talvessa {
namespace JsonNumberTexts {

// Significant digits beyond which an integer may be more than a double holds exactly.
constexpr int cExactDigits = 15;

inline bool isNumberCharacter(char c)
{
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// True for the text of one JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
inline bool isJsonNumber(const char* text, int size)
{
  int at = 0;
  const auto digits = [&]() {
    const int start = at;
    while (at < size && text[at] >= '0' && text[at] <= '9')
      ++at;
    return at - start;
  };
  if (at < size && text[at] == '-')
    ++at;
  if (at < size && text[at] == '0')
    ++at;
  else if (digits() == 0)
    return false;
  if (at < size && text[at] == '.') {
    ++at;
    if (digits() == 0)
      return false;
  }
  if (at < size && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < size && (text[at] == '+' || text[at] == '-'))
      ++at;
    if (digits() == 0)
      return false;
  }
  return at == size;
}

// True when Qt reads the number token as another number than it writes, or cannot read it at
// all (outOfRange then true). Only a well-formed number is either: anything else stays the
// parser's to refuse.
inline bool losesItsText(const char* token, int size, bool& outOfRange)
{
  outOfRange = false;
  bool integer = true;
  for (int at = 0; at < size && integer; ++at)
    integer = token[at] != '.' && token[at] != 'e' && token[at] != 'E';
  const int digits = size - (token[0] == '-' ? 1 : 0);
  if (integer && digits <= cExactDigits)
    return false;
  if (!isJsonNumber(token, size))
    return false;
  const QByteArray text(token, size);
  const QJsonDocument single = parseJsonDocument('[' + text + ']');
  if (!single.isArray()) {
    outOfRange = true;
    return true;
  }
  if (!integer)
    return false;
  // The exact integer the double holds, in full.
  char written[400];
  std::snprintf(written, sizeof written, "%.0f", single.array().at(0).toDouble());
  return text != QByteArray(written);
}

// The spans (start, end) of the number tokens of `text` that lose their text, outside strings,
// and the text the parser is given instead: the same, with every number it cannot read at all
// written as null.
inline std::vector<std::pair<int, int>> numbersLosingText(const QByteArray& text, QByteArray& readable)
{
  std::vector<std::pair<int, int>> spans;
  readable.clear();
  int copied = 0;
  const int size = text.size();
  const char* const data = text.constData();
  for (int at = 0; at < size;) {
    const char c = data[at];
    if (c == '"') {
      at = JsonDetail::jsonStringEnd(data, size, at) + 1;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      int end = at + 1;
      while (end < size && isNumberCharacter(data[end]))
        ++end;
      bool outOfRange = false;
      if (losesItsText(data + at, end - at, outOfRange)) {
        spans.emplace_back(at, end);
        if (outOfRange) {
          readable.append(data + copied, at - copied);
          readable.append("null");
          copied = end;
        }
      }
      at = end;
    } else {
      ++at;
    }
  }
  if (copied > 0)
    readable.append(data + copied, size - copied);
  return spans;
}

// One member of an object in a JSON text: its key (up to a NUL character, as the parser
// compares keys) and where its value stands.
struct MemberSpan
{
  QString key;
  int valueStart;
  int valueEnd;
};

inline int skipSpace(const QByteArray& text, int at)
{
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
    ++at;
  return at;
}

// Where the value that starts at `at` ends; -1 for text that is no value.
inline int valueEnd(const QByteArray& text, int at)
{
  const int size = text.size();
  if (at >= size)
    return -1;
  const char c = text[at];
  if (c == '"') {
    const int end = JsonDetail::jsonStringEnd(text.constData(), size, at);
    return end < size ? end + 1 : -1;
  }
  if (c == '{' || c == '[') {
    const char close = c == '{' ? '}' : ']';
    int next = skipSpace(text, at + 1);
    if (next < size && text[next] == close)
      return next + 1;
    while (next < size) {
      if (c == '{') {
        next = valueEnd(text, next);
        if (next < 0)
          return -1;
        next = skipSpace(text, next);
        if (next >= size || text[next] != ':')
          return -1;
        next = skipSpace(text, next + 1);
      }
      next = valueEnd(text, next);
      if (next < 0)
        return -1;
      next = skipSpace(text, next);
      if (next < size && text[next] == close)
        return next + 1;
      if (next >= size || text[next] != ',')
        return -1;
      next = skipSpace(text, next + 1);
    }
    return -1;
  }
  int end = at;
  while (end < size && (isNumberCharacter(text[end]) || (text[end] >= 'a' && text[end] <= 'z')))
    ++end;
  return end > at ? end : -1;
}

// The members of the object that starts at `at`, in text order (empty for anything else).
inline std::vector<MemberSpan> objectMembers(const QByteArray& text, int at)
{
  std::vector<MemberSpan> members;
  if (at >= text.size() || text[at] != '{')
    return members;
  int next = skipSpace(text, at + 1);
  while (next < text.size() && text[next] == '"') {
    const int keyEnd = valueEnd(text, next);
    if (keyEnd < 0)
      return {};
    const QString key = JsonDetail::decodeJsonKey(text.mid(next, keyEnd - next));
    next = skipSpace(text, keyEnd);
    if (next >= text.size() || text[next] != ':')
      return {};
    const int start = skipSpace(text, next + 1);
    const int end = valueEnd(text, start);
    if (end < 0)
      return {};
    members.push_back(MemberSpan{key, start, end});
    next = skipSpace(text, end);
    if (next >= text.size() || text[next] != ',')
      break;
    next = skipSpace(text, next + 1);
  }
  return members;
}

// Where the objects of a reply start: the reply's own object, or each entry of its list (-1
// for an entry that is no object).
inline std::vector<int> elementStarts(const QByteArray& text)
{
  int at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  at = skipSpace(text, at);
  if (at >= text.size())
    return {};
  if (text[at] == '{')
    return {at};
  std::vector<int> starts;
  if (text[at] != '[')
    return starts;
  int next = skipSpace(text, at + 1);
  while (next < text.size() && text[next] != ']') {
    starts.push_back(text[next] == '{' ? next : -1);
    next = valueEnd(text, next);
    if (next < 0)
      return {};
    next = skipSpace(text, next);
    if (next >= text.size() || text[next] != ',')
      break;
    next = skipSpace(text, next + 1);
  }
  return starts;
}

} // namespace JsonNumberTexts
} // namespace Talvessa
