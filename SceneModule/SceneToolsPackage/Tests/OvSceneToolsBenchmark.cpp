/*
 * Times the flattening of a graph of placed quads, against OpenSceneGraph's optimizer on an
 * equivalent graph, and the cutting of a grid by a polygon. Both flattening benchmarks build from
 * one shared set of frames and corners and are checked against it, so they do the same work and
 * answer to the same expected positions. Building and checking the graphs take place while the
 * timer is paused, and a wrong result ends the benchmark with an error in place of a time.
 */
#include "SceneToolsPackage/OvFlattenVisitor.h"
#include "SceneToolsPackage/OvOptimizerAction.h"
#include "SceneToolsPackage/OvTriangleCutter.h"
#include "SceneToolsPackage/Tests/OvCollisionTestSupport.h"
#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include <benchmark/benchmark.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>
#include <osgUtil/Optimizer>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// Flattening: 10,000 shapes, each its own two-triangle quad (positions and normals, 32-bit
// indices) under its own transform node (a random rotation, scale and translation) under one
// group, gathered as children of the group by an OvFlattenVisitor through an
// OvOptimizerAction; the reference is osgUtil::Optimizer with FLATTEN_STATIC_TRANSFORMS over
// the equivalent OpenSceneGraph 3.6 graph (static osg::MatrixTransform nodes each holding an
// osg::Geode with its own osg::Geometry). Each side rebuilds its graph outside the timing and
// checks afterwards that every vertex kept its world position. Run the two interleaved:
// --benchmark_enable_random_interleaving --benchmark_repetitions=5.
//
// Cutting: one shape of a 250 x 200 grid of quads (100,000 triangles) cut along z by a
// 32-point circle through cutNodes, precise and not; the outputs are checked (areas) and
// destroyed outside the timing.

namespace {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvMat4;

// Shared by the builders and the checkers of both graphs, so the number changes for all of them
// together.
const unsigned cShapes = 10000;

// The common input of both libraries. The generator starts from a fixed seed, so the frames do not
// change from one run of the program to the next.
struct OvFlattenInput
{
  OvFlattenInput()
  {
    std::mt19937 random(20261228);
    frames.reserve(cShapes);
    // The vector's x steps through seven values, 1.000 to 1.006, as i grows, while y and z stay at
    // 0.5 and 2.0, so neighbouring shapes do not all get the same one.
    for (unsigned i = 0; i < cShapes; ++i)
      frames.push_back(randomFrame(random, VecD(1.0 + 0.001 * (i % 7), 0.5, 2.0)));
  }
  std::vector<OvMat4<double>> frames;
  const std::vector<ToolVec> quad = {ToolVec(0, 0, 0), ToolVec(1, 0, 0), ToolVec(1, 1, 0.5), ToolVec(0, 1, 0.5)};
};

// The input is made on the first call and kept until the program ends, so the references handed
// out stay valid. The first call comes from a graph builder, while the timer is paused.
const OvFlattenInput& flattenInput()
{
  static const OvFlattenInput input;
  return input;
}

// The place a corner must have after flattening, worked out in double precision from the input and
// not from either graph, so a fault in a graph cannot hide in its own reference.
ToolVec expectedCorner(unsigned shape, unsigned corner)
{
  return transformed(flattenInput().frames[shape], flattenInput().quad[corner]);
}

// Builds the graph to be flattened, with nothing shared between shapes. Child i of the root holds
// shape i, the order that checkOvGraph relies on. The caller owns the root.
OvGroupNode* buildOvGraph()
{
  const OvFlattenInput& input = flattenInput();
  OvGroupNode* root = OvGroupNode::create();
  for (unsigned i = 0; i < cShapes; ++i) {
    OvTransformNode* place = OvTransformNode::create();
    place->setLocalFrame(input.frames[i]);
    root->insertChild(place, ~0u);
    place->insertChild(makeToolShape({makeIndexedPrimitive(
                           "P3fNf", input.quad, {0, 1, 2, 0, 2, 3},
                           [](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned) {
                             writeAttribute(format, record, OvGraphics::OvAttributeFormat::eNormal, {0, 0, 1});
                           })}),
                       ~0u);
  }
  return root;
}

// Tells whether the graph is flat and nothing has moved. It expects the shapes directly under the
// root, in the order they were built; any other order compares a shape with the wrong frame and
// fails.
bool checkOvGraph(const OvGroupNode& root)
{
  if (root.getNbChildren() != cShapes)
    return false;
  for (unsigned i = 0; i < cShapes; ++i) {
    // A transform still standing under the root is not a shape and fails here.
    const OvShapeNode* shape = OvShapeNode::cast(root.getChild(i));
    if (shape == nullptr)
      return false;
    const OvGraphics::OvVertexBuffer* buffer = shape->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
    const OvGraphics::OvVertexFormat& format = *buffer->getVertexFormat();
    for (unsigned k = 0; k < 4; ++k) {
      const unsigned char* record = buffer->getVertex(k);
      const ToolVec p(readAttribute(format, record, OvGraphics::OvAttributeFormat::ePosition, 0),
                      readAttribute(format, record, OvGraphics::OvAttributeFormat::ePosition, 1),
                      readAttribute(format, record, OvGraphics::OvAttributeFormat::ePosition, 2));
      // The vertices go through whatever frame the shape has now, so the test holds however the
      // placement is divided between vertices and frame. The tolerance takes up the rounding of
      // 32-bit positions.
      if ((transformed(shape->getWorldFrame(), p) - expectedCorner(i, k)).getLength() > 1e-4)
        return false;
    }
  }
  return true;
}

// Builds the same quads for OpenSceneGraph. The root comes back with a reference count of zero, so
// the caller must put it in a ref_ptr, which then frees the whole graph.
osg::Group* buildOsgGraph()
{
  const OvFlattenInput& input = flattenInput();
  osg::Group* root = new osg::Group;
  for (unsigned i = 0; i < cShapes; ++i) {
    osg::Matrixd matrix;
    // osg::Matrixd is row-major for row vectors: element (row, column) of the column-vector
    // frame goes to (column, row).
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned c = 0; c < 4; ++c)
        matrix(c, r) = input.frames[i](r, c);
    osg::MatrixTransform* place = new osg::MatrixTransform(matrix);
    // The optimizer flattens only transforms marked static; without this mark it would leave them
    // in place and the benchmark would time very little.
    place->setDataVariance(osg::Object::STATIC);
    osg::Geometry* geometry = new osg::Geometry;
    osg::Vec3Array* vertices = new osg::Vec3Array;
    osg::Vec3Array* normals = new osg::Vec3Array;
    for (const ToolVec& p : input.quad) {
      vertices->push_back(osg::Vec3(float(p.x), float(p.y), float(p.z)));
      normals->push_back(osg::Vec3(0, 0, 1));
    }
    geometry->setVertexArray(vertices);
    geometry->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
    osg::DrawElementsUInt* triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
    for (unsigned index : {0u, 1u, 2u, 0u, 2u, 3u})
      triangles->push_back(index);
    geometry->addPrimitiveSet(triangles);
    geometry->setDataVariance(osg::Object::STATIC);
    osg::Geode* geode = new osg::Geode;
    geode->addDrawable(geometry);
    place->addChild(geode);
    root->addChild(place);
  }
  return root;
}

// Every quad's vertices at their world places, whatever nodes the optimizer left above them.
struct OvOsgChecker : public osg::NodeVisitor
{
  // A node visitor does not descend by default, so the mode is named; otherwise the visit would
  // end at the root.
  OvOsgChecker()
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
  {
  }
  void apply(osg::Geode& geode) override
  {
    // Takes in the transforms that remain on the path to this geode, so a graph flattened only in
    // part is still measured in world space.
    const osg::Matrixd world = osg::computeLocalToWorld(getNodePath());
    for (unsigned d = 0; d < geode.getNumDrawables(); ++d) {
      const osg::Geometry* geometry = geode.getDrawable(d)->asGeometry();
      const osg::Vec3Array* vertices = dynamic_cast<const osg::Vec3Array*>(geometry->getVertexArray());
      // The last test keeps expectedCorner from reading past the input if there are more drawables
      // than shapes. A rejected drawable is not counted in seen.
      if (vertices == nullptr || vertices->size() != 4 || seen >= cShapes) {
        ok = false;
        continue;
      }
      for (unsigned k = 0; k < 4; ++k) {
        // OpenSceneGraph multiplies row vectors, so the point stands to the left of the matrix.
        const osg::Vec3d p = osg::Vec3d((*vertices)[k]) * world;
        if ((ToolVec(p.x(), p.y(), p.z()) - expectedCorner(seen, k)).getLength() > 1e-4)
          ok = false;
      }
      ++seen;
    }
  }
  // Counts accepted drawables and also numbers them: the n-th one visited is compared with shape
  // n, which needs the traversal to keep the order of building.
  unsigned seen = 0;
  bool ok = true;
};

// The timer covers making the visitor and applying it. The graph is built anew for each iteration,
// since flattening changes it and a second pass would find nothing left to do.
void ovFlattenTenThousandShapes(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  for (auto _ : state) {
    state.PauseTiming();
    OvGroupNode* root = buildOvGraph();
    state.ResumeTiming();
    OvFlattenVisitor visitor;
    OvOptimizerAction().apply(visitor, root);
    state.PauseTiming();
    if (!visitor.succeeds() || !checkOvGraph(*root)) {
      state.SkipWithError("the flattened graph lost a world position");
      // SkipWithError does not leave the loop by itself, hence the break; the graph is destroyed
      // first because the break passes over the normal clean-up.
      root->destroy(true);
      break;
    }
    root->destroy(true);
    state.ResumeTiming();
  }
}

void osgFlattenStaticTransformsOfTenThousandShapes(benchmark::State& state)
{
  for (auto _ : state) {
    state.PauseTiming();
    // Holds the only reference to the graph. On the error path, leaving the loop releases it, so
    // no explicit clean-up is needed there.
    osg::ref_ptr<osg::Group> root = buildOsgGraph();
    state.ResumeTiming();
    osgUtil::Optimizer optimizer;
    optimizer.optimize(root.get(), osgUtil::Optimizer::FLATTEN_STATIC_TRANSFORMS);
    state.PauseTiming();
    OvOsgChecker checker;
    root->accept(checker);
    // The count is needed beside ok: if quads had vanished, the remaining ones could all be in
    // place and ok would still be true.
    if (!checker.ok || checker.seen != cShapes) {
      state.SkipWithError("the flattened graph lost a world position");
      break;
    }
    // Drops the graph while the timer is still paused, so that freeing ten thousand nodes is not
    // measured.
    root = nullptr;
    state.ResumeTiming();
  }
}

// ---- Cutting

const unsigned cColumns = 250, cRows = 200;

// Makes a sheet over the unit square, waved in z along x. Seen along z its area is exactly 1
// whatever the wave, and that is the total the cutting benchmark checks against.
OvShapeNode* buildGrid()
{
  std::vector<ToolVec> points;
  for (unsigned j = 0; j <= cRows; ++j)
    for (unsigned i = 0; i <= cColumns; ++i)
      points.push_back(ToolVec(double(i) / cColumns, double(j) / cRows, 0.1 * std::sin(7.0 * i / cColumns)));
  std::vector<uint32_t> indices;
  for (unsigned j = 0; j < cRows; ++j)
    for (unsigned i = 0; i < cColumns; ++i) {
      // Points are stored row by row, 251 to a row, so the point above a is a + 251. The first
      // cell has a = 0, b = 1, c = 252, d = 251 and becomes the triangles 0, 1, 252 and 0, 252,
      // 251, both counter-clockwise seen from above.
      const uint32_t a = j * (cColumns + 1) + i, b = a + 1, c = a + cColumns + 2, d = a + cColumns + 1;
      indices.insert(indices.end(), {a, b, c, a, c, d});
    }
  return makeToolShape({makeIndexedPrimitive(
      "P3fNfT02f", points, indices, [&](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned v) {
        writeAttribute(format, record, OvGraphics::OvAttributeFormat::eNormal, {0, 0, 1});
        writeAttribute(format, record, OvGraphics::OvAttributeFormat::eTextureCoord0, {points[v].x, points[v].y});
      })});
}

// A polygon of radius 0.3 about (0.5, 0.5), wholly inside the unit square. The 0.37 turns it by a
// part of a step, so the first corner lies at about 4.2 degrees and none falls on a horizontal or
// vertical line through the centre.
OvFoundation::OvPolygon3<double> circle()
{
  OvFoundation::OvPolygon3<double> polygon;
  for (unsigned k = 0; k < 32; ++k) {
    const double angle = 2.0 * M_PI * (k + 0.37) / 32;
    polygon.addPoint(ToolVec(0.5 + 0.3 * std::cos(angle), 0.5 + 0.3 * std::sin(angle), 0.0));
  }
  return polygon;
}

// Adds up the area seen along z of all world triangles below the node. Absolute values keep
// triangles of opposite winding from cancelling; overlapping ones count twice.
double areaUnder(const OvNodeInterface* node)
{
  std::vector<const OvShapeNode*> shapes;
  collectShapes(node, shapes);
  double area = 0.0;
  for (const OvShapeNode* shape : shapes)
    for (const ToolTriangle& t : worldTrianglesOf(*shape))
      area += std::fabs(signedAreaXY(t));
  return area;
}

void ovCutGrid(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  const bool precise = state.range(0) != 0;
  OvGroupNode* root = OvGroupNode::create();
  root->insertChild(buildGrid(), ~0u);
  const OvFoundation::OvPolygon3<double> polygon = circle();
  // The 32-gon's area.
  const double inscribed = 0.5 * 32 * 0.09 * std::sin(2.0 * M_PI / 32);
  for (auto _ : state) {
    OvGroupNode* insides = OvGroupNode::create();
    OvGroupNode* outsides = OvGroupNode::create();
    // Every iteration cuts the same root, so cutNodes has to leave it as it was; the two groups
    // for the pieces are new each time.
    const bool cut = cutNodes(root, polygon, OvFoundation::eAxisZ, insides, outsides, precise);
    state.PauseTiming();
    const double inside = areaUnder(insides), outside = areaUnder(outsides);
    // A precise cut splits the triangles on the outline, so the inside matches the polygon and
    // both parts together give 1. Otherwise the inside must stay below the polygon's area and the
    // sum below 1, as triangles on the outline are missing from both parts.
    const bool ok = cut && (precise ? std::fabs(inside - inscribed) < 1e-4 && std::fabs(inside + outside - 1.0) < 1e-4
                                    : inside < inscribed && inside + outside < 1.0);
    insides->destroy(true);
    outsides->destroy(true);
    if (!ok) {
      // Static, so that the characters passed to SkipWithError outlive this block.
      static std::string message;
      message = "the cut lost area: inside " + std::to_string(inside) + ", outside " + std::to_string(outside) +
                " of 1, the polygon " + std::to_string(inscribed);
      state.SkipWithError(message.c_str());
      break;
    }
    state.ResumeTiming();
  }
  // Reached after the last iteration and after the break alike.
  root->destroy(true);
}

} // namespace

BENCHMARK(ovFlattenTenThousandShapes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Has the same unit and minimum time as the benchmark it is compared with, so the two rows can be
// read side by side.
BENCHMARK(osgFlattenStaticTransformsOfTenThousandShapes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// The argument reaches ovCutGrid as state.range(0): 1 runs the precise cut and 0 the other, each
// as a row of its own.
BENCHMARK(ovCutGrid)->Arg(1)->Arg(0)->ArgName("precise")->Unit(benchmark::kMillisecond)->MinTime(1.0);
