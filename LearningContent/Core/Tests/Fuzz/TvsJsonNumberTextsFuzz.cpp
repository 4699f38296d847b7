// Walks arbitrary bytes the way the request handler walks a reply for the numbers a double
// does not hold as written: the number tokens, the text given to the parser instead, and,
// for a text the parser reads, where each element and each of its members stands.
// Beyond surviving: every span lies inside the text and is one well-formed number, the text
// given instead differs only where such a number stood (written as null), and every member's
// value is one value of its own.

#include "Core/Src/TvsJsonNumberTexts.h"
#include "Core/TvsJsonDocument.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>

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
  return 0;
}
