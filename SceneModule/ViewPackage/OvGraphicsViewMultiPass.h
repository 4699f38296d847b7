#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvDestroyingPointer.h"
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
class OvIntersected;
struct OvIntersectionContext;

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
  // Picking through the main pass, when the view is enabled: the pixel forms map the point
  // into the canvas's eye view first (side-by-side stereo); the float and ray forms do not.
  // Nothing without a main pass.
  virtual void pick(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& results,
                    const OvIntersectionContext& context);
  virtual void pick(unsigned x, unsigned y, std::vector<OvIntersected*>& results, const OvIntersectionContext& context);
  virtual void pick(float x, float y, std::vector<OvIntersected*>& results, const OvIntersectionContext& context);
  virtual void pick(unsigned x, unsigned y, unsigned width, unsigned height, std::vector<OvIntersected*>& results,
                    const OvIntersectionContext& context);
  virtual bool containsPoint(int x, int y) const;
  virtual void attachCanvas(OvCanvas* canvas);
  virtual void detachCanvas();
  virtual void updateProjection() {}
  virtual OvGraphicsViewStereoCameraState getStereoCameraState() const { return mStereoCameraState; }
  virtual void setStereoCameraState(OvGraphicsViewStereoCameraState state) { mStereoCameraState = state; }

  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }

  // Published signals (registration rows): "modifiedSignal", then "preRenderSignal" and
  // "postRenderSignal".

  // One frame of the view.
  void render();
  // The pass list of a frame, as render builds it.
  std::vector<OvPassContext> collectAllPasses();

  // Passes.
  void setMainPass(OvGraphicsPass* pass, bool destroyOld);
  const OvGraphicsPass* getMainPass() const { return mMainPass.get(); }
  OvGraphicsPass* editMainPass() const { return mMainPass.get(); }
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
  double getLeftAnchor() const { return mAnchors.mLeft; }
  double getRightAnchor() const { return mAnchors.mRight; }
  double getBottomAnchor() const { return mAnchors.mBottom; }
  double getTopAnchor() const { return mAnchors.mTop; }
  void setOffsets(const OvViewOffsets& offsets);
  void setOffsets(int32_t left, int32_t right, int32_t bottom, int32_t top);
  void setLeftOffset(int32_t offset);
  void setRightOffset(int32_t offset);
  void setBottomOffset(int32_t offset);
  void setTopOffset(int32_t offset);
  void setHorizontalOffsets(int32_t left, int32_t right);
  void setVerticalOffsets(int32_t bottom, int32_t top);
  const OvViewOffsets& getOffsets() const { return mOffsets; }
  int32_t getLeftOffset() const { return mOffsets.mLeft; }
  int32_t getRightOffset() const { return mOffsets.mRight; }
  int32_t getBottomOffset() const { return mOffsets.mBottom; }
  int32_t getTopOffset() const { return mOffsets.mTop; }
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
  OvFrameBufferManager* editFrameBufferManager() const { return mFrameBufferManager.get(); }

  // False when the own bit is clear or there is no main pass.
  bool handleEvent(const OvFoundation::OvInputEvent& event);

  // Projection and picking in the main pass's view (OvGraphicsPass), the pixel forms after
  // the canvas's stereo mapping. Without a main pass: zero vectors, default rays, false.
  OvFoundation::OvVec3<float> getNormalizedPoint(int x, int y, bool flipY);
  OvFoundation::OvVec3<double> getNormalizedPointd(int x, int y, bool flipY);
  OvFoundation::OvRay<double> getLocalRay(int x, int y, bool flipY);
  OvFoundation::OvRay<double> getLocalRayd(int x, int y, bool flipY);
  OvFoundation::OvRay<double> getRay(int x, int y, bool flipY);
  OvFoundation::OvRay<double> getRayd(int x, int y, bool flipY);
  // On the near plane (window depth 0).
  OvFoundation::OvVec3<double> unproject(int x, int y, bool flipY);
  bool project(const OvFoundation::OvVec3<double>& world, OvFoundation::OvVec2<double>& out, bool flipY,
               bool checkDepth);
  bool computeScreenProjection(OvFoundation::OvVec3<double>& out, const OvFoundation::OvVec3<double>& world, bool flag);
  bool computeScreenProjection(OvFoundation::OvMat4<double>& out, const OvFoundation::OvVec3<double>& world, bool flag);

  OvFoundation::OvSignal1<OvGraphicsViewMultiPass*> preRenderSignal;
  OvFoundation::OvSignal1<OvGraphicsViewMultiPass*> postRenderSignal;

  OV_CLASS_REGISTRATION(OvGraphicsViewMultiPass)
  OV_CLASS_SIGNALS(OvGraphicsViewMultiPass)

protected:
  OvGraphicsViewMultiPass();
  ~OvGraphicsViewMultiPass() override;

  void setParent(OvGraphicsViewMultiPass* parent);
  virtual void canvasResized() {}

private:
  OvGraphicsViewMultiPass(const OvGraphicsViewMultiPass&) = delete;
  OvGraphicsViewMultiPass& operator=(const OvGraphicsViewMultiPass&) = delete;

  // Notes a pass taken off the view while it draws, which the frame draws no more.
  void takenOff(const OvBaseGraphicsPass* pass);
  void expandEntry(std::vector<OvPassContext>& list, std::size_t at);
  void renderPass(const OvPassContext& entry, OvGraphicsPass* previous);
  void watchChild(OvGraphicsViewMultiPass& child);
  void unwatchChild(OvGraphicsViewMultiPass& child);
  void childModified(const OvFoundation::OvObject* emitter, OvFoundation::OvObjectModificationType type,
                     const std::string& name, unsigned index);
  void destroyMainPass();
  // The setter of the "MainPass" attribute: the view owns its main pass.
  void replaceMainPass(OvGraphicsPass* pass) { setMainPass(pass, true); }
  static void registerMembers(OvFoundation::OvClassRegistration<OvGraphicsViewMultiPass>& block);
  // The point in the canvas's eye view; unchanged without a canvas.
  void mapPoint(int& x, int& y) const;

  OvCanvas* mCanvas;
  // Held while it is the main pass; one handed back (setMainPass without destroyOld) leaves
  // with the count it came with.
  OvGraphicsObjectPointer<OvGraphicsPass> mMainPass;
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
  OvFoundation::OvDestroyingPointer<OvFrameBufferManager> mFrameBufferManager;
  // The passes taken off the view during the frame it draws (forgotten as the next begins).
  std::vector<const OvBaseGraphicsPass*> mTakenDuringFrame;
};

// The names of the "OvGraphicsViewStereoCameraState" field type, in value order; a null
// entry ends them.
OV_SCENE_API extern const char* gGraphicsViewStereoCameraStateNames[];

} // namespace OvGraphics
