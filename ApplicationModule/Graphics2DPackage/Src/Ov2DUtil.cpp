#include "Graphics2DPackage/Ov2DUtil.h"

#include "FieldPackage/OvField.h"
#include "Graphics2DPackage/Ov2DNode.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvK4Stream.h"

#include "Graphics2DPackage/Ov2DPath.h"
#include "QtIntegration/OvQtConversions.h"

#include "GraphicsPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"

#include <QImage>
#include <QPainterPath>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>

using namespace OvGraphics;

namespace OvApplication {
namespace Ov2DUtil {

using OvFoundation::OvMat3;
using OvFoundation::OvMat4;
using OvFoundation::OvVec2;

OvFoundation::OvColor QColorToOvColor(const QColor& color)
{
  return OvApplication::toOvColor(color);
}

QColor OvColorToQColor(const OvFoundation::OvColor& color)
{
  return OvApplication::toQColor(color);
}

QPointF OvVec2tToQPointF(const OvVec2<double>& vector)
{
  return QPointF(vector[0], vector[1]);
}

OvVec2<double> OvQPointFToVec2t(const QPointF& point)
{
  return OvVec2<double>(point.x(), point.y());
}

OvFoundation::OvRect<double> QRectFToOvRectt(const QRectF& rect)
{
  return OvFoundation::OvRect<double>(rect.x(), rect.y(), rect.width(), rect.height());
}

OvMat3<double> QMatrixToOvMat3t(const QMatrix& matrix)
{
  OvMat3<double> result;
  result(0, 0) = matrix.m11();
  result(0, 1) = matrix.m21();
  result(0, 2) = matrix.dx();
  result(1, 0) = matrix.m12();
  result(1, 1) = matrix.m22();
  result(1, 2) = matrix.dy();
  result(2, 0) = 0.0;
  result(2, 1) = 0.0;
  result(2, 2) = 1.0;
  return result;
}

OvMat3<double> QTransformToOvMat3t(const QTransform& transform)
{
  OvMat3<double> result;
  result(0, 0) = transform.m11();
  result(0, 1) = transform.m21();
  result(0, 2) = transform.dx();
  result(1, 0) = transform.m12();
  result(1, 1) = transform.m22();
  result(1, 2) = transform.dy();
  result(2, 0) = 0.0;
  result(2, 1) = 0.0;
  result(2, 2) = 1.0;
  return result;
}

OvMat4<double> QTransformToOvMat4t(const QTransform& transform)
{
  OvMat4<double> result;
  result(0, 0) = transform.m11();
  result(0, 1) = transform.m21();
  result(0, 2) = 0.0;
  result(0, 3) = transform.dx();
  result(1, 0) = transform.m12();
  result(1, 1) = transform.m22();
  result(1, 2) = 0.0;
  result(1, 3) = transform.dy();
  result(2, 0) = 0.0;
  result(2, 1) = 0.0;
  result(2, 2) = 1.0;
  result(2, 3) = 0.0;
  result(3, 0) = 0.0;
  result(3, 1) = 0.0;
  result(3, 2) = 0.0;
  result(3, 3) = 1.0;
  return result;
}

QMatrix OvMat3tToQMatrix(const OvMat3<double>& matrix)
{
  return QMatrix(matrix(0, 0), matrix(1, 0), matrix(0, 1), matrix(1, 1), matrix(0, 2), matrix(1, 2));
}

QTransform OvMat3tToQTransform(const OvMat3<double>& matrix)
{
  return QTransform(matrix(0, 0), matrix(1, 0), matrix(2, 0), matrix(0, 1), matrix(1, 1), matrix(2, 1), matrix(0, 2),
                    matrix(1, 2), matrix(2, 2));
}

void evaluateScalingMatrix(const QPointF& centre, const QPointF& factors, QMatrix& result)
{
  result.reset();
  result.scale(factors.x(), factors.y());
  result.translate(-centre.x(), -centre.y());
  result.setMatrix(result.m11(), result.m12(), result.m21(), result.m22(), result.dx() + centre.x(),
                   result.dy() + centre.y());
}

void evaluateTranslationMatrix(const QPointF& offset, QMatrix& result)
{
  result.reset();
  result.translate(offset.x(), offset.y());
}

namespace {

// The bytes the pixels of a w × h image take in a layout of that many bits per pixel, rows
// following each other without filler.
// The count saturates: no size of pixel data reaches it.
uint64_t neededBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel)
{
  if (width != 0 && height > UINT64_MAX / width)
    return UINT64_MAX;
  const uint64_t pixels = width * height;
  if (bitsPerPixel != 0 && pixels > (UINT64_MAX - 7) / bitsPerPixel)
    return UINT64_MAX;
  return (pixels * bitsPerPixel + 7) / 8;
}

const OvImage* colorTable(const OvPixelFormat& format)
{
  return OvImage::cast(static_cast<const OvFoundation::OvObject*>(format.getColorTable()));
}

// Whether the image's layout is one the conversion knows and its pixels (and colour table)
// hold what its size needs. Asked before the Qt image is made: a header that declares a large
// picture without its pixels makes no picture of that size.
bool canConvertPixels(const OvImage& image)
{
  const OvPixelFormat& format = image.getPixelFormat();
  const uint64_t width = image.getWidth();
  const uint64_t height = image.getHeight();
  const uint64_t size = image.getData() != nullptr ? image.getSize() : 0;
  if (format.isPaletted()) {
    const OvImage* table = colorTable(format);
    return table != nullptr && table->getData() != nullptr && neededBytes(width, height, 8) <= size;
  }
  const uint32_t bits = format.getBlockSize();
  if (bits == 16 && format.getFormatName() != "R5G6B5") {
    std::cerr << "Unknown 16 bits format." << std::endl;
    return false;
  }
  return (bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 32) && neededBytes(width, height, bits) <= size;
}

// Converts the pixels into target (rows flipped) of an image canConvertPixels accepts; false
// for a colour index beyond the table.
bool convertPixels(const OvImage& image, QImage& target)
{
  const OvPixelFormat& format = image.getPixelFormat();
  const uint64_t width = image.getWidth();
  const uint64_t height = image.getHeight();
  const unsigned char* data = image.getData();
  auto line = [&target, height](uint64_t sourceRow) {
    return reinterpret_cast<QRgb*>(target.scanLine(int(height - 1 - sourceRow)));
  };

  if (format.isPaletted()) {
    const OvImage* table = colorTable(format);
    const unsigned char* entries = table->getData();
    const uint64_t nbEntries = table->getSize() / 4;
    for (uint64_t row = 0; row < height; ++row) {
      QRgb* out = line(row);
      const unsigned char* in = data + row * width;
      for (uint64_t x = 0; x < width; ++x) {
        if (in[x] >= nbEntries)
          return false;
        const unsigned char* entry = entries + 4 * uint64_t(in[x]);
        out[x] = qRgba(entry[0], entry[1], entry[2], entry[3]);
      }
    }
    return true;
  }

  const uint32_t bits = format.getBlockSize();
  const uint64_t bytesPerPixel = bits / 8;
  for (uint64_t row = 0; row < height; ++row) {
    QRgb* out = line(row);
    const unsigned char* in = data + row * width * bytesPerPixel;
    for (uint64_t x = 0; x < width; ++x) {
      switch (bits) {
      case 1: {
        const uint64_t bit = row * width + x;
        const bool set = (data[bit / 8] & (0x80u >> (bit % 8))) != 0;
        out[x] = set ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255);
        break;
      }
      case 8:
        out[x] = qRgba(in[x], in[x], in[x], 255);
        break;
      case 16: {
        const unsigned word = unsigned(in[2 * x]) | (unsigned(in[2 * x + 1]) << 8);
        out[x] = qRgba(int((word >> 11) & 0x1F) << 3, int((word >> 5) & 0x3F) << 2, int(word & 0x1F) << 3, 255);
        break;
      }
      case 24:
        out[x] = qRgba(in[3 * x], in[3 * x + 1], in[3 * x + 2], 255);
        break;
      default:
        out[x] = qRgba(in[4 * x], in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]);
        break;
      }
    }
  }
  return true;
}

} // namespace

QImage* OvImageToQImage(const OvImage& image)
{
  if (!image.isValid() || image.getPixelFormat().isCompressed())
    return nullptr;
  const uint32_t width = image.getWidth();
  const uint32_t height = image.getHeight();
  if (width > uint32_t(std::numeric_limits<int>::max()) || height > uint32_t(std::numeric_limits<int>::max()))
    return nullptr;
  if (!canConvertPixels(image))
    return nullptr;
  QImage* result = new QImage(int(width), int(height), QImage::Format_ARGB32);
  if ((width != 0 && height != 0 && result->isNull()) || !convertPixels(image, *result)) {
    delete result;
    return nullptr;
  }
  return result;
}

void cleanPathCommands(std::vector<Ov2DPathCommand>& commands)
{
  if (commands.size() == 1 && commands.front().getType() == eMoveTo)
    commands.clear();
}

namespace {

void forgetSubtree(OvFoundation::OvK3Stream& stream, const OvFoundation::OvObject* object, int depth)
{
  stream.forgetObject(object);
  const Ov2DNode* node = dynamic_cast<const Ov2DNode*>(object);
  if (node == nullptr || depth > 256)
    return;
  if (node->getStyle() != nullptr)
    stream.forgetObject(node->getStyle());
  for (unsigned i = 0; i < node->getNbChildren(); ++i)
    forgetSubtree(stream, node->getChild(i), depth + 1);
}

} // namespace

void dropRefusedStreamObject(OvFoundation::OvStream& stream, const OvFoundation::OvField& value)
{
  bool ok = false;
  OvFoundation::OvObject* object = value.toOvObject(&ok);
  if (!ok || object == nullptr)
    return;
  if (OvFoundation::OvK3Stream* k3 = dynamic_cast<OvFoundation::OvK3Stream*>(&stream)) {
    if (!k3->isLastObjectNew()) {
      k3->leaveFoundObject(object);
      return;
    }
    forgetSubtree(*k3, object, 0);
    object->destroy();
  } else if (OvFoundation::OvK4Stream* k4 = dynamic_cast<OvFoundation::OvK4Stream*>(&stream)) {
    if (k4->isLastObjectNew())
      k4->returnLoadedObject(object);
  }
}

namespace {

thread_local OvFoundation::OvStream* gReadingStream = nullptr;

} // namespace

OvReadingStreamScope::OvReadingStreamScope(OvFoundation::OvStream& stream)
  : mPrevious(gReadingStream)
{
  gReadingStream = &stream;
}

OvReadingStreamScope::~OvReadingStreamScope()
{
  gReadingStream = mPrevious;
}

OvFoundation::OvStream* OvReadingStreamScope::getStream()
{
  return gReadingStream;
}

void dropRefusedStreamObject(const OvFoundation::OvField& value)
{
  if (gReadingStream != nullptr)
    dropRefusedStreamObject(*gReadingStream, value);
}

} // namespace Ov2DUtil
} // namespace OvApplication

namespace OvApplication {

int toOvKeyboardModifiers(Qt::KeyboardModifiers modifiers)
{
  uint32_t result = 0;
  if (modifiers & Qt::ShiftModifier)
    result |= uint32_t(1) << 29;
  if (modifiers & Qt::ControlModifier)
    result |= uint32_t(1) << 30;
  if (modifiers & Qt::AltModifier)
    result |= uint32_t(1) << 31;
  return static_cast<int>(result);
}

Qt::KeyboardModifiers toQKeyboardModifiers(int modifiers)
{
  const uint32_t bits = static_cast<uint32_t>(modifiers);
  Qt::KeyboardModifiers result = Qt::NoModifier;
  if (bits & (uint32_t(1) << 29))
    result |= Qt::ShiftModifier;
  if (bits & (uint32_t(1) << 30))
    result |= Qt::ControlModifier;
  if (bits & (uint32_t(1) << 31))
    result |= Qt::AltModifier;
  return result;
}

OvFoundation::OvInputEvent::OvInputDeviceButton toOvMouseButton(Qt::MouseButton button)
{
  switch (button) {
  case Qt::LeftButton:
    return OvFoundation::OvInputEvent::eLeftButton;
  case Qt::RightButton:
    return OvFoundation::OvInputEvent::eRightButton;
  case Qt::MiddleButton:
    return OvFoundation::OvInputEvent::eMiddleButton;
  case Qt::XButton1:
    return OvFoundation::OvInputEvent::eExtraButton1;
  case Qt::XButton2:
    return OvFoundation::OvInputEvent::eExtraButton2;
  default:
    return OvFoundation::OvInputEvent::eNoButton;
  }
}

Qt::MouseButton toQMouseButton(OvFoundation::OvInputEvent::OvInputDeviceButton button)
{
  switch (button) {
  case OvFoundation::OvInputEvent::eLeftButton:
    return Qt::LeftButton;
  case OvFoundation::OvInputEvent::eRightButton:
    return Qt::RightButton;
  case OvFoundation::OvInputEvent::eMiddleButton:
    return Qt::MiddleButton;
  default:
    return Qt::NoButton;
  }
}

int toOvMouseButtons(Qt::MouseButtons buttons)
{
  return static_cast<int>(static_cast<uint32_t>(buttons) & 0x1Fu);
}

Qt::MouseButtons toQMouseButtons(int buttons)
{
  return Qt::MouseButtons(static_cast<int>(static_cast<uint32_t>(buttons) & 0x7u));
}

} // namespace OvApplication
