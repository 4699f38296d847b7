#include "AtmospherePackage/OvFxSkyNode.h"
#include "AtmospherePackage/OvFxSunNode.h"
#include "AtmospherePackage/OvSkyPassGroup.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "AtmospherePackage/Tests/OvBareFixedFunctionState.h"
#include "ScenePassPackage/Tests/OvSceneCanvas.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One frame of an outdoor scene on a 64 x 64 EGL canvas: a camera pass over a sky node (its
// 482-vertex dome textured with the 256 x 256 sky cube) and a sun node with its disc shown,
// plus one small opaque quad (the effects add nothing to the scene's bound, so a scene of
// effects alone is culled). "StillSun" renders no sky face after the first frame;
// "MovingSun" moves the sun every frame, so the six faces are drawn again each time;
// "StillSunUnsynchronised" is the still frame without the canvas's per-frame
// synchronisation of the device state (no other code draws in the context). The
// reference draws the same textured dome, additive quad and depth-tested opaque quad with
// bare OpenGL (client arrays, a cube texture drawn once through a frame buffer object and a
// 2D texture uploaded once) in the same context, in the same run. Both frames end alike: the
// canvas clears colour, depth and stencil, presents its single-buffered surface with a flush,
// and the loop waits for the frame with glFinish.
// Each side reads its frame back after the loop and fails unless its frame is there.

namespace {

using namespace OvGraphics::Testing;

const unsigned cSize = 64;

struct OvOutdoorScene : OvScene::Testing::OvSceneCanvas
{
  OvOutdoorScene()
    : OvSceneCanvas(cSize, cSize)
  {
    if (canvas == nullptr)
      return;
    camera->setPerspective(1.0, 1.0, 1000.0);
    camera->setPosition(OvFoundation::OvVec3<double>(0.0, 10.0, 5.0));
    OvScene::OvShapeNode* quad = OvScene::OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(makeQuad(-0.1f, 0.1f, 9.9f, 10.1f, {255, 0, 0, 255}), ~0u);
    quad->setGeometry(geometry);
    quad->setShader(OvGraphics::OvShader::create());
    scene->insertChild(quad, ~0u);
    sky = OvScene::OvFxSkyNode::create();
    scene->insertChild(sky, ~0u);
    sun = OvScene::OvFxSunNode::create();
    sun->setSunEnabled(true);
    scene->insertChild(sun, ~0u);
    showThroughTheCamera();
  }

  OvScene::OvFxSkyNode* sky = nullptr;
  OvScene::OvFxSunNode* sun = nullptr;
};

typedef std::array<int, 4> OvFramePixel;

// The colour of one pixel of the canvas, (0, 0) at the bottom left.
OvFramePixel readFramePixel(int x, int y)
{
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFinish();
  unsigned char rgba[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::string describe(const char* what, const OvFramePixel& centre, const OvFramePixel& corner)
{
  return std::string(what) + " (centre " + std::to_string(centre[0]) + " " + std::to_string(centre[1]) + " " +
         std::to_string(centre[2]) + ", corner " + std::to_string(corner[0]) + " " + std::to_string(corner[1]) + " " +
         std::to_string(corner[2]) + ")";
}

bool isBackground(const OvFramePixel& p, const OvFramePixel& background)
{
  for (unsigned i = 0; i < 3; ++i)
    if (std::abs(p[i] - background[i]) > 2)
      return false;
  return true;
}

void runOutdoorFrames(benchmark::State& state, bool moving, bool resynchronised = true)
{
  startBenchmarkLibrary();
  OvOutdoorScene outdoor;
  if (outdoor.canvas == nullptr) {
    state.SkipWithError("no EGL canvas");
    return;
  }
  OvScene::OvFxContext* context = outdoor.camera->editFxContext();
  outdoor.frame();
  outdoor.frame();
  // A host that alone draws in the canvas's context can leave out the synchronisation of the
  // whole device state at the start of each frame.
  if (!resynchronised)
    outdoor.canvas->editRendererTask().setAutoSynchronizationOrder(0);
  // The moving sun goes a minute on each frame through two hours around noon, so that the sky
  // stays a day sky however long the run.
  unsigned minute = 0;
  for (auto _ : state) {
    if (moving) {
      minute = (minute + 1) % 120;
      context->setTime(OvFoundation::OvTime(43200.0 - 3600.0 + 60.0 * double(minute)));
    }
    outdoor.frame();
  }
  // The lit opaque quad at the centre, the blue sky dome around it (the sun disc, high in
  // the noon sky, lies outside the view).
  OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(outdoor.canvas->getGraphicsDevice(), false);
  const OvFramePixel centre = readFramePixel(cSize / 2, cSize / 2);
  const OvFramePixel corner = readFramePixel(1, cSize - 2);
  if (!(centre[0] > 200 && centre[1] > 200 && centre[2] > 200))
    state.SkipWithError(describe("the opaque quad is not drawn", centre, corner).c_str());
  else if (isBackground(corner, {0, 0, 0, 255}) || isBackground(corner, {255, 255, 255, 255}) || corner[2] <= corner[0])
    state.SkipWithError(describe("the sky dome is not drawn", centre, corner).c_str());
}

void BM_AtmosphereFrameStillSun(benchmark::State& state)
{
  runOutdoorFrames(state, false);
}

void BM_AtmosphereFrameMovingSun(benchmark::State& state)
{
  runOutdoorFrames(state, true);
}

void BM_AtmosphereFrameStillSunUnsynchronised(benchmark::State& state)
{
  runOutdoorFrames(state, false, false);
}

// The same dome and quad with bare OpenGL in a canvas of the same size.
void BM_BareGLDomeAndQuad(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvOutdoorScene outdoor;
  if (outdoor.canvas == nullptr) {
    state.SkipWithError("no EGL canvas");
    return;
  }
  // One frame of the canvas first: it makes its own surface current, which the bare frames
  // then draw into and read back.
  outdoor.frame();
  OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(outdoor.canvas->getGraphicsDevice(), false);
  const OvGraphics::OvVertexBuffer* dome = outdoor.sky->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
  std::vector<float> domeVertices(size_t(dome->getNbVertices()) * 6);
  for (uint32_t i = 0; i < dome->getNbVertices(); ++i)
    std::memcpy(&domeVertices[size_t(i) * 6], dome->getVertex(i), 6 * sizeof(float));
  std::vector<unsigned short> domeIndices;
  const unsigned n = 482;
  for (unsigned i = 1; i <= 32; ++i)
    domeIndices.insert(domeIndices.end(), {0, (unsigned short)i, (unsigned short)((i % 32) + 1)});
  for (unsigned b = 0; b < 14; ++b)
    for (unsigned i = 1; i <= 32; ++i) {
      const unsigned o = 32 * b;
      domeIndices.insert(domeIndices.end(), {(unsigned short)(o + 32 + i), (unsigned short)(o + 33 + (i % 32)),
                                             (unsigned short)(o + 1 + (i % 32)), (unsigned short)(o + 1 + (i % 32)),
                                             (unsigned short)(o + i), (unsigned short)(o + 32 + i)});
    }
  for (unsigned i = 1; i <= 32; ++i)
    domeIndices.insert(domeIndices.end(), {(unsigned short)(n - 1), (unsigned short)((i % 32) + 1 + (n - 34)),
                                           (unsigned short)(i + (n - 34))});
  GLuint textures[2] = {0, 0};
  glGenTextures(2, textures);
  // The sky cube is drawn face by face through a frame buffer object, as the sky passes draw
  // theirs (llvmpipe samples a texture it rendered differently from an uploaded one).
  glBindTexture(GL_TEXTURE_CUBE_MAP, textures[0]);
  for (unsigned f = 0; f < 6; ++f)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGB, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  OvScene::Testing::resetFixedFunctionState();
  GLuint faceBuffer = 0;
  glGenFramebuffers(1, &faceBuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, faceBuffer);
  glViewport(0, 0, 256, 256);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4ub(128, 128, 128, 255);
  for (unsigned f = 0; f < 6; ++f) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f),
                           textures[0], 0);
    glBegin(GL_TRIANGLE_STRIP);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(-1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &faceBuffer);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  std::vector<unsigned char> disc(128 * 128 * 4, 200);
  glBindTexture(GL_TEXTURE_2D, textures[1]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, disc.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  const float quad[4][5] = {
      {-0.1f, 0.1f, -0.5f, 0, 0}, {-0.1f, -0.1f, -0.5f, 0, 1}, {0.1f, 0.1f, -0.5f, 1, 0}, {0.1f, -0.1f, -0.5f, 1, 1}};
  // The opaque quad five units in front of the camera, a few pixels wide like the engine's.
  const float opaque[4][3] = {
      {-0.09f, -0.09f, -5.0f}, {0.09f, -0.09f, -5.0f}, {0.09f, 0.09f, -5.0f}, {-0.09f, 0.09f, -5.0f}};
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, cSize, cSize);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.5, 0.5, -0.5, 0.5, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(500.0f, 500.0f, 500.0f);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, textures[0]);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), domeVertices.data());
    glTexCoordPointer(3, GL_FLOAT, 6 * sizeof(float), domeVertices.data() + 3);
    glDrawElements(GL_TRIANGLES, GLsizei(domeIndices.size()), GL_UNSIGNED_SHORT, domeIndices.data());
    glDisable(GL_TEXTURE_CUBE_MAP);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glVertexPointer(3, GL_FLOAT, 5 * sizeof(float), &quad[0][0]);
    glTexCoordPointer(2, GL_FLOAT, 5 * sizeof(float), &quad[0][3]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glVertexPointer(3, GL_FLOAT, 0, &opaque[0][0]);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisable(GL_DEPTH_TEST);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The present of a single-buffered surface, then the wait for the frame.
    glFlush();
    glFinish();
  }
  // The white opaque quad at the centre, the grey dome around it (the additive quad, like the
  // sun disc of the engine's frame, lies outside the view).
  const OvFramePixel centre = readFramePixel(cSize / 2, cSize / 2);
  const OvFramePixel corner = readFramePixel(1, cSize - 2);
  if (!isBackground(centre, {255, 255, 255, 255}))
    state.SkipWithError(describe("the opaque quad is not drawn", centre, corner).c_str());
  else if (!isBackground(corner, {128, 128, 128, 255}))
    state.SkipWithError(describe("the dome is not drawn", centre, corner).c_str());
  glDeleteTextures(2, textures);
}

} // namespace

BENCHMARK(BM_AtmosphereFrameStillSun)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BareGLDomeAndQuad)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_AtmosphereFrameMovingSun)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_AtmosphereFrameStillSunUnsynchronised)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
