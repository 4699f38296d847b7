// Frames of 1,000 small primitives drawn through the primitive section, with buffer objects
// and with client arrays, against the same primitives drawn with raw client-array calls, on
// an off-screen EGL device of Mesa; and the OpenGL calls of a second identical frame.

// The test support comes first: the X11 headers behind the call counter define names
// (None, Bool) that the GoogleTest headers use.
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "GraphicsPackage/Tests/OvPrimitiveCallCounter.h"
#include "GraphicsPackage/Tests/OvClipSpaceReadBack.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

// The grid has 32 x 32 = 1,024 cells, so 1,000 quads leave the last 24 cells of the top row empty.
// From 1,024 on a quad would start at y = 1, outside clip space.
const int cPrimitivesPerFrame = 1000;

// 1,000 coloured quads of "P3fC4f" on a 32 x 32 grid of clip space, each its own primitive.
class OvQuadField
{
public:
  // Each quad gets buffers of its own, so going from one primitive to the next changes the vertex
  // and index data too.
  OvQuadField()
  {
    for (int i = 0; i < cPrimitivesPerFrame; ++i) {
      // The column is i % 32 and the row the integer quotient i / 32: quad 33 is in column 1 of
      // row 1, at x = y = -1 + 2/32 = -0.9375.
      const float x = -1.0f + 2.0f * float(i % 32) / 32.0f, y = -1.0f + 2.0f * float(i / 32) / 32.0f;
      const float s = 2.0f / 32.0f, c = float(i % 7) / 7.0f;
      // Four corners, counter-clockwise, of 3 position and 4 colour floats: 28 floats in all, 28
      // bytes per vertex.
      const float vertices[28] = {x,     y,     0, c, 1 - c, 0.5f, 1, x + s, y,     0, c, 1 - c, 0.5f, 1,
                                  x + s, y + s, 0, c, 1 - c, 0.5f, 1, x,     y + s, 0, c, 1 - c, 0.5f, 1};
      // The buffer is static (the last argument): a primitive with a dynamic buffer is not
      // compiled into a display list, so the display list benchmark would measure arrays instead.
      OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fC4f"), 0, true);
      buffer->addVertices(vertices, 4);
      OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
      for (uint32_t index : {0u, 1u, 2u, 3u})
        indices->addIndex(index);
      OvPolygonBuffer* polygons = OvPolygonBuffer::create();
      polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eQuads, 0, 4), 0);
      OvPrimitive* primitive = OvPrimitive::create();
      primitive->setVertexBuffer(buffer);
      primitive->setIndexBuffer(indices);
      primitive->setPolygonBuffer(polygons);
      mPrimitives.push_back(primitive);
    }
  }
  ~OvQuadField()
  {
    for (OvPrimitive* primitive : mPrimitives)
      primitive->destroy(true);
  }
  // A copy would hold the same pointers, and both destructors would destroy the same primitives.
  OvQuadField(const OvQuadField&) = delete;
  OvQuadField& operator=(const OvQuadField&) = delete;

  void drawThroughTheSection(OvGraphicsDevice& device) const
  {
    for (const OvPrimitive* primitive : mPrimitives) {
      device.setPrimitive(*primitive);
      device.drawPrimitive();
    }
  }
  // Makes two pointer calls and one draw per quad, and four client-state calls around them: 3 x
  // 1,000 + 4 = 3,004 calls, all of functions the counter lists.
  void drawAsRawGL() const
  {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const OvPrimitive* primitive : mPrimitives) {
      const OvVertexBuffer* buffer = primitive->getVertexBuffer(0);
      // The stride is 7 floats x 4 = 28 bytes, and the colour starts after the 3 position floats,
      // at byte 12. Both follow from "P3fC4f" and have to change with it.
      glVertexPointer(3, GL_FLOAT, 28, buffer->getVertex(0));
      glColorPointer(4, GL_FLOAT, 28, buffer->getVertex(0) + 12);
      glDrawElements(GL_QUADS, 4, GL_UNSIGNED_SHORT, primitive->getIndexBuffer()->getDataBuffer()->getData());
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }

private:
  std::vector<OvPrimitive*> mPrimitives;
};

// A device whose primitive section takes the profile; every profile is enabled again after.
std::unique_ptr<OvOffScreenDevice> makeDevice(OvPrimitiveSection::OvAPIProfile profile)
{
  // The flags are set before the device is made, since its section picks a profile at creation.
  // eVBO leaves display lists enabled as well, eDL switches buffer objects off, and eDirect
  // switches both off.
  OvPrimitiveSection::setAPIProfileEnabled(OvPrimitiveSection::eVBO, profile == OvPrimitiveSection::eVBO);
  OvPrimitiveSection::setAPIProfileEnabled(OvPrimitiveSection::eDL, profile != OvPrimitiveSection::eDirect);
  auto device = std::make_unique<OvOffScreenDevice>(OvPlatform::eEGL, makeFormat(64, 64));
  // The flags belong to the class, not to a device: the one just made keeps its profile, and later
  // ones choose freely again.
  for (uint32_t p = 0; p < OvPrimitiveSection::eNbAPIProfiles; ++p)
    OvPrimitiveSection::setAPIProfileEnabled(p, true);
  return device;
}

void framesThroughTheSection(benchmark::State& state, OvPrimitiveSection::OvAPIProfile profile)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  auto device = makeDevice(profile);
  // The section may have settled on another profile than the one asked for; its times would then
  // be reported under the wrong name, so the benchmark is skipped.
  if (device->get() == nullptr || device->get()->getPrimitiveSection().getAPIProfile() != profile) {
    state.SkipWithError("no EGL device with that profile");
    return;
  }
  drawInClipSpace(64, 64);
  // Declared after the device, so destroyed before it: the primitives give back their device
  // buffers or lists while the device still exists.
  OvQuadField field;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    field.drawThroughTheSection(*device->get());
    // Waits until the frame is really drawn; without it an iteration could end with its commands
    // only queued.
    glFinish();
  }
  // kIsRate divides the count by the measured time: 500 frames in 2 seconds show as 250.
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FramesOfPrimitivesWithBufferObjects(benchmark::State& state)
{
  framesThroughTheSection(state, OvPrimitiveSection::eVBO);
}
BENCHMARK(BM_FramesOfPrimitivesWithBufferObjects)->Unit(benchmark::kMillisecond);

void BM_FramesOfPrimitivesWithDisplayLists(benchmark::State& state)
{
  framesThroughTheSection(state, OvPrimitiveSection::eDL);
}
BENCHMARK(BM_FramesOfPrimitivesWithDisplayLists)->Unit(benchmark::kMillisecond);

void BM_FramesOfPrimitivesWithClientArrays(benchmark::State& state)
{
  framesThroughTheSection(state, OvPrimitiveSection::eDirect);
}
BENCHMARK(BM_FramesOfPrimitivesWithClientArrays)->Unit(benchmark::kMillisecond);

void BM_FramesOfPrimitivesAsRawGL(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  auto device = makeDevice(OvPrimitiveSection::eDirect);
  if (device->get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  drawInClipSpace(64, 64);
  OvQuadField field;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    field.drawAsRawGL();
    glFinish();
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FramesOfPrimitivesAsRawGL)->Unit(benchmark::kMillisecond);

// The calls of a first frame and of a second identical frame with buffer objects, and of the
// raw frame.
void BM_CallsOfASecondIdenticalFrame(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  auto device = makeDevice(OvPrimitiveSection::eVBO);
  if (device->get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  drawInClipSpace(64, 64);
  OvPrimitiveCallCounter counter;
  counter.install();
  uint64_t first = 0, second = 0, raw = 0;
  for (auto _ : state) {
    // Made anew in each iteration, so that its first frame has to send every buffer; a field kept
    // from the iteration before would already be on the device.
    OvQuadField field;
    OvPrimitiveCallCounter::reset();
    field.drawThroughTheSection(*device->get());
    first = OvPrimitiveCallCounter::getNbCalls();
    OvPrimitiveCallCounter::reset();
    field.drawThroughTheSection(*device->get());
    second = OvPrimitiveCallCounter::getNbCalls();
    OvPrimitiveCallCounter::reset();
    field.drawAsRawGL();
    raw = OvPrimitiveCallCounter::getNbCalls();
    // The raw frame changed the client arrays behind the section's back. Taking the state again
    // keeps the next iteration from relying on arrays that are no longer set.
    device->get()->initializeState();
  }
  counter.uninstall();
  state.counters["calls_first_frame"] = double(first);
  state.counters["calls_second_frame"] = double(second);
  state.counters["calls_raw_frame"] = double(raw);
}
// The results are call counts, kept from the last iteration, so three iterations are enough and
// the library need not search for a stable time.
BENCHMARK(BM_CallsOfASecondIdenticalFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
