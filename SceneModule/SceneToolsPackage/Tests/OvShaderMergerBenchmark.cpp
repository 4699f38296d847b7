/*
 * Times three jobs, merging shapes, drawing a frame and building triangle strips, and checks the
 * result of each run so that a fast but wrong result is reported as an error. Positions come from
 * one source: corner feeds both graph builders, and both merge checks compute their expected
 * values from it again. In the same way gridPoints and gridIndices feed both strip benchmarks. In
 * the merge and strip loops, building, checking and destroying happen while the timer is paused,
 * so a step moved across PauseTiming or ResumeTiming changes what is measured. The drawing
 * benchmark does its comparison once, before its timed loop.
 */
#include "SceneToolsPackage/OvShaderShapeMerger.h"
#include "SceneToolsPackage/OvStripifierVisitor.h"

#include "SceneToolsPackage/OvOptimizerAction.h"
#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvColor.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Material>
#include <osg/ref_ptr>
#include <osgUtil/Optimizer>
#include <osgUtil/TriStripVisitor>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Batching: 10,000 static shapes under one group, each one quad (two triangles, positions
// and normals, 32-bit indices) of a 100 x 100 grid in clip space with a shader of its own (all
// equal: one grey material), merged by OvShaderShapeMergerAction; the reference is
// osgUtil::Optimizer with MERGE_GEOMETRY | SHARE_DUPLICATE_STATE over the equivalent
// OpenSceneGraph 3.6 graph (10,000 static osg::Geometry children of one osg::Group, each with
// an equal osg::StateSet of its own). Each side rebuilds its graph outside the timing and checks
// its outcome afterwards: ours one shape of every vertex at its place, the reference every
// vertex kept, in fewer drawables sharing one state set. Run the two interleaved:
// --benchmark_enable_random_interleaving --benchmark_repetitions=5.
//
// Drawing: one frame of that graph through the device (shader, then geometry, per shape) on a
// 256 x 256 EGL canvas, unmerged (10,000 draws) and merged (one); both frames are read back
// once and must be equal.
//
// Strips: the 250 x 200 quad grid (100,000 triangles) stripified by OvStripifierVisitor with
// its defaults, beside osgUtil::TriStripVisitor on the same mesh; each side checks that it
// draws strips covering at least the triangles it had.

namespace {

using namespace OvScene;
using namespace OvScene::Testing;

const unsigned cSide = 100;
// 100 * 100 = 10,000 quads, hence 40,000 vertices and 20,000 triangles. The checks derive their
// expected counts from this constant, while the benchmark names and the opening comment spell the
// number out.
const unsigned cShapes = cSide * cSide;

ToolVec corner(unsigned shape, unsigned k)
{
  const double size = 2.0 / cSide;
  const double x = -1.0 + size * (shape % cSide), y = -1.0 + size * (shape / cSide);
  const double dx[] = {0.1, 0.9, 0.9, 0.1}, dy[] = {0.1, 0.1, 0.9, 0.9};
  return ToolVec(x + size * dx[k], y + size * dy[k], 0.0);
}

// Makes a new shader and a new material on each call, so the merger meets 10,000 distinct objects
// and has to find them equal by their contents. The caller must take the returned pointer into a
// counted one.
OvGraphics::OvShader* greyShader()
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  // Red must not be zero here: the drawing benchmark counts the pixels with a non-zero red byte to
  // know that something was drawn.
  material->setEmissiveRGB(OvFoundation::OvColor(0.5f, 0.5f, 0.5f, 1.0f));
  shader->setMaterial(material);
  shader->enableMaterial();
  return shader;
}

// The shapes go in by ascending index, and checkMerged depends on that order: it expects the
// triangles of quad i at 2i and 2i + 1. The caller ends the graph with destroy(true).
OvGroupNode* buildOvGraph()
{
  OvGroupNode* root = OvGroupNode::create();
  for (unsigned i = 0; i < cShapes; ++i) {
    OvShapeNode* shape = makeToolShape(
        {makeIndexedPrimitive("P3fNf", {corner(i, 0), corner(i, 1), corner(i, 2), corner(i, 3)}, {0, 1, 2, 0, 2, 3},
                              [](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned) {
                                // The normal is the same for all four corners, so the callback
                                // leaves its vertex index unnamed.
                                writeAttribute(format, record, OvGraphics::OvAttributeFormat::eNormal, {0, 0, 1});
                              })});
    // This counted pointer ends with the loop turn; from then on it is the shape that keeps the
    // shader alive.
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(greyShader());
    shape->setShader(shader.get());
    root->insertChild(shape, ~0u);
  }
  return root;
}

// One merged shape holding every quad's triangles at their places, in order.
bool checkMerged(const OvGroupNode& root)
{
  std::vector<const OvShapeNode*> shapes;
  collectShapes(&root, shapes);
  // The size is tested first, so that shapes[0] is not read from an empty vector. More than one
  // primitive fails too, as the quads would then not have been joined into a single buffer.
  if (shapes.size() != 1 || shapes[0]->getGeometry()->getNbPrimitives() != 1)
    return false;
  const std::vector<ToolTriangle> triangles = worldTrianglesOf(*shapes[0]);
  // Tested before the loop, which compares just the triangles it finds and would accept a shape
  // that had lost the last ones.
  if (triangles.size() != 2 * cShapes)
    return false;
  // The same corner order as the index list in buildOvGraph. Triangle 5, for example, is the
  // second one of quad 2 and must have corners 0, 2 and 3. The tolerance of 1e-6 leaves room for
  // positions stored in single precision.
  const unsigned order[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (unsigned t = 0; t < triangles.size(); ++t)
    for (unsigned k = 0; k < 3; ++k)
      if ((triangles[t][k] - corner(t / 2, order[t % 2][k])).getLength() > 1e-6)
        return false;
  return true;
}

void ovMergeTenThousandShapes(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  for (auto _ : state) {
    state.PauseTiming();
    OvGroupNode* root = buildOvGraph();
    state.ResumeTiming();
    // The action is a temporary, so its construction and its destruction at the end of the
    // statement are both inside the timed part.
    OvShaderShapeMergerAction().apply(root);
    state.PauseTiming();
    // The result is kept in a variable so that the graph is destroyed on failure as well as on
    // success.
    const bool ok = checkMerged(*root);
    root->destroy(true);
    if (!ok) {
      state.SkipWithError("the merged graph lost a triangle");
      // SkipWithError marks the run as failed but does not leave the loop by itself.
      break;
    }
    state.ResumeTiming();
  }
}

// Objects made with new are handed at once to a parent that counts references, so nothing is
// deleted here. The root comes back without a reference, and the caller must put it into an
// osg::ref_ptr.
osg::Group* buildOsgGraph()
{
  osg::Group* root = new osg::Group;
  for (unsigned i = 0; i < cShapes; ++i) {
    osg::Geometry* geometry = new osg::Geometry;
    osg::Vec3Array* vertices = new osg::Vec3Array;
    osg::Vec3Array* normals = new osg::Vec3Array;
    for (unsigned k = 0; k < 4; ++k) {
      // Computed in double and narrowed to float; checkOsgMerged narrows the same values the same
      // way, which is what allows it to compare exactly.
      const ToolVec p = corner(i, k);
      vertices->push_back(osg::Vec3(float(p.x), float(p.y), float(p.z)));
      normals->push_back(osg::Vec3(0, 0, 1));
    }
    geometry->setVertexArray(vertices);
    geometry->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
    osg::DrawElementsUInt* triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
    for (unsigned index : {0u, 1u, 2u, 0u, 2u, 3u})
      triangles->push_back(index);
    geometry->addPrimitiveSet(triangles);
    osg::Material* material = new osg::Material;
    material->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    // STATIC tells OpenSceneGraph that the object will not change, which leaves the optimizer free
    // to share or merge it. The state set and the geometry are marked alike below.
    material->setDataVariance(osg::Object::STATIC);
    osg::StateSet* stateSet = geometry->getOrCreateStateSet();
    stateSet->setAttributeAndModes(material);
    stateSet->setDataVariance(osg::Object::STATIC);
    geometry->setDataVariance(osg::Object::STATIC);
    root->addChild(geometry);
  }
  return root;
}

// Every vertex kept (the same multiset of positions), in fewer drawables sharing one state set.
bool checkOsgMerged(const osg::Group& root)
{
  // The optimizer may leave several drawables, so any number from 1 to 9,999 passes; 10,000 would
  // mean that nothing was merged.
  if (root.getNumChildren() == 0 || root.getNumChildren() >= cShapes)
    return false;
  std::vector<std::array<float, 3>> seen, expected;
  const osg::StateSet* shared = nullptr;
  for (unsigned c = 0; c < root.getNumChildren(); ++c) {
    const osg::Geometry* geometry = root.getChild(c)->asGeometry();
    if (geometry == nullptr)
      return false;
    // The first child's state set is the reference and the others are compared by address, so
    // equal but separate copies fail.
    if (c == 0)
      shared = geometry->getStateSet();
    else if (geometry->getStateSet() != shared)
      return false;
    // The cast also gives null for a geometry without a vertex array, so one test covers both
    // cases.
    const osg::Vec3Array* vertices = dynamic_cast<const osg::Vec3Array*>(geometry->getVertexArray());
    if (vertices == nullptr)
      return false;
    for (const osg::Vec3& v : *vertices)
      seen.push_back({v.x(), v.y(), v.z()});
  }
  for (unsigned i = 0; i < cShapes; ++i)
    for (unsigned k = 0; k < 4; ++k) {
      const ToolVec p = corner(i, k);
      expected.push_back({float(p.x), float(p.y), float(p.z)});
    }
  // Sorting makes the comparison independent of the order in which geometries were joined, while
  // repeated positions still count: a vertex lost or doubled makes the lists differ. std::array
  // compares element by element, which serves both the sort and the final equality.
  std::sort(seen.begin(), seen.end());
  std::sort(expected.begin(), expected.end());
  return seen == expected;
}

void osgMergeGeometryOfTenThousandShapes(benchmark::State& state)
{
  for (auto _ : state) {
    state.PauseTiming();
    osg::ref_ptr<osg::Group> root = buildOsgGraph();
    state.ResumeTiming();
    osgUtil::Optimizer optimizer;
    optimizer.optimize(root.get(), osgUtil::Optimizer::MERGE_GEOMETRY | osgUtil::Optimizer::SHARE_DUPLICATE_STATE);
    state.PauseTiming();
    const bool ok = checkOsgMerged(*root);
    // Dropping the last reference frees the graph while the timer is paused. Left to the end of
    // the loop body, that would happen after ResumeTiming and be counted.
    root = nullptr;
    if (!ok) {
      state.SkipWithError("the merged graph lost a vertex or kept its state sets apart");
      break;
    }
    state.ResumeTiming();
  }
}

// ---- Drawing

const unsigned cCanvas = 256;

// Needs a current context with its view already set. The shader is rendered before the geometry
// because it sets the state the geometry is drawn with.
void drawFrame(OvGraphics::OvGraphicsDevice& device, const std::vector<const OvShapeNode*>& shapes)
{
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const OvShapeNode* shape : shapes) {
    shape->getShader()->render(device);
    shape->getGeometry()->render(device);
  }
  // Waits until the commands are carried out, so that the time covers the drawing itself and not
  // just the queueing.
  glFinish();
}

// Reads the canvas of the current context, 256 * 256 * 4 = 262,144 bytes. An alignment of 1 packs
// the rows without padding, as the buffer size assumes.
std::vector<unsigned char> readFrame()
{
  std::vector<unsigned char> pixels(cCanvas * cCanvas * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, cCanvas, cCanvas, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

void ovDrawFrameOfTenThousandShapes(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  using namespace OvGraphics::Testing;
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(cCanvas, cCanvas));
  // Nothing has been built yet at this point, so a plain return leaves nothing behind.
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  OvClipSpaceView view(*device.get(), cCanvas, cCanvas);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  OvGroupNode* unmerged = buildOvGraph();
  // A second graph is needed because merging takes the shapes out of the one it works on.
  OvGroupNode* merged = buildOvGraph();
  OvShaderShapeMergerAction().apply(merged);
  std::vector<const OvShapeNode*> unmergedShapes, mergedShapes;
  collectShapes(unmerged, unmergedShapes);
  collectShapes(merged, mergedShapes);
  drawFrame(*device.get(), unmergedShapes);
  const std::vector<unsigned char> reference = readFrame();
  drawFrame(*device.get(), mergedShapes);
  const std::vector<unsigned char> batched = readFrame();
  // Two black frames would be equal and prove nothing, so at least one pixel must be lit. The step
  // of 4 visits the red byte of each pixel.
  size_t lit = 0;
  for (size_t i = 0; i < reference.size(); i += 4)
    lit += reference[i] != 0 ? 1 : 0;
  if (reference != batched || lit == 0) {
    state.SkipWithError("the merged frame differs from the unmerged one");
  } else {
    // The benchmark argument picks the list: 0 draws 10,000 shapes, 1 draws the merged one. Both
    // runs go through the same setup and comparison, untimed.
    const std::vector<const OvShapeNode*>& shapes = state.range(0) != 0 ? mergedShapes : unmergedShapes;
    for (auto _ : state)
      drawFrame(*device.get(), shapes);
  }
  // Reached on failure too, and while the device, declared earlier, still exists.
  unmerged->destroy(true);
  merged->destroy(true);
}

// ---- Strips

const unsigned cColumns = 250, cRows = 200;

// Row by row, 251 * 201 = 50,451 points, with point (i, j) at index j * 251 + i, the layout
// gridIndices relies on. The sine bends the sheet along x, so it is not flat.
std::vector<ToolVec> gridPoints()
{
  std::vector<ToolVec> points;
  for (unsigned j = 0; j <= cRows; ++j)
    for (unsigned i = 0; i <= cColumns; ++i)
      points.push_back(ToolVec(double(i) / cColumns, double(j) / cRows, 0.1 * std::sin(7.0 * i / cColumns)));
  return points;
}

std::vector<uint32_t> gridIndices()
{
  std::vector<uint32_t> indices;
  for (unsigned j = 0; j < cRows; ++j)
    for (unsigned i = 0; i < cColumns; ++i) {
      // The four corners of a cell, counter-clockwise. For i = 0, j = 1 they are 251, 252, 503 and
      // 502. Both triangles share the edge a-c and wind the same way, so a strip can run on from
      // one to the other.
      const uint32_t a = j * (cColumns + 1) + i, b = a + 1, c = a + cColumns + 2, d = a + cColumns + 1;
      indices.insert(indices.end(), {a, b, c, a, c, d});
    }
  return indices;
}

void ovStripifyGrid(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  const std::vector<ToolVec> points = gridPoints();
  const std::vector<uint32_t> indices = gridIndices();
  for (auto _ : state) {
    state.PauseTiming();
    // Stripifying rewrites the shape, so each turn starts from a new one over the same points and
    // indices.
    OvShapeNode* shape = makeToolShape({makeIndexedPrimitive("P3f", points, indices)});
    state.ResumeTiming();
    OvStripifierVisitor visitor;
    OvOptimizerAction().apply(visitor, shape);
    state.PauseTiming();
    const OvGraphics::OvPrimitive& primitive = *shape->getGeometry()->getPrimitive(0);
    bool strips = false;
    for (const OvGraphics::OvPolygonIndexRange& range : primitive.getPolygonBuffer()->getPolygonIndexRanges())
      strips = strips || range.getPolygonType() == OvGraphics::OvPolygonIndexRange::eTriangleStrip;
    // Worked out before the destroy below, since primitive refers into the shape. The floor is 2 *
    // 250 * 200 = 100,000 triangles.
    const bool ok = strips && primitive.getPolygonBuffer()->getNbTriangles() >= 2 * cColumns * cRows;
    shape->destroy(true);
    if (!ok) {
      state.SkipWithError("the stripified grid lost triangles or drew no strip");
      break;
    }
    state.ResumeTiming();
  }
}

// Triangles drawn by the strips and lists of a geometry.
unsigned osgTriangles(const osg::Geometry& geometry, bool& strips)
{
  unsigned count = 0;
  strips = false;
  for (unsigned p = 0; p < geometry.getNumPrimitiveSets(); ++p) {
    const osg::PrimitiveSet* set = geometry.getPrimitiveSet(p);
    // Modes other than strips and lists add nothing, so triangles moved into one would make the
    // total fall short.
    if (set->getMode() == GL_TRIANGLE_STRIP) {
      strips = true;
      // A strip of n indices draws n - 2 triangles, so 5 give 3. The count is unsigned and would
      // wrap below 2, hence the guard.
      count += set->getNumIndices() >= 2 ? set->getNumIndices() - 2 : 0;
    } else if (set->getMode() == GL_TRIANGLES) {
      count += set->getNumIndices() / 3;
    }
  }
  return count;
}

void osgTriStripGrid(benchmark::State& state)
{
  const std::vector<ToolVec> points = gridPoints();
  const std::vector<uint32_t> indices = gridIndices();
  for (auto _ : state) {
    state.PauseTiming();
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    osg::Vec3Array* vertices = new osg::Vec3Array;
    for (const ToolVec& p : points)
      vertices->push_back(osg::Vec3(float(p.x), float(p.y), float(p.z)));
    geometry->setVertexArray(vertices);
    osg::DrawElementsUInt* triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
    for (uint32_t index : indices)
      triangles->push_back(index);
    geometry->addPrimitiveSet(triangles);
    state.ResumeTiming();
    osgUtil::TriStripVisitor visitor;
    visitor.stripify(*geometry);
    state.PauseTiming();
    bool strips = false;
    // The order matters: osgTriangles fills strips, and && evaluates its left side first.
    const bool ok = osgTriangles(*geometry, strips) >= 2 * cColumns * cRows && strips;
    geometry = nullptr;
    if (!ok) {
      state.SkipWithError("the stripified grid lost triangles or drew no strip");
      break;
    }
    state.ResumeTiming();
  }
}

} // namespace

BENCHMARK(ovMergeTenThousandShapes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(osgMergeGeometryOfTenThousandShapes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Registers two runs, named by the argument, so the unmerged and merged frames appear side by
// side.
BENCHMARK(ovDrawFrameOfTenThousandShapes)->Arg(0)->Arg(1)->ArgName("merged")->Unit(benchmark::kMillisecond);
BENCHMARK(ovStripifyGrid)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(osgTriStripGrid)->Unit(benchmark::kMillisecond)->MinTime(1.0);
