// One 1280 x 720 frame of a scene on an off-screen EGL canvas of Mesa with four post effects
// switched on through their editors (FXAA, fixed tone mapping, symptoms with colour
// attenuation, glow with its starting blur: 7 of the 14 passes they make render) against the
// same frame with the effects switched off, in one run. The scene is three coloured quads
// drawn by a camera pass into its own frame buffer; each frame ends with glFinish, and both
// sides check a pixel of the red quad (grey with the effects, red without).

#include "ToolsPackage/OvQFXAAEditorWidget.h"
#include "ToolsPackage/OvQFakeHDREditorWidget.h"
#include "ToolsPackage/OvQGlowEditorWidget.h"
#include "ToolsPackage/OvQSymptomEditorWidget.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

const unsigned cEffectsWidth = 1280;
const unsigned cEffectsHeight = 720;

// A pixel of the red quad, a quarter across the canvas.
std::array<int, 4> redPixel()
{
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  unsigned char rgba[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(cEffectsWidth / 4, cEffectsHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void renderEffectFrames(benchmark::State& state, bool effects)
{
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  std::unique_ptr<OvCanvas> canvas = std::make_unique<OvCanvas>(cEffectsWidth, cEffectsHeight);
  if (!canvas->initialize(makeFormat(cEffectsWidth, cEffectsHeight), false)) {
    state.SkipWithError("no off-screen device");
    return;
  }
  OvOffScreenDevice::keepDriverLoaded();
  OvScene::OvSceneNode* scene = OvScene::OvSceneNode::create();
  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  camera->setOrthographic(2.0, -1.0, 1.0);
  camera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
  scene->insertChild(camera, 0);
  const std::array<std::array<float, 4>, 3> quads = {
      {{-1.0f, -0.2f, -1.0f, 1.0f}, {0.2f, 1.0f, -1.0f, 1.0f}, {-0.2f, 0.2f, -0.5f, 0.5f}}};
  const std::array<OvPixel, 3> colours = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}}};
  for (unsigned i = 0; i < 3; ++i) {
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    OvGeometry* geometry = OvGeometry::create();
    geometry->insertPrimitive(makeQuad(quads[i][0], quads[i][1], quads[i][2], quads[i][3], colours[i]), ~0u);
    shape->setGeometry(geometry);
    scene->insertChild(shape, i + 1);
  }
  OvScene::OvCameraPass* pass = OvScene::OvCameraPass::createCameraPass(
      camera,
      OvBaseGraphicsPass::OvPassParameters(OvBaseGraphicsPass::mscMainCameraPassName, 0.0f, 0, 0, "Default", true,
                                           false, 1, OvPixelFormat::create("RGBA8"), OvPixelFormat::create("D32"),
                                           nullptr, 0, OvBaseGraphicsPass::eDivisorPowerOfTwo));
  pass->setRootNode(scene);
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->setMainPass(pass, true);
  canvas->insertGraphicsViewMultiPass(view, -1);

  {
    // The editors are deleted before the scene; their passes stay on it.
    OvApplication::OvQFXAAEditorWidget fxaa(scene, nullptr);
    OvApplication::OvQFakeHDREditorWidget toneMapping(scene, nullptr);
    OvApplication::OvQSymptomEditorWidget symptoms(scene, nullptr);
    OvApplication::OvQGlowEditorWidget glow(scene, nullptr);
    fxaa.findChild<QGroupBox*>("mFXAAGroupBox")->setChecked(effects);
    toneMapping.findChild<QGroupBox*>("mFakeHDRGroupBox")->setChecked(effects);
    symptoms.findChild<QGroupBox*>("mSymptomGroupBox")->setChecked(effects);
    symptoms.findChild<QCheckBox*>("mColorAttenuationCheckBox")->setChecked(effects);
    symptoms.findChild<QDoubleSpinBox*>("mColorAttenuationSpinBox")->setValue(1.0);
    glow.findChild<QGroupBox*>("mGlowGroupBox")->setChecked(effects);
  }
  if (effects && scene->getNbPasses() != 14) {
    state.SkipWithError("the effects did not make their passes");
    scene->destroy();
    return;
  }
  canvas->render();
  glFinish();
  const std::array<int, 4> red = redPixel();
  const bool grey = std::abs(red[0] - red[1]) <= 2 && std::abs(red[1] - red[2]) <= 2 && red[0] > 0;
  if (effects ? !grey : red != std::array<int, 4>{255, 0, 0, 255}) {
    state.SkipWithError("the frame is not what the effects make");
    canvas.reset();
    scene->destroy();
    return;
  }
  for (auto _ : state) {
    canvas->render();
    glFinish();
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  canvas.reset();
  scene->destroy();
}

void BM_EffectEditorsFourEffectsOn(benchmark::State& state)
{
  renderEffectFrames(state, true);
}
BENCHMARK(BM_EffectEditorsFourEffectsOn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EffectEditorsEffectsOff(benchmark::State& state)
{
  renderEffectFrames(state, false);
}
BENCHMARK(BM_EffectEditorsEffectsOff)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
