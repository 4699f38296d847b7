/*
 * Resamples a source image into a destination image, pixel by pixel. OvConvolution turns each
 * destination pixel into a source position and passes it to OvPixelInterpolator, which copies the
 * surrounding block of the source into its small kernel image and reads one kernel pixel back. The
 * calls go begin, then process once per destination pixel in storage order, then end, since
 * process keeps its own x, y, z counters. The kernel is rewritten at each lookup, so convolutions
 * that share an interpolator cannot run at the same time.
 */
#include "MeshToolsPackage/OvPixelInterpolator.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OvGraphics {

namespace {

unsigned atLeastOne(uint32_t v)
{
  return std::max<uint32_t>(v, 1);
}

// Maps the last destination pixel onto the last source pixel: 5 pixels to 9 gives 4 / 8 = 0.5, and
// pixel 8 lands on 4. A single destination pixel reads position 0, and a size of 0 counts as 1.
float scaleOf(uint32_t source, uint32_t destination)
{
  const uint32_t s = atLeastOne(source);
  const uint32_t d = atLeastOne(destination);
  return d >= 2 ? float(s - 1) / float(d - 1) : 0.0f;
}

} // namespace

OvPixelInterpolator::OvPixelInterpolator(const OvPixelFormat& format, unsigned width, unsigned height, unsigned depth)
  : mKernel(OvImage::create(format, width, height, depth, false, true))
  , mWidth(width)
  , mHeight(height)
  , mDepth(depth)
{
}

OvPixelInterpolator::~OvPixelInterpolator()
{
  if (mKernel != nullptr)
    mKernel->destroy(true);
  mKernel = nullptr;
}

bool OvPixelInterpolator::operator()(const OvFoundation::OvVec3<float>& position, const OvImageInterface& source,
                                     std::vector<uint32_t>& pixel)
{
  if (mKernel == nullptr)
    return false;
  OvFoundation::OvVec3<float> corner;
  // The block starts a quarter of the kernel's size before the position. With width 4, position
  // 10.6 gives corner 10 and offset 0.6; position 0 gives corner -1 and offset 1, so source pixel
  // 0 goes to kernel pixel 1, where compute looks for it.
  corner.z = std::nearbyint(position.z - float(mDepth) * 0.25f);
  corner.y = std::nearbyint(position.y - float(mHeight) * 0.25f);
  corner.x = std::nearbyint(position.x - float(mWidth) * 0.25f);
  const OvFoundation::OvVec3<float> offset(position.x - corner.x, position.y - corner.y, position.z - corner.z);
  // Cleared first, because the copy below may cover only part of the kernel and the last lookup's
  // pixels would show through.
  if (mKernel->editData() != nullptr)
    std::memset(mKernel->editData(), 0, size_t(mKernel->getSize()));
  // The part of the block that lies on the source is copied, clipped at both ends alike: a
  // corner before the source's start puts the source's first pixels further into the kernel,
  // and the kernel pixels before them stay zero, as those past the far edge do.
  const float limit = 2147483648.0f;
  // Keeps the casts below defined. The strict test also excludes -2147483648, whose negation would
  // overflow, and NaN; the kernel then stays zero.
  if (std::fabs(corner.x) < limit && std::fabs(corner.y) < limit && std::fabs(corner.z) < limit) {
    OvImageInterface::OvCopyPixelsContext context;
    context.sourceX = std::max(int32_t(corner.x), 0);
    context.sourceY = std::max(int32_t(corner.y), 0);
    context.sourceZ = std::max(int32_t(corner.z), 0);
    context.destinationX = std::max(-int32_t(corner.x), 0);
    context.destinationY = std::max(-int32_t(corner.y), 0);
    context.destinationZ = std::max(-int32_t(corner.z), 0);
    source.copyPixels(*mKernel, context);
  }
  // Zeroed before the size check, so a lookup that fails from here on leaves no stale channels.
  std::fill(pixel.begin(), pixel.end(), 0u);
  // The kernel pixel is read with the kernel's channel count.
  if (pixel.size() < mKernel->getPixelFormat().getNbComponents())
    return false;
  return compute(offset, *mKernel, pixel);
}

bool OvPixelInterpolator::compute(const OvFoundation::OvVec3<float>& offset, const OvImage& kernel,
                                  std::vector<uint32_t>& pixel)
{
  // Drops the fraction, so this picks a single kernel pixel and does not blend. Offsets (1.3, 2.7)
  // in a 2D kernel 4 wide give 2 * 4 + 1 = 9. The order of the arguments to max turns NaN into 0.
  const uint32_t ix = uint32_t(std::max(0.0f, offset.x));
  const uint32_t iy = uint32_t(std::max(0.0f, offset.y));
  const uint32_t iz = uint32_t(std::max(0.0f, offset.z));
  uint64_t index;
  switch (kernel.getImageType()) {
  case OvImageInterface::eImage1D:
    index = ix;
    break;
  case OvImageInterface::eImage2D:
    index = uint64_t(iy) * kernel.getWidth() + ix;
    break;
  case OvImageInterface::eImage3D:
    index = (uint64_t(iz) * kernel.getHeight() + iy) * kernel.getWidth() + ix;
    break;
  default:
    return false;
  }
  if (index >= kernel.getNbPixels())
    return false;
  kernel.getUnpackedPixel(index, pixel.data());
  return true;
}

bool OvPixelInterpolator::isOutside(const OvFoundation::OvVec3<float>& corner, const OvImageInterface& source) const
{
  auto outside = [](float c, uint32_t size, uint32_t kernel) { return c < 0.0f || c > float(uint32_t(size - kernel)); };
  switch (source.getImageType()) {
  case OvImageInterface::eImage1D:
    return outside(corner.x, source.getWidth(), mWidth);
  case OvImageInterface::eImage2D:
    return outside(corner.y, source.getHeight(), mHeight) || outside(corner.x, source.getWidth(), mWidth);
  case OvImageInterface::eImage3D:
    return outside(corner.z, source.getDepth(), mDepth) || outside(corner.y, source.getHeight(), mHeight) ||
           outside(corner.x, source.getWidth(), mWidth);
  default:
    return false;
  }
}

OvConvolution::OvConvolution(OvPixelInterpolator& interpolator)
  : mInterpolator(&interpolator)
{
}

OvConvolution::OvConvolution(const OvConvolution& other)
  : OvImageInterpolator(other)
  , mInterpolator(other.mInterpolator)
  , mScaleX(other.mScaleX)
  , mScaleY(other.mScaleY)
  , mScaleZ(other.mScaleZ)
  , mCurrentX(other.mCurrentX)
  , mCurrentY(other.mCurrentY)
  , mCurrentZ(other.mCurrentZ)
  , mPixel(other.mPixel)
{
}

OvConvolution::~OvConvolution() = default;

bool OvConvolution::begin()
{
  const OvImageInterface& source = *getSource();
  const OvImageInterface& destination = *getDestination();
  // Room for either side's channels: the kernel reads the source's, the destination writes its
  // own.
  mPixel.assign(std::max(source.getPixelFormat().getNbComponents(), destination.getPixelFormat().getNbComponents()),
                0u);
  mCurrentX = mCurrentY = mCurrentZ = 0;
  mScaleX = scaleOf(source.getWidth(), destination.getWidth());
  mScaleY = scaleOf(source.getHeight(), destination.getHeight());
  mScaleZ = scaleOf(source.getDepth(), destination.getDepth());
  return true;
}

// The index only says where to write; the position comes from the counters, x fastest. A failed
// lookup leaves the destination pixel as it was, and the counters still advance to stay in step.
void OvConvolution::process(uint64_t index)
{
  const OvFoundation::OvVec3<float> position(float(mCurrentX) * mScaleX, float(mCurrentY) * mScaleY,
                                             float(mCurrentZ) * mScaleZ);
  if ((*mInterpolator)(position, *getSource(), mPixel))
    setUnpackedPixel(*editDestination(), index, mPixel.data());
  const OvImageInterface& destination = *getDestination();
  mCurrentX = (mCurrentX + 1) % atLeastOne(destination.getWidth());
  if (mCurrentX == 0) {
    mCurrentY = (mCurrentY + 1) % atLeastOne(destination.getHeight());
    if (mCurrentY == 0)
      mCurrentZ = (mCurrentZ + 1) % atLeastOne(destination.getDepth());
  }
}

void OvConvolution::end()
{
  mPixel.clear();
}

} // namespace OvGraphics
