#pragma once

#include "OvApplicationExport.h"
#include "QtIntegration/OvQtPassInterface.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvSignal0.h"
#include "ObjectPackage/OvSignal1.h"
#include "ViewPackage/OvGraphicsPass.h"

#include <QList>
#include <QObject>
#include <QQmlError>
#include <QSize>
#include <QUrl>
#include <QVariant>

#include <memory>

class QFileSystemWatcher;
class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QQmlComponent;
class QQmlContext;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QSurface;

namespace OvGraphics {
class OvGraphicsViewMultiPass;
class OvTexture;
} // namespace OvGraphics

namespace OvApplication {

class OvQmlRenderControl;

// A graphics pass whose content is a QML document. Qt Quick renders it through a render
// control into a framebuffer object of the pass's own context, shared with the context that
// is current at the first frame (a Qt context, or the engine device's own GLX context, which
// the pass wraps); the pass's engine frame buffer and its colour texture adopt the GL names of
// that framebuffer object, so a following pass samples the content without a copy. Qt Quick
// renders only when the scene or a state changed; the engine signal "needUpdate" asks for a
// frame. A document that fails can be replaced by a built-in error page; a local document is
// reloaded when its file changes. One QML engine compiles the documents of every QML pass.
// Every path that makes the pass's context current gives the thread back the context that was
// current before (or none). GUI thread only.
class OV_APPLICATION_API OvQmlPass : public QObject, public OvGraphics::OvGraphicsPass, public OvQtPassInterface
{
  Q_OBJECT

public:
  static OvQmlPass* create();
  // A new pass with this one's pass settings only: no document, size or Qt object.
  OvGraphics::OvGraphicsObject* clone() const override;

  // A multipass view "OverlayQmlPass" around a new QML pass and a screen pass that draws the
  // pass's content over what the parent view rendered; inserted into parentView when given.
  static OvGraphics::OvGraphicsViewMultiPass* createQmlPassOverlayView(OvGraphics::OvGraphicsViewMultiPass* parentView,
                                                                       bool blendOverParent, bool handleEvents);

  // The local file at path, watched.
  void setQml(const QString& path);
  // With watch, the watcher follows url's local file (if it is one) in place of the one before.
  // The document is loaded at the next frame.
  void setQml(const QUrl& url, bool watch);

  // The shared engine, made on first need (with create); null when it does not exist and
  // create is false. Whoever deletes it ends the sharing: a later request makes a new one.
  static QQmlEngine* getQmlEngine(bool create);
  static void addImportPath(const QString& path);
  static void addPluginPath(const QString& path);

  // A fixed frame-buffer size in place of the viewport's, from the next frame on.
  void setFboSize(const QSize& size);
  const QSize& getFboSize() const { return mFboSize; }
  void setEnableErrorsReport(bool enabled) { mErrorsReportEnabled = enabled; }
  bool isErrorsReportEnabled() const { return mErrorsReportEnabled; }
  void setErrorsReport(const QUrl& url) { mErrorsReportUrl = url; }
  const QUrl& getErrorsReport() const { return mErrorsReportUrl; }
  const QList<QQmlError>& getErrors() const { return mErrors; }

  QQmlComponent* getQmlComponent() const { return mQmlComponent; }
  // Context properties of the document go here.
  QQmlContext* getQmlContext() const { return mQmlContext.get(); }
  QQuickItem* getQuickItem() const { return mQuickItem; }
  QObject* getQuickWindow() const;
  OvQmlRenderControl* getRenderControl() const { return mRenderControl.get(); }
  // The colour texture of the pass's frame buffer.
  OvGraphics::OvTexture* getTexture() const;

  bool isNeedUpdate() const { return mNeedUpdate; }
  // True marks the pass for update ("needUpdate" once, when it was clear); false only clears.
  void setNeedUpdate(bool needUpdate);

  // The window point as a pixel of the frame buffer, y downwards: the screen pass stretches the
  // frame buffer over the view, so that a frame buffer of a fixed size other than the view's
  // is scaled to it.
  OvFoundation::OvVec2<int> mapToPass(const OvGraphics::OvGraphicsViewMultiPass* view,
                                      const OvFoundation::OvVec2<int>& point) const override;
  // Pass pixels are document pixels.
  OvFoundation::OvVec2<float> getScenePosition(const OvGraphics::OvGraphicsViewMultiPass* view,
                                               const OvFoundation::OvVec2<int>& position) const;
  OvFoundation::OvVec2<float> getScenePositionFromGlobalPosition(const OvGraphics::OvGraphicsViewMultiPass* view,
                                                                 const OvFoundation::OvVec2<int>& position) override;
  // The pixel (x, y), y downwards, of the frame buffer; opaque white outside it or without a
  // valid context.
  OvFoundation::OvColor getPixelColor(const OvGraphics::OvGraphicsViewMultiPass* view, unsigned x, unsigned y) override;

  // Hands the context, surface, render control, window and framebuffer object to an object
  // that deletes them with the context current (later through the event loop when deferred);
  // the next frame builds them again.
  void cleanupGraphicsRessources(bool deferred);
  // The same for the component, after which the engine trims its cache; the next frame loads
  // the document again.
  void cleanupModelRessources(bool deferred);

  // The frame steps; the pass hooks of the same names call them.
  void preRender();
  void doRender();
  void postRender();
  void preRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void postRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  // A changed viewport marks the pass for update.
  bool adaptView(unsigned width, unsigned height, bool relative, const OvFoundation::OvRect<float>& area,
                 const OvGraphics::OvGraphicsViewMultiPass* view) override;
  using OvGraphics::OvGraphicsPass::adaptView;

  // Engine signals: "needUpdate" (the pass), "textureHandleModified", "qmlLoaded".
  void needUpdate(const OvQmlPass* pass) const { mNeedUpdateSignal(pass); }
  void textureHandleModified() const { mTextureHandleModifiedSignal(); }
  void qmlLoaded() const { mQmlLoadedSignal(); }
  OvFoundation::OvSignal1<const OvQmlPass*>& editNeedUpdateSignal() { return mNeedUpdateSignal; }
  OvFoundation::OvSignal0& editTextureHandleModifiedSignal() { return mTextureHandleModifiedSignal; }
  OvFoundation::OvSignal0& editQmlLoadedSignal() { return mQmlLoadedSignal; }

  OV_CLASS_REGISTRATION(OvQmlPass)
  OV_CLASS_SIGNALS(OvQmlPass)
  // Null for a null object or an object of another class.
  static OvQmlPass* cast(OvFoundation::OvObject* object);

  // Shared by every QML pass; cleared when the engine is deleted.
  static QQmlEngine* msQmlEngine;

public slots:
  // Loads the watched document again, bypassing the engine's component cache.
  void onReloadCurrentQml();

protected slots:
  void qmlComponentLoaded();
  void requestUpdate();
  void onQmlChanged(const QString& path);
  // Gives the error page its data: "qmlPathErrors" and "qmlError".
  void onErrorReport(const QUrl& qmlErrorFile, const QList<QQmlError>& errors);
  // Opens the "url" of the error map in the desktop's application, when it names a local
  // file that exists; any other URL is refused with a report.
  void onOpenError(const QVariant& error);

protected:
  OvQmlPass();
  ~OvQmlPass() override;

  // The pass keeps the frame buffer it made: replacing it does nothing.
  void setFrameBuffer(OvGraphics::OvFrameBuffer* frameBuffer, bool managed) override;

private:
  struct OvPreviousCurrent;

  void initializeGraphics();
  void startLoading();
  void createItem();
  // Keeps and reports the errors of the current document and, when enabled, asks for the error
  // page in its place.
  void failWithErrors(const QList<QQmlError>& errors);
  // The viewport's size, or the fixed size.
  QSize getWantedSize() const;
  void createFbo();
  // Makes the engine frame buffer and texture drop the names of the deleted framebuffer object.
  void forgetFboNames();
  void updateQuickSizes();
  // Makes mContext current, remembering what was current; false (with the thread given back)
  // when that fails.
  bool makeOwnCurrent(OvPreviousCurrent& previous);

  // The Qt Quick objects end together, through cleanupGraphicsRessources (their context
  // current first).
  std::unique_ptr<QOpenGLContext> mContext;
  std::unique_ptr<QOffscreenSurface> mOffscreenSurface;
  std::unique_ptr<OvQmlRenderControl> mRenderControl;
  std::unique_ptr<QQuickWindow> mQuickWindow;
  std::unique_ptr<QQmlContext> mQmlContext;
  QQmlComponent* mQmlComponent = nullptr;
  QQuickItem* mQuickItem = nullptr;
  std::unique_ptr<QOpenGLFramebufferObject> mFbo;
  // The texture that adopts the colour texture of mFbo; the engine frame buffer shows it once
  // mFbo exists, the transparent texture before.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> mColorTexture;
  QOpenGLContext* mPreviousContext = nullptr;
  QSurface* mPreviousSurface = nullptr;
  bool mNeedUpdate = true;
  bool mGraphicsInitialized = false;
  bool mLoadStarted = false;
  bool mComponentReady = false;
  bool mItemCreated = false;
  QUrl mQmlUrl;
  QUrl mWatchedUrl;
  std::unique_ptr<QFileSystemWatcher> mFileWatcher;
  QSize mFboSize;
  bool mUseFboSize = false;
  // The last size no frame buffer could be made at; not tried again while it is wanted.
  QSize mFailedFboSize;
  bool mErrorsReportEnabled = true;
  QUrl mErrorsReportUrl;
  QList<QQmlError> mErrors;
  // What was current when the frame began, including a GLX context Qt does not know.
  std::unique_ptr<OvPreviousCurrent> mPreviousCurrent;
  // A Qt wrapper of the engine's own GLX context, the share partner of mContext.
  std::unique_ptr<QOpenGLContext> mShareContext;
  mutable OvFoundation::OvSignal1<const OvQmlPass*> mNeedUpdateSignal;
  mutable OvFoundation::OvSignal0 mTextureHandleModifiedSignal;
  mutable OvFoundation::OvSignal0 mQmlLoadedSignal;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvQmlPass;
} // namespace OvGraphics
