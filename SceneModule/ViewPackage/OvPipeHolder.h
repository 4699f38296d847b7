#pragma once

#include "ViewPackage/OvObserverPipelineList.h"
#include "ViewPackage/OvPipeCommands.h"
#include "ViewPackage/OvPipeSharingPolicy.h"

#include <cstdint>

namespace OvGraphics {

class OvCanvas;
class OvGraphicsPipe;
class OvObserverPipeline;

// The graphics pipe that a pipe pass or a pipe view draws through, with the commands pushed
// around its drawing and the observers that watch it. The pipe in use is pointed at; each
// pipe the owner acquires carries one reference that the pipe manager takes back
// (releasePipe). Under the external policy the pipe is the one setGraphicsPipe gave;
// otherwise the owner acquires one per canvas, shared with its peers under the shared
// policy. The observers are owned and follow the pipe in use. Rendering thread only.
class OV_SCENE_API OvPipeHolder : public OvPipeCommands
{
public:
  // Where an observer is linked: 0 directly behind the pipe's sorter; any other value is
  // recorded and given the rendering steps, but never linked.
  enum OvObserverInsertion : int32_t
  {
    eBehindSorter = 0
  };

  OvPipeSharingPolicy getGraphicsPipeSharingPolicy() const { return mSharingPolicy; }
  const OvGraphicsPipe* getGraphicsPipe() const { return mGraphicsPipe; }
  OvGraphicsPipe* editGraphicsPipe() const { return mGraphicsPipe; }

  // The holder takes the observer over. False when exactly this pair is registered already.
  bool insertObserverPipeline(OvObserverPipeline* observer, OvObserverInsertion insertion);
  // False for null or an observer not registered; otherwise it leaves the pipe (the rest of
  // the chain stays whole) and is deleted when destroy is set.
  bool removeObserverPipeline(OvObserverPipeline* observer, bool destroy);
  unsigned getNbObserverPipelines() const { return mObserverPipelines.getNbObserverPipelines(); }

protected:
  explicit OvPipeHolder(OvPipeSharingPolicy policy);
  ~OvPipeHolder();
  OvPipeHolder(const OvPipeHolder&) = delete;
  OvPipeHolder& operator=(const OvPipeHolder&) = delete;

  // Under the external policy only: the own commands leave the held pipe, the observers
  // follow the new one, the held one is given back and the new one counted. False, and
  // nothing changed, under another policy or for the pipe already held.
  bool holdExternalPipe(OvGraphicsPipe* pipe);
  // The pipe in use, not counted here (the owner keeps the references); the observers are
  // not moved.
  void setCurrentPipe(OvGraphicsPipe* pipe) { mGraphicsPipe = pipe; }
  // The pipe of a peer holder that can be shared: its pipe in use under the shared policy,
  // null otherwise (and for a null peer).
  static OvGraphicsPipe* sharedPipeOf(const OvPipeHolder* peer);
  // A counted pipe for canvas: shared when given, otherwise made by the pipe manager for the
  // canvas's device. Null without a manager or when it makes none.
  static OvGraphicsPipe* acquirePipe(OvCanvas& canvas, OvGraphicsPipe* shared);
  // The own commands leave pipe and pipe is given back; null is nothing.
  void releaseAcquiredPipe(OvGraphicsPipe* pipe) const;
  OvObserverPipelineList& editObserverPipelines() { return mObserverPipelines; }

private:
  OvGraphicsPipe* mGraphicsPipe = nullptr;
  OvPipeSharingPolicy mSharingPolicy;
  OvObserverPipelineList mObserverPipelines;
};

} // namespace OvGraphics
