#pragma once

#include "OvApplicationExport.h"
#include "QtIntegration/OvQtPassInterface.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvSignal1.h"
#include "ViewPackage/OvGraphicsPass.h"

#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>

class QGLFramebufferObject;
class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QOffscreenSurface;
class QOpenGLContext;
class QSurface;
class QWidget;

namespace OvGraphics {
class OvTexture;
}

namespace OvApplication {

class Ov2DScene;

// A pass that paints a Qt graphics scene (the scene of a 2D scene, or one widget embedded in
// it) with QPainter into a frame-buffer object of its own context, shared with
// QOpenGLContext::globalShareContext(); its engine frame buffer and colour texture adopt that
// object's GL names, so that a screen pass composites it without a copy. A hosting program
// sets Qt::AA_ShareOpenGLContexts before it creates its application, else the engine's
// contexts do not see the texture.
// Scene mode (no widget): the scene rectangle around the view position, of the view
// rectangle size times the view scale (widened to the viewport's aspect ratio when kept),
// fills a frame buffer of the viewport size. Widget mode: the widget fills a frame buffer of
// the viewport size times the view scale. The image is painted top row first (row 0 of the
// GL frame buffer is the top of the content). Paints only when the scene reported a change,
// a setting changed or the frame buffer was re-created; every such change from clear to set
// raises the engine signal "needUpdate" with the pass. GUI thread only.
class OV_APPLICATION_API OvQtPass : public QObject, public OvGraphics::OvGraphicsPass, public OvQtPassInterface
{
  Q_OBJECT

public:
  typedef OvFoundation::OvSignal1<const OvQtPass*> OvNeedUpdateSignal;

  static OvQtPass* create();
  // A new pass with this one's pass settings only (no scene content, widget or sizes).
  OvGraphics::OvGraphicsObject* clone() const override;
  // The pass part alone.
  OvQtPass& operator=(const OvQtPass& other);

  // The same scene changes nothing. The former scene is destroyed when the pass owned it.
  void set2DScene(Ov2DScene* scene, bool own);
  // Null once a scene the pass does not own has been destroyed by its owner.
  Ov2DScene* edit2DScene() const { return m2DSceneAlive ? m2DScene : nullptr; }

  // Embeds the widget into the scene and returns its proxy (null without scene or widget);
  // the same widget returns the current proxy. The former widget is deleted when owned.
  QGraphicsProxyWidget* setQWidget(QWidget* widget, bool own);
  QWidget* editQWidget() const { return mQWidget; }

  void setOverrideCacheModeInWidgetMode(bool override, QGraphicsItem::CacheMode mode);
  bool isOverrideCacheModeInWidgetMode() const { return mOverrideCacheMode; }
  QGraphicsItem::CacheMode getCacheMode() const { return mCacheMode; }

  void setViewPosition(const OvFoundation::OvVec2<float>& position);
  const OvFoundation::OvVec2<float>& getViewPosition() const { return mViewPosition; }
  void setViewRectSize(const OvFoundation::OvVec2<float>& size);
  const OvFoundation::OvVec2<float>& getViewRectSize() const { return mViewRectSize; }
  void setViewScale(const OvFoundation::OvVec2<float>& scale);
  const OvFoundation::OvVec2<float>& getViewScale() const { return mViewScale; }
  void setKeepAspectRatioEnabled(bool keep) { mKeepAspectRatio = keep; }
  bool isKeepAspectRatioEnabled() const { return mKeepAspectRatio; }

  // The hidden view on the scene: the target of forwarded input.
  QGraphicsView* editQGraphicsView() const { return mQGraphicsView.get(); }
  QGraphicsScene* editQGraphicsScene() const { return mQGraphicsScene; }
  // The painted frame buffer; null before the first frame.
  const QGLFramebufferObject* getFbo() const { return mFbo.get(); }
  QOpenGLContext* getContext() const { return mContext.get(); }
  // The off-screen surface of that context; null before the first frame.
  QSurface* getSurface() const { return mSurface; }

  // A pass position (pixels, y downwards) in scene coordinates.
  OvFoundation::OvVec2<float> getScenePosition(const OvGraphics::OvGraphicsViewMultiPass* view,
                                               const OvFoundation::OvVec2<int>& position) const;
  OvFoundation::OvVec2<float> getScenePositionFromGlobalPosition(const OvGraphics::OvGraphicsViewMultiPass* view,
                                                                 const OvFoundation::OvVec2<int>& position) override;
  // Opaque white outside the frame buffer or without a valid context.
  OvFoundation::OvColor getPixelColor(const OvGraphics::OvGraphicsViewMultiPass* view, unsigned int x,
                                      unsigned int y) override;

  using OvGraphics::OvGraphicsPass::pick;
  // The 2D scene's pick at the scene point under the window point.
  void pick(const OvGraphics::OvGraphicsViewMultiPass* view, unsigned x, unsigned y,
            std::vector<OvGraphics::OvIntersected*>& results,
            const OvGraphics::OvIntersectionContext& context) override;
  bool adaptView(unsigned width, unsigned height, bool relative, const OvFoundation::OvRect<float>& area,
                 const OvGraphics::OvGraphicsViewMultiPass* view) override;
  using OvGraphics::OvGraphicsPass::adaptView;

  void preRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void postRender(OvGraphics::OvGraphicsPassRendererContext& context) override;

  // Marks for a repaint; a change from clear to set raises "needUpdate".
  void setNeedUpdate(bool need);
  bool isNeedUpdate() const { return mNeedUpdate; }

  // The engine signal and its raising member.
  void needUpdate(const OvQtPass* pass) const { mNeedUpdateSignal(pass); }
  OvNeedUpdateSignal& editNeedUpdateSignal() { return mNeedUpdateSignal; }

  // A multipass view "OverlayQtPass" whose main pass is a new Qt pass and whose screen pass
  // draws the pass's texture over the parent view (inserted there when given).
  static OvGraphics::OvGraphicsViewMultiPass* createQtPassOverlayView(OvGraphics::OvGraphicsViewMultiPass* parentView,
                                                                      bool blendOverParent, bool handleEvents);

  OV_CLASS_REGISTRATION(OvQtPass)
  OV_CLASS_SIGNALS(OvQtPass)
  // Null for a null object or an object of another class.
  static OvQtPass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvQtPass*>(object); }

protected slots:
  void onQGraphicsSceneChanged(const QList<QRectF>& region);

protected:
  OvQtPass();
  ~OvQtPass() override;

  // The frame buffer is the pass's own: it cannot be replaced.
  void setFrameBuffer(OvGraphics::OvFrameBuffer* frameBuffer, bool managed) override;

private:
  OvQtPass(const OvQtPass&) = delete;

  void connectQGraphicsScene(QGraphicsScene* scene);
  // The 2D side, in the 2D package: a new empty 2D scene, and the flush of the deferred 2D
  // changes before a frame.
  static Ov2DScene* createDefault2DScene();
  static void flush2DScene();
  void updateCacheModeOnDynamicallyCreatedItem(bool force);
  bool isWidgetMode() const { return mQWidget != nullptr; }
  // The viewport of the pass's view, (0, 0) without a view.
  QSize viewportSize() const;
  QSize wantedFboSize() const;
  void synchronizeFbo();
  void renderScene();
  void renderWidget();
  void paintInto(const QRectF& target, const QRectF& source, bool highQuality);
  // Makes the pass's context current, keeping in `previous` the context (and surface) that
  // was current, to give it back with restorePreviousContext; a failed switch gives it back
  // at once.
  struct OvCurrentContext
  {
    QOpenGLContext* context = nullptr;
    QSurface* surface = nullptr;
  };
  bool makeOwnContextCurrent(OvCurrentContext& previous);
  void restorePreviousContext(OvCurrentContext& previous);

  bool mOverrideCacheMode = true;
  QGraphicsItem::CacheMode mCacheMode = QGraphicsItem::ItemCoordinateCache;
  OvFoundation::OvVec2<float> mViewPosition{0.0f, 0.0f};
  OvFoundation::OvVec2<float> mViewRectSize{512.0f, 512.0f};
  OvFoundation::OvVec2<float> mViewScale{1.0f, 1.0f};
  bool mKeepAspectRatio = true;
  int mLastItemCount = 0;
  // Ended in the destructor in this order: the frame buffer with the context current, then
  // the surface, then the context.
  std::unique_ptr<QGLFramebufferObject> mFbo;
  // A size GL refused for the frame buffer: not tried again until the wanted size changes.
  QSize mFailedFboSize;
  std::unique_ptr<QOpenGLContext> mContext;
  QSurface* mSurface = nullptr;
  std::unique_ptr<QOffscreenSurface> mOffscreenSurface;
  std::unique_ptr<QGraphicsView> mQGraphicsView;
  Ov2DScene* m2DScene = nullptr;
  // Reads null once m2DScene is destroyed, by the pass or by its owner.
  OvFoundation::OvGuardedObject m2DSceneAlive;
  // The same scene as m2DScene when the pass owns it, else null.
  OvFoundation::OvDestroyingPointer<OvFoundation::OvObject> mOwned2DScene;
  // Guarded: the Qt scene goes with a 2D scene destroyed by its owner.
  QPointer<QGraphicsScene> mQGraphicsScene;
  // Guarded: a widget deleted by someone else (its proxy goes with it) ends widget mode.
  QPointer<QWidget> mQWidget;
  // The pass deletes the widget when it lets go of it.
  bool mOwnQWidget = false;
  // Belongs to the Qt scene it was added to; the pass deletes it to take the widget out.
  QPointer<QGraphicsProxyWidget> mProxyWidget;
  bool mNeedUpdate = true;
  // The colour texture that adopts the Qt frame buffer's texture. Without a frame buffer the
  // engine frame buffer shows the engine's transparent texture in its place, so that the
  // overlay lets what is below it show.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> mColorTexture;
  // The context current before this frame's preRender made the pass's own current.
  OvCurrentContext mPrevious;
  // Whether this frame's preRender made the pass's context current.
  bool mFrameStarted = false;
  mutable OvNeedUpdateSignal mNeedUpdateSignal;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvQtPass;
} // namespace OvGraphics
