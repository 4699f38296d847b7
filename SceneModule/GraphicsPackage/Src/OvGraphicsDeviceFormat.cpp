/*
 * Describes a frame buffer's sizes and options, and derives from the colour depth and alpha flag
 * the name of a matching pixel format. The constructor and both setters shown rebuild that name
 * after changing either input, so it stays in step with them. The name is what is stored; the
 * format object is requested from it on demand.
 */
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"

#include <string>

using namespace OvGraphics;

OvGraphicsDeviceFormat::OvGraphicsDeviceFormat(unsigned bufferWidth, unsigned bufferHeight, unsigned colorPixelSize,
                                               bool alpha, unsigned depthPixelSize, unsigned stencilPixelSize,
                                               bool doubleBuffered, bool stereo, unsigned nbLayers,
                                               unsigned nbTextureUnits, float deviceVersion, bool floatComponents)
  : mDeviceVersion(deviceVersion)
  , mBufferWidth(bufferWidth)
  , mBufferHeight(bufferHeight)
  , mColorPixelSize(colorPixelSize)
  , mDepthPixelSize(depthPixelSize)
  , mStencilPixelSize(stencilPixelSize)
  , mNbLayers(nbLayers)
  , mNbTextureUnits(nbTextureUnits)
  , mMultisampling(0)
  , mFlags(0)
{
  setFlag(eAlpha, alpha);
  setFlag(eDoubleBuffered, doubleBuffered);
  setFlag(eStereo, stereo);
  setFlag(eFloat, floatComponents);
  // Must come last, since the name depends on the alpha flag set above.
  buildPixelFormat();
}

OvGraphicsDeviceFormat::OvGraphicsDeviceFormat(const OvGraphicsDeviceFormat& other) = default;
OvGraphicsDeviceFormat& OvGraphicsDeviceFormat::operator=(const OvGraphicsDeviceFormat& other) = default;
OvGraphicsDeviceFormat::~OvGraphicsDeviceFormat() = default;

void OvGraphicsDeviceFormat::setColorPixelSize(unsigned size)
{
  mColorPixelSize = size;
  buildPixelFormat();
}

void OvGraphicsDeviceFormat::setAlphaEnabled(bool enabled)
{
  setFlag(eAlpha, enabled);
  buildPixelFormat();
}

// Splits the total colour depth into R, G, B and A bits, writing all four entries of the caller's
// array. Unlisted depths give four zeros.
void OvGraphicsDeviceFormat::getColorBitSizes(unsigned sizes[4]) const
{
  const bool alpha = hasAlpha();
  unsigned rgb[3] = {0, 0, 0};
  unsigned a = 0;
  switch (mColorPixelSize) {
  case 15:
    rgb[0] = rgb[1] = rgb[2] = 5;
    a = alpha ? 1 : 0;
    break;
  case 16:
    rgb[0] = rgb[2] = 5;
    // Without alpha, green takes the spare bit: 5+6+5 = 16; with alpha it is 5+5+5+1.
    rgb[1] = alpha ? 5 : 6;
    a = alpha ? 1 : 0;
    break;
  case 24:
    // 24 bits leave no room for alpha, so it stays 0 even when alpha is enabled.
    rgb[0] = rgb[1] = rgb[2] = 8;
    break;
  case 32:
    rgb[0] = rgb[1] = rgb[2] = 8;
    a = alpha ? 8 : 0;
    break;
  case 64:
    rgb[0] = rgb[1] = rgb[2] = 16;
    a = alpha ? 16 : 0;
    break;
  case 128:
    rgb[0] = rgb[1] = rgb[2] = 32;
    a = alpha ? 32 : 0;
    break;
  default:
    break;
  }
  sizes[0] = rgb[0];
  sizes[1] = rgb[1];
  sizes[2] = rgb[2];
  sizes[3] = a;
}

void OvGraphicsDeviceFormat::buildPixelFormat()
{
  unsigned sizes[4];
  getColorBitSizes(sizes);
  static const char letters[4] = {'R', 'G', 'B', 'A'};
  std::string name;
  for (int i = 0; i < 4; ++i)
    if (sizes[i] != 0)
      name += letters[i] + std::to_string(sizes[i]);
  // Colour sizes without a format name give no pixel format, without a report.
  mPixelFormatName = OvPixelFormat::isNameValid(name) ? name : std::string();
}

const OvPixelFormat* OvGraphicsDeviceFormat::getPixelFormat() const
{
  // An empty name means no format matched, so callers must handle null.
  return mPixelFormatName.empty() ? nullptr : OvPixelFormat::create(mPixelFormatName);
}
