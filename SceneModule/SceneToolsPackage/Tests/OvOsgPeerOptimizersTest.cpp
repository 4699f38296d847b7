// The optimisers set beside OpenSceneGraph's tools that do the same work on the same scene:
// flattening against osgUtil::Optimizer's FLATTEN_STATIC_TRANSFORMS, normal generation against
// osgUtil::SmoothingVisitor, tangent generation against osgUtil::TangentSpaceGenerator and the
// stripifier against osgUtil::TriStripVisitor.
//
// Its matrices act on row vectors: element (r, c) here is element (c, r) there.
#include "SceneToolsPackage/OvFlattenVisitor.h"
#include "SceneToolsPackage/OvGenerateNormalsVisitor.h"
#include "SceneToolsPackage/OvGenerateTangentSpaceVisitor.h"
#include "SceneToolsPackage/OvOptimizerAction.h"
#include "SceneToolsPackage/OvStripifierVisitor.h"
#include "SceneToolsPackage/Tests/OvCollisionTestSupport.h"
#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include <gtest/gtest.h>

#ifdef OV_TEST_WITH_OSG
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/TriangleIndexFunctor>
#include <osgUtil/Optimizer>
#include <osgUtil/SmoothingVisitor>
#include <osgUtil/TangentSpaceGenerator>
#include <osgUtil/TriStripVisitor>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerOptimizersTestCases {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerOptimizersTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvMat4;
using OvGraphics::OvAttributeFormat;

::testing::Environment* const gOsgPeerOptimizersEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

osg::Matrixd toOsg(const OvMat4<double>& m)
{
  osg::Matrixd o;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      o(c, r) = m(r, c);
  return o;
}

ToolVec fromOsg(const osg::Vec3d& v)
{
  return ToolVec(v.x(), v.y(), v.z());
}

ToolVec unit(const ToolVec& v)
{
  const double length = v.getLength();
  return length > 0.0 ? ToolVec(v.x / length, v.y / length, v.z / length) : v;
}

// A curved sheet of (n + 1) x (n + 1) vertices over [-1, 1]^2, two triangles per cell turning
// counter-clockwise seen from +z; texture coordinates follow a skewed, turned mapping of x
// and y, and the normals, when asked for, are the sheet's own.
struct Sheet
{
  std::vector<ToolVec> points, normals;
  std::vector<std::array<double, 2>> uvs;
  std::vector<uint32_t> indices;
};

Sheet makeSheet(unsigned n, double height)
{
  Sheet sheet;
  for (unsigned j = 0; j <= n; ++j)
    for (unsigned i = 0; i <= n; ++i) {
      const double x = -1.0 + 2.0 * i / n, y = -1.0 + 2.0 * j / n;
      sheet.points.push_back(ToolVec(x, y, height * std::sin(1.3 * x) * std::cos(0.9 * y)));
      const double dx = height * 1.3 * std::cos(1.3 * x) * std::cos(0.9 * y);
      const double dy = -height * 0.9 * std::sin(1.3 * x) * std::sin(0.9 * y);
      sheet.normals.push_back(unit(ToolVec(-dx, -dy, 1.0)));
      sheet.uvs.push_back({0.8 * x + 0.3 * y, -0.2 * x + 0.6 * y});
    }
  for (uint32_t j = 0; j < n; ++j)
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      sheet.indices.insert(sheet.indices.end(), {a, b, c, a, c, d});
    }
  return sheet;
}

OvGraphics::OvPrimitive* ourSheet(const Sheet& sheet, const std::string& format)
{
  return makeIndexedPrimitive(
      format, sheet.points, sheet.indices, [&](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned v) {
        writeAttribute(f, record, OvAttributeFormat::eNormal,
                       {sheet.normals[v].x, sheet.normals[v].y, sheet.normals[v].z});
        writeAttribute(f, record, OvAttributeFormat::eTextureCoord0, {sheet.uvs[v][0], sheet.uvs[v][1]});
      });
}

osg::ref_ptr<osg::Geometry> osgSheet(const Sheet& sheet, bool withNormals, bool withUVs)
{
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
  osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
  osg::ref_ptr<osg::Vec2Array> uvs = new osg::Vec2Array;
  for (size_t v = 0; v < sheet.points.size(); ++v) {
    points->push_back(osg::Vec3(float(sheet.points[v].x), float(sheet.points[v].y), float(sheet.points[v].z)));
    normals->push_back(osg::Vec3(float(sheet.normals[v].x), float(sheet.normals[v].y), float(sheet.normals[v].z)));
    uvs->push_back(osg::Vec2(float(sheet.uvs[v][0]), float(sheet.uvs[v][1])));
  }
  geometry->setVertexArray(points.get());
  if (withNormals)
    geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
  if (withUVs)
    geometry->setTexCoordArray(0, uvs.get(), osg::Array::BIND_PER_VERTEX);
  osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
  for (uint32_t i : sheet.indices)
    triangles->push_back(i);
  geometry->addPrimitiveSet(triangles.get());
  return geometry;
}

// The value of the attribute of the semantic at vertex v, from whichever vertex buffer of the
// primitive carries it; false when none does.
bool attributeOf(const OvGraphics::OvPrimitive& primitive, const std::string& semantic, unsigned v, ToolVec& value)
{
  const int32_t id = OvGraphics::OvVertexAttributeSemanticManager::get()->addOrRetrieveSemantic(semantic);
  for (unsigned b = 0; b < primitive.getNbVertexBuffers(); ++b)
    if (const OvGraphics::OvAttributeArray* array = primitive.getVertexBuffer(b)->getAttributeArrayBySemantic(id)) {
      const OvGraphics::OvAttributeArray::OvIterator it = array->getIterator(v);
      value = ToolVec(it.getFloat(0), it.getFloat(1), it.getFloat(2));
      return true;
    }
  return false;
}

ToolVec positionOf(const OvGraphics::OvPrimitive& primitive, unsigned v)
{
  const OvGraphics::OvVertexBuffer& buffer = *primitive.getVertexBuffer(0);
  const unsigned char* record = buffer.getVertex(v);
  const OvGraphics::OvVertexFormat& format = *buffer.getVertexFormat();
  return ToolVec(readAttribute(format, record, OvAttributeFormat::ePosition, 0),
                 readAttribute(format, record, OvAttributeFormat::ePosition, 1),
                 readAttribute(format, record, OvAttributeFormat::ePosition, 2));
}

double degreesBetween(const ToolVec& a, const ToolVec& b)
{
  const double cosine = std::max(-1.0, std::min(1.0, dot(unit(a), unit(b))));
  return std::acos(cosine) * 180.0 / 3.14159265358979323846;
}

// The world triangles and world vertex normals of every drawable under an OpenSceneGraph node.
struct OsgWorldTriangles : public osg::NodeVisitor
{
  OsgWorldTriangles()
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
  {
  }
  void apply(osg::Geode& geode) override
  {
    const osg::Matrixd world = osg::computeLocalToWorld(getNodePath());
    const osg::Matrixd normalMatrix = osg::Matrixd::inverse(world);
    for (unsigned d = 0; d < geode.getNumDrawables(); ++d) {
      const osg::Geometry* geometry = geode.getDrawable(d)->asGeometry();
      const osg::Vec3Array* points = dynamic_cast<const osg::Vec3Array*>(geometry->getVertexArray());
      const osg::Vec3Array* normals = dynamic_cast<const osg::Vec3Array*>(geometry->getNormalArray());
      const osg::DrawElementsUInt* triangles = dynamic_cast<const osg::DrawElementsUInt*>(geometry->getPrimitiveSet(0));
      std::vector<std::pair<ToolVec, ToolVec>>& out = corners[geode.getName()];
      for (size_t k = 0; k < triangles->size(); ++k) {
        const unsigned v = (*triangles)[k];
        const ToolVec p = fromOsg(osg::Vec3d((*points)[v]) * world);
        // Normals go through the inverse transpose: on row vectors, the inverse on the right.
        const ToolVec n = fromOsg(osg::Matrixd::transform3x3(normalMatrix, osg::Vec3d((*normals)[v])));
        out.emplace_back(p, unit(n));
      }
    }
  }
  std::map<std::string, std::vector<std::pair<ToolVec, ToolVec>>> corners;
};

// The same, for every shape under one of our nodes.
std::map<std::string, std::vector<std::pair<ToolVec, ToolVec>>> ourWorldCorners(const OvNodeInterface* root)
{
  std::map<std::string, std::vector<std::pair<ToolVec, ToolVec>>> corners;
  std::vector<const OvShapeNode*> shapes;
  collectShapes(root, shapes);
  for (const OvShapeNode* shape : shapes) {
    const OvMat4<double> world = shape->getWorldFrame();
    OvMat4<double> inverse;
    world.getInverse(inverse);
    for (unsigned p = 0; p < shape->getGeometry()->getNbPrimitives(); ++p) {
      const OvGraphics::OvPrimitive& primitive = *shape->getGeometry()->getPrimitive(p);
      for (OvGraphics::OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
        uint32_t index[3];
        it.getCurrent(index[0], index[1], index[2]);
        for (uint32_t v : index) {
          ToolVec local, normal;
          attributeOf(primitive, "Normal", v, local);
          // The inverse transpose on column vectors.
          for (unsigned k = 0; k < 3; ++k)
            normal[k] = inverse(0, k) * local.x + inverse(1, k) * local.y + inverse(2, k) * local.z;
          corners[shape->getName()].emplace_back(transformed(world, positionOf(primitive, v)), unit(normal));
        }
      }
    }
  }
  return corners;
}

// A root holding three sheets: one under a turned, stretched and moved transform, one under a
// mirror below another transform, and one straight under the root. Built twice, here and in
// OpenSceneGraph.
struct Placement
{
  const char* name;
  std::vector<OvMat4<double>> frames;
};

std::vector<Placement> placements()
{
  return {{"turned", {makeFrame(VecD(0.4, -0.3, 0.2), std::cos(0.4), 0.2, 0.0, std::sin(0.4), VecD(1.5, 0.6, 1.0))}},
          {"mirrored",
           {makeFrame(VecD(-0.7, 0.1, 0.0), std::cos(0.2), 0.0, std::sin(0.2), 0.0, VecD(0.8, 0.8, 0.8)),
            makeFrame(VecD(0.0, 0.5, -0.3), std::cos(0.6), 0.3, 0.1, 0.0, VecD(-1.0, 1.2, 0.7))}},
          {"plain", {}}};
}

TEST(OvOsgPeerOptimizersTest, FlatteningKeepsEveryVertexAndNormalWhereOpenSceneGraphsFlatteningPutsThem)
{
  const Sheet sheet = makeSheet(4, 0.3);
  for (OvFlattenVisitor::OvOptions mode : {OvFlattenVisitor::eGatherShapes, OvFlattenVisitor::eKeepHierarchy}) {
    SCOPED_TRACE(mode == OvFlattenVisitor::eGatherShapes ? "shapes gathered" : "hierarchy kept");
    OvGroupNode* root = OvGroupNode::create();
    osg::ref_ptr<osg::Group> osgRoot = new osg::Group;
    for (const Placement& placement : placements()) {
      OvNodeInterface* parent = root;
      osg::Group* osgParent = osgRoot.get();
      for (const OvMat4<double>& frame : placement.frames) {
        OvTransformNode* transform = OvTransformNode::create();
        transform->setLocalFrame(frame);
        parent->insertChild(transform, ~0u);
        parent = transform;
        osg::ref_ptr<osg::MatrixTransform> osgTransform = new osg::MatrixTransform(toOsg(frame));
        osgTransform->setDataVariance(osg::Object::STATIC);
        osgParent->addChild(osgTransform.get());
        osgParent = osgTransform.get();
      }
      OvShapeNode* shape = makeToolShape({ourSheet(sheet, "P3fNf")});
      shape->setName(placement.name);
      parent->insertChild(shape, ~0u);
      osg::ref_ptr<osg::Geode> geode = new osg::Geode;
      geode->setName(placement.name);
      geode->addDrawable(osgSheet(sheet, true, false).get());
      osgParent->addChild(geode.get());
    }
    OvFlattenVisitor visitor;
    visitor.setOptions(mode);
    OvOptimizerAction().apply(visitor, root);
    ASSERT_TRUE(visitor.succeeds());
    osgUtil::Optimizer().optimize(osgRoot.get(), osgUtil::Optimizer::FLATTEN_STATIC_TRANSFORMS);

    OsgWorldTriangles reference;
    osgRoot->accept(reference);
    const auto ours = ourWorldCorners(root);
    ASSERT_EQ(ours.size(), reference.corners.size());
    for (const auto& entry : reference.corners) {
      SCOPED_TRACE(entry.first);
      ASSERT_EQ(ours.count(entry.first), 1u);
      const auto& mine = ours.at(entry.first);
      ASSERT_EQ(mine.size(), entry.second.size());
      for (size_t k = 0; k < mine.size(); ++k) {
        EXPECT_LT((mine[k].first - entry.second[k].first).getLength(), 1e-5) << "corner " << k;
        EXPECT_LT(degreesBetween(mine[k].second, entry.second[k].second), 0.01) << "corner " << k;
      }
    }
    // Both leave their vertices in world coordinates: no transform is left that moves them.
    std::vector<const OvShapeNode*> shapes;
    collectShapes(root, shapes);
    for (const OvShapeNode* shape : shapes)
      EXPECT_TRUE(shape->getWorldFrame() == OvMat4<double>()) << shape->getName();
    root->destroy(true);
  }
}

// Generated normals of a smooth sheet set beside SmoothingVisitor's, matched by position (a
// regenerated primitive may hold its vertices in another order).
TEST(OvOsgPeerOptimizersTest, GeneratedNormalsOfASmoothSheetAreOpenSceneGraphsSmoothNormals)
{
  const Sheet sheet = makeSheet(8, 0.25);
  osg::ref_ptr<osg::Geometry> reference = osgSheet(sheet, false, false);
  osgUtil::SmoothingVisitor::smooth(*reference);
  const osg::Vec3Array* osgNormals = dynamic_cast<const osg::Vec3Array*>(reference->getNormalArray());
  ASSERT_NE(osgNormals, nullptr);
  ASSERT_EQ(osgNormals->size(), sheet.points.size());

  const struct
  {
    const char* name;
    float creaseAngle;
  } cases[] = {{"rebuilt in place", 1.5707964f}, {"through a mesh, no crease", 3.1415927f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvShapeNode* shape = makeToolShape({ourSheet(sheet, "P3f")});
    OvGenerateNormalsVisitor visitor;
    visitor.setCreaseAngle(c.creaseAngle);
    OvOptimizerAction().apply(visitor, shape);
    const OvGraphics::OvPrimitive& primitive = *shape->getGeometry()->getPrimitive(0);
    const uint32_t count = primitive.getVertexBuffer(0)->getNbVertices();
    ASSERT_GE(count, sheet.points.size());
    double worst = 0.0;
    for (uint32_t v = 0; v < count; ++v) {
      const ToolVec p = positionOf(primitive, v);
      size_t match = 0;
      for (size_t k = 1; k < sheet.points.size(); ++k)
        if ((sheet.points[k] - p).getLength() < (sheet.points[match] - p).getLength())
          match = k;
      ASSERT_LT((sheet.points[match] - p).getLength(), 1e-6);
      ToolVec normal;
      ASSERT_TRUE(attributeOf(primitive, "Normal", v, normal));
      worst = std::max(worst, degreesBetween(normal, fromOsg(osg::Vec3d((*osgNormals)[match]))));
    }
    // Both average the faces met at a vertex; the weights they give the faces differ, by a
    // fraction of a degree on a sheet this gentle.
    EXPECT_LT(worst, 1.0);
    shape->destroy(true);
  }
}

// On a flat, tilted sheet whose texture coordinates are a skewed mapping of the plane, the
// tangent of every vertex is the direction in which the first texture coordinate grows:
// ours and TangentSpaceGenerator's agree on it, sign included.
TEST(OvOsgPeerOptimizersTest, TangentsOfAFlatSheetAreOpenSceneGraphsTangents)
{
  Sheet sheet = makeSheet(3, 0.0);
  const OvMat4<double> tilt = makeFrame(VecD(0.0, 0.0, 0.0), std::cos(0.5), 0.4, 0.2, 0.0, VecD(1.0, 1.0, 1.0));
  for (size_t v = 0; v < sheet.points.size(); ++v) {
    sheet.points[v] = transformed(tilt, sheet.points[v]);
    sheet.normals[v] = unit(transformed(tilt, ToolVec(0.0, 0.0, 1.0)));
  }
  osg::ref_ptr<osg::Geometry> reference = osgSheet(sheet, true, true);
  osg::ref_ptr<osgUtil::TangentSpaceGenerator> generator = new osgUtil::TangentSpaceGenerator;
  generator->generate(reference.get(), 0);
  const osg::Vec4Array* osgTangents = generator->getTangentArray();
  ASSERT_NE(osgTangents, nullptr);
  ASSERT_EQ(osgTangents->size(), sheet.points.size());

  OvShapeNode* shape = makeToolShape({ourSheet(sheet, "P3fNfT02f")});
  OvGenerateTangentSpaceVisitor visitor;
  OvOptimizerAction().apply(visitor, shape);
  const OvGraphics::OvPrimitive& primitive = *shape->getGeometry()->getPrimitive(0);
  for (unsigned v = 0; v < sheet.points.size(); ++v) {
    ToolVec tangent;
    ASSERT_TRUE(attributeOf(primitive, "Tangent", v, tangent)) << "vertex " << v;
    const osg::Vec4& t = (*osgTangents)[v];
    EXPECT_LT(degreesBetween(tangent, ToolVec(t.x(), t.y(), t.z())), 0.5) << "vertex " << v;
  }
  shape->destroy(true);
}

// The triangles of a primitive as oriented corner triples, each started at its smallest
// corner, so that a strip's and a list's triangles compare.
std::multiset<std::array<uint32_t, 3>> orientedTriangles(const std::vector<std::array<uint32_t, 3>>& triangles)
{
  std::multiset<std::array<uint32_t, 3>> set;
  for (std::array<uint32_t, 3> t : triangles) {
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
      continue;
    while (t[0] > t[1] || t[0] > t[2])
      t = {t[1], t[2], t[0]};
    set.insert(t);
  }
  return set;
}

struct OsgTriangleCollector
{
  void operator()(unsigned a, unsigned b, unsigned c) { triangles.push_back({a, b, c}); }
  std::vector<std::array<uint32_t, 3>> triangles;
};

// Strips made from one sheet by either tool draw the sheet's triangles, each once and turning
// the way it turned.
TEST(OvOsgPeerOptimizersTest, StripsDrawTheTrianglesOpenSceneGraphsStripsDraw)
{
  const Sheet sheet = makeSheet(6, 0.2);
  std::vector<std::array<uint32_t, 3>> listed;
  for (size_t k = 0; k < sheet.indices.size(); k += 3)
    listed.push_back({sheet.indices[k], sheet.indices[k + 1], sheet.indices[k + 2]});
  const auto expected = orientedTriangles(listed);

  osg::ref_ptr<osg::Geometry> reference = osgSheet(sheet, true, false);
  osgUtil::TriStripVisitor strips;
  strips.stripify(*reference);
  osg::TriangleIndexFunctor<OsgTriangleCollector> osgTriangles;
  reference->accept(osgTriangles);
  EXPECT_EQ(orientedTriangles(osgTriangles.triangles), expected) << "OpenSceneGraph's strips";

  const struct
  {
    const char* name;
    bool stitch, listsOnly;
  } cases[] = {{"stitched strips", true, false}, {"strips apart", false, false}, {"reordered lists", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvShapeNode* shape = makeToolShape({ourSheet(sheet, "P3fNf")});
    OvStripifierVisitor visitor;
    OvStripifierVisitor::Options options;
    options.stitchStrips = c.stitch;
    options.listsOnly = c.listsOnly;
    visitor.setOptions(options);
    OvOptimizerAction().apply(visitor, shape);
    const OvGraphics::OvPrimitive& primitive = *shape->getGeometry()->getPrimitive(0);
    std::vector<std::array<uint32_t, 3>> ours;
    for (OvGraphics::OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
      std::array<uint32_t, 3> t;
      it.getCurrent(t[0], t[1], t[2]);
      ours.push_back(t);
    }
    EXPECT_EQ(orientedTriangles(ours), orientedTriangles(osgTriangles.triangles));
    shape->destroy(true);
  }
}

#endif

} // namespace OvOsgPeerOptimizersTestCases
