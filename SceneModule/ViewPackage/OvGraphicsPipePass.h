#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvObserverPipelineList.h"
#include "ViewPackage/OvPipeCommands.h"
#include "ViewPackage/OvPipeSharingPolicy.h"

#include <map>
#include <string>
#include <vector>

namespace OvGraphics {

class OvCanvas;
class OvCanvasCommand;
class OvDeviceCommand;
class OvGraphicsCommand;
class OvGraphicsPipe;
class OvScissorFunction;
class OvShapeCommand;
class OvViewCommand;

// A pass that draws only through a graphics pipe: the device preparation, the clearing and
// the view travel as commands pushed and flushed in preRender; the pass's own commands follow
// in doRender; postRender pushes the post commands, flushes, and leaves the post-canvas
// command in the pipe for its next flush. The pass keeps one pipe per canvas it renders on.
class OV_SCENE_API OvGraphicsPipePass : public OvGraphicsPass, public OvPipeCommands
{
public:
  static OvGraphicsPipePass* create(OvPipeSharingPolicy policy);

  // Commands, pipe and observers are not copied.
  OvGraphicsObject* clone() const override;
  OvGraphicsPipePass& operator=(const OvGraphicsPipePass& other);

  void setClearOrder(uint32_t order) override;
  uint32_t getClearOrder() const override;
  void setSynchronizationOrder(uint32_t order) override;
  uint32_t getSynchronizationOrder() const override;
  void setView(OvView* view) override;
  bool adaptView(unsigned width, unsigned height, bool relative, const OvFoundation::OvRect<float>& area,
                 const OvGraphicsViewMultiPass* view) override;
  void preRender(OvGraphicsPassRendererContext& context) override;
  void postRender(OvGraphicsPassRendererContext& context) override;
  using OvGraphicsPass::adaptView;

  OvPipeSharingPolicy getGraphicsPipeSharingPolicy() const { return mSharingPolicy; }
  const OvGraphicsPipe* getGraphicsPipe() const { return mGraphicsPipe; }
  OvGraphicsPipe* editGraphicsPipe() const { return mGraphicsPipe; }
  // Under the external policy only; the held pipe is released, the new one counted.
  void setGraphicsPipe(OvGraphicsPipe* pipe);
  // Where an observer is linked: 0 directly behind the pipe's sorter; any other value is
  // recorded and given the rendering steps, but never linked.
  enum OvObserverInsertion : int32_t
  {
    eBehindSorter = 0
  };
  // The pass takes the observer over. False when exactly this pair is registered already.
  bool insertObserverPipeline(OvObserverPipeline* observer, OvObserverInsertion insertion);
  // False for null or an observer not registered; otherwise it leaves the pipe (the rest of
  // the chain stays whole) and is deleted when destroy is set.
  bool removeObserverPipeline(OvObserverPipeline* observer, bool destroy);
  unsigned getNbObserverPipelines() const { return mObserverPipelines.getNbObserverPipelines(); }

  unsigned getNbCanvasPipes() const { return static_cast<unsigned>(mCanvasPipes.size()); }

  const OvViewCommand* getViewCommand() const { return mPreViewCommand; }

  float getStereoParallax() const { return mStereoParallax; }
  void setStereoParallax(float value) { mStereoParallax = value; }
  float getStereoConvergenceDistance() const { return mStereoConvergenceDistance; }
  void setStereoConvergenceDistance(float value) { mStereoConvergenceDistance = value; }
  short getStereoConvergence() const { return mStereoConvergence; }
  void setStereoConvergence(short value) { mStereoConvergence = value; }

  void setScissorAreaActivation(bool on) override;
  // One textured quad per colour, depth and stencil texture of the debug frame buffers, laid
  // out in a grid of cells of the debug size from the lower left corner.
  void configureDebugFrameBuffers() override;
  unsigned getNbDebugCommands() const { return static_cast<unsigned>(mDebugCommands.size()); }
  const OvShapeCommand* getDebugCommand(unsigned index) const { return mDebugCommands[index].get(); }

  // Releases the pipe of a canvas that is being destroyed.
  void canvasModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                          const std::string& name, unsigned index);

  OV_CLASS_REGISTRATION(OvGraphicsPipePass)

protected:
  explicit OvGraphicsPipePass(OvPipeSharingPolicy policy);
  ~OvGraphicsPipePass() override;

private:
  OvGraphicsPipePass(const OvGraphicsPipePass&) = delete;

  void connectCanvas(OvCanvas& canvas);
  void disconnectCanvas(OvCanvas& canvas);
  void deleteDebugCommands();

  OvGraphicsPipe* mGraphicsPipe = nullptr;
  std::vector<OvFoundation::OvDestroyingPointer<OvShapeCommand>> mDebugCommands;
  std::unique_ptr<OvViewCommand> mDebugViewCommand;
  float mStereoParallax = 0.06f;
  float mStereoConvergenceDistance = 10.0f;
  short mStereoConvergence = 0;
  OvPipeSharingPolicy mSharingPolicy;
  OvObserverPipelineList mObserverPipelines;
  std::map<const OvCanvas*, OvGraphicsPipe*> mCanvasPipes;
};

} // namespace OvGraphics
