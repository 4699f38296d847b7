/*
 * Holds the parameters of a light source and of its shadow, validates them and streams them.
 * Setters refuse values that are not numbers, correct some others and raise the version, which
 * OvLightUnit::setLight() compares to decide whether to send the light to OpenGL again. read()
 * applies the same number tests but writes the members directly, so stored values can lie outside
 * the setters' ranges. Shadow parameters query and reference-count their frame buffer through the
 * hooks in msFrameBufferAccess.
 */
#include "GraphicsPackage/OvLight.h"

#include "FieldPackage/OvFieldStreamForm.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvError.h"

#include <cmath>
#include <string>

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvMat4;
using OvFoundation::OvStream;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

// Indexed by the light type when writing, so the order must follow OvLightType; the null ends the
// list.
const char* OvGraphics::gLightTypeNames[] = {"Spot", "Directional", "Point", "Ambient", nullptr};

// Each hook may be null and is tested before use. Both reference hooks need to be in place before
// a frame buffer is set, since a release without its matching addReference would unbalance the
// count.
OvLight::OvFrameBufferAccess OvLight::msFrameBufferAccess;

namespace {
const OvVec2<int> gUnitPixelSize(1, 1);
const OvMat4<double> gIdentityBias;

// NaN fails both comparisons and would be returned unchanged, so callers reject it first.
// Infinities do get clamped: minus infinity gives 0 and plus infinity gives upper.
float clamp(float value, float upper)
{
  if (value < 0.0f)
    return 0.0f;
  if (value > upper)
    return upper;
  return value;
}
bool isFinite(const OvColor& color)
{
  return std::isfinite(color.getRed()) && std::isfinite(color.getGreen()) && std::isfinite(color.getBlue()) &&
         std::isfinite(color.getAlpha());
}

template <class T> bool isFinite(const OvVec3<T>& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A value that is not a number (or, where nothing clamps it, not finite) would reach OpenGL
// as NaN in the colours, the position or the spot terms: it is refused and the light stays.
bool refused(bool acceptable, const char* operation, const char* what)
{
  if (acceptable)
    return false;
  OvFoundation::OvError::create(std::string("OvLight::") + operation + " => The " + what +
                                    " is not a finite number; the light is left as it was",
                                OvFoundation::OvError::eWarning);
  return true;
}
} // namespace

// Shadow parameter

OvLight::OvShadowParameter::OvShadowParameter(const OvShadowParameter& other)
  : mEnabled(other.mEnabled)
  , mNbSplits(other.mNbSplits)
  , mFrameBuffer(nullptr)
{
  for (uint32_t i = 0; i < cMaxSplit; ++i)
    mSplits[i] = other.mSplits[i];
  // mFrameBuffer starts as null so that this call sees a change and takes the copy's own
  // reference. Copying the pointer in the initialiser list would leave that reference out, and the
  // destructor would then release one too many.
  setFrameBuffer(other.mFrameBuffer);
}

OvLight::OvShadowParameter& OvLight::OvShadowParameter::operator=(const OvShadowParameter& other)
{
  if (this == &other)
    return *this;
  mEnabled = other.mEnabled;
  mNbSplits = other.mNbSplits;
  for (uint32_t i = 0; i < cMaxSplit; ++i)
    mSplits[i] = other.mSplits[i];
  setFrameBuffer(other.mFrameBuffer);
  return *this;
}

OvLight::OvShadowParameter::~OvShadowParameter()
{
  setFrameBuffer(nullptr);
}

bool OvLight::OvShadowParameter::hasDepthTexture() const
{
  return mFrameBuffer != nullptr && msFrameBufferAccess.hasDepthTexture != nullptr &&
         msFrameBufferAccess.hasDepthTexture(*mFrameBuffer);
}

bool OvLight::OvShadowParameter::isEnabled() const
{
  // The flag alone is not enough: without a frame buffer that has a depth texture the shadow
  // counts as disabled, even after setEnabled(true).
  return mEnabled && hasDepthTexture();
}

void OvLight::OvShadowParameter::setFrameBuffer(OvFrameBuffer* frameBuffer)
{
  if (frameBuffer == mFrameBuffer)
    return;
  OvFrameBuffer* previous = mFrameBuffer;
  // The member is switched and the new buffer referenced before the old one is released, so a
  // release that destroys the old buffer cannot leave mFrameBuffer pointing at it.
  mFrameBuffer = frameBuffer;
  if (frameBuffer != nullptr && msFrameBufferAccess.addReference != nullptr)
    msFrameBufferAccess.addReference(*frameBuffer);
  if (previous != nullptr && msFrameBufferAccess.release != nullptr)
    msFrameBufferAccess.release(*previous);
}

const OvVec2<int>& OvLight::OvShadowParameter::getPixelSize() const
{
  if (!hasDepthTexture() || msFrameBufferAccess.getSize == nullptr)
    return gUnitPixelSize;
  // The size is fetched again on each call and kept in a member because a reference is returned; a
  // later call can change what an earlier caller sees.
  mPixelSize = msFrameBufferAccess.getSize(*mFrameBuffer);
  return mPixelSize;
}

void OvLight::OvShadowParameter::setShadowBiasMatrix(const OvMat4<double>& matrix, uint32_t split)
{
  // Splits past the last are ignored here; the getter answers them with the shared gIdentityBias.
  if (split < cMaxSplit)
    mSplits[split].setShadowBiasMatrix(matrix);
}

const OvMat4<double>& OvLight::OvShadowParameter::getShadowBiasMatrix(uint32_t split) const
{
  return split < cMaxSplit ? mSplits[split].getShadowBiasMatrix() : gIdentityBias;
}

// Light

OvLight::OvLight()
  : mLightType(ePoint)
  , mIntensity(1.0f)
  , mAmbient(0.0f, 0.0f, 0.0f, 1.0f)
  , mDiffuse(1.0f, 1.0f, 1.0f, 1.0f)
  , mSpecular(1.0f, 1.0f, 1.0f, 1.0f)
  , mPosition(0.0, 0.0, 0.0)
  , mDirection(0.0, 0.0, -1.0)
  , mCutOff(0.0f)
  , mBeamWidth(0.0f)
  , mAttenuation(1.0f, 0.0f, 0.0f)
{
}

// The base copy starts at version 0 with no device object and no references, so the new light
// takes over only the parameter values and shares the shadow frame buffer.
OvLight::OvLight(const OvLight& other)
  : OvGraphicsObject(other)
  , mLightType(other.mLightType)
  , mIntensity(other.mIntensity)
  , mAmbient(other.mAmbient)
  , mDiffuse(other.mDiffuse)
  , mSpecular(other.mSpecular)
  , mPosition(other.mPosition)
  , mDirection(other.mDirection)
  , mCutOff(other.mCutOff)
  , mBeamWidth(other.mBeamWidth)
  , mAttenuation(other.mAttenuation)
  , mShadowParameter(other.mShadowParameter)
{
}

OvLight::~OvLight()
{
  // Light units keep a plain pointer to their light, so it has to be cleared from the devices
  // here, before the memory goes.
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvLight* OvLight::create()
{
  OvLight* light = new OvLight;
  if (!light->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*light);
  return light;
}

OvLight& OvLight::operator=(const OvLight& other)
{
  if (this != &other) {
    mLightType = other.mLightType;
    mIntensity = other.mIntensity;
    mAmbient = other.mAmbient;
    mDiffuse = other.mDiffuse;
    mSpecular = other.mSpecular;
    mPosition = other.mPosition;
    mDirection = other.mDirection;
    mCutOff = other.mCutOff;
    mBeamWidth = other.mBeamWidth;
    mAttenuation = other.mAttenuation;
    mShadowParameter = other.mShadowParameter;
  }
  // The base part is not assigned: the target keeps its own device object and reference count. Its
  // version goes up, even on self-assignment, so that light units send the new values.
  incrementVersion();
  return *this;
}

void OvLight::setLightType(OvLightType type)
{
  // Out-of-range types are dropped without a report, which keeps mLightType usable as an index
  // into gLightTypeNames.
  if (type < eSpot || type >= eNbLightTypes)
    return;
  mLightType = type;
  incrementVersion();
}

void OvLight::setIntensity(float intensity)
{
  if (refused(std::isfinite(intensity), "setIntensity", "intensity"))
    return;
  mIntensity = intensity;
  incrementVersion();
}

void OvLight::setAmbient(const OvColor& color)
{
  if (refused(isFinite(color), "setAmbient", "colour"))
    return;
  mAmbient = color;
  incrementVersion();
}

void OvLight::setDiffuse(const OvColor& color)
{
  if (refused(isFinite(color), "setDiffuse", "colour"))
    return;
  mDiffuse = color;
  incrementVersion();
}

void OvLight::setSpecular(const OvColor& color)
{
  if (refused(isFinite(color), "setSpecular", "colour"))
    return;
  mSpecular = color;
  incrementVersion();
}

void OvLight::setPosition(const OvVec3<double>& position)
{
  if (refused(isFinite(position), "setPosition", "position"))
    return;
  mPosition = position;
  incrementVersion();
}

void OvLight::setDirection(const OvVec3<double>& direction)
{
  if (refused(isFinite(direction), "setDirection", "direction"))
    return;
  // The length is kept as given; OvLightUnit normalises a spot direction when it sends it.
  mDirection = direction;
  incrementVersion();
}

void OvLight::setCutOff(float cutOff)
{
  // An infinite angle is clamped like any other beyond the bounds; NaN has no place in them.
  if (refused(!std::isnan(cutOff), "setCutOff", "cut-off"))
    return;
  // The angle is in radians, as OvLightUnit converts it to degrees when sending. A value of -0.2
  // is stored as 0.
  mCutOff = clamp(cutOff, cMaxCutOff);
  incrementVersion();
}

void OvLight::setBeamWidth(float beamWidth)
{
  if (refused(!std::isnan(beamWidth), "setBeamWidth", "beam width"))
    return;
  // OvLightUnit sends this as the spot exponent, so a larger value gives a more concentrated beam.
  mBeamWidth = clamp(beamWidth, cMaxBeamWidth);
  incrementVersion();
}

void OvLight::setAttenuation(const OvVec3<float>& attenuation)
{
  if (refused(isFinite(attenuation), "setAttenuation", "attenuation"))
    return;
  mAttenuation = attenuation;
  // OpenGL divides the light by x + y*d + z*d*d at distance d, so x is kept at 1 or more. For
  // example (0.5, 0.1, 0) is stored as (1, 0.1, 0), which gives 1 / (1 + 0.1 * 10) = 0.5 at
  // distance 10. The other two factors are stored as given.
  if (mAttenuation.x < 1.0f)
    mAttenuation.x = 1.0f;
  incrementVersion();
}

void OvLight::setShadowCaster(bool caster)
{
  mShadowParameter.setEnabled(caster);
  incrementVersion();
}

OvLight::OvShadowParameter& OvLight::editShadowParameter()
{
  // The version goes up before the caller changes anything, so changes made later through a kept
  // reference go unnoticed; call this again for each change.
  incrementVersion();
  return mShadowParameter;
}

OvStream& OvLight::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // The type is kept valid by its setter; a value read from elsewhere is written as the
  // default rather than past the name table.
  const uint32_t type = (mLightType >= eSpot && mLightType < eNbLightTypes) ? uint32_t(mLightType) : uint32_t(ePoint);
  Detail::writeEnumField(stream, "type", type, gLightTypeNames);
  Detail::writeValueField(stream, "intensity", mIntensity);
  Detail::writeValueField(stream, "ambient", mAmbient);
  Detail::writeValueField(stream, "diffuse", mDiffuse);
  Detail::writeValueField(stream, "specular", mSpecular);
  Detail::writeValueField(stream, "position", mPosition);
  Detail::writeValueField(stream, "direction", mDirection);
  Detail::writeValueField(stream, "cutOff", mCutOff);
  Detail::writeValueField(stream, "beamWidth", mBeamWidth);
  Detail::writeValueField(stream, "attenuation", mAttenuation);
  return stream;
}

namespace {
// Version-0 files hold single-precision vectors.
void readVector(OvStream& stream, const char* key, bool singlePrecision, OvVec3<double>& value)
{
  if (!singlePrecision) {
    Detail::readValueField(stream, key, value);
    return;
  }
  OvVec3<float> single(float(value.x), float(value.y), float(value.z));
  // A missing field returns before value is assigned; going on would round the existing double to
  // float, for example 0.1 to 0.10000000149.
  if (!stream.readField(key))
    return;
  stream >> single;
  stream.endField();
  value = OvVec3<double>(single.x, single.y, single.z);
}
} // namespace

namespace {
bool isFiniteValue(const float& value)
{
  return std::isfinite(value);
}
// Infinity passes, as it does in setCutOff() and setBeamWidth().
bool isNumber(const float& value)
{
  return !std::isnan(value);
}
// A stored value the setter would refuse is not taken either: the report names it and the
// light keeps the value it had.
template <class T>
void readCheckedField(OvStream& stream, const char* key, T& value, bool (*acceptable)(const T&), const char* what)
{
  // Reading goes into a copy that starts as the current value, so a missing field leaves the
  // member unchanged and a refused one never reaches it.
  T read = value;
  Detail::readValueField(stream, key, read);
  if (!refused(acceptable(read), "read", what))
    value = read;
}
void readCheckedVector(OvStream& stream, const char* key, bool singlePrecision, OvVec3<double>& value, const char* what)
{
  OvVec3<double> read = value;
  readVector(stream, key, singlePrecision, read);
  if (!refused(isFinite(read), "read", what))
    value = read;
}
} // namespace

OvStream& OvLight::read(OvStream& stream)
{
  // The light's own class version decides, so that derived lights read the same vectors.
  const bool singlePrecision = stream.readTypeVersion(*msType) == 0;
  Detail::readEnumField(stream, "type", gLightTypeNames, eNbLightTypes, mLightType);
  readCheckedField(stream, "intensity", mIntensity, isFiniteValue, "intensity");
  readCheckedField(stream, "ambient", mAmbient, isFinite, "colour");
  readCheckedField(stream, "diffuse", mDiffuse, isFinite, "colour");
  readCheckedField(stream, "specular", mSpecular, isFinite, "colour");
  readCheckedVector(stream, "position", singlePrecision, mPosition, "position");
  readCheckedVector(stream, "direction", singlePrecision, mDirection, "direction");
  readCheckedField(stream, "cutOff", mCutOff, isNumber, "cut-off");
  // Not clamped here, unlike in setBeamWidth(): a stored 200 stays 200 in the light and is sent as
  // 128 by OvLightUnit.
  readCheckedField(stream, "beamWidth", mBeamWidth, isNumber, "beam width");
  readCheckedField(stream, "attenuation", mAttenuation, isFinite<float>, "attenuation");
  // One increment covers the whole read, and it happens even if fields were missing or refused.
  incrementVersion();
  return stream;
}

// The last argument is the class version. read() takes version 0 to mean single-precision position
// and direction, so this number must not go back to 0.
OV_CLASS_DEFINITION(OvLight, "OvLight", OvGraphicsObject, 1)
{
  typedef OvLight L;
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &L::create);
  // eNbLightTypes is exposed as well; setLightType() ignores it if it is passed.
  block.enumeration("OvLightType", {{"eSpot", eSpot},
                                    {"eDirectional", eDirectional},
                                    {"ePoint", ePoint},
                                    {"eAmbient", eAmbient},
                                    {"eNbLightTypes", eNbLightTypes}});
  const OvFoundation::OvMethod* isShadowCaster = block.method("isShadowCaster", &L::isShadowCaster);
  const OvFoundation::OvMethod* setShadowCaster = block.method("setShadowCaster", &L::setShadowCaster);
  const OvFoundation::OvMethod* getIntensity = block.method("getIntensity", &L::getIntensity);
  const OvFoundation::OvMethod* setIntensity = block.method("setIntensity", &L::setIntensity);
  const OvFoundation::OvMethod* getAmbient = block.method("getAmbient", &L::getAmbient);
  const OvFoundation::OvMethod* setAmbient = block.method("setAmbient", &L::setAmbient);
  const OvFoundation::OvMethod* getDiffuse = block.method("getDiffuse", &L::getDiffuse);
  const OvFoundation::OvMethod* setDiffuse = block.method("setDiffuse", &L::setDiffuse);
  const OvFoundation::OvMethod* getSpecular = block.method("getSpecular", &L::getSpecular);
  const OvFoundation::OvMethod* setSpecular = block.method("setSpecular", &L::setSpecular);
  const OvFoundation::OvMethod* getLightType = block.method("getLightType", &L::getLightType);
  const OvFoundation::OvMethod* getDirection = block.method("getDirection", &L::getDirection);
  const OvFoundation::OvMethod* getCutOff = block.method("getCutOff", &L::getCutOff);
  const OvFoundation::OvMethod* getBeamWidth = block.method("getBeamWidth", &L::getBeamWidth);
  const OvFoundation::OvMethod* getAttenuation = block.method("getAttenuation", &L::getAttenuation);
  const OvFoundation::OvMethod* setLightType = block.method("setLightType", &L::setLightType);
  const OvFoundation::OvMethod* getPosition = block.method("getPosition", &L::getPosition);
  const OvFoundation::OvMethod* setPosition = block.method("setPosition", &L::setPosition);
  const OvFoundation::OvMethod* setDirection = block.method("setDirection", &L::setDirection);
  const OvFoundation::OvMethod* setCutOff = block.method("setCutOff", &L::setCutOff);
  const OvFoundation::OvMethod* setBeamWidth = block.method("setBeamWidth", &L::setBeamWidth);
  const OvFoundation::OvMethod* setAttenuation = block.method("setAttenuation", &L::setAttenuation);
  // Attributes reuse the methods registered above, so setting one passes through the same checks
  // and version increment as a direct call.
  block.attribute("Intensity", getIntensity, setIntensity);
  block.attribute("Ambient", getAmbient, setAmbient);
  block.attribute("Diffuse", getDiffuse, setDiffuse);
  block.attribute("Specular", getSpecular, setSpecular);
  block.attribute("LightType", getLightType, setLightType);
  block.attribute("Direction", getDirection, setDirection);
  block.attribute("Position", getPosition, setPosition);
  block.attribute("CutOff", getCutOff, setCutOff);
  block.attribute("BeamWidth", getBeamWidth, setBeamWidth);
  block.attribute("Attenuation", getAttenuation, setAttenuation);
  block.attribute("ShadowCaster", isShadowCaster, setShadowCaster);
}
