/*
 * Checks two scene tools: renderToImage, which draws a scene view into an image of a requested
 * size, and recenterNode, which wraps a node in a transform that brings a chosen point of its box
 * to the origin. The rendering cases share a fixture that builds scene and view afresh for each
 * test; they vary the viewport, the request or the scene, then read back sizes, pixels and
 * reports. The recentring cases need no view: they build nodes of known or empty bound and compare
 * the resulting frame or bound with fixed values.
 */
#include "SceneToolsPackage/OvSceneSnapshot.h"

#include "OvSceneToolsTestSupport.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvSceneView.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewport.h"

#include "MathPackage/OvVec3.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OvSceneSnapshotTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

// Red, green, blue and alpha, each from 0 to 255, so that a whole pixel is compared in one
// EXPECT_EQ.
typedef std::array<int, 4> Pixel;

// Reads one pixel as whole numbers. The cast to a reference throws std::bad_cast if the image is
// not an OvImage, so a wrong type fails the test at once.
Pixel pixelOf(const OvGraphics::OvImageInterface& image, unsigned x, unsigned y)
{
  const OvFoundation::OvColor c = dynamic_cast<const OvGraphics::OvImage&>(image).getPixelColor(x, y, 0);
  // int() cuts off the fraction, so 0.5 is added first to round to the nearest step: a channel of
  // 0.5 gives 128.0 and so 128, and 1.0 gives 255.5 and so 255.
  return {int(c.getRed() * 255.0f + 0.5f), int(c.getGreen() * 255.0f + 0.5f), int(c.getBlue() * 255.0f + 0.5f),
          int(c.getAlpha() * 255.0f + 0.5f)};
}

// A red quad of half the window over a blue background, seen by an orthographic camera
// through a scene view on no canvas, whose viewport the cases set. EGL devices.
class OvRenderToImageTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    // A fatal failure in either step leaves SetUp at once, with mView still null.
    ASSERT_NO_FATAL_FAILURE(startPlatform(8));
    ASSERT_NO_FATAL_FAILURE(makeRedQuadScene());
    mView = OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mView->setCameraNode(mCamera);
    // The 4:3 shape that the kept-aspect cases count on; a case that needs another shape calls
    // setViewport again before it renders.
    setViewport(800, 600);
  }
  void TearDown() override
  {
    // The view is null when SetUp stopped early. It goes before the base TearDown, because it was
    // given the fixture's camera.
    if (mView != nullptr)
      mView->destroy();
    OvSceneFrameFixture::TearDown();
  }
  void setViewport(unsigned width, unsigned height)
  {
    // Only the proportion of these two numbers matters to the size of a kept-aspect image; with
    // the aspect not kept, the image size comes from the request.
    OvGraphics::OvViewport& viewport = mView->getViewSafe()->editViewport();
    viewport.setWidth(width);
    viewport.setHeight(height);
  }

  // The texture section notes each image it sizes from the canvas; nothing else is reported.
  void expectOnlyImageCreationNotes()
  {
    const std::string note = "OvAPITextureUnit::resizeImageFromCanvas() : Creating image <";
    // Compares just the start of each report, since the text after the opening bracket differs
    // from image to image. No report at all passes too; any other report fails and is printed.
    for (const std::string& report : mReports.take())
      EXPECT_EQ(report.substr(0, note.size()), note) << report;
  }

  // Null until SetUp has created it; TearDown destroys it.
  OvSceneView* mView = nullptr;
};

// With the aspect kept, the height is derived from the width and the viewport: 400 * 600 / 800 =
// 300. The requested height plays no part, so asking for 400 or for 100 rows ends in the same 400
// x 300 image.
TEST_F(OvRenderToImageTest, SizeFollowsTheRequestTheCanvasAndTheAspect)
{
  const struct
  {
    const char* name;
    unsigned short width, height;
    bool keepAspect;
    unsigned expectedWidth, expectedHeight;
  } cases[] = {
      {"as asked", 48, 40, false, 48, 40},
      {"aspect from the width", 400, 400, true, 400, 300},
      {"requested height unused", 400, 100, true, 400, 300},
  };
  // Each case renders through the same view, so this also shows that one rendering leaves the view
  // fit for the next.
  for (const auto& c : cases) {
    OvGraphics::OvImageInterface* image = renderToImage(mView, OvVec2<unsigned short>(c.width, c.height), c.keepAspect);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->getWidth(), c.expectedWidth) << c.name;
    EXPECT_EQ(image->getHeight(), c.expectedHeight) << c.name;
    image->destroy(true);
  }
  // The reports of all three renderings are looked at together.
  expectOnlyImageCreationNotes();
}

TEST_F(OvRenderToImageTest, RequestBeyondTheDeviceBoundGivesTheCanvasSize)
{
  // Mesa bounds P-buffers well below 20000 pixels.
  OvGraphics::OvImageInterface* image = renderToImage(mView, OvVec2<unsigned short>(20000, 16), false);
  // An oversized request is cut down, not refused. The exact bound belongs to the device, so the
  // width is only bracketed: below the 20000 asked for, yet at least 256. The height of 16 is
  // within the bound and must come through unchanged.
  ASSERT_NE(image, nullptr);
  EXPECT_LT(image->getWidth(), 20000u);
  EXPECT_GE(image->getWidth(), 256u);
  EXPECT_EQ(image->getHeight(), 16u);
  image->destroy(true);
}

// The request has the viewport's own proportion, 64 * 600 / 800 = 48, so keeping the aspect
// changes nothing and the sampled places are known in advance.
TEST_F(OvRenderToImageTest, ImageShowsTheScene)
{
  OvGraphics::OvImageInterface* image = renderToImage(mView, OvVec2<unsigned short>(64, 48), true);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->getWidth(), 64u);
  ASSERT_EQ(image->getHeight(), 48u);
  // The quad covers the middle half of the window, about columns 16 to 48 and rows 12 to 36. The
  // centre lies well inside it and both corner samples well outside, so no sample depends on how
  // an edge is rasterized.
  EXPECT_EQ(pixelOf(*image, 32, 24), (Pixel{255, 0, 0, 255})) << "the quad at the centre";
  EXPECT_EQ(pixelOf(*image, 2, 2), (Pixel{0, 0, 255, 255})) << "the background in the corner";
  EXPECT_EQ(pixelOf(*image, 61, 45), (Pixel{0, 0, 255, 255}));
  image->destroy(true);
  expectOnlyImageCreationNotes();
}

// The two marks sit in opposite corners and differ in colour, so a picture upside down or mirrored
// cannot pass: turned over by rows, the green mark would show at (4, 59), where the background is
// expected.
TEST_F(OvRenderToImageTest, ImageRowsRunFromTheBottomAsTheCanvasRowsDo)
{
  // A green quad in the camera's lower left corner and a white one in its upper right, the
  // same way round as the tiles of the rasterizer view: row 0 at the bottom.
  for (const auto& corner :
       {std::make_pair(std::array<float, 4>{-1.0f, -0.6f, -1.0f, -0.6f}, OvGraphics::Testing::OvPixel{0, 255, 0, 255}),
        std::make_pair(std::array<float, 4>{0.6f, 1.0f, 0.6f, 1.0f},
                       OvGraphics::Testing::OvPixel{255, 255, 255, 255})}) {
    // The marks are added beside the red quad, which stays in the scene but does not reach the
    // corners.
    OvShapeNode* shape = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(corner.first[0], corner.first[1], corner.first[2],
                                                            corner.first[3], corner.second),
                              ~0u);
    shape->setGeometry(geometry);
    ASSERT_TRUE(mScene->insertChild(shape, ~0u));
  }
  // A square viewport to go with the square image. In a window from -1 to 1, the edge at -0.6
  // falls at 0.4 / 2 * 64 = 12.8 and the edge at 0.6 at 51.2, so samples at 4 and 59 are clear of
  // both edges.
  setViewport(64, 64);
  OvGraphics::OvImageInterface* image = renderToImage(mView, OvVec2<unsigned short>(64, 64), false);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->getWidth(), 64u);
  ASSERT_EQ(image->getHeight(), 64u);
  EXPECT_EQ(pixelOf(*image, 4, 4), (Pixel{0, 255, 0, 255})) << "the lower left corner";
  EXPECT_EQ(pixelOf(*image, 59, 59), (Pixel{255, 255, 255, 255})) << "the upper right corner";
  EXPECT_EQ(pixelOf(*image, 4, 59), (Pixel{0, 0, 255, 255})) << "the upper left corner";
  EXPECT_EQ(pixelOf(*image, 59, 4), (Pixel{0, 0, 255, 255})) << "the lower right corner";
  image->destroy(true);
  expectOnlyImageCreationNotes();
}

// Requests that cannot give a picture return null and, as the last check shows, do so without a
// report.
TEST_F(OvRenderToImageTest, EmptyRequestsAndViewsGiveNull)
{
  EXPECT_EQ(renderToImage(nullptr, OvVec2<unsigned short>(32, 32), false), nullptr);
  EXPECT_EQ(renderToImage(mView, OvVec2<unsigned short>(0, 32), false), nullptr);
  // A zero width is refused with the aspect kept as well, since the height would be derived from
  // it. A zero height is tried only with the aspect not kept, where it counts.
  EXPECT_EQ(renderToImage(mView, OvVec2<unsigned short>(0, 32), true), nullptr);
  EXPECT_EQ(renderToImage(mView, OvVec2<unsigned short>(32, 0), false), nullptr);
  // A viewport with a zero side has no usable proportion: 800 x 0 would turn a width of 32 into no
  // rows, and 0 x 600 would divide by zero.
  for (const OvVec2<unsigned> viewport : {OvVec2<unsigned>(0, 600), OvVec2<unsigned>(800, 0)}) {
    setViewport(viewport.x, viewport.y);
    EXPECT_EQ(renderToImage(mView, OvVec2<unsigned short>(32, 32), true), nullptr) << viewport.x << " x " << viewport.y;
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

// A shape whose bound spans (2, 4, 6) to (4, 8, 10).
// A scene with nothing but its camera gives the background; a view without a camera, or a
// kept aspect that leaves no pixel across, gives what the size asks and never a picture of no
// pixels.
TEST_F(OvRenderToImageTest, EmptyScenesAndViewsOfNoWidth)
{
  // Child 0 is the red quad here: one child is left afterwards, and the centre, red before, must
  // now show the background.
  mScene->removeChild(*mScene->editChild(0), true);
  ASSERT_EQ(mScene->getNbChildren(), 1u);
  OvGraphics::OvImageInterface* image = renderToImage(mView, OvVec2<unsigned short>(32, 24), false);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pixelOf(*image, 16, 12), (Pixel{0, 0, 255, 255})) << "the background at the centre";
  image->destroy(true);
  expectOnlyImageCreationNotes();

  // So tall a viewport that the kept aspect leaves no whole pixel across the canvas.
  setViewport(1, 60000);
  // At one column to 60000 rows, a width of 400 would call for 400 * 60000 = 24,000,000 rows. A
  // canvas of fewer than 60000 rows has room for less than one column at that proportion, so the
  // result is null, not an image of width 0.
  EXPECT_EQ(renderToImage(mView, OvVec2<unsigned short>(400, 400), true), nullptr);

  setViewport(32, 32);
  // This view is never given a camera. The aspect is not kept, so its size is the request itself;
  // only the size is checked, not what the picture shows.
  OvSceneView* bare = OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  image = renderToImage(bare, OvVec2<unsigned short>(32, 32), false);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 32u);
  EXPECT_EQ(image->getHeight(), 32u);
  image->destroy(true);
  // TearDown knows only mView, so the test destroys its second view itself.
  bare->destroy();
  expectOnlyImageCreationNotes();
}

// A single triangle is enough to fix the box: its first vertex holds the three minima and its
// second the three maxima. The third repeats coordinates of those two and only keeps the triangle
// from collapsing to a line. The middle of the box is (3, 6, 8).
OvShapeNode* makeSpanShape()
{
  return Testing::makeToolShape({Testing::makeIndexedPrimitive(
      "P3f", {Testing::ToolVec(2, 4, 6), Testing::ToolVec(4, 8, 10), Testing::ToolVec(2, 8, 10)}, {0, 1, 2})});
}

// Each axis is chosen by itself: 0 takes the minimum, 1 the middle, 2 the maximum and 3 leaves the
// axis alone. The translation is the chosen point negated, so 0, 2, 3 on the box (2, 4, 6) to (4,
// 8, 10) gives (-2, -8, 0).
TEST(OvRecenterNodeTest, TranslationMovesTheChosenPointToTheOrigin)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  const struct
  {
    const char* name;
    // Plain integers, not enumerators, so that a case can hold values outside the enumeration.
    int x, y, z;
    OvVec3<double> translation;
    std::vector<std::string> reports;
  } cases[] = {
      {"centre", 1, 1, 1, OvVec3<double>(-3, -6, -8), {}},
      {"minimum, maximum, unchanged", 0, 2, 3, OvVec3<double>(-2, -8, 0), {}},
      {"unchanged", 3, 3, 3, OvVec3<double>(0, 0, 0), {}},
      {"bad Y", 1, 7, 1, OvVec3<double>(-3, 0, -8), {"[RecenterNode]> Invalid Enum Value on Y Axis"}},
      {"bad X and Z",
       -1,
       0,
       4,
       OvVec3<double>(0, -4, 0),
       {"[RecenterNode]> Invalid Enum Value on X Axis", "[RecenterNode]> Invalid Enum Value on Z Axis"}},
  };
  // A bad value adds one report and no movement on its own axis, while the other axes are still
  // recentred: 1, 7, 1 gives (-3, 0, -8). With two bad axes, X is reported before Z.
  for (const auto& c : cases) {
    OvShapeNode* shape = makeSpanShape();
    OvNodeInterface* result =
        recenterNode(shape, OvCenterParameter(c.x), OvCenterParameter(c.y), OvCenterParameter(c.z));
    OvTransformNode* transform = dynamic_cast<OvTransformNode*>(result);
    ASSERT_NE(transform, nullptr) << c.name;
    ASSERT_EQ(transform->getNbChildren(), 1u) << c.name;
    EXPECT_EQ(transform->getChild(0), shape) << c.name;
    const OvFoundation::OvMat4<double>& frame = transform->getWorldFrame();
    // Exact comparison is possible because the coordinates and their halves, such as (2 + 4) / 2 =
    // 3, have no rounding in a double.
    EXPECT_EQ(frame.getTranslation(), c.translation) << c.name;
    EXPECT_EQ(frame.isIdentity(), c.translation == OvVec3<double>(0, 0, 0)) << c.name;
    // The upper left 3 x 3 part must stay the identity: recentring translates and neither turns
    // nor scales.
    for (unsigned i = 0; i < 3; ++i)
      for (unsigned j = 0; j < 3; ++j)
        EXPECT_EQ(frame(i, j), i == j ? 1.0 : 0.0) << c.name;
    // Compares with the reports of this case alone, so an earlier case must not leave its own
    // behind.
    EXPECT_EQ(reports.take(), c.reports) << c.name;
    transform->destroy();
  }
  reports.uninstall();
}

TEST(OvRecenterNodeTest, TheNodeStaysRecentredOnceItsTransformIsPlacedInAGraph)
{
  OvShapeNode* shape = makeSpanShape();
  // Middle, minimum and maximum pick the point (3, 4, 10), hence a translation of (-3, -4, -10).
  OvNodeInterface* transform = recenterNode(shape, eCenterMiddle, eCenterMinimum, eCenterMaximum);
  ASSERT_NE(transform, nullptr);
  // The box (2, 4, 6) to (4, 8, 10) now spans (-1, 0, -4) to (1, 4, 0).
  const auto expectRecentred = [&](const std::string& where) {
    // The shape's bound is asked for on each call, not once before the lambda, so that it reflects
    // the graph as it stands then. It is the bound in world space, with the frames of the parents
    // applied.
    const OvFoundation::OvVolume<double>& bound = shape->getBound();
    EXPECT_LT((bound.getMinimum() - OvVec3<double>(-1, 0, -4)).getLength(), 1e-9) << where;
    EXPECT_LT((bound.getMaximum() - OvVec3<double>(1, 4, 0)).getLength(), 1e-9) << where;
  };
  expectRecentred("alone");
  OvTransformNode* holder = OvTransformNode::create();
  ASSERT_TRUE(holder->insertChild(transform, ~0u));
  expectRecentred("under an identity parent");
  // A new matrix is the identity, so setting the translation alone makes a pure lift of 5 along z,
  // taking the recentred z range from -4..0 to 1..5.
  OvFoundation::OvMat4<double> lift;
  lift.setTranslation(OvVec3<double>(0, 0, 5));
  holder->setLocalFrame(lift);
  const OvFoundation::OvVolume<double>& bound = shape->getBound();
  EXPECT_LT((bound.getMinimum() - OvVec3<double>(-1, 0, 1)).getLength(), 1e-9) << "the parent's frame comes on top";
  EXPECT_LT((bound.getMaximum() - OvVec3<double>(1, 4, 5)).getLength(), 1e-9);
  holder->destroy(true);
}

// A node that sits under a moved, turned or stretched parent is taken from it into the new
// transform: the chosen point of its box, as it lies there, is moved to the origin, whatever
// frame its former parent gave it.
TEST(OvRecenterNodeTest, ANodeTakenFromATransformedParentIsRecentredWhereItNowIs)
{
  OvFoundation::OvMat4<double> moved;
  moved.setTranslation(OvVec3<double>(10, -3, 7));
  OvFoundation::OvMat4<double> stretched;
  stretched(0, 0) = 2.0;
  stretched(1, 1) = 0.5;
  stretched(2, 2) = 3.0;
  stretched.setTranslation(OvVec3<double>(1, 1, 1));
  // A quarter turn about z: x takes the old y and y the negated old x. The sides of the box change
  // axes, so a box measured under this parent would have its x and y extents exchanged.
  OvFoundation::OvMat4<double> turned;
  turned(0, 0) = 0.0;
  turned(0, 1) = 1.0;
  turned(1, 0) = -1.0;
  turned(1, 1) = 0.0;
  const struct
  {
    const char* name;
    OvFoundation::OvMat4<double> parentFrame;
  } cases[] = {{"moved", moved}, {"stretched", stretched}, {"turned", turned}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTransformNode* parent = OvTransformNode::create();
    parent->setLocalFrame(c.parentFrame);
    OvShapeNode* shape = makeSpanShape();
    ASSERT_TRUE(parent->insertChild(shape, ~0u));
    OvNodeInterface* result = recenterNode(shape, eCenterMiddle, eCenterMinimum, eCenterMaximum);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getChild(0), shape);
    // The shape may have one place only: it now hangs under the new transform, and the emptied
    // parent is a separate root that has to be destroyed on its own below.
    EXPECT_EQ(parent->getNbChildren(), 0u) << "the node left its former parent";
    // The box (2, 4, 6) to (4, 8, 10) of the shape's own vertices.
    const OvFoundation::OvVolume<double>& bound = shape->getBound();
    EXPECT_LT((bound.getMinimum() - OvVec3<double>(-1, 0, -4)).getLength(), 1e-9) << bound.getMinimum();
    EXPECT_LT((bound.getMaximum() - OvVec3<double>(1, 4, 0)).getLength(), 1e-9) << bound.getMaximum();
    result->destroy(true);
    parent->destroy(true);
  }
}

// A node whose bound holds nothing has no point to move to the origin: it is wrapped in a
// transform that leaves it where it is, never one of infinite or NaN translation.
TEST(OvRecenterNodeTest, ANodeOfEmptyBoundIsLeftInPlace)
{
  const struct
  {
    const char* name;
    // A factory and not a node, because each pairing of case and parameter needs a fresh node; the
    // one before went into a result that has been destroyed.
    std::function<OvNodeInterface*()> make;
  } cases[] = {
      {"an empty group", [] { return static_cast<OvNodeInterface*>(OvGroupNode::create()); }},
      {"a shape without geometry", [] { return static_cast<OvNodeInterface*>(OvShapeNode::create()); }},
      {"a group of a shape without geometry",
       [] {
         OvGroupNode* group = OvGroupNode::create();
         group->insertChild(OvShapeNode::create(), ~0u);
         return static_cast<OvNodeInterface*>(group);
       }},
  };
  for (const auto& c : cases)
    for (const OvCenterParameter parameter : {eCenterMinimum, eCenterMiddle, eCenterMaximum}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", parameter " << int(parameter));
      OvNodeInterface* node = c.make();
      OvNodeInterface* result = recenterNode(node, parameter, parameter, parameter);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->getChild(0), node);
      const OvFoundation::OvMat4<double>& frame = result->getWorldFrame();
      // All sixteen elements are compared, the translation among them. A NaN equals nothing,
      // itself included, so it would fail here.
      for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j)
          EXPECT_EQ(frame(i, j), i == j ? 1.0 : 0.0) << "(" << i << ", " << j << ")";
      result->destroy(true);
    }
}

} // namespace OvSceneSnapshotTestCases
