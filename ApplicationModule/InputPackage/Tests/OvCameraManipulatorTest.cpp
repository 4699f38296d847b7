#include "InputPackage/OvCameraManipulator.h"
#include "InputPackage/OvTrackballManipulator.h"
#include "InputPackage/Tests/OvInputTestSupport.h"
#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include "FieldPackage/OvField.h"
#include "GraphicsPackage/OvCanvas.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvSphere.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvSceneView.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace OvApplication;
using OvApplication::Testing::makeInputEvent;
using OvFoundation::OvInputEvent;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

namespace OvCameraManipulatorTestCases {

const int cShift = 1 << 29;

// An object shaped like a camera: the six attributes, the world frame read-only when told,
// "Orthographic" left out by the derived shape.
class OvCameraShape : public OvFoundation::OvObject
{
public:
  double getNear() const { return mNear; }
  void setNear(double value) { mNear = value; }
  double getFar() const { return mFar; }
  void setFar(double value) { mFar = value; }
  double getAperture() const { return mAperture; }
  void setAperture(double value) { mAperture = value; }
  const OvMat4<double>& getLocalFrame() const { return mLocal; }
  void setLocalFrame(const OvMat4<double>& frame) { mLocal = frame; }
  const OvMat4<double>& getWorldFrame() const { return mWorld; }
  // Announced, as an application's camera may do.
  void setWorldFrame(const OvMat4<double>& frame)
  {
    mWorld = frame;
    modifiedSignal(this, OvFoundation::eAttributeModified, "WorldFrame", 0);
  }
  int getOrthographic() const { return mOrthographic; }
  void setOrthographic(int value) { mOrthographic = value; }

  double mNear = 1.0;
  double mFar = 100.0;
  double mAperture = 0.8;
  OvMat4<double> mLocal;
  OvMat4<double> mWorld;
  int mOrthographic = 0;

  OV_CLASS_REGISTRATION(OvCameraShape)
};

// The same shape without "Orthographic".
class OvCameraShapeWithoutOrthographic : public OvCameraShape
{
  OV_CLASS_REGISTRATION(OvCameraShapeWithoutOrthographic)
};

// The same shape whose world frame cannot be written.
class OvCameraShapeWithFixedFrame : public OvCameraShape
{
  OV_CLASS_REGISTRATION(OvCameraShapeWithFixedFrame)
};

template <class C>
void registerCameraRows(OvFoundation::OvClassRegistration<C>& block, bool orthographic, bool worldSetter)
{
  block.setFactory();
  block.attribute("Near", block.method("getNear", &C::getNear), block.method("setNear", &C::setNear));
  block.attribute("Far", block.method("getFar", &C::getFar), block.method("setFar", &C::setFar));
  block.attribute("VerticalAperture", block.method("getAperture", &C::getAperture),
                  block.method("setAperture", &C::setAperture));
  block.attribute("LocalFrame", block.method("getLocalFrame", &C::getLocalFrame),
                  block.method("setLocalFrame", &C::setLocalFrame));
  block.attribute("WorldFrame", block.method("getWorldFrame", &C::getWorldFrame),
                  worldSetter ? block.method("setWorldFrame", &C::setWorldFrame) : nullptr);
  if (orthographic)
    block.attribute("Orthographic", block.method("getOrthographic", &C::getOrthographic),
                    block.method("setOrthographic", &C::setOrthographic));
}

OV_CLASS_DEFINITION(OvCameraShape, "OvCameraShapeOfTheCameraTests", OvFoundation::OvObject, 0)
{
  registerCameraRows(block, true, true);
}
OV_CLASS_DEFINITION(OvCameraShapeWithoutOrthographic, "OvCameraShapeWithoutOrthographic", OvFoundation::OvObject, 0)
{
  registerCameraRows(block, false, true);
}
OV_CLASS_DEFINITION(OvCameraShapeWithFixedFrame, "OvCameraShapeWithFixedFrame", OvFoundation::OvObject, 0)
{
  registerCameraRows(block, true, false);
}

// Opens the protected steps.
class OvOpenTrackball : public OvTrackballManipulator
{
public:
  OvOpenTrackball() { initialize(); }
  using OvTrackballManipulator::setUsingLocalFrame;
  using OvTrackballManipulator::updateViewpoint;
};

OvInputEvent wheelEvent(int delta)
{
  OvInputEvent event = makeInputEvent(OvInputEvent::eEventWheel, 100, 50, 32);
  event.mDeltaWheel = delta;
  event.mVerticalWheel = true;
  return event;
}

class OvCameraManipulatorTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    OvCameraShape::initializeClass();
    OvCameraShapeWithoutOrthographic::initializeClass();
    OvCameraShapeWithFixedFrame::initializeClass();
    mScene = OvScene::OvSceneNode::create();
    mCamera = OvScene::OvCameraNode::create();
    mCamera->setPerspective(0.8, 1.0, 100.0);
    mCamera->setPosition(OvVec3<double>(0, 0, 10));
    mScene->insertChild(mCamera, ~0u);
    mView = OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mView->setCameraNode(mCamera);
    mView->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 200, 100));
    mTrackball = new OvOpenTrackball;
    mTrackball->setView(mView);
  }
  void TearDown() override
  {
    if (mTrackball != nullptr)
      mTrackball->destroy();
    mView->destroy();
    mScene->destroy();
    OvCameraShapeWithFixedFrame::finalizeClass();
    OvCameraShapeWithoutOrthographic::finalizeClass();
    OvCameraShape::finalizeClass();
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  // A drag with the buttons from (x0, y0) to (x1, y1): the press forgets the events before
  // it, a first move on the press point, then the move. The answer to the last move.
  bool drag(int buttons, int x0, int y0, int x1, int y1)
  {
    mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, x0, y0, buttons));
    mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x0, y0, buttons));
    return mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x1, y1, buttons));
  }

  OvVec3<double> cameraPosition() const { return mCamera->getWorldFrame().getTranslation(); }

  OvScene::OvSceneNode* mScene = nullptr;
  OvScene::OvCameraNode* mCamera = nullptr;
  OvScene::OvSceneView* mView = nullptr;
  OvOpenTrackball* mTrackball = nullptr;
};

// ---- The camera manipulator

TEST_F(OvCameraManipulatorTest, OnlyObjectsWithTheSixAttributesAreCameras)
{
  OvCameraShapeWithoutOrthographic* partial = new OvCameraShapeWithoutOrthographic;
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  OvCameraShape* shape = new OvCameraShape;
  const struct
  {
    const char* name;
    OvFoundation::OvObject* object;
    bool accepted;
  } cases[] = {
      {"no Orthographic", partial, false},
      {"a group node", group, false},
      {"a camera node", mCamera, true},
      {"a camera shape", shape, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTrackballManipulator* trackball = OvTrackballManipulator::create();
    trackball->setObject(c.object);
    EXPECT_EQ(trackball->getObject(), c.accepted ? c.object : nullptr);
    const std::vector<std::string> reports = takeReports();
    if (c.accepted)
      EXPECT_TRUE(reports.empty());
    else
      EXPECT_EQ(reports, (std::vector<std::string>{"OvManipulator: setObject(): object do not fit requirements"}));
    trackball->destroy();
  }
  partial->destroy();
  group->destroy();
  shape->destroy();
}

TEST_F(OvCameraManipulatorTest, WithoutACameraReadsGiveNothingAndWritesAreIgnored)
{
  EXPECT_TRUE(std::isnan(mTrackball->getCameraNear()));
  EXPECT_TRUE(std::isnan(mTrackball->getCameraFar()));
  EXPECT_TRUE(std::isnan(mTrackball->getCameraVerticalAperture()));
  EXPECT_TRUE(mTrackball->getCameraWorldFrame().isIdentity());
  EXPECT_TRUE(mTrackball->getCameraLocalFrame().isIdentity());
  EXPECT_FALSE(mTrackball->isCameraOrthographic());
  mTrackball->setCameraFar(1000.0);
  EXPECT_TRUE(std::isnan(mTrackball->getCameraFar()));
  // Nor does any event do anything.
  EXPECT_FALSE(drag(1, 0, 0, 50, 0));
}

TEST_F(OvCameraManipulatorTest, TheAttributesAreReadAndWrittenByName)
{
  mTrackball->setObject(mCamera);
  ASSERT_EQ(mTrackball->getObject(), mCamera);
  EXPECT_DOUBLE_EQ(mTrackball->getCameraNear(), 1.0);
  EXPECT_DOUBLE_EQ(mTrackball->getCameraVerticalAperture(), 0.8);
  mTrackball->setCameraFar(1000.0);
  EXPECT_DOUBLE_EQ(mCamera->getAttributeValue("Far").toDouble(), 1000.0);
  EXPECT_DOUBLE_EQ(mTrackball->getCameraFar(), 1000.0);
  EXPECT_EQ(mTrackball->getCameraWorldFrame().getTranslation(), OvVec3<double>(0, 0, 10));

  OvCameraShape* shape = new OvCameraShape;
  mTrackball->setObject(shape);
  const struct
  {
    int stored;
    bool orthographic;
  } cases[] = {{1, true}, {0, false}, {-3, true}};
  for (const auto& c : cases) {
    shape->mOrthographic = c.stored;
    EXPECT_EQ(mTrackball->isCameraOrthographic(), c.orthographic) << c.stored;
  }
  mTrackball->setObject(nullptr);
  shape->destroy();
}

TEST_F(OvCameraManipulatorTest, ADestroyedCameraIsDroppedWithItsAttributes)
{
  OvCameraShape* first = new OvCameraShape;
  OvCameraShape* second = new OvCameraShape;
  mTrackball->setObject(first);
  mTrackball->setObject(second);
  // The camera let go of no longer reaches the manipulator.
  first->destroy();
  EXPECT_EQ(mTrackball->getObject(), second);
  second->destroy();
  EXPECT_EQ(mTrackball->getObject(), nullptr);
  EXPECT_TRUE(std::isnan(mTrackball->getCameraNear()));
  EXPECT_FALSE(drag(1, 0, 0, 50, 0));
  mTrackball->setCameraFar(5.0);
}

// ---- The trackball

TEST_F(OvCameraManipulatorTest, TheTrackballTypeIsRegisteredBelowTheCameraManipulator)
{
  const struct
  {
    const char* name;
    const char* parent;
    bool createdByName;
  } cases[] = {
      {"OvCameraManipulator", "OvManipulator", false},
      {"OvTrackballManipulator", "OvCameraManipulator", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OvFoundation::OvType* type = OvFoundation::OvType::getType(c.name);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->getParent(), nullptr);
    EXPECT_EQ(type->getParent()->getName(), c.parent);
    EXPECT_EQ(type->getNbMethods(), 0u);
    EXPECT_EQ(type->getNbAttributes(), 0u);
    EXPECT_EQ(type->getNbConstructors(), 0u);
    OvFoundation::OvObject* made = OvFoundation::OvObject::create(c.name);
    EXPECT_EQ(made != nullptr, c.createdByName);
    if (made != nullptr) {
      EXPECT_NE(OvTrackballManipulator::cast(made), nullptr);
      EXPECT_EQ(&made->getObjectType(), type);
      made->destroy();
    }
  }
}

TEST_F(OvCameraManipulatorTest, ButtonsMatchTheMasksExactly)
{
  mTrackball->setObject(mCamera);
  mTrackball->setCenter(OvVec3<double>(0, 0, 0));
  // Shift and left: no default mask holds it.
  EXPECT_FALSE(drag(1 | cShift, 100, 50, 150, 50));
  EXPECT_EQ(cameraPosition(), OvVec3<double>(0, 0, 10));
  mTrackball->setMask2Orbit(1 | cShift);
  EXPECT_TRUE(drag(1 | cShift, 100, 50, 150, 50));
  EXPECT_NE(cameraPosition(), OvVec3<double>(0, 0, 10));
  // A move without motion does nothing in any mode.
  for (int buttons : {1, 2, 4}) {
    SCOPED_TRACE(buttons);
    EXPECT_FALSE(drag(buttons, 120, 60, 120, 60));
  }
}

TEST_F(OvCameraManipulatorTest, AFullWidthDragOrbitsFourRadiansAboutTheCentre)
{
  mTrackball->setObject(mCamera);
  mTrackball->setCenter(OvVec3<double>(0, 0, 0));
  // Half the width: 2 radians; the eye keeps its distance to the centre.
  ASSERT_TRUE(drag(1, 0, 50, 100, 50));
  const OvVec3<double> eye = cameraPosition();
  EXPECT_NEAR(eye.getLength(), 10.0, 1e-9);
  EXPECT_NEAR(std::atan2(eye.x, eye.z), -2.0, 1e-9);
  ASSERT_TRUE(drag(1, 0, 50, 200, 50));
  const OvVec3<double> turned = cameraPosition();
  // Six radians in all.
  EXPECT_NEAR(std::atan2(turned.x, turned.z), std::remainder(-6.0, 2 * M_PI), 1e-9);
  EXPECT_NEAR(turned.y, 0.0, 1e-9);
}

TEST_F(OvCameraManipulatorTest, EachDragMovesTheCameraItsWayByItsAmount)
{
  // A 200 x 100 view: 20 pixels across and 10 down are both 0.2 view units; the camera
  // 10 from the centre, looking down -z, with an aperture of 0.8 read in single precision.
  // Zooming by dragging takes a mask of mouse buttons: the wheel bit reads the wheel.
  const double a = double(0.8f);
  const double factor = 1.0 - 0.2 * double(1.1f);
  const struct
  {
    const char* name;
    int buttons;
    int x;
    int y;
    void (*setUp)(OvTrackballManipulator&);
    OvVec3<double> eye;
    OvVec3<double> forward;
    double aperture;
  } cases[] = {
      {"pan right", 4, 120, 50, nullptr, {-2.0 * a, 0, 10}, {0, 0, -1}, 0.8},
      {"pan down", 4, 100, 60, nullptr, {0, a, 10}, {0, 0, -1}, 0.8},
      {"orthographic pan right",
       4,
       120,
       50,
       [](OvTrackballManipulator& t) { t.setOrthographicMovements(true); },
       {-0.2 * a, 0, 10},
       {0, 0, -1},
       0.8},
      {"orthographic pan down",
       4,
       100,
       60,
       [](OvTrackballManipulator& t) { t.setOrthographicMovements(true); },
       {0, 0.1 * a, 10},
       {0, 0, -1},
       0.8},
      {"move down backs away", 2, 100, 60, nullptr, {0, 0, 10 + a}, {0, 0, -1}, 0.8},
      {"move right", 2, 120, 50, nullptr, {a, 0, 10}, {0, 0, -1}, 0.8},
      {"move right inverted",
       2,
       120,
       50,
       [](OvTrackballManipulator& t) { t.setMoveInverseCtrl(true); },
       {-a, 0, 10},
       {0, 0, -1},
       0.8},
      {"zoom drag up",
       1 | cShift,
       100,
       40,
       [](OvTrackballManipulator& t) { t.setMaskZoom(1 | cShift); },
       {0, 0, 10 * factor},
       {0, 0, -1},
       0.8},
      {"zoom drag down backs away",
       1 | cShift,
       100,
       60,
       [](OvTrackballManipulator& t) { t.setMaskZoom(1 | cShift); },
       {0, 0, 10 * (1.0 + 0.2 * double(1.1f))},
       {0, 0, -1},
       0.8},
      {"orthographic zoom narrows the aperture",
       1 | cShift,
       100,
       40,
       [](OvTrackballManipulator& t) {
         t.setMaskZoom(1 | cShift);
         t.setOrthographicMovements(true);
       },
       {0, 0, 10},
       {0, 0, -1},
       a * factor},
      {"orbit down, inverted by default",
       1,
       100,
       75,
       nullptr,
       {0, 10 * std::sin(1.0), 10 * std::cos(1.0)},
       {0, -std::sin(1.0), -std::cos(1.0)},
       0.8},
      {"orbit down",
       1,
       100,
       75,
       [](OvTrackballManipulator& t) { t.setOrbitInverseCtrl(false); },
       {0, -10 * std::sin(1.0), 10 * std::cos(1.0)},
       {0, std::sin(1.0), -std::cos(1.0)},
       0.8},
      {"rotate right looks right",
       1 | cShift,
       150,
       50,
       [](OvTrackballManipulator& t) { t.setMaskRotate(1 | cShift); },
       {0, 0, 10},
       {std::sin(0.5), 0, -std::cos(0.5)},
       0.8},
      {"rotate down looks down",
       1 | cShift,
       100,
       75,
       [](OvTrackballManipulator& t) { t.setMaskRotate(1 | cShift); },
       {0, 0, 10},
       {0, -std::sin(0.5), -std::cos(0.5)},
       0.8},
      {"rotate down inverted looks up",
       1 | cShift,
       100,
       75,
       [](OvTrackballManipulator& t) {
         t.setMaskRotate(1 | cShift);
         t.setRotateInverseCtrl(true);
       },
       {0, 0, 10},
       {0, std::sin(0.5), -std::cos(0.5)},
       0.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mTrackball->destroy();
    mTrackball = new OvOpenTrackball;
    mTrackball->setView(mView);
    OvCameraShape* shape = new OvCameraShape;
    shape->mWorld.setTranslation(OvVec3<double>(0, 0, 10));
    mTrackball->setObject(shape);
    mTrackball->setCenter(OvVec3<double>(0, 0, 0));
    if (c.setUp != nullptr)
      c.setUp(*mTrackball);
    EXPECT_TRUE(drag(c.buttons, 100, 50, c.x, c.y));
    const OvVec3<double> eye = shape->mWorld.getTranslation();
    const OvVec3<double> forward(-shape->mWorld(0, 2), -shape->mWorld(1, 2), -shape->mWorld(2, 2));
    for (unsigned i = 0; i < 3; ++i) {
      EXPECT_NEAR(eye[i], c.eye[i], 1e-9) << i;
      EXPECT_NEAR(forward[i], c.forward[i], 1e-9) << i;
    }
    EXPECT_NEAR(shape->mAperture, c.aperture, 1e-7);
    mTrackball->setObject(nullptr);
    shape->destroy();
  }
}

// The camera frame after one orbit as the manipulator's algorithm states it, built from
// quaternions and 4x4 products: Translate(centre) · turn · Translate(-centre) · frame, the
// horizontal turn about +y by -2·dx, the vertical one about the right axis by -2·dy (orbit
// speed 2, vertical orbit inverted), dx and dy in view units.
OvMat4<double> stepOrbit(const OvMat4<double>& frame, const OvVec3<double>& centre, double dx, double dy)
{
  OvFoundation::OvQuat<double> horizontal;
  horizontal.setAxisAngle(OvVec3<double>(0, 1, 0), -2.0 * dx);
  OvFoundation::OvQuat<double> vertical;
  vertical.setAxisAngle(OvVec3<double>(frame(0, 0), frame(1, 0), frame(2, 0)), 2.0 * -dy);
  OvMat4<double> turn;
  turn.setRotation((horizontal * vertical).normalized());
  OvMat4<double> there;
  there.setTranslation(centre);
  OvMat4<double> back;
  back.setTranslation(-centre);
  return there * turn * back * frame;
}

// The same for a turn in place (rotate speed 1): the pitch about the right axis by -dy, then
// the yaw about +y by -dx, the axes made orthonormal again.
OvMat4<double> stepRotate(const OvMat4<double>& frame, double dx, double dy)
{
  OvVec3<double> right(frame(0, 0), frame(1, 0), frame(2, 0));
  OvVec3<double> up(frame(0, 1), frame(1, 1), frame(2, 1));
  OvVec3<double> forward(-frame(0, 2), -frame(1, 2), -frame(2, 2));
  OvFoundation::OvQuat<double> pitch;
  pitch.setAxisAngle(right, -dy);
  up = pitch.rotate(up);
  forward = pitch.rotate(forward);
  OvFoundation::OvQuat<double> yaw;
  yaw.setAxisAngle(OvVec3<double>(0, 1, 0), -dx);
  forward = yaw.rotate(forward).normalized();
  right = yaw.rotate(right);
  right = (right - forward * right.dot(forward)).normalized();
  up = right.cross(forward);
  OvMat4<double> turned = frame;
  for (unsigned r = 0; r < 3; ++r) {
    turned(r, 0) = right[r];
    turned(r, 1) = up[r];
    turned(r, 2) = -forward[r];
  }
  return turned;
}

// The columns normalised, as the manipulator reads a frame back.
OvMat4<double> withUnitAxes(OvMat4<double> frame)
{
  for (unsigned c = 0; c < 3; ++c) {
    const OvVec3<double> axis = OvVec3<double>(frame(0, c), frame(1, c), frame(2, c)).normalized();
    for (unsigned r = 0; r < 3; ++r)
      frame(r, c) = axis[r];
  }
  return frame;
}

// A drag whose moves come back to some pointer motions and not to others, orbiting and
// turning in turn: every step lands where the turns of its own motion put the camera,
// whichever motions came before it.
TEST_F(OvCameraManipulatorTest, OrbitsAndTurnsFollowEachMoveWhicheverMovesCameBefore)
{
  OvCameraShape* shape = new OvCameraShape;
  shape->mWorld.setTranslation(OvVec3<double>(0, 0, 10));
  mTrackball->setObject(shape);
  const OvVec3<double> centre(1.0, 0.5, -2.0);
  mTrackball->setCenter(centre);
  mTrackball->setMaskRotate(1 | cShift);
  const struct
  {
    int dx;
    int dy;
  } moves[] = {{1, 0}, {1, 1}, {-1, 0}, {3, -2}, {1, 0},  {0, 5}, {-7, 1}, {1, 1}, {2, 0},
               {1, 0}, {1, 1}, {-1, 0}, {0, 5},  {3, -2}, {1, 0}, {1, 1},  {1, 1}, {-7, 1}};
  int x = 100;
  int y = 50;
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, x, y, 1));
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x, y, 1));
  OvMat4<double> expected = shape->mWorld;
  for (unsigned i = 0; i < sizeof moves / sizeof moves[0]; ++i) {
    SCOPED_TRACE(i);
    const bool orbit = i % 3 != 2;
    x += moves[i].dx;
    y += moves[i].dy;
    ASSERT_TRUE(mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x, y, orbit ? 1 : 1 | cShift)));
    const double dx = 2.0 * moves[i].dx / 200.0;
    const double dy = 2.0 * moves[i].dy / 100.0;
    expected = orbit ? withUnitAxes(stepOrbit(expected, centre, dx, dy)) : stepRotate(expected, dx, dy);
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned c = 0; c < 4; ++c)
        EXPECT_NEAR(shape->mWorld(r, c), expected(r, c), 1e-12) << r << c;
  }
  mTrackball->setObject(nullptr);
  shape->destroy();
}

// How far the rotation part of a frame is from orthonormal: the largest departure of a
// column's length from 1 or of two columns' dot product from 0; infinite for a frame that
// holds something that is not a finite number.
double orthonormalError(const OvMat4<double>& frame)
{
  for (unsigned i = 0; i < 16; ++i)
    if (!std::isfinite(frame.getValue()[i]))
      return INFINITY;
  double error = 0.0;
  for (unsigned a = 0; a < 3; ++a)
    for (unsigned b = a; b < 3; ++b) {
      double dot = 0.0;
      for (unsigned r = 0; r < 3; ++r)
        dot += frame(r, a) * frame(r, b);
      error = std::max(error, std::fabs(dot - (a == b ? 1.0 : 0.0)));
    }
  return error;
}

// The basis of a scene whose up is +z: columns right, up and back, as a camera frame holds them.
OvMat4<double> zUpBasis()
{
  OvMat4<double> zUp;
  zUp(0, 0) = 1;
  zUp(1, 0) = 0;
  zUp(2, 0) = 0;
  zUp(0, 1) = 0;
  zUp(1, 1) = 0;
  zUp(2, 1) = 1;
  zUp(0, 2) = 0;
  zUp(1, 2) = -1;
  zUp(2, 2) = 0;
  return zUp;
}

// A scene whose up is +z: with that basis, horizontal drags orbit about z and framing looks
// along the basis's forward direction.
TEST_F(OvCameraManipulatorTest, AZUpBasisOrbitsAboutZ)
{
  const OvMat4<double> zUp = zUpBasis();
  mTrackball->setObject(mCamera);
  mTrackball->setOrthonormalBasis(zUp);
  const OvMat4<double> basis = mTrackball->getOrthonormalBasis();
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c)
      EXPECT_NEAR(basis(r, c), zUp(r, c), 1e-12) << r << c;

  // Framing a sphere at the origin puts the eye behind it along forward (0, 1, 0).
  mTrackball->focusFront(OvFoundation::OvSphere<double>(OvVec3<double>(0, 0, 0), 10.0));
  EXPECT_NEAR((cameraPosition() - OvVec3<double>(0, -10, 0)).getLength(), 0.0, 1e-9);
  // Half the width: 2 radians about z, around the framed centre.
  mTrackball->setAutoCenter(false);
  ASSERT_TRUE(drag(1, 0, 50, 100, 50));
  const OvVec3<double> eye = cameraPosition();
  EXPECT_NEAR(eye.x, 10 * std::sin(-2.0), 1e-9);
  EXPECT_NEAR(eye.y, -10 * std::cos(-2.0), 1e-9);
  EXPECT_NEAR(eye.z, 0.0, 1e-9);
  const OvMat4<double> frame = mCamera->getWorldFrame();
  EXPECT_NEAR(frame(2, 1), 1.0, 1e-9) << "up stays z";

  // Seen in perspective: from above in z, at twice the radius, looking at the centre.
  mTrackball->focusPerspective(OvFoundation::OvSphere<double>(OvVec3<double>(5, 0, 0), 2.0));
  const OvVec3<double> seen = cameraPosition() - OvVec3<double>(5, 0, 0);
  EXPECT_NEAR(seen.getLength(), 4.0, 1e-9);
  EXPECT_NEAR(seen.z, 4.0 * std::sin(M_PI / 6), 1e-9);
  EXPECT_NEAR((-seen).normalized().dot(mTrackball->getForward()), 1.0, 1e-9);
}

// Axes that span no space (a null axis, one that is not a number, two alike) make no basis:
// the warning says so, the basis stays, and framing still gives a whole camera frame.
TEST_F(OvCameraManipulatorTest, ABasisOfAxesThatSpanNoSpaceIsRefused)
{
  const auto withColumn = [](unsigned c, const OvVec3<double>& v) {
    OvMat4<double> m = zUpBasis();
    for (unsigned r = 0; r < 3; ++r)
      m(r, c) = v[r];
    return m;
  };
  const struct
  {
    const char* name;
    OvMat4<double> basis;
  } cases[] = {
      {"a null right", withColumn(0, OvVec3<double>(0, 0, 0))},
      {"an up that is not a number", withColumn(1, OvVec3<double>(0, NAN, 1))},
      {"an infinite back", withColumn(2, OvVec3<double>(0, -INFINITY, 0))},
      {"up along back", withColumn(1, OvVec3<double>(0, -2, 0))},
      {"three axes in one plane", withColumn(2, OvVec3<double>(1, 0, 1))},
  };
  mTrackball->setObject(mCamera);
  mTrackball->setOrthonormalBasis(zUpBasis());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    takeReports();
    mTrackball->setOrthonormalBasis(c.basis);
    EXPECT_EQ(takeReports(), (std::vector<std::string>{
                                 "TrackballManipulator: setOrthonormalBasis(): the axes span no space, basis kept"}));
    const OvMat4<double> basis = mTrackball->getOrthonormalBasis();
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned k = 0; k < 3; ++k)
        EXPECT_NEAR(basis(r, k), zUpBasis()(r, k), 1e-12) << r << k;
    mTrackball->focusPerspective(OvFoundation::OvSphere<double>(OvVec3<double>(5, 0, 0), 2.0));
    EXPECT_LT(orthonormalError(mCamera->getWorldFrame()), 1e-12);
  }
}

TEST_F(OvCameraManipulatorTest, APressOverNothingCentresOnTheGround)
{
  mTrackball->setObject(mCamera);
  // Looking down on the ground from 10 above: the pixel at the view's centre.
  OvMat4<double> down;
  down.setRotation(OvFoundation::OvQuat<double>(OvVec3<double>(1, 0, 0), -M_PI / 2));
  down.setTranslation(OvVec3<double>(3, 10, 0));
  mCamera->setWorldFrame(down);
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, 100, 50, 1));
  EXPECT_NEAR(mTrackball->getCenter().y, 0.0, 1e-9);
  EXPECT_NEAR(mTrackball->getCenter().x, 3.0, 0.1);
  EXPECT_NEAR(mTrackball->getCenter().z, 0.0, 0.1);
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonReleased, 100, 50, 0));

  // An orthographic camera looking along the ground: every ray is parallel to it.
  mCamera->setOrthographic(4.0, 1.0, 100.0);
  mCamera->setWorldFrame(OvMat4<double>());
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, 30, 20, 1));
  EXPECT_EQ(mTrackball->getCenter(), OvVec3<double>(0, 0, 0));

  // A centre set by hand stays.
  mTrackball->setCenter(OvVec3<double>(1, 2, 3));
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, 100, 50, 1));
  EXPECT_EQ(mTrackball->getCenter(), OvVec3<double>(1, 2, 3));
}

// The centre a press or a wheel turn takes lies in front of the eye: over the sky, where the
// pointer's ray meets the ground only behind the eye, and for a point given that is not
// finite, the centre stays or comes from the ground ahead; a wheel turn in then brings the
// camera nearer to it, never backwards.
TEST_F(OvCameraManipulatorTest, TheCentreStaysInFrontOfTheEye)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    const char* name;
    int y;
    OvVec3<double> point;
    bool wheel;
  } rows[] = {
      {"a press over the sky", 5, {nan, nan, nan}, false},
      {"a wheel turn over the sky", 5, {nan, nan, nan}, true},
      {"a press over the ground", 95, {nan, nan, nan}, false},
      {"a press given a point at infinity", 95, {inf, 0, 0}, false},
      {"a wheel turn given a point at infinity", 5, {0, -inf, 0}, true},
  };
  mTrackball->setObject(mCamera);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    mCamera->setWorldFrame(OvMat4<double>());
    mCamera->setPosition(OvVec3<double>(0, 2, 10));
    mTrackball->setCenter(OvVec3<double>(0, 0, 0));
    mTrackball->setAutoCenter(true);
    OvInputEvent event = r.wheel ? wheelEvent(120) : makeInputEvent(OvInputEvent::eEventButtonPressed, 100, r.y, 1);
    event.mY = r.y;
    mTrackball->setInputEvent(event, r.point);
    const OvVec3<double> centre = mTrackball->getCenter();
    const OvVec3<double> eye(0, 2, 10);
    ASSERT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z));
    EXPECT_GT((centre - eye).dot(OvVec3<double>(0, 0, -1)), 0.0);
    if (!r.wheel)
      mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonReleased, 100, r.y, 0));
    OvInputEvent in = wheelEvent(120);
    in.mY = r.y;
    mTrackball->setInputEvent(in, OvVec3<double>(nan, nan, nan));
    EXPECT_LT(cameraPosition().z, 10.0);
    EXPECT_LT((cameraPosition() - mTrackball->getCenter()).getLength(), (eye - mTrackball->getCenter()).getLength());
  }
}

// In a scene whose up is +z the ground is z = 0: a press over nothing, looking straight
// down, centres where the pointer's ray meets it, and the orbit that follows turns about
// that point.
TEST_F(OvCameraManipulatorTest, WithAZUpBasisTheGroundIsZZero)
{
  const OvMat4<double> zUp = zUpBasis();
  mTrackball->setObject(mCamera);
  mTrackball->setOrthonormalBasis(zUp);
  // 10 above the ground at (3, 2), looking down -z.
  mCamera->setWorldFrame(OvMat4<double>());
  mCamera->setPosition(OvVec3<double>(3, 2, 10));
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, 100, 50, 1));
  EXPECT_NEAR(mTrackball->getCenter().x, 3.0, 0.1);
  EXPECT_NEAR(mTrackball->getCenter().y, 2.0, 0.1);
  EXPECT_NEAR(mTrackball->getCenter().z, 0.0, 1e-9);
  const OvVec3<double> centre = mTrackball->getCenter();
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, 100, 50, 1));
  ASSERT_TRUE(mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, 150, 50, 1)));
  EXPECT_NEAR((cameraPosition() - centre).getLength(), (OvVec3<double>(3, 2, 10) - centre).getLength(), 1e-9);
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonReleased, 150, 50, 0));

  // A pixel off the middle: still on z = 0.
  mCamera->setWorldFrame(OvMat4<double>());
  mCamera->setPosition(OvVec3<double>(3, 2, 10));
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, 30, 80, 1));
  EXPECT_NEAR(mTrackball->getCenter().z, 0.0, 1e-9);
  EXPECT_GT((mTrackball->getCenter() - OvVec3<double>(3, 2, 0)).getLength(), 1.0);
}

// A trackball on a canvas's multi-pass view measures the motions in that view's pixels and
// finds the ground through its main pass, as it does on a scene view.
TEST_F(OvCameraManipulatorTest, OnAMultiPassViewTheViewsPixelsMeasureTheMotions)
{
  OvGraphics::OvCanvas canvas(200, 100);
  OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
  view->setMainPass(OvScene::OvCameraPass::createCameraPass(mCamera), true);
  ASSERT_TRUE(canvas.insertGraphicsViewMultiPass(view, -1));
  canvas.attachCanvasToViews(true);
  mTrackball->setView(nullptr);
  mTrackball->setViewMultiPass(view);
  mTrackball->setObject(mCamera);

  // Looking down on the ground from 10 above: the press at the view's centre centres there.
  OvMat4<double> down;
  down.setRotation(OvFoundation::OvQuat<double>(OvVec3<double>(1, 0, 0), -M_PI / 2));
  down.setTranslation(OvVec3<double>(3, 10, 0));
  mCamera->setWorldFrame(down);
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, 100, 50, 1));
  EXPECT_NEAR(mTrackball->getCenter().x, 3.0, 0.1);
  EXPECT_NEAR(mTrackball->getCenter().y, 0.0, 1e-9);
  EXPECT_NEAR(mTrackball->getCenter().z, 0.0, 0.1);
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonReleased, 100, 50, 0));

  // Half the width orbits 2 radians; 20 pixels with the middle button pan by D · a/2 · 0.4.
  mCamera->setWorldFrame(OvMat4<double>());
  mCamera->setPosition(OvVec3<double>(0, 0, 10));
  mTrackball->setCenter(OvVec3<double>(0, 0, 0));
  ASSERT_TRUE(drag(1, 0, 50, 100, 50));
  EXPECT_NEAR(std::atan2(cameraPosition().x, cameraPosition().z), -2.0, 1e-9);
  mCamera->setWorldFrame(OvMat4<double>());
  mCamera->setPosition(OvVec3<double>(0, 0, 10));
  ASSERT_TRUE(drag(4, 100, 50, 120, 50));
  EXPECT_NEAR(cameraPosition().x, -2.0 * double(0.8f), 1e-9);
  EXPECT_NEAR(cameraPosition().z, 10.0, 1e-9);
  mTrackball->setViewMultiPass(nullptr);
}

TEST_F(OvCameraManipulatorTest, TheWheelZoomsTowardsTheCentre)
{
  mTrackball->setObject(mCamera);
  mTrackball->setCenter(OvVec3<double>(0, 0, 0));
  const struct
  {
    const char* name;
    int delta;
    double distance;
  } cases[] = {
      {"one step in", 120, 10.0 * (1.0 - 0.1 * double(1.1f))},
      {"at most 90 % of the way", 120000, 1.0},
      {"one step out, backwards", -120, 10.0 * (1.0 + 0.1 * double(1.1f))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mCamera->setWorldFrame(OvMat4<double>());
    mCamera->setPosition(OvVec3<double>(0, 0, 10));
    mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, 100, 50, 0));
    EXPECT_TRUE(mTrackball->setInputEvent(wheelEvent(c.delta)));
    const OvVec3<double> eye = cameraPosition();
    EXPECT_NEAR(eye.z, c.distance, 1e-9);
    EXPECT_NEAR(eye.x, 0.0, 1e-12);
  }

  // The eye on the centre: no direction to approach, and no broken frame.
  mCamera->setWorldFrame(OvMat4<double>());
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, 100, 50, 0));
  mTrackball->setInputEvent(wheelEvent(120));
  const OvMat4<double> frame = mCamera->getWorldFrame();
  for (unsigned i = 0; i < 16; ++i)
    EXPECT_TRUE(std::isfinite(frame.getValue()[i])) << i;
  EXPECT_EQ(frame.getTranslation(), OvVec3<double>(0, 0, 0));
}

// A wheel step carries its own amount: the very first one, and the first one after a click,
// zoom the whole step, with nothing before them.
TEST_F(OvCameraManipulatorTest, TheFirstWheelStepZoomsAsEveryOther)
{
  const double step = 1.0 - 0.1 * double(1.1f);
  const struct
  {
    const char* name;
    void (*before)(OvTrackballManipulator&);
  } cases[] = {
      {"first event of a new trackball", nullptr},
      {"right after a click",
       [](OvTrackballManipulator& t) {
         t.setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, 100, 50, 1));
         t.setInputEvent(makeInputEvent(OvInputEvent::eEventButtonReleased, 100, 50, 0));
       }},
      {"after a move",
       [](OvTrackballManipulator& t) { t.setInputEvent(makeInputEvent(OvInputEvent::eEventMove, 100, 50, 0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mTrackball->destroy();
    mCamera->setWorldFrame(OvMat4<double>());
    mCamera->setPosition(OvVec3<double>(0, 0, 10));
    mTrackball = new OvOpenTrackball;
    mTrackball->setView(mView);
    mTrackball->setObject(mCamera);
    mTrackball->setCenter(OvVec3<double>(0, 0, 0));
    if (c.before != nullptr)
      c.before(*mTrackball);
    EXPECT_TRUE(mTrackball->setInputEvent(wheelEvent(120)));
    EXPECT_NEAR(cameraPosition().z, 10.0 * step, 1e-9);
    EXPECT_TRUE(mTrackball->setInputEvent(wheelEvent(120)));
    EXPECT_NEAR(cameraPosition().z, 10.0 * step * step, 1e-9);
  }
}

// Told to, the trackball moves a camera through its local frame: a camera below a moved
// frame zooms and orbits in that frame, and its world frame follows the parent's.
TEST_F(OvCameraManipulatorTest, ThroughTheLocalFrameACameraMovesInItsParentsFrame)
{
  OvScene::OvTransformNode* parent = OvScene::OvTransformNode::create();
  parent->setPosition(OvVec3<double>(5, 0, 0));
  mScene->insertChild(parent, ~0u);
  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  camera->setPerspective(0.8, 1.0, 100.0);
  camera->setPosition(OvVec3<double>(0, 0, 10));
  parent->insertChild(camera, ~0u);
  mTrackball->setUsingLocalFrame(true);
  mTrackball->setObject(camera);
  mTrackball->setCenter(OvVec3<double>(0, 0, 0));
  ASSERT_TRUE(mTrackball->setInputEvent(wheelEvent(120)));
  const double z = 10.0 * (1.0 - 0.1 * double(1.1f));
  EXPECT_NEAR((camera->getLocalFrame().getTranslation() - OvVec3<double>(0, 0, z)).getLength(), 0.0, 1e-9);
  EXPECT_NEAR((camera->getWorldFrame().getTranslation() - OvVec3<double>(5, 0, z)).getLength(), 0.0, 1e-9);
  // Half the width: 2 radians about the parent's vertical through the centre.
  ASSERT_TRUE(drag(1, 0, 50, 100, 50));
  const OvVec3<double> local = camera->getLocalFrame().getTranslation();
  EXPECT_NEAR(local.getLength(), z, 1e-9);
  EXPECT_NEAR(std::atan2(local.x, local.z), -2.0, 1e-9);
  EXPECT_NEAR((camera->getWorldFrame().getTranslation() - (local + OvVec3<double>(5, 0, 0))).getLength(), 0.0, 1e-9);
}

TEST_F(OvCameraManipulatorTest, AScaledCameraKeepsItsScaleStepAfterStepAndIsFollowedWhenMoved)
{
  mTrackball->setObject(mCamera);
  mTrackball->setCenter(OvVec3<double>(0, 0, 0));
  OvMat4<double> scaled;
  scaled(0, 0) = 2.0;
  scaled(1, 1) = 2.0;
  scaled(2, 2) = 2.0;
  scaled.setTranslation(OvVec3<double>(0, 0, 20));
  mCamera->setWorldFrame(scaled);
  mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, 100, 50, 0));
  const double factor = 1.0 - 0.1 * double(1.1f);
  double distance = 20.0;
  // Each step reads the frame it wrote the step before; a frame set between two steps is
  // the one the next step starts from.
  const struct
  {
    const char* name;
    double movedTo;
  } steps[] = {{"first", 0.0}, {"second", 0.0}, {"after the camera moved", 30.0}, {"next", 0.0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.movedTo != 0.0) {
      OvMat4<double> moved = mCamera->getWorldFrame();
      moved.setTranslation(OvVec3<double>(0, 0, step.movedTo));
      mCamera->setWorldFrame(moved);
      distance = step.movedTo;
    }
    ASSERT_TRUE(mTrackball->setInputEvent(wheelEvent(120)));
    distance *= factor;
    const OvMat4<double>& frame = mCamera->getWorldFrame();
    EXPECT_NEAR(frame.getTranslation().z, distance, 1e-9);
    for (unsigned c = 0; c < 3; ++c)
      EXPECT_NEAR(OvVec3<double>(frame(0, c), frame(1, c), frame(2, c)).getLength(), 2.0, 1e-9) << c;
  }
}

// The manipulator handed from camera to camera, of one class and of another, scaled and not:
// each wheel step moves the camera it has now, through that camera's own attributes and with
// its own scale, and leaves the others where they were.
TEST_F(OvCameraManipulatorTest, ACameraHandedOverIsTheOneMovedWithItsOwnAttributesAndScale)
{
  OvScene::OvCameraNode* second = OvScene::OvCameraNode::create();
  second->setPosition(OvVec3<double>(0, 0, 10));
  mScene->insertChild(second, ~0u);
  OvCameraShape* shape = new OvCameraShape;
  shape->mWorld.setTranslation(OvVec3<double>(0, 0, 10));
  OvCameraShape* scaledShape = new OvCameraShape;
  for (unsigned i = 0; i < 3; ++i)
    scaledShape->mWorld(i, i) = 2.0;
  scaledShape->mWorld.setTranslation(OvVec3<double>(0, 0, 10));
  const auto frameOf = [&](unsigned k) -> OvMat4<double> {
    switch (k) {
    case 0:
      return mCamera->getWorldFrame();
    case 1:
      return second->getWorldFrame();
    case 2:
      return shape->mWorld;
    default:
      return scaledShape->mWorld;
    }
  };
  OvFoundation::OvObject* const cameras[] = {mCamera, second, shape, scaledShape};
  const double scales[] = {1.0, 1.0, 1.0, 2.0};
  const unsigned order[] = {0, 2, 0, 1, 3, 2, 1, 3, 0};
  mTrackball->setCenter(OvVec3<double>(0, 0, 0));
  double distances[] = {10.0, 10.0, 10.0, 10.0};
  const double factor = 1.0 - 0.1 * double(1.1f);
  for (unsigned k : order) {
    SCOPED_TRACE(k);
    mTrackball->setObject(cameras[k]);
    ASSERT_EQ(mTrackball->getObject(), cameras[k]);
    OvMat4<double> before[4];
    for (unsigned j = 0; j < 4; ++j)
      before[j] = frameOf(j);
    ASSERT_TRUE(mTrackball->setInputEvent(wheelEvent(120)));
    distances[k] *= factor;
    const OvMat4<double> moved = frameOf(k);
    EXPECT_NEAR(moved.getTranslation().z, distances[k], 1e-9);
    for (unsigned c = 0; c < 3; ++c)
      EXPECT_NEAR(OvVec3<double>(moved(0, c), moved(1, c), moved(2, c)).getLength(), scales[k], 1e-9) << c;
    for (unsigned j = 0; j < 4; ++j) {
      if (j == k)
        continue;
      for (unsigned e = 0; e < 16; ++e)
        EXPECT_EQ(frameOf(j).getValue()[e], before[j].getValue()[e]) << "camera " << j << " element " << e;
    }
  }
  mTrackball->setObject(nullptr);
  shape->destroy();
  scaledShape->destroy();
}

TEST_F(OvCameraManipulatorTest, TouchGesturesPanAndPinchTheCamera)
{
  using OvApplication::Testing::makeTouchEvent;
  mTrackball->setObject(mCamera);
  mTrackball->setCenter(OvVec3<double>(0, 0, 0));
  // One finger: the first update after the touch gives the start, the second pans.
  EXPECT_FALSE(mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchBegin, {})));
  EXPECT_FALSE(mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchUpdate, {{100, 50}})));
  EXPECT_TRUE(mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchUpdate, {{120, 50}})));
  const OvVec3<double> panned = cameraPosition();
  EXPECT_LT(panned.x, -0.1);
  EXPECT_NEAR(panned.y, 0.0, 1e-9);
  EXPECT_NEAR(panned.z, 10.0, 1e-9);
  mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchEnd, {{120, 50}}));

  // Two fingers moving apart to twice their distance: half the distance to the centre.
  mCamera->setWorldFrame(OvMat4<double>());
  mCamera->setPosition(OvVec3<double>(0, 0, 10));
  mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchBegin, {}));
  mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchUpdate, {{90, 50}, {110, 50}}));
  EXPECT_TRUE(mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchUpdate, {{80, 50}, {120, 50}})));
  EXPECT_NEAR(cameraPosition().getLength(), 5.0, 1e-9);
}

// Two fingers turning a quarter about their middle orbit the camera a quarter about the
// vertical through the centre; three fingers with one moving down tilt it as a mouse orbit
// of the same move does.
TEST_F(OvCameraManipulatorTest, TouchTurnsAndTiltsOrbitTheCamera)
{
  using OvApplication::Testing::makeTouchEvent;
  typedef std::vector<std::pair<int, int>> Points;
  const struct
  {
    const char* name;
    Points before;
    Points after;
    OvVec3<double> eye;
    OvVec3<double> forward;
  } cases[] = {
      {"two fingers turn a quarter", {{90, 50}, {110, 50}}, {{100, 40}, {100, 60}}, {10, 0, 0}, {-1, 0, 0}},
      {"two fingers turn back", {{90, 50}, {110, 50}}, {{100, 60}, {100, 40}}, {-10, 0, 0}, {1, 0, 0}},
      {"a third finger moves down",
       {{50, 50}, {100, 50}, {150, 50}},
       {{50, 50}, {100, 75}, {150, 50}},
       {0, 10 * std::sin(1.0), 10 * std::cos(1.0)},
       {0, -std::sin(1.0), -std::cos(1.0)}},
  };
  mTrackball->setObject(mCamera);
  mTrackball->setCenter(OvVec3<double>(0, 0, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mCamera->setWorldFrame(OvMat4<double>());
    mCamera->setPosition(OvVec3<double>(0, 0, 10));
    mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchBegin, {}));
    mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchUpdate, c.before));
    EXPECT_TRUE(mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchUpdate, c.after)));
    const OvMat4<double> frame = mCamera->getWorldFrame();
    const OvVec3<double> eye = frame.getTranslation();
    const OvVec3<double> forward(-frame(0, 2), -frame(1, 2), -frame(2, 2));
    for (unsigned i = 0; i < 3; ++i) {
      EXPECT_NEAR(eye[i], c.eye[i], 1e-6) << i;
      EXPECT_NEAR(forward[i], c.forward[i], 1e-6) << i;
    }
    mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchEnd, c.after));
  }
}

// Two fingers turning a quarter turn the camera a quarter about the scene's up through the
// centre, as horizontal orbits do: about y in a scene whose up is y, about z in one whose up
// is z, the camera looking level at the centre from 10 away in both and staying upright.
TEST_F(OvCameraManipulatorTest, TwoFingersTurnTheCameraAboutTheScenesUp)
{
  using OvApplication::Testing::makeTouchEvent;
  OvMat4<double> yUpFrame;
  yUpFrame.setTranslation(OvVec3<double>(0, 0, 10));
  OvMat4<double> zUpFrame = zUpBasis();
  zUpFrame.setTranslation(OvVec3<double>(0, -10, 0));
  const struct
  {
    const char* name;
    OvMat4<double> basis;
    OvMat4<double> frame;
    OvVec3<double> eye;
    OvVec3<double> forward;
    OvVec3<double> up;
  } cases[] = {
      {"y up", OvMat4<double>(), yUpFrame, {10, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
      {"z up", zUpBasis(), zUpFrame, {10, 0, 0}, {-1, 0, 0}, {0, 0, 1}},
  };
  mTrackball->setObject(mCamera);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mTrackball->setOrthonormalBasis(c.basis);
    mTrackball->setCenter(OvVec3<double>(0, 0, 0));
    mCamera->setWorldFrame(c.frame);
    mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchBegin, {}));
    mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchUpdate, {{90, 50}, {110, 50}}));
    EXPECT_TRUE(mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchUpdate, {{100, 40}, {100, 60}})));
    const OvMat4<double> frame = mCamera->getWorldFrame();
    const OvVec3<double> eye = frame.getTranslation();
    const OvVec3<double> up(frame(0, 1), frame(1, 1), frame(2, 1));
    const OvVec3<double> forward(-frame(0, 2), -frame(1, 2), -frame(2, 2));
    for (unsigned i = 0; i < 3; ++i) {
      EXPECT_NEAR(eye[i], c.eye[i], 1e-6) << i;
      EXPECT_NEAR(forward[i], c.forward[i], 1e-6) << i;
      EXPECT_NEAR(up[i], c.up[i], 1e-6) << i;
    }
    mTrackball->setInputEvent(makeTouchEvent(OvInputEvent::eEventTouchEnd, {{100, 40}, {100, 60}}));
  }
}

TEST_F(OvCameraManipulatorTest, EventsEmulatedFromTouchesAreRefused)
{
  mTrackball->setObject(mCamera);
  OvInputEvent press = makeInputEvent(OvInputEvent::eEventButtonPressed, 10, 10, 1);
  press.mFromMouseEmulation = true;
  EXPECT_FALSE(mTrackball->setInputEvent(press));
  EXPECT_EQ(mTrackball->getInputEvent().getType(), OvInputEvent::eEventNone);
  // Keys are not the trackball's either.
  EXPECT_FALSE(mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventKeyPressed, 10, 10, 0)));
}

TEST_F(OvCameraManipulatorTest, FocusPerspectiveFramesASphereFromAboveAndTheSide)
{
  mTrackball->setObject(mCamera);
  mTrackball->focusPerspective(OvFoundation::OvSphere<double>(OvVec3<double>(5, 0, 0), 2.0));
  EXPECT_EQ(mTrackball->getCenter(), OvVec3<double>(5, 0, 0));
  const OvVec3<double> eye = cameraPosition();
  EXPECT_NEAR((eye - OvVec3<double>(5, 0, 0)).getLength(), 4.0, 1e-9);
  // Above the centre, and looking at it.
  EXPECT_GT(eye.y, 0.0);
  const OvVec3<double> toCentre = (OvVec3<double>(5, 0, 0) - eye).normalized();
  EXPECT_NEAR(toCentre.dot(mTrackball->getForward()), 1.0, 1e-9);

  mTrackball->focusFront(OvFoundation::OvSphere<double>(OvVec3<double>(0, 1, 0), 3.0));
  EXPECT_NEAR((cameraPosition() - OvVec3<double>(0, 1, 3)).getLength(), 0.0, 1e-9);
}

// Framing what has no place or no size to frame (an empty scene's null bound, an infinite
// bound, a bound measured from values that are not numbers) is reported and leaves the camera
// and the centre where they were, front and perspective alike; the camera still orbits after.
TEST_F(OvCameraManipulatorTest, FramingAVolumeWithNothingToFrameLeavesTheCamera)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const OvFoundation::OvBox<double> null;
  const OvFoundation::OvBox<double> infinite(OvVec3<double>(1, 2, 3), OvVec3<double>(-1, -1, -1));
  const OvFoundation::OvSphere<double> lost(OvVec3<double>(nan, 0, 0), 2.0);
  const OvFoundation::OvSphere<double> unmeasured(OvVec3<double>(1, 0, 0), nan);
  const struct
  {
    const char* name;
    const OvFoundation::OvVolume<double>* volume;
  } volumes[] = {
      {"a null box", &null},
      {"an infinite box", &infinite},
      {"a sphere about no point", &lost},
      {"a sphere of no radius", &unmeasured},
  };
  mTrackball->setObject(mCamera);
  for (const auto& v : volumes)
    for (bool perspective : {false, true}) {
      SCOPED_TRACE(std::string(v.name) + (perspective ? ", perspective" : ", front"));
      mCamera->setWorldFrame(OvMat4<double>());
      mCamera->setPosition(OvVec3<double>(0, 0, 10));
      mTrackball->setCenter(OvVec3<double>(0, 0, 1));
      const OvMat4<double> before = mCamera->getWorldFrame();
      takeReports();
      if (perspective)
        mTrackball->focusPerspective(*v.volume);
      else
        mTrackball->focusFront(*v.volume);
      EXPECT_EQ(takeReports(),
                (std::vector<std::string>{
                    "TrackballManipulator: focus: the volume has no finite centre and radius, camera kept"}));
      EXPECT_EQ(mTrackball->getCenter(), OvVec3<double>(0, 0, 1));
      for (unsigned i = 0; i < 16; ++i)
        EXPECT_NEAR(mCamera->getWorldFrame().getValue()[i], before.getValue()[i], 1e-12) << i;
      EXPECT_TRUE(drag(1, 100, 50, 120, 50));
      EXPECT_NEAR((cameraPosition() - OvVec3<double>(0, 0, 1)).getLength(), 9.0, 1e-9);
      mTrackball->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonReleased, 120, 50, 0));
    }
}

// The events of one press, move and release of the buttons from (x0, y0) to (x1, y1).
std::vector<OvInputEvent> dragEvents(int buttons, int x0, int y0, int x1, int y1)
{
  return {makeInputEvent(OvInputEvent::eEventButtonPressed, x0, y0, buttons),
          makeInputEvent(OvInputEvent::eEventMove, x0, y0, buttons),
          makeInputEvent(OvInputEvent::eEventMove, x1, y1, buttons),
          makeInputEvent(OvInputEvent::eEventButtonReleased, x1, y1, 0)};
}

// Two fingers from the first pair of points to the second, then lifted.
std::vector<OvInputEvent> pinchEvents(const std::vector<std::pair<int, int>>& from,
                                      const std::vector<std::pair<int, int>>& to)
{
  using OvApplication::Testing::makeTouchEvent;
  return {makeTouchEvent(OvInputEvent::eEventTouchBegin, {}), makeTouchEvent(OvInputEvent::eEventTouchUpdate, from),
          makeTouchEvent(OvInputEvent::eEventTouchUpdate, to), makeTouchEvent(OvInputEvent::eEventTouchEnd, to)};
}

// A camera whose frame has lost one axis (scaled to nothing along it, its view direction of
// no length among them): orbits, turns, moves, pans and wheel turns leave the two axes it
// still has whole, of unit length, and keep the lost one as it was, instead of losing the
// up axis too.
TEST_F(OvCameraManipulatorTest, ACameraFrameWithANullAxisKeepsItsOtherAxes)
{
  std::vector<OvInputEvent> events;
  for (int buttons : {1, 1 | cShift, 2, 4})
    for (const OvInputEvent& e : dragEvents(buttons, 100, 50, 130, 70))
      events.push_back(e);
  events.push_back(wheelEvent(120));
  events.push_back(wheelEvent(-120));
  const char* const names[] = {"no right axis", "no up axis", "no view direction"};
  OvCameraShape* shape = new OvCameraShape;
  for (unsigned lost = 0; lost < 3; ++lost) {
    SCOPED_TRACE(names[lost]);
    OvMat4<double> frame;
    for (unsigned r = 0; r < 3; ++r)
      frame(r, lost) = 0;
    frame.setTranslation(OvVec3<double>(0, 0, 10));
    shape->mWorld = frame;
    mTrackball->destroy();
    mTrackball = new OvOpenTrackball;
    mTrackball->setView(mView);
    mTrackball->setObject(shape);
    mTrackball->setCenter(OvVec3<double>(0, 0, 0));
    mTrackball->setMaskRotate(1 | cShift);
    for (const OvInputEvent& e : events) {
      mTrackball->setInputEvent(e);
      for (unsigned c = 0; c < 3; ++c) {
        const OvVec3<double> axis(shape->mWorld(0, c), shape->mWorld(1, c), shape->mWorld(2, c));
        EXPECT_NEAR(axis.getLength(), c == lost ? 0.0 : 1.0, 1e-9) << "axis " << c;
      }
    }
    EXPECT_NE(shape->mWorld.getTranslation(), OvVec3<double>(0, 0, 10)) << "the camera moved";
  }
  mTrackball->setObject(nullptr);
  shape->destroy();
}

// Long runs of steps, and steps that measure nothing (no view size, no distance to the
// centre, a camera looking straight up or down, wheel turns of nothing or of everything, a
// drag far out of the view, fingers that start on one pixel): the camera frame stays finite
// and orthonormal, and where a step has nothing to measure the camera stays where it was.
TEST_F(OvCameraManipulatorTest, TheFrameStaysFiniteAndOrthonormalWhateverTheSteps)
{
  // Looking straight down onto the centre from 10 above, or straight up at it from 10 below.
  const auto lookingAlongY = [](double sign) {
    OvMat4<double> frame;
    frame(1, 1) = 0;
    frame(2, 1) = -sign;
    frame(1, 2) = sign;
    frame(2, 2) = 0;
    frame.setTranslation(OvVec3<double>(0, 10 * sign, 0));
    return frame;
  };
  std::vector<OvInputEvent> wheelsOut;
  for (int i = 0; i < 80; ++i)
    wheelsOut.push_back(wheelEvent(INT32_MIN));
  std::vector<OvInputEvent> manyDrags;
  for (int i = 0; i < 7; ++i)
    for (const OvInputEvent& e : dragEvents(1, 100, 50, 101 + i, 51 + i % 5))
      manyDrags.push_back(e);
  std::vector<OvInputEvent> wideWheels = {wheelEvent(0), wheelEvent(INT32_MAX), wheelEvent(INT32_MIN)};
  std::vector<OvInputEvent> outOfView = dragEvents(1, 100, 50, -30000, 70000);
  for (const OvInputEvent& e : dragEvents(4, -30000, 70000, 2000000, -2000000))
    outOfView.push_back(e);
  OvInputEvent farWheel = wheelEvent(120);
  farWheel.mX = -50000;
  farWheel.mY = -70000;
  outOfView.push_back(farWheel);
  std::vector<OvInputEvent> everyMotion;
  for (int buttons : {1, 2, 4, 1 | cShift})
    for (const OvInputEvent& e : dragEvents(buttons, 100, 50, 130, 70))
      everyMotion.push_back(e);
  everyMotion.push_back(wheelEvent(120));
  everyMotion.push_back(wheelEvent(-120));
  const OvVec3<double> nan(NAN, NAN, NAN);

  const struct
  {
    const char* name;
    OvMat4<double> frame;
    OvFoundation::OvRect<int> area;
    OvVec3<double> centre; // NaN: auto centre
    std::vector<OvInputEvent> events;
    int repeats;
    OvVec3<double> eye; // NaN: anywhere finite
  } cases[] = {
      {"drags in a row", OvMat4<double>(), {0, 0, 200, 100}, {0, 0, 0}, manyDrags, 3000, nan},
      {"rotations in a row",
       OvMat4<double>(),
       {0, 0, 200, 100},
       {0, 0, 0},
       dragEvents(1 | cShift, 100, 50, 103, 52),
       20000,
       nan},
      {"pinches in a row",
       OvMat4<double>(),
       {0, 0, 200, 100},
       {0, 0, 0},
       pinchEvents({{90, 50}, {110, 50}}, {{90, 52}, {110, 47}}),
       5000,
       nan},
      {"a view of no size", OvMat4<double>(), {0, 0, 0, 0}, {0, 0, 0}, dragEvents(1, 0, 0, 10, 10), 1, {0, 0, 10}},
      {"the eye on the centre", OvMat4<double>(), {0, 0, 200, 100}, {0, 0, 10}, everyMotion, 1, nan},
      {"looking straight down", lookingAlongY(1), {0, 0, 200, 100}, {0, 0, 0}, everyMotion, 1, nan},
      {"looking straight up", lookingAlongY(-1), {0, 0, 200, 100}, {0, 0, 0}, everyMotion, 1, nan},
      {"wheel turns of nothing and of everything", OvMat4<double>(), {0, 0, 200, 100}, {0, 0, 0}, wideWheels, 1, nan},
      {"ever further out", OvMat4<double>(), {0, 0, 200, 100}, {0, 0, 0}, wheelsOut, 1, nan},
      {"a drag out of the view", OvMat4<double>(), {0, 0, 200, 100}, nan, outOfView, 1, nan},
      {"fingers from one pixel",
       OvMat4<double>(),
       {0, 0, 200, 100},
       {0, 0, 0},
       pinchEvents({{100, 50}, {100, 50}}, {{90, 50}, {110, 50}}),
       1,
       {0, 0, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mTrackball->destroy();
    mView->setAbsoluteArea(c.area);
    OvMat4<double> start = c.frame;
    if (start.getTranslation() == OvVec3<double>(0, 0, 0))
      start.setTranslation(OvVec3<double>(0, 0, 10));
    mCamera->setWorldFrame(start);
    mTrackball = new OvOpenTrackball;
    mTrackball->setView(mView);
    mTrackball->setObject(mCamera);
    mTrackball->setMaskRotate(1 | cShift);
    if (!std::isnan(c.centre.x))
      mTrackball->setCenter(c.centre);
    double worst = 0.0;
    for (int r = 0; r < c.repeats; ++r)
      for (const OvInputEvent& e : c.events) {
        mTrackball->setInputEvent(e);
        worst = std::max(worst, orthonormalError(mCamera->getWorldFrame()));
      }
    EXPECT_LT(worst, 1e-12);
    if (!std::isnan(c.eye.x)) {
      EXPECT_NEAR((cameraPosition() - c.eye).getLength(), 0.0, 1e-9);
    }
  }
  mView->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 200, 100));
}

// Wheel turns and pinches out past the largest number, with and without orthographic
// movements (which widen the aperture instead of backing away): the camera stops as far out
// and as wide as numbers go, its frame and aperture finite, and pans, moves and a wheel turn
// back in still work from there.
TEST_F(OvCameraManipulatorTest, ZoomsAndPinchesFarOutKeepAFiniteCamera)
{
  std::vector<OvInputEvent> wheels;
  for (int i = 0; i < 80; ++i)
    wheels.push_back(wheelEvent(INT32_MIN));
  std::vector<OvInputEvent> pinches;
  for (int i = 0; i < 80; ++i)
    for (const OvInputEvent& e : pinchEvents({{0, 50}, {200000, 50}}, {{100, 50}, {101, 50}}))
      pinches.push_back(e);
  const struct
  {
    const char* name;
    bool orthographic;
    const std::vector<OvInputEvent>& events;
  } cases[] = {
      {"wheel turns", false, wheels},
      {"orthographic wheel turns", true, wheels},
      {"pinches", false, pinches},
      {"orthographic pinches", true, pinches},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mCamera->setWorldFrame(OvMat4<double>());
    mCamera->setPosition(OvVec3<double>(0, 0, 10));
    mCamera->setPerspective(0.8, 1.0, 100.0);
    mTrackball->setObject(mCamera);
    mTrackball->setCenter(OvVec3<double>(0, 0, 0));
    mTrackball->setOrthographicMovements(c.orthographic);
    for (const OvInputEvent& e : c.events)
      mTrackball->setInputEvent(e);
    EXPECT_TRUE(std::isfinite(float(mCamera->getVerticalAperture())));
    EXPECT_LT(orthonormalError(mCamera->getWorldFrame()), 1e-12);
    if (c.orthographic) {
      EXPECT_GT(mCamera->getVerticalAperture(), 1e30);
    } else {
      EXPECT_GT(cameraPosition().getLength(), 1e140);
    }
    for (int buttons : {2, 4})
      for (const OvInputEvent& e : dragEvents(buttons, 100, 50, 190, 95))
        mTrackball->setInputEvent(e);
    EXPECT_LT(orthonormalError(mCamera->getWorldFrame()), 1e-12);
    const double aperture = mCamera->getVerticalAperture();
    const double distance = cameraPosition().getLength();
    EXPECT_TRUE(mTrackball->setInputEvent(wheelEvent(120)));
    if (c.orthographic) {
      EXPECT_LT(mCamera->getVerticalAperture(), aperture);
    } else {
      EXPECT_LT(cameraPosition().getLength(), distance);
    }
  }
}

// An eye exactly on a centre set by hand is not held there: zooming out, pinching out,
// panning and moving measure by the default focus radius instead of a distance of 0, and the
// next step goes on from the new distance.
TEST_F(OvCameraManipulatorTest, AnEyeOnTheCentreBacksAwayAgain)
{
  const double r = double(0.01f);
  const double a = double(0.8f);
  std::vector<OvInputEvent> pinchOut = pinchEvents({{90, 50}, {110, 50}}, {{95, 50}, {105, 50}});
  const struct
  {
    const char* name;
    std::vector<OvInputEvent> events;
    OvVec3<double> eye;
  } cases[] = {
      {"wheel out", {wheelEvent(-120)}, {0, 0, 10 + r * 0.1 * double(1.1f)}},
      {"fingers together", pinchOut, {0, 0, 10 + r}},
      {"pan right", dragEvents(4, 100, 50, 120, 50), {-0.2 * r * a, 0, 10}},
      {"move down", dragEvents(2, 100, 50, 100, 60), {0, 0, 10 + 0.1 * r * a}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mCamera->setWorldFrame(OvMat4<double>());
    mCamera->setPosition(OvVec3<double>(0, 0, 10));
    // A new trackball each time: a touch survives the press of the next drag.
    mTrackball->destroy();
    mTrackball = new OvOpenTrackball;
    mTrackball->setView(mView);
    mTrackball->setObject(mCamera);
    mTrackball->setCenter(OvVec3<double>(0, 0, 10));
    for (const OvInputEvent& e : c.events)
      mTrackball->setInputEvent(e);
    EXPECT_NEAR((cameraPosition() - c.eye).getLength(), 0.0, 1e-12);
    const double first = (cameraPosition() - mTrackball->getCenter()).getLength();
    for (const OvInputEvent& e : c.events)
      mTrackball->setInputEvent(e);
    EXPECT_GT((cameraPosition() - mTrackball->getCenter()).getLength(), first);
  }
}

TEST_F(OvCameraManipulatorTest, AFrameThatCannotBeWrittenIsReported)
{
  OvCameraShapeWithFixedFrame* shape = new OvCameraShapeWithFixedFrame;
  shape->mWorld.setTranslation(OvVec3<double>(0, 0, 10));
  mTrackball->setObject(shape);
  EXPECT_EQ(mTrackball->getObject(), shape);
  takeReports();
  EXPECT_FALSE(mTrackball->updateViewpoint());
  EXPECT_EQ(takeReports(), (std::vector<std::string>{"TrackballManipulator: unable to update matrix attribute"}));
  // The manipulator's own copy moves all the same.
  mTrackball->setCenter(OvVec3<double>(0, 0, 0));
  EXPECT_FALSE(drag(1, 0, 50, 100, 50));
  EXPECT_GT((mTrackball->getEye() - OvVec3<double>(0, 0, 10)).getLength(), 1.0);
  EXPECT_EQ(shape->mWorld.getTranslation(), OvVec3<double>(0, 0, 10));
  mTrackball->setObject(nullptr);
  shape->destroy();
}

// A trackball ended by a listener of the camera it moves (the application closing the view
// as its camera announces a new frame, say) stops the step there: a drag and a touch pan each
// end it once, and nothing of it is read after the camera took its frame.
TEST_F(OvCameraManipulatorTest, ATrackballEndedByTheCameraItMovesStopsTheStep)
{
  using OvApplication::Testing::makeTouchEvent;
  class OvEndingListener : public OvFoundation::OvHasSlots
  {
  public:
    void onModified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type, const std::string&,
                    unsigned)
    {
      if (type == OvFoundation::eObjectDestroyed || *mTrackball == nullptr)
        return;
      (*mTrackball)->destroy();
      *mTrackball = nullptr;
      ++mEnds;
    }
    OvOpenTrackball** mTrackball = nullptr;
    int mEnds = 0;
  };
  const struct
  {
    const char* name;
    std::vector<OvInputEvent> events;
  } cases[] = {
      {"a drag",
       {makeInputEvent(OvInputEvent::eEventButtonPressed, 100, 50, 1),
        makeInputEvent(OvInputEvent::eEventMove, 100, 50, 1), makeInputEvent(OvInputEvent::eEventMove, 120, 50, 1)}},
      {"a touch pan",
       {makeTouchEvent(OvInputEvent::eEventTouchBegin, {}),
        makeTouchEvent(OvInputEvent::eEventTouchUpdate, {{100, 50}}),
        makeTouchEvent(OvInputEvent::eEventTouchUpdate, {{120, 50}})}},
      // No event: the framing of a sphere, which writes the camera before it turns it.
      {"a framing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCameraShape* camera = new OvCameraShape;
    camera->mWorld.setTranslation(OvVec3<double>(0, 0, 10));
    if (mTrackball == nullptr) {
      mTrackball = new OvOpenTrackball;
      mTrackball->setView(mView);
    }
    mTrackball->setObject(camera);
    mTrackball->setCenter(OvVec3<double>(0, 0, 0));
    OvEndingListener listener;
    listener.mTrackball = &mTrackball;
    camera->editModifiedSignal().connect(
        OvFoundation::OvSlot4<OvEndingListener, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>(&listener, &OvEndingListener::onModified));
    for (const OvInputEvent& event : c.events)
      if (mTrackball != nullptr)
        mTrackball->setInputEvent(event);
    if (c.events.empty())
      mTrackball->focusPerspective(OvFoundation::OvSphere<double>(OvVec3<double>(5, 0, 0), 1.0));
    EXPECT_EQ(listener.mEnds, 1);
    EXPECT_EQ(mTrackball, nullptr);
    EXPECT_NE(camera->mWorld.getTranslation(), OvVec3<double>(0, 0, 10));
    camera->destroy();
  }
}

// A listener of the camera may copy the trackball while the trackball is writing the camera (to
// keep a second view's manipulator in step, say). The copy takes none of the calls under way:
// ending the copy there leaves the framing going on, and a copy that outlives the event, or
// the trackball it was made from, ends later without touching the calls that have returned.
TEST_F(OvCameraManipulatorTest, ACopyMadeDuringTheTrackballsWriteTakesNoneOfItsCalls)
{
  class OvCopyingListener : public OvFoundation::OvHasSlots
  {
  public:
    void onModified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type, const std::string&,
                    unsigned)
    {
      if (type == OvFoundation::eObjectDestroyed || mCopied)
        return;
      mCopied = true;
      mCopy = new OvOpenTrackball(**mTrackball);
      if (mEndCopy) {
        mCopy->destroy();
        mCopy = nullptr;
      }
      if (mEndOriginal) {
        (*mTrackball)->destroy();
        *mTrackball = nullptr;
      }
    }
    OvOpenTrackball** mTrackball = nullptr;
    bool mEndCopy = false;
    bool mEndOriginal = false;
    bool mCopied = false;
    OvOpenTrackball* mCopy = nullptr;
  };
  const OvFoundation::OvSphere<double> sphere(OvVec3<double>(5, 0, 0), 1.0);
  // The framing as a trackball that nobody copies gives it.
  OvCameraShape* reference = new OvCameraShape;
  reference->mWorld.setTranslation(OvVec3<double>(0, 0, 10));
  mTrackball->setObject(reference);
  mTrackball->focusPerspective(sphere);
  const OvMat4<double> framed = reference->mWorld;
  mTrackball->setObject(nullptr);
  reference->destroy();
  const struct
  {
    const char* name;
    bool endCopy;
    bool endOriginal;
  } cases[] = {
      {"the copy ended at once", true, false},
      {"the copy outliving the framing", false, false},
      {"the copy outliving the trackball it was made from", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCameraShape* camera = new OvCameraShape;
    camera->mWorld.setTranslation(OvVec3<double>(0, 0, 10));
    OvOpenTrackball* trackball = new OvOpenTrackball;
    trackball->setView(mView);
    trackball->setObject(camera);
    OvCopyingListener listener;
    listener.mTrackball = &trackball;
    listener.mEndCopy = c.endCopy;
    listener.mEndOriginal = c.endOriginal;
    camera->editModifiedSignal().connect(
        OvFoundation::OvSlot4<OvCopyingListener, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>(&listener, &OvCopyingListener::onModified));
    // The first write of the framing is its front view: the copy is made there.
    if (trackball != nullptr)
      trackball->focusPerspective(sphere);
    ASSERT_TRUE(listener.mCopied);
    if (!c.endOriginal) {
      EXPECT_EQ(camera->mWorld, framed);
    }
    // The copy drives the camera on its own, then ends.
    if (listener.mCopy != nullptr) {
      const OvVec3<double> before = camera->mWorld.getTranslation();
      listener.mCopy->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, 100, 50, 1));
      listener.mCopy->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, 100, 50, 1));
      EXPECT_TRUE(listener.mCopy->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, 130, 50, 1)));
      EXPECT_NE(camera->mWorld.getTranslation(), before);
      listener.mCopy->destroy();
    }
    // The trackball copied goes on as before.
    if (trackball != nullptr) {
      trackball->focusFront(sphere);
      EXPECT_EQ(camera->mWorld.getTranslation(), OvVec3<double>(5, 0, 1));
      trackball->destroy();
    }
    camera->destroy();
  }
}

// A copy of a trackball, made between events or by a listener of the camera as the trackball
// writes it, lets go of the camera as the camera ends, as the trackball itself does: neither
// reads nor writes the camera after, and both end without touching it.
TEST_F(OvCameraManipulatorTest, ACopyOfATrackballLetsGoOfTheCameraAsTheCameraEnds)
{
  class OvCopyingListener : public OvFoundation::OvHasSlots
  {
  public:
    void onModified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type, const std::string&,
                    unsigned)
    {
      if (type != OvFoundation::eAttributeModified || mCopy != nullptr)
        return;
      mCopy = new OvOpenTrackball(*mTrackball);
    }
    OvOpenTrackball* mTrackball = nullptr;
    OvOpenTrackball* mCopy = nullptr;
  };
  for (const bool duringTheWrite : {false, true}) {
    SCOPED_TRACE(duringTheWrite ? "a copy made as the camera announces its frame" : "a copy made between events");
    OvCameraShape* camera = new OvCameraShape;
    camera->mWorld.setTranslation(OvVec3<double>(0, 0, 10));
    OvOpenTrackball* trackball = new OvOpenTrackball;
    trackball->setView(mView);
    trackball->setObject(camera);
    OvCopyingListener listener;
    listener.mTrackball = trackball;
    if (duringTheWrite) {
      camera->editModifiedSignal().connect(
          OvFoundation::OvSlot4<OvCopyingListener, const OvFoundation::OvObject*,
                                OvFoundation::OvObjectModificationType, const std::string&, unsigned>(
              &listener, &OvCopyingListener::onModified));
      trackball->focusFront(OvFoundation::OvSphere<double>(OvVec3<double>(5, 0, 0), 1.0));
    } else {
      listener.mCopy = new OvOpenTrackball(*trackball);
    }
    OvOpenTrackball* copy = listener.mCopy;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getObject(), camera);
    camera->destroy();
    EXPECT_EQ(trackball->getObject(), nullptr);
    ASSERT_EQ(copy->getObject(), nullptr);
    EXPECT_FALSE(copy->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, 100, 50, 1)));
    copy->destroy();
    trackball->destroy();
  }
}

} // namespace OvCameraManipulatorTestCases
