/*
 * Appends numbers and addresses to strings, and compares, trims, splits, joins, replaces, escapes
 * and measures text. The work is done on bytes with ASCII rules, whatever the locale, and only the
 * character set conversion goes to the text engine. The operators that return a new string copy
 * the text first and leave their argument unchanged.
 */
#include "ObjectPackage/OvStringFunctions.h"

#include "ObjectPackage/Src/OvTextEngine.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace OvFoundation {

namespace {

// Large enough for any double in fixed notation with six decimals (DBL_MAX has 309
// integral digits).
constexpr std::size_t cNumberBufferSize = 400;

template <typename T> void appendInteger(std::string& text, T value, int base = 10)
{
  // Holds the longest case used here, a 64-bit value with its sign in base 10.
  char buffer[32];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value, base);
  text.append(buffer, result.ptr);
}

// Always six decimals, with a point in any locale: 1.5 becomes 1.500000. Infinities and NaN come
// out as words such as inf and nan.
void appendFixed(std::string& text, double value)
{
  char buffer[cNumberBufferSize];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
  if (result.ec == std::errc())
    text.append(buffer, result.ptr);
}

// Hexadecimal in lower case without a 0x prefix; a null pointer gives 0 on the usual platforms.
void appendAddress(std::string& text, const void* value)
{
  appendInteger(text, reinterpret_cast<std::uintptr_t>(value), 16);
}

// Bytes outside A to Z pass unchanged, so multi-byte UTF-8 characters are not damaged.
inline unsigned char asciiLower(unsigned char c)
{
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

inline unsigned char asciiUpper(unsigned char c)
{
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Compares directly instead of calling isspace, which is undefined for negative char values and
// depends on the locale.
inline bool isCSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The conversion is the text module's; without it the text is the best we have.
std::string convertCharset(const std::string& text, bool toUnicode)
{
  OvTextEngine* engine = getTextEngine();
  return engine != nullptr ? engine->convertCharset(text, toUnicode) : text;
}

} // namespace

// A null character adds nothing, so the result never gains an embedded terminator.
std::string operator+(const std::string& text, char value)
{
  std::string result(text);
  if (value != '\0')
    result.push_back(value);
  return result;
}

// An unsigned char is written as a number, unlike a char: the value 65 appends the two digits 65,
// not the letter A.
#define OV_DEFINE_INTEGER_APPEND(Type)                                                                                 \
  std::string operator+(const std::string& text, Type value)                                                           \
  {                                                                                                                    \
    std::string result(text);                                                                                          \
    appendInteger(result, value);                                                                                      \
    return result;                                                                                                     \
  }                                                                                                                    \
  std::string& operator+=(std::string& text, Type value)                                                               \
  {                                                                                                                    \
    appendInteger(text, value);                                                                                        \
    return text;                                                                                                       \
  }

OV_DEFINE_INTEGER_APPEND(unsigned char)
OV_DEFINE_INTEGER_APPEND(short)
OV_DEFINE_INTEGER_APPEND(unsigned short)
OV_DEFINE_INTEGER_APPEND(int)
OV_DEFINE_INTEGER_APPEND(unsigned int)
OV_DEFINE_INTEGER_APPEND(long)
OV_DEFINE_INTEGER_APPEND(unsigned long)
OV_DEFINE_INTEGER_APPEND(long long)
OV_DEFINE_INTEGER_APPEND(unsigned long long)

#undef OV_DEFINE_INTEGER_APPEND

std::string operator+(const std::string& text, float value)
{
  std::string result(text);
  appendFixed(result, static_cast<double>(value));
  return result;
}

std::string operator+(const std::string& text, double value)
{
  std::string result(text);
  appendFixed(result, value);
  return result;
}

std::string operator+(const std::string& text, const void* value)
{
  std::string result(text);
  appendAddress(result, value);
  return result;
}

std::string& operator+=(std::string& text, float value)
{
  appendFixed(text, static_cast<double>(value));
  return text;
}

std::string& operator+=(std::string& text, double value)
{
  appendFixed(text, value);
  return text;
}

std::string& operator+=(std::string& text, const void* value)
{
  appendAddress(text, value);
  return text;
}

bool strcompare(const std::string& a, const std::string& b, bool caseSensitive)
{
  return caseSensitive ? a == b : strcomparei(a, b);
}

// Ignores case for ASCII letters only: accented letters that differ in case compare as different.
// Folding never changes the length, so unequal sizes settle the answer at once.
bool strcomparei(const std::string& a, const std::string& b)
{
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(static_cast<unsigned char>(a[i])) != asciiLower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

void strtolower(std::string& text)
{
  for (char& c : text)
    c = static_cast<char>(asciiLower(static_cast<unsigned char>(c)));
}

void strtoupper(std::string& text)
{
  for (char& c : text)
    c = static_cast<char>(asciiUpper(static_cast<unsigned char>(c)));
}

void trim(std::string& text)
{
  std::size_t end = text.size();
  while (end > 0 && isCSpace(text[end - 1]))
    --end;
  // Bounded by the trimmed end, so text made only of spaces gives 0 for both and ends up empty.
  std::size_t begin = 0;
  while (begin < end && isCSpace(text[begin]))
    ++begin;
  // The tail goes first, because erasing the head would shift the end position.
  text.erase(end);
  text.erase(0, begin);
}

// The delimiter is matched as a whole, not as a set of characters. Pieces are added after whatever
// the output already holds. With a comma, "a,,b" gives "a", "" and "b" when empty pieces are kept,
// otherwise "a" and "b".
int splitString(const std::string& text, const std::string& delimiter, std::vector<std::string>& out, bool keepEmpty)
{
  // An empty delimiter would match at every step without advancing, and the loop below would never
  // end.
  if (text.empty() || delimiter.empty())
    return 0;

  std::size_t occurrence = text.find(delimiter);
  if (occurrence == std::string::npos) {
    out.push_back(text);
    return 1;
  }

  int count = 0;
  std::size_t pieceStart = 0;
  while (occurrence != std::string::npos) {
    ++count;
    if (keepEmpty || occurrence > pieceStart)
      out.emplace_back(text, pieceStart, occurrence - pieceStart);
    pieceStart = occurrence + delimiter.size();
    occurrence = text.find(delimiter, pieceStart);
  }
  // The last piece has no delimiter after it. It may start at the very end of the text, as in
  // "a,", and is then empty.
  if (keepEmpty || pieceStart < text.size())
    out.emplace_back(text, pieceStart, std::string::npos);
  return count;
}

// Empty parts still get their separators: "a", "" and "b" joined by a comma give "a,,b".
std::string joinString(const std::vector<std::string>& parts, const std::string& separator)
{
  std::string result;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0)
      result += separator;
    result += parts[i];
  }
  return result;
}

// Matches are taken from left to right without overlap: replacing "aa" by "b" in "aaa" gives "ba".
void replaceAll(std::string& text, const std::string& search, const std::string& replacement)
{
  // An empty search text is found everywhere and would keep the loop from advancing.
  if (search.empty())
    return;
  std::size_t occurrence = text.find(search);
  if (occurrence == std::string::npos)
    return;

  // Built into a copy so that a replacement containing the search text is never rescanned.
  std::string result;
  result.reserve(text.size());
  std::size_t copied = 0;
  while (occurrence != std::string::npos) {
    result.append(text, copied, occurrence - copied);
    result += replacement;
    copied = occurrence + search.size();
    occurrence = text.find(search, copied);
  }
  result.append(text, copied, std::string::npos);
  text.swap(result);
}

// Text that is already escaped is escaped again: the ampersand of "&lt;" turns it into "&amp;lt;".
std::string toHtmlEscaped(const std::string& text)
{
  std::string result;
  // Room for some growth; the surplus is given back at the end.
  result.reserve(text.size() + text.size() / 10);
  for (char c : text) {
    switch (c) {
    case '"':
      result += "&quot;";
      break;
    case '&':
      result += "&amp;";
      break;
    case '\'':
      result += "&apos;";
      break;
    case '<':
      result += "&lt;";
      break;
    case '>':
      result += "&gt;";
      break;
    default:
      result.push_back(c);
      break;
    }
  }
  result.shrink_to_fit();
  return result;
}

std::string toUtf8(const std::string& text)
{
  return convertCharset(text, true);
}

std::string fromUtf8(const std::string& text)
{
  return convertCharset(text, false);
}

// Counts the fewest single-byte insertions, deletions and substitutions that turn one text into
// the other, so a multi-byte character may cost more than one. Only two rows of the table are
// kept. For "ab" and "b" the rows are 0 1, then 1 1, then 2 1, and the result is 1.
unsigned levenshteinDistance(const std::string& a, const std::string& b)
{
  std::vector<unsigned> previous(b.size() + 1);
  std::vector<unsigned> current(b.size() + 1);
  // Turning an empty prefix into the first j bytes takes j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j)
    previous[j] = static_cast<unsigned>(j);

  for (std::size_t i = 0; i < a.size(); ++i) {
    current[0] = static_cast<unsigned>(i + 1);
    for (std::size_t j = 0; j < b.size(); ++j) {
      const unsigned substitution = previous[j] + (a[i] == b[j] ? 0u : 1u);
      const unsigned insertion = current[j] + 1;
      const unsigned deletion = previous[j + 1] + 1;
      current[j + 1] = std::min({substitution, insertion, deletion});
    }
    // The finished row becomes the previous one, which is why the result is read from there, also
    // when the first text is empty.
    previous.swap(current);
  }
  return previous[b.size()];
}

} // namespace OvFoundation
