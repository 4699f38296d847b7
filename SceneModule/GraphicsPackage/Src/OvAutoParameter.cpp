/*
 * Stores the value of one program parameter as raw bytes, next to a shared description of its
 * type, element count and metadata. initialize() works from the metadata: it can allocate the
 * buffer, resolves the tracked state and writes the default values. The numeric setValue()
 * overloads then go through the bounds check in writeElement(), getValueAsOvField() reads elements
 * back, and setParameterOnUnit() refreshes a tracked value from the device before the unit gets
 * it. Until a buffer exists, writes are dropped silently. Texture elements are counted pointers,
 * so they have to be released before the type or the buffer changes.
 */
#include "GraphicsPackage/OvAutoParameter.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvProgramUnit.h"
#include "GraphicsPackage/OvState.h"
#include "MathPackage/OvColor.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMetaDataHelper.h"
#include "StreamPackage/OvStream.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvField;
using OvFoundation::OvMat3;
using OvFoundation::OvMat4;
using OvFoundation::OvMetaDataHelper;
using OvFoundation::OvStream;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

namespace {
// The bytes hold the matrix column after column. With order 3, row 1 of column 2 comes from
// values[1 + 3 * 2], which is values[7]. An order above 4 would overrun the local array.
template <class M> M matrixFrom(const unsigned char* bytes, unsigned order)
{
  float values[16];
  std::memcpy(values, bytes, sizeof(float) * order * order);
  M m;
  for (unsigned column = 0; column < order; ++column)
    for (unsigned row = 0; row < order; ++row)
      m(row, column) = values[row + order * column];
  return m;
}
} // namespace

// The order of the names must follow the values of OvParameterType, because streams store a type
// through this table. The size table in getElementSize() depends on the same order.
const char* OvGraphics::gParameterTypeNames[] = {"eInt",     "eFloat",   "eVec2i", "eVec2f", "eVec3i",
                                                 "eVec3f",   "eVec4i",   "eVec4f", "eMat3f", "eMat4f",
                                                 "eTexture", "eBoolean", nullptr};

namespace {

const int cTextureSemanticState = 67;
const int cHasTextureSemanticState = 68;
const int cTextureChannelState = 69;
const unsigned cMaxStoredElements = 65536;

// Converting an out-of-range or NaN double to an integer is undefined in C++, so those cases are
// settled before the cast. 2.9 gives 2, -2.9 gives -2, 3e9 gives 2147483647 and NaN gives 0.
int32_t truncateToInt(double value)
{
  if (!(value == value))
    return 0;
  if (value >= 2147483647.0)
    return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0)
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Texture semantics by name, numbered as the texture unit states number theirs: "User" is 0
// and stands for no semantic.
uint32_t addOrRetrieveSemantic(const std::string& name)
{
  // Without the manager no name can be numbered, so the parameter falls back to the user semantic.
  if (!OvTextureSemanticManager::isInitialized())
    return OvTextureSemanticManager::eUserSemantic;
  return OvTextureSemanticManager::get().addOrRetrieveSemantic(name);
}

} // namespace

// The base is built afresh instead of copied, so the new description starts with its own reference
// count and not that of the holders of the other one.
OvAutoParameter::OvAutoParameterSharedData::OvAutoParameterSharedData(const OvAutoParameterSharedData& other)
  : OvFoundation::OvReferenceCounted()
{
  *this = other;
}

OvAutoParameter::OvAutoParameterSharedData&
OvAutoParameter::OvAutoParameterSharedData::operator=(const OvAutoParameterSharedData& other)
{
  mParameterType = other.mParameterType;
  mElementSize = other.mElementSize;
  mDataSize = other.mDataSize;
  mSize = other.mSize;
  mMetaData = other.mMetaData;
  mIsColor = other.mIsColor;
  mTextureSemantic = other.mTextureSemantic;
  mTrackedStateValue = other.mTrackedStateValue;
  mTrackedStateId = other.mTrackedStateId;
  return *this;
}

// A type outside the table has size 0. That includes eNbParameterTypes, which the default
// constructor uses, and allocateData() then creates no buffer.
uint32_t OvAutoParameter::getElementSize(OvParameterType type)
{
  static const uint32_t sizes[eNbParameterTypes] = {4, 4, 8, 8, 12, 12, 16, 16, 36, 64, sizeof(void*), 4};
  return type >= 0 && type < eNbParameterTypes ? sizes[type] : 0;
}

OvAutoParameter::OvAutoParameter()
  : mSharedData(new OvAutoParameterSharedData(eNbParameterTypes, 1))
  , mData(nullptr)
{
}

// Only the description is made here. Values can be set after initialize(true) has created the
// buffer.
OvAutoParameter::OvAutoParameter(OvParameterType type, uint32_t size)
  : mSharedData(new OvAutoParameterSharedData(type, size))
  , mData(nullptr)
{
}

// The copy shares the description but owns its value bytes. Setting a value on one leaves the
// other alone, while new metadata set on one is seen by both.
OvAutoParameter::OvAutoParameter(const OvAutoParameter& other)
  : OvProgramParameter(other)
  , mSharedData(other.mSharedData)
  , mData(nullptr)
{
  const uint32_t size = mSharedData->mDataSize;
  if (size != 0 && other.mData != nullptr) {
    mData = new unsigned char[size];
    std::memcpy(mData, other.mData, size);
    // The memcpy duplicated the pointers without counting them. Each copied texture needs a
    // reference of its own, because the destructor of the copy will remove one.
    if (getParameterType() == eTexture)
      for (uint32_t i = 0; i < getSize(); ++i)
        // boundary: texture values live as raw pointers in the parameter's data block.
        if (const OvGraphicsObject* texture = getTexture(i))
          texture->addReference();
  }
  setHandle(other.getHandle());
}

OvAutoParameter::~OvAutoParameter()
{
  // This has to come before the delete, since the texture pointers are read out of the buffer.
  releaseTextures();
  delete[] mData;
}

// Setting each slot to null drops its reference and clears the pointer, so a second call finds
// nothing to release. The test uses the current type, so callers that change the type must call
// this first; afterwards the bytes would no longer be recognised as pointers.
void OvAutoParameter::releaseTextures()
{
  if (getParameterType() != eTexture || mData == nullptr)
    return;
  for (uint32_t i = 0; i < getSize(); ++i)
    setValue(static_cast<const OvGraphicsObject*>(nullptr), i);
}

void OvAutoParameter::allocateData()
{
  // The old buffer holds the only record of the referenced textures, so they are released before
  // it is replaced.
  releaseTextures();
  OvAutoParameterSharedData& shared = *mSharedData;
  shared.mElementSize = getElementSize(shared.mParameterType);
  // A count whose byte size does not fit 32 bits gets no buffer rather than a wrapped one.
  if (shared.mElementSize == 0 || shared.mSize > std::numeric_limits<uint32_t>::max() / shared.mElementSize)
    shared.mDataSize = 0;
  else
    shared.mDataSize = shared.mSize * shared.mElementSize;
  delete[] mData;
  // The empty parentheses zero the new bytes. Texture slots therefore start as null, and numeric
  // elements as 0.
  mData = shared.mDataSize != 0 ? new unsigned char[shared.mDataSize]() : nullptr;
}

void OvAutoParameter::setMetaData(const std::string& text)
{
  if (OvMetaDataHelper::isValid(text))
    mSharedData->mMetaData = text;
}

// The count is in bytes, not elements. A longer source is cut at the end of the buffer, and a
// shorter one leaves the tail as it was.
void OvAutoParameter::setData(const unsigned char* bytes, uint32_t count)
{
  if (mData == nullptr || bytes == nullptr)
    return;
  std::memcpy(mData, bytes, std::min(count, mSharedData->mDataSize));
}

bool OvAutoParameter::isEqual(const OvAutoParameter& other) const
{
  // Values are compared as bytes: textures match by address, and 0.0f differs from -0.0f. Name and
  // metadata take no part.
  return getParameterType() == other.getParameterType() && getDataSize() == other.getDataSize() &&
         (getDataSize() == 0 || std::memcmp(mData, other.mData, getDataSize()) == 0);
}

// elementSize is both the distance between elements and the most that is written. For a 12-byte
// element, index 2 starts at byte 24. A write that would pass the end of the buffer is dropped
// whole.
template <class T> void OvAutoParameter::writeElement(const T& value, uint32_t index, uint32_t elementSize)
{
  // The write must fall inside the buffer: uint64 offsets cannot wrap.
  const uint64_t offset = uint64_t(elementSize) * index;
  // The smaller size wins, so the copy neither reads past the value nor spills into the next
  // element. A 12-byte vector put into a 16-byte element leaves its last four bytes unchanged.
  const uint64_t bytes = std::min<uint64_t>(sizeof(T), elementSize);
  if (mData == nullptr || offset + bytes > mSharedData->mDataSize)
    return;
  std::memcpy(mData + offset, &value, bytes);
}

// A number given in the other kind than the parameter holds is converted, as the field forms
// are: an integer parameter given 1.0f holds 1, not the float's bits (1065353216), and a float
// parameter given 3 holds 3.0 instead of keeping its value without a word.
void OvAutoParameter::setValue(int value, uint32_t index)
{
  // Vector, matrix and texture parameters ignore a single integer.
  if (getParameterType() == eInt)
    writeElement(int32_t(value), index, 4);
  else if (getParameterType() == eBoolean)
    writeElement(int32_t(value != 0 ? 1 : 0), index, 4);
  else if (getParameterType() == eFloat)
    writeElement(float(value), index, 4);
}

void OvAutoParameter::setValue(unsigned int value, uint32_t index)
{
  setValue(static_cast<int>(value), index);
}

void OvAutoParameter::setValue(float value, uint32_t index)
{
  switch (getParameterType()) {
  // Writing a float here would overwrite part of a texture pointer.
  case eTexture:
    break;
  case eInt: {
    // Towards zero, held at the ends of the range; a value that is no number gives 0.
    int32_t number = 0;
    // As a float, 2147483647 rounds up to 2147483648, the first value that does not fit. The
    // largest float below it is 2147483520, so the cast further down stays in range.
    if (value >= 2147483647.0f)
      number = std::numeric_limits<int32_t>::max();
    else if (value <= -2147483648.0f)
      number = std::numeric_limits<int32_t>::min();
    else if (value == value)
      number = int32_t(value);
    writeElement(number, index, 4);
    break;
  }
  case eBoolean:
    writeElement(int32_t(value != 0.0f ? 1 : 0), index, 4);
    break;
  // For vectors and matrices the index counts four-byte words, not elements. In an eVec2f array,
  // index 3 writes bytes 12 to 15, the second component of element 1.
  default:
    writeElement(value, index, 4);
    break;
  }
}

void OvAutoParameter::setValue(bool value, uint32_t index)
{
  switch (getParameterType()) {
  case eBoolean:
  case eInt:
    writeElement(int32_t(value ? 1 : 0), index, 4);
    break;
  case eFloat:
    writeElement(value ? 1.0f : 0.0f, index, 4);
    break;
  default:
    break;
  }
}

void OvAutoParameter::setValue(const OvVec2<int>& value, uint32_t index)
{
  // The stride is the size of the vector itself and the components are copied without conversion.
  // Textures are left out because the write would cover their pointers.
  const int32_t words[2] = {value.x, value.y};
  if (getParameterType() != eTexture)
    writeElement(words, index, 8);
}

void OvAutoParameter::setValue(const OvVec2<float>& value, uint32_t index)
{
  const float words[2] = {value.x, value.y};
  if (getParameterType() != eTexture)
    writeElement(words, index, 8);
}

void OvAutoParameter::setValue(const OvVec3<int>& value, uint32_t index)
{
  const int32_t words[3] = {value.x, value.y, value.z};
  if (getParameterType() != eTexture)
    writeElement(words, index, 12);
}

void OvAutoParameter::setValue(const OvVec3<float>& value, uint32_t index)
{
  const float words[3] = {value.x, value.y, value.z};
  // The stride comes from the parameter, so the vector is cut or left short to fit its element. An
  // eVec2f takes x and y, while an eVec4f takes three components and keeps its old fourth.
  const uint32_t elementSize = mSharedData->mElementSize;
  if (getParameterType() != eTexture && elementSize != 0)
    writeElement(words, index, elementSize);
}

void OvAutoParameter::setValue(const OvColor& value, uint32_t index)
{
  const float words[4] = {value.getRed(), value.getGreen(), value.getBlue(), value.getAlpha()};
  // In an eVec3f element the alpha is cut off, as 12 of the 16 bytes are copied; an eVec4f element
  // takes all four components.
  const uint32_t elementSize = mSharedData->mElementSize;
  if (getParameterType() != eTexture && elementSize != 0)
    writeElement(words, index, elementSize);
}

void OvAutoParameter::setValue(const OvMat3<float>& value, uint32_t index)
{
  float words[9];
  std::memcpy(words, value.getValue(), sizeof(words));
  if (getParameterType() != eTexture)
    writeElement(words, index, 36);
}

void OvAutoParameter::setValue(const OvMat4<float>& value, uint32_t index)
{
  float words[16];
  std::memcpy(words, value.getValue(), sizeof(words));
  if (getParameterType() != eTexture)
    writeElement(words, index, 64);
}

const OvGraphicsObject* OvAutoParameter::getTexture(uint32_t index) const
{
  // Another type, a missing buffer and an index past the end all answer null, just like an empty
  // slot, so callers cannot tell these cases apart.
  if (getParameterType() != eTexture || mData == nullptr || index >= getSize())
    return nullptr;
  const OvGraphicsObject* texture = nullptr;
  // The buffer is a plain byte array, so the pointer is copied out instead of being read through a
  // cast. With 8-byte pointers, slot 2 starts at byte 16.
  std::memcpy(&texture, mData + sizeof(void*) * size_t(index), sizeof(void*));
  return texture;
}

void OvAutoParameter::setValue(const OvGraphicsObject* texture, uint32_t index)
{
  if (getParameterType() != eTexture || mData == nullptr || index >= getSize())
    return;
  const OvGraphicsObject* old = getTexture(index);
  // Setting the same texture again must not reach the release below, which could end an object
  // that is still in use.
  if (old == texture)
    return;
  // The slot takes the new pointer and its reference before the old texture is let go. Whatever
  // runs while the old one is destroyed no longer finds it in this slot.
  std::memcpy(mData + sizeof(void*) * size_t(index), &texture, sizeof(void*));
  // boundary: texture values live as raw pointers in the parameter's data block.
  if (texture != nullptr)
    texture->addReference();
  if (old != nullptr) {
    old->removeReference();
    const_cast<OvGraphicsObject*>(old)->destroy(true);
  }
}

void OvAutoParameter::setValue(const OvField& field, uint32_t index)
{
  // Object fields are settled first. A null object clears a texture slot, and an object that is
  // not a graphics object falls through to the conversions below.
  if (field.getOvType() != nullptr) {
    OvFoundation::OvObject* object = field.toOvObject();
    if (object == nullptr || dynamic_cast<OvGraphicsObject*>(object) != nullptr) {
      setValue(static_cast<const OvGraphicsObject*>(dynamic_cast<OvGraphicsObject*>(object)), index);
      return;
    }
  }
  const OvParameterType type = getParameterType();
  bool ok = false;
  // Integers bypass the float path below, which would round large ones: 16777217 would become
  // 16777216.
  if (type == eInt || type == eBoolean) {
    const int64_t value = field.toInt(&ok);
    if (ok) {
      // The low 32 bits are kept, so 4294967297 is stored as 1.
      const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(value));
      writeElement(int32_t(type == eInt ? low : (low != 0 ? 1 : 0)), index, 4);
      return;
    }
  }
  const double number = field.toDouble(&ok);
  if (ok) {
    setValue(static_cast<float>(number), index);
    return;
  }
  // A field that converts to an integer but not to a double leaves the value as it is.
  field.toInt(&ok);
  if (ok)
    return;
  // The remaining kinds must match exactly, and a field of an unlisted type changes nothing.
  if (field.isOfType<bool>())
    setValue(field.getValue<bool>(), index);
  else if (field.isOfType<OvVec2<int>>())
    setValue(field.getValue<OvVec2<int>>(), index);
  else if (field.isOfType<OvVec2<float>>())
    setValue(field.getValue<OvVec2<float>>(), index);
  else if (field.isOfType<OvVec3<int>>())
    setValue(field.getValue<OvVec3<int>>(), index);
  else if (field.isOfType<OvVec3<float>>())
    setValue(field.getValue<OvVec3<float>>(), index);
  else if (field.isOfType<OvMat3<float>>())
    setValue(field.getValue<OvMat3<float>>(), index);
  else if (field.isOfType<OvMat4<float>>())
    setValue(field.getValue<OvMat4<float>>(), index);
  else if (field.isOfType<OvColor>())
    setValue(field.getValue<OvColor>(), index);
}

void OvAutoParameter::setValue(const OvAutoParameter& other)
{
  if (other.getParameterType() == eTexture) {
    // Textures are set one by one so that each pointer is counted. If this parameter does not hold
    // textures, the calls have no effect.
    for (uint32_t i = 0; i < std::min(getSize(), other.getSize()); ++i)
      setValue(other.getTexture(i), i);
    return;
  }
  // Bytes mean the same thing only under the same type. When the counts differ, the shorter length
  // is copied and the other elements keep their values.
  if (other.getParameterType() == getParameterType() && mData != nullptr && other.mData != nullptr)
    std::memcpy(mData, other.mData, std::min(getDataSize(), other.getDataSize()));
}

OvField OvAutoParameter::getValueAsOvField(uint32_t index) const
{
  const OvAutoParameterSharedData& shared = *mSharedData;
  const uint64_t offset = uint64_t(shared.mElementSize) * index;
  // An index past the end gives an empty field, as does a parameter without a buffer.
  if (mData == nullptr || index >= shared.mSize || offset + shared.mElementSize > shared.mDataSize)
    return OvField();
  const unsigned char* element = mData + offset;
  auto word = [element](unsigned k) {
    float value;
    std::memcpy(&value, element + 4 * k, 4);
    return value;
  };
  auto integer = [element](unsigned k) {
    int32_t value;
    std::memcpy(&value, element + 4 * k, 4);
    return value;
  };
  switch (shared.mParameterType) {
  case eInt:
    return OvField(int(integer(0)));
  case eFloat:
    // Three or four floats flagged as a colour are read as one colour at index 0. Floats 0.2, 0.4
    // and 0.6 give that colour with alpha 1. Other indices still give their single float.
    if (shared.mIsColor && index == 0 && (shared.mSize == 3 || shared.mSize == 4)) {
      const float* all = reinterpret_cast<const float*>(mData);
      return OvField(OvColor(all[0], all[1], all[2], shared.mSize == 4 ? all[3] : 1.0f));
    }
    return OvField(word(0));
  case eVec2i:
    return OvField(OvVec2<int>(integer(0), integer(1)));
  case eVec2f:
    return OvField(OvVec2<float>(word(0), word(1)));
  case eVec3i:
    return OvField(OvVec3<int>(integer(0), integer(1), integer(2)));
  case eVec3f:
    if (shared.mIsColor)
      return OvField(OvColor(word(0), word(1), word(2), 1.0f));
    return OvField(OvVec3<float>(word(0), word(1), word(2)));
  // Four floats have a field form only when flagged as a colour. Otherwise the field is empty, as
  // it is for eVec4i in the default case.
  case eVec4f:
    if (shared.mIsColor)
      return OvField(OvColor(word(0), word(1), word(2), word(3)));
    return OvField();
  case eMat3f:
    return OvField(matrixFrom<OvMat3<float>>(element, 3));
  case eMat4f:
    return OvField(matrixFrom<OvMat4<float>>(element, 4));
  case eTexture:
    return OvField(static_cast<OvFoundation::OvObject*>(const_cast<OvGraphicsObject*>(getTexture(index))));
  case eBoolean:
    return OvField(integer(0) != 0);
  default:
    return OvField();
  }
}

void OvAutoParameter::initializeTexture()
{
  if (mData != nullptr)
    std::memset(mData, 0, getDataSize());
}

void OvAutoParameter::initializeBoolean(const double* values, size_t n)
{
  const uint32_t size = getSize();
  for (uint32_t k = 0; k < size; ++k) {
    bool value = false;
    // With one value per element each is truncated first, so 0.5 is false. Otherwise the first
    // value is compared with 0.0 and applied to all elements, and an empty list gives false.
    if (n == size)
      value = truncateToInt(values[k]) != 0;
    else if (n > 0)
      value = values[0] != 0.0;
    writeElement(int32_t(value ? 1 : 0), k, 4);
  }
}

void OvAutoParameter::initializeVector(const double* values, size_t n)
{
  const OvAutoParameterSharedData& shared = *mSharedData;
  const uint32_t size = shared.mSize;
  const bool isFloat =
      shared.mParameterType == eVec2f || shared.mParameterType == eVec3f || shared.mParameterType == eVec4f;
  // The comparisons rely on the vector types being declared in rising order of component count.
  const unsigned components = shared.mParameterType <= eVec2f ? 2 : (shared.mParameterType <= eVec3f ? 3 : 4);
  // The template fills elements when the list does not match the whole array. Vectors of two or
  // three components take what is given and pad with 0; vectors of four take it only from a list
  // of at least four values, and otherwise stay 0.
  double templ[4] = {0, 0, 0, 0};
  if (components < 4)
    for (unsigned c = 0; c < components && c < n; ++c)
      templ[c] = values[c];
  else if (n >= 4)
    for (unsigned c = 0; c < 4; ++c)
      templ[c] = values[c];
  // An eVec2f array of 3 with six defaults gives element 1 the values at 2 and 3. With two
  // defaults, all three elements get the same pair.
  const bool elementWise = uint64_t(n) == uint64_t(components) * size;
  for (uint32_t k = 0; k < size; ++k) {
    unsigned char bytes[16];
    for (unsigned c = 0; c < components; ++c) {
      const double v = elementWise ? values[size_t(components) * k + c] : templ[c];
      if (isFloat) {
        const float f = static_cast<float>(v);
        std::memcpy(bytes + 4 * c, &f, 4);
      } else {
        const int32_t i = truncateToInt(v);
        std::memcpy(bytes + 4 * c, &i, 4);
      }
    }
    const uint64_t offset = uint64_t(components) * 4 * k;
    if (mData != nullptr && offset + components * 4 <= shared.mDataSize)
      std::memcpy(mData + offset, bytes, components * 4);
  }
}

void OvAutoParameter::initializeMatrix(const double* values, size_t n)
{
  const OvAutoParameterSharedData& shared = *mSharedData;
  const uint32_t size = shared.mSize;
  const unsigned count = shared.mParameterType == eMat3f ? 9 : 16;
  float templ[16];
  for (unsigned c = 0; c < count; ++c)
    templ[c] = 0.0f;
  const unsigned order = count == 9 ? 3 : 4;
  // The diagonal of the identity lies at 0, 4 and 8 for order 3, and at 0, 5, 10 and 15 for order
  // 4.
  for (unsigned d = 0; d < order; ++d)
    templ[d * (order + 1)] = 1.0f;
  // A single complete matrix replaces the identity for all elements. A list that fits neither one
  // matrix nor the whole array is ignored, so the identity stays.
  if (n == count)
    for (unsigned c = 0; c < count; ++c)
      templ[c] = static_cast<float>(values[c]);
  // Two eMat3f elements with 18 defaults get values 0 to 8 and 9 to 17.
  const bool elementWise = uint64_t(n) == uint64_t(count) * size;
  for (uint32_t k = 0; k < size; ++k) {
    float element[16];
    for (unsigned c = 0; c < count; ++c)
      element[c] = elementWise ? static_cast<float>(values[size_t(count) * k + c]) : templ[c];
    const uint64_t offset = uint64_t(count) * 4 * k;
    if (mData != nullptr && offset + count * 4 <= shared.mDataSize)
      std::memcpy(mData + offset, element, count * 4);
  }
}

void OvAutoParameter::initialize(bool allocate)
{
  // The buffer has to exist before the defaults are written, or writeElement() would drop them.
  // Without allocation, the defaults overwrite the values in the current buffer.
  if (allocate)
    allocateData();
  OvAutoParameterSharedData& shared = *mSharedData;
  const std::string& metaData = shared.mMetaData;
  shared.mTrackedStateValue = OvMetaDataHelper::getStringValue(metaData, "tracked_state_value", std::string());
  const std::string stateName = OvMetaDataHelper::getStringValue(metaData, "tracked_state", "None");
  // A state id of -1 marks a parameter that follows no device state.
  shared.mTrackedStateId = stateName == "None" ? -1 : OvState::checkAndGetStateId(stateName, this);
  std::vector<double> values;
  OvMetaDataHelper::getNumericValues(metaData, "default", values);
  const size_t n = values.size();
  const uint32_t size = shared.mSize;
  auto semanticFromValue = [&]() {
    shared.mTextureSemantic =
        addOrRetrieveSemantic(OvMetaDataHelper::getStringValue(metaData, "tracked_state_value", "User"));
  };
  auto colorFlag = [&]() {
    shared.mIsColor = OvMetaDataHelper::getStringValue(metaData, "reinterpret_type", std::string()) == "OvColor";
  };
  // One default per element is used as given; otherwise the first serves all. For three elements,
  // the defaults 1, 2, 3 stay apart, while 1, 2 gives 1, 1, 1.
  auto scalar = [&](uint32_t k) { return n == size ? values[k] : (n > 0 ? values[0] : 0.0); };
  switch (shared.mParameterType) {
  case eInt:
    // tracked_state_value is taken as a semantic name only under the state that matches the type,
    // here and in the texture and boolean cases. Under other states the semantic is left alone.
    if (shared.mTrackedStateId == cTextureChannelState)
      semanticFromValue();
    for (uint32_t k = 0; k < size; ++k)
      writeElement(truncateToInt(scalar(k)), k, 4);
    break;
  case eFloat:
    if (size == 3 || size == 4)
      colorFlag();
    for (uint32_t k = 0; k < size; ++k)
      writeElement(static_cast<float>(scalar(k)), k, 4);
    break;
  case eVec2i:
  case eVec2f:
  case eVec3i:
  case eVec3f:
  case eVec4i:
  case eVec4f:
    if (shared.mParameterType == eVec3f || shared.mParameterType == eVec4f)
      colorFlag();
    initializeVector(values.data(), n);
    break;
  case eMat3f:
  case eMat4f:
    initializeMatrix(values.data(), n);
    break;
  case eTexture:
    if (shared.mTrackedStateId == cTextureSemanticState)
      semanticFromValue();
    initializeTexture();
    break;
  case eBoolean:
    if (shared.mTrackedStateId == cHasTextureSemanticState)
      semanticFromValue();
    initializeBoolean(values.data(), n);
    break;
  default:
    break;
  }
}

void OvAutoParameter::initializeDefine(bool allocate)
{
  const std::string stateName = OvMetaDataHelper::getStringValue(getMetaData(), "tracked_state", "None");
  // A define that tracks nothing, or a state without a description, is a float.
  OvParameterType type = eFloat;
  if (stateName != "None")
    if (const OvState::OvStateElement* element = OvState::getStateDescription(stateName))
      type = element->type;
  // The textures have to go while the type still says eTexture, because releaseTextures() tests
  // it.
  if (type != mSharedData->mParameterType)
    releaseTextures();
  mSharedData->mParameterType = type;
  initialize(allocate);
}

void OvAutoParameter::setParameterOnUnit(OvProgramUnit& unit, const OvMetaProgram&, const OvProgramParameter*) const
{
  // Without a valid handle there is no place in the program to send the value to.
  if (getHandle() == cInvalidHandle)
    return;
  if (isTracked()) {
    // The program holds the value the same upload sent, and its sources are unchanged.
    if (unit.isHoldingTrackedValues() && OvState::followsDeviceState(getTrackedStateId()))
      return;
    // The state writes its current value into this parameter just before the upload, which is why
    // the const is cast away. With no current device, the value already held is sent.
    if (const OvGraphicsDevice* device = OvGraphicsDeviceManager::get()->getCurrent())
      device->getState().getStateById(getTrackedStateId(), const_cast<OvAutoParameter*>(this), 0);
  }
  unit.setParameterValue(*this);
}

// read() expects these fields in this order. dataSizeField holds the element count and not the
// bytes: three eVec3f elements store 3 there and 36 bytes in dataField.
OvStream& OvAutoParameter::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvProgramParameter::write(stream);
  const uint32_t type = static_cast<uint32_t>(getParameterType());
  stream.beginField("parameterTypeField");
  // The invalid type of a default-constructed parameter has no name in the table, so it is written
  // as the first type.
  stream.writeEnum(type < eNbParameterTypes ? type : 0, gParameterTypeNames);
  stream.endField();
  stream.beginField("dataSizeField");
  stream << static_cast<unsigned int>(getSize());
  stream.endField();
  stream.beginField("metaDataField");
  stream.writeQuotedString(getMetaData());
  stream.endField();
  stream.beginField("dataField");
  // Texture pointers mean nothing outside this process, so null takes their place.
  if (getParameterType() == eTexture || mData == nullptr)
    stream.writeNull();
  else
    stream.writeData(mData, getDataSize());
  stream.endField();
  return stream;
}

OvStream& OvAutoParameter::read(OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  OvProgramParameter::read(stream);
  // Version 0 streams hold nothing past the base part, so the parameter keeps its description and
  // value.
  if (version == 0)
    return stream;
  // The read description replaces the shared one for this parameter alone.
  mSharedData = new OvAutoParameterSharedData(*mSharedData);
  if (stream.readField("parameterTypeField")) {
    uint32_t type = 0;
    if (stream.readEnum(gParameterTypeNames, eNbParameterTypes, type) && type < eNbParameterTypes) {
      releaseTextures();
      mSharedData->mParameterType = static_cast<OvParameterType>(type);
    }
    stream.endField();
  }
  if (stream.readField("dataSizeField")) {
    unsigned int size = mSharedData->mSize;
    stream >> size;
    // A stored count is trusted only as far as a uniform array can reach.
    if (size > cMaxStoredElements)
      OvFoundation::OvException::create("OvAutoParameter::read() : the element count " + std::to_string(size) +
                                        " of '" + getParameterName() + "' is too large; the parameter keeps " +
                                        std::to_string(mSharedData->mSize) + ".");
    else
      mSharedData->mSize = size;
    stream.endField();
  }
  if (stream.readField("metaDataField")) {
    stream.readQuotedString(mSharedData->mMetaData);
    stream.endField();
  }
  // Type, count and metadata are known by now, so the buffer gets its size and its defaults here.
  // The stored bytes then replace the defaults, which stay in place if the stream has no
  // dataField.
  initialize(true);
  if (stream.readField("dataField")) {
    if (getParameterType() == eTexture || mData == nullptr)
      stream.readNull();
    else
      stream.readData(mData, getDataSize());
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvAutoParameter, "OvAutoParameter", OvProgramParameter, 1)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvAutoParameter; });
}
