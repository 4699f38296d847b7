#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "ResourcePackage/OvGeometry.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"

#include <benchmark/benchmark.h>

#include <pthread.h>

#include <vector>

// The render walk of one frame (push, cull, traverse, render into the graphics pipe) against
// the same walk with nothing rendered (the context without graphics pipe: the cull traversal
// alone), both through the scene pipeline, its culling unit and frustum culler:
// - argument 0: a tree of 100,000 shape nodes under groups of 10 (five levels of groups),
//   half of them outside the view volume; the shapes share 1,000 quad geometries, 100 apart;
// - argument 1: a chain of 1,000,000 groups, each the only child of the one above, with one
//   shape at its end. Its frame runs on a thread of 256 KiB of stack: the walk is iterative,
//   so the stack does not grow with the depth (a recursive walk would need hundreds of
//   megabytes).
// The commands rendered into the pipe are dropped (cleared) after each frame, not drawn.
// Each scene is built once for every run of both benchmarks; the chain is built, and taken
// apart at the end of the process, on a thread of the same little stack.

namespace {

const unsigned cWalkFanOut = 10;
const unsigned cWalkGeometries = 1000;
const double cWalkGeometrySpacing = 100.0;
const unsigned cChainDepth = 1000000;
const std::size_t cChainStack = 256 * 1024;

bool runOnSmallStack(void (*function)(void*), void* argument);

struct OvWalkScene
{
  OvWalkScene() = default;
  OvWalkScene(const OvWalkScene&) = delete;
  OvWalkScene& operator=(const OvWalkScene&) = delete;
  // Before the library stops (its scope was made first): the chain goes on a little stack.
  ~OvWalkScene()
  {
    if (root != nullptr)
      runOnSmallStack([](void* node) { static_cast<OvScene::OvGroupNode*>(node)->destroy(); }, root);
    for (OvGraphics::OvGeometry* geometry : geometries)
      geometry->removeReference();
  }

  OvScene::OvGroupNode* root = nullptr;
  // The chain's groups from the top down.
  std::vector<OvScene::OvGroupNode*> chain;
  std::vector<OvGraphics::OvGeometry*> geometries;
  unsigned shapes = 0;
};

OvScene::OvShapeNode* makeWalkShape(OvWalkScene& scene)
{
  OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
  shape->setGeometry(scene.geometries[scene.shapes % cWalkGeometries]);
  ++scene.shapes;
  return shape;
}

OvScene::OvGroupNode* buildWalkTree(OvWalkScene& scene, unsigned depth)
{
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  for (unsigned i = 0; i < cWalkFanOut; ++i)
    group->insertChild(depth == 1 ? static_cast<OvScene::OvNodeInterface*>(makeWalkShape(scene))
                                  : buildWalkTree(scene, depth - 1),
                       ~0u);
  return group;
}

void buildWalkChain(OvWalkScene& scene);

void buildWalkScene(OvWalkScene& scene, bool chain)
{
  for (unsigned g = 0; g < cWalkGeometries; ++g) {
    const float x = float(cWalkGeometrySpacing * g);
    OvGraphics::OvGeometry* geometry =
        OvGraphics::Testing::makeQuadGeometry(x, x + 1.0f, -0.5f, 0.5f, {255, 0, 0, 255});
    geometry->addReference();
    scene.geometries.push_back(geometry);
  }
  if (!chain) {
    scene.root = buildWalkTree(scene, 5);
    scene.root->getBound();
    return;
  }
  runOnSmallStack([](void* built) { buildWalkChain(*static_cast<OvWalkScene*>(built)); }, &scene);
}

void buildWalkChain(OvWalkScene& scene)
{
  // From the top down; each insertion below the end clears the bounds up to the first that
  // is invalid already, its parent's.
  scene.root = OvScene::OvGroupNode::create();
  scene.chain.push_back(scene.root);
  for (unsigned i = 1; i < cChainDepth; ++i) {
    OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
    scene.chain.back()->insertChild(group, ~0u);
    scene.chain.push_back(group);
  }
  scene.chain.back()->insertChild(makeWalkShape(scene), ~0u);
  // The world frames from the top down, each from its parent's, already known: the shape's
  // bound asks for its frame, which a frame not yet known asks of every group above it, a
  // million calls deep on this thread's small stack.
  for (OvScene::OvGroupNode* group : scene.chain)
    group->getWorldFrame();
  // From the bottom up, so that each bound is merged from its child's, already known.
  for (auto group = scene.chain.rbegin(); group != scene.chain.rend(); ++group)
    (*group)->getBound();
}

// Built on first use and kept for the rest of the process.
OvWalkScene& walkScene(bool chain)
{
  static OvWalkScene scenes[2];
  OvWalkScene& scene = scenes[chain ? 1 : 0];
  if (scene.root == nullptr)
    buildWalkScene(scene, chain);
  return scene;
}

// x in (-1, 50000): half of the tree's geometries, and the chain's shape at x = 0.
OvFoundation::OvFrustum<double> walkVolume()
{
  const OvFoundation::OvPlane<double> planes[6] = {{1, 0, 0, -1.0}, {-1, 0, 0, -50000.0}, {0, 1, 0, -10},
                                                   {0, -1, 0, -10}, {0, 0, 1, -10},       {0, 0, -1, -10}};
  return OvFoundation::OvFrustum<double>(planes);
}

struct OvWalkFrame
{
  OvScene::OvScenePipeline* pipeline;
  OvScene::OvNodeRendererContext* context;
  OvScene::OvNodeInterface* root;
  OvGraphics::OvGraphicsPipe* pipe;
  std::size_t queued;
};

void runWalkFrame(OvWalkFrame& frame)
{
  frame.pipeline->setNodeRendererContext(*frame.context);
  frame.pipeline->push(frame.root);
  frame.pipeline->flush();
  if (frame.pipe != nullptr)
    frame.pipe->clear();
}

struct OvSmallStackCall
{
  void (*function)(void*);
  void* argument;
};

void* runSmallStackCall(void* call)
{
  OvSmallStackCall* small = static_cast<OvSmallStackCall*>(call);
  small->function(small->argument);
  return nullptr;
}

// The function on a thread of little stack; false when the thread could not run.
bool runOnSmallStack(void (*function)(void*), void* argument)
{
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0)
    return false;
  pthread_attr_setstacksize(&attributes, cChainStack);
  OvSmallStackCall call = {function, argument};
  pthread_t thread;
  const bool started = pthread_create(&thread, &attributes, &runSmallStackCall, &call) == 0;
  pthread_attr_destroy(&attributes);
  return started && pthread_join(thread, nullptr) == 0;
}

// One frame on a thread of little stack; false when the thread could not run.
bool runWalkFrameOnSmallStack(OvWalkFrame& frame)
{
  return runOnSmallStack([](void* argument) { runWalkFrame(*static_cast<OvWalkFrame*>(argument)); }, &frame);
}

void walkFrames(benchmark::State& state, bool render)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvGraphics::Testing::OvClipSpaceDevice device(64);
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  const bool chain = state.range(0) == 1;
  OvWalkScene& scene = walkScene(chain);
  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(device.get());
  OvScene::OvScenePipeline pipeline;
  OvScene::OvNodeRendererContext context;
  context.setScenePipeline(&pipeline);
  if (render)
    context.setGraphicsPipe(pipe);
  pipeline.editCullingUnit().editNodeFrustumCuller().setFrustum(walkVolume());
  OvWalkFrame frame = {&pipeline, &context, scene.root, render ? pipe : nullptr, 0};
  for (auto _ : state) {
    if (chain) {
      if (!runWalkFrameOnSmallStack(frame)) {
        state.SkipWithError("the frame's thread did not run");
        break;
      }
    } else {
      runWalkFrame(frame);
    }
  }
  state.counters["shapes"] = double(scene.shapes);
  pipeline.clear();
  context.setGraphicsPipe(nullptr);
  pipe->clear();
}

void BM_RenderWalk(benchmark::State& state)
{
  walkFrames(state, true);
}

void BM_CullWalk(benchmark::State& state)
{
  walkFrames(state, false);
}

} // namespace

// Interleaved: the same run measures both, on the tree (0) and on the chain (1).
BENCHMARK(BM_RenderWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CullWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
