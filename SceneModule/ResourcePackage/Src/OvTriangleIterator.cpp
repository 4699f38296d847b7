/*
 * Walks the triangles that a primitive's index ranges describe and yields three vertex indices for
 * each. OvTriangleIterator breaks strips, fans and quads into triangles, reading through the index
 * array; OvFastUIntTriangleIterator takes only plain triangle ranges with unsigned indices and
 * moves a raw pointer instead. Both count down the triangles left in the current range, then go to
 * the next range that has at least one. Counts are limited to the indices actually stored, which
 * keeps the lookups inside the array.
 */
#include "ResourcePackage/Src/OvIndexValue.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"

#include <algorithm>
#include <cstring>

using namespace OvGraphics;

namespace {

// Marks a polygon type that has no triangles; real steps are 1 to 3, so the value cannot be
// mistaken for one.
constexpr uint32_t cNoStep = 0xFFFFFFFFu;

// Indices of the range that the array holds.
uint32_t storedIndices(const OvPolygonIndexRange& range, uint32_t nbStored)
{
  // The test comes first so that the subtraction cannot wrap below zero. A range of 30 indices
  // starting at 10 in an array of 25 yields min(30, 15) = 15.
  const uint32_t start = range.getStartIndex();
  if (start >= nbStored)
    return 0;
  return std::min(range.getNbIndices(), nbStored - start);
}

// The step is how far the position moves per triangle. A quad has four indices and two triangles,
// hence 2; strips and fans reuse earlier indices and advance by 1.
uint32_t stepOf(OvPolygonIndexRange::OvPolygonType type)
{
  switch (type) {
  case OvPolygonIndexRange::eTriangles:
    return 3;
  case OvPolygonIndexRange::eQuads:
    return 2;
  case OvPolygonIndexRange::eTriangleStrip:
  case OvPolygonIndexRange::eTriangleFan:
  case OvPolygonIndexRange::eQuadStrip:
    return 1;
  default:
    return cNoStep;
  }
}

} // namespace

// ---------------------------------------------------------------------------------------
// OvTriangleIterator

OvPrimitive::OvTriangleIterator::OvTriangleIterator(const OvPrimitive& primitive)
  : mPolygonBuffer(primitive.getPolygonBuffer())
  , mIndexArray(primitive.getIndexBuffer() != nullptr ? primitive.getIndexBuffer()->getIndexArray() : nullptr)
{
  if (mPolygonBuffer != nullptr)
    validatePolygonIndexRange();
}

bool OvPrimitive::OvTriangleIterator::isValid() const
{
  return mPolygonBuffer != nullptr && mIndexArray != nullptr &&
         mRangeIndex < mPolygonBuffer->getNbPolygonIndexRanges() && mStep != cNoStep;
}

// Needs a polygon buffer and a valid i. Incomplete polygons at the end are dropped: 8 indices make
// 2 triangles, 10 make 2 quads and so 4 triangles, and 7 in a quad strip give 5 & ~1 = 4.
uint32_t OvPrimitive::OvTriangleIterator::getNbTriangles(unsigned i) const
{
  const OvPolygonIndexRange& range = mPolygonBuffer->getPolygonIndexRange(i);
  const uint32_t n = mIndexArray != nullptr ? storedIndices(range, mIndexArray->getNbElements()) : 0u;
  switch (range.getPolygonType()) {
  case OvPolygonIndexRange::eTriangles:
    return n / 3;
  case OvPolygonIndexRange::eTriangleStrip:
  case OvPolygonIndexRange::eTriangleFan:
    return n > 2 ? n - 2 : 0;
  case OvPolygonIndexRange::eQuadStrip:
    // Two triangles per complete quad: the device ignores a last, unpaired index.
    return n > 2 ? (n - 2) & ~1u : 0;
  case OvPolygonIndexRange::eQuads:
    return 2 * (n / 4);
  default:
    return 0;
  }
}

void OvPrimitive::OvTriangleIterator::nextValidPolygonIndexRange()
{
  const unsigned nbRanges = mPolygonBuffer->getNbPolygonIndexRanges();
  // Empty ranges and unsupported types both count 0 triangles and are passed over, as is every
  // range when there is no index array.
  while (mRangeIndex < nbRanges && getNbTriangles(mRangeIndex) == 0)
    ++mRangeIndex;
}

void OvPrimitive::OvTriangleIterator::validatePolygonIndexRange()
{
  nextValidPolygonIndexRange();
  if (mRangeIndex >= mPolygonBuffer->getNbPolygonIndexRanges()) {
    mRemaining = 0;
    return;
  }
  const OvPolygonIndexRange& range = mPolygonBuffer->getPolygonIndexRange(mRangeIndex);
  mPosition = range.getStartIndex();
  mRemaining = getNbTriangles(mRangeIndex);
  mStep = stepOf(range.getPolygonType());
}

uint32_t OvPrimitive::OvTriangleIterator::index(uint32_t position) const
{
  return IndexValue::read(*mIndexArray, position);
}

void OvPrimitive::OvTriangleIterator::getCurrent(uint32_t& a, uint32_t& b, uint32_t& c) const
{
  if (!isValid())
    return;
  const OvPolygonIndexRange& range = mPolygonBuffer->getPolygonIndexRange(mRangeIndex);
  const uint32_t s = range.getStartIndex();
  const uint32_t p = mPosition;
  switch (range.getPolygonType()) {
  case OvPolygonIndexRange::eTriangles:
    a = index(p);
    b = index(p + 1);
    c = index(p + 2);
    break;
  case OvPolygonIndexRange::eTriangleStrip:
  case OvPolygonIndexRange::eQuadStrip:
    a = index(p);
    // Every second triangle of a strip is wound the other way, so its last two indices are
    // swapped. Counted from the start of the range, offset 0 gives 0, 1, 2 and offset 1 gives 1,
    // 3, 2.
    if (((p - s) & 1u) == 0) {
      b = index(p + 1);
      c = index(p + 2);
    } else {
      b = index(p + 2);
      c = index(p + 1);
    }
    break;
  case OvPolygonIndexRange::eTriangleFan:
    a = index(s);
    b = index(p + 1);
    c = index(p + 2);
    break;
  case OvPolygonIndexRange::eQuads:
    a = index(p);
    b = index(p + 1);
    // The position is at offset 0 or 2 within a quad. Offset 0 gives corners 0, 1, 3 and offset 2
    // gives 2, 3, 1, so both share the diagonal 1-3 and the same winding.
    c = ((p - s) & 2u) == 0 ? index(p + 3) : index(p - 1);
    break;
  default:
    break;
  }
}

void OvPrimitive::OvTriangleIterator::next()
{
  if (!isValid())
    return;
  mPosition += mStep;
  if (--mRemaining == 0) {
    ++mRangeIndex;
    validatePolygonIndexRange();
  }
}

OvPrimitive::OvTriangleIterator& OvPrimitive::OvTriangleIterator::operator+=(uint32_t n)
{
  // Whole ranges are skipped without visiting their triangles. With 3 left here, 4 in the next
  // range and n = 5, the loop leaves n = 2, and the step below leaves 2 remaining. As n is then
  // smaller than mRemaining, the count never reaches 0 there.
  while (isValid() && n >= mRemaining) {
    n -= mRemaining;
    ++mRangeIndex;
    validatePolygonIndexRange();
  }
  // Past the last triangle the iterator stays invalid, whatever is left of n.
  if (isValid()) {
    mPosition += n * mStep;
    mRemaining -= n;
  }
  return *this;
}

// ---------------------------------------------------------------------------------------
// OvFastUIntTriangleIterator

OvPrimitive::OvFastUIntTriangleIterator::OvFastUIntTriangleIterator(const OvPrimitive& primitive)
  : mPolygonBuffer(primitive.getPolygonBuffer())
{
  const OvIndexBuffer* indices = primitive.getIndexBuffer();
  if (indices == nullptr || mPolygonBuffer == nullptr || indices->getIndexArray() == nullptr)
    return;
  switch (indices->getIndexFormat().getBaseType()) {
  case OvFoundation::UInt8:
  case OvFoundation::UInt16:
  case OvFoundation::UInt32:
  case OvFoundation::UInt64:
    break;
  default:
    // Clearing the buffer makes isValid() false from the start, so a caller can tell that this
    // primitive needs the general iterator.
    mPolygonBuffer = nullptr;
    return;
  }
  for (const OvPolygonIndexRange& range : mPolygonBuffer->getPolygonIndexRanges()) {
    // A range of another type is tolerated when it has no indices, since enterRange passes over
    // it.
    if (range.getNbIndices() != 0 && range.getPolygonType() != OvPolygonIndexRange::eTriangles) {
      mPolygonBuffer = nullptr;
      return;
    }
  }
  const OvAttributeArray& array = *indices->getIndexArray();
  mIndexSize = static_cast<uint8_t>(array.getAttributeFormat().getElementSize());
  mNbIndices = array.getNbElements();
  // This points into the array's own storage, so the array must stay alive and unmoved while the
  // iterator is in use.
  mData = mNbIndices != 0 ? array[0] : nullptr;
  if (mData != nullptr)
    enterRange();
}

void OvPrimitive::OvFastUIntTriangleIterator::enterRange()
{
  const unsigned nbRanges = mPolygonBuffer->getNbPolygonIndexRanges();
  for (; mRangeIndex < nbRanges; ++mRangeIndex) {
    const OvPolygonIndexRange& range = mPolygonBuffer->getPolygonIndexRange(mRangeIndex);
    const uint32_t nbTriangles = storedIndices(range, mNbIndices) / 3;
    if (nbTriangles == 0)
      continue;
    mPosition = range.getStartIndex();
    // The size is widened before the multiplication, so a large offset does not wrap at 32 bits on
    // a 64-bit platform. Two-byte indices starting at 6 put the cursor at byte 12.
    mCursor = mData + static_cast<size_t>(mIndexSize) * mPosition;
    mRemaining = nbTriangles;
    return;
  }
  mRemaining = 0;
}

bool OvPrimitive::OvFastUIntTriangleIterator::isValid() const
{
  return mPolygonBuffer != nullptr && mCursor != nullptr && isRangeValid();
}

bool OvPrimitive::OvFastUIntTriangleIterator::isRangeValid() const
{
  return mPolygonBuffer != nullptr && mRangeIndex < mPolygonBuffer->getNbPolygonIndexRanges();
}

void OvPrimitive::OvFastUIntTriangleIterator::getCurrent(uint32_t& a, uint32_t& b, uint32_t& c) const
{
  if (!isValid())
    return;
  uint32_t values[3];
  for (unsigned k = 0; k < 3; ++k) {
    const unsigned char* at = mCursor + static_cast<size_t>(k) * mIndexSize;
    switch (mIndexSize) {
    case 1:
      values[k] = *at;
      break;
    case 2: {
      uint16_t v;
      // Copying the bytes works at any alignment, unlike reading through a cast pointer.
      std::memcpy(&v, at, 2);
      values[k] = v;
      break;
    }
    case 4:
      std::memcpy(&values[k], at, 4);
      break;
    case 8: {
      uint64_t v;
      std::memcpy(&v, at, 8);
      values[k] = IndexValue::narrowed(v);
      break;
    }
    default:
      return;
    }
  }
  // The results are assigned only once all three are read, so an unsupported size leaves the
  // caller's values untouched.
  a = values[0];
  b = values[1];
  c = values[2];
}

void OvPrimitive::OvFastUIntTriangleIterator::next()
{
  if (!isValid())
    return;
  if (--mRemaining != 0) {
    // Position and cursor must move together: 3 indices are 6 bytes when each takes two.
    mPosition += 3;
    mCursor += 3 * static_cast<size_t>(mIndexSize);
    return;
  }
  ++mRangeIndex;
  enterRange();
}
