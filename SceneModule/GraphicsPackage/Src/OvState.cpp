/*
 * Maps state names to ids and writes a state's current value into an OvAutoParameter. getStateById
 * splits on the id: below cNbTrackedStates it runs an evaluator from gTrackedStates, which reads
 * lights, camera, material and the like at that moment; above, it copies what setUserState stored.
 * The registry of names and elements is static and shared by all OvState objects, while the device
 * pointer and the named pass frame buffers belong to one object. staticInitialize has to fill the
 * registry before addUserState runs, because user ids continue where the built-in ones end.
 */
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
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsPackage/OvViewport.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

using namespace OvGraphics;
typedef OvAutoParameter P;

// The language wants these definitions before C++17 as soon as a constant is odr-used, for
// instance bound to a reference; the values come from the class declaration.
const int OvState::cInvalid;
const int OvState::cNbTrackedStates;
const char* const OvState::cPreviousPass = "PreviousPass";
// Owns its elements, which staticFinalize deletes. An element's position equals its id: built-in
// states first, then user states in the order they were added.
std::vector<OvState::OvStateElement*> OvState::msStateVector;
std::map<std::string, int> OvState::msNameToIdMap;
unsigned OvState::msUserStateCount = 0;

namespace {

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
    // For a texture state this storage serves as a mark that the state can hold values. The
    // textures themselves are kept in the element's `textures` vector, which the texture overload
    // of setUserState fills.
    return sizeof(void*);
  default:
    // Such a type can still be registered by addUserState, but its data stays null, so the setters
    // refuse it and evaluateUserState writes nothing.
    return 0;
  }
}

// A list of lights on the stack: the tracked states are evaluated for every draw, and a heap
// list each time costs more than the evaluation. The device counts its enabled lights in a
// byte, so the list never holds more than 255.
class OvLightList
{
public:
  std::size_t size() const { return mSize; }
  const OvLight* operator[](std::size_t i) const { return mLights[i]; }
  void push_back(const OvLight* light)
  {
    // A full list drops further lights instead of writing past the array.
    if (mSize < mLights.size())
      mLights[mSize++] = light;
  }

private:
  // Left uninitialised on purpose of cost: entries from mSize on hold no meaningful pointer, so
  // readers must stay below size().
  std::array<const OvLight*, 255> mLights;
  std::size_t mSize = 0;
};

// The enabled lights in unit order: the first getNbEnabledLightUnits() units, null where a
// unit holds no light.
OvLightList enabledLights(const OvGraphicsDevice& device)
{
  // Bounded by both counts, so getLight is not asked for a unit the device lacks. The explicit
  // <unsigned> gives std::min one common type.
  const unsigned count = std::min<unsigned>(device.getNbEnabledLightUnits(), device.getNbLightUnits());
  OvLightList lights;
  for (unsigned i = 0; i < count; ++i)
    lights.push_back(device.getLight(i));
  return lights;
}

OvLightList shadowCasters(const OvLightList& lights)
{
  // The result is compact: with casters in units 0 and 2, the light of unit 2 becomes item 1. Item
  // numbers here are therefore not unit numbers.
  OvLightList casters;
  for (std::size_t i = 0; i < lights.size(); ++i)
    if (lights[i] != nullptr && lights[i]->isShadowCaster())
      casters.push_back(lights[i]);
  return casters;
}

// The per-light rule: a parameter of one element takes item `index`; a larger one takes
// item i at element i for every i below both its size and the count.
template <class F> void forEachItem(const OvAutoParameter& parameter, uint32_t index, size_t count, F write)
{
  // With one element, index 3 and a count of 2 nothing is written and the parameter keeps its
  // value. With four elements and a count of 2, elements 0 and 1 are written, 2 and 3 keep theirs,
  // and `index` plays no part.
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
  // Alpha is multiplied along with the colour channels, and nothing is clamped here: a factor of 2
  // passes 2.0 on for a channel of 1.0.
  return OvFoundation::OvColor(c.getRed() * factor, c.getGreen() * factor, c.getBlue() * factor, c.getAlpha() * factor);
}

OvFoundation::OvMat4<float> transposed(OvFoundation::OvMat4<float> m)
{
  // `m` is taken by value, so the in-place transpose leaves the caller's matrix as it was.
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
  // Four floats make 16 bytes and the fourth starts at byte 12: element 2 has its w at byte 44,
  // which needs 48 bytes of data. The sum is done in 64 bits so that a large element number cannot
  // wrap past the bounds check.
  const uint64_t offset = uint64_t(element) * 16 + 12;
  float w = 0.0f;
  // memcpy reads the float without asking for alignment of the byte buffer.
  if (parameter.getData() != nullptr && offset + 4 <= parameter.getDataSize())
    std::memcpy(&w, parameter.getData() + offset, 4);
  return w;
}

void setVec4(OvAutoParameter& parameter, uint32_t element, const OvFoundation::OvVec3<float>& xyz, float w)
{
  // OvColor is used as the four-float carrier; its channels stand for x, y, z and w here, not for
  // a colour.
  parameter.setValue(OvFoundation::OvColor(xyz.x, xyz.y, xyz.z, w), element);
}

// What an evaluator reads: the device and the state that evaluates (its pass frame buffers).
struct OvTrackedContext
{
  // Both members are references, so a context must not outlive the call that made it;
  // evaluateTrackedState builds a fresh one for each evaluation.
  const OvGraphicsDevice& device;
  const OvState& state;

  const OvTransformSection& transforms() const { return device.getTransformSection(); }
  const OvProjection& projection() const
  {
    // The three accessors below let evaluators work without null checks: a missing projection
    // falls back to the section's default, a missing viewpoint or transform to the identity.
    return device.getProjection() != nullptr ? *device.getProjection() : transforms().getDefaultProjection();
  }
  const OvViewpoint& viewpoint() const
  {
    return device.getViewpoint() != nullptr ? *device.getViewpoint() : *OvViewpoint::getIdentity();
  }
  const OvTransform& transform() const
  {
    return device.getTransform() != nullptr ? *device.getTransform() : OvTransform::getIdentity();
  }
  const OvFoundation::OvMat4<double>& viewInverse() const { return transforms().getViewpointInverseMatrix(); }
};

typedef OvTrackedContext C;
typedef OvFoundation::OvMat4<float> Mat4f;
typedef OvFoundation::OvVec3<float> Vec3f;
typedef OvFoundation::OvVec3<double> Vec3d;

// Writes the state's current value into the parameter, or leaves it when there is none.
typedef void (*OvEvaluator)(const C& context, OvAutoParameter& parameter, uint32_t index);

// A per-light state: write(light, element) for the enabled lights that the per-light rule
// selects; units without a light are left.
template <class F> void perLight(const C& c, OvAutoParameter& parameter, uint32_t index, F write)
{
  const OvLightList lights = enabledLights(c.device);
  forEachItem(parameter, index, lights.size(), [&](size_t i, uint32_t element) {
    // The element number follows the unit, so an empty unit 1 leaves element 1 untouched and the
    // light of unit 2 still goes to element 2. perCaster differs: it closes such gaps.
    if (lights[i] != nullptr)
      write(*lights[i], element);
  });
}

// A per-caster state: the shadow of each shadow-casting enabled light, by the per-light rule.
// Evaluated twice a draw by a shadow receiver: the casters are walked in the order the lists
// give them, without making the lists.
template <class F> void perCaster(const C& c, OvAutoParameter& parameter, uint32_t index, F write)
{
  const unsigned count = std::min<unsigned>(c.device.getNbEnabledLightUnits(), c.device.getNbLightUnits());
  // Same split as in forEachItem, repeated here because the number of casters is not known before
  // the walk.
  const bool single = parameter.getSize() < 2;
  uint32_t caster = 0;
  for (unsigned i = 0; i < count; ++i) {
    const OvLight* light = c.device.getLight(i);
    if (light == nullptr || !light->isShadowCaster())
      continue;
    if (single) {
      // With units 0 and 2 casting and unit 1 not, index 1 selects the light of unit 2. An index
      // past the last caster ends the loop with nothing written.
      if (caster == index) {
        write(light->getShadowParameter(), 0u);
        return;
      }
    } else {
      // Stops at the parameter's last element; casters beyond it are left out.
      if (caster >= parameter.getSize())
        return;
      write(light->getShadowParameter(), caster);
    }
    // Counts casters alone, since the `continue` above skips the others. This keeps the shadow
    // map, matrix and pixel offset of one light at the same element number.
    ++caster;
  }
}

// A material state: nothing without a material; shininess never below 0.001.
template <class F> void withMaterial(const C& c, F write)
{
  if (const OvMaterial* material = c.device.getMaterial())
    write(*material, std::max(material->getShininess(), 0.001f));
}

// Up to `limit` light types of `bits` bits each, masked by `mask`.
void packLightTypes(const C& c, OvAutoParameter& parameter, size_t limit, uint32_t bits, uint32_t mask)
{
  const OvLightList lights = enabledLights(c.device);
  uint32_t packed = 0;
  for (size_t i = 0; i < std::min(lights.size(), limit); ++i)
    if (lights[i] != nullptr)
      packed |= (uint32_t(lights[i]->getLightType()) & mask) << (bits * i);
  parameter.setValue(static_cast<int>(packed), 0);
}

// Six elements per light, never past the parameter's end.
void lightParameters(const C& c, OvAutoParameter& parameter, uint32_t)
{
  const OvLightList lights = enabledLights(c.device);
  const OvFoundation::OvMat4<double>& viewInverse = c.viewInverse();
  for (size_t i = 0; i < lights.size(); ++i) {
    const OvLight* light = lights[i];
    const uint64_t first = uint64_t(i) * 6;
    // A light is written whole or not at all: with 12 elements, lights 0 and 1 fill elements 0 to
    // 11 and light 2, which would need 12 to 17, is skipped. An empty unit keeps its six elements
    // as they were.
    if (light == nullptr || first + 6 > parameter.getSize())
      continue;
    const uint32_t e = static_cast<uint32_t>(first);
    const float intensity = light->getIntensity();
    // Layout per light: diffuse, specular, position, direction with beam width in w, attenuation
    // with the cosine of the cut-off in w, ambient. The three colours are scaled by the intensity.
    // A shader reads them by these offsets, so the order must not change alone.
    parameter.setValue(scaled(light->getDiffuse(), intensity), e);
    parameter.setValue(scaled(light->getSpecular(), intensity), e + 1);
    Vec3d position, direction;
    // The camera's inverse is applied in doubles and the result is narrowed afterwards, so
    // position and direction arrive in view space with the large world offsets already cancelled.
    viewInverse.transformPoint(light->getPosition(), position);
    viewInverse.transformVector(light->getDirection(), direction);
    // The w of the position element is not derived from the light: the value already in the
    // parameter is read back and written again, so whatever was set there survives.
    setVec4(parameter, e + 2, toFloat(position), fourthComponent(parameter, e + 2));
    setVec4(parameter, e + 3, toFloat(direction), light->getBeamWidth());
    setVec4(parameter, e + 4, light->getAttenuation(), std::cos(light->getCutOff()));
    parameter.setValue(scaled(light->getAmbient(), intensity), e + 5);
  }
}

// The texture semantics in use, the first four light types and the light and caster counts.
void packedKey(const C& c, OvAutoParameter& parameter, uint32_t)
{
  const OvLightList lights = enabledLights(c.device);
  uint32_t key = 0;
  const OvTextureSection& textures = c.device.getTextureSection();
  const unsigned enabledUnits = textures.getNbEnabledTextureUnits();
  unsigned found = 0;
  // Semantic 0 means none and is not asked for. The scan ends early once as many semantics are
  // found as units are enabled.
  for (uint32_t semantic = 1; semantic <= 15 && found < enabledUnits; ++semantic)
    if (textures.hasTextureSemantic(semantic) != nullptr) {
      // Semantic s sets bit s - 1, so 1 and 3 together give 5.
      key |= 1u << (semantic - 1);
      ++found;
    }
  const uint32_t m = static_cast<uint32_t>(std::min<size_t>(lights.size(), 4));
  for (uint32_t i = 0; i < m; ++i) {
    const uint32_t type = lights[i] != nullptr ? (uint32_t(lights[i]->getLightType()) & 3u) : 0u;
    // The type fields start at bit 14, which semantic 15 also uses. Clearing the two bits first
    // makes the light's type replace that semantic bit instead of mixing with it.
    key &= ~(3u << (14 + 2 * i));
    key |= type << (14 + 2 * i);
  }
  // Counts casters among all enabled lights, not just the four whose types are stored; both counts
  // stop at 4 and so fit in three bits.
  const uint32_t casters = static_cast<uint32_t>(std::min<size_t>(shadowCasters(lights).size(), 4));
  // Bits 0 to 21 hold semantics and types, 22 to 24 the light count, 25 to 27 the caster count.
  // Semantics 1 and 3, two lights of types 2 and 1 and one caster give 5 + 0x8000 + 0x10000 +
  // 0x800000 + 0x2000000 = 0x2818005.
  key = (key & 0x003FFFFFu) | (m << 22) | (casters << 25);
  parameter.setValue(static_cast<int>(key), 0);
}

// The on-screen frame buffer measures by the viewport, any other by its own size.
void frameSize(const C& c, OvAutoParameter& parameter, uint32_t)
{
  const OvFrameBuffer* current = c.device.getCanvasSection().getFrameBufferUnit().getCurrentFrameBuffer();
  OvFoundation::OvVec2<float> size;
  if (current == nullptr || current == OvFrameBuffer::msDefault) {
    const OvViewport& viewport =
        c.device.getViewport() != nullptr ? *c.device.getViewport() : c.transforms().getDefaultViewport();
    size = OvFoundation::OvVec2<float>(float(viewport.getWidth()), float(viewport.getHeight()));
  } else {
    size = OvFoundation::OvVec2<float>(float(current->getSize().x), float(current->getSize().y));
  }
  parameter.setValue(size, 0);
}

void normalMatrix(const C& c, OvAutoParameter& parameter, uint32_t)
{
  // Takes the upper-left 3x3 part of the inverse transpose, which keeps normals perpendicular to
  // their surface under non-uniform scaling.
  const Mat4f& m = c.transforms().getInverseTransposeModelViewMatrix();
  OvFoundation::OvMat3<float> normal;
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned col = 0; col < 3; ++col)
      normal(r, col) = m(r, col);
  parameter.setValue(normal, 0);
}

void ambientColor(const C& c, OvAutoParameter& parameter, uint32_t)
{
  // The sum starts from black, so without an ambient light black is written and no older value
  // lingers. Ambient terms of other light types are not counted.
  OvFoundation::OvColor ambient = OvFoundation::OvColor::black;
  const OvLightList lights = enabledLights(c.device);
  for (std::size_t i = 0; i < lights.size(); ++i)
    if (lights[i] != nullptr && lights[i]->getLightType() == OvLight::eAmbient)
      ambient += lights[i]->getAmbient();
  parameter.setValue(ambient, 0);
}

// The unit bound to the parameter's texture semantic; null for semantic 0 or none bound.
const OvAPITextureUnit* semanticUnit(const C& c, const OvAutoParameter& parameter)
{
  const uint32_t semantic = parameter.getTextureSemantic();
  // Semantic 0 is answered here without asking the texture section.
  return semantic != 0 ? c.device.getTextureSection().hasTextureSemantic(semantic) : nullptr;
}

// Slot 0-7 a colour buffer, 8 the depth buffer, 9 the stencil buffer of the pass frame buffer
// that the parameter names; null when the pass published none.
const OvTexture* passTexture(const C& c, const OvAutoParameter& parameter, int slot)
{
  // The frame buffer's name is read from the parameter's own value string, so two parameters
  // tracking the same state can refer to different passes.
  const OvFrameBuffer* frameBuffer = c.state.hasPassFrameBuffer(parameter.getTrackedStateValueString());
  if (frameBuffer == nullptr)
    return nullptr;
  return slot < 8 ? frameBuffer->getColorTexture(static_cast<unsigned>(slot))
                  : (slot == 8 ? frameBuffer->getZBufferTexture() : frameBuffer->getStencilTexture());
}

template <int slot> void passBuffer(const C& c, OvAutoParameter& parameter, uint32_t)
{
  // A missing pass or buffer writes a null texture, which clears what an earlier draw had put
  // there.
  parameter.setValue(static_cast<const OvGraphicsObject*>(passTexture(c, parameter, slot)), 0);
}

template <int slot> void hasPassBuffer(const C& c, OvAutoParameter& parameter, uint32_t)
{
  parameter.setValue(passTexture(c, parameter, slot) != nullptr, 0);
}

// Attribute bindings: nothing to write.
void noValue(const C&, OvAutoParameter&, uint32_t) {}

// One row per state. Its position in the table is its id, and staticInitialize registers name and
// type from it. The array has cNbTrackedStates entries: a row too many does not compile, while a
// missing one would leave a null evaluator at the end, so the constant and the rows must change
// together.
struct TrackedState
{
  const char* name;
  // checkAndGetStateId compares this with the parameter's type, so the evaluator must write values
  // of this type.
  P::OvParameterType type;
  OvEvaluator evaluate;
};

// The built-in tracked states, by id.
const TrackedState gTrackedStates[OvState::cNbTrackedStates] = {
    {"FrameTime", P::eFloat,
     [](const C& c, P& p, uint32_t) { p.setValue(static_cast<float>(c.device.getFrameTime()), 0); }},
    {"SceneTime", P::eFloat,
     [](const C& c, P& p, uint32_t) { p.setValue(static_cast<float>(c.device.getSceneTime()), 0); }},
    {"GlobalTime", P::eFloat,
     [](const C&, P& p, uint32_t) {
       // Comes from the main task manager and not from the device, as does UpdateCount;
       // followsDeviceState names these two as its exceptions.
       p.setValue(static_cast<float>(OvFoundation::OvMainTaskManager::get().getGlobalElapsedTimeSeconds()), 0);
     }},
    {"UpdateCount", P::eInt,
     [](const C&, P& p, uint32_t) {
       // Keeps the low 32 bits, so the number wraps: an update count of 4294967297 arrives as 1.
       p.setValue(static_cast<int>(
                      static_cast<uint32_t>(OvFoundation::OvMainTaskManager::get().getUpdateCount() & 0xFFFFFFFFu)),
                  0);
     }},
    {"CanvasWidth", P::eInt,
     [](const C& c, P& p, uint32_t) {
       // Without a canvas the parameter keeps its former value; no zero is written.
       if (const OvCanvas* canvas = c.device.getCanvas())
         p.setValue(static_cast<int>(canvas->getWidth()), 0);
     }},
    {"CanvasHeight", P::eInt,
     [](const C& c, P& p, uint32_t) {
       if (const OvCanvas* canvas = c.device.getCanvas())
         p.setValue(static_cast<int>(canvas->getHeight()), 0);
     }},
    {"FrameSize", P::eVec2f, &frameSize},
    {"ProjectionPerspective", P::eBoolean,
     [](const C& c, P& p, uint32_t) { p.setValue(c.projection().getProjectionType() == OvProjection::ePerspective, 0); }},
    {"ModelMatrix", P::eMat4f, [](const C& c, P& p, uint32_t) { p.setValue(Mat4f(c.transform().getMatrix()), 0); }},
    {"ViewMatrix", P::eMat4f, [](const C& c, P& p, uint32_t) { p.setValue(Mat4f(c.viewpoint().getMatrix()), 0); }},
    {"InverseViewMatrix", P::eMat4f,
     [](const C& c, P& p, uint32_t) { p.setValue(Mat4f(c.viewpoint().getInverseMatrix()), 0); }},
    {"ModelViewMatrix", P::eMat4f,
     [](const C& c, P& p, uint32_t) { p.setValue(c.transforms().getModelViewMatrix(), 0); }},
    {"InverseModelViewMatrix", P::eMat4f,
     [](const C& c, P& p, uint32_t) { p.setValue(c.transforms().getInverseModelViewMatrix(), 0); }},
    {"TransposeModelViewMatrix", P::eMat4f,
     [](const C& c, P& p, uint32_t) { p.setValue(c.transforms().getTransposeModelViewMatrix(), 0); }},
    {"InverseTransposeModelViewMatrix", P::eMat4f,
     [](const C& c, P& p, uint32_t) { p.setValue(c.transforms().getInverseTransposeModelViewMatrix(), 0); }},
    {"NormalMatrix", P::eMat3f, &normalMatrix},
    {"ProjectionMatrix", P::eMat4f,
     [](const C& c, P& p, uint32_t) { p.setValue(Mat4f(c.transforms().getProjectionMatrix()), 0); }},
    {"InverseProjectionMatrix", P::eMat4f,
     [](const C& c, P& p, uint32_t) { p.setValue(inverted(Mat4f(c.transforms().getProjectionMatrix())), 0); }},
    {"TransposeProjectionMatrix", P::eMat4f,
     [](const C& c, P& p, uint32_t) { p.setValue(transposed(Mat4f(c.transforms().getProjectionMatrix())), 0); }},
    {"InverseTransposeProjectionMatrix", P::eMat4f,
     [](const C& c, P& p, uint32_t) {
       // Inverts first and then transposes the float copy; mathematically the other order gives
       // the same matrix.
       p.setValue(transposed(inverted(Mat4f(c.transforms().getProjectionMatrix()))), 0);
     }},
    {"AmbientColor", P::eVec4f, &ambientColor},
    {"NearPlane", P::eFloat,
     [](const C& c, P& p, uint32_t) { p.setValue(static_cast<float>(c.projection().getNear()), 0); }},
    {"FarPlane", P::eFloat,
     [](const C& c, P& p, uint32_t) { p.setValue(static_cast<float>(c.projection().getFar()), 0); }},
    {"NearFarPlane", P::eVec2f,
     [](const C& c, P& p, uint32_t) {
       const OvProjection& projection = c.projection();
       p.setValue(OvFoundation::OvVec2<float>(static_cast<float>(projection.getNear()),
                                              static_cast<float>(projection.getFar())),
                  0);
     }},
    {"CameraPosition", P::eVec3f,
     [](const C& c, P& p, uint32_t) { p.setValue(toFloat(c.viewpoint().getMatrix().getTranslation()), 0); }},
    {"LightParameters", P::eVec4f, &lightParameters},
    {"LightCount", P::eInt,
     [](const C& c, P& p, uint32_t) { p.setValue(static_cast<int>(enabledLights(c.device).size()), 0); }},
    {"LightType", P::eInt,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) { p.setValue(static_cast<int>(l.getLightType()), e); });
     }},
    {"PackedKey", P::eInt, &packedKey},
    {"Packed4LightType", P::eInt, [](const C& c, P& p, uint32_t) { packLightTypes(c, p, 4, 8, 0xFFu); }},
    {"PackedLightType", P::eInt, [](const C& c, P& p, uint32_t) { packLightTypes(c, p, 14, 2, 3u); }},
    {"LightPosition", P::eVec3f,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) { p.setValue(toFloat(l.getPosition()), e); });
     }},
    {"LightPositionObjectSpace", P::eVec3f,
     [](const C& c, P& p, uint32_t i) {
       // A light stands in the world: the camera's inverse brings it to the eye, where the
       // inverse model-view matrix starts.
       const Mat4f& modelViewInverse = c.transforms().getInverseModelViewMatrix();
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) {
         Vec3d viewSpace;
         // The double-precision step matters far from the origin: at 10000000.25 a float can only
         // hold 10000000, but the distance to a camera at 10000000 comes out as 0.25 when
         // subtracted in doubles.
         c.viewInverse().transformPoint(l.getPosition(), viewSpace);
         Vec3f objectSpace;
         modelViewInverse.transformPoint(toFloat(viewSpace), objectSpace);
         p.setValue(objectSpace, e);
       });
     }},
    {"LightPositionViewSpace", P::eVec3f,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) {
         Vec3d viewSpace;
         c.viewInverse().transformPoint(l.getPosition(), viewSpace);
         p.setValue(toFloat(viewSpace), e);
       });
     }},
    {"LightDirection", P::eVec3f,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) { p.setValue(toFloat(l.getDirection()), e); });
     }},
    {"LightDirectionObjectSpace", P::eVec3f,
     [](const C& c, P& p, uint32_t i) {
       // Through the eye, as the position.
       const Mat4f& modelViewInverse = c.transforms().getInverseModelViewMatrix();
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) {
         Vec3d viewSpace;
         c.viewInverse().transformVector(l.getDirection(), viewSpace);
         Vec3f objectSpace;
         modelViewInverse.transformVector(toFloat(viewSpace), objectSpace);
         p.setValue(objectSpace, e);
       });
     }},
    {"LightDirectionViewSpace", P::eVec3f,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) {
         Vec3d viewSpace;
         c.viewInverse().transformVector(l.getDirection(), viewSpace);
         p.setValue(toFloat(viewSpace), e);
       });
     }},
    {"LightCutOff", P::eFloat,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) { p.setValue(l.getCutOff(), e); });
     }},
    {"LightCosCutOff", P::eFloat,
     [](const C& c, P& p, uint32_t i) {
       // The cut-off is an angle in radians, as std::cos expects. With the cosine a shader can
       // compare against a dot product directly.
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) { p.setValue(std::cos(l.getCutOff()), e); });
     }},
    {"LightIntensity", P::eFloat,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) { p.setValue(l.getIntensity(), e); });
     }},
    {"LightBeamWidth", P::eFloat,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) { p.setValue(l.getBeamWidth(), e); });
     }},
    {"LightAttenuation", P::eVec3f,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) { p.setValue(l.getAttenuation(), e); });
     }},
    {"LightAmbientColor", P::eVec4f,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) { p.setValue(scaled(l.getAmbient(), l.getIntensity()), e); });
     }},
    {"LightDiffuseColor", P::eVec4f,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i, [&](const OvLight& l, uint32_t e) { p.setValue(scaled(l.getDiffuse(), l.getIntensity()), e); });
     }},
    {"LightSpecularColor", P::eVec4f,
     [](const C& c, P& p, uint32_t i) {
       perLight(c, p, i,
                [&](const OvLight& l, uint32_t e) { p.setValue(scaled(l.getSpecular(), l.getIntensity()), e); });
     }},
    {"ShadowCasterLightCount", P::eInt,
     [](const C& c, P& p, uint32_t) {
       // Counts casters among the enabled lights without the cap of 4 that packedKey applies.
       p.setValue(static_cast<int>(shadowCasters(enabledLights(c.device)).size()), 0);
     }},
    {"LightShadowModelViewProjBiasMatrix", P::eMat4f,
     [](const C& c, P& p, uint32_t i) {
       const OvFoundation::OvMat4<double>& model = c.transform().getMatrix();
       perCaster(c, p, i, [&](const OvLight::OvShadowParameter& shadow, uint32_t e) {
         // A spot light's matrix is a perspective one: its bottom row takes part in the product.
         const OvFoundation::OvMat4<double>& light = shadow.getShadowBiasMatrix(0);
         // The model matrix is applied first, then the light's. With an identity model the product
         // would equal the light's matrix, so it is skipped. The product is formed in doubles and
         // narrowed at the end.
         p.setValue(Mat4f(model.isIdentity() ? light : OvFoundation::fullProduct(light, model)), e);
       });
     }},
    {"LightShadowMap", P::eTexture,
     [](const C& c, P& p, uint32_t i) {
       perCaster(c, p, i, [&](const OvLight::OvShadowParameter& shadow, uint32_t e) {
         const OvFrameBuffer* frameBuffer = shadow.getFrameBuffer();
         // A caster without a frame buffer writes null, so its element does not keep a shadow map
         // from an earlier draw.
         const OvTexture* depth = frameBuffer != nullptr ? frameBuffer->getZBufferTexture() : nullptr;
         p.setValue(static_cast<const OvGraphicsObject*>(depth), e);
       });
     }},
    {"LightShadowMapPixelOffset", P::eVec2f,
     [](const C& c, P& p, uint32_t i) {
       perCaster(c, p, i, [&](const OvLight::OvShadowParameter& shadow, uint32_t e) {
         const OvFoundation::OvVec2<int>& size = shadow.getPixelSize();
         // One texel in texture coordinates: a 1024-pixel side gives 1/1024, about 0.00098. A side
         // of 0 gives 0 instead of a division by zero.
         p.setValue(OvFoundation::OvVec2<float>(size.x != 0 ? 1.0f / float(size.x) : 0.0f,
                                                size.y != 0 ? 1.0f / float(size.y) : 0.0f),
                    e);
       });
     }},
    {"MaterialParameters", P::eVec4f,
     [](const C& c, P& p, uint32_t) {
       withMaterial(c, [&](const OvMaterial& m, float shininess) {
         p.setValue(m.getAmbient(), 0);
         p.setValue(m.getDiffuse(), 1);
         p.setValue(m.getSpecular(), 2);
         // Element 3 packs four scalars in the order shininess, opacity, specular intensity,
         // reflection factor. The parameter needs five elements for the whole set.
         p.setValue(
             OvFoundation::OvColor(shininess, m.getOpacity(), m.getSpecularIntensity(), m.getReflectionFactor()), 3);
         p.setValue(m.getEmissive(), 4);
       });
     }},
    {"MaterialSpecular", P::eVec4f,
     [](const C& c, P& p, uint32_t) { withMaterial(c, [&](const OvMaterial& m, float) { p.setValue(m.getSpecular(), 0); }); }},
    {"MaterialDiffuse", P::eVec4f,
     [](const C& c, P& p, uint32_t) { withMaterial(c, [&](const OvMaterial& m, float) { p.setValue(m.getDiffuse(), 0); }); }},
    {"MaterialEmissive", P::eVec4f,
     [](const C& c, P& p, uint32_t) { withMaterial(c, [&](const OvMaterial& m, float) { p.setValue(m.getEmissive(), 0); }); }},
    {"MaterialAmbient", P::eVec4f,
     [](const C& c, P& p, uint32_t) { withMaterial(c, [&](const OvMaterial& m, float) { p.setValue(m.getAmbient(), 0); }); }},
    {"MaterialOpacity", P::eFloat,
     [](const C& c, P& p, uint32_t) { withMaterial(c, [&](const OvMaterial& m, float) { p.setValue(m.getOpacity(), 0); }); }},
    {"MaterialShininess", P::eFloat,
     [](const C& c, P& p, uint32_t) { withMaterial(c, [&](const OvMaterial&, float shininess) { p.setValue(shininess, 0); }); }},
    {"MaterialSpecularIntensity", P::eFloat,
     [](const C& c, P& p, uint32_t) {
       withMaterial(c, [&](const OvMaterial& m, float) { p.setValue(m.getSpecularIntensity(), 0); });
     }},
    {"MaterialReflectionFactor", P::eFloat,
     [](const C& c, P& p, uint32_t) {
       withMaterial(c, [&](const OvMaterial& m, float) { p.setValue(m.getReflectionFactor(), 0); });
     }},
    {"MaterialOpacityShininessSpecularIntensityReflectionFactorPacked", P::eVec4f,
     [](const C& c, P& p, uint32_t) {
       withMaterial(c, [&](const OvMaterial& m, float shininess) {
         // Opacity comes before shininess here, the reverse of element 3 of MaterialParameters, so
         // the two layouts cannot be exchanged in a shader.
         p.setValue(
             OvFoundation::OvColor(m.getOpacity(), shininess, m.getSpecularIntensity(), m.getReflectionFactor()), 0);
       });
     }},
    {"MaterialColorTrackMode", P::eInt, [](const C& c, P& p, uint32_t) { p.setValue(c.device.getColorTrackMode(), 0); }},
    {"FogState", P::eInt,
     [](const C& c, P& p, uint32_t) { p.setValue(c.device.isFogFunctionEnabled() ? 1 : 0, 0); }},
    {"FogMode", P::eInt,
     [](const C& c, P& p, uint32_t) { p.setValue(static_cast<int>(c.device.getFogFunction().getMode()), 0); }},
    {"FogDensity", P::eFloat,
     [](const C& c, P& p, uint32_t) { p.setValue(c.device.getFogFunction().getDensity(), 0); }},
    {"FogStartDistance", P::eFloat,
     [](const C& c, P& p, uint32_t) { p.setValue(c.device.getFogFunction().getStartDistance(), 0); }},
    {"FogEndDistance", P::eFloat,
     [](const C& c, P& p, uint32_t) { p.setValue(c.device.getFogFunction().getEndDistance(), 0); }},
    {"FogColor", P::eVec4f, [](const C& c, P& p, uint32_t) { p.setValue(c.device.getFogFunction().getColor(), 0); }},
    {"FogDensityStartEndDistancePacked", P::eVec3f,
     [](const C& c, P& p, uint32_t) {
       const OvFogFunction& fog = c.device.getFogFunction();
       // The values are written whether fog is enabled or not; FogState tells a shader if they
       // apply.
       p.setValue(Vec3f(fog.getDensity(), fog.getStartDistance(), fog.getEndDistance()), 0);
     }},
    {"TextureSemantic", P::eTexture,
     [](const C& c, P& p, uint32_t) {
       const OvAPITextureUnit* unit = semanticUnit(c, p);
       // Both the unit and its texture state may be absent; either case writes a null texture.
       const OvTexture* texture =
           unit != nullptr && unit->getState() != nullptr ? unit->getState()->getTexture() : nullptr;
       p.setValue(static_cast<const OvGraphicsObject*>(texture), 0);
     }},
    {"HasTextureSemantic", P::eBoolean, [](const C& c, P& p, uint32_t) { p.setValue(semanticUnit(c, p) != nullptr, 0); }},
    {"TextureChannel", P::eInt,
     [](const C& c, P& p, uint32_t) {
       const OvAPITextureUnit* unit = semanticUnit(c, p);
       // Channel 0 is also the answer when no unit has the semantic. HasTextureSemantic tells that
       // case from a unit that really sits on channel 0.
       p.setValue(unit != nullptr ? unit->getTextureChannel() : 0, 0);
     }},
    {"AttributeTextureSemantic", P::eInt, &noValue},
    {"AttributeSemantic", P::eInt, &noValue},
    {"PassColorBuffer0", P::eTexture, &passBuffer<0>},
    {"PassColorBuffer1", P::eTexture, &passBuffer<1>},
    {"PassColorBuffer2", P::eTexture, &passBuffer<2>},
    {"PassColorBuffer3", P::eTexture, &passBuffer<3>},
    {"PassColorBuffer4", P::eTexture, &passBuffer<4>},
    {"PassColorBuffer5", P::eTexture, &passBuffer<5>},
    {"PassColorBuffer6", P::eTexture, &passBuffer<6>},
    {"PassColorBuffer7", P::eTexture, &passBuffer<7>},
    {"PassDepthBuffer", P::eTexture, &passBuffer<8>},
    {"PassStencilBuffer", P::eTexture, &passBuffer<9>},
    {"HasPassColorBuffer0", P::eBoolean, &hasPassBuffer<0>},
    {"HasPassColorBuffer1", P::eBoolean, &hasPassBuffer<1>},
    {"HasPassColorBuffer2", P::eBoolean, &hasPassBuffer<2>},
    {"HasPassColorBuffer3", P::eBoolean, &hasPassBuffer<3>},
    {"HasPassColorBuffer4", P::eBoolean, &hasPassBuffer<4>},
    {"HasPassColorBuffer5", P::eBoolean, &hasPassBuffer<5>},
    {"HasPassColorBuffer6", P::eBoolean, &hasPassBuffer<6>},
    {"HasPassColorBuffer7", P::eBoolean, &hasPassBuffer<7>},
    {"HasPassDepthBuffer", P::eBoolean, &hasPassBuffer<8>},
    {"HasPassStencilBuffer", P::eBoolean, &hasPassBuffer<9>},
    {"BayerMap", P::eTexture,
     [](const C&, P& p, uint32_t) { p.setValue(static_cast<const OvGraphicsObject*>(OvTexture::msBayer16x16), 0); }},
    {"LODFadeMode", P::eInt, [](const C& c, P& p, uint32_t) { p.setValue(static_cast<int>(c.device.getLODFadeMode()), 0); }},
    {"LODFadeValue", P::eFloat, [](const C& c, P& p, uint32_t) { p.setValue(c.device.getLODFadeValue(), 0); }},
};

} // namespace

OvState::OvState() = default;

// The copy points to the same device and shares the frame buffers, but has its own map: later
// additions or removals on one object do not show in the other.
OvState::OvState(const OvState& other)
  : OvFoundation::OvObject(other)
  , mDevice(other.mDevice)
  , mPassFrameBuffers(other.mPassFrameBuffers)
{
}

OvState& OvState::operator=(const OvState& other)
{
  if (this == &other)
    return *this;
  OvFoundation::OvObject::operator=(other);
  // Take the new references before letting the old ones go: both maps may hold one buffer.
  std::unordered_map<std::string, OvGraphicsObjectPointer<OvFrameBuffer>> copied(other.mPassFrameBuffers);
  std::unordered_map<std::string, OvGraphicsObjectPointer<OvFrameBuffer>> old;
  // The old entries are moved aside and the members take their final values before anything is
  // released, so code run by a release meets a complete object.
  old.swap(mPassFrameBuffers);
  mPassFrameBuffers.swap(copied);
  mDevice = other.mDevice;
  for (auto& entry : old)
    entry.second.reset();
  return *this;
}

OvState::~OvState()
{
  removeAllPassFrameBuffer();
}

bool OvState::followsDeviceState(int id)
{
  // Asked at each upload of each tracked parameter: the answers are worked out once.
  static const std::array<bool, cNbTrackedStates> follows = [] {
    // Filled by name and not by fixed id, so rows of gTrackedStates can move without touching
    // this. The static is initialised once, even with several threads asking.
    std::array<bool, cNbTrackedStates> table{};
    for (int i = 0; i < cNbTrackedStates; ++i)
      table[i] = std::strcmp(gTrackedStates[i].name, "GlobalTime") != 0 &&
                 std::strcmp(gTrackedStates[i].name, "UpdateCount") != 0;
    return table;
  }();
  // User states and ids out of range answer false; the range tests come first and guard the table
  // access.
  return id >= 0 && id < cNbTrackedStates && follows[id];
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
  // The types must match exactly; there is no conversion, for example from an int state to a float
  // parameter.
  if (id == cInvalid || msStateVector[id]->type != parameter->getParameterType())
    return cInvalid;
  return id;
}

const OvState::OvStateElement* OvState::getStateDescription(const std::string& name)
{
  const int id = getStateId(name);
  // The element stays owned by the registry, so the pointer is good until staticFinalize.
  return id == cInvalid ? nullptr : msStateVector[id];
}

int OvState::addUserState(const std::string& name, OvAutoParameter::OvParameterType type, uint32_t size)
{
  const int existing = getStateId(name);
  // Registering again with the same type and size returns the existing id and keeps the stored
  // values. Built-in names take part with size 1: "FrameTime" as one float returns the built-in
  // id. A different type or size is refused.
  if (existing != cInvalid) {
    const OvStateElement* element = msStateVector[existing];
    return element->type == type && element->size == size ? existing : cInvalid;
  }
  if (name.empty() || type < P::eInt || type >= P::eNbParameterTypes)
    return cInvalid;
  const uint32_t elementSize = userStorageSize(type);
  // The total must fit in 32 bits: for 64-byte matrices the largest size is 67108863.
  // evaluateUserState relies on this when it multiplies a count by the element size in 32 bits.
  if (size == 0 || (elementSize != 0 && size > std::numeric_limits<uint32_t>::max() / elementSize))
    return cInvalid;
  // The id equals the position that push_back gives below, as long as the built-in states are
  // already in the vector.
  OvStateElement* element =
      new OvStateElement{name, cNbTrackedStates + static_cast<int>(msUserStateCount), type, size, nullptr, {}};
  // The trailing () zeroes the storage, so a state read before it is set yields zeros.
  if (elementSize != 0)
    element->data = new unsigned char[size_t(elementSize) * size]();
  if (type == P::eTexture)
    element->textures.resize(size);
  msStateVector.push_back(element);
  msNameToIdMap[name] = element->id;
  ++msUserStateCount;
  return element->id;
}

bool OvState::setUserStateBytes(int id, OvAutoParameter::OvParameterType type, const void* value, uint32_t bytes,
                                uint32_t index)
{
  // Built-in ids are refused: their values come from the evaluators.
  if (id < cNbTrackedStates || id >= cNbTrackedStates + static_cast<int>(msUserStateCount))
    return false;
  OvStateElement* element = msStateVector[id];
  if (element->data == nullptr || element->type != type || index >= element->size)
    return false;
  // `bytes` is the length copied and also the stride, so it must be the element size of `type`.
  // Index 2 of an eVec3f state starts at byte 24.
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
  // Copied into a plain array so that the stored layout does not depend on how the vector class
  // arranges its members.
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
  if (id < cNbTrackedStates || id >= cNbTrackedStates + static_cast<int>(msUserStateCount))
    return false;
  OvStateElement* element = msStateVector[id];
  if (element->data == nullptr || element->type != P::eTexture || index >= element->size)
    return false;
  // The element's smart pointer takes over the reference and lets the former texture go. Null is
  // not refused here, so it empties the slot. The const_cast is needed because the pointer type
  // holds a non-const object.
  element->textures[index].reset(const_cast<OvTexture*>(value));
  return true;
}

bool OvState::setUserState(int id, const void* value, uint32_t index)
{
  if (value == nullptr || id < cNbTrackedStates || id >= cNbTrackedStates + static_cast<int>(msUserStateCount))
    return false;
  const P::OvParameterType type = msStateVector[id]->type;
  // For a texture state `value` is the texture's own address, not the address of a pointer to it.
  // The cast selects the overload for textures.
  if (type == P::eTexture)
    return setUserState(id, static_cast<const OvTexture*>(value), index);
  const uint32_t bytes = userStorageSize(type);
  // The length comes from the registered type, so the caller must supply that many readable bytes:
  // 4 for eInt, 64 for eMat4f.
  return bytes != 0 && setUserStateBytes(id, type, value, bytes, index);
}

void OvState::getStateById(int id, OvAutoParameter* parameter, uint32_t index) const
{
  if (parameter == nullptr || id < 0 || id >= static_cast<int>(msStateVector.size()))
    return;
  // User states need no device, so they work on a state that has none; tracked ones then leave the
  // parameter alone.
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
    // Copies from the state's first element on; `index` has no effect for these types.
    parameter.setData(element.data, count * P::getElementSize(element.type));
    break;
  case P::eMat3f:
  case P::eMat4f: {
    // The first stored matrix goes to element `index`, in the packed layout of the buffer.
    const uint32_t bytes = P::getElementSize(element.type);
    // Index 1 of an eMat4f needs 128 bytes. If the target lies outside the parameter's data,
    // nothing is written.
    if (parameter.getData() != nullptr && uint64_t(bytes) * (uint64_t(index) + 1) <= parameter.getDataSize()) {
      // setData takes the content as a whole, so the present bytes are copied, one matrix is
      // replaced and all of it is handed back; the other matrices keep their values.
      std::vector<unsigned char> copy(parameter.getData(), parameter.getData() + parameter.getDataSize());
      std::memcpy(copy.data() + size_t(bytes) * index, element.data, bytes);
      parameter.setData(copy.data(), parameter.getDataSize());
    }
    break;
  }
  case P::eTexture: {
    // Just the first texture is used, whichever element it goes to. front() is valid because
    // addUserState refuses a size of 0.
    const OvTexture* texture = static_cast<const OvTexture*>(element.textures.front().get());
    parameter.setValue(static_cast<const OvGraphicsObject*>(texture), index);
    break;
  }
  default:
    break;
  }
}

void OvState::evaluateTrackedState(int id, OvAutoParameter& parameter, uint32_t index) const
{
  // Relies on getStateById for a non-null device and an id within the table; neither is checked
  // again here.
  gTrackedStates[id].evaluate(OvTrackedContext{*mDevice, *this}, parameter, index);
}

bool OvState::setPassFrameBuffer(const std::string& name, OvFrameBuffer* frameBuffer)
{
  if (name.empty() || frameBuffer == nullptr)
    return false;
  auto it = mPassFrameBuffers.find(name);
  if (it == mPassFrameBuffers.end()) {
    mPassFrameBuffers.emplace(name, OvGraphicsObjectPointer<OvFrameBuffer>(frameBuffer));
    return true;
  }
  // A name holds one buffer; setting it again swaps the reference and lets the former buffer go.
  it->second.reset(frameBuffer);
  return true;
}

const OvFrameBuffer* OvState::hasPassFrameBuffer(const std::string& name) const
{
  auto it = mPassFrameBuffers.find(name);
  // Returns the buffer itself and not a bool. The map keeps its reference, so the pointer must not
  // be used after the entry is removed unless the caller holds a reference of its own.
  return it == mPassFrameBuffers.end() ? nullptr : it->second.get();
}

OvFrameBuffer* OvState::editPassFrameBuffer(const std::string& name)
{
  auto it = mPassFrameBuffers.find(name);
  return it == mPassFrameBuffers.end() ? nullptr : it->second.get();
}

bool OvState::removePassFrameBuffer(const std::string& name)
{
  auto it = mPassFrameBuffers.find(name);
  if (it == mPassFrameBuffers.end())
    return false;
  // The reference is moved out and the entry erased before the release, so the map is already
  // consistent if the release leads back to this object.
  OvGraphicsObjectPointer<OvFrameBuffer> frameBuffer(std::move(it->second));
  mPassFrameBuffers.erase(it);
  frameBuffer.reset();
  return true;
}

void OvState::removeAllPassFrameBuffer()
{
  std::unordered_map<std::string, OvGraphicsObjectPointer<OvFrameBuffer>> entries;
  // Empties the member first and releases afterwards, for the same reason as in
  // removePassFrameBuffer.
  entries.swap(mPassFrameBuffers);
  for (auto& entry : entries)
    entry.second.reset();
}

void OvState::removeAllNonPersistentPassFrameBuffer()
{
  std::vector<OvGraphicsObjectPointer<OvFrameBuffer>> released;
  for (auto it = mPassFrameBuffers.begin(); it != mPassFrameBuffers.end();) {
    // The entry can be dereferenced because setPassFrameBuffer refuses null buffers.
    if (!it->second->isPersistent()) {
      released.push_back(std::move(it->second));
      // erase returns the next entry; advancing the erased iterator would be undefined. The
      // buffers collected in `released` are let go after the loop, so no release can disturb the
      // iteration.
      it = mPassFrameBuffers.erase(it);
    } else {
      ++it;
    }
  }
  for (OvGraphicsObjectPointer<OvFrameBuffer>& frameBuffer : released)
    frameBuffer.reset();
}

void OvState::staticInitialize()
{
  // A filled registry is left alone, so a second call neither duplicates entries nor drops user
  // states.
  if (!msStateVector.empty())
    return;
  for (int id = 0; id < cNbTrackedStates; ++id) {
    // Built-in elements have size 1 and no data; their values are computed on demand.
    msStateVector.push_back(new OvStateElement{gTrackedStates[id].name, id, gTrackedStates[id].type, 1, nullptr, {}});
    msNameToIdMap[gTrackedStates[id].name] = id;
  }
  msUserStateCount = 0;
}

void OvState::staticFinalize()
{
  // Removes user states along with the built-in ones, so every id and description obtained earlier
  // becomes invalid.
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
  if (!enterClassState())
    return;
  initializeType();
  // Needed before names can be resolved or user states added.
  staticInitialize();
}

// No factory: a state belongs to its device.
OV_CLASS_TYPE_DEFINITION(OvState, "OvState", OvFoundation::OvObject, 0) {}

void OvState::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Undoes initializeClass in reverse order: the registry goes first, then the type.
  staticFinalize();
  finalizeType();
}
