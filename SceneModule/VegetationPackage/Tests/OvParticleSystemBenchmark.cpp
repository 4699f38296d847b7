#include "VegetationPackage/OvParticleSystemNode.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <osg/NodeVisitor>
#include <osgParticle/AccelOperator>
#include <osgParticle/ModularProgram>
#include <osgParticle/Particle>
#include <osgParticle/ParticleSystem>

#include <memory>
#include <vector>

// A standard particle system of 100,000 particles updated by 1/60 s a step: the constant
// force (0, -5, 0), the move, the age, the colour from a list of two and the size; nothing
// dies (lives of 10,000 s), nothing is emitted, and every particle starts at rest. The reference is osgParticle of
// OpenSceneGraph 3.6 with the same count: a ModularProgram with an AccelOperator of the same
// force, then the ParticleSystem's own update (move, age, colour, alpha and size
// interpolation). Each side checks after the loop that every particle lives and has fallen.
//
// Beside it, the drawing of those particles as camera-facing quads on a 64 x 64 EGL canvas
// (llvmpipe): the sprite command against bare GL client arrays of the same quads built from
// the same records each frame (sizes 0.02 to 0.04 of the unit half-frame), both finished
// and read back.

namespace {

using OvFoundation::OvVec3;

const unsigned cParticles = 100000;
const float cStep = 1.0f / 60.0f;

OvScene::OvStdParticleSystemNode* makeNode(float size = 0.005f)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvScene::OvStdParticleSystemNode* node = OvScene::OvStdParticleSystemNode::create();
  node->editInitializer().mLifeRange = OvScene::OvParticleRange(10000.0f, 10000.0f);
  node->editInitializer().mSizeRange = OvScene::OvParticleRange(size, 2.0f * size);
  // From rest: after any step every particle falls.
  node->editInitializer().mSpeedRange = OvScene::OvParticleRange(0.0f, 0.0f);
  node->editInitializer().editPlacer().setRadius(0.5);
  node->editInitializer().editPlacer().setCenter(OvVec3<double>(0, 0, 0));
  // The disc faces the camera.
  node->editInitializer().editPlacer().setNormal(OvVec3<double>(0, 0, 1));
  node->editAction().mColors = {OvFoundation::OvColor(1, 0, 0, 1), OvFoundation::OvColor(1, 1, 0, 1)};
  node->setMaxNbParticles(cParticles);
  node->setInitialNumberOfParticles(cParticles);
  node->setRestoreOnDeath(true);
  node->update(1.0);
  return node;
}

bool allFallen(const OvScene::OvStdParticleSystemNode& node)
{
  if (node.getNbParticles() != cParticles)
    return false;
  for (const OvScene::OvStdParticle& particle : node.getParticles())
    if (!particle.isAlive() || particle.velocity.y >= 0.0)
      return false;
  return true;
}

void BM_StdParticleSystemUpdate(benchmark::State& state)
{
  OvScene::OvStdParticleSystemNode* node = makeNode();
  double time = 1.0;
  for (auto _ : state) {
    time += cStep;
    node->update(time);
  }
  if (!allFallen(*node))
    state.SkipWithError("the particles did not all fall");
  state.SetItemsProcessed(int64_t(state.iterations()));
  node->destroy();
}

// Reaches the program's step, which osgParticle runs from its frame-stamped traversal.
class OvSteppedProgram : public osgParticle::ModularProgram
{
public:
  void step(double dt) { execute(dt); }
};

void BM_OsgParticleSystemUpdate(benchmark::State& state)
{
  osg::ref_ptr<osgParticle::ParticleSystem> system = new osgParticle::ParticleSystem;
  osgParticle::Particle prototype;
  prototype.setLifeTime(10000.0);
  prototype.setSizeRange(osgParticle::rangef(0.005f, 0.01f));
  prototype.setColorRange(osgParticle::rangev4(osg::Vec4(1, 0, 0, 1), osg::Vec4(1, 1, 0, 1)));
  system->setDefaultParticleTemplate(prototype);
  for (unsigned i = 0; i < cParticles; ++i) {
    osgParticle::Particle* particle = system->createParticle(nullptr);
    particle->setPosition(osg::Vec3(float(i % 100) * 0.01f, float(i / 100) * 0.001f, 0.0f));
    particle->setVelocity(osg::Vec3(0.0f, 0.0f, 0.0f));
  }
  osg::ref_ptr<OvSteppedProgram> program = new OvSteppedProgram;
  program->setParticleSystem(system.get());
  osg::ref_ptr<osgParticle::AccelOperator> force = new osgParticle::AccelOperator;
  force->setAcceleration(osg::Vec3(0.0f, -5.0f, 0.0f));
  program->addOperator(force.get());
  osg::NodeVisitor visitor;
  for (auto _ : state) {
    program->step(cStep);
    system->update(cStep, visitor);
  }
  bool fallen = system->numParticles() == int(cParticles) && system->numDeadParticles() == 0;
  for (int i = 0; fallen && i < system->numParticles(); ++i)
    fallen = system->getParticle(i)->getVelocity().y() < 0.0f;
  if (!fallen)
    state.SkipWithError("the OpenSceneGraph particles did not all fall");
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// A 64 x 64 clip-space canvas; the particles fill the middle.
struct OvDrawCanvas
{
  OvDrawCanvas()
  {
    OvGraphics::Testing::startBenchmarkLibrary();
    device = std::make_unique<OvGraphics::Testing::OvOffScreenDevice>(OvGraphics::Testing::OvPlatform::eEGL,
                                                                      OvGraphics::Testing::makeFormat(64, 64));
    if (device->get() != nullptr)
      view = std::make_unique<OvGraphics::Testing::OvClipSpaceView>(*device->get(), 64, 64);
  }
  ~OvDrawCanvas()
  {
    view.reset();
    device.reset();
  }
  // Whether a tenth of the canvas or more is lit.
  static bool litMiddle()
  {
    glFinish();
    std::vector<unsigned char> pixels(64 * 64 * 4);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    unsigned lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
      lit += pixels[i] > 0 ? 1 : 0;
    return lit * 10 >= 64 * 64;
  }
  std::unique_ptr<OvGraphics::Testing::OvOffScreenDevice> device;
  std::unique_ptr<OvGraphics::Testing::OvClipSpaceView> view;
};

void BM_StdParticleSpriteDraw(benchmark::State& state)
{
  OvDrawCanvas canvas;
  if (canvas.device->get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  OvScene::OvStdParticleSystemNode* node = makeNode(0.02f);
  node->update(1.0 + cStep);
  std::vector<OvScene::OvStdParticle> particles = node->getParticles();
  OvScene::OvSpriteParticleSystemCommand<OvScene::OvStdParticle> command;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(OvGraphics::OvShader::create());
  command.setShader(shader.get());
  command.setParticleRange(particles.data(), particles.data() + particles.size());
  OvGraphics::OvGraphicsDevice& device = *canvas.device->get();
  bool lit = true;
  for (auto _ : state) {
    device.clear();
    command.render(device);
    lit = OvDrawCanvas::litMiddle() && lit;
  }
  if (!lit)
    state.SkipWithError("the sprites are not drawn");
  node->destroy();
}

void BM_BareGLParticleQuadDraw(benchmark::State& state)
{
  OvDrawCanvas canvas;
  if (canvas.device->get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  OvScene::OvStdParticleSystemNode* node = makeNode(0.02f);
  node->update(1.0 + cStep);
  const std::vector<OvScene::OvStdParticle> particles = node->getParticles();
  std::vector<float> vertices(particles.size() * 4 * 9);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glUseProgram(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  bool lit = true;
  static const float cUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static const float cCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (auto _ : state) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    float* out = vertices.data();
    for (const OvScene::OvStdParticle& p : particles) {
      const float s = p.size < 0.0f ? 0.0f : p.size;
      for (int i = 0; i < 4; ++i) {
        *out++ = float(p.position.x) + cCorner[i][0] * s;
        *out++ = float(p.position.y) + cCorner[i][1] * s;
        *out++ = float(p.position.z);
        *out++ = p.color.red;
        *out++ = p.color.green;
        *out++ = p.color.blue;
        *out++ = p.color.alpha;
        *out++ = cUV[i][0];
        *out++ = cUV[i][1];
      }
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 9 * sizeof(float), vertices.data());
    glColorPointer(4, GL_FLOAT, 9 * sizeof(float), vertices.data() + 3);
    glTexCoordPointer(2, GL_FLOAT, 9 * sizeof(float), vertices.data() + 7);
    glDrawArrays(GL_QUADS, 0, GLsizei(particles.size() * 4));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    lit = OvDrawCanvas::litMiddle() && lit;
  }
  if (!lit)
    state.SkipWithError("the bare quads are not drawn");
  node->destroy();
}

} // namespace

BENCHMARK(BM_StdParticleSystemUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OsgParticleSystemUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdParticleSpriteDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGLParticleQuadDraw)->Unit(benchmark::kMillisecond);
