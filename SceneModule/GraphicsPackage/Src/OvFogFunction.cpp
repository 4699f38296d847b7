/*
 * Describes fog as plain values (mode, colour, density and a start and end distance) that scripts
 * reach as attributes. Rendering code can notice a change by the object's version: a setter raises
 * it when the value differs, while assignment and read raise it once for the whole set. The values
 * are stored as given, without range checks, so a start beyond the end is kept.
 */
#include "GraphicsPackage/OvFogFunction.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvStream;

OV_CLASS_DEFINITION(OvFogFunction, "OvFogFunction", OvGraphicsObject, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<OvFogMode, const OvFoundation::OvColor&, float, float, float>();
  block.constructor<const OvFogFunction&>();
  block.enumeration("OvFogMode",
                    {{"eLinear", eLinear}, {"eExp", eExp}, {"eExp2", eExp2}, {"eNbFogModes", eNbFogModes}});
  // The method objects are kept in locals because the attributes below pair a getter with a
  // setter. An attribute can therefore be declared only after both of its methods.
  const OvFoundation::OvMethod* setMode = block.method("setMode", &OvFogFunction::setMode);
  const OvFoundation::OvMethod* setFogColor = block.method("setFogColor", &OvFogFunction::setFogColor);
  const OvFoundation::OvMethod* setDensity = block.method("setDensity", &OvFogFunction::setDensity);
  const OvFoundation::OvMethod* setStartDistance = block.method("setStartDistance", &OvFogFunction::setStartDistance);
  const OvFoundation::OvMethod* setEndDistance = block.method("setEndDistance", &OvFogFunction::setEndDistance);
  const OvFoundation::OvMethod* getMode = block.method("getMode", &OvFogFunction::getMode);
  const OvFoundation::OvMethod* getColor = block.method("getColor", &OvFogFunction::getColor);
  const OvFoundation::OvMethod* getDensity = block.method("getDensity", &OvFogFunction::getDensity);
  const OvFoundation::OvMethod* getStartDistance = block.method("getStartDistance", &OvFogFunction::getStartDistance);
  const OvFoundation::OvMethod* getEndDistance = block.method("getEndDistance", &OvFogFunction::getEndDistance);
  block.attribute("Mode", getMode, setMode);
  block.attribute("Density", getDensity, setDensity);
  block.attribute("StartDistance", getStartDistance, setStartDistance);
  block.attribute("EndDistance", getEndDistance, setEndDistance);
  block.attribute("FogColor", getColor, setFogColor);
}

// The defaults give linear fog in opaque black, with density 1 and a range from 0 to 1.
OvFogFunction::OvFogFunction()
  : OvFogFunction(eLinear, OvColor(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0.0f, 1.0f)
{
}

// The parameters take density before the distances, while the members are set distances first;
// keep this in mind when passing three bare floats.
OvFogFunction::OvFogFunction(OvFogMode mode, const OvColor& color, float density, float startDistance,
                             float endDistance)
  : mMode(mode)
  , mColor(color)
  , mStartDistance(startDistance)
  , mEndDistance(endDistance)
  , mDensity(density)
{
}

OvFogFunction::OvFogFunction(const OvFogFunction& other)
  : OvGraphicsObject(other)
  , mMode(other.mMode)
  , mColor(other.mColor)
  , mStartDistance(other.mStartDistance)
  , mEndDistance(other.mEndDistance)
  , mDensity(other.mDensity)
{
}

OvFogFunction::~OvFogFunction()
{
  // The devices are told while the members of this object still exist.
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvFogFunction& OvFogFunction::operator=(const OvFogFunction& other)
{
  mMode = other.mMode;
  mColor = other.mColor;
  mStartDistance = other.mStartDistance;
  mEndDistance = other.mEndDistance;
  mDensity = other.mDensity;
  // Raised without comparing, so even assigning equal values counts as a change.
  incrementVersion();
  return *this;
}

void OvFogFunction::setMode(OvFogMode mode)
{
  if (mMode != mode) {
    mMode = mode;
    incrementVersion();
  }
}

void OvFogFunction::setFogColor(const OvColor& color)
{
  if (mColor != color) {
    mColor = color;
    incrementVersion();
  }
}

void OvFogFunction::setStartDistance(float distance)
{
  if (mStartDistance != distance) {
    mStartDistance = distance;
    incrementVersion();
  }
}

void OvFogFunction::setEndDistance(float distance)
{
  if (mEndDistance != distance) {
    mEndDistance = distance;
    incrementVersion();
  }
}

void OvFogFunction::setDensity(float density)
{
  // Setting 0.5 over 0.5 leaves the version alone. NaN differs from itself, so storing NaN raises
  // the version at each call.
  if (mDensity != density) {
    mDensity = density;
    incrementVersion();
  }
}

OvStream& OvFogFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  // The mode goes out through the name table that read uses, so both sides must keep the same
  // names and keys.
  Detail::writeEnumField(stream, "mode", mMode, gFogModeNames);
  Detail::writeValueField(stream, "color", mColor);
  Detail::writeValueField(stream, "startDistance", mStartDistance);
  Detail::writeValueField(stream, "endDistance", mEndDistance);
  Detail::writeValueField(stream, "density", mDensity);
  return stream;
}

OvStream& OvFogFunction::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  Detail::readEnumField(stream, "mode", gFogModeNames, eNbFogModes, mMode);
  Detail::readValueField(stream, "color", mColor);
  Detail::readValueField(stream, "startDistance", mStartDistance);
  Detail::readValueField(stream, "endDistance", mEndDistance);
  Detail::readValueField(stream, "density", mDensity);
  // The fields were filled directly, past the setters, so the version is raised here once.
  incrementVersion();
  return stream;
}
