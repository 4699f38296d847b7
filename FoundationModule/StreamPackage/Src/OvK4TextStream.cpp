#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/OvStreamOperators.hpp"
#include "StreamPackage/Src/OvStreamBufferAreas.h"

#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvVersion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <streambuf>

namespace OvFoundation {

namespace {

const int cArrayFlag = 1;
const int cObjectFlag = 2;
const int cLineFlag = 4;

// Texts of the values the number form has no digits for.
const char* const cNaN = "NaN";
const char* const cInfinity = "Infinity";
const char* const cMinusInfinity = "-Infinity";

// The field of a field's value, after its identifier.
const char* const cFieldValueName = "FieldValue";

bool isSpaceCharacter(int c)
{
  return c == ' ' || (c >= 9 && c <= 13);
}

// The modular conversion of a double to 64 bits: a plain cast of a value out of range is
// undefined, and the narrower integer types keep the low bits of the 32-bit result.
uint64_t wrapToUInt64(double value)
{
  if (!std::isfinite(value))
    return 0;
  const double two64 = 18446744073709551616.0;
  double truncated = std::trunc(value);
  if (truncated > -9223372036854775808.0 && truncated < 9223372036854775808.0)
    return static_cast<uint64_t>(static_cast<int64_t>(truncated));
  truncated = std::fmod(truncated, two64);
  if (truncated < 0.0)
    truncated += two64;
  if (!(truncated < two64))
    return 0;
  return static_cast<uint64_t>(truncated);
}

bool isIntegerToken(const std::string& token)
{
  return token.find_first_of(".eE") == std::string::npos;
}

// Exact for integer texts (64-bit values above 2^53 keep every digit), modular otherwise.
uint64_t tokenToUInt64(const std::string& token, bool isSigned)
{
  const char* first = token.data();
  const char* last = token.data() + token.size();
  if (isIntegerToken(token)) {
    if (token[0] == '-') {
      int64_t value = 0;
      const auto result = std::from_chars(first, last, value);
      if (result.ec == std::errc() && result.ptr == last)
        return static_cast<uint64_t>(value);
    } else if (isSigned) {
      int64_t value = 0;
      const auto result = std::from_chars(first, last, value);
      if (result.ec == std::errc() && result.ptr == last)
        return static_cast<uint64_t>(value);
    } else {
      uint64_t value = 0;
      const auto result = std::from_chars(first, last, value);
      if (result.ec == std::errc() && result.ptr == last)
        return value;
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc())
    return 0;
  return wrapToUInt64(value);
}

// Whether a number text out of the range of a double is below 1 in magnitude (it rounds to
// zero) rather than above it: the place of its first significant digit, moved by the
// exponent, lies after the point. A fixed text of many zeros after the point is as tiny as
// one with a negative exponent.
bool isTinyNumber(const std::string& token)
{
  const std::size_t exponentAt = token.find_first_of("eE");
  const std::size_t mantissaEnd = exponentAt == std::string::npos ? token.size() : exponentAt;
  const std::size_t point = std::min(token.find('.'), mantissaEnd);
  const std::size_t firstDigit = token.find_first_of("123456789");
  if (firstDigit == std::string::npos || firstDigit >= mantissaEnd)
    return true;
  // The power of ten of the first significant digit, and the exponent, both kept far from
  // overflowing: a document's numbers are never long enough to need more.
  const long long place =
      firstDigit < point ? static_cast<long long>(point - firstDigit) - 1 : -static_cast<long long>(firstDigit - point);
  long long exponent = 0;
  if (exponentAt != std::string::npos) {
    const bool negative = exponentAt + 1 < token.size() && token[exponentAt + 1] == '-';
    for (std::size_t at = exponentAt + (negative ? 2 : 1); at < token.size() && exponent < 1000000000; ++at)
      exponent = 10 * exponent + (token[at] - '0');
    if (negative)
      exponent = -exponent;
  }
  return place + exponent < 0;
}

double tokenToDouble(const std::string& token)
{
  double value = 0.0;
  const char* last = token.data() + token.size();
  const auto result = std::from_chars(token.data(), last, value);
  if (result.ec == std::errc::result_out_of_range) {
    const bool negative = token[0] == '-';
    if (isTinyNumber(token))
      return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return value;
}

double wordToDouble(const std::string& word)
{
  if (word == cNaN)
    return std::numeric_limits<double>::quiet_NaN();
  if (word == cInfinity)
    return std::numeric_limits<double>::infinity();
  if (word == cMinusInfinity)
    return -std::numeric_limits<double>::infinity();
  return 0.0;
}

} // namespace

OvK4TextStream::OvK4TextStream(std::streambuf* buffer)
  : OvStreamOperators(buffer)
  , mTextStream(new std::iostream(buffer))
  , mPrettyPrint(true)
  , mLine(1)
  , mCurrentCharacter('\0')
  , mInVector(false)
  , mVectorDepth(0)
  , mHasCharacter(false)
  , mConsumed(0)
{
  mTextStream->precision(22);
  mTextStream->setf(std::ios::showpoint);
  if (buffer)
    nextCharacter();
}

OvK4TextStream::~OvK4TextStream() = default;

void OvK4TextStream::setFloatPrecision(unsigned int precision)
{
  mTextStream->precision(static_cast<std::streamsize>(precision));
}

bool OvK4TextStream::isEOF() const
{
  return mTextStream->eof();
}

bool OvK4TextStream::isGood() const
{
  return mTextStream->good();
}

// ---------------------------------------------------------------------------------------
// Characters

void OvK4TextStream::text(const char* characters, std::size_t size)
{
  mIsWriting = true;
  // Into the room the buffer has without a call through it; sputn when it has none.
  std::streambuf* buffer = mTextStream->rdbuf();
  if (buffer && !OvStreamBufferAreas::put(buffer, characters, size) &&
      buffer->sputn(characters, static_cast<std::streamsize>(size)) != static_cast<std::streamsize>(size))
    mWriteFailed = true;
}

void OvK4TextStream::text(char character)
{
  mIsWriting = true;
  if (std::streambuf* buffer = mTextStream->rdbuf()) {
    if (std::char_traits<char>::eq_int_type(buffer->sputc(character), std::char_traits<char>::eof()))
      mWriteFailed = true;
  }
}

void OvK4TextStream::writeEscaped(const std::string& value)
{
  text('"');
  writeEscapedCharacters(value);
  text('"');
}

void OvK4TextStream::writeEscapedCharacters(const std::string& value)
{
  std::size_t start = 0;
  for (std::size_t index = 0; index < value.size(); ++index) {
    const char c = value[index];
    if (c == '"' || c == '\\') {
      text(value.data() + start, index - start);
      text('\\');
      text(c);
      start = index + 1;
    }
  }
  text(value.data() + start, value.size() - start);
}

bool OvK4TextStream::readChar()
{
  mIsWriting = false;
  std::streambuf* buffer = mTextStream->rdbuf();
  const int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
  if (c == std::char_traits<char>::eof()) {
    // A stale lookahead would be read again and again: the end of the input reads as NUL.
    mHasCharacter = false;
    mCurrentCharacter = '\0';
    mTextStream->setstate(std::ios::eofbit);
    return false;
  }
  ++mConsumed;
  mCurrentCharacter = static_cast<char>(c);
  mHasCharacter = true;
  return true;
}

bool OvK4TextStream::nextCharacter()
{
  std::streambuf* buffer = mTextStream->rdbuf();
  if (buffer) {
    // The white space the buffer already holds, in one pass.
    const char* first = OvStreamBufferAreas::next(buffer);
    const char* last = OvStreamBufferAreas::end(buffer);
    const char* at = first;
    for (; at < last && isSpaceCharacter(static_cast<unsigned char>(*at)); ++at)
      if (*at == '\n')
        ++mLine;
    if (at < last) {
      // The next character is there too: it becomes the lookahead without a call.
      mIsWriting = false;
      mCurrentCharacter = *at;
      mHasCharacter = true;
      mConsumed += static_cast<uint64_t>(at - first) + 1;
      OvStreamBufferAreas::pass(buffer, static_cast<std::size_t>(at - first) + 1);
      return true;
    }
    mConsumed += static_cast<uint64_t>(at - first);
    OvStreamBufferAreas::pass(buffer, static_cast<std::size_t>(at - first));
  }
  while (readChar()) {
    if (mCurrentCharacter == '\n')
      ++mLine;
    if (!isSpaceCharacter(static_cast<unsigned char>(mCurrentCharacter)))
      return true;
  }
  return false;
}

void OvK4TextStream::skipComma()
{
  if (mHasCharacter && mCurrentCharacter == ',')
    nextCharacter();
}

bool OvK4TextStream::isDelim() const
{
  const char c = mCurrentCharacter;
  return c == ',' || c == ':' || c == ']' || c == '}' || c == '\0';
}

bool OvK4TextStream::isDigit() const
{
  return mCurrentCharacter >= '0' && mCurrentCharacter <= '9';
}

bool OvK4TextStream::isSpace() const
{
  return isSpaceCharacter(static_cast<unsigned char>(mCurrentCharacter));
}

void OvK4TextStream::markTruncated()
{
  mTextStream->setstate(std::ios::eofbit | std::ios::failbit);
}

bool OvK4TextStream::pushContext(int flag)
{
  if (mContextStack.size() >= cMaxNestingDepth)
    return false;
  mContextStack.push_back(flag);
  return true;
}

// ---------------------------------------------------------------------------------------
// Writing structures

void OvK4TextStream::indent()
{
  if (!mPrettyPrint)
    return;
  text('\n');
  mIndent.push_back('\t');
}

void OvK4TextStream::unindent()
{
  if (!mIndent.empty())
    mIndent.pop_back();
}

void OvK4TextStream::beginRawIdentifier()
{
  if (mCurrentSaveInfo && mCurrentSaveInfo->mDepth == 0) {
    const OvObjectSaveLevel* level = mCurrentSaveInfo->mLevel;
    if (level && level->mNbFieldNames != 0 && mVectorDepth == 0) {
      // The key "Raw<index>_<field>", written in place.
      char number[16];
      const auto result = std::to_chars(number, number + sizeof(number), mCurrentSaveInfo->mRawIndex);
      text(mIndent);
      text("\"Raw", 4);
      text(number, static_cast<std::size_t>(result.ptr - number));
      text('_');
      writeEscapedCharacters(level->mFieldNames[level->mNbFieldNames - 1]);
      text("\":", 2);
      ++mCurrentSaveInfo->mRawIndex;
    }
  } else
    text(mIndent);
}

void OvK4TextStream::endRawIdentifier()
{
  if (mCurrentSaveInfo && !mInVector)
    text(",\n", 2);
}

void OvK4TextStream::writeIdentifier(const std::string& key)
{
  if (mCurrentSaveInfo && mCurrentSaveInfo->mDepth != 0)
    return;
  text(mIndent);
  // Escaped so that a name holding a quote cannot end the key early; names without quotes
  // or backslashes stand unchanged.
  writeEscaped(key);
  text(':');
}

bool OvK4TextStream::writeBeginObjectV4(const std::string& key)
{
  if (!key.empty())
    writeIdentifier(key);
  else
    text(mIndent);
  text('{');
  mContextStack.push_back(cObjectFlag | cLineFlag);
  indent();
  return true;
}

bool OvK4TextStream::writeEndObjectV4(bool comma)
{
  if (!(topContext() & cObjectFlag))
    return false;
  unindent();
  text(mIndent);
  text('}');
  if (comma)
    text(',');
  text('\n');
  mContextStack.pop_back();
  return true;
}

bool OvK4TextStream::writeBeginArrayV4(const std::string& key, bool multiLine)
{
  if (!key.empty())
    writeIdentifier(key);
  else
    text(mIndent);
  text('[');
  mContextStack.push_back(multiLine ? (cArrayFlag | cLineFlag) : cArrayFlag);
  if (multiLine)
    indent();
  if (mCurrentSaveInfo)
    ++mCurrentSaveInfo->mDepth;
  return true;
}

bool OvK4TextStream::writeEndArrayV4()
{
  const int top = topContext();
  if (!(top & cArrayFlag))
    return false;
  if (mCurrentSaveInfo) {
    if (mCurrentSaveInfo->mDepth == 0)
      return false;
    --mCurrentSaveInfo->mDepth;
  }
  if (top & cLineFlag) {
    unindent();
    text(mIndent);
  }
  mContextStack.pop_back();
  text("],\n", 3);
  return true;
}

void OvK4TextStream::writeValue(int value, bool comma)
{
  char number[16];
  const auto result = std::to_chars(number, number + sizeof(number), value);
  text(number, static_cast<std::size_t>(result.ptr - number));
  if (comma)
    text(',');
  if (mContextStack.empty() || (mContextStack.back() & cLineFlag))
    text('\n');
}

void OvK4TextStream::writeValue(std::string value, bool comma)
{
  writeEscaped(value);
  if (comma)
    text(',');
  if (mContextStack.empty() || (mContextStack.back() & cLineFlag))
    text('\n');
}

void OvK4TextStream::writeObjectId(const OvObjectSaveInfoStruct* saveInfo)
{
  if (!mCurrentSaveInfo)
    return;
  if (saveInfo)
    *this << static_cast<unsigned int>(saveInfo->mId);
  else
    *this << -1;
}

void OvK4TextStream::writeNameEntry(uint32_t id, const std::string& name)
{
  // One short line a named object, the identifier and the name: every entry has the same
  // two values, which need no keys.
  text(mIndent);
  char number[16];
  const auto result = std::to_chars(number, number + sizeof(number), static_cast<int>(id));
  text(number, static_cast<std::size_t>(result.ptr - number));
  text(',');
  writeEscaped(name);
  text(",\n", 2);
}

void OvK4TextStream::writeTypeVersionV4(const OvType& type)
{
  writeIdentifier(type.getName());
  char number[8];
  const auto result = std::to_chars(number, number + sizeof(number), static_cast<unsigned>(type.getVersion()));
  text(number, static_cast<std::size_t>(result.ptr - number));
  text(",\n", 2);
}

void OvK4TextStream::setCurrentSaveInfo(OvObjectSaveInfoStruct* saveInfo)
{
  if (mCurrentSaveInfo && mCurrentSaveInfo->mLevel && mPrettyPrint)
    mCurrentSaveInfo->mLevel->mIndent = mIndent;
  OvK4Stream::setCurrentSaveInfo(saveInfo);
  if (saveInfo && saveInfo->mLevel) {
    if (mPrettyPrint)
      mIndent = saveInfo->mLevel->mIndent;
    mTextStream->rdbuf(&saveInfo->mLevel->mBuffer);
  } else {
    mIndent.clear();
    mTextStream->rdbuf(mStreamBuffer);
  }
}

// ---------------------------------------------------------------------------------------
// Writing values

template <class T> OvStream& OvK4TextStream::writeInteger(T value)
{
  beginRawIdentifier();
  char number[24];
  const auto result = std::to_chars(number, number + sizeof(number), value);
  text(number, static_cast<std::size_t>(result.ptr - number));
  endRawIdentifier();
  return *this;
}

void OvK4TextStream::writeDouble(double value)
{
  writeNumber(value);
}

template <class T> void OvK4TextStream::writeNumber(T value)
{
  if (std::isnan(value)) {
    writeEscaped(cNaN);
    return;
  }
  if (std::isinf(value)) {
    writeEscaped(value < 0 ? cMinusInfinity : cInfinity);
    return;
  }
  // The shortest fixed text that reads back as the value: fewer digits lose values (0.1234567
  // would come back as 0.123457, 1e-7 as 0). The longest is the smallest subnormal double's:
  // a sign, "0.", 323 zeros and a digit; ".0" is added to a text without point.
  char number[400];
  const auto result = std::to_chars(number, number + sizeof(number) - 2, value, std::chars_format::fixed);
  std::size_t size = static_cast<std::size_t>(result.ptr - number);
  if (!std::memchr(number, '.', size)) {
    number[size++] = '.';
    number[size++] = '0';
  }
  text(number, size);
}

template <> OvStream& OvK4TextStream::writeEncodedValue<OvStream::OvManipulator>(OvManipulator /*manipulator*/)
{
  return *this;
}

OvStream& OvK4TextStream::operator<<(const OvVersion& value)
{
  writeBeginArrayV4(std::string(), false);
  writeValue(static_cast<int>(value.getMajor()), true);
  writeValue(static_cast<int>(value.getMinor()), true);
  writeValue(static_cast<int>(value.getRevision()), true);
  writeValue(static_cast<int>(value.getBuild()), false);
  writeEndArrayV4();
  return *this;
}

OvStream& OvK4TextStream::operator<<(const OvColor& value)
{
  beginRawIdentifier();
  text('[');
  writeNumber(value.red);
  text(',');
  writeNumber(value.green);
  text(',');
  writeNumber(value.blue);
  text(',');
  writeNumber(value.alpha);
  text(']');
  endRawIdentifier();
  return *this;
}

template <> OvStream& OvK4TextStream::writeEncodedValue<const std::string&>(const std::string& value)
{
  beginRawIdentifier();
  writeEscaped(value);
  endRawIdentifier();
  return *this;
}

template <> OvStream& OvK4TextStream::writeEncodedValue<const char*>(const char* value)
{
  return *this << std::string(value ? value : "");
}

template <> OvStream& OvK4TextStream::writeEncodedValue<bool>(bool value)
{
  beginRawIdentifier();
  if (value)
    text("true", 4);
  else
    text("false", 5);
  endRawIdentifier();
  return *this;
}

template <> OvStream& OvK4TextStream::writeEncodedValue<double>(double value)
{
  beginRawIdentifier();
  writeDouble(value);
  endRawIdentifier();
  return *this;
}

template <> OvStream& OvK4TextStream::writeEncodedValue<float>(float value)
{
  beginRawIdentifier();
  writeNumber(value);
  endRawIdentifier();
  return *this;
}
template <> OvStream& OvK4TextStream::writeEncodedValue<unsigned long long>(unsigned long long value)
{
  return writeInteger(value);
}
template <> OvStream& OvK4TextStream::writeEncodedValue<unsigned int>(unsigned int value)
{
  return writeInteger(value);
}
template <> OvStream& OvK4TextStream::writeEncodedValue<unsigned short>(unsigned short value)
{
  return writeInteger(static_cast<unsigned>(value));
}
template <> OvStream& OvK4TextStream::writeEncodedValue<unsigned char>(unsigned char value)
{
  return writeInteger(static_cast<unsigned>(value));
}
template <> OvStream& OvK4TextStream::writeEncodedValue<long long>(long long value)
{
  return writeInteger(value);
}
template <> OvStream& OvK4TextStream::writeEncodedValue<int>(int value)
{
  return writeInteger(value);
}
template <> OvStream& OvK4TextStream::writeEncodedValue<short>(short value)
{
  return writeInteger(static_cast<int>(value));
}
template <> OvStream& OvK4TextStream::writeEncodedValue<char>(char value)
{
  return writeInteger(static_cast<int>(static_cast<signed char>(value)));
}

bool OvK4TextStream::writeData(const void* data, uint32_t size)
{
  beginRawIdentifier();
  text('"');
  const char* bytes = static_cast<const char*>(data);
  for (uint32_t index = 0; index < size && bytes; ++index) {
    if (bytes[index] == '\\' || bytes[index] == '"')
      text('\\');
    text(bytes[index]);
  }
  text('"');
  endRawIdentifier();
  return true;
}

void OvK4TextStream::writeEnum(uint32_t value, const char** names)
{
  *this << std::string(names && names[value] ? names[value] : "");
}

void OvK4TextStream::writeQuotedString(const std::string& value)
{
  *this << value;
}

void OvK4TextStream::writeBeginVectorType()
{
  text('[');
  mInVector = true;
  ++mVectorDepth;
}

void OvK4TextStream::writeEndVectorType()
{
  text("],\n", 3);
  mInVector = false;
  if (mVectorDepth != 0)
    --mVectorDepth;
}

bool OvK4TextStream::readBeginVectorType()
{
  return readBeginArrayV4(nullptr);
}
bool OvK4TextStream::readEndVectorType()
{
  return readEndArrayV4();
}

void OvK4TextStream::writeSeparator()
{
  if (mInVector)
    text(',');
}

bool OvK4TextStream::readSeparator()
{
  return true;
}

void OvK4TextStream::writeEndl() {}
void OvK4TextStream::writeNull() {}
void OvK4TextStream::writeComment(const std::string& /*text*/) {}
bool OvK4TextStream::readNull()
{
  return false;
}
void OvK4TextStream::writeStreamHeader() {}
bool OvK4TextStream::readStreamHeader()
{
  return false;
}
void OvK4TextStream::writeElementSeparator() {}
void OvK4TextStream::writeTypeVersion(const OvType& /*type*/) {}

void OvK4TextStream::beginField(const std::string& name)
{
  if (!mCurrentSaveInfo || !mCurrentSaveInfo->mLevel)
    return;
  // Into the room an earlier field left, without a new allocation for most names.
  OvObjectSaveLevel& level = *mCurrentSaveInfo->mLevel;
  if (level.mNbFieldNames < level.mFieldNames.size())
    level.mFieldNames[level.mNbFieldNames] = name;
  else
    level.mFieldNames.push_back(name);
  ++level.mNbFieldNames;
}

void OvK4TextStream::endField()
{
  if (mCurrentSaveInfo && mCurrentSaveInfo->mLevel && mCurrentSaveInfo->mLevel->mNbFieldNames != 0)
    --mCurrentSaveInfo->mLevel->mNbFieldNames;
}

void OvK4TextStream::beginObject(const OvObject* /*object*/) {}
void OvK4TextStream::beginAttribute(const std::string& /*name*/) {}
void OvK4TextStream::beginHeader() {}
void OvK4TextStream::endObject() {}
void OvK4TextStream::endAttribute() {}
void OvK4TextStream::endHeader() {}

void OvK4TextStream::beginBody()
{
  text(mIndent);
  text('{');
  indent();
}

void OvK4TextStream::endBody()
{
  if (!mCurrentSaveInfo)
    return;
  unindent();
  text(mIndent);
  text("}\n", 2);
}

void OvK4TextStream::beginArray()
{
  beginRawIdentifier();
  writeBeginArrayV4(std::string(), false);
}

void OvK4TextStream::endArray()
{
  if (mCurrentSaveInfo)
    writeEndArrayV4();
  else
    readEndArrayV4();
}

// ---------------------------------------------------------------------------------------
// Reading

bool OvK4TextStream::readString(std::string* value)
{
  mIsWriting = false;
  if (!mHasCharacter || mCurrentCharacter != '"')
    return false;
  // Without a text to fill, the characters are only passed over.
  std::string* result = value;
  if (result)
    result->clear();
  std::streambuf* buffer = mTextStream->rdbuf();
  const int eof = std::char_traits<char>::eof();
  for (;;) {
    // The plain characters the buffer already holds, appended in one piece.
    const char* first = OvStreamBufferAreas::next(buffer);
    const char* last = OvStreamBufferAreas::end(buffer);
    const char* at = first;
    while (at < last && *at != '"' && *at != '\\' && *at != '\n')
      ++at;
    if (at != first) {
      if (result)
        result->append(first, static_cast<std::size_t>(at - first));
      mConsumed += static_cast<uint64_t>(at - first);
      OvStreamBufferAreas::pass(buffer, static_cast<std::size_t>(at - first));
    }
    int c = buffer->sbumpc();
    if (c == eof) {
      mHasCharacter = false;
      mCurrentCharacter = '\0';
      markTruncated();
      return false;
    }
    ++mConsumed;
    if (c == '"')
      break;
    if (c == '\\') {
      c = buffer->sbumpc();
      if (c == eof) {
        mHasCharacter = false;
        mCurrentCharacter = '\0';
        markTruncated();
        return false;
      }
      ++mConsumed;
      switch (c) {
      case '"':
      case '/':
      case '\\':
        if (result)
          result->push_back(static_cast<char>(c));
        break;
      case 'b':
        if (result)
          result->push_back('\b');
        break;
      case 'f':
        if (result)
          result->push_back('\f');
        break;
      case 'n':
        if (result)
          result->push_back('\n');
        break;
      case 'r':
        if (result)
          result->push_back('\r');
        break;
      case 't':
        if (result)
          result->push_back('\t');
        break;
      default:
        if (c == '\n')
          ++mLine;
        break;
      }
      continue;
    }
    if (c == '\n')
      ++mLine;
    if (result)
      result->push_back(static_cast<char>(c));
  }
  nextCharacter();
  skipComma();
  return true;
}

bool OvK4TextStream::readNumber(OvNumberText& number)
{
  mIsWriting = false;
  number = OvNumberText();
  if (!mHasCharacter)
    return false;
  if (readPlainNumber(number))
    return true;
  std::string& token = mToken;
  token.clear();
  number.mHasToken = true;
  // Every character of a number is followed by more input: a number cut by the end of input
  // is a truncated document.
  auto advance = [this]() {
    if (readChar())
      return true;
    markTruncated();
    return false;
  };
  // Appends the digits from here on; `found` tells whether there was any.
  auto takeDigits = [&](bool& found) {
    while (isDigit()) {
      token.push_back(mCurrentCharacter);
      found = true;
      if (!advance())
        return false;
    }
    return true;
  };
  bool digits = false;
  if (mCurrentCharacter == '-') {
    token.push_back('-');
    if (!advance())
      return false;
  }
  if (!takeDigits(digits))
    return false;
  if (mCurrentCharacter == '.') {
    token.push_back('.');
    if (!advance() || !takeDigits(digits))
      return false;
  }
  if (digits && (mCurrentCharacter == 'e' || mCurrentCharacter == 'E')) {
    token.push_back('e');
    if (!advance())
      return false;
    if (mCurrentCharacter == '+' || mCurrentCharacter == '-') {
      if (mCurrentCharacter == '-')
        token.push_back('-');
      if (!advance())
        return false;
    }
    bool exponentDigits = false;
    if (!takeDigits(exponentDigits))
      return false;
    if (!exponentDigits)
      token.push_back('0');
  }
  if (!digits)
    return false;
  if (isSpace())
    nextCharacter();
  skipComma();
  // A lone point or sign before the digits is not a number from_chars accepts.
  if (token[0] == '.' || (token.size() > 1 && token[0] == '-' && token[1] == '.'))
    token.insert(token[0] == '-' ? 1 : 0, 1, '0');
  return true;
}

namespace {

// The powers of ten that a double holds exactly.
const double cExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
const int cMaxExactPower = 22;
// Digits whose integer a 64-bit value always holds.
const int cMaxExactDigits = 19;
const uint64_t cMaxExactMantissa = uint64_t(1) << 53;

} // namespace

bool OvK4TextStream::readPlainNumber(OvNumberText& number)
{
  // The usual number, an optional sign, digits and an optional fraction, whose character
  // after it the buffer already holds: taken from the buffer in one piece, its digits summed
  // on the way. Anything else (an exponent, no digit, a number the buffer splits) goes the
  // character by character way.
  const char lead = mCurrentCharacter;
  if (lead != '-' && (lead < '0' || lead > '9'))
    return false;
  std::streambuf* buffer = mTextStream->rdbuf();
  if (!buffer)
    return false;
  const char* first = OvStreamBufferAreas::next(buffer);
  const char* last = OvStreamBufferAreas::end(buffer);
  const char* at = first;
  uint64_t mantissa = lead == '-' ? 0 : static_cast<uint64_t>(lead - '0');
  int nbDigits = lead == '-' ? 0 : 1;
  int fraction = 0;
  bool point = false;
  while (at < last && *at >= '0' && *at <= '9') {
    mantissa = 10 * mantissa + static_cast<uint64_t>(*at - '0');
    ++nbDigits;
    ++at;
  }
  if (at < last && *at == '.') {
    point = true;
    ++at;
    while (at < last && *at >= '0' && *at <= '9') {
      mantissa = 10 * mantissa + static_cast<uint64_t>(*at - '0');
      ++nbDigits;
      ++fraction;
      ++at;
    }
  }
  if (at == last || nbDigits == 0 || *at == 'e' || *at == 'E')
    return false;
  // Only digits that the 64-bit sum holds whole count; the sum gives the double by itself
  // when it and the power of ten are both exact (one division then rounds correctly).
  number.mExact = nbDigits <= cMaxExactDigits;
  number.mNegative = lead == '-';
  number.mPoint = point;
  number.mMantissa = mantissa;
  number.mFraction = fraction;
  number.mHasToken = !number.mExact || mantissa > cMaxExactMantissa || fraction > cMaxExactPower;
  if (number.mHasToken) {
    mToken.clear();
    mToken.push_back(lead);
    mToken.append(first, static_cast<std::size_t>(at - first));
    // A lone point after the sign is not a number from_chars accepts.
    if (mToken.size() > 1 && mToken[0] == '-' && mToken[1] == '.')
      mToken.insert(1, 1, '0');
  }
  mCurrentCharacter = *at;
  mHasCharacter = true;
  mConsumed += static_cast<uint64_t>(at - first) + 1;
  OvStreamBufferAreas::pass(buffer, static_cast<std::size_t>(at - first) + 1);
  if (isSpaceCharacter(static_cast<unsigned char>(mCurrentCharacter)))
    nextCharacter();
  skipComma();
  return true;
}

double OvK4TextStream::toDouble(const OvNumberText& number) const
{
  if (!number.mExact || number.mHasToken)
    return tokenToDouble(mToken);
  double value = static_cast<double>(number.mMantissa);
  if (number.mFraction != 0)
    value /= cExactPowersOfTen[number.mFraction];
  return number.mNegative ? -value : value;
}

uint64_t OvK4TextStream::toUInt64(const OvNumberText& number, bool isSigned) const
{
  if (number.mExact && !number.mPoint && number.mMantissa <= uint64_t(std::numeric_limits<int64_t>::max()))
    return number.mNegative ? uint64_t(0) - number.mMantissa : number.mMantissa;
  if (number.mExact && !number.mHasToken)
    return wrapToUInt64(toDouble(number));
  return tokenToUInt64(mToken, isSigned);
}

bool OvK4TextStream::readDouble(double* value)
{
  OvNumberText number;
  if (!readNumber(number))
    return false;
  if (value)
    *value = toDouble(number);
  return true;
}

bool OvK4TextStream::readBoolean(bool& value)
{
  mIsWriting = false;
  if (!mHasCharacter || (mCurrentCharacter != 't' && mCurrentCharacter != 'f'))
    return false;
  const char* rest = mCurrentCharacter == 't' ? "rue" : "alse";
  value = mCurrentCharacter == 't';
  if (readChar()) {
    for (; *rest && mCurrentCharacter == *rest; ++rest) {
      if (!readChar())
        break;
    }
  }
  skipComma();
  return true;
}

bool OvK4TextStream::readIdentifier(std::string* key)
{
  mIsWriting = false;
  if (key)
    key->clear();
  if (topContext() == cArrayFlag)
    return true;
  if (!mHasCharacter || mCurrentCharacter != '"')
    return false;
  if (!readString(key))
    return false;
  if (mHasCharacter && mCurrentCharacter == ':') {
    nextCharacter();
    return true;
  }
  return false;
}

// Objects and arrays open and close the same way, each with its own bracket and context.
bool OvK4TextStream::readBeginContainer(std::string* key, char opening, int flag)
{
  readIdentifier(key);
  if (!mHasCharacter || mCurrentCharacter != opening || !pushContext(flag))
    return false;
  nextCharacter();
  return true;
}

bool OvK4TextStream::readEndContainer(char closing, int flag)
{
  mIsWriting = false;
  if (topContext() != flag || !mHasCharacter || mCurrentCharacter != closing)
    return false;
  nextCharacter();
  skipComma();
  mContextStack.pop_back();
  return true;
}

bool OvK4TextStream::readBeginObjectV4(std::string* key)
{
  return readBeginContainer(key, '{', cObjectFlag);
}

bool OvK4TextStream::readEndObjectV4()
{
  return readEndContainer('}', cObjectFlag);
}

bool OvK4TextStream::readBeginArrayV4(std::string* key)
{
  return readBeginContainer(key, '[', cArrayFlag);
}

bool OvK4TextStream::readEndArrayV4()
{
  return readEndContainer(']', cArrayFlag);
}

bool OvK4TextStream::readArray()
{
  if (topContext() == cObjectFlag)
    readIdentifier(nullptr);
  if (!readBeginArrayV4(nullptr))
    return false;
  // An empty array is read whole here: its reader, told that no element begins, reads none and
  // does not close it.
  if (mHasCharacter && mCurrentCharacter == ']') {
    readEndArrayV4();
    return false;
  }
  return true;
}

bool OvK4TextStream::readQuotedString(std::string& value)
{
  mIsValuelessIdentifier = false;
  if (!mHasCharacter || mCurrentCharacter != '"')
    return false;
  if (!readString(&value))
    return false;
  if (mHasCharacter && mCurrentCharacter == ':') {
    nextCharacter();
    if (!readString(&value))
      return false;
  }
  mIsValuelessIdentifier =
      value == OvFieldManager::cEmptyIdentifier || value == OvFieldManager::cNonSerializableIdentifier;
  return true;
}

bool OvK4TextStream::readEnum(const char** names, uint32_t nbNames, uint32_t& value)
{
  // A name, keyed or not; a value that has no name is written as its number, keyed or not.
  if (mHasCharacter && mCurrentCharacter == '"') {
    std::string name;
    if (!readString(&name))
      return false;
    const bool keyed = mHasCharacter && mCurrentCharacter == ':';
    if (keyed)
      nextCharacter();
    if (!keyed || (mHasCharacter && mCurrentCharacter == '"')) {
      if (keyed && !readString(&name))
        return false;
      for (uint32_t index = 0; names && index < nbNames; ++index) {
        if (names[index] && name == names[index]) {
          value = index;
          break;
        }
      }
      return true;
    }
  }
  OvNumberText number;
  if (!readNumber(number) || number.mNegative || number.mPoint)
    return false;
  const uint64_t wide = toUInt64(number, false);
  if (wide > std::numeric_limits<uint32_t>::max())
    return false;
  value = static_cast<uint32_t>(wide);
  return true;
}

bool OvK4TextStream::readData(void* data, uint32_t size)
{
  if (!readIdentifier(nullptr) || !mHasCharacter || mCurrentCharacter != '"')
    return false;
  std::streambuf* buffer = mTextStream->rdbuf();
  const int eof = std::char_traits<char>::eof();
  char* bytes = static_cast<char*>(data);
  for (uint32_t index = 0; index < size; ++index) {
    int c = buffer->sbumpc();
    if (c == eof) {
      mHasCharacter = false;
      mCurrentCharacter = '\0';
      markTruncated();
      return false;
    }
    ++mConsumed;
    if (c == '"') {
      mCurrentCharacter = '"';
      nextCharacter();
      skipComma();
      return false;
    }
    if (c == '\\') {
      c = buffer->sbumpc();
      if (c == eof) {
        mHasCharacter = false;
        mCurrentCharacter = '\0';
        markTruncated();
        return false;
      }
      ++mConsumed;
    }
    if (c == '\n')
      ++mLine;
    if (bytes)
      bytes[index] = static_cast<char>(c);
  }
  const int closing = buffer->sbumpc();
  if (closing == eof) {
    mHasCharacter = false;
    mCurrentCharacter = '\0';
    markTruncated();
    return false;
  }
  ++mConsumed;
  if (closing != '"')
    return false;
  nextCharacter();
  skipComma();
  return true;
}

OvStream& OvK4TextStream::operator>>(OvVersion& value)
{
  if (!readBeginArrayV4(nullptr))
    return *this;
  double number = 0.0;
  if (readDouble(&number)) {
    value.setMajor(static_cast<unsigned char>(wrapToUInt64(number)));
    if (readDouble(&number)) {
      value.setMinor(static_cast<unsigned char>(wrapToUInt64(number)));
      if (readDouble(&number)) {
        value.setRevision(static_cast<unsigned short>(wrapToUInt64(number)));
        if (readDouble(&number))
          value.setBuild(static_cast<unsigned short>(wrapToUInt64(number)));
      }
    }
  }
  readEndArrayV4();
  return *this;
}

OvStream& OvK4TextStream::operator>>(OvColor& value)
{
  readIdentifier(nullptr);
  if (!readBeginArrayV4(nullptr))
    return *this;
  float* components[4] = {&value.red, &value.green, &value.blue, &value.alpha};
  for (float* component : components) {
    // A component without digits (a NaN, an infinity) is written as its word.
    double number = 0.0;
    if (mHasCharacter && mCurrentCharacter == '"') {
      std::string word;
      if (!readString(&word))
        break;
      number = wordToDouble(word);
    } else if (!readDouble(&number)) {
      break;
    }
    *component = static_cast<float>(number);
  }
  readEndArrayV4();
  return *this;
}

template <> OvStream& OvK4TextStream::readEncodedValue<std::string>(std::string& value)
{
  readQuotedString(value);
  return *this;
}

template <> OvStream& OvK4TextStream::readEncodedValue<bool>(bool& value)
{
  const bool keyed = readIdentifier(nullptr);
  value = true;
  if (readBoolean(value) || !keyed || (topContext() != cObjectFlag && topContext() != 0))
    return *this;
  // A string or a number under the key of a boolean is reported and passed over, so that the
  // entries after it read in step; the boolean is true, as for anything else in its place.
  if (mHasCharacter && mCurrentCharacter == '"') {
    std::string word;
    if (readString(&word))
      OvException::create("OvK4TextStream::operator>>(OvBoolean&) : a boolean was expected, found the string \"" +
                          word + "\".");
    return *this;
  }
  OvNumberText number;
  if (readNumber(number))
    OvException::create("OvK4TextStream::operator>>(OvBoolean&) : a boolean was expected, found a number.");
  return *this;
}

namespace {

// The words that stand for the numbers without digits.
bool isNumberWord(const std::string& word)
{
  return word == cNaN || word == cInfinity || word == cMinusInfinity;
}

void reportNotANumber(const std::string& found, const std::string& typeName = "OvDouble")
{
  OvException::create("OvK4TextStream::operator>>(" + typeName + "&) : a number was expected, found " + found + ".");
}

// The lookahead as a report names it; a NUL would cut the report's text.
std::string characterText(char character)
{
  if (character == '\0')
    return "a NUL character";
  return std::string("'") + character + "'";
}

// The name of an integer type in the reports: its width.
template <class T> std::string integerTypeName()
{
  return "OvInt" + std::to_string(sizeof(T) * 8);
}

} // namespace

// A value of another kind where a number belongs (a string, a boolean, an array) is reported
// and leaves the number as it was; a string is passed over, so that what follows reads on.
template <> OvStream& OvK4TextStream::readEncodedValue<double>(double& value)
{
  // A quoted word read as the value: a number without digits, or reported.
  const auto takeWord = [&value](const std::string& word) {
    if (isNumberWord(word))
      value = wordToDouble(word);
    else
      reportNotANumber("the string \"" + word + "\"");
  };
  if (topContext() == cObjectFlag || topContext() == 0) {
    // A quoted word is either the key of the value or one of the values without digits.
    if (mHasCharacter && mCurrentCharacter == '"') {
      std::string word;
      if (!readString(&word))
        return *this;
      if (!(mHasCharacter && mCurrentCharacter == ':')) {
        takeWord(word);
        return *this;
      }
      nextCharacter();
    }
  }
  if (mHasCharacter && mCurrentCharacter == '"') {
    std::string word;
    if (readString(&word))
      takeWord(word);
    return *this;
  }
  double read = 0.0;
  if (readDouble(&read)) {
    // Infinities are written as words: digits that give one stand for a number out of range.
    if (std::isinf(read))
      reportNotANumber("a number beyond the range of a double");
    else
      value = read;
    return *this;
  }
  // Every number is written with its digits: where they are missing the value is cut or
  // damaged.
  if (!mHasCharacter) {
    reportNotANumber("the end of the input");
    return *this;
  }
  if (isDelim()) {
    reportNotANumber(characterText(mCurrentCharacter));
    // The comma is the missing value's own, as for an integer: passed over, the values after
    // it read in their places.
    skipComma();
    return *this;
  }
  if (mCurrentCharacter == 't' || mCurrentCharacter == 'f') {
    bool scratch = false;
    readBoolean(scratch);
    reportNotANumber(scratch ? "the boolean true" : "the boolean false");
    return *this;
  }
  reportNotANumber(characterText(mCurrentCharacter));
  return *this;
}

template <> OvStream& OvK4TextStream::readEncodedValue<float>(float& value)
{
  // Kept when no number stands there: the double holds every float exactly.
  double number = value;
  *this >> number;
  // Infinities are written as words: digits beyond the largest float stand for a number out of
  // its range, which leaves the value as it was.
  if (std::isfinite(number) && std::isinf(static_cast<float>(number))) {
    reportNotANumber("a number beyond the range of a float", "OvFloat");
    return *this;
  }
  value = static_cast<float>(number);
  return *this;
}

bool OvK4TextStream::readIntegerKey(const std::string& typeName)
{
  mIsWriting = false;
  // Inside an array no key stands: a string in an element's place is passed over, so that the
  // elements after it read, as the double reader does; another element that is no number
  // ends the array's loop.
  if (topContext() != cObjectFlag && topContext() != 0) {
    if (!(mHasCharacter && mCurrentCharacter == '"'))
      return true;
    std::string word;
    if (readString(&word))
      reportNotANumber("the string \"" + word + "\"", typeName);
    return false;
  }
  // A quoted word is either the key of the value or a string in its place; so is a second
  // one after a key.
  for (bool keyRead = false; mHasCharacter && mCurrentCharacter == '"'; keyRead = true) {
    std::string word;
    if (!readString(&word))
      return false;
    if (keyRead || !(mHasCharacter && mCurrentCharacter == ':')) {
      reportNotANumber("the string \"" + word + "\"", typeName);
      return false;
    }
    nextCharacter();
  }
  return true;
}

void OvK4TextStream::passMissingInteger(const std::string& typeName)
{
  if (!mHasCharacter) {
    reportNotANumber("the end of the input", typeName);
    return;
  }
  if (mCurrentCharacter == ']' || mCurrentCharacter == '}')
    return;
  reportNotANumber(characterText(mCurrentCharacter), typeName);
  // The comma after a value that is missing is that value's own: passed over, the values
  // after it read in their places.
  skipComma();
}

void OvK4TextStream::passMissingObjectNumber(const char* reader)
{
  if (!mHasCharacter || mCurrentCharacter != ',')
    return;
  OvException::create(std::string(reader) + " : an object number was expected, found ','.");
  skipComma();
}

// An integer keeps its value, reported, when something else stands where it belongs. A string
// is passed over, in an object or an array, and so is a comma; anything else is left for the
// reader after it (an element loop ends on it).
template <class T> OvStream& OvK4TextStream::readSigned(T& value)
{
  if (!readIntegerKey(integerTypeName<T>()))
    return *this;
  OvNumberText number;
  if (readNumber(number)) {
    const uint64_t bits = toUInt64(number, true);
    value = static_cast<T>(sizeof(T) < 4 ? static_cast<int32_t>(static_cast<uint32_t>(bits)) : bits);
  } else {
    passMissingInteger(integerTypeName<T>());
  }
  return *this;
}

template <class T> OvStream& OvK4TextStream::readUnsigned(T& value)
{
  if (!readIntegerKey(integerTypeName<T>()))
    return *this;
  OvNumberText number;
  if (readNumber(number))
    value = static_cast<T>(toUInt64(number, false));
  else
    passMissingInteger(integerTypeName<T>());
  return *this;
}

template <> OvStream& OvK4TextStream::readEncodedValue<unsigned long long>(unsigned long long& value)
{
  return readUnsigned(value);
}
template <> OvStream& OvK4TextStream::readEncodedValue<unsigned int>(unsigned int& value)
{
  return readUnsigned(value);
}
template <> OvStream& OvK4TextStream::readEncodedValue<unsigned short>(unsigned short& value)
{
  return readUnsigned(value);
}
template <> OvStream& OvK4TextStream::readEncodedValue<unsigned char>(unsigned char& value)
{
  return readUnsigned(value);
}
template <> OvStream& OvK4TextStream::readEncodedValue<long long>(long long& value)
{
  return readSigned(value);
}
template <> OvStream& OvK4TextStream::readEncodedValue<int>(int& value)
{
  return readSigned(value);
}
template <> OvStream& OvK4TextStream::readEncodedValue<short>(short& value)
{
  return readSigned(value);
}

template <> OvStream& OvK4TextStream::readEncodedValue<char>(char& value)
{
  signed char number = static_cast<signed char>(value);
  readSigned(number);
  value = static_cast<char>(number);
  return *this;
}

bool OvK4TextStream::readElementSeparator()
{
  if (!mHasCharacter || mCurrentCharacter == ']' || mCurrentCharacter == '}')
    return false;
  // An element that read nothing (a string where an identifier or a number belongs, a
  // character no value starts with) would be read again and again by its reader's loop: the
  // document is not well formed, and the reading fails.
  const std::size_t depth = mContextStack.size();
  if (mHasSeparatorMark && mSeparatorConsumed == mConsumed && mSeparatorDepth == depth) {
    markTruncated();
    return false;
  }
  mHasSeparatorMark = true;
  mSeparatorConsumed = mConsumed;
  mSeparatorDepth = depth;
  return true;
}

bool OvK4TextStream::readField(const std::string& name)
{
  const bool isValuelessIdentifier = mIsValuelessIdentifier;
  mIsValuelessIdentifier = false;
  if (isValuelessIdentifier && name == cFieldValueName)
    return false;
  return mHasCharacter && mCurrentCharacter != ']' && mCurrentCharacter != '}';
}

bool OvK4TextStream::readAttribute(const std::string& /*name*/)
{
  return false;
}
bool OvK4TextStream::readHeader()
{
  return true;
}
bool OvK4TextStream::readBody()
{
  return true;
}
void OvK4TextStream::readComment() {}
// The value of a field whose type this program does not know: passed over whole, so that
// what follows it reads in place.
void OvK4TextStream::skipCurrentObject()
{
  skipValue();
}
void OvK4TextStream::getNextField(std::string& /*name*/) const {}
void OvK4TextStream::getField(std::string& /*name*/) const {}

const std::string& OvK4TextStream::getCurrentField() const
{
  static const std::string empty;
  return empty;
}

bool OvK4TextStream::internalReadObject(const OvType*& /*type*/, std::string& /*typeName*/)
{
  return false;
}

void OvK4TextStream::setStep(float /*step*/) {}
void OvK4TextStream::checkProgress() {}
void OvK4TextStream::cancelLoading() {}
bool OvK4TextStream::hasToCancelLoading() const
{
  return false;
}
float OvK4TextStream::getProgress() const
{
  return 0.0f;
}

template class OvStreamOperators<OvK4TextStream, OvK4Stream>;

} // namespace OvFoundation
