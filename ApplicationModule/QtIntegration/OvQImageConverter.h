#pragma once

#include "OvApplicationExport.h"

#include <QImage>
#include <QSize>

namespace OvGraphics {
class OvImage;
} // namespace OvGraphics

namespace OvApplication {

// Turns engine images into Qt images for showing them in widgets. Understands the pixel
// formats "R8G8B8A8", "R8G8B8", "L8", "L8A8" and "R5G6B5", and "P8" over a colour table in
// one of them. The result is premultiplied (QImage::Format_ARGB32_Premultiplied) and top-down
// (the first engine row is the last QImage row); an image with a border gives the picture inside
// its border. Main thread or any thread that owns the image.
class OV_APPLICATION_API OvQImageConverter
{
public:
  // A new image the caller owns. On entry size is the wanted box, or has -1 as width or height
  // for the image's own size; on return it holds the size produced. An invalid or compressed
  // image, or one of a size Qt cannot make, gives a null QImage and leaves size alone; pixels
  // of any other format outside the list are transparent black.
  static QImage* getConvertedImage(const OvGraphics::OvImage& image, QSize& size);

protected:
  // The largest size within the box that keeps the source's proportions; never enlarges, and
  // keeps at least one pixel on each side of a source that has one (for a box of at least one).
  static QSize getFittingSize(const QSize& source, const QSize& box);
};

} // namespace OvApplication

// Also known by the global name the class had before.
using OvApplication::OvQImageConverter;
