/*
 * Draws a small scene through camera passes on an EGL canvas and reads pixels back, so the binding
 * of pass, camera and scene is checked by its picture as well as by its getters. The fixture
 * supplies mCanvas, mScene and mCamera; a drawing test binds a pass to a camera, hands it to the
 * canvas inside a multi-pass view, renders and probes colours. A recording pass notes what was
 * computed per eye, and a leaf with two hits notes the rays of a pick. Taking mReports empties it,
 * so a check covers what was reported since the take before. The stream and registration tests
 * need no canvas.
 */
#include "ScenePassPackage/OvCameraPass.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ScenePassPackage/OvPassExtension.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvIntersectionPoint.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"

#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace OvScene;
using OvFoundation::OvField;
using OvFoundation::OvVec3;
using OvGraphics::OvCanvas;
using OvGraphics::OvGraphicsViewMultiPass;
using OvGraphics::Testing::OvDefaultPlatformScope;
using OvGraphics::Testing::OvPlatform;

namespace {

// With a view two units high, one unit covers 16 pixels of this canvas, so a world x maps to
// column (x + 1) * 16. The pixel coordinates written into the tests depend on this size and must
// change with it.
const unsigned cCameraCanvasSize = 32;
// Colours are held as int, not unsigned char, so a failed comparison prints numbers and not
// characters.
const std::array<int, 4> cCameraRed{255, 0, 0, 255};
const std::array<int, 4> cCameraBlue{0, 0, 255, 255};

// A camera pass that records, per drawn eye, the flag, the canvas side, the left of the
// eye's frustum and the X of the eye.
class OvRecordingCameraPass : public OvCameraPass
{
public:
  // One entry is added per call of computeStereoView, in drawing order, so the vector's length
  // tells how many eyes were drawn.
  struct Frame
  {
    bool separate;
    int side;
    double left;
    double x;
  };
  // Returns a raw pointer; the tests give it to a view through addView, and it then ends with that
  // view.
  static OvRecordingCameraPass* make() { return new OvRecordingCameraPass; }
  void computeStereoView(OvGraphics::OvGraphicsPassRendererContext& context) override
  {
    // The base class must run first: it fills the stereo view whose projection and viewpoint are
    // read below. Recording before it would store the values of the eye drawn earlier.
    OvCameraPass::computeStereoView(context);
    const OvGraphics::OvView* stereo = editStereoView();
    // The flag is read here, during the frame, because a view may override it for one frame only;
    // after render() the override is gone.
    mFrames.push_back({activateEyeSeparationComputationForStereo(),
                       int(context.getView()->getCanvas()->getStereoSide()), stereo->getProjection().getLeft(),
                       stereo->getViewpoint().getMatrix().getTranslation().x});
  }
  std::vector<Frame> mFrames;
};

// A scene S with a red quad and an orthographic camera with a blue background, and an EGL
// canvas of 32 x 32 for multi-pass views.
class OvCameraPassTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    // A fatal assertion inside a helper returns from that helper alone. The wrapper makes SetUp
    // stop as well, so no scene is built on a canvas that failed to start.
    ASSERT_NO_FATAL_FAILURE(startCanvas(cCameraCanvasSize, 8));
    ASSERT_NO_FATAL_FAILURE(makeRedQuadScene());
  }
  // Puts the pass into a new view and the view into the fixture's canvas. From then on the canvas
  // ends both, so a test that calls this doesn't destroy the pass itself.
  OvGraphicsViewMultiPass* addView(OvCameraPass* pass)
  {
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    view->setMainPass(pass, true);
    // EXPECT and not ASSERT, since the fatal form returns without a value and compiles in void
    // functions only.
    EXPECT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
    return view;
  }
};

} // namespace

// Walks one pass through its states in order: a root without a camera, a bound camera, a moved
// camera, a destroyed camera. Each stage relies on the picture the former one left on the canvas.
TEST_F(OvCameraPassTest, PassDrawsOnlyWhileItHasACamera)
{
  OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  pass->setRootNode(mScene);
  addView(pass);
  // Without a camera the pass has no other source for a background, so blue is set on the pass
  // itself; the check below then tells a cleared canvas from an untouched one.
  pass->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cCameraBlue) << "no camera, nothing drawn";

  pass->setCameraNode(mCamera);
  EXPECT_EQ(pass->getRootNode(), mScene);
  // Addresses are compared, not values: the pass must use the camera's own viewpoint object, which
  // is why a later move of the camera shows without another call on the pass.
  EXPECT_EQ(&pass->getViewpoint(), mCamera->editViewpoint()) << "the pass looks through the camera";
  EXPECT_EQ(pass->getFxContext(), mCamera->editFxContext());
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cCameraRed);
  EXPECT_EQ(pixel(2, 2), cCameraBlue);

  // The camera moves half a view to the right: the quad moves left.
  mCamera->setPosition(OvVec3<double>(1.0, 0.0, 0.0));
  mCanvas->render();
  // The view now spans x from 0 to 2 and the quad ends at 0.5, so red fills columns 0 to 7 and
  // column 4 lies inside. Column 24 is x = 1.5, well beyond the quad.
  EXPECT_EQ(pixel(4, 16), cCameraRed);
  EXPECT_EQ(pixel(24, 16), cCameraBlue);

  // A destroyed camera is forgotten; leaving its scene as it ends, it took the root along.
  mCamera->destroy();
  // The pointer is cleared at once so that nothing later in the fixture can follow it to the
  // destroyed node.
  mCamera = nullptr;
  EXPECT_EQ(pass->getCameraNode(), nullptr);
  EXPECT_EQ(pass->getRootNode(), nullptr);
  // The root is put back so that the lack of a camera is the one reason left for drawing nothing.
  pass->setRootNode(mScene);
  EXPECT_EQ(pass->getFxContext(), nullptr);
  mCanvas->render();
  // This pixel was red in the last frame, so blue proves that the canvas was cleared anew and not
  // merely left alone.
  EXPECT_EQ(pixel(4, 16), cCameraBlue);
  EXPECT_TRUE(mReports.take().empty());
}

// A camera under a placed parent looks from its world frame: under a parent at (1, 0, 0)
// turned a quarter about Z, the view's right is the world's +Y and its up the world's -X, so
// the quad at the origin, one unit along -X from the camera, shows in the top half.
TEST_F(OvCameraPassTest, ACameraUnderAPlacedParentLooksFromItsWorldFrame)
{
  struct Row
  {
    const char* name;
    OvVec3<double> position;
    double turn;
    // One pixel that must show the quad and one that must show the background; the pair together
    // excludes a picture that is all one colour.
    std::array<int, 2> red, blue;
  };
  const double quarter = 1.5707963267948966;
  // For movedAndTurned the quad lies one unit up in view, spanning 0.5 to 1.5, cut off at 1. That
  // is rows 24 to 31, so row 28 is red and row 12 is blue. Turned the other way the quad lies one
  // unit down, in rows 0 to 7, which gives row 4 red and row 20 blue.
  const Row rows[] = {
      {"unplaced", {0, 0, 0}, 0, {16, 16}, {2, 2}},
      {"moved", {1, 0, 0}, 0, {4, 16}, {24, 16}},
      {"turned", {0, 0, 0}, quarter, {16, 16}, {2, 2}},
      {"movedAndTurned", {1, 0, 0}, quarter, {16, 28}, {16, 12}},
      {"movedAndTurnedBack", {1, 0, 0}, -quarter, {16, 4}, {16, 20}},
  };
  OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  addView(pass);
  OvTransformNode* holder = OvTransformNode::create();
  ASSERT_TRUE(mScene->insertChild(holder, ~0u));
  OvCameraNode* camera = OvCameraNode::create();
  camera->setOrthographic(2.0, -1.0, 1.0);
  // The fixture's camera has its own background, which doesn't reach this second camera.
  camera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
  // The holder already hangs in the scene, so the camera is in it too, one level deeper. No root
  // is set in this test: the pass must find the scene through the camera's parents.
  ASSERT_TRUE(holder->insertChild(camera, 0));
  pass->setCameraNode(camera);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Only the parent moves; the camera's own position and orientation stay as created. The pass
    // has to pick up the change of the world frame by the next render.
    holder->setPosition(row.position);
    holder->setOrientation(OvFoundation::OvQuat<double>(OvVec3<double>(0, 0, 1), row.turn));
    mCanvas->render();
    EXPECT_EQ(pixel(row.red[0], row.red[1]), cCameraRed);
    EXPECT_EQ(pixel(row.blue[0], row.blue[1]), cCameraBlue);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The camera's picture follows the canvas: after a resize the pass draws the whole new canvas
// with the new width-to-height ratio, the camera's height of view kept, and a camera change
// made after the resize keeps that ratio. Both kinds see the plane z = 0 two units high: the
// orthographic camera by its height, the perspective one by a quarter-turn aperture from one
// unit above it. Each probe is a point of that plane, found on the canvas by the ratio of the
// current size; with the former ratio the point just right of the quad would land on it.
TEST_F(OvCameraPassTest, AfterAResizeThePassDrawsTheWholeCanvasWithItsNewRatio)
{
  struct Probe
  {
    double x, y;
    const std::array<int, 4>& colour;
  };
  // The quad reaches 0.5 from the centre on both axes, so 0.4 is just inside and 0.6 just outside.
  const Probe probes[] = {{0.0, 0.0, cCameraRed},  {0.4, 0.4, cCameraRed},  {-0.4, -0.4, cCameraRed},
                          {0.6, 0.0, cCameraBlue}, {0.0, 0.6, cCameraBlue}, {-0.6, 0.0, cCameraBlue}};
  struct Size
  {
    unsigned width, height;
  };
  // A wide, a narrow, a larger square and the first size again: the ratio changes at each step, in
  // both directions, and at the end returns to where the canvas began.
  const Size sizes[] = {{64, 32}, {32, 64}, {48, 48}, {32, 32}};
  struct Kind
  {
    const char* name;
    bool perspective;
  };
  for (const Kind& kind : {Kind{"orthographic", false}, Kind{"perspective", true}}) {
    SCOPED_TRACE(kind.name);
    // A new canvas for each kind, since the loop's end drops the old one; for the first kind this
    // replaces the canvas made by SetUp.
    mCanvas = std::make_unique<OvCanvas>(cCameraCanvasSize, cCameraCanvasSize);
    ASSERT_TRUE(mCanvas->initialize(OvGraphics::Testing::makeFormat(cCameraCanvasSize, cCameraCanvasSize), false));
    if (kind.perspective) {
      // A quarter turn seen from one unit away gives a height of 2 * tan(45 degrees) * 1 = 2, the
      // same as the orthographic camera, so both kinds share the probes.
      mCamera->setPerspective(1.5707963267948966, 0.5, 10.0);
      mCamera->setPosition(OvVec3<double>(0, 0, 1));
    } else {
      mCamera->setOrthographic(2.0, -1.0, 1.0);
      mCamera->setPosition(OvVec3<double>(0, 0, 0));
    }
    OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    pass->setCameraNode(mCamera);
    addView(pass);
    for (const Size& size : sizes) {
      SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
      mCanvas->setSize(size.width, size.height, true);
      // Once as resized, once after the camera changed a value that leaves the picture alone.
      for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn == 0 ? "as resized" : "after a camera change");
        // Both values keep the plane z = 0 between near and far: it is one unit from the
        // perspective camera, beyond 0.25, and at depth 0 for the orthographic one, beyond -2.
        if (turn == 1)
          mCamera->setNear(kind.perspective ? 0.25 : -2.0);
        mCanvas->render();
        const double halfWidth = double(size.width) / double(size.height);
        for (const Probe& probe : probes) {
          SCOPED_TRACE(testing::Message() << "at (" << probe.x << ", " << probe.y << ")");
          // At 64 x 32 halfWidth is 2, so x = 0.6 lands on column int(0.65 * 64) = 41. Drawn with
          // the former ratio of 1, the quad would reach to column 48 and that probe would be red.
          const int px = int((probe.x / halfWidth + 1.0) * 0.5 * size.width);
          const int py = int((probe.y + 1.0) * 0.5 * size.height);
          // At 32 x 64 halfWidth is 0.5, so x = 0.6 gives column 35 and x = -0.6 gives -3. Both
          // are outside the canvas and have no pixel to read.
          if (px >= int(size.width) || px < 0)
            continue; // beside a canvas narrower than it is high
          EXPECT_EQ(pixel(px, py), probe.colour);
        }
        // The canvas's far corners are drawn too: cleared to the camera's background.
        EXPECT_EQ(pixel(int(size.width) - 1, int(size.height) - 1), cCameraBlue);
      }
    }
    // Dropping the canvas ends its view and pass, so the camera enters the next kind without a
    // pass of the former one still bound to it.
    mCanvas.reset();
  }
  EXPECT_TRUE(mReports.take().empty());
}

// One camera drives views of different shapes: each pass draws its own canvas with its own
// ratio, before and after a change of the camera, and a view added later leaves the others
// as they were.
TEST_F(OvCameraPassTest, OneCameraDrawsEachViewWithItsOwnRatio)
{
  struct Probe
  {
    double x, y;
    const std::array<int, 4>& colour;
  };
  const Probe probes[] = {{0.0, 0.0, cCameraRed},
                          {0.4, 0.4, cCameraRed},
                          {0.6, 0.0, cCameraBlue},
                          {0.0, 0.6, cCameraBlue},
                          {-0.6, 0.0, cCameraBlue}};
  struct Size
  {
    unsigned width, height;
  };
  // Entry v describes canvas v; the check relies on this shared index, so canvases must be added
  // in the order of this table. The first and last share a ratio of 2 but not a size.
  const Size sizes[] = {{64, 32}, {32, 32}, {48, 24}};
  std::vector<std::unique_ptr<OvCanvas>> canvases;
  // Renders and probes the canvases made so far. It is called after each new view as well as after
  // the camera changes, so a view that spoils an older one is caught at the step that did it.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (size_t v = 0; v < canvases.size(); ++v) {
      const Size& size = sizes[v];
      SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
      OvCanvas& canvas = *canvases[v];
      canvas.render();
      // GL reads go to the current context, and there are several canvases here. Without this the
      // pixels could come from another canvas than the one under test.
      OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(canvas.getGraphicsDevice(), false);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glFinish();
      const double halfWidth = double(size.width) / double(size.height);
      for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << "at (" << probe.x << ", " << probe.y << ")");
        const int px = int((probe.x / halfWidth + 1.0) * 0.5 * size.width);
        const int py = int((probe.y + 1.0) * 0.5 * size.height);
        unsigned char rgba[4] = {0, 0, 0, 0};
        // Rows are packed without padding, so the read writes exactly the four bytes that rgba
        // holds.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_EQ((std::array<int, 4>{rgba[0], rgba[1], rgba[2], rgba[3]}), probe.colour);
      }
    }
  };
  for (const Size& size : sizes) {
    canvases.push_back(std::make_unique<OvCanvas>(size.width, size.height));
    ASSERT_TRUE(canvases.back()->initialize(OvGraphics::Testing::makeFormat(size.width, size.height), false));
    OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    pass->setCameraNode(mCamera);
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    view->setMainPass(pass, true);
    ASSERT_TRUE(canvases.back()->insertGraphicsViewMultiPass(view, -1));
    check("as the views come");
  }
  mCamera->setNear(-2.0);
  check("after a camera change");
  // These are the values the camera had before, so the near of -2 is undone and the projection is
  // set as a whole, not by one of its parts.
  mCamera->setOrthographic(2.0, -1.0, 1.0);
  check("after the camera's projection is set again");
  // The canvases go first: their passes must leave the camera before the count below is taken.
  canvases.clear();
  EXPECT_EQ(mCamera->getNbScenePasses(), 0u);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvCameraPassTest, CameraFactoryConfiguresThePass)
{
  // This node is in no scene and is not a camera, which makes it the input for the unbound case.
  OvNodeInterface* plain = OvNode::create();
  struct Case
  {
    const char* name;
    const OvNodeInterface* node;
    bool bound;
  };
  for (const Case& c : {Case{"a camera", mCamera, true}, Case{"another node", plain, false}}) {
    SCOPED_TRACE(c.name);
    // The factory accepts a node of another type: the pass is configured in the same way, only
    // without a camera and hence without a root.
    OvCameraPass* pass = OvCameraPass::createCameraPass(c.node);
    EXPECT_EQ(pass->getName(), "CameraPass");
    EXPECT_EQ(pass->getPriority(), -5.0f);
    EXPECT_EQ(pass->getSize(), OvFoundation::OvVec2<int>(512, 512));
    EXPECT_NE(pass->getFrameBuffer(), nullptr);
    // The node is passed in as const, yet the bound pass gives back the very camera object, not a
    // copy.
    EXPECT_EQ(pass->getCameraNode(), c.bound ? mCamera : nullptr);
    EXPECT_EQ(pass->getRootNode(), c.bound ? mScene : nullptr);
    EXPECT_EQ(mCamera->getNbScenePasses(), c.bound ? 1u : 0u);
    // The pass is in no view here, so the test has to destroy it itself.
    pass->destroy(true);
    EXPECT_EQ(mCamera->getNbScenePasses(), 0u) << "a pass leaves its camera as it ends";
  }
  plain->destroy();
}

// A root that ends while the pass lives is never read again: not when the pass draws next,
// not when the pass ends. A camera pass falls back to its camera's scene, unless that scene
// is the node that ends.
TEST_F(OvCameraPassTest, RootThatEndsIsLetGoOfBeforeTheNextFrameAndTheEnd)
{
  enum OvEnding
  {
    eSceneEnds,
    eShapeEnds,
  };
  struct Case
  {
    const char* name;
    bool camera;
    OvEnding ending;
    // When false, the root is the quad, a child of the scene; so ending the scene also ends a root
    // that was never destroyed directly.
    bool rootIsScene;
    bool fallsBackToScene;
  };
  const Case cases[] = {
      {"plain pass drawing the scene, the scene ends", false, eSceneEnds, true, false},
      {"plain pass drawing the quad, the quad ends", false, eShapeEnds, false, false},
      {"camera pass drawing its camera's scene, the scene ends", true, eSceneEnds, true, false},
      {"camera pass drawing the quad, the scene ends", true, eSceneEnds, false, false},
      {"camera pass drawing the quad, the quad ends", true, eShapeEnds, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvScenePass* pass = nullptr;
    if (c.camera) {
      OvCameraPass* cameraPass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
      cameraPass->setCameraNode(mCamera);
      pass = cameraPass;
    } else {
      pass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
      // With no camera to supply a projection the frustum is given by hand. It spans -1 to 1 on
      // each axis, so the quad covers the middle pixel as it does for the camera pass.
      pass->editProjection().setOrthographicFrustum(-1, 1, -1, 1, -1, 1);
    }
    pass->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    OvNodeInterface* shape = mScene->editChild(0);
    pass->setRootNode(c.rootIsScene ? static_cast<OvNodeInterface*>(mScene) : shape);
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    view->setMainPass(pass, true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
    // A frame is drawn before the ending so that the pass has really used the root once; anything
    // it kept from that frame would then be stale in the next one.
    mCanvas->render();
    EXPECT_EQ(pixel(16, 16), cCameraRed);

    if (c.ending == eSceneEnds) {
      // The scene takes its camera along, so both fixture pointers are cleared. A camera pass then
      // has neither a camera nor a scene to fall back to.
      mScene->destroy();
      mScene = nullptr;
      mCamera = nullptr;
    } else
      shape->destroy();
    // Only the last case leaves camera and scene alive. The pass then draws the scene again, but
    // without the quad, so the middle pixel below is blue in that case too.
    EXPECT_EQ(pass->getRootNode(), c.fallsBackToScene ? static_cast<OvNodeInterface*>(mScene) : nullptr);
    mCanvas->render();
    EXPECT_EQ(pixel(16, 16), cCameraBlue);
    // The canvas ends with its views and their passes; the next case starts afresh.
    mCanvas.reset();
    // The test framework runs these two once per test, while each case here destroys part of the
    // scene. They are called by hand to give the next case a whole scene and a new canvas.
    TearDown();
    SetUp();
  }
}

// Follows the root and the camera's count of passes through a chain of changes. The order matters:
// whether a warning is due depends on what the root was just before the camera changed scene.
TEST_F(OvCameraPassTest, BindingFollowsCameraAndScene)
{
  OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  pass->setCameraNode(mCamera);
  pass->setCameraNode(mCamera);
  EXPECT_EQ(mCamera->getNbScenePasses(), 1u) << "the same camera again does nothing";

  pass->setRootNode(nullptr);
  EXPECT_EQ(pass->getRootNode(), mScene) << "null becomes the camera's scene";

  OvCameraNode* second = OvCameraNode::create();
  // Both sides of the link must change: the old camera forgets the pass and the new one learns of
  // it. The root follows as well, from mScene to null, although nobody set it.
  pass->setCameraNode(second);
  EXPECT_EQ(mCamera->getNbScenePasses(), 0u);
  EXPECT_EQ(second->getNbScenePasses(), 1u);
  EXPECT_EQ(pass->getRootNode(), nullptr) << "the second camera is in no scene";

  // The camera joins a scene while the root is that of none: replaced without a warning;
  // moving it again while the root is a custom node warns.
  ASSERT_TRUE(mScene->insertChild(second, 2));
  EXPECT_EQ(pass->getRootNode(), mScene);
  EXPECT_TRUE(mReports.take().empty());
  // The quad is neither null nor the camera's scene, so it counts as a root chosen by the user.
  // Losing such a choice is what makes the pass warn when the camera leaves the scene.
  pass->setRootNode(mScene->editChild(0));
  OvSceneNode* other = OvSceneNode::create();
  // With false the camera is taken out but kept alive, since it is put into another scene below.
  ASSERT_NE(mScene->removeChild(*second, false), nullptr);
  EXPECT_EQ(mReports.take(), (std::vector<std::string>{"OvCameraPass::cameraSceneChanged => The root node has been "
                                                       "automatically reseted to the new scene of the active camera"}));
  ASSERT_TRUE(other->insertChild(second, 0));
  EXPECT_EQ(pass->getRootNode(), other);

  // The copy shares the camera instead of cloning it, and it registers with that camera on its
  // own, which is why the count rises to 2.
  OvCameraPass* copy = OvCameraPass::cast(pass->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getCameraNode(), second);
  EXPECT_EQ(copy->getRootNode(), other);
  EXPECT_EQ(second->getNbScenePasses(), 2u);
  copy->destroy(true);
  pass->destroy(true);
  other->destroy();
}

TEST_F(OvCameraPassTest, CameraPassExtensionsJoinTheSubPassesByPriority)
{
  OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  pass->setCameraNode(mCamera);
  OvScenePass* scenePass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  ASSERT_TRUE(mScene->addPass(scenePass));
  // The camera pass itself joins the scene's passes. It doesn't appear in the lists expected
  // below, so a pass is not one of its own sub passes.
  ASSERT_TRUE(mScene->addPass(pass));
  OvScenePass* early = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  // A lower priority comes first, so -1 puts the extension's pass ahead of the scene's pass
  // although the scene's passes are gathered before it.
  early->setPriority(-1.0f);
  OvPassExtension* extension = OvPassExtension::cast(OvFoundation::OvObject::create("OvPassExtension"));
  ASSERT_NE(extension, nullptr);
  extension->setPass(early);
  mCamera->insertExtension(extension, 0);
  EXPECT_EQ(mScene->getNbPasses(), 2u) << "the camera's extension pass stays out of the scene";
  EXPECT_EQ(pass->getSubPasses(), (std::vector<OvGraphics::OvBaseGraphicsPass*>{early, scenePass}));

  pass->setCameraNode(nullptr);
  EXPECT_EQ(pass->getSubPasses(), (std::vector<OvGraphics::OvBaseGraphicsPass*>{scenePass}))
      << "without camera the scene's passes alone";
  // Asked not to delete, removePass hands the pass back; the test then drops the reference still
  // held on it and destroys it.
  ASSERT_EQ(mScene->removePass(pass, false), pass);
  pass->removeReference();
  pass->destroy(true);
}

TEST_F(OvCameraPassTest, SubPassesFollowEachChangeOfPrioritiesAndPassesInAStableOrder)
{
  // The order expected: the scene's passes, then the camera's extension passes in their order,
  // stably sorted by priority. Lists short and long, with many equal priorities.
  for (unsigned count : {2u, 7u, 40u}) {
    SCOPED_TRACE(count);
    OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    pass->setCameraNode(mCamera);
    ASSERT_TRUE(mScene->addPass(pass));
    std::vector<OvScenePass*> scenePasses, extensionPasses;
    std::vector<OvPassExtension*> extensions;
    for (unsigned i = 0; i < count; ++i) {
      OvScenePass* scenePass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
      // The cast to int comes before the subtraction: i % 3 is unsigned, and 0 - 1 would wrap to a
      // huge number instead of -1. The values cycle through -1, 0 and 1, so many are equal.
      scenePass->setPriority(float(int(i % 3) - 1));
      ASSERT_TRUE(mScene->addPass(scenePass));
      scenePasses.push_back(scenePass);
      OvScenePass* extensionPass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
      // A cycle of four against the three above mixes the two kinds: the priorities -1, 0 and 1
      // occur in both lists, and there the scene's passes must come first.
      extensionPass->setPriority(float(int(i % 4) - 2));
      OvPassExtension* extension = OvPassExtension::cast(OvFoundation::OvObject::create("OvPassExtension"));
      ASSERT_NE(extension, nullptr);
      extension->setPass(extensionPass);
      // The largest index appends, so the camera keeps its extensions in the order of the vector
      // that the expected list is built from.
      mCamera->insertExtension(extension, ~0u);
      extensions.push_back(extension);
      extensionPasses.push_back(extensionPass);
    }
    auto expected = [&]() {
      // The qualified call bypasses the override and gives the scene's passes alone. The rest is
      // rebuilt here from the test's own list, so the result doesn't lean on the merging under
      // test.
      std::vector<OvGraphics::OvBaseGraphicsPass*> passes = pass->OvScenePass::getSubPasses();
      for (OvPassExtension* extension : extensions)
        passes.push_back(extension->editPass());
      std::stable_sort(passes.begin(), passes.end(),
                       [](const OvGraphics::OvBaseGraphicsPass* a, const OvGraphics::OvBaseGraphicsPass* b) {
                         return a->getPriority() < b->getPriority();
                       });
      return passes;
    };
    EXPECT_EQ(pass->getSubPasses(), expected());
    // Priorities change, then passes come and go, between two asks.
    for (unsigned i = 0; i < count; i += 2) {
      // For a count of 7, i = 0, 2, 4 and 6 get 7, 5, 3 and 1, which reverses them, while the
      // extension passes get 0, -2, -4 and -1. A list cached by the earlier call would now be in
      // the wrong order.
      scenePasses[i]->setPriority(float(count - i));
      extensionPasses[i]->setPriority(-float(i % 5));
    }
    EXPECT_EQ(pass->getSubPasses(), expected()) << "after priorities changed";
    mCamera->removeExtension(extensions.front(), true);
    // The vector must lose the entry together with the camera, since expected() asks each
    // extension left in it for its pass.
    extensions.erase(extensions.begin());
    EXPECT_EQ(mScene->removePass(scenePasses.back(), true), nullptr);
    scenePasses.pop_back();
    OvScenePass* late = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    ASSERT_TRUE(mScene->addPass(late));
    scenePasses.push_back(late);
    EXPECT_EQ(pass->getSubPasses(), expected()) << "after passes were added and removed";

    for (OvPassExtension* extension : extensions)
      mCamera->removeExtension(extension, true);
    for (OvScenePass* scenePass : scenePasses)
      EXPECT_EQ(mScene->removePass(scenePass, true), nullptr);
    // The camera pass goes last and by hand, because the next count starts with a new one on the
    // same scene and camera.
    EXPECT_EQ(mScene->removePass(pass, true), nullptr);
  }
}

TEST_F(OvCameraPassTest, StereoCameraStateHoldsForOneFrameAndEyesSeparateInDoublePrecision)
{
  OvRecordingCameraPass* pass = OvRecordingCameraPass::make();
  OvGraphicsViewMultiPass* view = addView(pass);
  // The near is written as a float widened to double. 0.1f differs from 0.1 by about 1.5e-9, which
  // would already move the shift checked below by more than its tolerance of 1e-15.
  mCamera->setPerspective(0.7853981633974483, double(0.1f), 100.0);
  mCamera->setPosition(OvVec3<double>(1.0, 2.0, 3.0));
  pass->setCameraNode(mCamera);
  pass->setRenderStereoLeftAndRight(true);
  mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);

  // Draws a frame without separation first: it gives the centre frustum and eye position that the
  // two separated eyes are measured against.
  view->setStereoCameraState(OvGraphicsViewMultiPass::eForceSeparateOff);
  mCanvas->render();
  ASSERT_FALSE(pass->mFrames.empty());
  // A copy, not a reference, since the vector is cleared before the second frame.
  const OvRecordingCameraPass::Frame centre = pass->mFrames.front();
  EXPECT_FALSE(centre.separate) << "suppressed for the frame";
  EXPECT_NEAR(centre.x, 1.0, 1e-12);
  EXPECT_TRUE(pass->activateEyeSeparationComputationForStereo()) << "restored after the frame";

  pass->mFrames.clear();
  view->setStereoCameraState(OvGraphicsViewMultiPass::eKeepCurrentState);
  mCanvas->render();
  // Near times half the parallax, divided by the convergence distance: 0.1 * 0.03 / 10 = 0.0003.
  // The left eye's frustum moves by this to the right and the right eye's to the left, so that
  // their views meet at that distance.
  const double shift = double(0.1f) * 0.5 * double(0.06f) / 10.0;
  // These point into mFrames and hold only until it changes; nothing is rendered between here and
  // the checks. A side drawn more than once leaves its last frame.
  const OvRecordingCameraPass::Frame* left = nullptr;
  const OvRecordingCameraPass::Frame* right = nullptr;
  for (const OvRecordingCameraPass::Frame& frame : pass->mFrames)
    (frame.side == OvGraphics::OvCanvasSection::eLeftSide ? left : right) = &frame;
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_NEAR(left->left - centre.left, shift, 1e-15);
  EXPECT_NEAR(right->left - centre.left, -shift, 1e-15);
  EXPECT_NEAR(left->x, 1.0 - double(0.03f), 1e-12);
  EXPECT_NEAR(right->x, 1.0 + double(0.03f), 1e-12);
  mCanvas->setStereoMode(OvCanvas::eStereoOff);
}

// Projection values that make no matrix (equal near and far, or values that are not finite)
// are kept by the camera but not pushed: the pass keeps the projection it had, with a warning,
// and the quad is still drawn where it was. A zero or straight aperture or a zero near are
// left to the projection, which keeps a finite matrix.
TEST_F(OvCameraPassTest, ACameraGivenNoDepthRangeLeavesThePassItsProjection)
{
  struct Row
  {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(OvCameraNode&);
    const char* warning;
  };
  const Row rows[] = {
      {"orthographicNearIsFar", [](OvCameraNode& camera) { camera.setOrthographic(2.0, 1.0, 1.0); },
       "OvCameraNode::setOrthographic"},
      {"perspectiveNearIsFar", [](OvCameraNode& camera) { camera.setPerspective(0.8, 1.0, 1.0); },
       "OvCameraNode::setPerspective"},
      {"farMetTheNear", [](OvCameraNode& camera) { camera.setFar(-1.0); }, "OvCameraNode::setFar"},
      {"nearMetTheFar", [](OvCameraNode& camera) { camera.setNear(1.0); }, "OvCameraNode::setNear"},
      {"infiniteFar", [](OvCameraNode& camera) { camera.setFar(std::numeric_limits<double>::infinity()); },
       "OvCameraNode::setFar"},
      {"infiniteAperture",
       [](OvCameraNode& camera) { camera.setVerticalAperture(std::numeric_limits<double>::infinity()); },
       "OvCameraNode::setVerticalAperture"},
      {"zeroAperture", [](OvCameraNode& camera) { camera.setPerspective(0.0, 0.1, 100.0); }, nullptr},
      {"straightAperture", [](OvCameraNode& camera) { camera.setPerspective(M_PI, 0.1, 100.0); }, nullptr},
      {"zeroNear", [](OvCameraNode& camera) { camera.setPerspective(0.8, 0.0, 100.0); }, nullptr},
  };
  OvCameraPass* pass = OvCameraPass::createCameraPass(mCamera);
  addView(pass);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The camera keeps even values it didn't push, so each row has to set a whole valid projection
    // again, or the bad value of the row before would still be there.
    mCamera->setOrthographic(2.0, -1.0, 1.0);
    mCanvas->render();
    ASSERT_EQ(pixel(16, 16), cCameraRed);
    // Held by value: the matrix is looked up again after the change, and a reference could show
    // the new state on both sides of the comparison.
    const OvFoundation::OvMat4<double> before = pass->getViewSafe()->getProjection().getMatrix();
    row.change(*mCamera);
    mCanvas->render();
    const OvFoundation::OvMat4<double>& after = pass->getViewSafe()->getProjection().getMatrix();
    // Checked for the accepted rows too: for them no exact matrix is expected, only that no
    // element is infinite or not a number.
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned c = 0; c < 4; ++c)
        EXPECT_TRUE(std::isfinite(after(r, c))) << r << ", " << c;
    const std::vector<std::string> reports = mReports.take();
    if (row.warning != nullptr) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(pixel(16, 16), cCameraRed);
      ASSERT_EQ(reports.size(), 1u);
      // Searching backwards from position 0 can match only at the start, so this asks whether the
      // report begins with the method's name.
      EXPECT_EQ(reports[0].rfind(row.warning, 0), 0u) << reports[0];
    } else {
      EXPECT_TRUE(reports.empty());
    }
  }
}

// A convergence distance of 0 gives no parallax shift of the frustum in place of an infinite
// one: each eye keeps a finite frustum and still sees the quad in the middle of its half of the
// canvas, its eye moved by half the parallax.
TEST_F(OvCameraPassTest, EyesOfADegenerateStereoSetupKeepAFiniteFrustum)
{
  struct Row
  {
    const char* name;
    float distance;
    short convergence;
  };
  // The shift of the frustum is divided by the distance: 0.1 * 0.03 / 0 would be infinite. The
  // second row adds a convergence of 1 to the same zero distance.
  const Row rows[] = {
      {"noPixelShift", 0.0f, 0},
      {"withAPixelShift", 0.0f, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvRecordingCameraPass* pass = OvRecordingCameraPass::make();
    OvGraphicsViewMultiPass* view = addView(pass);
    mCamera->setPerspective(0.7853981633974483, double(0.1f), 100.0);
    mCamera->setPosition(OvVec3<double>(0.0, 0.0, 3.0));
    mCamera->setStereoConvergenceDistance(row.distance);
    mCamera->setStereoConvergence(row.convergence);
    pass->setCameraNode(mCamera);
    pass->setRenderStereoLeftAndRight(true);
    mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
    mCanvas->render();
    // One frame per eye for a single render; this also ensures that the loop below can't pass by
    // having nothing to check.
    ASSERT_EQ(pass->mFrames.size(), 2u);
    for (const OvRecordingCameraPass::Frame& frame : pass->mFrames) {
      EXPECT_TRUE(std::isfinite(frame.left)) << "side " << frame.side;
      const bool left = frame.side == OvGraphics::OvCanvasSection::eLeftSide;
      EXPECT_NEAR(frame.x, left ? -double(0.03f) : double(0.03f), 1e-12);
    }
    // Side by side, the left eye has columns 0 to 15 and the right eye 16 to 31, so 8 and 24 are
    // the middles of the halves. From 3 units away the quad fills about 0.5 / 1.24 = 40 percent of
    // the height, which a 0.03 shift of the eye can't move off the middle.
    EXPECT_EQ(pixel(8, 16), cCameraRed);
    EXPECT_EQ(pixel(24, 16), cCameraRed);
    mCanvas->setStereoMode(OvCanvas::eStereoOff);
    // The view goes and the camera's stereo values are put back, since the next row adds its own
    // view to the same canvas and shares the camera.
    mCanvas->removeGraphicsViewMultiPass(*view, true);
    mCamera->setStereoConvergenceDistance(10.0f);
    mCamera->setStereoConvergence(0);
  }
}

// Empty on purpose: the tests below need neither scene nor canvas, only the stream type as their
// parameter.
template <class Stream> class OvCameraPassStreamTest : public ::testing::Test
{
};
// The same test body runs once for each of these formats; a new stream class is covered by adding
// it here.
typedef ::testing::Types<OvFoundation::OvK3TextStream, OvFoundation::OvK3BinaryStream, OvFoundation::OvK4TextStream>
    OvCameraPassStreams;
TYPED_TEST_SUITE(OvCameraPassStreamTest, OvCameraPassStreams);

TYPED_TEST(OvCameraPassStreamTest, RecordKeepsTheSeparationFlag)
{
  OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  pass->setName("eyes");
  // False is the value that differs from a new pass. A load that ignored the field would leave
  // true and fail the check.
  pass->setActivateEyeSeparationComputationForStereo(false);
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(pass);
  // The original ends before the load, so the copy can depend on nothing but the saved bytes.
  pass->destroy(true);
  OvCameraPass* copy = OvCameraPass::cast(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getName(), "eyes");
  EXPECT_FALSE(copy->activateEyeSeparationComputationForStereo());
  copy->destroy(true);
}

namespace {

// A hit record that counts the live ones.
class OvCountedHit : public OvGraphics::OvIntersected
{
public:
  OvCountedHit() { ++msLive; }
  // Overrides a virtual destructor, so the count also falls when a record is deleted through a
  // pointer to its base class.
  ~OvCountedHit() override { --msLive; }
  static int msLive;
};
int OvCountedHit::msLive = 0;

// A leaf of a type of its own, with a large box bound, whose ray method keeps the ray and the
// options it was given and reports two hits, the far one first.
class OvTwoHitLeaf : public OvNode
{
public:
  // Creation and initialization are kept together here, and the constructor is private, so no
  // caller gets a leaf that was not initialized.
  static OvTwoHitLeaf* make()
  {
    OvTwoHitLeaf* leaf = new OvTwoHitLeaf;
    leaf->initialize();
    return leaf;
  }
  // Valid only while an OvTwoHitLeafTypeScope lives; outside it the pointer is null. The visitor
  // finds rayIntersect by this type.
  const OvFoundation::OvType& getObjectType() const override { return *msTestType; }
  // The visitor's method table takes a plain function with the node as const, hence a static
  // method and the mutable members it writes to.
  static void rayIntersect(OvRayIntersectVisitor& visitor, const OvNodeInterface* node)
  {
    const OvTwoHitLeaf* leaf = static_cast<const OvTwoHitLeaf*>(node);
    leaf->mRays.push_back(visitor.getRay());
    leaf->mContext = visitor.getIntersectionContext();
    // The far hit comes first so that taking the first entry gives the wrong answer. Both
    // distances are exact as float, which allows the tests to compare with 2.0 exactly.
    for (double distance : {5.0, 2.0}) {
      OvCountedHit* hit = new OvCountedHit;
      hit->setDistance(float(distance));
      hit->setPosition(OvFoundation::OvVec3<double>(0.0, 0.0, -distance));
      // The distance is repeated in the normal, so a point of one hit joined with the normal of
      // the other would show: the near hit has (0, 2, 1), the far one (0, 5, 1).
      hit->setNormal(OvFoundation::OvVec3<double>(0.0, distance, 1.0));
      visitor.editIntersectedObjects().push_back(hit);
    }
  }

  static OvFoundation::OvType* msTestType;
  mutable std::vector<OvFoundation::OvRay<double>> mRays;
  mutable OvGraphics::OvIntersectionContext mContext;

private:
  OvTwoHitLeaf()
  {
    // Large enough that the ray of any pixel in the test meets it, so the leaf's ray method is
    // reached from the corner pixel as well as from the centre.
    mBound = new OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(0, 0, 0),
                                             OvFoundation::OvVec3<double>(100, 100, 100));
  }
};
OvFoundation::OvType* OvTwoHitLeaf::msTestType = nullptr;

// Registers the leaf's type and its ray method for the life of this object. It has to be made
// before the first leaf and outlive the last one, since a leaf returns the type by reference.
class OvTwoHitLeafTypeScope
{
public:
  OvTwoHitLeafTypeScope()
  {
    OvTwoHitLeaf::msTestType =
        new OvFoundation::OvType("OvTwoHitLeaf", const_cast<OvFoundation::OvType*>(&OvNode::getType()), 0);
    OvRayIntersectVisitor::insertMethod(&OvTwoHitLeaf::rayIntersect, *OvTwoHitLeaf::msTestType);
  }
  ~OvTwoHitLeafTypeScope()
  {
    // The method is removed while the type still exists, since the type is the key it is removed
    // by.
    OvRayIntersectVisitor::removeMethod(*OvTwoHitLeaf::msTestType);
    delete OvTwoHitLeaf::msTestType;
    OvTwoHitLeaf::msTestType = nullptr;
  }
};

} // namespace

// Both picks answer the nearest hit's point with its normal, through the pixel they name, with
// front faces only, the nearest hit and normals asked for; no record outlives the pick.
TEST_F(OvCameraPassTest, PicksAnswerTheNearestPointWithItsNormal)
{
  // Declared first, so that it is destroyed after the local canvas below.
  OvTwoHitLeafTypeScope scope;
  OvTwoHitLeaf* leaf = OvTwoHitLeaf::make();
  ASSERT_TRUE(mScene->insertChild(leaf, 2));
  // The fixture's quad is left out: the leaf's two hits are what the picks read here.
  mScene->editChild(0)->setPickable(false);
  // An odd canvas: its centre pixel is the halves rounded down.
  OvCanvas canvas(33, 21);
  ASSERT_TRUE(canvas.initialize(OvGraphics::Testing::makeFormat(33, 21), false));
  // A scene is a node but not a camera, so this pass has neither a camera nor a root to send a ray
  // into.
  OvCameraPass* unbound = OvCameraPass::createCameraPass(mScene);
  OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  pass->setCameraNode(mCamera);
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->setMainPass(pass, true);
  ASSERT_TRUE(canvas.insertGraphicsViewMultiPass(view, -1));

  const OvFoundation::OvIntersectionPoint<double> none = unbound->pickPositionNormal(view, {5, 7});
  EXPECT_EQ(none.distance, 0.0) << "no camera, no root: a default point";
  EXPECT_EQ(none.position, OvFoundation::OvVec3<double>(0, 0, 0));
  EXPECT_TRUE(leaf->mRays.empty());
  EXPECT_EQ(pass->pickCenterPositionNormal(nullptr).distance, 0.0);

  struct Case
  {
    const char* name;
    bool centre;
    int x, y;
  };
  const Case cases[] = {{"a pixel", false, 5, 7}, {"the centre", true, 16, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    leaf->mRays.clear();
    const OvFoundation::OvIntersectionPoint<double> point =
        c.centre ? pass->pickCenterPositionNormal(view) : pass->pickPositionNormal(view, {c.x, c.y});
    ASSERT_EQ(leaf->mRays.size(), 1u);
    // An orthographic camera sends parallel rays, so the origin alone tells which pixel was used.
    // The next line shows that the neighbouring pixel does have another origin.
    EXPECT_EQ(leaf->mRays[0].getOrigin(), pass->getRay(view, c.x, c.y, true).getOrigin());
    EXPECT_NE(leaf->mRays[0].getOrigin(), pass->getRay(view, c.x + 1, c.y + 1, true).getOrigin());
    EXPECT_EQ(point.distance, 2.0);
    EXPECT_EQ(point.position, OvFoundation::OvVec3<double>(0, 0, -2));
    // The normal has a length other than 1, so equality also shows that it comes back as the hit
    // stored it.
    EXPECT_EQ(point.normal, OvFoundation::OvVec3<double>(0, 2, 1));
    EXPECT_TRUE(leaf->mContext.isBackFaceCulled());
    EXPECT_TRUE(leaf->mContext.isNearestOnly());
    EXPECT_TRUE(leaf->mContext.isComputeNormal());
    EXPECT_FALSE(leaf->mContext.isInterpolateNormal());
    EXPECT_EQ(leaf->mContext.createIntersected, nullptr);
    EXPECT_EQ(OvCountedHit::msLive, 0) << "the pick's records are deleted";
  }

  // Through the type the pixel must be exactly an OvVec2<int>; the point comes back as a copy.
  typedef OvFoundation::OvIntersectionPoint<double> OvPoint;
  // The field is given the view as a pointer to the base object class; the call by name has to get
  // from there to the view its parameter asks for.
  const OvField viewField(static_cast<OvFoundation::OvObject*>(view));
  struct ReflectedCase
  {
    const char* name;
    const char* method;
    std::vector<OvField> arguments;
    bool succeeds;
  };
  const ReflectedCase reflectedCases[] = {
      {"an int pixel", "pickPositionNormal", {viewField, OvField(OvFoundation::OvVec2<int>(5, 7))}, true},
      {"a double pixel", "pickPositionNormal", {viewField, OvField(OvFoundation::OvVec2<double>(5, 7))}, false},
      {"a float pixel", "pickPositionNormal", {viewField, OvField(OvFoundation::OvVec2<float>(5, 7))}, false},
      {"no pixel", "pickPositionNormal", {viewField}, false},
      {"the centre", "pickCenterPositionNormal", {viewField}, true},
  };
  for (const ReflectedCase& c : reflectedCases) {
    SCOPED_TRACE(c.name);
    leaf->mRays.clear();
    // 11 serves as a mark: a refused call must leave it, and a successful one must replace it with
    // a point.
    OvField answer(11);
    EXPECT_EQ(pass->invoke(c.method, answer, c.arguments), c.succeeds);
    EXPECT_EQ(leaf->mRays.size(), c.succeeds ? 1u : 0u) << "a refused call picks nothing";
    // A refused call has produced no point, so the checks after this branch don't apply to it.
    if (!c.succeeds) {
      EXPECT_EQ(answer.toInt(), 11) << "the result field is left alone";
      continue;
    }
    ASSERT_TRUE(answer.isOfType<OvPoint>());
    const OvPoint point = answer.getValue<OvPoint>();
    EXPECT_EQ(point.distance, 2.0);
    EXPECT_EQ(point.position, OvFoundation::OvVec3<double>(0, 0, -2));
    EXPECT_EQ(point.normal, OvFoundation::OvVec3<double>(0, 2, 1));
  }
  canvas.removeGraphicsViewMultiPass(*view, true);
  unbound->destroy(true);
  // The leaf must leave while its type is registered. The fixture's scene ends after this function
  // has returned, and by then the scope object has deleted the type.
  mScene->removeChild(*leaf, true);
  EXPECT_TRUE(mReports.take().empty());
}

TEST(OvCameraPassRecordTest, RecordWithoutTheFieldLeavesTheFlag)
{
  OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(pass);
  pass->destroy(true);
  // Looks first for the opening tag with its value: a new pass writes its flag as 1, which is what
  // the cut below relies on.
  EXPECT_NE(text.find("<activateEyeSeparationComputationForStereo>\n1\n"), std::string::npos);
  const std::string field =
      "<activateEyeSeparationComputationForStereo>\n1\n</activateEyeSeparationComputationForStereo>\n";
  const std::size_t at = text.find(field);
  ASSERT_NE(at, std::string::npos);
  // The whole element is cut out, both tags included, so the rest stays a well-formed record that
  // merely lacks the field.
  text.erase(at, field.size());
  OvCameraPass* copy = OvCameraPass::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(copy, nullptr);
  // With nothing read for it, the flag keeps the value a new pass starts with.
  EXPECT_TRUE(copy->activateEyeSeparationComputationForStereo());
  copy->destroy(true);
}

namespace {
using namespace OvGraphics::Testing;
// One entry per class: its name, its base class, then its methods with argument and result types,
// and its attributes with getter and setter. A method added to the class's registration needs a
// row here, or the comparison fails.
const std::vector<OvClassRows> gCameraPassRows = {
    {"OvCameraPass",
     "OvScenePass",
     0,
     true,
     {method("activateEyeSeparationComputationForStereo", {}, typeid(bool)),
      method("setActivateEyeSeparationComputationForStereo", {&typeid(bool)}),
      method("getCameraNode", {}, typeid(OvCameraNode*)), method("setCameraNode", {&typeid(OvCameraNode*)}),
      method("setRootNode", {&typeid(OvNodeInterface*)}),
      method("pickPositionNormal",
             {&typeid(const OvGraphics::OvGraphicsViewMultiPass*), &typeid(OvFoundation::OvVec2<int>)},
             typeid(OvFoundation::OvIntersectionPoint<double>)),
      method("pickCenterPositionNormal", {&typeid(const OvGraphics::OvGraphicsViewMultiPass*)},
             typeid(OvFoundation::OvIntersectionPoint<double>))},
     {},
     {{"CameraNode", "getCameraNode", "setCameraNode"},
      {"ActivateEyeSeparationComputationForStereo", "activateEyeSeparationComputationForStereo",
       "setActivateEyeSeparationComputationForStereo"}}},
};
// Takes its rows as a parameter, so another class is covered by a table entry without a new test.
class OvCameraPassRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvCameraPassRegistrationTest, RegistersExactlyItsRows)
{
  // Found without a qualifier because the using directive inside the unnamed namespace above also
  // reaches the code after it.
  expectRegisteredAsTabled(GetParam());
}

// The generator copies the table's rows, and classRowsName forms the part of the test's name that
// tells the rows apart.
INSTANTIATE_TEST_SUITE_P(CameraPasses, OvCameraPassRegistrationTest, ::testing::ValuesIn(gCameraPassRows),
                         classRowsName);
