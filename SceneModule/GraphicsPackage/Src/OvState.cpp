#include "GraphicsPackage/OvState.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ViewPackage/OvFrameBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace OvGraphics;
typedef OvAutoParameter P;

const char* const OvState::cPreviousPass = "PreviousPass";
std::vector<OvState::OvStateElement*> OvState::msStateVector;
std::map<std::string, int> OvState::msNameToIdMap;
unsigned OvState::msUserStateCount = 0;

namespace {

struct TrackedState
{
  const char* name;
  P::OvParameterType type;
};

const TrackedState gTrackedStates[OvState::cNbTrackedStates] = {
    {"FrameTime", P::eFloat},
    {"SceneTime", P::eFloat},
    {"GlobalTime", P::eFloat},
    {"UpdateCount", P::eInt},
    {"CanvasWidth", P::eInt},
    {"CanvasHeight", P::eInt},
    {"FrameSize", P::eVec2f},
    {"ProjectionPerspective", P::eBoolean},
    {"ModelMatrix", P::eMat4f},
    {"ViewMatrix", P::eMat4f},
    {"InverseViewMatrix", P::eMat4f},
    {"ModelViewMatrix", P::eMat4f},
    {"InverseModelViewMatrix", P::eMat4f},
    {"TransposeModelViewMatrix", P::eMat4f},
    {"InverseTransposeModelViewMatrix", P::eMat4f},
    {"NormalMatrix", P::eMat3f},
    {"ProjectionMatrix", P::eMat4f},
    {"InverseProjectionMatrix", P::eMat4f},
    {"TransposeProjectionMatrix", P::eMat4f},
    {"InverseTransposeProjectionMatrix", P::eMat4f},
    {"AmbientColor", P::eVec4f},
    {"NearPlane", P::eFloat},
    {"FarPlane", P::eFloat},
    {"NearFarPlane", P::eVec2f},
    {"CameraPosition", P::eVec3f},
    {"LightParameters", P::eVec4f},
    {"LightCount", P::eInt},
    {"LightType", P::eInt},
    {"PackedKey", P::eInt},
    {"Packed4LightType", P::eInt},
    {"PackedLightType", P::eInt},
    {"LightPosition", P::eVec3f},
    {"LightPositionObjectSpace", P::eVec3f},
    {"LightPositionViewSpace", P::eVec3f},
    {"LightDirection", P::eVec3f},
    {"LightDirectionObjectSpace", P::eVec3f},
    {"LightDirectionViewSpace", P::eVec3f},
    {"LightCutOff", P::eFloat},
    {"LightCosCutOff", P::eFloat},
    {"LightIntensity", P::eFloat},
    {"LightBeamWidth", P::eFloat},
    {"LightAttenuation", P::eVec3f},
    {"LightAmbientColor", P::eVec4f},
    {"LightDiffuseColor", P::eVec4f},
    {"LightSpecularColor", P::eVec4f},
    {"ShadowCasterLightCount", P::eInt},
    {"LightShadowModelViewProjBiasMatrix", P::eMat4f},
    {"LightShadowMap", P::eTexture},
    {"LightShadowMapPixelOffset", P::eVec2f},
    {"MaterialParameters", P::eVec4f},
    {"MaterialSpecular", P::eVec4f},
    {"MaterialDiffuse", P::eVec4f},
    {"MaterialEmissive", P::eVec4f},
    {"MaterialAmbient", P::eVec4f},
    {"MaterialOpacity", P::eFloat},
    {"MaterialShininess", P::eFloat},
    {"MaterialSpecularIntensity", P::eFloat},
    {"MaterialReflectionFactor", P::eFloat},
    {"MaterialOpacityShininessSpecularIntensityReflectionFactorPacked", P::eVec4f},
    {"MaterialColorTrackMode", P::eInt},
    {"FogState", P::eInt},
    {"FogMode", P::eInt},
    {"FogDensity", P::eFloat},
    {"FogStartDistance", P::eFloat},
    {"FogEndDistance", P::eFloat},
    {"FogColor", P::eVec4f},
    {"FogDensityStartEndDistancePacked", P::eVec3f},
    {"TextureSemantic", P::eTexture},
    {"HasTextureSemantic", P::eBoolean},
    {"TextureChannel", P::eInt},
    {"AttributeTextureSemantic", P::eInt},
    {"AttributeSemantic", P::eInt},
    {"PassColorBuffer0", P::eTexture},
    {"PassColorBuffer1", P::eTexture},
    {"PassColorBuffer2", P::eTexture},
    {"PassColorBuffer3", P::eTexture},
    {"PassColorBuffer4", P::eTexture},
    {"PassColorBuffer5", P::eTexture},
    {"PassColorBuffer6", P::eTexture},
    {"PassColorBuffer7", P::eTexture},
    {"PassDepthBuffer", P::eTexture},
    {"PassStencilBuffer", P::eTexture},
    {"HasPassColorBuffer0", P::eBoolean},
    {"HasPassColorBuffer1", P::eBoolean},
    {"HasPassColorBuffer2", P::eBoolean},
    {"HasPassColorBuffer3", P::eBoolean},
    {"HasPassColorBuffer4", P::eBoolean},
    {"HasPassColorBuffer5", P::eBoolean},
    {"HasPassColorBuffer6", P::eBoolean},
    {"HasPassColorBuffer7", P::eBoolean},
    {"HasPassDepthBuffer", P::eBoolean},
    {"HasPassStencilBuffer", P::eBoolean},
    {"BayerMap", P::eTexture},
    {"LODFadeMode", P::eInt},
    {"LODFadeValue", P::eFloat},
};

// Bytes of one element of a user state; 0 for the types that get no storage.
uint32_t userStorageSize(P::OvParameterType type)
{
  switch (type) {
  case P::eInt:
  case P::eFloat:
  case P::eVec2i:
  case P::eVec2f:
  case P::eVec3i:
  case P::eVec3f:
  case P::eMat3f:
  case P::eMat4f:
    return P::getElementSize(type);
  case P::eTexture:
    return sizeof(void*);
  default:
    return 0;
  }
}

} // namespace

int OvState::getStateId(const std::string& name)
{
  auto it = msNameToIdMap.find(name);
  return it == msNameToIdMap.end() ? cInvalid : it->second;
}

int OvState::checkAndGetStateId(const std::string& name, const OvAutoParameter* parameter)
{
  if (parameter == nullptr)
    return cInvalid;
  const int id = getStateId(name);
  if (id == cInvalid || msStateVector[id]->type != parameter->getParameterType())
    return cInvalid;
  return id;
}

const OvState::OvStateElement* OvState::getStateDescription(const std::string& name)
{
  const int id = getStateId(name);
  return id == cInvalid ? nullptr : msStateVector[id];
}

int OvState::addUserState(const std::string& name, OvAutoParameter::OvParameterType type, uint32_t size)
{
  const int existing = getStateId(name);
  if (existing != cInvalid) {
    const OvStateElement* element = msStateVector[existing];
    return element->type == type && element->size == size ? existing : cInvalid;
  }
  const uint32_t elementSize = userStorageSize(type);
  if (size == 0 || (elementSize != 0 && size > std::numeric_limits<uint32_t>::max() / elementSize))
    return cInvalid;
  OvStateElement* element =
      new OvStateElement{name, cNbTrackedStates + static_cast<int>(msUserStateCount), type, size, nullptr};
  if (elementSize != 0)
    element->data = new unsigned char[size_t(elementSize) * size]();
  msStateVector.push_back(element);
  msNameToIdMap[name] = element->id;
  ++msUserStateCount;
  return element->id;
}

bool OvState::setUserStateBytes(int id, OvAutoParameter::OvParameterType type, const void* value, uint32_t bytes,
                                uint32_t index)
{
  if (id < cNbTrackedStates || id >= cNbTrackedStates + static_cast<int>(msUserStateCount))
    return false;
  OvStateElement* element = msStateVector[id];
  if (element->data == nullptr || element->type != type || index >= element->size)
    return false;
  std::memcpy(element->data + size_t(bytes) * index, value, bytes);
  return true;
}

bool OvState::setUserState(int id, int value, uint32_t index)
{
  const int32_t word = value;
  return setUserStateBytes(id, P::eInt, &word, 4, index);
}

bool OvState::setUserState(int id, float value, uint32_t index)
{
  return setUserStateBytes(id, P::eFloat, &value, 4, index);
}

bool OvState::setUserState(int id, const OvFoundation::OvVec2<float>& value, uint32_t index)
{
  const float words[2] = {value.x, value.y};
  return setUserStateBytes(id, P::eVec2f, words, 8, index);
}

bool OvState::setUserState(int id, const OvFoundation::OvVec3<float>& value, uint32_t index)
{
  const float words[3] = {value.x, value.y, value.z};
  return setUserStateBytes(id, P::eVec3f, words, 12, index);
}

bool OvState::setUserState(int id, const OvFoundation::OvMat4<float>& value, uint32_t index)
{
  return setUserStateBytes(id, P::eMat4f, value.getValue(), 64, index);
}

void OvState::getStateById(int id, OvAutoParameter* parameter, uint32_t index) const
{
  if (parameter == nullptr || id < 0 || id >= static_cast<int>(msStateVector.size()))
    return;
  if (id >= cNbTrackedStates) {
    const OvStateElement* element = msStateVector[id];
    if (element->data == nullptr || element->type != parameter->getParameterType())
      return;
    // A parameter larger than the state takes only what the state holds.
    const uint32_t count = std::min(parameter->getSize(), element->size);
    switch (element->type) {
    case P::eInt:
    case P::eFloat:
    case P::eVec2i:
    case P::eVec2f:
    case P::eVec3i:
    case P::eVec3f:
      parameter->setData(element->data, count * P::getElementSize(element->type));
      break;
    case P::eMat3f:
    case P::eMat4f: {
      // The first stored matrix goes to element `index`, in the packed layout of the buffer.
      const uint32_t bytes = P::getElementSize(element->type);
      if (parameter->getData() != nullptr && uint64_t(bytes) * (uint64_t(index) + 1) <= parameter->getDataSize()) {
        std::vector<unsigned char> copy(parameter->getData(), parameter->getData() + parameter->getDataSize());
        std::memcpy(copy.data() + size_t(bytes) * index, element->data, bytes);
        parameter->setData(copy.data(), parameter->getDataSize());
      }
      break;
    }
    default:
      break;
    }
    return;
  }
  if (mDevice == nullptr)
    return;
  switch (id) {
  case 0:
    parameter->setValue(static_cast<float>(mDevice->getFrameTime()), 0);
    break;
  case 1:
    parameter->setValue(static_cast<float>(mDevice->getSceneTime()), 0);
    break;
  case 4:
  case 5:
    if (const OvCanvas* canvas = mDevice->getCanvas())
      parameter->setValue(static_cast<int>(id == 4 ? canvas->getWidth() : canvas->getHeight()), 0);
    break;
  case 93:
    parameter->setValue(static_cast<int>(mDevice->getLODFadeMode()), 0);
    break;
  case 94:
    parameter->setValue(mDevice->getLODFadeValue(), 0);
    break;
  default:
    break;
  }
}

void OvState::initializeClass()
{
  if (!msStateVector.empty())
    return;
  for (int id = 0; id < cNbTrackedStates; ++id) {
    msStateVector.push_back(new OvStateElement{gTrackedStates[id].name, id, gTrackedStates[id].type, 1, nullptr});
    msNameToIdMap[gTrackedStates[id].name] = id;
  }
  msUserStateCount = 0;
}

void OvState::finalizeClass()
{
  for (OvStateElement* element : msStateVector) {
    delete[] element->data;
    delete element;
  }
  msStateVector.clear();
  msNameToIdMap.clear();
  msUserStateCount = 0;
}

namespace OvGraphics {

namespace {

void releasePassFrameBuffer(OvFrameBuffer* frameBuffer)
{
  frameBuffer->removeReference();
  frameBuffer->destroy(true);
}

} // namespace

OvState::~OvState()
{
  removeAllPassFrameBuffer();
}

bool OvState::setPassFrameBuffer(const std::string& name, OvFrameBuffer* frameBuffer)
{
  if (name.empty() || frameBuffer == nullptr)
    return false;
  OvFrameBuffer*& stored = mPassFrameBuffers[name];
  if (stored == frameBuffer)
    return true;
  frameBuffer->addReference();
  if (stored != nullptr)
    releasePassFrameBuffer(stored);
  stored = frameBuffer;
  return true;
}

const OvFrameBuffer* OvState::hasPassFrameBuffer(const std::string& name) const
{
  const auto found = mPassFrameBuffers.find(name);
  return found == mPassFrameBuffers.end() ? nullptr : found->second;
}

OvFrameBuffer* OvState::editPassFrameBuffer(const std::string& name)
{
  const auto found = mPassFrameBuffers.find(name);
  return found == mPassFrameBuffers.end() ? nullptr : found->second;
}

bool OvState::removePassFrameBuffer(const std::string& name)
{
  const auto found = mPassFrameBuffers.find(name);
  if (found == mPassFrameBuffers.end())
    return false;
  OvFrameBuffer* frameBuffer = found->second;
  mPassFrameBuffers.erase(found);
  releasePassFrameBuffer(frameBuffer);
  return true;
}

void OvState::removeAllPassFrameBuffer()
{
  std::map<std::string, OvFrameBuffer*> entries;
  entries.swap(mPassFrameBuffers);
  for (auto& entry : entries)
    releasePassFrameBuffer(entry.second);
}

void OvState::removeAllNonPersistentPassFrameBuffer()
{
  for (auto it = mPassFrameBuffers.begin(); it != mPassFrameBuffers.end();) {
    OvFrameBuffer* frameBuffer = it->second;
    if (frameBuffer->isPersistent()) {
      ++it;
      continue;
    }
    it = mPassFrameBuffers.erase(it);
    releasePassFrameBuffer(frameBuffer);
  }
}

} // namespace OvGraphics
