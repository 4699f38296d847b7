#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvType.h"

#include <benchmark/benchmark.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <cmath>
#include <cstdint>
#include <vector>

// One ray picked through 10,000 unit quads, each a shape under its own transform node on a
// 100 x 100 grid (2 apart, turned to face +X), nearest hit only; the ray runs along the row
// y = 0 and meets the bounds of 100 quads. Against it, OpenSceneGraph's IntersectionVisitor
// with a LineSegmentIntersector (nearest hit) over the same quads under osg::MatrixTransform
// nodes. The exact test is the same on both sides: the ray carried into the quad's own
// coordinates and met with its two triangles' plane inside the unit square. The counters give
// the Ov exact tests per pick beside the number of bounds the ray meets. A second Ov run
// tests the same quads through the shape node's own geometry test (triangles of the quad's
// primitive, nearest hit kept). Both sides keep one visitor (OpenSceneGraph one intersector
// too) for every pick and reset it before each.

namespace {

const unsigned cGrid = 100;
const double cSpacing = 2.0;

std::uint64_t gExactTests = 0;

// A shape of a type of its own whose ray method is the exact quad test, counted.
class OvBenchmarkQuad : public OvScene::OvShapeNode
{
public:
  static OvBenchmarkQuad* make(const OvGraphics::OvGeometry* geometry)
  {
    OvBenchmarkQuad* shape = new OvBenchmarkQuad;
    shape->initialize();
    shape->setGeometry(geometry);
    return shape;
  }
  const OvFoundation::OvType& getObjectType() const override { return *msBenchmarkType; }

  static void rayIntersect(OvScene::OvRayIntersectVisitor& visitor, const OvScene::OvNodeInterface* node)
  {
    ++gExactTests;
    OvFoundation::OvMat4<double> toLocal;
    node->getWorldFrame().getInverse(toLocal);
    const OvFoundation::OvRay<double>& ray = visitor.getRay();
    const OvFoundation::OvVec3<double> origin = toLocal * ray.getOrigin();
    OvFoundation::OvVec3<double> direction;
    toLocal.transformVector(ray.getDirection(), direction);
    if (direction.z == 0.0)
      return;
    const double t = -origin.z / direction.z;
    if (!(t >= 0.0))
      return;
    const double x = origin.x + t * direction.x;
    const double y = origin.y + t * direction.y;
    if (std::fabs(x) > 0.5 || std::fabs(y) > 0.5)
      return;
    OvGraphics::OvIntersectionContext& context = visitor.editIntersectionContext();
    if (context.isNearestOnly() && !(t < context.maxDistance))
      return;
    context.maxDistance = t;
    OvGraphics::OvIntersected* record = OvGraphics::OvIntersected::create();
    record->setDistance(float(t));
    std::vector<OvGraphics::OvIntersected*>& records = visitor.editIntersectedObjects();
    if (context.isNearestOnly()) {
      for (OvGraphics::OvIntersected* former : records)
        former->destroy();
      records.clear();
    }
    records.push_back(record);
  }

  static OvFoundation::OvType* msBenchmarkType;
};
OvFoundation::OvType* OvBenchmarkQuad::msBenchmarkType = nullptr;

// A shape whose ray method is the shape node's own geometry test, counted.
class OvCountedShape : public OvScene::OvShapeNode
{
public:
  static OvCountedShape* make(const OvGraphics::OvGeometry* geometry)
  {
    OvCountedShape* shape = new OvCountedShape;
    shape->initialize();
    shape->setGeometry(geometry);
    return shape;
  }
  const OvFoundation::OvType& getObjectType() const override { return *msCountedType; }
  static void rayIntersect(OvScene::OvRayIntersectVisitor& visitor, const OvScene::OvNodeInterface* node)
  {
    ++gExactTests;
    OvScene::OvShapeNode::rayIntersect(visitor, node);
  }
  static OvFoundation::OvType* msCountedType;
};
OvFoundation::OvType* OvCountedShape::msCountedType = nullptr;

void registerCountedShape()
{
  if (OvCountedShape::msCountedType != nullptr)
    return;
  OvCountedShape::msCountedType = new OvFoundation::OvType(
      "OvCountedShape", const_cast<OvFoundation::OvType*>(&OvScene::OvShapeNode::getType()), 0);
  OvScene::OvRayIntersectVisitor::insertMethod(&OvCountedShape::rayIntersect, *OvCountedShape::msCountedType);
}

void registerBenchmarkQuad()
{
  if (OvBenchmarkQuad::msBenchmarkType != nullptr)
    return;
  OvBenchmarkQuad::msBenchmarkType = new OvFoundation::OvType(
      "OvBenchmarkQuad", const_cast<OvFoundation::OvType*>(&OvScene::OvShapeNode::getType()), 0);
  OvScene::OvRayIntersectVisitor::insertMethod(&OvBenchmarkQuad::rayIntersect, *OvBenchmarkQuad::msBenchmarkType);
}

const OvFoundation::OvQuat<double> cFacingX(OvFoundation::OvVec3<double>(0, 1, 0), M_PI / 2);

template <class Shape> OvScene::OvGroupNode* buildOvGrid(const OvGraphics::OvGeometry* geometry)
{
  OvScene::OvGroupNode* root = OvScene::OvGroupNode::create();
  for (unsigned row = 0; row < cGrid; ++row) {
    OvScene::OvGroupNode* line = OvScene::OvGroupNode::create();
    for (unsigned column = 0; column < cGrid; ++column) {
      OvScene::OvTransformNode* place = OvScene::OvTransformNode::create();
      place->setOrientation(cFacingX);
      place->setPosition(OvFoundation::OvVec3<double>(cSpacing * column, cSpacing * row, 0.0));
      place->insertChild(Shape::make(geometry), ~0u);
      line->insertChild(place, ~0u);
    }
    root->insertChild(line, ~0u);
  }
  return root;
}

osg::Group* buildOsgGrid()
{
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  corners->push_back(osg::Vec3(-0.5f, -0.5f, 0.0f));
  corners->push_back(osg::Vec3(0.5f, -0.5f, 0.0f));
  corners->push_back(osg::Vec3(0.5f, 0.5f, 0.0f));
  corners->push_back(osg::Vec3(-0.5f, 0.5f, 0.0f));
  osg::ref_ptr<osg::Geometry> quad = new osg::Geometry;
  quad->setVertexArray(corners.get());
  quad->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(quad.get());
  const osg::Matrixd facing = osg::Matrixd::rotate(osg::Quat(M_PI / 2, osg::Vec3d(0, 1, 0)));
  osg::Group* root = new osg::Group;
  for (unsigned row = 0; row < cGrid; ++row) {
    osg::Group* line = new osg::Group;
    for (unsigned column = 0; column < cGrid; ++column) {
      osg::MatrixTransform* place =
          new osg::MatrixTransform(facing * osg::Matrixd::translate(cSpacing * column, cSpacing * row, 0.0));
      place->addChild(geode.get());
      line->addChild(place);
    }
    root->addChild(line);
  }
  return root;
}

const OvFoundation::OvVec3<double> cRayOrigin(-5.0, 0.1, 0.1);

// The quads' shapes: `Shape` answers with the quad test above (OvBenchmarkQuad) or with the
// shape node's own geometry test (OvCountedShape).
template <class Shape> void ovRayPickOfTenThousand(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  registerBenchmarkQuad();
  registerCountedShape();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.5f, 0.5f, -0.5f, 0.5f, {255, 255, 255, 255}), ~0u);
  geometry->addReference();
  OvScene::OvGroupNode* root = buildOvGrid<Shape>(geometry);
  root->getBound();

  const OvFoundation::OvRay<double> ray(cRayOrigin, OvFoundation::OvVec3<double>(1.0, 0.0, 0.0));
  unsigned metBounds = 0;
  for (unsigned row = 0; row < cGrid; ++row)
    for (unsigned column = 0; column < cGrid; ++column) {
      const OvScene::OvNodeInterface* shape = root->getChild(row)->getChild(column)->getChild(0);
      const OvFoundation::OvVolume<double>& bound = shape->getBound();
      const OvFoundation::OvVec3<double> low = bound.getMinimum();
      const OvFoundation::OvVec3<double> high = bound.getMaximum();
      if (low.y <= cRayOrigin.y && cRayOrigin.y <= high.y && low.z <= cRayOrigin.z && cRayOrigin.z <= high.z)
        ++metBounds;
    }
  double distance = 0.0;
  gExactTests = 0;
  std::uint64_t picks = 0;
  OvScene::OvRayIntersectVisitor visitor;
  for (auto _ : state) {
    // One visitor for every pick, as the reference keeps its intersector and visitor.
    visitor.initialize();
    visitor.setRay(ray);
    OvGraphics::OvIntersectionContext context;
    context.setNearestOnly(true);
    visitor.setIntersectionContext(context);
    OvScene::OvRayIntersectAction action;
    action.OvNodeAction::apply(visitor, root);
    distance = visitor.getDistance();
    benchmark::DoNotOptimize(distance);
    ++picks;
  }
  if (!(std::fabs(distance - 5.0) < 1e-6))
    state.SkipWithError("the nearest quad was not hit at distance 5");
  state.counters["exactTestsPerPick"] = picks != 0 ? double(gExactTests) / double(picks) : 0.0;
  state.counters["boundsMet"] = double(metBounds);
  state.counters["shapes"] = double(cGrid * cGrid);
  visitor.initialize();
  root->destroy();
  geometry->removeReference();
  geometry->destroy(true);
}

void ovRayPickOfTenThousandShapes(benchmark::State& state)
{
  ovRayPickOfTenThousand<OvBenchmarkQuad>(state);
}

void ovRayPickOfTenThousandShapeNodes(benchmark::State& state)
{
  ovRayPickOfTenThousand<OvCountedShape>(state);
}

void osgRayPickOfTenThousandShapes(benchmark::State& state)
{
  osg::ref_ptr<osg::Group> root = buildOsgGrid();
  root->getBound();
  const osg::Vec3d start(cRayOrigin.x, cRayOrigin.y, cRayOrigin.z);
  const osg::Vec3d end(start + osg::Vec3d(1.0e4, 0.0, 0.0));
  double distance = 0.0;
  osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector = new osgUtil::LineSegmentIntersector(start, end);
  intersector->setIntersectionLimit(osgUtil::Intersector::LIMIT_NEAREST);
  osgUtil::IntersectionVisitor visitor(intersector.get());
  for (auto _ : state) {
    intersector->reset();
    visitor.reset();
    root->accept(visitor);
    if (intersector->containsIntersections())
      distance = (intersector->getFirstIntersection().getWorldIntersectPoint() - start).length();
    benchmark::DoNotOptimize(distance);
  }
  if (!(std::fabs(distance - 5.0) < 1e-4))
    state.SkipWithError("the nearest quad was not hit at distance 5");
  state.counters["shapes"] = double(cGrid * cGrid);
}

} // namespace

BENCHMARK(ovRayPickOfTenThousandShapes);
BENCHMARK(ovRayPickOfTenThousandShapeNodes);
BENCHMARK(osgRayPickOfTenThousandShapes);
