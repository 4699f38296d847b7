#include "GraphicsPackage/OvBlendFunction.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvStream;

OV_RENDER_STATE_TYPE(OvBlendFunction, OvGraphicsObject, 2)

OvBlendFunction::OvBlendFunction()
  : OvBlendFunction(eOne, eZero, eAdd)
{
}

OvBlendFunction::OvBlendFunction(OvBlendArg source, OvBlendArg destination, OvBlendOp operation)
  : OvBlendFunction(source, destination, operation, OvColor(0.0f, 0.0f, 0.0f, 0.0f))
{
}

OvBlendFunction::OvBlendFunction(OvBlendArg source, OvBlendArg destination, OvBlendOp operation,
                                 const OvColor& constantColor)
  : mSource(source)
  , mDestination(destination)
  , mOperation(operation)
  , mConstantColor(constantColor)
  , mSeparateBlending(false)
  , mAlphaSource(source)
  , mAlphaDestination(destination)
  , mAlphaOperation(operation)
{
}

OvBlendFunction::OvBlendFunction(const OvBlendFunction& other)
  : OvGraphicsObject(other)
  , mSource(other.mSource)
  , mDestination(other.mDestination)
  , mOperation(other.mOperation)
  , mConstantColor(other.mConstantColor)
  , mSeparateBlending(other.mSeparateBlending)
  , mAlphaSource(other.mAlphaSource)
  , mAlphaDestination(other.mAlphaDestination)
  , mAlphaOperation(other.mAlphaOperation)
{
}

OvBlendFunction::~OvBlendFunction()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvBlendFunction& OvBlendFunction::operator=(const OvBlendFunction& other)
{
  mSource = other.mSource;
  mDestination = other.mDestination;
  mOperation = other.mOperation;
  mConstantColor = other.mConstantColor;
  mSeparateBlending = other.mSeparateBlending;
  mAlphaSource = other.mAlphaSource;
  mAlphaDestination = other.mAlphaDestination;
  mAlphaOperation = other.mAlphaOperation;
  incrementVersion();
  return *this;
}

void OvBlendFunction::setConstantColor(const OvColor& value)
{
  if (mConstantColor != value) {
    mConstantColor = value;
    incrementVersion();
  }
}

OvStream& OvBlendFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  Detail::writeEnumField(stream, "operation", mOperation, gBlendOpNames);
  Detail::writeEnumField(stream, "source", mSource, gBlendArgNames);
  Detail::writeEnumField(stream, "destination", mDestination, gBlendArgNames);
  Detail::writeValueField(stream, "constantColor", mConstantColor);
  Detail::writeValueField(stream, "separateBlending", mSeparateBlending);
  Detail::writeEnumField(stream, "operationAlpha", mAlphaOperation, gBlendOpNames);
  Detail::writeEnumField(stream, "sourceAlpha", mAlphaSource, gBlendArgNames);
  Detail::writeEnumField(stream, "destinationAlpha", mAlphaDestination, gBlendArgNames);
  return stream;
}

OvStream& OvBlendFunction::read(OvStream& stream)
{
  // The stored version, also when the object is read without its object record (clone).
  const unsigned version = stream.readTypeVersion(*msType);
  OvObject::read(stream);
  Detail::readEnumField(stream, "operation", gBlendOpNames, eNbBlendOps, mOperation);
  Detail::readEnumField(stream, "source", gBlendArgNames, eNbBlendArgs, mSource);
  Detail::readEnumField(stream, "destination", gBlendArgNames, eNbBlendArgs, mDestination);
  if (version >= 1)
    Detail::readValueField(stream, "constantColor", mConstantColor);
  if (version >= 2) {
    Detail::readValueField(stream, "separateBlending", mSeparateBlending);
    Detail::readEnumField(stream, "operationAlpha", gBlendOpNames, eNbBlendOps, mAlphaOperation);
    Detail::readEnumField(stream, "sourceAlpha", gBlendArgNames, eNbBlendArgs, mAlphaSource);
    Detail::readEnumField(stream, "destinationAlpha", gBlendArgNames, eNbBlendArgs, mAlphaDestination);
  } else {
    mAlphaSource = mSource;
    mAlphaDestination = mDestination;
    mAlphaOperation = mOperation;
    mSeparateBlending = false;
  }
  incrementVersion();
  return stream;
}
