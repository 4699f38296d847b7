/*
 * Carries the state of one pass's rendering as bare pointers plus a last-pass flag.
 * OvGraphicsPass::render receives it and passes it on to preRender, doRender and postRender, so
 * those steps share one view, one render frame buffer and one pair of neighbouring passes. The
 * objects pointed to must outlive the context.
 */
#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

class OvFrameBuffer;
class OvGraphicsDevice;
class OvGraphicsPass;
class OvGraphicsViewMultiPass;

// What a multipass view hands down the render sequence of one pass. Owns nothing.
class OV_SCENE_API OvGraphicsPassRendererContext
{
public:
  OvGraphicsPassRendererContext() = default;
  OvGraphicsPassRendererContext(OvGraphicsViewMultiPass* view, OvFrameBuffer* renderFrameBuffer,
                                OvGraphicsPass* parentPass, OvGraphicsPass* previousPass, bool lastPass)
    : mView(view)
    , mRenderFrameBuffer(renderFrameBuffer)
    , mParentPass(parentPass)
    , mPreviousPass(previousPass)
    , mLastPass(lastPass)
  {
  }

  const OvGraphicsViewMultiPass* getView() const { return mView; }
  // The edit accessors are const yet return mutable objects: a constant context fixes which
  // objects it names, not their state.
  OvGraphicsViewMultiPass* editView() const { return mView; }
  void setView(OvGraphicsViewMultiPass* view) { mView = view; }
  const OvFrameBuffer* getRenderFrameBuffer() const { return mRenderFrameBuffer; }
  OvFrameBuffer* editRenderFrameBuffer() const { return mRenderFrameBuffer; }
  void setRenderFrameBuffer(OvFrameBuffer* frameBuffer) { mRenderFrameBuffer = frameBuffer; }
  const OvGraphicsPass* getParentPass() const { return mParentPass; }
  OvGraphicsPass* editParentPass() const { return mParentPass; }
  void setParentPass(OvGraphicsPass* pass) { mParentPass = pass; }
  const OvGraphicsPass* getPreviousPass() const { return mPreviousPass; }
  OvGraphicsPass* editPreviousPass() const { return mPreviousPass; }
  void setPreviousPass(OvGraphicsPass* pass) { mPreviousPass = pass; }
  // Set only at construction, with no setter. OvGraphicsPass::render runs beforeLastPassRendering
  // and afterLastPassRendering when it is true.
  bool isLastPass() const { return mLastPass; }
  // The device of the view's canvas; null without a view or a canvas.
  const OvGraphicsDevice* getGraphicsDevice() const;
  // No device is stored here, so the answer follows setView.
  OvGraphicsDevice* editGraphicsDevice() const;

private:
  OvGraphicsViewMultiPass* mView = nullptr;
  OvFrameBuffer* mRenderFrameBuffer = nullptr;
  OvGraphicsPass* mParentPass = nullptr;
  OvGraphicsPass* mPreviousPass = nullptr;
  bool mLastPass = false;
};

} // namespace OvGraphics
