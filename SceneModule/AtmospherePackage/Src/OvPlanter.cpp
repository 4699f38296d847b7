#include "AtmospherePackage/OvPlanter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace OvScene {

namespace {
const double cNullLength2 = 1e-12;
const double cAngleEpsilon = 2.220446049250313e-16;

bool isNullVector(const OvFoundation::OvVec3<double>& v)
{
  return v.x * v.x + v.y * v.y + v.z * v.z < cNullLength2;
}
bool hasNaN(const OvFoundation::OvVec3<double>& v)
{
  return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}
bool isUsable(double determinant)
{
  return std::isfinite(determinant) && std::fabs(determinant) > cAngleEpsilon;
}
// The unsigned angle between two vectors; 0 when either is null.
double angleBetween(const OvFoundation::OvVec3<double>& a, const OvFoundation::OvVec3<double>& b)
{
  if (isNullVector(a) || isNullVector(b))
    return 0.0;
  const double cosine = a.dot(b) / std::sqrt(a.dot(a) * b.dot(b));
  return std::acos(std::max(-1.0, std::min(1.0, cosine)));
}
} // namespace

OvFoundation::OvPlane<double> OvPlanter::estimatePlane(const std::vector<OvFoundation::OvVec3<double>>& points,
                                                       OvPlaneEstimationAlgo algo)
{
  if (points.size() < 3)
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
  double sxx = 0, sxy = 0, sx = 0, syy = 0, sy = 0, sxz = 0, syz = 0, sz = 0;
  for (const OvFoundation::OvVec3<double>& p : points) {
    sxx += p.x * p.x;
    sxy += p.x * p.y;
    sx += p.x;
    syy += p.y * p.y;
    sy += p.y;
    sxz += p.x * p.z;
    syz += p.y * p.z;
    sz += p.z;
  }
  const double n = double(points.size());
  // A = ((sxx, sxy, sx), (sxy, syy, sy), (sx, sy, n)), solved by Cramer's rule.
  const double determinant = sxx * (syy * n - sy * sy) - sxy * (sxy * n - sy * sx) + sx * (sxy * sy - syy * sx);
  if (isUsable(determinant)) {
    const double a = (sxz * (syy * n - sy * sy) - sxy * (syz * n - sy * sz) + sx * (syz * sy - syy * sz)) / determinant;
    const double b = (sxx * (syz * n - sz * sy) - sxz * (sxy * n - sy * sx) + sx * (sxy * sz - syz * sx)) / determinant;
    const double c =
        (sxx * (syy * sz - syz * sy) - sxy * (sxy * sz - syz * sx) + sxz * (sxy * sy - syy * sx)) / determinant;
    return OvFoundation::OvPlane<double>(a, b, -1.0, -c);
  }
  const double d = n * sxx - sx * sx;
  if (isUsable(d)) {
    const double m = (n * sxy - sx * sy) / d;
    const double k = (sxx * sy - sx * sxy) / d;
    return OvFoundation::OvPlane<double>(m, -1.0, 0.0, -k);
  }
  return OvFoundation::OvPlane<double>(1.0, 0.0, 0.0, sx / n);
}

bool OvPlanter::isPointInsidePolygon(const std::vector<OvFoundation::OvVec2<double>>& polygon,
                                     const OvFoundation::OvVec2<double>& point)
{
  double sum = 0.0;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const OvFoundation::OvVec2<double>& from = polygon[i];
    const OvFoundation::OvVec2<double>& to = polygon[(i + 1) % n];
    const OvFoundation::OvVec3<double> a(from.x - point.x, from.y - point.y, 0.0);
    const OvFoundation::OvVec3<double> b(to.x - point.x, to.y - point.y, 0.0);
    const double alpha = angleBetween(a, b);
    if (std::fabs(alpha) > cAngleEpsilon) {
      if (a.x * b.y - a.y * b.x < 0.0)
        sum += alpha;
      else
        sum -= alpha;
    }
  }
  return std::fabs(sum) > 1.5707963267948966;
}

} // namespace OvScene
