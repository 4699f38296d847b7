#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "MathPackage/OvVec2.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ViewPackage/OvGraphicsPipeView.h"

#include <QGraphicsScene>
#include <QPointer>

#include <memory>

class QGLPixelBuffer;
class QGLWidget;
class QGraphicsScene;
class QImage;
class QPainter;

namespace OvFoundation {
class OvColor;
}

namespace OvGraphics {
class OvGraphicsDevice;
class OvImage;
class OvPrimitive;
class OvShader;
class OvTexture;
} // namespace OvGraphics

namespace OvApplication {

// An engine view whose content is a QGraphicsScene painted by Qt: the rectangle of the scene
// centred on the view position (the view rectangle, widened or heightened to the area's aspect
// and scaled) is drawn into the view's area of the canvas, which must be shown on a QGLWidget
// (a GL widget window). Qt paints into a QImage copied into a texture, straight onto the GL
// widget between engine passes, or into an off-screen QGLPixelBuffer bound to a texture; the
// off-screen images are drawn as a quad over the area. Picking answers the Qt items under a
// pixel, groups left out. The mode's data are made at its first frame and freed on a mode
// change and by destroy. GUI thread only, inside the canvas's rendering.
class OV_APPLICATION_API OvQGLGraphicsView : public OvGraphics::OvGraphicsPipeView
{
public:
  enum OvRenderingMode : int32_t
  {
    eQImageMode = 0,
    eDirectMode = 1,
    ePixelBufferMode = 2
  };

  // A view on the widget (not owned) in the mode, identity viewpoint and projection.
  static OvQGLGraphicsView* create(QGLWidget* widget, OvRenderingMode mode);
  // The same widget, the QImage mode and the graphics-view part of this view; no scene.
  OvGraphics::OvGraphicsView* clone() const override;
  // Frees the mode's data, leaves the canvas, then deletes the view; while the view draws, the
  // data and the view go once its frame is over.
  void destroy() override;

  OvRenderingMode getMode() const { return mMode; }
  // Another mode frees the current mode's data; while the view draws, once its frame is over
  // (the frame ends in the mode it began with).
  void setMode(OvRenderingMode mode);
  // The widget showing the canvas, not owned.
  QGLWidget* getQGLWidget() const { return mQGLWidget; }
  // Not owned.
  QGraphicsScene* getQGraphicsScene() const { return mQGraphicsScene; }
  void setQGraphicsScene(QGraphicsScene* scene) { mQGraphicsScene = scene; }
  const OvFoundation::OvVec2<float>& getViewPosition() const { return mViewPosition; }
  void setViewPosition(const OvFoundation::OvVec2<float>& position) { mViewPosition = position; }
  const OvFoundation::OvVec2<float>& getViewRectSize() const { return mViewRectSize; }
  void setViewRectSize(const OvFoundation::OvVec2<float>& size) { mViewRectSize = size; }
  const OvFoundation::OvVec2<float>& getViewScale() const { return mViewScale; }
  void setViewScale(const OvFoundation::OvVec2<float>& scale) { mViewScale = scale; }
  bool isAntiAliasingEnabled() const { return mAntiAliasingEnabled; }
  void setAntiAliasingEnabled(bool enabled) { mAntiAliasingEnabled = enabled; }
  bool isKeepAspectRatioEnabled() const { return mKeepAspectRatioEnabled; }
  void setKeepAspectRatioEnabled(bool enabled) { mKeepAspectRatioEnabled = enabled; }
  bool isVerticalFlipEnabled() const { return mVerticalFlipEnabled; }
  void setVerticalFlipEnabled(bool enabled) { mVerticalFlipEnabled = enabled; }

  // One intersection per Qt item under the view pixel (topmost first; at most one for a
  // nearest-only context), groups left out; OvQGraphicsItemIntersected results name the item.
  void pick(float x, float y, std::vector<OvGraphics::OvIntersected*>& results,
            const OvGraphics::OvIntersectionContext& context) override;
  using OvGraphics::OvGraphicsView::pick;

  void preRender() override;
  void doRender() override;
  void postRender() override;
  void updateProjection() override;

  // Null when the object is not of this class.
  static OvQGLGraphicsView* cast(OvFoundation::OvObject* object);
  OV_CLASS_REGISTRATION(OvQGLGraphicsView)

protected:
  explicit OvQGLGraphicsView(QGLWidget* widget);
  ~OvQGLGraphicsView() override;
  // Copies the graphics-view part only.
  OvQGLGraphicsView& operator=(const OvQGLGraphicsView& other);

  // The scene point under the view pixel (x, y), bottom-up in the area.
  OvFoundation::OvVec2<float> getScenePositionFromViewPosition(float x, float y) const;
  virtual void freeModes();

  // Whether the area has no pixel: nothing is painted and no mode data are made.
  bool isRenderAreaNull() const;
  // Whether the view's clear order (the device's default for the default order) clears colour.
  bool clearsColor() const;

private:
  virtual void preRenderPixelBufferMode();
  virtual void postRenderPixelBufferMode();
  virtual void preRenderDirectMode();
  virtual void postRenderDirectMode();
  virtual void preRenderQImageMode();
  virtual void postRenderQImageMode();

  // The view rectangle widened or heightened to the area's aspect when asked, not scaled.
  OvFoundation::OvVec2<float> aspectViewRectSize(float areaWidth, float areaHeight) const;
  // Twice the middle line of the area in the GL widget's top-down logical pixels, which Qt's
  // painter on the widget counts.
  qreal flipAxisTwice() const;
  void setSceneBackground(bool opaque);
  void drawQuad(OvGraphics::OvGraphicsDevice& device, float textureWidth, float textureHeight);
  void createOffscreenRenderData();
  void freeOffscreenRenderData();
  void createPixelBufferData();
  void freePixelBufferData();
  void createQImageData();
  void freeQImageData();
  // The QImage or the pixel buffer of the mode to the area's size.
  void resizeModeData();

  std::unique_ptr<QPainter> mOwnPainter;
  // The painter of the frame: the view's own, or the paint engine's while a frame of the
  // widget's own painting lasts.
  QPainter* mPainter;
  QGLWidget* mQGLWidget;
  // Guarded: a scene deleted by its owner is no longer shown or picked.
  QPointer<QGraphicsScene> mQGraphicsScene;
  OvRenderingMode mMode = eQImageMode;
  // The mode of the frame under way, from its pre step (which ran when the area had pixels) to
  // its post step.
  OvRenderingMode mFrameMode = eQImageMode;
  bool mFramePainting = false;
  // The device of the canvas the frame began on: the frame's post step shows the scene and
  // hands the state back through it, also when the view was taken off the canvas meanwhile.
  OvGraphics::OvGraphicsDevice* mFrameDevice = nullptr;
  bool mAntiAliasingEnabled = false;
  OvFoundation::OvVec2<float> mViewPosition{0.0f, 0.0f};
  OvFoundation::OvVec2<float> mViewRectSize{512.0f, 512.0f};
  OvFoundation::OvVec2<float> mViewScale{1.0f, 1.0f};
  bool mKeepAspectRatioEnabled = true;
  bool mVerticalFlipEnabled = false;
  // Whether the frame under way flipped the painter in direct mode, and about which line.
  bool mFrameFlipped = false;
  qreal mFrameFlipAxisTwice = 0;
  QPainter* mSavedPainter = nullptr;
  // The render hints (QPainter::RenderHints) of Qt's painter when the frame took it.
  int mBorrowedHints = 0;
  std::unique_ptr<QGLPixelBuffer> mPixelBuffer;
  bool mPixelBufferModeReady = false;
  OvGraphics::OvGraphicsDevice* mSavedDevice = nullptr;
  bool mQImageModeReady = false;
  std::unique_ptr<QImage> mQImage;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive> mQuadPrimitive;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mQuadShader;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> mSceneImage;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> mSceneTexture;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvQGLGraphicsView;
} // namespace OvGraphics
