#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"

#include <benchmark/benchmark.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Polytope>
#include <osg/ref_ptr>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/PolytopeIntersector>

#include <cstddef>

// Picking by frustum through 10,000 unit quads facing +Z, each a shape node under its own
// transform node on a 100 x 100 grid (2 apart, rows under row groups); a box-shaped frustum
// looking down -Z holds the first 10 rows, a tenth of the quads. Each side reports one record
// a quad: the frustum visitor under its default options (nearest triangle a node, records
// sorted nearest first), and OpenSceneGraph's PolytopeIntersector under an
// IntersectionVisitor over the same quads as one shared osg::Geode under osg::MatrixTransform
// nodes. Both sides keep one visitor (OpenSceneGraph one intersector too) for every pick and
// reset it before each.

namespace {

const unsigned cFrustumGrid = 100;
const double cFrustumSpacing = 2.0;
const unsigned cHeldRows = 10;
// The frustum's sides, in the grid's plane, and its depth.
const double cLeft = -1.0, cRight = cFrustumSpacing * cFrustumGrid - 1.0;
const double cBottom = -1.0, cTop = cFrustumSpacing * cHeldRows - 1.0;
const double cNear = 10.0, cFar = -10.0;

OvScene::OvGroupNode* buildOvQuadGrid(const OvGraphics::OvGeometry* geometry)
{
  OvScene::OvGroupNode* root = OvScene::OvGroupNode::create();
  for (unsigned row = 0; row < cFrustumGrid; ++row) {
    OvScene::OvGroupNode* line = OvScene::OvGroupNode::create();
    for (unsigned column = 0; column < cFrustumGrid; ++column) {
      OvScene::OvTransformNode* place = OvScene::OvTransformNode::create();
      place->setPosition(OvFoundation::OvVec3<double>(cFrustumSpacing * column, cFrustumSpacing * row, 0.0));
      OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
      shape->setGeometry(geometry);
      place->insertChild(shape, ~0u);
      line->insertChild(place, ~0u);
    }
    root->insertChild(line, ~0u);
  }
  return root;
}

osg::Group* buildOsgQuadGrid()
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
  osg::Group* root = new osg::Group;
  for (unsigned row = 0; row < cFrustumGrid; ++row) {
    osg::Group* line = new osg::Group;
    for (unsigned column = 0; column < cFrustumGrid; ++column) {
      osg::MatrixTransform* place =
          new osg::MatrixTransform(osg::Matrixd::translate(cFrustumSpacing * column, cFrustumSpacing * row, 0.0));
      place->addChild(geode.get());
      line->addChild(place);
    }
    root->addChild(line);
  }
  return root;
}

// Inward normals: near, far, left, right, bottom, top.
OvFoundation::OvFrustum<double> heldRowsFrustum()
{
  typedef OvFoundation::OvPlane<double> OvSide;
  typedef OvFoundation::OvVec3<double> OvPoint;
  const OvSide planes[6] = {
      OvSide(OvPoint(0, 0, -1), OvPoint(0, 0, cNear)),  OvSide(OvPoint(0, 0, 1), OvPoint(0, 0, cFar)),
      OvSide(OvPoint(1, 0, 0), OvPoint(cLeft, 0, 0)),   OvSide(OvPoint(-1, 0, 0), OvPoint(cRight, 0, 0)),
      OvSide(OvPoint(0, 1, 0), OvPoint(0, cBottom, 0)), OvSide(OvPoint(0, -1, 0), OvPoint(0, cTop, 0))};
  return OvFoundation::OvFrustum<double>(planes);
}

// The same planes as a*x + b*y + c*z + d >= 0 inside.
osg::Polytope heldRowsPolytope()
{
  osg::Polytope polytope;
  polytope.add(osg::Plane(0, 0, -1, cNear));
  polytope.add(osg::Plane(0, 0, 1, -cFar));
  polytope.add(osg::Plane(1, 0, 0, -cLeft));
  polytope.add(osg::Plane(-1, 0, 0, cRight));
  polytope.add(osg::Plane(0, 1, 0, -cBottom));
  polytope.add(osg::Plane(0, -1, 0, cTop));
  return polytope;
}

const std::size_t cHeldQuads = std::size_t(cHeldRows) * cFrustumGrid;

void ovFrustumPickOfTenThousandShapes(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.5f, 0.5f, -0.5f, 0.5f, {255, 255, 255, 255}), ~0u);
  geometry->addReference();
  OvScene::OvGroupNode* root = buildOvQuadGrid(geometry);
  root->getBound();
  const OvFoundation::OvFrustum<double> frustum = heldRowsFrustum();
  OvScene::OvFrustumIntersectVisitor visitor;
  std::size_t found = 0;
  for (auto _ : state) {
    // One visitor for every pick, as the reference keeps its intersector and visitor.
    visitor.initialize();
    visitor.setFrustum(frustum);
    OvScene::OvFrustumIntersectAction action;
    action.OvNodeAction::apply(visitor, root);
    found = visitor.getIntersectedObjects().size();
    benchmark::DoNotOptimize(found);
  }
  if (found != cHeldQuads)
    state.SkipWithError("the frustum did not report one record for each quad it holds");
  state.counters["records"] = double(found);
  state.counters["shapes"] = double(cFrustumGrid * cFrustumGrid);
  visitor.initialize();
  root->destroy();
  geometry->removeReference();
  geometry->destroy(true);
}

void osgFrustumPickOfTenThousandShapes(benchmark::State& state)
{
  osg::ref_ptr<osg::Group> root = buildOsgQuadGrid();
  root->getBound();
  const osg::Polytope polytope = heldRowsPolytope();
  std::size_t found = 0;
  osg::ref_ptr<osgUtil::PolytopeIntersector> intersector = new osgUtil::PolytopeIntersector(polytope);
  osgUtil::IntersectionVisitor visitor(intersector.get());
  for (auto _ : state) {
    intersector->reset();
    visitor.reset();
    root->accept(visitor);
    found = intersector->getIntersections().size();
    benchmark::DoNotOptimize(found);
  }
  if (found != cHeldQuads)
    state.SkipWithError("the polytope did not report one intersection for each quad it holds");
  state.counters["records"] = double(found);
  state.counters["shapes"] = double(cFrustumGrid * cFrustumGrid);
}

} // namespace

BENCHMARK(ovFrustumPickOfTenThousandShapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(osgFrustumPickOfTenThousandShapes)->Unit(benchmark::kMicrosecond);
