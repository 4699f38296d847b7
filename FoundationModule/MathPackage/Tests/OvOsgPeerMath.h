#pragma once

// What the maths tests beside OpenSceneGraph share: the values carried across and the
// comparisons. OpenSceneGraph's matrices act on row vectors (v' = v·M), the engine's on column
// vectors (v' = M·v): element (r, c) here is element (c, r) there.

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"

#include <gtest/gtest.h>

#include <osg/Matrixd>
#include <osg/Quat>
#include <osg/Vec3d>

#include <algorithm>
#include <cmath>

namespace OvFoundation {
namespace OsgPeer {

inline osg::Matrixd toOsg(const OvMat4<double>& m)
{
  osg::Matrixd o;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      o(c, r) = m(r, c);
  return o;
}

inline OvMat4<double> fromOsg(const osg::Matrixd& o)
{
  OvMat4<double> m;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      m(r, c) = o(c, r);
  return m;
}

inline osg::Vec3d toOsg(const OvVec3<double>& v)
{
  return osg::Vec3d(v.x, v.y, v.z);
}

inline osg::Quat toOsg(const OvQuat<double>& q)
{
  return osg::Quat(q.x, q.y, q.z, q.w);
}

// Equal within a tolerance relative to the larger magnitude (absolute below 1).
inline bool isNear(double a, double b, double tolerance)
{
  if (a == b)
    return true;
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= tolerance * scale;
}

inline ::testing::AssertionResult matricesAgree(const OvMat4<double>& ours, const osg::Matrixd& theirs,
                                                double tolerance)
{
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      if (!isNear(ours(r, c), theirs(c, r), tolerance))
        return ::testing::AssertionFailure()
               << "element (" << r << ", " << c << "): ours " << ours(r, c) << ", OpenSceneGraph's " << theirs(c, r);
  return ::testing::AssertionSuccess();
}

// Each component within the tolerance relative to the larger vector.
inline ::testing::AssertionResult vectorsAgree(const OvVec3<double>& ours, const osg::Vec3d& theirs, double tolerance)
{
  double scale = 1.0;
  for (unsigned k = 0; k < 3; ++k)
    scale = std::max({scale, std::fabs(ours[k]), std::fabs(theirs[k])});
  for (unsigned k = 0; k < 3; ++k)
    if (!(std::fabs(ours[k] - theirs[k]) <= tolerance * scale) && !(ours[k] == theirs[k]))
      return ::testing::AssertionFailure()
             << "component " << k << ": ours (" << ours.x << ", " << ours.y << ", " << ours.z << "), OpenSceneGraph's ("
             << theirs.x() << ", " << theirs.y() << ", " << theirs.z() << ")";
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult quaternionsAgree(const OvQuat<double>& ours, const osg::Quat& theirs,
                                                   double tolerance)
{
  for (unsigned k = 0; k < 4; ++k)
    if (!isNear(ours[k], theirs[k], tolerance))
      return ::testing::AssertionFailure() << "component " << k << ": ours (" << ours.x << ", " << ours.y << ", "
                                           << ours.z << ", " << ours.w << "), OpenSceneGraph's (" << theirs.x() << ", "
                                           << theirs.y() << ", " << theirs.z() << ", " << theirs.w() << ")";
  return ::testing::AssertionSuccess();
}

// A quaternion and its negation are the same rotation.
inline ::testing::AssertionResult rotationsAgree(const OvQuat<double>& ours, const osg::Quat& theirs, double tolerance)
{
  if (quaternionsAgree(ours, theirs, tolerance))
    return ::testing::AssertionSuccess();
  return quaternionsAgree(ours, -theirs, tolerance);
}

// The matrix that scales, then turns, then moves.
inline OvMat4<double> trs(const OvVec3<double>& t, const OvQuat<double>& q, const OvVec3<double>& s)
{
  OvMat4<double> m;
  m.setTranslationRotationScale(t, q, s);
  return m;
}

} // namespace OsgPeer
} // namespace OvFoundation
