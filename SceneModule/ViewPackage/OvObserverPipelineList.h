#pragma once

#include "ViewPackage/OvObserverPipeline.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace OvGraphics {

class OvGraphicsPipe;

// The observers of a pipe pass or pipe view, owned by it. Those registered with insertion 0
// are linked directly behind the sorter of one pipe at a time: following another pipe first
// takes them out of the previous one, so that an observer never stands in two chains and
// none is left behind in a pipe that outlives its owner.
class OV_SCENE_API OvObserverPipelineList
{
public:
  OvObserverPipelineList() = default;
  // Unlinks and deletes every observer.
  ~OvObserverPipelineList();
  OvObserverPipelineList(const OvObserverPipelineList&) = delete;
  OvObserverPipelineList& operator=(const OvObserverPipelineList&) = delete;

  // False when exactly this pair is registered already.
  bool insert(OvObserverPipeline* observer, int32_t insertion);
  // False for null or an observer not registered; the first entry of the observer goes.
  bool remove(OvObserverPipeline* observer, bool destroy);
  // Moves the linked observers into the pipe (null: out of every pipe).
  void follow(OvGraphicsPipe* pipe);
  const OvGraphicsPipe* getLinkedPipe() const { return mLinkedPipe; }
  void setCurrentStep(OvObserverPipeline::OvRenderingStep step);

  unsigned getNbObserverPipelines() const { return unsigned(mEntries.size()); }
  OvObserverPipeline* getObserverPipeline(unsigned index) const { return mEntries[index].first; }

private:
  void link(OvObserverPipeline& observer);
  void unlink(OvObserverPipeline& observer);

  std::vector<std::pair<OvObserverPipeline*, int32_t>> mEntries;
  OvGraphicsPipe* mLinkedPipe = nullptr;
};

} // namespace OvGraphics
