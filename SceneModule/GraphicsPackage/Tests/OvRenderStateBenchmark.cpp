// Render-state changes through the canvas units against the same raw OpenGL calls, on an
// off-screen EGL device of Mesa; and the calls the cache saves on a second identical frame.

// The test support comes first: the X11 headers behind the call counter define names
// (None, Bool) that the GoogleTest headers use.
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/Tests/OvGLCallCounter.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

namespace {

// The render states of one kind of surface.
struct Material
{
  OvAlphaFunction alpha;
  OvBlendFunction blend;
  OvDepthFunction depth;
  OvFogFunction fog;
  OvColorFunction mask;
  // Kept apart from the blend function, because a function can be set while blending itself is
  // switched off.
  bool blending;
};

std::vector<std::unique_ptr<Material>> makeMaterials()
{
  std::vector<std::unique_ptr<Material>> materials;
  const OvBlendFunction::OvBlendArg sources[4] = {OvBlendFunction::eOne, OvBlendFunction::eSrcAlpha,
                                                  OvBlendFunction::eOne, OvBlendFunction::eDstColor};
  // Materials 1 and 3 blend, with an alpha test of eGreater at 0.1 and 0.3; materials 0 and 2 do
  // not blend and use eOne and eZero. Neighbours therefore differ in several states, and a change
  // of material gives the cache real work.
  for (int i = 0; i < 4; ++i) {
    auto m = std::make_unique<Material>();
    m->alpha = OvAlphaFunction(0.1f * float(i), i % 2 ? OvAlphaFunction::eGreater : OvAlphaFunction::eAlways);
    m->blend = OvBlendFunction(sources[i], i % 2 ? OvBlendFunction::eInvSrcAlpha : OvBlendFunction::eZero,
                               OvBlendFunction::eAdd);
    // Only material 1 leaves the depth buffer unwritten, and only material 3 compares with
    // eLessEqual.
    m->depth = OvDepthFunction(i == 3 ? OvDepthFunction::eLessEqual : OvDepthFunction::eLess, i != 1);
    // The end distance runs from 100 to 103, so no two materials share a fog function.
    m->fog = OvFogFunction(OvFogFunction::eLinear, OvColor(0.5f, 0.5f, 0.5f, 1.0f), 1.0f, 10.0f, 100.0f + float(i));
    m->mask = OvColorFunction(i == 2 ? 0xFFF0u : 0xFFFFu);
    m->blending = i % 2 != 0;
    materials.push_back(std::move(m));
  }
  return materials;
}

// Indexed by the numeric value of OvBlendArg, so the order must follow that enumeration. It ends
// at eDstColor (8); a material that uses a later argument needs more entries here first.
const GLenum cBlendArg[] = {GL_ZERO,      GL_ONE,
                            GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                            GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                            GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                            GL_DST_COLOR};
// Serves both the alpha and the depth comparisons, whose enumerations number the functions alike:
// eLessEqual is 3 in both and gives GL_LEQUAL.
const GLenum cCompare[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Makes nine requests to the units, whatever they already hold; leaving out the repeated ones is
// the units' work. cRequestsPerDraw must follow when a request is added or removed.
void applyCached(OvCanvasSection& section, const Material& m)
{
  OvColorCanvasUnit& color = section.editColorUnit();
  OvDepthCanvasUnit& depth = section.editDepthUnit();
  color.setAlphaFunction(m.alpha);
  color.enableAlphaFunction();
  color.setBlendFunction(m.blend);
  color.setBlendFunctionEnabled(m.blending);
  color.setFogFunction(m.fog);
  color.enableFogFunction();
  color.setColorFunction(m.mask);
  depth.setDepthFunction(m.depth);
  depth.enableDepthFunction();
}

// What a renderer without the cache sends for the same request.
void applyRaw(const Material& m)
{
  glAlphaFunc(cCompare[m.alpha.getFunction()], m.alpha.getReferenceValue());
  glEnable(GL_ALPHA_TEST);
  // Fixed to addition because makeMaterials() uses eAdd throughout; the linear fog mode below is
  // fixed for the same reason.
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(cBlendArg[m.blend.getSource()], cBlendArg[m.blend.getDestination()]);
  if (m.blending)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
  const OvColor& c = m.fog.getColor();
  const GLfloat color[4] = {c.red, c.green, c.blue, c.alpha};
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogfv(GL_FOG_COLOR, color);
  glFogf(GL_FOG_START, m.fog.getStartDistance());
  glFogf(GL_FOG_END, m.fog.getEndDistance());
  // Linear fog does not use the density, but the value belongs to the fog function and is sent
  // with the rest. One material takes 15 OpenGL calls here, so a frame takes 256 * 15 = 3840.
  glFogf(GL_FOG_DENSITY, m.fog.getDensity());
  glEnable(GL_FOG);
  const unsigned mask = m.mask.getWritingMask();
  glColorMask(OvColorFunction::isChannelWritten(mask, 0), OvColorFunction::isChannelWritten(mask, 1),
              OvColorFunction::isChannelWritten(mask, 2), OvColorFunction::isChannelWritten(mask, 3));
  glDepthFunc(cCompare[m.depth.getFunction()]);
  glDepthMask(m.depth.getWritingMask());
  glEnable(GL_DEPTH_TEST);
}

// A frame: 256 draws over the four materials, grouped as a sorted scene would be (runs of 16).
const int cDrawsPerFrame = 256;
const int cRequestsPerDraw = 9;

int materialOfDraw(int draw)
{
  // Draws 0 to 15 use material 0, draws 16 to 31 material 1, and draw 64 is back at material 0. A
  // frame has 16 runs, so 15 of 16 draws repeat the material before them.
  return (draw / 16) % 4;
}

void BM_RenderStateChangesThroughTheCache(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    // SkipWithError() only marks the benchmark; the function has to return by itself before it
    // uses the missing device.
    state.SkipWithError("no EGL device");
    return;
  }
  const auto materials = makeMaterials();
  OvCanvasSection& section = device.get()->editCanvasSection();
  for (auto _ : state) {
    for (int draw = 0; draw < cDrawsPerFrame; ++draw)
      applyCached(section, *materials[materialOfDraw(draw)]);
    // Inside the timed loop, so that handing the queued commands to the driver is part of the
    // measured frame.
    glFlush();
  }
  state.SetItemsProcessed(state.iterations() * cDrawsPerFrame * cRequestsPerDraw);
}
BENCHMARK(BM_RenderStateChangesThroughTheCache)->Unit(benchmark::kMicrosecond);

void BM_RenderStateChangesAsRawGL(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  const auto materials = makeMaterials();
  for (auto _ : state) {
    for (int draw = 0; draw < cDrawsPerFrame; ++draw)
      applyRaw(*materials[materialOfDraw(draw)]);
    glFlush();
  }
  // Counts the same 2304 requests per frame as the cached benchmark, not the larger number of
  // OpenGL calls, so the two item rates can be compared directly.
  state.SetItemsProcessed(state.iterations() * cDrawsPerFrame * cRequestsPerDraw);
}
BENCHMARK(BM_RenderStateChangesAsRawGL)->Unit(benchmark::kMicrosecond);

// The OpenGL calls of a first frame, of a second identical frame, and of the same frame as
// raw calls, counted through the counting wrapper.
void BM_CallsSavedOnASecondIdenticalFrame(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  const auto materials = makeMaterials();
  OvCanvasSection& section = device.get()->editCanvasSection();
  OvGLCallCounter counter;
  counter.install();
  uint64_t first = 0;
  uint64_t second = 0;
  uint64_t raw = 0;
  for (auto _ : state) {
    // The raw frame of the previous iteration changed the OpenGL state behind the units' back, so
    // the state is initialized again before the first frame. The counter is reset afterwards,
    // which keeps these calls out of the first count.
    device.get()->initializeState();
    OvGLCallCounter::reset();
    for (int draw = 0; draw < cDrawsPerFrame; ++draw)
      applyCached(section, *materials[materialOfDraw(draw)]);
    first = OvGLCallCounter::getNbCalls();
    OvGLCallCounter::reset();
    // No initialization comes between the two frames: the second starts from the state that
    // material 3 left at the end of the first.
    for (int draw = 0; draw < cDrawsPerFrame; ++draw)
      applyCached(section, *materials[materialOfDraw(draw)]);
    second = OvGLCallCounter::getNbCalls();
    OvGLCallCounter::reset();
    for (int draw = 0; draw < cDrawsPerFrame; ++draw)
      applyRaw(*materials[materialOfDraw(draw)]);
    raw = OvGLCallCounter::getNbCalls();
  }
  counter.uninstall();
  // The three totals are overwritten in each iteration, so the values shown are those of the last
  // one and not sums.
  state.counters["calls_raw_frame"] = double(raw);
  state.counters["calls_first_frame"] = double(first);
  state.counters["calls_second_frame"] = double(second);
  state.counters["calls_saved_second_vs_raw"] = double(raw - second);
}
BENCHMARK(BM_CallsSavedOnASecondIdenticalFrame)->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace
