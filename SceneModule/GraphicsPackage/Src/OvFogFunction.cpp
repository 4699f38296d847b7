#include "GraphicsPackage/OvFogFunction.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvStream;

OV_RENDER_STATE_TYPE(OvFogFunction, OvGraphicsObject, 0)

OvFogFunction::OvFogFunction()
  : OvFogFunction(eLinear, OvColor(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0.0f, 1.0f)
{
}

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
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvFogFunction& OvFogFunction::operator=(const OvFogFunction& other)
{
  mMode = other.mMode;
  mColor = other.mColor;
  mStartDistance = other.mStartDistance;
  mEndDistance = other.mEndDistance;
  mDensity = other.mDensity;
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
  if (mDensity != density) {
    mDensity = density;
    incrementVersion();
  }
}

OvStream& OvFogFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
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
  incrementVersion();
  return stream;
}
