#include "GraphicsPackage/OvPrimitiveSection.h"

#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvAutoAttribute.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMetaDataHelper.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvRecordBuffer.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <unordered_map>
#include <vector>

using namespace OvGraphics;

typedef OvAttributeFormat A;

const char* OvGraphics::gPrimitiveAPIProfileNames[OvPrimitiveSection::eNbAPIProfiles] = {"VBO", "VAR", "VAO", "DL",
                                                                                         "Direct"};

const uint32_t OvPrimitiveSection::msBaseTypeTable[15] = {
    GL_INT,   GL_UNSIGNED_INT, GL_BYTE, GL_UNSIGNED_BYTE, GL_FLOAT,          GL_DOUBLE,       GL_BYTE,        GL_BYTE,
    GL_SHORT, GL_INT,          GL_INT,  GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT, GL_UNSIGNED_INT};
const uint32_t OvPrimitiveSection::msPolygonTypeTable[9] = {GL_POINTS,       GL_LINES,     GL_LINE_STRIP,
                                                            GL_LINE_LOOP,    GL_TRIANGLES, GL_TRIANGLE_STRIP,
                                                            GL_TRIANGLE_FAN, GL_QUADS,     GL_QUAD_STRIP};
const uint32_t OvPrimitiveSection::msCullModeTable[2] = {GL_FRONT, GL_BACK};
const uint32_t OvPrimitiveSection::msFrontFaceTable[2] = {GL_CCW, GL_CW};
const uint32_t OvPrimitiveSection::msShadeModeTable[2] = {GL_FLAT, GL_SMOOTH};
const uint32_t OvPrimitiveSection::msBufferUsageTable[2] = {GL_DYNAMIC_DRAW, GL_STATIC_DRAW};
const uint32_t OvPrimitiveSection::msUserAttributeMappingTable[cNbAttributeTypes] = {
    0, 2, 3, 0xFFFFFFFFu, 8, 9, 10, 11, 12, 13, 14, 15, 1,  7,  0,          1,
    2, 3, 4, 5,           6, 7, 8,  9,  10, 11, 12, 13, 14, 15, 0xFFFFFFFFu};
const uint16_t OvPrimitiveSection::msLineStipplePatternTable[6] = {0x0000, 0xFFFF, 0xFF00, 0x8080, 0xFE10, 0xF888};

namespace {

// Buffer objects deleted through the section, by any device: a context's record of its bound
// element buffer holds only while none was deleted since.
uint64_t gBufferDeletions = 0;

const uint8_t cNotSet = 0xFF;
const uint32_t cNoUnit = 0xFFFFFFFFu;

OvPrimitiveSection::OvAttributeSet userAttributes()
{
  OvPrimitiveSection::OvAttributeSet set;
  for (uint32_t t = A::eUser0; t <= A::eUser15; ++t)
    set.set(t);
  return set;
}

OvDeviceObjectManager& deviceObjects()
{
  return OvGraphicsDeviceManager::get()->editDeviceObjectManager();
}

// The section addressed by a device-object operation: the device given, else the current one.
OvPrimitiveSection* sectionOf(OvGraphicsDevice* device)
{
  if (device == nullptr && OvGraphicsDeviceManager::get() != nullptr)
    device = OvGraphicsDeviceManager::get()->editCurrent();
  return device == nullptr ? nullptr : &device->editPrimitiveSection();
}

// Bytes each buffer object holds, by name (names are shared by every context of the share
// group), so that the memory count gives back what was taken even when the buffer's count
// changed since. Drivers count names up from 1: a table indexed by name answers each bind,
// and only names past its reach go to a map. Main thread only.
class OvBufferSizes
{
public:
  // Null when the name has no recorded size.
  const uint32_t* find(uint32_t name) const
  {
    if (name < cTableNames) {
      if (name < mTable.size() && mTable[name].recorded)
        return &mTable[name].size;
      return nullptr;
    }
    const auto found = mFar.find(name);
    return found == mFar.end() ? nullptr : &found->second;
  }

  void record(uint32_t name, uint32_t size)
  {
    if (name < cTableNames) {
      if (name >= mTable.size())
        mTable.resize(std::max<std::size_t>(std::size_t(name) + 1, mTable.size() * 2));
      mTable[name] = {size, true};
    } else {
      mFar[name] = size;
    }
  }

  void erase(uint32_t name)
  {
    if (name < cTableNames) {
      if (name < mTable.size())
        mTable[name] = {0, false};
    } else {
      mFar.erase(name);
    }
  }

private:
  struct OvEntry
  {
    uint32_t size;
    bool recorded;
  };
  static const uint32_t cTableNames = 1u << 20;

  std::vector<OvEntry> mTable;
  std::unordered_map<uint32_t, uint32_t> mFar;
};

OvBufferSizes& deviceBufferSizes()
{
  static OvBufferSizes sizes;
  return sizes;
}

// Small static buffers share buffer objects ("pages"): switching buffer objects between draws
// costs the driver a new vertex set-up, switching offsets within one does not. A buffer in a
// page has a range handle as its device object, from cFirstRangeHandle up: drivers count
// buffer names up from 1 and never reach it. Pages, like buffer names, belong to the share
// group. Main thread only.
const uint32_t cFirstRangeHandle = 0x80000000u;
const uint32_t cPageSize = 1u << 20;
const uint32_t cLargestRange = 16u << 10;

class OvBufferPages
{
public:
  struct OvRange
  {
    uint32_t page;
    uint32_t offset;
    uint32_t size;
    uint32_t taken; // bytes taken from the page, from offset
  };

  static bool isHandle(uint32_t handle)
  {
    return handle >= cFirstRangeHandle && handle != OvGraphicsObject::cInvalidDeviceObject;
  }

  // Null for a handle that names no range.
  const OvRange* find(uint32_t handle) const
  {
    if (!isHandle(handle) || handle - cFirstRangeHandle >= mRanges.size())
      return nullptr;
    const OvRange& range = mRanges[handle - cFirstRangeHandle];
    return range.taken == 0 ? nullptr : &range;
  }

  GLuint pageName(const OvRange& range) const { return mPages[range.page].name; }

  // A handle for size bytes at a multiple of alignment in a page of target (which is left
  // bound to target), or cInvalidDeviceObject when no buffer object could be made.
  uint32_t allocate(GLenum target, uint32_t size, uint32_t alignment)
  {
    for (uint32_t p = 0; p < mPages.size(); ++p)
      if (mPages[p].name != 0 && mPages[p].target == target) {
        const uint32_t handle = takeFrom(p, size, alignment);
        if (handle != OvGraphicsObject::cInvalidDeviceObject) {
          glBindBuffer(target, mPages[p].name);
          return handle;
        }
      }
    GLuint name = 0;
    glGenBuffers(1, &name);
    if (name == 0)
      return OvGraphicsObject::cInvalidDeviceObject;
    glBindBuffer(target, name);
    glBufferData(target, cPageSize, nullptr, GL_STATIC_DRAW);
    uint32_t p = 0;
    while (p < mPages.size() && mPages[p].name != 0)
      ++p;
    if (p == mPages.size())
      mPages.emplace_back();
    OvPage& page = mPages[p];
    page.name = name;
    page.target = target;
    page.nbRanges = 0;
    page.freeBlocks.assign(1, {0, cPageSize});
    ++mNbPages;
    return takeFrom(p, size, alignment);
  }

  // Gives the range back; the page goes with its last range.
  void release(uint32_t handle)
  {
    const OvRange* found = find(handle);
    if (found == nullptr)
      return;
    OvRange& range = mRanges[handle - cFirstRangeHandle];
    OvPage& page = mPages[range.page];
    giveBack(page, range.offset, range.taken);
    range.taken = 0;
    mFreeHandles.push_back(handle);
    if (--page.nbRanges == 0) {
      glDeleteBuffers(1, &page.name);
      ++gBufferDeletions;
      page.name = 0;
      page.freeBlocks.clear();
      --mNbPages;
    }
  }

  uint32_t getNbPages() const { return mNbPages; }

private:
  struct OvBlock
  {
    uint32_t offset;
    uint32_t size;
  };
  struct OvPage
  {
    GLuint name = 0;
    GLenum target = 0;
    uint32_t nbRanges = 0;
    std::vector<OvBlock> freeBlocks; // by offset, never touching one another
  };

  uint32_t takeFrom(uint32_t p, uint32_t size, uint32_t alignment)
  {
    const uint32_t taken = (size + 3u) & ~3u;
    OvPage& page = mPages[p];
    for (std::size_t b = 0; b < page.freeBlocks.size(); ++b) {
      const OvBlock block = page.freeBlocks[b];
      const uint32_t offset = (block.offset + alignment - 1) / alignment * alignment;
      if (offset < block.offset || uint64_t(offset) + taken > uint64_t(block.offset) + block.size)
        continue;
      const OvBlock after = {offset + taken, block.offset + block.size - (offset + taken)};
      page.freeBlocks.erase(page.freeBlocks.begin() + std::ptrdiff_t(b));
      if (after.size > 0)
        page.freeBlocks.insert(page.freeBlocks.begin() + std::ptrdiff_t(b), after);
      if (offset > block.offset)
        page.freeBlocks.insert(page.freeBlocks.begin() + std::ptrdiff_t(b), {block.offset, offset - block.offset});
      ++page.nbRanges;
      uint32_t handle;
      if (!mFreeHandles.empty()) {
        handle = mFreeHandles.back();
        mFreeHandles.pop_back();
      } else {
        handle = cFirstRangeHandle + uint32_t(mRanges.size());
        mRanges.emplace_back();
      }
      mRanges[handle - cFirstRangeHandle] = {p, offset, size, taken};
      return handle;
    }
    return OvGraphicsObject::cInvalidDeviceObject;
  }

  static void giveBack(OvPage& page, uint32_t offset, uint32_t size)
  {
    std::vector<OvBlock>& blocks = page.freeBlocks;
    auto next = std::lower_bound(blocks.begin(), blocks.end(), offset,
                                 [](const OvBlock& block, uint32_t at) { return block.offset < at; });
    // Joined with the free blocks on either side, so that freed neighbours make room again.
    if (next != blocks.end() && next->offset == offset + size) {
      size += next->size;
      next = blocks.erase(next);
    }
    if (next != blocks.begin() && (next - 1)->offset + (next - 1)->size == offset) {
      (next - 1)->size += size;
      return;
    }
    blocks.insert(next, {offset, size});
  }

  std::vector<OvPage> mPages;
  std::vector<OvRange> mRanges;
  std::vector<uint32_t> mFreeHandles;
  uint32_t mNbPages = 0;
};

// Asked several times a draw: an object of the library, not one made on first use, so that
// reaching it costs neither a call nor a guard.
OvBufferPages gBufferPages;

inline OvBufferPages& bufferPages()
{
  return gBufferPages;
}

// Where a buffer of size bytes goes: a range of a shared page, when it is small and static
// and the device manages it.
bool takesRange(const OvRecordBuffer& buffer, uint32_t size)
{
  const OvCreationPolicy policy = buffer.getUsedCreationPolicy();
  return size > 0 && size <= cLargestRange && buffer.isStatic() && policy != eNever && policy != eUserManaged;
}

bool hasRecordedSize(uint32_t name, uint32_t size)
{
  if (OvBufferPages::isHandle(name)) {
    const OvBufferPages::OvRange* range = bufferPages().find(name);
    return range == nullptr || range->size == size;
  }
  const uint32_t* found = deviceBufferSizes().find(name);
  return found == nullptr || *found == size;
}

uint32_t takeRecordedSize(uint32_t name, uint32_t fallback)
{
  const uint32_t* found = deviceBufferSizes().find(name);
  if (found == nullptr)
    return fallback;
  const uint32_t size = *found;
  deviceBufferSizes().erase(name);
  return size;
}

// Deletes the buffer object or gives the range back; the bytes it held.
uint32_t releaseBuffer(uint32_t deviceObject, uint32_t fallback)
{
  if (OvBufferPages::isHandle(deviceObject)) {
    const OvBufferPages::OvRange* range = bufferPages().find(deviceObject);
    const uint32_t size = range != nullptr ? range->size : fallback;
    bufferPages().release(deviceObject);
    return size;
  }
  const uint32_t size = takeRecordedSize(deviceObject, fallback);
  const GLuint name = deviceObject;
  glDeleteBuffers(1, &name);
  ++gBufferDeletions;
  return size;
}

// A byte offset into the bound buffer object, in the pointer argument OpenGL takes for it.
const unsigned char* offsetPointer(uintptr_t offset)
{
  return reinterpret_cast<const unsigned char*>(offset);
}

bool isTextureCoord(uint32_t type)
{
  return type >= uint32_t(A::eTextureCoord0) && type <= uint32_t(A::eTextureCoord7);
}

GLenum clientState(uint32_t type)
{
  switch (type) {
  case A::ePosition:
    return GL_VERTEX_ARRAY;
  case A::eNormal:
    return GL_NORMAL_ARRAY;
  case A::eColor:
    return GL_COLOR_ARRAY;
  case A::eEdgeFlag:
    return GL_EDGE_FLAG_ARRAY;
  default:
    return GL_TEXTURE_COORD_ARRAY;
  }
}

bool isSequential(const OvIndexBuffer* buffer)
{
  // Asked twice a draw, of plain index buffers mostly: their exact class answers without a
  // search of the class tree.
  if (buffer == nullptr || typeid(*buffer) == typeid(OvIndexBuffer))
    return false;
  return OvSequentialIndexBuffer::cast(const_cast<OvIndexBuffer*>(buffer)) != nullptr; // cast only reads the type
}

// The OpenGL type an index of that many bytes is drawn with; 0 for a size OpenGL cannot draw.
GLenum indexType(uint32_t indexSize)
{
  switch (indexSize) {
  case 1:
    return GL_UNSIGNED_BYTE;
  case 2:
    return GL_UNSIGNED_SHORT;
  case 4:
    return GL_UNSIGNED_INT;
  default:
    return 0;
  }
}

// 64-bit integers: OpenGL has no array type for them.
bool isWide(OvFoundation::OvBaseType type)
{
  return type == OvFoundation::Int64 || type == OvFoundation::UInt64;
}

// Edge flags are read as one byte each: wider ones are drawn from byte copies.
bool hasWideFlags(const OvAttributeFormat& format)
{
  return format.getAttributeType() == A::eEdgeFlag && OvFoundation::sizeOf(format.getBaseType()) != 1;
}

// Arrays OpenGL cannot read as they are stored: 64-bit integers, edge flags wider than a byte.
bool hasWideAttributes(const OvVertexBuffer& buffer)
{
  const OvVertexFormat* format = buffer.getVertexFormat();
  for (unsigned i = 0; format != nullptr && i < format->getNbAttributes(); ++i)
    if (isWide(format->getAttribute(i).getBaseType()) || hasWideFlags(format->getAttribute(i)))
      return true;
  return false;
}

// 64-bit indices: OpenGL draws none, they are drawn from 32-bit copies.
bool hasWideIndices(const OvIndexBuffer& buffer)
{
  const OvFoundation::OvBaseType type = buffer.getIndexFormat().getBaseType();
  return isWide(type) && buffer.getIndexSize() == 8;
}

// Index p as the whole number stored: a 64-bit index whose high half is not 0 names a vertex
// past any buffer, not the one of its low half.
uint64_t wholeIndex(const OvIndexBuffer& buffer, uint32_t p)
{
  if (!hasWideIndices(buffer))
    return buffer.getIndex(p);
  const unsigned char* at = buffer.getIndice(p);
  uint64_t value = 0;
  if (at != nullptr)
    std::memcpy(&value, at, sizeof(value));
  return value;
}

// The fixed-function arrays that map integers to [-1, 1] (signed) or [0, 1] (unsigned).
bool fixedArrayNormalises(uint32_t type)
{
  return type == uint32_t(A::eColor) || type == uint32_t(A::eNormal);
}

uint64_t bufferBytes(const OvVertexBuffer& buffer)
{
  return uint64_t(buffer.getVertexSize()) * buffer.getNbVertices();
}

// The bytes of the indices as they are drawn: 64-bit ones as their 32-bit copy.
uint64_t indexBytes(const OvIndexBuffer& buffer)
{
  return uint64_t(hasWideIndices(buffer) ? 4u : buffer.getIndexSize()) * buffer.getNbIndices();
}

// The range of a shared page that holds the index buffer's indices as they are, unchanged
// since they went there: binding its page is all a draw needs. Null when a change of data or
// usage, a count or a size the range does not hold, indices drawn from a copy or data gone ask
// for the whole way.
const OvBufferPages::OvRange* steadyIndexRange(const OvIndexBuffer& indexBuffer)
{
  const uint32_t handle = indexBuffer.getDeviceObject();
  if (!OvBufferPages::isHandle(handle) || indexBuffer.isDataModified() || hasWideIndices(indexBuffer) ||
      !OvGraphics::OpenGL::getSupportedExtensions().ARB_vertex_buffer_object)
    return nullptr;
  const OvBufferPages::OvRange* range = bufferPages().find(handle);
  if (range == nullptr || range->size != uint64_t(indexBuffer.getIndexSize()) * indexBuffer.getNbIndices() ||
      (range->size > 0 && !(indexBuffer.getDataBuffer() && indexBuffer.getDataBuffer()->getData() != nullptr)) ||
      indexBuffer.isUsageModified())
    return nullptr;
  return range;
}

// Whether the reach the primitive keeps, found for its versions and those of its index and
// polygon buffers as they are, lies within its vertices: a draw of an unchanged primitive is
// checked without its call. False sends the draw to the whole check (a sequence's reach is
// always found again).
bool knownReachFits(const OvPrimitive& primitive, bool sequential)
{
  const OvPrimitive::OvIndexReach& known = primitive.editIndexReach();
  const OvIndexBuffer* indices = primitive.getIndexBuffer();
  const OvPolygonBuffer* polygons = primitive.getPolygonBuffer();
  if (sequential || known.vertices == UINT64_MAX || known.version != primitive.getVersion() ||
      known.indexVersion != indices->getVersion() || known.polygonVersion != polygons->getVersion())
    return false;
  for (unsigned i = 0; i < primitive.getNbVertexBuffers(); ++i) {
    const OvVertexBuffer* buffer = primitive.getVertexBuffer(i);
    if (buffer != nullptr && buffer->getVertexAttributeDivisor() == 0 && known.vertices > buffer->getNbVertices())
      return false;
  }
  return true;
}

// A 64-bit integer component as a float, normalised as OpenGL would the integers.
float wideValue(const unsigned char* at, bool isSigned, bool normalised)
{
  double value;
  if (isSigned) {
    int64_t number;
    std::memcpy(&number, at, sizeof(number));
    value = normalised ? std::max(-1.0, double(number) / 9223372036854775807.0) : double(number);
  } else {
    uint64_t number;
    std::memcpy(&number, at, sizeof(number));
    value = normalised ? double(number) / 18446744073709551615.0 : double(number);
  }
  return float(value);
}

// An edge flag of any type: set where its value (its first component) is not 0.
bool flagValue(const unsigned char* at, OvFoundation::OvBaseType type)
{
  if (type == OvFoundation::Float) {
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value != 0.0f;
  }
  if (type == OvFoundation::Double) {
    double value;
    std::memcpy(&value, at, sizeof(value));
    return value != 0.0;
  }
  const uint32_t size = OvFoundation::sizeOf(type);
  return std::any_of(at, at + size, [](unsigned char byte) { return byte != 0; });
}

bool readsAsFixedNumbers(uint32_t type)
{
  return type == uint32_t(A::ePosition) || type == uint32_t(A::eNormal) || type == uint32_t(A::eColor) ||
         isTextureCoord(type);
}

// How an attribute stands in the buffer object of a buffer with arrays OpenGL cannot read.
enum OvNarrowForm
{
  eRawForm,        // its bytes as they are
  eFloatForm,      // 64-bit integers as floats
  eNormalisedForm, // 64-bit integers as floats mapped to [-1, 1] or [0, 1]
  eFlagForm        // an edge flag as one byte
};

// The form the fixed arrays read, and the one a program's attribute reads.
OvNarrowForm fixedForm(const OvAttributeFormat& format)
{
  const uint32_t type = uint32_t(format.getAttributeType());
  if (isWide(format.getBaseType()) && readsAsFixedNumbers(type))
    return fixedArrayNormalises(type) ? eNormalisedForm : eFloatForm;
  return hasWideFlags(format) ? eFlagForm : eRawForm;
}

OvNarrowForm programForm(const OvAttributeFormat& format)
{
  if (!isWide(format.getBaseType()))
    return eRawForm;
  return format.isNormalizationEnabled() ? eNormalisedForm : eFloatForm;
}

uint32_t formSize(OvNarrowForm form, const OvAttributeFormat& format)
{
  switch (form) {
  case eFloatForm:
  case eNormalisedForm:
    return format.getNbValues() * uint32_t(sizeof(float));
  case eFlagForm:
    return 1;
  default:
    return format.getElementSize();
  }
}

// Where each form of each attribute starts in a vertex of such a buffer object, each on 4
// bytes, one place for both forms when they agree.
struct OvNarrowLayout
{
  uint32_t stride = 0;
  std::vector<uint32_t> fixedOffsets;
  std::vector<uint32_t> programOffsets;
};

OvNarrowLayout narrowLayout(const OvVertexFormat& format)
{
  OvNarrowLayout layout;
  const auto place = [&layout](uint32_t size) {
    const uint32_t offset = layout.stride;
    layout.stride += (size + 3u) & ~3u;
    return offset;
  };
  for (unsigned i = 0; i < format.getNbAttributes(); ++i) {
    const OvAttributeFormat& attribute = format.getAttribute(i);
    const OvNarrowForm fixed = fixedForm(attribute);
    const OvNarrowForm program = programForm(attribute);
    layout.fixedOffsets.push_back(place(formSize(fixed, attribute)));
    layout.programOffsets.push_back(fixed == program ? layout.fixedOffsets.back()
                                                     : place(formSize(program, attribute)));
  }
  return layout;
}

void writeForm(unsigned char* to, OvNarrowForm form, const OvAttributeFormat& format, const unsigned char* from)
{
  const bool isSigned = format.getBaseType() == OvFoundation::Int64;
  switch (form) {
  case eFloatForm:
  case eNormalisedForm:
    for (uint32_t c = 0; c < format.getNbValues(); ++c) {
      const float value = wideValue(from + std::size_t(c) * 8u, isSigned, form == eNormalisedForm);
      std::memcpy(to + std::size_t(c) * sizeof(float), &value, sizeof(float));
    }
    return;
  case eFlagForm:
    *to = flagValue(from, format.getBaseType()) ? GL_TRUE : GL_FALSE;
    return;
  default:
    std::memcpy(to, from, format.getElementSize());
    return;
  }
}

// The vertices of the buffer laid out as above, every array in the forms OpenGL reads.
std::vector<unsigned char> narrowVertices(const OvVertexBuffer& buffer, const OvNarrowLayout& layout)
{
  std::vector<unsigned char> bytes(std::size_t(layout.stride) * buffer.getNbVertices(), 0);
  const OvVertexFormat& format = *buffer.getVertexFormat();
  const unsigned count = std::min<unsigned>(format.getNbAttributes(), buffer.getNbAttributes());
  for (unsigned a = 0; a < count; ++a) {
    const OvAttributeArray* array = buffer.getAttributeArray(a);
    const unsigned char* data = array->getBegin().getData();
    if (data == nullptr)
      continue;
    const OvAttributeFormat& attribute = format.getAttribute(a);
    const OvNarrowForm fixed = fixedForm(attribute);
    const OvNarrowForm program = programForm(attribute);
    const uint32_t elements = std::min(array->getNbElements(), buffer.getNbVertices());
    for (uint32_t e = 0; e < elements; ++e) {
      const unsigned char* from = data + std::size_t(e) * array->getStride();
      unsigned char* vertex = bytes.data() + std::size_t(e) * layout.stride;
      writeForm(vertex + layout.fixedOffsets[a], fixed, attribute, from);
      if (layout.programOffsets[a] != layout.fixedOffsets[a])
        writeForm(vertex + layout.programOffsets[a], program, attribute, from);
    }
  }
  return bytes;
}

// A buffer whose buffer object, made by the section, holds its arrays in the forms OpenGL
// reads; one its user manages holds what the user put there.
bool hasNarrowBufferObject(const OvVertexBuffer& buffer)
{
  return hasWideAttributes(buffer) && buffer.getUsedCreationPolicy() != eUserManaged;
}

void warn(const char* message, OvGraphicsDevice* device)
{
  OvGraphicsError::create(OvGraphicsError::eWarning, message, OvGraphicsError::ePrimitive, device);
}

} // namespace

OvPrimitiveSection::OvAttributeSet OvPrimitiveSection::msUserAttributesMask = userAttributes();
std::bitset<OvPrimitiveSection::eNbAPIProfiles> OvPrimitiveSection::msAPIProfileActivations(0x1F);
uint32_t OvPrimitiveSection::msInitialAPIMemoryAmount = 0;

// ---------------------------------------------------------------------------------------
// The current primitive's record

void OvPrimitiveSection::OvPrimitiveRecord::fill(const OvPrimitive& from)
{
  primitive = &from;
  version = from.getVersion();
  // Filled in place: the record keeps its room from draw to draw.
  const unsigned count = from.getNbVertexBuffers();
  if (vertexBufferVersions.size() != count)
    vertexBufferVersions.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    const OvVertexBuffer* buffer = from.getVertexBuffer(i);
    vertexBufferVersions[i] = buffer != nullptr ? buffer->getVersion() : OvGraphicsObject::cInvalidVersion;
  }
  polygonBufferVersion =
      from.getPolygonBuffer() != nullptr ? from.getPolygonBuffer()->getVersion() : OvGraphicsObject::cInvalidVersion;
  indexBufferVersion =
      from.getIndexBuffer() != nullptr ? from.getIndexBuffer()->getVersion() : OvGraphicsObject::cInvalidVersion;
}

bool OvPrimitiveSection::OvPrimitiveRecord::hasChanged() const
{
  if (primitive == nullptr)
    return false;
  if (primitive->getVersion() != version || primitive->getNbVertexBuffers() != vertexBufferVersions.size())
    return true;
  for (unsigned i = 0; i < primitive->getNbVertexBuffers(); ++i) {
    const OvVertexBuffer* buffer = primitive->getVertexBuffer(i);
    if ((buffer != nullptr ? buffer->getVersion() : OvGraphicsObject::cInvalidVersion) != vertexBufferVersions[i])
      return true;
  }
  const OvPolygonBuffer* polygons = primitive->getPolygonBuffer();
  const OvIndexBuffer* indices = primitive->getIndexBuffer();
  return (polygons != nullptr ? polygons->getVersion() : OvGraphicsObject::cInvalidVersion) != polygonBufferVersion ||
         (indices != nullptr ? indices->getVersion() : OvGraphicsObject::cInvalidVersion) != indexBufferVersion;
}

// ---------------------------------------------------------------------------------------
// Life cycle

OvPrimitiveSection::OvPrimitiveSection()
  : mCurrentIndexBuffer(nullptr)
  , mCurrentIndexBufferVersion(0)
  , mCurrentVertexFormat(nullptr)
  , mPolygonMode(cNotSet)
  , mShadeMode(cNotSet)
  , mCullMode(cNotSet)
  , mFaceMode(cNotSet)
  , mSize(-1.0f)
  , mLineDrawingMode(cNotSet)
  , mStipplePattern(0)
  , mStippleFactor(0)
  , mClientTextureUnit(cNoUnit)
  , mPrimitiveChanged(false)
  , mProgramChanged(false)
  , mProgramActivation(false)
  , mDrawElements(&OvPrimitiveSection::internalDrawElementsGL11)
  , mDrawPrimitive(&OvPrimitiveSection::internalDrawPrimitive)
  , mSetPrimitive(&OvPrimitiveSection::internalSetPrimitive)
  , mSetVertexBuffer(&OvPrimitiveSection::internalSetVertexBufferGL11)
  , mSetIndexBuffer(nullptr)
  , mSetAPIVertexFormat(&OvPrimitiveSection::internalSetAPIVertexFormat)
  , mLineAntialiasing(false)
  , mDefaultPointSize(1.0f)
  , mPolygonModeTable{GL_POINT, GL_LINE, GL_FILL, GL_FILL}
  , mNbDrawnTriangles(0)
  , mPrimitiveMemoryBound(0)
  , mPrimitiveMemoryUsed(0)
  , mAPIProfile(eDirect)
{
  msUserAttributesMask |= userAttributes();
}

OvPrimitiveSection::~OvPrimitiveSection() = default;

void OvPrimitiveSection::resetCaches()
{
  mPolygonMode = mShadeMode = mCullMode = mFaceMode = mLineDrawingMode = cNotSet;
  mSize = -1.0f;
  mStipplePattern = 0;
  mStippleFactor = 0;
}

void OvPrimitiveSection::forgetBindings()
{
  mBoundVertexBuffers.clear();
  mBaseVertex = 0;
  mCurrentIndexBuffer = nullptr;
  mCurrentIndexBufferVersion = 0;
  mCurrentVertexFormat = nullptr;
  mBoundElementBuffer = cUnknownElementBuffer;
}

void OvPrimitiveSection::bindElementBuffer(uint32_t name)
{
  // Index buffers in ranges of one shared page bind the same name draw after draw.
  if (name == mBoundElementBuffer && mBoundElementDeletions == gBufferDeletions)
    return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
  mBoundElementBuffer = name;
  mBoundElementDeletions = gBufferDeletions;
}

void OvPrimitiveSection::initialize()
{
  resetAttributeActivations();
  mCurrent.clear();
  forgetBindings();
  resetCaches();
  mCheck = OvIndexCheck();
  mAPIProfile = eDirect;
  mDrawsFromBaseVertex = false;
  mPrimitiveMemoryBound = 0;
  mPrimitiveMemoryUsed = 0;

  mDrawPrimitive = &OvPrimitiveSection::internalDrawPrimitive;
  mSetPrimitive = &OvPrimitiveSection::internalSetPrimitive;
  mSetVertexBuffer = &OvPrimitiveSection::internalSetVertexBufferGL11;
  mSetIndexBuffer = nullptr;
  mSetAPIVertexFormat = &OvPrimitiveSection::internalSetAPIVertexFormat;

  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  if (extensions.EXT_draw_range_elements) {
    mDrawElements = &OvPrimitiveSection::internalDrawElementsGL12;
  } else {
    mDrawElements = &OvPrimitiveSection::internalDrawElementsGL11;
    warn("OvPrimitiveSection::initialize() : The API can't draw elements range.", editGraphicsDevice());
  }
  if (msAPIProfileActivations.test(eVBO) && extensions.ARB_vertex_buffer_object && extensions.EXT_draw_range_elements) {
    mSetVertexBuffer = &OvPrimitiveSection::internalSetVertexBufferARB;
    mSetIndexBuffer = &OvPrimitiveSection::internalSetIndexBufferARB;
    mDrawElements = &OvPrimitiveSection::internalDrawElementsARB;
    mAPIProfile = eVBO;
    mDrawsFromBaseVertex = extensions.OpenGL32 || epoxy_has_gl_extension("GL_ARB_draw_elements_base_vertex");
  } else if (msAPIProfileActivations.test(eDL)) {
    mSetVertexBuffer = &OvPrimitiveSection::internalSetVertexBufferGL11;
    mSetPrimitive = &OvPrimitiveSection::internalSetPrimitiveDL;
    mAPIProfile = eDL;
  }
  OvGraphicsDeviceSection::initialize();
}

void OvPrimitiveSection::finalize()
{
  mWideCopies.clear();
  mNarrowIndices.clear();
  mPrimitiveMemoryBound = 0;
  mPrimitiveMemoryUsed = 0;
  OvGraphicsDeviceSection::finalize();
}

void OvPrimitiveSection::removeState()
{
  resetAttributeActivations();
  mCurrent.clear();
  forgetBindings();
}

void OvPrimitiveSection::synchronizeState()
{
  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  if (extensions.ARB_point_sprite || extensions.OpenGL20)
    glEnable(GL_POINT_SPRITE);
  if (extensions.ARB_vertex_program || extensions.OpenGL20)
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
  mClientTextureUnit = cNoUnit;
  resetAttributeActivations();
  forgetBindings();
  resetCaches();

  const OvPrimitive* primitive = mCurrent.primitive;
  if (primitive == nullptr) {
    if (mAPIProfile == eVBO) {
      bindElementBuffer(0);
      glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    mPolygonMode = OvPrimitive::eFill;
    mShadeMode = OvPrimitive::eGouraud;
  } else if (primitive->isValid()) {
    makeCurrent(*primitive);
  } else {
    mCurrent.clear();
    mPrimitiveChanged = false;
  }
  if (mLineAntialiasing)
    glEnable(GL_LINE_SMOOTH);
  else
    glDisable(GL_LINE_SMOOTH);
  glCullFace(GL_BACK);
  glDisable(GL_CULL_FACE);
  mCullMode = OvPrimitive::eDisabled;
  glFrontFace(GL_CCW);
  mFaceMode = OvPrimitive::eCounterclockwise;
  glEnable(GL_NORMALIZE);
  glPointSize(1.0f);
  glDisable(GL_LINE_STIPPLE);
  mLineDrawingMode = OvPrimitive::eSolidLine;
  glLineWidth(1.0f);
  mSize = 1.0f;
}

void OvPrimitiveSection::registerTypeManager()
{
  // Once per library start: the managers live from start to end, the first device registers.
  OvGraphicsObjectManager* objects = OvGraphicsObjectManager::get();
  if (OvGraphicsDeviceManager::get() == nullptr || objects == nullptr || OvPrimitive::msType == nullptr ||
      OvVertexBuffer::msType == nullptr || OvIndexBuffer::msType == nullptr || OvVertexFormat::msType == nullptr)
    return;
  const OvGraphicsObjectManager::OvTypeManager* known = objects->findTypeManager(OvPrimitive::getType());
  if (known != nullptr && known->remove == &removePrimitiveObject)
    return;
  OvDeviceObjectManager& devices = deviceObjects();
  OvDeviceObjectManager::OvTypeManager primitive;
  primitive.create = &createPrimitiveDeviceObject;
  primitive.destroy = &destroyPrimitiveDeviceObject;
  devices.addTypeManager(OvPrimitive::getType(), primitive);
  OvDeviceObjectManager::OvTypeManager vertices;
  vertices.create = &createVertexBufferDeviceObject;
  vertices.destroy = &destroyVertexBufferDeviceObject;
  devices.addTypeManager(OvVertexBuffer::getType(), vertices);
  OvDeviceObjectManager::OvTypeManager indices;
  indices.create = &createIndexBufferDeviceObject;
  indices.destroy = &destroyIndexBufferDeviceObject;
  devices.addTypeManager(OvIndexBuffer::getType(), indices);

  OvGraphicsObjectManager::OvTypeManager removal;
  removal.remove = &removePrimitiveObject;
  objects->addTypeManager(OvPrimitive::getType(), removal);
  removal.remove = &removeVertexBufferObject;
  objects->addTypeManager(OvVertexBuffer::getType(), removal);
  removal.remove = &removeVertexFormatObject;
  objects->addTypeManager(OvVertexFormat::getType(), removal);
  removal.remove = &removeIndexBufferObject;
  objects->addTypeManager(OvIndexBuffer::getType(), removal);
}

// ---------------------------------------------------------------------------------------
// Shared buffer objects

bool OvPrimitiveSection::isBufferRange(uint32_t deviceObject)
{
  return OvBufferPages::isHandle(deviceObject);
}

uint32_t OvPrimitiveSection::getBufferName(uint32_t deviceObject)
{
  if (!OvBufferPages::isHandle(deviceObject))
    return deviceObject;
  const OvBufferPages::OvRange* range = bufferPages().find(deviceObject);
  return range != nullptr ? bufferPages().pageName(*range) : 0;
}

uintptr_t OvPrimitiveSection::getBufferOffset(uint32_t deviceObject)
{
  if (!OvBufferPages::isHandle(deviceObject))
    return 0;
  const OvBufferPages::OvRange* range = bufferPages().find(deviceObject);
  return range != nullptr ? range->offset : 0;
}

uint32_t OvPrimitiveSection::getNbSharedBufferPages()
{
  return bufferPages().getNbPages();
}

// ---------------------------------------------------------------------------------------
// Settings

void OvPrimitiveSection::setAPIProfileEnabled(uint32_t profile, bool enabled)
{
  if (profile >= eNbAPIProfiles) {
    OvFoundation::OvException::create("invalid bitset<N> position");
    return;
  }
  msAPIProfileActivations.set(profile, enabled);
}

bool OvPrimitiveSection::isAPIProfileEnabled(uint32_t profile)
{
  if (profile >= eNbAPIProfiles) {
    OvFoundation::OvException::create("invalid bitset<N> position");
    return false;
  }
  return msAPIProfileActivations.test(profile);
}

void OvPrimitiveSection::setDefaultPolygonMode(int32_t mode)
{
  if (mode < 0 || mode >= OvPrimitive::eNbPolygonModes)
    return;
  mPolygonModeTable[OvPrimitive::eDefault] = mPolygonModeTable[mode];
  mPolygonMode = cNotSet;
}

int32_t OvPrimitiveSection::getDefaultPolygonMode() const
{
  const uint32_t mode = mPolygonModeTable[OvPrimitive::eDefault];
  if (mode == mPolygonModeTable[OvPrimitive::ePoint])
    return OvPrimitive::ePoint;
  if (mode == mPolygonModeTable[OvPrimitive::eLine])
    return OvPrimitive::eLine;
  return OvPrimitive::eFill;
}

void OvPrimitiveSection::setLineAntialiasingEnabled(bool enabled)
{
  if (enabled == mLineAntialiasing)
    return;
  mLineAntialiasing = enabled;
  if (enabled)
    glEnable(GL_LINE_SMOOTH);
  else
    glDisable(GL_LINE_SMOOTH);
}

// ---------------------------------------------------------------------------------------
// Application

void OvPrimitiveSection::makeCurrent(const OvPrimitive& primitive)
{
  mCurrent.fill(primitive);
  mPrimitiveChanged = true;
}

void OvPrimitiveSection::setPrimitive(const OvPrimitive* primitive)
{
  if (primitive == nullptr || !primitive->isValid()) {
    mCurrent.clear();
    mPrimitiveChanged = false;
    return;
  }
  if (primitive == mCurrent.primitive && !mCurrent.hasChanged())
    return;
  if (primitive == mCurrent.primitive && mAPIProfile != eDL && !mPrimitiveChanged) {
    // Only its polygon ranges changed: each draw reads them, so the buffers bound for it stay
    // (a display list holds its ranges and is made again).
    const uint32_t polygons = mCurrent.polygonBufferVersion;
    const OvPolygonBuffer* buffer = primitive->getPolygonBuffer();
    mCurrent.polygonBufferVersion = buffer != nullptr ? buffer->getVersion() : OvGraphicsObject::cInvalidVersion;
    if (polygons != mCurrent.polygonBufferVersion && !mCurrent.hasChanged())
      return;
    mCurrent.polygonBufferVersion = polygons;
  }
  makeCurrent(*primitive);
}

void OvPrimitiveSection::applyPrimitive()
{
  const OvProgramSection& programs = getGraphicsDevice()->getProgramSection();
  const OvMetaProgram* metaProgram = programs.getMetaProgram();
  const bool active = programs.isEnabled();
  if (metaProgram != mMetaProgram.get() || active != mProgramActivation) {
    mMetaProgram.reset(const_cast<OvMetaProgram*>(metaProgram));
    mProgramChanged = true;
  }
  // A primitive changed since it was set is taken again, so that the driver never reads
  // memory its buffers have moved or freed since.
  if (mCurrent.primitive != nullptr && !mPrimitiveChanged && mCurrent.hasChanged())
    setPrimitive(mCurrent.primitive);
  if (mPrimitiveChanged || mProgramChanged) {
    if (mCurrent.primitive != nullptr) {
      mAttributeRequests.reset();
      (this->*mSetPrimitive)(*mCurrent.primitive);
      disableUnusedAttribute();
    }
    mPrimitiveChanged = false;
    mProgramChanged = false;
  }
  mProgramActivation = active;
}

void OvPrimitiveSection::internalSetPrimitive(const OvPrimitive& primitive)
{
  setPrimitiveBuffers(primitive);
  setPrimitiveFields(primitive);
}

void OvPrimitiveSection::setPrimitiveBuffers(const OvPrimitive& primitive)
{
  // Builds the format first when the primitive evaluates it and it is stale.
  setVertexFormat(primitive.getVertexFormat());
  setMultiVertexBuffers(primitive);
  setIndexBuffer(primitive.getIndexBuffer());
}

void OvPrimitiveSection::setVertexFormat(const OvVertexFormat* format)
{
  if (format == mCurrentVertexFormat && !mPrimitiveChanged && !mProgramChanged)
    return;
  (this->*mSetAPIVertexFormat)(format);
  mCurrentVertexFormat = format;
}

bool OvPrimitiveSection::keepsVertexBufferBindings(const OvPrimitive& primitive) const
{
  // Only buffer objects: a pointer into application memory may have moved with the same
  // version. The texture units and a program's attributes are read when the arrays are bound.
  if (mAPIProfile != eVBO || mProgramChanged || mProgramActivation || mBoundTextureCoordinates ||
      mBoundVertexBuffers.empty())
    return false;
  std::size_t next = 0;
  for (unsigned i = 0; i < primitive.getNbVertexBuffers(); ++i) {
    const OvVertexBuffer* buffer = primitive.getVertexBuffer(i);
    if (buffer == nullptr)
      continue;
    if (next == mBoundVertexBuffers.size())
      return false;
    const OvBoundVertexBuffer& bound = mBoundVertexBuffers[next++];
    if (bound.buffer != buffer || bound.version != buffer->getVersion() ||
        bound.deviceObject == OvGraphicsObject::cInvalidDeviceObject ||
        bound.deviceObject != buffer->getDeviceObject() || buffer->isDataModified() || buffer->isUsageModified())
      return false;
  }
  return next == mBoundVertexBuffers.size();
}

bool OvPrimitiveSection::reachesFromBoundVertices(const OvPrimitive& primitive)
{
  // A program without attributes of its own reads the fixed arrays alone.
  const OvMetaProgram* metaProgram = static_cast<const OvMetaProgram*>(mMetaProgram.get());
  const bool readsFixedArrays =
      !mProgramActivation || (metaProgram != nullptr && metaProgram->getNbAttributeParameters() == 0);
  if (!mDrawsFromBaseVertex || mProgramChanged || !readsFixedArrays || mBoundTextureCoordinates ||
      mBoundVertexBuffers.size() != 1 || primitive.getNbVertexBuffers() != 1)
    return false;
  const OvVertexBuffer* buffer = primitive.getVertexBuffer(0);
  OvBoundVertexBuffer& bound = mBoundVertexBuffers.front();
  // The bound arrays lie in a page that still has the name they were set with.
  if (bound.page == cNoPage || bound.deletions != gBufferDeletions || buffer == nullptr ||
      buffer->getVertexAttributeDivisor() != 0 || buffer->isDataModified() || buffer->isUsageModified() ||
      bound.buffer->getVertexAttributeDivisor() != 0)
    return false;
  const OvVertexFormat* format = buffer->getVertexFormat();
  const OvVertexFormat* boundFormat = bound.buffer->getVertexFormat();
  if (format == nullptr || boundFormat == nullptr)
    return false;
  const uint32_t deviceObject = buffer->getDeviceObject();
  const OvBufferPages::OvRange* range = bufferPages().find(deviceObject);
  const int64_t stride = format->getVertexSize();
  if (range == nullptr || range->page != bound.page || range->size != uint64_t(stride) * buffer->getNbVertices())
    return false;
  if (format != boundFormat) {
    if (format->getVertexSize() != boundFormat->getVertexSize() ||
        format->getNbAttributes() != boundFormat->getNbAttributes())
      return false;
    for (unsigned i = 0; i < format->getNbAttributes(); ++i)
      if (!(format->getAttribute(i) == boundFormat->getAttribute(i)))
        return false;
  }
  const int64_t delta = int64_t(range->offset) - int64_t(bound.offset);
  // Vertices before the bound pointers cannot be reached: an index plus the base vertex must
  // stay at or above zero.
  if (stride == 0 || delta < 0 || delta % stride != 0 || delta / stride > INT32_MAX)
    return false;
  mBaseVertex = int32_t(delta / stride);
  bound.buffer = buffer;
  bound.version = buffer->getVersion();
  bound.deviceObject = deviceObject;
  return true;
}

void OvPrimitiveSection::setMultiVertexBuffers(const OvPrimitive& primitive)
{
  // A primitive drawing from the very buffers of the last one (ranges of one shared buffer)
  // finds its arrays set: only the requests are made again, so that they stay enabled.
  if (keepsVertexBufferBindings(primitive) || reachesFromBoundVertices(primitive)) {
    mAttributeRequests |= mBoundAttributeRequests;
    return;
  }
  const OvAttributeSet requestsBefore = mAttributeRequests;
  mBoundTextureCoordinates = false;
  // The list is built in the spare one, whose room is kept from draw to draw.
  std::vector<OvBoundVertexBuffer> bound;
  bound.swap(mSpareBoundVertexBuffers);
  bound.clear();
  bound.reserve(primitive.getNbVertexBuffers());
  for (unsigned i = 0; i < primitive.getNbVertexBuffers(); ++i) {
    const OvVertexBuffer* buffer = primitive.getVertexBuffer(i);
    if (buffer == nullptr)
      continue;
    (this->*mSetVertexBuffer)(*buffer);
    buffer->resetDataModified();
    const uint32_t deviceObject = buffer->getDeviceObject();
    const OvBufferPages::OvRange* range = bufferPages().find(deviceObject);
    bound.push_back({buffer, buffer->getVersion(), deviceObject, getBufferOffset(deviceObject),
                     range != nullptr ? range->page : cNoPage, gBufferDeletions});
  }
  mBaseVertex = 0;
  mBoundVertexBuffers.swap(bound);
  mSpareBoundVertexBuffers.swap(bound);
  mBoundAttributeRequests = mAttributeRequests & ~requestsBefore;
}

void OvPrimitiveSection::setIndexBuffer(const OvIndexBuffer* indexBuffer)
{
  if (indexBuffer == mCurrentIndexBuffer &&
      (indexBuffer == nullptr || indexBuffer->getVersion() == mCurrentIndexBufferVersion))
    return;
  if (indexBuffer != nullptr && mSetIndexBuffer != nullptr)
    (this->*mSetIndexBuffer)(*indexBuffer);
  mCurrentIndexBuffer = indexBuffer;
  mCurrentIndexBufferVersion = indexBuffer != nullptr ? indexBuffer->getVersion() : 0;
  if (indexBuffer != nullptr)
    indexBuffer->resetDataModified();
}

void OvPrimitiveSection::setPrimitiveFields(const OvPrimitive& primitive)
{
  const int32_t polygonMode = primitive.getPolygonMode();
  if (polygonMode >= 0 && polygonMode < OvPrimitive::eNbPolygonModes && polygonMode != mPolygonMode) {
    glPolygonMode(GL_FRONT_AND_BACK, mPolygonModeTable[polygonMode]);
    mPolygonMode = uint8_t(polygonMode);
  }
  const int32_t shadeMode = primitive.getShadeMode();
  if (shadeMode >= 0 && shadeMode < OvPrimitive::eNbShadeModes && shadeMode != mShadeMode) {
    glShadeModel(msShadeModeTable[shadeMode]);
    mShadeMode = uint8_t(shadeMode);
  }
  const int32_t cullMode = primitive.getCullMode();
  if (cullMode >= 0 && cullMode < OvPrimitive::eNbCullModes && cullMode != mCullMode) {
    if (cullMode == OvPrimitive::eDisabled) {
      glDisable(GL_CULL_FACE);
    } else {
      if (mCullMode == OvPrimitive::eDisabled || mCullMode == cNotSet)
        glEnable(GL_CULL_FACE);
      glCullFace(msCullModeTable[cullMode]);
    }
    mCullMode = uint8_t(cullMode);
  }
  const int32_t faceMode = primitive.getFaceMode();
  if (faceMode >= 0 && faceMode < OvPrimitive::eNbFaceModes && faceMode != mFaceMode) {
    glFrontFace(msFrontFaceTable[faceMode]);
    mFaceMode = uint8_t(faceMode);
  }
  const float size = primitive.getPointSize() > 0.0f ? primitive.getPointSize() : mDefaultPointSize;
  if (size != mSize) {
    glPointSize(size);
    glLineWidth(size);
    mSize = size;
  }
  const int32_t lineMode = primitive.getLineDrawingMode();
  if (lineMode < 0 || lineMode >= OvPrimitive::eNbLineDrawingModes)
    return;
  const uint16_t pattern = lineMode == OvPrimitive::eCustomDashLine
                               ? primitive.getLineDrawingCustomDashPatternAsInteger()
                               : msLineStipplePatternTable[lineMode];
  const int32_t factor = primitive.getStippleFactor();
  if (lineMode != mLineDrawingMode) {
    if (lineMode == OvPrimitive::eSolidLine) {
      glDisable(GL_LINE_STIPPLE);
    } else {
      if (mLineDrawingMode == OvPrimitive::eSolidLine || mLineDrawingMode == cNotSet)
        glEnable(GL_LINE_STIPPLE);
      glLineStipple(factor, pattern);
      mStipplePattern = pattern;
      mStippleFactor = factor;
    }
    mLineDrawingMode = uint8_t(lineMode);
  } else if (lineMode != OvPrimitive::eSolidLine && (pattern != mStipplePattern || factor != mStippleFactor)) {
    // A stipple factor or custom pattern changed under the same mode.
    glLineStipple(factor, pattern);
    mStipplePattern = pattern;
    mStippleFactor = factor;
  }
}

// ---------------------------------------------------------------------------------------
// Vertex arrays

void OvPrimitiveSection::selectClientTextureUnit(uint32_t unit)
{
  if (unit == mClientTextureUnit)
    return;
  const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
  if (!extensions.ARB_multitexture && !extensions.OpenGL13)
    return;
  glClientActiveTexture(GL_TEXTURE0 + unit);
  mClientTextureUnit = unit;
}

void OvPrimitiveSection::enableVertexAttribute(uint32_t type, bool enable)
{
  if (type == uint32_t(A::eWeight) || type == uint32_t(A::eMatrixIndex) || type >= uint32_t(A::eSpare))
    return;
  if (isTextureCoord(type))
    selectClientTextureUnit(type - A::eTextureCoord0);
  if (mAttributeActivations.test(type) != enable) {
    if (type > uint32_t(A::eTextureCoord7)) {
      const GLuint index = msUserAttributeMappingTable[type];
      if (enable)
        glEnableVertexAttribArray(index);
      else
        glDisableVertexAttribArray(index);
    } else if (enable) {
      glEnableClientState(clientState(type));
    } else {
      glDisableClientState(clientState(type));
    }
    mAttributeActivations.set(type, enable);
  }
  mAttributeRequests.set(type, enable);
}

void OvPrimitiveSection::disableUnusedAttribute()
{
  // Most draws ask for every array the last one enabled: then there is nothing to switch off.
  if ((mAttributeActivations & ~mAttributeRequests).none()) {
    selectClientTextureUnit(0);
    return;
  }
  for (uint32_t type = 0; type < uint32_t(A::eSpare); ++type) {
    if (type == uint32_t(A::eWeight) || type == uint32_t(A::eMatrixIndex))
      continue;
    if (!mAttributeActivations.test(type) || mAttributeRequests.test(type))
      continue;
    if (isTextureCoord(type))
      selectClientTextureUnit(type - A::eTextureCoord0);
    if (type > uint32_t(A::eTextureCoord7))
      glDisableVertexAttribArray(msUserAttributeMappingTable[type]);
    else
      glDisableClientState(clientState(type));
    mAttributeActivations.reset(type);
  }
  selectClientTextureUnit(0);
}

void OvPrimitiveSection::resetAttributeActivations()
{
  mAttributeRequests.reset();
  for (uint32_t t = uint32_t(A::eSpare); t > 0; --t) {
    const uint32_t type = t - 1;
    if (type == uint32_t(A::eWeight) || type == uint32_t(A::eMatrixIndex) || !mAttributeActivations.test(type))
      continue;
    if (isTextureCoord(type))
      selectClientTextureUnit(type - A::eTextureCoord0);
    if (type > uint32_t(A::eTextureCoord7))
      glDisableVertexAttribArray(msUserAttributeMappingTable[type]);
    else
      glDisableClientState(clientState(type));
  }
  mAttributeActivations.reset();
}

void OvPrimitiveSection::bindFixedAttribute(const OvVertexBuffer&, uint32_t type, uint32_t components, uint32_t glType,
                                            uint32_t stride, const unsigned char* pointer)
{
  switch (type) {
  case A::ePosition:
    enableVertexAttribute(type, true);
    glVertexPointer(GLint(components), glType, GLsizei(stride), pointer);
    return;
  case A::eNormal:
    enableVertexAttribute(type, true);
    glNormalPointer(glType, GLsizei(stride), pointer);
    return;
  case A::eColor:
    enableVertexAttribute(type, true);
    glColorPointer(GLint(components), glType, GLsizei(stride), pointer);
    return;
  case A::eEdgeFlag:
    enableVertexAttribute(type, true);
    glEdgeFlagPointer(GLsizei(stride), pointer);
    return;
  default:
    break;
  }
  if (!isTextureCoord(type))
    return;
  mBoundTextureCoordinates = true;
  // One coordinate set feeds every fixed-pipeline unit that reads its channel.
  const OvGraphicsDevice* device = getGraphicsDevice();
  const OvTextureSection& textures = device->getTextureSection();
  unsigned units = textures.getNbAPITextureUnits();
  if (device->getBoard() != nullptr)
    units = std::min<unsigned>(units, device->getBoard()->getCapabilities().getNbTextureUnits());
  units = std::min<unsigned>(units, A::eTextureCoord7 - A::eTextureCoord0 + 1);
  const int32_t channel = int32_t(type - A::eTextureCoord0);
  for (unsigned unit = 0; unit < units; ++unit) {
    const OvTextureUnitState* state = textures.getTextureUnit(unit).getState();
    if (state == nullptr || state->getTextureChannel() != channel || !state->isFixedPipeActivation())
      continue;
    enableVertexAttribute(A::eTextureCoord0 + unit, true);
    glTexCoordPointer(GLint(components), glType, GLsizei(stride), pointer);
  }
}

const float* OvPrimitiveSection::getWideCopy(const OvVertexBuffer& vertexBuffer, unsigned index, bool normalised)
{
  if (index >= vertexBuffer.getNbAttributes())
    return nullptr;
  const OvAttributeArray* array = vertexBuffer.getAttributeArray(index);
  const OvAttributeFormat& format = array->getAttributeFormat();
  const unsigned char* data = array->getBegin().getData();
  if (!isWide(format.getBaseType()) || data == nullptr)
    return nullptr;
  OvWideCopy& copy = editCopies(vertexBuffer);
  std::vector<std::vector<float>>& arrays = copy.arrays[normalised ? 1 : 0];
  if (arrays.size() <= index)
    arrays.resize(vertexBuffer.getNbAttributes());
  std::vector<float>& values = arrays[index];
  const uint32_t components = format.getNbValues();
  const uint64_t count = uint64_t(array->getNbElements()) * components;
  if (values.size() == count && count > 0)
    return values.data();
  values.resize(count);
  const bool isSigned = format.getBaseType() == OvFoundation::Int64;
  const uint32_t stride = array->getStride();
  for (uint32_t e = 0; e < array->getNbElements(); ++e) {
    for (uint32_t c = 0; c < components; ++c) {
      // Each component is a whole 8-byte number, of the machine's byte order.
      const unsigned char* at = data + std::size_t(e) * stride + std::size_t(c) * 8u;
      values[std::size_t(e) * components + c] = wideValue(at, isSigned, normalised);
    }
  }
  return count > 0 ? values.data() : nullptr;
}

OvPrimitiveSection::OvWideCopy& OvPrimitiveSection::editCopies(const OvVertexBuffer& vertexBuffer)
{
  OvWideCopy& copy = mWideCopies[&vertexBuffer];
  const unsigned char* first = vertexBuffer.getVertex(0);
  // Every change of the data raises the buffer's version.
  if (copy.version != vertexBuffer.getVersion() || copy.data != first ||
      copy.nbVertices != vertexBuffer.getNbVertices()) {
    for (std::vector<std::vector<float>>& arrays : copy.arrays)
      arrays.clear();
    copy.flags.clear();
    copy.version = vertexBuffer.getVersion();
    copy.data = first;
    copy.nbVertices = vertexBuffer.getNbVertices();
  }
  return copy;
}

const unsigned char* OvPrimitiveSection::getFlagCopy(const OvVertexBuffer& vertexBuffer, unsigned index)
{
  if (index >= vertexBuffer.getNbAttributes())
    return nullptr;
  const OvAttributeArray* array = vertexBuffer.getAttributeArray(index);
  const OvAttributeFormat& format = array->getAttributeFormat();
  const unsigned char* data = array->getBegin().getData();
  const uint32_t size = OvFoundation::sizeOf(format.getBaseType());
  if (data == nullptr || array->getNbElements() == 0 || size == 0)
    return nullptr;
  OvWideCopy& copy = editCopies(vertexBuffer);
  if (copy.flags.size() <= index)
    copy.flags.resize(vertexBuffer.getNbAttributes());
  std::vector<unsigned char>& flags = copy.flags[index];
  if (flags.size() == array->getNbElements())
    return flags.data();
  flags.resize(array->getNbElements());
  const uint32_t stride = array->getStride();
  for (uint32_t e = 0; e < array->getNbElements(); ++e) {
    flags[e] = flagValue(data + std::size_t(e) * stride, format.getBaseType()) ? GL_TRUE : GL_FALSE;
  }
  return flags.data();
}

const uint32_t* OvPrimitiveSection::getNarrowIndices(const OvIndexBuffer& indexBuffer)
{
  const unsigned char* data = indexBuffer.getDataBuffer() ? indexBuffer.getDataBuffer()->getData() : nullptr;
  if (data == nullptr || indexBuffer.getNbIndices() == 0)
    return nullptr;
  OvNarrowIndices& copy = mNarrowIndices[&indexBuffer];
  if (copy.version != indexBuffer.getVersion() || copy.data != data || copy.nbIndices != indexBuffer.getNbIndices() ||
      copy.values.size() != indexBuffer.getNbIndices()) {
    copy.version = indexBuffer.getVersion();
    copy.data = data;
    copy.nbIndices = indexBuffer.getNbIndices();
    copy.values.resize(copy.nbIndices);
    // The low half of each: the ranges drawn hold none with a high half (see checkIndexRange).
    for (uint32_t p = 0; p < copy.nbIndices; ++p)
      copy.values[p] = uint32_t(wholeIndex(indexBuffer, p));
  }
  return copy.values.data();
}

void OvPrimitiveSection::internalSetVertexBufferGL11(const OvVertexBuffer& vertexBuffer)
{
  const std::vector<OvAttributeArray*>& arrays = vertexBuffer.getAttributeArrays();
  for (unsigned a = 0; a < arrays.size(); ++a) {
    const OvAttributeFormat& format = arrays[a]->getAttributeFormat();
    const unsigned char* pointer = arrays[a]->getBegin().getData();
    // A buffer whose application copy was dropped has nothing to point at.
    if (pointer == nullptr || uint32_t(format.getBaseType()) >= 15)
      continue;
    uint32_t glType = msBaseTypeTable[format.getBaseType()];
    uint32_t stride = arrays[a]->getStride();
    const uint32_t type = uint32_t(format.getAttributeType());
    // Edge flags are read as bytes whatever their type, and the fixed arrays read no other
    // attribute: those stay as they are.
    if (isWide(format.getBaseType()) && readsAsFixedNumbers(type)) {
      // Read from their float copy, normalised where the fixed array would.
      pointer = reinterpret_cast<const unsigned char*>(getWideCopy(vertexBuffer, a, fixedArrayNormalises(type)));
      if (pointer == nullptr)
        continue;
      glType = GL_FLOAT;
      stride = format.getNbValues() * uint32_t(sizeof(float));
    } else if (hasWideFlags(format)) {
      pointer = getFlagCopy(vertexBuffer, a);
      if (pointer == nullptr)
        continue;
      stride = 1;
    }
    bindFixedAttribute(vertexBuffer, type, format.getNbValues(), glType, stride, pointer);
  }
  setProgramGenericAttributePointerARB(vertexBuffer, false);
}

void OvPrimitiveSection::internalSetVertexBufferARB(const OvVertexBuffer& vertexBuffer)
{
  const OvVertexFormat* format = vertexBuffer.getVertexFormat();
  if (format == nullptr || getAPIVertexBufferARB(vertexBuffer) == 0) {
    internalSetVertexBufferGL11(vertexBuffer);
    return;
  }
  if (hasNarrowBufferObject(vertexBuffer)) {
    // Its arrays in the forms OpenGL reads, each where the layout puts it.
    const OvNarrowLayout layout = narrowLayout(*format);
    const uintptr_t base = getBufferOffset(vertexBuffer.getDeviceObject());
    for (unsigned i = 0; i < format->getNbAttributes(); ++i) {
      const OvAttributeFormat& attribute = format->getAttribute(i);
      const OvNarrowForm form = fixedForm(attribute);
      if (uint32_t(attribute.getBaseType()) >= 15 || (form == eRawForm && isWide(attribute.getBaseType())))
        continue;
      const uint32_t glType = form == eFloatForm || form == eNormalisedForm ? GL_FLOAT
                              : form == eFlagForm                           ? GL_UNSIGNED_BYTE
                                                                            : msBaseTypeTable[attribute.getBaseType()];
      bindFixedAttribute(vertexBuffer, uint32_t(attribute.getAttributeType()), attribute.getNbValues(), glType,
                         layout.stride, offsetPointer(base + layout.fixedOffsets[i]));
    }
    setProgramGenericAttributePointerARB(vertexBuffer, true);
    return;
  }
  const uint32_t stride = format->getVertexSize();
  uintptr_t offset = getBufferOffset(vertexBuffer.getDeviceObject());
  for (unsigned i = 0; i < format->getNbAttributes(); ++i) {
    const OvAttributeFormat& attribute = format->getAttribute(i);
    // No buffer object holds 64-bit components (see getAPIVertexBufferARB): one made by its
    // user is not read as if it held other numbers.
    if (uint32_t(attribute.getBaseType()) < 15 && !isWide(attribute.getBaseType()) && !hasWideFlags(attribute))
      bindFixedAttribute(vertexBuffer, uint32_t(attribute.getAttributeType()), attribute.getNbValues(),
                         msBaseTypeTable[attribute.getBaseType()], stride, offsetPointer(offset));
    offset += attribute.getElementSize();
  }
  setProgramGenericAttributePointerARB(vertexBuffer, true);
}

void OvPrimitiveSection::setProgramGenericAttributePointerARB(const OvVertexBuffer& vertexBuffer, bool isBufferObject)
{
  const OvGraphicsDevice* device = getGraphicsDevice();
  OvMetaProgram* metaProgram = static_cast<OvMetaProgram*>(mMetaProgram.get());
  const OvVertexFormat* format = vertexBuffer.getVertexFormat();
  if (!OvGraphics::OpenGL::getSupportedExtensions().ARB_vertex_program || metaProgram == nullptr ||
      !device->getProgramSection().isEnabled() || format == nullptr)
    return;
  const unsigned char* base =
      isBufferObject ? offsetPointer(getBufferOffset(vertexBuffer.getDeviceObject())) : vertexBuffer.getVertex(0);
  if (!isBufferObject && base == nullptr)
    return;
  const OvTextureSection& textures = device->getTextureSection();
  // A channel names one of the coordinate sets the fixed units read: below their count, and
  // below the eight sets a vertex buffer holds (the types past them are other attributes).
  const unsigned fixedUnits =
      std::min<unsigned>(device->getBoard() != nullptr ? device->getBoard()->getCapabilities().getNbTextureUnits() : 0,
                         A::eTextureCoord7 - A::eTextureCoord0 + 1);
  const uint32_t stride = format->getVertexSize();
  for (unsigned i = 0; i < metaProgram->getNbAttributeParameters(); ++i) {
    OvAutoAttribute* attribute = metaProgram->editAttributeParameter(i);
    if (attribute == nullptr || attribute->getHandle() == OvGraphicsObject::cInvalidDeviceObject)
      continue;
    static const int textureSemanticState = OvState::getStateId("AttributeTextureSemantic");
    static const int vertexSemanticState = OvState::getStateId("AttributeSemantic");
    int32_t semantic = -1;
    if (attribute->getTrackedStateId() == textureSemanticState) {
      const OvAPITextureUnit* unit = textures.hasTextureSemantic(attribute->getTextureSemantic());
      if (unit != nullptr && unit->getTextureChannel() >= 0 && unsigned(unit->getTextureChannel()) < fixedUnits)
        semantic = A::eTextureCoord0 + unit->getTextureChannel();
    } else if (attribute->getTrackedStateId() == vertexSemanticState &&
               OvVertexAttributeSemanticManager::get() != nullptr) {
      // The semantic by its name, numbered as the vertex buffers number theirs.
      semantic = OvVertexAttributeSemanticManager::get()->addOrRetrieveSemantic(
          OvFoundation::OvMetaDataHelper::getStringValue(attribute->getMetaData(), "tracked_state_value", "Position"));
    }
    if (semantic < 0)
      continue;
    uintptr_t offset = 0;
    const OvAttributeFormat* found = nullptr;
    unsigned foundIndex = 0;
    for (unsigned a = 0; a < vertexBuffer.getNbAttributes() && a < format->getNbAttributes(); ++a) {
      if (vertexBuffer.getAttributeArray(a)->getSemantic() == semantic) {
        found = &format->getAttribute(a);
        foundIndex = a;
        break;
      }
      offset += format->getAttribute(a).getElementSize();
    }
    if (found == nullptr || uint32_t(found->getBaseType()) >= 15)
      continue;
    // 64-bit components are read as floats, normalised here when asked: from their float
    // copy, or from where the converted buffer object holds them.
    const float* wide = nullptr;
    const bool narrowObject = isBufferObject && hasNarrowBufferObject(vertexBuffer);
    if (isWide(found->getBaseType()) && !narrowObject) {
      wide = isBufferObject ? nullptr : getWideCopy(vertexBuffer, foundIndex, found->isNormalizationEnabled());
      if (wide == nullptr)
        continue;
    }
    uint32_t attributeStride = stride;
    if (narrowObject) {
      const OvNarrowLayout layout = narrowLayout(*format);
      offset = layout.programOffsets[foundIndex];
      attributeStride = layout.stride;
    }
    const bool asFloats = wide != nullptr || (narrowObject && isWide(found->getBaseType()));
    const uint32_t location = attribute->getHandle();
    if (location > uint32_t(A::eUser15 - A::eUser0)) {
      warn("OvPrimitiveSection::setProgramGenericAttributePointerARB() : Attribute locations above 15 are not fed.",
           editGraphicsDevice());
      continue;
    }
    // Through the integer: in a buffer object the base is 0, and an offset from a null
    // pointer is not defined.
    const unsigned char* pointer = wide != nullptr ? reinterpret_cast<const unsigned char*>(wide)
                                                   : offsetPointer(reinterpret_cast<uintptr_t>(base) + offset);
    // What the pointer holds: the floats of a converted array are normalised already.
    attribute->setVertexAttribParam(
        asFloats ? OvAutoAttribute::OvVertexAttribParam(found->getNbValues(), OvFoundation::Float, false, pointer)
                 : OvAutoAttribute::OvVertexAttribParam(found->getNbValues(), found->getBaseType(),
                                                        found->isNormalizationEnabled(), pointer));
    enableVertexAttribute(A::eUser0 + location, true);
    if (wide != nullptr)
      glVertexAttribPointer(location, found->getNbValues(), GL_FLOAT, GL_FALSE,
                            GLsizei(found->getNbValues() * sizeof(float)), pointer);
    else if (asFloats)
      glVertexAttribPointer(location, found->getNbValues(), GL_FLOAT, GL_FALSE, GLsizei(attributeStride), pointer);
    else
      glVertexAttribPointer(location, found->getNbValues(), msBaseTypeTable[found->getBaseType()],
                            found->isNormalizationEnabled() ? GL_TRUE : GL_FALSE, GLsizei(attributeStride), pointer);
    if (OvGraphics::OpenGL::getSupportedExtensions().ARB_instanced_arrays)
      glVertexAttribDivisor(location, vertexBuffer.getVertexAttributeDivisor());
  }
}

// ---------------------------------------------------------------------------------------
// Buffer objects

uint32_t OvPrimitiveSection::getAPIVertexBufferARB(const OvVertexBuffer& vertexBuffer)
{
  if (!OvGraphics::OpenGL::getSupportedExtensions().ARB_vertex_buffer_object)
    return 0;
  // 64-bit components and edge flags wider than a byte go to the buffer object in the forms
  // OpenGL reads (floats, bytes), laid out as narrowLayout gives; one its user manages is not
  // read as if it held other numbers: such a buffer is drawn from copies in memory.
  const bool wide = hasWideAttributes(vertexBuffer);
  const bool narrow = wide && vertexBuffer.getUsedCreationPolicy() != eUserManaged;
  const OvNarrowLayout layout = narrow ? narrowLayout(*vertexBuffer.getVertexFormat()) : OvNarrowLayout();
  const uint64_t bytes = narrow ? uint64_t(layout.stride) * vertexBuffer.getNbVertices() : bufferBytes(vertexBuffer);
  if (bytes > 0xFFFFFFFFu) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return 0;
  }
  const uint32_t size = uint32_t(bytes);
  const unsigned char* data = vertexBuffer.getVertex(0);
  // Without its application copy a buffer cannot be sent again: the device copy stays.
  const bool hasData = data != nullptr || size == 0;
  uint32_t name = vertexBuffer.getDeviceObject();
  if (wide && !narrow && data != nullptr) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return 0;
  }
  // What is sent: the data, or its converted form, made only when it is sent.
  std::vector<unsigned char> converted;
  const auto content = [&]() -> const unsigned char* {
    if (!narrow)
      return data;
    converted = narrowVertices(vertexBuffer, layout);
    return converted.data();
  };
  // A range takes new content of the same size in place; an object of its own is made again.
  const bool stale = vertexBuffer.isUsageModified() ||
                     (vertexBuffer.isStatic() && vertexBuffer.isDataModified() && !OvBufferPages::isHandle(name)) ||
                     !hasRecordedSize(name, size);
  if (name != OvGraphicsObject::cInvalidDeviceObject && stale && hasData &&
      vertexBuffer.getUsedCreationPolicy() != eUserManaged) {
    destroyVertexBufferDeviceObject(vertexBuffer, editGraphicsDevice());
    name = vertexBuffer.getDeviceObject();
  }
  if (name != OvGraphicsObject::cInvalidDeviceObject) {
    const GLuint bound = getBufferName(name);
    glBindBuffer(GL_ARRAY_BUFFER, bound);
    if (vertexBuffer.isDataModified() && data != nullptr && hasRecordedSize(name, size))
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(getBufferOffset(name)), size, content());
    mPrimitiveMemoryBound += size;
    return bound;
  }
  const OvCreationPolicy policy = vertexBuffer.getUsedCreationPolicy();
  // A converted buffer keeps an object of its own: a draw from the bound page's pointers
  // would read it in the layout of its format.
  if (hasData && !narrow && takesRange(vertexBuffer, size)) {
    // At a multiple of the vertex size too, so that a draw can reach it from the page's start.
    const uint32_t stride = std::max<uint32_t>(vertexBuffer.getVertexSize(), 1u);
    uint32_t alignment = stride % 4 == 0 ? stride : stride % 2 == 0 ? stride * 2 : stride * 4;
    if (alignment > 256)
      alignment = 4;
    const uint32_t handle = bufferPages().allocate(GL_ARRAY_BUFFER, size, alignment);
    if (handle != OvGraphicsObject::cInvalidDeviceObject) {
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(getBufferOffset(handle)), size, data);
      deviceObjects().setDeviceObjectToGraphicsObject(vertexBuffer, handle);
      if (vertexBuffer.getUsedMemoryPolicy() == eShared)
        const_cast<OvVertexBuffer&>(vertexBuffer).freeApplicationData();
      mPrimitiveMemoryUsed += size;
      return getBufferName(handle);
    }
  }
  if (policy != eNever && policy != eUserManaged && hasData) {
    GLuint created = 0;
    glGenBuffers(1, &created);
    if (created == 0) {
      warn("OvPrimitiveSection::getAPIVertexBufferARB() : Could not grab part of fast API memory.",
           editGraphicsDevice());
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      return 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, created);
    glBufferData(GL_ARRAY_BUFFER, size, content(), msBufferUsageTable[vertexBuffer.isStatic() ? 1 : 0]);
    deviceObjects().setDeviceObjectToGraphicsObject(vertexBuffer, created);
    deviceBufferSizes().record(created, size);
    if (vertexBuffer.getUsedMemoryPolicy() == eShared)
      const_cast<OvVertexBuffer&>(vertexBuffer).freeApplicationData();
    mPrimitiveMemoryUsed += size;
    return created;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return 0;
}

uint32_t OvPrimitiveSection::getAPIIndexBufferARB(const OvIndexBuffer& indexBuffer)
{
  if (!OvGraphics::OpenGL::getSupportedExtensions().ARB_vertex_buffer_object)
    return 0;
  // 64-bit indices go to the buffer object as their 32-bit copy, which is what is drawn; one
  // its user manages is not read as if it held other numbers: they are drawn from the copy.
  const bool wide = hasWideIndices(indexBuffer);
  const uint64_t bytes = indexBytes(indexBuffer);
  const unsigned char* data = indexBuffer.getDataBuffer() ? indexBuffer.getDataBuffer()->getData() : nullptr;
  if (bytes > 0xFFFFFFFFu || (data == nullptr && bytes > 0) ||
      (wide && indexBuffer.getUsedCreationPolicy() == eUserManaged)) {
    bindElementBuffer(0);
    return 0;
  }
  if (wide && data != nullptr)
    data = reinterpret_cast<const unsigned char*>(getNarrowIndices(indexBuffer));
  const uint32_t size = uint32_t(bytes);
  uint32_t name = indexBuffer.getDeviceObject();
  // A range of a shared page is looked up once for its size and its page's name.
  const OvBufferPages::OvRange* range = OvBufferPages::isHandle(name) ? bufferPages().find(name) : nullptr;
  const bool recordedSize =
      OvBufferPages::isHandle(name) ? range == nullptr || range->size == size : hasRecordedSize(name, size);
  const bool stale = indexBuffer.isUsageModified() ||
                     (indexBuffer.isStatic() && indexBuffer.isDataModified() && !OvBufferPages::isHandle(name)) ||
                     !recordedSize;
  if (name != OvGraphicsObject::cInvalidDeviceObject && stale && indexBuffer.getUsedCreationPolicy() != eUserManaged) {
    destroyIndexBufferDeviceObject(indexBuffer, editGraphicsDevice());
    name = indexBuffer.getDeviceObject();
    range = OvBufferPages::isHandle(name) ? bufferPages().find(name) : nullptr;
  }
  if (name != OvGraphicsObject::cInvalidDeviceObject) {
    const GLuint bound =
        OvBufferPages::isHandle(name) ? (range != nullptr ? bufferPages().pageName(*range) : 0) : GLuint(name);
    bindElementBuffer(bound);
    if (indexBuffer.isDataModified() && hasRecordedSize(name, size))
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(getBufferOffset(name)), size, data);
    mPrimitiveMemoryBound += size;
    return bound;
  }
  const OvCreationPolicy policy = indexBuffer.getUsedCreationPolicy();
  if (takesRange(indexBuffer, size)) {
    const uint32_t handle = bufferPages().allocate(GL_ELEMENT_ARRAY_BUFFER, size, 4);
    // The page is left bound, or the binding unknown when none could be made.
    mBoundElementBuffer = cUnknownElementBuffer;
    if (handle != OvGraphicsObject::cInvalidDeviceObject) {
      mBoundElementBuffer = getBufferName(handle);
      mBoundElementDeletions = gBufferDeletions;
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(getBufferOffset(handle)), size, data);
      deviceObjects().setDeviceObjectToGraphicsObject(indexBuffer, handle);
      mPrimitiveMemoryUsed += size;
      return getBufferName(handle);
    }
  }
  if (policy != eNever && policy != eUserManaged) {
    GLuint created = 0;
    glGenBuffers(1, &created);
    if (created == 0) {
      warn("OvPrimitiveSection::getAPIIndexBufferARB() : Could not grab part of fast API memory.",
           editGraphicsDevice());
      bindElementBuffer(0);
      return 0;
    }
    bindElementBuffer(created);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, size, data, msBufferUsageTable[indexBuffer.isStatic() ? 1 : 0]);
    deviceObjects().setDeviceObjectToGraphicsObject(indexBuffer, created);
    deviceBufferSizes().record(created, size);
    mPrimitiveMemoryUsed += size;
    return created;
  }
  bindElementBuffer(0);
  return 0;
}

void OvPrimitiveSection::internalSetIndexBufferARB(const OvIndexBuffer& indexBuffer)
{
  // A sequence is drawn with glDrawArrays: it needs no element buffer.
  if (isSequential(&indexBuffer))
    return;
  if (const OvBufferPages::OvRange* range = steadyIndexRange(indexBuffer)) {
    bindElementBuffer(bufferPages().pageName(*range));
    mPrimitiveMemoryBound += range->size;
    return;
  }
  getAPIIndexBufferARB(indexBuffer);
}

// ---------------------------------------------------------------------------------------
// Drawing

bool OvPrimitiveSection::checkIndexRange(const OvPrimitive& primitive, bool sequential)
{
  const OvIndexBuffer* indices = primitive.getIndexBuffer();
  const OvPolygonBuffer* polygons = primitive.getPolygonBuffer();
  uint64_t nbVertices = UINT64_MAX;
  for (unsigned i = 0; i < primitive.getNbVertexBuffers(); ++i) {
    const OvVertexBuffer* buffer = primitive.getVertexBuffer(i);
    if (buffer != nullptr && buffer->getVertexAttributeDivisor() == 0)
      nbVertices = std::min<uint64_t>(nbVertices, buffer->getNbVertices());
  }
  OvPrimitive::OvIndexReach& known = primitive.editIndexReach();
  // A sequence's ranges may be edited in place, versions unchanged: its reach, a few sums, is
  // found again at each draw.
  if (sequential || known.version != primitive.getVersion() || known.indexVersion != indices->getVersion() ||
      known.polygonVersion != polygons->getVersion() || known.vertices == UINT64_MAX) {
    // The vertices the ranges reach: one past the largest index read, or, for a sequence
    // drawn as arrays, past the last vertex of the run it holds (from the sequence's start).
    uint64_t reach = 0;
    const uint32_t nbIndices = indices->getNbIndices();
    const uint64_t first =
        sequential ? static_cast<const OvSequentialIndexBuffer*>(indices)->getStart() : 0u; // checked by the caller
    for (const OvPolygonIndexRange& range : polygons->getPolygonIndexRanges()) {
      if (sequential) {
        if (range.getNbIndices() > 0 && range.getStartIndex() < nbIndices)
          reach = std::max<uint64_t>(
              reach, first + std::min<uint64_t>(uint64_t(range.getStartIndex()) + range.getNbIndices(), nbIndices));
        continue;
      }
      const uint32_t end =
          uint32_t(std::min<uint64_t>(uint64_t(range.getStartIndex()) + range.getNbIndices(), nbIndices));
      for (uint32_t p = range.getStartIndex(); p < end; ++p)
        reach = std::max<uint64_t>(reach, std::min<uint64_t>(wholeIndex(*indices, p), UINT64_MAX - 1) + 1);
    }
    known.version = primitive.getVersion();
    known.indexVersion = indices->getVersion();
    known.polygonVersion = polygons->getVersion();
    known.vertices = reach;
  }
  if (known.vertices <= nbVertices)
    return true;
  refuse(primitive, "OvPrimitiveSection::drawPrimitive() : The indices of the primitive pass the end of its "
                    "vertices; it is not drawn.");
  return false;
}

void OvPrimitiveSection::refuse(const OvPrimitive& primitive, const char* message)
{
  if (mCheck.refused == &primitive && mCheck.refusedVersion == primitive.getVersion())
    return;
  warn(message, editGraphicsDevice());
  mCheck.refused = &primitive;
  mCheck.refusedVersion = primitive.getVersion();
}

bool OvPrimitiveSection::drawRanges(const OvPrimitive& primitive, bool fromBufferObject, uint32_t instances)
{
  const OvIndexBuffer* indices = primitive.getIndexBuffer();
  const OvPolygonBuffer* polygons = primitive.getPolygonBuffer();
  if (indices == nullptr || polygons == nullptr)
    return false;
  // A sequence of step 1 names a run of vertices from its start: drawn as arrays. A longer
  // step skips vertices between two it names: drawn, as any index list, from the indices it
  // generated and keeps (32-bit, in application memory: a sequence has no device object).
  const bool sequence = isSequential(indices);
  const bool arrays = sequence && static_cast<const OvSequentialIndexBuffer*>(indices)->getSpare() == 0;
  if (!knownReachFits(primitive, arrays) && !checkIndexRange(primitive, arrays))
    return false;
  if (instances > 0) {
    const OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::getSupportedExtensions();
    if (!extensions.ARB_draw_instanced && !extensions.OpenGL31)
      return false;
  }
  // 64-bit indices are drawn from their 32-bit copy, in its buffer object or in memory.
  const bool narrowed = !arrays && !sequence && hasWideIndices(*indices);
  const uint32_t indexSize = narrowed ? 4u : indices->getIndexSize();
  // Indices of floating point have no OpenGL type: drawn by their size, the bits of their
  // numbers would name vertices far past the buffers.
  const OvFoundation::OvBaseType indexBaseType = indices->getIndexFormat().getBaseType();
  const bool floatingPoint = indexBaseType == OvFoundation::Float || indexBaseType == OvFoundation::Double;
  const GLenum type = floatingPoint ? 0 : indexType(indexSize);
  const unsigned char* base = nullptr;
  if (!arrays) {
    if (type == 0) {
      refuse(primitive, "OvPrimitiveSection::drawPrimitive() : The index type of the primitive cannot be drawn.");
      return false;
    }
    // A buffer object holds the copy, unless its user manages it.
    if (narrowed && fromBufferObject && indices->getUsedCreationPolicy() == eUserManaged)
      fromBufferObject = false;
    if (narrowed && !fromBufferObject) {
      base = reinterpret_cast<const unsigned char*>(getNarrowIndices(*indices));
    } else {
      base = fromBufferObject ? offsetPointer(getBufferOffset(indices->getDeviceObject()))
                              : (indices->getDataBuffer() ? indices->getDataBuffer()->getData() : nullptr);
    }
    if (!fromBufferObject && base == nullptr)
      return false;
    // No element buffer was bound for the sequence or the copy: the last primitive's may
    // still be.
    if ((sequence || (narrowed && !fromBufferObject)) && mAPIProfile == eVBO)
      bindElementBuffer(0);
  }
  const uint32_t nbIndices = indices->getNbIndices();
  // A draw from a base vertex gives the indices' bounds, known from the range check: a driver
  // that would find them itself (reading the indices of every draw, or looking them up in a
  // cache of the buffer's) takes them as given.
  const uint64_t reach = primitive.editIndexReach().vertices;
  const bool bounded = mBaseVertex != 0 && reach > 0 && reach - 1 <= uint64_t(INT32_MAX);
  const GLuint last = bounded ? GLuint(reach - 1) : 0;
  for (const OvPolygonIndexRange& range : polygons->getPolygonIndexRanges()) {
    if (uint32_t(range.getPolygonType()) >= OvPolygonIndexRange::eNbPolygonTypes || range.getNbIndices() == 0)
      continue;
    const GLenum mode = msPolygonTypeTable[range.getPolygonType()];
    const uint32_t start = range.getStartIndex();
    // Only as far as the index buffer goes, a sequence too: the run it holds is what its
    // readers (walk, picking, bound) see.
    if (start >= nbIndices)
      continue;
    const uint32_t count = std::min(range.getNbIndices(), nbIndices - start);
    if (arrays) {
      const GLint first =
          GLint(static_cast<const OvSequentialIndexBuffer*>(indices)->getStart()) + GLint(start) + mBaseVertex;
      if (instances > 0)
        glDrawArraysInstanced(mode, first, GLsizei(count), GLsizei(instances));
      else
        glDrawArrays(mode, first, GLsizei(count));
      continue;
    }
    const unsigned char* pointer = offsetPointer(reinterpret_cast<uintptr_t>(base) + uintptr_t(start) * indexSize);
    if (mBaseVertex != 0 && instances > 0)
      glDrawElementsInstancedBaseVertex(mode, GLsizei(count), type, pointer, GLsizei(instances), mBaseVertex);
    else if (mBaseVertex != 0 && bounded)
      glDrawRangeElementsBaseVertex(mode, 0, last, GLsizei(count), type, pointer, mBaseVertex);
    else if (mBaseVertex != 0)
      glDrawElementsBaseVertex(mode, GLsizei(count), type, pointer, mBaseVertex);
    else if (instances > 0)
      glDrawElementsInstanced(mode, GLsizei(count), type, pointer, GLsizei(instances));
    else
      glDrawElements(mode, GLsizei(count), type, pointer);
  }
  return true;
}

bool OvPrimitiveSection::internalDrawElementsARB(const OvPrimitive& primitive)
{
  const OvIndexBuffer* indices = primitive.getIndexBuffer();
  return drawRanges(primitive,
                    indices != nullptr && indices->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject, 0);
}

bool OvPrimitiveSection::internalDrawElementsGL11(const OvPrimitive& primitive)
{
  return drawRanges(primitive, false, 0);
}

bool OvPrimitiveSection::internalDrawElementsGL12(const OvPrimitive& primitive)
{
  return drawRanges(primitive, false, 0);
}

// The triangle count grows by what is drawn: a refused draw adds nothing.
void OvPrimitiveSection::internalDrawPrimitive(const OvPrimitive& primitive)
{
  bool drawn;
  if (mAPIProfile == eDL && primitive.getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject) {
    glCallList(primitive.getDeviceObject());
    drawn = primitive.editIndexReach().listDraws;
  } else {
    drawn = (this->*mDrawElements)(primitive);
  }
  if (drawn && primitive.getPolygonBuffer() != nullptr)
    mNbDrawnTriangles += primitive.getPolygonBuffer()->getNbTriangles();
}

void OvPrimitiveSection::internalDrawPrimitiveInstanced(const OvPrimitive& primitive, uint32_t count)
{
  const OvIndexBuffer* indices = primitive.getIndexBuffer();
  const bool drawn = drawRanges(primitive,
                                mAPIProfile == eVBO && indices != nullptr &&
                                    indices->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject,
                                count);
  if (drawn && primitive.getPolygonBuffer() != nullptr)
    mNbDrawnTriangles += primitive.getPolygonBuffer()->getNbTriangles() * count;
}

void OvPrimitiveSection::drawPrimitive()
{
  if (mCurrent.primitive != nullptr)
    (this->*mDrawPrimitive)(*mCurrent.primitive);
}

void OvPrimitiveSection::drawPrimitiveInstanced(uint32_t count)
{
  const OvPrimitive* primitive = mCurrent.primitive;
  if (primitive == nullptr || count == 0)
    return;
  if (mAPIProfile == eDL && primitive->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject) {
    // A primitive drawn from its list has no arrays bound: instances are drawn from them.
    mPrimitiveChanged = true;
    mAttributeRequests.reset();
    setPrimitiveBuffers(*primitive);
    disableUnusedAttribute();
    mPrimitiveChanged = false;
  }
  internalDrawPrimitiveInstanced(*primitive, count);
}

// ---------------------------------------------------------------------------------------
// Display lists

void OvPrimitiveSection::internalSetPrimitiveDL(const OvPrimitive& primitive)
{
  const OvVertexBuffer* vertices = primitive.getVertexBuffer(0);
  const OvIndexBuffer* indices = primitive.getIndexBuffer();
  const uint32_t list = primitive.getDeviceObject();
  const OvCreationPolicy policy = vertices != nullptr ? vertices->getUsedCreationPolicy() : eNever;
  const bool usable = vertices != nullptr && indices != nullptr && policy != eNever && policy != eUserManaged &&
                      vertices->isStatic() && indices->isStatic();
  if (usable && list != OvGraphicsObject::cInvalidDeviceObject) {
    bool good = !vertices->isUsageModified() && !vertices->isDataModified() && !primitive.isUsageModified() &&
                (isSequential(indices) || (!indices->isUsageModified() && !indices->isDataModified()));
    for (unsigned i = 0; good && primitive.getNbVertexBuffers() > 1 && i < primitive.getNbVertexBuffers(); ++i) {
      const OvVertexBuffer* buffer = primitive.getVertexBuffer(i);
      good = buffer == nullptr || (!buffer->isUsageModified() && !buffer->isDataModified());
    }
    if (good) {
      setPrimitiveFields(primitive);
      return;
    }
  }
  // A list made from buffers that no longer qualify would draw their old content: it goes.
  if (list != OvGraphicsObject::cInvalidDeviceObject && mAPIProfile == eDL) {
    glDeleteLists(list, 1);
    deviceObjects().setDeviceObjectToGraphicsObject(primitive, OvGraphicsObject::cInvalidDeviceObject);
  }
  GLuint name = usable ? glGenLists(1) : 0;
  if (name != 0) {
    vertices->resetIsUsageModified();
    vertices->resetDataModified();
    indices->resetIsUsageModified();
    indices->resetDataModified();
    glNewList(name, GL_COMPILE);
    setPrimitiveBuffers(primitive);
    // The arrays are read now: the list keeps the vertices, the state calls run at once. An
    // array an earlier primitive left switched on, which this one does not request, goes off
    // first: else the list would take that primitive's values, from memory it may have freed.
    disableUnusedAttribute();
    primitive.editIndexReach().listDraws = (this->*mDrawElements)(primitive);
    glEndList();
    deviceObjects().setDeviceObjectToGraphicsObject(primitive, name);
  } else {
    setPrimitiveBuffers(primitive);
  }
  setPrimitiveFields(primitive);
}

// ---------------------------------------------------------------------------------------
// Device objects

void OvPrimitiveSection::createVertexBufferDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  const OvVertexBuffer* buffer = OvVertexBuffer::cast(const_cast<OvGraphicsObject*>(&object));
  OvPrimitiveSection* section = sectionOf(device);
  if (buffer == nullptr || section == nullptr ||
      (section->mAPIProfile != eVBO && section->mAPIProfile != eVAR && section->mAPIProfile != eVAO))
    return;
  (section->*section->mSetVertexBuffer)(*buffer);
  // The device's bindings are those of the last application again.
  for (const OvBoundVertexBuffer& bound : section->mBoundVertexBuffers)
    (section->*section->mSetVertexBuffer)(*bound.buffer);
}

void OvPrimitiveSection::destroyVertexBufferDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  const uint32_t name = object.getDeviceObject();
  OvPrimitiveSection* section = sectionOf(device);
  if (name == OvGraphicsObject::cInvalidDeviceObject || section == nullptr)
    return;
  if (section->mAPIProfile == eVBO) {
    const OvVertexBuffer* buffer = OvVertexBuffer::cast(const_cast<OvGraphicsObject*>(&object));
    const uint32_t size = releaseBuffer(name, buffer != nullptr ? uint32_t(bufferBytes(*buffer)) : 0);
    deviceObjects().setDeviceObjectToGraphicsObject(object, OvGraphicsObject::cInvalidDeviceObject);
    section->mPrimitiveMemoryUsed -= size;
    // Deleting a bound buffer unbinds the arrays that pointed into it.
    if (std::any_of(section->mBoundVertexBuffers.begin(), section->mBoundVertexBuffers.end(),
                    [&](const OvBoundVertexBuffer& bound) { return bound.buffer == &object; })) {
      section->mBoundVertexBuffers.clear();
      section->mBaseVertex = 0;
    }
  } else if (section->mAPIProfile == eDL) {
    deviceObjects().setDeviceObjectToGraphicsObject(object, OvGraphicsObject::cInvalidDeviceObject);
  }
}

void OvPrimitiveSection::createIndexBufferDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  const OvIndexBuffer* buffer = OvIndexBuffer::cast(const_cast<OvGraphicsObject*>(&object));
  OvPrimitiveSection* section = sectionOf(device);
  if (buffer == nullptr || section == nullptr || section->mAPIProfile != eVBO)
    return;
  const OvIndexBuffer* previous = section->mCurrentIndexBuffer;
  if (buffer == previous && buffer->getVersion() == section->mCurrentIndexBufferVersion)
    return;
  if (section->mSetIndexBuffer != nullptr)
    (section->*section->mSetIndexBuffer)(*buffer);
  section->mCurrentIndexBuffer = buffer;
  section->mCurrentIndexBufferVersion = buffer->getVersion();
  buffer->resetDataModified();
  if (previous != nullptr && previous != buffer)
    section->setIndexBuffer(previous);
}

void OvPrimitiveSection::destroyIndexBufferDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  const uint32_t name = object.getDeviceObject();
  OvPrimitiveSection* section = sectionOf(device);
  if (name == OvGraphicsObject::cInvalidDeviceObject || section == nullptr)
    return;
  if (section->mAPIProfile == eVBO) {
    const OvIndexBuffer* buffer = OvIndexBuffer::cast(const_cast<OvGraphicsObject*>(&object));
    const uint32_t size = releaseBuffer(name, buffer != nullptr ? uint32_t(indexBytes(*buffer)) : 0);
    deviceObjects().setDeviceObjectToGraphicsObject(object, OvGraphicsObject::cInvalidDeviceObject);
    section->mPrimitiveMemoryUsed -= size;
  } else if (section->mAPIProfile == eDL) {
    deviceObjects().setDeviceObjectToGraphicsObject(object, OvGraphicsObject::cInvalidDeviceObject);
  }
}

void OvPrimitiveSection::createPrimitiveDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  const OvPrimitive* primitive = OvPrimitive::cast(const_cast<OvGraphicsObject*>(&object));
  OvPrimitiveSection* section = sectionOf(device);
  if (primitive == nullptr || section == nullptr || section->mAPIProfile != eDL || !primitive->isValid())
    return;
  const OvPrimitive* previous = section->mCurrent.primitive;
  // Applying the primitive compiles its list; the previous one is current again after.
  section->makeCurrent(*primitive);
  section->applyPrimitive();
  if (previous != nullptr && previous != primitive)
    section->makeCurrent(*previous);
}

void OvPrimitiveSection::destroyPrimitiveDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  const uint32_t name = object.getDeviceObject();
  OvPrimitiveSection* section = sectionOf(device);
  if (name == OvGraphicsObject::cInvalidDeviceObject || section == nullptr || section->mAPIProfile != eDL)
    return;
  glDeleteLists(name, 1);
  deviceObjects().setDeviceObjectToGraphicsObject(object, OvGraphicsObject::cInvalidDeviceObject);
}

void OvPrimitiveSection::removePrimitiveObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvPrimitiveSection& section = device->editPrimitiveSection();
  if (section.mCurrent.primitive == &object) {
    section.mCurrent.clear();
    section.mPrimitiveChanged = false;
  }
  if (section.mCheck.refused == &object)
    section.mCheck.refused = nullptr;
}

void OvPrimitiveSection::removeVertexBufferObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvPrimitiveSection& section = device->editPrimitiveSection();
  section.mWideCopies.erase(static_cast<const OvVertexBuffer*>(&object));
  if (std::any_of(section.mBoundVertexBuffers.begin(), section.mBoundVertexBuffers.end(),
                  [&](const OvBoundVertexBuffer& bound) { return bound.buffer == &object; })) {
    section.mBoundVertexBuffers.clear();
    section.mBaseVertex = 0;
  }
}

void OvPrimitiveSection::removeVertexFormatObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device != nullptr && device->editPrimitiveSection().mCurrentVertexFormat == &object)
    device->editPrimitiveSection().mCurrentVertexFormat = nullptr;
}

void OvPrimitiveSection::removeIndexBufferObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvPrimitiveSection& section = device->editPrimitiveSection();
  section.mNarrowIndices.erase(static_cast<const OvIndexBuffer*>(&object));
  if (section.mCurrentIndexBuffer == &object) {
    section.mCurrentIndexBuffer = nullptr;
    section.mCurrentIndexBufferVersion = 0;
  }
}
