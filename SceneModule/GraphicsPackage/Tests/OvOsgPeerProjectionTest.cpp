// Projections and viewpoints set beside OpenSceneGraph's matrix builders for the same inputs.
// Its matrices act on row vectors: element (r, c) here is element (c, r) there. Its view
// matrix (lookAt) carries the world into the eye, the inverse of a viewpoint's matrix, which
// places the camera in the world. Its field of view is in degrees, the projection's in radians.
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "MathPackage/OvFrustum.h"

#include <gtest/gtest.h>

#ifdef OV_TEST_WITH_OSG
#include "MathPackage/Tests/OvOsgPeerMath.h"

#include <osg/Matrixd>
#include <osg/Polytope>
#endif

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerProjectionTestCases {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerProjectionTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using namespace OvGraphics;
using OvFoundation::OvFrustum;
using OvFoundation::OvMat4;
using OvFoundation::OvPlane;
using OvFoundation::OvVec3;
using OvFoundation::OsgPeer::isNear;
using OvFoundation::OsgPeer::matricesAgree;
using OvFoundation::OsgPeer::toOsg;

const double cPi = 3.14159265358979323846;

struct Values
{
  const char* name;
  double left, right, bottom, top, nearDistance, farDistance;
};

std::string rowName(const ::testing::TestParamInfo<Values>& info)
{
  return info.param.name;
}

const std::vector<Values> cFrusta = {
    {"Centred", -1, 1, -0.75, 0.75, 1, 100},
    {"OffCentre", -1, 3, -2, 1, 1, 9},
    {"DefaultLike", -0.04, 0.04, -0.04, 0.04, 0.1, 1000},
    {"DeepRange", -1e-3, 1e-3, -5e-4, 5e-4, 1e-3, 1e7},
    {"Wide", -500, 500, -250, 250, 10, 20},
    {"FarBeforeNear", -1, 1, -1, 1, 50, 5},
    {"AroundTheEye", -2, 2, -1, 1, -10, 10},
};

class OvOsgPeerProjectionTest : public ::testing::TestWithParam<Values>
{
};

// The OpenGL frustum and box matrices are OpenSceneGraph's, and the six values read back from
// either matrix set directly are those its getFrustum and getOrtho read back.
TEST_P(OvOsgPeerProjectionTest, MatricesAndTheValuesReadBackAgreeWithOsg)
{
  const Values& v = GetParam();
  struct Kind
  {
    OvProjection::OvProjectionType type;
    osg::Matrixd theirs;
  };
  const Kind kinds[] = {
      {OvProjection::ePerspective,
       osg::Matrixd::frustum(v.left, v.right, v.bottom, v.top, v.nearDistance, v.farDistance)},
      {OvProjection::eOrthographic,
       osg::Matrixd::ortho(v.left, v.right, v.bottom, v.top, v.nearDistance, v.farDistance)},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.type == OvProjection::ePerspective ? "perspective" : "orthographic");
    OvProjection projection;
    if (kind.type == OvProjection::ePerspective)
      projection.setPerspectiveFrustum(v.left, v.right, v.bottom, v.top, v.nearDistance, v.farDistance);
    else
      projection.setOrthographicFrustum(v.left, v.right, v.bottom, v.top, v.nearDistance, v.farDistance);
    EXPECT_TRUE(matricesAgree(projection.getMatrix(), kind.theirs, 1e-15));

    OvProjection fromMatrix;
    fromMatrix.setMatrix(projection.getMatrix());
    double left = 0, right = 0, bottom = 0, top = 0, nearDistance = 0, farDistance = 0;
    const bool isRead = kind.type == OvProjection::ePerspective
                            ? kind.theirs.getFrustum(left, right, bottom, top, nearDistance, farDistance)
                            : kind.theirs.getOrtho(left, right, bottom, top, nearDistance, farDistance);
    ASSERT_TRUE(isRead);
    EXPECT_EQ(fromMatrix.getProjectionType(), kind.type);
    const double tolerance = 1e-9;
    EXPECT_TRUE(isNear(fromMatrix.getLeft(), left, tolerance)) << fromMatrix.getLeft() << " " << left;
    EXPECT_TRUE(isNear(fromMatrix.getRight(), right, tolerance)) << fromMatrix.getRight() << " " << right;
    EXPECT_TRUE(isNear(fromMatrix.getBottom(), bottom, tolerance)) << fromMatrix.getBottom() << " " << bottom;
    EXPECT_TRUE(isNear(fromMatrix.getTop(), top, tolerance)) << fromMatrix.getTop() << " " << top;
    EXPECT_TRUE(isNear(fromMatrix.getNear(), nearDistance, tolerance)) << fromMatrix.getNear() << " " << nearDistance;
    EXPECT_TRUE(isNear(fromMatrix.getFar(), farDistance, tolerance)) << fromMatrix.getFar() << " " << farDistance;
  }
}

// The view-space frustum of the projection is the unit cube of clip space carried back through
// the projection, as OpenSceneGraph's culling builds it: the same six planes, normals inward.
// Its planes come left, right, bottom, top, near, far; the frustum's near, far, left, right,
// bottom, top; its d is minus the offset.
TEST_P(OvOsgPeerProjectionTest, TheViewFrustumIsOsgsUnitFrustumThroughTheProjection)
{
  const Values& v = GetParam();
  if (v.farDistance < v.nearDistance)
    GTEST_SKIP() << "a far plane before the near one turns the clip cube inside out";
  for (OvProjection::OvProjectionType type : {OvProjection::ePerspective, OvProjection::eOrthographic}) {
    SCOPED_TRACE(type == OvProjection::ePerspective ? "perspective" : "orthographic");
    // A perspective whose near plane is not in front of the eye divides by a depth of either
    // sign: its clip cube is no frustum.
    if (type == OvProjection::ePerspective && !(v.nearDistance > 0))
      continue;
    OvProjection projection;
    if (type == OvProjection::ePerspective)
      projection.setPerspectiveFrustum(v.left, v.right, v.bottom, v.top, v.nearDistance, v.farDistance);
    else
      projection.setOrthographicFrustum(v.left, v.right, v.bottom, v.top, v.nearDistance, v.farDistance);
    OvFrustum<double> ours;
    projection.getFrustum(ours);
    osg::Polytope theirs;
    theirs.setToUnitFrustum();
    theirs.transformProvidingInverse(toOsg(projection.getMatrix()));
    const osg::Polytope::PlaneList& planes = theirs.getPlaneList();
    ASSERT_EQ(planes.size(), 6u);
    const unsigned theirSlot[6] = {4, 5, 0, 1, 2, 3};
    for (unsigned k = 0; k < 6; ++k) {
      SCOPED_TRACE("plane " + std::to_string(k));
      const OvPlane<double>& plane = ours.getPlane(int(k));
      const osg::Plane& other = planes[theirSlot[k]];
      const double tolerance = 1e-6;
      EXPECT_TRUE(isNear(plane.getNormal().x, other[0], tolerance)) << plane.getNormal().x << " " << other[0];
      EXPECT_TRUE(isNear(plane.getNormal().y, other[1], tolerance)) << plane.getNormal().y << " " << other[1];
      EXPECT_TRUE(isNear(plane.getNormal().z, other[2], tolerance)) << plane.getNormal().z << " " << other[2];
      EXPECT_TRUE(isNear(plane.getOffset(), -other[3], tolerance)) << plane.getOffset() << " " << -other[3];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Frusta, OvOsgPeerProjectionTest, ::testing::ValuesIn(cFrusta), rowName);

// A centred frustum from a vertical field of view and an aspect ratio is osg's perspective.
TEST(OvOsgPeerProjectionTest, FieldOfViewFrustaAgreeWithOsgPerspective)
{
  struct Row
  {
    const char* name;
    double fovY, aspect, nearDistance, farDistance;
  };
  const std::vector<Row> rows = {
      {"Sixty", cPi / 3, 4.0 / 3.0, 0.1, 1000},
      {"Narrow", 1e-4, 1, 1, 1e6},
      {"Wide", 3.0, 2.5, 0.5, 50},
      {"Tall", 1.2, 0.25, 2, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProjection projection;
    projection.setPerspective(row.fovY, row.aspect, row.nearDistance, row.farDistance);
    const osg::Matrixd theirs =
        osg::Matrixd::perspective(row.fovY * 180.0 / cPi, row.aspect, row.nearDistance, row.farDistance);
    EXPECT_TRUE(matricesAgree(projection.getMatrix(), theirs, 1e-12));
    double fovY = 0, aspect = 0, nearDistance = 0, farDistance = 0;
    ASSERT_TRUE(theirs.getPerspective(fovY, aspect, nearDistance, farDistance));
    EXPECT_NEAR(projection.getVerticalFov(), fovY * cPi / 180.0, 1e-9);
    EXPECT_NEAR(projection.getAspectRatio(), aspect, 1e-9);
  }
}

// The inverse of a viewpoint placed by lookAt is OpenSceneGraph's view matrix for the same eye,
// target and up direction, an up direction not square to the line of sight included.
TEST(OvOsgPeerProjectionTest, ALookAtViewpointIsTheInverseOfOsgsViewMatrix)
{
  struct Row
  {
    const char* name;
    OvVec3<double> eye, center, up;
  };
  const std::vector<Row> rows = {
      {"DownMinusZ", {0, 0, 5}, {0, 0, 0}, {0, 1, 0}},
      {"Oblique", {3, 4, -2}, {-1, 0.5, 6}, {0, 1, 0}},
      {"UpNotSquare", {1, 2, 3}, {4, -5, 6}, {0.3, 1, 0.2}},
      {"LongUp", {0, 10, 0}, {0, 0, 0.001}, {0, 0, -7}},
      {"FarAway", {1e9, -2e9, 3e9}, {1e9 + 1, -2e9, 3e9 - 1}, {0, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvViewpoint* viewpoint = OvViewpoint::create();
    viewpoint->addReference();
    viewpoint->lookAt(row.eye, row.center, row.up);
    const osg::Matrixd theirs = osg::Matrixd::lookAt(osg::Vec3d(row.eye.x, row.eye.y, row.eye.z),
                                                     osg::Vec3d(row.center.x, row.center.y, row.center.z),
                                                     osg::Vec3d(row.up.x, row.up.y, row.up.z));
    EXPECT_TRUE(matricesAgree(viewpoint->getInverseMatrix(), theirs, 1e-12));
    EXPECT_TRUE(matricesAgree(viewpoint->getMatrix(), osg::Matrixd::inverse(theirs), 1e-12));
    viewpoint->removeReference();
    viewpoint->destroy(true);
  }
}

#endif

} // namespace OvOsgPeerProjectionTestCases
