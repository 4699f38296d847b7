#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvObserverPipelineList.h"
#include "ViewPackage/OvPipeCommands.h"
#include "ViewPackage/OvPipeSharingPolicy.h"

#include <vector>

namespace OvGraphics {

class OvCanvasCommand;
class OvDeviceCommand;
class OvGraphicsCommand;
class OvGraphicsPipe;
class OvScissorFunction;
class OvViewCommand;

// A single-pass graphics view that draws only through a graphics pipe, held between
// attachCanvas and detachCanvas: preRender pushes the device, canvas and view prologue and
// the pre commands and flushes; postRender pushes the post commands, flushes, and leaves the
// post-canvas command in the pipe for its next flush.
class OV_SCENE_API OvGraphicsPipeView : public OvGraphicsView, public OvPipeCommands
{
public:
  static OvGraphicsPipeView* create(OvPipeSharingPolicy policy);

  // Commands and pipe are not copied.
  OvGraphicsView* clone() const override;
  OvGraphicsPipeView& operator=(const OvGraphicsPipeView& other);

  void setClearOrder(uint32_t order) override;
  uint32_t getClearOrder() const override;
  void setSynchronizationOrder(uint32_t order) override;
  uint32_t getSynchronizationOrder() const override;
  void preRender() override;
  void postRender() override;
  void attachCanvas(OvCanvas* canvas) override;
  void detachCanvas() override;
  void setView(OvView* view) override;
  void setScissorAreaActivation(bool on) override;

  // Where an observer is linked: 0 directly behind the pipe's sorter; any other value is
  // recorded and given the rendering steps, but never linked.
  enum OvObserverInsertion : int32_t
  {
    eBehindSorter = 0
  };
  // The view takes the observer over. False when exactly this pair is registered already.
  bool insertObserverPipeline(OvObserverPipeline* observer, OvObserverInsertion insertion);
  // False for null or an observer not registered; otherwise it leaves the pipe (the rest of
  // the chain stays whole) and is deleted when destroy is set.
  bool removeObserverPipeline(OvObserverPipeline* observer, bool destroy);
  unsigned getNbObserverPipelines() const { return mObserverPipelines.getNbObserverPipelines(); }

  OvPipeSharingPolicy getGraphicsPipeSharingPolicy() const { return mSharingPolicy; }
  const OvGraphicsPipe* getGraphicsPipe() const { return mGraphicsPipe; }
  OvGraphicsPipe* editGraphicsPipe() const { return mGraphicsPipe; }
  // Under the external policy only; the held pipe is released, the new one counted.
  void setGraphicsPipe(OvGraphicsPipe* pipe);

  OV_CLASS_REGISTRATION(OvGraphicsPipeView)

protected:
  explicit OvGraphicsPipeView(OvPipeSharingPolicy policy);
  ~OvGraphicsPipeView() override;

private:
  OvGraphicsPipeView(const OvGraphicsPipeView&) = delete;

  OvGraphicsPipe* mGraphicsPipe = nullptr;
  OvPipeSharingPolicy mSharingPolicy;
  OvObserverPipelineList mObserverPipelines;
};

} // namespace OvGraphics
