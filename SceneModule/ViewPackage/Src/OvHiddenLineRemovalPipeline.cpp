#include "ViewPackage/OvHiddenLineRemovalPipeline.h"

#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "ResourcePackage/OvPrimitive.h"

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

void OvHiddenLineRemovalPipeline::startCollect()
{
  mElements.clear();
  if (!mEnabled || mGraphicsDevice == nullptr)
    return;
  OvGraphicsDevice& device = *mGraphicsDevice;
  mSavedColorFunction = device.getColorFunction();
  mSavedColorFunctionActivation = device.getColorFunctionActivation();
  mNoColorFunction.setWritingMask(0);
  device.setColorFunction(mNoColorFunction);
  device.setColorFunctionActivation(OvFoundation::eEnabled);
  OvPrimitiveSection& primitives = device.editPrimitiveSection();
  mSavedPolygonMode = primitives.getDefaultPolygonMode();
  primitives.setDefaultPolygonMode(OvPrimitive::eFill);
}

void OvHiddenLineRemovalPipeline::stopCollect()
{
  if (!mEnabled || mGraphicsDevice == nullptr)
    return;
  OvGraphicsDevice& device = *mGraphicsDevice;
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
  device.setOffsetFunction(mLineOffsetFunction);
  device.setDepthFunction(mLineDepthFunction);
  OvPrimitiveSection& primitives = device.editPrimitiveSection();
  primitives.setDefaultPolygonMode(OvPrimitive::eLine);
  device.synchronizeState(OvGraphicsDevice::ePrimitiveSection);

  if (mConsumer != nullptr)
    for (const OvGraphicsCommand* command : mElements)
      mConsumer->push(command);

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
