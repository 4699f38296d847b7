/*
 * Gives tests an in-memory stream whose contents are a list of text tokens and an index of the
 * next one to read. Writing goes through write(), which appends; reading goes through expect(),
 * expectIfThere() or take(), which advance only when the token matches. These helpers also set the
 * writing flag, on which endField() depends. A test can write and inspect the text, or set a text
 * and read it, then look at the mismatch count. Operations on headers, attributes, components and
 * whole files are stubs.
 */
#pragma once

#include "StreamPackage/OvStream.h"

#include "MathPackage/OvColor.h"

#include <charconv>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace OvFoundation {

// A stream that writes each operation as one token into memory and reads the tokens back.
// Every primitive carries the type it was written with ("f:1.5", "ll:-3"), and reading
// with another type counts as a mismatch, so that tests see which operator a form used.
// Fields are "<Name" ... ">", vector types "(" ... ")", separators ",", quoted strings
// "q:text", objects "obj:N" (the N-th object written) or "null".
class OvTokenStream : public OvStream
{
public:
  // The buffer goes to the base class only; tokens are never written to it or read from it.
  explicit OvTokenStream(std::streambuf* buffer = nullptr)
    : OvStream(buffer)
  {
  }
  OvTokenStream(const OvTokenStream& other) = default;

  // The tokens, separated by one space.
  std::string getText() const
  {
    std::string text;
    for (const std::string& token : mTokens) {
      if (!text.empty())
        text += ' ';
      text += token;
    }
    return text;
  }

  // The text is split at white space, so a token containing a blank does not survive getText()
  // followed by setText(): "str:a b" comes back as "str:a" and "b". The mismatch count and the
  // object lists are kept.
  void setText(const std::string& text)
  {
    mTokens.clear();
    std::istringstream words(text);
    std::string word;
    while (words >> word)
      mTokens.push_back(word);
    mReadIndex = 0;
  }

  // What the next read would see; empty at the end.
  std::string peek() const { return mReadIndex < mTokens.size() ? mTokens[mReadIndex] : std::string(); }

  // The objects written, in order; createObject answers "obj:N" with mCreatedObjects[N - 1].
  std::vector<const OvObject*> mWrittenObjects;
  // The test fills this itself; writing objects does not. An object number without an entry here
  // is read as null.
  std::vector<OvObject*> mCreatedObjects;
  // Nothing resets this, so it adds up over all reads of the stream.
  unsigned mMismatches = 0;

  // Reaching the protected bookkeeping.
  using OvStream::mIsWriting;
  using OvStream::mObjectStack;
  using OvStream::removePersistentPointer;

  // OvStream. The 64-bit `long` operators of the base stay visible beside the overrides.
  using OvStream::operator<<;
  using OvStream::operator>>;
  bool load(const std::string&, std::vector<OvObject*>&, const OvLoadAttribute*) override { return false; }
  bool save(const std::string&, const std::vector<const OvObject*>&) override { return false; }
  bool isGood() const override { return true; }
  void writeTypeVersion(const OvType&) override { write("version"); }
  // The token carries no number: a match always reads as version 0, and 255 stands for a missing
  // token.
  uint8_t readTypeVersion(const OvType&) override { return expect("version") ? 0 : 255; }
  bool writeData(const void*, uint32_t) override { return false; }
  bool readData(void*, uint32_t) override { return false; }

  OvStream& operator<<(OvManipulator) override { return write("endl"); }
  // Only the presence of a version is recorded, and reading one leaves the argument as it was.
  OvStream& operator<<(const OvVersion&) override { return write("ver:"); }
  // The four components share one token, so a colour of 0.5, 1, 0, 1 becomes "color:0.5/1/0/1".
  OvStream& operator<<(const OvColor& value) override
  {
    return write("color:" + number(value.red) + "/" + number(value.green) + "/" + number(value.blue) + "/" +
                 number(value.alpha));
  }
  OvStream& operator<<(const std::string& value) override { return write("str:" + value); }
  // The prefix differs from that of std::string, so a test can tell which overload was called. No
  // operator reads it back: reading "cstr:x" as a string is a mismatch.
  OvStream& operator<<(const char* value) override { return write(std::string("cstr:") + value); }
  OvStream& operator<<(bool value) override { return write(value ? "b:1" : "b:0"); }
  OvStream& operator<<(double value) override { return write("d:" + number(value)); }
  OvStream& operator<<(float value) override { return write("f:" + number(value)); }
  OvStream& operator<<(unsigned long long value) override { return write("ull:" + number(value)); }
  OvStream& operator<<(unsigned int value) override { return write("u:" + number(value)); }
  OvStream& operator<<(unsigned short value) override { return write("us:" + number(value)); }
  OvStream& operator<<(unsigned char value) override { return write("uc:" + number(unsigned(value))); }
  OvStream& operator<<(long long value) override { return write("ll:" + number(value)); }
  OvStream& operator<<(int value) override { return write("i:" + number(value)); }
  OvStream& operator<<(short value) override { return write("s:" + number(value)); }
  OvStream& operator<<(char value) override { return write(std::string("c:") + value); }

  OvStream& operator>>(OvVersion&) override
  {
    expect("ver:");
    return *this;
  }
  OvStream& operator>>(OvColor& value) override
  {
    std::string text;
    if (take("color:", text)) {
      std::istringstream parts(text);
      std::string part;
      float* components[4] = {&value.red, &value.green, &value.blue, &value.alpha};
      // Components missing at the end of the text keep their previous value.
      for (float* component : components)
        if (std::getline(parts, part, '/'))
          parse(part, *component);
    }
    return *this;
  }
  OvStream& operator>>(std::string& value) override
  {
    take("str:", value);
    return *this;
  }
  OvStream& operator>>(bool& value) override
  {
    std::string text;
    // Any text other than "1" after the prefix reads as false; without the prefix the value is
    // untouched.
    if (take("b:", text))
      value = text == "1";
    return *this;
  }
  OvStream& operator>>(double& value) override { return readNumber("d:", value); }
  OvStream& operator>>(float& value) override { return readNumber("f:", value); }
  OvStream& operator>>(unsigned long long& value) override { return readNumber("ull:", value); }
  OvStream& operator>>(unsigned int& value) override { return readNumber("u:", value); }
  OvStream& operator>>(unsigned short& value) override { return readNumber("us:", value); }
  OvStream& operator>>(unsigned char& value) override
  {
    // Starting from the current value means a failed read gives the same value back.
    unsigned wide = value;
    readNumber("uc:", wide);
    value = static_cast<unsigned char>(wide);
    return *this;
  }
  OvStream& operator>>(long long& value) override { return readNumber("ll:", value); }
  OvStream& operator>>(int& value) override { return readNumber("i:", value); }
  OvStream& operator>>(short& value) override { return readNumber("s:", value); }
  OvStream& operator>>(char& value) override
  {
    std::string text;
    // The token is consumed even when its text is not exactly one character long, and the value
    // then stays unchanged.
    if (take("c:", text) && text.size() == 1)
      value = text[0];
    return *this;
  }

  void writeEndl() override { write("endl"); }
  void writeNull() override { write("null"); }
  // Comments leave no token, so a reader never has to pass over one.
  void writeComment(const std::string&) override {}
  // A null is optional at this point, so its absence is no mismatch and the token stays for the
  // next attempt.
  bool readNull() override { return expectIfThere("null"); }

  void writeBeginVectorType() override { write("("); }
  bool readBeginVectorType() override { return expect("("); }
  void writeEndVectorType() override { write(")"); }
  bool readEndVectorType() override { return expect(")"); }
  void writeSeparator() override { write(","); }
  bool readSeparator() override { return expect(","); }

  void writeStreamHeader() override { write("header"); }
  bool readStreamHeader() override { return expect("header"); }

  // The value indexes the array directly and must lie within it.
  void writeEnum(uint32_t value, const char** names) override { write(std::string("enum:") + names[value]); }
  void writeElementSeparator() override { write(";"); }
  bool readElementSeparator() override { return expectIfThere(";"); }
  // An unknown name returns false with the value untouched, but its token has been consumed and no
  // mismatch is counted; a token of another kind is left in place and counted.
  bool readEnum(const char** names, uint32_t nbNames, uint32_t& value) override
  {
    std::string text;
    if (!take("enum:", text))
      return false;
    for (uint32_t index = 0; index < nbNames; ++index)
      if (text == names[index]) {
        value = index;
        return true;
      }
    return false;
  }

  void writeQuotedString(const std::string& text) override { write("q:" + text); }
  bool readQuotedString(std::string& text) override { return take("q:", text); }

  void beginField(const std::string& name) override { write("<" + name); }
  void beginObject(const OvObject*) override {}
  void beginAttribute(const std::string&) override {}
  void beginHeader() override {}
  void beginBody() override {}
  void beginArray() override {}
  // One method serves both directions, told apart by the flag of the last operation. This holds
  // for an empty field too, since beginField() sets the flag and readField() clears it.
  void endField() override
  {
    if (mIsWriting)
      write(">");
    else
      expect(">");
  }
  void endObject() override {}
  void endAttribute() override {}
  void endHeader() override {}
  void endBody() override {}
  void endArray() override {}

  // A field that is not next costs nothing, so a reader can try several names in turn.
  bool readField(const std::string& name) override { return expectIfThere("<" + name); }

  bool writeObject(const OvObject* object) override
  {
    if (!object) {
      write("null");
      return true;
    }
    // Numbers start at 1, and an object written twice is listed twice: the tokens count writes,
    // not distinct objects.
    mWrittenObjects.push_back(object);
    write("obj:" + number(mWrittenObjects.size()));
    return true;
  }
  OvStream& writeObjectOperator(const OvObject&) override { return write("contents"); }
  bool readObject(OvObject*) override { return false; }
  OvStream& readObjectOperator(OvObject&) override
  {
    expect("contents");
    return *this;
  }
  OvObject* createObject(const OvType*) override
  {
    if (readNull())
      return nullptr;
    unsigned index = 0;
    readNumber("obj:", index);
    // The index stays 0 if the number could not be read, and 0 gives null. So does "obj:3" when
    // only two objects were supplied.
    return index >= 1 && index <= mCreatedObjects.size() ? mCreatedObjects[index - 1] : nullptr;
  }

  void readComponents(OvObject*) override {}
  void writeComponents(const OvObject*) override {}
  OvStream& writeAttributes(const OvType&, const OvObject*) override { return *this; }
  OvStream& readAttributes(const OvType&, OvObject*) override { return *this; }
  OvStream& writeDynamicAttributes(const OvDynamicObject*) override { return *this; }
  OvStream& readDynamicAttributes(OvDynamicObject*) override { return *this; }
  bool readAttribute(const std::string&) override { return false; }
  bool readHeader() override { return false; }
  bool readBody() override { return false; }
  bool readArray() override { return false; }

  // Passes over the tokens up to the ">" that closes the current level (left in place).
  void skipCurrentObject() override
  {
    // Cleared so that an endField() following the skip consumes the ">" left here instead of
    // writing another.
    mIsWriting = false;
    int depth = 0;
    while (mReadIndex < mTokens.size()) {
      const std::string& token = mTokens[mReadIndex];
      if (token == ">") {
        // Only "<" tokens and ">" change the depth; parentheses are passed over like values. If no
        // closing token follows, the index ends up behind the last token.
        if (depth == 0)
          return;
        --depth;
      } else if (token[0] == '<')
        ++depth;
      ++mReadIndex;
    }
  }
  // Looks without consuming. The name is empty when the next token opens no field or nothing is
  // left.
  void getNextField(std::string& name) const override
  {
    const std::string token = peek();
    name = !token.empty() && token[0] == '<' ? token.substr(1) : std::string();
  }

private:
  // Appending leaves the read index alone, so a test can write a sequence and then read it from
  // its start.
  OvStream& write(const std::string& token)
  {
    mIsWriting = true;
    mTokens.push_back(token);
    return *this;
  }

  // Consumes the token, or counts a mismatch and leaves it.
  bool expect(const std::string& token)
  {
    if (expectIfThere(token))
      return true;
    ++mMismatches;
    return false;
  }

  bool expectIfThere(const std::string& token)
  {
    mIsWriting = false;
    // At the end peek() gives an empty string, which equals none of the tokens asked for, so
    // reading past the end fails without a special case.
    if (peek() != token)
      return false;
    ++mReadIndex;
    return true;
  }

  // The text after `prefix` of the next token.
  bool take(const std::string& prefix, std::string& text)
  {
    mIsWriting = false;
    const std::string token = peek();
    // The colon belongs to the prefix, which keeps related types apart: "u:" does not match "us:1"
    // or "ull:1". A token shorter than the prefix compares as different.
    if (token.compare(0, prefix.size(), prefix) != 0) {
      ++mMismatches;
      return false;
    }
    text = token.substr(prefix.size());
    ++mReadIndex;
    return true;
  }

  template <typename T> OvStream& readNumber(const std::string& prefix, T& value)
  {
    std::string text;
    if (take(prefix, text))
      parse(text, value);
    return *this;
  }

  // to_chars() ignores the locale and gives the shortest text that reads back to the same value,
  // so 0.1f becomes "0.1". The longest result, a double of 24 characters, fits well within the
  // buffer.
  template <typename T> static std::string number(T value)
  {
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
  }

  // The whole text has to be used up. Reading "1.5" as an int stops at the point and counts a
  // mismatch, although the value has already become 1; with no digits at all the value is left
  // alone.
  template <typename T> void parse(const std::string& text, T& value)
  {
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
      ++mMismatches;
  }

  std::vector<std::string> mTokens;
  // Index of the next token to read; it equals the number of tokens once all are consumed, and
  // later writes then become readable.
  size_t mReadIndex = 0;
};

} // namespace OvFoundation
