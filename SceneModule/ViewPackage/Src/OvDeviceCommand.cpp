/*
 * Describes the start of a drawing pass and applies it to a device in render(): synchronization,
 * target frame buffer, program label, then an optional clear. The frame buffer is held twice over:
 * a plain pointer says what to bind, and a counted one beside it keeps that buffer alive unless it
 * is null or the default one. Both must change together, which is the job of setFrameBuffer() once
 * the command has been constructed.
 */
#include "ViewPackage/OvDeviceCommand.h"

#include "ObjectPackage/OvType.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvFrameBuffer.h"

namespace OvGraphics {

namespace {

// The default frame buffer is only pointed at and takes no reference from a command.
bool isCounted(const OvFrameBuffer* frameBuffer)
{
  return frameBuffer != nullptr && frameBuffer != OvFrameBuffer::msDefault;
}

int defaultLabelId()
{
  const OvProgramLabelManager* labels = OvProgramLabelManager::get();
  return labels != nullptr ? labels->getId("Default") : OvProgramLabelManager::cDefaultLabelId;
}

} // namespace

OvDeviceCommand::OvDeviceCommand()
  : mProgramLabelId(defaultLabelId())
  , mFrameBuffer(OvFrameBuffer::msDefault)
{
}

OvDeviceCommand::OvDeviceCommand(const OvDeviceCommand& other)
  : OvGraphicsCommand(other)
  , mProgramLabelId(other.mProgramLabelId)
  , mCanvasBackgroundColorUnitState(other.mCanvasBackgroundColorUnitState)
  , mFrameBuffer(other.mFrameBuffer)
  , mCanvasSide(other.mCanvasSide)
  , mSynchronizationOrder(other.mSynchronizationOrder)
  , mClearCanvasBackgroundEnabled(other.mClearCanvasBackgroundEnabled)
  , mMakeCurrentEnabled(other.mMakeCurrentEnabled)
{
  // setFrameBuffer() would return early here, since the plain pointer already equals the other's,
  // so the reference is taken directly.
  if (isCounted(mFrameBuffer))
    mCountedFrameBuffer.reset(mFrameBuffer);
}

OvDeviceCommand& OvDeviceCommand::operator=(const OvDeviceCommand& other)
{
  OvGraphicsCommand::operator=(other);
  mProgramLabelId = other.mProgramLabelId;
  mCanvasBackgroundColorUnitState = other.mCanvasBackgroundColorUnitState;
  // Assigning the plain pointer directly would leave the counted one on the old frame buffer.
  setFrameBuffer(other.mFrameBuffer);
  mCanvasSide = other.mCanvasSide;
  mSynchronizationOrder = other.mSynchronizationOrder;
  mClearCanvasBackgroundEnabled = other.mClearCanvasBackgroundEnabled;
  mMakeCurrentEnabled = other.mMakeCurrentEnabled;
  return *this;
}

OvDeviceCommand::~OvDeviceCommand()
{
  setFrameBuffer(nullptr);
}

void OvDeviceCommand::setFrameBuffer(const OvFrameBuffer* frameBuffer)
{
  if (frameBuffer == mFrameBuffer)
    return;
  // The new one is referenced before the old one is given back, so that a frame buffer held
  // twice over never reaches zero in between.
  OvGraphicsObjectPointer<const OvFrameBuffer> previous(std::move(mCountedFrameBuffer));
  mCountedFrameBuffer.reset(isCounted(frameBuffer) ? frameBuffer : nullptr);
  mFrameBuffer = frameBuffer;
  previous.reset();
}

void OvDeviceCommand::render(OvGraphicsDevice& device) const
{
  if (mMakeCurrentEnabled && OvGraphicsDeviceManager::get() != nullptr)
    OvGraphicsDeviceManager::get()->setCurrent(&device, false);
  if (mSynchronizationOrder != 0)
    device.synchronizeState(mSynchronizationOrder);
  OvCanvasSection& canvas = device.editCanvasSection();
  // Bound before the clear below, which would otherwise hit the previous target. A null frame
  // buffer leaves the device's current one in place.
  if (mFrameBuffer != nullptr)
    canvas.editFrameBufferUnit().setFrameBuffer(const_cast<OvFrameBuffer&>(*mFrameBuffer));
  device.setProgramLabelId(mProgramLabelId);
  if (mClearCanvasBackgroundEnabled) {
    OvColorCanvasUnit& color = canvas.editColorUnit();
    const bool scissor = color.isScissorFunctionEnabled();
    // A scissor rectangle would confine the clear to part of the canvas, so the test is off
    // meanwhile and comes back only if it was on.
    color.disableScissorFunction();
    if (mCanvasBackgroundColorUnitState != nullptr)
      color.setState(*mCanvasBackgroundColorUnitState);
    canvas.clear(1);
    if (scissor)
      color.enableScissorFunction();
  }
}

OV_CLASS_DEFINITION(OvDeviceCommand, "OvDeviceCommand", OvGraphicsCommand, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvGraphics
