#include "QtIntegration/OvQImageConverter.h"

#include "GraphicsPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"

#include <cstdint>
#include <cstring>
#include <string>

using namespace OvGraphics;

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

// Writes one pixel as the bytes 0..3 of the work image (red and blue are swapped later).
inline void convertPixel(OvSourceFormat format, const unsigned char* s, unsigned char* d)
{
  switch (format) {
  case eR8G8B8A8: {
    const unsigned a = s[3];
    d[0] = static_cast<unsigned char>((s[0] * a) >> 8);
    d[1] = static_cast<unsigned char>((s[1] * a) >> 8);
    d[2] = static_cast<unsigned char>((s[2] * a) >> 8);
    d[3] = static_cast<unsigned char>(a);
    break;
  }
  case eR8G8B8:
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    d[3] = 255;
    break;
  case eL8:
    d[0] = d[1] = d[2] = s[0];
    d[3] = 255;
    break;
  case eL8A8: {
    const unsigned char l = static_cast<unsigned char>((s[0] * unsigned(s[1])) >> 8);
    d[0] = d[1] = d[2] = l;
    d[3] = s[1];
    break;
  }
  case eR5G6B5: {
    const unsigned p = unsigned(s[0]) | (unsigned(s[1]) << 8);
    d[0] = static_cast<unsigned char>((p & 0x1F) << 3);
    d[1] = static_cast<unsigned char>(((p >> 5) & 0x3F) << 2);
    d[2] = static_cast<unsigned char>(((p >> 11) & 0x1F) << 3);
    d[3] = 255;
    break;
  }
  case eUnknownFormat:
    std::memset(d, 0, 4);
    break;
  }
}

// Fills the work image from the engine rows (bottom-up) for a plain format.
void fillDirect(QImage& work, const unsigned char* data, OvSourceFormat format, uint32_t width, uint32_t height)
{
  const size_t pixelSize = getSourcePixelSize(format);
  for (uint32_t r = 0; r < height; ++r) {
    const unsigned char* source = data + size_t(r) * width * pixelSize;
    unsigned char* destination = work.scanLine(int(height - 1 - r));
    for (uint32_t x = 0; x < width; ++x, source += pixelSize, destination += 4)
      convertPixel(format, source, destination);
  }
}

// Fills the work image from "P8" indices into a colour table in one of the plain formats.
// An index past the table's pixels gives transparent black.
bool fillPaletted(QImage& work, const unsigned char* data, const OvImage& table, uint32_t width, uint32_t height)
{
  const OvSourceFormat tableFormat = getSourceFormat(table.getPixelFormat().getFormatName());
  const unsigned char* tableData = table.getData();
  if (tableFormat == eUnknownFormat || !tableData)
    return false;
  const size_t entrySize = getSourcePixelSize(tableFormat);
  const uint64_t nbEntries = table.getNbPixels();
  for (uint32_t r = 0; r < height; ++r) {
    const unsigned char* source = data + size_t(r) * width;
    unsigned char* destination = work.scanLine(int(height - 1 - r));
    for (uint32_t x = 0; x < width; ++x, destination += 4) {
      const unsigned index = source[x];
      if (index < nbEntries)
        convertPixel(tableFormat, tableData + index * entrySize, destination);
      else
        std::memset(destination, 0, 4);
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
  // The premultiplied format matches the table's values; a format outside the table leaves
  // the work image transparent black.
  QImage work(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
  work.fill(0);
  const unsigned char* data = image.getData();
  const std::string& name = format.getFormatName();
  if (data && !work.isNull()) {
    if (format.isPaletted()) {
      const OvImage* table = OvImage::cast(format.getColorTable());
      if (name == "P8" && table)
        fillPaletted(work, data, *table, width, height);
    } else {
      const OvSourceFormat source = getSourceFormat(name);
      if (source != eUnknownFormat)
        fillDirect(work, data, source, width, height);
    }
  }

  const QSize own(static_cast<int>(width), static_cast<int>(height));
  size = (size.width() == -1 || size.height() == -1) ? own : getFittingSize(own, size);
  if (size == own)
    return new QImage(work.rgbSwapped());
  return new QImage(work.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).rgbSwapped());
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
  return QSize(w, h);
}
