#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvVec3.h"
#include "ResourcePackage/OvImageInterpolator.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvImage;
class OvImageInterface;
class OvPixelFormat;

// Samples an image at a fractional position: copies the kernel-sized block of the source
// around the position into a scratch image it owns, and lets compute turn it into one
// unpacked pixel (here: the kernel pixel that holds the position). Kernel pixels outside the
// source, and blocks of another format, sample as zero. Not copyable (the scratch image is its own); one
// thread at a time.
class OV_SCENE_API OvPixelInterpolator
{
public:
  OvPixelInterpolator(const OvPixelFormat& format, unsigned width, unsigned height, unsigned depth);
  OvPixelInterpolator(const OvPixelInterpolator&) = delete;
  OvPixelInterpolator& operator=(const OvPixelInterpolator&) = delete;
  virtual ~OvPixelInterpolator();

  // The pixel keeps its size (one value a channel, at least the source's channel count).
  bool operator()(const OvFoundation::OvVec3<float>& position, const OvImageInterface& source,
                  std::vector<uint32_t>& pixel);

  float getHalfWidth() const { return float(mWidth) * 0.5f; }
  float getHalfHeight() const { return float(mHeight) * 0.5f; }
  float getHalfDepth() const { return float(mDepth) * 0.5f; }
  // Whether a kernel at that corner reaches past the source (not used by the sampling).
  bool isOutside(const OvFoundation::OvVec3<float>& corner, const OvImageInterface& source) const;

protected:
  unsigned getWidth() const { return mWidth; }
  unsigned getHeight() const { return mHeight; }
  unsigned getDepth() const { return mDepth; }

private:
  virtual bool compute(const OvFoundation::OvVec3<float>& offset, const OvImage& kernel, std::vector<uint32_t>& pixel);

  OvImage* mKernel;
  uint32_t mWidth;
  uint32_t mHeight;
  uint32_t mDepth;
};

// Resamples a source into a destination of another size through a pixel interpolator (not
// owned; it must outlive the convolution), the first and last destination pixels of each
// axis on the first and last source pixels.
class OV_SCENE_API OvConvolution : public OvImageInterpolator
{
public:
  explicit OvConvolution(OvPixelInterpolator& interpolator);
  OvConvolution(const OvConvolution& other);
  OvConvolution& operator=(const OvConvolution&) = delete;
  ~OvConvolution() override;

  // Empty outside a run.
  const std::vector<uint32_t>& getPixelBuffer() const { return mPixel; }

protected:
  bool begin() override;
  void process(uint64_t index) override;
  void end() override;

private:
  OvPixelInterpolator* mInterpolator;
  float mScaleX = 0.0f;
  float mScaleY = 0.0f;
  float mScaleZ = 0.0f;
  uint32_t mCurrentX = 0;
  uint32_t mCurrentY = 0;
  uint32_t mCurrentZ = 0;
  std::vector<uint32_t> mPixel;
};

} // namespace OvGraphics
