// Program application before every draw: 1,000 draws of one program with 40 float uniforms
// per frame, over 10 parameter sets in runs of 100 draws, on an off-screen EGL device of
// Mesa. Counts the glUniform calls per frame and how many of them sent a value the program
// did not already hold.

// The test support comes first: the X11 headers behind the call counter define names
// (None, Bool) that the GoogleTest headers use.
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/Tests/OvProgramCallCounter.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

const int cDraws = 1000;
const int cUniforms = 40;
const int cSets = 10;

std::string fragmentSource()
{
  std::string text = "#version 120\n";
  for (int i = 0; i < cUniforms; ++i)
    text += "uniform float u" + std::to_string(i) + ";\n/*OvMetaData{default=0.01;}*/\n";
  text += "void main() { float s = 0.0;\n";
  for (int i = 0; i < cUniforms; ++i)
    text += "  s += u" + std::to_string(i) + ";\n";
  text += "  gl_FragColor = vec4(s); }\n";
  return text;
}

// One label state and its parameter sets, each set with its own values.
struct Scene
{
  Scene()
  {
    state =
        OvProgramLabelState::create("#version 120\nvoid main() { gl_Position = gl_Vertex; }\n", fragmentSource(), 0);
    state->addReference();
    for (int s = 0; s < cSets; ++s) {
      sets.push_back(new OvAutoParameterSet);
      for (int i = 0; i < cUniforms; ++i)
        sets.back()->setParameterValue("u" + std::to_string(i), 0.001f * float(s + i), 0);
    }
  }
  ~Scene()
  {
    for (OvAutoParameterSet* set : sets)
      set->destroy();
    state->removeReference();
    state->destroy(true);
  }
  OvProgramLabelState* state;
  std::vector<OvAutoParameterSet*> sets;
};

void drawFrame(OvProgramSection& section, Scene& scene)
{
  for (int draw = 0; draw < cDraws; ++draw) {
    section.setProgram(scene.state, scene.sets[(draw / (cDraws / cSets)) % cSets]);
    section.applyProgram();
    glBegin(GL_POINTS);
    glVertex2f(0.0f, 0.0f);
    glEnd();
  }
}

void BM_ApplyProgramBeforeEachDraw(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  OvProgramSection& section = device.get()->editProgramSection();
  Scene scene;
  section.setEnabled(true);
  drawFrame(section, scene);
  glFinish();
  for (auto _ : state) {
    drawFrame(section, scene);
    glFinish();
  }
  state.counters["draws_per_second"] =
      benchmark::Counter(double(cDraws) * double(state.iterations()), benchmark::Counter::kIsRate);
  section.setProgram(nullptr, nullptr);
}
BENCHMARK(BM_ApplyProgramBeforeEachDraw)->Unit(benchmark::kMillisecond);

// The same frame with raw OpenGL: bind once, upload the 40 values of the set whenever the
// set changes, draw. The floor of what an upload-on-change scheme costs.
void BM_RawGLUploadOnChange(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  OvProgramSection& section = device.get()->editProgramSection();
  Scene scene;
  section.setEnabled(true);
  drawFrame(section, scene);
  const OvMetaProgram* metaProgram = section.getMetaProgram();
  const GLuint program = metaProgram->getHandle();
  std::vector<GLint> locations;
  for (int i = 0; i < cUniforms; ++i)
    locations.push_back(glGetUniformLocation(program, ("u" + std::to_string(i)).c_str()));
  section.setProgram(nullptr, nullptr);
  for (auto _ : state) {
    glUseProgram(program);
    int current = -1;
    for (int draw = 0; draw < cDraws; ++draw) {
      const int set = (draw / (cDraws / cSets)) % cSets;
      if (set != current) {
        current = set;
        for (int i = 0; i < cUniforms; ++i)
          glUniform1f(locations[i], 0.001f * float(set + i));
      }
      glBegin(GL_POINTS);
      glVertex2f(0.0f, 0.0f);
      glEnd();
    }
    glFinish();
  }
  glUseProgram(0);
  state.counters["draws_per_second"] =
      benchmark::Counter(double(cDraws) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawGLUploadOnChange)->Unit(benchmark::kMillisecond);

// Calls per frame: every glUniform* the section issues, and the part of them whose value
// differs from what was last sent to that location (what a dirty flag would still send).
void BM_UniformCallsPerFrame(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  OvProgramSection& section = device.get()->editProgramSection();
  Scene scene;
  section.setEnabled(true);
  drawFrame(section, scene);
  OvProgramCallCounter counter;
  uint64_t calls = 0;
  uint64_t changed = 0;
  uint64_t binds = 0;
  std::map<uint32_t, float> sent;
  for (auto _ : state) {
    counter.install();
    counter.reset();
    drawFrame(section, scene);
    calls = OvProgramCallCounter::getNbUniformCalls();
    binds = OvProgramCallCounter::getNbUseProgramCalls();
    counter.uninstall();
    changed = 0;
    for (int draw = 0; draw < cDraws; ++draw) {
      const OvStructParameter* parameters = scene.sets[(draw / (cDraws / cSets)) % cSets]->getParameters();
      for (unsigned i = 0; i < parameters->getNbParameters(); ++i) {
        const OvAutoParameter* parameter = static_cast<const OvAutoParameter*>(parameters->getParameter(i));
        float value = 0.0f;
        std::memcpy(&value, parameter->getData(), 4);
        auto found = sent.find(parameter->getHandle());
        if (found == sent.end() || found->second != value) {
          ++changed;
          sent[parameter->getHandle()] = value;
        }
      }
    }
  }
  state.counters["uniform_calls_per_frame"] = double(calls);
  state.counters["changed_values_per_frame"] = double(changed);
  state.counters["use_program_calls_per_frame"] = double(binds);
  section.setProgram(nullptr, nullptr);
}
BENCHMARK(BM_UniformCallsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
