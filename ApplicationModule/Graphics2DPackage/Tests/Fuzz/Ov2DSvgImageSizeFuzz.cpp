// Drives the SVG image node's own work around Qt's renderer with fuzzed values, not fuzzed
// bytes: each input is read as a picture description (the declared width and height, each
// absent, a number with one of the units Qt reads or a view box alone, the fill of a shape
// and its opacity), the tint, the node's size and whether the aspect is kept, then a second
// step that changes the tint, the node's size or the picture and renders again. The file is
// always one Qt reads, so that every input reaches the node: the fitting of the declared size
// to the limits (8192 pixels on a side, 1024 x 1024 in all), the report of a picture drawn
// scaled down, the tint and the scale fitted to the node.
// The laws checked, beside the sanitizers: the picture shown is the declared size when that
// fits, else within the limits, no side longer than declared, each side at least a pixel and
// the aspect kept to a pixel; nothing is shown for a size Qt cannot read; a report is made
// exactly when the picture is scaled down and names both sizes; an opaque pixel is at least
// the tint in each channel; the node's scale fits the picture to the node (the same on both
// axes when the aspect is kept) and is left as it was when there is nothing to fit.
//
// Seeds: runs of bytes (rising, falling, repeated, all low or all high), from which every
// choice of the input is reached within seconds.

#include "Graphics2DPackage/Ov2DSvgImage.h"
#include "QtIntegration/Tests/Fuzz/OvQtFuzzSupport.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace OvGraphics;
using namespace OvApplication;
using OvFuzzing::require;

namespace {

const int cMaxSide = 8192;
const qint64 cMaxPixels = 1024 * 1024;

QTemporaryDir* gFolder = nullptr;
std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;

// One side of the picture: absent, or a number (whole or not, any sign, up to beyond an
// int) with a unit.
std::string side(FuzzedDataProvider& input)
{
  static const char* const units[] = {"", "px", "pt", "pc", "mm", "cm", "in", "%", "em", "ex"};
  const int form = input.ConsumeIntegralInRange(0, 3);
  if (form == 0)
    return std::string();
  std::string number;
  if (form == 1)
    number = std::to_string(input.ConsumeIntegralInRange<int64_t>(-16, 4096));
  else if (form == 2)
    number = std::to_string(input.ConsumeIntegralInRange<int64_t>(-16, int64_t(1) << 34));
  else
    number = std::to_string(input.ConsumeIntegralInRange<int>(-100, 100000) / 7.0);
  return number + units[input.ConsumeIntegralInRange<size_t>(0, sizeof(units) / sizeof(*units) - 1)];
}

std::string picture(FuzzedDataProvider& input)
{
  std::string text = "<svg xmlns='http://www.w3.org/2000/svg'";
  const std::string width = side(input);
  const std::string height = side(input);
  if (!width.empty())
    text += " width='" + width + "'";
  if (!height.empty())
    text += " height='" + height + "'";
  if (input.ConsumeBool()) {
    text += " viewBox='" + std::to_string(input.ConsumeIntegralInRange(-50, 50));
    text += " " + std::to_string(input.ConsumeIntegralInRange(-50, 50));
    text += " " + std::to_string(input.ConsumeIntegralInRange<int64_t>(-10, int64_t(1) << 33));
    text += " " + std::to_string(input.ConsumeIntegralInRange<int64_t>(-10, int64_t(1) << 33)) + "'";
  }
  char fill[8];
  std::snprintf(fill, sizeof(fill), "#%06x", input.ConsumeIntegral<uint32_t>() & 0xffffffu);
  text += "><rect x='0' y='0' width='50%' height='100%' fill='" + std::string(fill) + "' fill-opacity='" +
          std::to_string(input.ConsumeIntegralInRange(0, 4) / 4.0) + "'/></svg>";
  return text;
}

std::string write(const char* name, const std::string& text)
{
  const QString path = gFolder->filePath(QLatin1String(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    std::abort();
  file.write(text.data(), qint64(text.size()));
  return path.toStdString();
}

double nodeSide(FuzzedDataProvider& input)
{
  return input.ConsumeIntegralInRange(-8, 5000) / double(input.ConsumeIntegralInRange(1, 4));
}

// The size the picture is drawn at, from the declared one, and the laws between them.
QSize checkedPicture(const QSize& declared, const QSize& shown)
{
  if (declared.width() <= 0 || declared.height() <= 0) {
    require(shown.isEmpty());
    return shown;
  }
  const qint64 w = declared.width();
  const qint64 h = declared.height();
  if (w <= cMaxSide && h <= cMaxSide && w * h <= cMaxPixels) {
    require(shown == declared);
    return shown;
  }
  const qint64 sw = shown.width();
  const qint64 sh = shown.height();
  require(sw >= 1 && sh >= 1 && sw <= cMaxSide && sh <= cMaxSide && sw * sh <= cMaxPixels);
  require(sw <= w && sh <= h);
  // Each side is the declared one scaled by the same factor, rounded down (a side of less
  // than a pixel becomes one, and the longer side may give a pixel back).
  require(std::abs(double(sw) * double(h) - double(sh) * double(w)) <= 2.0 * double(std::max(w, h)));
  return shown;
}

void checkTint(const QImage& image, const QColor& tint)
{
  const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < pixels.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x)
      if (qAlpha(row[x]) == 255)
        require(qRed(row[x]) >= tint.red() && qGreen(row[x]) >= tint.green() && qBlue(row[x]) >= tint.blue());
  }
}

// Flushes the node's changes and checks what it shows against the file it was drawn from and
// the tint it was drawn with.
void renderAndCheck(Ov2DSvgImage* node, const std::string& text, const QColor& tint)
{
  const OvFoundation::OvVec2<double> scaleBefore = node->getScale();
  const QGraphicsPixmapItem* item = qgraphicsitem_cast<QGraphicsPixmapItem*>(node->getQGraphicsItem());
  require(item != nullptr);
  const qint64 pixmapBefore = item->pixmap().cacheKey();
  gReports->str(std::string());
  Ov2DNode::applyModification();
  const bool drawn = item->pixmap().cacheKey() != pixmapBefore;
  const QSize declared = QSvgRenderer(QByteArray(text.data(), int(text.size()))).defaultSize();
  const QPixmap pixmap = item->pixmap();
  const QSize shown = checkedPicture(declared, pixmap.size());
  const bool scaledDown = declared.width() > 0 && declared.height() > 0 && shown != declared;
  const std::string reports = gReports->str();
  require((drawn && scaledDown) == (reports.find("drawn scaled down to") != std::string::npos));
  if (drawn && scaledDown)
    require(
        reports.find(std::to_string(declared.width()) + "x" + std::to_string(declared.height())) != std::string::npos &&
        reports.find(std::to_string(shown.width()) + "x" + std::to_string(shown.height()) + ".") != std::string::npos);
  checkTint(pixmap.toImage(), tint);

  const double w = shown.width();
  const double h = shown.height();
  const OvFoundation::OvVec2<double> scale = node->getScale();
  if (node->getWidth() > 0.0 && node->getHeight() > 0.0 && w > 0.0 && h > 0.0 &&
      (node->getWidth() != w || node->getHeight() != h)) {
    double sx = node->getWidth() / w;
    double sy = node->getHeight() / h;
    if (node->getPreserveAspectRatio())
      sx = sy = std::min(sx, sy);
    require(scale.x == sx && scale.y == sy);
  } else {
    require(scale.x == scaleBefore.x && scale.y == scaleBefore.y);
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  OvFuzzing::startGuiApplication(argc, argv);
  OvFoundation::Engine::initialize();
  Ov2DSvgImage::initializeClass();
  gFolder = OvFuzzing::newFolder();
  OvFuzzing::keepReports(gReports, gHandler);
  // Qt's warnings about a picture it cannot size would only slow the run.
  OvFuzzing::discardQtMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzedDataProvider input(data, size);
  std::string text = picture(input);
  const std::string path = write("input.svg", text);
  Ov2DSvgImage* node = Ov2DSvgImage::create();
  node->setColor(QColor(input.ConsumeIntegral<uint8_t>(), input.ConsumeIntegral<uint8_t>(),
                        input.ConsumeIntegral<uint8_t>(), input.ConsumeIntegral<uint8_t>()));
  node->setWidth(nodeSide(input));
  node->setHeight(nodeSide(input));
  node->setPreserveAspectRatio(input.ConsumeBool());
  node->setFileLocalPath(path);
  QColor tint = node->getColor();
  renderAndCheck(node, text, tint);

  // The second step: a new tint waits for the next picture; a new size or aspect draws the
  // picture again and fits it anew; another file is drawn; a copy of the node draws its own.
  Ov2DSvgImage* copy = nullptr;
  switch (input.ConsumeIntegralInRange(0, 3)) {
  case 0:
    node->setColor(QColor(input.ConsumeIntegral<uint8_t>(), 0, input.ConsumeIntegral<uint8_t>()));
    renderAndCheck(node, text, tint);
    break;
  case 1: {
    const double width = nodeSide(input);
    const double height = nodeSide(input);
    const bool keepAspect = input.ConsumeBool();
    if (width != node->getWidth() || height != node->getHeight() || keepAspect != node->getPreserveAspectRatio())
      tint = node->getColor();
    node->setWidth(width);
    node->setHeight(height);
    node->setPreserveAspectRatio(keepAspect);
    renderAndCheck(node, text, tint);
    break;
  }
  case 2:
    text = picture(input);
    node->setColor(QColor(input.ConsumeIntegral<uint8_t>(), input.ConsumeIntegral<uint8_t>(), 0));
    node->setFileLocalPath(write("other.svg", text));
    renderAndCheck(node, text, node->getColor());
    break;
  default:
    copy = Ov2DSvgImage::cast(node->clone());
    require(copy != nullptr && copy->getColor() == node->getColor());
    renderAndCheck(copy, text, copy->getColor());
    break;
  }
  if (copy != nullptr)
    copy->destroy();
  node->destroy();
  Ov2DNode::applyModification();
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
