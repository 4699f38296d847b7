#pragma once

#include "MathPackage/OvColor.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvObject.h"
#include "OvSceneExport.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

class OvCanvas;
class OvColorCanvasUnitState;
class OvDepthCanvasUnitState;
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

  // Detaches from the canvas, then deletes the view.
  void destroy() override;
  // A new default view with this one's enabled and auto-scissor bits.
  virtual OvGraphicsView* clone() const;
  virtual void setClearOrder(uint32_t order);
  virtual uint32_t getClearOrder() const { return mClearOrder; }
  virtual void setSynchronizationOrder(uint32_t order) { mSynchronizationOrder = order; }
  virtual uint32_t getSynchronizationOrder() const { return mSynchronizationOrder; }
  // False when disabled; the view must be attached.
  virtual bool containsPoint(int x, int y) const;
  virtual void preRender();
  virtual void doRender() {}
  virtual void postRender();
  virtual void attachCanvas(OvCanvas* canvas);
  virtual void detachCanvas();
  virtual void updateProjection();
  virtual OvView* getViewSafe() const { return mView; }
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

  const OvView& getView() const { return *mView; }
  OvView& editView() { return *mView; }
  const OvView& getStereoView() const { return *mStereoView; }
  const OvProjection& getProjection() const;
  OvProjection& editProjection();
  const OvViewpoint& getViewpoint() const;
  OvViewpoint& editViewpoint();
  OvCanvas* editCanvas() const { return mCanvas; }

  const OvFoundation::OvType& getObjectType() const override { return *msType; }
  static const OvFoundation::OvType& getType() { return *msType; }
  static void initializeClass();
  static void finalizeClass();
  static OvFoundation::OvType* msType;

protected:
  OvGraphicsView();
  ~OvGraphicsView() override;
  // Copies the enabled and auto-scissor bits only.
  OvGraphicsView& operator=(const OvGraphicsView& other);

  void canvasResized();
  void viewportModified();

private:
  OvGraphicsView(const OvGraphicsView&) = delete;

  OvCanvas* mCanvas;
  uint32_t mSynchronizationOrder;
  uint32_t mClearOrder;
  OvColorCanvasUnitState* mColorState;
  OvDepthCanvasUnitState* mDepthState;
  OvStencilCanvasUnitState* mStencilState;
  bool mRenderStereoLeftAndRight;
  OvView* mStereoView;
  bool mSynchronizeOffscreenFrameBufferSize;
  std::string mName;
  OvView* mView;
  OvFoundation::OvRect<float> mArea;
  bool mEnabled;
  bool mRelativeArea;
  bool mAutoScissor;
  bool mScissorArea;
};

} // namespace OvGraphics
