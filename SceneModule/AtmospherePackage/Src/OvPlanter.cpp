#include "AtmospherePackage/OvPlanter.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "MeshPackage/OvMeshSphere.h"
#include "MeshToolsPackage/OvMeshConversion.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace OvScene {

namespace {
const double cNullLength2 = 1e-12;
const double cAngleEpsilon = 2.220446049250313e-16;
// The rounding that the winding sum at a vertex may carry, far below any corner angle that
// an outline would mean to be other than a right angle.
const double cCornerTolerance = 1e-9;

bool isNullVector(const OvFoundation::OvVec3<double>& v)
{
  return v.x * v.x + v.y * v.y + v.z * v.z < cNullLength2;
}
bool hasNaN(const OvFoundation::OvVec3<double>& v)
{
  return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}
// A determinant is usable when it is finite and not lost in the rounding of the terms it is
// made of, whose size is `scale`.
bool isUsable(double determinant, double scale)
{
  return std::isfinite(determinant) && std::fabs(determinant) > cAngleEpsilon * std::fabs(scale);
}
// The power of two that brings `largest` (finite, not 0) between 1 and 2: a scale by it is
// exact.
double unitScale(double largest)
{
  return std::ldexp(1.0, -std::ilogb(largest));
}
// The angle between two vectors that are not null, from the sine and the cosine together: the
// cosine alone loses most of the digits of a small angle, or of one close to a half turn. Each
// is first scaled to its largest component, so that neither the products of huge coordinates
// overflow nor those of small ones underflow.
double angleBetweenNonNull(const OvFoundation::OvVec3<double>& a, const OvFoundation::OvVec3<double>& b)
{
  const auto scaled = [](const OvFoundation::OvVec3<double>& v) {
    return v * unitScale(std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))));
  };
  const OvFoundation::OvVec3<double> sa = scaled(a);
  const OvFoundation::OvVec3<double> sb = scaled(b);
  return std::atan2(sa.cross(sb).getLength(), sa.dot(sb));
}
// The unsigned angle between two vectors; 0 when either is null.
double angleBetween(const OvFoundation::OvVec3<double>& a, const OvFoundation::OvVec3<double>& b)
{
  if (isNullVector(a) || isNullVector(b))
    return 0.0;
  return angleBetweenNonNull(a, b);
}
bool isFinite(const OvFoundation::OvVec3<double>& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
const double cPi = 3.141592653589793;
const double cMaxSamples = 2147483648.0;
const OvFoundation::OvVec3<double> cReferenceNormal(0.0, 0.0, -1.0);

OvFoundation::OvVec3<double> invalidVector()
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return OvFoundation::OvVec3<double>(nan, nan, nan);
}

// A diagnostic marker under the group: a transform node at the point holding a small sphere
// of the colour.
void addMarker(OvGroupNode* group, const OvFoundation::OvVec3<double>& at, const OvFoundation::OvColor& colour)
{
  if (group == nullptr)
    return;
  OvGraphics::OvPrimitive* sphere =
      OvGraphics::createPrimitive(OvGraphics::createSphere(0.01f, 5, 5, true), nullptr, nullptr, 0xFFFFFFFFu, true);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  if (sphere != nullptr)
    geometry->insertPrimitive(sphere, ~0u);
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setDiffuseRGB(colour);
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setMaterial(material);
  OvShapeNode* shape = OvShapeNode::create();
  shape->setGeometry(geometry);
  shape->setShader(shader);
  OvTransformNode* marker = OvTransformNode::create();
  marker->setPosition(at);
  marker->insertChild(shape, ~0u);
  group->insertChild(marker, ~0u);
}

void reportPlant(const std::string& why)
{
  OvFoundation::OvException::create("OvPlanter::processPlant => " + why + " Nothing is planted.");
}
} // namespace

OvFoundation::OvQuat<double> OvPlanter::OvPlantedElement::getOrientation(const OvFoundation::OvVec3<double>& up) const
{
  const OvFoundation::OvQuat<double> identity;
  if (hasNaN(normal) || isNullVector(normal) || hasNaN(up) || isNullVector(up))
    return identity;
  const double angle = angleBetween(up, normal);
  if (std::fabs(angle) <= cAngleEpsilon)
    return identity;
  OvFoundation::OvVec3<double> axis = up.cross(normal);
  if (isNullVector(axis)) {
    // Opposite vectors: any axis orthogonal to up turns one onto the other.
    const double upLength2 = up.dot(up);
    for (const OvFoundation::OvVec3<double>& seed :
         {OvFoundation::OvVec3<double>(1.0, 1.0, 1.0) - up, OvFoundation::OvVec3<double>(1.0, 0.0, 0.0),
          OvFoundation::OvVec3<double>(0.0, 1.0, 0.0)}) {
      axis = seed - up * (seed.dot(up) / upLength2);
      if (!isNullVector(axis))
        break;
    }
  }
  axis.normalize();
  return OvFoundation::OvQuat<double>(axis, angle);
}

OvPlanter::OvPlanter() = default;

OvPlanter::OvPlanter(const OvPlanter& other)
  : OvFoundation::OvObject()
{
  *this = other;
}

OvPlanter& OvPlanter::operator=(const OvPlanter& other)
{
  if (this == &other)
    return *this;
  mPlantedElements = other.mPlantedElements;
  mSupports = other.mSupports;
  mNormalConstraintAxis = other.mNormalConstraintAxis;
  mNormalConstraintCeil = other.mNormalConstraintCeil;
  mPlantableObjects = other.mPlantableObjects;
  mDensity = other.mDensity;
  mGroupNode = other.mGroupNode;
  return *this;
}

OvPlanter::~OvPlanter() = default;

void OvPlanter::insertPlantableObject(OvFoundation::OvObject* object, unsigned int index)
{
  if (index >= mPlantableObjects.size())
    mPlantableObjects.push_back(object);
  else
    mPlantableObjects.insert(mPlantableObjects.begin() + index, object);
}

void OvPlanter::removePlantableObject(unsigned int index, bool destroy)
{
  if (index >= mPlantableObjects.size())
    return;
  if (destroy && mPlantableObjects[index] != nullptr)
    mPlantableObjects[index]->destroy();
  mPlantableObjects.erase(mPlantableObjects.begin() + index);
}

void OvPlanter::insertSupport(OvNodeInterface* support, unsigned int index)
{
  if (index >= mSupports.size())
    mSupports.push_back(support);
  else
    mSupports.insert(mSupports.begin() + index, support);
}

void OvPlanter::removeSupport(unsigned int index)
{
  if (index < mSupports.size())
    mSupports.erase(mSupports.begin() + index);
}

void OvPlanter::setNormalConstraintAxis(const OvFoundation::OvVec3<double>& axis)
{
  // Against an axis or a ceiling that is not finite every angle compares false: the slope
  // constraint would look set and reject nothing.
  if (!std::isfinite(axis.x) || !std::isfinite(axis.y) || !std::isfinite(axis.z)) {
    OvFoundation::OvError::create(
        "OvPlanter::setNormalConstraintAxis => The axis is not finite; the axis is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  mNormalConstraintAxis = axis;
  if (!isNullVector(mNormalConstraintAxis))
    mNormalConstraintAxis.normalize();
}

void OvPlanter::setNormalConstraintCeil(double angle)
{
  if (!std::isfinite(angle)) {
    OvFoundation::OvError::create(
        "OvPlanter::setNormalConstraintCeil => The ceiling is not finite; the ceiling is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  mNormalConstraintCeil = std::fmod(std::fabs(angle), cPi);
}

void OvPlanter::setNormalConstraint(const OvFoundation::OvVec3<double>& axis, double angle)
{
  setNormalConstraintAxis(axis);
  setNormalConstraintCeil(angle);
}

namespace {

typedef OvFoundation::OvVec2<double> OvPoint2;
typedef OvFoundation::OvVec3<double> OvPoint3;

// The rotation Q of the frame that takes a plane of normal n to z = 0 (p goes to Q(p - P0)):
// the turn from n onto the reference normal, the identity when there is none to make.
OvFoundation::OvQuat<double> planeRotation(const OvPoint3& n)
{
  // Any axis that is not exactly zero is turned about, however short: a normal tilted by less
  // than the null length from the reference (or from its opposite) is still tilted, and the
  // samples would otherwise leave the plane by that tilt times their distance from P0. The
  // axis is scaled to its largest component before it is normalised, so that its squared
  // length cannot underflow.
  OvFoundation::OvQuat<double> q;
  const double turn = angleBetween(n, cReferenceNormal);
  OvPoint3 turnAxis = n.cross(cReferenceNormal);
  const double largest = std::max(std::fabs(turnAxis.x), std::max(std::fabs(turnAxis.y), std::fabs(turnAxis.z)));
  if (std::fabs(turn) > cAngleEpsilon && largest > 0.0) {
    turnAxis = turnAxis * (1.0 / largest);
    turnAxis.normalize();
    q = OvFoundation::OvQuat<double>(turnAxis, turn);
  }
  return q;
}

// The polygon in plane coordinates (the outline) and the bounds of its projected points,
// with the diagnostic markers under group: blue at each point, green at its projection, red
// at the corners of the projected box.
void projectPolygon(const std::vector<OvPoint3>& polygon, const OvPoint3& p0, const OvFoundation::OvQuat<double>& q,
                    OvGroupNode* group, std::vector<OvPoint2>& outline, OvPoint3& low, OvPoint3& high)
{
  const double inf = std::numeric_limits<double>::infinity();
  low = OvPoint3(inf, inf, inf);
  high = OvPoint3(-inf, -inf, -inf);
  for (const OvPoint3& p : polygon) {
    const OvPoint3 projected = q.rotate(p - p0);
    outline.push_back(OvPoint2(projected.x, projected.y));
    addMarker(group, p, OvFoundation::OvColor(0.0f, 0.0f, 1.0f, 1.0f));
    addMarker(group, OvPoint3(projected.x, projected.y, 0.0), OvFoundation::OvColor(0.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    low = OvPoint3(std::min(low.x, projected.x), std::min(low.y, projected.y), std::min(low.z, projected.z));
    high = OvPoint3(std::max(high.x, projected.x), std::max(high.y, projected.y), std::max(high.z, projected.z));
  }
  for (const OvPoint2& corner :
       {OvPoint2(low.x, low.y), OvPoint2(low.x, high.y), OvPoint2(high.x, high.y), OvPoint2(high.x, low.y)})
    addMarker(group, OvPoint3(corner.x, corner.y, 0.0), OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f));
}

// The nearest hit of the supports along the plane's normal, both ways, from a point on the
// plane: its position and normal, both invalid when no support is hit.
void dropOnSupports(const std::vector<OvNodeInterface*>& supports, const OvPoint3& onPlane, const OvPoint3& n,
                    OvPoint3& position, OvPoint3& normal)
{
  const OvGraphics::OvIntersectionContext context(false, true, nullptr, true, false,
                                                  std::numeric_limits<double>::max());
  position = invalidVector();
  normal = invalidVector();
  double best = std::numeric_limits<double>::infinity();
  const OvFoundation::OvRay<double> rays[2] = {OvFoundation::OvRay<double>(onPlane, n),
                                               OvFoundation::OvRay<double>(onPlane, -n)};
  for (OvNodeInterface* support : supports) {
    if (support == nullptr)
      continue;
    for (const OvFoundation::OvRay<double>& ray : rays) {
      std::vector<OvGraphics::OvIntersected*> hits;
      support->pick(ray, hits, context, static_cast<const OvSceneView*>(nullptr), nullptr);
      if (!hits.empty() && hits.front()->getDistance() < best) {
        best = hits.front()->getDistance();
        position = hits.front()->getIntersectionPoint().position;
        normal = hits.front()->getIntersectionPoint().normal;
      }
      for (OvGraphics::OvIntersected* hit : hits)
        hit->destroy();
    }
  }
}

// Whether an element of the earlier runs lies less than step from position.
bool isNearEarlierPlanting(const std::list<std::vector<OvPlanter::OvPlantedElement>>& runs, const OvPoint3& position,
                           double step)
{
  for (const std::vector<OvPlanter::OvPlantedElement>& run : runs)
    for (const OvPlanter::OvPlantedElement& element : run) {
      const OvPoint3 d = element.position - position;
      if (d.dot(d) < step * step)
        return true;
    }
  return false;
}

} // namespace

bool OvPlanter::processPlant(const std::vector<OvFoundation::OvVec3<double>>& polygon)
{
  for (const OvPoint3& p : polygon)
    if (!isFinite(p)) {
      reportPlant("The polygon has a point that is not finite.");
      return false;
    }
  const OvFoundation::OvPlane<double> plane = estimatePlane(polygon, eBruteForce);
  const OvPoint3 n = plane.getNormal();
  if (hasNaN(n) || isNullVector(n))
    return false;
  if (!std::isfinite(mDensity) || !(mDensity > 0.0)) {
    reportPlant("The density " + std::to_string(mDensity) + " is not a positive finite number.");
    return false;
  }
  const double step = 1.0 / std::sqrt(mDensity);

  const OvPoint3 p0 = plane.getOriginProjection();
  const OvFoundation::OvQuat<double> q = planeRotation(n);
  const OvFoundation::OvQuat<double> back = q.getInverse();
  std::vector<OvPoint2> outline;
  OvPoint3 low, high;
  projectPolygon(polygon, p0, q, mGroupNode, outline, low, high);
  const double columns = std::floor((high.x - low.x) / step) + 1.0;
  const double rows = std::floor((high.y - low.y) / step) + 1.0;
  if (!(low.x + step != low.x) || !(low.y + step != low.y) || !(step > 0.0) || !std::isfinite(step)) {
    reportPlant("The density " + std::to_string(mDensity) + " gives a step that does not advance the grid.");
    return false;
  }
  if (!(columns * rows <= cMaxSamples)) {
    reportPlant("The density " + std::to_string(mDensity) + " gives more than 2^31 samples.");
    return false;
  }

  std::vector<OvPlantedElement> planted;
  // A capacity hint only, capped to the grid.
  const double hint = std::floor(std::fabs(high.x - low.x) / step * (std::fabs(high.y - low.y) / step) * 0.5);
  planted.reserve(size_t(std::min(hint, std::min(columns * rows, 1048576.0))));
  // Far from the origin the spacing of doubles can outgrow the step part-way across the box,
  // where the grid would stop moving: such a run is given up.
  bool stalled = false;
  for (double x = low.x; x <= high.x && !stalled; stalled = stalled || !(x + step > x), x += step) {
    for (double y = low.y; y <= high.y && !stalled; stalled = !(y + step > y), y += step) {
      const double jx = x + double(OvFoundation::Platform::crtRand() % 200 - 100) * step / 300.0;
      const double jy = y + double(OvFoundation::Platform::crtRand() % 200 - 100) * step / 300.0;
      const OvPoint2 sample(std::min(high.x, std::max(low.x, jx)), std::min(high.y, std::max(low.y, jy)));
      if (!isPointInsidePolygon(outline, sample))
        continue;
      const OvPoint3 onPlane = back.rotate(OvPoint3(sample.x, sample.y, 0.0)) + p0;
      OvPoint3 position = onPlane;
      OvPoint3 normal = -n;
      if (!mSupports.empty())
        dropOnSupports(mSupports, onPlane, n, position, normal);
      if (hasNaN(position))
        continue;
      if (!isNullVector(mNormalConstraintAxis) && mNormalConstraintCeil != 0.0 &&
          angleBetween(mNormalConstraintAxis, normal) > mNormalConstraintCeil)
        continue;
      if (isNearEarlierPlanting(mPlantedElements, position, step))
        continue;
      const OvFoundation::OvObject* object =
          mPlantableObjects.empty()
              ? nullptr
              : mPlantableObjects[size_t(OvFoundation::Platform::crtRand()) % mPlantableObjects.size()];
      planted.push_back(OvPlantedElement(object, position, normal));
    }
  }
  if (stalled) {
    reportPlant("The density " + std::to_string(mDensity) + " gives a step that does not advance the grid.");
    return false;
  }
  if (planted.empty())
    return false;
  mPlantedElements.push_back(std::move(planted));
  return true;
}

OvFoundation::OvPlane<double> OvPlanter::estimatePlane(const std::vector<OvFoundation::OvVec3<double>>& points,
                                                       OvPlaneEstimationAlgo algo)
{
  if (points.size() < 3)
    return OvFoundation::OvPlane<double>::null;
  // A point that is not a number, or at infinity, lies on no plane.
  for (const OvFoundation::OvVec3<double>& p : points)
    if (!isFinite(p))
      return OvFoundation::OvPlane<double>::null;
  if (points.size() == 3)
    return OvFoundation::OvPlane<double>(points[0], points[1], points[2]);
  switch (algo) {
  case ePseudoInverse:
    return estimatePlanePseudoInv(points);
  case eBruteForce:
    return estimatePlaneBrute(points);
  }
  return OvFoundation::OvPlane<double>::null;
}

double OvPlanter::computeMSE(const OvFoundation::OvPlane<double>& plane,
                             const std::vector<OvFoundation::OvVec3<double>>& points)
{
  const OvFoundation::OvVec3<double>& normal = plane.getNormal();
  if (hasNaN(normal) || isNullVector(normal) || points.empty())
    return std::numeric_limits<double>::infinity();
  double sum = 0.0;
  for (const OvFoundation::OvVec3<double>& p : points) {
    const double distance = normal.dot(p) - plane.getOffset();
    sum += distance * distance;
  }
  return sum / double(points.size());
}

OvFoundation::OvPlane<double> OvPlanter::estimatePlaneBrute(const std::vector<OvFoundation::OvVec3<double>>& points)
{
  OvFoundation::OvPlane<double> best = OvFoundation::OvPlane<double>::null;
  double bestError = std::numeric_limits<double>::infinity();
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      for (size_t k = j + 1; k < n; ++k) {
        const OvFoundation::OvPlane<double> plane(points[i], points[j], points[k]);
        if (hasNaN(plane.getNormal()) || isNullVector(plane.getNormal()))
          continue;
        const double error = computeMSE(plane, points);
        if (error < bestError) {
          bestError = error;
          best = plane;
        }
      }
  return best;
}

OvFoundation::OvPlane<double> OvPlanter::estimatePlanePseudoInv(const std::vector<OvFoundation::OvVec3<double>>& points)
{
  const double n = double(points.size());
  if (points.empty())
    return OvFoundation::OvPlane<double>::null;
  // The sums are taken about the points' mean: far from the origin the squares of the raw
  // coordinates would swamp their spread, and the fit would lose the plane to rounding. The
  // fitted plane is the same; it is carried back to the points' place at the end.
  double mx = 0, my = 0, mz = 0;
  for (const OvFoundation::OvVec3<double>& p : points) {
    mx += p.x;
    my += p.y;
    mz += p.z;
  }
  mx /= n;
  my /= n;
  mz /= n;
  double sxx = 0, sxy = 0, sx = 0, syy = 0, sy = 0, sxz = 0, syz = 0, sz = 0;
  for (const OvFoundation::OvVec3<double>& q : points) {
    const OvFoundation::OvVec3<double> p(q.x - mx, q.y - my, q.z - mz);
    sxx += p.x * p.x;
    sxy += p.x * p.y;
    sx += p.x;
    syy += p.y * p.y;
    sy += p.y;
    sxz += p.x * p.z;
    syz += p.y * p.z;
    sz += p.z;
  }
  // A = ((sxx, sxy, sx), (sxy, syy, sy), (sx, sy, n)), solved by Cramer's rule. A is a sum of
  // outer products, so its determinant lies between 0 and the product of its diagonal: it is
  // judged against that product, whatever the size of the outline.
  const double determinant = sxx * (syy * n - sy * sy) - sxy * (sxy * n - sy * sx) + sx * (sxy * sy - syy * sx);
  if (isUsable(determinant, sxx * syy * n)) {
    const double a = (sxz * (syy * n - sy * sy) - sxy * (syz * n - sy * sz) + sx * (syz * sy - syy * sz)) / determinant;
    const double b = (sxx * (syz * n - sz * sy) - sxz * (sxy * n - sy * sx) + sx * (sxy * sz - syz * sx)) / determinant;
    const double c =
        (sxx * (syy * sz - syz * sy) - sxy * (sxy * sz - syz * sx) + sxz * (sxy * sy - syy * sx)) / determinant;
    // z - mz = a (x - mx) + b (y - my) + c.
    return OvFoundation::OvPlane<double>(a, b, -1.0, -(c + mz - a * mx - b * my));
  }
  const double d = n * sxx - sx * sx;
  if (isUsable(d, n * sxx)) {
    const double m = (n * sxy - sx * sy) / d;
    const double k = (sxx * sy - sx * sxy) / d;
    // y - my = m (x - mx) + k.
    return OvFoundation::OvPlane<double>(m, -1.0, 0.0, -(k + my - m * mx));
  }
  return OvFoundation::OvPlane<double>(1.0, 0.0, 0.0, mx);
}

bool OvPlanter::isPointInsidePolygon(const std::vector<OvFoundation::OvVec2<double>>& polygon,
                                     const OvFoundation::OvVec2<double>& point)
{
  const size_t n = polygon.size();
  // An outline with a vertex that is not a finite point bounds nothing, and a point that is
  // not finite is in no outline.
  if (!std::isfinite(point.x) || !std::isfinite(point.y))
    return false;
  for (const OvFoundation::OvVec2<double>& vertex : polygon)
    if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y))
      return false;
  // On an edge between its two ends: the edge's half turn would count with a sign that
  // depends on the winding, so the point is taken as inside for either winding.
  // The two vectors of an edge are scaled together by a power of two, which keeps the signs and
  // the zeros of their products exactly and keeps the products of huge outlines finite.
  const auto fromPoint = [](const OvFoundation::OvVec2<double>& from, const OvFoundation::OvVec2<double>& to,
                            const OvFoundation::OvVec2<double>& origin, OvFoundation::OvVec3<double>& a,
                            OvFoundation::OvVec3<double>& b) {
    a = OvFoundation::OvVec3<double>(from.x - origin.x, from.y - origin.y, 0.0);
    b = OvFoundation::OvVec3<double>(to.x - origin.x, to.y - origin.y, 0.0);
    const double largest = std::max(std::max(std::fabs(a.x), std::fabs(a.y)), std::max(std::fabs(b.x), std::fabs(b.y)));
    if (largest > 0.0) {
      const double scale = unitScale(largest);
      a = a * scale;
      b = b * scale;
    }
  };
  OvFoundation::OvVec3<double> a, b;
  for (size_t i = 0; i < n; ++i) {
    fromPoint(polygon[i], polygon[(i + 1) % n], point, a, b);
    if (a.x * b.y - a.y * b.x == 0.0 && a.x * b.x + a.y * b.y < 0.0)
      return true;
  }
  // A point within the null length of a vertex stands at that vertex (the edges meeting there
  // add nothing), and is judged from the vertex itself: the sum is then the angle of the
  // corner, and a right angle, as at every corner of an axis-aligned outline, is not left to
  // the rounding of that sum. It counts as inside, as the edges do.
  OvFoundation::OvVec2<double> at = point;
  bool atVertex = false;
  double nearest = cNullLength2;
  for (const OvFoundation::OvVec2<double>& vertex : polygon) {
    const double dx = vertex.x - point.x;
    const double dy = vertex.y - point.y;
    const double d2 = dx * dx + dy * dy;
    if (d2 < nearest) {
      nearest = d2;
      at = vertex;
      atVertex = true;
    }
  }
  double sum = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const OvFoundation::OvVec2<double>& from = polygon[i];
    const OvFoundation::OvVec2<double>& to = polygon[(i + 1) % n];
    // Null vectors are judged at their own size, before the scale.
    const OvFoundation::OvVec3<double> unscaledA(from.x - at.x, from.y - at.y, 0.0);
    const OvFoundation::OvVec3<double> unscaledB(to.x - at.x, to.y - at.y, 0.0);
    if (isNullVector(unscaledA) || isNullVector(unscaledB))
      continue;
    fromPoint(from, to, at, a, b);
    const double alpha = angleBetweenNonNull(a, b);
    if (std::fabs(alpha) > cAngleEpsilon) {
      if (a.x * b.y - a.y * b.x < 0.0)
        sum += alpha;
      else
        sum -= alpha;
    }
  }
  const double quarterTurn = 1.5707963267948966;
  return std::fabs(sum) > (atVertex ? quarterTurn - cCornerTolerance : quarterTurn);
}

namespace {

// Scripts and editors reach the supports and the plantable objects by index: an index not
// below the count fails the call instead of reaching the members, which assert on it.
bool isSupportIndex(const OvPlanter& planter, unsigned int index)
{
  return index < planter.getNbSupports();
}

bool isSupportIndexToSet(const OvPlanter& planter, OvNodeInterface* /*support*/, unsigned int index)
{
  return isSupportIndex(planter, index);
}

bool isPlantableObjectIndex(const OvPlanter& planter, unsigned int index)
{
  return index < planter.getNbPlantableObjects();
}

bool isPlantableObjectIndexToSet(const OvPlanter& planter, OvFoundation::OvObject* /*object*/, unsigned int index)
{
  return isPlantableObjectIndex(planter, index);
}

} // namespace

OV_CLASS_DEFINITION(OvPlanter, "OvPlanter", OvFoundation::OvObject, 0)
{
  typedef OvPlanter P;
  typedef OvFoundation::OvMethod M;
  const M* getSupport = block.guardedAdaptedMethod(
      "getSupport", +[](const P& planter, unsigned int index) { return planter.getSupport(index); }, &isSupportIndex);
  const M* setSupport = block.guardedMethod("setSupport", &P::setSupport, &isSupportIndexToSet);
  const M* editSupport = block.guardedAdaptedMethod(
      "editSupport", +[](P& planter, unsigned int index) { return planter.editSupport(index); }, &isSupportIndex);
  const M* getNbSupports = block.method("getNbSupports", &P::getNbSupports);
  const M* insertSupport = block.method("insertSupport", &P::insertSupport);
  const M* removeSupport = block.method("removeSupport", &P::removeSupport);
  block.method("clearSupports", &P::clearSupports);
  const M* getNormalConstraintAxis = block.method("getNormalConstraintAxis", &P::getNormalConstraintAxis);
  const M* setNormalConstraintAxis = block.method("setNormalConstraintAxis", &P::setNormalConstraintAxis);
  const M* getNormalConstraintCeil = block.method("getNormalConstraintCeil", &P::getNormalConstraintCeil);
  const M* setNormalConstraintCeil = block.method("setNormalConstraintCeil", &P::setNormalConstraintCeil);
  block.method("setNormalConstraint", &P::setNormalConstraint);
  const M* getPlantableObject = block.guardedAdaptedMethod(
      "getPlantableObject", +[](const P& planter, unsigned int index) { return planter.getPlantableObject(index); },
      &isPlantableObjectIndex);
  const M* setPlantableObject =
      block.guardedMethod("setPlantableObject", &P::setPlantableObject, &isPlantableObjectIndexToSet);
  const M* getNbPlantableObjects = block.method("getNbPlantableObjects", &P::getNbPlantableObjects);
  const M* insertPlantableObject = block.method("insertPlantableObject", &P::insertPlantableObject);
  const M* removePlantableObject = block.method("removePlantableObject", &P::removePlantableObject);
  const M* getDensity = block.method("getDensity", &P::getDensity);
  const M* setDensity = block.method("setDensity", &P::setDensity);
  block.method("processPlant", &P::processPlant);
  block.method("getPlantedElements", &P::getPlantedElements);
  block.method("editPlantedElements", &P::editPlantedElements);
  block.method("clearPlantedElements", &P::clearPlantedElements);
  block.attribute("NormalConstraintAxis", getNormalConstraintAxis, setNormalConstraintAxis);
  block.attribute("NormalConstraintCeil", getNormalConstraintCeil, setNormalConstraintCeil);
  block.attribute("Density", getDensity, setDensity);
  block.container("Supports", getSupport, setSupport, editSupport, getNbSupports, insertSupport, removeSupport);
  block.container("PlantableObjects", getPlantableObject, setPlantableObject, nullptr, getNbPlantableObjects,
                  insertPlantableObject, removePlantableObject);
}

} // namespace OvScene
