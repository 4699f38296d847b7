#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvObject.h"
#include "OvSceneExport.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvGraphics {

class OvCanvas;
class OvColorCanvasUnitState;
class OvDepthCanvasUnitState;
class OvIntersected;
struct OvIntersectionContext;
class OvProjection;
class OvStencilCanvasUnitState;
class OvView;
class OvViewpoint;

// A single-pass view of a canvas: a rectangle of it, relative (fractions of the canvas, the
// default) or absolute, with its own view object, clear values and clear and
// synchronisation orders. The canvas renders it after its multipass views; render runs
// preRender (transform and clearing), doRender (nothing here) and postRender. Holds one
// reference on both view objects and on its clear states.
class OV_SCENE_API OvGraphicsView : public OvFoundation::OvObject
{
public:
  static OvGraphicsView* create();
  static OvGraphicsView* cast(OvFoundation::OvObject* object);

  // Detaches from the canvas, then deletes the view; while the view draws, once its frame is
  // over.
  void destroy() override;
  // A new default view with this one's enabled and auto-scissor bits.
  virtual OvGraphicsView* clone() const;
  virtual void setClearOrder(uint32_t order);
  virtual uint32_t getClearOrder() const { return mClearOrder; }
  virtual void setSynchronizationOrder(uint32_t order) { mSynchronizationOrder = order; }
  virtual uint32_t getSynchronizationOrder() const { return mSynchronizationOrder; }
  // Picking: nothing here; views that draw pickable content append what the ray, the pixel
  // or the pixel rectangle hits.
  virtual void pick(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& results,
                    const OvIntersectionContext& context);
  virtual void pick(unsigned x, unsigned y, std::vector<OvIntersected*>& results, const OvIntersectionContext& context);
  virtual void pick(float x, float y, std::vector<OvIntersected*>& results, const OvIntersectionContext& context);
  virtual void pick(unsigned x, unsigned y, unsigned width, unsigned height, std::vector<OvIntersected*>& results,
                    const OvIntersectionContext& context);
  // False when disabled; the view must be attached.
  virtual bool containsPoint(int x, int y) const;
  virtual void preRender();
  virtual void doRender() {}
  virtual void postRender();
  virtual void attachCanvas(OvCanvas* canvas);
  virtual void detachCanvas();
  virtual void updateProjection();
  virtual OvView* getViewSafe() const { return mView.get(); }
  virtual void setView(OvView* view);
  virtual void computeStereoView();
  virtual void setScissorAreaActivation(bool active) { mScissorArea = active; }
  virtual bool renderStereoLeftAndRight() const { return mRenderStereoLeftAndRight; }
  virtual void setRenderStereoLeftAndRight(bool both) { mRenderStereoLeftAndRight = both; }

  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }

  // Nothing when disabled; resizes an off-screen output frame buffer of the canvas to the
  // viewport first when asked to.
  void render();

  void enable() { mEnabled = true; }
  void disable() { mEnabled = false; }
  void setEnabled(bool enabled) { mEnabled = enabled; }
  bool isEnabled() const { return mEnabled; }
  void setAutoScissor(bool automatic) { mAutoScissor = automatic; }
  bool isAutoScissorActivated() const { return mAutoScissor; }
  bool isScissorArea() const { return mScissorArea; }
  void setSynchronizeOffscreenFrameBufferSizeEnabled(bool enabled) { mSynchronizeOffscreenFrameBufferSize = enabled; }

  const OvFoundation::OvColor& getBackgroundColor() const;
  void setBackgroundColor(const OvFoundation::OvColor& color);
  void setClearDepthValue(float value);
  void setClearStencilValue(uint32_t value);

  void setArea(const OvFoundation::OvRect<float>& area);
  const OvFoundation::OvRect<float>& getArea() const { return mArea; }
  void setRelativePosition(const OvFoundation::OvVec2<float>& position);
  OvFoundation::OvVec2<float> getRelativePosition() const { return mArea.origin; }
  void setRelativeSize(const OvFoundation::OvVec2<float>& size);
  OvFoundation::OvVec2<float> getRelativeSize() const { return mArea.size; }
  void setAbsoluteArea(const OvFoundation::OvRect<int>& area);
  OvFoundation::OvRect<int> getAbsoluteArea() const;
  bool isRelativeArea() const { return mRelativeArea; }
  void setDepthRange(float nearValue, float farValue);

  // Projection and picking. Points are canvas pixels, bottom-up, or top-down with flipY (the
  // canvas height, or the viewport height without a canvas, minus y); a canvas in side-by-side
  // stereo maps them into the eye view that holds them first.
  // The pixel relative to the viewport, ((x - vx) / vw, (y - vy) / vh, -near); (0, 0, 0)
  // without a view object or for an empty viewport.
  OvFoundation::OvVec3<float> getNormalizedPoint(int x, int y, bool flipY) const;
  OvFoundation::OvVec3<double> getNormalizedPointd(int x, int y, bool flipY) const;
  // The eye-space ray through the pixel: from the eye for a perspective projection, along -z
  // from the plane z = 0 for an orthographic one; a default ray without a view object or for
  // an empty viewport.
  OvFoundation::OvRay<double> getLocalRay(int x, int y, bool flipY) const;
  OvFoundation::OvRay<double> getLocalRayd(int x, int y, bool flipY) const;
  // The local ray carried to the world by the viewpoint, its origin then moved forward by near.
  OvFoundation::OvRay<double> getRay(int x, int y, bool flipY) const;
  OvFoundation::OvRay<double> getRayd(int x, int y, bool flipY) const;
  // The world position of the pixel on the near plane; (0, 0, 0) as getNormalizedPoint.
  OvFoundation::OvVec3<double> unproject(int x, int y, bool flipY) const;
  // The pixel of a world point; true when it falls inside the view's window and, with
  // checkDepth, between the near and far planes.
  bool project(const OvFoundation::OvVec3<double>& world, OvFoundation::OvVec2<double>& out, bool flipY,
               bool checkDepth) const;
  // The projected pixel rounded down, with the depth halfway between near and far as z; the
  // result of project with the depth check. The last argument is not used.
  bool computeScreenProjection(OvFoundation::OvVec3<double>& out, const OvFoundation::OvVec3<double>& world,
                               bool) const;
  // The same vector as the translation of an otherwise identity matrix.
  bool computeScreenProjection(OvFoundation::OvMat4<double>& out, const OvFoundation::OvVec3<double>& world,
                               bool flag) const;

  const OvView& getView() const { return *mView; }
  OvView& editView() { return *mView; }
  const OvView& getStereoView() const { return *mStereoView; }
  const OvProjection& getProjection() const;
  OvProjection& editProjection();
  const OvViewpoint& getViewpoint() const;
  OvViewpoint& editViewpoint();
  OvCanvas* editCanvas() const { return mCanvas; }

  OV_CLASS_REGISTRATION(OvGraphicsView)

protected:
  OvGraphicsView();
  ~OvGraphicsView() override;
  // Copies the enabled and auto-scissor bits only.
  OvGraphicsView& operator=(const OvGraphicsView& other);

  // The clear values applied by the view's own clearing.
  const OvColorCanvasUnitState* getColorClearState() const { return mColorState.get(); }
  const OvDepthCanvasUnitState* getDepthClearState() const { return mDepthState.get(); }
  const OvStencilCanvasUnitState* getStencilClearState() const { return mStencilState.get(); }
  OvView* editStereoView() const { return mStereoView.get(); }
  void canvasResized();
  void viewportModified();

private:
  OvGraphicsView(const OvGraphicsView&) = delete;

  // The point in the canvas's eye view (side-by-side stereo), turned over with flipY, then
  // relative to the viewport in T; false without a view object or for an empty viewport.
  template <class T> bool normalizedPoint(int x, int y, bool flipY, OvFoundation::OvVec3<T>& out) const;

  OvCanvas* mCanvas;
  uint32_t mSynchronizationOrder;
  uint32_t mClearOrder;
  OvGraphicsObjectPointer<OvColorCanvasUnitState> mColorState;
  OvGraphicsObjectPointer<OvDepthCanvasUnitState> mDepthState;
  OvGraphicsObjectPointer<OvStencilCanvasUnitState> mStencilState;
  bool mRenderStereoLeftAndRight;
  OvGraphicsObjectPointer<OvView> mStereoView;
  bool mSynchronizeOffscreenFrameBufferSize;
  std::string mName;
  OvGraphicsObjectPointer<OvView> mView;
  OvFoundation::OvRect<float> mArea;
  bool mEnabled;
  bool mRelativeArea;
  bool mAutoScissor;
  bool mScissorArea;
};

} // namespace OvGraphics
