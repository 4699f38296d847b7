/*
 * Converts colours held as four floats, nominally 0 to 1, to and from packed pixels, HTML text and
 * HSV, and blends packed pixels in integer arithmetic. A packed pixel has red in its low byte and
 * alpha in its high byte, a layout the packing, blending and filtering code share. Components are
 * not clamped when stored; they are limited on the way to bytes. The HTML parser reads a malformed
 * number as 0 and leaves components that the text does not give as they were.
 */
#include "MathPackage/OvColor.h"
#include "OvComponentText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>

using namespace OvFoundation;

static_assert(offsetof(OvColor, green) == 1 * sizeof(float) && offsetof(OvColor, blue) == 2 * sizeof(float) &&
                  offsetof(OvColor, alpha) == 3 * sizeof(float) && sizeof(OvColor) == 4 * sizeof(float),
              "getValue() hands out the components as one array");

const OvColor OvColor::white(1.0f, 1.0f, 1.0f, 1.0f);
const OvColor OvColor::black(0.0f, 0.0f, 0.0f, 1.0f);
const OvColor OvColor::transparent(0.0f, 0.0f, 0.0f, 0.0f);

namespace {

struct OvNamedColor
{
  const char* htmlName;
  float red;
  float green;
  float blue;
};

constexpr float c128 = 128.0f / 255.0f;
constexpr float c165 = 165.0f / 255.0f;
constexpr float c192 = 192.0f / 255.0f;

// Indexed by OvColor::OvColorName. The names are matched exactly as written here, the two
// misspellings included: stored documents use them.
constexpr OvNamedColor cNamedColors[] = {
    {"aqua", 0.0f, 1.0f, 1.0f},    {"black", 0.0f, 0.0f, 0.0f},   {"blue", 0.0f, 0.0f, 1.0f},
    {"fuschia", 1.0f, 0.0f, 1.0f}, {"gray", c128, c128, c128},    {"green", 0.0f, c128, 0.0f},
    {"lime", 0.0f, 1.0f, 0.0f},    {"marroon", c128, 0.0f, 0.0f}, {"navy", 0.0f, 0.0f, c128},
    {"olive", c128, c128, 0.0f},   {"orange", 1.0f, c165, 0.0f},  {"purple", c128, 0.0f, c128},
    {"red", 1.0f, 0.0f, 0.0f},     {"silver", c192, c192, c192},  {"teal", 0.0f, c128, c128},
    {"white", 1.0f, 1.0f, 1.0f},   {"yellow", 1.0f, 1.0f, 0.0f},
};
constexpr unsigned int cNbNamedColors = sizeof(cNamedColors) / sizeof(cNamedColors[0]);
// Checks the number of rows, not their order: a new name needs its row at the position of its enum
// value.
static_assert(cNbNamedColors == OvColor::eYellow + 1, "one table row per colour name");

constexpr float cInverse255 = 1.0f / 255.0f;

int hexDigitValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  // Distinct from the digit 0, so that readHexPair can tell where the digits stop.
  return -1;
}

// The value of the leading hexadecimal digits of the two characters at `pos`, 0 if none.
int readHexPair(const std::string& s, std::size_t pos)
{
  // "1G" gives 1 and "G1" gives 0. The caller's length check must guarantee that both characters
  // exist.
  const int high = hexDigitValue(s[pos]);
  if (high < 0)
    return 0;
  const int low = hexDigitValue(s[pos + 1]);
  return low < 0 ? high : high * 16 + low;
}

bool isBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal integer after optional blanks and a sign; 0 when there are no digits. Values
// beyond the range of int saturate.
int readDecimalInteger(const char* p, const char* end)
{
  while (p != end && isBlank(*p))
    ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  int64_t value = 0;
  // One above the largest int, so that -2147483648 can still be reached. Holding the value to this
  // limit after each digit also keeps value * 10 from overflowing on long input.
  const int64_t limit = int64_t(std::numeric_limits<int>::max()) + 1;
  for (; p != end && *p >= '0' && *p <= '9'; ++p)
    value = std::min(limit, value * 10 + (*p - '0'));
  if (negative)
    value = -value;
  return int(
      std::max<int64_t>(std::numeric_limits<int>::min(), std::min<int64_t>(std::numeric_limits<int>::max(), value)));
}

// A decimal floating-point number in the C locale after optional blanks; 0 when none.
// Out-of-range values give infinity or 0 instead of an unchecked conversion.
float readDecimalFloat(const char* p, const char* end)
{
  while (p != end && isBlank(*p))
    ++p;
  // The sign is taken here because from_chars does not accept a leading plus.
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  float value = 0.0f;
  const std::from_chars_result result = std::from_chars(p, end, value, std::chars_format::general);
  // This error covers both too large and too small, so a second read as double tells them apart:
  // 1e40 gives infinity, 1e-60 gives 0. When double cannot hold the number either, the sign of the
  // exponent decides, as in 1e999 and 1e-999.
  if (result.ec == std::errc::result_out_of_range) {
    double wide = 0.0;
    const std::from_chars_result wideResult = std::from_chars(p, end, wide, std::chars_format::general);
    bool isHuge;
    if (wideResult.ec == std::errc()) {
      isHuge = wide > double(std::numeric_limits<float>::max());
    } else {
      const char* exponent = std::find_if(p, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
      isHuge = exponent == result.ptr || exponent + 1 == result.ptr || exponent[1] != '-';
    }
    value = isHuge ? std::numeric_limits<float>::infinity() : 0.0f;
  } else if (result.ec != std::errc()) {
    value = 0.0f;
  }
  return negative ? -value : value;
}

// One byte of the HTML form: c·255 + 0.5 truncated, held to 0 to 255 so that a component
// outside 0 to 1 gives the nearest colour the form can hold (as packing does); NaN gives 0.
unsigned int htmlByte(float c)
{
  // 0.5 gives 127.5 + 0.5 = 128, written as 80. Both range tests must come before the conversion,
  // which is undefined for a float outside the range of the integer.
  const float scaled = c * 255.0f + 0.5f;
  if (!(scaled > 0.0f))
    return 0;
  if (scaled >= 255.0f)
    return 255;
  return static_cast<unsigned int>(scaled);
}

// The single-precision sum 1 + c lies in [1, 2) for c in [0, 1); its top eight fraction
// bits are then c·256 after rounding c to 2^-23.
unsigned int packComponent(float c)
{
  const float sum = 1.0f + c;
  int32_t bits;
  std::memcpy(&bits, &sum, sizeof(bits));
  // Bit patterns of positive floats sort like their values, so these tests mean sum >= 2 and sum
  // <= 1. A negative sum has its sign bit set and falls under the second. In between, c = 0.5
  // gives 1.5, or 0x3FC00000, whose selected bits are 0x80 = 128.
  if (bits >= 0x40000000)
    return 255;
  if (bits <= 0x3F800000)
    return 0;
  return (static_cast<uint32_t>(bits) >> 15) & 0xFFu;
}

// a + ((b − a)·t >> 8) on the bytes that `mask` selects, all at once (bytes 0 and 2
// together, byte 1 alone); the differences wrap in unsigned arithmetic and the mask drops
// what spills between lanes.
uint32_t lerpLanes(uint32_t a, uint32_t b, uint32_t t, uint32_t mask)
{
  // From 200 to 100 with t = 128 the step is -100 * 128 >> 8 = -50, giving 150. The weight counts
  // in 256ths, so t = 255 stops just short of b and t = 256 reaches it.
  a &= mask;
  b &= mask;
  return (a + (((b - a) * t) >> 8)) & mask;
}

// Byte 3 is moved down to lane 0 first: in place, its products would not fit 32 bits.
uint32_t lerpAllBytes(uint32_t a, uint32_t b, uint32_t t)
{
  return lerpLanes(a, b, t, 0x00FF00FFu) | lerpLanes(a, b, t, 0x0000FF00u) |
         (lerpLanes(a >> 24, b >> 24, t, 0x000000FFu) << 24);
}

// Fixed-point filter weight: the fraction scaled to 4096 and rounded, kept in [0, 4096].
int64_t filterWeight(float f)
{
  const float scaled = std::floor(f * 4096.0f + 0.5f);
  // Written as a negation so that NaN also gives 0. A fraction of 0.25 gives 1024.
  if (!(scaled > 0.0f))
    return 0;
  if (scaled >= 4096.0f)
    return 4096;
  return int64_t(scaled);
}

} // namespace

OvColor::OvColor(OvColorName name, float a)
  : red(1.0f)
  , green(1.0f)
  , blue(1.0f)
  , alpha(a)
{
  // As unsigned, a negative value becomes a large index, so one test covers both ends. A name
  // outside the table leaves the colour white.
  const unsigned int index = static_cast<unsigned int>(name);
  if (index < cNbNamedColors) {
    red = cNamedColors[index].red;
    green = cNamedColors[index].green;
    blue = cNamedColors[index].blue;
  }
}

OvColor::OvColor(const std::string& htmlName, float a)
  : red(1.0f)
  , green(1.0f)
  , blue(1.0f)
  , alpha(a)
{
  // The result is ignored: text that is not recognised leaves white with the given alpha. A colour
  // name, a nine-character # form or an rgba( form with a fourth value replaces that alpha.
  setColorFromHtmlName(htmlName);
}

unsigned int OvColor::toR8G8B8A8() const
{
  return packComponent(red) | (packComponent(green) << 8) | (packComponent(blue) << 16) | (packComponent(alpha) << 24);
}

OvColor OvColor::fromR8G8B8A8(unsigned int pixel)
{
  return fromUInt8(static_cast<unsigned char>(pixel), static_cast<unsigned char>(pixel >> 8),
                   static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 24));
}

OvColor OvColor::fromUInt8(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
  // Packing restores the byte: n / 255 * 256 is n plus a fraction below 1 for n under 255, so 128
  // becomes 128.5 and truncates to 128, while 255 becomes 1 and packs as 255.
  return OvColor(float(r) * cInverse255, float(g) * cInverse255, float(b) * cInverse255, float(a) * cInverse255);
}

std::string OvColor::getHtmlName() const
{
  // Room for #, six digits and the terminator; htmlByte keeps each component to two digits. Alpha
  // is not written.
  char text[8];
  std::snprintf(text, sizeof(text), "#%02X%02X%02X", htmlByte(red), htmlByte(green), htmlByte(blue));
  return text;
}

bool OvColor::setColorFromHtmlName(const std::string& s)
{
  // A # text of 9, 7 or 4 characters is accepted whatever its digits are, with bad ones read as 0.
  // Other lengths fall through to the name table and are refused there.
  const std::size_t length = s.size();
  if (length != 0 && s[0] == '#') {
    if (length == 9) {
      red = float(readHexPair(s, 1)) / 255.0f;
      green = float(readHexPair(s, 3)) / 255.0f;
      blue = float(readHexPair(s, 5)) / 255.0f;
      alpha = float(readHexPair(s, 7)) / 255.0f;
      return true;
    }
    if (length == 7) {
      red = float(readHexPair(s, 1)) / 255.0f;
      green = float(readHexPair(s, 3)) / 255.0f;
      blue = float(readHexPair(s, 5)) / 255.0f;
      return true;
    }
    if (length == 4) {
      // Multiplying by 17 doubles the digit: 8 becomes 136, or 0x88, so #F80 means the same as
      // #FF8800.
      float* const components[3] = {&red, &green, &blue};
      for (int i = 0; i < 3; ++i)
        *components[i] = float(17 * std::max(0, hexDigitValue(s[1 + i]))) / 255.0f;
      return true;
    }
  }

  const bool isRgba = s.compare(0, 5, "rgba(") == 0;
  const bool isRgb = s.compare(0, 4, "rgb(") == 0;
  if (!isRgba && !isRgb) {
    if (s.empty())
      return false;
    for (const OvNamedColor& named : cNamedColors) {
      if (s == named.htmlName) {
        // A name also makes the colour opaque, unlike the # forms without alpha digits and rgb(.
        setValue(named.red, named.green, named.blue, 1.0f);
        return true;
      }
    }
    return false;
  }

  const char* p = s.data() + (isRgba ? 5 : 4);
  const char* const end = s.data() + length;
  float* const components[3] = {&red, &green, &blue};
  const int count = isRgba ? 4 : 3;
  // Each pass reads one number, then skips past the next comma, ignoring whatever stands between,
  // so the closing bracket is not required. "rgb(255,128)" sets red to 1 and green to 128/255 and
  // keeps blue. Numbers are not limited: 300 gives about 1.18. Alpha is a fraction and is not
  // divided by 255.
  for (int i = 0; i < count && p != end; ++i) {
    if (i < 3)
      *components[i] = float(readDecimalInteger(p, end)) / 255.0f;
    else
      alpha = readDecimalFloat(p, end);
    p = std::find(p, end, ',');
    if (p == end)
      break;
    ++p;
  }
  return true;
}

void OvColor::getHSV(float& h, float& s, float& v) const
{
  convertRGBtoHSV(red, green, blue, h, s, v);
}

void OvColor::setHSV(float h, float s, float v)
{
  float hue = 0.0f;
  if (std::isfinite(h)) {
    // Brings the hue into the range convertHSVtoRGB accepts: -90 gives -90 + 360 = 270.
    hue = h - std::floor(h / 360.0f) * 360.0f;
    // A hue just below 0 wraps to 360 after rounding.
    if (!(hue >= 0.0f && hue < 360.0f))
      hue = 0.0f;
  }
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  convertHSVtoRGB(hue, s, v, r, g, b);
  setValue(r, g, b, 1.0f);
}

void OvColor::convertRGBtoHSV(float r, float g, float b, float& h, float& s, float& v)
{
  v = std::max(r, std::max(g, b));
  const float minimum = std::min(r, std::min(g, b));
  s = v > 0.0f ? (v - minimum) / v : 0.0f;
  // Greys and black have no hue; returning here also avoids dividing by a zero difference.
  if (s == 0.0f) {
    h = 0.0f;
    return;
  }
  const float d = v - minimum;
  if (r == v)
    h = (g - b) / d;
  else if (g == v)
    h = 2.0f + (b - r) / d;
  else
    h = 4.0f + (r - g) / d;
  // Each sector spans 60 degrees around the largest component. (1, 0.5, 0) gives 0.5 * 60 = 30,
  // and (1, 0, 0.5) gives -30, lifted to 330.
  h *= 60.0f;
  if (h < 0.0f)
    h += 360.0f;
  // A hue a hair below 0 rounds to 360 when it is lifted; the same colour is the 0 of red.
  if (h >= 360.0f)
    h = 0.0f;
}

void OvColor::convertHSVtoRGB(float h, float s, float v, float& r, float& g, float& b)
{
  if (s == 0.0f) {
    r = g = b = v;
    return;
  }
  // A hue outside 0 to 360, or 360 itself, leaves the outputs untouched, so callers must
  // initialise them. For h = 30, s = 1, v = 1 the sector is 0, f and t are 0.5, and the result is
  // (1, 0.5, 0).
  const float sector = std::floor(h / 60.0f);
  // Also refuses NaN, before the conversion to int.
  if (!(sector >= 0.0f && sector <= 5.0f))
    return;
  const int i = int(sector);
  const float f = h / 60.0f - sector;
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (i) {
  case 0:
    r = v;
    g = t;
    b = p;
    break;
  case 1:
    r = q;
    g = v;
    b = p;
    break;
  case 2:
    r = p;
    g = v;
    b = t;
    break;
  case 3:
    r = p;
    g = q;
    b = v;
    break;
  case 4:
    r = t;
    g = p;
    b = v;
    break;
  default:
    r = v;
    g = p;
    b = q;
    break;
  }
}

void OvColor::setChromacityLuminance(float x, float y, float luminance)
{
  // Recovers X and Z from the chromaticity, with the luminance as Y, so y must not be 0. The
  // matrix then gives linear red, green and blue, which can fall outside 0 to 1; alpha is kept.
  const float X = x * luminance / y;
  const float Z = (1.0f - x - y) * luminance / y;
  red = 3.240479f * X - 1.53715f * luminance - 0.498535f * Z;
  green = -0.969256f * X + 1.875991f * luminance + 0.041556f * Z;
  blue = 0.055648f * X - 0.204043f * luminance + 1.057311f * Z;
}

void OvColor::setGammaCorrection(float gamma)
{
  // A gamma of 2 turns 0.25 into 0.5. Gamma must not be 0, and a negative component gives NaN for
  // a fractional exponent.
  const float exponent = 1.0f / gamma;
  red = std::pow(red, exponent);
  green = std::pow(green, exponent);
  blue = std::pow(blue, exponent);
}

unsigned int OvColor::blendRGB(unsigned int a, unsigned int b, unsigned char t)
{
  // The result is opaque whatever alpha the inputs have.
  return lerpLanes(a, b, t, 0x00FF00FFu) | lerpLanes(a, b, t, 0x0000FF00u) | 0xFF000000u;
}

unsigned int OvColor::blendRGBA(unsigned int dst, unsigned int src)
{
  const uint32_t srcAlpha = src >> 24;
  const uint32_t dstAlpha = dst >> 24;
  const uint32_t colour = lerpLanes(dst, src, srcAlpha, 0x00FF00FFu) | lerpLanes(dst, src, srcAlpha, 0x0000FF00u);
  // The source term is scaled by 256 rather than 255 so that an opaque source stays opaque: 256 *
  // 255 >> 8 = 255.
  const uint32_t resultAlpha = ((255u - srcAlpha) * dstAlpha + 256u * srcAlpha) >> 8;
  return colour | (resultAlpha << 24);
}

unsigned int OvColor::bilinearFilterRGB(unsigned int c00, unsigned int c10, unsigned int c01, unsigned int c11,
                                        unsigned int fx, unsigned int fy)
{
  // The weights run from 0 to 256, and larger ones would overflow the lanes. Alpha is filtered
  // like the colour bytes, without weighting them.
  const uint32_t bottom = lerpAllBytes(c00, c10, fx);
  const uint32_t top = lerpAllBytes(c01, c11, fx);
  return lerpAllBytes(bottom, top, fy);
}

unsigned int OvColor::bilinearFilter(unsigned int c00, unsigned int c10, unsigned int c01, unsigned int c11, float fx,
                                     float fy)
{
  const int64_t ix = filterWeight(fx);
  const int64_t iy = filterWeight(fy);
  // Four weights in 4096ths: fx = fy = 0.5 gives 2048 * 2048 >> 12 = 1024 for each pixel.
  const int64_t weights[4] = {((4096 - ix) * (4096 - iy)) >> 12, (ix * (4096 - iy)) >> 12, ((4096 - ix) * iy) >> 12,
                              (ix * iy) >> 12};
  const uint32_t pixels[4] = {c00, c10, c01, c11};

  int64_t alphaWeights[4];
  int64_t totalAlpha = 0;
  for (int k = 0; k < 4; ++k) {
    // Colours are weighted by alpha so that a transparent pixel adds no tint. Halfway between
    // opaque red and transparent blue, red stays 255 and alpha becomes 127.
    const int64_t alpha12 = (int64_t(pixels[k] >> 24) * 4096) / 255;
    alphaWeights[k] = alpha12 * weights[k];
    totalAlpha += alphaWeights[k];
  }
  // Below this the mean alpha would be 0 and the division further down would fail.
  if (totalAlpha < 4096)
    return 0;

  const int64_t meanAlpha = totalAlpha >> 12;
  uint32_t result = uint32_t((meanAlpha * 255) >> 12) << 24;
  for (int channel = 0; channel < 3; ++channel) {
    // Needs 64 bits: 255 times a total weight of up to 4096 * 4096 does not fit in 32.
    int64_t sum = 0;
    for (int k = 0; k < 4; ++k)
      sum += int64_t((pixels[k] >> (8 * channel)) & 0xFFu) * alphaWeights[k];
    // The truncated mean alpha can be smaller than the weights it stands for, which
    // lifts the quotient above a byte beside nearly transparent pixels.
    const int64_t value = std::min<int64_t>(255, (sum >> 12) / meanAlpha);
    result |= uint32_t(value) << (8 * channel);
  }
  return result;
}

std::ostream& OvFoundation::operator<<(std::ostream& stream, const OvColor& color)
{
  return stream << color.red << ' ' << color.green << ' ' << color.blue << ' ' << color.alpha;
}

std::istream& OvFoundation::operator>>(std::istream& stream, OvColor& color)
{
  float r, g, b, a;
  // The colour is assigned only after all four reads succeed, so failed input leaves it unchanged.
  if (MathDetail::readComponents(stream, r, g, b, a))
    color.setValue(r, g, b, a);
  return stream;
}
