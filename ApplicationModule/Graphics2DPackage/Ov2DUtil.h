#pragma once

#include "OvApplicationExport.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvInputEvent.h"
#include "QtIntegration/OvQtConversions.h"

#include <QColor>
#include <QMatrix>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <qnamespace.h>

#include <vector>

class QImage;
class QPainterPath;

namespace OvFoundation {
class OvField;
class OvStream;
} // namespace OvFoundation

namespace OvGraphics {
class OvImage;
} // namespace OvGraphics

namespace OvApplication {

class Ov2DPathCommand;

// Conversions between the engine's 2D values and Qt's. Engine matrices act on column
// vectors, Qt's on row vectors: every matrix conversion transposes. Engine images are stored
// bottom row first. GUI thread only (the image and path conversions build Qt objects).
namespace Ov2DUtil {

OV_APPLICATION_API OvFoundation::OvColor QColorToOvColor(const QColor& color);
OV_APPLICATION_API QColor OvColorToQColor(const OvFoundation::OvColor& color);
OV_APPLICATION_API QPointF OvVec2tToQPointF(const OvFoundation::OvVec2<double>& vector);
OV_APPLICATION_API OvFoundation::OvVec2<double> OvQPointFToVec2t(const QPointF& point);
OV_APPLICATION_API OvFoundation::OvRect<double> QRectFToOvRectt(const QRectF& rect);
// Rows (m11, m21, dx), (m12, m22, dy), (0, 0, 1).
OV_APPLICATION_API OvFoundation::OvMat3<double> QMatrixToOvMat3t(const QMatrix& matrix);
// The affine part only: m13, m23 and m33 are dropped.
OV_APPLICATION_API OvFoundation::OvMat3<double> QTransformToOvMat3t(const QTransform& transform);
OV_APPLICATION_API OvFoundation::OvMat4<double> QTransformToOvMat4t(const QTransform& transform);
// The third row of the matrix is ignored.
OV_APPLICATION_API QMatrix OvMat3tToQMatrix(const OvFoundation::OvMat3<double>& matrix);
// All nine entries, transposed.
OV_APPLICATION_API QTransform OvMat3tToQTransform(const OvFoundation::OvMat3<double>& matrix);
// result becomes the scaling by the factors about the centre.
OV_APPLICATION_API void evaluateScalingMatrix(const QPointF& centre, const QPointF& factors, QMatrix& result);
// result becomes the translation by the offset.
OV_APPLICATION_API void evaluateTranslationMatrix(const QPointF& offset, QMatrix& result);

// OvApplication::toQImage (QtIntegration/OvQtConversions.h).
OV_APPLICATION_API QImage* OvImageToQImage(const OvGraphics::OvImage& image);

// Empties a list that holds exactly one absolute move command; any other list stays.
OV_APPLICATION_API void cleanPathCommands(std::vector<Ov2DPathCommand>& commands);

// Appends the commands' outline to path (which must not be null), every point handed to Qt
// shifted by offset. A command of an unknown kind writes the line "Path command type not
// managed." to the standard output stream and is skipped; a command with fewer coordinates
// than its kind reads is skipped silently. Arcs become at most four cubic segments.
OV_APPLICATION_API void initializeQPainterPath(QPainterPath* path, const std::vector<Ov2DPathCommand>& commands,
                                               const OvFoundation::OvVec2<double>& offset);

// Ends the object that an object stream made for an attribute value the attribute refused, so
// that nobody is left to own it: a new object only (one found by its identifier belongs to
// whoever took it first). The version-3 streams forget it, and a 2D node's subtree with the
// styles, so that later references find nothing; the version-4 streams take it back and end
// it with the objects nobody claimed. Anything else is left alone.
OV_APPLICATION_API void dropRefusedStreamObject(OvFoundation::OvStream& stream, const OvFoundation::OvField& value);
// The same for a value whose attribute does not exist, with the stream that the 2D object being
// read on this thread reads from (nothing outside such a read).
OV_APPLICATION_API void dropRefusedStreamObject(const OvFoundation::OvField& value);

// Names the stream that a 2D object reads its attributes from, for the reading hooks that are
// not given it; restores the one before at its end.
class OV_APPLICATION_API OvReadingStreamScope
{
public:
  explicit OvReadingStreamScope(OvFoundation::OvStream& stream);
  ~OvReadingStreamScope();
  OvReadingStreamScope(const OvReadingStreamScope&) = delete;
  OvReadingStreamScope& operator=(const OvReadingStreamScope&) = delete;

  static OvFoundation::OvStream* getStream();

private:
  OvFoundation::OvStream* mPrevious;
};

} // namespace Ov2DUtil
} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
namespace Ov2DUtil = OvApplication::Ov2DUtil;
} // namespace OvGraphics
