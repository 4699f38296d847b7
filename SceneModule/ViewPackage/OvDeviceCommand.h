#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ViewPackage/OvGraphicsCommand.h"

#include <cstdint>

namespace OvGraphics {

class OvColorCanvasUnitState;
class OvFrameBuffer;

// Prepares the device for a pass or view: makes it current, synchronises its state, binds the
// frame buffer, sets the program label and clears the background colour when asked. The
// command holds a reference on its frame buffer unless it is the default (on-screen) one.
class OV_SCENE_API OvDeviceCommand : public OvGraphicsCommand
{
  OV_CLASS_REGISTRATION(OvDeviceCommand)

  OvDeviceCommand();
  OvDeviceCommand(const OvDeviceCommand& other);
  OvDeviceCommand& operator=(const OvDeviceCommand& other);
  ~OvDeviceCommand() override;

  void render(OvGraphicsDevice& device) const override;

  int getProgramLabelId() const { return mProgramLabelId; }
  void setProgramLabelId(int id) { mProgramLabelId = id; }
  const OvColorCanvasUnitState* getCanvasBackgroundColorUnitState() const { return mCanvasBackgroundColorUnitState; }
  const OvColorCanvasUnitState* editCanvasBackgroundColorUnitState() { return mCanvasBackgroundColorUnitState; }
  void setCanvasBackgroundColorUnitState(const OvColorCanvasUnitState* state)
  {
    mCanvasBackgroundColorUnitState = state;
  }
  const OvFrameBuffer* getFrameBuffer() const { return mFrameBuffer; }
  const OvFrameBuffer* editFrameBuffer() { return mFrameBuffer; }
  void setFrameBuffer(const OvFrameBuffer* frameBuffer);
  // Kept for the owner; render does not apply it.
  unsigned getCanvasSide() const { return mCanvasSide; }
  void setCanvasSide(unsigned side) { mCanvasSide = side; }
  uint32_t getSynchronizationOrder() const { return mSynchronizationOrder; }
  void setSynchronizationOrder(uint32_t order) { mSynchronizationOrder = order; }
  void enableClearCanvasBackground() { mClearCanvasBackgroundEnabled = true; }
  void disableClearCanvasBackground() { mClearCanvasBackgroundEnabled = false; }
  void setClearCanvasBackgroundEnabled(bool enabled) { mClearCanvasBackgroundEnabled = enabled; }
  bool isClearCanvasBackgroundEnabled() const { return mClearCanvasBackgroundEnabled; }
  void enableMakeCurrent() { mMakeCurrentEnabled = true; }
  void disableMakeCurrent() { mMakeCurrentEnabled = false; }
  void setMakeCurrentEnabled(bool enabled) { mMakeCurrentEnabled = enabled; }
  bool isMakeCurrentEnabled() const { return mMakeCurrentEnabled; }

private:
  int32_t mProgramLabelId;
  const OvColorCanvasUnitState* mCanvasBackgroundColorUnitState = nullptr;
  const OvFrameBuffer* mFrameBuffer;
  // The frame buffer when it is not the default one, which commands never count.
  OvGraphicsObjectPointer<const OvFrameBuffer> mCountedFrameBuffer;
  unsigned mCanvasSide = 0;
  uint32_t mSynchronizationOrder = 0;
  bool mClearCanvasBackgroundEnabled = false;
  bool mMakeCurrentEnabled = false;
};

} // namespace OvGraphics
