#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvDecalManager.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvFlatDecal.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <vector>

// One tick of 100 decals: 100 flat decals (0.15 x 0.15, a 10 x 10 grid in clip space, the
// default decal shader with a red emission) are created into a group node and registered with a manager of 100, which destroys the 100 of
// the previous tick to make room; each decal builds its quad, fades (500 ms left of a 1000 ms
// fade-out) and is rendered into the graphics pipe, the pipe is flushed through the decal
// sorting unit, the manager counts the lives down, and the frame is finished (glFinish), on
// a 64 x 64 EGL surface. The reference draws the same 100 quads in the same run and context
// by raw OpenGL: immediate mode, each with its normal, texture coordinates and half-opaque
// colour, blended without depth writes under the same polygon offset.

namespace {

using namespace OvGraphics::Testing;
using OvFoundation::OvVec3;

const unsigned cDecals = 100;
const unsigned cTickSize = 64;

OvVec3<double> gridPosition(unsigned i)
{
  return OvVec3<double>(-0.9 + 0.2 * double(i % 10), -0.9 + 0.2 * double(i / 10), 0.0);
}

void BM_DecalManagerTick(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvClipSpaceDevice device(cTickSize);
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(device.get());
  OvScene::OvNodeRendererContext context;
  context.setGraphicsPipe(pipe);
  OvScene::OvDecalManager* manager = OvScene::OvDecalManager::create("benchmark", cDecals);
  OvScene::OvGroupNode* root = OvScene::OvGroupNode::create();
  OvScene::OvDecalParameters* parameters = OvScene::OvDecalParameters::create();
  parameters->setNormal(OvVec3<double>(0, 0, 1));
  parameters->setDirection(OvVec3<double>(0, 1, 0));
  parameters->setSize(OvVec3<double>(0.15, 1, 0.15));
  parameters->setTimeLeft(500);
  parameters->setFadeOutDuration(1000);
  // The parameters name the benchmark's manager: a decal made from them registers there.
  {
    OvScene::OvFlatDecal* probe = OvScene::OvFlatDecal::create(parameters, nullptr);
    probe->setDecalManager(manager);
    *parameters = *probe->getParameters();
    probe->destroy();
  }
  auto tick = [&]() {
    device.clear();
    for (unsigned i = 0; i < cDecals; ++i) {
      parameters->setPosition(gridPosition(i));
      OvScene::OvFlatDecal* decal = OvScene::OvFlatDecal::create(parameters, nullptr);
      // The default decal shader, lit by a red emission.
      decal->editShader()->editMaterial()->setEmissiveRGB(OvFoundation::OvColor(1, 0, 0, 1));
      root->insertChild(decal, ~0u);
    }
    for (OvScene::OvDecal* decal : manager->getDecals()) {
      decal->getBound();
      decal->render(context);
    }
    pipe->flush();
    manager->update();
    glFinish();
  };
  tick();
  for (auto _ : state)
    tick();
  state.counters["decals"] = double(manager->getNbDecals());
  if (manager->getNbDecals() != cDecals || root->getNbChildren() != cDecals)
    state.SkipWithError("the manager did not recycle the decals");
  if (device.pixel(unsigned(gridPosition(55).x * 32 + 32), unsigned(32 + 32 * gridPosition(55).y))[0] < 60)
    state.SkipWithError("the decals did not draw");
  pipe->clear();
  context.setGraphicsPipe(nullptr);
  root->destroy();
  manager->destroy();
  parameters->destroy();
}

void BM_RawGLDecalQuads(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvClipSpaceDevice device(cTickSize);
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  auto tick = [&]() {
    device.clear();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, -50.0f);
    const float h = 0.075f;
    for (unsigned i = 0; i < cDecals; ++i) {
      const OvVec3<double> p = gridPosition(i);
      const float x = float(p.x), y = float(p.y);
      glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
      glBegin(GL_QUADS);
      glNormal3f(0, 0, 1);
      glTexCoord2f(0, 0);
      glVertex3f(x + h, y - h, 0);
      glTexCoord2f(0.15f, 0);
      glVertex3f(x - h, y - h, 0);
      glTexCoord2f(0.15f, 0.15f);
      glVertex3f(x - h, y + h, 0);
      glTexCoord2f(0, 0.15f);
      glVertex3f(x + h, y + h, 0);
      glEnd();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFinish();
  };
  tick();
  for (auto _ : state)
    tick();
  if (device.pixel(unsigned(gridPosition(55).x * 32 + 32), unsigned(32 + 32 * gridPosition(55).y))[0] < 60)
    state.SkipWithError("the quads did not draw");
}

} // namespace

BENCHMARK(BM_DecalManagerTick)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawGLDecalQuads)->Unit(benchmark::kMillisecond)->MinTime(2.0);
