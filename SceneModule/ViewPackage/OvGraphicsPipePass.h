#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvPipeHolder.h"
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
class OV_SCENE_API OvGraphicsPipePass : public OvGraphicsPass, public OvPipeHolder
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

  // Under the external policy only; the held pipe is released, the new one counted.
  void setGraphicsPipe(OvGraphicsPipe* pipe);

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
  // The pipe that a sharing peer holds for canvas: the one it acquired there, not the one it
  // rendered through last (which may belong to another canvas and its device). Null for a
  // null peer, one that does not share, or one that holds no pipe for canvas.
  static OvGraphicsPipe* sharedPipeOn(const OvGraphicsPipePass* peer, const OvCanvas& canvas);

  std::vector<OvFoundation::OvDestroyingPointer<OvShapeCommand>> mDebugCommands;
  std::unique_ptr<OvViewCommand> mDebugViewCommand;
  float mStereoParallax = 0.06f;
  float mStereoConvergenceDistance = 10.0f;
  short mStereoConvergence = 0;
  std::map<const OvCanvas*, OvGraphicsPipe*> mCanvasPipes;
};

} // namespace OvGraphics
