/*
 * Turns a red, green and blue image into a one-component luminance image, one pixel per call.
 * begin must return true first: it checks that both images agree in size and border, finds the
 * colour components and works out the shifts and the maximum. process relies on those values for
 * each index, and end empties the scratch pixel, so another begin is needed after it.
 */
#include "ResourcePackage/OvGrayscaleImageInterpolator.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"

#include <cmath>

using namespace OvGraphics;

namespace {

// Keeps the top bits when the width changes: 5-bit 31 with shift 3 gives 248, and 16-bit 0xABCD
// with shift -8 gives 0xAB. Shifting by 32 or more is undefined in C++, so such shifts give 0.
uint32_t toWidth(uint32_t value, int shift)
{
  if (shift >= 32 || shift <= -32)
    return 0u;
  return shift >= 0 ? value << shift : value >> -shift;
}

} // namespace

bool OvGrayscaleImageInterpolator::begin()
{
  const OvImageInterface& source = *getSource();
  const OvImageInterface& destination = *getDestination();
  if (source.getWidth() != destination.getWidth() || source.getHeight() != destination.getHeight() ||
      source.getDepth() != destination.getDepth() || source.hasBorder() != destination.hasBorder())
    return false;
  const OvPixelFormat& sourceFormat = source.getPixelFormat();
  const OvPixelFormat& destinationFormat = destination.getPixelFormat();
  if (sourceFormat.isCompressed() || destinationFormat.isCompressed() || sourceFormat.isPaletted())
    return false;
  if (destinationFormat.getNbComponents() != 1 || destinationFormat.getComponentType(0) != OvPixelFormat::eLuminance)
    return false;
  mRedIndex = mGreenIndex = mBlueIndex = -1;
  for (unsigned c = 0; c < sourceFormat.getNbComponents(); ++c) {
    switch (sourceFormat.getComponentType(c)) {
    case OvPixelFormat::eRed:
      mRedIndex = static_cast<int>(c);
      break;
    case OvPixelFormat::eGreen:
      mGreenIndex = static_cast<int>(c);
      break;
    case OvPixelFormat::eBlue:
      mBlueIndex = static_cast<int>(c);
      break;
    default:
      break;
    }
  }
  if (mRedIndex < 0 || mGreenIndex < 0 || mBlueIndex < 0)
    return false;
  const int grayWidth = destinationFormat.getComponentSize(0) > 32u ? 32 : destinationFormat.getComponentSize(0);
  const int indices[3] = {mRedIndex, mGreenIndex, mBlueIndex};
  for (int i = 0; i < 3; ++i) {
    const int width = sourceFormat.getComponentSize(static_cast<unsigned>(indices[i]));
    mShifts[i] = grayWidth - (width > 32 ? 32 : width);
  }
  // Shifting a 32-bit 1 by 32 is undefined, so the full width is a case of its own; 8 bits give
  // 255.
  mMaximum = grayWidth >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << grayWidth) - 1u;
  mValues.assign(sourceFormat.getNbComponents(), 0u);
  return true;
}

void OvGrayscaleImageInterpolator::process(uint64_t index)
{
  getUnpackedPixel(*getSource(), index, mValues.data());
  const float red = static_cast<float>(toWidth(mValues[static_cast<unsigned>(mRedIndex)], mShifts[0]));
  const float green = static_cast<float>(toWidth(mValues[static_cast<unsigned>(mGreenIndex)], mShifts[1]));
  const float blue = static_cast<float>(toWidth(mValues[static_cast<unsigned>(mBlueIndex)], mShifts[2]));
  // Adding 0.5 before floor rounds to the nearest value: green 255 alone gives 150.45 + 0.5,
  // stored as 150.
  const float gray = std::floor(0.3f * red + 0.59f * green + 0.11f * blue + 0.5f);
  // The weights add up to 1, but single precision may overshoot the largest value by one.
  uint32_t value = gray <= 0.0f ? 0u : gray >= static_cast<float>(mMaximum) ? mMaximum : static_cast<uint32_t>(gray);
  setUnpackedPixel(*editDestination(), index, &value);
}

void OvGrayscaleImageInterpolator::end()
{
  mValues.clear();
}
