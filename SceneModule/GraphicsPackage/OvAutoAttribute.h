#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvProgramParameter.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

// One vertex input of a linked program: type code, array size, metadata and the semantic
// that decides which vertex array feeds it. Owned by its meta program.
class OV_SCENE_API OvAutoAttribute : public OvProgramParameter
{
public:
  // Numbered like the automatic parameter types up to 9.
  typedef int32_t OvParameterType;

  struct OvVertexAttribParam
  {
    OvVertexAttribParam() = default;
    OvVertexAttribParam(uint32_t size, int32_t type, bool normalized, const unsigned char* pointer)
      : mSize(size)
      , mType(type)
      , mNormalized(normalized)
      , mPointer(pointer)
    {
    }
    uint32_t mSize = 0;
    int32_t mType = 4;
    bool mNormalized = false;
    const unsigned char* mPointer = reinterpret_cast<const unsigned char*>(~uintptr_t(0));
  };

  OvAutoAttribute(OvParameterType type, uint32_t size);
  OvProgramParameter* clone() const override { return new OvAutoAttribute(*this); }

  // Resolves the tracked state and the semantic from the metadata.
  void initialize();
  // Stored only when the text is valid metadata.
  void setMetaData(const std::string& text);
  void setVertexAttribParam(const OvVertexAttribParam& param)
  {
    mVertexAttribParam = param;
    mIsVertexAttribParamValid = true;
  }
  const OvVertexAttribParam& getVertexAttribParam() const { return mVertexAttribParam; }
  bool isVertexAttribParamValid() const { return mIsVertexAttribParamValid; }
  const std::string& getMetaData() const { return mMetaData; }
  OvParameterType getParameterType() const { return mParameterType; }
  uint32_t getSize() const { return mSize; }
  uint32_t getTextureSemantic() const { return mTextureSemantic; }
  uint32_t getVertexAttributeSemantic() const { return mVertexAttributeSemantic; }
  int32_t getTrackedStateId() const { return mTrackedStateId; }
  bool isTracked() const { return mTrackedStateId != -1; }

  static OvAutoAttribute* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvAutoAttribute*>(object); }
  OV_CLASS_REGISTRATION(OvAutoAttribute)

  // Vertex-attribute semantics by name, numbered from 1 in order of first use.
  static uint32_t addOrRetrieveVertexAttributeSemantic(const std::string& name);

protected:
  OvAutoAttribute();
  OvAutoAttribute(const OvAutoAttribute& other);

private:
  OvParameterType mParameterType;
  uint32_t mSize;
  OvVertexAttribParam mVertexAttribParam;
  bool mIsVertexAttribParamValid;
  std::string mMetaData;
  uint32_t mTextureSemantic;
  uint32_t mVertexAttributeSemantic;
  int32_t mTrackedStateId;
};

} // namespace OvGraphics
