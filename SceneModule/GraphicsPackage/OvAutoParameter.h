#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "ObjectPackage/OvRCPointer.h"

#include <cstdint>
#include <string>

namespace OvFoundation {
class OvColor;
class OvField;
template <class T> class OvVec2;
template <class T> class OvVec3;
template <class T> class OvMat3;
template <class T> class OvMat4;
} // namespace OvFoundation

namespace OvGraphics {

// One uniform (or compile-time define) of a GLSL program: a typed array of values packed
// in the layout the glUniform*v calls take, the metadata text of the source, and optionally
// a tracked device state copied in before each upload. Copies share the description.
// Texture slots hold one reference on their graphics object.
class OV_SCENE_API OvAutoParameter : public OvProgramParameter
{
public:
  enum OvParameterType : int32_t
  {
    eInt = 0,
    eFloat,
    eVec2i,
    eVec2f,
    eVec3i,
    eVec3f,
    eVec4i,
    eVec4f,
    eMat3f,
    eMat4f,
    eTexture,
    eBoolean,
    eNbParameterTypes
  };

  // The description shared by a parameter and all its copies.
  class OV_SCENE_API OvAutoParameterSharedData : public OvFoundation::OvReferenceCounted
  {
  public:
    OvAutoParameterSharedData(OvParameterType type, uint32_t size)
      : mParameterType(type)
      , mSize(size)
    {
    }
    OvAutoParameterSharedData(const OvAutoParameterSharedData& other);
    OvAutoParameterSharedData& operator=(const OvAutoParameterSharedData& other);

    OvParameterType mParameterType;
    uint32_t mElementSize = 0;
    uint32_t mDataSize = 0;
    uint32_t mSize;
    std::string mMetaData;
    bool mIsColor = false;
    uint32_t mTextureSemantic = 0;
    std::string mTrackedStateValue;
    int32_t mTrackedStateId = -1;
  };

  OvAutoParameter(OvParameterType type, uint32_t size);
  ~OvAutoParameter() override;
  // A copy is a new parameter (clone): assigning one would share the values' buffer, freed twice.
  OvAutoParameter& operator=(const OvAutoParameter&) = delete;
  OvProgramParameter* clone() const override { return new OvAutoParameter(*this); }

  OvParameterType getParameterType() const { return mSharedData->mParameterType; }
  uint32_t getSize() const { return mSharedData->mSize; }
  uint32_t getDataSize() const { return mSharedData->mDataSize; }
  const unsigned char* getData() const { return mData; }
  const std::string& getMetaData() const { return mSharedData->mMetaData; }
  // Stored only when the text is valid metadata.
  void setMetaData(const std::string& text);
  int32_t getTrackedStateId() const { return mSharedData->mTrackedStateId; }
  bool isTracked() const { return mSharedData->mTrackedStateId != -1; }
  const std::string& getTrackedStateValueString() const { return mSharedData->mTrackedStateValue; }
  uint32_t getTextureSemantic() const { return mSharedData->mTextureSemantic; }
  bool isColor() const { return mSharedData->mIsColor; }

  // Copies at most the buffer size.
  void setData(const unsigned char* bytes, uint32_t count);
  bool isEqual(const OvAutoParameter& other) const;

  // Element writes; an index at or above the size changes nothing.
  void setValue(int value, uint32_t index);
  void setValue(unsigned int value, uint32_t index);
  void setValue(float value, uint32_t index);
  void setValue(bool value, uint32_t index);
  void setValue(const OvFoundation::OvVec2<int>& value, uint32_t index);
  void setValue(const OvFoundation::OvVec2<float>& value, uint32_t index);
  void setValue(const OvFoundation::OvVec3<int>& value, uint32_t index);
  void setValue(const OvFoundation::OvVec3<float>& value, uint32_t index);
  void setValue(const OvFoundation::OvColor& value, uint32_t index);
  void setValue(const OvFoundation::OvMat3<float>& value, uint32_t index);
  void setValue(const OvFoundation::OvMat4<float>& value, uint32_t index);
  // Texture slot: the new object gains a reference, the old one is released.
  void setValue(const OvGraphicsObject* texture, uint32_t index);
  void setValue(const OvFoundation::OvField& value, uint32_t index);
  // Every element of a parameter of the same type and size.
  void setValue(const OvAutoParameter& other);

  // Element `index` as a field; an empty field for types without a field form or an index
  // at or above the size.
  OvFoundation::OvField getValueAsOvField(uint32_t index) const;
  const OvGraphicsObject* getTexture(uint32_t index) const;

  // Allocates (when asked), resolves the tracked state and writes the metadata defaults.
  void initialize(bool allocate);
  // As initialize, with the type of the tracked state (eFloat when untracked).
  void initializeDefine(bool allocate);

  // Refreshes a tracked value and uploads, when the handle is valid.
  void setParameterOnUnit(OvProgramUnit& unit, const OvMetaProgram& metaProgram,
                          const OvProgramParameter* other) const override;

  static OvAutoParameter* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvAutoParameter*>(object); }
  OV_CLASS_REGISTRATION(OvAutoParameter)

  static uint32_t getElementSize(OvParameterType type);

protected:
  OvAutoParameter();
  OvAutoParameter(const OvAutoParameter& other);

  void allocateData();
  void initializeBoolean(const double* values, size_t count);
  // The defaults of a vector or matrix parameter: one value list for every element, or the
  // same value list (a matrix's, the identity without one) for each.
  void initializeVector(const double* values, size_t count);
  void initializeMatrix(const double* values, size_t count);
  void initializeTexture();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  template <class T> void writeElement(const T& value, uint32_t index, uint32_t elementSize);
  void releaseTextures();

  OvFoundation::OvRCPointer<OvAutoParameterSharedData> mSharedData;
  unsigned char* mData;
};
OV_SCENE_API extern const char* gParameterTypeNames[];

} // namespace OvGraphics
