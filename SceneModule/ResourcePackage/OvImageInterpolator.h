#pragma once

#include "OvSceneExport.h"
#include "ResourcePackage/OvImageInterface.h"

#include <cstdint>

namespace OvGraphics {

// Computes a destination image from a source image: begin() checks the pair once, process(i)
// computes destination pixel i, end() releases what begin() prepared. Owns neither image.
class OV_SCENE_API OvImageInterpolator
{
public:
  OvImageInterpolator() = default;
  OvImageInterpolator(const OvImageInterpolator&) = default;
  OvImageInterpolator& operator=(const OvImageInterpolator&) = default;
  virtual ~OvImageInterpolator() = default;

  // False when begin() refuses the pair; otherwise every destination pixel is processed.
  bool interpolate(const OvImageInterface& source, OvImageInterface& destination);

protected:
  virtual bool begin() { return true; }
  virtual void process(uint64_t index) = 0;
  // Computes every destination pixel in one pass, after begin(); false leaves them to
  // process(), one call per pixel.
  virtual bool processAll() { return false; }
  virtual void end() {}

  const OvImageInterface* getSource() const { return mSource; }
  const OvImageInterface* getDestination() const { return mDestination; }
  OvImageInterface* editDestination() { return mDestination; }

  // Unpacking and packing of pixels for the derived interpolators.
  static void getUnpackedPixel(const OvImageInterface& image, uint64_t index, uint32_t* values);
  static void setUnpackedPixel(OvImageInterface& image, uint64_t index, const uint32_t* values);
  static const unsigned char* getPrivateData(const OvImageInterface& image) { return image.getPrivateData(); }

  // Called by a begin() that has computed every destination pixel itself and whose process()
  // does nothing: the pixels are then not visited one by one. Holds for one interpolate().
  void skipPixelProcessing() { mSkipProcessing = true; }

private:
  void setSourceImage(const OvImageInterface& image) { mSource = &image; }
  void setDestinationImage(OvImageInterface& image) { mDestination = &image; }

  const OvImageInterface* mSource = nullptr;
  OvImageInterface* mDestination = nullptr;
  bool mSkipProcessing = false;
};

} // namespace OvGraphics
