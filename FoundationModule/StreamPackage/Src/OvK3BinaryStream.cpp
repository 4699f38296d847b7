#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvLookAheadBuffer.h"
#include "StreamPackage/OvStreamOperators.hpp"
#include "StreamPackage/Src/OvStreamBufferAreas.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace OvFoundation {

namespace {

const std::streampos cInvalidPosition = std::streampos(std::streamoff(-1));

// The value entry of a field on a stream.
const char* const cFieldValueName = "FieldValue";

typedef std::streambuf::traits_type OvTraits;

// Leading blanks and a sign are taken, as the C library's conversion does; a text that is
// no number, or one beyond the 32-bit range, gives 0.
int32_t parseIdentifier(const std::string& text)
{
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin != end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r')))
    ++begin;
  if (begin != end && *begin == '+')
    ++begin;
  int32_t value = 0;
  const std::from_chars_result result = std::from_chars(begin, end, value);
  return result.ec == std::errc() ? value : 0;
}

// Probes compare a few bytes (a header entry's name, a null value) and mostly differ at the
// first: a loop costs less than a library call for them.
bool areSameBytes(const char* bytes, const char* expected, std::size_t size)
{
  if (size > 16)
    return std::memcmp(bytes, expected, size) == 0;
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] != expected[i])
      return false;
  return true;
}

std::string formatIdentifier(int32_t value)
{
  char digits[16];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), value);
  return std::string(digits, result.ptr);
}

uint32_t floatBits(float value)
{
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

uint64_t doubleBits(double value)
{
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

} // namespace

OvK3BinaryStream::OvK3BinaryStream(std::streambuf* buffer)
  : OvStreamOperators(buffer)
  , mIsBodylessReference(false)
  , mIsValuelessIdentifier(false)
{
}

OvK3BinaryStream::OvK3BinaryStream(const OvK3BinaryStream& other)
  : OvStreamOperators(other)
  , OvAsynchronous(other)
  , mHeldBack(other.mHeldBack)
  , mArrayElementCounts(other.mArrayElementCounts)
  , mArrayElementsRead(other.mArrayElementsRead)
  , mArrayObjectDepths(other.mArrayObjectDepths)
  , mArrayCountPositions(other.mArrayCountPositions)
  , mObjectSizePositions(other.mObjectSizePositions)
  , mObjectReadEnds(other.mObjectReadEnds)
  , mWritingTypeTable(other.mWritingTypeTable)
  , mReadingTypeTable(other.mReadingTypeTable)
  , mIsBodylessReference(other.mIsBodylessReference)
  , mIsValuelessIdentifier(other.mIsValuelessIdentifier)
  , mIsLoadingRoots(other.mIsLoadingRoots)
  , mPassedOverDepth(other.mPassedOverDepth)
  , mPassedOverReported(other.mPassedOverReported)
{
}

OvK3BinaryStream& OvK3BinaryStream::operator=(const OvK3BinaryStream& other)
{
  if (this != &other) {
    OvStreamOperators::operator=(other);
    OvAsynchronous::operator=(other);
    mArrayElementCounts = other.mArrayElementCounts;
    mArrayElementsRead = other.mArrayElementsRead;
    mArrayObjectDepths = other.mArrayObjectDepths;
    mArrayCountPositions = other.mArrayCountPositions;
    mObjectSizePositions = other.mObjectSizePositions;
    mObjectReadEnds = other.mObjectReadEnds;
    mWritingTypeTable = other.mWritingTypeTable;
    mReadingTypeTable = other.mReadingTypeTable;
    mIsBodylessReference = other.mIsBodylessReference;
    mIsValuelessIdentifier = other.mIsValuelessIdentifier;
    mIsLoadingRoots = other.mIsLoadingRoots;
    mPassedOverDepth = other.mPassedOverDepth;
    mPassedOverReported = other.mPassedOverReported;
    mHeldBack = other.mHeldBack;
  }
  return *this;
}

OvK3BinaryStream::~OvK3BinaryStream()
{
  flushPendingOutput();
}

bool OvK3BinaryStream::isGood() const
{
  return true;
}

// ---------------------------------------------------------------------------------------
// Bytes

std::streampos OvK3BinaryStream::getReadPosition() const
{
  if (!mStreamBuffer)
    return cInvalidPosition;
  // Asked at every object (its end, the room left, the progress): the window answers without
  // a call through the buffer.
  std::streamoff position = 0;
  if (mLookAhead && mStreamBuffer == static_cast<std::streambuf*>(mLookAhead.get()) &&
      mLookAhead->getWindowPosition(position))
    return std::streampos(position);
  return mStreamBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
}

std::streampos OvK3BinaryStream::getWritePosition() const
{
  if (mPendingStart >= 0)
    return std::streampos(mPendingStart + static_cast<std::streamoff>(mPendingOutput.size()));
  if (mOutputEnd >= 0)
    return std::streampos(mOutputEnd);
  // A buffer with separate positions (a string buffer) keeps the written end on its
  // output side.
  std::streambuf* output = getOutputBuffer();
  if (!output)
    return cInvalidPosition;
  const std::streampos position = output->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
  if (mTracksOutput)
    const_cast<OvK3BinaryStream*>(this)->mOutputEnd = std::streamoff(position);
  return position;
}

void OvK3BinaryStream::flushPendingOutput()
{
  if (mPendingStart < 0)
    return;
  // Handed over from where it was gathered: the room stays for the next object.
  mPendingStart = -1;
  writeBytes(mPendingOutput.data(), mPendingOutput.size());
  mPendingOutput.clear();
}

void OvK3BinaryStream::patchUnsigned(std::streampos position, uint64_t value, unsigned nbBytes)
{
  if (position == cInvalidPosition)
    return;
  const std::streamoff at = position;
  if (mPendingStart >= 0 && at >= mPendingStart &&
      at - mPendingStart + static_cast<std::streamoff>(nbBytes) <= static_cast<std::streamoff>(mPendingOutput.size())) {
    for (unsigned i = 0; i < nbBytes; ++i)
      mPendingOutput[static_cast<std::size_t>(at - mPendingStart) + i] = static_cast<char>(value >> (8 * i));
    return;
  }
  // Before the gathered bytes: those go to the buffer first, then the field is rewritten in
  // place and the buffer goes back to its end.
  const bool gathering = mPendingStart >= 0;
  flushPendingOutput();
  std::streambuf* output = getOutputBuffer();
  const std::streampos end = getWritePosition();
  if (output && end != cInvalidPosition && output->pubseekpos(position, std::ios_base::out) != cInvalidPosition) {
    const std::streamoff tracked = mOutputEnd;
    writeUnsigned(value, nbBytes);
    if (output->pubseekpos(end, std::ios_base::out) == cInvalidPosition)
      mWriteFailed = true;
    mOutputEnd = tracked;
  } else {
    mWriteFailed = true;
  }
  if (gathering)
    mPendingStart = std::streamoff(getWritePosition());
}

uint64_t OvK3BinaryStream::getRemainingSize() const
{
  const std::streamoff size = mStreamSize;
  const std::streampos position = getReadPosition();
  if (size < 0 || position == cInvalidPosition)
    return std::numeric_limits<uint64_t>::max();
  const std::streamoff current = position;
  return current >= size ? 0 : static_cast<uint64_t>(size - current);
}

void OvK3BinaryStream::goToEndOfInput()
{
  mHeldBack.clear();
  if (mStreamBuffer)
    mStreamBuffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
}

void OvK3BinaryStream::writeBytes(const void* bytes, std::size_t size)
{
  mIsWriting = true;
  if (mPendingStart >= 0) {
    mPendingOutput.append(static_cast<const char*>(bytes), size);
    return;
  }
  std::streambuf* output = getOutputBuffer();
  if (output && size != 0) {
    // Into the room the buffer has, without a call through it; sputn when it has none.
    const std::streamsize written =
        OvStreamBufferAreas::put(output, bytes, size)
            ? static_cast<std::streamsize>(size)
            : output->sputn(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (mOutputEnd >= 0)
      mOutputEnd = written == static_cast<std::streamsize>(size) ? mOutputEnd + written : -1;
    if (written != static_cast<std::streamsize>(size))
      mWriteFailed = true;
  }
}

void OvK3BinaryStream::writeUnsigned(uint64_t value, unsigned nbBytes)
{
  unsigned char bytes[8];
  for (unsigned i = 0; i < nbBytes; ++i)
    bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  writeBytes(bytes, nbBytes);
}

void OvK3BinaryStream::writeString(const char* text, std::size_t size)
{
  const void* nul = size != 0 ? std::memchr(text, msEndString, size) : nullptr;
  if (nul) {
    // The NUL inside the text is its end in the file: what follows it could not be read back.
    writeBytes(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text) + 1);
    OvException::create("The string you try to serialize contain a null-character, all bytes after the first "
                        "null-character has been skipped");
    return;
  }
  writeBytes(text, size);
  const char end = msEndString;
  writeBytes(&end, 1);
}

bool OvK3BinaryStream::readUnsigned(uint64_t& value, unsigned nbBytes, const char* typeName)
{
  mIsWriting = false;
  unsigned char bytes[8];
  // A value the buffer already holds is taken in place.
  if (mStreamBuffer && mHeldBack.empty() && OvStreamBufferAreas::available(mStreamBuffer) >= nbBytes) {
    std::memcpy(bytes, OvStreamBufferAreas::next(mStreamBuffer), nbBytes);
    OvStreamBufferAreas::pass(mStreamBuffer, nbBytes);
  }
  // The end of the input inside a value is reported as the end before it: the value is
  // not there either way.
  else if (isEOF() || readRaw(reinterpret_cast<char*>(bytes), nbBytes) != nbBytes) {
    OvException::create(std::string("End of file in OvK3BinaryStream::operator>>(") + typeName + "&).");
    return false;
  }
  uint64_t result = 0;
  for (unsigned i = 0; i < nbBytes; ++i)
    result |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  value = result;
  return true;
}

template <unsigned NbBytes> bool OvK3BinaryStream::readFixed(uint64_t& value, const char* typeName)
{
  if (!mStreamBuffer || !mHeldBack.empty() || OvStreamBufferAreas::available(mStreamBuffer) < NbBytes)
    return readUnsigned(value, NbBytes, typeName);
  mIsWriting = false;
  uint64_t result = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // The file's byte order: the bytes are the low bytes of the value as they stand.
  std::memcpy(&result, OvStreamBufferAreas::next(mStreamBuffer), NbBytes);
#else
  unsigned char bytes[NbBytes];
  std::memcpy(bytes, OvStreamBufferAreas::next(mStreamBuffer), NbBytes);
  for (unsigned i = 0; i < NbBytes; ++i)
    result |= static_cast<uint64_t>(bytes[i]) << (8 * i);
#endif
  OvStreamBufferAreas::pass(mStreamBuffer, NbBytes);
  value = result;
  return true;
}

template <typename T> OvStream& OvK3BinaryStream::readInteger(T& value, const char* typeName)
{
  typedef typename std::make_unsigned<T>::type Unsigned;
  uint64_t bits = 0;
  if (readFixed<sizeof(T)>(bits, typeName))
    value = static_cast<T>(static_cast<Unsigned>(bits));
  return *this;
}

// ---------------------------------------------------------------------------------------
// Values

void OvK3BinaryStream::writeTypeVersion(const OvType& type)
{
  writeUnsigned(type.getVersion(), 1);
}

uint8_t OvK3BinaryStream::readTypeVersion(const OvType& /*type*/)
{
  readInteger(mLastTypeVersionRead, "OvInt8");
  return mLastTypeVersionRead;
}

bool OvK3BinaryStream::writeData(const void* data, uint32_t size)
{
  mIsWriting = true;
  if (!data) {
    OvException::create("The buffer were to get data is NULL in OvK3BinaryStream::writeData().");
    return false;
  }
  std::streamsize written = 0;
  if (mPendingStart >= 0) {
    mPendingOutput.append(static_cast<const char*>(data), size);
    written = static_cast<std::streamsize>(size);
  } else if (std::streambuf* output = getOutputBuffer()) {
    if (size != 0)
      written = output->sputn(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (mOutputEnd >= 0)
      mOutputEnd = written == static_cast<std::streamsize>(size) ? mOutputEnd + written : -1;
  }
  if (written != static_cast<std::streamsize>(size)) {
    OvException::create("Not all the bytes were written in the stream in OvK3BinaryStream::writeData().");
    return false;
  }
  return true;
}

bool OvK3BinaryStream::readData(void* data, uint32_t size)
{
  mIsWriting = false;
  if (!data) {
    OvException::create("The buffer were to store data is NULL in OvK3BinaryStream::readData().");
    return false;
  }
  if (isEOF()) {
    OvException::create("End of file in OvK3BinaryStream::readData().");
    return false;
  }
  char* target = static_cast<char*>(data);
  const std::size_t held = takeHeldBack(target, size);
  target += held;
  std::streamsize missing = static_cast<std::streamsize>(size - held);
  // A buffer may deliver in parts; one that delivers nothing has no more to give.
  while (missing > 0) {
    const std::streamsize delivered = mStreamBuffer->sgetn(target, missing);
    if (delivered <= 0)
      break;
    target += delivered;
    missing -= delivered;
  }
  if (missing > 0) {
    OvException::create("Not all the required bytes were read from the stream in OvK3BinaryStream::readData().");
    return false;
  }
  return true;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<OvStream::OvManipulator>(OvManipulator /*manipulator*/)
{
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<const std::string&>(const std::string& value)
{
  writeString(value.data(), value.size());
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<const char*>(const char* value)
{
  if (!value)
    value = "";
  writeString(value, std::strlen(value));
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<bool>(bool value)
{
  writeUnsigned(value ? 1u : 0u, 1);
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<double>(double value)
{
  writeUnsigned(doubleBits(value), 8);
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<float>(float value)
{
  writeUnsigned(floatBits(value), 4);
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<unsigned long long>(unsigned long long value)
{
  writeUnsigned(value, 8);
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<unsigned int>(unsigned int value)
{
  writeUnsigned(value, 4);
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<unsigned short>(unsigned short value)
{
  writeUnsigned(value, 2);
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<unsigned char>(unsigned char value)
{
  writeUnsigned(value, 1);
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<long long>(long long value)
{
  writeUnsigned(static_cast<uint64_t>(value), 8);
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<int>(int value)
{
  writeUnsigned(static_cast<uint32_t>(value), 4);
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<short>(short value)
{
  writeUnsigned(static_cast<uint16_t>(value), 2);
  return *this;
}

template <> OvStream& OvK3BinaryStream::writeEncodedValue<char>(char value)
{
  writeUnsigned(static_cast<unsigned char>(value), 1);
  return *this;
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<std::string>(std::string& value)
{
  mIsWriting = false;
  value.clear();
  if (!mStreamBuffer)
    return *this;
  // Bytes held back come first.
  while (!mHeldBack.empty()) {
    const char byte = mHeldBack.front();
    mHeldBack.erase(0, 1);
    if (byte == msEndString)
      return *this;
    value += byte;
  }
  // The text grows only by bytes that are really there, so a missing end costs no more
  // than the rest of the input.
  for (;;) {
    // The part the buffer already holds, up to the end byte, in one piece.
    const char* first = OvStreamBufferAreas::next(mStreamBuffer);
    const std::size_t held = OvStreamBufferAreas::available(mStreamBuffer);
    if (held != 0) {
      const char* stop = static_cast<const char*>(std::memchr(first, msEndString, held));
      const std::size_t plain = stop ? static_cast<std::size_t>(stop - first) : held;
      value.append(first, plain);
      OvStreamBufferAreas::pass(mStreamBuffer, stop ? plain + 1 : plain);
      if (stop)
        break;
    }
    const OvTraits::int_type character = mStreamBuffer->sbumpc();
    if (OvTraits::eq_int_type(character, OvTraits::eof())) {
      OvException::create("End of file in OvK3BinaryStream::operator>>(OvInt8&).");
      OvException::create("End of file in OvK3BinaryStream::operator>>(OvChar*).");
      break;
    }
    const char byte = OvTraits::to_char_type(character);
    if (byte == msEndString)
      break;
    value += byte;
  }
  return *this;
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<bool>(bool& value)
{
  uint64_t bits = 0;
  if (readFixed<1>(bits, "OvBoolean"))
    value = bits != 0;
  return *this;
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<double>(double& value)
{
  uint64_t bits = 0;
  if (readFixed<8>(bits, "OvDouble"))
    std::memcpy(&value, &bits, sizeof(value));
  return *this;
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<float>(float& value)
{
  uint64_t bits = 0;
  if (readFixed<4>(bits, "OvFloat")) {
    const uint32_t narrow = static_cast<uint32_t>(bits);
    std::memcpy(&value, &narrow, sizeof(value));
  }
  return *this;
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<unsigned long long>(unsigned long long& value)
{
  return readInteger(value, "OvInt64");
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<unsigned int>(unsigned int& value)
{
  return readInteger(value, "OvInt32");
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<unsigned short>(unsigned short& value)
{
  return readInteger(value, "OvInt16");
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<unsigned char>(unsigned char& value)
{
  return readInteger(value, "OvInt8");
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<long long>(long long& value)
{
  return readInteger(value, "OvInt64");
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<int>(int& value)
{
  return readInteger(value, "OvInt32");
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<short>(short& value)
{
  return readInteger(value, "OvInt16");
}

template <> OvStream& OvK3BinaryStream::readEncodedValue<char>(char& value)
{
  return readInteger(value, "OvInt8");
}

// ---------------------------------------------------------------------------------------
// Punctuation: the binary form has none.

void OvK3BinaryStream::writeEndl()
{
  mIsWriting = true;
}

void OvK3BinaryStream::writeNull()
{
  writeUnsigned(0, 4);
}

void OvK3BinaryStream::writeComment(const std::string& /*text*/)
{
  mIsWriting = true;
}

bool OvK3BinaryStream::readNull()
{
  mIsWriting = false;
  if (!mStreamBuffer)
    return false;
  static const char cNull[4] = {0, 0, 0, 0};
  return probe(cNull, sizeof(cNull));
}

void OvK3BinaryStream::writeSeparator()
{
  mIsWriting = true;
}

bool OvK3BinaryStream::readSeparator()
{
  mIsWriting = false;
  return true;
}

void OvK3BinaryStream::writeStreamHeader()
{
  mIsWriting = true;
}

bool OvK3BinaryStream::readStreamHeader()
{
  mIsWriting = false;
  return true;
}

void OvK3BinaryStream::writeEnum(uint32_t value, const char** /*names*/)
{
  writeUnsigned(value, 4);
}

void OvK3BinaryStream::writeElementSeparator()
{
  mIsWriting = true;
  if (!mArrayElementCounts.empty())
    ++mArrayElementCounts.back();
}

void OvK3BinaryStream::notePassedOver()
{
  if (mIsSkippingRoot || mObjectReadEnds.empty())
    return;
  mPassedOverDepth = mObjectReadEnds.size();
  mPassedOverReported = false;
}

bool OvK3BinaryStream::isCurrentObjectPassedOver(const char* operation)
{
  if (mPassedOverDepth == 0 || mPassedOverDepth != mObjectReadEnds.size())
    return false;
  if (!mPassedOverReported) {
    mPassedOverReported = true;
    OvException::create(std::string("OvK3BinaryStream::") + operation +
                        " : The rest of the object was passed over at a value of a type that is not known; "
                        "its further fields are not read.");
  }
  return true;
}

bool OvK3BinaryStream::readElementSeparator()
{
  mIsWriting = false;
  if (isCurrentObjectPassedOver("readElementSeparator()"))
    return false;
  // Outside an array a separator stands between values of a field: another value follows
  // while the current object (or, outside any object, the input) has bytes left.
  if (mArrayElementCounts.empty())
    return hasBytesLeftInCurrentObject() && !isEOF();
  ++mArrayElementsRead.back();
  if (mArrayElementsRead.back() == mArrayElementCounts.back())
    return false;
  // A separator between the values of a field of an object that an element of the array
  // holds: the writer counted it with the array's elements, and the count just read says
  // that the array's own separator after the object is still to come, even when the object
  // ends the input.
  if (!mArrayObjectDepths.empty() && mObjectStack.size() > mArrayObjectDepths.back())
    return true;
  // Every element takes at least one byte: a count that outlives the input belongs to a
  // truncated file.
  if (isEOF()) {
    OvException::create("End of file in OvK3BinaryStream::readElementSeparator().");
    return false;
  }
  // Nor does an array reach past the object that holds it: the bytes there are the next
  // object's. (Elements may be empty, so an array may still go on at the object's very end.)
  if (hasReadPastCurrentObject()) {
    OvException::create(
        "OvK3BinaryStream::readElementSeparator() : The element count is larger than the object holds.");
    return false;
  }
  return true;
}

bool OvK3BinaryStream::readEnum(const char** /*names*/, uint32_t /*nbNames*/, uint32_t& value)
{
  readInteger(value, "OvInt32");
  return true;
}

void OvK3BinaryStream::writeQuotedString(const std::string& text)
{
  writeString(text.data(), text.size());
}

bool OvK3BinaryStream::readQuotedString(std::string& text)
{
  *this >> text;
  mIsValuelessIdentifier =
      text == OvFieldManager::cEmptyIdentifier || text == OvFieldManager::cNonSerializableIdentifier;
  return true;
}

// ---------------------------------------------------------------------------------------
// Structure, writing side

void OvK3BinaryStream::beginField(const std::string& name)
{
  mIsWriting = true;
  if (getCurrentSection() == eHeaderSection)
    writeString(name.data(), name.size());
}

void OvK3BinaryStream::beginObject(const OvObject* object)
{
  mIsWriting = true;
  if (!object) {
    // Nothing to open: the null value stands in its place.
    writeNull();
    return;
  }
  noteWrittenObjectDepth();
  if (mObjectSizePositions.empty() && mPendingStart < 0) {
    const std::streampos start = getWritePosition();
    if (start != cInvalidPosition)
      mPendingStart = std::streamoff(start);
  }
  const OvType& type = object->getObjectType();
  uint16_t index = getIDFromType(type);
  // A "use" tag keeps only 14 bits of the index: a type numbered beyond them is named
  // again at each occurrence, which the reader takes as the same entry.
  if (index != OvType::cInvalidID && index < msUseTypeMask) {
    writeUnsigned(static_cast<uint16_t>(msUseTypeMask + index), 2);
  } else {
    if (index == OvType::cInvalidID)
      index = createWritingEntry(type);
    writeUnsigned(static_cast<uint16_t>(msDefTypeMask | (index & msRemoveDefTypeMask)), 2);
    writeString(type.getName().data(), type.getName().size());
  }
  writeUnsigned(type.getVersion(), 1);
  mObjectSizePositions.push_back(getWritePosition());
  mObjectReadEnds.push_back(-1);
  writeUnsigned(0, 8);

  OvObjectRecord record;
  int id = -1;
  record.mNeedBody = getPersistentId(object, id);
  record.mPersistentId = id;
  record.mType = &type;
  record.mTypeVersion = type.getVersion();
  record.mObject = object;
  mObjectStack.push_back(record);
  mIsWriting = true;
}

void OvK3BinaryStream::beginAttribute(const std::string& /*name*/)
{
  mIsWriting = true;
}

void OvK3BinaryStream::beginHeader()
{
  mIsWriting = true;
  mSectionStack.push_back(eHeaderSection);
  if (mObjectStack.empty()) {
    OvException::create("Cannot begin an header section without current object.");
    return;
  }
  const OvObjectRecord& record = mObjectStack.back();
  beginField(record.mNeedBody ? msDefField : msUseField);
  const std::string identifier = formatIdentifier(record.mPersistentId);
  writeString(identifier.data(), identifier.size());
  endField();
}

void OvK3BinaryStream::beginBody()
{
  mIsWriting = true;
  mSectionStack.push_back(eBodySection);
}

void OvK3BinaryStream::beginArray()
{
  mIsWriting = true;
  mArrayCountPositions.push_back(getWritePosition());
  writeUnsigned(0, 4);
  mArrayElementCounts.push_back(0);
  mArrayElementsRead.push_back(0);
  mArrayObjectDepths.push_back(mObjectStack.size());
}

void OvK3BinaryStream::endField() {}

void OvK3BinaryStream::endObject()
{
  std::streambuf* output = mIsWriting ? getOutputBuffer() : nullptr;
  if (output && !mObjectSizePositions.empty()) {
    const std::streampos end = getWritePosition();
    const std::streampos sizePosition = mObjectSizePositions.back();
    // Counted from the size field itself, so that a reader can skip from anywhere inside.
    if (end != cInvalidPosition && sizePosition != cInvalidPosition)
      patchUnsigned(sizePosition, static_cast<uint64_t>(std::streamoff(end) - std::streamoff(sizePosition)), 8);
  }
  // A reader that stopped early, or went too far, goes on from the object's end.
  if (!mIsWriting)
    goToEndOfCurrentObject();
  if (!mObjectSizePositions.empty())
    mObjectSizePositions.pop_back();
  if (mObjectSizePositions.empty())
    flushPendingOutput();
  if (!mObjectReadEnds.empty())
    mObjectReadEnds.pop_back();
  if (mPassedOverDepth > mObjectReadEnds.size()) {
    mPassedOverDepth = 0;
    mPassedOverReported = false;
  }
  if (!mObjectStack.empty())
    mObjectStack.pop_back();
  checkProgress();
}

void OvK3BinaryStream::endAttribute() {}

void OvK3BinaryStream::endHeader()
{
  if (mSectionStack.empty()) {
    OvException::create("Section stack underflow in OvK3BinaryStream::endHeader()");
    return;
  }
  if (mSectionStack.back() != eHeaderSection) {
    OvException::create("Missing end header section in OvK3BinaryStream::endHeader()");
    return;
  }
  mSectionStack.pop_back();
}

void OvK3BinaryStream::endBody()
{
  if (mSectionStack.empty()) {
    OvException::create("Section stack underflow in OvK3BinaryStream::endBody()");
    return;
  }
  if (mSectionStack.back() != eBodySection) {
    OvException::create("Missing end body section in OvK3BinaryStream::endBody()");
    return;
  }
  mSectionStack.pop_back();
}

void OvK3BinaryStream::endArray()
{
  if (mArrayElementCounts.empty()) {
    OvException::create("Stack underflow in OvK3BinaryStream::endArray()");
    return;
  }
  if (mIsWriting && !mArrayCountPositions.empty()) {
    const std::streampos end = getWritePosition();
    const std::streampos countPosition = mArrayCountPositions.back();
    if (getOutputBuffer() && end != cInvalidPosition && countPosition != cInvalidPosition)
      patchUnsigned(countPosition, mArrayElementCounts.back(), 4);
    mArrayCountPositions.pop_back();
  }
  mArrayElementCounts.pop_back();
  mArrayElementsRead.pop_back();
  if (!mArrayObjectDepths.empty())
    mArrayObjectDepths.pop_back();
}

// ---------------------------------------------------------------------------------------
// Structure, reading side

bool OvK3BinaryStream::probe(const char* expected, std::size_t size)
{
  // The bytes held back stand before the buffer's.
  const std::size_t held = std::min(mHeldBack.size(), size);
  if (held != 0 && std::memcmp(mHeldBack.data(), expected, held) != 0)
    return false;
  if (held == size) {
    mHeldBack.erase(0, held);
    return true;
  }
  if (!probeBuffer(expected + held, size - held))
    return false;
  mHeldBack.clear();
  return true;
}

bool OvK3BinaryStream::probeBuffer(const char* expected, std::size_t size)
{
  if (!mStreamBuffer)
    return false;
  // Bytes the buffer already holds are compared in place: nothing is taken unless they match.
  if (OvStreamBufferAreas::available(mStreamBuffer) >= size) {
    if (!areSameBytes(OvStreamBufferAreas::next(mStreamBuffer), expected, size))
      return false;
    OvStreamBufferAreas::pass(mStreamBuffer, size);
    return true;
  }
  // Across a refill, byte by byte: a byte is taken only once it matches, so that a mismatch
  // leaves at most the matching bytes before it to give back.
  std::size_t taken = 0;
  while (taken < size) {
    const OvTraits::int_type next = mStreamBuffer->sgetc();
    if (OvTraits::eq_int_type(next, OvTraits::eof()) || OvTraits::to_char_type(next) != expected[taken])
      break;
    mStreamBuffer->sbumpc();
    ++taken;
  }
  if (taken == size)
    return true;
  if (taken == 0)
    return false;
  // Back over the matching bytes: by seeking where the buffer can, else by putting them
  // back; a buffer that allows neither keeps them in the stream's own hold.
  if (mStreamBuffer->pubseekoff(-static_cast<std::streamoff>(taken), std::ios_base::cur, std::ios_base::in) !=
      cInvalidPosition)
    return false;
  std::size_t returned = 0;
  while (returned < taken &&
         !OvTraits::eq_int_type(mStreamBuffer->sputbackc(expected[taken - 1 - returned]), OvTraits::eof()))
    ++returned;
  if (returned < taken)
    mHeldBack.append(expected, taken - returned);
  return false;
}

std::size_t OvK3BinaryStream::takeHeldBack(char* bytes, std::size_t size)
{
  const std::size_t count = std::min(mHeldBack.size(), size);
  if (count != 0) {
    std::memcpy(bytes, mHeldBack.data(), count);
    mHeldBack.erase(0, count);
  }
  return count;
}

std::size_t OvK3BinaryStream::readRaw(char* bytes, std::size_t size)
{
  std::size_t got = takeHeldBack(bytes, size);
  if (got < size && mStreamBuffer) {
    const std::streamsize delivered = mStreamBuffer->sgetn(bytes + got, static_cast<std::streamsize>(size - got));
    if (delivered > 0)
      got += static_cast<std::size_t>(delivered);
  }
  return got;
}

bool OvK3BinaryStream::isEOF() const
{
  return mHeldBack.empty() && OvK3Stream::isEOF();
}

bool OvK3BinaryStream::readField(const std::string& name)
{
  mIsWriting = false;
  const bool isValuelessIdentifier = mIsValuelessIdentifier;
  mIsValuelessIdentifier = false;
  if (getCurrentSection() != eHeaderSection) {
    if (isCurrentObjectPassedOver("readField()"))
      return false;
    // Field names are not stored, so the one entry known to be absent must be answered
    // here: a field of these identifiers is written without a value, and what follows it
    // belongs to the next element.
    return !(isValuelessIdentifier && name == cFieldValueName);
  }
  if (!mStreamBuffer)
    return false;
  // The name with its end byte.
  return probe(name.c_str(), name.size() + 1);
}

bool OvK3BinaryStream::readAttribute(const std::string& /*name*/)
{
  mIsWriting = false;
  return true;
}

bool OvK3BinaryStream::readHeader()
{
  mSectionStack.push_back(eHeaderSection);
  mIsWriting = false;
  mIsBodylessReference = false;
  OvObjectRecord* record = mObjectStack.empty() ? nullptr : &mObjectStack.back();
  std::string text;
  if (readField(msDefField)) {
    *this >> text;
    endField();
    const int32_t id = parseIdentifier(text);
    noteDefinedIdentifier(id);
    if (record) {
      record->mPersistentId = id;
      record->mNeedBody = true;
    }
  } else if (readField(msUseField)) {
    *this >> text;
    endField();
    const int32_t id = parseIdentifier(text);
    const bool isDefined = id >= 0 && editMemoryPointer(id) != nullptr;
    // Read as a new object that never defines the identifier: a later reference cannot
    // reach it, nor reach it freed once its reader has ended it.
    if (!isDefined) {
      OvException::create("OvK3BinaryStream::readHeader() : Use of an undefined object.");
      mIsBodylessReference = true;
    }
    if (record) {
      record->mPersistentId = isDefined ? id : -1;
      record->mNeedBody = !isDefined;
    }
  } else {
    // Every object written by this encoding starts its header with one of the two: what
    // stands here instead is no header, and nothing of the object can be trusted.
    OvException::create("OvK3BinaryStream::readHeader() : Missing object identifier.");
    if (record)
      record->mNeedBody = false;
    skipCurrentObject();
  }
  return true;
}

bool OvK3BinaryStream::readBody()
{
  mIsWriting = false;
  if (mIsBodylessReference) {
    // The object stands for a reference: the bytes that follow are not its body.
    mIsBodylessReference = false;
    return false;
  }
  mSectionStack.push_back(eBodySection);
  return true;
}

bool OvK3BinaryStream::readArray()
{
  mIsWriting = false;
  uint32_t count = 0;
  readInteger(count, "OvInt32");
  if (count == 0)
    return false;
  if (count > getRemainingSize()) {
    OvException::create("OvK3BinaryStream::readArray() : The element count is larger than the rest of the input.");
    // Inside an object, its end (taken at endObject) is where reading goes on.
    if (!isInsideSizedObject())
      goToEndOfInput();
    return false;
  }
  mArrayElementCounts.push_back(count);
  mArrayElementsRead.push_back(0);
  mArrayObjectDepths.push_back(mObjectStack.size());
  return true;
}

bool OvK3BinaryStream::internalReadObject(const OvType*& type, std::string& /*typeName*/)
{
  type = nullptr;
  mIsWriting = false;
  mIsBodylessReference = false;

  OvObjectRecord record;
  uint64_t tag = 0;
  bool isComplete = false;
  if (readFixed<2>(tag, "OvInt16")) {
    if (tag & msDefTypeMask) {
      std::string name;
      *this >> name;
      type = OvType::getType(name);
      if (!type)
        OvException::create("OvK3BinaryStream::readObject() :  Unknown '" + name + "' type.");
      createReadingEntry(static_cast<unsigned short>(tag & msRemoveDefTypeMask), type);
    } else {
      type = getTypeFromID(static_cast<unsigned short>(tag & msRemoveUseTypeMask));
    }
    readInteger(record.mTypeVersion, "OvInt8");
    isComplete = true;
  }

  const std::streampos sizePosition = getReadPosition();
  mObjectSizePositions.push_back(sizePosition);
  mObjectReadEnds.push_back(-1);
  record.mType = type;
  mObjectStack.push_back(record);
  if (!isComplete) {
    return false;
  }

  uint64_t size = 0;
  if (!readFixed<8>(size, "OvInt64")) {
    mObjectStack.back().mType = nullptr;
    type = nullptr;
    return false;
  }
  uint64_t available = getRemainingSize();
  // A nested object lies inside its parent.
  if (mObjectReadEnds.size() >= 2 && sizePosition != cInvalidPosition) {
    const std::streamoff parentEnd = mObjectReadEnds[mObjectReadEnds.size() - 2];
    const std::streamoff bodyStart = std::streamoff(sizePosition) + 8;
    if (parentEnd >= 0)
      available = std::min<uint64_t>(available, parentEnd > bodyStart ? uint64_t(parentEnd - bodyStart) : 0);
  }
  if (size < 8 || size - 8 > available) {
    // skipCurrentObject takes the same size for wrong and passes over the rest of the input.
    OvException::create("OvK3BinaryStream::readObject() : The object size does not fit in the input.");
    mObjectStack.back().mType = nullptr;
    type = nullptr;
    return false;
  }
  if (sizePosition != cInvalidPosition)
    mObjectReadEnds.back() = std::streamoff(sizePosition) + static_cast<std::streamoff>(size);
  // A cancelled load still opens the object, so that the layer passes over this object by
  // its size and closes this record rather than its parent's.
  if (hasToCancelLoading())
    return false;
  return type != nullptr;
}

bool OvK3BinaryStream::isInsideSizedObject() const
{
  return !mObjectReadEnds.empty() && mObjectReadEnds.back() >= 0;
}

void OvK3BinaryStream::goToEndOfCurrentObject()
{
  if (!mStreamBuffer || !isInsideSizedObject() || !mHeldBack.empty() || mObjectSizePositions.empty())
    return;
  const std::streampos here = getReadPosition();
  const std::streamoff end = mObjectReadEnds.back();
  if (here == cInvalidPosition || std::streamoff(here) == end)
    return;
  if (std::streamoff(here) > end) {
    // The object's reader took bytes of what follows it (a count larger than what was
    // written): they are read again as what they are.
    OvException::create("OvK3BinaryStream::endObject() : The object was read past its size.");
    mStreamBuffer->pubseekpos(std::streampos(end), std::ios_base::in);
    return;
  }
  // What the reader left (a newer class level, a record it stopped at) may name types that
  // later tags use.
  if (mObjectSizePositions.back() != cInvalidPosition) {
    const std::streamoff bodyStart = std::streamoff(mObjectSizePositions.back()) + 8;
    noteTypesNamedBetween(std::max(std::streamoff(here), bodyStart), end);
  }
  mStreamBuffer->pubseekpos(std::streampos(end), std::ios_base::in);
}

bool OvK3BinaryStream::hasReadPastCurrentObject() const
{
  if (!isInsideSizedObject())
    return false;
  const std::streampos position = getReadPosition();
  return position != cInvalidPosition && std::streamoff(position) > mObjectReadEnds.back();
}

bool OvK3BinaryStream::hasBytesLeftInCurrentObject() const
{
  if (mObjectReadEnds.empty() || mObjectReadEnds.back() < 0)
    return true;
  const std::streampos position = getReadPosition();
  return position == cInvalidPosition || std::streamoff(position) < mObjectReadEnds.back();
}

void OvK3BinaryStream::skipNextRootObject()
{
  // The opening of the object, as internalReadObject reads it; the type is entered so that a
  // later tag of its index still finds it, and an unknown one is not reported.
  uint64_t tag = 0;
  if (!readFixed<2>(tag, "OvInt16"))
    return;
  if (tag & msDefTypeMask) {
    std::string name;
    *this >> name;
    createReadingEntry(static_cast<unsigned short>(tag & msRemoveDefTypeMask), OvType::getType(name));
  }
  uint8_t version = 0;
  readInteger(version, "OvInt8");
  mObjectSizePositions.push_back(getReadPosition());
  mIsSkippingRoot = true;
  skipCurrentObject();
  mIsSkippingRoot = false;
  mObjectSizePositions.pop_back();
}

namespace {

// The longest type name looked for inside an object passed over.
const std::size_t cMaxScannedTypeName = 1024;
// The opening of an object after its name: the NUL, the class version, the size, the entry
// name ("def" or "use") with its NUL and the identifier (at most 11 characters) with its NUL.
const std::size_t cScannedOpeningTail = 1 + 1 + 8 + 4 + 12;
// Bytes read at once while looking.
const std::size_t cScanChunk = 64 * 1024;

} // namespace

void OvK3BinaryStream::noteTypesNamedBetween(std::streamoff from, std::streamoff to)
{
  if (!mStreamBuffer || from >= to ||
      mStreamBuffer->pubseekpos(std::streampos(from), std::ios_base::in) == cInvalidPosition)
    return;
  mHeldBack.clear();
  // The window holds the bytes from `start` on; an opening is tried where the window still
  // holds a whole one, or where the range ends.
  const std::size_t longest = 2 + cMaxScannedTypeName + cScannedOpeningTail;
  std::string window;
  std::streamoff start = from;
  std::streamoff filled = from;
  std::size_t at = 0;
  for (;;) {
    if (window.size() - at < longest && filled < to) {
      window.erase(0, at);
      start += static_cast<std::streamoff>(at);
      at = 0;
      const std::size_t wanted = static_cast<std::size_t>(std::min<std::streamoff>(cScanChunk, to - filled));
      const std::size_t kept = window.size();
      window.resize(kept + wanted);
      const std::streamsize got = mStreamBuffer->sgetn(&window[kept], static_cast<std::streamsize>(wanted));
      window.resize(kept + static_cast<std::size_t>(got > 0 ? got : 0));
      if (got <= 0)
        to = filled;
      else
        filled += got;
    }
    if (at >= window.size())
      return;
    const std::size_t index = mReadingTypeTable.size();
    if (index > msRemoveDefTypeMask)
      return;
    const auto byteAt = [&window](std::size_t position) { return static_cast<unsigned char>(window[position]); };
    std::size_t next = at + 1;
    if (at + 1 < window.size() && byteAt(at) == (index & 0xFF) && byteAt(at + 1) == (0x80 | (index >> 8))) {
      // The name: printable characters up to a NUL.
      std::size_t end = at + 2;
      while (end < window.size() && end - at - 2 < cMaxScannedTypeName && byteAt(end) >= 0x20 && byteAt(end) < 0x7F)
        ++end;
      const std::size_t sizeAt = end + 2;
      if (end > at + 2 && end < window.size() && byteAt(end) == 0 && sizeAt + 8 + 4 <= window.size()) {
        uint64_t size = 0;
        for (unsigned i = 0; i < 8; ++i)
          size |= static_cast<uint64_t>(byteAt(sizeAt + i)) << (8 * i);
        const std::streamoff sizeOffset = start + static_cast<std::streamoff>(sizeAt);
        const bool fits = size >= 8 + 4 && size <= static_cast<uint64_t>(to - sizeOffset);
        const std::string entry = window.substr(sizeAt + 8, 4);
        std::size_t digits = sizeAt + 12;
        while (digits < window.size() && digits - sizeAt - 12 < 11 &&
               (std::isdigit(byteAt(digits)) != 0 || byteAt(digits) == '-'))
          ++digits;
        const bool hasIdentifier = digits > sizeAt + 12 && digits < window.size() && byteAt(digits) == 0;
        if (fits && (entry == std::string("def", 4) || entry == std::string("use", 4)) && hasIdentifier) {
          createReadingEntry(static_cast<unsigned short>(index), OvType::getType(window.substr(at + 2, end - at - 2)));
          // What follows is the object's own header and body, where the next index may be named.
          next = digits + 1;
        }
      }
    }
    at = next;
  }
}

void OvK3BinaryStream::skipCurrentObject()
{
  if (mObjectSizePositions.empty()) {
    if (mIsLoadingRoots && mObjectStack.empty() && !mArrayElementCounts.empty()) {
      skipNextRootObject();
      return;
    }
    OvException::create("OvK3BinaryStream::skipCurrentObject() : no current position for an object known.");
    return;
  }
  if (!mStreamBuffer)
    return;
  mIsWriting = false;
  const std::streampos sizePosition = mObjectSizePositions.back();
  // The reader may already stand past the end the size gives (a nested record declared more
  // than its parent holds): the skip then leaves it there, as it never goes back.
  const std::streampos here = getReadPosition();
  if (sizePosition == cInvalidPosition ||
      mStreamBuffer->pubseekpos(sizePosition, std::ios_base::in) == cInvalidPosition) {
    goToEndOfInput();
    return;
  }
  unsigned char bytes[8];
  if (mStreamBuffer->sgetn(reinterpret_cast<char*>(bytes), 8) != 8) {
    goToEndOfInput();
    return;
  }
  uint64_t size = 0;
  for (unsigned i = 0; i < 8; ++i)
    size |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  // A size that leaves the input is corrupt: the rest of the input goes with the object.
  if (size < 8 || size - 8 > getRemainingSize()) {
    goToEndOfInput();
    return;
  }
  const std::streamoff end = std::streamoff(sizePosition) + static_cast<std::streamoff>(size);
  if (here != cInvalidPosition && end < std::streamoff(here)) {
    mStreamBuffer->pubseekpos(here, std::ios_base::in);
    // The object then ends here: closing it does not send the reader back either.
    if (!mIsSkippingRoot && isInsideSizedObject())
      mObjectReadEnds.back() = std::streamoff(here);
    notePassedOver();
    return;
  }
  // What was read of the object before named its types already.
  if (!mIsSkippingRoot) {
    const std::streamoff bodyStart = std::streamoff(sizePosition) + 8;
    noteTypesNamedBetween(here != cInvalidPosition ? std::max(std::streamoff(here), bodyStart) : bodyStart, end);
  }
  mStreamBuffer->pubseekpos(std::streampos(end), std::ios_base::in);
  notePassedOver();
}

void OvK3BinaryStream::getNextField(std::string& /*name*/) const {}

// ---------------------------------------------------------------------------------------
// Type tables

uint16_t OvK3BinaryStream::createWritingEntry(const OvType& type)
{
  const uint16_t index = static_cast<uint16_t>(mWritingTypeTable.size());
  mWritingTypeTable.emplace(&type, index);
  return index;
}

uint16_t OvK3BinaryStream::getIDFromType(const OvType& type) const
{
  const auto entry = mWritingTypeTable.find(&type);
  return entry != mWritingTypeTable.end() ? entry->second : OvType::cInvalidID;
}

void OvK3BinaryStream::createReadingEntry(unsigned short index, const OvType* type)
{
  // Indices are at most 15 bits, so the table stays small whatever the file says.
  if (index < mReadingTypeTable.size()) {
    mReadingTypeTable[index] = type;
    return;
  }
  mReadingTypeTable.resize(index, nullptr);
  mReadingTypeTable.push_back(type);
}

const OvType* OvK3BinaryStream::getTypeFromID(unsigned short index) const
{
  return index < mReadingTypeTable.size() ? mReadingTypeTable[index] : nullptr;
}

// ---------------------------------------------------------------------------------------
// Progress and cancellation

bool OvK3BinaryStream::load(const std::string& headerFieldName, std::vector<OvObject*>& objects,
                            const OvLoadAttribute* loadAttribute)
{
  mIsLoadingRoots = true;
  const bool loaded = OvK3Stream::load(headerFieldName, objects, loadAttribute);
  mIsLoadingRoots = false;
  if (loaded && !hasToCancel())
    completeProgress();
  return loaded;
}

bool OvK3BinaryStream::save(const std::string& headerFieldName, const std::vector<const OvObject*>& objects)
{
  // Only this stream moves the buffer while it saves: the position is counted, not asked.
  mTracksOutput = true;
  mOutputEnd = -1;
  mWriteFailed = false;
  const bool saved = OvK3Stream::save(headerFieldName, objects);
  flushPendingOutput();
  mTracksOutput = false;
  mOutputEnd = -1;
  if (mWriteFailed) {
    OvException::create("Not all the bytes were written in the stream in OvK3BinaryStream::save().");
    return false;
  }
  return saved;
}

void OvK3BinaryStream::setStep(float step)
{
  OvAsynchronous::setStep(step);
}

void OvK3BinaryStream::checkProgress()
{
  OvAsynchronous::checkProgress();
}

void OvK3BinaryStream::cancelLoading()
{
  cancel();
}

bool OvK3BinaryStream::hasToCancelLoading() const
{
  return hasToCancel();
}

float OvK3BinaryStream::getProgress() const
{
  const std::streamoff size = mStreamSize;
  if (size <= 0)
    return 0.0f;
  const std::streampos position = getReadPosition();
  if (position == cInvalidPosition)
    return 0.0f;
  return static_cast<float>(std::streamoff(position)) / static_cast<float>(size);
}

template class OvStreamOperators<OvK3BinaryStream, OvK3Stream>;

} // namespace OvFoundation
