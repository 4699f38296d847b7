/*
 * Checks, for float and double, that a polygon stores its corners as given and that edits show
 * when it is read back. The first test builds the same polygon by four routes and holds each
 * result against one corner list. The second changes corners through the setter and through the
 * index operator, then empties the polygon.
 */
#include "MathPackage/OvPolygon3.h"

#include <gtest/gtest.h>

#include <vector>

using OvFoundation::OvPolygon3;
using OvFoundation::OvVec3;

template <class T> class OvPolygon3Test : public ::testing::Test
{
};
typedef ::testing::Types<float, double> OvPolygon3Types;
TYPED_TEST_SUITE(OvPolygon3Test, OvPolygon3Types);

TYPED_TEST(OvPolygon3Test, KeepsItsCornersInOrderAsGiven)
{
  typedef OvVec3<TypeParam> V;
  // The last corner repeats the second, so a polygon that dropped duplicates would report 3 points
  // instead of 4.
  const std::vector<V> corners = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(1, 0, 0)};
  struct Case
  {
    const char* name;
    OvPolygon3<TypeParam> polygon;
  };
  OvPolygon3<TypeParam> added;
  for (const V& p : corners)
    added.addPoint(p);
  OvPolygon3<TypeParam> set;
  set.setPoints(corners);
  const Case cases[] = {{"from a vector", OvPolygon3<TypeParam>(corners)},
                        {"from a list", {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(1, 0, 0)}},
                        {"point by point", added},
                        {"set at once", set}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A repeated point stays: the polygon does not clean its input.
    ASSERT_EQ(4u, c.polygon.getNbPoints());
    EXPECT_FALSE(c.polygon.isEmpty());
    for (unsigned i = 0; i < 4; ++i) {
      EXPECT_EQ(corners[i], c.polygon[i]);
      EXPECT_EQ(corners[i], c.polygon.getPoint(i));
    }
    EXPECT_EQ(corners, c.polygon.getPoints());
    EXPECT_EQ(cases[0].polygon, c.polygon);
  }
}

TYPED_TEST(OvPolygon3Test, EditsAndEmpties)
{
  typedef OvVec3<TypeParam> V;
  OvPolygon3<TypeParam> polygon = {V(0, 0, 0), V(2, 0, 0), V(0, 2, 0)};
  // The copy must hold its own points: if the edits below reached it too, the inequality check
  // would fail.
  const OvPolygon3<TypeParam> before = polygon;
  polygon.setPoint(1, V(3, 0, 0));
  polygon[2].z = 5;
  EXPECT_EQ(V(3, 0, 0), polygon[1]);
  EXPECT_EQ(V(0, 2, 5), polygon.getPoint(2));
  EXPECT_NE(before, polygon);
  polygon.clear();
  EXPECT_TRUE(polygon.isEmpty());
  EXPECT_EQ(0u, polygon.getNbPoints());
  EXPECT_EQ(OvPolygon3<TypeParam>(), polygon);
}
