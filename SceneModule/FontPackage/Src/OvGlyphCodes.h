#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace OvGraphics {
namespace Detail {

// The glyph codes of a text. Texts are UTF-8, as the application hands them over, and fonts
// are looked up by character code: a well-formed sequence of UTF-8 is the code of its
// character. A byte that starts no well-formed sequence (as in a text of one Latin-1 byte per
// character) is the code of its own value. Byte 10 is never part of a sequence: it ends a
// line.
class OvGlyphCodeReader
{
public:
  OvGlyphCodeReader(const std::string& text, std::size_t first = 0, std::size_t last = std::string::npos)
    : mText(text)
    , mAt(first)
    , mEnd(last < text.size() ? last : text.size())
  {
  }

  // The next code into `code`; false at the end.
  bool next(uint32_t& code)
  {
    if (mAt >= mEnd)
      return false;
    const uint32_t lead = byteAt(mAt);
    std::size_t length = 1;
    uint32_t value = lead;
    uint32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1F;
      lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0F;
      lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07;
      lowest = 0x10000;
    }
    if (length > 1 && mAt + length <= mEnd) {
      bool wellFormed = true;
      for (std::size_t i = 1; i < length && wellFormed; ++i) {
        const uint32_t continuation = byteAt(mAt + i);
        wellFormed = (continuation & 0xC0) == 0x80;
        value = (value << 6) | (continuation & 0x3F);
      }
      // Overlong forms, surrogate halves and values past U+10FFFF are no characters.
      if (wellFormed && value >= lowest && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
        code = value;
        mAt += length;
        return true;
      }
    }
    code = lead;
    ++mAt;
    return true;
  }

private:
  uint32_t byteAt(std::size_t i) const { return uint32_t(static_cast<unsigned char>(mText[i])); }

  const std::string& mText;
  std::size_t mAt;
  std::size_t mEnd;
};

// The number of glyph codes of a text other than the newline.
inline unsigned countGlyphCodes(const std::string& text)
{
  OvGlyphCodeReader reader(text);
  unsigned count = 0;
  uint32_t code = 0;
  while (reader.next(code))
    if (code != '\n')
      ++count;
  return count;
}

} // namespace Detail
} // namespace OvGraphics
