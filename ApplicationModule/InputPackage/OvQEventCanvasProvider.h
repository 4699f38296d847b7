#pragma once

#include "QtIntegration/OvQEventProvider.h"

#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvHasSlots.h"

#include <QPointer>

#include <cstdint>
#include <vector>

namespace OvGraphics {
class OvCanvas;
class OvGraphicsViewMultiPass;
} // namespace OvGraphics

namespace OvApplication {

// Routes converted events to the views of an engine canvas: a press captures the view that
// takes it until the buttons are released, keys go to the focused view, moves track the
// hovered view with enter and leave events. The canvas and the three views are guarded, not
// owned; a view that leaves the canvas is forgotten.
class OV_APPLICATION_API OvQEventCanvasProvider : public OvQEventProvider, public OvFoundation::OvHasSlots
{
public:
  enum OvMouseFocusPolicy : int32_t
  {
    eFocusOnPress = 0,
    eFocusFollowsMouse = 1
  };

  OvQEventCanvasProvider();
  explicit OvQEventCanvasProvider(unsigned pixelRatio);
  ~OvQEventCanvasProvider() override;

  void setCanvas(OvGraphics::OvCanvas* canvas);
  OvGraphics::OvCanvas* getCanvas() const;
  OvMouseFocusPolicy getMouseFocusPolicy() const { return mMouseFocusPolicy; }
  void setMouseFocusPolicy(OvMouseFocusPolicy policy) { mMouseFocusPolicy = policy; }

  OvGraphics::OvGraphicsViewMultiPass* getCapturedView() const;
  OvGraphics::OvGraphicsViewMultiPass* getFocusedView() const;
  OvGraphics::OvGraphicsViewMultiPass* getHoveredView() const;

  void onGraphicsViewMultiPassRemoved(OvGraphics::OvGraphicsViewMultiPass* view);

private:
  class OvPickedViews;
  class OvRouting;

  void setInputEvent(OvFoundation::OvInputEvent& event) override;

  // A view that takes an event may end the provider, the canvas (an author closing the editor
  // that shows it), itself or another view: each route stops as soon as the provider or the
  // canvas has ended, touching nothing of them again, offers nothing to a view that has ended
  // and keeps none as captured, focused or hovered.
  typedef QPointer<OvQEventCanvasProvider> OvAlive;
  bool routeKey(OvFoundation::OvInputEvent& event);
  bool routePress(OvFoundation::OvInputEvent& event, int x, int y, const OvRouting& routing);
  bool routeRelease(OvFoundation::OvInputEvent& event, int x, int y, const OvRouting& routing);
  bool routeMove(OvFoundation::OvInputEvent& event, int x, int y, const OvRouting& routing);
  bool belongsToCanvas(const OvFoundation::OvGuardedObject& view) const;
  void connectCanvas(OvGraphics::OvCanvas* canvas, bool connect);

  OvFoundation::OvGuardedObject mCanvas;
  OvFoundation::OvGuardedObject mCapturedView;
  OvFoundation::OvGuardedObject mFocusedView;
  OvFoundation::OvGuardedObject mHoveredView;
  OvMouseFocusPolicy mMouseFocusPolicy;
  std::vector<OvGraphics::OvGraphicsViewMultiPass*> mPicked;
  bool mPickedInUse = false;
};

} // namespace OvApplication
