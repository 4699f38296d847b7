#pragma once

#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvStreamOperators.h"

#include "OvFoundationExport.h"
#include "SystemPackage/OvAsynchronous.h"

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>

namespace OvFoundation {

// The XML-like text encoding of the version-3 object layer: an XML declaration, elements
// whose tags are field names or a type name with its class version, header entries as
// name="value" pairs inside an object's start tag, values as plain text, arrays between
// "<array>" and "</array>". Nothing is indented: one tag per line.
//
// The reader is word oriented and tolerant: it looks at a word and puts it back (moving the
// buffer position back) when it is not what it expects, so the buffer must be seekable.
// Closing operations consume one word without checking it. Lines may end with CR LF.
//
// A load reports its progress (the read position over the size of the input) at the end of
// every object, and may be cancelled from another thread: the request is honoured when the
// next object opens.
class OV_FOUNDATION_API OvK3TextStream : public OvStreamOperators<OvK3TextStream, OvK3Stream>, public OvAsynchronous
{
public:
  enum OvEncoding : int32_t
  {
    eIso88591 = 0,
    eUtf8 = 1
  };

  static const char msTabulation;
  static const std::string msObjectVersionSeparator;
  static const char msQuotedString;
  static const char msEndl;
  static const char msSeparator;
  static const char msElementSeparator;
  static const std::string msNullValue;
  static const std::string msBeginNodeStart;
  static const std::string msBeginNodeClose;
  static const std::string msEndNodeStart;
  static const std::string msEndNodeClose;
  static const std::string msAttributeStart;
  static const char msAttributeClose;
  static const std::string msBeginArray;
  static const std::string msEndArray;
  static const std::string msBeginComment;
  static const std::string msEndComment;
  static const std::string msNaN;
  // The words of the infinite float and double values, as the C++ stream writes them.
  static const std::string msInfinity;
  static const std::string msMinusInfinity;
  static const std::string msIso88591Declaration;
  static const std::string msUtf8Declaration;

  // Writes nothing; the buffer stays the caller's.
  explicit OvK3TextStream(std::streambuf* buffer);
  // Neither flushes nor frees the buffer.
  ~OvK3TextStream() override;

  // The declaration every text stream of the process writes from then on.
  static void setXMLEncodingInformation(OvEncoding encoding);
  // Significant digits of float and double output (22 by default).
  void setFloatPrecision(unsigned int precision);
  // False also when the buffer refused some of the bytes.
  bool save(const std::string& headerFieldName, const std::vector<const OvObject*>& objects) override;
  // The name of the element the next word opens, without consuming it.
  void getField(std::string& name) const;

  using OvK3Stream::operator<<;
  using OvK3Stream::operator>>;

  // A load that ends without cancellation reports a progress of 1 last.
  bool load(const std::string& headerFieldName, std::vector<OvObject*>& objects,
            const OvLoadAttribute* loadAttribute) override;

  bool isEOF() const override;
  bool isGood() const override;

  void writeTypeVersion(const OvType& type) override;
  uint8_t readTypeVersion(const OvType& type) override;
  bool writeData(const void* data, uint32_t size) override;
  bool readData(void* data, uint32_t size) override;

  // ---- Layout as text: a line end where a line has begun, a space as separator and as
  // element separator, "null", comments between "<!--" and "-->" on lines of their own, the
  // XML declaration as the stream header (read in either encoding, after a UTF-8 byte order
  // mark too), enumerators by name. readNull consumes "null" only when it is there.
  void writeStreamHeader() override;
  bool readStreamHeader() override;
  void writeEndl() override;
  void writeComment(const std::string& text) override;
  void writeNull() override;
  bool readNull() override;
  void writeSeparator() override;
  bool readSeparator() override;
  void writeElementSeparator() override;
  // True while the next word is not the end of the array.
  bool readElementSeparator() override;
  void writeEnum(uint32_t value, const char** names) override;
  bool readEnum(const char** names, uint32_t nbNames, uint32_t& value) override;
  void writeQuotedString(const std::string& text) override;
  bool readQuotedString(std::string& text) override;

  // Elements: a field is a tag of its name, an object a tag of its type name and class
  // version whose header entries stand inside the start tag (beginAttribute reopens the tag
  // just closed), an array stands between "<array>" and "</array>". The readers look at the
  // next word and put it back when it is not the one they expect; the closing operations
  // consume one word without checking it.
  void beginObject(const OvObject* object) override;
  void endObject() override;
  void beginHeader() override;
  void endHeader() override;
  void beginBody() override;
  void endBody() override;
  void beginField(const std::string& name) override;
  void endField() override;
  void beginAttribute(const std::string& name) override;
  void endAttribute() override;
  void beginArray() override;
  void endArray() override;
  bool readHeader() override;
  bool readBody() override;
  bool readField(const std::string& name) override;
  bool readAttribute(const std::string& name) override;
  bool readArray() override;
  void skipCurrentObject() override;
  // The name of the field the next word opens, without consuming it.
  void getNextField(std::string& name) const override;

  void setStep(float step) override;
  void checkProgress() override;
  void cancelLoading() override;
  bool hasToCancelLoading() const override;

protected:
  bool internalReadObject(const OvType*& type, std::string& typeName) override;

  // Skips the comments that stand next.
  virtual void readComment();

  static void formatXMLSymbols(std::string& text);
  // A header or attribute value as formatXMLSymbols escapes it, and with character
  // references, which unformatXMLSymbols turns back, for what the reader would not give back
  // as written: "&#32;" (or "&#11;", "&#12;") for white space that starts the value, and
  // "&#92;" for a backslash before "n", "t" or "r".
  static std::string formatHeaderValue(const std::string& value);
  static void unformatXMLSymbols(std::string& text);
  const std::string& getCurrentField() const;

private:
  // The bytes of each value the shared operators hand over, specialized for every type
  // OvStreamOperators lists.
  friend class OvStreamOperators<OvK3TextStream, OvK3Stream>;
  template <class T> OvStream& writeEncodedValue(T value);
  template <class T> OvStream& readEncodedValue(T& value);

  // The next byte of the buffer is the end of the input: what the readers test before a
  // word, where the text stream's own end-of-file state is only set by a read that failed.
  bool isAtEndOfInput() const;
  // A buffer to read and no failed extraction.
  bool canRead() const;
  OvK3TextStream(const OvK3TextStream&) = delete;
  OvK3TextStream& operator=(const OvK3TextStream&) = delete;

  // One white-space-delimited word; empty at the end of the input.
  void getString(std::string& word) const;
  // Moves the read position back over characters that were only looked at.
  void putBack(std::size_t count) const;
  // Clears the text stream's failure and end-of-file states.
  void clearReadState() const;
  // Over the look-ahead window: skips white space; false at the end of the input.
  bool skipWhiteSpaceInWindow() const;
  bool skipWhiteSpaceAcrossWindows() const;
  // Reads a number in place in the window as the text stream's extraction would; false,
  // having skipped white space at most, when the extraction has to read it.
  template <class T> bool readNumberInWindow(T& value, bool& failed, bool& isAtEnd);
  std::string peekWord() const;
  // A string value, or the next word of the markup (a field's name, an end tag): in a header
  // section up to the closing quote of the entry, unescaped while that is set.
  void readWord(std::string& value);
  // Whether the next value of the current body field is an empty text, as the writer puts
  // one; the text is then passed over, up to the field's end tag.
  bool readEmptyText();
  // A body text or name written in the quoted-string form (a text that is not one word): read
  // whole, and true; anything else is left unread but the white space before it, and false.
  bool readQuotedText(std::string& value);
  // A character value that is white space, alone on its line right before the end tag of the
  // body field that holds it, as the writer puts it; anything else is left unread, and false.
  bool readWhiteSpaceCharacter(char& value);
  void checkEndOfInput(const char* typeName);
  template <class T> OvStream& readNumber(T& value, const char* typeName);
  template <class T> OvStream& readFloatingPoint(T& value, const char* typeName);
  // The word "inf" or "-inf" read as an infinity; anything else put back, and false.
  template <class T> bool readInfinity(T& value, const char* typeName);
  // "NaN", "inf", "-inf" or the number in the text stream's notation.
  template <class T> void writeFloatingPoint(T value);
  // The common case of a floating-point read in one pass: white space, then a number that
  // the window holds whole and that converts; false, having skipped white space at most,
  // for anything else (a comment, "NaN", a bad number, the end of the window).
  template <class T> bool readWrittenFloatingPoint(T& value);
  // The output side, the read position handed back to the buffer first.
  std::ostream& output();
  void text(const std::string& characters);
  void text(char character);
  float getProgress() const override;
  // The closing operations consume one word without checking it; a missing one means that
  // the document ended early.
  void readClosingWord(const char* where);
  // Passes over the rest of the current object line by line up to its end tag, which is left
  // for endObject; from inside a field, the end tags of the fields around do not count.
  // Whether it found that end tag.
  bool passOverLines(bool fromInsideAField);
  void reportTruncation(const char* where);

  std::deque<std::string> mFieldNameStack;
  // Reads through the look-ahead window (mStreamBuffer); writes go to the buffer itself
  // through mOutput, with the same format.
  std::unique_ptr<std::iostream> mTextStream;
  std::unique_ptr<std::ostream> mOutput;
  int mHeaderEntryCount;
  bool mIsLineStart;
  bool mEscape;
  // Right after the start tag of a body field, before anything else was written in it.
  bool mIsAtFieldValue;
  // An empty text written there: it stays the empty line between the field's tags when the
  // field ends right after it, and takes the quoted form when anything else follows.
  bool mIsEmptyTextHeld;
  // The characters the last word read took from the buffer after the white space before it.
  mutable std::size_t mLastConsumed;
  // Where the readers read the words they only test, so that the word's storage is kept
  // from one to the next.
  std::string mWord;
  bool mIsTruncationReported;

  static const std::string* msDeclaration;
};

extern template class OvStreamOperators<OvK3TextStream, OvK3Stream>;

} // namespace OvFoundation
