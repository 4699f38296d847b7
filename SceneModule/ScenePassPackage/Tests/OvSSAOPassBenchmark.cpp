/*
 * Times one ambient-occlusion frame twice, through the library's view and passes and through
 * direct GL calls, so that the gap between the two figures shows what the library costs. Both
 * benchmarks start the library, build their programs and buffers once, run one frame untimed and
 * then repeat the same frame closure in the timed loop. They share the picture size and the main
 * fragment program. The small helpers for compiling, linking, textures and matrices serve the
 * direct GL side, which needs its context current before any of them is called.
 */
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ScenePassPackage/OvSSAOPass.h"
#include "ObjectPackage/OvURL.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvScreenPass.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// An ambient-occlusion frame of 800 x 600 with 16 samples (EGL off screen, llvmpipe): the main
// pass "MainCameraPass" draws a picture, normals and linear depth into two colour buffers and
// a depth texture, then the occlusion pass draws the canvas from them. Against the same two
// fragment programs run by raw GL on a full-screen quad each, into a frame buffer object of
// the same attachments and then the window, in a context of its own, in the same run. Every
// frame ends with glFinish.

namespace {

using namespace OvGraphics::Testing;

// Used for the canvas, the raw device, its textures and its viewport alike: the two figures
// compare only while both sides fill the same number of pixels.
const unsigned cWidth = 800;
const unsigned cHeight = 600;

// Writes both colour buffers in one draw. The second output is constant, so the occlusion program
// reads the same normal and linear depth at every pixel.
const char* const cMainFragment = "#include \"OvEffects_defs.glsl\"\n"
                                  "void main()\n"
                                  "{\n"
                                  "  gl_FragData[0] = vec4(vTexCoord0.x, vTexCoord0.y, 0.5, 1.0);\n"
                                  "  gl_FragData[1] = vec4(1.0, 0.5, 0.5, 0.5);\n"
                                  "}\n";

// The frameBuffer flag also picks the depth format: with it the pass gets a D32 depth buffer,
// without it none. The main pass asks for two colour buffers in a frame buffer, the occlusion pass
// for one without.
OvGraphics::OvBaseGraphicsPass::OvPassParameters parameters(const std::string& name, float priority, int buffers,
                                                            bool frameBuffer)
{
  return OvGraphics::OvBaseGraphicsPass::OvPassParameters(
      name, priority, 0, 0, "Default", frameBuffer, false, buffers, OvGraphics::OvPixelFormat::create("RGBA8"),
      frameBuffer ? OvGraphics::OvPixelFormat::create("D32") : nullptr, nullptr, 0,
      OvGraphics::OvBaseGraphicsPass::eDivisorPowerOfTwo);
}

// Replaces the #include lines by the library's sources, because a GL compiler does not know them.
// The work is done on a copy, as resolveInclude changes the text it is given.
std::string resolved(const std::string& source)
{
  std::string text = source;
  OvGraphics::OvProgramSourceManager::get().resolveInclude(text, OvFoundation::OvURL(), true);
  return text;
}

void BM_SSAOFrame(benchmark::State& state)
{
  startBenchmarkLibrary();
  // Chosen before the canvas is made and, being declared first, left only after the canvas is
  // destroyed.
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  OvGraphics::OvCanvas canvas(cWidth, cHeight);
  if (!canvas.initialize(makeFormat(cWidth, cHeight), false)) {
    state.SkipWithError("no canvas");
    return;
  }
  OvOffScreenDevice::keepDriverLoaded();
  OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
  OvGraphics::OvScreenPass* main = OvGraphics::OvScreenPass::createScreenPass(
      parameters(OvGraphics::OvBaseGraphicsPass::mscMainCameraPassName, 0.0f, 2, true));
  // The library's stock vertex program is paired with the fragment text above, includes
  // unresolved; the raw side resolves the same text itself.
  main->editShader()->addOrReplaceProgramsAsString(
      OvGraphics::OvProgramSourceManager::get().getSource("OvEffects_vp.glsl"), cMainFragment, "Default");
  view->setMainPass(main, true);
  view->addPass(OvScene::OvSSAOPass::createSSAOPass(parameters("SSAO", 1.0f, 1, false)));
  canvas.insertGraphicsViewMultiPass(view, -1);
  // The device is made current again before glFinish, which waits only for the current context.
  // Without the wait the loop could time the queuing of commands instead of the drawing.
  const auto frame = [&canvas]() {
    canvas.render();
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(canvas.getGraphicsDevice(), false);
    glFinish();
  };
  // The programs are compiled by the first frame.
  frame();
  for (auto _ : state)
    frame();
}

// Does not look at the compile status: a shader that failed to compile makes the link fail, and
// link reports that. GL copies the source text during the call, so the pointer need not last.
GLuint compile(GLenum type, const std::string& text)
{
  GLuint shader = glCreateShader(type);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Builds a program from the fixed full-screen vertex shader and the given fragment text; returns 0
// when it does not link.
GLuint link(const std::string& fragment)
{
  // The position runs from 0 to 1 and doubles as the texture coordinate; position * 2 - 1
  // stretches it over the window, so 0 becomes -1 and 1 stays 1.
  const std::string vertex =
      "#version 120\n"
      "attribute vec2 aPosition;\n"
      "varying vec2 vTexCoord0;\n"
      "void main() { vTexCoord0 = aPosition; gl_Position = vec4(aPosition * 2.0 - 1.0, 0.0, 1.0); }\n";
  GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
  // Takes effect at the next link, so it has to come before glLinkProgram. Index 0 is the one the
  // vertex array is set up on.
  glBindAttribLocation(program, 0, "aPosition");
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  return linked ? program : 0;
}

GLuint texture(GLenum internal, GLenum format, GLenum type)
{
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, cWidth, cHeight, 0, format, type, nullptr);
  // The default minifying filter expects mipmaps. With only level 0 allocated, the texture would
  // be incomplete and could not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return name;
}

// Sets a matrix of the program in use, so glUseProgram must come first. GL expects columns one
// after another: element (0, 3) goes to index 4 * 3 + 0 = 12. A name the program does not use
// gives location -1, which GL silently ignores.
void matrix(GLuint program, const char* name, const OvFoundation::OvMat4<double>& m)
{
  std::array<float, 16> values{};
  for (unsigned c = 0; c < 4; ++c)
    for (unsigned r = 0; r < 4; ++r)
      values[4 * c + r] = float(m(r, c));
  glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, values.data());
}

void BM_RawGLSSAOFrame(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(cWidth, cHeight));
  if (device.get() == nullptr) {
    state.SkipWithError("no device");
    return;
  }
  device.makeCurrent();
  // A pass registers the program text as it is made.
  OvScene::OvSSAOPass::create()->destroy(true);
  const OvGraphics::OvProgramSourceManager& sources = OvGraphics::OvProgramSourceManager::get();
  const GLuint picture = link(resolved(cMainFragment));
  // Has to follow the making of a pass above, which registers this source.
  const GLuint occlusion = link(resolved(sources.getSource("OvSSAO_fp.glsl")));
  if (picture == 0 || occlusion == 0) {
    state.SkipWithError("a program did not link");
    return;
  }
  const GLuint colour = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
  const GLuint normals = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
  const GLuint depth = texture(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
  GLuint frameBuffer = 0;
  glGenFramebuffers(1, &frameBuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, normals, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
  // Without this call a new frame buffer object draws to its first colour attachment only, and the
  // normals would never be written. The setting stays with the object.
  glDrawBuffers(2, attachments);
  // The corners in order around the unit square, drawn as a fan of two triangles.
  const float quad[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // With the depth test off GL writes no depth either, so the depth texture keeps the value it is
  // cleared to in each frame.
  glDisable(GL_DEPTH_TEST);
  glViewport(0, 0, cWidth, cHeight);

  // The camera of a screen pass: orthographic over 0..1 in x, y and depth, at the identity.
  OvGraphics::OvProjection projection;
  projection.setOrthographicFrustum(0, 1, 0, 1, 0, 1);
  OvFoundation::OvMat4<double> inverse;
  projection.getMatrix().getInverse(inverse);
  // Uniform values belong to the program and survive switching to another one, so they are set
  // once here and not in the timed frame.
  glUseProgram(occlusion);
  matrix(occlusion, "uOvCamProjectionMatrix", projection.getMatrix());
  matrix(occlusion, "uOvCamInverseProjectionMatrix", inverse);
  matrix(occlusion, "uOvViewMatrix", OvFoundation::OvMat4<double>());
  glUniform1f(glGetUniformLocation(occlusion, "uOvCamNear"), 0.0f);
  glUniform1f(glGetUniformLocation(occlusion, "uOvCamFar"), 1.0f);
  glUniform1i(glGetUniformLocation(occlusion, "uAOActivated"), 1);
  glUniform1f(glGetUniformLocation(occlusion, "uAORadius"), 9.0f);
  glUniform1f(glGetUniformLocation(occlusion, "uAOFactor"), 2.0f);
  glUniform1i(glGetUniformLocation(occlusion, "uNbSamples"), 16);
  // These unit numbers must match the order in which the frame binds its textures: 0 the picture,
  // 1 the normals, 2 the depth.
  glUniform1i(glGetUniformLocation(occlusion, "uOvDiffuse"), 0);
  glUniform1i(glGetUniformLocation(occlusion, "uOvNormalsWZLinear"), 1);
  glUniform1i(glGetUniformLocation(occlusion, "uOvDepthMapCamera"), 2);
  const auto frame = [&]() {
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(picture);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(occlusion);
    for (GLuint unit : {0u, 1u, 2u}) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, unit == 0 ? colour : (unit == 1 ? normals : depth));
    }
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // The next frame draws into these same textures, so none stays bound for reading. Going down
    // from 2 leaves unit 0 active.
    for (GLuint unit : {2u, 1u, 0u}) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    glFinish();
  };
  // The driver compiles the programs for their first draw.
  frame();
  for (auto _ : state)
    frame();
  // A program still in use is only marked for deletion, so it is released first.
  glUseProgram(0);
  glDeleteBuffers(1, &buffer);
  glDeleteFramebuffers(1, &frameBuffer);
  const GLuint textures[3] = {colour, normals, depth};
  glDeleteTextures(3, textures);
  glDeleteProgram(picture);
  glDeleteProgram(occlusion);
}

} // namespace

// Real time: most of a frame is spent in the driver's rendering threads.
BENCHMARK(BM_SSAOFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// The same unit, minimum time and clock as the line above, so that the two results can be set side
// by side.
BENCHMARK(BM_RawGLSSAOFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
