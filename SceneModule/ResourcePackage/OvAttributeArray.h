#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "ResourcePackage/OvAttributeFormat.h"

#include <cstdint>
#include <cstring>

namespace OvGraphics {

// A typed, strided view over memory that its owning buffer allocates and frees: reads and
// writes elements as numbers of any base type, converts them, swaps their byte order and
// streams them. Reading from a stream fills only the elements the view already has.
class OV_SCENE_API OvAttributeArray : public OvGraphicsObject
{
public:
  // A position in the array; components are read and written raw, by index, without
  // conversion (the caller keeps the index inside the element).
  class OV_SCENE_API OvIterator
  {
  public:
    OvIterator() = default;
    OvIterator(unsigned char* data, uint32_t stride, OvFoundation::OvBaseType baseType)
      : mData(data)
      , mStride(stride)
      , mBaseType(baseType)
    {
    }

    OvIterator& operator++()
    {
      mData += mStride;
      return *this;
    }
    OvIterator operator++(int)
    {
      OvIterator previous = *this;
      mData += mStride;
      return previous;
    }
    OvIterator& operator+=(unsigned n)
    {
      mData += static_cast<size_t>(n) * mStride;
      return *this;
    }
    bool operator==(const OvIterator& other) const { return mData == other.mData; }
    bool operator!=(const OvIterator& other) const { return mData != other.mData; }

    unsigned char* getData() const { return mData; }
    uint32_t getStride() const { return mStride; }
    OvFoundation::OvBaseType getBaseType() const { return mBaseType; }

    bool getBoolean(unsigned i) const { return get<uint8_t>(i) != 0; }
    char getChar(unsigned i) const { return get<char>(i); }
    uint8_t getByte(unsigned i) const { return get<uint8_t>(i); }
    uint8_t getUInt8(unsigned i) const { return get<uint8_t>(i); }
    int8_t getInt8(unsigned i) const { return get<int8_t>(i); }
    int16_t getInt16(unsigned i) const { return get<int16_t>(i); }
    uint16_t getUInt16(unsigned i) const { return get<uint16_t>(i); }
    int32_t getInt(unsigned i) const { return get<int32_t>(i); }
    int32_t getInt32(unsigned i) const { return get<int32_t>(i); }
    uint32_t getUInt(unsigned i) const { return get<uint32_t>(i); }
    uint32_t getUInt32(unsigned i) const { return get<uint32_t>(i); }
    float getFloat(unsigned i) const { return get<float>(i); }
    double getDouble(unsigned i) const { return get<double>(i); }
    void setBoolean(bool value, unsigned i) { set<uint8_t>(value ? 1 : 0, i); }
    void setByte(uint8_t value, unsigned i) { set(value, i); }
    void setChar(char value, unsigned i) { set(value, i); }
    void setInt8(int8_t value, unsigned i) { set(value, i); }
    void setUInt8(uint8_t value, unsigned i) { set(value, i); }
    void setInt16(int16_t value, unsigned i) { set(value, i); }
    void setUInt16(uint16_t value, unsigned i) { set(value, i); }
    void setInt(int32_t value, unsigned i) { set(value, i); }
    void setInt32(int32_t value, unsigned i) { set(value, i); }
    void setUInt(uint32_t value, unsigned i) { set(value, i); }
    void setUInt32(uint32_t value, unsigned i) { set(value, i); }
    void setFloat(float value, unsigned i) { set(value, i); }
    void setDouble(double value, unsigned i) { set(value, i); }

    // Component i converted by the base type.
    float convertFloat(unsigned i) const;
    int convertInt(unsigned i) const;

  private:
    template <class T> T get(unsigned i) const
    {
      T value;
      std::memcpy(&value, mData + static_cast<size_t>(i) * sizeof(T), sizeof(T));
      return value;
    }
    template <class T> void set(T value, unsigned i)
    {
      std::memcpy(mData + static_cast<size_t>(i) * sizeof(T), &value, sizeof(T));
    }

    unsigned char* mData = nullptr;
    uint32_t mStride = 0;
    OvFoundation::OvBaseType mBaseType = OvFoundation::Byte;
  };

  OvAttributeArray();
  explicit OvAttributeArray(const OvAttributeFormat& format);

  const OvAttributeFormat& getAttributeFormat() const { return mAttributeFormat; }
  uint32_t getNbElements() const { return mNbElements; }
  uint32_t getStride() const { return mBegin.getStride(); }
  const OvIterator& getBegin() const { return mBegin; }
  const OvIterator& getEnd() const { return mEnd; }
  int32_t getSemantic() const { return mSemantic; }
  void setSemantic(int32_t semantic) { mSemantic = semantic; }
  int32_t deduceSemantic() const { return static_cast<int32_t>(mAttributeFormat.getAttributeType()); }

  unsigned char* operator[](unsigned i) { return mData + static_cast<size_t>(getStride()) * i; }
  const unsigned char* operator[](unsigned i) const { return mData + static_cast<size_t>(getStride()) * i; }
  OvIterator getIterator(unsigned i) const
  {
    OvIterator it = mBegin;
    it += i;
    return it;
  }

  float getAsFloat(unsigned element, unsigned component) const { return getIterator(element).convertFloat(component); }
  int getAsInt(unsigned element, unsigned component) const { return getIterator(element).convertInt(component); }

  // Reverses the bytes of every component of every element (one-byte types are left alone).
  void swapDataEndianity();

  static OvAttributeArray* cast(OvFoundation::OvObject* object);
  OV_CLASS_REGISTRATION(OvAttributeArray)

  ~OvAttributeArray() override;

  // The owning buffer calls it whenever its memory moves or its element count changes.
  void update(unsigned char* data, uint32_t nbElements, uint32_t stride);
  // Only the count changes: the memory and the stride stay those of the last update, which
  // held data.
  void setNbElements(uint32_t nbElements)
  {
    mNbElements = nbElements;
    mEnd = mBegin;
    mEnd += nbElements;
  }

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  unsigned char* mData = nullptr;
  OvAttributeFormat mAttributeFormat;
  int32_t mSemantic = 0;
  uint32_t mNbElements = 0;
  OvIterator mBegin;
  OvIterator mEnd;
};

} // namespace OvGraphics
