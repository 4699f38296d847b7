#include "ResourcePackage/OvFormatConverterImageInterpolator.h"

#include "GraphicsPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"

using namespace OvGraphics;

bool OvFormatConverterImageInterpolator::begin()
{
  const OvImageInterface& source = *getSource();
  const OvImageInterface& destination = *getDestination();
  if (source.getWidth() != destination.getWidth() || source.getHeight() != destination.getHeight() ||
      source.getDepth() != destination.getDepth() || source.hasBorder() != destination.hasBorder())
    return false;
  const OvPixelFormat& sourceFormat = source.getPixelFormat();
  const OvPixelFormat& destinationFormat = destination.getPixelFormat();
  if (sourceFormat.isCompressed() || destinationFormat.isCompressed() || destinationFormat.isPaletted())
    return false;
  mColorTable = nullptr;
  const OvPixelFormat* components = &sourceFormat;
  if (sourceFormat.isPaletted()) {
    mColorTable = OvImageInterface::convertToOvImageInterface(
        static_cast<const OvFoundation::OvObject*>(sourceFormat.getColorTable()));
    if (mColorTable == nullptr)
      return false;
    components = &mColorTable->getPixelFormat();
  }
  mNbSourceComponents = components->getNbComponents();
  mNbDestinationComponents = destinationFormat.getNbComponents();
  mComponentMap.assign(mNbSourceComponents, -1);
  mLeftShifts.assign(mNbSourceComponents, 0);
  mRightShifts.assign(mNbSourceComponents, 0);
  for (unsigned c = 0; c < mNbSourceComponents; ++c) {
    for (unsigned d = 0; d < mNbDestinationComponents; ++d)
      if (destinationFormat.getComponentType(d) == components->getComponentType(c)) {
        mComponentMap[c] = static_cast<int>(d);
        const int difference =
            static_cast<int>(destinationFormat.getComponentSize(d)) - static_cast<int>(components->getComponentSize(c));
        // Shifts of 32 bits or more clear the value (a 32-bit shift is undefined in C++).
        if (difference >= 0)
          mLeftShifts[c] = static_cast<unsigned>(difference);
        else
          mRightShifts[c] = static_cast<unsigned>(-difference);
        break;
      }
  }
  mSourceValues.assign(
      sourceFormat.getNbComponents() > mNbSourceComponents ? sourceFormat.getNbComponents() : mNbSourceComponents, 0);
  mDestinationValues.assign(mNbDestinationComponents, 0);
  return true;
}

namespace {

uint32_t shifted(uint32_t value, unsigned left, unsigned right)
{
  const uint32_t up = left >= 32u ? 0u : value << left;
  return right >= 32u ? 0u : up >> right;
}

} // namespace

void OvFormatConverterImageInterpolator::process(uint64_t index)
{
  for (uint32_t& value : mDestinationValues)
    value = 0xFFFFFFFFu;
  getUnpackedPixel(*getSource(), index, mSourceValues.data());
  if (mColorTable != nullptr) {
    // The index of a palette pixel is its first component; an index past the table reads 0.
    getUnpackedPixel(*mColorTable, mSourceValues[0], mSourceValues.data());
  }
  for (unsigned c = 0; c < mNbSourceComponents; ++c)
    if (mComponentMap[c] >= 0)
      mDestinationValues[static_cast<unsigned>(mComponentMap[c])] =
          shifted(mSourceValues[c], mLeftShifts[c], mRightShifts[c]);
  setUnpackedPixel(*editDestination(), index, mDestinationValues.data());
}

void OvFormatConverterImageInterpolator::end()
{
  mSourceValues.clear();
  mDestinationValues.clear();
  mComponentMap.clear();
  mLeftShifts.clear();
  mRightShifts.clear();
}
