#include "GraphicsPackage/OvStencilFunction.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_RENDER_STATE_TYPE(OvStencilFunction, OvGraphicsObject, 0)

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
  incrementVersion();
  return *this;
}

OvStream& OvStencilFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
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
  Detail::readCheckedEnumField(stream, operation, "function", gStencilFuncNames, eNbStencilFuncs, mFunction);
  Detail::readCheckedEnumField(stream, operation, "operation", gStencilOpNames, eNbStencilOps, mOperation);
  Detail::readCheckedEnumField(stream, operation, "operationFailed", gStencilOpNames, eNbStencilOps, mOperationFailed);
  Detail::readCheckedEnumField(stream, operation, "operationZFailed", gStencilOpNames, eNbStencilOps,
                               mOperationZFailed);
  Detail::readValueField(stream, "referenceValue", mReferenceValue);
  Detail::readValueField(stream, "mask", mMask);
  Detail::readValueField(stream, "writingMask", mWritingMask);
  incrementVersion();
  return stream;
}
