#include "MeshPackage/OvMeshBox.h"
#include "MeshPackage/OvMeshCone.h"
#include "MeshPackage/OvMeshSphere.h"
#include "MeshPackage/OvMeshTorus.h"
#include "MeshToolsPackage/OvMeshConversion.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "MeshToolsPackage/OvPrimitiveStrips.h"
#include "MeshToolsPackage/OvPrimitiveTools.h"
#include "MeshToolsPackage/OvTangentSpace.h"
#include "MeshToolsPackage/OvTootlelizer.h"
#include "MeshToolsPackage/Tests/OvMeshToolsTestSupport.h"
#include "ResourcePackage/OvAttributeArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

// Generated shapes taken through the tools a program chains: into a primitive, back into a mesh,
// into strips, through vertex-cache ordering. Every step has to draw the shape's triangles, each
// once and wound as before, with indices past 65535 kept whole.
namespace OvShapePipelineTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

class OvShapePipelineTest : public OvMeshToolsTest
{
};

// The shape's own triangles by position, as drawnTriangles gives those of a primitive.
std::vector<std::array<float, 9>> meshTriangles(const OvMesh_<float>& mesh)
{
  std::vector<std::array<float, 9>> out;
  const auto& p = mesh.getPointsBuffer();
  const std::vector<uint32_t>& idx = mesh.getTesselatedIndices();
  auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
    std::array<std::array<float, 3>, 3> t = {
        {{p[a].x, p[a].y, p[a].z}, {p[b].x, p[b].y, p[b].z}, {p[c].x, p[c].y, p[c].z}}};
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
      return;
    const size_t first = size_t(std::min_element(t.begin(), t.end()) - t.begin());
    std::array<float, 9> row{};
    for (size_t k = 0; k < 3; ++k)
      std::copy(t[(first + k) % 3].begin(), t[(first + k) % 3].end(), row.begin() + 3 * k);
    out.push_back(row);
  };
  for (const auto& set : mesh.getTesselatedPolygons()) {
    EXPECT_EQ(set.mType, OvMesh_<float>::eTriangleStrip);
    for (uint32_t k = 0; k < set.mNumber; ++k) {
      const uint32_t s = set.mStartIndex + k;
      if (k % 2 == 0)
        add(idx[s], idx[s + 1], idx[s + 2]);
      else
        add(idx[s + 1], idx[s], idx[s + 2]);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct Step
{
  const char* name;
  std::function<bool(OvPrimitive*)> run;
};

// Each tool a program runs on a converted shape, after the conversion alone.
const std::vector<Step>& toolSteps()
{
  static const std::vector<Step> steps = {

      {"conversion alone", [](OvPrimitive*) { return true; }},
      {"strips", [](OvPrimitive* p) { return stripifyPrimitive(p); }},
      {"kit strips, stitched, remapped",
       [](OvPrimitive* p) { return NVstripifyPrimitive(p, true, 16, true, 0, false); }},
      {"kit lists", [](OvPrimitive* p) { return NVstripifyPrimitive(p, false, 16, true, 0, true); }},
      {"vertex-cache order",
       [](OvPrimitive* p) {
         OvTootlelizer tootlelizer;
         return tootlelizer.tootlelize(p);
       }},
      {"vertex-cache order, vertices kept in place",
       [](OvPrimitive* p) {
         OvTootlelizer tootlelizer;
         OvTootlelizer::OvTootleSettings settings;
         settings.mOptimizeVertexMemory = false;
         tootlelizer.setSettings(settings);
         return tootlelizer.tootlelize(p);
       }},
  };
  return steps;
}

TEST_F(OvShapePipelineTest, EveryToolDrawsTheTrianglesOfAShapePastSixteenBitIndices)
{
  // 210 strips of 2 x 161 corners: 67,620 vertices, none merged.
  const OvMesh_<float> torus = createTorus(0.5f, 2, 160, 210, true);
  ASSERT_GT(torus.getNbVertices(), 65536u);
  const auto expected = meshTriangles(torus);
  ASSERT_EQ(expected.size(), 210u * 320u);

  for (const Step& step : toolSteps()) {
    SCOPED_TRACE(step.name);
    OvPrimitiveHolder primitive(createPrimitive(torus, nullptr, nullptr, 0xFFFFFFFFu, true));
    ASSERT_NE(primitive.get(), nullptr);
    ASSERT_TRUE(step.run(primitive.get()));
    ASSERT_NE(primitive->getIndexBuffer(), nullptr);
    EXPECT_EQ(primitive->getIndexBuffer()->getIndexFormat().getBaseType(), OvFoundation::UInt32);
    const std::vector<uint32_t> indices = indicesOf(*primitive);
    ASSERT_FALSE(indices.empty());
    EXPECT_GT(*std::max_element(indices.begin(), indices.end()), 65535u);
    EXPECT_LT(*std::max_element(indices.begin(), indices.end()), primitive->getVertexBuffer(0)->getNbVertices());
    EXPECT_TRUE(drawnTriangles(*primitive) == expected);
    EXPECT_TRUE(reports().empty());
  }
}

// The signed volume and the area of the triangles a primitive draws.
std::pair<double, double> volumeAndArea(const OvPrimitive& primitive)
{
  double volume = 0, area = 0;
  for (const std::array<float, 9>& t : drawnTriangles(primitive)) {
    const OvFoundation::OvVec3<double> a(t[0], t[1], t[2]), b(t[3], t[4], t[5]), c(t[6], t[7], t[8]);
    volume += a.dot(b.cross(c)) / 6;
    area += (b - a).cross(c - a).getLength() / 2;
  }
  return {volume, area};
}

TEST_F(OvShapePipelineTest, EveryShapeComesBackFromItsPrimitiveWhole)
{
  // A shape turned into a primitive, back into a mesh and into a primitive again draws the same
  // solid: strips, fans, quads and quad strips keep their triangles and their winding.
  using OvFoundation::OvVec3;
  struct Row
  {
    const char* name;
    OvMesh_<float> shape;
  };
  const Row rows[] = {
      {"box", createBox(2, 3, 4, 3, 2, 2, true)},
      {"cube", createCube(1, 2, 3, true)},
      {"cylinder",
       createCylinder(OvVec3<float>(0, -1, 0), OvVec3<float>(0, 1, 0), 1, 10, 2, 3, true, true, true, true)},
      {"cone from an apex",
       createCone(OvVec3<float>(0, -1, 0), 0, OvVec3<float>(0, 1, 0), 1, 7, 2, 1, 2, false, true, true, true)},
      {"sphere", createSphere(1.5f, 12, 7, true)},
      {"geodesic sphere", createGeodesicSphere(1, 2)},
      {"torus", createTorus(0.5f, 2, 8, 10, true)},
      {"torus past 16-bit indices", createTorus(0.5f, 2, 160, 210, false)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvPrimitiveHolder first(createPrimitive(row.shape, nullptr, nullptr, 0xFFFFFFFFu, true));
    ASSERT_NE(first.get(), nullptr);
    const auto expected = volumeAndArea(*first);
    EXPECT_GT(std::fabs(expected.first), 0.5);
    std::unique_ptr<OvMesh_<float>> back(createMesh(first.get()));
    ASSERT_NE(back, nullptr);
    back->computeBuffers();
    OvPrimitiveHolder again(createPrimitive(*back, nullptr, nullptr, 0xFFFFFFFFu, true));
    ASSERT_NE(again.get(), nullptr);
    const auto found = volumeAndArea(*again);
    EXPECT_NEAR(found.first, expected.first, 1e-6 * std::fabs(expected.first));
    EXPECT_NEAR(found.second, expected.second, 1e-6 * expected.second);
    EXPECT_TRUE(drawnTriangles(*again) == drawnTriangles(*first));
    EXPECT_TRUE(reports().empty());
  }
}

TEST_F(OvShapePipelineTest, EveryToolKeepsTheTrianglesOfEveryKindOfSet)
{
  // Quad strips, fans, quads, strips and lists of the generators, with the slivers at a sphere's
  // poles among them: each tool draws what the converted shape drew.
  using OvFoundation::OvVec3;
  struct Row
  {
    const char* name;
    OvMesh_<float> shape;
  };
  const Row rows[] = {
      {"sphere", createSphere(1.5f, 12, 7, true)},
      {"cone from an apex",
       createCone(OvVec3<float>(0, -1, 0), 0, OvVec3<float>(0, 1, 0), 1, 7, 2, 1, 2, false, true, true, true)},
      {"cylinder",
       createCylinder(OvVec3<float>(0, -1, 0), OvVec3<float>(0, 1, 0), 1, 10, 2, 3, true, true, true, true)},
      {"cube", createCube(1, 2, 3, true)},
      {"box", createBox(2, 3, 4, 3, 2, 2, true)},
      {"geodesic sphere", createGeodesicSphere(1, 2)},
  };
  for (const Row& row : rows) {
    OvPrimitiveHolder reference(createPrimitive(row.shape, nullptr, nullptr, 0xFFFFFFFFu, true));
    ASSERT_NE(reference.get(), nullptr);
    const auto expected = drawnTriangles(*reference);
    ASSERT_FALSE(expected.empty());
    for (const Step& step : toolSteps()) {
      SCOPED_TRACE(testing::Message() << row.name << ", " << step.name);
      OvPrimitiveHolder primitive(createPrimitive(row.shape, nullptr, nullptr, 0xFFFFFFFFu, true));
      ASSERT_TRUE(step.run(primitive.get()));
      EXPECT_TRUE(drawnTriangles(*primitive) == expected);
      EXPECT_TRUE(reports().empty());
    }
  }
}

TEST_F(OvShapePipelineTest, TangentsOfGeneratedShapesRunAlongTheirTextureAxes)
{
  // Every corner's tangent and binormal point the way u and v grow over each triangle that
  // uses the corner, lie square to the triangle's normal within the curvature, and are unit
  // vectors; none of these mappings is mirrored.
  using OvFoundation::OvVec2;
  using OvFoundation::OvVec3;
  typedef OvVec3<double> V3;
  struct Row
  {
    const char* name;
    OvMesh_<float> shape;
  };
  const Row rows[] = {
      {"torus", createTorus(0.5f, 2, 12, 16, true)},
      {"sphere", createSphere(1.5f, 16, 9, true)},
      {"cylinder side",
       createCylinder(OvVec3<float>(0, -1, 0), OvVec3<float>(0, 1, 0), 1, 16, 3, 1, true, true, false, false)},
      {"box", createBox(2, 3, 4, 3, 2, 2, true)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvPrimitiveHolder primitive(createPrimitive(row.shape, nullptr, nullptr, 0xFFFFFFFFu, true));
    ASSERT_TRUE(generateTangentSpace(*primitive, 0));
    const OvVertexBuffer& out = *primitive->getVertexBuffer(0);
    ASSERT_EQ(out.getNbVertices(), row.shape.getNbVertices());
    const OvAttributeArray& tangents = *out.getAttributeArray(out.getNbAttributes() - 2);
    const OvAttributeArray& binormals = *out.getAttributeArray(out.getNbAttributes() - 1);
    auto read = [](const OvAttributeArray& array, uint32_t i) {
      float v[3];
      std::memcpy(v, array[i], 12);
      return V3(v[0], v[1], v[2]);
    };
    const auto& p = row.shape.getPointsBuffer();
    const auto& uv = row.shape.getTextureCoordinatesBuffer();
    std::size_t checked = 0;
    for (OvPrimitive::OvTriangleIterator it(*primitive); it.isValid(); it.next()) {
      uint32_t c[3];
      it.getCurrent(c[0], c[1], c[2]);
      const V3 e1 = V3(p[c[1]]) - V3(p[c[0]]), e2 = V3(p[c[2]]) - V3(p[c[0]]);
      const double du1 = uv[c[1]].x - uv[c[0]].x, dv1 = uv[c[1]].y - uv[c[0]].y;
      const double du2 = uv[c[2]].x - uv[c[0]].x, dv2 = uv[c[2]].y - uv[c[0]].y;
      const double det = du1 * dv2 - dv1 * du2;
      if (e1.cross(e2).getLength() < 1e-9 || std::fabs(det) < 1e-12)
        continue;
      ++checked;
      const V3 alongU = (e1 * dv2 - e2 * dv1) / det, alongV = (e2 * du1 - e1 * du2) / det;
      V3 normal = e1.cross(e2);
      normal.normalize();
      for (uint32_t corner : c) {
        const V3 t = read(tangents, corner), b = read(binormals, corner);
        EXPECT_NEAR(t.getLength(), 1, 1e-4) << corner;
        EXPECT_NEAR(b.getLength(), 1, 1e-4) << corner;
        EXPECT_GT(t.dot(alongU), 0) << corner;
        EXPECT_GT(b.dot(alongV), 0) << corner;
        EXPECT_LT(std::fabs(t.dot(normal)), 0.5) << corner;
      }
    }
    EXPECT_GT(checked, 0u);
  }
}

TEST_F(OvShapePipelineTest, RecomputedNormalsOfAnOptimisedShapeLeaveTheSolid)
{
  // A shape put in vertex-cache order is one list of triangles over 32-bit indices, which the
  // primitive builder opens; the normals it sums from the faces point out of the solid.
  using OvFoundation::OvVec3;
  typedef OvVec3<double> V3;
  struct Row
  {
    const char* name;
    OvMesh_<float> shape;
    std::function<V3(const V3&)> inside;
  };
  const Row rows[] = {
      {"torus", createTorus(0.5f, 2, 10, 14, false),
       [](const V3& p) {
         V3 radial(p.x, 0, p.z);
         radial.normalize();
         return radial * 2.0;
       }},
      {"sphere", createSphere(1.5f, 12, 7, false), [](const V3&) { return V3(); }},
      {"cone from an apex",
       createCone(OvVec3<float>(0, -1, 0), 0, OvVec3<float>(0, 1, 0), 1, 9, 2, 1, 1, false, true, true, true),
       [](const V3&) { return V3(0, 0.3, 0); }},
      {"box", createBox(2, 3, 4, 2, 2, 2, false), [](const V3&) { return V3(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvPrimitiveHolder primitive(createPrimitive(row.shape, nullptr, nullptr, 0xFFFFFFFFu, true));
    OvTootlelizer tootlelizer;
    ASSERT_TRUE(tootlelizer.tootlelize(primitive.get()));
    OvPrimitiveBuilder builder;
    ASSERT_TRUE(builder.begin(primitive.get(), OvPrimitiveBuilder::cAll));
    builder.computeVerticesNormal();
    const OvVertexBuffer& vertices = *primitive->getVertexBuffer(0);
    std::vector<bool> used(vertices.getNbVertices(), false);
    for (uint32_t i : indicesOf(*primitive))
      used[i] = true;
    for (uint32_t v = 0; v < vertices.getNbVertices(); ++v) {
      if (!used[v])
        continue;
      float position[3];
      std::memcpy(position, vertices.getVertex(v), 12);
      const V3 p(position[0], position[1], position[2]);
      const V3 n(builder.getVertexNormal(v));
      // A pole's corners lie on degenerate slivers only and may keep the null normal.
      if (n.getLength() == 0 && std::fabs(std::fabs(p.y) - 1.5) < 1e-5)
        continue;
      EXPECT_NEAR(n.getLength(), 1, 1e-5) << v;
      EXPECT_GT(n.dot(p - row.inside(p)), 0) << v;
    }
    builder.end();
    EXPECT_TRUE(reports().empty());
  }
}

TEST_F(OvShapePipelineTest, MergedShapesDrawBothShapesWhateverToolRanFirst)
{
  // Two shapes of one vertex format, each as a tool left it (many strip and fan ranges, a list),
  // merged into one primitive: it draws the triangles of both.
  using OvFoundation::OvVec3;
  const OvMesh_<float> torus = createTorus(0.5f, 2, 8, 10, false);
  const OvMesh_<float> cone =
      createCone(OvVec3<float>(0, -1, 0), 1, OvVec3<float>(0.5f, 2, 0), 0, 9, 2, 2, 1, false, true, true, true);
  for (const Step& step : toolSteps()) {
    SCOPED_TRACE(step.name);
    OvPrimitiveHolder a(createPrimitive(torus, nullptr, nullptr, 0xFFFFFFFFu, true));
    OvPrimitiveHolder b(createPrimitive(cone, nullptr, nullptr, 0xFFFFFFFFu, true));
    ASSERT_TRUE(step.run(a.get()));
    ASSERT_TRUE(step.run(b.get()));
    auto expected = drawnTriangles(*a);
    const auto second = drawnTriangles(*b);
    expected.insert(expected.end(), second.begin(), second.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(canMergePrimitive(a.get(), b.get()));
    OvPrimitiveHolder merged(mergePrimitive({a.get(), b.get()}));
    ASSERT_NE(merged.get(), nullptr);
    EXPECT_TRUE(drawnTriangles(*merged) == expected);
    EXPECT_TRUE(reports().empty());
  }
}

} // namespace OvShapePipelineTestCases
