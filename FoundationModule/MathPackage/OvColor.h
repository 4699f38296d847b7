#pragma once

#include "OvFoundationExport.h"

#include <cstddef>
#include <iosfwd>
#include <string>

namespace OvFoundation {

// A colour of four floating components, nominally in [0, 1]. Only the packing functions
// clamp; arithmetic works on all four components, alpha included.
class OV_FOUNDATION_API OvColor
{
public:
  enum OvColorName
  {
    eAqua,
    eBlack,
    eBlue,
    eFuchsia,
    eGray,
    eGreen,
    eLime,
    eMaroon,
    eNavy,
    eOlive,
    eOrange,
    ePurple,
    eRed,
    eSilver,
    eTeal,
    eWhite,
    eYellow
  };

  static const OvColor white;
  static const OvColor black;
  static const OvColor transparent;

  constexpr OvColor()
    : red(1.0f)
    , green(1.0f)
    , blue(1.0f)
    , alpha(1.0f)
  {
  }
  constexpr OvColor(float r, float g, float b, float a)
    : red(r)
    , green(g)
    , blue(b)
    , alpha(a)
  {
  }
  constexpr OvColor(float r, float g, float b)
    : red(r)
    , green(g)
    , blue(b)
    , alpha(1.0f)
  {
  }
  OvColor(OvColorName name, float alpha);
  // Red, green and blue stay white when the text is not understood.
  OvColor(const std::string& htmlName, float alpha);

  void setValue(float r, float g, float b, float a)
  {
    red = r;
    green = g;
    blue = b;
    alpha = a;
  }

  float getRed() const { return red; }
  float getGreen() const { return green; }
  float getBlue() const { return blue; }
  float getAlpha() const { return alpha; }
  void setRed(float r) { red = r; }
  void setGreen(float g) { green = g; }
  void setBlue(float b) { blue = b; }
  void setAlpha(float a) { alpha = a; }

  void getValue(float& r, float& g, float& b, float& a) const
  {
    r = red;
    g = green;
    b = blue;
    a = alpha;
  }
  void getValue(float& r, float& g, float& b) const
  {
    r = red;
    g = green;
    b = blue;
  }
  // The four components are contiguous in the order red, green, blue, alpha.
  const float* getValue() const { return &red; }

  float& operator[](unsigned int index) { return this->*cComponents[index]; }
  const float& operator[](unsigned int index) const { return this->*cComponents[index]; }

  bool operator==(const OvColor& c) const
  {
    return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
  }
  bool operator!=(const OvColor& c) const { return !(*this == c); }
  bool isEqual(float r, float g, float b, float a) const { return red == r && green == g && blue == b && alpha == a; }

  OvColor operator+(const OvColor& c) const
  {
    return OvColor(red + c.red, green + c.green, blue + c.blue, alpha + c.alpha);
  }
  OvColor operator-(const OvColor& c) const
  {
    return OvColor(red - c.red, green - c.green, blue - c.blue, alpha - c.alpha);
  }
  OvColor operator*(const OvColor& c) const
  {
    return OvColor(red * c.red, green * c.green, blue * c.blue, alpha * c.alpha);
  }
  OvColor& operator+=(const OvColor& c)
  {
    red += c.red;
    green += c.green;
    blue += c.blue;
    alpha += c.alpha;
    return *this;
  }
  OvColor& operator-=(const OvColor& c)
  {
    red -= c.red;
    green -= c.green;
    blue -= c.blue;
    alpha -= c.alpha;
    return *this;
  }
  OvColor& operator*=(const OvColor& c)
  {
    red *= c.red;
    green *= c.green;
    blue *= c.blue;
    alpha *= c.alpha;
    return *this;
  }

  OvColor operator+(float s) const { return OvColor(red + s, green + s, blue + s, alpha + s); }
  OvColor operator-(float s) const { return OvColor(red - s, green - s, blue - s, alpha - s); }
  OvColor operator*(float s) const { return OvColor(red * s, green * s, blue * s, alpha * s); }
  // One reciprocal for the four components; `/=` divides each instead.
  OvColor operator/(float s) const { return *this * (1.0f / s); }
  OvColor& operator+=(float s)
  {
    red += s;
    green += s;
    blue += s;
    alpha += s;
    return *this;
  }
  OvColor& operator-=(float s)
  {
    red -= s;
    green -= s;
    blue -= s;
    alpha -= s;
    return *this;
  }
  OvColor& operator*=(float s)
  {
    red *= s;
    green *= s;
    blue *= s;
    alpha *= s;
    return *this;
  }
  OvColor& operator/=(float s)
  {
    red /= s;
    green /= s;
    blue /= s;
    alpha /= s;
    return *this;
  }

  void add(const OvColor& c, float s) { *this = c + s; }
  void add(const OvColor& c1, const OvColor& c2) { *this = c1 + c2; }
  void subtract(const OvColor& c, float s) { *this = c - s; }
  void subtract(const OvColor& c1, const OvColor& c2) { *this = c1 - c2; }
  void scale(const OvColor& c, float s) { *this = c * s; }

  // Packed pixels: red in bits 0 to 7, green 8 to 15, blue 16 to 23, alpha 24 to 31.
  unsigned int toR8G8B8A8() const;
  static OvColor fromR8G8B8A8(unsigned int pixel);
  static OvColor fromUInt8(unsigned char r, unsigned char g, unsigned char b, unsigned char a);

  // "#RRGGBB"; alpha is not written, components outside 0 to 1 are held to that range.
  std::string getHtmlName() const;
  // Accepts "#RRGGBBAA", "#RRGGBB", "#RGB", "rgb(r, g, b)", "rgba(r, g, b, a)" and the
  // colour names of the name table; false (colour unchanged) for an unknown or empty name.
  bool setColorFromHtmlName(const std::string& htmlName);

  // Hue in degrees in [0, 360), saturation and value in [0, 1].
  void getHSV(float& h, float& s, float& v) const;
  // Alpha becomes 1. A hue outside [0, 360) is wrapped into it.
  void setHSV(float h, float s, float v);
  static void convertRGBtoHSV(float r, float g, float b, float& h, float& s, float& v);
  // Writes nothing for a hue outside [0, 360) unless the saturation is zero.
  static void convertHSVtoRGB(float h, float s, float v, float& r, float& g, float& b);

  // CIE xyY to linear RGB (BT.709 primaries, D65 white point); alpha unchanged.
  void setChromacityLuminance(float x, float y, float luminance);
  void setGammaCorrection(float gamma);

  // Functions on packed pixels. Bytes 0 and 2 are computed together and bytes 1 and 3
  // each on their own, so they serve any channel order.
  static unsigned int blendRGB(unsigned int a, unsigned int b, unsigned char t);
  static unsigned int blendRGBA(unsigned int dst, unsigned int src);
  static unsigned int bilinearFilterRGB(unsigned int c00, unsigned int c10, unsigned int c01, unsigned int c11,
                                        unsigned int fx, unsigned int fy);
  // fx and fy are fractions; values outside [0, 1] count as the nearer end.
  static unsigned int bilinearFilter(unsigned int c00, unsigned int c10, unsigned int c01, unsigned int c11, float fx,
                                     float fy);

  float red;
  float green;
  float blue;
  float alpha;

private:
  static constexpr float OvColor::*cComponents[4] = {&OvColor::red, &OvColor::green, &OvColor::blue, &OvColor::alpha};
};

OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvColor& color);
// Leaves the colour unchanged when the four numbers cannot be read.
OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvColor& color);

} // namespace OvFoundation
