// Shaders before every draw: 1,000 quads a frame, each drawn after OvShader::render and the
// program section's application, over 10 shaders (texture, material, blending, a program) in
// runs of 100 draws, on an off-screen EGL device of Mesa. Reports the frames per second and
// the counted GL calls of the second identical frame; the reference is the same frame with
// the state changes sent by hand through raw OpenGL.

// The test support comes first: the X11 headers behind the call counter define names
// (None, Bool) that the GoogleTest headers use.
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGLCallCounter.h"
#include "MathPackage/OvColor.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

// cDraws has to be a multiple of cShaders: their quotient, 100, is the length of a run. With 1,005
// draws the last five would wrap round to shader 0.
const int cDraws = 1000;
const int cShaders = 10;

const char* const cVertex = "#version 120\n"
                            "void main() { gl_Position = gl_Vertex; gl_TexCoord[0] = gl_MultiTexCoord0; }\n";
const char* const cFragment = "#version 120\n"
                              "uniform sampler2D uMap;\n"
                              "void main() { gl_FragColor = texture2D(uMap, gl_TexCoord[0].xy) * "
                              "gl_FrontMaterial.emission; }\n";

// Expects exactly one earlier addReference by the caller, which it gives back before it calls
// destroy.
void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

// Owns ten shaders and their textures through one reference each, which the destructor gives back.
// It needs a current device, so it is built after the device.
struct Scene
{
  Scene()
  {
    for (int s = 0; s < cShaders; ++s) {
      OvTexture* texture = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 4, 4, true);
      OvImage* image = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
      // A 4 x 4 RGBA image has 64 bytes. The largest value is 9 * 20 + 63 = 243, so no byte wraps
      // and the ten textures differ.
      for (uint32_t i = 0; i < image->getSize(); ++i)
        image->editData()[i] = static_cast<unsigned char>(s * 20 + i);
      texture->addReference();
      textures.push_back(texture);
      OvTextureUnitState* state = OvTextureUnitState::create();
      state->setTexture(texture);
      OvShader* shader = OvShader::create();
      shader->addReference();
      shader->insertTextureUnitState(state, 0);
      shader->setTexturingActivation(OvFoundation::eEnabled);
      OvMaterial* material = OvMaterial::create();
      material->setEmissiveRGB(OvFoundation::OvColor(0.1f * float(s), 0.5f, 0.5f, 1.0f));
      shader->setMaterial(material);
      shader->enableMaterial();
      // Even shaders are translucent and odd ones are not, so each change of shader, including the
      // step from 9 back to 0, also flips the translucency.
      shader->setTranslucent(s % 2 == 0);
      shader->addProgramsAsString(cVertex, cFragment, OvProgramLabelManager::cDefaultLabelName);
      shader->setProgramActivation(OvFoundation::eEnabled);
      shaders.push_back(shader);
    }
  }
  // The shaders go first because their texture unit states refer to the textures.
  ~Scene()
  {
    for (OvShader* shader : shaders)
      release(shader);
    for (OvTexture* texture : textures)
      release(texture);
  }
  std::vector<OvShader*> shaders;
  std::vector<OvTexture*> textures;
};

// Makes ten GL calls, so the quads alone account for 10,000 calls a frame, whatever the state
// handling adds.
void drawQuad()
{
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-0.5f, -0.5f);
  glTexCoord2f(1, 0);
  glVertex2f(0.5f, -0.5f);
  glTexCoord2f(1, 1);
  glVertex2f(0.5f, 0.5f);
  glTexCoord2f(0, 1);
  glVertex2f(-0.5f, 0.5f);
  glEnd();
}

// Draw 250 uses shader 250 / 100 = 2. Within a run render is still called for each draw, with
// nothing changed since the draw before.
void drawFrame(OvGraphicsDevice& device, Scene& scene)
{
  for (int draw = 0; draw < cDraws; ++draw) {
    scene.shaders[(draw / (cDraws / cShaders)) % cShaders]->render(device);
    // The quad goes out through raw glBegin and not through the device's own drawing, so the
    // program is applied explicitly here.
    device.editProgramSection().applyProgram();
    drawQuad();
  }
}

void BM_ShaderRenderBeforeEachDraw(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  // Must be the label under which Scene adds its programs.
  device.get()->editProgramSection().setLabel(OvProgramLabelManager::cDefaultLabelName);
  // Declared after the device, so it is destroyed before it.
  Scene scene;
  // The first frame carries one-time work such as compiling the programs, and is neither counted
  // nor timed.
  drawFrame(*device.get(), scene);
  glFinish();
  OvGLCallCounter counter;
  counter.install();
  OvGLCallCounter::reset();
  drawFrame(*device.get(), scene);
  glFinish();
  const double calls = double(OvGLCallCounter::getNbCalls());
  // The counter is removed before the timed loop, so that counting adds nothing to the measured
  // time.
  counter.uninstall();
  for (auto _ : state) {
    drawFrame(*device.get(), scene);
    glFinish();
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["gl_calls_second_frame"] = calls;
  // Lets go of the program while the scene's shaders still exist.
  device.get()->editProgramSection().setProgram(nullptr, nullptr);
}
BENCHMARK(BM_ShaderRenderBeforeEachDraw)->Unit(benchmark::kMillisecond);

// The reference: the same frame with the changes sent by hand, once per run of draws.
void BM_RawGLStateOnChange(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  auto compile = [](GLenum kind, const char* text) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
  };
  const GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, cVertex));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, cFragment));
  glLinkProgram(program);
  GLuint textures[cShaders];
  glGenTextures(cShaders, textures);
  std::vector<unsigned char> texels(64);
  // Fills the same bytes as Scene does, so both benchmarks sample equal textures.
  for (int s = 0; s < cShaders; ++s) {
    for (size_t i = 0; i < texels.size(); ++i)
      texels[i] = static_cast<unsigned char>(s * 20 + i);
    glBindTexture(GL_TEXTURE_2D, textures[s]);
    // Only level 0 is uploaded, and the default minifying filter needs mipmaps: without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  }
  auto frame = [&]() {
    glUseProgram(program);
    for (int draw = 0; draw < cDraws; ++draw) {
      const int s = (draw / (cDraws / cShaders)) % cShaders;
      // True for draws 0, 100, 200 and so on, which gives ten groups of state changes a frame.
      if (draw % (cDraws / cShaders) == 0) {
        glBindTexture(GL_TEXTURE_2D, textures[s]);
        const GLfloat emission[4] = {0.1f * float(s), 0.5f, 0.5f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
        if (s % 2 == 0) {
          glEnable(GL_BLEND);
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
          glDepthMask(GL_FALSE);
        } else {
          // Both branches set blending and the depth mask, because each run starts from what the
          // previous one left, also across frames.
          glDisable(GL_BLEND);
          glDepthMask(GL_TRUE);
        }
      }
      drawQuad();
    }
    glFinish();
  };
  // An untimed first frame, as in the other benchmark.
  frame();
  for (auto _ : state)
    frame();
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // A program still in use would only be marked for deletion, so it is unbound first.
  glUseProgram(0);
  glDeleteTextures(cShaders, textures);
  glDeleteProgram(program);
}
BENCHMARK(BM_RawGLStateOnChange)->Unit(benchmark::kMillisecond);

} // namespace
