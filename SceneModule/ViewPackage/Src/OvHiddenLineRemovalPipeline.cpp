#include "ViewPackage/OvHiddenLineRemovalPipeline.h"

#include "GraphicsPackage/OvDepthFunction.h"
#include "ViewPackage/OvCanvasCommand.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "ResourcePackage/OvPrimitive.h"

#include <algorithm>
#include <initializer_list>

namespace OvGraphics {

OvHiddenLineRemovalPipeline::OvHiddenLineRemovalPipeline(OvGraphicsDevice* device, OvOption option)
  : OvObserverPipeline(2, 3)
  , mGraphicsDevice(device)
  , mOption(option)
{
}

OvHiddenLineRemovalPipeline::~OvHiddenLineRemovalPipeline()
{
  for (const OvGraphicsObject* function :
       std::initializer_list<const OvGraphicsObject*>{&mSavedColorFunction, &mNoColorFunction, &mSavedDepthFunction,
                                                      &mSavedOffsetFunction, &mLineDepthFunction, &mLineOffsetFunction})
    OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*function);
}

void OvHiddenLineRemovalPipeline::remove(const OvGraphicsCommand* command)
{
  if (mDrawingLines)
    mRemovedWhileDrawing.push_back(command);
  OvObserverPipeline::remove(command);
}

void OvHiddenLineRemovalPipeline::clear()
{
  if (mDrawingLines)
    mClearedWhileDrawing = true;
  OvObserverPipeline::clear();
}

void OvHiddenLineRemovalPipeline::startCollect()
{
  mElements.clear();
  if (!mEnabled || mGraphicsDevice == nullptr)
    return;
  mChangedDevice = true;
  OvGraphicsDevice& device = *mGraphicsDevice;
  mSavedColorFunction = device.getColorFunction();
  mSavedColorFunctionActivation = device.getColorFunctionActivation();
  mNoColorFunction.setWritingMask(0);
  // Most shapes draw with shaders whose functions are of default activation: each of their
  // draws gives the device its default colour function back, so that function is the one
  // that must write no colour while the collection lasts.
  OvColorCanvasUnit& colors = device.editCanvasSection().editColorUnit();
  mSavedDefaultColorFunction = colors.getDefaultColorFunction();
  mSavedDefaultColorActivation = colors.getDefaultColorFunctionActivation();
  colors.setDefaultColorFunction(mNoColorFunction);
  colors.setDefaultColorFunctionActivation(OvFoundation::eEnabled);
  device.setColorFunction(mNoColorFunction);
  device.setColorFunctionActivation(OvFoundation::eEnabled);
  OvPrimitiveSection& primitives = device.editPrimitiveSection();
  mSavedPolygonMode = primitives.getDefaultPolygonMode();
  primitives.setDefaultPolygonMode(OvPrimitive::eFill);
}

void OvHiddenLineRemovalPipeline::stopCollect()
{
  // What the start changed is given back, even when the pipeline was switched off since;
  // the lines are drawn only while it is on.
  if (!mChangedDevice)
    return;
  mChangedDevice = false;
  const bool drawLines = mEnabled;
  OvGraphicsDevice& device = *mGraphicsDevice;
  OvColorCanvasUnit& colors = device.editCanvasSection().editColorUnit();
  colors.setDefaultColorFunction(mSavedDefaultColorFunction);
  colors.setDefaultColorFunctionActivation(mSavedDefaultColorActivation);
  device.setColorFunction(mSavedColorFunction);
  if (mSavedColorFunctionActivation != OvFoundation::eDefaultActivation)
    device.setColorFunctionActivation(mSavedColorFunctionActivation);
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(mNoColorFunction);

  mSavedDepthFunction.setFunction(device.getDepthFunction().getFunction());
  mSavedDepthFunction.setWritingMask(device.getDepthFunction().getWritingMask());
  const OvOffsetFunction& currentOffset = device.getOffsetFunction();
  mSavedOffsetFunction.setMode(currentOffset.getMode());
  mSavedOffsetFunction.setBias(currentOffset.getBias());
  mSavedOffsetFunction.setOffset(currentOffset.getOffset());
  const OvFoundation::OvActivationState savedDepthActivation = device.getDepthFunctionActivation();
  const OvFoundation::OvActivationState savedOffsetActivation = device.getOffsetFunctionActivation();
  device.setDepthFunctionActivation(OvFoundation::eEnabled);
  device.setOffsetFunctionActivation(OvFoundation::eEnabled);

  mLineOffsetFunction.setMode(OvOffsetFunction::ePolygonLine);
  mLineOffsetFunction.setBias(mOption == eConstantOffset ? 0.0f : -0.5f);
  mLineOffsetFunction.setOffset(mOption == eConstantOffset ? -10.0f : -3.0f);
  mLineDepthFunction.setFunction(OvDepthFunction::eLessEqual);
  mLineDepthFunction.setWritingMask(true);
  // The lines too, whatever the activations of the shaders they are drawn with.
  OvDepthCanvasUnit& depths = device.editCanvasSection().editDepthUnit();
  mSavedDefaultDepthFunction = depths.getDefaultDepthFunction();
  mSavedDefaultOffsetFunction = depths.getDefaultOffsetFunction();
  mSavedDefaultDepthActivation = depths.getDefaultDepthFunctionActivation();
  mSavedDefaultOffsetActivation = depths.getDefaultOffsetFunctionActivation();
  depths.setDefaultDepthFunction(mLineDepthFunction);
  depths.setDefaultOffsetFunction(mLineOffsetFunction);
  depths.setDefaultDepthFunctionActivation(OvFoundation::eEnabled);
  depths.setDefaultOffsetFunctionActivation(OvFoundation::eEnabled);
  device.setOffsetFunction(mLineOffsetFunction);
  device.setDepthFunction(mLineDepthFunction);
  OvPrimitiveSection& primitives = device.editPrimitiveSection();
  primitives.setDefaultPolygonMode(OvPrimitive::eLine);
  device.synchronizeState(OvGraphicsDevice::ePrimitiveSection);

  // A pass's prologue flows through while collecting, its canvas command among the rest:
  // drawn again, that command would clear the depth the collection laid down (and every line
  // would show), or present the frame once more. Only the drawing is done again.
  // Drawn from a copy: a drawing may remove a command (not drawn after that) or clear.
  if (mConsumer != nullptr && drawLines && !mDrawingLines) {
    const std::vector<const OvGraphicsCommand*> collected(mElements.begin(), mElements.end());
    mDrawingLines = true;
    for (const OvGraphicsCommand* command : collected) {
      if (mClearedWhileDrawing)
        break;
      if (dynamic_cast<const OvCanvasCommand*>(command) == nullptr &&
          std::find(mRemovedWhileDrawing.begin(), mRemovedWhileDrawing.end(), command) == mRemovedWhileDrawing.end())
        mConsumer->push(command);
    }
    mDrawingLines = false;
    mClearedWhileDrawing = false;
    mRemovedWhileDrawing.clear();
  }

  depths.setDefaultDepthFunction(mSavedDefaultDepthFunction);
  depths.setDefaultOffsetFunction(mSavedDefaultOffsetFunction);
  depths.setDefaultDepthFunctionActivation(mSavedDefaultDepthActivation);
  depths.setDefaultOffsetFunctionActivation(mSavedDefaultOffsetActivation);
  device.setDepthFunction(mSavedDepthFunction);
  device.setOffsetFunction(mSavedOffsetFunction);
  primitives.setDefaultPolygonMode(mSavedPolygonMode);
  if (savedDepthActivation != OvFoundation::eDefaultActivation)
    device.setDepthFunctionActivation(savedDepthActivation);
  if (savedOffsetActivation != OvFoundation::eDefaultActivation)
    device.setOffsetFunctionActivation(savedOffsetActivation);
  device.synchronizeState(OvGraphicsDevice::ePrimitiveSection);
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(mLineOffsetFunction);
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(mLineDepthFunction);
}

} // namespace OvGraphics
