#pragma once

// Numbers whose text a JSON value of Qt 5.15 cannot hold, and the places they stand in a
// reply's text, and how a text written for an element gets their text back; not part of the
// library's interface.
//
// Qt's JSON holds every number as a double and writes it in the shortest form that reads back
// as that double: an integer beyond 2^53 comes back rounded (9007199254740993 as
// 9007199254740992), another spelling of a number comes back in Qt's (1e39 as 1e+39, 1.50 as
// 1.5, 100.0 as 100), and a number beyond the range of a double (1e400, 1e-400) makes the whole
// text unreadable. Another tool may store either in an element; the
// request handler keeps the element's text when it holds one, so that a save of the element sends
// every value that holds one and reads as it did back as it came, at any depth.

#include "Core/TvsJsonDocument.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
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

// True when Qt writes the number it reads for the token in other digits than the token's (an
// integer beyond 2^53 rounded, 1e39 as 1e+39, 1.50 as 1.5, -0 as 0), or cannot read it at all
// (outOfRange then true). Only a well-formed number is either: anything else stays the
// parser's to refuse.
inline bool losesItsText(const char* token, int size, bool& outOfRange)
{
  outOfRange = false;
  // A short integer without a leading zero (0 itself apart) is written as it stands.
  const int first = token[0] == '-' ? 1 : 0;
  if (size - first <= cExactDigits && first < size &&
      ((token[first] >= '1' && token[first] <= '9') || (first == 0 && size == 1 && token[0] == '0'))) {
    bool digitsOnly = true;
    for (int at = first + 1; at < size && digitsOnly; ++at)
      digitsOnly = token[at] >= '0' && token[at] <= '9';
    if (digitsOnly)
      return false;
  }
  if (!isJsonNumber(token, size))
    return false;
  const QByteArray text(token, size);
  const QJsonDocument single = parseJsonDocument('[' + text + ']');
  if (!single.isArray()) {
    outOfRange = true;
    return true;
  }
  const QByteArray written = single.toJson(QJsonDocument::Compact);
  return written.size() != size + 2 || !written.startsWith('[') || written.mid(1, size) != text;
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

// The spans (start, end) of the entries of the list that starts at `at`, in text order (empty
// for anything else, and for a list whose entries are no values).
inline std::vector<std::pair<int, int>> listEntries(const QByteArray& text, int at)
{
  std::vector<std::pair<int, int>> entries;
  if (at >= text.size() || text[at] != '[')
    return entries;
  int next = skipSpace(text, at + 1);
  while (next < text.size() && text[next] != ']') {
    const int end = valueEnd(text, next);
    if (end < 0)
      return {};
    entries.emplace_back(next, end);
    next = skipSpace(text, end);
    if (next >= text.size() || text[next] != ',')
      break;
    next = skipSpace(text, next + 1);
  }
  return entries;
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
  for (const std::pair<int, int>& entry : listEntries(text, at))
    starts.push_back(text[entry.first] == '{' ? entry.first : -1);
  return starts;
}

// True when one of the spans of numbers losing their text (in text order) lies in [start, end).
inline bool holdsOne(const std::vector<std::pair<int, int>>& losing, int start, int end)
{
  const auto first = std::lower_bound(losing.cbegin(), losing.cend(), std::make_pair(start, start));
  return first != losing.cend() && first->second <= end;
}

inline void restoreValue(QByteArray& out, int outStart, int outEnd, const QJsonValue& current,
                         const QByteArray& original, int originalStart, int originalEnd, const QJsonValue& read,
                         const std::vector<std::pair<int, int>>& losing, bool wholeValues = true);
inline void restoreEntries(QByteArray& out, int outStart, const QJsonArray& current, const QByteArray& original,
                           int originalStart, const QJsonArray& read, const std::vector<std::pair<int, int>>& losing,
                           bool wholeValues = true);

// Puts back, in the object written at `outStart` of `out` for `current`, the text its members
// had in the object at `originalStart` of `original`, read as `read` (see restoreValue). Of a
// key the original gives twice, the later is the one read.
inline void restoreMembers(QByteArray& out, int outStart, const QJsonObject& current, const QByteArray& original,
                           int originalStart, const QJsonObject& read, const std::vector<std::pair<int, int>>& losing,
                           bool wholeValues = true)
{
  QHash<QString, std::pair<int, int>> originalSpans;
  for (const MemberSpan& member : objectMembers(original, originalStart))
    originalSpans.insert(member.key, {member.valueStart, member.valueEnd});
  const std::vector<MemberSpan> members = objectMembers(out, outStart);
  // From the last member back, so that the earlier spans stay where they are.
  for (auto member = members.crbegin(); member != members.crend(); ++member) {
    const auto span = originalSpans.constFind(member->key);
    if (span != originalSpans.cend() && current.contains(member->key) && read.contains(member->key))
      restoreValue(out, member->valueStart, member->valueEnd, current.value(member->key), original, span->first,
                   span->second, read.value(member->key), losing, wholeValues);
  }
}

// The same for the entries of a list. Of a list that kept its length, each entry is the one
// read at its place. Of one that grew or shrank, an entry goes back as it came only where every
// entry read as it reads came as that same text: two texts that read alike leave no way to
// tell which entry it is.
inline void restoreEntries(QByteArray& out, int outStart, const QJsonArray& current, const QByteArray& original,
                           int originalStart, const QJsonArray& read, const std::vector<std::pair<int, int>>& losing,
                           bool wholeValues)
{
  const std::vector<std::pair<int, int>> entries = listEntries(out, outStart);
  const std::vector<std::pair<int, int>> originalEntries = listEntries(original, originalStart);
  if (int(entries.size()) != current.size() || int(originalEntries.size()) != read.size())
    return;
  for (int index = current.size() - 1; index >= 0; --index) {
    const std::pair<int, int>& entry = entries[size_t(index)];
    if (current.size() == read.size()) {
      const std::pair<int, int>& originalEntry = originalEntries[size_t(index)];
      restoreValue(out, entry.first, entry.second, current.at(index), original, originalEntry.first,
                   originalEntry.second, read.at(index), losing, wholeValues);
      continue;
    }
    QByteArray text;
    int found = -1;
    bool alone = true;
    for (int candidate = 0; candidate < read.size() && alone; ++candidate) {
      if (read.at(candidate) != current.at(index))
        continue;
      const std::pair<int, int>& originalEntry = originalEntries[size_t(candidate)];
      const QByteArray candidateText = original.mid(originalEntry.first, originalEntry.second - originalEntry.first);
      alone = holdsOne(losing, originalEntry.first, originalEntry.second) && (text.isNull() || text == candidateText);
      text = candidateText;
      found = candidate;
    }
    if (!alone || text.isNull())
      continue;
    if (wholeValues || !(current.at(index).isObject() || current.at(index).isArray())) {
      out.replace(entry.first, entry.second - entry.first, text);
    } else {
      const std::pair<int, int>& originalEntry = originalEntries[size_t(found)];
      restoreValue(out, entry.first, entry.second, current.at(index), original, originalEntry.first,
                   originalEntry.second, read.at(found), losing, false);
    }
  }
}

// Puts back, in place of the value written in [outStart, outEnd) of `out` for `current`, the
// text of the value in [originalStart, originalEnd) of `original` (which the parser read as
// `read`) where that text holds a number losing its text (`losing`, spans of `original`) and
// the value still reads as it was read: whole when it does, else member by member of an object
// and entry by entry of a list. Both texts are ones the parser read (their nesting within its
// bounds). Without wholeValues only the numbers go back: records and lists keep the layout
// `out` gives them.
inline void restoreValue(QByteArray& out, int outStart, int outEnd, const QJsonValue& current,
                         const QByteArray& original, int originalStart, int originalEnd, const QJsonValue& read,
                         const std::vector<std::pair<int, int>>& losing, bool wholeValues)
{
  if (!holdsOne(losing, originalStart, originalEnd))
    return;
  const bool container = current.isObject() || current.isArray();
  if (current == read && (wholeValues || !container))
    out.replace(outStart, outEnd - outStart, original.mid(originalStart, originalEnd - originalStart));
  else if (current.isObject() && read.isObject())
    restoreMembers(out, outStart, current.toObject(), original, originalStart, read.toObject(), losing, wholeValues);
  else if (current.isArray() && read.isArray())
    restoreEntries(out, outStart, current.toArray(), original, originalStart, read.toArray(), losing, wholeValues);
}

} // namespace JsonNumberTexts
} // namespace Talvessa
