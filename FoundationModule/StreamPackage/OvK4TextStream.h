#pragma once

#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStreamOperators.h"

#include "OvFoundationExport.h"
#include "SystemPackage/OvAsynchronous.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace OvFoundation {

// The JSON-like text encoding of the version-4 object layer: objects in braces with keyed
// entries, arrays in brackets, double-quoted strings, numbers, true and false. Every entry
// and element is followed by a comma, the last one included; keys may repeat and elements
// may be separated by white space alone. One tab of indentation per open level.
//
// Numbers are written and read in the C locale whatever the locale of the process or the
// thread; integers keep every digit. The reader takes one character of lookahead and never
// moves back, so the buffer need not be seekable.
//
// The document is read in one pass without progress steps: as an asynchronous operation the
// stream always stands at progress 0 and cannot be cancelled.
class OV_FOUNDATION_API OvK4TextStream : public OvStreamOperators<OvK4TextStream, OvK4Stream>, public OvAsynchronous
{
public:
  // Reads the first character of lookahead; writes nothing.
  explicit OvK4TextStream(std::streambuf* buffer);
  ~OvK4TextStream() override;

  bool getPrettyPrint() const { return mPrettyPrint; }
  void setPrettyPrint(bool prettyPrint) { mPrettyPrint = prettyPrint; }
  // Kept for the callers of the other encodings; no number form consults it.
  void setFloatPrecision(unsigned int precision);
  // The line of the reader, from 1.
  uint32_t getLine() const { return mLine; }

  using OvK4Stream::operator<<;
  using OvK4Stream::operator>>;
  using OvK4Stream::readString;

  bool isEOF() const override;
  bool isGood() const override;

  void writeTypeVersion(const OvType& type) override;
  bool writeData(const void* data, uint32_t size) override;
  bool readData(void* data, uint32_t size) override;

  OvStream& operator<<(const OvVersion& value) override;
  OvStream& operator<<(const OvColor& value) override;
  OvStream& operator>>(OvVersion& value) override;
  OvStream& operator>>(OvColor& value) override;

  // ---- The version-3 layout calls that the object layer still makes. This encoding lays out
  // its documents through its own writers (writeBeginObjectV4 and the others below): line
  // ends, nulls, comments, the stream header, headers, attributes and element separators
  // write nothing; readNull and readStreamHeader answer false, readSeparator, readHeader and
  // readBody true. A separator is a comma inside a vector only; an enumerator is the string
  // of its name; a body opens and closes a brace at the current indentation; a field's name
  // goes to the save information of the object being written.
  void writeStreamHeader() override;
  bool readStreamHeader() override;
  void writeEndl() override;
  void writeComment(const std::string& text) override;
  void writeNull() override;
  bool readNull() override;
  void writeElementSeparator() override;
  // True while the lookahead closes no array or object. An element that consumed nothing since
  // the separator before it, at the same level, fails the stream instead (a loop would read it
  // for ever).
  bool readElementSeparator() override;
  void writeSeparator() override;
  bool readSeparator() override;
  void writeEnum(uint32_t value, const char** names) override;
  bool readEnum(const char** names, uint32_t nbNames, uint32_t& value) override;
  void writeQuotedString(const std::string& text) override;
  bool readQuotedString(std::string& text) override;
  void beginHeader() override;
  void endHeader() override;
  void beginAttribute(const std::string& name) override;
  void endAttribute() override;
  void beginObject(const OvObject* object) override;
  void endObject() override;
  void beginBody() override;
  void endBody() override;
  void beginField(const std::string& name) override;
  void endField() override;
  void beginArray() override;
  void endArray() override;
  bool readHeader() override;
  bool readBody() override;
  bool readField(const std::string& name) override;
  bool readAttribute(const std::string& name) override;
  bool readArray() override;
  // Nothing: the reader never moves back.
  void skipCurrentObject() override;
  void getNextField(std::string& name) const override;

  // The stream stands at progress 0 and cannot be cancelled.
  void setStep(float step) override;
  void checkProgress() override;
  void cancelLoading() override;
  bool hasToCancelLoading() const override;

  void writeBeginVectorType() override;
  bool readBeginVectorType() override;
  void writeEndVectorType() override;
  bool readEndVectorType() override;
  void getField(std::string& name) const;

  bool readString(std::string* text) override;
  // In fixed notation with the fewest digits that read back as the same value, at least one
  // of them after the point (1.5, 2.0, 0.1234567, 100000000000000000000.0); a float written
  // through the value operators takes the fewest digits of the float (0.1f gives 0.1). NaN and
  // the infinities are the quoted words "NaN", "Infinity" and "-Infinity". Independent of
  // every locale.
  void writeDouble(double value) override;
  bool readDouble(double* value) override;
  bool writeBeginObjectV4(const std::string& key) override;
  bool readBeginObjectV4(std::string* key) override;
  bool writeEndObjectV4(bool comma) override;
  bool readEndObjectV4() override;
  bool writeBeginArrayV4(const std::string& key, bool multiLine) override;
  bool readBeginArrayV4(std::string* key) override;
  bool writeEndArrayV4() override;
  bool readEndArrayV4() override;
  void writeObjectId(const OvObjectSaveInfoStruct* saveInfo) override;
  void writeIdentifier(const std::string& key) override;
  bool readIdentifier(std::string* key) override;
  void writeValue(int value, bool comma) override;
  void writeValue(std::string value, bool comma) override;
  void writeTypeVersionV4(const OvType& type) override;
  void setCurrentSaveInfo(OvObjectSaveInfoStruct* saveInfo) override;

  void indent();
  void unindent();
  bool isDelim() const;
  bool isDigit() const;
  bool isSpace() const;

  void beginRawIdentifier();
  void endRawIdentifier();

protected:
  bool internalReadObject(const OvType*& type, std::string& typeName) override;
  virtual void readComment();
  const std::string& getCurrentField() const;
  // The very next character as lookahead, white space included.
  bool readChar();
  // Skips white space; false, with the lookahead unchanged, at the end of the input.
  bool nextCharacter();
  uint64_t getConsumedCount() const override { return mConsumed; }
  // On one line: {"Object":<identifier>,"Name":<name>,},
  void writeNameEntry(uint32_t id, const std::string& name) override;

private:
  // The bytes of each value the shared operators hand over, specialized for every type
  // OvStreamOperators lists.
  friend class OvStreamOperators<OvK4TextStream, OvK4Stream>;
  template <class T> OvStream& writeEncodedValue(T value);
  template <class T> OvStream& readEncodedValue(T& value);

  OvK4TextStream(const OvK4TextStream&) = delete;
  OvK4TextStream& operator=(const OvK4TextStream&) = delete;

  void text(const char* characters, std::size_t size);
  void text(const std::string& characters) { text(characters.data(), characters.size()); }
  void text(char character);
  void writeEscaped(const std::string& value);
  // The characters of a quoted text, without the quotes.
  void writeEscapedCharacters(const std::string& value);
  template <class T> OvStream& writeInteger(T value);
  // A float or double as writeDouble describes, digits chosen for the value's own type.
  template <class T> void writeNumber(T value);
  // A number as the reader took it: its digits as one integer when there are few enough of
  // them, else (or also, when the integer alone cannot give the double) its text in mToken.
  struct OvNumberText
  {
    bool mExact = false;
    bool mHasToken = false;
    bool mNegative = false;
    bool mPoint = false;
    uint64_t mMantissa = 0;
    int mFraction = 0;
  };
  // One number; false when it holds no digit or the input ends in it.
  bool readNumber(OvNumberText& number);
  // The fast way of readNumber for a number the buffer holds whole; false, and nothing
  // taken, for any other.
  bool readPlainNumber(OvNumberText& number);
  double toDouble(const OvNumberText& number) const;
  uint64_t toUInt64(const OvNumberText& number, bool isSigned) const;
  bool readBoolean(bool& value);
  void skipComma();
  bool pushContext(int flag);
  bool readBeginContainer(std::string* key, char opening, int flag);
  bool readEndContainer(char closing, int flag);
  int topContext() const { return mContextStack.empty() ? 0 : mContextStack.back(); }
  // The key before an integer, if one stands there; false, with a report, when a string stands
  // in the integer's place (it is passed over, so that what follows reads in step).
  bool readIntegerKey(const std::string& typeName);
  // Reports an integer whose digits are missing and passes over a comma standing in their
  // place. A closing bracket or brace is not reported: the element loops of arrays and objects
  // end on it.
  void passMissingInteger(const std::string& typeName);
  void passMissingObjectNumber(const char* reader) override;
  template <class T> OvStream& readSigned(T& value);
  template <class T> OvStream& readUnsigned(T& value);
  // Input that ends inside a token: the iostream fails. No message: the layer's answer
  // and the codec report a file that cannot be read.
  void markTruncated();
  float getProgress() const override;

  std::unique_ptr<std::iostream> mTextStream;
  bool mPrettyPrint;
  std::string mIndent;
  uint32_t mLine;
  char mCurrentCharacter;
  bool mInVector;
  // Vector types open: a value inside a nested one gets no generated key, although the
  // inner vector's end cleared mInVector for the separators of the outer one.
  uint32_t mVectorDepth;
  // The lookahead is valid: false once the input ended before a character.
  bool mHasCharacter;
  uint64_t mConsumed;
  // Where the last readElementSeparator that answered true stood: the characters consumed by
  // then and the depth of the context stack.
  bool mHasSeparatorMark = false;
  uint64_t mSeparatorConsumed = 0;
  std::size_t mSeparatorDepth = 0;
  // Set by readQuotedString for the identifier of an empty or non-serializable field, which
  // is written without a value entry: the next readField of a field value answers false,
  // since fields are matched by position and the next element is not that value.
  bool mIsValuelessIdentifier = false;
  // The text of the last number that needed it, kept to reuse its room.
  std::string mToken;
};

extern template class OvStreamOperators<OvK4TextStream, OvK4Stream>;

} // namespace OvFoundation
