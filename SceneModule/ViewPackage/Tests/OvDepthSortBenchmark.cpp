// Frames of one translucent mesh of 100,000 triangles on a 64 x 64 off-screen EGL canvas of
// Mesa, drawn through a graphics pipe: sorted by depth every frame (the "BackToFront" unit
// ordering the mesh's triangles, the viewpoint turning a little each frame so that the order
// changes), against the same mesh drawn unsorted through the "Retained" unit. Each frame
// ends with glFinish so that the figure includes the device's work, the upload of the
// re-ordered indices included.

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "OvPipeDrawingSupport.h"
#include "ViewPackage/OvDepthSortingUnit.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvView.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

// Over a clip space 2 units wide, a triangle side of 0.05 covers 0.05 / 2 * 64 = 1.6 pixels, so a
// triangle costs little filling.
const unsigned cMeshCanvasSize = 64;
const uint32_t cNbTriangles = 100000;

// Device, mesh and view shared by the two benchmarks, so that they draw the same triangles and
// building the mesh stays out of the timed loops.
struct OvMeshScene
{
  OvMeshScene()
  {
    startBenchmarkLibrary();
    mDevice = std::make_unique<OvClipSpaceDevice>(cMeshCanvasSize);
    // Without a device the mesh is not built and mView stays null; callers must test device()
    // before they use the rest.
    if (mDevice->get() == nullptr)
      return;
    // The fixed seed gives the same mesh to each run, which keeps the figures comparable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-0.9f, 0.9f);
    std::vector<float> vertices;
    for (uint32_t t = 0; t < cNbTriangles; ++t) {
      const float x = position(random), y = position(random), z = position(random);
      // The three corners share one z, so a triangle starts out facing the view at a single depth.
      // A vertex is seven floats, three of position and four of colour, in the order that "P3fC4f"
      // declares.
      for (unsigned v = 0; v < 3; ++v)
        vertices.insert(vertices.end(),
                        {x + (v == 1 ? 0.05f : 0.0f), y + (v == 2 ? 0.05f : 0.0f), z, 1.0f, 0.5f, 0.0f, 0.25f});
    }
    OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fC4f"), 0, true);
    buffer->addVertices(vertices.data(), 3 * cNbTriangles);
    // The mesh has 300,000 indices, the largest being 299,999, which does not fit in 16 bits.
    OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt32, 0, false);
    for (uint32_t i = 0; i < 3 * cNbTriangles; ++i)
      indices->addIndex(i);
    OvPolygonBuffer* ranges = OvPolygonBuffer::create();
    ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 3 * cNbTriangles),
                                    0xFFFFFFFFu);
    OvPrimitive* primitive = OvPrimitive::create();
    primitive->setVertexBuffer(buffer);
    primitive->setIndexBuffer(indices);
    primitive->setPolygonBuffer(ranges);
    OvGeometry* geometry = OvGeometry::create();
    geometry->insertPrimitive(primitive, ~0u);
    mShape.setGeometry(geometry);
    OvShader* shader = OvShader::create();
    // Blending by source alpha makes the picture depend on drawing order, and with the depth test
    // off no triangle hides another.
    shader->setBlendFunction(
        OvBlendFunction(OvBlendFunction::eSrcAlpha, OvBlendFunction::eInvSrcAlpha, OvBlendFunction::eAdd));
    shader->enableBlendFunction();
    shader->disableDepthFunction();
    mShape.setShader(shader);
    mView = OvView::create();
    mView->addReference();
  }
  OvGraphicsDevice* device() const { return mDevice->get(); }

  std::unique_ptr<OvClipSpaceDevice> mDevice;
  OvShapeCommand mShape;
  OvView* mView = nullptr;
};

OvMeshScene& meshScene()
{
  // Built on the first call and never deleted, so no destructor touches the device while the
  // program exits.
  static OvMeshScene* sScene = new OvMeshScene;
  return *sScene;
}

void BM_TranslucentMeshFrame(benchmark::State& state, bool sorted)
{
  OvMeshScene& s = meshScene();
  if (s.device() == nullptr) {
    state.SkipWithError("no off-screen device");
    return;
  }
  const OvSorter::OvFixedSortingUnit unit = sorted ? OvSorter::eBackToFront : OvSorter::eRetained;
  // The shape is shared by both benchmarks, so its path is set again on each run instead of
  // relying on what the previous one left.
  s.mShape.setSortPath(OvSorter::getSortPath(unit));
  OvGraphicsPipe* pipe = OvGraphicsPipeManager::get()->createGraphicsPipe(s.device());
  pipe->addReference();
  pipe->editContext().setReferenceView(s.mView);
  // The cast gives null if the unit is of another class, and the mode is then left alone. The
  // unsorted run sets it too, without effect on its mesh, which goes through the "Retained" unit.
  if (OvDepthSortingUnit* depth = dynamic_cast<OvDepthSortingUnit*>(
          pipe->editContext().editSorter()->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::eBackToFront))))
    depth->setDepthSortingMode(OvDepthSortingUnit::eSortCommandsAndPolygons);
  double angle = 0.0;
  for (auto _ : state) {
    angle += 0.05;
    // A rotation about the y axis by 0.05 radian more per frame, a full turn in about 126 frames.
    // It mixes x into z, which is what changes the depth order.
    OvFoundation::OvMat4<double> matrix;
    matrix(0, 0) = std::cos(angle);
    matrix(0, 2) = std::sin(angle);
    matrix(2, 0) = -std::sin(angle);
    matrix(2, 2) = std::cos(angle);
    s.mView->editViewpoint().setMatrix(matrix);
    pipe->push(&s.mShape);
    pipe->flush();
    glFinish();
  }
  // Counts triangles, so the items per second reported are triangles per second.
  state.SetItemsProcessed(int64_t(state.iterations()) * cNbTriangles);
  // The view belongs to the scene and outlives the pipe, so the pipe's context lets go of it
  // before the pipe is destroyed.
  pipe->editContext().setReferenceView(nullptr);
  OvGraphicsPipeManager::get()->destroyGraphicsPipe(*pipe);
}

// Measured in wall-clock time, because a software rasteriser can work on threads that the
// benchmark thread's CPU time does not include.
BENCHMARK_CAPTURE(BM_TranslucentMeshFrame, Unsorted, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_TranslucentMeshFrame, SortedBackToFront, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
