#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/OvShadowCasterDecorator.h"
#include "ScenePassPackage/OvShadowLightNode.h"
#include "ScenePassPackage/OvShadowPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvShadowCasterSupport.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/LightSource>
#include <osg/Matrix>
#include <osg/ref_ptr>
#include <osgShadow/ShadowMap>
#include <osgShadow/ShadowedScene>
#include <osgViewer/Viewer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

// Shadow frames on a 256 x 256 canvas, each against OpenSceneGraph's osgShadow::ShadowMap
// (a 1024 x 1024 depth map) drawing the same scene, in the same run. Both sides draw into a
// GLX pbuffer on the same X display (the engine's GLX device, OpenSceneGraph's own pbuffer
// context):
// - a closed sphere of 50,000 triangles above a floor, lit by a point light: the engine
//   rebuilds the sphere's shadow volume (silhouette and extrusion) and draws it through the
//   stencil buffer every frame;
// - 10,000 quads above a floor under a directional light: the engine's shadow pass fits and
//   draws its depth map of the casters that the camera's cut frustum sees, then the camera
//   draws the scene. After the timed frames each side draws one frame more through a camera
//   narrowed to 11 units, where a quad's shadow is several pixels wide, and checks that a
//   share of the floor lies in shadow: darker than the lit floor and the lit quads. The
//   engine's receivers read the depth map through a program of their own, as ShadowMap's
//   program does; either side fails without that shadow.
// Every frame ends with glFinish. OpenSceneGraph draws from client vertex arrays.

namespace {

using namespace OvGraphics::Testing;
using OvScene::Testing::OvCorner;

const unsigned cCanvasSize = 256;
const unsigned cSphereRings = 125;
const unsigned cSphereSegments = 200;
const unsigned cShapeRows = 100;

// A welded sphere of radius 1 at (0, 0, 2): rings x segments x 2 triangles (the pole ones
// degenerate), wound counterclockwise seen from outside.
void makeSphere(std::vector<OvCorner>& positions, std::vector<uint32_t>& triangles)
{
  for (unsigned r = 0; r <= cSphereRings; ++r) {
    const double theta = M_PI * double(r) / double(cSphereRings);
    for (unsigned s = 0; s < cSphereSegments; ++s) {
      const double phi = 2 * M_PI * double(s) / double(cSphereSegments);
      positions.push_back({float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)),
                           float(2.0 + std::cos(theta))});
    }
  }
  for (unsigned r = 0; r < cSphereRings; ++r)
    for (unsigned s = 0; s < cSphereSegments; ++s) {
      const uint32_t a = r * cSphereSegments + s;
      const uint32_t b = r * cSphereSegments + (s + 1) % cSphereSegments;
      const uint32_t c = a + cSphereSegments, d = b + cSphereSegments;
      triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
}

// 10,000 quads of 0.5 at height 1 over a 100 x 100 grid of step 1 centred on the origin.
void makeQuadField(unsigned index, std::vector<OvCorner>& positions)
{
  const float x = float(index % cShapeRows) - 50.0f, y = float(index / cShapeRows) - 50.0f;
  positions = {{x, y, 1}, {x + 0.5f, y, 1}, {x + 0.5f, y + 0.5f, 1}, {x, y + 0.5f, 1}};
}

const std::vector<uint32_t> cQuadTriangles = {0, 1, 2, 0, 2, 3};

// The view height of the frame that checks the quads' shadows.
const double cCheckViewHeight = 11.0;

// The share of the canvas's pixels darker than three quarters of its brightest red, read
// from the current context's colour buffer `buffer`. Under the directional light a quad
// hides about a fifth of its cell's floor from the light beside the quad itself (the quads
// stand 1 above the floor, the light slants by 0.3 and 0.2 a unit of height); without
// shadows, floor and quads face the light alike and nothing is darker. The engine's canvas
// draws into the back buffer, OpenSceneGraph's camera into the front one.
double shadowedShare(GLenum buffer)
{
  std::vector<unsigned char> pixels(std::size_t(cCanvasSize) * cCanvasSize * 4);
  glReadBuffer(buffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GLsizei(cCanvasSize), GLsizei(cCanvasSize), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  unsigned brightest = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    brightest = std::max<unsigned>(brightest, pixels[i]);
  if (brightest == 0)
    return 0.0;
  std::size_t dark = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    if (4u * pixels[i] < 3u * brightest)
      ++dark;
  return double(dark) / double(std::size_t(cCanvasSize) * cCanvasSize);
}

// A fifth of the floor within a wide margin: the check needs a drawn shadow, not its exact
// area.
bool isShadowShare(double share)
{
  return share > 0.08 && share < 0.4;
}

// The receivers' program of the depth-map frame: the floor's grey, halved where the light's
// depth map hides the point, as OpenSceneGraph's ShadowMap program does with its ambient
// bias (0.5, 0.5). The depth pass draws with the fixed pipeline (no "Shadow" program).
const char* const cDepthMapVertex =
    "#version 120\n"
    "uniform mat4 uShadowMatrix;\n"
    "/*OvMetaData{tracked_state=LightShadowModelViewProjBiasMatrix;}*/\n"
    "varying vec4 vShadow;\n"
    "void main() { gl_Position = ftransform(); vShadow = uShadowMatrix * gl_Vertex; }\n";
const char* const cDepthMapFragment = "#version 120\n"
                                      "uniform sampler2DShadow uShadowMap;\n"
                                      "/*OvMetaData{tracked_state=LightShadowMap;}*/\n"
                                      "varying vec4 vShadow;\n"
                                      "void main() {\n"
                                      "  float lit = shadow2DProj(uShadowMap, vShadow).r;\n"
                                      "  gl_FragColor = vec4(vec3(0.6 * (0.5 + 0.5 * lit)), 1.0);\n"
                                      "}\n";

OvGraphics::OvShader* makeGreyShader(bool depthMapReceiver)
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setAmbientAndDiffuseRGB(OvFoundation::OvColor(0.6f, 0.6f, 0.6f, 1));
  shader->setMaterial(material);
  shader->enableMaterial();
  if (depthMapReceiver && shader->addProgramsAsString(cDepthMapVertex, cDepthMapFragment, "Default"))
    shader->setProgramActivation(OvFoundation::eEnabled);
  return shader;
}

// The engine's canvas, scene, camera and camera pass; the scene's light and shapes are the
// benchmark's.
struct OvEngineFrame
{
  OvEngineFrame(double viewHeight, bool depthMapReceivers)
  {
    startBenchmarkLibrary();
    if (!hasDisplay())
      return;
    platform = std::make_unique<OvDefaultPlatformScope>(OvPlatform::eGLX);
    canvas = std::make_unique<OvGraphics::OvCanvas>(cCanvasSize, cCanvasSize);
    ready = canvas->initialize(makeFormat(cCanvasSize, cCanvasSize), false);
    if (!ready)
      return;
    OvOffScreenDevice::keepDriverLoaded();
    scene = OvScene::OvSceneNode::create();
    shader = makeGreyShader(depthMapReceivers);
    shader->addReference();
    OvScene::OvShapeNode* floor = OvScene::OvShapeNode::create();
    floor->setGeometry(OvScene::Testing::makeTriangleGeometry({{-60, -60, 0}, {60, -60, 0}, {60, 60, 0}, {-60, 60, 0}},
                                                              cQuadTriangles));
    floor->setShader(shader);
    scene->insertChild(floor, ~0u);
    camera = OvScene::OvCameraNode::create();
    camera->setOrthographic(viewHeight, 1.0, 50.0);
    camera->setPosition(OvFoundation::OvVec3<double>(0, 0, 20));
    scene->insertChild(camera, ~0u);
    OvScene::OvCameraPass* pass = OvScene::OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    pass->setCameraNode(camera);
    OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
    view->setMainPass(pass, true);
    canvas->insertGraphicsViewMultiPass(view, -1);
  }
  ~OvEngineFrame()
  {
    canvas.reset();
    if (scene != nullptr)
      scene->destroy();
    if (shader != nullptr) {
      shader->removeReference();
      shader->destroy(true);
    }
    platform.reset();
  }
  OvScene::OvShapeNode* addShape(OvGraphics::OvGeometry* geometry)
  {
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    shape->setGeometry(geometry);
    shape->setShader(shader);
    scene->insertChild(shape, ~0u);
    return shape;
  }
  void frame()
  {
    canvas->render();
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(canvas->getGraphicsDevice(), false);
    glFinish();
  }

  std::unique_ptr<OvDefaultPlatformScope> platform;
  std::unique_ptr<OvGraphics::OvCanvas> canvas;
  OvScene::OvSceneNode* scene = nullptr;
  OvScene::OvCameraNode* camera = nullptr;
  OvGraphics::OvShader* shader = nullptr;
  bool ready = false;
};

void BM_StencilShadowVolumeFrame(benchmark::State& state)
{
  OvEngineFrame engine(8.0, false);
  if (!engine.ready) {
    state.SkipWithError("no GLX canvas (DISPLAY)");
    return;
  }
  std::vector<OvCorner> positions;
  std::vector<uint32_t> triangles;
  makeSphere(positions, triangles);
  OvScene::OvShapeNode* sphere = engine.addShape(OvScene::Testing::makeTriangleGeometry(positions, triangles));
  OvScene::OvShadowCasterDecorator* caster = OvScene::OvShadowCasterDecorator::cast(
      OvScene::OvNodeDecorator::create(OvScene::OvShadowCasterDecorator::getType(), sphere));
  OvScene::OvShadowLightNode* light = OvScene::OvShadowLightNode::create();
  light->setLightType(OvGraphics::OvLight::ePoint);
  light->setPosition(OvFoundation::OvVec3<double>(-3, 0, 8));
  engine.scene->insertChild(light, ~0u);
  engine.frame();
  const OvScene::OvShadowCasterDecorator::OvShadowInformation* information =
      caster != nullptr ? caster->getShadowInformation(*light) : nullptr;
  if (information == nullptr ||
      information->volumeGeometry->getPrimitive(0)->getVertexBuffer(0)->getNbVertices() == 0) {
    state.SkipWithError("the sphere cast no volume");
    return;
  }
  for (auto _ : state)
    engine.frame();
  state.counters["triangles"] = double(caster->getTriangles().size());
  state.counters["volumeVertices"] =
      double(information->volumeGeometry->getPrimitive(0)->getVertexBuffer(0)->getNbVertices());
}

void BM_DirectionalDepthMapFrame(benchmark::State& state)
{
  OvEngineFrame engine(110.0, true);
  if (!engine.ready) {
    state.SkipWithError("no GLX canvas (DISPLAY)");
    return;
  }
  std::vector<OvCorner> positions;
  for (unsigned i = 0; i < cShapeRows * cShapeRows; ++i) {
    makeQuadField(i, positions);
    engine.addShape(OvScene::Testing::makeTriangleGeometry(positions, cQuadTriangles));
  }
  OvScene::OvLightNode* light = OvScene::OvLightNode::create();
  light->setLightType(OvGraphics::OvLight::eDirectional);
  light->setDirection(OvFoundation::OvVec3<double>(0.3, 0.2, -1));
  engine.scene->insertChild(light, ~0u);
  light->setShadowCaster(true);
  light->editShadowPass()->setNear(0.0);
  light->editShadowPass()->setFar(60.0);
  engine.frame();
  engine.frame();
  if (light->getLight().getShadowParameter().getFrameBuffer() == nullptr) {
    state.SkipWithError("no depth map reached the light");
    return;
  }
  for (auto _ : state)
    engine.frame();
  engine.camera->setOrthographic(cCheckViewHeight, 1.0, 50.0);
  engine.frame();
  const double share = shadowedShare(GL_BACK);
  state.counters["shadowedShare"] = share;
  if (!isShadowShare(share))
    state.SkipWithError("the quads cast no shadow on the floor");
}

osg::ref_ptr<osg::Geometry> makeOsgGeometry(const std::vector<OvCorner>& positions,
                                            const std::vector<uint32_t>& triangles)
{
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (const OvCorner& p : positions)
    vertices->push_back(osg::Vec3(p[0], p[1], p[2]));
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setUseDisplayList(false);
  geometry->setUseVertexBufferObjects(false);
  geometry->setVertexArray(vertices.get());
  osg::ref_ptr<osg::DrawElementsUInt> indices = new osg::DrawElementsUInt(GL_TRIANGLES);
  for (uint32_t i : triangles)
    indices->push_back(i);
  geometry->addPrimitiveSet(indices.get());
  return geometry;
}

// The same floor and casters under an osgShadow::ShadowedScene with a ShadowMap technique,
// drawn by an osgViewer::Viewer (single-threaded, with the same orthographic camera) into a
// 256 x 256 pbuffer context that OpenSceneGraph makes itself: in the contexts that the engine
// makes, OpenSceneGraph's buffer objects, programs and depth textures fail (Mesa reports
// invalid values and an incomplete frame buffer). X11 reports a BadMatch for each frame of
// that viewer; OpenGL reports no error.
// With `singleSided` the scene is open surfaces facing the light (floor and quads): ShadowMap's
// depth pass culls the faces that face the light (it expects closed casters and draws their
// back faces), so these leave the map empty and the floor lit. Culling is then turned off on
// floor and casters (protected against the depth camera's override), and the depth offset
// becomes (-1, -1): with the default (1, 1) the quads shadow part of themselves.
void runOsgShadowMap(benchmark::State& state, osg::Geode* casters, const osg::Vec4& lightPosition, double viewHeight,
                     bool singleSided)
{
  osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
  traits->readDISPLAY();
  traits->setUndefinedScreenDetailsToDefaultScreen();
  traits->width = cCanvasSize;
  traits->height = cCanvasSize;
  traits->pbuffer = true;
  traits->doubleBuffer = false;
  traits->depth = 24;
  traits->alpha = 8;
  osg::ref_ptr<osg::GraphicsContext> context = osg::GraphicsContext::createGraphicsContext(traits.get());
  if (!context.valid()) {
    state.SkipWithError("no OpenSceneGraph pbuffer context");
    return;
  }
  osg::ref_ptr<osgShadow::ShadowedScene> shadowed = new osgShadow::ShadowedScene;
  osg::ref_ptr<osgShadow::ShadowMap> technique = new osgShadow::ShadowMap;
  technique->setTextureSize(osg::Vec2s(1024, 1024));
  shadowed->setShadowTechnique(technique.get());
  osg::ref_ptr<osg::LightSource> source = new osg::LightSource;
  source->getLight()->setPosition(lightPosition);
  technique->setLight(source.get());
  shadowed->addChild(source.get());
  osg::ref_ptr<osg::Geode> floor = new osg::Geode;
  floor->addDrawable(makeOsgGeometry({{-60, -60, 0}, {60, -60, 0}, {60, 60, 0}, {-60, 60, 0}}, cQuadTriangles).get());
  shadowed->addChild(floor.get());
  shadowed->addChild(casters);
  if (singleSided) {
    for (osg::Geode* geode : {floor.get(), casters})
      geode->getOrCreateStateSet()->setMode(GL_CULL_FACE, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    technique->setPolygonOffset(osg::Vec2(-1.0f, -1.0f));
  }
  osgViewer::Viewer viewer;
  viewer.setThreadingModel(osgViewer::Viewer::SingleThreaded);
  viewer.setSceneData(shadowed.get());
  viewer.setCameraManipulator(nullptr);
  osg::Camera* camera = viewer.getCamera();
  camera->setGraphicsContext(context.get());
  camera->setViewport(0, 0, cCanvasSize, cCanvasSize);
  camera->setProjectionMatrixAsOrtho(-viewHeight / 2, viewHeight / 2, -viewHeight / 2, viewHeight / 2, 1.0, 50.0);
  camera->setViewMatrixAsLookAt(osg::Vec3(0, 0, 20), osg::Vec3(0, 0, 0), osg::Vec3(0, 1, 0));
  camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  camera->setClearColor(osg::Vec4(0, 0, 0, 1));
  camera->setDrawBuffer(GL_FRONT);
  camera->setReadBuffer(GL_FRONT);
  viewer.setReleaseContextAtEndOfFrameHint(false);
  viewer.realize();
  auto frame = [&]() {
    viewer.frame();
    glFinish();
  };
  frame();
  for (auto _ : state)
    frame();
  if (glGetError() != GL_NO_ERROR) {
    state.SkipWithError("OpenSceneGraph's frame left an OpenGL error");
    return;
  }
  if (!singleSided)
    return;
  const double half = cCheckViewHeight / 2;
  camera->setProjectionMatrixAsOrtho(-half, half, -half, half, 1.0, 50.0);
  frame();
  frame();
  const double share = shadowedShare(GL_FRONT);
  state.counters["shadowedShare"] = share;
  if (!isShadowShare(share))
    state.SkipWithError("ShadowMap drew no shadow of the quads on the floor");
}

void BM_OsgShadowMapSphereFrame(benchmark::State& state)
{
  std::vector<OvCorner> positions;
  std::vector<uint32_t> triangles;
  makeSphere(positions, triangles);
  osg::ref_ptr<osg::Geode> casters = new osg::Geode;
  casters->addDrawable(makeOsgGeometry(positions, triangles).get());
  runOsgShadowMap(state, casters.get(), osg::Vec4(-3, 0, 8, 1), 8.0, false);
}

void BM_OsgShadowMapShapesFrame(benchmark::State& state)
{
  osg::ref_ptr<osg::Geode> casters = new osg::Geode;
  std::vector<OvCorner> positions;
  for (unsigned i = 0; i < cShapeRows * cShapeRows; ++i) {
    makeQuadField(i, positions);
    casters->addDrawable(makeOsgGeometry(positions, cQuadTriangles).get());
  }
  runOsgShadowMap(state, casters.get(), osg::Vec4(-0.3f, -0.2f, 1, 0), 110.0, true);
}

} // namespace

BENCHMARK(BM_StencilShadowVolumeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OsgShadowMapSphereFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DirectionalDepthMapFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OsgShadowMapShapesFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
