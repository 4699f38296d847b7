#pragma once

#include "ViewPackage/OvGraphicsCommandPipeline.h"

#include <cstdint>

namespace OvGraphics {

// A stage that watches the commands flowing through it between two rendering steps of a
// pass or view (1 a pre-render begins, 2 its prologue is pushed, 3 a post-render begins, 4
// it ends) and collects them; every command is handed on, collected or not. The collected
// list survives flushes.
class OV_SCENE_API OvObserverPipeline : public OvAccumulatorGraphicsCommandPipeline
{
public:
  typedef int32_t OvRenderingStep;

  explicit OvObserverPipeline(OvRenderingStep startStep = 1, OvRenderingStep stopStep = 4)
    : mStartStep(startStep)
    , mStopStep(stopStep)
  {
  }
  ~OvObserverPipeline() override = default;

  // Starts collecting at or above the start step, then stops at or above the stop step (a
  // single step above both starts and stops a collection).
  void setCurrentStep(OvRenderingStep step);
  bool isActive() const { return mActive; }
  OvRenderingStep getStartStep() const { return mStartStep; }
  OvRenderingStep getStopStep() const { return mStopStep; }

  void push(const OvGraphicsCommand* command) override;
  // Hands the flush on; the collected list stays.
  void flush() override;

  // Links the observer directly behind the sorter (in front of the sorter's consumer).
  void linkBehind(OvGraphicsCommandPipeline& sorter);
  // Takes the observer out of the chain that starts at the sorter, wherever it stands in it:
  // the stage in front of it gets the observer's consumer. False when it is not in the chain.
  bool unlinkFrom(OvGraphicsCommandPipeline& sorter);

  unsigned getNbCollected() const { return unsigned(mElements.size()); }

protected:
  virtual void startCollect() {}
  virtual void stopCollect() {}

private:
  void enable();
  void disable();

  OvRenderingStep mStartStep;
  OvRenderingStep mStopStep;
  bool mActive = false;
};

} // namespace OvGraphics
