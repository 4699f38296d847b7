#include "QtIntegration/OvQGraphicsViewSnapShot.h"

#include "QtIntegration/OvQGraphicsView.h"

#include <QCoreApplication>
#include <QGLWidget>
#include <QPainter>
#include <QPixmap>

using namespace OvGraphics;

namespace OvApplication {

namespace {

const int cSnapShotResizeRetries = 20;

void resizeSettled(OvQGraphicsView& view, const QSize& size)
{
  view.resize(size);
  view.update();
  QCoreApplication::processEvents();
  for (int retry = 0; retry < cSnapShotResizeRetries && view.size() != size; ++retry) {
    view.resize(size);
    view.update();
    QCoreApplication::processEvents();
  }
}

} // namespace

QImage snapShot(OvQGraphicsView& view, unsigned width, unsigned height)
{
  QGLWidget* viewport = dynamic_cast<QGLWidget*>(view.viewport());
  if (viewport == nullptr)
    return QImage();
  const QSize previous = view.size();
  const QSize wanted(static_cast<int>(width), static_cast<int>(height));
  // The picture is the viewport's: the view grows by its frame so that the viewport gets the
  // asked size.
  resizeSettled(view, wanted + (view.size() - viewport->size()));
  QPixmap pixmap(view.size());
  {
    QPainter painter(&pixmap);
    view.render(&painter);
  }
  const QImage image = viewport->grabFrameBuffer(false);
  resizeSettled(view, previous);
  return image;
}

} // namespace OvApplication
