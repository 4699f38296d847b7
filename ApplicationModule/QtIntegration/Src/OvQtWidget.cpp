/*
 * Shows a texture in a Qt widget, drawn directly when the painter runs on OpenGL, otherwise
 * through a staging copy converted to a QImage. Two version counters steer this: the version last
 * painted lets update() skip needless repaints, and the version last copied spares the raster path
 * a new readback. The constructor also registers the widget with the scene engine as a task placed
 * before the renderer.
 */
#include "QtIntegration/OvQtWidget.h"

#include "QtIntegration/OvQtConversions.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "SceneGraphPackage/OvSceneEngine.h"

#include <QGLContext>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// Read by the device on its side only: no copy into application memory.
const OvAccessMode cDeviceReadAccess = static_cast<OvAccessMode>(4);

void drawPlaceholder(QPainter& painter, int width, int height)
{
  painter.drawRect(0, 0, width, height);
  painter.drawLine(0, 0, width, height);
  painter.drawLine(width, 0, 0, height);
}

} // namespace

OvQtWidget::OvQtWidget(QWidget* parent, Qt::WindowFlags flags)
  : QWidget(parent, flags)
{
  mStagingTexture.reset(OvTexture::create());
  if (OvScene::OvSceneEngine* engine = OvScene::OvSceneEngine::get())
    engine->insertTaskBeforeRenderer(*this);
}

OvQtWidget::~OvQtWidget()
{
  mTexture.reset();
  mStagingTexture.reset();
  mImage.reset();
  if (OvScene::OvSceneEngine* engine = OvScene::OvSceneEngine::get())
    engine->removeTask(*this, OvFoundation::OvCompositeTask::eActionAnyTime);
}

void OvQtWidget::setTexture(OvTexture* texture)
{
  if (texture == mTexture)
    return;
  mTexture.reset(texture);
  // 0xFFFFFFFF stands for "nothing shown yet": if the old and the new texture are both at version
  // 3, update() still sees a difference and requests the repaint.
  mShownModificationCount = 0xFFFFFFFFu;
  update();
  mLastModificationCount = 0xFFFFFFFFu;
}

void OvQtWidget::update()
{
  // A texture without a device object can't be drawn yet; the shown version stays behind, so a
  // later call asks again.
  if (mTexture != nullptr && mTexture->getVersion() != mShownModificationCount &&
      mTexture->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject)
    QWidget::update();
}

void OvQtWidget::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QPaintEngine::Type type = painter.paintEngine()->type();
  if (type == QPaintEngine::OpenGL || type == QPaintEngine::OpenGL2) {
    const QGLContext* context = QGLContext::currentContext();
    if (mTexture != nullptr && context != nullptr) {
      // Raw OpenGL calls bypass the painter, which must be told so that it can restore its own
      // state afterwards.
      painter.beginNativePainting();
      const_cast<QGLContext*>(context)->drawTexture(QRectF(0, 0, width(), height()), mTexture->getDeviceObject(),
                                                    GL_TEXTURE_2D);
      painter.endNativePainting();
      mShownModificationCount = mTexture->getVersion();
    } else {
      drawPlaceholder(painter, width(), height());
    }
    return;
  }
  synchronizeQImageWithTexture();
  // Takes the copied version, not the texture's current one: if the copy was skipped for lack of a
  // device object, the counter stays at 0xFFFFFFFF after setTexture() and update() can still
  // trigger a repaint.
  mShownModificationCount = mLastModificationCount;
  if (mImage != nullptr)
    painter.drawImage(QRectF(0, 0, width(), height()), *mImage, QRectF(mImage->rect()));
  else
    drawPlaceholder(painter, width(), height());
}

void OvQtWidget::synchronizeQImageWithTexture()
{
  if (mTexture == nullptr || mTexture->getVersion() == mLastModificationCount ||
      mTexture->getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject)
    return;
  bool copied = false;
  if (OvGraphicsDevice* device = OvGraphicsDeviceManager::get()->editCurrent()) {
    mTexture->lock(OvTexture::OvLockContext(cDeviceReadAccess));
    mStagingTexture->lock(OvTexture::OvLockContext(eWrite));
    copied = device->copyData(*mTexture, *mStagingTexture);
    mStagingTexture->unlock();
    mTexture->unlock();
  }
  // Dropped before the result is known, so a failed copy leads to the placeholder, not to outdated
  // pixels.
  mImage.reset();
  if (copied) {
    const OvImage* image = mStagingTexture->getImageSet(OvTexture::ePositiveX).getImage(0);
    if (image != nullptr)
      mImage.reset(OvApplication::toQImage(*image));
  }
  mLastModificationCount = mTexture->getVersion();
}

} // namespace OvApplication
