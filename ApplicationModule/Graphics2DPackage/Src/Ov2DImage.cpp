/*
 * Shows the picture found at a URL in a Qt pixmap item, scaled to a requested width and height.
 * Setters only raise a flag and list the node; the work is done in update(), when the modified
 * nodes are flushed. Position goes through the geometry flag, opacity through the style flag, and
 * the URL, size and aspect ratio through a separate image flag that makes the picture load again.
 */
#include "Graphics2DPackage/Ov2DImage.h"

#include "Graphics2DPackage/Ov2DUtil.h"

#include "ResourcePackage/OvImage.h"

#include <QGraphicsPixmapItem>
#include <QImage>
#include <QPixmap>

#include <algorithm>

using namespace OvGraphics;

namespace OvApplication {

Ov2DImage::Ov2DImage()
  : Ov2DNode(new QGraphicsPixmapItem())
{
}

// The copy starts with an empty pixmap item, so the image flag is raised whatever the source's
// state, and the next flush loads the picture.
Ov2DImage::Ov2DImage(const Ov2DImage& other)
  : Ov2DNode(other, new QGraphicsPixmapItem())
  , mX(other.mX)
  , mY(other.mY)
  , mWidth(other.mWidth)
  , mHeight(other.mHeight)
  , mOpacity(other.mOpacity)
  , mImageURL(other.mImageURL)
  , mPreserveAspectRatio(other.mPreserveAspectRatio)
  , mImageModified(true)
{
}

Ov2DImage::~Ov2DImage() = default;

Ov2DImage* Ov2DImage::create()
{
  return new Ov2DImage;
}

Ov2DImage* Ov2DImage::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DImage*>(object);
}

Ov2DNode* Ov2DImage::clone() const
{
  return new Ov2DImage(*this);
}

Ov2DImage& Ov2DImage::operator=(const Ov2DImage& other)
{
  Ov2DNode::operator=(other);
  mX = other.mX;
  mY = other.mY;
  mWidth = other.mWidth;
  mHeight = other.mHeight;
  mOpacity = other.mOpacity;
  mImageURL = other.mImageURL;
  mPreserveAspectRatio = other.mPreserveAspectRatio;
  mImageModified = other.mImageModified;
  return *this;
}

OvFoundation::OvObject* Ov2DImage::factory()
{
  return create();
}

void Ov2DImage::setX(double x)
{
  if (x == mX)
    return;
  mX = x;
  geometryModified();
}

void Ov2DImage::setY(double y)
{
  if (y == mY)
    return;
  mY = y;
  geometryModified();
}

void Ov2DImage::setWidth(double width)
{
  if (width == mWidth)
    return;
  // A new size needs the image flag rather than the geometry flag, because the scale is worked out
  // from the pixmap's own size in loadImage().
  mWidth = width;
  imageModified();
}

void Ov2DImage::setHeight(double height)
{
  if (height == mHeight)
    return;
  mHeight = height;
  imageModified();
}

void Ov2DImage::setOpacity(double opacity)
{
  if (opacity == mOpacity)
    return;
  mOpacity = opacity;
  styleModified();
}

void Ov2DImage::setPreserveAspectRatio(bool preserve)
{
  if (preserve == mPreserveAspectRatio)
    return;
  mPreserveAspectRatio = preserve;
  imageModified();
}

void Ov2DImage::setImageURL(const OvFoundation::OvURL& url)
{
  if (!(url != mImageURL))
    return;
  mImageURL = url;
  imageModified();
}

std::string Ov2DImage::getFileLocalPath() const
{
  return mImageURL.getLocalPath();
}

void Ov2DImage::setFileLocalPath(const std::string& path)
{
  setImageURL(OvFoundation::OvURL(path, OvFoundation::OvURL::eLocalPath));
}

bool Ov2DImage::isModified() const
{
  return Ov2DNode::isModified() || mImageModified;
}

void Ov2DImage::imageModified()
{
  mImageModified = true;
  nodeModified(this);
}

void Ov2DImage::update()
{
  // Loading comes before the node's update because it may set a new scale, which that update then
  // composes into the transform. The flag is cleared even when nothing could be loaded, so a
  // failed load is tried again only after another image change.
  if (mImageModified && qgraphicsitem_cast<QGraphicsPixmapItem*>(getQGraphicsItem()) != nullptr)
    loadImage();
  mImageModified = false;
  Ov2DNode::update();
}

void Ov2DImage::loadImage()
{
  QGraphicsPixmapItem* item = qgraphicsitem_cast<QGraphicsPixmapItem*>(getQGraphicsItem());
  OvImage* image = OvImage::create(mImageURL, nullptr);
  if (image == nullptr)
    return;
  QImage* converted = Ov2DUtil::OvImageToQImage(*image);
  if (converted != nullptr) {
    const QPixmap pixmap = QPixmap::fromImage(*converted);
    const double w = pixmap.width();
    const double h = pixmap.height();
    if (mWidth > 0.0 && mHeight > 0.0 && w > 0.0 && h > 0.0 && (mWidth != w || mHeight != h)) {
      // For a 400 by 200 pixmap asked to fit 100 by 100, sx is 0.25 and sy is 0.5. Keeping the
      // aspect ratio takes 0.25 for both, which shows 100 by 50.
      double sx = mWidth / w;
      double sy = mHeight / h;
      if (mPreserveAspectRatio)
        sx = sy = std::min(sx, sy);
      // The node is being updated: the flag is raised without entering the list again, and
      // the node's own update below composes the new scale.
      Ov2DNode::setScaleDuringUpdate(OvVec2d(sx, sy));
    }
    item->setPixmap(pixmap);
    delete converted;
  }
  image->destroy(true);
}

void Ov2DImage::updateQGraphicsItemGeometry() const
{
  QGraphicsPixmapItem* item = qgraphicsitem_cast<QGraphicsPixmapItem*>(getQGraphicsItem());
  if (item == nullptr)
    return;
  const OvVec2d offset = getQtOffset();
  // Qt applies the position after the item's transform, so the scale set by loadImage() does not
  // multiply X and Y.
  item->setPos(mX + offset[0], mY + offset[1]);
}

void Ov2DImage::updateQGraphicsItemStyle() const
{
  QGraphicsPixmapItem* item = qgraphicsitem_cast<QGraphicsPixmapItem*>(getQGraphicsItem());
  if (item == nullptr)
    return;
  item->setOpacity(mOpacity);
}

} // namespace OvApplication
