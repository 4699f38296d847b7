/*
 * Builds the chain that graphics commands travel through: a sorter feeds a painter, and the
 * painter renders each command on the device. The pipe's context owns both and also records the
 * view or pass the pipe works for. A limiter is made with the pipe but joins the chain only while
 * it is enabled.
 */
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipePass.h"
#include "ViewPackage/OvGraphicsPipeView.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ObjectPackage/OvException.h"
#include "ViewPackage/OvGraphicsCommand.h"
#include "ViewPackage/OvLimiterPipeline.h"
#include "ViewPackage/OvPainter.h"
#include "ViewPackage/OvSorter.h"

namespace OvGraphics {

OvPainter::OvPainter(OvGraphicsDevice* device)
  : mGraphicsDevice(device)
{
}

OvPainter::~OvPainter() = default;

void OvPainter::push(const OvGraphicsCommand* command)
{
  if (mGraphicsDevice == nullptr) {
    OvFoundation::OvException::create("OvPainter::push() : No graphics device - the command is not drawn.");
    return;
  }
  if (command != nullptr)
    command->render(*mGraphicsDevice);
}

void OvPainter::clear()
{
  // Without a device there is no cached state to reset; every sorting unit hands the clear
  // on, so a report here would come once per unit.
  if (mGraphicsDevice != nullptr)
    mGraphicsDevice->initializeState();
}

OvGraphicsPipeContext::~OvGraphicsPipeContext()
{
  // The sorter ends before the painter it feeds.
  mSorter.reset();
  mPainter.reset();
}

void OvGraphicsPipeContext::setSorter(OvSorter* sorter)
{
  mSorter.reset(sorter);
}

void OvGraphicsPipeContext::setPainter(OvPainter* painter)
{
  mPainter.reset(painter);
}

// A pipe view takes precedence over a pipe pass when both are set; with neither, the result is
// null.
OvView* OvGraphicsPipeContext::getView() const
{
  if (mGraphicsPipeView != nullptr)
    return mGraphicsPipeView->getViewSafe();
  if (mGraphicsPipePass != nullptr)
    return mGraphicsPipePass->getViewSafe();
  return nullptr;
}

OvGraphicsPipe::OvGraphicsPipe(OvGraphicsDevice* device)
  : mName("Unnamed GraphicsPipe")
{
  OvSorter* sorter = OvSorter::create(this);
  OvPainter* painter = new OvPainter(device);
  mLimiter = std::make_unique<OvLimiterPipeline>(this);
  mContext.setSorter(sorter);
  mContext.setPainter(painter);
  insertPipeline(sorter, ~0u);
  attachConsumer(painter);
}

OvGraphicsPipe::~OvGraphicsPipe()
{
  // Before the pipeline part it was inserted into ends.
  mLimiter.reset();
}

// The flag keeps the single limiter from being inserted twice. It is given the sorter's own index,
// or ~0u, as the constructor uses for the sorter, when no sorter is found in the chain.
void OvGraphicsPipe::enableLimiter()
{
  if (mLimiterEnabled)
    return;
  const int sorterIndex = mContext.getSorter() != nullptr ? getPipelineIndex(*mContext.getSorter()) : -1;
  insertPipeline(mLimiter.get(), sorterIndex >= 0 ? unsigned(sorterIndex) : ~0u);
  mLimiterEnabled = true;
}

// Takes the limiter out of the chain but keeps the object, so enableLimiter can insert the same
// one again.
void OvGraphicsPipe::disableLimiter()
{
  if (!mLimiterEnabled)
    return;
  const int index = getPipelineIndex(*mLimiter);
  if (index >= 0)
    removePipeline(unsigned(index));
  mLimiterEnabled = false;
}

} // namespace OvGraphics
