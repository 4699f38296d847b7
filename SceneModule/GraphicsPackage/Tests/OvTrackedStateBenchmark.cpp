// Tracked-state evaluation for a frame of 1,000 draws of a program with 40 tracked parameters
// (matrices, lights, material, fog, times; four enabled lights and a material) on an
// off-screen EGL device: OvState's table from state to evaluator against the chain of
// branches it replaced, which is kept here, and only here, as the reference. Before timing,
// both evaluate every built-in state into fresh parameters and must write the same bytes.

// The test support comes first: the X11 headers behind it define names (None, Bool) that the
// GoogleTest headers use.
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvState.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsPackage/OvViewport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
typedef OvAutoParameter P;

namespace {

// One timed iteration makes cDraws times cParameters evaluations, 40,000 in all; the rate counters
// at the end use the same two constants, so the loops and the reported rate change together.
const int cDraws = 1000;
// Sizes cTrackedNames as well. A name more than this does not compile, but a name less leaves a
// null pointer at the end of the array, which Scene would turn into a std::string.
const int cParameters = 40;

// The reference: the branch chain as it stood, with the helpers it used.

std::vector<const OvLight*> enabledLights(const OvGraphicsDevice& device)
{
  // The smaller of the two counts bounds the loop, so getLight is not asked for a unit past the
  // last one. Units are taken from 0 upwards, and a unit without a light stays in the list as
  // null: position i remains the unit number, and callers have to test the pointer.
  const unsigned count = std::min<unsigned>(device.getNbEnabledLightUnits(), device.getNbLightUnits());
  std::vector<const OvLight*> lights;
  lights.reserve(count);
  for (unsigned i = 0; i < count; ++i)
    lights.push_back(device.getLight(i));
  return lights;
}

// Drops null entries and lights that cast no shadow, so a position in the result counts casters
// and is no longer a unit number. If only units 1 and 3 cast, casters[0] is the light of unit 1.
std::vector<const OvLight*> shadowCasters(const std::vector<const OvLight*>& lights)
{
  std::vector<const OvLight*> casters;
  for (const OvLight* light : lights)
    if (light != nullptr && light->isShadowCaster())
      casters.push_back(light);
  return casters;
}

// Decides which items go to which elements. A parameter of fewer than two elements takes the
// single item that index selects, written to element 0; an array takes the items from 0 on and
// ignores index. With four lights, size 1 and index 2 give write(2, 0), while size 6 gives writes
// 0 to 3 and leaves elements 4 and 5 as they were.
template <class F> void forEachItem(const OvAutoParameter& parameter, uint32_t index, size_t count, F write)
{
  if (parameter.getSize() < 2) {
    // An index past the last item writes nothing, so the parameter keeps the bytes it had.
    if (index < count)
      write(size_t(index), 0u);
    return;
  }
  const size_t last = std::min<size_t>(parameter.getSize(), count);
  for (size_t i = 0; i < last; ++i)
    write(i, static_cast<uint32_t>(i));
}

// Light positions and transforms are held in double; the narrowing to float is left to the moment
// of writing.
OvFoundation::OvVec3<float> toFloat(const OvFoundation::OvVec3<double>& v)
{
  return OvFoundation::OvVec3<float>(float(v.x), float(v.y), float(v.z));
}

// Alpha is multiplied too: an alpha of 0.5 at factor 2 becomes 1. Nothing is clamped, so
// components may pass 1.
OvFoundation::OvColor scaled(const OvFoundation::OvColor& c, float factor)
{
  return OvFoundation::OvColor(c.getRed() * factor, c.getGreen() * factor, c.getBlue() * factor, c.getAlpha() * factor);
}

// The matrix comes in by value because transpose() works in place; the caller's matrix stays as it
// is.
OvFoundation::OvMat4<float> transposed(OvFoundation::OvMat4<float> m)
{
  m.transpose();
  return m;
}

// Turns the output argument of getInverse into a return value, so that calls can be nested, as
// case 19 does with transposed(inverted(...)).
OvFoundation::OvMat4<float> inverted(const OvFoundation::OvMat4<float>& m)
{
  OvFoundation::OvMat4<float> inverse;
  m.getInverse(inverse);
  return inverse;
}

// Reads back the w that a four-float element holds at this moment, so that setVec4 can rewrite x,
// y and z and put the same w back. An element outside the data, or a parameter without data, gives
// 0.
float fourthComponent(const OvAutoParameter& parameter, uint32_t element)
{
  // Sixteen bytes per element, with w in the last four: element 2 has its w at 2 * 16 + 12 = 44.
  // The 64-bit product cannot wrap for a large element number.
  const uint64_t offset = uint64_t(element) * 16 + 12;
  float w = 0.0f;
  if (parameter.getData() != nullptr && offset + 4 <= parameter.getDataSize())
    std::memcpy(&w, parameter.getData() + offset, 4);
  return w;
}

// OvColor serves here as a plain carrier of four floats; the values need not be colours.
void setVec4(OvAutoParameter& parameter, uint32_t element, const OvFoundation::OvVec3<float>& xyz, float w)
{
  parameter.setValue(OvFoundation::OvColor(xyz.x, xyz.y, xyz.z, w), element);
}

// Writes the value of one state by its numeric id. The ranges are tried in order: lights (25 to
// 48), the guard for material states without a material, pass buffers (72 to 91), then the switch
// for the rest. The state must have a device, since the pointer is dereferenced at once. Several
// paths return without a write; the parameter then keeps its bytes, which is part of the behaviour
// the comparison checks.
void referenceEvaluate(const OvState& state, int id, OvAutoParameter& parameter, uint32_t index)
{
  typedef OvFoundation::OvMat4<float> Mat4f;
  typedef OvFoundation::OvVec3<float> Vec3f;
  const OvGraphicsDevice& device = *state.getGraphicsDevice();
  const OvTransformSection& transforms = device.getTransformSection();
  const OvProjection& projection =
      device.getProjection() != nullptr ? *device.getProjection() : transforms.getDefaultProjection();
  const OvViewpoint& viewpoint =
      device.getViewpoint() != nullptr ? *device.getViewpoint() : *OvViewpoint::getIdentity();
  const OvTransform& transform = device.getTransform() != nullptr ? *device.getTransform() : OvTransform::getIdentity();
  const OvMaterial* material = device.getMaterial();
  const OvFogFunction& fog = device.getFogFunction();

  if (id >= 25 && id <= 48) {
    // Builds a new vector for each light state evaluated, and the shadow states build a second one
    // from it. This allocation is part of what the timing of the chain measures.
    const std::vector<const OvLight*> lights = enabledLights(device);
    const size_t n = lights.size();
    // Takes world-space light values into the camera's frame.
    const OvFoundation::OvMat4<double>& viewInverse = transforms.getViewpointInverseMatrix();
    switch (id) {
    case 25: // LightParameters: six elements per light, never past the parameter's end.
      for (size_t i = 0; i < n; ++i) {
        const OvLight* light = lights[i];
        // Light 1 starts at element 6 and needs elements 6 to 11, so a parameter of six elements
        // holds light 0 alone. A light that does not fit whole is skipped rather than cut.
        const uint64_t first = uint64_t(i) * 6;
        if (light == nullptr || first + 6 > parameter.getSize())
          continue;
        const uint32_t e = static_cast<uint32_t>(first);
        const float intensity = light->getIntensity();
        parameter.setValue(scaled(light->getDiffuse(), intensity), e);
        parameter.setValue(scaled(light->getSpecular(), intensity), e + 1);
        // A position goes through transformPoint and a direction through transformVector, because
        // the camera's translation must move the first and not the second.
        OvFoundation::OvVec3<double> position, direction;
        viewInverse.transformPoint(light->getPosition(), position);
        viewInverse.transformVector(light->getDirection(), direction);
        // The w of the position element carries no light value, so the one already stored is read
        // and written back. The next two elements use their w for the beam width and the cosine of
        // the cut-off.
        setVec4(parameter, e + 2, toFloat(position), fourthComponent(parameter, e + 2));
        setVec4(parameter, e + 3, toFloat(direction), light->getBeamWidth());
        setVec4(parameter, e + 4, light->getAttenuation(), std::cos(light->getCutOff()));
        parameter.setValue(scaled(light->getAmbient(), intensity), e + 5);
      }
      return;
    // n counts units, so an enabled unit whose light is null is included.
    case 26:
      parameter.setValue(static_cast<int>(n), 0);
      return;
    case 28: {
      // PackedKey: the texture semantics in use, the first four light types and the counts.
      uint32_t key = 0;
      // Layout of the key: bits 0 to 14 mark the semantics 1 to 15, bits 14 to 21 hold four light
      // types of two bits, bits 22 to 24 the number of types stored and bits 25 to 27 the number
      // of shadow casters.
      const OvTextureSection& textures = device.getTextureSection();
      // The search ends as soon as as many semantics were found as units are enabled, so with no
      // texture in use the loop does not run at all.
      const unsigned enabledUnits = textures.getNbEnabledTextureUnits();
      unsigned found = 0;
      for (uint32_t semantic = 1; semantic <= 15 && found < enabledUnits; ++semantic)
        if (textures.hasTextureSemantic(semantic) != nullptr) {
          // Semantic 3 sets bit 2, for example.
          key |= 1u << (semantic - 1);
          ++found;
        }
      const uint32_t m = static_cast<uint32_t>(std::min<size_t>(n, 4));
      for (uint32_t i = 0; i < m; ++i) {
        const uint32_t type = lights[i] != nullptr ? (uint32_t(lights[i]->getLightType()) & 3u) : 0u;
        // The two bits are cleared before the type goes in. Bit 14 may already be set by semantic
        // 15, and without the clear it would mix with the type of light 0; with a light present,
        // the light type takes the place.
        key &= ~(3u << (14 + 2 * i));
        key |= type << (14 + 2 * i);
      }
      const uint32_t casters = static_cast<uint32_t>(std::min<size_t>(shadowCasters(lights).size(), 4));
      // The mask keeps bits 0 to 21 and the counts go above them. Both are limited to 4, so three
      // bits are enough for each: four types add 4 << 22 = 0x1000000, and two casters add 2 << 25
      // = 0x4000000.
      key = (key & 0x003FFFFFu) | (m << 22) | (casters << 25);
      parameter.setValue(static_cast<int>(key), 0);
      return;
    }
    case 29:
    case 30: {
      // Id 29 gives each of four lights 8 bits and fills the 32-bit value; id 30 gives each of 14
      // lights 2 bits and uses 28. Light 2 therefore starts at bit 16 in the first and at bit 4 in
      // the second. A null light leaves its bits at 0.
      const size_t limit = id == 29 ? 4 : 14;
      const uint32_t bits = id == 29 ? 8 : 2;
      uint32_t packed = 0;
      for (size_t i = 0; i < std::min(n, limit); ++i)
        if (lights[i] != nullptr)
          packed |= (uint32_t(lights[i]->getLightType()) & (id == 29 ? 0xFFu : 3u)) << (bits * i);
      parameter.setValue(static_cast<int>(packed), 0);
      return;
    }
    // The full number of casters, without the limit of 4 that the key applies.
    case 45:
      parameter.setValue(static_cast<int>(shadowCasters(lights).size()), 0);
      return;
    case 46:
    case 47:
    case 48: {
      const std::vector<const OvLight*> casters = shadowCasters(lights);
      // Here index and element count shadow casters and not light units. The list holds no null,
      // so the lambda uses casters[i] directly.
      forEachItem(parameter, index, casters.size(), [&](size_t i, uint32_t element) {
        const OvLight::OvShadowParameter& shadow = casters[i]->getShadowParameter();
        if (id == 46) {
          parameter.setValue(Mat4f(shadow.getShadowBiasMatrix(0) * transform.getMatrix()), element);
        } else if (id == 47) {
          // A caster without a frame buffer still writes a null texture, so the element does not
          // keep the shadow map of an earlier evaluation.
          const OvFrameBuffer* frameBuffer = shadow.getFrameBuffer();
          const OvTexture* depth = frameBuffer != nullptr ? frameBuffer->getZBufferTexture() : nullptr;
          parameter.setValue(static_cast<const OvGraphicsObject*>(depth), element);
        } else {
          const OvFoundation::OvVec2<int>& size = shadow.getPixelSize();
          // The size of one shadow map pixel in texture coordinates: 1/1024 for a width of 1024. A
          // size of 0 gives 0 instead of a division by zero.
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
      // A null light leaves its element unwritten, and the elements of the lights after it do not
      // move up.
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
      // The transform runs in double and only its result is narrowed, so a light and a camera that
      // are both far from the origin lose less precision.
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
      // std::cos reads the cut-off in radians: 0.5 gives about 0.8776.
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
      // The three colours are multiplied by the light's intensity here, so a shader that also
      // multiplies by state 39 would count it twice. Attenuation and beam width are written
      // unscaled.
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

  // Without a material these states write nothing. The return also protects the switch below,
  // whose cases 49 to 58 dereference material without a test.
  if (id >= 49 && id <= 58 && material == nullptr)
    return;
  // A shininess of 0 is written as 0.001. Cases 49, 55 and 58 share this value, so the packed
  // forms agree with the single one.
  const float shininess = material != nullptr ? std::max(material->getShininess(), 0.001f) : 0.0f;

  // Ids 72 to 81 give a texture of a pass, and 82 to 91 tell in the same order whether it exists.
  // Slots 0 to 7 are colour textures, 8 is depth and 9 is stencil: id 85 gives slot 3 and asks for
  // colour texture 3.
  if (id >= 72 && id <= 91) {
    const OvFrameBuffer* frameBuffer = state.hasPassFrameBuffer(parameter.getTrackedStateValueString());
    const int slot = id < 82 ? id - 72 : id - 82;
    const OvTexture* texture = nullptr;
    // When no pass frame buffer is found, the texture stays null and null or false is written, so
    // these states leave no old value behind.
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
  // Keeps the low 32 bits of the update count and passes them as an int: a count of 0x100000005 is
  // written as 5, and one with bit 31 set appears negative.
  case 3:
    parameter.setValue(
        static_cast<int>(static_cast<uint32_t>(OvFoundation::OvMainTaskManager::get().getUpdateCount() & 0xFFFFFFFFu)),
        0);
    break;
  // Without a canvas the parameter is left untouched; the size is not set to 0.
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
  // The upper left 3 by 3 part of the inverse transpose model-view, which keeps normals
  // perpendicular to a surface under uneven scaling. A model scaled by 2 gives entries of 0.5, so
  // the shader has to normalize.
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
  // The projection is narrowed to float before it is inverted. The order matters: inverting in
  // double and narrowing afterwards may give other last bits, and the check compares bytes.
  case 17:
    parameter.setValue(inverted(Mat4f(transforms.getProjectionMatrix())), 0);
    break;
  case 18:
    parameter.setValue(transposed(Mat4f(transforms.getProjectionMatrix())), 0);
    break;
  case 19:
    parameter.setValue(transposed(inverted(Mat4f(transforms.getProjectionMatrix()))), 0);
    break;
  // Sums the ambient colours of the enabled lights of type eAmbient alone, without their
  // intensity. The ambient part of a point or spot light is left to state 42.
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
  // The viewpoint matrix places the camera in the world, so its translation is the camera's
  // position; no inverse is needed.
  case 24:
    parameter.setValue(toFloat(viewpoint.getMatrix().getTranslation()), 0);
    break;
  // Fills five elements. Element 3 packs shininess, opacity, specular intensity and reflection
  // factor in that order, whereas state 58 puts opacity first.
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
    // These three states share one lookup. Semantic 0 counts as none, and then, as for a semantic
    // no unit has, null, false or channel 0 is written.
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

// The 40 parameters of the program: what a lit, fogged, textured shader tracks.
const char* const cTrackedNames[cParameters] = {
    "ModelViewMatrix",
    "ProjectionMatrix",
    "NormalMatrix",
    "ModelMatrix",
    "ViewMatrix",
    "InverseViewMatrix",
    "InverseModelViewMatrix",
    "CameraPosition",
    "NearFarPlane",
    "FrameSize",
    "LightCount",
    "LightType",
    "LightPosition",
    "LightPositionViewSpace",
    "LightDirection",
    "LightDirectionViewSpace",
    "LightAttenuation",
    "LightDiffuseColor",
    "LightSpecularColor",
    "LightAmbientColor",
    "LightCosCutOff",
    "LightIntensity",
    "PackedKey",
    "PackedLightType",
    "AmbientColor",
    "MaterialDiffuse",
    "MaterialSpecular",
    "MaterialAmbient",
    "MaterialEmissive",
    "MaterialShininess",
    "MaterialOpacity",
    "MaterialParameters",
    "FogState",
    "FogMode",
    "FogColor",
    "FogDensityStartEndDistancePacked",
    "FrameTime",
    "SceneTime",
    "HasTextureSemantic",
    "LODFadeValue",
};

// A device with four enabled lights, a material and fog, and the program's parameters.
struct Scene
{
  // Sets up the device and makes one parameter for each tracked name. The device is held by
  // reference, so it must outlive the Scene; both benchmarks declare it first.
  explicit Scene(OvGraphicsDevice& graphicsDevice)
    : device(graphicsDevice)
  {
    // The lights alternate point, spot, point, spot and differ in position, diffuse colour and
    // intensity: light 2 stands at (2, 4, 3) with intensity 3. A value written from the wrong
    // light therefore changes the bytes that are compared.
    for (int i = 0; i < 4; ++i) {
      OvLight* light = OvLight::create();
      light->addReference();
      light->setLightType(i % 2 == 0 ? OvLight::ePoint : OvLight::eSpot);
      light->setPosition(OvFoundation::OvVec3<double>(i, 2.0 * i, 3.0));
      light->setDiffuse(OvFoundation::OvColor(0.5f, 0.25f * float(i), 1.0f, 1.0f));
      light->setIntensity(1.0f + float(i));
      device.setLight(unsigned(i), *light);
      device.enableLightUnit(unsigned(i));
      lights.push_back(light);
    }
    material = OvMaterial::create();
    material->addReference();
    material->setDiffuseRGB(OvFoundation::OvColor(0.2f, 0.4f, 0.6f, 1.0f));
    material->setShininess(12.0f);
    device.setMaterial(*material);
    // Both evaluators reach the device through this state; referenceEvaluate dereferences the
    // pointer without a test.
    state.setGraphicsDevice(&device);
    for (const char* name : cTrackedNames) {
      const int id = OvState::getStateId(name);
      const OvState::OvStateElement* description = OvState::getStateDescription(name);
      // Names that begin with "Light", except LightCount, become arrays of four, one element per
      // light: eleven of the 40. MaterialParameters needs its five elements, and the rest have
      // one. PackedLightType begins with "Packed" and so stays single.
      const uint32_t size = std::string(name).compare(0, 5, "Light") == 0 && id != OvState::getStateId("LightCount")
                                ? 4u
                                : (std::string(name) == "MaterialParameters" ? 5u : 1u);
      ids.push_back(id);
      parameters.push_back(tracked(name, description->type, size));
    }
  }
  // Units are switched off before their lights are released. Each removeReference answers the
  // addReference of the constructor and comes before destroy.
  ~Scene()
  {
    for (OvAutoParameter* parameter : parameters)
      parameter->destroy();
    for (unsigned i = 0; i < lights.size(); ++i)
      device.disableLightUnit(i);
    for (OvLight* light : lights) {
      light->removeReference();
      light->destroy(true);
    }
    material->removeReference();
    material->destroy(true);
  }
  // Makes a parameter that follows the named state. The metadata has the form
  // "tracked_state=FogMode;", as in a shader's metadata comment. The caller owns the result and
  // ends it with destroy().
  static OvAutoParameter* tracked(const std::string& name, P::OvParameterType type, uint32_t size)
  {
    OvAutoParameter* parameter = new OvAutoParameter(type, size);
    parameter->setParameterName("u");
    parameter->setMetaData("tracked_state=" + name + ";");
    parameter->initialize(true);
    return parameter;
  }

  OvGraphicsDevice& device;
  OvState state;
  std::vector<OvLight*> lights;
  OvMaterial* material = nullptr;
  // Runs parallel to parameters: ids[i] and parameters[i] belong to cTrackedNames[i], and the
  // timed loops index both with the same i.
  std::vector<int> ids;
  std::vector<OvAutoParameter*> parameters;
};

// Copies the whole value storage, so elements that an evaluation did not write are compared as
// well.
std::vector<unsigned char> bytesOf(const OvAutoParameter& parameter)
{
  return std::vector<unsigned char>(parameter.getData(), parameter.getData() + parameter.getDataSize());
}

// The states checked before timing: the program's and the rest of the kinds (shadows, passes,
// texture semantics, packed types, times).
const char* const cCheckedNames[] = {
    "ShadowCasterLightCount",
    "LightShadowModelViewProjBiasMatrix",
    "LightShadowMap",
    "LightShadowMapPixelOffset",
    "Packed4LightType",
    "InverseProjectionMatrix",
    "TransposeProjectionMatrix",
    "InverseTransposeProjectionMatrix",
    "TransposeModelViewMatrix",
    "InverseTransposeModelViewMatrix",
    "LightParameters",
    "LightPositionObjectSpace",
    "LightDirectionObjectSpace",
    "LightCutOff",
    "LightBeamWidth",
    "MaterialSpecularIntensity",
    "MaterialReflectionFactor",
    "MaterialOpacityShininessSpecularIntensityReflectionFactorPacked",
    "MaterialColorTrackMode",
    "FogDensity",
    "FogStartDistance",
    "FogEndDistance",
    "TextureSemantic",
    "TextureChannel",
    "AttributeSemantic",
    "PassColorBuffer0",
    "PassColorBuffer7",
    "PassDepthBuffer",
    "PassStencilBuffer",
    "HasPassColorBuffer3",
    "HasPassDepthBuffer",
    "BayerMap",
    "LODFadeMode",
    "UpdateCount",
    "CanvasWidth",
    "CanvasHeight",
    "ProjectionPerspective",
    "NearPlane",
    "FarPlane",
};

// Each checked state through both, into fresh parameters of one and of six elements, for
// indices 0 and 2: the first that differ, empty when none does.
std::string firstDifference(Scene& scene)
{
  // The 40 tracked and 39 further names, each in four combinations of size and index, make 316
  // comparisons.
  std::vector<std::string> names(std::begin(cTrackedNames), std::end(cTrackedNames));
  names.insert(names.end(), std::begin(cCheckedNames), std::end(cCheckedNames));
  for (const std::string& name : names) {
    const OvState::OvStateElement* description = OvState::getStateDescription(name);
    // An unknown name is reported as a difference; going on would dereference the null
    // description.
    if (description == nullptr)
      return name + " (unknown)";
    // Size 1 with index 2 takes the single-item path for light 2. Size 6 takes the array path with
    // more elements than the four lights fill, and is just enough for one light of
    // LightParameters.
    for (const uint32_t size : {1u, 6u})
      for (const uint32_t index : {0u, 2u}) {
        // New parameters for each round, so that a value left by an earlier evaluation cannot hide
        // a missing write.
        OvAutoParameter* viaTable = Scene::tracked(name, description->type, size);
        OvAutoParameter* viaChain = Scene::tracked(name, description->type, size);
        scene.state.getStateById(description->id, viaTable, index);
        referenceEvaluate(scene.state, description->id, *viaChain, index);
        // An exact comparison without tolerance: a float that differs in its last bit counts. It
        // has to come before the two destroy() calls, which end the data.
        const bool same = bytesOf(*viaTable) == bytesOf(*viaChain);
        viaTable->destroy();
        viaChain->destroy();
        if (!same)
          return name + " of " + std::to_string(size) + " at " + std::to_string(index);
      }
  }
  return std::string();
}

void BM_TrackedStatesThroughTable(benchmark::State& run)
{
  startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    // SkipWithError only marks the run as failed and does not leave the function, hence the return
    // after it.
    run.SkipWithError("no EGL device");
    return;
  }
  Scene scene(*device.get());
  // Runs before the timed loop, so the check costs nothing in the result, and a difference stops
  // the benchmark before any time is reported.
  const std::string difference = firstDifference(scene);
  if (!difference.empty()) {
    run.SkipWithError(("the table and the chain differ on " + difference).c_str());
    return;
  }
  for (auto _ : run) {
    for (int draw = 0; draw < cDraws; ++draw)
      for (int i = 0; i < cParameters; ++i)
        scene.state.getStateById(scene.ids[i], scene.parameters[i], 0);
    // Makes the compiler treat the parameters' memory as read here, so it cannot drop the writes
    // of the loop as unused.
    benchmark::ClobberMemory();
  }
  // kIsRate divides the total by the elapsed time: 50 iterations are 2,000,000 evaluations, and in
  // half a second they give 4 million per second.
  run.counters["evaluations_per_second"] =
      benchmark::Counter(double(cDraws) * cParameters * double(run.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrackedStatesThroughTable)->Unit(benchmark::kMillisecond);

// The same scene, loops and counter as the table's benchmark, so the two rates can be compared
// directly. The equality check is not repeated: a run filtered to this benchmark alone times the
// chain without it.
void BM_TrackedStatesThroughBranchChain(benchmark::State& run)
{
  startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    run.SkipWithError("no EGL device");
    return;
  }
  Scene scene(*device.get());
  for (auto _ : run) {
    for (int draw = 0; draw < cDraws; ++draw)
      for (int i = 0; i < cParameters; ++i)
        referenceEvaluate(scene.state, scene.ids[i], *scene.parameters[i], 0);
    benchmark::ClobberMemory();
  }
  run.counters["evaluations_per_second"] =
      benchmark::Counter(double(cDraws) * cParameters * double(run.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrackedStatesThroughBranchChain)->Unit(benchmark::kMillisecond);

} // namespace
