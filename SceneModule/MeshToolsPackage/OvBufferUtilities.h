#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvBaseType.h"
#include "ResourcePackage/OvAttributeFormat.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace OvGraphics {

class OvAttributeArray;
class OvIndexBuffer;
class OvVertexBuffer;
class OvVertexFormat;

// Fixed to int: a method number of no name is a valid value, which the transforms pass over.
enum OvTransformAttributeMethod : int
{
  // The full matrix, translation included.
  eTransformAsPoint = 0,
  // The 3x3 part only.
  eTransformAsVector = 1
};

// A value converted to the storage type S: integers truncate toward zero and saturate at the
// limits of S, NaN gives 0.
template <class S, class T> S ovConvertElement(T value)
{
  if constexpr (std::is_floating_point<S>::value || !std::is_floating_point<T>::value) {
    return static_cast<S>(value);
  } else {
    if (std::isnan(value))
      return S(0);
    if (value <= T(std::numeric_limits<S>::lowest()))
      return std::numeric_limits<S>::lowest();
    if (value >= T(std::numeric_limits<S>::max()))
      return std::numeric_limits<S>::max();
    return static_cast<S>(value);
  }
}

// Typed access to packed elements of any storage type through the working type T (float or
// double). The accessor holds a data pointer only; element i is the i-th S from it.
template <class T, class T2> class OvTypeReadMemory
{
public:
  class OvBaseInnerAccess
  {
  public:
    virtual ~OvBaseInnerAccess() = default;
    virtual T read(unsigned int i) const = 0;
    virtual void write(unsigned int i, T value) = 0;
  };

  template <class A, class B, class S> class OvInnerAccess : public OvBaseInnerAccess
  {
  public:
    explicit OvInnerAccess(unsigned char* data)
      : mData(data)
    {
    }
    A read(unsigned int i) const override
    {
      S value;
      std::memcpy(&value, mData + sizeof(S) * i, sizeof(S));
      return static_cast<A>(value);
    }
    void write(unsigned int i, B value) override
    {
      const S stored = ovConvertElement<S>(value);
      std::memcpy(mData + sizeof(S) * i, &stored, sizeof(S));
    }

  private:
    unsigned char* mData;
  };

  // Int/Int32 int, UInt/UInt32 unsigned int, Char/Int8 char, Float float, Double double,
  // Int16 short, UInt16 unsigned short, every other type unsigned char.
  static std::unique_ptr<OvBaseInnerAccess> create(OvFoundation::OvBaseType type, unsigned char* data)
  {
    using namespace OvFoundation;
    switch (type) {
    case Int:
    case Int32:
      return std::make_unique<OvInnerAccess<T, T, int>>(data);
    case UInt:
    case UInt32:
      return std::make_unique<OvInnerAccess<T, T, unsigned int>>(data);
    case Char:
    case Int8:
      return std::make_unique<OvInnerAccess<T, T, char>>(data);
    case Float:
      return std::make_unique<OvInnerAccess<T, T, float>>(data);
    case Double:
      return std::make_unique<OvInnerAccess<T, T, double>>(data);
    case Int16:
      return std::make_unique<OvInnerAccess<T, T, short>>(data);
    case UInt16:
      return std::make_unique<OvInnerAccess<T, T, unsigned short>>(data);
    default:
      return std::make_unique<OvInnerAccess<T, T, unsigned char>>(data);
    }
  }
};

// Element start + i of destination = source[i] + offset, converted to the destination's type
// (sums wrap at its width; float sources truncate, negative and NaN ones read as 0). A
// destination shorter than start + the source count grows to it. Destination types UInt,
// UInt32, UInt8, UInt16 and Float take sources UInt, UInt32, UInt8, UInt16 and Float; other
// pairs copy nothing unless the types are equal and offset is 0 (a byte copy).
OV_SCENE_API void copyIndexBuffer(OvIndexBuffer& destination, const OvIndexBuffer& source, int offset,
                                  unsigned int start);
// The buffer holding the offset indices: the same one, or for UInt8 and UInt16 indices that
// would pass their width a new wider buffer (UInt16 or UInt32) of the same count and static
// flag, owned by the caller (the source then unchanged). Null, nothing changed, when UInt32
// indices would pass 4294967295 or when a negative offset would take an index below 0.
OV_SCENE_API OvIndexBuffer* offsetIndexBuffer(OvIndexBuffer& buffer, int offset);
// The largest index of UInt, UInt32, UInt8 and UInt16 buffers; for Float the largest value
// truncated (negative and NaN values ignored); 0 for other types and empty buffers.
OV_SCENE_API unsigned int getMaxIndex(const OvIndexBuffer& buffer);
// Appends every vertex of source, converting attribute by attribute (by attribute type) when
// the formats differ; destination attributes the source lacks, and extra components, are 0.
OV_SCENE_API void copyVertexBuffer(OvVertexBuffer& destination, const OvVertexBuffer& source);
// One attribute per attribute type met, in order of first appearance, of the larger base type
// (the first on a tie) and the larger component count; null for no attributes.
OV_SCENE_API OvVertexFormat* computeUnion(const std::vector<const OvVertexFormat*>& formats);
// Applies the transform to every attribute array of each listed type, in list order, inside
// one write lock of the buffer. Always true.
OV_SCENE_API bool transformAttributeArray(
    OvVertexBuffer& buffer, const OvFoundation::OvMat4<float>& matrix,
    const std::vector<std::pair<OvAttributeFormat::OvAttributeType, OvTransformAttributeMethod>>& attributes);
// Transforms the first three components of every element (missing ones read 0; a fourth is
// kept), written back in the array's type (integers truncated). False, untouched, for Boolean,
// Int64 and UInt64 arrays.
OV_SCENE_API bool applyTransformOnAttribute(OvAttributeArray& array, const OvFoundation::OvMat4<float>& matrix,
                                            OvTransformAttributeMethod method);

} // namespace OvGraphics
