#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "OvFoundationExport.h"
#include "StreamPackage/OvIdentifierTable.h"
#include "StreamPackage/OvPointerTable.h"

#include <cstdint>
#include <deque>
#include <ios>
#include <iosfwd>
#include <set>
#include <streambuf>
#include <string>
#include <unordered_map>
#include <vector>

namespace OvFoundation {

class OvObjectEndWatch;

class OvColor;
class OvDynamicObject;
class OvField;
class OvLoadAttribute;
class OvObject;
class OvType;
class OvURL;
class OvVersion;

// The abstract object stream: every serialisable object writes itself through these
// operations and reads itself back through them. The stream knows no format; an object
// layer lays out files and objects, and an encoding derived from it turns the operations
// into bytes. What lives here is the bookkeeping every format shares: persistent
// identifiers (an object written twice appears once in full, then as a reference), the
// stack of the objects being read or written, the objects to call after loading, and the
// size of the input for progress reports.
//
// A stream never owns its buffer: its creator frees the buffer after destroying it. A
// stream belongs to one thread and locks nothing.
class OV_FOUNDATION_API OvStream : public OvHasSlots
{
public:
  typedef std::ostream& (*OvManipulator)(std::ostream&);

  // One open object. While writing, every member is set when the object opens; while
  // reading, type and version are set when the object opens, identifier and needs-body
  // once its header is read.
  struct OvObjectRecord
  {
    // -1 for an object without one.
    int32_t mPersistentId = -1;
    // Null for an object whose type is not registered.
    const OvType* mType = nullptr;
    uint8_t mTypeVersion = 0;
    // True for the occurrence that carries the contents ("def"), false for a reference ("use").
    bool mNeedBody = false;
    // The object being written; not used while reading.
    const OvObject* mObject = nullptr;
  };

  // The order of the virtual operations below is the order of their slots: derived
  // libraries depend on it, so append, never reorder.

  // Neither flushes nor frees the buffer.
  virtual ~OvStream();

  // A whole file: the root objects are appended to `objects`.
  virtual bool load(const std::string& headerFieldName, std::vector<OvObject*>& objects,
                    const OvLoadAttribute* loadAttribute) = 0;
  virtual bool save(const std::string& headerFieldName, const std::vector<const OvObject*>& objects) = 0;

  // True when the buffer has no next character (and without a buffer).
  virtual bool isEOF() const;
  virtual bool isGood() const = 0;
  virtual void flush();

  virtual const std::streambuf* getStreamBuffer() const;
  virtual std::streambuf* editStreamBuffer();

  virtual bool forward(int64_t offset);
  virtual bool backward(int64_t offset);
  // The read position of the buffer.
  virtual bool getPosition(std::streampos& position) const;
  // Moves both the read and the write position.
  virtual bool setPosition(std::streampos position);

  // The class version of one class level of the object being written or read.
  virtual void writeTypeVersion(const OvType& type) = 0;
  virtual uint8_t readTypeVersion(const OvType& type) = 0;

  virtual bool writeData(const void* data, uint32_t size) = 0;
  virtual bool readData(void* data, uint32_t size) = 0;

  virtual OvStream& operator<<(OvManipulator manipulator) = 0;
  virtual OvStream& operator<<(const OvVersion& value) = 0;
  virtual OvStream& operator<<(const OvColor& value) = 0;
  virtual OvStream& operator<<(const std::string& value) = 0;
  virtual OvStream& operator<<(const char* value) = 0;
  virtual OvStream& operator<<(bool value) = 0;
  virtual OvStream& operator<<(double value) = 0;
  virtual OvStream& operator<<(float value) = 0;
  virtual OvStream& operator<<(unsigned long long value) = 0;
  virtual OvStream& operator<<(unsigned int value) = 0;
  virtual OvStream& operator<<(unsigned short value) = 0;
  virtual OvStream& operator<<(unsigned char value) = 0;
  virtual OvStream& operator<<(long long value) = 0;
  virtual OvStream& operator<<(int value) = 0;
  virtual OvStream& operator<<(short value) = 0;
  virtual OvStream& operator<<(char value) = 0;

  // Characters up to a NUL character (not kept), the end of the buffer or `maxLength`
  // characters (-1: no limit).
  virtual std::string readString(int maxLength = -1);

  virtual OvStream& operator>>(OvVersion& value) = 0;
  virtual OvStream& operator>>(OvColor& value) = 0;
  virtual OvStream& operator>>(std::string& value) = 0;
  virtual OvStream& operator>>(bool& value) = 0;
  virtual OvStream& operator>>(double& value) = 0;
  virtual OvStream& operator>>(float& value) = 0;
  virtual OvStream& operator>>(unsigned long long& value) = 0;
  virtual OvStream& operator>>(unsigned int& value) = 0;
  virtual OvStream& operator>>(unsigned short& value) = 0;
  virtual OvStream& operator>>(unsigned char& value) = 0;
  virtual OvStream& operator>>(long long& value) = 0;
  virtual OvStream& operator>>(int& value) = 0;
  virtual OvStream& operator>>(short& value) = 0;
  virtual OvStream& operator>>(char& value) = 0;

  virtual void writeEndl() = 0;
  // A null value where an object or a value is expected.
  virtual void writeNull() = 0;
  virtual void writeComment(const std::string& text) = 0;
  // True, and the null value consumed, when a null value stands next.
  virtual bool readNull() = 0;

  // Brackets around the items of a vector-typed value; only some encodings mark them.
  virtual void writeBeginVectorType();
  virtual bool readBeginVectorType();
  virtual void writeEndVectorType();
  virtual bool readEndVectorType();

  // Between the components of one value.
  virtual void writeSeparator() = 0;
  virtual bool readSeparator() = 0;

  virtual void writeStreamHeader() = 0;
  // False when the input is not of this format.
  virtual bool readStreamHeader() = 0;

  virtual void writeEnum(uint32_t value, const char** names) = 0;
  // After each element of an array.
  virtual void writeElementSeparator() = 0;
  // True while the array has more elements.
  virtual bool readElementSeparator() = 0;
  virtual bool readEnum(const char** names, uint32_t nbNames, uint32_t& value) = 0;

  virtual void writeQuotedString(const std::string& text) = 0;
  virtual bool readQuotedString(std::string& text) = 0;

  virtual void beginField(const std::string& name) = 0;
  // Opens an object and pushes its record.
  virtual void beginObject(const OvObject* object) = 0;
  virtual void beginAttribute(const std::string& name) = 0;
  virtual void beginHeader() = 0;
  virtual void beginBody() = 0;
  virtual void beginArray() = 0;
  virtual void endField() = 0;
  // Closes the current object and pops its record.
  virtual void endObject() = 0;
  virtual void endAttribute() = 0;
  virtual void endHeader() = 0;
  virtual void endBody() = 0;
  virtual void endArray() = 0;

  // Positions the stream on the named field of the current level; false when it is absent.
  virtual bool readField(const std::string& name) = 0;

  // One object with its header and body, or a null value for a null object.
  virtual bool writeObject(const OvObject* object) = 0;
  // The object's contents alone, without a header.
  virtual OvStream& writeObjectOperator(const OvObject& object) = 0;
  // One object read into an existing object.
  virtual bool readObject(OvObject* object) = 0;
  virtual OvStream& readObjectOperator(OvObject& object) = 0;
  // An object of a type this process does not know: skipped; null.
  virtual OvObject* readUnknownObject(const std::string& typeName);
  // One object read and created; the expected type may be null.
  virtual OvObject* createObject(const OvType* expectedType) = 0;

  virtual void readComponents(OvObject* object) = 0;
  virtual void writeComponents(const OvObject* object) = 0;
  // The reflected attributes of one class level.
  virtual OvStream& writeAttributes(const OvType& type, const OvObject* object) = 0;
  virtual OvStream& readAttributes(const OvType& type, OvObject* object) = 0;
  virtual OvStream& writeDynamicAttributes(const OvDynamicObject* object) = 0;
  virtual OvStream& readDynamicAttributes(OvDynamicObject* object) = 0;
  // Positions the stream on a named entry of an object header.
  virtual bool readAttribute(const std::string& name) = 0;
  virtual bool readHeader() = 0;
  virtual bool readBody() = 0;
  // True when an array with at least one element begins.
  virtual bool readArray() = 0;

  // Of the current object record; null (0) when no object is open.
  virtual const OvType* getCurrentObjectType() const;
  virtual uint8_t getCurrentObjectTypeVersion() const;

  // Passes over the rest of the current object.
  virtual void skipCurrentObject() = 0;
  virtual void getNextField(std::string& name) const = 0;

  // Progress and cancellation, supplied by the streams that load asynchronously.
  virtual void setStep(float step);
  virtual void checkProgress();
  virtual void cancelLoading();
  virtual bool hasToCancelLoading() const;

  // True when the stored value of the attribute of that type no longer fits it: the object
  // then reads it from the stream itself.
  virtual bool hasAttributeChanged(const std::string& typeName, const std::string& attributeName) const;

  // Calls postRead of every object registered with registerPostRead, in ascending order of
  // address; the registrations stay.
  virtual void postRead();
  // Called with the root objects before a file is written.
  virtual void preWrite(const std::vector<const OvObject*>& objects);

  // The non-virtual services of every stream.

  // A text that operator>> gives back whole: one word as it is (the form every encoding
  // reads), any other text (empty, holding white space, or that a text reader would take
  // for its own markup) in the quoted-string form, which operator>> also takes.
  void writeText(const std::string& text);

  // Moves by `offset` bytes; false when the buffer refuses.
  bool applyOffset(long long offset);
  // Read position over stream size; 0 when the size is 0.
  float getCurrentProgress() const;
  // The position of the end of the buffer when the stream was made.
  std::streampos getStreamSize() const { return mStreamSize; }

  // Gives the object its identifier while writing: true (first occurrence, the contents
  // follow) for an object met for the first time, false for one met before and for null
  // (identifier -1).
  bool getPersistentId(const OvObject* object, int& id);

  // Null is ignored; an object registered twice is called once.
  void registerPostRead(OvObject* object);
  void unregisterPostRead(OvObject* object);

  // The watch of the load under way, or null; set by a load for its own length.
  void setEndWatch(const OvObjectEndWatch* watch)
  {
    mEndWatch = watch;
    mEndsAtLink.clear();
  }

  // Records the object read under the identifier, replacing an earlier entry.
  void linkMemoryToPersistentId(OvObject* object, unsigned id);
  // The object read under the identifier; null for a negative or unknown identifier, and for
  // one whose object ended after it was recorded while the stream's end watch looks on.
  OvObject* editMemoryPointer(int id);
  // Of the current object record; -1 (false) when no object is open.
  int getCurrentObjectPersistentId() const;
  bool isCurrentObjectNeedBody() const;

  // 64-bit values of the platform's `long` travel as `long long`, so that int64_t and
  // uint64_t values are written and read without an ambiguous conversion.
  OvStream& operator<<(long value) { return *this << static_cast<long long>(value); }
  OvStream& operator<<(unsigned long value) { return *this << static_cast<unsigned long long>(value); }
  OvStream& operator>>(long& value);
  OvStream& operator>>(unsigned long& value);

protected:
  // Measures the size of the buffer (which may be null) and keeps its position.
  explicit OvStream(std::streambuf* streamBuffer);
  // The copy shares the buffer and copies the bookkeeping.
  OvStream(const OvStream& other);
  OvStream& operator=(const OvStream& other);

  // Reads the opening of an object, looks its type up by name and pushes its record; true
  // when the type is known.
  virtual bool internalReadObject(const OvType*& type, std::string& typeName);

  // Connected to the modification signal of every object that received an identifier: a
  // destroyed object leaves the write identifier table, so that a new object at its
  // address is not taken for it.
  void removePersistentPointer(const OvObject* object, OvObjectModificationType type, const std::string& name,
                               unsigned index);

  // A write of a whole file under an end watch of its own, which must outlive the write: the
  // objects given identifiers meanwhile are not connected to, their ends are learnt from the
  // watch. Only a stream that has written nothing yet takes the watch (false otherwise: the
  // entries it holds stay connected, and so do the new ones). At the end of the watched write
  // its entries are dropped, since nothing would learn of their objects' ends any more: a
  // later write gives such an object a new identifier.
  bool beginWatchedWrite(const OvObjectEndWatch* watch);
  void endWatchedWrite();

  std::streambuf* mStreamBuffer;
  // The innermost object last.
  std::deque<OvObjectRecord> mObjectStack;
  std::set<OvObject*> mPostReadSet;
  std::streampos mStreamSize;
  // Where the binary and text encodings keep the class version they read last.
  uint8_t mLastTypeVersionRead;
  // Set by every write operation and cleared by every read operation of an encoding: it
  // tells which side a closing operation or a relative move applies to.
  bool mIsWriting;
  // Objects read and their identifiers.
  OvIdentifierTable mReadIdentifierTable;
  // Written objects and their identifiers. Outside a watched write every entry is connected
  // to its object's modification signal; during one (beginWatchedWrite) the write's end watch
  // tells which objects ended instead, and no object is connected.
  OvPointerTable<int> mWriteIdentifierTable;
  // While a load keeps one (setEndWatch), the objects ended since it began: an identifier
  // whose object ended after it was recorded no longer finds it. For each identifier recorded
  // after some end, the number of ends seen by then.
  const OvObjectEndWatch* mEndWatch = nullptr;
  std::unordered_map<int, std::size_t> mEndsAtLink;
  // Identifiers are never given twice in one stream, even after destroyed objects have
  // left the write table.
  int mNextPersistentId;

private:
  void connectToObject(const OvObject* object);
  void connectToWrittenObjects();
  // Drops the entries of the objects the write's watch saw end since the last call.
  void forgetEndedWrittenObjects();
  void forgetEndedWrittenObjects(const OvObjectEndWatch* watch, std::size_t seen);

  const OvObjectEndWatch* mWriteEndWatch = nullptr;
  // The ends of mWriteEndWatch already taken into account.
  std::size_t mWriteEndsSeen = 0;
};

// An object's contents without a header (writeObjectOperator / readObjectOperator).
OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvObject& object);
OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvObject& object);

// A URL as one quoted string of its text; read back as a full URL with its own scheme.
OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvURL& url);
OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvURL& url);

// A field as an identifier entry "FieldIdentifier" and, for a value that can be written, a
// value entry "FieldValue". Reading expects an empty field.
OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvField& field);
OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvField& field);

} // namespace OvFoundation
