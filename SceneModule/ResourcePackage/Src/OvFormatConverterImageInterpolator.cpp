/*
 * Converts an image to another uncompressed pixel format of the same dimensions by moving each
 * source component to the destination component of the same type and shifting it to the new width.
 * begin() must come first: it checks the two images and prepares the component map, the shifts and
 * the bit layouts. If both pixels fit in whole-byte words, processAll() tries to convert
 * everything in one specialised loop. Otherwise process() converts one pixel per index, and it
 * does nothing once processAll() has succeeded. Destination components that no source component
 * feeds are set to all ones, and end() drops the prepared state.
 */
#include "ResourcePackage/OvFormatConverterImageInterpolator.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/Src/OvImageBits.h"

#include <cstring>

using namespace OvGraphics;

bool OvFormatConverterImageInterpolator::begin()
{
  const OvImageInterface& source = *getSource();
  const OvImageInterface& destination = *getDestination();
  // Nothing is resampled: pixel i of the source becomes pixel i of the destination, so dimensions
  // and borders must agree.
  if (source.getWidth() != destination.getWidth() || source.getHeight() != destination.getHeight() ||
      source.getDepth() != destination.getDepth() || source.hasBorder() != destination.hasBorder())
    return false;
  const OvPixelFormat& sourceFormat = source.getPixelFormat();
  const OvPixelFormat& destinationFormat = destination.getPixelFormat();
  // A paletted source can be looked up in its table, but nothing here chooses a palette index for
  // a colour, so a paletted destination is refused.
  if (sourceFormat.isCompressed() || destinationFormat.isCompressed() || destinationFormat.isPaletted())
    return false;
  mColorTable = nullptr;
  const OvPixelFormat* components = &sourceFormat;
  if (sourceFormat.isPaletted()) {
    mColorTable = OvImageInterface::convertToOvImageInterface(
        static_cast<const OvFoundation::OvObject*>(sourceFormat.getColorTable()));
    if (mColorTable == nullptr)
      return false;
    // For a paletted source the map and shifts describe the table's colours, not the index held in
    // the pixel.
    components = &mColorTable->getPixelFormat();
  }
  mNbSourceComponents = components->getNbComponents();
  mNbDestinationComponents = destinationFormat.getNbComponents();
  // -1 marks a source component with no counterpart in the destination; its value is dropped.
  mComponentMap.assign(mNbSourceComponents, -1);
  mLeftShifts.assign(mNbSourceComponents, 0);
  mRightShifts.assign(mNbSourceComponents, 0);
  for (unsigned c = 0; c < mNbSourceComponents; ++c) {
    for (unsigned d = 0; d < mNbDestinationComponents; ++d)
      if (destinationFormat.getComponentType(d) == components->getComponentType(c)) {
        mComponentMap[c] = static_cast<int>(d);
        // From 8 to 5 bits the difference is -3, so 255 >> 3 gives 31. From 5 to 8 bits it is 3,
        // so 31 << 3 gives 248: the new low bits are zeros.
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
  // Has room for the larger of the two layouts, because process() first reads a palette index into
  // this buffer and then overwrites it with the looked-up colour.
  mSourceValues.assign(
      sourceFormat.getNbComponents() > mNbSourceComponents ? sourceFormat.getNbComponents() : mNbSourceComponents, 0);
  mDestinationValues.assign(mNbDestinationComponents, 0);
  takeLayout(source, mSource);
  takeLayout(destination, mDestination);
  // Needs the map, the shifts and both layouts, so it comes after them.
  prepareWordPath();
  mConverted = false;
  return true;
}

// False means that no pixel was written here and each index still has to go through process().
bool OvFormatConverterImageInterpolator::processAll()
{
  if (mWordPath)
    convertAllWords();
  return mConverted;
}

void OvFormatConverterImageInterpolator::prepareWordPath()
{
  mWordPath = false;
  mMoves.clear();
  // Moves on words cannot look up a palette, and both pixels must have a word size.
  if (mColorTable != nullptr || mSource.wordBytes == 0 || mDestination.wordBytes == 0 ||
      mSource.sizes.size() != mNbSourceComponents)
    return;
  // Marks the destination components that receive a source component; the others end up in
  // mUnfedBits.
  std::vector<bool> fed(mNbDestinationComponents, false);
  for (unsigned c = 0; c < mNbSourceComponents; ++c) {
    const int d = mComponentMap[c];
    if (d < 0)
      continue;
    // A later source component of the same type overwrites an earlier one, as in process().
    for (OvMove& move : mMoves)
      if (move.destinationOffset == mDestination.offsets[static_cast<unsigned>(d)])
        move.destinationMask = 0;
    mMoves.push_back(OvMove{mSource.offsets[c], mSource.masks[c], mLeftShifts[c], mRightShifts[c],
                            mDestination.offsets[static_cast<unsigned>(d)],
                            mDestination.masks[static_cast<unsigned>(d)]});
    fed[static_cast<unsigned>(d)] = true;
  }
  // All-ones bits for the destination components without a source. Going from 8-bit RGB to RGBA
  // with alpha at offset 24, this is 0xFF000000, which makes the result opaque.
  mUnfedBits = 0;
  for (unsigned d = 0; d < mNbDestinationComponents; ++d)
    if (!fed[d])
      mUnfedBits |= mDestination.masks[d] << mDestination.offsets[d];
  mWordPath = true;
}

void OvFormatConverterImageInterpolator::takeLayout(const OvImageInterface& image, OvLayout& layout)
{
  const OvPixelFormat& format = image.getPixelFormat();
  // Block sizes, component sizes and offsets are all in bits.
  layout.blockSize = format.getBlockSize();
  layout.nbPixels = image.getNbPixels();
  // Pixels that the data does not hold in full count as none.
  const unsigned char* data = OvImageInterpolator::getPrivateData(image);
  layout.data = data != nullptr && layout.nbPixels * layout.blockSize <= image.getSize() * 8u ? data : nullptr;
  layout.offsets.clear();
  layout.sizes.clear();
  layout.masks.clear();
  unsigned offset = 0;
  for (unsigned c = 0; c < format.getNbComponents(); ++c) {
    // Component values travel as 32-bit integers, so the size read or written is capped at 32.
    const unsigned size = format.getComponentSize(c) > 32u ? 32u : format.getComponentSize(c);
    layout.offsets.push_back(offset);
    layout.sizes.push_back(size);
    // A 5-bit component gets the mask 31. The 64-bit shift keeps the 32-bit case defined.
    layout.masks.push_back(size == 0 ? 0u : (uint64_t(1) << size) - 1u);
    // Advances by the uncapped size, so that components after a very wide one keep their true
    // place.
    offset += format.getComponentSize(c);
  }
  // 0 means that the pixel cannot be handled as a word. It stays so on targets not known to be
  // little-endian, where the offsets would not match loaded words.
  layout.wordBytes = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // A 24-bit pixel gives 3 bytes; a 12-bit pixel does not end on a byte and is left to the bitwise
  // access.
  if (layout.blockSize != 0 && layout.blockSize % 8u == 0 && layout.blockSize <= 64u)
    layout.wordBytes = static_cast<unsigned>(layout.blockSize / 8u);
#endif
}

namespace {

// Little-endian words of 1 to 8 bytes, loaded and stored with fixed-size accesses so that
// the compiler emits plain loads and stores.
uint64_t loadWord(const unsigned char* p, unsigned bytes)
{
  uint32_t low = 0;
  uint16_t half = 0;
  switch (bytes) {
  case 1:
    return p[0];
  case 2:
    std::memcpy(&half, p, 2);
    return half;
  // Read as 2 + 1 bytes, since a 4-byte load could run past the last pixel of the image.
  case 3:
    std::memcpy(&half, p, 2);
    return half | (uint64_t(p[2]) << 16);
  case 4:
    std::memcpy(&low, p, 4);
    return low;
  // For 5 to 8 bytes, the first four are the low half and the rest comes from one nested call: 6
  // bytes are 4 + 2.
  default:
    std::memcpy(&low, p, 4);
    return low | (loadWord(p + 4, bytes - 4u) << 32);
  }
}

// Writes exactly the given number of bytes, so the next pixel is left alone.
void storeWord(unsigned char* p, unsigned bytes, uint64_t word)
{
  const uint32_t low = static_cast<uint32_t>(word);
  const uint16_t half = static_cast<uint16_t>(word);
  switch (bytes) {
  case 1:
    p[0] = static_cast<unsigned char>(word);
    return;
  case 2:
    std::memcpy(p, &half, 2);
    return;
  case 3:
    std::memcpy(p, &half, 2);
    p[2] = static_cast<unsigned char>(word >> 16);
    return;
  case 4:
    std::memcpy(p, &low, 4);
    return;
  default:
    std::memcpy(p, &low, 4);
    storeWord(p + 4, bytes - 4u, word >> 32);
    return;
  }
}

// begin() sets at most one of the two shifts, so the other one is 0 and has no effect.
uint32_t shifted(uint32_t value, unsigned left, unsigned right)
{
  const uint32_t up = left >= 32u ? 0u : value << left;
  return right >= 32u ? 0u : up >> right;
}

} // namespace

template <unsigned SourceBytes, unsigned DestinationBytes> bool OvFormatConverterImageInterpolator::convertWords()
{
  // Turns the number of moves into a template argument, so the inner loop has a fixed length. With
  // no move or more than four, nothing is written and process() does the work.
  switch (mMoves.size()) {
  case 1:
    convertWords<SourceBytes, DestinationBytes, 1>();
    return true;
  case 2:
    convertWords<SourceBytes, DestinationBytes, 2>();
    return true;
  case 3:
    convertWords<SourceBytes, DestinationBytes, 3>();
    return true;
  case 4:
    convertWords<SourceBytes, DestinationBytes, 4>();
    return true;
  default:
    return false;
  }
}

template <unsigned SourceBytes, unsigned DestinationBytes, unsigned NbMoves>
void OvFormatConverterImageInterpolator::convertWords()
{
  const uint64_t count = mDestination.nbPixels < mSource.nbPixels ? mDestination.nbPixels : mSource.nbPixels;
  const unsigned char* in = mSource.data;
  unsigned char* out = const_cast<unsigned char*>(mDestination.data);
  // Each move as plain 32-bit shifts and masks: a shift of 32 bits or more clears the value,
  // so such a move feeds only zeros (its destination mask is 0).
  unsigned sourceOffsets[NbMoves];
  uint32_t sourceMasks[NbMoves];
  unsigned lefts[NbMoves];
  unsigned rights[NbMoves];
  unsigned destinationOffsets[NbMoves];
  uint32_t destinationMasks[NbMoves];
  for (unsigned m = 0; m < NbMoves; ++m) {
    const OvMove& move = mMoves[m];
    const bool cleared = move.left >= 32u || move.right >= 32u;
    sourceOffsets[m] = move.sourceOffset;
    sourceMasks[m] = static_cast<uint32_t>(move.sourceMask);
    lefts[m] = cleared ? 0u : move.left;
    rights[m] = cleared ? 0u : move.right;
    destinationOffsets[m] = move.destinationOffset;
    destinationMasks[m] = cleared ? 0u : static_cast<uint32_t>(move.destinationMask);
  }
  const uint64_t unfed = mUnfedBits;
  // Moves of whole bytes without shifts (reordering, dropping or adding 8-bit components):
  // each destination byte is a source byte or a constant.
  int byteSources[DestinationBytes];
  unsigned char byteConstants[DestinationBytes];
  bool bytewise = true;
  // Each byte starts as its constant from the unfed bits; the loop below then assigns source bytes
  // where the moves allow it.
  for (unsigned d = 0; d < DestinationBytes; ++d) {
    byteSources[d] = -1;
    byteConstants[d] = static_cast<unsigned char>(unfed >> (8u * d));
  }
  for (unsigned m = 0; m < NbMoves && bytewise; ++m) {
    if (destinationMasks[m] == 0)
      continue;
    const unsigned d = destinationOffsets[m] / 8u;
    // One move that is not a plain byte copy rules out the byte loop for the whole image. The last
    // two tests make sure that no other move or constant already claims the byte. Swapping the
    // first and third of four 8-bit components gives the sources 2, 1, 0, 3.
    bytewise = lefts[m] == 0 && rights[m] == 0 && sourceMasks[m] == 0xFFu && destinationMasks[m] == 0xFFu &&
               sourceOffsets[m] % 8u == 0 && destinationOffsets[m] % 8u == 0 && sourceOffsets[m] / 8u < SourceBytes &&
               d < DestinationBytes && byteSources[d] < 0 && byteConstants[d] == 0;
    if (bytewise)
      byteSources[d] = static_cast<int>(sourceOffsets[m] / 8u);
  }
  if (bytewise) {
    for (uint64_t i = 0; i < count; ++i, in += SourceBytes, out += DestinationBytes)
#pragma GCC unroll 8
      for (unsigned d = 0; d < DestinationBytes; ++d)
        out[d] = byteSources[d] >= 0 ? in[byteSources[d]] : byteConstants[d];
  }
  // The byte loop has already advanced both pointers and written the pixels, so this loop must be
  // skipped after it.
  for (uint64_t i = 0; i < count && !bytewise; ++i, in += SourceBytes, out += DestinationBytes) {
    const uint64_t word = loadWord(in, SourceBytes);
    uint64_t result = unfed;
#pragma GCC unroll 4
    for (unsigned m = 0; m < NbMoves; ++m) {
      const uint32_t value = static_cast<uint32_t>(word >> sourceOffsets[m]) & sourceMasks[m];
      // The fields do not overlap, so each move can be merged with an OR. An 8-bit 200 going to 5
      // bits at offset 11 becomes 25, then 25 << 11.
      result |= uint64_t(((value << lefts[m]) >> rights[m]) & destinationMasks[m]) << destinationOffsets[m];
    }
    storeWord(out, DestinationBytes, result);
  }
  // Pixels past the source (none while both have the same size) keep the pixel path.
  for (uint64_t i = count; i < mDestination.nbPixels; ++i)
    storeWord(const_cast<unsigned char*>(mDestination.data) + i * DestinationBytes, DestinationBytes, unfed);
}

void OvFormatConverterImageInterpolator::convertAllWords()
{
  // With either buffer absent mConverted stays false, and process() deals with the absent one
  // pixel by pixel.
  if (mSource.data == nullptr || mDestination.data == nullptr)
    return;
  // The source bytes form the high hexadecimal digit and the destination bytes the low one: 4 to 3
  // bytes is 0x43.
  const unsigned pair = mSource.wordBytes * 16u + mDestination.wordBytes;
  switch (pair) {
  case 0x42:
    if (!convertWords<4, 2>())
      return;
    break;
  case 0x43:
    if (!convertWords<4, 3>())
      return;
    break;
  case 0x44:
    if (!convertWords<4, 4>())
      return;
    break;
  case 0x41:
    if (!convertWords<4, 1>())
      return;
    break;
  case 0x34:
    if (!convertWords<3, 4>())
      return;
    break;
  case 0x33:
    if (!convertWords<3, 3>())
      return;
    break;
  case 0x32:
    if (!convertWords<3, 2>())
      return;
    break;
  case 0x24:
    if (!convertWords<2, 4>())
      return;
    break;
  case 0x23:
    if (!convertWords<2, 3>())
      return;
    break;
  case 0x14:
    if (!convertWords<1, 4>())
      return;
    break;
  // Other pairs of sizes have no specialised loop and stay with process().
  default:
    return;
  }
  mConverted = true;
}

void OvFormatConverterImageInterpolator::process(uint64_t index)
{
  if (mConverted)
    return;
  // Reached when the word layout is usable but no specialised loop took the job. It must give the
  // same bits as convertWords().
  if (mWordPath) {
    if (mDestination.data == nullptr || index >= mDestination.nbPixels)
      return;
    // A pixel past the source reads as 0, so its fed components become 0 while the unfed ones stay
    // all ones.
    const uint64_t word = mSource.data != nullptr && index < mSource.nbPixels
                              ? loadWord(mSource.data + index * mSource.wordBytes, mSource.wordBytes)
                              : 0u;
    uint64_t out = mUnfedBits;
    for (const OvMove& move : mMoves) {
      const uint32_t value = static_cast<uint32_t>((word >> move.sourceOffset) & move.sourceMask);
      out |= (shifted(value, move.left, move.right) & move.destinationMask) << move.destinationOffset;
    }
    storeWord(const_cast<unsigned char*>(mDestination.data) + index * mDestination.wordBytes, mDestination.wordBytes,
              out);
    return;
  }
  // Components that nothing overwrites below keep all ones, which matches mUnfedBits on the word
  // path.
  for (uint32_t& value : mDestinationValues)
    value = 0xFFFFFFFFu;
  const bool inside = mSource.data != nullptr && index < mSource.nbPixels;
  if (inside && mSource.wordBytes != 0) {
    const uint64_t word = loadWord(mSource.data + index * mSource.wordBytes, mSource.wordBytes);
    for (size_t c = 0; c < mSource.sizes.size(); ++c)
      mSourceValues[c] = static_cast<uint32_t>((word >> mSource.offsets[c]) & mSource.masks[c]);
  } else {
    // Pixels without a word size are addressed by bit: pixel 3 of a 4-bit format starts at bit 12.
    const uint64_t sourceBit = index * mSource.blockSize;
    for (size_t c = 0; c < mSource.sizes.size(); ++c)
      mSourceValues[c] = inside ? Bits::read(mSource.data, sourceBit + mSource.offsets[c], mSource.sizes[c]) : 0u;
  }
  if (mColorTable != nullptr) {
    // The index of a palette pixel is its first component; an index past the table reads 0.
    getUnpackedPixel(*mColorTable, mSourceValues[0], mSourceValues.data());
  }
  for (unsigned c = 0; c < mNbSourceComponents; ++c)
    if (mComponentMap[c] >= 0)
      mDestinationValues[static_cast<unsigned>(mComponentMap[c])] =
          shifted(mSourceValues[c], mLeftShifts[c], mRightShifts[c]);
  if (mDestination.data == nullptr || index >= mDestination.nbPixels)
    return;
  unsigned char* out = const_cast<unsigned char*>(mDestination.data);
  if (mDestination.wordBytes != 0) {
    uint64_t word = 0;
    // The mask trims the 32-bit all-ones default to the component's width, so it cannot spill into
    // its neighbours.
    for (size_t d = 0; d < mDestination.sizes.size(); ++d)
      word |= (mDestinationValues[d] & mDestination.masks[d]) << mDestination.offsets[d];
    storeWord(out + index * mDestination.wordBytes, mDestination.wordBytes, word);
    return;
  }
  const uint64_t destinationBit = index * mDestination.blockSize;
  for (size_t d = 0; d < mDestination.sizes.size(); ++d)
    Bits::write(out, destinationBit + mDestination.offsets[d], mDestination.sizes[d], mDestinationValues[d]);
}

void OvFormatConverterImageInterpolator::end()
{
  mSourceValues.clear();
  mDestinationValues.clear();
  mComponentMap.clear();
  mLeftShifts.clear();
  mRightShifts.clear();
  // The layouts hold pointers into the images' data, which must not outlive the conversion.
  mSource = OvLayout();
  mDestination = OvLayout();
  mMoves.clear();
  mWordPath = false;
  mConverted = false;
}
