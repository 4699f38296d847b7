#pragma once

#include "ResourcePackage/OvImageInterpolator.h"

#include <vector>

namespace OvGraphics {

// Rewrites the pixels of one pixel format in another of the same size, matching components
// by type: each source value is shifted by the difference of the two component sizes (a
// shift, not a rescale), and a destination component that no source component feeds gets
// all its bits set. A paletted source is read through its colour table. Refuses compressed
// formats, a paletted destination and images of different sizes.
class OV_SCENE_API OvFormatConverterImageInterpolator : public OvImageInterpolator
{
public:
  OvFormatConverterImageInterpolator() = default;
  OvFormatConverterImageInterpolator(const OvFormatConverterImageInterpolator&) = default;
  OvFormatConverterImageInterpolator& operator=(const OvFormatConverterImageInterpolator&) = default;
  ~OvFormatConverterImageInterpolator() override = default;

protected:
  bool begin() override;
  void process(uint64_t index) override;
  bool processAll() override;
  void end() override;

private:
  std::vector<uint32_t> mSourceValues;
  std::vector<uint32_t> mDestinationValues;
  std::vector<int> mComponentMap;
  std::vector<unsigned> mLeftShifts;
  std::vector<unsigned> mRightShifts;
  unsigned mNbSourceComponents = 0;
  unsigned mNbDestinationComponents = 0;
  const OvImageInterface* mColorTable = nullptr;

  // The pixel layouts, taken once by begin(): the pixels (null when an image has none), the
  // pixel count, the block size and each component's bit offset and size.
  struct OvLayout
  {
    const unsigned char* data = nullptr;
    uint64_t nbPixels = 0;
    uint64_t blockSize = 0;
    std::vector<unsigned> offsets;
    std::vector<unsigned> sizes;
    std::vector<uint64_t> masks;
    // Whole pixels of 1 to 8 bytes are moved as one little-endian word.
    unsigned wordBytes = 0;
  };
  static void takeLayout(const OvImageInterface& image, OvLayout& layout);
  OvLayout mSource;
  OvLayout mDestination;

  // The word path for two formats of whole-byte pixels without palette: the destination word
  // starts with every unfed bit set, and each mapped component moves with one shift pair.
  struct OvMove
  {
    unsigned sourceOffset;
    uint64_t sourceMask;
    unsigned left;
    unsigned right;
    unsigned destinationOffset;
    uint64_t destinationMask;
  };
  void prepareWordPath();
  // Converts every pixel at once on the word path (processAll() does it): the same values as
  // pixel after pixel.
  void convertAllWords();
  template <unsigned SourceBytes, unsigned DestinationBytes> bool convertWords();
  template <unsigned SourceBytes, unsigned DestinationBytes, unsigned NbMoves> void convertWords();
  bool mWordPath = false;
  bool mConverted = false;
  uint64_t mUnfedBits = 0;
  std::vector<OvMove> mMoves;
};

} // namespace OvGraphics
