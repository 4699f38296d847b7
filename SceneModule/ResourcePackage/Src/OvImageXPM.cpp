/*
 * Builds an RGBA image from the text lines of an XPM picture and can take the alpha from a second
 * picture. readPicture() goes through the text in order: the header, the colour lines into a map
 * from key to colour, a check of the picture lines, and only then the allocation and the pixels. A
 * fault in the text is reported and gives null, and an image begun by then is destroyed. combine()
 * merges the two pictures and uses up both.
 */
#include "ResourcePackage/OvImage.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvError.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

using namespace OvGraphics;

namespace {

const char* const cReportPrefix = "OvImage::createImageFromXPM() : Failed - ";

void reportFailure(const std::string& explanation)
{
  OvFoundation::OvError::create(cReportPrefix + explanation, OvFoundation::OvError::eNormal);
}

// The text lines of one picture; a null line or a line past the count ends the picture.
class OvXPMText
{
public:
  OvXPMText(const char* const* lines, size_t nbLines)
    : mLines(lines)
    , mNbLines(nbLines)
  {
  }
  // The parsers ask for lines in rising order and stop at the first null one. This matters when
  // the count is unknown and stands at the largest size_t, because then only the null line bounds
  // the array.
  const char* line(size_t i) const { return i < mNbLines ? mLines[i] : nullptr; }

private:
  const char* const* mLines;
  size_t mNbLines;
};

struct OvXPMHeader
{
  long width = 0;
  long height = 0;
  long nbColors = 0;
  long charsPerPixel = 0;
};

// The four decimal numbers of the first line; false when fewer stand there.
bool parseHeader(const char* text, OvXPMHeader& header)
{
  // From "4 2 3 1" come a width of 4, a height of 2, 3 colours and 1 character per pixel. Text
  // after the fourth number is ignored.
  long* values[4] = {&header.width, &header.height, &header.nbColors, &header.charsPerPixel};
  const char* at = text;
  for (long* value : values) {
    char* end = nullptr;
    // strtol() sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    const long read = std::strtol(at, &end, 10);
    if (end == at || errno != 0)
      return false;
    *value = read;
    at = end;
  }
  return true;
}

unsigned hexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F')
    return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f')
    return static_cast<unsigned>(c - 'a' + 10);
  return 0;
}

// The word must be given in lower case, since only the text is lowered.
bool equalsNoCase(const std::string& text, const char* word)
{
  if (text.size() != std::strlen(word))
    return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
      return false;
  return true;
}

// The colour of a colour line's value as the bytes red, green, blue, alpha; false when the
// value is neither "none" nor "#rrggbb".
bool parseColorValue(const std::string& value, unsigned char rgba[4])
{
  if (equalsNoCase(value, "none")) {
    rgba[0] = rgba[1] = rgba[2] = 255;
    rgba[3] = 0;
    return true;
  }
  if (value.size() != 7 || value[0] != '#')
    return false;
  // For "#FF8000" the three pairs give 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 0.
  for (unsigned i = 0; i < 3; ++i)
    rgba[i] = static_cast<unsigned char>(hexDigit(value[1 + 2 * i]) * 16u + hexDigit(value[2 + 2 * i]));
  rgba[3] = 255;
  return true;
}

// Maps the characters that stand for a pixel to its four colour bytes. They are packed and
// unpacked with memcpy(), so their order in memory is kept whatever the byte order of the machine.
typedef std::unordered_map<std::string, uint32_t> OvColorKeys;

bool parseColorLines(const OvXPMText& text, const OvXPMHeader& header, OvColorKeys& keys)
{
  const size_t keyLength = static_cast<size_t>(header.charsPerPixel);
  for (long i = 0; i < header.nbColors; ++i) {
    const char* line = text.line(static_cast<size_t>(i) + 1u);
    if (line == nullptr) {
      reportFailure("The picture ends before its color " + std::to_string(i + 1) + ".");
      return false;
    }
    const std::string colorLine(line);
    // A line needs its key and seven more characters: with a one-character key, "a c None" has
    // exactly the 8 required. The test also ensures that substr() yields a whole key below.
    if (colorLine.size() < keyLength + 7u) {
      reportFailure("The color line " + std::to_string(i + 1) + " is too short.");
      return false;
    }
    // Only the last word counts as the value: "a c #FF0000" gives "#FF0000". A space at the end
    // leaves an empty value, which is refused.
    const size_t space = colorLine.rfind(' ');
    const std::string value = space == std::string::npos ? colorLine : colorLine.substr(space + 1);
    unsigned char rgba[4];
    if (!parseColorValue(value, rgba)) {
      reportFailure("The color value '" + value + "' of color line " + std::to_string(i + 1) + " is not understood.");
      return false;
    }
    uint32_t packed = 0;
    std::memcpy(&packed, rgba, 4);
    // The key is taken by position because it may itself contain spaces. When two lines share a
    // key, the later one wins.
    keys[colorLine.substr(0, keyLength)] = packed;
  }
  return true;
}

// Checks that every picture line exists and holds the declared width, before any pixel is
// allocated: the allocation never exceeds what the text describes.
bool checkPictureLines(const OvXPMText& text, const OvXPMHeader& header)
{
  const size_t first = static_cast<size_t>(header.nbColors) + 1u;
  // Ten pixels of 2 characters need 20; a longer line passes and its tail is not read. At the
  // limits of the header the product is 65535 * 15 = 983025, so it does not overflow.
  const size_t lineLength = static_cast<size_t>(header.width) * static_cast<size_t>(header.charsPerPixel);
  for (long r = 0; r < header.height; ++r) {
    const char* line = text.line(first + static_cast<size_t>(r));
    if (line == nullptr) {
      reportFailure("The picture ends before its line " + std::to_string(r + 1) + ".");
      return false;
    }
    if (std::strlen(line) < lineLength) {
      reportFailure("The line " + std::to_string(r + 1) + " is shorter than the width of " +
                    std::to_string(header.width) + " pixels.");
      return false;
    }
  }
  return true;
}

bool parseHeaderLine(const OvXPMText& text, OvXPMHeader& header)
{
  const char* first = text.line(0);
  if (first == nullptr || !parseHeader(first, header)) {
    reportFailure("The first line does not hold four numbers.");
    return false;
  }
  // Sizes beyond 65535 pixels per side and key lengths outside 1 to 15 are refused.
  if (header.width <= 0 || header.height <= 0 || header.width > 65535 || header.height > 65535 || header.nbColors < 0 ||
      header.nbColors > 1000000 || header.charsPerPixel <= 0 || header.charsPerPixel > 15) {
    reportFailure("The sizes of the first line are out of range.");
    return false;
  }
  return true;
}

OvImage* readPicture(const OvXPMText& text)
{
  OvXPMHeader header;
  OvColorKeys keys;
  // The order matters: the colour and picture lines are located from the numbers of the header,
  // which must have passed their range test first.
  if (!parseHeaderLine(text, header) || !parseColorLines(text, header, keys) || !checkPictureLines(text, header))
    return nullptr;
  OvPixelFormat* format = OvPixelFormat::create("R8G8B8A8");
  if (format == nullptr)
    return nullptr;
  const uint32_t width = static_cast<uint32_t>(header.width);
  const uint32_t height = static_cast<uint32_t>(header.height);
  OvImage* image = OvImage::create(*format, width, height, 0, false, true);
  if (image == nullptr || image->getData() == nullptr) {
    if (image != nullptr)
      image->destroy(true);
    return nullptr;
  }
  const size_t keyLength = static_cast<size_t>(header.charsPerPixel);
  const size_t first = static_cast<size_t>(header.nbColors) + 1u;
  std::string key;
  for (uint32_t r = 0; r < height; ++r) {
    const char* line = text.line(first + r);
    unsigned char* pixels = image->editLine(height - 1u - r, 0);
    for (uint32_t c = 0; c < width; ++c) {
      // checkPictureLines() has already made sure that the line holds the characters of every
      // column.
      key.assign(line + static_cast<size_t>(c) * keyLength, keyLength);
      const auto found = keys.find(key);
      if (found == keys.end()) {
        OvFoundation::OvError::create("OvImage::createImageFromXPM() : Failed - The color Id '" + key +
                                          "' is unknown (Line " + std::to_string(r + 1) + " Column " +
                                          std::to_string(c + 1) + ").",
                                      OvFoundation::OvError::eNormal);
        // One unknown key discards the whole picture, not just its pixel.
        image->destroy(true);
        return nullptr;
      }
      std::memcpy(pixels + static_cast<size_t>(c) * 4u, &found->second, 4);
    }
  }
  return image;
}

// Takes over both images and destroys them on every path. A null alpha, left by a second picture
// that could not be read, gives null and not the colour picture alone.
OvImage* combine(OvImage* color, OvImage* alpha)
{
  OvImage* result = nullptr;
  if (alpha != nullptr && alpha->getWidth() == color->getWidth() && alpha->getHeight() == color->getHeight()) {
    result = OvImage::create(color->getPixelFormat(), color->getWidth(), color->getHeight(), 0, false, true);
    if (result != nullptr && result->getData() != nullptr) {
      const size_t pixels = static_cast<size_t>(result->getNbPixels());
      const unsigned char* rgb = color->getData();
      const unsigned char* a = alpha->getData();
      unsigned char* out = result->editData();
      for (size_t p = 0; p < pixels; ++p) {
        std::memcpy(out + p * 4u, rgb + p * 4u, 3);
        // The first byte of the pixel in the alpha picture, its red, becomes the alpha: "#808080"
        // there gives 128. The alpha of the colour picture is dropped.
        out[p * 4u + 3u] = a[p * 4u];
      }
    }
  } else if (alpha != nullptr) {
    reportFailure("The alpha picture and the color picture differ in size.");
  }
  color->destroy(true);
  if (alpha != nullptr)
    alpha->destroy(true);
  return result;
}

} // namespace

OvImage* OvImage::create(const char* const* xpmColor, size_t nbColorLines, const char* const* xpmAlpha,
                         size_t nbAlphaLines)
{
  if (xpmColor == nullptr)
    return nullptr;
  OvImage* color = readPicture(OvXPMText(xpmColor, nbColorLines));
  // Without a second picture the alpha comes from the colour lines themselves: 0 for "none" and
  // 255 for the rest.
  if (color == nullptr || xpmAlpha == nullptr)
    return color;
  OvImage* alpha = readPicture(OvXPMText(xpmAlpha, nbAlphaLines));
  return combine(color, alpha);
}

OvImage* OvImage::create(const char** xpmColor, const char** xpmAlpha)
{
  // Without counts a picture ends at its first null line.
  const size_t unknown = std::numeric_limits<size_t>::max();
  return create(xpmColor, unknown, xpmAlpha, unknown);
}
