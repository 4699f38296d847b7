#pragma once

#include "MathPackage/OvColor.h"
#include "MathPackage/OvRect.h"
#include "ViewPackage/OvBaseGraphicsPass.h"
#include "ViewPackage/OvFrameBufferFormat.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvColorCanvasUnitState;
class OvDepthCanvasUnitState;
class OvFrameBuffer;
class OvGraphicsPassRendererContext;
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
  virtual OvFrameBuffer* editFrameBuffer() const { return mFrameBuffer; }
  virtual const OvFrameBuffer* getFrameBuffer() const { return mFrameBuffer; }
  // The last pass of a view clears what the view asks for.
  virtual void beforeLastPassRendering(OvGraphicsPassRendererContext& context);
  virtual void afterLastPassRendering(OvGraphicsPassRendererContext& context);
  virtual void setClearOrder(uint32_t order);
  virtual uint32_t getClearOrder() const { return mClearOrder; }
  virtual void setSynchronizationOrder(uint32_t order) { mSynchronizationOrder = order; }
  virtual uint32_t getSynchronizationOrder() const { return mSynchronizationOrder; }
  virtual OvView* getViewSafe() const { return mView; }
  // The new view takes the current one's viewport. Must not be null.
  virtual void setView(OvView* view);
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

  const OvFoundation::OvType& getObjectType() const override { return *msType; }
  static const OvFoundation::OvType& getType() { return *msType; }
  static void initializeClass();
  static void finalizeClass();
  static OvFoundation::OvType* msType;

protected:
  OvGraphicsPass();
  ~OvGraphicsPass() override;

  void setFullViewport(bool full);
  virtual void setScissorAreaActivation(bool active) { mScissorArea = active; }
  void setDepthPass(bool depthPass) { mDepthPass = depthPass; }

private:
  OvGraphicsPass(const OvGraphicsPass&) = delete;

  void applyScissorRule();
  void internalRegenerateFrameBuffer();
  void releaseFrameBuffer();
  void releaseAll();

  uint32_t mSynchronizationOrder;
  uint32_t mClearOrder;
  OvColorCanvasUnitState* mColorState;
  OvDepthCanvasUnitState* mDepthState;
  OvStencilCanvasUnitState* mStencilState;
  OvView* mStereoView;
  std::vector<OvFrameBuffer*> mDebugFrameBuffers;
  bool mShowDebugFrameBuffers;
  float mDebugFrameBufferSize;
  bool mDepthPass;
  uint32_t mSavedClearOrder;
  OvView* mView;
  OvFrameBufferFormat mFrameBufferFormat;
  OvFoundation::OvVec2<int> mSize;
  int mProgramLabelId;
  OvFrameBuffer* mFrameBuffer;
  uint32_t mOutputMipmapAttachment;
  bool mAutoScissor;
  bool mScissorArea;
  bool mFullViewport;
  bool mManagedFrameBuffer;
};

} // namespace OvGraphics
