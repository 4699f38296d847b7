#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvPipeHolder.h"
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
class OV_SCENE_API OvGraphicsPipeView : public OvGraphicsView, public OvPipeHolder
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

  // Under the external policy only; the held pipe is released, the new one counted.
  void setGraphicsPipe(OvGraphicsPipe* pipe);

  OV_CLASS_REGISTRATION(OvGraphicsPipeView)

protected:
  explicit OvGraphicsPipeView(OvPipeSharingPolicy policy);
  ~OvGraphicsPipeView() override;

private:
  OvGraphicsPipeView(const OvGraphicsPipeView&) = delete;
  // Gives the pipe back (detachCanvas, at once or once the frame drawing the view is over).
  void releasePipe();
  // Names the pipe's release waiting for the frame (its address only).
  const void* pipeReleaseKey() const { return static_cast<const OvPipeHolder*>(this); }
};

} // namespace OvGraphics
