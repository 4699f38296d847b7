#pragma once

#include "GraphicsPackage/OvRenderState.h"

#include <cstdint>

namespace OvGraphics {

// The stencil test: compare function, reference and compare mask, the three operations
// (stencil test failed; stencil passed but depth failed; both passed) and the writing mask.
// A setter raises the version only when the value changes; assignment always raises it.
class OV_SCENE_API OvStencilFunction : public OvGraphicsObject
{
  OV_RENDER_STATE_DECLARATIONS(OvStencilFunction)
  OV_RENDER_STATE_CAST(OvStencilFunction)

  enum OvStencilFunc : int32_t
  {
    eNever,
    eLess,
    eEqual,
    eLessEqual,
    eGreater,
    eNotEqual,
    eGreaterEqual,
    eAlways,
    eNbStencilFuncs
  };
  enum OvStencilOp : int32_t
  {
    eKeep,
    eZero,
    eReplace,
    eInvert,
    eIncrement,
    eDecrement,
    eNbStencilOps
  };

  OvStencilFunction();
  // Reference value 0. `depthFailed` is the operation when the stencil test passes and the
  // depth test fails, `stencilFailed` the one when the stencil test fails.
  OvStencilFunction(OvStencilFunc function, OvStencilOp passed, OvStencilOp depthFailed, OvStencilOp stencilFailed,
                    uint32_t mask, uint32_t writingMask);
  // Copies the seven values; the copy is a new object at version 0.
  OvStencilFunction(const OvStencilFunction& other);
  ~OvStencilFunction() override;
  // Copies the seven values and raises the version by one, also for self-assignment.
  virtual OvStencilFunction& operator=(const OvStencilFunction& other);

  uint32_t getMask() const { return mMask; }
  void setMask(uint32_t mask) { change(mMask, mask); }
  uint32_t getWritingMask() const { return mWritingMask; }
  void setWritingMask(uint32_t mask) { change(mWritingMask, mask); }
  int32_t getReferenceValue() const { return mReferenceValue; }
  void setReferenceValue(int32_t value) { change(mReferenceValue, value); }
  OvStencilFunc getFunction() const { return mFunction; }
  void setFunction(OvStencilFunc function) { change(mFunction, function); }
  // Applied when the stencil and depth tests both pass.
  OvStencilOp getOperation() const { return mOperation; }
  void setOperation(OvStencilOp operation) { change(mOperation, operation); }
  // Applied when the stencil test fails.
  OvStencilOp getOperationFailed() const { return mOperationFailed; }
  void setOperationFailed(OvStencilOp operation) { change(mOperationFailed, operation); }
  // Applied when the stencil test passes and the depth test fails.
  OvStencilOp getOperationZFailed() const { return mOperationZFailed; }
  void setOperationZFailed(OvStencilOp operation) { change(mOperationZFailed, operation); }

private:
  template <class T> void change(T& field, T value)
  {
    if (field != value) {
      field = value;
      incrementVersion();
    }
  }

  uint32_t mMask;
  uint32_t mWritingMask;
  int32_t mReferenceValue;
  OvStencilFunc mFunction;
  OvStencilOp mOperation;
  OvStencilOp mOperationFailed;
  OvStencilOp mOperationZFailed;
};

} // namespace OvGraphics
