#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "MathPackage/OvRect.h"
#include "ResourcePackage/OvAccessMode.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSignal0.h"
#include "ObjectPackage/OvSignal1.h"
#include "SystemPackage/OvTask.h"

#include <cstdint>
#include <vector>

namespace OvFoundation {
class OvInputEvent;
}

namespace OvGraphics {

class OvCanvasEventHandler;
class OvFrameBuffer;
class OvGraphicsDevice;
class OvGraphicsDeviceFormat;
class OvGraphicsView;
class OvGraphicsViewMultiPass;
class OvTexture;
class OvWindow;

// A render target: a window (its window-system id, stored at pointer width) or, without one,
// an off-screen buffer whose handle is the canvas's device object, or a frame buffer of its
// own. Lists the single-pass views and the top-level multipass views drawn into it, owns
// them, and renders them once per update of its renderer task (twice in stereo, left eye
// first). A device created through initialize() is the canvas's and ends with it; a device
// given by setGraphicsDevice stays its maker's.
class OV_SCENE_API OvCanvas : public OvGraphicsObject
{
public:
  // What a copy out of the canvas reads: the access mode (bit 3 set: the copy may stay in
  // device memory), the canvas unit (OvCanvasSection::OvCanvasUnitId: 1 colour, 2 depth,
  // 4 stencil) and, when given, the rectangle of the canvas to read.
  class OV_SCENE_API OvLockContext
  {
  public:
    explicit OvLockContext(OvAccessMode mode = eRead, uint32_t canvasUnit = 1)
      : mAccessMode(mode)
      , mCanvasUnit(canvasUnit)
      , mHasRectangle(false)
    {
    }
    OvLockContext(const OvFoundation::OvRect<int>& rectangle, OvAccessMode mode, uint32_t canvasUnit = 1)
      : mAccessMode(mode)
      , mCanvasUnit(canvasUnit)
      , mRectangle(rectangle)
      , mHasRectangle(true)
    {
    }

    OvAccessMode getAccessMode() const { return mAccessMode; }
    uint32_t getCanvasUnit() const { return mCanvasUnit; }
    const OvFoundation::OvRect<int>& getRectangle() const { return mRectangle; }
    bool hasRectangle() const { return mHasRectangle; }

  private:
    OvAccessMode mAccessMode;
    uint32_t mCanvasUnit;
    OvFoundation::OvRect<int> mRectangle;
    bool mHasRectangle;
  };

  enum OvStereoMode : int32_t
  {
    eStereoOff = 0,
    eStereoAutomatic = 1,
    eStereoSideBySide = 2,
    eStereoActive = 3
  };
  enum OvSplitScreenMode : int32_t
  {
    eSplitScreenSqueezed = 0,
    eSplitScreenHalfWidth = 1
  };

  // The task that draws one frame of its canvas each time it is updated.
  class OV_SCENE_API OvRendererTask : public OvFoundation::OvTask
  {
  public:
    static const char* const msDefaultRendererTaskName;

    explicit OvRendererTask(OvCanvas& canvas);
    void update() override;
    bool isEnabled() const override;
    bool isEnabledOnce() const override;

    bool isAutoSwapEnabled() const { return mAutoSwapEnabled; }
    void setAutoSwapEnabled(bool enabled) { mAutoSwapEnabled = enabled; }
    bool isAutoMakeCurrentEnabled() const { return mAutoMakeCurrentEnabled; }
    void setAutoMakeCurrentEnabled(bool enabled) { mAutoMakeCurrentEnabled = enabled; }
    uint32_t getAutoSynchronizationOrder() const { return mAutoSynchronizationOrder; }
    void setAutoSynchronizationOrder(uint32_t order) { mAutoSynchronizationOrder = order; }
    bool isDisabledBecauseHidden() const { return mDisabledBecauseHidden; }
    void setDisabledBecauseHidden(bool hidden) { mDisabledBecauseHidden = hidden; }

  private:
    OvCanvas* mCanvas;
    uint32_t mAutoSynchronizationOrder;
    bool mAutoSwapEnabled;
    bool mAutoMakeCurrentEnabled;
    bool mDisabledBecauseHidden;
  };

  static OvCanvas* cast(OvFoundation::OvObject* object);

  // 256 x 256, off screen.
  OvCanvas();
  OvCanvas(unsigned width, unsigned height, uintptr_t windowId = 0);
  // Null means the device's own buffer; any other frame buffer is referenced and gives its size.
  explicit OvCanvas(OvFrameBuffer* frameBuffer);
  // Renders into the texture: an off-screen canvas of the size of the texture's first image
  // whose device puts each frame's image into the texture once the frame is drawn. The
  // texture is referenced until the canvas ends (null: a default off-screen canvas).
  explicit OvCanvas(OvTexture* texture);
  ~OvCanvas() override;

  unsigned getWidth() const { return mWidth; }
  unsigned getHeight() const { return mHeight; }
  void getSize(unsigned& width, unsigned& height) const
  {
    width = mWidth;
    height = mHeight;
  }
  // Nothing when unchanged; otherwise resizes a frame buffer of the canvas's own and, off
  // screen with resizeDevice, the device's buffers, then emits sizeChanged.
  void setSize(unsigned width, unsigned height, bool resizeDevice);

  uintptr_t getWindowId() const { return mWindowId; }
  bool hasWindow() const { return mWindowId != 0; }
  // Moves the canvas to another native window (0: off screen). An initialised device is
  // finalised first and opened again on the new window with its own format and its way of
  // taking its context; the result is that of the new opening, else true. Asked while the
  // canvas draws, the move waits until the frame is over (the last one asked meanwhile is
  // made) and the answer is true.
  bool setWindowId(uintptr_t windowId);
  // The native window that owns the canvas, or null; not owned.
  OvWindow* editWindow() const { return mWindow; }
  void setWindow(OvWindow* window) { mWindow = window; }

  // A new off-screen canvas with a device of this one's device format (without a device
  // here, none), this canvas's size, and one clone of every graphics view and every
  // top-level multipass view, in order. The caller owns it.
  OvGraphicsObject* clone() const override;
  // The other canvas's default program-state quality (into this canvas's device) and its
  // stereo mode. Nothing unless both canvases have a device.
  void copyParameters(const OvCanvas& other);

  OvGraphicsDevice* getGraphicsDevice() const { return mDevice; }
  void setGraphicsDevice(OvGraphicsDevice* device) { mDevice = device; }
  // False for an invalid format; else (re)initialises the device, creating it when there is
  // none, and attaches the views. Whether a device exists afterwards.
  bool initialize(const OvGraphicsDeviceFormat& format, bool fromCurrentContext);
  // Destroys a device the canvas made (finalises one it was given) or only finalises it; the
  // views are detached and stay listed. While the canvas draws, the device is destroyed or
  // finalised once the frame is over (a destroyed one is no longer the canvas's from the call on).
  void finalize(bool destroyDevice) override;
  bool attachCanvasToViews(bool force);

  OvFrameBuffer* editOutputFrameBuffer() const { return mOutputFrameBuffer; }
  const OvFrameBuffer* getOutputFrameBuffer() const { return mOutputFrameBuffer; }
  void setOutputFrameBuffer(OvFrameBuffer* frameBuffer);

  // The texture each frame is rendered into; null for a canvas of another kind.
  OvTexture* editAttachedTexture() const { return mAttachedTexture.get(); }

  // Views. Insertion refuses a view that has a canvas (with a warning); an index from 0 to
  // the count minus 1 inserts before it, -1 or beyond the count appends, another negative
  // index fails. Removal returns the view, or null when absent or destroyed.
  bool insertGraphicsView(OvGraphicsView* view, int index);
  bool insertGraphicsViewMultiPass(OvGraphicsViewMultiPass* view, int index);
  OvGraphicsView* removeGraphicsView(OvGraphicsView& view, bool destroy);
  OvGraphicsView* removeGraphicsView(unsigned index, bool destroy);
  OvGraphicsViewMultiPass* removeGraphicsViewMultiPass(OvGraphicsViewMultiPass& view, bool destroy);
  OvGraphicsViewMultiPass* removeGraphicsViewMultiPass(unsigned index, bool destroy);
  int getGraphicsViewIndex(const OvGraphicsView& view) const;
  int getGraphicsViewMultiPassIndex(const OvGraphicsViewMultiPass& view) const;
  unsigned getNbGraphicsViews() const { return static_cast<unsigned>(mGraphicsViews.size()); }
  OvGraphicsView* getGraphicsView(unsigned index) const;
  unsigned getNbGraphicsViewsMultiPass() const { return static_cast<unsigned>(mGraphicsViewsMultiPass.size()); }
  OvGraphicsViewMultiPass* getGraphicsViewMultiPass(unsigned index) const;
  const std::vector<OvGraphicsView*>& getGraphicsViews() const { return mGraphicsViews; }
  const std::vector<OvGraphicsViewMultiPass*>& getGraphicsViewsMultiPass() const { return mGraphicsViewsMultiPass; }
  // Exchange two entries of a list; nothing changes unless both are in it (a view that is not
  // on the canvas is not).
  void swapGraphicsViews(unsigned first, unsigned second);
  void swapGraphicsViews(const OvGraphicsView& first, const OvGraphicsView& second);
  void swapGraphicsViewsMultiPass(unsigned first, unsigned second);
  void swapGraphicsViewsMultiPass(const OvGraphicsViewMultiPass& first, const OvGraphicsViewMultiPass& second);
  // Every top-level multipass view followed by its descendants; rebuilt when stale.
  const std::vector<OvGraphicsViewMultiPass*>& getAllGraphicsViewsMultiPass();
  void invalidateGraphicsViewMultiPassVector() const { mGraphicsViewMultiPassVectorValid = false; }
  void validateGraphicsViewMultiPassVector();
  // The enabled multipass views whose area holds the bottom-up canvas point, top-most first.
  void pickViews(int x, int y, std::vector<OvGraphicsViewMultiPass*>& out, bool firstOnly);

  // Stereo. eStereoAutomatic resolves to off without a device, active on a stereo format,
  // side by side otherwise; the side becomes 1 in a stereo mode, 0 otherwise.
  void setStereoMode(OvStereoMode mode);
  OvStereoMode getStereoMode() const { return mStereoMode; }
  bool isStereo() const { return mStereoMode != eStereoOff; }
  void setSplitScreenMode(OvSplitScreenMode mode) { mSplitScreenMode = mode; }
  OvSplitScreenMode getSplitScreenMode() const { return mSplitScreenMode; }
  OvCanvasSection::OvCanvasSide getStereoSide() const { return mStereoSide; }
  // A canvas pixel in the coordinates of the eye view that holds it (side by side only).
  void stereoTransformPoint(int x, int y, int* outX, int* outY) const;

  // Input: through the event handler (false without one).
  virtual bool handleEvent(const OvFoundation::OvInputEvent& event);
  virtual void setEventHandler(OvCanvasEventHandler* handler);
  virtual OvCanvasEventHandler* editEventHandler() const { return mEventHandler.editPointer(); }
  // Offered to the enabled multipass views from the top-most down until one consumes it.
  bool setInputEvent(const OvFoundation::OvInputEvent& event);

  // One frame: the renderer task's update.
  void render();
  OvRendererTask& editRendererTask() { return mRendererTask; }

  OvFoundation::OvSignal0 sizeChanged;
  // Asks the host for another X11 visual (the argument); emitted by its emitter only.
  OvFoundation::OvSignal1<void*> requestChangeX11Visual;
  OvFoundation::OvSignal1<OvGraphicsViewMultiPass*> graphicsViewMultiPassAdded;
  OvFoundation::OvSignal1<OvGraphicsViewMultiPass*> graphicsViewMultiPassRemoved;
  void emitRequestChangeX11Visual(void* visual) { requestChangeX11Visual(visual); }

  // Published signals (registration rows): "modifiedSignal", then "sizeChanged", "requestChangeX11Visual",
  // "graphicsViewMultiPassAdded" and "graphicsViewMultiPassRemoved".

  // A canvas made outside the graphics classes' lifetime reports the graphics object's type.
  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvCanvas, OvGraphicsObject)
  OV_CLASS_SIGNALS(OvCanvas)

  // Records the context that the next copies out of the canvas follow; always true.
  bool lock(const OvLockContext& context);
  // Back to the default context (colour buffer, whole canvas); always true.
  bool unlock();
  const OvLockContext& getLockContext() const { return mLockContext; }
  // The lock context's rectangle when it has one, else (0, 0, width, height).
  OvFoundation::OvRect<int> getRegion() const;

  // The part of the canvas its views draw into, when it is not the whole canvas.
  void setViewportRectangle(const OvFoundation::OvRect<int>& rectangle);
  void resetViewportRectangle() { mHasViewport = false; }
  bool hasViewportRectangle() const { return mHasViewport; }
  const OvFoundation::OvRect<int>& getViewportRectangle() const { return mViewport; }

private:
  OvCanvas(const OvCanvas&) = delete;
  OvCanvas& operator=(const OvCanvas&) = delete;

  friend class OvRendererTask;
  // A window closing while its canvas draws hands the canvas over to end after the frame.
  friend class OvWindow;
  // Ends the canvas, or, while it draws, draws no further view and ends it once the frame is
  // over.
  void endAfterFrame();
  // The device, whoever made it, ends with the canvas.
  void endDeviceWithCanvas() { mOwnsDevice = true; }
  void renderViews(OvGraphicsDevice& device);
  // Ends a view taken off the canvas, once the frame is over while one draws.
  void endViewAfterFrame(OvFoundation::OvObject& view);
  void watch(OvFoundation::OvObject& view);
  void unwatch(OvFoundation::OvObject& view);
  void viewModified(const OvFoundation::OvObject* emitter, OvFoundation::OvObjectModificationType type,
                    const std::string& name, unsigned index);
  static bool insertionIndex(int index, std::size_t count, std::size_t& at);

  OvRendererTask mRendererTask;
  std::vector<OvGraphicsView*> mGraphicsViews;
  std::vector<OvGraphicsViewMultiPass*> mGraphicsViewsMultiPass;
  std::vector<OvGraphicsViewMultiPass*> mAllGraphicsViewsMultiPass;
  mutable bool mGraphicsViewMultiPassVectorValid;
  OvStereoMode mStereoMode;
  OvSplitScreenMode mSplitScreenMode;
  OvCanvasSection::OvCanvasSide mStereoSide;
  unsigned mWidth;
  unsigned mHeight;
  uintptr_t mWindowId;
  OvWindow* mWindow = nullptr;
  OvGraphicsDevice* mDevice;
  OvLockContext mLockContext;
  OvFoundation::OvRect<int> mViewport;
  bool mHasViewport = false;
  bool mOwnsDevice;
  OvFrameBuffer* mOutputFrameBuffer;
  // The output when it is not the default buffer, which no canvas counts.
  OvGraphicsObjectPointer<OvFrameBuffer> mOwnOutputFrameBuffer;
  OvGraphicsObjectPointer<OvTexture> mAttachedTexture;
  OvFoundation::OvRCPointer<OvCanvasEventHandler> mEventHandler;
  // Set when the canvas ends after the frame under way: no further view is drawn in it.
  bool mEndingAfterFrame = false;
};

} // namespace OvGraphics
