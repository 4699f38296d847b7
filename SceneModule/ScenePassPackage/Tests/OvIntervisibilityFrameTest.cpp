#include "ScenePassPackage/OvIntervisibilityNode.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvComposeIntervisibilityPass.h"
#include "ScenePassPackage/OvDepthIntervisibilityPass.h"
#include "ScenePassPackage/OvPassExtension.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvIntervisibilityFrameTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using OvGraphics::OvCanvas;
using OvGraphics::OvGraphicsViewMultiPass;
using OvGraphics::Testing::OvDefaultPlatformScope;
using OvGraphics::Testing::OvPlatform;

::testing::Environment* const gIntervisibilityFrameEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

const unsigned cCanvasSize = 64;
typedef std::array<int, 4> OvRGBA;

OvShapeNode* makeQuadShape(float half, const OvGraphics::Testing::OvPixel& colour)
{
  OvShapeNode* shape = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-half, half, -half, half, colour), ~0u);
  shape->setGeometry(geometry);
  return shape;
}

// A blue floor quad (-0.5 .. 0.5 at z = 0) seen from above by an orthographic camera whose
// view spans -1 .. 1 over the 64 pixels of an EGL canvas (32 pixels per unit), and an
// observer at z = 5 looking down with a field of view of 0.1 (its frustum meets the floor
// within 0.25 of the centre). A white occluder of half side 0.05 at z = 2.5 hides the floor
// from the observer within 0.1 of the centre.
class OvIntervisibilityFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cCanvasSize, 16));
    mScene = OvSceneNode::create();
    ASSERT_TRUE(mScene->insertChild(makeQuadShape(0.5f, {0, 0, 255, 255}), 0));
    OvTransformNode* lift = OvTransformNode::create();
    lift->setPosition(OvVec3<double>(0, 0, 2.5));
    ASSERT_TRUE(lift->insertChild(makeQuadShape(0.05f, {255, 255, 255, 255}), 0));
    ASSERT_TRUE(mScene->insertChild(lift, 1));
    mCamera = OvCameraNode::create();
    mCamera->setOrthographic(2.0, -10.0, 10.0);
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, 2));
    mPass = OvCameraPass::createCameraPass(
        mCamera, OvGraphics::OvBaseGraphicsPass::OvPassParameters("MainCameraPass", 0.0f, 0, 0, "Default", false, false,
                                                                  1, OvGraphics::OvPixelFormat::create("R8G8B8A8"),
                                                                  OvGraphics::OvPixelFormat::create("D32"), nullptr, 0,
                                                                  OvGraphics::OvBaseGraphicsPass::OvResizeMode(0)));
    ASSERT_NO_FATAL_FAILURE(showPass(mPass));
  }
  OvIntervisibilityNode* addObserver(unsigned group, const OvVec3<double>& at)
  {
    OvIntervisibilityNode* node = OvIntervisibilityNode::create(group);
    node->setFrustumVisibility(false);
    node->setEffectRange(OvVec2<double>(1.0, 20.0));
    node->setFOV(OvVec2<double>(0.1, 0.1));
    node->setPosition(at);
    EXPECT_TRUE(mScene->insertChild(node, mScene->getNbChildren()));
    return node;
  }
  // The pixel of the canvas over the floor point (x, 0.016).
  OvRGBA pixelAt(double x) { return pixel(int(std::floor(x * 32.0 + 32.0)), 32); }
  static void expectNearColour(const OvRGBA& actual, const std::array<double, 3>& expected, const char* what)
  {
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(actual[i], expected[i], 2.0) << what << ", channel " << i;
  }

  OvCameraPass* mPass = nullptr;
};

const double cHidden = 0.078;  // floor behind the occluder, as the observer sees it
const double cVisible = 0.203; // floor the observer sees
const double cOutside = 0.39;  // floor outside the observer's frustum

TEST_F(OvIntervisibilityFrameTest, TheComposePassBlendsVisibleAndObstructedColours)
{
  mCanvas->render();
  const OvRGBA hiddenBefore = pixelAt(cHidden);
  expectNearColour(hiddenBefore, {0, 0, 255}, "the camera alone");
  expectNearColour(pixelAt(cVisible), {0, 0, 255}, "the camera alone");

  OvIntervisibilityNode* observer = addObserver(0, OvVec3<double>(0, 0, 5));
  ASSERT_NE(observer->getComposePass(), nullptr);
  for (int frame = 0; frame < 2; ++frame)
    mCanvas->render();
  EXPECT_GT(observer->getDepthPass()->getNbDrawnFrames(), 0u);
  // Camera colour x 0.6 + obstructed or visible colour x 0.4.
  expectNearColour(pixelAt(cHidden), {0.4 * 255, 0, 0.6 * 255}, "hidden from the observer");
  expectNearColour(pixelAt(cVisible), {0, 0.4 * 255, 0.6 * 255}, "seen by the observer");
  expectNearColour(pixelAt(cOutside), {0, 0, 255}, "outside every frustum");
  EXPECT_TRUE(mReports.take().empty());
}

// The observer sees from its world place, also after it moves: from (ox, 0, 5) the occluder
// hides the floor within 0.1 of -ox and the frustum meets it within 0.25 of ox. Each row
// places the same observer anew, directly or through a moved or a scaled parent.
TEST_F(OvIntervisibilityFrameTest, TheObserverSeesFromItsWorldPlaceAsItMoves)
{
  struct Row
  {
    const char* name;
    OvVec3<double> parentPosition;
    double parentScale;
    OvVec3<double> position;
    double hidden, visible, outside; // floor points on the line y = 0.016
  };
  const Row rows[] = {
      {"inPlace", {0, 0, 0}, 1, {0, 0, 5}, cHidden, cVisible, cOutside},
      {"movedRight", {0, 0, 0}, 1, {0.1, 0, 5}, -0.1, 0.2, -0.2},
      {"underAMovedParent", {-0.1, 0, 0}, 1, {0, 0, 5}, 0.08, -0.22, 0.22},
      {"underAScaledParent", {0, 0, 0}, 2, {0.05, 0, 2.5}, -0.1, 0.2, -0.2},
  };
  OvTransformNode* holder = OvTransformNode::create();
  ASSERT_TRUE(mScene->insertChild(holder, mScene->getNbChildren()));
  OvIntervisibilityNode* observer = OvIntervisibilityNode::create(0);
  observer->setFrustumVisibility(false);
  observer->setEffectRange(OvVec2<double>(1.0, 20.0));
  observer->setFOV(OvVec2<double>(0.1, 0.1));
  ASSERT_TRUE(holder->insertChild(observer, 0));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    holder->setPosition(row.parentPosition);
    holder->setScale(OvVec3<double>(row.parentScale, row.parentScale, row.parentScale));
    observer->setPosition(row.position);
    for (int frame = 0; frame < 2; ++frame)
      mCanvas->render();
    expectNearColour(pixelAt(row.hidden), {0.4 * 255, 0, 0.6 * 255}, "hidden from the observer");
    expectNearColour(pixelAt(row.visible), {0, 0.4 * 255, 0.6 * 255}, "seen by the observer");
    expectNearColour(pixelAt(row.outside), {0, 0, 255}, "outside the frustum");
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The effect range bounds what the observer sees along its axis: the floor lies 5 below it and
// the occluder 2.5. A far distance short of the floor leaves the floor outside the analysis, a
// near distance past the occluder lets the observer see the floor behind it, and a near
// distance past the floor leaves the floor outside again.
TEST_F(OvIntervisibilityFrameTest, TheEffectRangeBoundsWhatTheObserverSees)
{
  const std::array<double, 3> obstructed{0.4 * 255, 0, 0.6 * 255};
  const std::array<double, 3> visible{0, 0.4 * 255, 0.6 * 255};
  const std::array<double, 3> camera{0, 0, 255};
  struct Row
  {
    const char* name;
    OvVec2<double> range;
    std::array<double, 3> behindOccluder, besideOccluder;
  };
  const Row rows[] = {
      {"floorJustInsideFar", {1.0, 5.5}, obstructed, visible}, {"floorBeyondFar", {1.0, 4.5}, camera, camera},
      {"occluderBeforeNear", {3.0, 20.0}, visible, visible},   {"floorBeforeNear", {6.0, 20.0}, camera, camera},
      {"wholeRange", {1.0, 20.0}, obstructed, visible},
  };
  OvIntervisibilityNode* observer = addObserver(0, OvVec3<double>(0, 0, 5));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    observer->setEffectRange(row.range);
    for (int frame = 0; frame < 2; ++frame)
      mCanvas->render();
    expectNearColour(pixelAt(cHidden), row.behindOccluder, "behind the occluder");
    expectNearColour(pixelAt(cVisible), row.besideOccluder, "beside the occluder");
    expectNearColour(pixelAt(cOutside), camera, "outside the frustum");
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Every way of moving the observer moves what it sees: each row places it at its start, moves
// it once and draws. From (ox, 0, 5) the occluder hides the floor within 0.1 of -ox; a row that
// moves the occluder instead shifts the hidden floor with it.
TEST_F(OvIntervisibilityFrameTest, WhatTheObserverSeesFollowsEveryMove)
{
  typedef OvFoundation::OvMat4<double> Mat;
  const OvFoundation::OvQuat<double> halfTurn(OvVec3<double>(0, 0, 1), 3.141592653589793);
  auto translated = [](const OvVec3<double>& at) {
    Mat frame;
    frame.setTranslation(at);
    return frame;
  };
  struct Row
  {
    const char* name;
    OvVec3<double> start;
    std::function<void(OvIntervisibilityNode&, OvTransformNode& occluder)> move;
    double hidden, visible, outside;
  };
  const Row rows[] = {
      {"translateParent",
       {0, 0, 5},
       [](OvIntervisibilityNode& n, OvTransformNode&) {
         n.translateParent({0.1, 0, 0});
       },
       -0.1,
       0.2,
       -0.2},
      {"translateLocal",
       {0, 0, 5},
       [](OvIntervisibilityNode& n, OvTransformNode&) {
         n.translateLocal({0.1, 0, 0});
       },
       -0.1,
       0.2,
       -0.2},
      {"translateWorld",
       {0, 0, 5},
       [](OvIntervisibilityNode& n, OvTransformNode&) {
         n.translateWorld({0.1, 0, 0});
       },
       -0.1,
       0.2,
       -0.2},
      {"rotateParent",
       {0.1, 0, 5},
       [&](OvIntervisibilityNode& n, OvTransformNode&) { n.rotateParent(halfTurn); },
       0.1,
       -0.2,
       0.2},
      {"rotateWorld",
       {0.1, 0, 5},
       [&](OvIntervisibilityNode& n, OvTransformNode&) { n.rotateWorld(halfTurn); },
       0.1,
       -0.2,
       0.2},
      {"setLocalFrame",
       {0, 0, 5},
       [&](OvIntervisibilityNode& n, OvTransformNode&) {
         n.setLocalFrame(translated({-0.1, 0, 5}));
       },
       0.1,
       -0.2,
       0.2},
      {"setLocalFrameAboutACentre",
       {0, 0, 5},
       [&](OvIntervisibilityNode& n, OvTransformNode&) {
         n.setLocalFrame(translated({-0.1, 0, 5}), OvVec3<double>(0, 0, 0));
       },
       0.1,
       -0.2,
       0.2},
      {"setWorldFrameAboutACentre",
       {0, 0, 5},
       [&](OvIntervisibilityNode& n, OvTransformNode&) {
         static_cast<OvTransformNode&>(n).setWorldFrame(translated({-0.1, 0, 5}), OvVec3<double>(0, 0, 0));
       },
       0.1,
       -0.2,
       0.2},
      {"theOccluderMoves",
       {0, 0, 5},
       [](OvIntervisibilityNode&, OvTransformNode& occluder) {
         occluder.setPosition({0.1, 0, 2.5});
       },
       0.2,
       -0.2,
       cOutside},
  };
  OvTransformNode* occluder = dynamic_cast<OvTransformNode*>(mScene->editChild(1));
  ASSERT_NE(occluder, nullptr);
  OvIntervisibilityNode* observer = addObserver(0, OvVec3<double>(0, 0, 5));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    occluder->setPosition(OvVec3<double>(0, 0, 2.5));
    observer->setOrientation(OvFoundation::OvQuat<double>());
    observer->setPosition(row.start);
    row.move(*observer, *occluder);
    for (int frame = 0; frame < 2; ++frame)
      mCanvas->render();
    expectNearColour(pixelAt(row.hidden), {0.4 * 255, 0, 0.6 * 255}, "hidden from the observer");
    expectNearColour(pixelAt(row.visible), {0, 0.4 * 255, 0.6 * 255}, "seen by the observer");
    expectNearColour(pixelAt(row.outside), {0, 0, 255}, "outside the frustum");
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Grid lines lie where an observer's depth-map coordinate is within 0.001 of a multiple of
// 1 / NB_SUBDIVISION: the observer stands over the centre of pixel column 32 and row 32, so
// that column 32 lies on its axis, a grid line for 4 subdivisions, and column 34 between
// lines; row 37 is floor that the observer sees, away from the occluder and its lines.
TEST_F(OvIntervisibilityFrameTest, SubdivisionsHalveTheColourOnTheGridLines)
{
  OvIntervisibilityNode* observer = addObserver(0, OvVec3<double>(0.5 / 32.0, 0.5 / 32.0, 5));
  struct Row
  {
    const char* name;
    unsigned subdivisions;
    double onAxisGreen;
  };
  const Row rows[] = {{"4 subdivisions: halved on the line", 4, 0.5 * 0.4 * 255},
                      {"1 subdivision: no line", 1, 0.4 * 255},
                      {"none: no line", 0, 0.4 * 255}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    observer->setNbSubdivision(row.subdivisions);
    mCanvas->render();
    expectNearColour(pixel(32, 37), {0, row.onAxisGreen, 0.6 * 255}, "on the observer's axis");
    expectNearColour(pixel(34, 37), {0, 0.4 * 255, 0.6 * 255}, "between the lines");
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Lazy observers take turns, one depth map a frame in render-index order; the others keep
// the map they drew last.
TEST_F(OvIntervisibilityFrameTest, LazyObserversDrawTheirMapsInTurn)
{
  std::vector<OvIntervisibilityNode*> observers;
  for (int i = 0; i < 3; ++i)
    observers.push_back(addObserver(0, OvVec3<double>(0.1 * i, 0, 5)));
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(observers[i]->getRenderIndex(), unsigned(i));
  const std::vector<std::vector<unsigned>> expected = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1},
                                                       {2, 1, 1}, {2, 2, 1}, {2, 2, 2}};
  for (std::size_t frame = 0; frame < expected.size(); ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame + 1));
    mCanvas->render();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(observers[i]->getDepthPass()->getNbDrawnFrames(), expected[frame][i]) << "observer " << i;
  }
  for (OvIntervisibilityNode* observer : observers)
    observer->setLazyRenderingMode(false);
  mCanvas->render();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(observers[i]->getDepthPass()->getNbDrawnFrames(), 3u) << "observer " << i << " draws every frame";
  expectNearColour(pixelAt(cVisible), {0, 0.4 * 255, 0.6 * 255}, "seen by the observers");
  EXPECT_TRUE(mReports.take().empty());
}

// Observers that leave the scene or end between frames, also the one whose turn it is to
// draw its map next, leave the others drawing; the last to go takes the colouring with it,
// and gives it back when it returns.
TEST_F(OvIntervisibilityFrameTest, ObserversThatLeaveOrEndBetweenFramesLeaveTheOthersDrawing)
{
  const std::array<double, 3> obstructed{0.4 * 255, 0, 0.6 * 255};
  const std::array<double, 3> visible{0, 0.4 * 255, 0.6 * 255};
  const std::array<double, 3> camera{0, 0, 255};
  std::vector<OvIntervisibilityNode*> observers;
  for (int i = 0; i < 3; ++i)
    observers.push_back(addObserver(0, OvVec3<double>(0, 0, 5)));
  OvComposeIntervisibilityPass* compose = observers[0]->editComposePass();
  ASSERT_NE(compose, nullptr);
  for (int frame = 0; frame < 2; ++frame)
    mCanvas->render();
  // The third's turn comes next: it ends before it.
  ASSERT_EQ(observers[2]->getDepthPass()->getNbDrawnFrames(), 0u);
  observers[2]->destroy();
  for (int frame = 0; frame < 3; ++frame)
    mCanvas->render();
  expectNearColour(pixelAt(cHidden), obstructed, "two observers, behind the occluder");
  expectNearColour(pixelAt(cVisible), visible, "two observers, beside the occluder");

  // The second ends too; the first, which made the compose pass, keeps it.
  observers[1]->destroy();
  EXPECT_EQ(observers[0]->getComposePass(), compose);
  EXPECT_EQ(observers[0]->getRenderIndex(), 0u);
  for (int frame = 0; frame < 2; ++frame)
    mCanvas->render();
  expectNearColour(pixelAt(cHidden), obstructed, "one observer, behind the occluder");
  expectNearColour(pixelAt(cVisible), visible, "one observer, beside the occluder");

  // The last leaves the scene without ending: nothing is coloured, until it comes back.
  OvIntervisibilityNode* last = observers[0];
  ASSERT_TRUE(mScene->removeChild(*last, false));
  EXPECT_EQ(last->getComposePass(), nullptr);
  mCanvas->render();
  expectNearColour(pixelAt(cHidden), camera, "no observer");
  expectNearColour(pixelAt(cVisible), camera, "no observer");
  ASSERT_TRUE(mScene->insertChild(last, mScene->getNbChildren()));
  for (int frame = 0; frame < 2; ++frame)
    mCanvas->render();
  expectNearColour(pixelAt(cHidden), obstructed, "back in the scene");
  last->destroy();
  mCanvas->render();
  expectNearColour(pixelAt(cVisible), camera, "the last observer ended");
  EXPECT_TRUE(mReports.take().empty());
}

// A compose pass that other code ends (its extension given no pass, or its extension and the
// scene's pass list letting it go) between frames leaves its observers drawing nothing; an observer that comes back into
// the scene colours the floor again through a pass of its own.
TEST_F(OvIntervisibilityFrameTest, ObserversWhoseComposePassEndsDrawNothingUntilTheyComeBack)
{
  const std::array<double, 3> obstructed{0.4 * 255, 0, 0.6 * 255};
  const std::array<double, 3> camera{0, 0, 255};
  const std::function<void(OvPassExtension&)> ends[] = {
      [](OvPassExtension& extension) { extension.setPass(nullptr); },
      [this](OvPassExtension& extension) {
        OvGraphics::OvBaseGraphicsPass* pass = extension.editPass();
        mScene->removeExtension(&extension, true);
        mScene->removePass(pass, true);
      },
  };
  for (unsigned row = 0; row < 2; ++row) {
    SCOPED_TRACE(row == 0 ? "extension given no pass" : "extension and pass list let go");
    OvIntervisibilityNode* first = addObserver(0, OvVec3<double>(0, 0, 5));
    OvIntervisibilityNode* second = addObserver(0, OvVec3<double>(0, 0, 5));
    for (int frame = 0; frame < 2; ++frame)
      mCanvas->render();
    expectNearColour(pixelAt(cHidden), obstructed, "before the end");
    OvPassExtension* extension = nullptr;
    for (unsigned i = 0; i < mScene->getNbExtensions(); ++i)
      if (OvPassExtension* candidate = dynamic_cast<OvPassExtension*>(mScene->editExtension(i)))
        if (candidate->getPass() == first->getComposePass())
          extension = candidate;
    ASSERT_NE(extension, nullptr);
    ends[row](*extension);
    const unsigned drawn = first->getDepthPass()->getNbDrawnFrames() + second->getDepthPass()->getNbDrawnFrames();
    for (int frame = 0; frame < 2; ++frame)
      mCanvas->render();
    expectNearColour(pixelAt(cHidden), camera, "the compose pass ended");
    EXPECT_EQ(first->getDepthPass()->getNbDrawnFrames() + second->getDepthPass()->getNbDrawnFrames(), drawn)
        << "no depth map for an ended pass";
    ASSERT_TRUE(mScene->removeChild(*second, false));
    ASSERT_TRUE(mScene->insertChild(second, mScene->getNbChildren()));
    for (int frame = 0; frame < 2; ++frame)
      mCanvas->render();
    expectNearColour(pixelAt(cHidden), obstructed, "back in the scene");
    first->destroy();
    second->destroy();
    if (row == 0)
      mScene->removeExtension(extension, true);
    mCanvas->render();
    expectNearColour(pixelAt(cHidden), camera, "both observers ended");
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Two lazy observers take turns; when the first, which made the compose pass, goes, the
// second moves to render index 0 and goes on colouring what it sees and what it does not,
// also after further frames and after its map size changes. Each row lets the first go
// another way, after the first or the second had the last turn.
TEST_F(OvIntervisibilityFrameTest, TheSecondLazyObserverKeepsColouringAfterTheFirstGoes)
{
  const std::array<double, 3> obstructed{0.4 * 255, 0, 0.6 * 255};
  const std::array<double, 3> visible{0, 0.4 * 255, 0.6 * 255};
  struct Row
  {
    const char* name;
    int framesBefore;
    bool destroy; // else the first leaves the scene and is destroyed at the end
  };
  const Row rows[] = {{"ends after its own turn", 1, true},
                      {"ends after the second's turn", 2, true},
                      {"leaves the scene after its own turn", 1, false},
                      {"leaves the scene after the second's turn", 2, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvIntervisibilityNode* first = addObserver(0, OvVec3<double>(0, 0, 5));
    OvIntervisibilityNode* second = addObserver(0, OvVec3<double>(0, 0, 5));
    OvComposeIntervisibilityPass* compose = first->editComposePass();
    ASSERT_NE(compose, nullptr);
    ASSERT_EQ(second->getRenderIndex(), 1u);
    for (int frame = 0; frame < row.framesBefore; ++frame)
      mCanvas->render();
    if (row.destroy) {
      first->destroy();
      first = nullptr;
    } else {
      ASSERT_TRUE(mScene->removeChild(*first, false));
    }
    EXPECT_EQ(second->getComposePass(), compose);
    EXPECT_EQ(second->getRenderIndex(), 0u);
    // The turn that was the second's before may come once more first: within two frames the
    // second draws its map, and from then on every frame.
    const unsigned drawnBefore = second->getDepthPass()->getNbDrawnFrames();
    for (int frame = 0; frame < 2 && second->getDepthPass()->getNbDrawnFrames() == drawnBefore; ++frame)
      mCanvas->render();
    ASSERT_GT(second->getDepthPass()->getNbDrawnFrames(), drawnBefore);
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame + 1) + " after the second drew alone");
      const unsigned drawn = second->getDepthPass()->getNbDrawnFrames();
      mCanvas->render();
      EXPECT_EQ(second->getDepthPass()->getNbDrawnFrames(), drawn + 1u) << "the second draws every frame";
      expectNearColour(pixelAt(cHidden), obstructed, "behind the occluder");
      expectNearColour(pixelAt(cVisible), visible, "beside the occluder");
      expectNearColour(pixelAt(cOutside), {0, 0, 255}, "outside the frustum");
    }
    second->setMapSize(OvShadowPass::e512x512);
    for (int frame = 0; frame < 2; ++frame)
      mCanvas->render();
    expectNearColour(pixelAt(cHidden), obstructed, "behind the occluder, a smaller map");
    expectNearColour(pixelAt(cVisible), visible, "beside the occluder, a smaller map");
    second->destroy();
    if (first != nullptr)
      first->destroy();
    mCanvas->render();
    expectNearColour(pixelAt(cVisible), {0, 0, 255}, "no observer left");
  }
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvIntervisibilityFrameTestCases
