/*
 * Paints a QGraphicsScene, or a widget hosted in one, into a Qt frame buffer within the pass's own
 * OpenGL context, and lends that buffer's GL names to an engine texture and frame buffer. Changes
 * to the content, the view rectangle or the pass size raise an update flag, and no frame starts
 * while it is down. In a frame, preRender switches context and fits the buffer, doRender paints,
 * and postRender finishes the GL work and gives the former context back; mFrameStarted ties the
 * three together. Position and pixel queries use the same mapping as the painting.
 */
#include "QtIntegration/OvQtPass.h"

#include "OvOverlayView.h"

#include "QtIntegration/OvQtPassEventHandler.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvTexture.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvScreenPass.h"
#include "ViewPackage/OvView.h"

#include <QGLFramebufferObject>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QWidget>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// qFuzzyCompare works relative to the size of its operands, so 0 never matches a tiny value such
// as 1e-15. Adding 1 to both sides makes coordinates at or near 0 comparable.
bool fuzzyEqual(const QRectF& a, const QRectF& b)
{
  return qFuzzyCompare(a.x() + 1.0, b.x() + 1.0) && qFuzzyCompare(a.y() + 1.0, b.y() + 1.0) &&
         qFuzzyCompare(a.width() + 1.0, b.width() + 1.0) && qFuzzyCompare(a.height() + 1.0, b.height() + 1.0);
}

} // namespace

OvQtPass* OvQtPass::create()
{
  return new OvQtPass;
}

OvQtPass::OvQtPass()
{
  // Both wrappers start without GL objects and adopt the names of the Qt frame buffer.
  OvTexture* texture = OvTexture::create(OvTexture::eTexture2D, cInvalidDeviceObject, 0);
  texture->setMagnifyFilter(OvTexture::eMagLinear);
  texture->setMinifyFilter(OvTexture::eMinLinear);
  mColorTexture.reset(texture);
  // Until the first Qt frame buffer lends its names, the engine frame buffer shows the
  // transparent texture, as it does when GL refuses one: a texture without a GL name samples
  // as opaque black, which an overlay that has drawn nothing yet would put over its parent.
  OvTexture* shown = OvTexture::msTransparent != nullptr ? OvTexture::msTransparent : texture;
  OvGraphicsPass::setFrameBuffer(OvFrameBuffer::create(cInvalidDeviceObject, shown, 0, 0), false);
  mQGraphicsView = std::make_unique<QGraphicsView>();
  set2DScene(createDefault2DScene(), true);
}

OvQtPass::~OvQtPass()
{
  // A pass that goes announces nothing.
  mNeedUpdate = true;
  // The widget goes while the scene still exists, because its proxy is an item of that scene.
  setQWidget(nullptr, false);
  set2DScene(nullptr, false);
  mQGraphicsView.reset();
  if (mFbo != nullptr) {
    // The frame buffer's GL objects go with the pass's context current; the thread gets the
    // context it had back.
    OvCurrentContext previous;
    if (mContext != nullptr && makeOwnContextCurrent(previous)) {
      mFbo.reset();
      restorePreviousContext(previous);
    } else {
      mFbo.reset();
    }
  }
  mOffscreenSurface.reset();
  mContext.reset();
}

OvGraphicsObject* OvQtPass::clone() const
{
  OvQtPass* pass = create();
  *pass = *this;
  return pass;
}

// Assigns the base part only. Scene, widget, view rectangle and context stay as they are in the
// target, so a clone has what its own constructor set up for them.
OvQtPass& OvQtPass::operator=(const OvQtPass& other)
{
  OvGraphicsPass::operator=(other);
  return *this;
}

// Ignores its arguments: the frame buffer must stay the one that synchronizeFbo feeds with Qt's
// names. The constructor therefore installs it through the qualified base call.
void OvQtPass::setFrameBuffer(OvFrameBuffer*, bool) {}

void OvQtPass::connectQGraphicsScene(QGraphicsScene* scene)
{
  // Connecting the same scene again would make each change arrive twice.
  if (scene == mQGraphicsScene)
    return;
  if (mQGraphicsScene != nullptr)
    disconnect(mQGraphicsScene, &QGraphicsScene::changed, this, &OvQtPass::onQGraphicsSceneChanged);
  mQGraphicsScene = scene;
  mQGraphicsView->setScene(scene);
  if (scene != nullptr)
    connect(scene, &QGraphicsScene::changed, this, &OvQtPass::onQGraphicsSceneChanged);
}

void OvQtPass::onQGraphicsSceneChanged(const QList<QRectF>& region)
{
  if (!region.isEmpty())
    setNeedUpdate(true);
}

// Returns the new proxy, or null without a widget or a scene. Passing the current widget again
// returns early, so a different `own` has no effect then.
QGraphicsProxyWidget* OvQtPass::setQWidget(QWidget* widget, bool own)
{
  if (widget == mQWidget)
    return mProxyWidget;
  if (mProxyWidget != nullptr) {
    // Deleting a proxy also deletes the widget embedded in it. Taking the widget out first keeps
    // one that the pass does not own alive.
    mProxyWidget->setWidget(nullptr);
    delete mProxyWidget.data();
  }
  mProxyWidget = nullptr;
  // The flag still describes the old widget here, so it is read before the new ownership is
  // stored.
  if (mOwnQWidget)
    delete mQWidget.data();
  mQWidget = widget;
  mOwnQWidget = own && widget != nullptr;
  if (mQWidget != nullptr && mQGraphicsScene != nullptr)
    mProxyWidget = mQGraphicsScene->addWidget(mQWidget);
  setNeedUpdate(true);
  // With the count at 0, the next cache-mode update visits the new widget's items even if there
  // are no more of them than before.
  mLastItemCount = 0;
  return mProxyWidget;
}

void OvQtPass::setOverrideCacheModeInWidgetMode(bool override, QGraphicsItem::CacheMode mode)
{
  if (override == mOverrideCacheMode && mode == mCacheMode)
    return;
  mOverrideCacheMode = override;
  if (override) {
    mCacheMode = mode;
    if (mQWidget != nullptr)
      updateCacheModeOnDynamicallyCreatedItem(true);
  }
}

void OvQtPass::updateCacheModeOnDynamicallyCreatedItem(bool force)
{
  if (mQGraphicsScene == nullptr)
    return;
  const QList<QGraphicsItem*> items = mQGraphicsScene->items(Qt::DescendingOrder);
  // A grown item count is the cue that items were added. After 5 items were seen, a sixth causes a
  // sweep over all six; without growth only `force` gets past this point.
  if (items.size() <= mLastItemCount && !force)
    return;
  for (QGraphicsItem* item : items) {
    if (mOverrideCacheMode) {
      if (item->cacheMode() != mCacheMode)
        item->setCacheMode(mCacheMode);
    } else if (item->cacheMode() != QGraphicsItem::NoCache) {
      item->setCacheMode(QGraphicsItem::NoCache);
    }
  }
  mLastItemCount = items.size();
}

void OvQtPass::setViewPosition(const OvFoundation::OvVec2<float>& position)
{
  if (position.x == mViewPosition.x && position.y == mViewPosition.y)
    return;
  mViewPosition = position;
  setNeedUpdate(true);
}

void OvQtPass::setViewRectSize(const OvFoundation::OvVec2<float>& size)
{
  if (size.x == mViewRectSize.x && size.y == mViewRectSize.y)
    return;
  mViewRectSize = size;
  setNeedUpdate(true);
}

// In widget mode the scale also sets the frame buffer size, which is adjusted only in a frame
// started with the update flag up.
void OvQtPass::setViewScale(const OvFoundation::OvVec2<float>& scale)
{
  if (scale.x == mViewScale.x && scale.y == mViewScale.y)
    return;
  mViewScale = scale;
  setNeedUpdate(true);
}

// Listeners are told only when the flag goes from down to up, so many scene changes between two
// frames send one signal. The flag is set before the signal, so a listener that calls back in here
// returns at once.
void OvQtPass::setNeedUpdate(bool need)
{
  if (!need) {
    mNeedUpdate = false;
    return;
  }
  if (mNeedUpdate)
    return;
  mNeedUpdate = true;
  needUpdate(this);
}

QSize OvQtPass::viewportSize() const
{
  const OvView* view = getViewSafe();
  if (view == nullptr)
    return QSize(0, 0);
  const OvViewport& viewport = view->getViewport();
  return QSize(static_cast<int>(viewport.getWidth()), static_cast<int>(viewport.getHeight()));
}

// Widget mode scales the buffer: a viewport of 800 by 600 with a scale of 0.5 gives 400 by 300,
// which is also the size renderWidget lays the widget out at. Fractions are cut off.
QSize OvQtPass::wantedFboSize() const
{
  const QSize viewport = viewportSize();
  if (!isWidgetMode())
    return viewport;
  return QSize(static_cast<int>(viewport.width() * mViewScale.x), static_cast<int>(viewport.height() * mViewScale.y));
}

// Maps a pass pixel to the scene with the arithmetic of renderScene; the two must change together,
// or input lands beside what is drawn. With an area of 800 by 400, a view rectangle of 10 by 10,
// kept aspect and scale 1, the visible width becomes 20, so pixel (800, 200) lies 10 units right
// of the view position and level with it.
OvFoundation::OvVec2<float> OvQtPass::getScenePosition(const OvGraphicsViewMultiPass* view,
                                                       const OvFoundation::OvVec2<int>& position) const
{
  if (isWidgetMode())
    return OvFoundation::OvVec2<float>(position.x * mViewScale.x, position.y * mViewScale.y);
  float areaWidth = 0.0f;
  float areaHeight = 0.0f;
  if (view != nullptr) {
    const OvFoundation::OvRect<int> area = view->getAreaPixels(true);
    areaWidth = static_cast<float>(area.getWidth());
    areaHeight = static_cast<float>(area.getHeight());
  } else {
    const QSize viewport = viewportSize();
    areaWidth = static_cast<float>(viewport.width());
    areaHeight = static_cast<float>(viewport.height());
  }
  // An empty area shows nothing: its one point is the view position.
  if (areaWidth <= 0.0f || areaHeight <= 0.0f)
    return mViewPosition;
  float width = mViewRectSize.x;
  float height = mViewRectSize.y;
  if (mKeepAspectRatio) {
    const float ratio = areaWidth / areaHeight;
    if (ratio >= 1.0f)
      width = ratio * height;
    else
      height = width / ratio;
  }
  width *= mViewScale.x;
  height *= mViewScale.y;
  return OvFoundation::OvVec2<float>(mViewPosition.x + (position.x / areaWidth - 0.5f) * width,
                                     mViewPosition.y + (position.y / areaHeight - 0.5f) * height);
}

// Takes window pixels, while getScenePosition expects pixels of the pass.
OvFoundation::OvVec2<float> OvQtPass::getScenePositionFromGlobalPosition(const OvGraphicsViewMultiPass* view,
                                                                         const OvFoundation::OvVec2<int>& position)
{
  return getScenePosition(view, mapToPass(view, position));
}

OvFoundation::OvColor OvQtPass::getPixelColor(const OvGraphicsViewMultiPass*, unsigned int x, unsigned int y)
{
  // White is the answer whenever no pixel can be read. The event handler tests for alpha 0, so it
  // takes such a point as opaque content.
  if (mFbo == nullptr || !mFbo->isValid() || mContext == nullptr || !mContext->isValid())
    return OvFoundation::OvColor::white;
  float width = static_cast<float>(mFbo->width());
  float height = static_cast<float>(mFbo->height());
  // Callers pass unscaled view pixels, so the limits are scaled back. A buffer 400 wide at scale
  // 0.5 accepts x below 800, and x = 799 then reads column 399.
  if (isWidgetMode()) {
    width /= mViewScale.x;
    height /= mViewScale.y;
  }
  if (!(static_cast<float>(x) < width && static_cast<float>(y) < height))
    return OvFoundation::OvColor::white;
  // The read-back may come in the middle of a frame: it keeps its own former context.
  OvCurrentContext previous;
  if (!makeOwnContextCurrent(previous))
    return OvFoundation::OvColor::white;
  QOpenGLFunctions* gl = mContext->functions();
  // In the middle of a frame the same context may already have a frame buffer bound, so the
  // binding is put back after the read.
  GLint saved = 0;
  gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, mFbo->handle());
  // The painter turned the image over: row 0 is the content's top row.
  GLint readX = static_cast<GLint>(x);
  GLint readY = static_cast<GLint>(y);
  if (isWidgetMode()) {
    readX = static_cast<GLint>(x * mViewScale.x);
    readY = static_cast<GLint>(y * mViewScale.y);
  }
  unsigned char rgba[4] = {0, 0, 0, 0};
  gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl->glReadPixels(readX, readY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
  restorePreviousContext(previous);
  return OvFoundation::OvColor::fromUInt8(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Only a frame started with the update flag up resizes the buffer, so a new pass size has to raise
// it.
bool OvQtPass::adaptView(unsigned width, unsigned height, bool relative, const OvFoundation::OvRect<float>& area,
                         const OvGraphicsViewMultiPass* view)
{
  const bool changed = OvGraphicsPass::adaptView(width, height, relative, area, view);
  if (changed)
    setNeedUpdate(true);
  return changed;
}

// Needs a non-null mContext. After true, the caller owes a restorePreviousContext with the same
// record; after false, the former context has already been handed back and the record is empty.
bool OvQtPass::makeOwnContextCurrent(OvCurrentContext& previous)
{
  previous.context = QOpenGLContext::currentContext();
  previous.surface = previous.context != nullptr ? previous.context->surface() : nullptr;
  if (mContext->makeCurrent(mSurface))
    return true;
  // A failed switch may have left the thread without a context: give it the former one.
  restorePreviousContext(previous);
  return false;
}

void OvQtPass::restorePreviousContext(OvCurrentContext& previous)
{
  if (previous.context != nullptr && previous.surface != nullptr) {
    // The surface is compared too, since the former context may be current on a different one.
    if (QOpenGLContext::currentContext() != previous.context || previous.context->surface() != previous.surface)
      previous.context->makeCurrent(previous.surface);
  } else if (mContext != nullptr && QOpenGLContext::currentContext() == mContext.get()) {
    // The thread had no usable context before, so it is left without one instead of keeping the
    // pass's.
    mContext->doneCurrent();
  }
  previous = OvCurrentContext();
}

// When nothing needs redrawing, mFrameStarted stays false, doRender and postRender return at once,
// and the texture keeps its last image.
void OvQtPass::preRender(OvGraphicsPassRendererContext&)
{
  mFrameStarted = false;
  if (!mNeedUpdate || mQGraphicsScene == nullptr)
    return;
  if (mContext == nullptr) {
    mOffscreenSurface = std::make_unique<QOffscreenSurface>();
    mOffscreenSurface->setFormat(QSurfaceFormat::defaultFormat());
    mOffscreenSurface->create();
    mSurface = mOffscreenSurface.get();
    mContext = std::make_unique<QOpenGLContext>();
    // Sharing must be set before create(). It makes the texture name of the Qt buffer usable in
    // other contexts of the same share group.
    mContext->setShareContext(QOpenGLContext::globalShareContext());
    mContext->setFormat(QSurfaceFormat::defaultFormat());
    if (!mContext->create())
      OvFoundation::OvException::create("OvQtPass::preRender() : The pass's OpenGL context cannot be created.");
  }
  if (!mContext->isValid() || !makeOwnContextCurrent(mPrevious)) {
    OvFoundation::OvException::create("OvQtPass::preRender() : The pass's OpenGL context cannot be made current.");
    return;
  }
  // From here on mPrevious holds the thread's former context, and postRender has to run to give it
  // back.
  mFrameStarted = true;
  flush2DScene();
  synchronizeFbo();
}

// Brings the Qt buffer to the wanted size and passes its names on. It creates and deletes GL
// objects, so the pass's context must be current.
void OvQtPass::synchronizeFbo()
{
  const QSize size = wantedFboSize();
  if (mFbo != nullptr && mFbo->size() == size)
    return;
  // A size that GL refused is not tried again in every frame, only once another size has been
  // asked for.
  if (mFbo == nullptr && size == mFailedFboSize)
    return;
  // Released before the new one is made, so a failed creation leaves null, which the code below
  // takes as having no names to lend.
  mFbo.reset();
  if (size.width() > 0 && size.height() > 0) {
    auto fbo = std::make_unique<QGLFramebufferObject>(size, QGLFramebufferObject::CombinedDepthStencil, GL_TEXTURE_2D);
    if (fbo->isValid())
      mFbo = std::move(fbo);
  }
  OvFrameBuffer* frameBuffer = editFrameBuffer();
  OvTexture* texture = mColorTexture.get();
  if (mFbo != nullptr) {
    // A default QSize is -1 by -1, which no real buffer size equals, so the earlier refusal is
    // forgotten.
    mFailedFboSize = QSize();
    frameBuffer->updateFrameBufferHandle(mFbo->handle(), texture, static_cast<unsigned>(size.width()),
                                         static_cast<unsigned>(size.height()));
    // Counts four per pixel: 800 by 600 gives 1920000.
    texture->updateTextureHandle(mFbo->texture(), static_cast<unsigned>(size.width() * size.height() * 4));
  } else {
    // No GL names to lend: the engine frame buffer holds none, and shows the transparent
    // texture, so that the pass draws nothing over what is below it. A size GL refused is
    // told once.
    if (size.width() > 0 && size.height() > 0) {
      OvFoundation::OvException::create("OvQtPass::preRender() : The pass's frame buffer cannot be created.");
      mFailedFboSize = size;
    }
    texture->updateTextureHandle(cInvalidDeviceObject, 0);
    frameBuffer->updateFrameBufferHandle(cInvalidDeviceObject, OvTexture::msTransparent, 0, 0);
  }
  setNeedUpdate(true);
}

void OvQtPass::doRender(OvGraphicsPassRendererContext&)
{
  if (!mFrameStarted)
    return;
  if (isWidgetMode())
    renderWidget();
  else
    renderScene();
}

// Needs a valid mFbo and its context current. The transform turns y into height - y, so the
// content's top row ends up in GL row 0, where getPixelColor reads it without flipping y.
void OvQtPass::paintInto(const QRectF& target, const QRectF& source, bool highQuality)
{
  QPainter painter(mFbo.get());
  mFbo->bind();
  // Painting transparent over old pixels in SourceOver mode would leave them as they were; Clear
  // mode really empties the buffer.
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.fillRect(QRect(0, 0, mFbo->width(), mFbo->height()), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // Qt 5.15 takes the high-quality hint as plain antialiasing.
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  if (highQuality)
    painter.setRenderHint(QPainter::HighQualityAntialiasing, true);
  QT_WARNING_POP
  painter.setTransform(QTransform(1.0, 0.0, 0.0, -1.0, 0.0, mFbo->height()));
  painter.setViewport(0, 0, mFbo->width(), mFbo->height());
  // The caller has already shaped the source rectangle. Letting Qt keep the ratio could add
  // margins that getScenePosition knows nothing of.
  mQGraphicsScene->render(&painter, target, source, Qt::IgnoreAspectRatio);
  painter.end();
}

void OvQtPass::renderScene()
{
  float width = mViewRectSize.x;
  float height = mViewRectSize.y;
  if (width * height == 0.0f)
    return;
  const QSize viewport = viewportSize();
  const QRectF target(0.0, 0.0, viewport.width(), viewport.height());
  // The height test guards the division below.
  if (mKeepAspectRatio && target.height() > 0.0) {
    const float ratio = static_cast<float>(target.width() / target.height());
    if (ratio >= 1.0f)
      width = ratio * height;
    else
      height = width / ratio;
  }
  width *= mViewScale.x;
  height *= mViewScale.y;
  // The view position is the centre of what is shown: at (0, 0) with an extent of 20 by 10 the
  // source starts at (-10, -5).
  const QRectF source(mViewPosition.x - width / 2.0f, mViewPosition.y - height / 2.0f, width, height);
  if (mQGraphicsScene != nullptr && !source.isNull() && mFbo != nullptr && mFbo->isValid())
    paintInto(target, source, true);
  // A repaint at an unchanged size keeps the same GL name, so the raised version marks the new
  // pixels.
  mColorTexture->incrementVersion();
}

void OvQtPass::renderWidget()
{
  if (mOverrideCacheMode)
    updateCacheModeOnDynamicallyCreatedItem(false);
  // Without a buffer the wanted size still lets the widget be laid out.
  const QSize size = mFbo != nullptr ? mFbo->size() : wantedFboSize();
  const QRectF rect(0.0, 0.0, size.width(), size.height());
  if (mQWidget != nullptr && mProxyWidget != nullptr && !fuzzyEqual(mProxyWidget->geometry(), rect)) {
    // Proxy, widget, scene rectangle and view take the same size, so one scene unit is one buffer
    // pixel and a single rectangle serves as both target and source below.
    mProxyWidget->setGeometry(rect);
    mQWidget->resize(size);
    mQGraphicsScene->setSceneRect(rect);
    mQGraphicsView->resize(size);
  }
  if (mFbo != nullptr && mFbo->isValid()) {
    paintInto(rect, rect, false);
    mColorTexture->incrementVersion();
  }
}

void OvQtPass::postRender(OvGraphicsPassRendererContext& context)
{
  if (!mFrameStarted)
    return;
  mFrameStarted = false;
  // GL does not order commands between contexts. Waiting here ensures the image is complete before
  // another context samples the shared texture.
  mContext->functions()->glFinish();
  // The thread gets back the context it had before the frame, then the renderer's device.
  restorePreviousContext(mPrevious);
  if (OvGraphicsDevice* device = context.editGraphicsDevice())
    OvGraphicsDeviceManager::get()->setCurrent(device, true);
  // Lowered only at the end: while the flag is up, a setNeedUpdate(true) from within the frame,
  // such as the one in synchronizeFbo, returns early and sends no signal.
  mNeedUpdate = false;
}

OvGraphicsViewMultiPass* OvQtPass::createQtPassOverlayView(OvGraphicsViewMultiPass* parentView, bool blendOverParent,
                                                           bool handleEvents)
{
  return OvApplication::Detail::makeOverlayView(create(), "OverlayQtPass", true, parentView, blendOverParent,
                                                handleEvents);
}

OV_CLASS_DEFINITION(OvQtPass, "OvQtPass", OvGraphicsPass, 0)
{
  // Engine signals of the overlay passes may be connected and raised by anyone.
  block.signal("needUpdate", &OvQtPass::mNeedUpdateSignal, OvFoundation::eAccessReadWrite);
}

} // namespace OvApplication
