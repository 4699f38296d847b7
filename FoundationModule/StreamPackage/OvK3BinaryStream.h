#pragma once

#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvStreamOperators.h"

#include "OvFoundationExport.h"
#include "SystemPackage/OvAsynchronous.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <ios>
#include <string>
#include <unordered_map>
#include <vector>

namespace OvFoundation {

class OvObject;
class OvType;

// The binary encoding of the version-3 object files. Every value is little-endian with a
// fixed size whatever the platform; strings end with a NUL byte; an object starts with a
// 16-bit tag that names its type once per stream and then refers to it by index, and
// carries a 64-bit size so that a reader can pass over an object it cannot create; an array
// starts with a 32-bit element count. Field names of bodies are not stored: a body is read
// back by the sequence of calls that wrote it.
//
// Sizes and counts are patched in by seeking back, so a buffer written through this stream
// must be seekable. The stream never owns its buffer.
//
// A file is outside input: every size and count read is checked against what remains of
// the input before it is used, and a value that cannot be right ends the reading of the
// file at its end with a report, so that a truncated or corrupt file costs no more than
// its own length.
//
// A load reports its progress (the read position over the size of the input) at the end of
// every object, and may be cancelled from another thread: the request is honoured when the
// next object opens.
class OV_FOUNDATION_API OvK3BinaryStream : public OvStreamOperators<OvK3BinaryStream, OvK3Stream>, public OvAsynchronous
{
public:
  static constexpr char msEndString = '\0';
  // Tag bit of the first use of a type in the stream: its name follows.
  static constexpr uint16_t msDefTypeMask = 0x8000;
  // Tag bit of a type already named in the stream.
  static constexpr uint16_t msUseTypeMask = 0x4000;
  static constexpr uint16_t msRemoveDefTypeMask = 0x7FFF;
  static constexpr uint16_t msRemoveUseTypeMask = 0xBFFF;

  // Writes nothing.
  explicit OvK3BinaryStream(std::streambuf* buffer);
  // The copy shares the buffer and starts with the source's progress stage, step and
  // cancellation request.
  OvK3BinaryStream(const OvK3BinaryStream& other);
  OvK3BinaryStream& operator=(const OvK3BinaryStream& other);
  // Neither flushes nor frees the buffer.
  ~OvK3BinaryStream() override;

  using OvStream::operator<<;
  using OvStream::operator>>;

  // A load that ends without cancellation reports a progress of 1 last.
  bool load(const std::string& headerFieldName, std::vector<OvObject*>& objects,
            const OvLoadAttribute* loadAttribute) override;
  // The bytes of the file, the buffer asked for its position once.
  bool save(const std::string& headerFieldName, const std::vector<const OvObject*>& objects) override;

  bool isGood() const override;
  // Bytes held back by a probe count as input.
  bool isEOF() const override;

  // While reading an object: whether its recorded size leaves bytes after the read position.
  // True when the size is not known (an object being written, or outside any object), so that
  // a reader asking whether an optional trailing value is there reads on as before.
  bool hasBytesLeftInCurrentObject() const;

  void writeTypeVersion(const OvType& type) override;
  uint8_t readTypeVersion(const OvType& type) override;

  bool writeData(const void* data, uint32_t size) override;
  bool readData(void* data, uint32_t size) override;

  // ---- Layout. Line ends, comments, separators and the stream header have no binary form:
  // they write nothing, and readSeparator and readStreamHeader answer true. A null value and
  // an enumerator are 32-bit integers; readNull consumes the null value only when it is there.
  void writeEndl() override;
  void writeComment(const std::string& text) override;
  void writeSeparator() override;
  bool readSeparator() override;
  void writeStreamHeader() override;
  bool readStreamHeader() override;
  void writeNull() override;
  bool readNull() override;
  void writeEnum(uint32_t value, const char** names) override;
  bool readEnum(const char** names, uint32_t nbNames, uint32_t& value) override;
  // An element separator writes no byte: it counts one element of the open array, and the
  // reader answers false once the array's count is read.
  void writeElementSeparator() override;
  bool readElementSeparator() override;
  // Strings with their NUL end.
  void writeQuotedString(const std::string& text) override;
  bool readQuotedString(std::string& text) override;

  // An object opens with its type tag, class version and size, an array with its element
  // count, both patched in when they end. Only header entries carry their names: in a header
  // readField, readAttribute, readHeader, readBody and readArray compare the next bytes with
  // the name and leave them in place when they differ; elsewhere the answer is true.
  void beginObject(const OvObject* object) override;
  void endObject() override;
  void beginArray() override;
  void endArray() override;
  void beginField(const std::string& name) override;
  void endField() override;
  void beginAttribute(const std::string& name) override;
  void endAttribute() override;
  void beginHeader() override;
  void endHeader() override;
  void beginBody() override;
  void endBody() override;
  bool readField(const std::string& name) override;
  bool readAttribute(const std::string& name) override;
  bool readHeader() override;
  bool readBody() override;
  bool readArray() override;
  // Goes to the end of the current object, by its size; never back: a reader already past
  // that end stays where it is.
  void skipCurrentObject() override;
  void getNextField(std::string& name) const override;

  void setStep(float step) override;
  void checkProgress() override;
  void cancelLoading() override;
  bool hasToCancelLoading() const override;

protected:
  bool internalReadObject(const OvType*& type, std::string& typeName) override;

private:
  // The bytes of each value the shared operators hand over, specialized for every type
  // OvStreamOperators lists. Manipulators have no binary form: nothing is written. A NUL
  // character inside a written text ends it, with a report. At the end of the input each
  // reader reports and leaves the value as it was.
  friend class OvStreamOperators<OvK3BinaryStream, OvK3Stream>;
  template <class T> OvStream& writeEncodedValue(T value);
  template <class T> OvStream& readEncodedValue(T& value);

  uint16_t createWritingEntry(const OvType& type);
  uint16_t getIDFromType(const OvType& type) const;
  void createReadingEntry(unsigned short index, const OvType* type);
  const OvType* getTypeFromID(unsigned short index) const;

  // Read position over stream size; 0 when the size is 0.
  float getProgress() const override;

  // ---- Bytes. Values go through unsigned integers so that the byte order is the file's
  // on every platform.
  void writeBytes(const void* bytes, std::size_t size);
  void writeUnsigned(uint64_t value, unsigned nbBytes);
  void writeString(const char* text, std::size_t size);
  // False, and nothing assigned, when the value's bytes are not all there; `typeName` names
  // the value in the end-of-file report.
  bool readUnsigned(uint64_t& value, unsigned nbBytes, const char* typeName);
  // The same for a size known when compiling: a value the buffer holds whole is taken in
  // place at once.
  template <unsigned NbBytes> bool readFixed(uint64_t& value, const char* typeName);
  template <typename T> OvStream& readInteger(T& value, const char* typeName);

  std::streampos getReadPosition() const;
  std::streampos getWritePosition() const;
  // Bytes left between the read position and the end of the input; the largest count when
  // the buffer cannot tell.
  uint64_t getRemainingSize() const;
  // Where a file found corrupt stops being read: everything after reads as its end.
  void goToEndOfInput();
  // Whether the innermost object being read has a known end.
  bool isInsideSizedObject() const;
  // Whether the read position has passed the recorded end of the innermost object being read.
  bool hasReadPastCurrentObject() const;
  // Moves the reading position to the recorded end of the innermost object being read.
  void goToEndOfCurrentObject();

  // ---- Probes (readField in a header, readNull): whether the next bytes are `expected`,
  // taken only when they all are. Bytes a probe took and found different are given back by
  // seeking or putting back; a buffer that allows neither (one that cannot seek, once a
  // refill has passed them) leaves them in mHeldBack, which every read takes first.
  bool probe(const char* expected, std::size_t size);
  bool probeBuffer(const char* expected, std::size_t size);
  std::size_t takeHeldBack(char* bytes, std::size_t size);
  // Held bytes first, then the buffer's; the count delivered.
  std::size_t readRaw(char* bytes, std::size_t size);
  std::string mHeldBack;

  // One per open array, innermost last: elements written, or the count read from the file.
  std::deque<uint32_t> mArrayElementCounts;
  // One per open array while reading: the elements passed so far.
  std::deque<uint32_t> mArrayElementsRead;
  // One per open array: how many objects were open when it opened.
  std::deque<std::size_t> mArrayObjectDepths;
  // One per array being written: where its count is patched.
  std::deque<std::streampos> mArrayCountPositions;
  // One per open object: where its size field lies.
  std::deque<std::streampos> mObjectSizePositions;
  // One per open object, beside its size position: where a read object ends, -1 when unknown.
  std::deque<std::streamoff> mObjectReadEnds;
  std::unordered_map<const OvType*, uint16_t> mWritingTypeTable;
  // Null entries stand for type names that are not registered.
  std::vector<const OvType*> mReadingTypeTable;
  // Set by readHeader for a reference to an object not read yet: such a record carries no
  // body, and the bytes after it belong to what follows.
  bool mIsBodylessReference;
  // Set by readQuotedString for the identifier of an empty or non-serializable field, which
  // is written without a value entry; consulted by the next readField.
  bool mIsValuelessIdentifier;
  // Set while load reads the root objects: a skip there with no object open passes over the
  // next root object whole (a load attribute's maximum was reached).
  bool mIsLoadingRoots = false;
  // The number of open objects when the innermost of them was passed over to its end from
  // inside its body (a value of a type this program does not know has no size of its own), 0
  // when none was: its remaining fields and elements are not there to read, and the bytes
  // after its end belong to what follows it.
  std::size_t mPassedOverDepth = 0;
  bool mPassedOverReported = false;
  // Whether the current object was passed over so, reported once per object when a reader
  // still asks for its fields.
  bool isCurrentObjectPassedOver(const char* operation);
  void notePassedOver();
  void skipNextRootObject();
  // Set while such a root is passed over: nothing after it is read, so the types it names
  // are not looked for.
  bool mIsSkippingRoot = false;
  // The bytes between the two offsets belong to an object passed over: a type first named
  // inside it would stay unknown for the rest of the file. Indices are given in the order
  // types are first named, so the next one is known; each opening of an object there that
  // names the type of that index (the tag, the name, the class version, a size that fits and
  // a "def" or "use" entry with its identifier) enters its type. The read position is left
  // anywhere in between.
  void noteTypesNamedBetween(std::streamoff from, std::streamoff to);

  // ---- Writing. An object written outside any other one is gathered in memory, its size
  // and array counts patched there, and handed to the buffer whole when it ends.
  void patchUnsigned(std::streampos position, uint64_t value, unsigned nbBytes);
  void flushPendingOutput();
  std::string mPendingOutput;
  // The output position of the first pending byte; -1 while nothing is gathered.
  std::streamoff mPendingStart = -1;
  // While saving: the output position after the last byte handed to the buffer, -1 when the
  // buffer has to be asked.
  std::streamoff mOutputEnd = -1;
  bool mTracksOutput = false;
  // Set when the buffer refused bytes while saving.
  bool mWriteFailed = false;
};

extern template class OvStreamOperators<OvK3BinaryStream, OvK3Stream>;

} // namespace OvFoundation
