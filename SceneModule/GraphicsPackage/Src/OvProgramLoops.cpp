// The "$ovFor" loops of stage bodies, unrolled before a stage is compiled.

#include "GraphicsPackage/OvProgramUnit.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRegexp.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

using namespace OvGraphics;

namespace {

typedef std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> OvGroups;

// The unrolled text of one loop is refused past this size, so that a bound from a file
// cannot exhaust the memory.
const size_t cMaxLoopOutput = size_t(1) << 24;

// Loops nested deeper than this are refused: each level holds a copy of the text it unrolls,
// and a source of deeply nested headers would exhaust the memory and the stack.
const unsigned cMaxLoopDepth = 64;

const char* const cConversionFailure = "bad lexical cast: source type value could not be interpreted as target";

const OvFoundation::OvRegexp& headerExpression()
{
  static const OvFoundation::OvRegexp sHeader(
      "\\$ovFor\\(%([A-Za-z]+)%,(int|uint|float|atomic),(-*[0-9]+|-*[0-9]+.[0-9]+|[A-Za-z_]+),"
      "(-*[0-9]+|-*[0-9]+.[0-9]+|[A-Za-z_]+),(-*[0-9]+|-*[0-9]+.[0-9]+|[A-Za-z_]+)\\)");
  return sHeader;
}

void reportError(const std::string& message)
{
  OvFoundation::OvError::create(message, OvFoundation::OvError::eNormal);
}

bool endsInDigit(const std::string& text)
{
  return !text.empty() && text.back() >= '0' && text.back() <= '9';
}

// The whole text as an integer; false with the conversion's report otherwise.
bool toInteger(const std::string& text, long long& value)
{
  const char* end = text.data() + text.size();
  int read = 0;
  const std::from_chars_result result = std::from_chars(text.data(), end, read);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) {
    OvFoundation::OvException::create(cConversionFailure);
    return false;
  }
  value = read;
  return true;
}

bool toFloat(const std::string& text, float& value)
{
  const char* end = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) {
    OvFoundation::OvException::create(cConversionFailure);
    return false;
  }
  return true;
}

// A typed loop value as GLSL writes a conversion, a constructor (GLSL has no casts), in
// parentheses so that it stands as one operand wherever the variable is written.
std::string valueText(const std::string& type, const std::string& number)
{
  return "(" + type + "(" + number + "))";
}

void replaceAll(std::string& text, const std::string& pattern, const std::string& value)
{
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + value.size()))
    text.replace(at, pattern.size(), value);
}

// One copy of the loop body per value, the variable written as the value text.
class OvLoop
{
public:
  OvLoop(const std::string& variable, const std::string& body)
    : mMarker("%" + variable + "%")
    , mBody(body)
  {
  }
  // False when the text would grow past the limit.
  bool append(const std::string& valueText)
  {
    std::string copy = mBody;
    replaceAll(copy, mMarker, valueText);
    if (mOutput.size() + copy.size() > cMaxLoopOutput)
      return false;
    mOutput += copy;
    return true;
  }
  const std::string& getOutput() const { return mOutput; }

private:
  std::string mMarker;
  const std::string& mBody;
  std::string mOutput;
};

// A bound of an atomic loop: a number, or the name of an integer define of the preamble.
bool atomicBound(const std::string& text, const std::string& preamble, long long& value)
{
  if (endsInDigit(text))
    return toInteger(text, value);
  int defined = 0;
  if (!OvProgramUnit::findDefineValue(text, preamble, defined))
    return false;
  value = defined;
  return true;
}

// A step that never reaches the end is refused: it would repeat the body without bound.
bool integerLoop(const std::string& type, const std::string bounds[3], const std::string& preamble, OvLoop& loop)
{
  long long values[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (type == "atomic") {
      if (!atomicBound(bounds[i], preamble, values[i])) {
        reportError("[OvProgramLabelState]> Invalid value on $ovFor");
        return false;
      }
    } else if (!toInteger(bounds[i], values[i])) {
      return false;
    }
  }
  const long long start = values[0];
  const long long end = values[1];
  const long long step = values[2];
  if (start == end || start > end)
    return true;
  if (step <= 0) {
    reportError("[OvProgramLabelState]> Invalid value on $ovFor");
    return false;
  }
  for (long long value = start; value < end; value += step) {
    if (!loop.append(type == "atomic" ? std::to_string(value) : valueText(type, std::to_string(value)))) {
      reportError("[OvProgramLabelState]> Invalid value on $ovFor");
      return false;
    }
    if (end - value <= step)
      break;
  }
  return true;
}

bool floatLoop(const std::string bounds[3], OvLoop& loop)
{
  float values[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 3; ++i)
    if (!toFloat(bounds[i], values[i]))
      return false;
  const float start = values[0];
  const float end = values[1];
  const float step = values[2];
  if (start == end || !(end > start))
    return true;
  std::ostringstream text;
  text.imbue(std::locale::classic());
  for (float value = start; end > value;) {
    text.str(std::string());
    text << value;
    const float next = value + step;
    if (!loop.append(valueText("float", text.str())) || !(next > value)) {
      reportError("[OvProgramLabelState]> Invalid value on $ovFor");
      return false;
    }
    value = next;
  }
  return true;
}

} // namespace

bool OvProgramUnit::findDefineValue(const std::string& name, const std::string& preamble, int& value)
{
  const std::string prefix = "#define " + name + " ";
  for (size_t at = preamble.find(prefix); at != std::string::npos; at = preamble.find(prefix, at + 1)) {
    size_t end = at + prefix.size();
    while (end < preamble.size() && preamble[end] == '-')
      ++end;
    const size_t digits = end;
    while (end < preamble.size() && preamble[end] >= '0' && preamble[end] <= '9')
      ++end;
    if (end == digits)
      continue;
    long long read = 0;
    if (!toInteger(preamble.substr(at + prefix.size(), end - at - prefix.size()), read))
      return false;
    value = static_cast<int>(read);
    return true;
  }
  return false;
}

namespace {

// Unrolls the loops of the body, inner ones first; depth counts the loops around it.
bool expandLoopsAt(std::string& body, const std::string& preamble, unsigned depth)
{
  OvGroups groups;
  while (headerExpression().search(body, groups, 0) >= 0) {
    if (depth >= cMaxLoopDepth) {
      reportError("[OvProgramLabelState]> Invalid value on $ovFor");
      return false;
    }
    if (groups.size() < 6) {
      reportError("[OvProgramLabelState]> Invalid syntax on $ovFor(%<variable>%,<type>,<start>,<end>,<step>)");
      return false;
    }
    const size_t headerStart = static_cast<size_t>(groups[0].first - body.cbegin());
    const size_t headerEnd = static_cast<size_t>(groups[0].second - body.cbegin());
    const std::string variable(groups[1].first, groups[1].second);
    const std::string type(groups[2].first, groups[2].second);
    const std::string bounds[3] = {std::string(groups[3].first, groups[3].second),
                                   std::string(groups[4].first, groups[4].second),
                                   std::string(groups[5].first, groups[5].second)};
    const std::string endMarker = "$endFor(%" + variable + "%)";
    const size_t endStart = body.find(endMarker, headerStart);
    if (endStart == std::string::npos || endStart < headerEnd) {
      reportError("[OvProgramLabelState]> Invalid syntax on $ovFor, $endFor is missing");
      return false;
    }
    std::string loopBody = body.substr(headerEnd, endStart - headerEnd);
    if (!expandLoopsAt(loopBody, preamble, depth + 1))
      return false;
    OvLoop loop(variable, loopBody);
    const bool expanded = type == "float" ? floatLoop(bounds, loop) : integerLoop(type, bounds, preamble, loop);
    if (!expanded)
      return false;
    // The whole body is held to the same size as one loop's text: loops one after the other
    // may each stay below it.
    const size_t replaced = endStart + endMarker.size() - headerStart;
    const size_t grown = body.size() - replaced + loop.getOutput().size();
    if (grown > body.size() && grown > cMaxLoopOutput) {
      reportError("[OvProgramLabelState]> Invalid value on $ovFor");
      return false;
    }
    body.replace(headerStart, endStart + endMarker.size() - headerStart, loop.getOutput());
  }
  return true;
}

} // namespace

bool OvProgramUnit::expandLoops(std::string& body, const std::string& preamble)
{
  return expandLoopsAt(body, preamble, 0);
}
