#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvStreamOperators.hpp"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvStringFunctions.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvLookAheadBuffer.h"

#include <boost/algorithm/string/replace.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace OvFoundation {

const char OvK3TextStream::msTabulation = '\t';
const std::string OvK3TextStream::msObjectVersionSeparator = ".";
const char OvK3TextStream::msQuotedString = '"';
const char OvK3TextStream::msEndl = '\n';
const char OvK3TextStream::msSeparator = ' ';
const char OvK3TextStream::msElementSeparator = ' ';
const std::string OvK3TextStream::msNullValue = "null";
const std::string OvK3TextStream::msBeginNodeStart = "<";
const std::string OvK3TextStream::msBeginNodeClose = ">";
const std::string OvK3TextStream::msEndNodeStart = "</";
const std::string OvK3TextStream::msEndNodeClose = ">";
const std::string OvK3TextStream::msAttributeStart = "=\"";
const char OvK3TextStream::msAttributeClose = '"';
const std::string OvK3TextStream::msBeginArray = "<array>";
const std::string OvK3TextStream::msEndArray = "</array>";
const std::string OvK3TextStream::msBeginComment = "<!--";
const std::string OvK3TextStream::msEndComment = "-->";
const std::string OvK3TextStream::msNaN = "NaN";
const std::string OvK3TextStream::msInfinity = "inf";
const std::string OvK3TextStream::msMinusInfinity = "-inf";
const std::string OvK3TextStream::msIso88591Declaration =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>";
const std::string OvK3TextStream::msUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>";
const std::string* OvK3TextStream::msDeclaration = &OvK3TextStream::msIso88591Declaration;

namespace {

typedef std::streambuf::traits_type OvTraits;

const std::string cByteOrderMark = "\xEF\xBB\xBF";

// The white space of the classic locale, which the number extraction skips too.
constexpr bool isWhiteSpace(int character)
{
  return character == ' ' || (character >= '\t' && character <= '\r');
}

// The same for one byte of the window, by table.
struct OvWhiteSpaceTable
{
  constexpr OvWhiteSpaceTable()
    : mIsWhiteSpace()
  {
    for (int character = 0; character < 256; ++character)
      mIsWhiteSpace[character] = isWhiteSpace(character);
  }
  bool mIsWhiteSpace[256];
};

constexpr OvWhiteSpaceTable cWhiteSpace;

inline bool isWhiteSpaceByte(char character)
{
  return cWhiteSpace.mIsWhiteSpace[static_cast<unsigned char>(character)];
}

// The first byte of [next, end) that is white space, or that is not.
inline const char* findWhiteSpace(const char* next, const char* end)
{
  while (next != end && !isWhiteSpaceByte(*next))
    ++next;
  return next;
}

inline const char* skipWhiteSpace(const char* next, const char* end)
{
  while (next != end && isWhiteSpaceByte(*next))
    ++next;
  return next;
}

bool endsWith(const std::string& text, char character)
{
  return !text.empty() && text.back() == character;
}

// The leading decimal number of the text, as atoi reads it, 0 for text that is not a
// number; computed in unsigned arithmetic so that any length of digits stays defined.
int32_t parseDecimal(const std::string& text)
{
  std::string::size_type index = 0;
  while (index < text.size() && isWhiteSpace(static_cast<unsigned char>(text[index])))
    ++index;
  bool negative = false;
  if (index < text.size() && (text[index] == '-' || text[index] == '+'))
    negative = text[index++] == '-';
  uint32_t value = 0;
  for (; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index)
    value = value * 10u + static_cast<uint32_t>(text[index] - '0');
  if (negative)
    value = 0u - value;
  return static_cast<int32_t>(value);
}

// Matched against whole lines while skipping: each line of a document is one tag at most.
const OvRegexp& endTagExpression()
{
  static const OvRegexp expression(std::string("^") + "</" + "[^<>]+" + ">" + "$", true);
  return expression;
}

const OvRegexp& startTagExpression()
{
  static const OvRegexp expression(std::string("^") + "<" + "[^<>]+" + ">" + "$", true);
  return expression;
}

// Whether a word or line is the end tag of an object: "</", a type name, '.', the class
// version in digits, '>'. The end tags of fields and class levels carry no version.
bool isObjectEndTag(const std::string& word)
{
  if (word.size() < 6 || word.compare(0, 2, "</") != 0 || word.back() != '>')
    return false;
  const std::size_t point = word.rfind('.');
  if (point == std::string::npos || point < 3 || point + 2 >= word.size())
    return false;
  for (std::size_t index = point + 1; index + 1 < word.size(); ++index)
    if (word[index] < '0' || word[index] > '9')
      return false;
  return true;
}

// Whether a line of a value, begun inside a quoted string or not, ends inside one. A quoted
// string in the writer's form (code 1, a double quote, backslash escapes) begins a value: at
// the start of the line or after blanks that follow another string.
bool endsInQuotedString(const std::string& line, bool inString)
{
  bool atValueStart = true;
  for (std::size_t index = 0; index < line.size(); ++index) {
    const char current = line[index];
    if (inString) {
      if (current == '\\')
        ++index;
      else if (current == '"') {
        inString = false;
        atValueStart = true;
      }
    } else if (current == '\x01' && atValueStart && index + 1 < line.size() && line[index + 1] == '"') {
      inString = true;
      ++index;
    } else if (current != ' ' && current != '\t')
      atValueStart = false;
  }
  return inString;
}

} // namespace

OvK3TextStream::OvK3TextStream(std::streambuf* buffer)
  : OvStreamOperators(buffer)
  , mTextStream(new std::iostream(mStreamBuffer))
  , mOutput(new std::ostream(buffer))
  , mHeaderEntryCount(0)
  , mIsLineStart(false)
  , mEscape(false)
  , mIsAtFieldValue(false)
  , mIsEmptyTextHeld(false)
  , mLastConsumed(0)
  , mIsTruncationReported(false)
{
  // Numbers are written and read in the C locale whatever the process's locale is.
  for (std::ios* stream : {static_cast<std::ios*>(mTextStream.get()), static_cast<std::ios*>(mOutput.get())}) {
    stream->imbue(std::locale::classic());
    stream->precision(22);
    stream->setf(std::ios_base::showpoint);
  }
}

OvK3TextStream::~OvK3TextStream() {}

void OvK3TextStream::setXMLEncodingInformation(OvEncoding encoding)
{
  msDeclaration = encoding == eIso88591 ? &msIso88591Declaration : &msUtf8Declaration;
}

bool OvK3TextStream::save(const std::string& headerFieldName, const std::vector<const OvObject*>& objects)
{
  const bool saved = OvK3Stream::save(headerFieldName, objects);
  mOutput->flush();
  if (mOutput->bad() || mTextStream->bad()) {
    OvException::create("Not all the bytes were written in the stream in OvK3TextStream::save().");
    return false;
  }
  return saved;
}

void OvK3TextStream::setFloatPrecision(unsigned int precision)
{
  mTextStream->precision(static_cast<std::streamsize>(precision));
  mOutput->precision(static_cast<std::streamsize>(precision));
}

bool OvK3TextStream::isEOF() const
{
  return mTextStream->eof();
}

bool OvK3TextStream::isGood() const
{
  return mTextStream->good() && mOutput->good();
}

bool OvK3TextStream::isAtEndOfInput() const
{
  return OvStream::isEOF();
}

bool OvK3TextStream::canRead() const
{
  return mStreamBuffer != nullptr && !mTextStream->fail();
}

// ---------------------------------------------------------------------------------------
// Words

inline void OvK3TextStream::clearReadState() const
{
  if (mTextStream->rdstate() != std::ios_base::goodbit)
    mTextStream->clear();
}

inline bool OvK3TextStream::skipWhiteSpaceInWindow() const
{
  // Mostly one line end or none before the next word.
  const char* const start = mLookAhead->getWindowNext();
  const char* const end = mLookAhead->getWindowEnd();
  const char* const next = skipWhiteSpace(start, end);
  if (next != end) {
    mLookAhead->consume(static_cast<std::size_t>(next - start));
    return true;
  }
  return skipWhiteSpaceAcrossWindows();
}

bool OvK3TextStream::skipWhiteSpaceAcrossWindows() const
{
  for (;;) {
    const char* const start = mLookAhead->getWindowNext();
    const char* const end = mLookAhead->getWindowEnd();
    const char* const next = skipWhiteSpace(start, end);
    mLookAhead->consume(static_cast<std::size_t>(next - start));
    if (next != end)
      return true;
    if (!mLookAhead->fill())
      return false;
  }
}

void OvK3TextStream::getString(std::string& word) const
{
  word.clear();
  mLastConsumed = 0;
  if (!mStreamBuffer)
    return;
  if (mLookAhead) {
    if (!skipWhiteSpaceInWindow())
      return;
    const char* const start = mLookAhead->getWindowNext();
    const char* const end = mLookAhead->getWindowEnd();
    const char* const next = findWhiteSpace(start, end);
    word.append(start, static_cast<std::size_t>(next - start));
    mLookAhead->consume(word.size());
    // A word that goes on past the window is taken in pieces, refilling in between.
    if (next == end) {
      while (mLookAhead->fill()) {
        const char* const pieceStart = mLookAhead->getWindowNext();
        const char* const pieceEnd = findWhiteSpace(pieceStart, mLookAhead->getWindowEnd());
        const std::size_t count = static_cast<std::size_t>(pieceEnd - pieceStart);
        word.append(pieceStart, count);
        mLookAhead->consume(count);
        if (pieceEnd != mLookAhead->getWindowEnd())
          break;
      }
    }
    mLastConsumed = word.size();
    return;
  }
  int character = mStreamBuffer->sgetc();
  while (!OvTraits::eq_int_type(character, OvTraits::eof()) && isWhiteSpace(character))
    character = mStreamBuffer->snextc();
  while (!OvTraits::eq_int_type(character, OvTraits::eof()) && !isWhiteSpace(character)) {
    word += OvTraits::to_char_type(character);
    character = mStreamBuffer->snextc();
  }
  mLastConsumed = word.size();
}

void OvK3TextStream::putBack(std::size_t count) const
{
  if (!mStreamBuffer || count == 0)
    return;
  mStreamBuffer->pubseekoff(-static_cast<std::streamoff>(count), std::ios_base::cur, std::ios_base::in);
  // A read that reached the end of the input no longer stands there.
  clearReadState();
}

std::string OvK3TextStream::peekWord() const
{
  std::string word;
  getString(word);
  putBack(mLastConsumed);
  return word;
}

void OvK3TextStream::readComment()
{
  if (mLookAhead) {
    // Only the word "<!--" opens a comment. Any other word would be read and put back,
    // which leaves the position after the white space before it, as here.
    if (!skipWhiteSpaceInWindow()) {
      mLastConsumed = 0;
      return;
    }
    const char* const next = mLookAhead->getWindowNext();
    const std::size_t available = static_cast<std::size_t>(mLookAhead->getWindowEnd() - next);
    const std::size_t opening = msBeginComment.size();
    const bool isOtherWord =
        next[0] != '<' || (available > opening && (std::memcmp(next, msBeginComment.data(), opening) != 0 ||
                                                   !isWhiteSpaceByte(next[opening])));
    if (isOtherWord) {
      // As putting a word back does: a read that reached the end no longer stands there.
      clearReadState();
      return;
    }
  }
  std::string word;
  for (;;) {
    getString(word);
    if (word != msBeginComment) {
      putBack(mLastConsumed);
      return;
    }
    do
      getString(word);
    while (!word.empty() && word != msEndComment);
    if (word.empty())
      return;
  }
}

void OvK3TextStream::getField(std::string& name) const
{
  const std::string word = peekWord();
  name = word.empty() ? word : word.substr(1);
  if (endsWith(name, '>'))
    name.pop_back();
}

void OvK3TextStream::getNextField(std::string& name) const
{
  const std::string word = peekWord();
  const int32_t section = getCurrentSection();
  if (section == eHeaderSection)
    name = word.size() >= 2 ? word.substr(0, word.size() - 2) : std::string();
  else if (section == eBodySection)
    getField(name);
  else
    name.clear();
}

const std::string& OvK3TextStream::getCurrentField() const
{
  static const std::string cNoField;
  return mFieldNameStack.empty() ? cNoField : mFieldNameStack.back();
}

void OvK3TextStream::formatXMLSymbols(std::string& text)
{
  boost::algorithm::replace_all(text, "&", "&amp;");
  boost::algorithm::replace_all(text, "\"", "&quot;");
  boost::algorithm::replace_all(text, "'", "&apos;");
  boost::algorithm::replace_all(text, "<", "&lt;");
  boost::algorithm::replace_all(text, ">", "&gt;");
  boost::algorithm::replace_all(text, "\n", "\\n");
  boost::algorithm::replace_all(text, "\t", "\\t");
  boost::algorithm::replace_all(text, "\r", "\\r");
}

std::string OvK3TextStream::formatHeaderValue(const std::string& value)
{
  std::string text;
  text.reserve(value.size() + 8);
  for (std::size_t index = 0; index < value.size(); ++index) {
    const char character = value[index];
    const char next = index + 1 < value.size() ? value[index + 1] : '\0';
    switch (character) {
    case '&':
      text += "&amp;";
      break;
    case '"':
      text += "&quot;";
      break;
    case '\'':
      text += "&apos;";
      break;
    case '<':
      text += "&lt;";
      break;
    case '>':
      text += "&gt;";
      break;
    case '\n':
      text += "\\n";
      break;
    case '\t':
      text += "\\t";
      break;
    case '\r':
      text += "\\r";
      break;
    case '\\':
      // A backslash that the reader would take, with the letter after it, for a control
      // character.
      if (next == 'n' || next == 't' || next == 'r')
        text += "&#92;";
      else
        text += character;
      break;
    case ' ':
    case '\v':
    case '\f':
      // The reader skips the white space before the value's first word.
      if (index == 0)
        text += character == ' ' ? "&#32;" : character == '\v' ? "&#11;" : "&#12;";
      else
        text += character;
      break;
    default:
      text += character;
      break;
    }
  }
  return text;
}

void OvK3TextStream::unformatXMLSymbols(std::string& text)
{
  // Every sequence replaced starts with one of these.
  if (std::none_of(text.begin(), text.end(), [](char character) { return character == '&' || character == '\\'; }))
    return;
  boost::algorithm::replace_all(text, "&quot;", "\"");
  boost::algorithm::replace_all(text, "&apos;", "'");
  boost::algorithm::replace_all(text, "&lt;", "<");
  boost::algorithm::replace_all(text, "&gt;", ">");
  boost::algorithm::replace_all(text, "\\n", "\n");
  boost::algorithm::replace_all(text, "\\t", "\t");
  boost::algorithm::replace_all(text, "\\r", "\r");
  boost::algorithm::replace_all(text, "&#32;", " ");
  boost::algorithm::replace_all(text, "&#11;", "\v");
  boost::algorithm::replace_all(text, "&#12;", "\f");
  boost::algorithm::replace_all(text, "&#92;", "\\");
  boost::algorithm::replace_all(text, "&amp;", "&");
}

// ---------------------------------------------------------------------------------------
// Writing

std::ostream& OvK3TextStream::output()
{
  if (mLookAhead)
    mLookAhead->handBack();
  mIsAtFieldValue = false;
  if (mIsEmptyTextHeld) {
    // More follows the empty text in its field: nothing would tell it from the white space
    // around the next value.
    mIsEmptyTextHeld = false;
    mOutput->put('\x01');
    mOutput->put(msQuotedString);
    mOutput->put(msQuotedString);
  }
  return *mOutput;
}

void OvK3TextStream::text(const std::string& characters)
{
  output().write(characters.data(), static_cast<std::streamsize>(characters.size()));
  mIsLineStart = false;
}

void OvK3TextStream::text(char character)
{
  output().put(character);
  mIsLineStart = false;
}

void OvK3TextStream::writeEndl()
{
  mIsWriting = true;
  if (!mIsLineStart)
    output().put(msEndl);
  mIsLineStart = true;
}

void OvK3TextStream::writeSeparator()
{
  mIsWriting = true;
  text(msSeparator);
}

void OvK3TextStream::writeElementSeparator()
{
  text(msElementSeparator);
}

void OvK3TextStream::writeNull()
{
  mIsWriting = true;
  text(msNullValue);
}

void OvK3TextStream::writeEnum(uint32_t value, const char** names)
{
  mIsWriting = true;
  writeText(names && names[value] ? std::string(names[value]) : std::string());
}

void OvK3TextStream::writeComment(const std::string& comment)
{
  writeEndl();
  text(msBeginComment);
  text(msSeparator);
  text(comment);
  text(msSeparator);
  text(msEndComment);
  writeEndl();
}

void OvK3TextStream::writeQuotedString(const std::string& value)
{
  std::string quoted = value;
  boost::algorithm::replace_all(quoted, "\\", "\\\\");
  boost::algorithm::replace_all(quoted, "\"", "\\\"");
  if (mEscape)
    formatXMLSymbols(quoted);
  text('\x01');
  text(msQuotedString);
  text(quoted);
  text(msQuotedString);
}

bool OvK3TextStream::writeData(const void* data, uint32_t size)
{
  if (!data) {
    OvException::create("The buffer where to get data is NULL in OvK3TextStream::writeData().");
    return false;
  }
  text(msQuotedString);
  output().write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  text(msQuotedString);
  writeEndl();
  return true;
}

void OvK3TextStream::writeStreamHeader()
{
  text(*msDeclaration);
  writeEndl();
}

void OvK3TextStream::writeTypeVersion(const OvType& type)
{
  beginField(type.getName());
  *this << static_cast<unsigned char>(type.getVersion());
  endField();
}

template <> OvStream& OvK3TextStream::writeEncodedValue<OvStream::OvManipulator>(OvManipulator manipulator)
{
  if (manipulator) {
    output() << manipulator;
    // A manipulator that sets a format sets it for reading too, as on one text stream.
    mTextStream->flags(mOutput->flags());
    mTextStream->precision(mOutput->precision());
  }
  mIsLineStart = false;
  return *this;
}

template <> OvStream& OvK3TextStream::writeEncodedValue<const std::string&>(const std::string& value)
{
  if (mEscape) {
    text(formatHeaderValue(value));
  } else if (!value.empty() || mFieldNameStack.empty() || getCurrentSection() != eBodySection) {
    // Outside the fields (text reports printed through the stream) a text is just its
    // characters.
    text(value);
  } else if (mIsAtFieldValue) {
    // The whole value of its field is the empty line between the tags; whether more follows
    // is known at the next output.
    mIsAtFieldValue = false;
    mIsEmptyTextHeld = true;
    mIsLineStart = false;
  } else {
    // Among other values (in an array, after a separator) an empty text written as nothing
    // would be lost: it takes the quoted form, which the reader gives back empty.
    writeQuotedString(value);
  }
  return *this;
}

template <> OvStream& OvK3TextStream::writeEncodedValue<const char*>(const char* value)
{
  return *this << std::string(value ? value : "");
}

template <> OvStream& OvK3TextStream::writeEncodedValue<bool>(bool value)
{
  text(value ? '1' : '0');
  return *this;
}

template <class T> void OvK3TextStream::writeFloatingPoint(T value)
{
  if (std::isnan(value))
    text(msNaN);
  else if (std::isinf(value))
    text(value < 0 ? msMinusInfinity : msInfinity);
  else
    output() << value;
  mIsLineStart = false;
}

template <> OvStream& OvK3TextStream::writeEncodedValue<double>(double value)
{
  writeFloatingPoint(value);
  return *this;
}

template <> OvStream& OvK3TextStream::writeEncodedValue<float>(float value)
{
  writeFloatingPoint(value);
  return *this;
}

namespace {

template <class T> std::string decimal(T value)
{
  char digits[24];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), value);
  return std::string(digits, result.ptr);
}

} // namespace

template <> OvStream& OvK3TextStream::writeEncodedValue<unsigned long long>(unsigned long long value)
{
  text(decimal(value));
  return *this;
}

template <> OvStream& OvK3TextStream::writeEncodedValue<unsigned int>(unsigned int value)
{
  text(decimal(value));
  return *this;
}

template <> OvStream& OvK3TextStream::writeEncodedValue<unsigned short>(unsigned short value)
{
  text(decimal(static_cast<unsigned int>(value)));
  return *this;
}

template <> OvStream& OvK3TextStream::writeEncodedValue<unsigned char>(unsigned char value)
{
  text(decimal(static_cast<unsigned int>(value)));
  return *this;
}

template <> OvStream& OvK3TextStream::writeEncodedValue<long long>(long long value)
{
  text(decimal(value));
  return *this;
}

template <> OvStream& OvK3TextStream::writeEncodedValue<int>(int value)
{
  text(decimal(value));
  return *this;
}

template <> OvStream& OvK3TextStream::writeEncodedValue<short>(short value)
{
  text(decimal(static_cast<int>(value)));
  return *this;
}

template <> OvStream& OvK3TextStream::writeEncodedValue<char>(char value)
{
  text(value);
  return *this;
}

void OvK3TextStream::beginField(const std::string& name)
{
  mIsWriting = true;
  const int32_t section = getCurrentSection();
  if (section == eHeaderSection) {
    text(msSeparator);
    text(name);
    text(msAttributeStart);
    text(msSeparator);
    ++mHeaderEntryCount;
    mEscape = true;
  } else if (section == eBodySection) {
    writeEndl();
    text(msBeginNodeStart);
    text(name);
    text(msBeginNodeClose);
    writeEndl();
    mIsAtFieldValue = true;
  }
  mFieldNameStack.push_back(name);
}

void OvK3TextStream::endField()
{
  if (mIsWriting) {
    const int32_t section = getCurrentSection();
    if (section == eHeaderSection) {
      mEscape = false;
      text(msSeparator);
      text(msAttributeClose);
      text(msSeparator);
    } else if (section == eBodySection && !mFieldNameStack.empty()) {
      // An empty text that is the field's whole value stays the empty line before the end tag.
      mIsEmptyTextHeld = false;
      writeEndl();
      text(msEndNodeStart);
      text(mFieldNameStack.back());
      text(msEndNodeClose);
      writeEndl();
    }
  } else {
    readWord(mWord);
    mEscape = false;
    if (mWord.empty())
      reportTruncation("endField");
  }
  if (mFieldNameStack.empty()) {
    OvException::create("Field stack underflow in OvK3TextStream::endField()");
    return;
  }
  mFieldNameStack.pop_back();
}

void OvK3TextStream::beginObject(const OvObject* object)
{
  mIsWriting = true;
  noteWrittenObjectDepth();
  OvObjectRecord record;
  record.mObject = object;
  if (object) {
    record.mType = &object->getObjectType();
    record.mTypeVersion = record.mType->getVersion();
  }
  int id = -1;
  record.mNeedBody = getPersistentId(object, id);
  record.mPersistentId = id;
  writeEndl();
  text(msBeginNodeStart);
  text(record.mType ? record.mType->getName() : std::string());
  text(msObjectVersionSeparator);
  text(decimal(static_cast<unsigned int>(record.mTypeVersion)));
  mObjectStack.push_back(record);
}

void OvK3TextStream::beginHeader()
{
  mIsWriting = true;
  mSectionStack.push_back(eHeaderSection);
  mHeaderEntryCount = 0;
  if (mObjectStack.empty()) {
    OvException::create("Cannot begin an header section without current object.");
    return;
  }
  const OvObjectRecord& record = mObjectStack.back();
  beginField(record.mNeedBody ? msDefField : msUseField);
  *this << static_cast<int>(record.mPersistentId);
  endField();
}

void OvK3TextStream::endHeader()
{
  if (mIsWriting) {
    text(msBeginNodeClose);
    writeEndl();
  } else if (mHeaderEntryCount != 0) {
    readClosingWord("endHeader");
  }
  if (mSectionStack.empty()) {
    OvException::create("Section stack underflow in OvK3TextStream::endHeader()");
    return;
  }
  if (mSectionStack.back() != eHeaderSection) {
    OvException::create("Missing end header section in OvK3TextStream::endHeader()");
    return;
  }
  mSectionStack.pop_back();
}

void OvK3TextStream::beginBody()
{
  mIsWriting = true;
  mSectionStack.push_back(eBodySection);
}

void OvK3TextStream::endBody()
{
  if (mSectionStack.empty()) {
    OvException::create("Section stack underflow in OvK3TextStream::endBody()");
    return;
  }
  if (mSectionStack.back() != eBodySection) {
    OvException::create("Missing end body section in OvK3TextStream::endBody()");
    return;
  }
  mSectionStack.pop_back();
}

void OvK3TextStream::endObject()
{
  if (mObjectStack.empty()) {
    if (!mIsWriting)
      readClosingWord("endObject");
    OvException::create("Object stack underflow in OvK3TextStream::endObject()");
    return;
  }
  if (mIsWriting) {
    const OvObjectRecord& record = mObjectStack.back();
    writeEndl();
    text(msEndNodeStart);
    text(record.mType ? record.mType->getName() : std::string());
    text(msObjectVersionSeparator);
    text(decimal(static_cast<unsigned int>(record.mTypeVersion)));
    text(msEndNodeClose);
    writeEndl();
  } else {
    // What the object's reader left (a newer writer's field, a field it stopped in) is passed
    // over up to the object's end tag, so that what follows reads as written.
    readComment();
    if (!isAtEndOfInput()) {
      const std::string word = peekWord();
      if (!word.empty() && !isObjectEndTag(word) && mStreamBuffer) {
        // Without an end tag ahead the text is too damaged to tell where the object ends: it
        // is then read on from here.
        const std::streampos here = mStreamBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
        if (passOverLines(true))
          OvException::create("OvK3TextStream::endObject() : The object holds more than its reader read - "
                              "passing over the rest.");
        else if (here != std::streampos(std::streamoff(-1)))
          mStreamBuffer->pubseekpos(here, std::ios_base::in);
        mTextStream->clear();
      }
    }
    readClosingWord("endObject");
  }
  mObjectStack.pop_back();
  checkProgress();
}

void OvK3TextStream::beginArray()
{
  mIsWriting = true;
  text(msBeginArray);
  writeEndl();
}

void OvK3TextStream::endArray()
{
  if (mIsWriting) {
    writeEndl();
    text(msEndArray);
    writeEndl();
  } else {
    readClosingWord("endArray");
  }
}

void OvK3TextStream::beginAttribute(const std::string& name)
{
  // Reopens the start tag just closed: over its ">" and line end.
  backward(2);
  text(msSeparator);
  text(name);
  text(msAttributeStart);
  text(msSeparator);
  mEscape = true;
}

void OvK3TextStream::endAttribute()
{
  mEscape = false;
  if (mIsWriting) {
    text(msSeparator);
    text(msAttributeClose);
    text(msSeparator);
    text(msBeginNodeClose);
  } else {
    std::string word;
    getString(word);
    getString(word);
    if (word != msBeginNodeClose)
      putBack(mLastConsumed);
  }
}

// ---------------------------------------------------------------------------------------
// Reading

void OvK3TextStream::readClosingWord(const char* where)
{
  getString(mWord);
  if (mWord.empty())
    reportTruncation(where);
}

void OvK3TextStream::reportTruncation(const char* where)
{
  // Once: every closing operation after the end of a truncated document would say the same.
  if (mIsTruncationReported)
    return;
  mIsTruncationReported = true;
  OvException::create(std::string("End of file in OvK3TextStream::") + where + "().");
}

bool OvK3TextStream::readStreamHeader()
{
  mIsWriting = false;
  std::string line;
  if (!mStreamBuffer)
    return false;
  // One line; a hostile first "line" is bounded by the input itself.
  for (int character = mStreamBuffer->sbumpc(); !OvTraits::eq_int_type(character, OvTraits::eof());
       character = mStreamBuffer->sbumpc()) {
    if (character == '\n')
      break;
    line += OvTraits::to_char_type(character);
  }
  trim(line);
  if (line.compare(0, cByteOrderMark.size(), cByteOrderMark) == 0)
    return line.substr(cByteOrderMark.size()) == msUtf8Declaration;
  return line == msUtf8Declaration || line == msIso88591Declaration;
}

bool OvK3TextStream::readField(const std::string& name)
{
  if (isAtEndOfInput())
    return false;
  std::string& word = mWord;
  readWord(word);
  const std::size_t consumed = mLastConsumed;
  const int32_t section = getCurrentSection();
  // A header entry is the name and '="'; a body field a start tag.
  std::string_view fieldName;
  if (section == eHeaderSection) {
    if (word.size() >= 2)
      fieldName = std::string_view(word).substr(0, word.size() - 2);
  } else if (section == eBodySection) {
    if (!word.empty())
      fieldName = std::string_view(word).substr(1);
    if (!fieldName.empty() && fieldName.back() == '>')
      fieldName.remove_suffix(1);
  }
  mIsWriting = false;
  if (!word.empty() && fieldName == name) {
    if (section == eHeaderSection) {
      ++mHeaderEntryCount;
      mEscape = true;
    }
    mFieldNameStack.push_back(name);
    return true;
  }
  putBack(consumed);
  return false;
}

bool OvK3TextStream::readAttribute(const std::string& name)
{
  mIsWriting = false;
  if (isAtEndOfInput())
    return false;
  std::string word;
  getString(word);
  if (word.size() >= 2 && word.substr(0, word.size() - 2) == name) {
    mEscape = true;
    return true;
  }
  putBack(mLastConsumed);
  return false;
}

bool OvK3TextStream::readHeader()
{
  mSectionStack.push_back(eHeaderSection);
  mIsWriting = false;
  // So that endHeader always consumes the ">" of the start tag.
  mHeaderEntryCount = 1;
  std::string value;
  if (readField(msDefField)) {
    *this >> value;
    const int32_t id = parseDecimal(value);
    endField();
    noteDefinedIdentifier(id);
    if (!mObjectStack.empty()) {
      mObjectStack.back().mPersistentId = id;
      mObjectStack.back().mNeedBody = true;
    }
  } else if (readField(msUseField)) {
    *this >> value;
    const int32_t id = parseDecimal(value);
    endField();
    // A reference to an identifier that names no object (never defined, or forgotten with an
    // object a failed read destroyed) is reported and read as a new object from its body. It
    // never defines the identifier: the record keeps no identifier, so the object is not
    // entered in the read identifier table, and a later reference cannot reach it (nor reach
    // it freed, once its reader has ended it).
    bool needBody = false;
    int32_t recordId = id;
    if (id < 0 || editMemoryPointer(id) == nullptr) {
      OvException::create("OvK3TextStream::readHeader() : Use of an undefined object.");
      needBody = true;
      recordId = -1;
    }
    if (!mObjectStack.empty()) {
      mObjectStack.back().mPersistentId = recordId;
      mObjectStack.back().mNeedBody = needBody;
    }
  }
  return true;
}

bool OvK3TextStream::readBody()
{
  mSectionStack.push_back(eBodySection);
  mIsWriting = false;
  mHeaderEntryCount = 0;
  return true;
}

bool OvK3TextStream::readArray()
{
  mIsWriting = false;
  std::string word;
  getString(word);
  getString(word);
  if (word == msEndArray)
    return false;
  putBack(mLastConsumed);
  return true;
}

bool OvK3TextStream::readElementSeparator()
{
  mIsWriting = false;
  getString(mWord);
  putBack(mLastConsumed);
  return !mWord.empty() && mWord != msEndArray && canRead();
}

bool OvK3TextStream::readSeparator()
{
  mIsWriting = false;
  return true;
}

bool OvK3TextStream::readNull()
{
  mIsWriting = false;
  getString(mWord);
  if (mWord == msNullValue)
    return true;
  putBack(mLastConsumed);
  return false;
}

bool OvK3TextStream::readEnum(const char** names, uint32_t nbNames, uint32_t& value)
{
  mIsWriting = false;
  std::string word;
  // A name that is not one word stands in the quoted form.
  const bool quoted = readQuotedText(word);
  if (!quoted)
    getString(word);
  if (!names || (word.empty() && !quoted) || nbNames == 0)
    return false;
  for (uint32_t index = 0; index < nbNames; ++index) {
    if (names[index] && word == names[index]) {
      value = index;
      return true;
    }
  }
  // A value that has no name is written as its number.
  if (word.empty() || word.size() > 10 ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const uint64_t number = std::stoull(word);
  if (number > std::numeric_limits<uint32_t>::max())
    return false;
  value = static_cast<uint32_t>(number);
  return true;
}

bool OvK3TextStream::readQuotedString(std::string& value)
{
  mIsWriting = false;
  if (!mStreamBuffer)
    return false;
  int character = mStreamBuffer->sgetc();
  while (!OvTraits::eq_int_type(character, OvTraits::eof()) && isWhiteSpace(character))
    character = mStreamBuffer->snextc();
  if (OvTraits::eq_int_type(character, OvTraits::eof()))
    return false;
  value.clear();
  mStreamBuffer->sbumpc();
  if (character == msQuotedString) {
    for (character = mStreamBuffer->sbumpc(); !OvTraits::eq_int_type(character, OvTraits::eof());
         character = mStreamBuffer->sbumpc()) {
      if (character == msQuotedString)
        break;
      value += OvTraits::to_char_type(character);
    }
    return true;
  }
  if (character != 1)
    return false;
  if (mStreamBuffer->sbumpc() != msQuotedString)
    return false;
  for (character = mStreamBuffer->sbumpc(); !OvTraits::eq_int_type(character, OvTraits::eof());
       character = mStreamBuffer->sbumpc()) {
    if (character == '\\') {
      character = mStreamBuffer->sbumpc();
      if (OvTraits::eq_int_type(character, OvTraits::eof()))
        return false;
      value += OvTraits::to_char_type(character);
      continue;
    }
    if (character == msQuotedString)
      return true;
    value += OvTraits::to_char_type(character);
  }
  return false;
}

bool OvK3TextStream::readData(void* data, uint32_t size)
{
  mIsWriting = false;
  if (!data) {
    OvException::create("The buffer where to store data is NULL in OvK3TextStream::readData().");
    return false;
  }
  if (isAtEndOfInput()) {
    OvException::create("End of file in OvK3TextStream::readData().");
    return false;
  }
  std::size_t taken = 0;
  int character = mStreamBuffer->sbumpc();
  ++taken;
  while (!OvTraits::eq_int_type(character, OvTraits::eof()) && isWhiteSpace(character)) {
    character = mStreamBuffer->sbumpc();
    ++taken;
  }
  if (OvTraits::eq_int_type(character, OvTraits::eof())) {
    OvException::create("End of file in OvK3TextStream::readData().");
    return false;
  }
  if (character != msQuotedString) {
    // Data is always written between quotes: what stands here is something else and is
    // left for the next read.
    if (mStreamBuffer->pubseekoff(-static_cast<std::streamoff>(taken), std::ios_base::cur, std::ios_base::in) ==
        std::streampos(std::streamoff(-1)))
      OvException::create("OvK3TextStream::readData() : couldn't replace previously read characters.");
    return false;
  }
  const std::streampos start = mStreamBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  const std::streamsize read = mStreamBuffer->sgetn(static_cast<char*>(data), static_cast<std::streamsize>(size));
  if (read != static_cast<std::streamsize>(size)) {
    OvException::create("OvK3TextStream::readData() : wrong read byte count.");
    return false;
  }
  // The data ends with its closing quote: any other character means that the quoted bytes are
  // not as many as the reader expects, and what was read is not the data (it may run into the
  // markup after it). The data is then passed over, up to the first quote that ends a line,
  // and refused.
  const int closing = mStreamBuffer->sbumpc();
  if (OvTraits::eq_int_type(closing, OvTraits::eof()) || closing == msQuotedString)
    return true;
  OvException::create("OvK3TextStream::readData() : The quoted data does not hold the " + std::to_string(size) +
                      " bytes expected - passing over it.");
  if (start == std::streampos(std::streamoff(-1)) ||
      mStreamBuffer->pubseekpos(start, std::ios_base::in) == std::streampos(std::streamoff(-1)))
    return false;
  for (int character = mStreamBuffer->sbumpc(); !OvTraits::eq_int_type(character, OvTraits::eof());
       character = mStreamBuffer->sbumpc()) {
    if (character != msQuotedString)
      continue;
    const int next = mStreamBuffer->sgetc();
    if (OvTraits::eq_int_type(next, OvTraits::eof()) || next == '\n' || next == '\r')
      break;
  }
  return false;
}

uint8_t OvK3TextStream::readTypeVersion(const OvType& type)
{
  if (readField(type.getName())) {
    *this >> mLastTypeVersionRead;
    endField();
  }
  return mLastTypeVersionRead;
}

bool OvK3TextStream::readQuotedText(std::string& value)
{
  if (!mStreamBuffer)
    return false;
  int character = mStreamBuffer->sgetc();
  while (!OvTraits::eq_int_type(character, OvTraits::eof()) && isWhiteSpace(character))
    character = mStreamBuffer->snextc();
  if (character != 1)
    return false;
  const std::streampos start = mStreamBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  std::string text;
  if (start == std::streampos(std::streamoff(-1)) || !readQuotedString(text)) {
    // Not the writer's form after all: the word is read as it stands.
    if (start != std::streampos(std::streamoff(-1)))
      mStreamBuffer->pubseekpos(start, std::ios_base::in);
    clearReadState();
    return false;
  }
  const std::streampos end = mStreamBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  mLastConsumed = static_cast<std::size_t>(end - start);
  value.swap(text);
  return true;
}

template <> OvStream& OvK3TextStream::readEncodedValue<std::string>(std::string& value)
{
  mIsWriting = false;
  if (readEmptyText()) {
    value.clear();
    mLastConsumed = 0;
    return *this;
  }
  readWord(value);
  return *this;
}

bool OvK3TextStream::readEmptyText()
{
  if (!mStreamBuffer || mFieldNameStack.empty() || getCurrentSection() != eBodySection)
    return false;
  std::string skipped;
  int character = mStreamBuffer->sgetc();
  while (!OvTraits::eq_int_type(character, OvTraits::eof()) && isWhiteSpace(character)) {
    skipped += OvTraits::to_char_type(character);
    character = mStreamBuffer->snextc();
  }
  std::string word;
  while (!OvTraits::eq_int_type(character, OvTraits::eof()) && !isWhiteSpace(character)) {
    word += OvTraits::to_char_type(character);
    character = mStreamBuffer->snextc();
  }
  // The writer puts an empty text as an empty line between the start tag's line and the end
  // tag's (a line end may be a carriage return and a line feed); a text that happens to be
  // the end tag stands on a line of its own instead.
  const bool empty = std::count(skipped.begin(), skipped.end(), '\n') >= 2 &&
                     word == msEndNodeStart + mFieldNameStack.back() + msEndNodeClose;
  // The end tag is left to endField.
  putBack(empty ? word.size() : skipped.size() + word.size());
  return empty;
}

void OvK3TextStream::readWord(std::string& value)
{
  mIsWriting = false;
  readComment();
  if (getCurrentSection() != eHeaderSection && readQuotedText(value))
    return;
  getString(value);
  if (getCurrentSection() != eHeaderSection)
    return;
  std::size_t consumed = mLastConsumed;
  bool appended = false;
  while (!endsWith(value, msQuotedString) && value != msBeginNodeClose) {
    const int character = mStreamBuffer ? mStreamBuffer->sbumpc() : OvTraits::eof();
    if (OvTraits::eq_int_type(character, OvTraits::eof()))
      break;
    value += OvTraits::to_char_type(character);
    ++consumed;
    appended = true;
  }
  if (appended && endsWith(value, msQuotedString)) {
    // The value's closing quote is the next word, for endField.
    putBack(1);
    --consumed;
    value.erase(value.size() >= 2 ? value.size() - 2 : 0);
  }
  mLastConsumed = consumed;
  if (mEscape)
    unformatXMLSymbols(value);
}

void OvK3TextStream::checkEndOfInput(const char* typeName)
{
  if (mTextStream->eof())
    OvException::create(std::string("End of file in OvK3TextStream::operator>>(") + typeName + "&).");
}

namespace {

// Numbers are read in place in the look-ahead window, exactly as the C++ stream extraction
// of the classic locale reads them: it takes the longest prefix of its grammar and then
// converts all of it or fails, leaving the value as it was. Each scanner below returns
// false, having decided nothing, when that prefix may go on past the window's end (the
// stream extraction then reads the number); otherwise it moves `next` over the prefix and
// sets `failed`, and on success the value.

bool isDigit(char character)
{
  return character >= '0' && character <= '9';
}

// An integer in base 10 as the extraction of V takes it: a sign, digits; a minus sign
// negates an unsigned value in its own arithmetic; past V's range it fails.
template <class V> bool scanInteger(const char*& next, const char* end, V& value, bool& failed)
{
  typedef typename std::make_unsigned<V>::type OvUnsigned;
  const char* position = next;
  if (position == end)
    return false;
  const bool negative = *position == '-';
  if ((negative || *position == '+') && ++position == end)
    return false;
  const OvUnsigned max = negative && std::is_signed<V>::value
                             ? static_cast<OvUnsigned>(0u - static_cast<OvUnsigned>(std::numeric_limits<V>::min()))
                             : static_cast<OvUnsigned>(std::numeric_limits<V>::max());
  const OvUnsigned maxBeforeDigit = max / 10u;
  OvUnsigned result = 0;
  bool hasDigits = false;
  bool overflow = false;
  while (isDigit(*position)) {
    const OvUnsigned digit = static_cast<OvUnsigned>(*position - '0');
    if (result > maxBeforeDigit) {
      overflow = true;
    } else {
      result = static_cast<OvUnsigned>(result * 10u);
      overflow |= result > max - digit;
      result = static_cast<OvUnsigned>(result + digit);
    }
    hasDigits = true;
    if (++position == end)
      return false;
  }
  next = position;
  failed = !hasDigits || overflow;
  if (!failed)
    value = static_cast<V>(negative ? static_cast<OvUnsigned>(0u - result) : result);
  return true;
}

// Whether the extraction of a floating-point number can take this character in some place.
bool isFloatingPointCharacter(char character)
{
  return isDigit(character) || character == '.' || character == 'e' || character == 'E' || character == '-' ||
         character == '+';
}

// The binary layout of a floating-point type, for building its values bit by bit.
template <class T> struct OvBinaryFormat;

template <> struct OvBinaryFormat<double>
{
  typedef uint64_t OvBits;
  static constexpr int cMantissaBits = 53;
  static constexpr int cExponentBias = 1023;
  static constexpr int cMaxBiasedExponent = 2046;
};

template <> struct OvBinaryFormat<float>
{
  typedef uint32_t OvBits;
  static constexpr int cMantissaBits = 24;
  static constexpr int cExponentBias = 127;
  static constexpr int cMaxBiasedExponent = 254;
};

typedef unsigned __int128 OvUInt128;

// Digits a 128-bit value always holds, and the largest power of 5 that the scaled division
// below can take (5^31 has 72 bits, and the dividend gets 54 bits more than the divisor).
constexpr int cMaxDecimalDigits = 38;
constexpr int cMaxFractionDigits = 31;

struct OvPowersOfFive
{
  constexpr OvPowersOfFive()
    : mPowers()
  {
    OvUInt128 power = 1;
    for (int exponent = 0; exponent <= cMaxFractionDigits; ++exponent) {
      mPowers[exponent] = power;
      power *= 5u;
    }
  }
  OvUInt128 mPowers[cMaxFractionDigits + 1];
};

constexpr OvPowersOfFive cPowersOfFive;

inline int bitLength(OvUInt128 value)
{
  const uint64_t high = static_cast<uint64_t>(value >> 64);
  if (high != 0)
    return 128 - __builtin_clzll(high);
  const uint64_t low = static_cast<uint64_t>(value);
  return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// Converts digits / 10^fractionDigits to the nearest T, ties to even, in integer arithmetic:
// digits / 10^n is (digits * 2^s / 5^n) * 2^-(s + n), the quotient taken with one or two
// bits more than T's mantissa (s may be negative: the bits shifted out only count as not
// zero), and the remainder and those bits deciding the rest. The values it takes lie between
// 10^-31 and 2^128, so T's exponent range matters only for float's largest ones: false, with
// nothing converted, when T cannot hold the value.
template <class T> bool convertDecimal(OvUInt128 digits, int fractionDigits, bool negative, T& value)
{
  typedef OvBinaryFormat<T> OvFormat;
  typedef typename OvFormat::OvBits OvBits;
  constexpr int mantissaBits = OvFormat::cMantissaBits;
  OvBits bits = 0;
  if (digits != 0) {
    const OvUInt128 divisor = cPowersOfFive.mPowers[fractionDigits];
    // The quotient gets mantissaBits + 1 or mantissaBits + 2 bits.
    const int shift = mantissaBits + 1 + bitLength(divisor) - bitLength(digits);
    OvUInt128 dividend;
    bool isInexact = false;
    if (shift >= 0) {
      dividend = digits << shift;
    } else {
      dividend = digits >> -shift;
      isInexact = (digits & ((OvUInt128(1) << -shift) - 1u)) != 0;
    }
    uint64_t quotient;
    if (fractionDigits == 0) {
      quotient = static_cast<uint64_t>(dividend);
    } else {
      quotient = static_cast<uint64_t>(dividend / divisor);
      isInexact |= dividend != quotient * divisor;
    }
    const int dropped = 64 - __builtin_clzll(quotient) - mantissaBits;
    uint64_t mantissa = quotient >> dropped;
    const uint64_t rest = quotient & ((uint64_t(1) << dropped) - 1u);
    const uint64_t half = uint64_t(1) << (dropped - 1);
    int exponent = dropped - shift - fractionDigits;
    if (rest > half || (rest == half && (isInexact || (mantissa & 1u) != 0))) {
      ++mantissa;
      if (mantissa >> mantissaBits != 0) {
        mantissa >>= 1;
        ++exponent;
      }
    }
    // The value is mantissa * 2^exponent, the mantissa's leading bit at mantissaBits - 1.
    const int biasedExponent = exponent + mantissaBits - 1 + OvFormat::cExponentBias;
    if (biasedExponent < 1 || biasedExponent > OvFormat::cMaxBiasedExponent)
      return false;
    bits = static_cast<OvBits>(static_cast<OvBits>(biasedExponent) << (mantissaBits - 1)) |
           (static_cast<OvBits>(mantissa) & ((OvBits(1) << (mantissaBits - 1)) - 1u));
  }
  if (negative)
    bits |= OvBits(1) << (sizeof(OvBits) * 8 - 1);
  std::memcpy(&value, &bits, sizeof(T));
  return true;
}

// Eight bytes of the text as one little-endian word: the first byte lowest.
inline uint64_t loadEightBytes(const char* text)
{
  uint64_t word;
  std::memcpy(&word, text, sizeof(word));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// The high bit of each byte of the word that is no digit, and maybe of bytes after it: a
// byte above '9' carries, one below '0' borrows, and either only reaches later bytes, so
// the lowest bit set marks the first byte that is no digit.
inline uint64_t markNonDigits(uint64_t word)
{
  return ((word + 0x4646464646464646u) | (word - 0x3030303030303030u)) & 0x8080808080808080u;
}

// The value of eight digit bytes, the first one the most significant (as fast_float reads
// them: pairs, quadruples and the halves combined).
inline uint32_t eightDigitsValue(uint64_t word)
{
  word -= 0x3030303030303030u;
  word = word * 10u + (word >> 8);
  word = (((word & 0x000000FF000000FFu) * (100u + (1000000ull << 32))) +
          (((word >> 16) & 0x000000FF000000FFu) * (1u + (10000ull << 32)))) >>
         32;
  return static_cast<uint32_t>(word);
}

constexpr uint32_t cPowersOfTen[9] = {1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u};

// Appends a run of digits to `digits`, up to eight at a time; the count may exceed what 128
// bits hold, and then the digits are not used.
inline const char* appendDigits(const char* position, const char* end, OvUInt128& digits, int& nbDigits)
{
  while (end - position >= 8) {
    const uint64_t word = loadEightBytes(position);
    const uint64_t nonDigits = markNonDigits(word);
    if (nonDigits == 0) {
      digits = digits * cPowersOfTen[8] + eightDigitsValue(word);
      position += 8;
      nbDigits += 8;
      continue;
    }
    const int count = __builtin_ctzll(nonDigits) >> 3;
    if (count != 0) {
      // The run's digits moved to the end of the word, zeros before them.
      const uint64_t run = (word << (8 * (8 - count))) | (0x3030303030303030u >> (8 * count));
      digits = digits * cPowersOfTen[count] + eightDigitsValue(run);
      position += count;
      nbDigits += count;
    }
    return position;
  }
  // Fewer than 8 bytes are left before the end.
  for (; position != end && isDigit(*position); ++position, ++nbDigits)
    digits = digits * 10u + static_cast<unsigned>(*position - '0');
  return position;
}

// The written form of a number: an optional minus sign, digits with at most one decimal
// point and no exponent, at most 38 digits after the leading zeros and 31 after the point,
// then a character of no number. Converted exactly, as from_chars does; false, having
// decided nothing, for any other text.
template <class T> bool scanPlainDecimal(const char*& next, const char* end, T& value)
{
  const char* position = next;
  const bool negative = position != end && *position == '-';
  position += negative;
  const char* const integerStart = position;
  while (position != end && *position == '0')
    ++position;
  OvUInt128 digits = 0;
  int nbDigits = 0;
  position = appendDigits(position, end, digits, nbDigits);
  bool hasDigits = position != integerStart;
  int fractionDigits = 0;
  if (position != end && *position == '.') {
    const char* const fractionStart = ++position;
    position = appendDigits(position, end, digits, nbDigits);
    fractionDigits = static_cast<int>(position - fractionStart);
    hasDigits |= fractionDigits != 0;
  }
  if (!hasDigits || nbDigits > cMaxDecimalDigits || fractionDigits > cMaxFractionDigits || position == end ||
      isFloatingPointCharacter(*position))
    return false;
  if (!convertDecimal(digits, fractionDigits, negative, value))
    return false;
  next = position;
  return true;
}

// A floating-point number: a sign, digits with at most one decimal point, then an exponent
// ("e" or "E", a sign, digits) once a digit was seen. What was taken converts when it has a
// digit before the exponent and a digit in the exponent it opened.
template <class T> bool scanFloatingPoint(const char*& next, const char* end, T& value, bool& failed)
{
  // The written form, a decimal number that a character of no number follows, is what
  // from_chars takes too: then both take the same characters to the same value.
  if (scanPlainDecimal(next, end, value)) {
    failed = false;
    return true;
  }
  const char* const digits = next + (next != end && *next == '-');
  if (digits != end && (isDigit(*digits) || *digits == '.')) {
    T converted;
    const std::from_chars_result result = std::from_chars(next, end, converted);
    if (result.ec == std::errc() && result.ptr != end && !isFloatingPointCharacter(*result.ptr)) {
      next = result.ptr;
      failed = false;
      value = converted;
      return true;
    }
  }
  const char* position = next;
  if (position == end)
    return false;
  if ((*position == '-' || *position == '+') && ++position == end)
    return false;
  bool hasMantissaDigits = false;
  bool hasPoint = false;
  bool hasExponent = false;
  bool hasExponentDigits = false;
  for (;;) {
    const char character = *position;
    if (isDigit(character)) {
      (hasExponent ? hasExponentDigits : hasMantissaDigits) = true;
    } else if (character == '.' && !hasPoint && !hasExponent) {
      hasPoint = true;
    } else if ((character == 'e' || character == 'E') && !hasExponent && hasMantissaDigits) {
      hasExponent = true;
      if (++position == end)
        return false;
      // The character after the "e" is looked at again unless it is a sign.
      if (*position != '-' && *position != '+')
        continue;
    } else {
      break;
    }
    if (++position == end)
      return false;
  }
  if (!hasMantissaDigits || (hasExponent && !hasExponentDigits)) {
    next = position;
    failed = true;
    return true;
  }
  // from_chars takes no plus sign, and converts with the same rounding as the extraction.
  const char* const first = *next == '+' ? next + 1 : next;
  T converted;
  const std::from_chars_result result = std::from_chars(first, position, converted);
  // Out of range: the extraction fails on an overflow and takes an underflow; left to it.
  if (result.ec != std::errc() || result.ptr != position)
    return false;
  next = position;
  failed = false;
  value = converted;
  return true;
}

// The extraction of int, short and bool reads a long and then checks it.
template <class V> bool scanNarrowInteger(const char*& next, const char* end, V& value, bool& failed)
{
  long wide = 0;
  if (!scanInteger(next, end, wide, failed))
    return false;
  if (!failed && (wide < std::numeric_limits<V>::min() || wide > std::numeric_limits<V>::max()))
    failed = true;
  if (!failed)
    value = static_cast<V>(wide);
  return true;
}

bool scanValue(const char*& next, const char* end, double& value, bool& failed)
{
  return scanFloatingPoint(next, end, value, failed);
}

bool scanValue(const char*& next, const char* end, float& value, bool& failed)
{
  return scanFloatingPoint(next, end, value, failed);
}

bool scanValue(const char*& next, const char* end, unsigned long long& value, bool& failed)
{
  return scanInteger(next, end, value, failed);
}

bool scanValue(const char*& next, const char* end, unsigned int& value, bool& failed)
{
  return scanInteger(next, end, value, failed);
}

bool scanValue(const char*& next, const char* end, unsigned short& value, bool& failed)
{
  return scanInteger(next, end, value, failed);
}

bool scanValue(const char*& next, const char* end, long long& value, bool& failed)
{
  return scanInteger(next, end, value, failed);
}

bool scanValue(const char*& next, const char* end, int& value, bool& failed)
{
  return scanNarrowInteger(next, end, value, failed);
}

bool scanValue(const char*& next, const char* end, short& value, bool& failed)
{
  return scanNarrowInteger(next, end, value, failed);
}

// Only 0 and 1, read as numbers.
bool scanValue(const char*& next, const char* end, bool& value, bool& failed)
{
  long wide = 0;
  if (!scanInteger(next, end, wide, failed))
    return false;
  failed = failed || (wide != 0 && wide != 1);
  if (!failed)
    value = wide == 1;
  return true;
}

// The formats under which the scanners read as the extraction does: white space skipped,
// integers in base 10, booleans as numbers.
template <class T> bool isScannedFormat(std::ios_base::fmtflags flags)
{
  if (!(flags & std::ios_base::skipws))
    return false;
  if (std::is_floating_point<T>::value)
    return true;
  if ((flags & std::ios_base::basefield) != std::ios_base::dec)
    return false;
  return !std::is_same<T, bool>::value || !(flags & std::ios_base::boolalpha);
}

} // namespace

template <class T> bool OvK3TextStream::readNumberInWindow(T& value, bool& failed, bool& isAtEnd)
{
  if (!mLookAhead || !isScannedFormat<T>(mTextStream->flags()))
    return false;
  if (!skipWhiteSpaceInWindow()) {
    failed = true;
    isAtEnd = true;
    return true;
  }
  const char* const start = mLookAhead->getWindowNext();
  const char* next = start;
  if (!scanValue(next, mLookAhead->getWindowEnd(), value, failed))
    return false;
  mLookAhead->consume(static_cast<std::size_t>(next - start));
  // The number stopped before a character of the window.
  isAtEnd = false;
  return true;
}

template <class T> OvStream& OvK3TextStream::readNumber(T& value, const char* typeName)
{
  mIsWriting = false;
  clearReadState();
  bool failed = false;
  bool isAtEnd = false;
  if (!readNumberInWindow(value, failed, isAtEnd)) {
    T read = value;
    *mTextStream >> read;
    failed = mTextStream->fail();
    isAtEnd = mTextStream->eof();
    if (!failed)
      value = read;
  }
  // A bad number is reported and the reading goes on, as with every other bad element.
  if (isAtEnd || mTextStream->rdstate() != std::ios_base::goodbit)
    mTextStream->clear(isAtEnd ? std::ios_base::eofbit : std::ios_base::goodbit);
  if (failed && !isAtEnd)
    OvException::create(std::string("OvK3TextStream::operator>>(") + typeName + "&) : number expected but not found.");
  if (isAtEnd)
    checkEndOfInput(typeName);
  return *this;
}

template <class T> bool OvK3TextStream::readWrittenFloatingPoint(T& value)
{
  if (!mLookAhead || !isScannedFormat<T>(mTextStream->flags()) || !skipWhiteSpaceInWindow())
    return false;
  const char* const start = mLookAhead->getWindowNext();
  if (*start == '<' || *start == 'N')
    return false;
  const char* next = start;
  bool failed = false;
  if (!scanValue(next, mLookAhead->getWindowEnd(), value, failed) || failed)
    return false;
  mLookAhead->consume(static_cast<std::size_t>(next - start));
  clearReadState();
  return true;
}

template <class T> bool OvK3TextStream::readInfinity(T& value, const char* typeName)
{
  std::string word;
  getString(word);
  const bool isInfinity = word == msInfinity;
  if (!isInfinity && word != msMinusInfinity) {
    putBack(mLastConsumed);
    return false;
  }
  value = isInfinity ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
  mTextStream->clear();
  if (isAtEndOfInput())
    mTextStream->setstate(std::ios_base::eofbit);
  checkEndOfInput(typeName);
  return true;
}

template <class T> OvStream& OvK3TextStream::readFloatingPoint(T& value, const char* typeName)
{
  mIsWriting = false;
  if (readWrittenFloatingPoint(value))
    return *this;
  readComment();
  const int next = mStreamBuffer ? mStreamBuffer->sgetc() : OvTraits::eof();
  if ((next == 'i' || next == '-') && readInfinity(value, typeName))
    return *this;
  if (next == 'N') {
    std::string word;
    getString(word);
    if (word == msNaN)
      value = std::numeric_limits<T>::quiet_NaN();
    else
      OvException::create(std::string("OvK3TextStream::operator>>(") + typeName + "&) : NaN expected but not found.");
    mTextStream->clear();
    if (isAtEndOfInput())
      mTextStream->setstate(std::ios_base::eofbit);
    checkEndOfInput(typeName);
    return *this;
  }
  return readNumber(value, typeName);
}

template <> OvStream& OvK3TextStream::readEncodedValue<bool>(bool& value)
{
  readComment();
  return readNumber(value, "OvBoolean");
}

template <> OvStream& OvK3TextStream::readEncodedValue<double>(double& value)
{
  return readFloatingPoint(value, "OvDouble");
}

template <> OvStream& OvK3TextStream::readEncodedValue<float>(float& value)
{
  return readFloatingPoint(value, "OvFloat");
}

template <> OvStream& OvK3TextStream::readEncodedValue<unsigned long long>(unsigned long long& value)
{
  readComment();
  return readNumber(value, "OvUInt64");
}

template <> OvStream& OvK3TextStream::readEncodedValue<unsigned int>(unsigned int& value)
{
  return readNumber(value, "OvUInt");
}

template <> OvStream& OvK3TextStream::readEncodedValue<unsigned short>(unsigned short& value)
{
  readComment();
  return readNumber(value, "OvUInt16");
}

template <> OvStream& OvK3TextStream::readEncodedValue<unsigned char>(unsigned char& value)
{
  readComment();
  unsigned short wide = value;
  readNumber(wide, "OvUInt8");
  value = static_cast<unsigned char>(wide & 0xFFu);
  return *this;
}

template <> OvStream& OvK3TextStream::readEncodedValue<long long>(long long& value)
{
  readComment();
  return readNumber(value, "OvInt64");
}

template <> OvStream& OvK3TextStream::readEncodedValue<int>(int& value)
{
  readComment();
  return readNumber(value, "OvInt");
}

template <> OvStream& OvK3TextStream::readEncodedValue<short>(short& value)
{
  readComment();
  return readNumber(value, "OvInt16");
}

bool OvK3TextStream::readWhiteSpaceCharacter(char& value)
{
  if (!mStreamBuffer || mFieldNameStack.empty() || getCurrentSection() == eHeaderSection)
    return false;
  std::string skipped;
  int character = mStreamBuffer->sgetc();
  while (!OvTraits::eq_int_type(character, OvTraits::eof()) && isWhiteSpace(character)) {
    skipped += OvTraits::to_char_type(character);
    character = mStreamBuffer->snextc();
  }
  bool beforeEndTag = false;
  if (OvTraits::eq_int_type(character, OvTraits::to_int_type('<'))) {
    beforeEndTag = OvTraits::eq_int_type(mStreamBuffer->snextc(), OvTraits::to_int_type('/'));
    putBack(1);
  }
  // The line end after the start tag, the value, the line end before the end tag; a line
  // end may be a carriage return and a line feed.
  std::string line = skipped;
  const std::size_t lineEnd = line.compare(0, 2, "\r\n") == 0 ? 2 : (line.compare(0, 1, "\n") == 0 ? 1 : 0);
  line.erase(0, lineEnd);
  if (lineEnd != 0 && !line.empty() && line.back() == '\n') {
    line.pop_back();
    if (line.size() == 2 && line.back() == '\r')
      line.pop_back();
  }
  if (!beforeEndTag || lineEnd == 0 || line.size() != 1 || skipped.back() != '\n') {
    putBack(skipped.size());
    return false;
  }
  value = line[0];
  return true;
}

template <> OvStream& OvK3TextStream::readEncodedValue<char>(char& value)
{
  mIsWriting = false;
  if (readWhiteSpaceCharacter(value))
    return *this;
  readComment();
  mTextStream->clear();
  char read = value;
  if (mTextStream->get(read))
    value = read;
  if (isAtEndOfInput())
    mTextStream->setstate(std::ios_base::eofbit);
  checkEndOfInput("OvInt8");
  mTextStream->clear(mTextStream->rdstate() & std::ios_base::eofbit);
  return *this;
}

bool OvK3TextStream::internalReadObject(const OvType*& type, std::string& typeName)
{
  type = nullptr;
  std::string word;
  getString(word);
  if (word.empty())
    return false;
  typeName = word.substr(1);
  const std::string::size_type close = typeName.find('>');
  if (close != std::string::npos)
    typeName.erase(close);
  const std::string::size_type point = typeName.find('.');
  const std::string name = typeName.substr(0, point);
  type = OvType::getType(name);
  if (!type)
    OvException::create("OvK3TextStream::readObject() :  Unknown '" + name + "' type.");
  OvObjectRecord record;
  record.mType = type;
  if (point != std::string::npos)
    record.mTypeVersion = static_cast<uint8_t>(parseDecimal(typeName.substr(point + 1)));
  mObjectStack.push_back(record);
  mIsWriting = false;
  // A cancelled load still opens the object, so that the layer passes over this object and
  // closes this record rather than its parent's.
  if (hasToCancelLoading())
    return false;
  return type != nullptr;
}

void OvK3TextStream::skipCurrentObject()
{
  passOverLines(false);
}

bool OvK3TextStream::passOverLines(bool fromInsideAField)
{
  mIsWriting = false;
  if (!mStreamBuffer)
    return false;
  int depth = 1;
  std::streampos lineStart;
  std::string line;
  bool haveLine = false;
  // A quoted string may hold line ends, and lines of its text that look like tags are text:
  // only lines that begin outside quoted strings count.
  bool inQuotedString = false;
  for (;;) {
    const bool lineIsMarkup = !inQuotedString;
    if (lineIsMarkup)
      readComment();
    lineStart = mStreamBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    line.clear();
    int character = mStreamBuffer->sbumpc();
    if (OvTraits::eq_int_type(character, OvTraits::eof()))
      break;
    haveLine = true;
    for (; !OvTraits::eq_int_type(character, OvTraits::eof()) && character != '\n'; character = mStreamBuffer->sbumpc())
      line += OvTraits::to_char_type(character);
    // Lines written on Windows end with CR LF.
    if (endsWith(line, '\r'))
      line.pop_back();
    inQuotedString = endsInQuotedString(line, inQuotedString);
    if (lineIsMarkup) {
      // From inside a field its reader opened, the end tags of the fields around count for
      // nothing: only the object's own end tag ends the pass.
      if (endTagExpression().search(line) >= 0) {
        if (!fromInsideAField || depth > 1 || isObjectEndTag(line))
          --depth;
      } else if (startTagExpression().search(line) >= 0) {
        ++depth;
      }
    }
    if (depth <= 0 || !canRead() || isAtEndOfInput())
      break;
  }
  // The end tag is left for endObject.
  if (haveLine) {
    mStreamBuffer->pubseekpos(lineStart, std::ios_base::in);
    mTextStream->clear();
  }
  return depth <= 0;
}

// ---------------------------------------------------------------------------------------
// Progress and cancellation

bool OvK3TextStream::load(const std::string& headerFieldName, std::vector<OvObject*>& objects,
                          const OvLoadAttribute* loadAttribute)
{
  const bool loaded = OvK3Stream::load(headerFieldName, objects, loadAttribute);
  if (loaded && !hasToCancel())
    completeProgress();
  return loaded;
}

void OvK3TextStream::setStep(float step)
{
  OvAsynchronous::setStep(step);
}

void OvK3TextStream::checkProgress()
{
  OvAsynchronous::checkProgress();
}

void OvK3TextStream::cancelLoading()
{
  cancel();
}

bool OvK3TextStream::hasToCancelLoading() const
{
  return hasToCancel();
}

float OvK3TextStream::getProgress() const
{
  return getCurrentProgress();
}

template class OvStreamOperators<OvK3TextStream, OvK3Stream>;

} // namespace OvFoundation
