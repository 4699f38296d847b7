#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

// The one way the learning-content code reads JSON text: the document and the error that
// QJsonDocument::fromJson gives for the same text, without its leak and without the loss of a
// byte order mark that opens a string (see parseJsonDocument below).
//
// Qt 5.15's parser loses the earlier value of a key that an object repeats when that value is an
// array or an object (the later value wins and the earlier one is never freed). Its parser also
// takes two keys of one length for one when they agree up to a NUL character in the text. Keys
// are therefore compared here up to their first NUL character: a text whose objects repeat no
// key in that sense goes to the parser as it is. Otherwise the parser first reads the text with
// every key of a repeated kind given a unique prefix (so it drops nothing and leaks nothing) to
// find whether the text is well formed and, if not, its error; a well-formed text is then read
// again with the earlier repetitions left out, which gives the document Qt gives (the only
// difference: of two keys that agree up to a NUL character and differ after it, only the later
// is kept). An error's offset is always a position in the text given. Header-only: the content
// server, which links no engine library, reads its requests through it too.
namespace Talvessa {

namespace JsonDetail {

// A member of an object: its key up to the first NUL character, where its key's string starts.
struct JsonMember
{
  QString mKey;
  int mStart;
};

struct JsonObjectMembers
{
  std::vector<JsonMember> mMembers;
};

// The key a string token stands for, as the parser reads it (the token with its quotes), up to
// its first NUL character. A byte order mark (U+FEFF) that opens the key is kept, as the parser
// keeps it: Qt's decoder and its parser drop one that opens a text or a string, and the key
// would be taken for the key without it.
inline QString decodeJsonKey(const QByteArray& token)
{
  QString key;
  if (!token.contains('\\')) {
    // Decoded with its quotes, the key opens no text.
    key = QString::fromUtf8(token.constData(), token.size());
    key = key.size() >= 2 ? key.mid(1, key.size() - 2) : QString();
  } else {
    // A string alone in an array holds no object: the parser reads it without loss, but for
    // the mark that opens it, which its escape keeps.
    QByteArray escaped = token;
    if (escaped.mid(1, 3) == "\xEF\xBB\xBF")
      escaped.replace(1, 3, "\\ufeff");
    const QJsonDocument single = QJsonDocument::fromJson('[' + escaped + ']');
    key = single.isArray() ? single.array().at(0).toString()
                           : QString::fromUtf8(token); // Malformed: the parser stops at it anyway.
  }
  const int nul = key.indexOf(QChar(0));
  return nul < 0 ? key : key.left(nul);
}

// Where the string that opens at `at` (its opening quote) closes: the position of its closing
// quote, or `size` for a string the text does not close. An escape takes its backslash and the
// character after it, so an escaped quote closes nothing.
inline int jsonStringEnd(const char* data, int size, int at)
{
  int end = at + 1;
  while (end < size && data[end] != '"')
    end += data[end] == '\\' ? 2 : 1;
  return end < size ? end : size;
}

// The members of every object that closes in the text, in the order the objects close. A text
// that is not well formed is read as far as its tokens go: what lies within the part the parser
// accepts is read exactly, the rest only needs to be harmless.
inline std::vector<JsonObjectMembers> scanJsonObjects(const QByteArray& text, bool& repeats)
{
  struct Frame
  {
    bool mObject;
    bool mExpectKey;
    JsonObjectMembers mMembers;
    QHash<QString, int> mKeys;
  };
  std::vector<JsonObjectMembers> closed;
  std::vector<Frame> frames;
  repeats = false;
  const int size = text.size();
  const char* const data = text.constData();
  for (int at = 0; at < size;) {
    const char c = data[at];
    if (c == '{' || c == '[') {
      frames.push_back(Frame{c == '{', c == '{', {}, {}});
      ++at;
    } else if (c == '}' || c == ']') {
      if (frames.empty() || frames.back().mObject != (c == '}'))
        break;
      if (frames.back().mObject)
        closed.push_back(std::move(frames.back().mMembers));
      frames.pop_back();
      ++at;
    } else if (c == '"') {
      const int end = jsonStringEnd(data, size, at);
      if (end >= size)
        break;
      if (!frames.empty() && frames.back().mObject && frames.back().mExpectKey) {
        Frame& frame = frames.back();
        const QString key = decodeJsonKey(text.mid(at, end - at + 1));
        if (frame.mKeys.contains(key))
          repeats = true;
        frame.mKeys.insert(key, int(frame.mMembers.mMembers.size()));
        frame.mMembers.mMembers.push_back(JsonMember{key, at});
        frame.mExpectKey = false;
      }
      at = end + 1;
    } else {
      if (c == ',' && !frames.empty() && frames.back().mObject)
        frames.back().mExpectKey = true;
      ++at;
    }
  }
  return closed;
}

// The members of an object that a later member of the same key replaces.
inline std::vector<std::size_t> repeatedJsonMembers(const JsonObjectMembers& object)
{
  QHash<QString, std::size_t> last;
  for (std::size_t i = 0; i < object.mMembers.size(); ++i)
    last.insert(object.mMembers[i].mKey, i);
  std::vector<std::size_t> repeated;
  for (std::size_t i = 0; i < object.mMembers.size(); ++i)
    if (last.value(object.mMembers[i].mKey) != i)
      repeated.push_back(i);
  return repeated;
}

// The document as Qt reads it, without the loss of a repeated container (see above).
inline QJsonDocument parseWithoutRepeatLoss(const QByteArray& text, QJsonParseError* error)
{
  bool repeats = false;
  const std::vector<JsonObjectMembers> objects = scanJsonObjects(text, repeats);
  if (!repeats)
    return QJsonDocument::fromJson(text, error);

  // Every key of an object with a repetition renamed, by a prefix after its opening quote that
  // no other key of the object starts with ("#", a number and ";"); the earlier repetitions are
  // what the second reading leaves out.
  std::vector<std::pair<int, QByteArray>> insertions;
  std::vector<std::pair<int, int>> removals;
  for (const JsonObjectMembers& object : objects) {
    const std::vector<std::size_t> repeated = repeatedJsonMembers(object);
    if (repeated.empty())
      continue;
    QHash<QString, int> names;
    for (const JsonMember& member : object.mMembers)
      names.insert(member.mKey, 0);
    int number = 0;
    for (const JsonMember& member : object.mMembers) {
      QByteArray prefix;
      do
        prefix = '#' + QByteArray::number(number++) + ';';
      while (names.contains(QString::fromLatin1(prefix) + member.mKey));
      names.insert(QString::fromLatin1(prefix) + member.mKey, 0);
      insertions.emplace_back(member.mStart + 1, prefix);
    }
    // A repeated member is never an object's last one: its text runs to the next key.
    for (const std::size_t index : repeated)
      removals.emplace_back(object.mMembers[index].mStart, object.mMembers[index + 1].mStart);
  }
  std::sort(insertions.begin(), insertions.end());
  QByteArray renamedText;
  renamedText.reserve(text.size() + int(insertions.size()) * 12);
  int copied = 0;
  for (const auto& insertion : insertions) {
    renamedText.append(text.constData() + copied, insertion.first - copied);
    renamedText.append(insertion.second);
    copied = insertion.first;
  }
  renamedText.append(text.constData() + copied, text.size() - copied);

  QJsonParseError renamedError;
  const QJsonDocument checked = QJsonDocument::fromJson(renamedText, &renamedError);
  if (renamedError.error != QJsonParseError::NoError) {
    if (error) {
      // Back to a position in the text given: less what was inserted before it.
      int offset = renamedError.offset;
      int shift = 0;
      for (const auto& insertion : insertions) {
        if (insertion.first + shift >= renamedError.offset)
          break;
        const int length = insertion.second.size();
        offset -= std::min(length, renamedError.offset - (insertion.first + shift));
        shift += length;
      }
      *error = renamedError;
      error->offset = offset;
    }
    return checked;
  }

  // Well formed: every member found is one the parser reads. Nested repetitions may lie inside
  // a member left out; the spans are cut once each.
  std::sort(removals.begin(), removals.end());
  QByteArray kept;
  kept.reserve(text.size());
  int at = 0;
  for (const auto& removal : removals) {
    if (removal.first < at)
      continue;
    kept.append(text.constData() + at, removal.first - at);
    at = removal.second;
  }
  kept.append(text.constData() + at, text.size() - at);
  return QJsonDocument::fromJson(kept, error);
}

// Positions, in the text given, of the byte order marks (U+FEFF, EF BB BF in UTF-8) that do
// not open the text and do not follow an escaping backslash. Qt's parser drops such a mark where
// it opens a string (a name typed after one pasted would lose it) and keeps it elsewhere; its
// escaped form \ufeff it always keeps.
inline std::vector<int> unescapedByteOrderMarks(const QByteArray& text)
{
  static const QByteArray mark("\xEF\xBB\xBF");
  std::vector<int> positions;
  for (int at = text.indexOf(mark, 1); at >= 0; at = text.indexOf(mark, at + mark.size())) {
    int backslashes = 0;
    while (at - backslashes > 0 && text.at(at - backslashes - 1) == '\\')
      ++backslashes;
    if (backslashes % 2 == 0)
      positions.push_back(at);
  }
  return positions;
}

} // namespace JsonDetail

// Every character of every string is kept: a byte order mark inside the text is read in its
// escaped form (outside a string it is an error either way, at the same place). A mark that
// opens the text is no character of the document, and Qt skips it.
inline QJsonDocument parseJsonDocument(const QByteArray& text, QJsonParseError* error = nullptr)
{
  using namespace JsonDetail;
  const std::vector<int> marks = unescapedByteOrderMarks(text);
  if (marks.empty())
    return parseWithoutRepeatLoss(text, error);
  static const QByteArray escapedMark("\\ufeff");
  const int markSize = 3;
  QByteArray escaped;
  escaped.reserve(text.size() + int(marks.size()) * (escapedMark.size() - markSize));
  int copied = 0;
  for (const int at : marks) {
    escaped.append(text.constData() + copied, at - copied);
    escaped.append(escapedMark);
    copied = at + markSize;
  }
  escaped.append(text.constData() + copied, text.size() - copied);
  QJsonParseError escapedError;
  const QJsonDocument document = parseWithoutRepeatLoss(escaped, &escapedError);
  if (error) {
    *error = escapedError;
    if (escapedError.error != QJsonParseError::NoError) {
      // Back to a position in the text given; one inside an escaped mark is the mark's own.
      int shift = 0;
      for (const int at : marks) {
        const int start = at + shift;
        if (escapedError.offset < start + escapedMark.size()) {
          if (escapedError.offset > start)
            shift = escapedError.offset - at;
          break;
        }
        shift += escapedMark.size() - markSize;
      }
      error->offset = escapedError.offset - shift;
    }
  }
  return document;
}

} // namespace Talvessa
