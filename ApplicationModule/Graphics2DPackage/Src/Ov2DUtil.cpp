/*
 * Converts points, rectangles, colours, matrices and images between Qt and Ov types, builds
 * scaling and translation matrices, and disposes of objects read from a stream that their reader
 * refuses. The matrix conversions transpose, since Qt multiplies row vectors and the Ov matrices
 * hold the translation in their last column. For refused objects, an OvReadingStreamScope records
 * the stream being read on the current thread, so that code holding only the field can still reach
 * it.
 */
#include "Graphics2DPackage/Ov2DUtil.h"

#include "FieldPackage/OvField.h"
#include "Graphics2DPackage/Ov2DNode.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvK4Stream.h"

#include "Graphics2DPackage/Ov2DPath.h"
#include "QtIntegration/OvQtConversions.h"

#include <QImage>
#include <QPainterPath>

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
  // Qt computes x' = m11 * x + m21 * y + dx, so m21 belongs in the first row here, not m12.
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

// Keeps the affine part only: the last row is written as 0, 0, 1 and m13, m23 and m33 are not
// read, while OvMat3tToQTransform() does pass the last row on.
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

// Scales about the centre, which stays fixed. With centre x = 10 and factor 2, the translation
// becomes -20 after translate(), then -10 once the centre is added back, so 10 maps to 2 * 10 - 10
// = 10.
void evaluateScalingMatrix(const QPointF& centre, const QPointF& factors, QMatrix& result)
{
  result.reset();
  result.scale(factors.x(), factors.y());
  // Qt applies this translation before the scale already set, so the offset is multiplied by the
  // factors.
  result.translate(-centre.x(), -centre.y());
  result.setMatrix(result.m11(), result.m12(), result.m21(), result.m22(), result.dx() + centre.x(),
                   result.dy() + centre.y());
}

void evaluateTranslationMatrix(const QPointF& offset, QMatrix& result)
{
  result.reset();
  result.translate(offset.x(), offset.y());
}

// The caller owns the returned image.
QImage* OvImageToQImage(const OvImage& image)
{
  return OvApplication::toQImage(image);
}

// A move on its own draws nothing. Longer lists are kept as they are, even if they hold only
// moves.
void cleanPathCommands(std::vector<Ov2DPathCommand>& commands)
{
  if (commands.size() == 1 && commands.front().getType() == eMoveTo)
    commands.clear();
}

namespace {

// The object is forgotten before the cast, so one that is not a node is covered too; for nodes the
// walk goes on to the style and children, with a depth limit on the recursion.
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

// Nothing happens when the field holds no object or the stream is of neither kind. An object the
// stream had already met may be in use elsewhere, so it is never destroyed here.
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
    // This has to come before destroy(), while the node can still be walked to its style and
    // children.
    forgetSubtree(*k3, object, 0);
    object->destroy();
  } else if (OvFoundation::OvK4Stream* k4 = dynamic_cast<OvFoundation::OvK4Stream*>(&stream)) {
    if (k4->isLastObjectNew())
      k4->returnLoadedObject(object);
  }
}

namespace {

// One pointer for each thread, so that reads on different threads do not see each other's stream.
thread_local OvFoundation::OvStream* gReadingStream = nullptr;

} // namespace

OvReadingStreamScope::OvReadingStreamScope(OvFoundation::OvStream& stream)
  : mPrevious(gReadingStream)
{
  gReadingStream = &stream;
}

// Restoring the former stream lets scopes nest, provided they end in the reverse order of their
// creation.
OvReadingStreamScope::~OvReadingStreamScope()
{
  gReadingStream = mPrevious;
}

OvFoundation::OvStream* OvReadingStreamScope::getStream()
{
  return gReadingStream;
}

// Does nothing outside a reading scope.
void dropRefusedStreamObject(const OvFoundation::OvField& value)
{
  if (gReadingStream != nullptr)
    dropRefusedStreamObject(*gReadingStream, value);
}

} // namespace Ov2DUtil
} // namespace OvApplication
