#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"

#include <cmath>

namespace OvScene {
namespace Detail {

// Whether `direction` has a part across `normal`, that is, it is neither null nor along it.
inline bool isAcross(const OvFoundation::OvVec3<double>& direction, const OvFoundation::OvVec3<double>& normal)
{
  const double across = direction.cross(normal).getLength();
  return std::isfinite(across) && across > 1e-9 * direction.getLength() * normal.getLength();
}

// The local length of one world unit along a decal's side, normal and direction, in that
// order, through `inverse` (the inverse of the world frame of the node that receives the
// decal): a frame stretched unequally along its own axes shortens each axis of the decal by
// the stretch of the axis it lies along, not by the stretch of the axis of the same index. An
// axis without length (a direction along the normal) takes the component of `scale` (the
// scale decomposed from `inverse`) of the same index instead, and so does every axis when
// `inverse` is the identity.
inline OvFoundation::OvVec3<double> decalAxisLengths(const OvFoundation::OvMat4<double>& inverse,
                                                     const OvFoundation::OvVec3<double>& direction,
                                                     const OvFoundation::OvVec3<double>& normal,
                                                     const OvFoundation::OvVec3<double>& scale)
{
  typedef OvFoundation::OvVec3<double> Vec;
  if (inverse.isIdentity())
    return scale;
  const Vec n = normal.normalized();
  const Vec d = n.cross(direction).cross(n).normalized();
  const Vec axes[3] = {d.cross(n), n, d};
  Vec lengths;
  for (unsigned i = 0; i < 3; ++i) {
    Vec local;
    inverse.transformVector(axes[i], local);
    const double length = local.getLength();
    lengths[i] = axes[i].getLength() > 0.0 && std::isfinite(length) && length > 0.0 ? length : scale[i];
  }
  return lengths;
}

} // namespace Detail
} // namespace OvScene
