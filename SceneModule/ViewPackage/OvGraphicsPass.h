#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec3.h"
#include "ViewPackage/OvBaseGraphicsPass.h"
#include "GraphicsPackage/OvFrameBufferFormat.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvColorCanvasUnitState;
class OvDepthCanvasUnitState;
class OvFrameBuffer;
class OvGraphicsPassRendererContext;
class OvIntersected;
struct OvIntersectionContext;
class OvProjection;
class OvStencilCanvasUnitState;
class OvView;
class OvViewpoint;

// The base of every pass that draws: its view, its frame-buffer format and size, an optional
// frame buffer of its own, what it clears and with which values, the program label of its
// shaders, the mipmaps it regenerates after rendering, and the fixed render sequence
// adaptView, preRender, doRender, postRender that the multipass view calls. doRender draws
// nothing here. Holds one reference on both views and on its frame buffer.
class OV_SCENE_API OvGraphicsPass : public OvBaseGraphicsPass
{
public:
  static OvGraphicsPass* create();
  // A new pass with this one's name, priority, enabled state and automatic scissoring.
  OvGraphicsObject* clone() const override;
  OvGraphicsPass& operator=(const OvGraphicsPass& other);

  virtual bool configurePass(const OvPassParameters& parameters);
  // With a frame buffer, managed tells whether the pass sizes and regenerates it itself.
  virtual void setFrameBuffer(OvFrameBuffer* frameBuffer, bool managed);
  virtual OvFrameBuffer* editFrameBuffer() const { return mFrameBuffer.get(); }
  virtual const OvFrameBuffer* getFrameBuffer() const { return mFrameBuffer.get(); }
  // The last pass of a view clears what the view asks for.
  virtual void beforeLastPassRendering(OvGraphicsPassRendererContext& context);
  virtual void afterLastPassRendering(OvGraphicsPassRendererContext& context);
  virtual void setClearOrder(uint32_t order);
  virtual uint32_t getClearOrder() const { return mClearOrder; }
  virtual void setSynchronizationOrder(uint32_t order) { mSynchronizationOrder = order; }
  virtual uint32_t getSynchronizationOrder() const { return mSynchronizationOrder; }
  // Picking: nothing here; passes that draw pickable content append what the ray, the
  // pixel or the pixel rectangle (window coordinates of the view's canvas) hits.
  virtual void pick(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& results,
                    const OvIntersectionContext& context);
  virtual void pick(const OvGraphicsViewMultiPass* view, unsigned x, unsigned y, std::vector<OvIntersected*>& results,
                    const OvIntersectionContext& context);
  virtual void pick(const OvGraphicsViewMultiPass* view, float x, float y, std::vector<OvIntersected*>& results,
                    const OvIntersectionContext& context);
  virtual void pick(const OvGraphicsViewMultiPass* view, unsigned x, unsigned y, unsigned width, unsigned height,
                    std::vector<OvIntersected*>& results, const OvIntersectionContext& context);
  virtual OvView* getViewSafe() const { return mView.get(); }
  // The new view takes the current one's viewport. Must not be null.
  virtual void setView(OvView* view);
  // The stereo view: a copy of the view, whose viewport side by side is the eye's half of what
  // the pass draws into (the view's part of the canvas for the last pass, the frame buffer for
  // a pass before it).
  virtual void computeStereoView(OvGraphicsPassRendererContext& context);
  // Fits the viewport to (width, height) times area when relative, to area itself otherwise;
  // true when the viewport changed.
  virtual bool adaptView(unsigned width, unsigned height, bool relative, const OvFoundation::OvRect<float>& area,
                         const OvGraphicsViewMultiPass* view);
  virtual void preRender(OvGraphicsPassRendererContext& context);
  virtual void doRender(OvGraphicsPassRendererContext& context);
  virtual void postRender(OvGraphicsPassRendererContext& context);
  virtual void configureDebugFrameBuffers() {}

  void setFrameBuffer(OvFrameBuffer* frameBuffer) { setFrameBuffer(frameBuffer, false); }
  void regenerateFrameBuffer() { internalRegenerateFrameBuffer(); }
  bool isManagedFrameBuffer() const { return mManagedFrameBuffer; }

  // Nothing for a disabled pass; else fits the view (to the whole render frame buffer with
  // fitToRenderFrameBuffer, to the view's area on the canvas otherwise) and runs the sequence,
  // with the last-pass hooks around it for the last pass.
  void render(OvGraphicsPassRendererContext& context, bool fitToRenderFrameBuffer);
  // The view's area on its canvas.
  bool adaptView(const OvGraphicsViewMultiPass* view);

  // Projection and picking in the pass's view, fitted first to the multipass view's area on
  // its canvas (adaptView). Points are canvas pixels, bottom-up, or top-down with flipY (the
  // canvas height, or the viewport height without a canvas, turns them over).
  // The pixel relative to the viewport, ((x - vx) / vw, (y - vy) / vh, -near); (0, 0, 0)
  // without a view or for an empty viewport. With flipY, y becomes height - y - 1.
  OvFoundation::OvVec3<float> getNormalizedPoint(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY);
  OvFoundation::OvVec3<double> getNormalizedPointd(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY);
  // The eye-space ray through the pixel: from the eye for a perspective projection, from the
  // pixel's point on the plane z = 0 along -z for an orthographic one. A default ray without
  // a view or for an empty viewport.
  OvFoundation::OvRay<double> getLocalRay(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY);
  OvFoundation::OvRay<double> getLocalRayd(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY);
  // The world-space ray through the pixel, starting on the near plane. getRay moves the
  // origin to the near plane in eye space and then carries the ray to the world; getRayd
  // carries it first and moves it along the world direction, which differs only for a
  // viewpoint matrix that scales.
  OvFoundation::OvRay<double> getRay(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY);
  OvFoundation::OvRay<double> getRayd(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY);
  // The pixel of a world point; true when it falls inside the view's window and, with
  // checkDepth, between the near and far planes.
  bool project(const OvGraphicsViewMultiPass* view, const OvFoundation::OvVec3<double>& point,
               OvFoundation::OvVec2<double>& screen, bool flipY, bool checkDepth);
  // The world point of the pixel at a window depth from 0 (near) to 1 (far), through the
  // inverse of projection times world-to-eye; (0, 0, 0) for an empty viewport or a matrix
  // that cannot be inverted. With flipY, y becomes height - y.
  OvFoundation::OvVec3<double> unproject(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY, double depth);
  // The projected pixel rounded down, with the depth halfway between near and far as z;
  // the result of project with the depth check. The last argument is not used.
  bool computeScreenProjection(const OvGraphicsViewMultiPass* view, OvFoundation::OvVec3<double>& out,
                               const OvFoundation::OvVec3<double>& point, bool);
  // The same vector as the translation of an otherwise identity matrix.
  bool computeScreenProjection(const OvGraphicsViewMultiPass* view, OvFoundation::OvMat4<double>& out,
                               const OvFoundation::OvVec3<double>& point, bool);

  const OvView& getView() const { return *mView; }
  const OvProjection& getProjection() const;
  OvProjection& editProjection();
  const OvViewpoint& getViewpoint() const;
  OvViewpoint& editViewpoint();
  void setDepthRange(float nearValue, float farValue);

  const OvFoundation::OvVec2<int>& getSize() const { return mSize; }
  bool setSize(const OvFoundation::OvVec2<int>& size);
  bool setSize(int width, int height) { return setSize(OvFoundation::OvVec2<int>(width, height)); }
  bool isRelativeSize() const { return mSize.x < 1 || mSize.y < 1; }
  const OvFrameBufferFormat& getFrameBufferFormat() const { return mFrameBufferFormat; }
  void setFrameBufferFormat(const OvFrameBufferFormat& format);

  uint32_t getOuputMipmapAttachment() const { return mOutputMipmapAttachment; }
  void setOuputMipmapAttachment(uint32_t attachments);

  const OvFoundation::OvColor& getBackgroundColor() const;
  void setBackgroundColor(const OvFoundation::OvColor& color);
  void setClearDepthValue(float value);
  void setClearStencilValue(uint32_t value);
  bool isAutoScissorActivated() const { return mAutoScissor; }
  void setAutoScissor(bool automatic);
  bool isScissorArea() const { return mScissorArea; }
  bool isFullViewport() const { return mFullViewport; }

  int getProgramLabelId() const { return mProgramLabelId; }
  void setProgramLabelId(int id) { mProgramLabelId = id; }
  void setProgramLabel(const std::string& label);

  bool isShowDebugFrameBuffers() const { return mShowDebugFrameBuffers; }
  void setShowDebugFrameBuffers(bool show) { mShowDebugFrameBuffers = show; }
  void setDebugFrameBuffers(const std::vector<OvFrameBuffer*>& frameBuffers, float size);
  const std::vector<OvFrameBuffer*>& getDebugFrameBuffers() const { return mDebugFrameBuffers; }
  float getDebugFrameBufferSize() const { return mDebugFrameBufferSize; }
  bool isDepthPass() const { return mDepthPass; }

  // Releases both views and the frame buffer, removes the clear states from the devices.
  void finalize(bool force) override;

  OV_CLASS_REGISTRATION(OvGraphicsPass)
  // Null for a null object or an object of another class.
  static OvGraphicsPass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvGraphicsPass*>(object); }

protected:
  OvGraphicsPass();
  ~OvGraphicsPass() override;

  // The clear values applied by the pass's own clearing.
  const OvColorCanvasUnitState* getColorClearState() const { return mColorState.get(); }
  const OvDepthCanvasUnitState* getDepthClearState() const { return mDepthState.get(); }
  const OvStencilCanvasUnitState* getStencilClearState() const { return mStencilState.get(); }
  OvView* editStereoView() const { return mStereoView.get(); }
  void setFullViewport(bool full);
  virtual void setScissorAreaActivation(bool active) { mScissorArea = active; }
  void setDepthPass(bool depthPass) { mDepthPass = depthPass; }

private:
  OvGraphicsPass(const OvGraphicsPass&) = delete;

  void applyScissorRule();
  // The height that flipY turns points over: the canvas's, else the viewport's.
  double flipHeight(const OvGraphicsViewMultiPass* view) const;
  void internalRegenerateFrameBuffer();
  void releaseFrameBuffer();
  void releaseAll();

  uint32_t mSynchronizationOrder;
  uint32_t mClearOrder;
  OvGraphicsObjectPointer<OvColorCanvasUnitState> mColorState;
  OvGraphicsObjectPointer<OvDepthCanvasUnitState> mDepthState;
  OvGraphicsObjectPointer<OvStencilCanvasUnitState> mStencilState;
  OvGraphicsObjectPointer<OvView> mStereoView;
  std::vector<OvFrameBuffer*> mDebugFrameBuffers;
  bool mShowDebugFrameBuffers;
  float mDebugFrameBufferSize;
  bool mDepthPass;
  uint32_t mSavedClearOrder;
  OvGraphicsObjectPointer<OvView> mView;
  OvFrameBufferFormat mFrameBufferFormat;
  OvFoundation::OvVec2<int> mSize;
  int mProgramLabelId;
  OvGraphicsObjectPointer<OvFrameBuffer> mFrameBuffer;
  uint32_t mOutputMipmapAttachment;
  bool mAutoScissor;
  bool mScissorArea;
  bool mFullViewport;
  bool mManagedFrameBuffer;
};

} // namespace OvGraphics
