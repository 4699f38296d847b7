#include "ViewPackage/OvObserverPipeline.h"

namespace OvGraphics {

void OvObserverPipeline::setCurrentStep(OvRenderingStep step)
{
  if (!mActive && step >= mStartStep)
    enable();
  if (mActive && step >= mStopStep)
    disable();
}

void OvObserverPipeline::enable()
{
  mActive = true;
  startCollect();
}

void OvObserverPipeline::disable()
{
  mActive = false;
  stopCollect();
}

void OvObserverPipeline::push(const OvGraphicsCommand* command)
{
  if (mActive)
    mElements.push_back(command);
  if (mConsumer != nullptr)
    mConsumer->push(command);
}

void OvObserverPipeline::flush()
{
  if (mConsumer != nullptr)
    mConsumer->flush();
}

void OvObserverPipeline::linkBehind(OvGraphicsCommandPipeline& sorter)
{
  attachConsumer(sorter.getConsumer());
  sorter.attachConsumer(this);
}

bool OvObserverPipeline::unlinkFrom(OvGraphicsCommandPipeline& sorter)
{
  OvGraphicsCommandPipeline* stage = &sorter;
  // The chain behind the sorter is made of pipelines up to its final consumer; a stage that
  // appears twice would be a loop, so the walk is bounded by a generous length.
  for (unsigned guard = 0; stage != nullptr && guard < 4096; ++guard) {
    if (stage->getConsumer() == this) {
      stage->attachConsumer(mConsumer);
      detachConsumer();
      return true;
    }
    stage = dynamic_cast<OvGraphicsCommandPipeline*>(stage->getConsumer());
  }
  return false;
}

} // namespace OvGraphics
