#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "FieldPackage/OvField.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "VegetationPackage/OvLightPointsNode.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <osg/LineWidth>
#include <osg/ref_ptr>
#include <osgDB/ClassInterface>

#include <algorithm>
#include <cmath>
#include <vector>

// Light points: one frame of 10,000 light points on a 100 x 100 grid over a 64 x 64 EGL
// surface in clip space, as quads of a constant scene size (the node's perspective mode): the
// node rebuilds its quads for the view and its command goes through the pipe and the sorter
// to the device; then the frame is finished (glFinish). The reference rebuilds the same
// quads (same corners, colours and texture coordinates) in client arrays each frame and draws
// them with bare GL (GL_QUADS, a 64 x 64 GL_ALPHA glow modulating the vertex alpha, source
// alpha blending). Each side checks that the points cover pixels of the surface.
//
// The "Size" attribute: one million writes and reads of the node's size through its
// reflected attribute, against osgDB::ClassInterface setProperty/getProperty of the float
// "Width" of an osg::LineWidth; each side checks the last value read.

namespace {

using namespace OvGraphics::Testing;

const unsigned cGrid = 100;
const unsigned cFrameSize = 64;
const float cHalf = 0.004f;
const unsigned cAccesses = 1000000;

float place(unsigned i)
{
  return -0.99f + 1.98f * (float(i) + 0.5f) / float(cGrid);
}

std::vector<OvScene::OvLightPoint> gridPoints()
{
  std::vector<OvScene::OvLightPoint> points;
  points.reserve(cGrid * cGrid);
  for (unsigned i = 0; i < cGrid; ++i)
    for (unsigned j = 0; j < cGrid; ++j) {
      OvScene::OvLightPoint point;
      point.position = OvFoundation::OvVec3<float>(place(i), place(j), 0.0f);
      points.push_back(point);
    }
  return points;
}

// The number of pixels of the surface that are not black.
unsigned drawnPixels()
{
  std::vector<unsigned char> pixels(cFrameSize * cFrameSize * 4);
  glReadPixels(0, 0, cFrameSize, cFrameSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  unsigned count = 0;
  for (size_t k = 0; k < pixels.size(); k += 4)
    count += pixels[k] + pixels[k + 1] + pixels[k + 2] > 0 ? 1 : 0;
  return count;
}

// A point covers about a pixel: a good part of the grid's places are lit.
bool pointsDrawn()
{
  return drawnPixels() > cFrameSize * cFrameSize / 8;
}

void BM_LightPointsFrame(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvClipSpaceDevice device(cFrameSize);
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  OvScene::OvLightPointsNode* node = OvScene::OvLightPointsNode::create();
  node->setLightPoints(gridPoints());
  node->setPerspectiveModeEnabled(true);
  node->setSize(cHalf);
  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(device.get());
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->addReference();
  pipe->editContext().setReferenceView(view);
  device.get()->setViewpoint(view->getViewpoint());
  OvScene::OvNodeRendererContext context;
  context.setGraphicsPipe(pipe);
  auto frame = [&]() {
    device.clear();
    node->render(context);
    pipe->flush();
    glFinish();
  };
  frame();
  for (auto _ : state)
    frame();
  if (!pointsDrawn())
    state.SkipWithError("the light points did not draw");
  pipe->clear();
  pipe->editContext().setReferenceView(nullptr);
  context.setGraphicsPipe(nullptr);
  node->destroy();
  view->removeReference();
  view->destroy();
}

struct OvBareVertex
{
  float x, y, z;
  uint32_t color;
  float u, v;
};

void BM_BareGLLightPointsFrame(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvClipSpaceDevice device(cFrameSize);
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  const std::vector<OvScene::OvLightPoint> points = gridPoints();
  std::vector<unsigned char> glow(64 * 64);
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 64; ++x) {
      const float u = ((float(x) + 0.5f) / 64.0f) * 2.0f - 1.0f;
      const float v = ((float(y) + 0.5f) / 64.0f) * 2.0f - 1.0f;
      const float a = std::max(1.0f - float(std::sqrt(double(u * u + v * v))), 0.0f);
      glow[y * 64 + x] = a >= 1.0f ? 255 : (unsigned char)(std::floor(a * 256.0f));
    }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 64, 64, 0, GL_ALPHA, GL_UNSIGNED_BYTE, glow.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  glUseProgram(0);
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  std::vector<OvBareVertex> quads(points.size() * 4);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(OvBareVertex), &quads[0].x);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(OvBareVertex), &quads[0].color);
  glTexCoordPointer(2, GL_FLOAT, sizeof(OvBareVertex), &quads[0].u);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  auto frame = [&]() {
    device.clear();
    OvBareVertex* out = quads.data();
    for (const OvScene::OvLightPoint& point : points) {
      const OvFoundation::OvVec3<float>& p = point.position;
      const uint32_t color = point.color.toR8G8B8A8();
      *out++ = {p.x - cHalf, p.y - cHalf, p.z, color, 0.0f, 0.0f};
      *out++ = {p.x + cHalf, p.y - cHalf, p.z, color, 1.0f, 0.0f};
      *out++ = {p.x + cHalf, p.y + cHalf, p.z, color, 1.0f, 1.0f};
      *out++ = {p.x - cHalf, p.y + cHalf, p.z, color, 0.0f, 1.0f};
    }
    glDrawArrays(GL_QUADS, 0, GLsizei(quads.size()));
    glFinish();
  };
  frame();
  for (auto _ : state)
    frame();
  const bool drawn = pointsDrawn();
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDeleteTextures(1, &texture);
  if (!drawn)
    state.SkipWithError("the bare quads did not draw");
}

void BM_LightPointsSizeAttribute(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvScene::OvLightPointsNode* node = OvScene::OvLightPointsNode::create();
  OvFoundation::OvField written;
  OvFoundation::OvField read;
  float last = 0.0f;
  for (auto _ : state) {
    for (unsigned k = 0; k < cAccesses; ++k) {
      written = OvFoundation::OvField(float(k & 1023u));
      node->setAttributeValue("Size", written);
      node->getAttributeValue("Size", read);
      last = read.getValue<float>();
    }
    benchmark::DoNotOptimize(last);
  }
  if (last != float((cAccesses - 1) & 1023u) || node->getSize() != last)
    state.SkipWithError("the size did not go through the attribute");
  node->destroy();
}

void BM_OsgClassInterfaceFloatProperty(benchmark::State& state)
{
  osg::ref_ptr<osg::LineWidth> width = new osg::LineWidth;
  osgDB::ClassInterface classes;
  float value = 0.0f;
  float last = 0.0f;
  bool ok = true;
  for (auto _ : state) {
    for (unsigned k = 0; k < cAccesses; ++k) {
      value = float(k & 1023u);
      ok = classes.setProperty(width.get(), "Width", value) && ok;
      ok = classes.getProperty(width.get(), "Width", last) && ok;
    }
    benchmark::DoNotOptimize(last);
  }
  if (!ok || last != float((cAccesses - 1) & 1023u) || width->getWidth() != last)
    state.SkipWithError("the width did not go through the class interface");
}

} // namespace

BENCHMARK(BM_LightPointsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGLLightPointsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightPointsSizeAttribute)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OsgClassInterfaceFloatProperty)->Unit(benchmark::kMillisecond)->Iterations(3);
