#pragma once

#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSignal1.h"
#include "OvSceneExport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvFoundation {
class OvInputEvent;
}

namespace OvGraphics {

class OvBaseGraphicsPass;
class OvCanvas;
class OvFrameBuffer;
class OvFrameBufferManager;
class OvGraphicsPass;

// The view that renders a frame as a chain of passes. It takes a rectangle of its canvas or
// of its parent view, placed by anchors (fractions) and pixel offsets, y upwards. Each frame
// it expands its main pass, its added passes and their sub-passes into one ordered list,
// renders every pass before the last into its own persistent frame buffer or one lent by the
// view's pool and publishes it in the device state under the pass's name, and renders the
// last pass into the canvas's output frame buffer. Owns its main pass, its child views and
// its pool; holds one reference on each added pass.
class OV_SCENE_API OvGraphicsViewMultiPass : public OvFoundation::OvObject
{
public:
  enum OvGraphicsViewStereoCameraState : int32_t
  {
    eForceSeparateOn = 0,
    eForceSeparateOff = 1,
    eKeepCurrentState = 2
  };
  enum OvHorizontalAnchorsPreset : int32_t
  {
    eHorizontalLeft = 0,
    eHorizontalCenter = 1,
    eHorizontalRight = 2
  };
  enum OvVerticalAnchorsPreset : int32_t
  {
    eVerticalBottom = 0,
    eVerticalCenter = 1,
    eVerticalTop = 2
  };

  struct OvViewAnchors
  {
    double mLeft = 0.0;
    double mRight = 1.0;
    double mBottom = 0.0;
    double mTop = 1.0;
  };
  struct OvViewOffsets
  {
    int32_t mLeft = 0;
    int32_t mRight = 0;
    int32_t mBottom = 0;
    int32_t mTop = 0;
  };

  // One entry of the pass list of a frame.
  struct OvPassContext
  {
    OvBaseGraphicsPass* mPass = nullptr;
    OvGraphicsPass* mParentPass = nullptr;
    OvFoundation::OvVec2<int> mSize;
    bool mLastPass = false;
  };

  static OvGraphicsViewMultiPass* create();
  static OvGraphicsViewMultiPass* cast(OvFoundation::OvObject* object);

  void destroy() override { destroy(true); }
  // Destroys the main pass first when asked, detaches, destroys the pool, deletes the view.
  void destroy(bool mainPassFirst);
  // A new default view whose enabled bit is this view's effective state.
  virtual OvGraphicsViewMultiPass* clone() const;
  virtual void preRender() {}
  virtual void postRender() {}
  virtual bool containsPoint(int x, int y) const;
  virtual void attachCanvas(OvCanvas* canvas);
  virtual void detachCanvas();
  virtual void updateProjection() {}
  virtual OvGraphicsViewStereoCameraState getStereoCameraState() const { return mStereoCameraState; }
  virtual void setStereoCameraState(OvGraphicsViewStereoCameraState state) { mStereoCameraState = state; }

  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }

  // One frame of the view.
  void render();
  // The pass list of a frame, as render builds it.
  std::vector<OvPassContext> collectAllPasses();

  // Passes.
  void setMainPass(OvGraphicsPass* pass, bool destroyOld);
  const OvGraphicsPass* getMainPass() const { return mMainPass; }
  OvGraphicsPass* editMainPass() const { return mMainPass; }
  bool addPass(OvBaseGraphicsPass* pass);
  // Null after destroying it, else the pass (whose reference passes to the caller).
  OvBaseGraphicsPass* removePass(OvBaseGraphicsPass* pass, bool destroy);
  void removeAllPasses();
  const std::vector<OvBaseGraphicsPass*>& getAllPasses() const { return mPasses; }
  std::vector<OvBaseGraphicsPass*>& editAllPasses() { return mPasses; }

  // Child views (owned).
  bool insertGraphicsViewMultiPass(OvGraphicsViewMultiPass* child, int index);
  OvGraphicsViewMultiPass* removeGraphicsViewMultiPass(OvGraphicsViewMultiPass& child, bool destroy);
  OvGraphicsViewMultiPass* removeGraphicsViewMultiPass(unsigned index, bool destroy);
  void swapGraphicsViewsMultiPass(unsigned first, unsigned second);
  int getGraphicsViewMultiPassIndex(const OvGraphicsViewMultiPass& child) const;
  unsigned getNbGraphicsViewsMultiPass() const { return static_cast<unsigned>(mGraphicsViewsMultiPass.size()); }
  OvGraphicsViewMultiPass* getGraphicsViewMultiPass(unsigned index) const;
  const std::vector<OvGraphicsViewMultiPass*>& getGraphicsViewsMultiPass() const { return mGraphicsViewsMultiPass; }
  std::vector<OvGraphicsViewMultiPass*> getGraphicsViewsMultiPassRecurse() const;
  OvGraphicsViewMultiPass* editParent() const { return mParent; }

  // Its own bit and, recursively, its parent's.
  bool isEnabled() const;
  bool isOwnEnabled() const { return mEnabled; }
  void setEnabled(bool enabled) { mEnabled = enabled; }
  void enable() { mEnabled = true; }
  void disable() { mEnabled = false; }

  // Area.
  void setAnchors(const OvViewAnchors& anchors);
  void setAnchors(double left, double right, double bottom, double top);
  void setHorizontalAnchors(double left, double right);
  void setVerticalAnchors(double bottom, double top);
  void setHorizontalAnchors(OvHorizontalAnchorsPreset preset);
  void setVerticalAnchors(OvVerticalAnchorsPreset preset);
  void setLeftAnchor(double anchor);
  void setRightAnchor(double anchor);
  void setBottomAnchor(double anchor);
  void setTopAnchor(double anchor);
  const OvViewAnchors& getAnchors() const { return mAnchors; }
  void setOffsets(const OvViewOffsets& offsets);
  void setOffsets(int32_t left, int32_t right, int32_t bottom, int32_t top);
  void setLeftOffset(int32_t offset);
  void setRightOffset(int32_t offset);
  void setBottomOffset(int32_t offset);
  void setTopOffset(int32_t offset);
  const OvViewOffsets& getOffsets() const { return mOffsets; }
  void setPivot(const OvFoundation::OvVec2<double>& pivot) { mPivot = pivot; }
  const OvFoundation::OvVec2<double>& getPivot() const { return mPivot; }
  void setGeometryPixels(int x, int y, int width, int height, bool keepAnchors);
  void setGeometryRatio(double x, double y, double width, double height, bool keepOffsets);
  void setMaximized(int margin);
  void setMaximizedWidth(int margin);
  void setMaximizedHeight(int margin);
  // In canvas pixels, y upwards; (0, 0, 0, 0) without a canvas.
  OvFoundation::OvRect<int> getAreaPixels(bool) const;

  void showDebugPasses(bool shown) { mDebugPassesShown = shown; }
  bool areDebugPassesShown() const { return mDebugPassesShown; }
  void setDebugPassSizeFactor(float factor) { mDebugPassSizeFactor = factor; }
  float getDebugPassSizeFactor() const { return mDebugPassSizeFactor; }

  void setClearOrder(uint32_t order) { mClearOrder = order; }
  uint32_t getClearOrder() const { return mClearOrder; }
  OvCanvas* editCanvas() const { return mCanvas; }
  const OvCanvas* getCanvas() const { return mCanvas; }
  OvFrameBufferManager* editFrameBufferManager() const { return mFrameBufferManager; }

  // False when the own bit is clear or there is no main pass.
  bool handleEvent(const OvFoundation::OvInputEvent& event);

  OvFoundation::OvSignal1<OvGraphicsViewMultiPass*> preRenderSignal;
  OvFoundation::OvSignal1<OvGraphicsViewMultiPass*> postRenderSignal;

  const OvFoundation::OvType& getObjectType() const override { return *msType; }
  static const OvFoundation::OvType& getType() { return *msType; }
  static void initializeClass();
  static void finalizeClass();
  static OvFoundation::OvType* msType;

protected:
  OvGraphicsViewMultiPass();
  ~OvGraphicsViewMultiPass() override;

  void setParent(OvGraphicsViewMultiPass* parent);
  virtual void canvasResized() {}

private:
  OvGraphicsViewMultiPass(const OvGraphicsViewMultiPass&) = delete;
  OvGraphicsViewMultiPass& operator=(const OvGraphicsViewMultiPass&) = delete;

  void expandEntry(std::vector<OvPassContext>& list, std::size_t at);
  void renderPass(const OvPassContext& entry, OvGraphicsPass* previous);
  void watchChild(OvGraphicsViewMultiPass& child);
  void unwatchChild(OvGraphicsViewMultiPass& child);
  void childModified(const OvFoundation::OvObject* emitter, OvFoundation::OvObjectModificationType type,
                     const std::string& name, unsigned index);
  void destroyMainPass();

  OvCanvas* mCanvas;
  OvGraphicsPass* mMainPass;
  std::vector<OvBaseGraphicsPass*> mPasses;
  uint32_t mClearOrder;
  std::vector<OvGraphicsViewMultiPass*> mGraphicsViewsMultiPass;
  std::string mName;
  OvViewAnchors mAnchors;
  OvViewOffsets mOffsets;
  OvFoundation::OvVec2<double> mPivot;
  OvGraphicsViewMultiPass* mParent;
  std::vector<OvFrameBuffer*> mDebugFrameBuffers;
  float mDebugPassSizeFactor;
  bool mEnabled;
  bool mDebugPassesShown;
  OvGraphicsViewStereoCameraState mStereoCameraState;
  OvFrameBufferManager* mFrameBufferManager;
};

} // namespace OvGraphics
