// Mouse events go through the window system layer, as a user's would.
#define QTEST_QPA_MOUSE_HANDLING

#include "InputPackage/OvQEventManipulatorProvider.h"
#include "InputPackage/OvShapeManipulator.h"
#include "QtIntegration/OvQGLWindow.h"
#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"
#include "QtIntegration/Tests/OvCanvasPixel.h"
#include "QtIntegration/Tests/OvXcbTest.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvShader.h"
#include "MeshPackage/OvMeshBox.h"
#include "MeshToolsPackage/OvMeshConversion.h"
#include "ResourcePackage/OvGeometry.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvSceneView.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ObjectPackage/OvSlot.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

using namespace OvApplication;
using OvApplication::OvQGLWindow;
using OvFoundation::OvVec3;

namespace {

const int cWidth = 240;
const int cHeight = 200;
// Where the X arrow's head is drawn, top-down: the camera at z = 10 with an aperture of 0.8
// shows 23.65 pixels per unit in the plane z = 0, and the head spans x = 2.25 to 3.
const QPoint cArrowHead(179, 100);

typedef std::array<int, 4> Pixel;

// A move with the left button held, delivered as Qt delivers one.
void dragHeldTo(QWidget* widget, const QPoint& position)
{
  QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

// A move without a button, as Qt delivers one to a tracking widget.
void hoverTo(QWidget* widget, const QPoint& position)
{
  QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

// A grey cube that lies between the camera and the X arrow's head, a node the gizmo moves,
// and the gizmo's arrows, seen through a scene view on a GL window of the xcb platform.
class OvShapeManipulatorViewXcbTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    OV_SKIP_UNLESS_ON_XCB();
    mWindow = std::make_unique<OvQGLWindow>(nullptr, nullptr, Qt::WindowFlags(), false);
    // Moves without a pressed button reach the window too.
    mWindow->setMouseTracking(true);
    mWindow->resize(cWidth, cHeight);
    mWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
    QCoreApplication::processEvents();
    mFormat = mWindow->getGraphicsDevice()->getGraphicsDeviceFormat()->getPixelFormat();
    mFormat->addReference();

    mScene = OvScene::OvSceneNode::create();
    OvScene::OvShapeNode* cube = OvScene::OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::createPrimitive(OvGraphics::createBox(1, 1, 1, 1, 1, 1, false), nullptr,
                                                          nullptr, 0xFFFFFFFFu, true),
                              ~0u);
    cube->setGeometry(geometry);
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    material->setAmbientAndDiffuseAndSpecularRGB(OvFoundation::OvColor(0.5f, 0.5f, 0.5f, 1.0f));
    material->setEmissiveRGB(OvFoundation::OvColor(0.5f, 0.5f, 0.5f, 1.0f));
    shader->setMaterial(material);
    cube->setShader(shader);
    mCube = OvScene::OvTransformNode::create();
    mCube->setPosition(OvVec3<double>(1.25, 0, 5));
    mCube->insertChild(cube, 0);
    mScene->insertChild(mCube, ~0u);
    mTarget = OvScene::OvTransformNode::create();
    mScene->insertChild(mTarget, ~0u);
    mCamera = OvScene::OvCameraNode::create();
    mCamera->setPerspective(0.8, 1.0, 100.0);
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
    mCamera->setPosition(OvVec3<double>(0, 0, 10));
    mScene->insertChild(mCamera, ~0u);
    mView = OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mView->setCameraNode(mCamera);
    ASSERT_TRUE(mWindow->editCanvas()->insertGraphicsView(mView, -1));

    mManipulator = OvShapeManipulator::create(false);
    mManipulator->setView(mView);
    mManipulator->setObject(mTarget);
    mManipulator->setNode(mScene);
    mManipulator->enableTransformation(OvShapeManipulator::eAxisTranslation);
    mProvider.setManipulator(mManipulator);
    mWindow->installEventFilter(&mProvider);
  }
  void TearDown() override
  {
    if (mWindow != nullptr) {
      mWindow->removeEventFilter(&mProvider);
      if (mManipulator != nullptr)
        mManipulator->destroy();
      if (mView != nullptr)
        mWindow->editCanvas()->removeGraphicsView(*mView, true);
      if (mScene != nullptr)
        mScene->destroy();
      if (mFormat != nullptr)
        mFormat->removeReference();
      mWindow.reset();
    }
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  // The pixel at a top-down position after a fresh frame.
  Pixel pixelAt(const QPoint& position)
  {
    mWindow->editCanvas()->render();
    return OvApplication::Testing::canvasPixel(*mWindow->editCanvas(), position.x(), cHeight - 1 - position.y());
  }

  std::unique_ptr<OvQGLWindow> mWindow;
  const OvGraphics::OvPixelFormat* mFormat = nullptr;
  OvScene::OvSceneNode* mScene = nullptr;
  OvScene::OvTransformNode* mCube = nullptr;
  OvScene::OvTransformNode* mTarget = nullptr;
  OvScene::OvCameraNode* mCamera = nullptr;
  OvScene::OvSceneView* mView = nullptr;
  OvShapeManipulator* mManipulator = nullptr;
  OvQEventManipulatorProvider mProvider;
};

TEST_F(OvShapeManipulatorViewXcbTest, TheGizmoIsDrawnOverTheCubeInFrontOfIt)
{
  // Without the gizmo the cube's grey shows there.
  mManipulator->disableAllTransformations();
  const Pixel cube = pixelAt(cArrowHead);
  EXPECT_GT(cube[0], 40);
  EXPECT_EQ(cube[0], cube[1]);
  mManipulator->enableTransformation(OvShapeManipulator::eAxisTranslation);
  const Pixel head = pixelAt(cArrowHead);
  EXPECT_GT(head[0], 200);
  EXPECT_LT(head[1], 60);
  EXPECT_LT(head[2], 60);
  // Clear of the gizmo and the cube: the background.
  EXPECT_EQ(pixelAt(QPoint(20, 20)), (Pixel{0, 0, 0, 255}));
}

// Hung below a node scaled by two, the gizmo of a node 2.25 left of the centre is drawn on
// that node at twice its size: the X arrow's head spans x = 2.25 to 3.75 and shows red there,
// and nothing shows where the head of a gizmo placed in the scaled node's own units (at -4.5,
// its head at 0 to 1.5) would be.
TEST_F(OvShapeManipulatorViewXcbTest, BelowAScaledNodeTheGizmoIsDrawnOnItsNode)
{
  mManipulator->disableAllTransformations();
  mCube->setPosition(OvVec3<double>(0, 5, 5));
  OvScene::OvTransformNode* holder = OvScene::OvTransformNode::create();
  holder->setScale(OvVec3<double>(2, 2, 2));
  mScene->insertChild(holder, ~0u);
  mTarget->setPosition(OvVec3<double>(-2.25, 0, 0));
  OvShapeManipulator* gizmo = OvShapeManipulator::create(false);
  gizmo->setView(mView);
  gizmo->setObject(mTarget);
  gizmo->setNode(holder);
  gizmo->enableTransformation(OvShapeManipulator::eAxisTranslation);
  const double pixelsPerUnit = 100.0 / (10.0 * std::tan(0.4));
  // Five pixels above the shaft, inside the cone where it is 0.3 wide or more.
  const int row = cHeight / 2 - 5;
  const Pixel head = pixelAt(QPoint(int(cWidth / 2 + 2.6 * pixelsPerUnit), row));
  EXPECT_GT(head[0], 200);
  EXPECT_LT(head[1], 60);
  EXPECT_LT(head[2], 60);
  const Pixel elsewhere = pixelAt(QPoint(int(cWidth / 2 + 0.5 * pixelsPerUnit), row));
  EXPECT_EQ(elsewhere, (Pixel{0, 0, 0, 255}));
  gizmo->destroy();
}

TEST_F(OvShapeManipulatorViewXcbTest, AHoveredHandleShowsTheHighlightColourAndGetsItsOwnBack)
{
  pixelAt(cArrowHead);
  hoverTo(mWindow.get(), cArrowHead);
  const OvScene::OvShapeNode* hovered = mManipulator->getHighlightedShape();
  ASSERT_NE(hovered, nullptr);
  EXPECT_EQ(hovered->getName(), "translationX");
  EXPECT_EQ(hovered->getShader()->getMaterial()->getDiffuse(), OvShapeManipulator::cHighlightColor);
  EXPECT_EQ(hovered->getShader()->getMaterial()->getEmissive(), OvFoundation::OvColor(1.0f, 0.443f, 0.071f, 1.0f));
  const Pixel lit = pixelAt(cArrowHead);
  EXPECT_GT(lit[0], 200);
  EXPECT_GT(lit[1], 90);
  hoverTo(mWindow.get(), QPoint(20, 20));
  EXPECT_EQ(mManipulator->getHighlightedShape(), nullptr);
  EXPECT_EQ(hovered->getShader()->getMaterial()->getDiffuse(), OvShapeManipulator::cColorX);
}

TEST_F(OvShapeManipulatorViewXcbTest, DraggingTheXArrowFortyPixelsMovesTheNodeAlongXOnly)
{
  pixelAt(cArrowHead);
  int begins = 0;
  int ends = 0;
  struct OvCounter : OvFoundation::OvHasSlots
  {
    int* count;
    void on() { ++*count; }
  } beginCounter, endCounter;
  beginCounter.count = &begins;
  endCounter.count = &ends;
  mManipulator->editBeginTransformationSignal().connect(
      OvFoundation::OvSlot0<OvCounter>(&beginCounter, &OvCounter::on));
  mManipulator->editEndTransformationSignal().connect(OvFoundation::OvSlot0<OvCounter>(&endCounter, &OvCounter::on));

  QTest::mouseMove(mWindow.get(), cArrowHead);
  QTest::mousePress(mWindow.get(), Qt::LeftButton, Qt::NoModifier, cArrowHead);
  EXPECT_EQ(mManipulator->getCurrentTransformation(), OvShapeManipulator::eAxisTranslation);
  EXPECT_EQ(mManipulator->getCurrentAxis(), OvShapeManipulator::eAxisX);
  EXPECT_EQ(begins, 1);
  for (int step = 10; step <= 40; step += 10)
    dragHeldTo(mWindow.get(), cArrowHead + QPoint(step, 0));
  QTest::mouseRelease(mWindow.get(), Qt::LeftButton, Qt::NoModifier, cArrowHead + QPoint(40, 0));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(mManipulator->getCurrentTransformation(), OvShapeManipulator::eNoTransformation);
  const OvVec3<double> moved = mTarget->getWorldFrame().getTranslation();
  // 40 pixels at 23.65 pixels per unit.
  EXPECT_NEAR(moved.x, 40.0 / (100.0 / (10.0 * std::tan(0.4))), 0.05);
  EXPECT_NEAR(moved.y, 0.0, 1e-9);
  EXPECT_NEAR(moved.z, 0.0, 1e-9);
  // The gizmo followed.
  EXPECT_NEAR(mManipulator->editNode()->getPosition().x, moved.x, 1e-9);
}

// A fixed-size gizmo, as scripts make it, is drawn at one size on screen from any distance:
// its X arrow reaches 40 / tan(0.4) pixels right of the centre (a scale of depth / 0.0003
// for a view 200 pixels high against 800, times the root's 1e-5 and the handle's 1.5, on an
// arrow 2 long; its point covers too little of the last pixels to colour them), seen from
// 10 as from 40 away.
TEST_F(OvShapeManipulatorViewXcbTest, AFixedSizeGizmoIsDrawnAtOneSizeFromAnyDistance)
{
  mManipulator->disableAllTransformations();
  OvShapeManipulator* fixed = OvShapeManipulator::create(true);
  fixed->setView(mView);
  fixed->setObject(mTarget);
  fixed->setNode(mScene);
  fixed->enableTransformation(OvShapeManipulator::eAxisTranslation);
  const double reach = cWidth / 2 + 40.0 / std::tan(0.4);
  for (double distance : {10.0, 40.0}) {
    SCOPED_TRACE(distance);
    mCamera->setPosition(OvVec3<double>(0, 0, distance));
    pixelAt(QPoint(0, 0));
    int last = -1;
    for (int x = cWidth / 2; x < cWidth; ++x) {
      const Pixel pixel = OvApplication::Testing::canvasPixel(*mWindow->editCanvas(), x, cHeight - 1 - cHeight / 2);
      if (pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60)
        last = x;
    }
    EXPECT_NEAR(last, reach, 4.0) << "the arrow's red ends there";
  }
  fixed->destroy();
}

// The pointer finds a fixed-size gizmo's handles where they are drawn: 60 pixels right of
// the centre lies on the X arrow from 10 as from 40 away, and a drag of 40 pixels from there
// moves the node by those 40 pixels' length on the plane z = 0.
TEST_F(OvShapeManipulatorViewXcbTest, AFixedSizeGizmoIsPickedAndDraggedWhereItIsDrawn)
{
  mManipulator->disableAllTransformations();
  OvShapeManipulator* fixed = OvShapeManipulator::create(true);
  fixed->setView(mView);
  fixed->setObject(mTarget);
  fixed->setNode(mScene);
  fixed->enableTransformation(OvShapeManipulator::eAxisTranslation);
  mProvider.setManipulator(fixed);
  const QPoint onArrow(cWidth / 2 + 60, cHeight / 2);
  for (double distance : {40.0, 10.0}) {
    SCOPED_TRACE(distance);
    mCamera->setPosition(OvVec3<double>(0, 0, distance));
    pixelAt(onArrow);
    hoverTo(mWindow.get(), onArrow);
    ASSERT_NE(fixed->getHighlightedShape(), nullptr);
    EXPECT_EQ(fixed->getHighlightedShape()->getName(), "translationX");
    hoverTo(mWindow.get(), QPoint(20, 20));
  }
  QTest::mouseMove(mWindow.get(), onArrow);
  QTest::mousePress(mWindow.get(), Qt::LeftButton, Qt::NoModifier, onArrow);
  EXPECT_EQ(fixed->getCurrentAxis(), OvShapeManipulator::eAxisX);
  for (int step = 10; step <= 40; step += 10)
    dragHeldTo(mWindow.get(), onArrow + QPoint(step, 0));
  QTest::mouseRelease(mWindow.get(), Qt::LeftButton, Qt::NoModifier, onArrow + QPoint(40, 0));
  const OvVec3<double> moved = mTarget->getWorldFrame().getTranslation();
  EXPECT_NEAR(moved.x, 40.0 * 2.0 * 10.0 * std::tan(0.4) / cHeight, 0.05);
  EXPECT_NEAR(moved.y, 0.0, 1e-9);
  EXPECT_NEAR(moved.z, 0.0, 1e-9);
  mProvider.setManipulator(mManipulator);
  fixed->destroy();
}

TEST_F(OvShapeManipulatorViewXcbTest, APressBesideTheHandlesStartsNothing)
{
  pixelAt(cArrowHead);
  int begins = 0;
  int ends = 0;
  struct OvCounter : OvFoundation::OvHasSlots
  {
    int* count;
    void on() { ++*count; }
  } beginCounter, endCounter;
  beginCounter.count = &begins;
  endCounter.count = &ends;
  mManipulator->editBeginTransformationSignal().connect(
      OvFoundation::OvSlot0<OvCounter>(&beginCounter, &OvCounter::on));
  mManipulator->editEndTransformationSignal().connect(OvFoundation::OvSlot0<OvCounter>(&endCounter, &OvCounter::on));
  OvFoundation::OvInputEvent press;
  press.mType = OvFoundation::OvInputEvent::eEventButtonPressed;
  press.mX = 20;
  press.mY = 20;
  press.mButtons = 1;
  EXPECT_FALSE(mManipulator->setInputEvent(press));
  EXPECT_EQ(mManipulator->getCurrentTransformation(), OvShapeManipulator::eNoTransformation);
  EXPECT_EQ(mManipulator->getCurrentAxis(), OvShapeManipulator::eNoAxis);
  EXPECT_EQ(begins, 0);
  EXPECT_EQ(ends, 0);
  OvFoundation::OvInputEvent release = press;
  release.mType = OvFoundation::OvInputEvent::eEventButtonReleased;
  EXPECT_FALSE(mManipulator->setInputEvent(release));
  EXPECT_EQ(ends, 1);

  // During a drag, a move with another button combination is taken and changes nothing.
  press.mX = cArrowHead.x();
  press.mY = cArrowHead.y();
  ASSERT_TRUE(mManipulator->setInputEvent(press));
  OvFoundation::OvInputEvent move = press;
  move.mType = OvFoundation::OvInputEvent::eEventMove;
  move.mX += 30;
  move.mButtons = 1 | (1 << 29);
  EXPECT_TRUE(mManipulator->setInputEvent(move));
  move.mButtons = 2;
  EXPECT_TRUE(mManipulator->setInputEvent(move));
  EXPECT_EQ(mTarget->getWorldFrame().getTranslation(), OvVec3<double>(0, 0, 0));
}

} // namespace
