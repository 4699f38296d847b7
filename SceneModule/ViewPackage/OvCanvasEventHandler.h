#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvEventHandler.h"
#include "OvSceneExport.h"

#include <cstdint>
#include <string>

namespace OvFoundation {
class OvObjectEndWatch;
} // namespace OvFoundation

namespace OvGraphics {

class OvCanvas;
class OvGraphicsViewMultiPass;

// The default input dispatcher of a canvas: keyboard events go to the focused view, presses
// to the views under the pointer (the first that takes one grabs the pointer and the focus),
// moves and releases to the grabbing view, and the pointer's passage from one view to another
// is told as enter (new view first) and leave. Window y runs downwards. The three views are
// weak: a destroyed view is forgotten.
class OV_SCENE_API OvCanvasEventHandler : public OvFoundation::OvEventHandler
{
public:
  OvCanvasEventHandler();
  OvCanvasEventHandler(const OvCanvasEventHandler& other);
  OvCanvasEventHandler& operator=(const OvCanvasEventHandler& other);

  static OvCanvasEventHandler* cast(OvFoundation::OvObject* object);

  bool handleEvent(const OvFoundation::OvInputEvent& event) override;

  void setCanvas(OvCanvas* canvas) { mCanvas = canvas; }
  OvCanvas* editCanvas() const { return mCanvas; }
  OvGraphicsViewMultiPass* getGrabbedView() const { return mGrabbedView; }
  OvGraphicsViewMultiPass* getFocusedView() const { return mFocusedView; }
  OvGraphicsViewMultiPass* getHoveredView() const { return mHoveredView; }
  int32_t getFocusPolicy() const { return mFocusPolicy; }
  void setFocusPolicy(int32_t policy) { mFocusPolicy = policy; }

  OV_CLASS_REGISTRATION(OvCanvasEventHandler)

protected:
  ~OvCanvasEventHandler() override;

private:
  void setGuarded(OvGraphicsViewMultiPass*& member, OvGraphicsViewMultiPass* view);
  void release(OvGraphicsViewMultiPass* view);
  void viewModified(const OvFoundation::OvObject* emitter, OvFoundation::OvObjectModificationType type,
                    const std::string& name, unsigned index);
  // The first enabled view under the point that consumes the event, or null, also for a view
  // that ended as it consumed it; consumed tells whether one did. It stops once the canvas
  // has ended (seen by ends, which the caller keeps).
  OvGraphicsViewMultiPass* offerToPicked(const OvFoundation::OvInputEvent& event,
                                         const OvFoundation::OvObjectEndWatch& ends, bool& consumed);

  OvCanvas* mCanvas;
  OvGraphicsViewMultiPass* mGrabbedView;
  OvGraphicsViewMultiPass* mFocusedView;
  OvGraphicsViewMultiPass* mHoveredView;
  int32_t mFocusPolicy;
};

} // namespace OvGraphics
