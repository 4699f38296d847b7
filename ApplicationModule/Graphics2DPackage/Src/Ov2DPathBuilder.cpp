// The path commands' walk into QPainterPath calls, with the elliptical arcs converted to
// cubic segments by the endpoint-to-centre parameterisation of SVG 1.1 (appendix F.6).

#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DUtil.h"

#include <QPainterPath>

#include <cmath>
#include <iostream>
#include <limits>

using namespace OvGraphics;

namespace OvApplication {
namespace Ov2DUtil {

namespace {

typedef OvFoundation::OvVec2<double> OvVec2d;

const double cDegreesToRadians = 0.017453292519943295;
const double cTwoPi = 6.283185307179586;
// A quarter turn and a little more, so that an exact quarter gives one segment.
const double cSegmentAngle = 1.5717963267948964;

OvVec2d add(const OvVec2d& a, const OvVec2d& b)
{
  return OvVec2d(a[0] + b[0], a[1] + b[1]);
}

// The offset is added only on the way to Qt. The walk keeps its points unshifted, so relative
// commands and reflections do not add it twice.
QPointF toQt(const OvVec2d& point, const OvVec2d& offset)
{
  return QPointF(point[0] + offset[0], point[1] + offset[1]);
}

bool isSet(const OvVec2d& point)
{
  return !std::isnan(point[0]) && !std::isnan(point[1]);
}

// NaN marks the absence of a point, since every finite pair is a possible position. Test it with
// isSet: NaN compares unequal even to itself.
OvVec2d unset()
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return OvVec2d(nan, nan);
}

// Truncation toward zero that stays defined for every double: NaN gives 0 and values beyond
// the int range are clamped.
int toFlag(double value)
{
  if (std::isnan(value))
    return 0;
  if (value >= double(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= double(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// The arc from start to end (both already shifted by the offset) with the command's radii,
// rotation and flags.
void appendArc(QPainterPath& path, const QPointF& start, const QPointF& end, const Ov2DPathCommand& command)
{
  // The sign of a radius is dropped. A zero radius is not tested here: it makes the later values
  // non-finite, and the check on delta ends the arc.
  double rx = std::fabs(command.getCoordinate(0));
  double ry = std::fabs(command.getCoordinate(1));
  const double phi = command.getCoordinate(2) * cDegreesToRadians;
  // The flags are truncated, so 0.9 counts as 0 and 1.2 as 1.
  const int largeArc = toFlag(command.getCoordinate(3));
  const int sweep = toFlag(command.getCoordinate(4));
  const double sinPhi = std::sin(phi);
  const double cosPhi = std::cos(phi);

  const double dx = (start.x() - end.x()) / 2.0;
  const double dy = (start.y() - end.y()) / 2.0;
  const double xPrime = cosPhi * dx + sinPhi * dy;
  const double yPrime = -sinPhi * dx + cosPhi * dy;
  // Above 1, the ellipse is too small to reach both ends, and both radii grow by the same factor
  // until it just does. Radii of 5 over a chord of 20 give 100 / 25 = 4, so they double to 10.
  const double lambda = xPrime * xPrime / (rx * rx) + yPrime * yPrime / (ry * ry);
  if (lambda > 1.0) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }

  // These four factors undo the rotation and divide by the radii, which turns the ellipse into a
  // unit circle. The centre and the angles are worked out in that space.
  const double a00 = cosPhi / rx;
  const double a01 = sinPhi / rx;
  const double a10 = -sinPhi / ry;
  const double a11 = cosPhi / ry;
  const double p0x = a00 * start.x() + a01 * start.y();
  const double p0y = a10 * start.x() + a11 * start.y();
  const double p1x = a00 * end.x() + a01 * end.y();
  const double p1y = a10 * end.x() + a11 * end.y();

  const double d = (p1x - p0x) * (p1x - p0x) + (p1y - p0y) * (p1y - p0y);
  // k is the distance from the chord's middle to the centre, as a multiple of the chord length.
  // When the chord is a diameter, d is 4 and rounding can push the difference just below zero,
  // hence the clamp before the square root.
  double k = 1.0 / d - 0.25;
  if (k < 0.0)
    k = 0.0;
  k = std::sqrt(k);
  // Two unit circles pass through both ends, and the flags choose between their centres. With
  // radii of 10 from (90, 0) to (100, 10), sweep 1 and large arc 0, k stays +0.5 and the centre is
  // (9, 1), which is (90, 10) in the plane.
  if (sweep == largeArc)
    k = -k;
  const double xc = (p0x + p1x) / 2.0 - k * (p1y - p0y);
  const double yc = (p0y + p1y) / 2.0 + k * (p1x - p0x);

  const double theta0 = std::atan2(p0y - yc, p0x - xc);
  const double theta1 = std::atan2(p1y - yc, p1x - xc);
  // atan2 jumps at half a turn, so the raw difference can have the wrong sign for the sweep. From
  // 135 to -135 degrees with sweep 1 it is -270, corrected to +90.
  double delta = theta1 - theta0;
  if (delta < 0.0 && sweep != 0)
    delta += cTwoPi;
  else if (delta > 0.0 && sweep == 0)
    delta -= cTwoPi;
  // A zero or non-finite sweep (end on start, zero radii) draws nothing; tested before the
  // segment count is converted to an integer.
  if (!std::isfinite(delta) || delta == 0.0)
    return;
  // The sweep is at most one full turn, so there are at most four segments; a half turn gives
  // 1.9987, rounded up to 2.
  const int nbSegments = static_cast<int>(std::ceil(std::fabs(delta / cSegmentAngle)));

  // Goes back from the unit circle to the plane: scale by the radii, then rotate. The centre is
  // already part of the points passed in.
  auto toPlane = [&](double x, double y) {
    return QPointF(cosPhi * rx * x - sinPhi * ry * y, sinPhi * rx * x + cosPhi * ry * y);
  };
  for (int i = 0; i < nbSegments; ++i) {
    const double a = theta0 + i * delta / nbSegments;
    const double b = theta0 + (i + 1) * delta / nbSegments;
    const double h = (b - a) / 2.0;
    const double sinQuarter = std::sin(h / 2.0);
    // The length of the control arms along the tangents at a and b. A quarter turn has h = pi / 4
    // and gives about 0.5523; a negative sweep makes t negative, which turns both arms round.
    const double t = 2.6666666666666665 * sinQuarter * sinQuarter / std::sin(h);
    const double q1x = xc + std::cos(a) - t * std::sin(a);
    const double q1y = yc + std::sin(a) + t * std::cos(a);
    const double q3x = xc + std::cos(b);
    const double q3y = yc + std::sin(b);
    const double q2x = q3x + t * std::sin(b);
    const double q2y = q3y - t * std::cos(b);
    path.cubicTo(toPlane(q1x, q1y), toPlane(q2x, q2y), toPlane(q3x, q3y));
  }
}

} // namespace

// Appends the commands to the given path without clearing it. Three points carry over between
// commands: the current point, the last control point for smooth curves, and the start of the
// subpath for closing.
void initializeQPainterPath(QPainterPath* path, const std::vector<Ov2DPathCommand>& commands, const OvVec2d& offset)
{
  OvVec2d current(0.0, 0.0);
  OvVec2d control = unset();
  OvVec2d subpathStart = unset();
  for (const Ov2DPathCommand& command : commands) {
    const Ov2DPathCommandType type = command.getType();
    const int required = Ov2DPathCommand::getNbRequiredCoordinates(type);
    if (required < 0) {
      // The builder's own line on the standard output, flushed; nothing else is reported.
      std::cout << "Path command type not managed." << std::endl;
      continue;
    }
    // A command that is too short is skipped before it touches the current or control point, so
    // the next one continues from where the last drawn command ended.
    if (command.getNbCoordinates() < unsigned(required))
      continue;
    const bool relative = (type % 2) == 1 && type != eClosePath;
    const OvVec2d base = relative ? current : OvVec2d(0.0, 0.0);
    // The reflection of the last control point about the current point, or the current point;
    // taken before the command moves either.
    auto reflection = [&current, &control]() {
      // With the current point at (10, 10) and the last control point at (8, 6), this gives (12,
      // 14).
      return isSet(control) ? OvVec2d(2.0 * current[0] - control[0], 2.0 * current[1] - control[1]) : current;
    };
    switch (type) {
    case eMoveTo:
    case eMoveToRelative:
      control = unset();
      current = add(base, command.getPoint(0));
      path->moveTo(toQt(current, offset));
      subpathStart = current;
      break;
    case eLineTo:
    case eLineToRelative:
      control = unset();
      current = add(base, command.getPoint(0));
      path->lineTo(toQt(current, offset));
      break;
    case eHorizontalLineTo:
    case eHorizontalLineToRelative:
      control = unset();
      // Only x changes; y stays at the current point. An absolute command has a base of zero, so
      // the same sum serves both forms.
      current[0] = base[0] + command.getCoordinate(0);
      path->lineTo(toQt(current, offset));
      break;
    case eVerticalLineTo:
    case eVerticalLineToRelative:
      control = unset();
      current[1] = base[1] + command.getCoordinate(0);
      path->lineTo(toQt(current, offset));
      break;
    case eCurveTo:
    case eCurveToRelative: {
      // All three points are measured from the base copied before the switch, not from one
      // another. The second control point is kept for a smooth curve that may follow.
      const OvVec2d first = add(base, command.getPoint(0));
      control = add(base, command.getPoint(1));
      current = add(base, command.getPoint(2));
      path->cubicTo(toQt(first, offset), toQt(control, offset), toQt(current, offset));
      break;
    }
    case eSmoothCurveTo:
    case eSmoothCurveToRelative: {
      // Must be taken before control is overwritten on the next line, or the curve would reflect
      // its own control point.
      const OvVec2d first = reflection();
      control = add(base, command.getPoint(0));
      current = add(base, command.getPoint(1));
      path->cubicTo(toQt(first, offset), toQt(control, offset), toQt(current, offset));
      break;
    }
    case eQuadraticCurveTo:
    case eQuadraticCurveToRelative:
      control = add(base, command.getPoint(0));
      current = add(base, command.getPoint(1));
      path->quadTo(toQt(control, offset), toQt(current, offset));
      break;
    case eSmoothQuadraticCurveTo:
    case eSmoothQuadraticCurveToRelative:
      // The reflected point is stored as the new control point, so a run of smooth quadratic
      // curves keeps reflecting from one to the next.
      control = reflection();
      current = add(base, command.getPoint(0));
      path->quadTo(toQt(control, offset), toQt(current, offset));
      break;
    case eArcTo:
    case eArcToRelative: {
      // Coordinates 0 to 4 hold the radii, rotation and flags that appendArc reads; the end point
      // comes last. The current point moves after the call because it is the arc's start.
      const OvVec2d end = add(base, OvVec2d(command.getCoordinate(5), command.getCoordinate(6)));
      appendArc(*path, toQt(current, offset), toQt(end, offset), command);
      current = end;
      break;
    }
    case eClosePath:
      control = unset();
      // Drawing resumes from the start of the subpath: after M 10 10, L 30 10, Z, a relative line
      // of (0, 5) ends at (10, 15).
      current = subpathStart;
      path->closeSubpath();
      break;
    }
  }
}

} // namespace Ov2DUtil
} // namespace OvApplication
