#pragma once

#include "ResourcePackage/OvImageInterpolator.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

// Resamples a two-dimensional image to the size of a two-dimensional destination of the same
// pixel-format object with one of seven filter kernels, in two separable passes (horizontal,
// then vertical) with integer weights of 20 fractional bits. begin() does the whole work;
// process() and end() do nothing, and the pixels are not visited after begin().
//
// Formats: one, three or four components of 8 bits, or one component of 16 bits. The centre
// of destination position i is source position (i + 0.5) / scale - 0.5, so that the first and
// last positions lie as far inside the source. Outside the source the positions are mirrored
// about the edges (-1 - j before the start, 2n - j - 1 past the end) and then held to the
// edge pixels, so that sources narrower than the filter window never read outside their lines.
// A mirrored source gives the exactly mirrored result (the contributions of the second half
// of the positions are those of the first, mirrored).
// The weights of each destination position add up to exactly 1.0, so that a constant image
// stays constant whatever the filter and scale.
//
// Refused (false, the destination unchanged): different format objects, a compressed or
// unsupported format, a source or destination that is not two-dimensional (a width or height
// of 0 included), an image without pixels.
class OV_SCENE_API OvResizeImageInterpolator : public OvImageInterpolator
{
public:
  enum OvResizeFilter : int32_t
  {
    eBox = 0,
    eTriangle = 1,
    eQuadratic = 2,
    eBSpline = 3,
    eHermite = 4,
    eLanczos3 = 5,
    eMitchell = 6
  };

  OvResizeImageInterpolator() = default;
  OvResizeImageInterpolator(const OvResizeImageInterpolator&) = default;
  OvResizeImageInterpolator& operator=(const OvResizeImageInterpolator&) = default;
  ~OvResizeImageInterpolator() override = default;

  // Any value other than the seven filters acts as eBox.
  OvResizeFilter getResizeFilter() const { return mFilter; }
  void setResizeFilter(OvResizeFilter filter) { mFilter = filter; }

  // The kernel of a filter at x and its support (the kernel is 0 wherever |x| reaches it).
  static float evaluateKernel(OvResizeFilter filter, float x);
  static float getSupport(OvResizeFilter filter);

  // One source position and its weight (1.0 is 1048576).
  struct OvContribution
  {
    uint32_t index;
    int32_t weight;
  };
  // The contributions of every destination position of a pass, position after position:
  // position i uses entries [offsets[i], offsets[i + 1]).
  struct OvContributionTable
  {
    std::vector<uint32_t> offsets;
    std::vector<OvContribution> entries;
  };
  static void computeContributions(OvResizeFilter filter, uint32_t sourceLength, uint32_t destinationLength,
                                   OvContributionTable& table);

protected:
  bool begin() override;
  void process(uint64_t) override {}
  void end() override {}

private:
  OvResizeFilter mFilter = eLanczos3;
};

} // namespace OvGraphics
