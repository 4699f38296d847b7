#include "QtIntegration/OvQmlPass.h"

#include "OvOverlayView.h"

#include "OvQmlNativeContext.h"
#include "QtIntegration/OvQmlRenderControl.h"
#include "QtIntegration/OvQtPassEventHandler.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvError.h"
#include "ResourcePackage/OvTexture.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvScreenPass.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewport.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantList>
#include <QVariantMap>
#include <QtDebug>

#include <cmath>

using namespace OvGraphics;

namespace OvApplication {

QQmlEngine* OvQmlPass::msQmlEngine = nullptr;

namespace {

const char* const cErrorsReportUrl = "qrc:///qml/QMLErrorsReport";

void report(const std::string& text)
{
  OvFoundation::OvError::create(text, OvFoundation::OvError::eWarning);
}

// The error page's own signals, which the page declares in QML ("openError(var error)" and
// "reloadFile"), handed on as signals the compiler knows. A child of the page: it goes with
// it. A page that lacks one of them never emits it.
class OvQmlErrorPageSignals : public QObject
{
  Q_OBJECT

public:
  explicit OvQmlErrorPageSignals(QObject* page)
    : QObject(page)
  {
    forward(*page, "openError", {QMetaType::QVariant}, QMetaMethod::fromSignal(&OvQmlErrorPageSignals::openError));
    forward(*page, "reloadFile", {}, QMetaMethod::fromSignal(&OvQmlErrorPageSignals::reloadFile));
  }

signals:
  void openError(const QVariant& pError);
  void reloadFile();

private:
  // The page's signal of that name and parameter types, the most derived one, to `relay`.
  void forward(const QObject& page, const QByteArray& name, const QList<int>& types, const QMetaMethod& relay)
  {
    const QMetaObject* meta = page.metaObject();
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
      const QMetaMethod method = meta->method(i);
      if (method.methodType() != QMetaMethod::Signal || method.name() != name ||
          method.parameterCount() != types.size())
        continue;
      bool same = true;
      for (int p = 0; p < types.size() && same; ++p)
        same = method.parameterType(p) == types[p];
      if (!same)
        continue;
      QObject::connect(&page, method, this, relay);
      return;
    }
  }
};
// A document's address may carry the password of its server: the reports and the error page
// show the address without it, as Qt's own display of an address does (the user name stays).
QUrl shownUrl(const QUrl& url)
{
  return url.adjusted(QUrl::RemovePassword);
}

// `text` where it spells the address of `url` (or its password) in any of Qt's forms: the
// address without its password, any other spelling of the password "***".
QString withoutPassword(QString text, const QUrl& url)
{
  const QString password = url.password(QUrl::FullyDecoded);
  if (password.isEmpty())
    return text;
  const QUrl shown = shownUrl(url);
  for (const QUrl::ComponentFormattingOptions form : {QUrl::FullyEncoded, QUrl::PrettyDecoded, QUrl::FullyDecoded})
    text.replace(url.toString(form), shown.toString(form));
  for (const QUrl::ComponentFormattingOptions form : {QUrl::FullyEncoded, QUrl::PrettyDecoded, QUrl::FullyDecoded})
    text.replace(url.password(form), QStringLiteral("***"));
  return text;
}

// An error as the reports and the error page show it.
QQmlError shownError(const QQmlError& error)
{
  QQmlError shown(error);
  shown.setUrl(shownUrl(error.url()));
  shown.setDescription(withoutPassword(error.description(), error.url()));
  return shown;
}

} // namespace

// ---- What was current

// The context the thread had before the pass made its own current: a Qt context with its
// surface, else a GLX context Qt does not know (an engine device's own), else none.
struct OvQmlPass::OvPreviousCurrent
{
  QPointer<QOpenGLContext> mContext;
  QSurface* mSurface = nullptr;
  OvApplication::OvQmlNativeContext::OvNativeCurrent mNative;
  // The pass's context was made current (or tried) since the capture.
  bool mSwitched = false;

  void capture()
  {
    mContext = QOpenGLContext::currentContext();
    mSurface = mContext != nullptr ? mContext->surface() : nullptr;
    mNative = OvApplication::OvQmlNativeContext::getCurrent();
    mSwitched = false;
  }

  // Gives the thread back what it had, when the pass's context `own` took it.
  void restore(QOpenGLContext* own)
  {
    if (!mSwitched)
      return;
    mSwitched = false;
    if (mContext != nullptr && mSurface != nullptr && mContext != own) {
      if (mContext->makeCurrent(mSurface))
        return;
    }
    if (own != nullptr && QOpenGLContext::currentContext() == own)
      own->doneCurrent();
    if (mNative.mContext != nullptr && (mContext == nullptr || mContext != own))
      OvApplication::OvQmlNativeContext::makeCurrent(mNative);
  }
};

// Deletes the Qt Quick objects of a pass with their context current, then the surface and the
// context, and gives the thread back what was current.
class OvQmlGraphicsObjectDestructor : public QObject
{
public:
  std::unique_ptr<QOpenGLContext> mContext;
  std::unique_ptr<QOffscreenSurface> mSurface;
  std::unique_ptr<OvQmlRenderControl> mRenderControl;
  std::unique_ptr<QQuickWindow> mWindow;
  std::unique_ptr<QOpenGLFramebufferObject> mFbo;
  std::unique_ptr<QOpenGLContext> mShareContext;

  ~OvQmlGraphicsObjectDestructor() override
  {
    QPointer<QOpenGLContext> previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous != nullptr ? previous->surface() : nullptr;
    const OvApplication::OvQmlNativeContext::OvNativeCurrent native = OvApplication::OvQmlNativeContext::getCurrent();
    const QOpenGLContext* own = mContext.get();
    const bool current = mContext != nullptr && mSurface != nullptr && mContext->makeCurrent(mSurface.get());
    mRenderControl.reset();
    mWindow.reset();
    mFbo.reset();
    if (current)
      mContext->doneCurrent();
    mSurface.reset();
    mContext.reset();
    mShareContext.reset();
    if (previous != nullptr && previousSurface != nullptr && previous != own)
      previous->makeCurrent(previousSurface);
    else if (native.mContext != nullptr)
      OvApplication::OvQmlNativeContext::makeCurrent(native);
  }
};

// Deletes a pass's component, then trims the engine's component cache.
class OvQmlModelObjectDestructor : public QObject
{
public:
  QQmlComponent* mComponent = nullptr;
  QPointer<QQmlEngine> mEngine;

  ~OvQmlModelObjectDestructor() override
  {
    delete mComponent;
    if (mEngine != nullptr)
      mEngine->trimComponentCache();
  }
};

// ---- Construction

OvQmlPass* OvQmlPass::create()
{
  return new OvQmlPass;
}

OvQmlPass::OvQmlPass()
  : mErrorsReportUrl(QString::fromLatin1(cErrorsReportUrl))
  , mPreviousCurrent(new OvPreviousCurrent)
{
  OvTexture* texture = OvTexture::create(OvTexture::eTexture2D, OvGraphicsObject::cInvalidDeviceObject, 0);
  texture->setMagnifyFilter(OvTexture::eMagLinear);
  texture->setMinifyFilter(OvTexture::eMinLinear);
  mColorTexture.reset(texture);
  // Until the first framebuffer object lends its names, the engine frame buffer shows the
  // transparent texture: a texture without a GL name samples as opaque black, which an overlay
  // that has shown nothing yet would put over its parent.
  OvTexture* shown = OvTexture::msTransparent != nullptr ? OvTexture::msTransparent : texture;
  OvFrameBuffer* frameBuffer = OvFrameBuffer::create(OvGraphicsObject::cInvalidDeviceObject, shown, 0, 0);
  // A multipass view renders a pass into its own frame buffer only when it is persistent.
  frameBuffer->setPersistent(true);
  OvGraphicsPass::setFrameBuffer(frameBuffer, false);
  mFileWatcher = std::make_unique<QFileSystemWatcher>();
  connect(mFileWatcher.get(), &QFileSystemWatcher::fileChanged, this, &OvQmlPass::onQmlChanged);
  mQmlContext = std::make_unique<QQmlContext>(getQmlEngine(true)->rootContext());
}

OvQmlPass::~OvQmlPass()
{
  cleanupGraphicsRessources(true);
  cleanupModelRessources(true);
  disconnect(mFileWatcher.get(), nullptr, this, nullptr);
  mFileWatcher.reset();
  mQmlContext.reset();
}

OvGraphicsObject* OvQmlPass::clone() const
{
  OvQmlPass* pass = create();
  static_cast<OvGraphicsPass&>(*pass) = *this;
  return pass;
}

void OvQmlPass::setFrameBuffer(OvFrameBuffer* /*frameBuffer*/, bool /*managed*/) {}

// ---- Documents

void OvQmlPass::setQml(const QString& path)
{
  setQml(QUrl::fromLocalFile(path), true);
}

void OvQmlPass::setQml(const QUrl& url, bool watch)
{
  if (watch) {
    if (mWatchedUrl.isLocalFile())
      mFileWatcher->removePath(mWatchedUrl.toLocalFile());
    mWatchedUrl = url;
    if (url.isLocalFile())
      mFileWatcher->addPath(url.toLocalFile());
  }
  mQmlUrl = url;
  mLoadStarted = false;
  mComponentReady = false;
  mItemCreated = false;
  setNeedUpdate(true);
}

void OvQmlPass::onReloadCurrentQml()
{
  getQmlEngine(true)->clearComponentCache();
  setQml(mWatchedUrl, true);
}

void OvQmlPass::onQmlChanged(const QString& path)
{
  getQmlEngine(true)->clearComponentCache();
  setQml(QUrl::fromLocalFile(path), true);
}

QQmlEngine* OvQmlPass::getQmlEngine(bool create)
{
  if (msQmlEngine == nullptr && create) {
    msQmlEngine = new QQmlEngine;
    // Whoever deletes the engine (the 2D package at the library's end) ends the sharing.
    QObject::connect(msQmlEngine, &QObject::destroyed, [] { msQmlEngine = nullptr; });
  }
  return msQmlEngine;
}

void OvQmlPass::addImportPath(const QString& path)
{
  getQmlEngine(true)->addImportPath(path);
}

void OvQmlPass::addPluginPath(const QString& path)
{
  getQmlEngine(true)->addPluginPath(path);
}

void OvQmlPass::setFboSize(const QSize& size)
{
  mFboSize = size;
  mUseFboSize = true;
}

QObject* OvQmlPass::getQuickWindow() const
{
  return mQuickWindow.get();
}

OvTexture* OvQmlPass::getTexture() const
{
  return mColorTexture.get();
}

void OvQmlPass::setNeedUpdate(bool update)
{
  if (!update) {
    mNeedUpdate = false;
    return;
  }
  if (mNeedUpdate)
    return;
  mNeedUpdate = true;
  needUpdate(this);
}

void OvQmlPass::requestUpdate()
{
  setNeedUpdate(true);
}

void OvQmlPass::qmlComponentLoaded()
{
  if (mQmlComponent == nullptr)
    return;
  disconnect(mQmlComponent, &QQmlComponent::statusChanged, this, &OvQmlPass::qmlComponentLoaded);
  if (mQmlComponent->isLoading())
    return;
  if (mQmlComponent->isError()) {
    failWithErrors(mQmlComponent->errors());
    return;
  }
  if (mQmlUrl == mErrorsReportUrl)
    onErrorReport(mWatchedUrl, mErrors);
  mComponentReady = true;
}

void OvQmlPass::failWithErrors(const QList<QQmlError>& errors)
{
  mErrors = errors;
  for (const QQmlError& error : mErrors) {
    // The text a Qt warning of these items carries.
    const QQmlError shown = shownError(error);
    QString text;
    QDebug(&text) << "OvQmlPass:" << shown.url() << "line" << shown.line() << shown;
    if (text.endsWith(QLatin1Char(' ')))
      text.chop(1);
    OvFoundation::OvException::create(text.toStdString());
  }
  if (mErrorsReportEnabled && mQmlUrl != mErrorsReportUrl) {
    mWatchedUrl = mQmlUrl;
    mQmlUrl = mErrorsReportUrl;
    mLoadStarted = false;
    mComponentReady = false;
    mItemCreated = false;
    setNeedUpdate(true);
  }
}

void OvQmlPass::onErrorReport(const QUrl& qmlErrorFile, const QList<QQmlError>& errors)
{
  QVariantList list;
  for (const QQmlError& error : errors) {
    const QQmlError shown = shownError(error);
    QVariantMap entry;
    entry.insert(QStringLiteral("line"), shown.line());
    entry.insert(QStringLiteral("description"), shown.description());
    entry.insert(QStringLiteral("url"), shown.url());
    entry.insert(QStringLiteral("column"), shown.column());
    list.append(entry);
  }
  mQmlContext->setContextProperty(QStringLiteral("qmlPathErrors"), list);
  mQmlContext->setContextProperty(QStringLiteral("qmlError"), qmlErrorFile.fileName());
}

void OvQmlPass::onOpenError(const QVariant& error)
{
  // A document can come from anywhere (the network included): only a local file that exists
  // is handed to the desktop.
  const QUrl url = error.toMap().value(QStringLiteral("url")).toUrl();
  const QFileInfo file(url.isLocalFile() ? url.toLocalFile() : QString());
  if (!url.isLocalFile() || !file.isFile()) {
    report("OvQmlPass::onOpenError() : Refused to open '" + shownUrl(url).toString().toStdString() +
           "': not a local file that exists");
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

// ---- Frame

void OvQmlPass::preRender(OvGraphicsPassRendererContext& /*context*/)
{
  preRender();
}

void OvQmlPass::doRender(OvGraphicsPassRendererContext& /*context*/)
{
  doRender();
}

void OvQmlPass::postRender(OvGraphicsPassRendererContext& /*context*/)
{
  postRender();
}

bool OvQmlPass::adaptView(unsigned width, unsigned height, bool relative, const OvFoundation::OvRect<float>& area,
                          const OvGraphicsViewMultiPass* view)
{
  const bool changed = OvGraphicsPass::adaptView(width, height, relative, area, view);
  if (changed)
    setNeedUpdate(true);
  return changed;
}

bool OvQmlPass::makeOwnCurrent(OvPreviousCurrent& previous)
{
  if (mContext == nullptr || mOffscreenSurface == nullptr)
    return false;
  previous.mSwitched = true;
  if (mContext->makeCurrent(mOffscreenSurface.get()))
    return true;
  previous.restore(mContext.get());
  return false;
}

void OvQmlPass::preRender()
{
  mPreviousCurrent->capture();
  mPreviousContext = mPreviousCurrent->mContext;
  mPreviousSurface = mPreviousCurrent->mSurface;
  // Qt gives a widget a new context when it moves to another top-level window, and without
  // application-wide sharing that context shares nothing with the pass's: the texture the
  // engine samples would name nothing there. The pass starts again on the new context.
  if (mGraphicsInitialized && mContext != nullptr && mPreviousContext != nullptr &&
      !QOpenGLContext::areSharing(mContext.get(), mPreviousContext))
    cleanupGraphicsRessources(false);
  if (!mGraphicsInitialized)
    initializeGraphics();
  if (!mLoadStarted && !mQmlUrl.isEmpty())
    startLoading();
  if (!mItemCreated && mComponentReady)
    createItem();
  const QSize wanted = getWantedSize();
  if (mFbo != nullptr && mFbo->size() == wanted)
    return;
  if (wanted.isEmpty() || wanted == mFailedFboSize)
    return;
  createFbo();
  // A size the device refused leaves the frame buffer shown so far, and the document's size
  // with it; with no frame buffer at all (no context yet) the document still takes the size.
  if (mFbo != nullptr && mFbo->size() != wanted)
    return;
  updateQuickSizes();
  setNeedUpdate(true);
}

void OvQmlPass::initializeGraphics()
{
  mGraphicsInitialized = true;
  mItemCreated = false;
  QSurfaceFormat format;
  format.setAlphaBufferSize(8);
  format.setDepthBufferSize(16);
  format.setStencilBufferSize(8);
  QOpenGLContext* share = mPreviousContext;
  if (share == nullptr && mPreviousCurrent->mNative.mContext != nullptr) {
    mShareContext.reset(OvApplication::OvQmlNativeContext::wrap(mPreviousCurrent->mNative));
    share = mShareContext.get();
    if (share == nullptr)
      report("OvQmlPass::preRender() : Cannot adopt the current GLX context: the QML content is not shared");
  }
  mContext = std::make_unique<QOpenGLContext>();
  mContext->setFormat(format);
  mContext->setShareContext(share);
  if (!mContext->create())
    report("OvQmlPass::preRender() : Cannot create the OpenGL context of the QML pass");
  else if (share != nullptr && mContext->shareContext() == nullptr)
    report("OvQmlPass::preRender() : The OpenGL context of the QML pass does not share with the current one");
  mOffscreenSurface = std::make_unique<QOffscreenSurface>();
  mOffscreenSurface->setFormat(mContext->format());
  mOffscreenSurface->create();
  mRenderControl = std::make_unique<OvQmlRenderControl>();
  QQuickWindow::setDefaultAlphaBuffer(true);
  mQuickWindow = std::make_unique<QQuickWindow>(mRenderControl.get());
  mQuickWindow->setColor(Qt::transparent);
  connect(mRenderControl.get(), &QQuickRenderControl::renderRequested, this, &OvQmlPass::requestUpdate);
  connect(mRenderControl.get(), &QQuickRenderControl::sceneChanged, this, &OvQmlPass::requestUpdate);
}

void OvQmlPass::startLoading()
{
  mLoadStarted = true;
  mComponentReady = false;
  mItemCreated = false;
  delete mQmlComponent;
  mQmlComponent = new QQmlComponent(getQmlEngine(true));
  mQmlComponent->loadUrl(mQmlUrl);
  if (mQmlComponent->isLoading())
    connect(mQmlComponent, &QQmlComponent::statusChanged, this, &OvQmlPass::qmlComponentLoaded);
  else
    qmlComponentLoaded();
  setNeedUpdate(true);
}

void OvQmlPass::createItem()
{
  if (mQuickItem != nullptr) {
    mQuickItem->setParentItem(nullptr);
    mQuickItem->setParent(nullptr);
    delete mQuickItem;
    mQuickItem = nullptr;
  }
  QObject* object = mQmlComponent->create(mQmlContext.get());
  QQuickItem* item = qobject_cast<QQuickItem*>(object);
  if (item == nullptr) {
    // Not a visual document, or one that failed while it was created (a root property that
    // must be given, say): nothing is shown, and it is not created again. The errors of a
    // failed creation are those of a broken document.
    delete object;
    mComponentReady = false;
    if (object == nullptr && mQmlComponent->isError())
      failWithErrors(mQmlComponent->errors());
    return;
  }
  mQuickItem = item;
  mItemCreated = true;
  mQuickItem->setParent(mQuickWindow.get());
  mQuickItem->setParentItem(mQuickWindow->contentItem());
  updateQuickSizes();
  const bool errorPage = mQmlUrl == mErrorsReportUrl;
  if (!errorPage)
    qmlLoaded();
  else {
    // The page's own signals, declared in QML.
    auto* page = new OvQmlErrorPageSignals(mQuickItem);
    connect(page, &OvQmlErrorPageSignals::openError, this, &OvQmlPass::onOpenError);
    connect(page, &OvQmlErrorPageSignals::reloadFile, this, &OvQmlPass::onReloadCurrentQml);
  }
  OvPreviousCurrent previous;
  previous.capture();
  if (makeOwnCurrent(previous)) {
    mRenderControl->invalidate();
    mRenderControl->initialize(mContext.get());
    previous.restore(mContext.get());
  }
  setNeedUpdate(true);
}

QSize OvQmlPass::getWantedSize() const
{
  if (mUseFboSize)
    return mFboSize;
  const OvView* view = getViewSafe();
  if (view == nullptr)
    return QSize();
  const OvViewport& viewport = view->getViewport();
  return QSize(static_cast<int>(viewport.getWidth()), static_cast<int>(viewport.getHeight()));
}

void OvQmlPass::createFbo()
{
  OvPreviousCurrent previous;
  previous.capture();
  if (!makeOwnCurrent(previous))
    return;
  const QSize size = getWantedSize();
  auto fbo =
      std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::CombinedDepthStencil, GL_TEXTURE_2D);
  if (!fbo->isValid()) {
    // The frame buffer shown so far stays, with the names Qt Quick and the engine hold: the
    // overlay keeps its last content, and that size is not tried again until it changes.
    report("OvQmlPass::createFbo() : Cannot create a framebuffer object of " + std::to_string(size.width()) + " x " +
           std::to_string(size.height()));
    mFailedFboSize = size;
    fbo.reset();
    previous.restore(mContext.get());
    return;
  }
  mFailedFboSize = QSize();
  mFbo = std::move(fbo);
  mQuickWindow->setRenderTarget(mFbo.get());
  const unsigned width = static_cast<unsigned>(size.width());
  const unsigned height = static_cast<unsigned>(size.height());
  OvFrameBuffer* frameBuffer = editFrameBuffer();
  frameBuffer->updateFrameBufferHandle(mFbo->handle(), mColorTexture.get(), width, height);
  mColorTexture->updateTextureHandle(mFbo->texture(), width * height * 4);
  textureHandleModified();
  previous.restore(mContext.get());
}

void OvQmlPass::updateQuickSizes()
{
  if (mQuickItem == nullptr || mQuickWindow == nullptr)
    return;
  const QSize size = getWantedSize();
  mQuickItem->setWidth(size.width());
  mQuickItem->setHeight(size.height());
  mQuickWindow->setGeometry(0, 0, size.width(), size.height());
}

void OvQmlPass::doRender()
{
  if (!mNeedUpdate || !makeOwnCurrent(*mPreviousCurrent))
    return;
  if (mItemCreated && mFbo != nullptr) {
    mQuickWindow->resetOpenGLState();
    mRenderControl->polishItems();
    mRenderControl->sync();
    mRenderControl->render();
    QOpenGLFramebufferObject::bindDefault();
    getTexture()->incrementVersion();
  } else if (mFbo != nullptr) {
    QOpenGLFunctions* gl = mContext->functions();
    mFbo->bind();
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    QOpenGLFramebufferObject::bindDefault();
    getTexture()->incrementVersion();
  }
  // Another context samples the texture next.
  mContext->functions()->glFlush();
}

void OvQmlPass::postRender()
{
  mPreviousCurrent->restore(mContext.get());
  mNeedUpdate = false;
}

// ---- Read-back and positions

OvFoundation::OvColor OvQmlPass::getPixelColor(const OvGraphicsViewMultiPass* /*view*/, unsigned x, unsigned y)
{
  if (mFbo == nullptr || mContext == nullptr || !mContext->isValid())
    return OvFoundation::OvColor::white;
  const unsigned width = static_cast<unsigned>(mFbo->width());
  const unsigned height = static_cast<unsigned>(mFbo->height());
  if (x >= width || y >= height)
    return OvFoundation::OvColor::white;
  OvPreviousCurrent previous;
  previous.capture();
  if (QOpenGLContext::currentContext() != mContext.get() && !makeOwnCurrent(previous))
    return OvFoundation::OvColor::white;
  QOpenGLFunctions* gl = mContext->functions();
  GLint saved = 0;
  gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, mFbo->handle());
  unsigned char pixel[4] = {255, 255, 255, 255};
  gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl->glReadPixels(static_cast<GLint>(x), static_cast<GLint>(height - y - 1), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
  previous.restore(mContext.get());
  return OvFoundation::OvColor::fromUInt8(pixel[0], pixel[1], pixel[2], pixel[3]);
}

OvFoundation::OvVec2<int> OvQmlPass::mapToPass(const OvGraphicsViewMultiPass* view,
                                               const OvFoundation::OvVec2<int>& point) const
{
  const OvFoundation::OvVec2<int> inView = OvGraphicsPass::mapToPass(view, point);
  if (view == nullptr || mFbo == nullptr)
    return inView;
  const OvFoundation::OvRect<int> area = view->getAreaPixels(true);
  if (area.size.x <= 0 || area.size.y <= 0 || (area.size.x == mFbo->width() && area.size.y == mFbo->height()))
    return inView;
  const auto scaled = [](int position, int from, int to) {
    return static_cast<int>(std::floor(static_cast<double>(position) * to / from));
  };
  return OvFoundation::OvVec2<int>(scaled(inView.x, area.size.x, mFbo->width()),
                                   scaled(inView.y, area.size.y, mFbo->height()));
}

OvFoundation::OvVec2<float> OvQmlPass::getScenePosition(const OvGraphicsViewMultiPass* /*view*/,
                                                        const OvFoundation::OvVec2<int>& position) const
{
  return OvFoundation::OvVec2<float>(static_cast<float>(position.x), static_cast<float>(position.y));
}

OvFoundation::OvVec2<float> OvQmlPass::getScenePositionFromGlobalPosition(const OvGraphicsViewMultiPass* view,
                                                                          const OvFoundation::OvVec2<int>& position)
{
  const OvFoundation::OvVec2<int> point = mapToPass(view, position);
  return OvFoundation::OvVec2<float>(static_cast<float>(point.x), static_cast<float>(point.y));
}

// ---- Clean-up

void OvQmlPass::cleanupGraphicsRessources(bool deferred)
{
  const bool hadFbo = mFbo != nullptr;
  if (mRenderControl != nullptr)
    disconnect(mRenderControl.get(), nullptr, this, nullptr);
  if (mContext != nullptr || mRenderControl != nullptr || mFbo != nullptr) {
    auto destructor = std::make_unique<OvQmlGraphicsObjectDestructor>();
    destructor->mContext = std::move(mContext);
    destructor->mSurface = std::move(mOffscreenSurface);
    destructor->mRenderControl = std::move(mRenderControl);
    destructor->mWindow = std::move(mQuickWindow);
    destructor->mFbo = std::move(mFbo);
    destructor->mShareContext = std::move(mShareContext);
    // Deferred, the event loop ends it.
    if (deferred)
      destructor.release()->deleteLater();
  }
  mContext.reset();
  mOffscreenSurface.reset();
  mRenderControl.reset();
  mQuickWindow.reset();
  mFbo.reset();
  mShareContext.reset();
  mQuickItem = nullptr;
  mGraphicsInitialized = false;
  mItemCreated = false;
  if (hadFbo)
    forgetFboNames();
}

void OvQmlPass::forgetFboNames()
{
  // The framebuffer object and its texture are gone with the context: until the next one lends
  // its names, the engine frame buffer shows the transparent texture again, as before the first.
  // An ending pass has let go of its frame buffer already: nothing draws from it any more.
  OvFrameBuffer* frameBuffer = editFrameBuffer();
  if (frameBuffer == nullptr)
    return;
  OvTexture* shown = OvTexture::msTransparent != nullptr ? OvTexture::msTransparent : mColorTexture.get();
  frameBuffer->updateFrameBufferHandle(OvGraphicsObject::cInvalidDeviceObject, shown, 0, 0);
  mColorTexture->updateTextureHandle(OvGraphicsObject::cInvalidDeviceObject, 0);
  textureHandleModified();
}

void OvQmlPass::cleanupModelRessources(bool deferred)
{
  OvQmlModelObjectDestructor* destructor = new OvQmlModelObjectDestructor;
  destructor->mComponent = mQmlComponent;
  destructor->mEngine = msQmlEngine;
  if (deferred)
    destructor->deleteLater();
  else
    delete destructor;
  mQmlComponent = nullptr;
  mLoadStarted = false;
  mComponentReady = false;
  mItemCreated = false;
}

// ---- Overlay view

OvGraphicsViewMultiPass* OvQmlPass::createQmlPassOverlayView(OvGraphicsViewMultiPass* parentView, bool blendOverParent,
                                                             bool handleEvents)
{
  return OvApplication::Detail::makeOverlayView(create(), "OverlayQmlPass", false, parentView, blendOverParent,
                                                handleEvents);
}

// ---- Type

OvQmlPass* OvQmlPass::cast(OvFoundation::OvObject* object)
{
  if (object == nullptr || msType == nullptr || !object->getObjectType().isA(*msType))
    return nullptr;
  return static_cast<OvQmlPass*>(object);
}

OV_CLASS_DEFINITION(OvQmlPass, "OvQmlPass", OvGraphicsPass, 0)
{
  // Reflected signals of the pass are public.
  block.signal("needUpdate", &OvQmlPass::mNeedUpdateSignal, OvFoundation::eAccessReadWrite);
  block.signal("textureHandleModified", &OvQmlPass::mTextureHandleModifiedSignal, OvFoundation::eAccessReadWrite);
  block.signal("qmlLoaded", &OvQmlPass::mQmlLoadedSignal, OvFoundation::eAccessReadWrite);
}

} // namespace OvApplication

#include "OvQmlPass.moc"
