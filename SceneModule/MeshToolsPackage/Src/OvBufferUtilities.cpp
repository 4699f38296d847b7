/*
 * Copies, shifts, measures and merges index and vertex data between buffers whose element types
 * may differ. On the index side, small typed readers and writers work on raw bytes;
 * offsetIndexBuffer asks getMaxIndex whether the shifted indices still fit, keeps the buffer or
 * makes a wider one, and leaves the writing to copyIndexBuffer. On the vertex side, attributes are
 * paired by their attribute type: computeUnion builds a format able to hold several others,
 * copyVertexBuffer appends vertices across formats, and the transform functions rewrite attributes
 * in place. No state is kept between calls.
 */
#include "MeshToolsPackage/OvBufferUtilities.h"

#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvVec3.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <algorithm>

namespace OvGraphics {

namespace {

using OvFoundation::OvBaseType;

// Gives writable bytes even for a const source buffer, so callers that take a source must only
// read through the result. Null when there is no data buffer, which each caller tests before use.
unsigned char* bufferUtilitiesBytes(const OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>& data)
{
  OvFoundation::OvDataBuffer* buffer = data.editPointer();
  return buffer != nullptr ? buffer->editData() : nullptr;
}

// The unsigned types readUIntIndex and writeIndex can handle. Float is tested apart by the
// callers, and any other type can only be copied byte for byte.
bool isUIntIndexType(OvBaseType type)
{
  return type == OvFoundation::UInt || type == OvFoundation::UInt32 || type == OvFoundation::UInt8 ||
         type == OvFoundation::UInt16;
}

// Index i of a source of an accepted type, as a float value for Float and as an unsigned
// value otherwise.
uint32_t readUIntIndex(OvBaseType type, const unsigned char* bytes, uint32_t i)
{
  switch (type) {
  case OvFoundation::UInt8:
    return bytes[i];
  case OvFoundation::UInt16: {
    uint16_t value;
    // memcpy rather than a pointer cast: the bytes carry no promise of alignment for a wider type.
    std::memcpy(&value, bytes + 2 * size_t(i), 2);
    return value;
  }
  default: {
    uint32_t value;
    // The size_t cast comes before the multiplication, since 4 * i in 32 bits would wrap from i =
    // 0x40000000 on.
    std::memcpy(&value, bytes + 4 * size_t(i), 4);
    return value;
  }
  }
}

float readFloatIndex(const unsigned char* bytes, uint32_t i)
{
  float value;
  std::memcpy(&value, bytes + 4 * size_t(i), 4);
  return value;
}

// Keeps only the low bits of the value that the type can hold: 300 written as UInt8 becomes 44.
// The caller must have chosen a wide enough type, as offsetIndexBuffer does. Float targets must
// not come here, because the default case stores the integer's bits.
void writeIndex(OvBaseType type, unsigned char* bytes, uint32_t i, uint32_t value)
{
  switch (type) {
  case OvFoundation::UInt8:
    bytes[i] = uint8_t(value);
    break;
  case OvFoundation::UInt16: {
    const uint16_t narrow = uint16_t(value);
    std::memcpy(bytes + 2 * size_t(i), &narrow, 2);
    break;
  }
  default:
    std::memcpy(bytes + 4 * size_t(i), &value, 4);
    break;
  }
}

// Byte offset of every attribute of the format inside a vertex.
std::vector<unsigned> attributeOffsets(const OvVertexFormat& format)
{
  // Attributes lie one after the other without padding, so each offset is the sum of the sizes
  // before it: sizes 12, 12 and 8 give offsets 0, 12 and 24.
  std::vector<unsigned> offsets;
  unsigned offset = 0;
  for (unsigned a = 0; a < format.getNbAttributes(); ++a) {
    offsets.push_back(offset);
    offset += format.getAttribute(a).getElementSize();
  }
  return offsets;
}

// Carries count components from one base type to another through T, the type of the intermediate
// value. Target components from count on are not touched. The const_cast is there because create
// takes writable memory; the source accessor is only read from.
template <class T>
void convertComponents(const OvAttributeFormat& to, unsigned char* target, const OvAttributeFormat& from,
                       const unsigned char* source, unsigned count)
{
  auto read = OvTypeReadMemory<T, T>::create(from.getBaseType(), const_cast<unsigned char*>(source));
  auto write = OvTypeReadMemory<T, T>::create(to.getBaseType(), target);
  for (unsigned c = 0; c < count; ++c)
    write->write(c, read->read(c));
}

} // namespace

// Writes the source's indices, each moved by offset, into the destination from position start on.
// Nothing is reported: an empty source, a pair of types without conversion, an end past 32 bits or
// a failed resize just leaves the copy undone.
void copyIndexBuffer(OvIndexBuffer& destination, const OvIndexBuffer& source, int offset, unsigned int start)
{
  const uint32_t count = source.getNbIndices();
  const OvBaseType to = destination.getIndexFormat().getBaseType();
  const OvBaseType from = source.getIndexFormat().getBaseType();
  // With equal types and no offset the bytes can go over unchanged, which also lets through types
  // that the conversion loop cannot read.
  const bool sameBytes = offset == 0 && to == from;
  const bool convertible =
      (isUIntIndexType(to) || to == OvFoundation::Float) && (isUIntIndexType(from) || from == OvFoundation::Float);
  if (count == 0 || (!sameBytes && !convertible))
    return;
  // Summed in 64 bits because start + count could wrap: 4294967290 + 10 would come out as 4 and
  // pass for a short copy.
  const uint64_t end = uint64_t(start) + count;
  if (end > 0xFFFFFFFFu)
    return;
  // A destination too short grows to hold the copy rather than be written past.
  const uint32_t held = destination.getNbIndices();
  // With 4 indices held, start 6 and count 3, the buffer grows to 9 and positions 4 and 5 are
  // zeroed before 6 to 8 are filled. A destination that is already longer keeps its length and its
  // tail.
  if (held < end) {
    if (!destination.setNbIndices(uint32_t(end)))
      return;
    // Indices between the old end and the copy read 0.
    if (held < start)
      if (unsigned char* bytes = bufferUtilitiesBytes(destination.getDataBuffer()))
        std::memset(bytes + size_t(held) * destination.getIndexSize(), 0,
                    size_t(start - held) * destination.getIndexSize());
  }
  // Fetched after the resize, as is the output pointer below: source and destination may be the
  // same buffer, and a pointer taken earlier could refer to storage that has been replaced.
  const unsigned char* in = bufferUtilitiesBytes(source.getDataBuffer());
  if (in == nullptr)
    return;
  if (sameBytes) {
    destination.setIndices(start, in, count);
    return;
  }
  unsigned char* out = bufferUtilitiesBytes(destination.getDataBuffer());
  if (out == nullptr)
    return;
  // From here the loop counts from 0 on both sides. When offsetIndexBuffer passes one buffer as
  // source and destination, each index is read before its own place is written, so the pass works
  // in place.
  out += size_t(start) * destination.getIndexSize();
  for (uint32_t i = 0; i < count; ++i) {
    if (to == OvFoundation::Float) {
      // An integer index is added to the offset in double, which holds any 32-bit sum exactly, so
      // only the final step to float rounds.
      const float value = from == OvFoundation::Float ? readFloatIndex(in, i) + float(offset)
                                                      : float(double(readUIntIndex(from, in, i)) + offset);
      std::memcpy(out + 4 * size_t(i), &value, 4);
    } else {
      const uint32_t value =
          from == OvFoundation::Float ? ovConvertElement<uint32_t>(readFloatIndex(in, i)) : readUIntIndex(from, in, i);
      // A negative offset works through unsigned wrap-around: 10 with offset -3 is 10 +
      // 0xFFFFFFFD, which is 7 modulo 2^32.
      writeIndex(to, out, i, value + uint32_t(offset));
    }
  }
  // The loop wrote straight into the bytes, so the buffer has to be told that its contents
  // changed.
  destination.setDataModified();
}

// Moves all indices by offset and returns the buffer that holds the result: the one passed in, or
// a new wider one when the highest index no longer fits. The caller must compare the result with
// its argument to know which it got; in the second case the argument is unchanged. Null means that
// the move was refused or the new buffer could not be made, and the argument is unchanged then
// too.
OvIndexBuffer* offsetIndexBuffer(OvIndexBuffer& buffer, int offset)
{
  OvIndexBuffer* target = &buffer;
  if (offset > 0) {
    // In 64 bits, so that a sum past the 32-bit range shows up in the comparisons below instead of
    // wrapping.
    const uint64_t highest = uint64_t(getMaxIndex(buffer)) + uint64_t(offset);
    switch (buffer.getIndexFormat().getBaseType()) {
    case OvFoundation::UInt8:
      // A highest index of 200 moved by 100 gives 300, past 255, so a UInt16 buffer is made; moved
      // by 70000 it gives 70200 and needs UInt32.
      if (highest > 0xFFu)
        target = OvIndexBuffer::create(highest <= 0xFFFFu ? OvFoundation::UInt16 : OvFoundation::UInt32,
                                       buffer.getNbIndices(), buffer.isStatic());
      break;
    case OvFoundation::UInt16:
      if (highest > 0xFFFFu)
        target = OvIndexBuffer::create(OvFoundation::UInt32, buffer.getNbIndices(), buffer.isStatic());
      break;
    case OvFoundation::UInt:
    case OvFoundation::UInt32:
      // There is no wider type to move to, so the shift is refused. The count is tested because
      // getMaxIndex answers 0 for an empty buffer as well, which has nothing to overflow.
      if (buffer.getNbIndices() > 0 && highest > 0xFFFFFFFFu)
        return nullptr;
      break;
    default:
      break;
    }
  } else if (offset < 0 && isUIntIndexType(buffer.getIndexFormat().getBaseType())) {
    // An index moved below 0 would wrap round to one of the last vertices.
    const OvBaseType type = buffer.getIndexFormat().getBaseType();
    const unsigned char* bytes = bufferUtilitiesBytes(buffer.getDataBuffer());
    // Widened before the sign change, since negating the lowest int would overflow. The scan then
    // looks at the whole buffer before anything is written, so a refusal leaves no half-shifted
    // indices: with offset -5, a single index 4 is enough to refuse.
    const uint64_t shift = uint64_t(-int64_t(offset));
    for (uint32_t i = 0; bytes != nullptr && i < buffer.getNbIndices(); ++i)
      if (readUIntIndex(type, bytes, i) < shift)
        return nullptr;
  }
  if (target == nullptr)
    return nullptr;
  copyIndexBuffer(*target, buffer, offset, 0);
  return target;
}

// Scans the whole buffer, so the cost grows with the index count. The result 0 can mean that the
// highest index is 0, that the buffer is empty or has no bytes, or that its type is not handled;
// callers needing the difference must test the count.
unsigned int getMaxIndex(const OvIndexBuffer& buffer)
{
  const OvBaseType type = buffer.getIndexFormat().getBaseType();
  const uint32_t count = buffer.getNbIndices();
  const unsigned char* bytes = bufferUtilitiesBytes(buffer.getDataBuffer());
  if (count == 0 || bytes == nullptr)
    return 0;
  if (isUIntIndexType(type)) {
    uint32_t highest = 0;
    for (uint32_t i = 0; i < count; ++i)
      highest = std::max(highest, readUIntIndex(type, bytes, i));
    return highest;
  }
  if (type == OvFoundation::Float) {
    float highest = std::numeric_limits<float>::min();
    for (uint32_t i = 0; i < count; ++i) {
      const float value = readFloatIndex(bytes, i);
      // A NaN never compares greater and is therefore passed over.
      if (value > highest)
        highest = value;
    }
    return ovConvertElement<uint32_t>(highest);
  }
  return 0;
}

// Appends the source's vertices after those the destination already holds. Attributes the
// destination lacks are dropped, and those the source lacks are filled with zeros.
void copyVertexBuffer(OvVertexBuffer& destination, const OvVertexBuffer& source)
{
  const uint32_t count = source.getNbVertices();
  const OvVertexFormat* to = destination.getVertexFormat();
  const OvVertexFormat* from = source.getVertexFormat();
  const unsigned char* in = bufferUtilitiesBytes(source.getDataBuffer());
  if (count == 0 || to == nullptr || from == nullptr || in == nullptr)
    return;
  // The same format object means the same layout, so the vertices go over as one block. Two equal
  // but separate formats take the slower path below, with the same attribute pairing.
  if (to == from) {
    destination.addVertices(in, count);
    return;
  }
  // One matched attribute pair, worked out once so that the vertex loop does no searching.
  struct Rule
  {
    unsigned mFrom;
    unsigned mSourceOffset;
    unsigned mTo;
    unsigned mDestinationOffset;
    unsigned mDestinationSize;
    bool mSameType;
  };
  const std::vector<unsigned> sourceOffsets = attributeOffsets(*from);
  const std::vector<unsigned> destinationOffsets = attributeOffsets(*to);
  std::vector<Rule> rules;
  for (unsigned a = 0; a < from->getNbAttributes(); ++a) {
    const OvAttributeFormat& attribute = from->getAttribute(a);
    for (unsigned b = 0; b < to->getNbAttributes(); ++b)
      if (to->getAttribute(b).getAttributeType() == attribute.getAttributeType()) {
        // The first destination attribute of the same type wins, whatever its base type or
        // component count.
        rules.push_back({a, sourceOffsets[a], b, destinationOffsets[b], to->getAttribute(b).getElementSize(),
                         to->getAttribute(b).getBaseType() == attribute.getBaseType()});
        break;
      }
  }
  const uint32_t first = destination.getNbVertices();
  if (uint64_t(first) + count > 0xFFFFFFFFu || !destination.setNbVertices(first + count, false))
    return;
  const uint32_t sourceSize = source.getVertexSize();
  // One vertex is assembled here and reused for the whole loop. It is zeroed only once, which is
  // enough: the rules write the same bytes for each vertex, so bytes that no rule covers stay 0.
  std::vector<unsigned char> scratch(to->getVertexSize(), 0);
  for (uint32_t v = 0; v < count; ++v) {
    const unsigned char* vertex = in + size_t(v) * sourceSize;
    for (const Rule& rule : rules) {
      const OvAttributeFormat& a = from->getAttribute(rule.mFrom);
      const OvAttributeFormat& b = to->getAttribute(rule.mTo);
      // Only components present on both sides are carried: 4 floats into 3 copy 12 bytes, and 3
      // into 4 leave the last one at 0.
      const unsigned components = std::min<unsigned>(a.getNbValues(), b.getNbValues());
      if (rule.mSameType)
        std::memcpy(scratch.data() + rule.mDestinationOffset, vertex + rule.mSourceOffset,
                    std::min<unsigned>(rule.mDestinationSize, components * OvFoundation::sizeOf(a.getBaseType())));
      else if (b.getBaseType() == OvFoundation::Double)
        convertComponents<double>(b, scratch.data() + rule.mDestinationOffset, a, vertex + rule.mSourceOffset,
                                  components);
      else
        convertComponents<float>(b, scratch.data() + rule.mDestinationOffset, a, vertex + rule.mSourceOffset,
                                 components);
    }
    destination.setVertex(first + v, scratch.data());
  }
}

// Attributes appear in the order in which they are first met. For a type met again, the larger
// base type and the higher component count are kept separately, so 3 floats and 2 doubles merge
// into 3 doubles. Base types of equal size keep the first one met. Null formats are skipped, and
// null is returned when no attribute was found.
OvVertexFormat* computeUnion(const std::vector<const OvVertexFormat*>& formats)
{
  std::vector<OvAttributeFormat> attributes;
  for (const OvVertexFormat* format : formats) {
    if (format == nullptr)
      continue;
    for (unsigned a = 0; a < format->getNbAttributes(); ++a) {
      const OvAttributeFormat& attribute = format->getAttribute(a);
      auto found = std::find_if(attributes.begin(), attributes.end(), [&](const OvAttributeFormat& kept) {
        return kept.getAttributeType() == attribute.getAttributeType();
      });
      if (found == attributes.end()) {
        attributes.push_back(attribute);
        continue;
      }
      if (OvFoundation::sizeOf(attribute.getBaseType()) > OvFoundation::sizeOf(found->getBaseType()))
        found->setBaseType(attribute.getBaseType());
      found->setNbValues(std::max(found->getNbValues(), attribute.getNbValues()));
    }
  }
  return attributes.empty() ? nullptr : OvVertexFormat::create(attributes);
}

bool transformAttributeArray(
    OvVertexBuffer& buffer, const OvFoundation::OvMat4<float>& matrix,
    const std::vector<std::pair<OvAttributeFormat::OvAttributeType, OvTransformAttributeMethod>>& attributes)
{
  // One lock spans all the entries, and it is released only if it was obtained. The entries are
  // applied in order, so an attribute type listed twice is transformed twice; one that the buffer
  // lacks is passed over.
  const bool locked = buffer.lock(OvRecordBuffer::OvLockContext(eWrite));
  for (const auto& entry : attributes)
    for (unsigned a = 0; a < buffer.getNbAttributes(); ++a) {
      OvAttributeArray* array = buffer.editAttributeArray(a);
      if (array != nullptr && array->getAttributeFormat().getAttributeType() == entry.first)
        applyTransformOnAttribute(*array, matrix, entry.second);
    }
  if (locked)
    buffer.unlock();
  return true;
}

// Runs each element through a float vector and writes it back in place. False, with nothing
// changed, for the base types refused below.
bool applyTransformOnAttribute(OvAttributeArray& array, const OvFoundation::OvMat4<float>& matrix,
                               OvTransformAttributeMethod method)
{
  const OvAttributeFormat& format = array.getAttributeFormat();
  const OvBaseType type = format.getBaseType();
  if (type == OvFoundation::Boolean || type == OvFoundation::Int64 || type == OvFoundation::UInt64)
    return false;
  // At most three components take part, so a fourth keeps its value. Missing ones enter the
  // transform as 0 and their results are dropped: a two-component attribute is moved as (x, y, 0).
  const unsigned components = std::min<unsigned>(format.getNbValues(), 3);
  for (uint32_t e = 0; e < array.getNbElements(); ++e) {
    auto access = OvTypeReadMemory<float, float>::create(type, array[e]);
    OvFoundation::OvVec3<float> value(0.0f, 0.0f, 0.0f);
    for (unsigned c = 0; c < components; ++c)
      value[c] = access->read(c);
    if (method == eTransformAsPoint)
      matrix.transformPoint(value, value);
    else if (method == eTransformAsVector)
      matrix.transformVector(value, value);
    for (unsigned c = 0; c < components; ++c)
      access->write(c, value[c]);
  }
  return true;
}

} // namespace OvGraphics
