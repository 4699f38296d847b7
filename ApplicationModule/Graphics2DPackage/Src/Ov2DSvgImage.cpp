#include "Graphics2DPackage/Ov2DSvgImage.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"

#include <QGraphicsPixmapItem>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <string>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// The largest bitmap a picture is rendered into: the node shows icons and symbols, and 1024 x
// 1024 pixels (4 MB) is far beyond any of them. A picture declaring more, or a side longer
// than 8192 pixels, is rendered scaled down to fit, its aspect kept.
const int cMaxPictureSide = 8192;
const qint64 cMaxPicturePixels = 1024 * 1024;

// The size within the limits of a picture declaring `declared` (both sides positive): the
// declared size itself when it fits, else the declared size scaled down, each side at least 1.
QSize fittedSize(const QSize& declared)
{
  const double width = declared.width();
  const double height = declared.height();
  if (declared.width() <= cMaxPictureSide && declared.height() <= cMaxPictureSide &&
      qint64(declared.width()) * declared.height() <= cMaxPicturePixels)
    return declared;
  const double scale = std::min(double(cMaxPictureSide) / std::max(width, height),
                                std::sqrt(double(cMaxPicturePixels) / (width * height)));
  int fittedWidth = std::max(1, int(std::floor(width * scale)));
  int fittedHeight = std::max(1, int(std::floor(height * scale)));
  // The rounding of the root can leave a pixel too many: the longer side gives it back.
  while (qint64(fittedWidth) * fittedHeight > cMaxPicturePixels) {
    if (fittedWidth >= fittedHeight)
      --fittedWidth;
    else
      --fittedHeight;
  }
  return QSize(std::min(fittedWidth, cMaxPictureSide), std::min(fittedHeight, cMaxPictureSide));
}

} // namespace

Ov2DSvgImage::Ov2DSvgImage()
  : Ov2DImage()
{
}

Ov2DSvgImage::Ov2DSvgImage(const Ov2DSvgImage& other)
  : Ov2DImage(other)
  , mColor(other.mColor)
{
}

Ov2DSvgImage* Ov2DSvgImage::create()
{
  return new Ov2DSvgImage;
}

Ov2DSvgImage* Ov2DSvgImage::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DSvgImage*>(object);
}

Ov2DNode* Ov2DSvgImage::clone() const
{
  return new Ov2DSvgImage(*this);
}

Ov2DSvgImage& Ov2DSvgImage::operator=(const Ov2DSvgImage& other)
{
  Ov2DImage::operator=(other);
  mColor = other.mColor;
  return *this;
}

void Ov2DSvgImage::setColor(const QColor& color)
{
  if (color == mColor)
    return;
  mColor = color;
  styleModified();
}

QString Ov2DSvgImage::svgFileName(const OvFoundation::OvURL& url)
{
  if (url.checkScheme(OvFoundation::OvURL::eFile))
    return QString::fromStdString(url.getLocalPath());
  if (OvFoundation::OvURL::isSameScheme(url.getScheme(), "qrc"))
    return QStringLiteral(":") + QString::fromStdString(url.getPath());
  return QString::fromStdString(url.toString());
}

void Ov2DSvgImage::update()
{
  if (isImageModified() && qgraphicsitem_cast<QGraphicsPixmapItem*>(getQGraphicsItem()) != nullptr)
    renderPicture();
  clearImageModified();
  Ov2DNode::update();
}

void Ov2DSvgImage::renderPicture()
{
  QGraphicsPixmapItem* item = qgraphicsitem_cast<QGraphicsPixmapItem*>(getQGraphicsItem());
  QSvgRenderer renderer(svgFileName(getImageURL()));
  // A size that cannot be read (a file Qt cannot parse, sides missing or not positive) draws
  // nothing, and says so.
  const QSize declared = renderer.defaultSize();
  QSize size;
  if (declared.width() <= 0 || declared.height() <= 0) {
    OvFoundation::OvException::create("Ov2DSvgImage::update() : The SVG picture '" + getImageURL().toString() +
                                      "' cannot be read or has no size: nothing is shown.");
  } else {
    size = fittedSize(declared);
    if (size != declared)
      OvFoundation::OvException::create(
          "Ov2DSvgImage::update() : The SVG picture '" + getImageURL().toString() + "' is " +
          std::to_string(declared.width()) + "x" + std::to_string(declared.height()) + ", more than " +
          std::to_string(cMaxPicturePixels) + " pixels or " + std::to_string(cMaxPictureSide) +
          " pixels on a side: it is drawn scaled down to " + std::to_string(size.width()) + "x" +
          std::to_string(size.height()) + ".");
  }
  QImage picture(size, QImage::Format_ARGB32);
  if (!picture.isNull()) {
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(0.0, 0.0, size.width(), size.height()));
  }
  const int red = mColor.red();
  const int green = mColor.green();
  const int blue = mColor.blue();
  // Black lifts no channel: the pass over every pixel is left out.
  if (picture.format() != QImage::Format_Invalid && (red | green | blue) != 0) {
    for (int y = 0; y < picture.height(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x)
        row[x] = qRgba(std::max(qRed(row[x]), red), std::max(qGreen(row[x]), green), std::max(qBlue(row[x]), blue),
                       qAlpha(row[x]));
    }
  }
  const double w = picture.width();
  const double h = picture.height();
  if (getWidth() > 0.0 && getHeight() > 0.0 && w > 0.0 && h > 0.0 && (getWidth() != w || getHeight() != h)) {
    double sx = getWidth() / w;
    double sy = getHeight() / h;
    if (getPreserveAspectRatio())
      sx = sy = std::min(sx, sy);
    setScaleWhileUpdating(OvVec2d(sx, sy));
  }
  item->setPixmap(QPixmap::fromImage(picture, Qt::AutoColor));
}

OvFoundation::OvObject* Ov2DSvgImage::factory()
{
  return create();
}

} // namespace OvApplication
