#include "GraphicsPackage/OvState.h"

#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvColor.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "ViewPackage/OvFrameBuffer.h"
#include "ViewPackage/OvProjection.h"
#include "ViewPackage/OvViewpoint.h"
#include "ViewPackage/OvViewport.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace OvGraphics;
typedef OvAutoParameter P;

const int OvState::cInvalid;
const int OvState::cNbTrackedStates;
const char* const OvState::cPreviousPass = "PreviousPass";
std::vector<OvState::OvStateElement*> OvState::msStateVector;
std::map<std::string, int> OvState::msNameToIdMap;
unsigned OvState::msUserStateCount = 0;
OvFoundation::OvType* OvState::msType = nullptr;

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

// The enabled lights in unit order: the first getNbEnabledLightUnits() units, null where a
// unit holds no light.
std::vector<const OvLight*> enabledLights(const OvGraphicsDevice& device)
{
  const unsigned count = std::min<unsigned>(device.getNbEnabledLightUnits(), device.getNbLightUnits());
  std::vector<const OvLight*> lights;
  lights.reserve(count);
  for (unsigned i = 0; i < count; ++i)
    lights.push_back(device.getLight(i));
  return lights;
}

std::vector<const OvLight*> shadowCasters(const std::vector<const OvLight*>& lights)
{
  std::vector<const OvLight*> casters;
  for (const OvLight* light : lights)
    if (light != nullptr && light->isShadowCaster())
      casters.push_back(light);
  return casters;
}

// The per-light rule: a parameter of one element takes item `index`; a larger one takes
// item i at element i for every i below both its size and the count.
template <class F> void forEachItem(const OvAutoParameter& parameter, uint32_t index, size_t count, F write)
{
  if (parameter.getSize() < 2) {
    if (index < count)
      write(size_t(index), 0u);
    return;
  }
  const size_t last = std::min<size_t>(parameter.getSize(), count);
  for (size_t i = 0; i < last; ++i)
    write(i, static_cast<uint32_t>(i));
}

OvFoundation::OvVec3<float> toFloat(const OvFoundation::OvVec3<double>& v)
{
  return OvFoundation::OvVec3<float>(float(v.x), float(v.y), float(v.z));
}

OvFoundation::OvColor scaled(const OvFoundation::OvColor& c, float factor)
{
  return OvFoundation::OvColor(c.getRed() * factor, c.getGreen() * factor, c.getBlue() * factor, c.getAlpha() * factor);
}

OvFoundation::OvMat4<float> transposed(OvFoundation::OvMat4<float> m)
{
  m.transpose();
  return m;
}

OvFoundation::OvMat4<float> inverted(const OvFoundation::OvMat4<float>& m)
{
  OvFoundation::OvMat4<float> inverse;
  m.getInverse(inverse);
  return inverse;
}

// The fourth component of a vec4 element as it stands, 0 when the element lies outside.
float fourthComponent(const OvAutoParameter& parameter, uint32_t element)
{
  const uint64_t offset = uint64_t(element) * 16 + 12;
  float w = 0.0f;
  if (parameter.getData() != nullptr && offset + 4 <= parameter.getDataSize())
    std::memcpy(&w, parameter.getData() + offset, 4);
  return w;
}

void setVec4(OvAutoParameter& parameter, uint32_t element, const OvFoundation::OvVec3<float>& xyz, float w)
{
  parameter.setValue(OvFoundation::OvColor(xyz.x, xyz.y, xyz.z, w), element);
}

} // namespace

OvState::OvState(const OvState& other)
  : OvFoundation::OvObject(other)
  , mDevice(other.mDevice)
  , mPassFrameBuffers(other.mPassFrameBuffers)
{
  for (auto& entry : mPassFrameBuffers)
    entry.second->addReference();
}

OvState& OvState::operator=(const OvState& other)
{
  if (this == &other)
    return *this;
  OvFoundation::OvObject::operator=(other);
  // Take the new references before letting the old ones go: both maps may hold one buffer.
  for (auto& entry : other.mPassFrameBuffers)
    entry.second->addReference();
  std::unordered_map<std::string, OvFrameBuffer*> old;
  old.swap(mPassFrameBuffers);
  mPassFrameBuffers = other.mPassFrameBuffers;
  mDevice = other.mDevice;
  for (auto& entry : old)
    release(entry.second);
  return *this;
}

OvState::~OvState()
{
  removeAllPassFrameBuffer();
}

void OvState::release(OvFrameBuffer* frameBuffer)
{
  frameBuffer->removeReference();
  frameBuffer->destroy(true);
}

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
  if (name.empty() || type < P::eInt || type >= P::eNbParameterTypes)
    return cInvalid;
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

bool OvState::setUserState(int id, const OvFoundation::OvVec2<int>& value, uint32_t index)
{
  const int32_t words[2] = {value.x, value.y};
  return setUserStateBytes(id, P::eVec2i, words, 8, index);
}

bool OvState::setUserState(int id, const OvFoundation::OvVec2<float>& value, uint32_t index)
{
  const float words[2] = {value.x, value.y};
  return setUserStateBytes(id, P::eVec2f, words, 8, index);
}

bool OvState::setUserState(int id, const OvFoundation::OvVec3<int>& value, uint32_t index)
{
  const int32_t words[3] = {value.x, value.y, value.z};
  return setUserStateBytes(id, P::eVec3i, words, 12, index);
}

bool OvState::setUserState(int id, const OvFoundation::OvVec3<float>& value, uint32_t index)
{
  const float words[3] = {value.x, value.y, value.z};
  return setUserStateBytes(id, P::eVec3f, words, 12, index);
}

bool OvState::setUserState(int id, const OvFoundation::OvMat3<float>& value, uint32_t index)
{
  return setUserStateBytes(id, P::eMat3f, value.getValue(), 36, index);
}

bool OvState::setUserState(int id, const OvFoundation::OvMat4<float>& value, uint32_t index)
{
  return setUserStateBytes(id, P::eMat4f, value.getValue(), 64, index);
}

bool OvState::setUserState(int id, const OvTexture* value, uint32_t index)
{
  return setUserStateBytes(id, P::eTexture, &value, sizeof(value), index);
}

bool OvState::setUserState(int id, const void* value, uint32_t index)
{
  if (value == nullptr || id < cNbTrackedStates || id >= cNbTrackedStates + static_cast<int>(msUserStateCount))
    return false;
  const P::OvParameterType type = msStateVector[id]->type;
  if (type == P::eTexture)
    return setUserStateBytes(id, type, &value, sizeof(value), index);
  const uint32_t bytes = userStorageSize(type);
  return bytes != 0 && setUserStateBytes(id, type, value, bytes, index);
}

void OvState::getStateById(int id, OvAutoParameter* parameter, uint32_t index) const
{
  if (parameter == nullptr || id < 0 || id >= static_cast<int>(msStateVector.size()))
    return;
  if (id >= cNbTrackedStates)
    evaluateUserState(*msStateVector[id], *parameter, index);
  else if (mDevice != nullptr)
    evaluateTrackedState(id, *parameter, index);
}

void OvState::evaluateUserState(const OvStateElement& element, OvAutoParameter& parameter, uint32_t index) const
{
  if (element.data == nullptr || element.type != parameter.getParameterType())
    return;
  // A parameter larger than the state takes only what the state holds.
  const uint32_t count = std::min(parameter.getSize(), element.size);
  switch (element.type) {
  case P::eInt:
  case P::eFloat:
  case P::eVec2i:
  case P::eVec2f:
  case P::eVec3i:
  case P::eVec3f:
    parameter.setData(element.data, count * P::getElementSize(element.type));
    break;
  case P::eMat3f:
  case P::eMat4f: {
    // The first stored matrix goes to element `index`, in the packed layout of the buffer.
    const uint32_t bytes = P::getElementSize(element.type);
    if (parameter.getData() != nullptr && uint64_t(bytes) * (uint64_t(index) + 1) <= parameter.getDataSize()) {
      std::vector<unsigned char> copy(parameter.getData(), parameter.getData() + parameter.getDataSize());
      std::memcpy(copy.data() + size_t(bytes) * index, element.data, bytes);
      parameter.setData(copy.data(), parameter.getDataSize());
    }
    break;
  }
  case P::eTexture: {
    const OvTexture* texture = nullptr;
    std::memcpy(&texture, element.data, sizeof(texture));
    parameter.setValue(static_cast<const OvGraphicsObject*>(texture), index);
    break;
  }
  default:
    break;
  }
}

void OvState::evaluateTrackedState(int id, OvAutoParameter& parameter, uint32_t index) const
{
  typedef OvFoundation::OvMat4<float> Mat4f;
  typedef OvFoundation::OvVec3<float> Vec3f;
  const OvGraphicsDevice& device = *mDevice;
  const OvTransformSection& transforms = device.getTransformSection();
  const OvProjection& projection =
      device.getProjection() != nullptr ? *device.getProjection() : transforms.getDefaultProjection();
  const OvViewpoint& viewpoint =
      device.getViewpoint() != nullptr ? *device.getViewpoint() : *OvViewpoint::getIdentity();
  const OvTransform& transform = device.getTransform() != nullptr ? *device.getTransform() : OvTransform::getIdentity();
  const OvMaterial* material = device.getMaterial();
  const OvFogFunction& fog = device.getFogFunction();

  if (id >= 25 && id <= 48) {
    const std::vector<const OvLight*> lights = enabledLights(device);
    const size_t n = lights.size();
    const OvFoundation::OvMat4<double>& viewInverse = transforms.getViewpointInverseMatrix();
    switch (id) {
    case 25: // LightParameters: six elements per light, never past the parameter's end.
      for (size_t i = 0; i < n; ++i) {
        const OvLight* light = lights[i];
        const uint64_t first = uint64_t(i) * 6;
        if (light == nullptr || first + 6 > parameter.getSize())
          continue;
        const uint32_t e = static_cast<uint32_t>(first);
        const float intensity = light->getIntensity();
        parameter.setValue(scaled(light->getDiffuse(), intensity), e);
        parameter.setValue(scaled(light->getSpecular(), intensity), e + 1);
        OvFoundation::OvVec3<double> position, direction;
        viewInverse.transformPoint(light->getPosition(), position);
        viewInverse.transformVector(light->getDirection(), direction);
        setVec4(parameter, e + 2, toFloat(position), fourthComponent(parameter, e + 2));
        setVec4(parameter, e + 3, toFloat(direction), light->getBeamWidth());
        setVec4(parameter, e + 4, light->getAttenuation(), std::cos(light->getCutOff()));
        parameter.setValue(scaled(light->getAmbient(), intensity), e + 5);
      }
      return;
    case 26:
      parameter.setValue(static_cast<int>(n), 0);
      return;
    case 28: {
      // PackedKey: the texture semantics in use, the first four light types and the counts.
      uint32_t key = 0;
      const OvTextureSection& textures = device.getTextureSection();
      const unsigned enabledUnits = textures.getNbEnabledTextureUnits();
      unsigned found = 0;
      for (uint32_t semantic = 1; semantic <= 15 && found < enabledUnits; ++semantic)
        if (textures.hasTextureSemantic(semantic) != nullptr) {
          key |= 1u << (semantic - 1);
          ++found;
        }
      const uint32_t m = static_cast<uint32_t>(std::min<size_t>(n, 4));
      for (uint32_t i = 0; i < m; ++i) {
        const uint32_t type = lights[i] != nullptr ? (uint32_t(lights[i]->getLightType()) & 3u) : 0u;
        key &= ~(3u << (14 + 2 * i));
        key |= type << (14 + 2 * i);
      }
      const uint32_t casters = static_cast<uint32_t>(std::min<size_t>(shadowCasters(lights).size(), 4));
      key = (key & 0x003FFFFFu) | (m << 22) | (casters << 25);
      parameter.setValue(static_cast<int>(key), 0);
      return;
    }
    case 29:
    case 30: {
      const size_t limit = id == 29 ? 4 : 14;
      const uint32_t bits = id == 29 ? 8 : 2;
      uint32_t packed = 0;
      for (size_t i = 0; i < std::min(n, limit); ++i)
        if (lights[i] != nullptr)
          packed |= (uint32_t(lights[i]->getLightType()) & (id == 29 ? 0xFFu : 3u)) << (bits * i);
      parameter.setValue(static_cast<int>(packed), 0);
      return;
    }
    case 45:
      parameter.setValue(static_cast<int>(shadowCasters(lights).size()), 0);
      return;
    case 46:
    case 47:
    case 48: {
      const std::vector<const OvLight*> casters = shadowCasters(lights);
      forEachItem(parameter, index, casters.size(), [&](size_t i, uint32_t element) {
        const OvLight::OvShadowParameter& shadow = casters[i]->getShadowParameter();
        if (id == 46) {
          parameter.setValue(Mat4f(shadow.getShadowBiasMatrix(0) * transform.getMatrix()), element);
        } else if (id == 47) {
          const OvFrameBuffer* frameBuffer = shadow.getFrameBuffer();
          const OvTexture* depth = frameBuffer != nullptr ? frameBuffer->getZBufferTexture() : nullptr;
          parameter.setValue(static_cast<const OvGraphicsObject*>(depth), element);
        } else {
          const OvFoundation::OvVec2<int>& size = shadow.getPixelSize();
          parameter.setValue(OvFoundation::OvVec2<float>(size.x != 0 ? 1.0f / float(size.x) : 0.0f,
                                                         size.y != 0 ? 1.0f / float(size.y) : 0.0f),
                             element);
        }
      });
      return;
    }
    default:
      break;
    }
    // The per-light states 27 and 31 to 44.
    const Mat4f& modelViewInverse = transforms.getInverseModelViewMatrix();
    forEachItem(parameter, index, n, [&](size_t i, uint32_t element) {
      const OvLight* light = lights[i];
      if (light == nullptr)
        return;
      const float intensity = light->getIntensity();
      Vec3f objectSpace;
      OvFoundation::OvVec3<double> viewSpace;
      switch (id) {
      case 27:
        parameter.setValue(static_cast<int>(light->getLightType()), element);
        break;
      case 31:
        parameter.setValue(toFloat(light->getPosition()), element);
        break;
      case 32:
        modelViewInverse.transformPoint(toFloat(light->getPosition()), objectSpace);
        parameter.setValue(objectSpace, element);
        break;
      case 33:
        viewInverse.transformPoint(light->getPosition(), viewSpace);
        parameter.setValue(toFloat(viewSpace), element);
        break;
      case 34:
        parameter.setValue(toFloat(light->getDirection()), element);
        break;
      case 35:
        modelViewInverse.transformVector(toFloat(light->getDirection()), objectSpace);
        parameter.setValue(objectSpace, element);
        break;
      case 36:
        viewInverse.transformVector(light->getDirection(), viewSpace);
        parameter.setValue(toFloat(viewSpace), element);
        break;
      case 37:
        parameter.setValue(light->getCutOff(), element);
        break;
      case 38:
        parameter.setValue(std::cos(light->getCutOff()), element);
        break;
      case 39:
        parameter.setValue(intensity, element);
        break;
      case 40:
        parameter.setValue(light->getBeamWidth(), element);
        break;
      case 41:
        parameter.setValue(light->getAttenuation(), element);
        break;
      case 42:
        parameter.setValue(scaled(light->getAmbient(), intensity), element);
        break;
      case 43:
        parameter.setValue(scaled(light->getDiffuse(), intensity), element);
        break;
      case 44:
        parameter.setValue(scaled(light->getSpecular(), intensity), element);
        break;
      default:
        break;
      }
    });
    return;
  }

  if (id >= 49 && id <= 58 && material == nullptr)
    return;
  const float shininess = material != nullptr ? std::max(material->getShininess(), 0.001f) : 0.0f;

  if (id >= 72 && id <= 91) {
    const OvFrameBuffer* frameBuffer = hasPassFrameBuffer(parameter.getTrackedStateValueString());
    const int slot = id < 82 ? id - 72 : id - 82;
    const OvTexture* texture = nullptr;
    if (frameBuffer != nullptr)
      texture = slot < 8 ? frameBuffer->getColorTexture(static_cast<unsigned>(slot))
                         : (slot == 8 ? frameBuffer->getZBufferTexture() : frameBuffer->getStencilTexture());
    if (id < 82)
      parameter.setValue(static_cast<const OvGraphicsObject*>(texture), 0);
    else
      parameter.setValue(texture != nullptr, 0);
    return;
  }

  switch (id) {
  case 0:
    parameter.setValue(static_cast<float>(device.getFrameTime()), 0);
    break;
  case 1:
    parameter.setValue(static_cast<float>(device.getSceneTime()), 0);
    break;
  case 2:
    parameter.setValue(static_cast<float>(OvFoundation::OvMainTaskManager::get().getGlobalElapsedTimeSeconds()), 0);
    break;
  case 3:
    parameter.setValue(
        static_cast<int>(static_cast<uint32_t>(OvFoundation::OvMainTaskManager::get().getUpdateCount() & 0xFFFFFFFFu)),
        0);
    break;
  case 4:
  case 5:
    if (const OvCanvas* canvas = device.getCanvas())
      parameter.setValue(static_cast<int>(id == 4 ? canvas->getWidth() : canvas->getHeight()), 0);
    break;
  case 6: {
    // The on-screen frame buffer measures by the viewport, any other by its own size.
    const OvFrameBuffer* current = device.getCanvasSection().getFrameBufferUnit().getCurrentFrameBuffer();
    OvFoundation::OvVec2<float> size;
    if (current == nullptr || current == OvFrameBuffer::msDefault) {
      const OvViewport& viewport =
          device.getViewport() != nullptr ? *device.getViewport() : transforms.getDefaultViewport();
      size = OvFoundation::OvVec2<float>(float(viewport.getWidth()), float(viewport.getHeight()));
    } else {
      size = OvFoundation::OvVec2<float>(float(current->getSize().x), float(current->getSize().y));
    }
    parameter.setValue(size, 0);
    break;
  }
  case 7:
    parameter.setValue(projection.getProjectionType() == OvProjection::ePerspective, 0);
    break;
  case 8:
    parameter.setValue(Mat4f(transform.getMatrix()), 0);
    break;
  case 9:
    parameter.setValue(Mat4f(viewpoint.getMatrix()), 0);
    break;
  case 10:
    parameter.setValue(Mat4f(viewpoint.getInverseMatrix()), 0);
    break;
  case 11:
    parameter.setValue(transforms.getModelViewMatrix(), 0);
    break;
  case 12:
    parameter.setValue(transforms.getInverseModelViewMatrix(), 0);
    break;
  case 13:
    parameter.setValue(transforms.getTransposeModelViewMatrix(), 0);
    break;
  case 14:
    parameter.setValue(transforms.getInverseTransposeModelViewMatrix(), 0);
    break;
  case 15: {
    const Mat4f& m = transforms.getInverseTransposeModelViewMatrix();
    OvFoundation::OvMat3<float> normal;
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned c = 0; c < 3; ++c)
        normal(r, c) = m(r, c);
    parameter.setValue(normal, 0);
    break;
  }
  case 16:
    parameter.setValue(Mat4f(transforms.getProjectionMatrix()), 0);
    break;
  case 17:
    parameter.setValue(inverted(Mat4f(transforms.getProjectionMatrix())), 0);
    break;
  case 18:
    parameter.setValue(transposed(Mat4f(transforms.getProjectionMatrix())), 0);
    break;
  case 19:
    parameter.setValue(transposed(inverted(Mat4f(transforms.getProjectionMatrix()))), 0);
    break;
  case 20: {
    OvFoundation::OvColor ambient = OvFoundation::OvColor::black;
    for (const OvLight* light : enabledLights(device))
      if (light != nullptr && light->getLightType() == OvLight::eAmbient)
        ambient += light->getAmbient();
    parameter.setValue(ambient, 0);
    break;
  }
  case 21:
    parameter.setValue(static_cast<float>(projection.getNear()), 0);
    break;
  case 22:
    parameter.setValue(static_cast<float>(projection.getFar()), 0);
    break;
  case 23:
    parameter.setValue(
        OvFoundation::OvVec2<float>(static_cast<float>(projection.getNear()), static_cast<float>(projection.getFar())),
        0);
    break;
  case 24:
    parameter.setValue(toFloat(viewpoint.getMatrix().getTranslation()), 0);
    break;
  case 49:
    parameter.setValue(material->getAmbient(), 0);
    parameter.setValue(material->getDiffuse(), 1);
    parameter.setValue(material->getSpecular(), 2);
    parameter.setValue(OvFoundation::OvColor(shininess, material->getOpacity(), material->getSpecularIntensity(),
                                             material->getReflectionFactor()),
                       3);
    parameter.setValue(material->getEmissive(), 4);
    break;
  case 50:
    parameter.setValue(material->getSpecular(), 0);
    break;
  case 51:
    parameter.setValue(material->getDiffuse(), 0);
    break;
  case 52:
    parameter.setValue(material->getEmissive(), 0);
    break;
  case 53:
    parameter.setValue(material->getAmbient(), 0);
    break;
  case 54:
    parameter.setValue(material->getOpacity(), 0);
    break;
  case 55:
    parameter.setValue(shininess, 0);
    break;
  case 56:
    parameter.setValue(material->getSpecularIntensity(), 0);
    break;
  case 57:
    parameter.setValue(material->getReflectionFactor(), 0);
    break;
  case 58:
    parameter.setValue(OvFoundation::OvColor(material->getOpacity(), shininess, material->getSpecularIntensity(),
                                             material->getReflectionFactor()),
                       0);
    break;
  case 59:
    parameter.setValue(device.getColorTrackMode(), 0);
    break;
  case 60:
    parameter.setValue(device.isFogFunctionEnabled() ? 1 : 0, 0);
    break;
  case 61:
    parameter.setValue(static_cast<int>(fog.getMode()), 0);
    break;
  case 62:
    parameter.setValue(fog.getDensity(), 0);
    break;
  case 63:
    parameter.setValue(fog.getStartDistance(), 0);
    break;
  case 64:
    parameter.setValue(fog.getEndDistance(), 0);
    break;
  case 65:
    parameter.setValue(fog.getColor(), 0);
    break;
  case 66:
    parameter.setValue(Vec3f(fog.getDensity(), fog.getStartDistance(), fog.getEndDistance()), 0);
    break;
  case 67:
  case 68:
  case 69: {
    const uint32_t semantic = parameter.getTextureSemantic();
    const OvAPITextureUnit* unit = semantic != 0 ? device.getTextureSection().hasTextureSemantic(semantic) : nullptr;
    if (id == 67) {
      const OvTexture* texture =
          unit != nullptr && unit->getState() != nullptr ? unit->getState()->getTexture() : nullptr;
      parameter.setValue(static_cast<const OvGraphicsObject*>(texture), 0);
    } else if (id == 68) {
      parameter.setValue(unit != nullptr, 0);
    } else {
      parameter.setValue(unit != nullptr ? unit->getTextureChannel() : 0, 0);
    }
    break;
  }
  case 92:
    parameter.setValue(static_cast<const OvGraphicsObject*>(OvTexture::msBayer16x16), 0);
    break;
  case 93:
    parameter.setValue(static_cast<int>(device.getLODFadeMode()), 0);
    break;
  case 94:
    parameter.setValue(device.getLODFadeValue(), 0);
    break;
  default:
    // 70 and 71 are attribute bindings: nothing to write.
    break;
  }
}

bool OvState::setPassFrameBuffer(const std::string& name, OvFrameBuffer* frameBuffer)
{
  if (name.empty() || frameBuffer == nullptr)
    return false;
  auto it = mPassFrameBuffers.find(name);
  if (it == mPassFrameBuffers.end()) {
    frameBuffer->addReference();
    mPassFrameBuffers.emplace(name, frameBuffer);
    return true;
  }
  if (it->second == frameBuffer)
    return true;
  frameBuffer->addReference();
  OvFrameBuffer* old = it->second;
  it->second = frameBuffer;
  release(old);
  return true;
}

const OvFrameBuffer* OvState::hasPassFrameBuffer(const std::string& name) const
{
  auto it = mPassFrameBuffers.find(name);
  return it == mPassFrameBuffers.end() ? nullptr : it->second;
}

OvFrameBuffer* OvState::editPassFrameBuffer(const std::string& name)
{
  auto it = mPassFrameBuffers.find(name);
  return it == mPassFrameBuffers.end() ? nullptr : it->second;
}

bool OvState::removePassFrameBuffer(const std::string& name)
{
  auto it = mPassFrameBuffers.find(name);
  if (it == mPassFrameBuffers.end())
    return false;
  OvFrameBuffer* frameBuffer = it->second;
  mPassFrameBuffers.erase(it);
  release(frameBuffer);
  return true;
}

void OvState::removeAllPassFrameBuffer()
{
  std::unordered_map<std::string, OvFrameBuffer*> entries;
  entries.swap(mPassFrameBuffers);
  for (auto& entry : entries)
    release(entry.second);
}

void OvState::removeAllNonPersistentPassFrameBuffer()
{
  std::vector<OvFrameBuffer*> released;
  for (auto it = mPassFrameBuffers.begin(); it != mPassFrameBuffers.end();) {
    if (!it->second->isPersistent()) {
      released.push_back(it->second);
      it = mPassFrameBuffers.erase(it);
    } else {
      ++it;
    }
  }
  for (OvFrameBuffer* frameBuffer : released)
    release(frameBuffer);
}

void OvState::staticInitialize()
{
  if (!msStateVector.empty())
    return;
  for (int id = 0; id < cNbTrackedStates; ++id) {
    msStateVector.push_back(new OvStateElement{gTrackedStates[id].name, id, gTrackedStates[id].type, 1, nullptr});
    msNameToIdMap[gTrackedStates[id].name] = id;
  }
  msUserStateCount = 0;
}

void OvState::staticFinalize()
{
  for (OvStateElement* element : msStateVector) {
    delete[] element->data;
    delete element;
  }
  msStateVector.clear();
  msNameToIdMap.clear();
  msUserStateCount = 0;
}

void OvState::initializeClass()
{
  if (msType == nullptr)
    msType =
        new OvFoundation::OvType("OvState", const_cast<OvFoundation::OvType*>(&OvFoundation::OvObject::getType()), 0);
  staticInitialize();
}

void OvState::finalizeClass()
{
  staticFinalize();
  delete msType;
  msType = nullptr;
}
