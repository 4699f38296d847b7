/*
 * Runs one conversion from a source image to a destination image: begin() can refuse it,
 * processAll() can do it whole, and otherwise process() runs for each destination pixel.
 */
#include "ResourcePackage/OvImageInterpolator.h"

using namespace OvGraphics;

bool OvImageInterpolator::interpolate(const OvImageInterface& source, OvImageInterface& destination)
{
  setSourceImage(source);
  setDestinationImage(destination);
  // Cleared before begin(), so that a value begin() sets still counts below.
  mSkipProcessing = false;
  if (!begin())
    return false;
  if (!mSkipProcessing && !processAll()) {
    const uint64_t pixels = destination.getNbPixels();
    for (uint64_t i = 0; i < pixels; ++i)
      process(i);
  }
  end();
  return true;
}

void OvImageInterpolator::getUnpackedPixel(const OvImageInterface& image, uint64_t index, uint32_t* values)
{
  image.getUnpackedPixelInterleaved(index, values);
}

void OvImageInterpolator::setUnpackedPixel(OvImageInterface& image, uint64_t index, const uint32_t* values)
{
  image.setUnpackedPixelInterleaved(index, values);
}
