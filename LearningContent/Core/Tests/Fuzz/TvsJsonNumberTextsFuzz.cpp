// Walks arbitrary bytes the way the request handler walks a reply for the numbers a double
// does not hold as written: the number tokens, the text given to the parser instead, and,
// for a text the parser reads, where each element and each of its members stands.
// Beyond surviving: every span lies inside the text and is one well-formed number, the text
// given instead differs only where such a number stood (written as null), every member's value
// is one value of its own, every list's entries are its entries, and the text written for an
// element (unchanged, or less its first member) with the numbers' texts put back reads as that
// element (up to Qt's rounding of them) and holds no such number that neither the element's text nor Qt's text of it holds.

#include "Core/Src/TvsJsonNumberTexts.h"
#include "Core/TvsJsonDocument.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace Talvessa;

namespace {

void require(bool condition)
{
  if (!condition)
    std::abort();
}

bool isOneValue(const QByteArray& text)
{
  const QJsonDocument single = parseJsonDocument('[' + text + ']');
  return single.isArray() && single.array().size() == 1;
}

// The document a text gives the way the request handler reads it.
QJsonDocument readAsTheHandler(const QByteArray& text)
{
  QByteArray readable;
  JsonNumberTexts::numbersLosingText(text, readable);
  return parseJsonDocument(readable.isEmpty() ? text : readable);
}

// The texts of the numbers losing their text in `text`.
std::vector<QByteArray> losingTexts(const QByteArray& text)
{
  QByteArray readable;
  std::vector<QByteArray> texts;
  for (const std::pair<int, int>& span : JsonNumberTexts::numbersLosingText(text, readable))
    texts.push_back(text.mid(span.first, span.second - span.first));
  return texts;
}

// The element's text as the handler sends `current`, an element read from `original`.
void checkSentText(const QJsonObject& current, const QJsonObject& read, const QByteArray& original,
                   const std::vector<std::pair<int, int>>& held)
{
  const QByteArray written = QJsonDocument(current).toJson();
  QByteArray sent = written;
  JsonNumberTexts::restoreMembers(sent, 0, current, original, 0, read, held);
  // Read, it is the element as Qt writes it, but for the numbers Qt's text of them rounds: once
  // written by Qt as well, both read alike.
  const QJsonDocument again = readAsTheHandler(sent);
  require(again.isObject());
  require(readAsTheHandler(again.toJson()) == readAsTheHandler(written));
  // Such a number in the text sent came with the element or is one Qt writes for a double.
  std::vector<QByteArray> known = losingTexts(original);
  const std::vector<QByteArray> qtTexts = losingTexts(written);
  known.insert(known.end(), qtTexts.cbegin(), qtTexts.cend());
  for (const QByteArray& number : losingTexts(sent))
    require(std::find(known.cbegin(), known.cend(), number) != known.cend());
}

// Each list inside `value`, at `at` of `text`, has as many entries as it holds values.
void checkLists(const QByteArray& text, int at, const QJsonValue& value)
{
  if (value.isArray()) {
    const std::vector<std::pair<int, int>> entries = JsonNumberTexts::listEntries(text, at);
    require(int(entries.size()) == value.toArray().size());
    for (int index = 0; index < value.toArray().size(); ++index)
      checkLists(text, entries[size_t(index)].first, value.toArray().at(index));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace JsonNumberTexts;
  const QByteArray body(reinterpret_cast<const char*>(data), int(size));
  QByteArray readable;
  const std::vector<std::pair<int, int>> spans = numbersLosingText(body, readable);

  int previousEnd = 0;
  int nulls = 0;
  for (const std::pair<int, int>& span : spans) {
    require(span.first >= previousEnd && span.first < span.second && span.second <= body.size());
    require(isJsonNumber(body.constData() + span.first, span.second - span.first));
    bool outOfRange = false;
    require(losesItsText(body.constData() + span.first, span.second - span.first, outOfRange));
    nulls += outOfRange ? 1 : 0;
    previousEnd = span.second;
  }
  // The text given instead: the same bytes, each number a double cannot hold at all as null.
  if (nulls == 0) {
    require(readable.isEmpty());
  } else {
    QByteArray expected;
    int copied = 0;
    for (const std::pair<int, int>& span : spans) {
      bool outOfRange = false;
      losesItsText(body.constData() + span.first, span.second - span.first, outOfRange);
      if (!outOfRange)
        continue;
      expected.append(body.constData() + copied, span.first - copied);
      expected.append("null");
      copied = span.second;
    }
    expected.append(body.constData() + copied, body.size() - copied);
    require(readable == expected);
  }

  // Only a text the parser reads is walked for its elements and members.
  const QJsonDocument document = parseJsonDocument(readable.isEmpty() ? body : readable);
  if (document.isNull())
    return 0;
  const std::vector<int> starts = elementStarts(body);
  if (document.isObject())
    require(starts.size() == 1 && body[starts[0]] == '{');
  else
    require(int(starts.size()) == document.array().size());
  for (const int start : starts) {
    if (start < 0)
      continue;
    require(start < body.size() && body[start] == '{');
    for (const MemberSpan& member : objectMembers(body, start)) {
      require(member.valueStart > start && member.valueStart < member.valueEnd && member.valueEnd <= body.size());
      QByteArray value = body.mid(member.valueStart, member.valueEnd - member.valueStart);
      // A value that holds a number a double cannot hold is read as the parser was given it.
      QByteArray valueReadable;
      numbersLosingText(value, valueReadable);
      require(isOneValue(valueReadable.isEmpty() ? value : valueReadable));
    }
  }

  // The texts sent for the elements read, unchanged and less their first member.
  for (size_t index = 0; index < starts.size(); ++index) {
    if (starts[index] < 0)
      continue;
    const int start = starts[index];
    const int end = valueEnd(body, start);
    require(end > start);
    const QJsonObject read = document.isObject() ? document.object() : document.array().at(int(index)).toObject();
    std::vector<std::pair<int, int>> held;
    for (const std::pair<int, int>& span : spans)
      if (span.first >= start && span.second <= end)
        held.emplace_back(span.first - start, span.second - start);
    const QByteArray original = body.mid(start, end - start);
    checkSentText(read, read, original, held);
    if (!read.isEmpty()) {
      QJsonObject less = read;
      less.erase(less.begin());
      checkSentText(less, read, original, held);
    }
  }
  // Lists are walked only in a text without numbers written as null: there the document's
  // lists stand where the text has them.
  if (nulls == 0 && document.isArray())
    checkLists(body, skipSpace(body, body.startsWith("\xEF\xBB\xBF") ? 3 : 0), document.array());
  return 0;
}
