#include "MeshPackage/OvMeshBox.h"
#include "MeshPackage/OvMeshCone.h"
#include "MeshPackage/OvMeshExtrusion.h"
#include "MeshPackage/OvMeshGrid.h"
#include "MeshPackage/OvMeshSphere.h"
#include "MeshPackage/OvMeshTorus.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

typedef OvMesh_<float> Mesh;
typedef OvMesh_<double> MeshD;

const unsigned int cMost = std::numeric_limits<unsigned int>::max();

template <class M> void expectNothingBuilt(const M& mesh)
{
  EXPECT_TRUE(mesh.getPoints().empty());
  EXPECT_TRUE(mesh.getPointsIndices().empty());
  EXPECT_TRUE(mesh.getPolygons().empty());
  EXPECT_EQ(mesh.getNbVertices(), 0u);
}

std::string refusal(const char* function)
{
  return std::string("OvFoundation::") + function + ": the counts given make more points than one mesh can index.";
}

} // namespace

TEST(OvMeshShapeCountsTest, CountsPastWhatOneMeshCanIndexAreReportedAndBuildNothing)
{
  // Counts whose points or corners pass the 32-bit indices: worked through they would wrap the
  // indices round (or never finish); each is refused at once under the generator's name.
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  reports.install(8);
  const OvVec3f base(0, 0, 0), top(0, 1, 0);
  const OvVec3<double> based(0, 0, 0), topd(0, 1, 0);
  const OvVec2f a(0, 0), b(1, 1);
  const OvVec2<double> ad(0, 0), bd(1, 1);
  struct Row
  {
    const char* function;
    std::function<void()> build; // checks that nothing was built
  };
  const Row rows[] = {
      {"createBox", [] { expectNothingBuilt(createBox(1, 1, 1, cMost, 1, 1, true)); }},
      // 2·(nx + ny) + 4 wraps round to 4 in 32 bits.
      {"createBoxd", [] { expectNothingBuilt(createBoxd(1, 1, 1, 0x80000000u, 0x7FFFFFFEu, 1, true)); }},
      {"createBox", [] { expectNothingBuilt(createBox(1, 1, 1, 1, 1, cMost, false)); }},
      {"createCone",
       [&] { expectNothingBuilt(createCone(base, 1, top, 0.5f, cMost, 1, 1, 1, true, true, true, true)); }},
      {"createConed",
       [&] { expectNothingBuilt(createConed(based, 1, topd, 0.5, 4, cMost, 1, 1, true, true, true, true)); }},
      {"createCylinder",
       [&] { expectNothingBuilt(createCylinder(base, top, 1, 4, 1, cMost, true, true, true, true)); }},
      {"createCylinderd",
       [&] { expectNothingBuilt(createCylinderd(based, topd, 1, 70000, 70000, 1, false, true, true, true)); }},
      {"createPyramid", [&] { expectNothingBuilt(createPyramid(base, 1, top, cMost, 1, true)); }},
      {"createPyramidd", [&] { expectNothingBuilt(createPyramidd(based, 1, topd, 1, cMost, false)); }},
      {"createSphere", [] { expectNothingBuilt(createSphere(1, 70000, 70000, true)); }},
      {"createSphered", [] { expectNothingBuilt(createSphered(1, 4, cMost, false)); }},
      {"createGeodesicSphere", [] { expectNothingBuilt(createGeodesicSphere(1, 16)); }},
      {"createGeodesicSphered", [] { expectNothingBuilt(createGeodesicSphered(1, cMost)); }},
      {"createTorus", [] { expectNothingBuilt(createTorus(1, 2, cMost, 2, true)); }},
      {"createTorusd", [] { expectNothingBuilt(createTorusd(1, 2, 3, cMost, false)); }},
      {"createGrid", [&] { expectNothingBuilt(createGrid(a, b, cMost, 1, true)); }},
      // 2·(nx + ny) wraps round to 2 in 32 bits.
      {"createGridd", [&] { expectNothingBuilt(createGridd(ad, bd, 0x80000000u, 1, false)); }},
      {"createPlane", [&] { expectNothingBuilt(createPlane(a, b, 70000, 70000, true)); }},
      {"createPlaned", [&] { expectNothingBuilt(createPlaned(ad, bd, cMost, 0, false)); }},
      {"createExtrusionFlatSubdiv",
       [] {
         // The largest count: d + 1 is no longer 0 in 32 bits, and the path it makes is refused.
         Mesh mesh;
         EXPECT_FALSE(
             createExtrusionFlatSubdiv(mesh, {{0, 0, 0}, {1, 0, 0}}, cMost, {{0, 0}, {1, 0}}, 0, OvVec3f(0, 1, 0)));
         expectNothingBuilt(mesh);
       }},
      {"createExtrusionFlatSubdivd",
       [] {
         MeshD mesh;
         EXPECT_FALSE(createExtrusionFlatSubdivd(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 1000000000u, {{0, 0}, {1, 0}},
                                                 0, OvVec3<double>(0, 1, 0)));
         expectNothingBuilt(mesh);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.function);
    row.build();
    EXPECT_EQ(reports.take(), std::vector<std::string>{refusal(row.function)});
  }

  // Below the limit nothing is reported, and a section too short for a surface refuses the
  // subdivided path before making it.
  EXPECT_GT(createPlane(a, b, 300, 200, false).getNbVertices(), 0u);
  EXPECT_GT(createGeodesicSphere(1, 5).getNbVertices(), 0u);
  Mesh shortSection;
  EXPECT_FALSE(createExtrusionFlatSubdiv(shortSection, {{0, 0, 0}, {1, 0, 0}}, cMost, {{0, 0}}, 0, OvVec3f(0, 1, 0)));
  expectNothingBuilt(shortSection);
  EXPECT_TRUE(reports.take().empty());
}
