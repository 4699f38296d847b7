/*
 * Keeps the settings that decide how new pixels are blended with those already drawn, with one set
 * of factors and operation for colour and another for alpha. The constructors pass their arguments
 * along to one that fills both sets alike. Assignment, setConstantColor() and read() call
 * incrementVersion() once their values are in place. write() and read() form a pair that must
 * agree on field names and order, while the stored class version tells read() which fields an
 * older stream lacks. The destructor takes the object off the graphics devices.
 */
#include "GraphicsPackage/OvBlendFunction.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvStream;

// The closing 2 is the class version that read() compares with: 1 brought constantColor, 2 the
// separate alpha fields. A new stored field needs a higher number here and its own test in read(),
// or older streams would be read as if they held it.
OV_CLASS_DEFINITION(OvBlendFunction, "OvBlendFunction", OvGraphicsObject, 2)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<const OvBlendFunction&>();
  // Scripts give source, destination, then operation, as in C++; write() stores the operation
  // first.
  block.constructor<OvBlendArg, OvBlendArg, OvBlendOp>();
  block.constructor<OvBlendArg, OvBlendArg, OvBlendOp, const OvFoundation::OvColor&>();
  // These names serve reflection, while streams use gBlendOpNames, so a new operation has to be
  // added to both.
  block.enumeration("OvBlendOp", {{"eMin", eMin},
                                  {"eMax", eMax},
                                  {"eAdd", eAdd},
                                  {"eSubtract", eSubtract},
                                  {"eSubtractReverse", eSubtractReverse},
                                  {"eNbBlendOps", eNbBlendOps}});
  block.enumeration("OvBlendArg", {{"eZero", eZero},
                                   {"eOne", eOne},
                                   {"eSrcColor", eSrcColor},
                                   {"eInvSrcColor", eInvSrcColor},
                                   {"eSrcAlpha", eSrcAlpha},
                                   {"eInvSrcAlpha", eInvSrcAlpha},
                                   {"eDstAlpha", eDstAlpha},
                                   {"eInvDstAlpha", eInvDstAlpha},
                                   {"eDstColor", eDstColor},
                                   {"eInvDstColor", eInvDstColor},
                                   {"eSrcAlphaSaturate", eSrcAlphaSaturate},
                                   {"eConstColor", eConstColor},
                                   {"eInvConstColor", eInvConstColor},
                                   {"eConstAlpha", eConstAlpha},
                                   {"eInvConstAlpha", eInvConstAlpha},
                                   {"eNbBlendArgs", eNbBlendArgs}});
  // The method records are kept because the attributes further down are built from them, so each
  // method must be registered before its attribute.
  const OvFoundation::OvMethod* setSource = block.method("setSource", &OvBlendFunction::setSource);
  const OvFoundation::OvMethod* getSource = block.method("getSource", &OvBlendFunction::getSource);
  const OvFoundation::OvMethod* setDestination = block.method("setDestination", &OvBlendFunction::setDestination);
  const OvFoundation::OvMethod* getDestination = block.method("getDestination", &OvBlendFunction::getDestination);
  const OvFoundation::OvMethod* setOperation = block.method("setOperation", &OvBlendFunction::setOperation);
  const OvFoundation::OvMethod* getOperation = block.method("getOperation", &OvBlendFunction::getOperation);
  const OvFoundation::OvMethod* setConstantColor = block.method("setConstantColor", &OvBlendFunction::setConstantColor);
  const OvFoundation::OvMethod* getConstantColor = block.method("getConstantColor", &OvBlendFunction::getConstantColor);
  const OvFoundation::OvMethod* setSeparateBlending =
      block.method("setSeparateBlending", &OvBlendFunction::setSeparateBlending);
  const OvFoundation::OvMethod* isSeparateBlending =
      block.method("isSeparateBlending", &OvBlendFunction::isSeparateBlending);
  const OvFoundation::OvMethod* setSeparateAlphaSource =
      block.method("setSeparateAlphaSource", &OvBlendFunction::setSeparateAlphaSource);
  const OvFoundation::OvMethod* getSeparateAlphaSource =
      block.method("getSeparateAlphaSource", &OvBlendFunction::getSeparateAlphaSource);
  const OvFoundation::OvMethod* setSeparateAlphaDestination =
      block.method("setSeparateAlphaDestination", &OvBlendFunction::setSeparateAlphaDestination);
  const OvFoundation::OvMethod* getSeparateAlphaDestination =
      block.method("getSeparateAlphaDestination", &OvBlendFunction::getSeparateAlphaDestination);
  const OvFoundation::OvMethod* setSeparateAlphaOperation =
      block.method("setSeparateAlphaOperation", &OvBlendFunction::setSeparateAlphaOperation);
  const OvFoundation::OvMethod* getSeparateAlphaOperation =
      block.method("getSeparateAlphaOperation", &OvBlendFunction::getSeparateAlphaOperation);
  // attribute() takes the getter first and the setter second, the reverse of the registration
  // order above.
  block.attribute("Source", getSource, setSource);
  block.attribute("Destination", getDestination, setDestination);
  block.attribute("Operation", getOperation, setOperation);
  block.attribute("ConstantColor", getConstantColor, setConstantColor);
  block.attribute("SeparateBlending", isSeparateBlending, setSeparateBlending);
  block.attribute("SeparateAlphaSource", getSeparateAlphaSource, setSeparateAlphaSource);
  block.attribute("SeparateAlphaDestination", getSeparateAlphaDestination, setSeparateAlphaDestination);
  block.attribute("SeparateAlphaOperation", getSeparateAlphaOperation, setSeparateAlphaOperation);
}

// The default replaces what was drawn: a source of 0.8 over a destination of 0.3 gives 0.8 * 1 +
// 0.3 * 0 = 0.8.
OvBlendFunction::OvBlendFunction()
  : OvBlendFunction(eOne, eZero, eAdd)
{
}

// The zero constant colour matters just for the factors that use it; eConstAlpha, for instance,
// would weigh by 0 until setConstantColor() is called.
OvBlendFunction::OvBlendFunction(OvBlendArg source, OvBlendArg destination, OvBlendOp operation)
  : OvBlendFunction(source, destination, operation, OvColor(0.0f, 0.0f, 0.0f, 0.0f))
{
}

// The alpha set starts as a copy of the colour set, so turning separate blending on later changes
// nothing until an alpha value is set. With eSrcAlpha, eInvSrcAlpha and eAdd, both sets hold those
// three.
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

// A member added to the class has to be copied here and in operator=, as both list the members by
// hand.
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
  // The members and the base part still exist while this body runs, so the manager is handed a
  // whole object to remove.
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

// Copies the blend settings and leaves the base part of this object as it is. Assigning an object
// to itself keeps its values but still calls incrementVersion().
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
  // Setting the colour it already has leaves the version alone, so nothing that follows the
  // version sees a change.
  if (mConstantColor != value) {
    mConstantColor = value;
    incrementVersion();
  }
}

OvStream& OvBlendFunction::write(OvStream& stream) const
{
  // The version goes ahead of the base fields because read() needs it before it can choose among
  // the later ones.
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  // Enumerations go through a name table; the colour and the flag are written as values.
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
  // A version 0 stream leaves the constant colour as it was before the read, which is all zeros on
  // a default-constructed object.
  if (version >= 1)
    Detail::readValueField(stream, "constantColor", mConstantColor);
  if (version >= 2) {
    Detail::readValueField(stream, "separateBlending", mSeparateBlending);
    Detail::readEnumField(stream, "operationAlpha", gBlendOpNames, eNbBlendOps, mAlphaOperation);
    Detail::readEnumField(stream, "sourceAlpha", gBlendArgNames, eNbBlendArgs, mAlphaSource);
    Detail::readEnumField(stream, "destinationAlpha", gBlendArgNames, eNbBlendArgs, mAlphaDestination);
  } else {
    // Older streams have one set for both, so alpha follows the colour values just read. A version
    // 1 stream with eSrcAlpha and eInvSrcAlpha yields the same pair for alpha, whatever the object
    // held before.
    mAlphaSource = mSource;
    mAlphaDestination = mDestination;
    mAlphaOperation = mOperation;
    mSeparateBlending = false;
  }
  // Called once after the last field, even if the stream held the same values.
  incrementVersion();
  return stream;
}
