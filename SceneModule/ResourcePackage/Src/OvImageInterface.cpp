/*
 * Gives images shared access to a pixel block addressed in bits, so formats whose pixels do not
 * fill whole bytes work too. Line access goes through findLineBit, which turns a line and slice
 * into a bit offset and checks it against the block size; whole-line, sub-range and copyPixels
 * transfers build on that. Single-pixel access computes its own offsets, either pixel by pixel or
 * plane by plane. Separately, a static list of converters maps between objects and images, asked
 * in registration order.
 */
#include "ResourcePackage/OvImageInterface.h"

#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "StreamPackage/OvCodecPostProcess.h"
#include "ResourcePackage/Src/OvImageBits.h"

#include <algorithm>
#include <cstring>

using namespace OvGraphics;

// Holds plain pointers that are not owned: unregistering removes an entry without deleting it. A
// converter must stay alive while it is listed, since each conversion may call it.
std::vector<OvImageInterface::OvImageInterfaceTypeConverter*> OvImageInterface::mImageTypeConverters;

namespace {

// Used by copyPixels to report a mismatch before any pixel is touched.
void reportTextureError(const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eTexture, nullptr);
}

} // namespace

OvFoundation::OvLoadAttribute* OvImageInterface::OvImageLoadAttribute::clone() const
{
  OvImageLoadAttribute* copy = new OvImageLoadAttribute(*this);
  // The copy gets post-processes of its own, as the base class's clone gives.
  copy->clearPostProcess();
  // The loop reads this object's list, not the cleared copy, and pushes the clones in index order.
  for (unsigned i = 0; i < getNbPostProcess(); ++i)
    copy->pushPostProcess(OvPostProcessPointer(getPostProcess(i)->clone()));
  return copy;
}

// The copy constructor does all the work here; unlike the load attribute, nothing is cloned
// afterwards.
OvFoundation::OvSaveAttribute* OvImageInterface::OvImageSaveAttribute::clone() const
{
  return new OvImageSaveAttribute(*this);
}

// Counts the pixels stored per line, with one border pixel at each end. An image of zero width has
// no line at all, so the border must not turn it into 2. The sum is made in 64 bits so that a very
// large width cannot wrap.
uint64_t OvImageInterface::getLinePixelCount() const
{
  if (getWidth() == 0)
    return 0;
  return static_cast<uint64_t>(getWidth()) + (hasBorder() ? 2u : 0u);
}

uint64_t OvImageInterface::getLineSizeInBytes() const
{
  // The block size is in bits, and adding 7 rounds a partly used byte up. For example, 5 pixels of
  // 12 bits are 60 bits, and (60 + 7) / 8 gives 8 bytes.
  return (getLinePixelCount() * getPixelFormat().getBlockSize() + 7u) / 8u;
}

namespace {

// The bit of the pixel block at which line y of slice z starts, its first inner pixel; false
// for a line past the picture or one whose pixels do not lie inside the block.
bool findLineBit(const OvImageInterface& image, uint32_t y, uint32_t z, uint64_t& bit)
{
  if (image.getWidth() == 0)
    return false;
  // A one-dimensional image has one line whatever y and z say, a two-dimensional one one
  // slice whatever z says; indices past the picture give no line.
  const OvImageInterface::OvImageType type = image.getImageType();
  if ((type == OvImageInterface::eImage2D || type == OvImageInterface::eImage3D) && y >= image.getHeight())
    return false;
  if (type == OvImageInterface::eImage3D && z >= image.getDepth())
    return false;
  // From here on everything is counted in bits and 64-bit values, because a line may start in the
  // middle of a byte.
  const uint64_t block = image.getPixelFormat().getBlockSize();
  const uint64_t b = image.hasBorder() ? 1u : 0u;
  const uint64_t linePixels = static_cast<uint64_t>(image.getWidth()) + 2u * b;
  // Stays 0 for a one-dimensional image, whose only offset is then the left border pixel. With a
  // border, the other types also skip the border line above the picture and, in 3D, the whole
  // border slice before it.
  uint64_t lineIndex = 0;
  if (type == OvImageInterface::eImage2D)
    lineIndex = y + b;
  else if (type == OvImageInterface::eImage3D)
    lineIndex = (static_cast<uint64_t>(z) + b) * (static_cast<uint64_t>(image.getHeight()) + 2u * b) + y + b;
  bit = (lineIndex * linePixels + b) * block;
  const uint64_t lineEndBit = bit + image.getWidth() * block;
  return (lineEndBit + 7u) / 8u <= image.getSize();
}

} // namespace

const unsigned char* OvImageInterface::getPrivateLine(uint32_t y, uint32_t z) const
{
  const unsigned char* data = getPrivateData();
  uint64_t bit = 0;
  if (data == nullptr || !findLineBit(*this, y, z, bit))
    return nullptr;
  // Lines that start inside a byte have no address of their own.
  if (bit % 8u != 0)
    return nullptr;
  return data + bit / 8u;
}

// Has no plane address to offer. The callers below pass the null on, and setLineNonInterleaved
// then writes nothing.
const unsigned char* OvImageInterface::getPrivateLineNonInterleaved(uint32_t, uint32_t, uint32_t) const
{
  return nullptr;
}

unsigned char* OvImageInterface::editLine(uint32_t y, uint32_t z)
{
  // The const lookup serves both accesses; the cast is made only here, in a method that needs a
  // non-const image. A null result passes through unchanged.
  return const_cast<unsigned char*>(getPrivateLine(y, z));
}

const unsigned char* OvImageInterface::getLine(uint32_t y, uint32_t z) const
{
  return getPrivateLine(y, z);
}

unsigned char* OvImageInterface::editLineNonInterleaved(uint32_t component, uint32_t y, uint32_t z)
{
  return const_cast<unsigned char*>(getPrivateLineNonInterleaved(component, y, z));
}

const unsigned char* OvImageInterface::getLineNonInterleaved(uint32_t component, uint32_t y, uint32_t z) const
{
  return getPrivateLineNonInterleaved(component, y, z);
}

namespace {

// Limits [first, last] to the pixels a line may address: the inner pixels, and with a border
// also the right border pixel. False when nothing is left.
bool clampLineRange(const OvImageInterface& image, uint32_t& first, uint32_t& last)
{
  // Must come before the limit is computed, as width - 1 would wrap to a huge value for an empty
  // image.
  if (image.getWidth() == 0)
    return false;
  const uint32_t limit = image.hasBorder() ? image.getWidth() : image.getWidth() - 1u;
  // Callers may pass 0xFFFFFFFF for the rest of the line. With a width of 8 it becomes 7, or 8
  // with a border. Pixel 0 is the first inner pixel, so the left border pixel cannot be reached.
  last = std::min(last, limit);
  return first <= last;
}

} // namespace

// Copies pixels first to last, both included, and packs them from bit 0 of out, so out needs room
// for the range only. An invalid line, a null buffer or an empty range leaves out untouched.
void OvImageInterface::getLine(unsigned char* out, uint32_t y, uint32_t z, uint32_t first, uint32_t last) const
{
  const uint64_t block = getPixelFormat().getBlockSize();
  const unsigned char* line = getPrivateLine(y, z);
  uint64_t lineBit = 0;
  // A line that starts inside a byte is read from the block itself.
  if (line == nullptr && getPrivateData() != nullptr && findLineBit(*this, y, z, lineBit))
    line = getPrivateData();
  else
    lineBit = 0;
  if (line == nullptr || out == nullptr || !clampLineRange(*this, first, last))
    return;
  // lineBit is 0 when line already points at the first pixel, and otherwise the offset from the
  // start of the block.
  Bits::copy(out, 0, line, lineBit + first * block, (static_cast<uint64_t>(last) - first + 1u) * block);
}

// The reverse of the ranged getLine: bit 0 of data goes to pixel first, so data holds just the
// range and not a full line.
void OvImageInterface::setLine(const unsigned char* data, uint32_t y, uint32_t z, uint32_t first, uint32_t last)
{
  const uint64_t block = getPixelFormat().getBlockSize();
  unsigned char* line = editLine(y, z);
  uint64_t lineBit = 0;
  // A null line can mean either a missing line or an unaligned one. Only findLineBit tells them
  // apart, and only the unaligned one is written through the block.
  if (line == nullptr && getPrivateData() != nullptr && findLineBit(*this, y, z, lineBit))
    line = const_cast<unsigned char*>(getPrivateData());
  else
    lineBit = 0;
  if (line == nullptr || data == nullptr || !clampLineRange(*this, first, last))
    return;
  Bits::copy(line, lineBit + first * block, data, 0, (static_cast<uint64_t>(last) - first + 1u) * block);
}

void OvImageInterface::setLineNonInterleaved(const unsigned char* data, uint32_t component, uint32_t y, uint32_t z)
{
  unsigned char* line = editLineNonInterleaved(component, y, z);
  if (line == nullptr || data == nullptr || getWidth() == 0)
    return;
  // A plane holds a single component, so the length uses that component's size rather than the
  // whole pixel's.
  const uint64_t bits = static_cast<uint64_t>(getWidth()) * getPixelFormat().getComponentSize(component);
  Bits::copy(line, 0, data, 0, bits);
}

// Splits one pixel into its components. An index outside the image or its data gives zeros for
// every component, so values is filled in either case and needs one entry per component.
void OvImageInterface::getUnpackedPixelInterleaved(uint64_t index, uint32_t* values) const
{
  const OvPixelFormat& format = getPixelFormat();
  const unsigned char* data = getPrivateData();
  const uint64_t block = format.getBlockSize();
  // The data size is checked as well as the pixel count, since the last pixel must end inside the
  // block.
  const bool inside = data != nullptr && index < getNbPixels() && (index + 1u) * block <= getSize() * 8u;
  uint64_t bit = index * block;
  for (unsigned c = 0; c < format.getNbComponents(); ++c) {
    const unsigned size = format.getComponentSize(c);
    values[c] = inside ? Bits::read(data, bit, size) : 0u;
    // Components lie back to back in format order. With a 16-bit block of 5, 6 and 5 bits, pixel 2
    // has its components at bits 32, 37 and 43.
    bit += size;
  }
}

void OvImageInterface::setUnpackedPixelInterleaved(uint64_t index, const uint32_t* values)
{
  const OvPixelFormat& format = getPixelFormat();
  unsigned char* data = const_cast<unsigned char*>(getPrivateData());
  const uint64_t block = format.getBlockSize();
  // Unlike the getter, which reports zeros, an index out of range makes this call do nothing.
  if (data == nullptr || index >= getNbPixels() || (index + 1u) * block > getSize() * 8u)
    return;
  uint64_t bit = index * block;
  for (unsigned c = 0; c < format.getNbComponents(); ++c) {
    const unsigned size = format.getComponentSize(c);
    Bits::write(data, bit, size, values[c]);
    bit += size;
  }
}

void OvImageInterface::getUnpackedPixelNonInterleaved(uint64_t index, uint32_t* values) const
{
  const OvPixelFormat& format = getPixelFormat();
  const unsigned char* data = getPrivateData();
  const uint64_t pixels = getNbPixels();
  // All planes together must fit, because the last component of even the first pixel lies in the
  // last plane.
  const bool inside = data != nullptr && index < pixels && pixels * format.getBlockSize() <= getSize() * 8u;
  uint64_t plane = 0;
  for (unsigned c = 0; c < format.getNbComponents(); ++c) {
    const unsigned size = format.getComponentSize(c);
    values[c] = inside ? Bits::read(data, plane + index * size, size) : 0u;
    // Moves to the next plane, one component for all pixels. With 100 pixels and three 8-bit
    // components, pixel 7 is read at bits 56, 856 and 1656.
    plane += size * pixels;
  }
}

void OvImageInterface::setUnpackedPixelNonInterleaved(uint64_t index, const uint32_t* values)
{
  const OvPixelFormat& format = getPixelFormat();
  unsigned char* data = const_cast<unsigned char*>(getPrivateData());
  const uint64_t pixels = getNbPixels();
  // Same bounds as the getter; the whole write is dropped rather than setting some of the
  // components.
  if (data == nullptr || index >= pixels || pixels * format.getBlockSize() > getSize() * 8u)
    return;
  uint64_t plane = 0;
  for (unsigned c = 0; c < format.getNbComponents(); ++c) {
    const unsigned size = format.getComponentSize(c);
    Bits::write(data, plane + index * size, size, values[c]);
    plane += size * pixels;
  }
}

// Copies a box of pixels line by line, clipping it to both images. It returns false for differing
// types or formats and for origins it refuses, and true when clipping leaves a width of zero.
bool OvImageInterface::copyPixels(OvImageInterface& destination, const OvCopyPixelsContext& context) const
{
  if (getImageType() != destination.getImageType()) {
    reportTextureError("OvImageInterface::copyPixels() : Image types differ.");
    return false;
  }
  // Formats are compared by address, so two separate format objects count as different even with
  // equal content. The copy moves raw bits and converts nothing.
  if (&getPixelFormat() != &destination.getPixelFormat()) {
    reportTextureError("OvImageInterface::copyPixels() : Pixel formats differ.");
    return false;
  }
  // Signed 64-bit values let negative origins and the differences below be computed without
  // wrapping.
  const int64_t sourceSize[3] = {getWidth(), getHeight(), getDepth()};
  const int64_t destinationSize[3] = {destination.getWidth(), destination.getHeight(), destination.getDepth()};
  const int64_t sourceOrigin[3] = {context.sourceX, context.sourceY, context.sourceZ};
  const int64_t destinationOrigin[3] = {context.destinationX, context.destinationY, context.destinationZ};
  const uint32_t extents[3] = {context.width, context.height, context.depth};
  int64_t destinationStart[3];
  int64_t sourceStart[3];
  int64_t extent[3];
  for (int d = 0; d < 3; ++d) {
    // A size of 0 marks a dimension the image does not use, so its origin is not checked.
    if (sourceSize[d] != 0 && sourceOrigin[d] >= sourceSize[d])
      return false;
    if (destinationSize[d] != 0 && destinationOrigin[d] >= destinationSize[d])
      return false;
    // A negative source origin reads before the first pixel: refused.
    if (sourceOrigin[d] < 0)
      return false;
    destinationStart[d] = std::max<int64_t>(destinationOrigin[d], 0);
    // A negative destination origin moves the source start along with it. With source origin 3 and
    // destination origin -2, writing starts at 0 and reading at 5.
    sourceStart[d] = sourceOrigin[d] - destinationOrigin[d] + destinationStart[d];
    if (sourceStart[d] < 1)
      sourceStart[d] = 0;
    // 0xFFFFFFFF asks for the full destination size, which the limits below then cut. With a
    // source width of 50 read from 10 into a destination width of 100 at 0, the extent is min(100,
    // 40, 100) = 40.
    int64_t e = extents[d] == 0xFFFFFFFFu ? destinationSize[d] : static_cast<int64_t>(extents[d]);
    e = std::min(e, destinationSize[d]);
    e = std::min(e, sourceSize[d] - sourceStart[d]);
    e = std::min(e, destinationSize[d] - destinationStart[d]);
    extent[d] = std::max<int64_t>(e, 0);
  }
  if (extent[0] == 0)
    return true;
  // An unused dimension has extent 0 but still needs one pass through the loops.
  const int64_t lines = std::max<int64_t>(extent[1], 1);
  const int64_t slices = std::max<int64_t>(extent[2], 1);
  // A one- or two-dimensional image walks its single slice (and single line).
  if ((sourceSize[1] == 0 || destinationSize[1] == 0) && extent[1] == 0) {
    destinationStart[1] = sourceStart[1] = 0;
  }
  if ((sourceSize[2] == 0 || destinationSize[2] == 0) && extent[2] == 0) {
    destinationStart[2] = sourceStart[2] = 0;
  }
  const uint64_t block = getPixelFormat().getBlockSize();
  const uint64_t bits = static_cast<uint64_t>(extent[0]) * block;
  // Room for a full stored line including borders, which covers the most that getLine can return.
  // Both buffers are reused for every line.
  std::vector<unsigned char> sourceLine(getLineSizeInBytes() + 1u);
  std::vector<unsigned char> region((bits + 7u) / 8u + 1u);
  for (int64_t z = 0; z < slices; ++z) {
    for (int64_t y = 0; y < lines; ++y) {
      const uint32_t sy = static_cast<uint32_t>(sourceStart[1] + y);
      const uint32_t sz = static_cast<uint32_t>(sourceStart[2] + z);
      const uint32_t dy = static_cast<uint32_t>(destinationStart[1] + y);
      const uint32_t dz = static_cast<uint32_t>(destinationStart[2] + z);
      getLine(sourceLine.data(), sy, sz, 0, 0xFFFFFFFFu);
      // Shifts the wanted pixels to bit 0, where setLine expects them. With 12-bit pixels and a
      // source start of 3, the copy begins at bit 36.
      Bits::copy(region.data(), 0, sourceLine.data(), static_cast<uint64_t>(sourceStart[0]) * block, bits);
      const uint32_t first = static_cast<uint32_t>(destinationStart[0]);
      // The last pixel is inclusive: start 5 and extent 10 give 5 to 14. The extent is at least 1
      // here, so the subtraction cannot wrap.
      destination.setLine(region.data(), dy, dz, first, first + static_cast<uint32_t>(extent[0]) - 1u);
    }
  }
  return true;
}

void OvImageInterface::registerImageTypeConverter(OvImageInterfaceTypeConverter* converter)
{
  if (converter == nullptr)
    return;
  // A second registration of the same pointer is ignored, so one unregister call is enough to
  // remove it.
  if (std::find(mImageTypeConverters.begin(), mImageTypeConverters.end(), converter) == mImageTypeConverters.end())
    mImageTypeConverters.push_back(converter);
}

void OvImageInterface::unregisterImageTypeConverter(OvImageInterfaceTypeConverter* converter)
{
  // A pointer that is not listed changes nothing, and the remaining converters keep their order.
  mImageTypeConverters.erase(std::remove(mImageTypeConverters.begin(), mImageTypeConverters.end(), converter),
                             mImageTypeConverters.end());
}

OvImageInterface* OvImageInterface::convertToOvImageInterface(OvFoundation::OvObject* object)
{
  // The first converter with a non-null answer wins, so earlier registrations take precedence.
  // Null means that none of them could convert the object.
  for (OvImageInterfaceTypeConverter* converter : mImageTypeConverters)
    if (OvImageInterface* image = converter->convertToOvImageInterface(object))
      return image;
  return nullptr;
}

const OvImageInterface* OvImageInterface::convertToOvImageInterface(const OvFoundation::OvObject* object)
{
  for (OvImageInterfaceTypeConverter* converter : mImageTypeConverters)
    if (const OvImageInterface* image = converter->convertToOvImageInterface(object))
      return image;
  return nullptr;
}

OvFoundation::OvObject* OvImageInterface::convertToOvObject(OvImageInterface* image)
{
  // Same search in the other direction, also in registration order and with null when no converter
  // answers.
  for (OvImageInterfaceTypeConverter* converter : mImageTypeConverters)
    if (OvFoundation::OvObject* object = converter->convertToOvObject(image))
      return object;
  return nullptr;
}

const OvFoundation::OvObject* OvImageInterface::convertToOvObject(const OvImageInterface* image)
{
  for (OvImageInterfaceTypeConverter* converter : mImageTypeConverters)
    if (const OvFoundation::OvObject* object = converter->convertToOvObject(image))
      return object;
  return nullptr;
}
