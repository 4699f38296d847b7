/*
 * Describes a vertex attribute whose meaning comes from metadata text. setMetaData() stores the
 * text, then initialize() resolves its tracked state and turns the state value into a texture
 * semantic or a vertex attribute semantic number. Any other state leaves the attribute untracked,
 * with a state id of -1.
 */
#include "GraphicsPackage/OvAutoAttribute.h"

#include "GraphicsPackage/OvAutoParameter.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvState.h"
#include "ObjectPackage/OvMetaDataHelper.h"

#include <vector>

using namespace OvGraphics;
using OvFoundation::OvMetaDataHelper;

namespace {
const int cAttributeTextureSemanticState = 70;
const int cAttributeSemanticState = 71;
} // namespace

OvAutoAttribute::OvAutoAttribute()
  : OvAutoAttribute(1, 0)
{
}

OvAutoAttribute::OvAutoAttribute(OvParameterType type, uint32_t size)
  : mParameterType(type)
  , mSize(size)
  , mIsVertexAttribParamValid(false)
  , mTextureSemantic(0)
  , mVertexAttributeSemantic(0)
  , mTrackedStateId(-1)
{
}

OvAutoAttribute::OvAutoAttribute(const OvAutoAttribute& other)
  : OvProgramParameter(other)
  , mParameterType(other.mParameterType)
  , mSize(other.mSize)
  , mVertexAttribParam(other.mVertexAttribParam)
  , mIsVertexAttribParamValid(other.mIsVertexAttribParamValid)
  , mMetaData(other.mMetaData)
  , mTextureSemantic(other.mTextureSemantic)
  , mVertexAttributeSemantic(other.mVertexAttributeSemantic)
  , mTrackedStateId(other.mTrackedStateId)
{
  setHandle(other.getHandle());
}

void OvAutoAttribute::setMetaData(const std::string& text)
{
  if (OvMetaDataHelper::isValid(text))
    mMetaData = text;
}

uint32_t OvAutoAttribute::addOrRetrieveVertexAttributeSemantic(const std::string& name)
{
  // One list serves the whole process and is never shortened, so a number stays tied to its name.
  // Numbers start at 1, which leaves the constructor's 0 for no semantic: the first new name gets
  // 1, the second 2, and asking for the first again gives 1.
  static std::vector<std::string> names;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name)
      return static_cast<uint32_t>(i + 1);
  names.push_back(name);
  return static_cast<uint32_t>(names.size());
}

void OvAutoAttribute::initialize()
{
  const std::string name = OvMetaDataHelper::getStringValue(mMetaData, "tracked_state", "None");
  if (name == "None") {
    mTrackedStateId = -1;
    return;
  }
  mTrackedStateId = OvState::getStateId(name);
  if (mTrackedStateId == cAttributeTextureSemanticState) {
    // Texture semantics share the numbering of the automatic parameters.
    OvAutoParameter probe(OvAutoParameter::eInt, 1);
    // The temporary parameter tracks TextureChannel, the state for which an eInt parameter
    // resolves tracked_state_value as a semantic name.
    probe.setMetaData("tracked_state=TextureChannel;tracked_state_value=" +
                      OvMetaDataHelper::getStringValue(mMetaData, "tracked_state_value", "User") + ";");
    probe.initialize(true);
    mTextureSemantic = probe.getTextureSemantic();
  } else if (mTrackedStateId == cAttributeSemanticState) {
    mVertexAttributeSemantic = addOrRetrieveVertexAttributeSemantic(
        OvMetaDataHelper::getStringValue(mMetaData, "tracked_state_value", "Position"));
  } else {
    // A state that exists but is neither of the two semantic states does not count as tracking
    // here.
    mTrackedStateId = -1;
  }
}

OV_CLASS_DEFINITION(OvAutoAttribute, "OvAutoAttribute", OvProgramParameter, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvAutoAttribute; });
}
