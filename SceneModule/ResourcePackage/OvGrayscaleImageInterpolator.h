#pragma once

#include "ResourcePackage/OvImageInterpolator.h"

#include <vector>

namespace OvGraphics {

// Turns a red-green-blue image into a luminance image of the same size: gray =
// floor(0.3 R + 0.59 G + 0.11 B + 0.5). Each colour value is first brought to the width of the
// luminance component by a shift (as the format converter does), so that formats whose
// components differ in width mix comparable values; equal widths take the values as they are.
// Refuses images of different sizes, compressed formats, a destination other than one
// luminance component and a source without red, green and blue.
class OV_SCENE_API OvGrayscaleImageInterpolator : public OvImageInterpolator
{
public:
  OvGrayscaleImageInterpolator() = default;
  OvGrayscaleImageInterpolator(const OvGrayscaleImageInterpolator&) = default;
  OvGrayscaleImageInterpolator& operator=(const OvGrayscaleImageInterpolator&) = default;
  ~OvGrayscaleImageInterpolator() override = default;

protected:
  bool begin() override;
  void process(uint64_t index) override;
  void end() override;

private:
  // Positions of red, green and blue within the source format (the last of each type).
  int mRedIndex = -1;
  int mGreenIndex = -1;
  int mBlueIndex = -1;
  std::vector<uint32_t> mValues;
  // The shifts that bring red, green and blue to the luminance width.
  int mShifts[3] = {0, 0, 0};
  uint32_t mMaximum = 0;
};

} // namespace OvGraphics
