#include "QtIntegration/OvQImageConverter.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"

#include <QColor>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>

using namespace OvGraphics;

namespace OvApplication {

namespace {

enum OvSourceFormat
{
  eUnknownFormat,
  eR8G8B8A8,
  eR8G8B8,
  eL8,
  eL8A8,
  eR5G6B5
};

OvSourceFormat getSourceFormat(const std::string& name)
{
  if (name == "R8G8B8A8")
    return eR8G8B8A8;
  if (name == "R8G8B8")
    return eR8G8B8;
  if (name == "L8")
    return eL8;
  if (name == "L8A8")
    return eL8A8;
  if (name == "R5G6B5")
    return eR5G6B5;
  return eUnknownFormat;
}

size_t getSourcePixelSize(OvSourceFormat format)
{
  switch (format) {
  case eR8G8B8A8:
    return 4;
  case eR8G8B8:
    return 3;
  case eL8A8:
  case eR5G6B5:
    return 2;
  case eL8:
    return 1;
  case eUnknownFormat:
    break;
  }
  return 0;
}

// c x a / 255 to the nearest integer, for c and a of 0 to 255: an opaque colour keeps every
// step (a shift by 8 in place of the division turned opaque white into 254).
inline int scaledByAlpha(unsigned c, unsigned a)
{
  const unsigned product = c * a;
  return int((product + (product >> 8) + 0x80u) >> 8);
}

inline QRgb premultiplied(unsigned r, unsigned g, unsigned b, unsigned a)
{
  return qRgba(scaledByAlpha(r, a), scaledByAlpha(g, a), scaledByAlpha(b, a), int(a));
}

// One source pixel as the premultiplied colour of the result: the first source byte (or the
// low five bits of "R5G6B5") is red.
inline QRgb convertPixel(OvSourceFormat format, const unsigned char* s)
{
  switch (format) {
  case eR8G8B8A8:
    return premultiplied(s[0], s[1], s[2], s[3]);
  case eR8G8B8:
    return qRgb(s[0], s[1], s[2]);
  case eL8:
    return qRgb(s[0], s[0], s[0]);
  case eL8A8:
    return premultiplied(s[0], s[0], s[0], s[1]);
  case eR5G6B5: {
    const unsigned p = unsigned(s[0]) | (unsigned(s[1]) << 8);
    return qRgb(int((p & 0x1F) << 3), int(((p >> 5) & 0x3F) << 2), int(((p >> 11) & 0x1F) << 3));
  }
  case eUnknownFormat:
    break;
  }
  return 0;
}

// Where the pixels of an image start and how far apart its rows are, in pixels: an image with a
// border holds one more pixel on each side of every row and one more row below and above.
struct OvSourceLayout
{
  size_t first;
  size_t stride;
};

OvSourceLayout getSourceLayout(const OvImage& image)
{
  const size_t border = image.hasBorder() ? 1u : 0u;
  const size_t stride = size_t(image.getWidth()) + 2u * border;
  return OvSourceLayout{border * stride + border, stride};
}

// Fills the work image from the engine rows (bottom-up) for a plain format.
void fillDirect(QImage& work, const unsigned char* data, const OvSourceLayout& layout, OvSourceFormat format,
                uint32_t width, uint32_t height)
{
  const size_t pixelSize = getSourcePixelSize(format);
  for (uint32_t r = 0; r < height; ++r) {
    const unsigned char* source = data + (layout.first + size_t(r) * layout.stride) * pixelSize;
    QRgb* destination = reinterpret_cast<QRgb*>(work.scanLine(int(height - 1 - r)));
    if (format == eR8G8B8A8) {
      for (uint32_t x = 0; x < width; ++x, source += 4)
        destination[x] = premultiplied(source[0], source[1], source[2], source[3]);
    } else {
      for (uint32_t x = 0; x < width; ++x, source += pixelSize)
        destination[x] = convertPixel(format, source);
    }
  }
}

// Fills the work image from "P8" indices into a colour table in one of the plain formats.
// An index past the table's pixels gives transparent black.
bool fillPaletted(QImage& work, const unsigned char* data, const OvSourceLayout& layout, const OvImage& table,
                  uint32_t width, uint32_t height)
{
  const OvSourceFormat tableFormat = getSourceFormat(table.getPixelFormat().getFormatName());
  const unsigned char* tableData = table.getData();
  if (tableFormat == eUnknownFormat || !tableData)
    return false;
  const size_t entrySize = getSourcePixelSize(tableFormat);
  const uint64_t nbEntries = table.getNbPixels();
  for (uint32_t r = 0; r < height; ++r) {
    const unsigned char* source = data + layout.first + size_t(r) * layout.stride;
    QRgb* destination = reinterpret_cast<QRgb*>(work.scanLine(int(height - 1 - r)));
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned index = source[x];
      destination[x] = index < nbEntries ? convertPixel(tableFormat, tableData + index * entrySize) : 0;
    }
  }
  return true;
}

} // namespace

QImage* OvQImageConverter::getConvertedImage(const OvImage& image, QSize& size)
{
  const OvPixelFormat& format = image.getPixelFormat();
  if (!image.isValid() || format.isCompressed())
    return new QImage();

  const uint32_t width = image.getWidth();
  const uint32_t height = image.getHeight();
  // The premultiplied format matches the converted values; a format outside the list leaves
  // the image transparent black.
  // A size Qt cannot hold (a side beyond INT_MAX, or more bytes than memory gives) is refused
  // like an invalid image.
  if (width > uint32_t(INT_MAX) || height > uint32_t(INT_MAX))
    return new QImage();
  QImage work(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
  if (work.isNull())
    return new QImage();
  const unsigned char* data = image.getData();
  const std::string& name = format.getFormatName();
  bool filled = false;
  if (data) {
    if (format.isPaletted()) {
      const OvImage* table = OvImage::cast(format.getColorTable());
      if (name == "P8" && table)
        filled = fillPaletted(work, data, getSourceLayout(image), *table, width, height);
    } else {
      const OvSourceFormat source = getSourceFormat(name);
      if (source != eUnknownFormat) {
        fillDirect(work, data, getSourceLayout(image), source, width, height);
        filled = true;
      }
    }
  }
  if (!filled)
    work.fill(0);

  const QSize own(static_cast<int>(width), static_cast<int>(height));
  size = (size.width() == -1 || size.height() == -1) ? own : getFittingSize(own, size);
  if (size == own)
    return new QImage(std::move(work));
  return new QImage(work.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QSize OvQImageConverter::getFittingSize(const QSize& source, const QSize& box)
{
  int w = source.width();
  int h = source.height();
  if (w > box.width()) {
    const double f = double(box.width()) / w;
    w = int(w * f);
    h = int(h * f);
  }
  if (h > box.height()) {
    const double g = double(box.height()) / h;
    w = int(w * g);
    h = int(h * g);
  }
  // A side of the source is never shrunk to nothing: the scaled image would be null.
  if (source.width() > 0 && w < 1)
    w = 1;
  if (source.height() > 0 && h < 1)
    h = 1;
  return QSize(w, h);
}

} // namespace OvApplication
