#include "Graphics2DPackage/Ov2DSvgImage.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QImageReader>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>
#include <QUrl>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

// The most dashes and gaps a picture's dashed lines may make Qt walk through, over all its
// lines. Qt dashes a line of width 1.5 at about 6 microseconds a dash or gap, 45 with round caps
// (one core of a 2.x GHz machine): two seconds at worst for a picture at the limit, far beyond
// any icon or symbol. A file can draw a line of absurd length (a coordinate of 1e27, say) near
// the picture with a dash pattern of a few units, and Qt walks its dashes for ever: such a
// picture is not drawn.
const double cMaxDashSteps = 5.0e4;

// A paint engine that draws nothing and adds up what Qt's dashing would do for the lines drawn
// on it: for each dashed line, the dashes and gaps along its segments that cross the picture
// (Qt walks the whole of such a segment, the parts outside the picture too, and skips a segment
// wholly outside at the cost of a division, which overflows beyond 2^31 patterns). A dashed
// pen Qt itself draws undashed (a pattern of no length, or one so small against the visible
// part of the line that Qt draws a solid half-transparent line instead) costs nothing.
class DashCostEngine : public QPaintEngine
{
public:
  explicit DashCostEngine(const QRectF& deviceRect)
    : QPaintEngine(QPaintEngine::AllFeatures)
    , mDeviceRect(deviceRect)
  {
  }

  double steps() const { return mSteps; }

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& state) override
  {
    if (state.state() & QPaintEngine::DirtyPen)
      mPen = state.pen();
    if (state.state() & QPaintEngine::DirtyTransform)
      mTransform = state.transform();
  }

  void drawPath(const QPainterPath& path) override { addStroke(path); }
  void drawLines(const QLineF* lines, int count) override
  {
    for (int i = 0; i < count; ++i) {
      QPainterPath path(lines[i].p1());
      path.lineTo(lines[i].p2());
      addStroke(path);
    }
  }
  void drawRects(const QRectF* rects, int count) override
  {
    for (int i = 0; i < count; ++i) {
      QPainterPath path;
      path.addRect(rects[i]);
      addStroke(path);
    }
  }
  void drawEllipse(const QRectF& rect) override
  {
    QPainterPath path;
    path.addEllipse(rect);
    addStroke(path);
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
  {
    if (count <= 0)
      return;
    QPainterPath path(points[0]);
    for (int i = 1; i < count; ++i)
      path.lineTo(points[i]);
    if (mode != QPaintEngine::PolylineMode)
      path.closeSubpath();
    addStroke(path);
  }
  void drawPoints(const QPointF*, int) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override {}

private:
  void addStroke(const QPainterPath& path)
  {
    if (mPen.style() <= Qt::SolidLine || path.isEmpty())
      return;
    const bool cosmetic = mPen.isCosmetic();
    const double width = mPen.widthF() > 0.0 ? mPen.widthF() : 1.0;
    double patternLength = 0.0;
    double longest = 0.0;
    double shortest = std::numeric_limits<double>::infinity();
    const QVector<qreal> pattern = mPen.dashPattern();
    const int patternSize = std::min(pattern.size(), 32);
    for (int i = 0; i < patternSize; ++i) {
      const double entry = std::max(pattern.at(i), qreal(0));
      patternLength += entry;
      longest = std::max(longest, entry);
      if (entry > 0.0)
        shortest = std::min(shortest, entry);
    }
    patternLength *= width;
    shortest *= width;
    if (std::isnan(patternLength)) {
      mSteps = std::numeric_limits<double>::infinity();
      return;
    }
    if (qFuzzyIsNull(patternLength) || std::isinf(patternLength))
      return;
    // The lines are measured where Qt dashes them: in device pixels for a cosmetic pen, in the
    // picture's own units otherwise.
    QPainterPath measured = path;
    QRectF visible = mDeviceRect;
    // A transform without an inverse gives the identity, as it does in Qt's own clipping.
    if (cosmetic)
      measured = mTransform.map(path);
    else
      visible = mTransform.inverted().mapRect(mDeviceRect);
    // Qt's own guard: a pattern tiny against the visible part of the line is drawn solid.
    QRectF controlRect = path.controlPointRect();
    if (cosmetic)
      controlRect.translate(mTransform.dx(), mTransform.dy());
    const QRectF extentRect = controlRect.adjusted(-width, -width, width, width) & visible;
    if (std::max(extentRect.width(), extentRect.height()) / patternLength > 10000.0)
      return;
    // Qt walks every dash of a segment whose bounds meet the picture, widened by what a thick
    // pen or a long dash may reach, and skips the others by whole patterns, counted in an int:
    // beyond 2^31 patterns the count overflows and Qt walks the dashes after all. A curve is
    // measured by its control polygon, which is never shorter than the curve. Qt counts the
    // dashes by their distance from the start of the subpath: where that distance is so large
    // that a dash no longer moves it, Qt never finishes. Far less than either is taken as
    // endless already.
    const double padding = std::max(width, double(mPen.miterLimit())) * longest * width + width;
    const QRectF reach = visible.adjusted(-padding, -padding, padding, padding);
    const double stepsPerLength = double(patternSize) / patternLength;
    const double cMaxDistanceInDashes = 1099511627776.0; // 2^40
    const double cMaxPatternsSkipped = 1073741824.0;     // 2^30
    QPointF previous;
    double distance = 0.0;
    for (int i = 0; i < measured.elementCount(); ++i) {
      const QPainterPath::Element element = measured.elementAt(i);
      const QPointF point(element.x, element.y);
      if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        continue;
      if (element.type == QPainterPath::MoveToElement) {
        previous = point;
        distance = 0.0;
        continue;
      }
      const double length = std::hypot(point.x() - previous.x(), point.y() - previous.y());
      distance += length;
      const bool near =
          std::min(previous.x(), point.x()) <= reach.right() && std::max(previous.x(), point.x()) >= reach.left() &&
          std::min(previous.y(), point.y()) <= reach.bottom() && std::max(previous.y(), point.y()) >= reach.top();
      if (near)
        mSteps += length * stepsPerLength;
      if (!(length / patternLength <= cMaxPatternsSkipped) || (near && !(distance / shortest <= cMaxDistanceInDashes)))
        mSteps = std::numeric_limits<double>::infinity();
      previous = point;
    }
  }

  QRectF mDeviceRect;
  QPen mPen;
  QTransform mTransform;
  double mSteps = 0.0;
};

// The device the picture is measured on: the size of the bitmap it is then drawn into.
class DashCostDevice : public QPaintDevice
{
public:
  explicit DashCostDevice(const QImage& image)
    : mImage(image)
    , mEngine(QRectF(0.0, 0.0, image.width(), image.height()))
  {
  }
  QPaintEngine* paintEngine() const override { return &mEngine; }
  double steps() const { return mEngine.steps(); }

protected:
  int metric(PaintDeviceMetric metric) const override
  {
    switch (metric) {
    case PdmWidth:
      return mImage.width();
    case PdmHeight:
      return mImage.height();
    case PdmWidthMM:
      return mImage.widthMM();
    case PdmHeightMM:
      return mImage.heightMM();
    case PdmNumColors:
      return mImage.colorCount();
    case PdmDepth:
      return mImage.depth();
    case PdmDpiX:
      return mImage.logicalDpiX();
    case PdmDpiY:
      return mImage.logicalDpiY();
    case PdmPhysicalDpiX:
      return mImage.physicalDpiX();
    case PdmPhysicalDpiY:
      return mImage.physicalDpiY();
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
  }

private:
  const QImage& mImage;
  mutable DashCostEngine mEngine;
};

// The pictures an SVG file draws from other files. Qt's renderer reads the file named by the
// xlink:href of every image element (unless it is empty or starts with "data"), a relative
// name taken from the folder of the file that names it, as it parses the picture; a named
// file that is itself an SVG picture is parsed in turn, however deep. A picture that names
// itself, or a picture that names it, would thus be read for ever until the stack runs out,
// and a name of a pipe or device would be waited on for ever: such pictures are not drawn.
// Every file reached is looked at: pictures in other formats simply name nothing.
const int cMaxNestedPictures = 8;
const int cMaxDrawnPictures = 256;
// The most text a packed (gzip) picture may unpack to.
const qint64 cMaxUnpackedBytes = 64 * 1024 * 1024;

// The unpacked text of a gzip file, or an empty text when it is damaged; false when it unpacks
// to more than the limit.
bool unpacked(QFile& file, QByteArray& text)
{
  text.clear();
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
    return true;
  bool withinLimit = true;
  int result = Z_OK;
  char output[65536];
  while (result == Z_OK && withinLimit) {
    const QByteArray input = file.read(65536);
    if (input.isEmpty())
      break;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    do {
      stream.next_out = reinterpret_cast<Bytef*>(output);
      stream.avail_out = sizeof(output);
      result = inflate(&stream, Z_NO_FLUSH);
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
        text.clear();
        break;
      }
      text.append(output, int(sizeof(output) - stream.avail_out));
      if (text.size() > cMaxUnpackedBytes) {
        withinLimit = false;
        break;
      }
    } while (result == Z_OK && stream.avail_out == 0);
    if (result == Z_BUF_ERROR)
      result = Z_OK;
  }
  inflateEnd(&stream);
  return withinLimit;
}

// The files the image elements of the picture in `fileName` name, in document order; false
// when a packed picture unpacks to more than the limit. A file that cannot be opened or is no
// XML names nothing (the names met before an error are kept: Qt reads those too).
bool namedFiles(const QString& fileName, QStringList& names)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return true;
  QByteArray text;
  const bool packed = file.peek(2) == QByteArray("\x1f\x8b", 2);
  if (packed && !unpacked(file, text))
    return false;
  QXmlStreamReader reader;
  if (packed)
    reader.addData(text);
  else
    reader.setDevice(&file);
  // Read as Qt's renderer reads it, without namespaces (set after the device, which resets
  // it): it takes the attribute written "xlink:href" whatever namespace the prefix stands for,
  // also when it stands for none (with namespaces, an undeclared prefix ended the reading here
  // before that attribute).
  reader.setNamespaceProcessing(false);
  const QString folder = QFileInfo(fileName).absolutePath();
  while (!reader.atEnd() && !reader.hasError()) {
    if (reader.readNext() != QXmlStreamReader::StartElement || reader.qualifiedName() != QLatin1String("image"))
      continue;
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
      if (attribute.qualifiedName() != QLatin1String("xlink:href"))
        continue;
      const QString name = attribute.value().toString().trimmed();
      if (name.isEmpty() || name.startsWith(QLatin1String("data")))
        continue;
      names.append(QUrl(name).isRelative() ? QDir(folder).absoluteFilePath(name) : name);
    }
  }
  return true;
}

// Why the picture in `fileName` cannot be drawn safely, or an empty text. `chain` holds the
// pictures that led to it, `drawn` counts the files read so far.
std::string nestingProblem(const QString& fileName, QStringList& chain, int& drawn)
{
  const QFileInfo info(fileName);
  if (!info.exists() && !info.isSymLink()) {
    // Qt's image reader, given a name of no file, reads the name with a suffix of one of its
    // formats added ("picture" reads "picture.svg"): each of those is looked at in turn.
    if (chain.isEmpty())
      return std::string();
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
      for (const QString& suffix : {QString::fromLatin1(format), QString::fromLatin1(format).toUpper()}) {
        const QString named = fileName + QLatin1Char('.') + suffix;
        if (!QFileInfo::exists(named))
          continue;
        const std::string problem = nestingProblem(named, chain, drawn);
        if (!problem.empty())
          return problem;
      }
    }
    return std::string();
  }
  if (info.isDir())
    return std::string();
  if (!info.isFile())
    return "reads '" + fileName.toStdString() + "', which is not a file";
  QString identity = info.canonicalFilePath();
  if (identity.isEmpty())
    identity = info.absoluteFilePath();
  if (chain.contains(identity))
    return "draws '" + fileName.toStdString() + "', which draws itself";
  if (chain.size() > cMaxNestedPictures || ++drawn > cMaxDrawnPictures)
    return "draws pictures nested more than " + std::to_string(cMaxNestedPictures) + " deep or more than " +
           std::to_string(cMaxDrawnPictures) + " pictures in all";
  QStringList names;
  if (!namedFiles(fileName, names))
    return "reads '" + fileName.toStdString() + "', which unpacks to more than " +
           std::to_string(cMaxUnpackedBytes / (1024 * 1024)) + " MB";
  chain.append(identity);
  for (const QString& name : names) {
    const std::string problem = nestingProblem(name, chain, drawn);
    if (!problem.empty())
      return problem;
  }
  chain.removeLast();
  return std::string();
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
  const QString fileName = svgFileName(getImageURL());
  QStringList chain;
  int drawn = 0;
  const std::string problem = nestingProblem(fileName, chain, drawn);
  if (!problem.empty()) {
    OvFoundation::OvException::create("Ov2DSvgImage::update() : The SVG picture '" + getImageURL().toString() + "' " +
                                      problem + ": nothing is shown.");
    item->setPixmap(QPixmap());
    return;
  }
  QSvgRenderer renderer(fileName);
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
    // The dashing the picture asks of Qt is counted on a device that draws nothing first.
    DashCostDevice measure(picture);
    {
      QPainter painter(&measure);
      renderer.render(&painter, QRectF(0.0, 0.0, size.width(), size.height()));
    }
    if (!(measure.steps() <= cMaxDashSteps)) {
      OvFoundation::OvException::create("Ov2DSvgImage::update() : The SVG picture '" + getImageURL().toString() +
                                        "' has dashed lines of more than " + std::to_string(int(cMaxDashSteps)) +
                                        " dashes: nothing is shown.");
      picture = QImage();
    } else {
      QPainter painter(&picture);
      renderer.render(&painter, QRectF(0.0, 0.0, size.width(), size.height()));
    }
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
