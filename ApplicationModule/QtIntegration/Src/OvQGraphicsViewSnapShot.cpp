#include "QtIntegration/OvQGraphicsViewSnapShot.h"

#include "QtIntegration/OvQGraphicsView.h"

#include <QCoreApplication>
#include <QGLWidget>
#include <QPainter>
#include <QPixmap>

#include <climits>
#include <cmath>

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
  // A picture of no pixels, or of more than Qt can hold, is empty: the view is left as it is
  // rather than squeezed to nothing and painted on a device that cannot be painted.
  if (width == 0 || height == 0 || width > unsigned(INT_MAX) || height > unsigned(INT_MAX))
    return QImage();
  const QSize previous = view.size();
  const QSize wanted(static_cast<int>(width), static_cast<int>(height));
  // The picture is the viewport's frame buffer, in device pixels: the viewport takes the
  // logical size that covers the asked pixels, and the view grows by its frame around it.
  const qreal ratio = viewport->devicePixelRatioF();
  const QSize logical(static_cast<int>(std::ceil(wanted.width() / ratio)),
                      static_cast<int>(std::ceil(wanted.height() / ratio)));
  resizeSettled(view, logical + (view.size() - viewport->size()));
  QPixmap pixmap(view.size());
  {
    QPainter painter(&pixmap);
    view.render(&painter);
  }
  QImage image = viewport->grabFrameBuffer(false);
  // A ratio that does not divide the asked size leaves a pixel more: the picture keeps the
  // asked ones.
  if (image.width() > wanted.width() || image.height() > wanted.height())
    image = image.copy(QRect(QPoint(0, 0), image.size().boundedTo(wanted)));
  resizeSettled(view, previous);
  return image;
}

} // namespace OvApplication
