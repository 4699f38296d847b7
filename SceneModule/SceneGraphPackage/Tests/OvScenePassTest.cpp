#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

using namespace OvScene;
using OvGraphics::OvCanvas;
using OvGraphics::OvGraphicsViewMultiPass;
using OvGraphics::Testing::OvDefaultPlatformScope;
using OvGraphics::Testing::OvPlatform;

namespace {

const unsigned cPassCanvasSize = 32;

// An EGL canvas of 32 x 32 on which multi-pass views with scene passes render.
class OvScenePassTest : public Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(startCanvas(cPassCanvasSize, 0)); }
  // A view whose main pass is a new scene pass of the policy, clearing to blue.
  OvScenePass* addPass(OvGraphics::OvPipeSharingPolicy policy)
  {
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    OvScenePass* pass = OvScenePass::create(policy, OvGraphics::eOwnPipe);
    pass->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    pass->editProjection().setOrthographicFrustum(-1, 1, -1, 1, -1, 1);
    view->setMainPass(pass, true);
    EXPECT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
    return pass;
  }
  OvShapeNode* redQuad()
  {
    OvShapeNode* shape = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.5f, 0.5f, -0.5f, 0.5f, {255, 0, 0, 255}), ~0u);
    shape->setGeometry(geometry);
    return shape;
  }
};

const std::array<int, 4> cPassRed{255, 0, 0, 255};
const std::array<int, 4> cPassBlue{0, 0, 255, 255};

} // namespace

TEST_F(OvScenePassTest, PassDrawsItsRootOverTheClearColour)
{
  OvScenePass* pass = addPass(OvGraphics::eOwnPipe);
  // The root belongs to no scene node: it draws with scene time 0.
  OvShapeNode* shape = redQuad();
  pass->setRootNode(shape);
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cPassRed);
  EXPECT_EQ(pixel(2, 2), cPassBlue);
  EXPECT_EQ(pixel(29, 29), cPassBlue);
  EXPECT_EQ(mCanvas->getGraphicsDevice()->getSceneTime(), 0.0);

  // Destroying the root clears it: the next frame draws only the background.
  shape->destroy();
  EXPECT_EQ(pass->getRootNode(), nullptr);
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cPassBlue);
}

TEST_F(OvScenePassTest, PipelinesFollowTheSharingPolicy)
{
  OvScenePass* shared1 = addPass(OvGraphics::eSharedPipe);
  OvScenePass* shared2 = addPass(OvGraphics::eSharedPipe);
  OvScenePass* own = addPass(OvGraphics::eOwnPipe);
  OvScenePass* external = addPass(OvGraphics::eExternalPipe);
  OvShapeNode* shape = redQuad();
  for (OvScenePass* pass : {shared1, shared2, own, external})
    pass->setRootNode(shape);
  mCanvas->render();
  ASSERT_TRUE(shared1->getScenePipeline());
  EXPECT_TRUE(shared1->getScenePipeline() == shared2->getScenePipeline());
  ASSERT_TRUE(own->getScenePipeline());
  EXPECT_FALSE(own->getScenePipeline() == shared1->getScenePipeline());
  EXPECT_FALSE(external->getScenePipeline()) << "policy 2 without setScenePipeline";
  EXPECT_EQ(external->getNbCanvasPipelines(), 0u);
  EXPECT_EQ(own->getNbCanvasPipelines(), 1u);

  // setScenePipeline counts under policy 2 only.
  OvScenePass::OvScenePipelinePointer given(new OvScenePipeline);
  own->setScenePipeline(given);
  EXPECT_FALSE(own->getScenePipeline() == given);
  external->setScenePipeline(given);
  EXPECT_TRUE(external->getScenePipeline() == given);
  for (OvScenePass* pass : {shared1, shared2, own, external})
    pass->setRootNode(nullptr);
  shape->destroy();
}

// The sizes on screen that pixel-size culling reads are those of the pass's own view: on the
// canvas of 32 pixels seen through the square from -1 to 1, a quad of 0.8 spans about 18
// pixels and one of 0.2 about 4.5. A limit between the two drops only the small quad; above
// both, neither is drawn; no limit draws both.
TEST_F(OvScenePassTest, PixelSizeCullingMeasuresShapesThroughThePassView)
{
  OvScenePass* pass = addPass(OvGraphics::eOwnPipe);
  OvGroupNode* root = OvGroupNode::create();
  auto quad = [](float x0, float x1, float y0, float y1) {
    OvShapeNode* shape = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(x0, x1, y0, y1, {255, 0, 0, 255}), ~0u);
    shape->setGeometry(geometry);
    return shape;
  };
  root->insertChild(quad(-0.9f, -0.1f, -0.4f, 0.4f), ~0u);
  root->insertChild(quad(0.4f, 0.6f, -0.1f, 0.1f), ~0u);
  pass->setRootNode(root);
  mCanvas->render();
  ASSERT_TRUE(pass->getScenePipeline());
  struct
  {
    const char* name;
    float limit;
    bool large;
    bool small;
  } const cases[] = {
      {"no limit", 0.0f, true, true},
      {"a limit of 10 pixels", 10.0f, true, false},
      {"a limit of 40 pixels", 40.0f, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pass->getScenePipeline().editPointer()->setPixelSizeCulling(c.limit);
    mCanvas->render();
    EXPECT_EQ(pixel(8, 16), c.large ? cPassRed : cPassBlue);
    EXPECT_EQ(pixel(24, 16), c.small ? cPassRed : cPassBlue);
  }
  pass->setRootNode(nullptr);
  root->destroy();
}

TEST_F(OvScenePassTest, SubPassesLeaveOutThePassAndFollowPriority)
{
  OvScenePass* pass = addPass(OvGraphics::eOwnPipe);
  OvSceneNode* scene = OvSceneNode::create();
  pass->setRootNode(scene);
  OvGraphics::OvGraphicsPass* late = OvGraphics::OvGraphicsPass::create();
  OvGraphics::OvGraphicsPass* early = OvGraphics::OvGraphicsPass::create();
  late->setPriority(3.0f);
  early->setPriority(-2.0f);
  ASSERT_TRUE(scene->addPass(late));
  ASSERT_TRUE(scene->addPass(pass));
  ASSERT_TRUE(scene->addPass(early));
  EXPECT_EQ(pass->getSubPasses(), (std::vector<OvGraphics::OvBaseGraphicsPass*>{early, late}));
  EXPECT_EQ(pass->getScene(), scene);
  EXPECT_NE(pass->getSceneManager(), nullptr);
  // The view owns the pass: the scene's reference goes back without destroying it.
  ASSERT_EQ(scene->removePass(pass, false), pass);
  pass->removeReference();
  pass->setRootNode(nullptr);
  scene->destroy();
}

namespace {

// An 800 x 600 EGL canvas with one multi-pass view whose main pass is a scene pass.
class OvScenePassPickTest : public Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cPickWidth, cPickHeight, 0));
    mView = OvGraphicsViewMultiPass::create();
    mPass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mPass->editProjection().setOrthographicFrustum(-4, 4, -3, 3, 1, 100);
    mView->setMainPass(mPass, true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(mView, -1));
    mLeaf = Testing::OvPickLeaf::make("leaf", OvFoundation::OvVec3<double>(0, 0, -10), mTested);
    mLeaf->setBox(OvFoundation::OvVec3<double>(0, 0, -10), 100.0);
  }
  void TearDown() override
  {
    if (mLeaf != nullptr)
      mLeaf->destroy();
    OvSceneFrameFixture::TearDown();
  }

  static constexpr unsigned cPickWidth = 800;
  static constexpr unsigned cPickHeight = 600;
  Testing::OvPickLeafTypeScope mScope;
  OvGraphicsViewMultiPass* mView = nullptr;
  OvScenePass* mPass = nullptr;
  Testing::OvPickLeaf* mLeaf = nullptr;
  std::vector<std::string> mTested;
};

void destroyPassPickRecords(std::vector<OvGraphics::OvIntersected*>& records)
{
  for (OvGraphics::OvIntersected* record : records)
    record->destroy();
  records.clear();
}

} // namespace

// The float form aims at the fractions of the view's area, the pixel form at the window
// point (origin top left); both reach the root through the pass, which the root's methods see.
TEST_F(OvScenePassPickTest, PicksAimAtTheWindowPoint)
{
  const OvGraphics::OvIntersectionContext context;
  std::vector<OvGraphics::OvIntersected*> results;
  mPass->pick(mView, 0.5f, 0.5f, results, context);
  EXPECT_TRUE(mTested.empty()) << "no root, nothing picked";
  EXPECT_TRUE(results.empty());

  mPass->setRootNode(mLeaf);
  struct Case
  {
    float fx, fy;
    int x, y;
  };
  const Case cases[] = {{0.5f, 0.5f, 400, 300}, {0.25f, 0.75f, 200, 450}, {0.999f, 0.0f, 799, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    const OvFoundation::OvRay<double> expected = mPass->getRay(mView, c.x, c.y, true);
    const OvFoundation::OvRay<double> beside = mPass->getRay(mView, c.x + 1, c.y, true);
    ASSERT_NE(expected.getOrigin(), beside.getOrigin());
    mTested.clear();
    mPass->pick(mView, c.fx, c.fy, results, context);
    EXPECT_EQ(mTested, (std::vector<std::string>{"leaf"}));
    EXPECT_EQ(mLeaf->mLastRay.getOrigin(), expected.getOrigin());
    EXPECT_EQ(mLeaf->mLastScenePass, mPass);
    mLeaf->mLastScenePass = nullptr;
    mPass->pick(mView, unsigned(c.x), unsigned(c.y), results, context);
    EXPECT_EQ(mLeaf->mLastRay.getOrigin(), expected.getOrigin());
    EXPECT_EQ(mLeaf->mLastScenePass, mPass);
  }
  EXPECT_EQ(results.size(), 6u) << "each pick appends its records";
  destroyPassPickRecords(results);
  // Fractions that are no number or lie past any window point aim at nothing.
  const float far = 1e30f, none = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const auto& point :
       {std::pair<float, float>{none, 0.5f}, {0.5f, none}, {inf, 0.5f}, {0.5f, -inf}, {far, 0.5f}, {0.5f, -far}}) {
    SCOPED_TRACE(std::to_string(point.first) + ", " + std::to_string(point.second));
    mTested.clear();
    mPass->pick(mView, point.first, point.second, results, context);
    EXPECT_TRUE(mTested.empty());
    EXPECT_TRUE(results.empty());
  }
  mPass->setRootNode(nullptr);
}

// The restricted frustum keeps what lies inside the window rectangle between the near and
// far planes and leaves out what lies beyond each of its four sides.
TEST_F(OvScenePassPickTest, RestrictedFrustumHoldsTheRectangle)
{
  const unsigned x = 400, y = 300, dx = 10, dy = 20;
  struct Point
  {
    const char* name;
    int px, py;
    bool inside;
  };
  const Point points[] = {
      {"centre", 400, 300, true},           {"near a corner", 408, 317, true}, {"beyond the right", 415, 300, false},
      {"beyond the left", 385, 300, false}, {"below", 400, 325, false},        {"above", 400, 275, false},
  };
  struct Projection
  {
    const char* name;
    bool perspective;
  };
  for (const Projection& projection : {Projection{"orthographic", false}, Projection{"perspective", true}}) {
    SCOPED_TRACE(projection.name);
    if (projection.perspective)
      mPass->editProjection().setPerspective(60.0, 800.0 / 600.0, 1.0, 100.0);
    else
      mPass->editProjection().setOrthographicFrustum(-4, 4, -3, 3, 1, 100);
    OvFoundation::OvFrustum<double> frustum;
    mPass->computeRestrictedFrustum(mView, x, y, dx, dy, frustum);
    EXPECT_EQ(frustum.getState(), OvFoundation::eFinite);
    for (const Point& point : points) {
      SCOPED_TRACE(point.name);
      const OvFoundation::OvVec3<double> world = mPass->unproject(mView, point.px, point.py, true, 0.5);
      EXPECT_EQ(frustum.contains(world), point.inside);
    }
    // Beyond the far plane nothing is inside.
    const OvFoundation::OvVec3<double> centre = mPass->unproject(mView, 400, 300, true, 0.5);
    const OvFoundation::OvVec3<double> farther = mPass->unproject(mView, 400, 300, true, 1.0);
    EXPECT_FALSE(frustum.contains(farther + (farther - centre)));
  }
}

// The rectangle form picks the root with the frustum of the window rectangle: a quad in the
// middle of the view is found around the centre and not near a corner; without root nothing.
TEST_F(OvScenePassPickTest, RectanglePicksTheShapesInsideIt)
{
  OvGroupNode* root = OvGroupNode::create();
  OvTransformNode* frame = OvTransformNode::create();
  frame->setPosition(OvFoundation::OvVec3<double>(0, 0, -10));
  ASSERT_TRUE(root->insertChild(frame, ~0u));
  OvShapeNode* shape = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1, 1, -1, 1, {255, 0, 0, 255}), ~0u);
  shape->setGeometry(geometry);
  ASSERT_TRUE(frame->insertChild(shape, ~0u));
  const OvGraphics::OvIntersectionContext context;
  std::vector<OvGraphics::OvIntersected*> results;
  mPass->pick(mView, 400u, 300u, 8u, 8u, results, context);
  EXPECT_TRUE(results.empty()) << "no root yet";

  mPass->setRootNode(root);
  struct Case
  {
    const char* name;
    unsigned x, y, half;
    std::size_t records;
  };
  const Case cases[] = {{"the centre", 400, 300, 8, 1},
                        {"a corner", 20, 20, 8, 0},
                        {"across the quad's edge", 500, 300, 8, 1},
                        {"a rectangle past any window point", 400, 300, 4000000000u, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPass->pick(mView, c.x, c.y, c.half, c.half, results, context);
    ASSERT_EQ(results.size(), c.records);
    if (c.records != 0) {
      const OvIntersectedNode* record = OvIntersectedNode::cast(results[0]);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->getNode(), shape);
      EXPECT_NEAR(record->getIntersectionPoint().position[2], -10.0, 1e-6);
    }
    destroyPassPickRecords(results);
  }
  mPass->setRootNode(nullptr);
  root->destroy();
}

namespace {

// A scene pass that notes, each time it draws, the effects context it offers its nodes and
// whether that context still had changes to catch up once the pass had drawn.
class OvFxNotingPass : public OvScenePass
{
public:
  static OvFxNotingPass* make() { return new OvFxNotingPass; }
  struct Note
  {
    const OvFxContext* offered;
    bool pending;
  };
  std::vector<Note> mNotes;

protected:
  OvFxNotingPass()
    : OvScenePass(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe)
  {
  }
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override
  {
    OvScenePass::doRender(context);
    const OvFxContext* fx = getFxContext();
    mNotes.push_back({fx, fx != nullptr && fx->hasChanged()});
  }
};

} // namespace

TEST_F(OvScenePassTest, ASubPassOffersItsParentsEffectsContextForTheFrameOnly)
{
  struct Case
  {
    const char* what;
    bool cameraPass; // the view's main pass is a camera pass (else a plain scene pass)
    float priority;  // the sub-pass's priority: drawn before the main pass when negative
  };
  const Case cases[] = {
      {"before a camera pass", true, -1.0f},
      {"after a camera pass", true, 1.0f},
      {"under a plain scene pass", false, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OvSceneNode* scene = OvSceneNode::create();
    OvShapeNode* quad = redQuad();
    ASSERT_TRUE(scene->insertChild(quad, 0));
    OvCameraNode* camera = OvCameraNode::create();
    camera->setOrthographic(2.0, -1.0, 1.0);
    ASSERT_TRUE(scene->insertChild(camera, 1));
    // The camera's context, with changes to catch up.
    OvFxContext* fx = new OvFxContext;
    camera->setFxContext(fx);
    ASSERT_TRUE(fx->hasChanged());
    OvScenePass* main = nullptr;
    if (c.cameraPass) {
      OvCameraPass* cameraPass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
      cameraPass->setCameraNode(camera);
      main = cameraPass;
    } else {
      main = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
      main->editProjection().setOrthographicFrustum(-1, 1, -1, 1, -1, 1);
    }
    main->setRootNode(scene);
    OvFxNotingPass* sub = OvFxNotingPass::make();
    sub->setPriority(c.priority);
    sub->setRootNode(scene);
    ASSERT_TRUE(scene->addPass(sub));
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    view->setMainPass(main, true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));

    mCanvas->render();
    ASSERT_EQ(sub->mNotes.size(), 1u) << "the sub-pass draws once";
    const OvFxContext* expected = c.cameraPass ? fx : nullptr;
    EXPECT_EQ(sub->mNotes[0].offered, expected);
    if (c.cameraPass) {
      EXPECT_FALSE(fx->hasChanged()) << "the camera pass catches its camera's context up";
    }
    if (c.cameraPass && c.priority > 0.0f) {
      EXPECT_FALSE(sub->mNotes[0].pending) << "a sub-pass after it draws with the context caught up";
    }
    EXPECT_EQ(sub->getFxContext(), nullptr) << "outside a frame the pass offers nothing";
    EXPECT_EQ(main->getFxContext(), expected);

    mCanvas->removeGraphicsViewMultiPass(*view, true);
    scene->destroy();
  }
}
