/*
 * Describes a stencil test as plain values: the comparison with its reference and mask, the three
 * operations and the writing mask. It makes no OpenGL call itself; the canvas unit reads the
 * values through the getters and translates them. Assignment and reading change the values in
 * place and then raise the version, which is how a unit learns that an object it has already sent
 * must be sent again. The class is also registered with its enumerations, methods and attributes,
 * and streamed field by field.
 */
#include "GraphicsPackage/OvStencilFunction.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_CLASS_DEFINITION(OvStencilFunction, "OvStencilFunction", OvGraphicsObject, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<OvStencilFunc, OvStencilOp, OvStencilOp, OvStencilOp, unsigned int, unsigned int>();
  block.constructor<const OvStencilFunction&>();
  // The names are bound to values one by one, so the order of this list does not matter, unlike
  // that of a table indexed by the enumeration.
  block.enumeration("OvStencilFunc", {{"eNever", eNever},
                                      {"eLess", eLess},
                                      {"eEqual", eEqual},
                                      {"eLessEqual", eLessEqual},
                                      {"eGreater", eGreater},
                                      {"eNotEqual", eNotEqual},
                                      {"eGreaterEqual", eGreaterEqual},
                                      {"eAlways", eAlways},
                                      {"eNbStencilFuncs", eNbStencilFuncs}});
  block.enumeration("OvStencilOp", {{"eKeep", eKeep},
                                    {"eZero", eZero},
                                    {"eReplace", eReplace},
                                    {"eInvert", eInvert},
                                    {"eIncrement", eIncrement},
                                    {"eDecrement", eDecrement},
                                    {"eNbStencilOps", eNbStencilOps}});
  // The returned methods are kept because the attributes at the end are built from these getter
  // and setter pairs; the methods must therefore be registered first.
  const OvFoundation::OvMethod* getFunction = block.method("getFunction", &OvStencilFunction::getFunction);
  const OvFoundation::OvMethod* setFunction = block.method("setFunction", &OvStencilFunction::setFunction);
  const OvFoundation::OvMethod* getOperation = block.method("getOperation", &OvStencilFunction::getOperation);
  const OvFoundation::OvMethod* setOperation = block.method("setOperation", &OvStencilFunction::setOperation);
  const OvFoundation::OvMethod* getOperationFailed =
      block.method("getOperationFailed", &OvStencilFunction::getOperationFailed);
  const OvFoundation::OvMethod* setOperationFailed =
      block.method("setOperationFailed", &OvStencilFunction::setOperationFailed);
  const OvFoundation::OvMethod* getOperationZFailed =
      block.method("getOperationZFailed", &OvStencilFunction::getOperationZFailed);
  const OvFoundation::OvMethod* setOperationZFailed =
      block.method("setOperationZFailed", &OvStencilFunction::setOperationZFailed);
  const OvFoundation::OvMethod* setMask = block.method("setMask", &OvStencilFunction::setMask);
  const OvFoundation::OvMethod* getMask = block.method("getMask", &OvStencilFunction::getMask);
  const OvFoundation::OvMethod* setReferenceValue =
      block.method("setReferenceValue", &OvStencilFunction::setReferenceValue);
  const OvFoundation::OvMethod* getReferenceValue =
      block.method("getReferenceValue", &OvStencilFunction::getReferenceValue);
  const OvFoundation::OvMethod* setWritingMask = block.method("setWritingMask", &OvStencilFunction::setWritingMask);
  const OvFoundation::OvMethod* getWritingMask = block.method("getWritingMask", &OvStencilFunction::getWritingMask);
  block.attribute("Function", getFunction, setFunction);
  block.attribute("Operation", getOperation, setOperation);
  block.attribute("OperationFailed", getOperationFailed, setOperationFailed);
  block.attribute("OperationZFailed", getOperationZFailed, setOperationZFailed);
  block.attribute("Mask", getMask, setMask);
  block.attribute("ReferenceValue", getReferenceValue, setReferenceValue);
  block.attribute("WritingMask", getWritingMask, setWritingMask);
}

// The default lets every fragment pass and keeps the stored stencil value in all three outcomes.
// The mask of 1 would limit a comparison to the lowest bit: with eEqual and reference 0, a stored
// 2 would match, as 2 & 1 is 0.
OvStencilFunction::OvStencilFunction()
  : mMask(1)
  , mWritingMask(0xFFFF)
  , mReferenceValue(0)
  , mFunction(eAlways)
  , mOperation(eKeep)
  , mOperationFailed(eKeep)
  , mOperationZFailed(eKeep)
{
}

// The operations come in the order passed, depth failed, stencil failed, which is the reverse of
// glStencilOp's. For example (eEqual, eKeep, eIncrement, eZero, ...) sets mOperation to eKeep,
// mOperationZFailed to eIncrement and mOperationFailed to eZero. The values are not checked here,
// and the reference value starts at 0.
OvStencilFunction::OvStencilFunction(OvStencilFunc function, OvStencilOp passed, OvStencilOp depthFailed,
                                     OvStencilOp stencilFailed, uint32_t mask, uint32_t writingMask)
  : mMask(mask)
  , mWritingMask(writingMask)
  , mReferenceValue(0)
  , mFunction(function)
  , mOperation(passed)
  , mOperationFailed(stencilFailed)
  , mOperationZFailed(depthFailed)
{
}

// Takes the reference value along, which the constructor with values cannot be given.
OvStencilFunction::OvStencilFunction(const OvStencilFunction& other)
  : OvGraphicsObject(other)
  , mMask(other.mMask)
  , mWritingMask(other.mWritingMask)
  , mReferenceValue(other.mReferenceValue)
  , mFunction(other.mFunction)
  , mOperation(other.mOperation)
  , mOperationFailed(other.mOperationFailed)
  , mOperationZFailed(other.mOperationZFailed)
{
}

OvStencilFunction::~OvStencilFunction()
{
  // A binding holds this object's address, so the devices must let go of it before its memory is
  // released.
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvStencilFunction& OvStencilFunction::operator=(const OvStencilFunction& other)
{
  mMask = other.mMask;
  mWritingMask = other.mWritingMask;
  mReferenceValue = other.mReferenceValue;
  mFunction = other.mFunction;
  mOperation = other.mOperation;
  mOperationFailed = other.mOperationFailed;
  mOperationZFailed = other.mOperationZFailed;
  // Raised once, after the last value, so the new version stands for the complete set of values.
  // Assigning an object to itself raises it as well.
  incrementVersion();
  return *this;
}

OvStream& OvStencilFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // Enumerations are written through their name tables, and read() looks the names up in the same
  // tables: renaming an entry makes older streams keep the object's current value for that field.
  Detail::writeEnumField(stream, "function", static_cast<uint32_t>(mFunction), gStencilFuncNames);
  Detail::writeEnumField(stream, "operation", static_cast<uint32_t>(mOperation), gStencilOpNames);
  Detail::writeEnumField(stream, "operationFailed", static_cast<uint32_t>(mOperationFailed), gStencilOpNames);
  Detail::writeEnumField(stream, "operationZFailed", static_cast<uint32_t>(mOperationZFailed), gStencilOpNames);
  Detail::writeValueField(stream, "referenceValue", mReferenceValue);
  Detail::writeValueField(stream, "mask", mMask);
  Detail::writeValueField(stream, "writingMask", mWritingMask);
  return stream;
}

// Each field is taken only when present and, for the enumerations, only when its name is
// one of the table's; otherwise the value stays. Reading raises the version once.
OvStream& OvStencilFunction::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  const char* operation = "OvStencilFunction::read()";
  // The count given with each table bounds the accepted values, so eNbStencilFuncs and
  // eNbStencilOps are not valid results. A stream holding only a reference value of 3, read into a
  // default object, leaves eAlways, the eKeep operations and the mask of 1 in place.
  Detail::readCheckedEnumField(stream, operation, "function", gStencilFuncNames, eNbStencilFuncs, mFunction);
  Detail::readCheckedEnumField(stream, operation, "operation", gStencilOpNames, eNbStencilOps, mOperation);
  Detail::readCheckedEnumField(stream, operation, "operationFailed", gStencilOpNames, eNbStencilOps, mOperationFailed);
  Detail::readCheckedEnumField(stream, operation, "operationZFailed", gStencilOpNames, eNbStencilOps,
                               mOperationZFailed);
  Detail::readValueField(stream, "referenceValue", mReferenceValue);
  Detail::readValueField(stream, "mask", mMask);
  Detail::readValueField(stream, "writingMask", mWritingMask);
  // Raised even when no field was found, so a unit tracking this object no longer relies on what
  // it sent before.
  incrementVersion();
  return stream;
}
