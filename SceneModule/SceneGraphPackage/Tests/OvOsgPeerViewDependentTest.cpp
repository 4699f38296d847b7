// The nodes whose answer depends on the view, set beside OpenSceneGraph's for the same scene
// and camera: billboards, the pixel-size vector, levels of detail and the world frames of
// transform hierarchies.
//
// Its matrices act on row vectors: element (r, c) here is element (c, r) there, and a product
// A·B here is B·A there. Its view matrix (lookAt) carries the world into the eye, the inverse
// of a viewpoint's matrix. Where the two differ by convention, the rows say how:
// - a screen-aligned billboard takes the camera's orientation; OpenSceneGraph's POINT_ROT_EYE
//   turns the normal towards the eye point. They agree for a shape on the line of sight.
// - a level-of-detail group's camera distance is the distance to the bound's centre less the
//   bound's radius; OpenSceneGraph's LOD measures to the centre.
// - our level bands and decorator ranges hold their upper end; OpenSceneGraph's ranges hold
//   their lower end and not their upper one.
// - an LOD decorator measures the depth of its centre along the viewing direction,
//   OpenSceneGraph the distance from the eye: the rows keep the centre on the line of sight.
// - a transform's centre is the pivot it scales and turns about and stays in place, where a
//   PositionAttitudeTransform moves its pivot onto its position.
#include "OvLODTestSupport.h"
#include "OvShapeModifierFixture.h"

#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "MathPackage/OvQuat.h"

#include <gtest/gtest.h>

#ifdef OV_TEST_WITH_OSG
#include <osg/Billboard>
#include <osg/CullingSet>
#include <osg/LOD>
#include <osg/MatrixTransform>
#include <osg/PositionAttitudeTransform>
#include <osg/Viewport>
#include <osgUtil/CullVisitor>
#endif

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerViewDependentTestCases {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerViewDependentTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvMat4;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;

const double cPi = 3.14159265358979323846;

osg::Matrixd toOsg(const OvMat4<double>& m)
{
  osg::Matrixd o;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      o(c, r) = m(r, c);
  return o;
}

osg::Vec3d toOsg(const OvVec3<double>& v)
{
  return osg::Vec3d(v.x, v.y, v.z);
}

// A turn about a unit axis (ours takes the axis as it is given).
OvQuat<double> turn(OvVec3<double> axis, double angle)
{
  axis.normalize();
  return OvQuat<double>(axis, angle);
}

::testing::AssertionResult matricesAgree(const OvMat4<double>& ours, const osg::Matrixd& theirs, double tolerance)
{
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c) {
      const double scale = std::max({1.0, std::fabs(ours(r, c)), std::fabs(theirs(c, r))});
      if (!(std::fabs(ours(r, c) - theirs(c, r)) <= tolerance * scale))
        return ::testing::AssertionFailure()
               << "element (" << r << ", " << c << "): ours " << ours(r, c) << ", OpenSceneGraph's " << theirs(c, r);
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult relativelyNear(double ours, double theirs, double tolerance)
{
  if (std::fabs(ours - theirs) <= tolerance * std::max(std::fabs(ours), std::fabs(theirs)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "ours " << ours << ", OpenSceneGraph's " << theirs;
}

// A camera as both sides are given it.
struct Camera
{
  OvVec3<double> eye, target, up;
  double fovYDegrees;
  uint32_t width, height;
};

void placeCamera(OvGraphics::OvView& view, const Camera& camera)
{
  view.editViewport().setWidth(camera.width);
  view.editViewport().setHeight(camera.height);
  view.editProjection().setPerspective(camera.fovYDegrees * cPi / 180.0, double(camera.width) / camera.height, 0.5,
                                       5000.0);
  view.editViewpoint().lookAt(camera.eye, camera.target, camera.up);
}

// OpenSceneGraph's cull traversal, set up with the view's viewport, projection and viewing
// matrix as its camera would set it up.
osg::ref_ptr<osgUtil::CullVisitor> cullVisitorFor(const OvGraphics::OvView& view)
{
  osg::ref_ptr<osgUtil::CullVisitor> visitor = new osgUtil::CullVisitor;
  visitor->pushViewport(new osg::Viewport(0, 0, view.getViewport().getWidth(), view.getViewport().getHeight()));
  visitor->pushProjectionMatrix(new osg::RefMatrix(toOsg(view.getProjection().getMatrix())));
  visitor->pushModelViewMatrix(new osg::RefMatrix(toOsg(view.getViewpoint().getInverseMatrix())),
                               osg::Transform::ABSOLUTE_RF);
  return visitor;
}

// A leaf of OpenSceneGraph's scene that writes its name into a log when the cull traversal
// reaches it.
struct CullRecorder : osg::NodeCallback
{
  CullRecorder(std::string& log, const std::string& name)
    : mLog(log)
    , mName(name)
  {
  }
  void operator()(osg::Node*, osg::NodeVisitor*) override { mLog += mName + " "; }
  std::string& mLog;
  std::string mName;
};

osg::Node* recordingLeaf(std::string& log, const std::string& name)
{
  osg::Node* leaf = new osg::Node;
  leaf->setCullingActive(false);
  leaf->setCullCallback(new CullRecorder(log, name));
  return leaf;
}

// ---------------------------------------------------------------------------------------------
// Billboards

class OvOsgPeerBillboardTest : public OvShapeModifierFixture
{
protected:
  void SetUp() override
  {
    OvShapeModifierFixture::SetUp();
    mGeometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1.0f, 1.0f, -1.0f, 1.0f, {255, 0, 0, 255}), ~0u);
    mModifier = new OvBillboardModifier;
    mModifier->setReference(&mCommand);
  }
  void TearDown() override
  {
    mModifier->destroy();
    OvShapeModifierFixture::TearDown();
  }
  OvBillboardModifier* mModifier = nullptr;
};

// The world frame OpenSceneGraph gives a billboard drawn at the origin of a parent frame.
osg::Matrixd osgBillboardFrame(osg::Billboard::Mode mode, const osg::Vec3& axis, const osg::Vec3& normal,
                               const osg::Matrixd& parent, const Camera& camera)
{
  osg::ref_ptr<osg::Billboard> billboard = new osg::Billboard;
  billboard->setMode(mode);
  billboard->setAxis(axis);
  billboard->setNormal(normal);
  const osg::Matrixd view = osg::Matrixd::lookAt(toOsg(camera.eye), toOsg(camera.target), toOsg(camera.up));
  osg::Matrixd modelView = parent * view;
  const osg::Vec3d eyeLocal = toOsg(camera.eye) * osg::Matrixd::inverse(parent);
  billboard->computeMatrix(modelView, eyeLocal, osg::Vec3(0.0f, 0.0f, 0.0f));
  return modelView * osg::Matrixd::inverse(view);
}

TEST_F(OvOsgPeerBillboardTest, TheFrameOfATurnedShapeIsOpenSceneGraphs)
{
  // Our Y axis turns the local +Z towards the eye: OpenSceneGraph's axial rotation about Y
  // with the normal +Z. Our Z axis turns the local -Y: its axial rotation about Z with its
  // default normal -Y. Screen alignment is its rotation to the eye with the normal +Z, for a
  // shape on the line of sight.
  struct Row
  {
    const char* name;
    unsigned axis;
    OvVec3<double> position;
    OvVec3<double> turnAxis; // the shape's own turn, before the billboard's
    double turnDegrees;
    Camera camera;
  };
  const Camera side = {{5, 2, 1}, {0, 0, 0}, {0, 0, 1}, 45, 640, 480};
  const Camera high = {{-3, 40, -7}, {2, 0, 3}, {0, 1, 0}, 60, 320, 240};
  const Camera behind = {{0.5, -1, -30}, {0.5, -1, 0}, {1, 1, 0}, 30, 800, 600};
  const Row rows[] = {
      {"Y axis, camera to the side", OvBillboardModifier::eAxisY, {0, 0, 0}, {0, 0, 1}, 0, side},
      {"Y axis, camera high above", OvBillboardModifier::eAxisY, {2, 0, 3}, {0, 0, 1}, 0, high},
      {"Y axis, camera behind", OvBillboardModifier::eAxisY, {0.5, -1, 0}, {0, 0, 1}, 0, behind},
      {"Y axis, tilted shape", OvBillboardModifier::eAxisY, {1, 1, 0}, {1, 0, 1}, 35, side},
      {"Z axis, camera to the side", OvBillboardModifier::eAxisZ, {0, 0, 0}, {0, 0, 1}, 0, side},
      {"Z axis, camera high above", OvBillboardModifier::eAxisZ, {2, 0, 3}, {0, 0, 1}, 0, high},
      {"Z axis, turned shape", OvBillboardModifier::eAxisZ, {-4, 2, 1}, {0, 1, 1}, -70, behind},
      {"screen, shape at the target", OvBillboardModifier::eScreenAligned, {0, 0, 0}, {0, 0, 1}, 0, side},
      {"screen, shape before the target", OvBillboardModifier::eScreenAligned, {1, 8, 1}, {1, 0, 0}, 0, high},
      {"screen, turned shape on the line of sight",
       OvBillboardModifier::eScreenAligned,
       {0.5, -1, -10},
       {1, 2, 3},
       50,
       behind},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    placeCamera(*mView, row.camera);
    OvMat4<double> frame;
    frame.setTranslationRotationScale(row.position, turn(row.turnAxis, row.turnDegrees * cPi / 180.0),
                                      OvVec3<double>(1, 1, 1));
    mTransform->setMatrix(frame);
    mModifier->setAxisOfRotation(static_cast<OvBillboardModifier::OvRotationAxis>(row.axis));
    ASSERT_EQ(mModifier->evaluateModified(&mContext), &mCommand);

    osg::Billboard::Mode mode = osg::Billboard::AXIAL_ROT;
    osg::Vec3 axis(0, 0, 1), normal(0, -1, 0);
    if (row.axis == OvBillboardModifier::eAxisY) {
      axis = osg::Vec3(0, 1, 0);
      normal = osg::Vec3(0, 0, 1);
    } else if (row.axis == OvBillboardModifier::eScreenAligned) {
      mode = osg::Billboard::POINT_ROT_EYE;
      normal = osg::Vec3(0, 0, 1);
    }
    EXPECT_TRUE(
        matricesAgree(mTransform->getMatrix(), osgBillboardFrame(mode, axis, normal, toOsg(frame), row.camera), 1e-5));
  }
}

TEST_F(OvOsgPeerBillboardTest, AScreenAlignedShapeOffTheLineOfSightStaysParallelToTheScreen)
{
  // Away from the line of sight OpenSceneGraph turns the normal to the eye point; ours keeps
  // the camera's own orientation, so that every shape of a screen-aligned set faces the same
  // way whatever its place on the screen.
  const Camera camera = {{0, 0, 20}, {0, 0, 0}, {0, 1, 0}, 60, 640, 480};
  placeCamera(*mView, camera);
  const OvVec3<double> position(6, -3, 0);
  OvMat4<double> frame;
  frame.setTranslation(position);
  mTransform->setMatrix(frame);
  mModifier->setAxisOfRotation(OvBillboardModifier::eScreenAligned);
  ASSERT_EQ(mModifier->evaluateModified(&mContext), &mCommand);
  OvMat4<double> expected = mView->getViewpoint().getMatrix();
  expected.setTranslation(position);
  EXPECT_TRUE(matricesAgree(mTransform->getMatrix(), toOsg(expected), 1e-12));

  const osg::Matrixd theirs =
      osgBillboardFrame(osg::Billboard::POINT_ROT_EYE, osg::Vec3(0, 0, 1), osg::Vec3(0, 0, 1), toOsg(frame), camera);
  osg::Vec3d towardsEye = toOsg(camera.eye - position);
  towardsEye.normalize();
  const osg::Vec3d theirNormal(theirs(2, 0), theirs(2, 1), theirs(2, 2));
  EXPECT_NEAR((theirNormal - towardsEye).length(), 0.0, 1e-5);
}

// ---------------------------------------------------------------------------------------------
// The pixel-size vector and the pixel size of a sphere

TEST(OvOsgPeerPixelSizeTest, TheVectorAndTheSizeOfASphereAreOpenSceneGraphs)
{
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->addReference();
  struct Row
  {
    const char* name;
    Camera camera;
    OvVec3<double> sphereCentre;
    double radius;
  };
  const Row rows[] = {
      {"looking down -z", {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 60, 400, 300}, {0, 0, 0}, 3},
      {"wide screen, sphere off the axis", {{4, -2, 7}, {0, 1, 0}, {0, 0, 1}, 45, 1920, 1080}, {2, 2, 1}, 0.25},
      {"tall viewport, narrow field", {{-50, 20, 5}, {10, 0, 0}, {0, 0, 1}, 10, 300, 900}, {12, -1, 2}, 4},
      {"far away", {{0, 3000, 0}, {0, 0, 0}, {0, 0, 1}, 90, 640, 480}, {5, 5, 5}, 40},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    placeCamera(*view, row.camera);
    float ours[4];
    OvNodeRendererContext::evaluatePixelSizeVector(ours, *view);
    osg::ref_ptr<osg::Viewport> viewport = new osg::Viewport(0, 0, row.camera.width, row.camera.height);
    const osg::Vec4 theirs = osg::CullingSet::computePixelSizeVector(
        *viewport, toOsg(view->getProjection().getMatrix()), toOsg(view->getViewpoint().getInverseMatrix()));
    const double scale =
        std::max({std::fabs(theirs[0]), std::fabs(theirs[1]), std::fabs(theirs[2]), std::fabs(theirs[3])});
    for (unsigned i = 0; i < 4; ++i)
      EXPECT_NEAR(ours[i], theirs[i], 1e-5 * scale) << "element " << i;

    OvNodeRendererContext context;
    context.setPixelSizeVector(ours);
    osg::CullingSet culling;
    culling.setPixelSizeVector(theirs);
    EXPECT_TRUE(relativelyNear(context.getPixelSize(row.sphereCentre, row.radius),
                               culling.pixelSize(toOsg(row.sphereCentre), float(row.radius)), 1e-5));
  }
  view->removeReference();
  view->destroy();
}

// ---------------------------------------------------------------------------------------------
// Level-of-detail groups

// Where a row puts the border between level 0 and level 1: above the measured value, on it
// or below it.
enum class Border
{
  eAbove,
  eOn,
  eBelow
};

float placeBorder(float measured, Border border)
{
  switch (border) {
  case Border::eAbove:
    return std::nextafter(measured, FLT_MAX);
  case Border::eBelow:
    return std::nextafter(measured, 0.0f);
  case Border::eOn:
    break;
  }
  return measured;
}

class OvOsgPeerLODGroupTest : public OvLODFixture
{
protected:
  void SetUp() override
  {
    OvLODFixture::SetUp();
    mView = OvGraphics::OvView::create();
    mView->addReference();
    mPipe->editContext().setReferenceView(mView);
  }
  void TearDown() override
  {
    drawThrough(mPass);
    for (OvScenePass* pass : mPasses)
      pass->destroy();
    mPipe->editContext().setReferenceView(nullptr);
    mView->removeReference();
    mView->destroy();
    OvLODFixture::TearDown();
  }
  // The level our group shows in the first frame of a view of its own.
  std::string ourLevel(const std::vector<float>& thresholds)
  {
    mLOD->removeAllLevels();
    for (float threshold : thresholds)
      mLOD->insertLevel(threshold, ~0u);
    mPasses.push_back(OvScenePass::cast(OvFoundation::OvObject::create("OvScenePass")));
    // A pass measures pixels by its own view: the row's view is put back.
    float vector[4];
    mContext.getPixelSizeVector(vector);
    drawThrough(mPasses.back());
    mContext.setPixelSizeVector(vector);
    return describe(frame(0.0));
  }

  OvGraphics::OvView* mView = nullptr;
  std::vector<OvScenePass*> mPasses;
};

TEST_F(OvOsgPeerLODGroupTest, TheLevelChosenAroundEachBorderIsOpenSceneGraphsAfterConverting)
{
  const OvFoundation::OvVolume<double>& bound = mLOD->getBound();
  const OvVec3<double> centre = bound.getCenter();
  const double radius = bound.getRadius();
  struct Row
  {
    const char* name;
    OvLODGroupDecorator::OvLODMode mode;
    Camera camera;
  };
  const Row rows[] = {
      {"camera distance, along an axis",
       OvLODGroupDecorator::eDistanceToCamera,
       {centre + OvVec3<double>(0, 0, 40), centre, {0, 1, 0}, 60, 400, 300}},
      {"camera distance, off the axes",
       OvLODGroupDecorator::eDistanceToCamera,
       {centre + OvVec3<double>(3.25, -7.5, 11.125), centre, {0, 0, 1}, 45, 640, 480}},
      {"camera distance, looking past the group",
       OvLODGroupDecorator::eDistanceToCamera,
       {centre + OvVec3<double>(-120, 35, 8), centre + OvVec3<double>(0, 30, 0), {0, 0, 1}, 30, 800, 600}},
      {"pixel size, along an axis",
       OvLODGroupDecorator::ePixelSize,
       {centre + OvVec3<double>(0, 0, 40), centre, {0, 1, 0}, 60, 400, 300}},
      {"pixel size, off the axes",
       OvLODGroupDecorator::ePixelSize,
       {centre + OvVec3<double>(3.25, -7.5, 11.125), centre, {0, 0, 1}, 45, 640, 480}},
      {"pixel size, wide screen far away",
       OvLODGroupDecorator::ePixelSize,
       {centre + OvVec3<double>(-900, 350, 80), centre + OvVec3<double>(0, 30, 0), {0, 0, 1}, 20, 1920, 1080}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    placeCamera(*mView, row.camera);
    float vector[4];
    OvNodeRendererContext::evaluatePixelSizeVector(vector, *mView);
    mContext.setPixelSizeVector(vector);
    mLOD->setMode(row.mode);
    const bool byDistance = row.mode == OvLODGroupDecorator::eDistanceToCamera;

    std::string log;
    osg::ref_ptr<osg::LOD> lod = new osg::LOD;
    lod->setCenterMode(osg::LOD::USER_DEFINED_CENTER);
    lod->setCenter(toOsg(centre));
    lod->setRadius(radius);
    lod->setRangeMode(byDistance ? osg::LOD::DISTANCE_FROM_EYE_POINT : osg::LOD::PIXEL_SIZE_ON_SCREEN);
    for (const char* name : {"L0", "L1", "L2"})
      lod->addChild(recordingLeaf(log, name));
    osg::ref_ptr<osgUtil::CullVisitor> visitor = cullVisitorFor(*mView);

    const float ours = OvLODSwitcher::measure(*mLOD, mContext, false);
    const float theirs = byDistance ? visitor->getDistanceToViewPoint(lod->getCenter(), true)
                                    : visitor->clampedPixelSize(lod->getBound());
    // Our distance is OpenSceneGraph's less the radius.
    EXPECT_TRUE(relativelyNear(ours, byDistance ? theirs - radius : theirs, 1e-5));

    struct Case
    {
      Border border;
      const char* ours;
      const char* theirs;
    };
    // On the border our level 0 keeps the value, OpenSceneGraph's level 1 takes it.
    const Case cases[] = {
        {Border::eAbove, "L0:0@1 ", "L0 "}, {Border::eOn, "L0:0@1 ", "L1 "}, {Border::eBelow, "L1:0@1 ", "L1 "}};
    for (const Case& c : cases) {
      SCOPED_TRACE(int(c.border));
      EXPECT_EQ(ourLevel({placeBorder(ours, c.border), FLT_MAX, FLT_MAX}), c.ours);
      lod->setRange(0, 0.0f, placeBorder(theirs, c.border));
      lod->setRange(1, placeBorder(theirs, c.border), FLT_MAX);
      lod->setRange(2, FLT_MAX, FLT_MAX);
      log.clear();
      lod->accept(*visitor);
      EXPECT_EQ(log, c.theirs);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Level-of-detail decorators: one range per node, so that ranges may leave gaps and overlap

class OvOsgPeerLODDecoratorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mPipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
    mContext.setGraphicsPipe(mPipe);
    mView = OvGraphics::OvView::create();
    mView->addReference();
    mPipe->editContext().setReferenceView(mView);
    mParent = OvTransformNode::create();
  }
  void TearDown() override
  {
    mParent->destroy();
    mPipe->editContext().setReferenceView(nullptr);
    mView->removeReference();
    mView->destroy();
    mContext.setGraphicsPipe(nullptr);
  }

  OvGraphics::OvGraphicsPipe* mPipe = nullptr;
  OvGraphics::OvView* mView = nullptr;
  OvNodeRendererContext mContext;
  OvTransformNode* mParent = nullptr;
};

TEST_F(OvOsgPeerLODDecoratorTest, TheNodesShownForEachDistanceAreOpenSceneGraphsChildren)
{
  struct Range
  {
    const char* name;
    double lower, upper;
  };
  // "near" and "middle" overlap over [5, 10]; nothing is shown between 15 and 20.
  const Range ranges[] = {{"near", 0, 10}, {"middle", 5, 15}, {"far", 20, 30}, {"all", 0, 1000}};
  // A parent turned and moved; the centre of every range in the parent's frame.
  const OvVec3<double> centre(1, -2, 0.5);
  OvMat4<double> parentFrame;
  parentFrame.setTranslationRotationScale(OvVec3<double>(10, 4, -3), turn(OvVec3<double>(1, 1, 0), 0.7),
                                          OvVec3<double>(1, 1, 1));
  mParent->setLocalFrame(parentFrame);
  std::vector<OvLODDecorator*> ours;
  std::string log;
  osg::ref_ptr<osg::MatrixTransform> theirParent = new osg::MatrixTransform(toOsg(parentFrame));
  osg::ref_ptr<osg::LOD> theirs = new osg::LOD;
  theirs->setCenterMode(osg::LOD::USER_DEFINED_CENTER);
  theirs->setCenter(toOsg(centre));
  theirs->setRadius(1.0);
  theirParent->addChild(theirs);
  for (const Range& range : ranges) {
    OvBoxNode* leaf = OvBoxNode::create(centre, 1.0);
    mParent->insertChild(leaf, ~0u);
    OvLODDecorator* decorator = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), leaf));
    ASSERT_NE(decorator, nullptr);
    decorator->setCenter(centre);
    decorator->setRange(OvFoundation::OvVec2<double>(range.lower, range.upper));
    ours.push_back(decorator);
    theirs->addChild(recordingLeaf(log, range.name), float(range.lower), float(range.upper));
  }
  OvVec3<double> worldCentre;
  parentFrame.transformPoint(centre, worldCentre);

  // The eye on a line through the centre, at distances on, around and between the ends.
  const struct
  {
    double distance;
    const char* ours;
    const char* theirs;
  } rows[] = {
      {2.5, "near all ", "near all "},
      {5, "near middle all ", "near middle all "},
      {7.5, "near middle all ", "near middle all "},
      {10, "near middle all ", "middle all "},
      {10.25, "middle all ", "middle all "},
      {15, "middle all ", "all "},
      {17.5, "all ", "all "},
      {20, "far all ", "far all "},
      {30, "far all ", "all "},
      {30.25, "all ", "all "},
      {999.5, "all ", "all "},
      {1000.5, "", ""},
  };
  const OvVec3<double> direction = OvVec3<double>(2, 3, 6) * (1.0 / 7.0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.distance);
    placeCamera(*mView, {worldCentre + direction * row.distance, worldCentre, {0, 0, 1}, 60, 640, 480});
    std::string shown;
    for (unsigned i = 0; i < ours.size(); ++i)
      if (ours[i]->isActive(mContext))
        shown += std::string(ranges[i].name) + " ";
    EXPECT_EQ(shown, row.ours);
    log.clear();
    theirParent->accept(*cullVisitorFor(*mView));
    EXPECT_EQ(log, row.theirs);
  }
}

// ---------------------------------------------------------------------------------------------
// World frames of transform hierarchies

// A transform's components: position, orientation (axis and angle in radians), scale and
// the centre it scales and turns about.
struct Components
{
  OvVec3<double> position;
  OvVec3<double> axis;
  double angle;
  OvVec3<double> scale;
  OvVec3<double> centre;
};

// The same transform as OpenSceneGraph's: the pivot goes onto the position there, and stays
// in place here, so its position is ours moved by the centre.
osg::PositionAttitudeTransform* osgTransform(const Components& c)
{
  osg::PositionAttitudeTransform* transform = new osg::PositionAttitudeTransform;
  transform->setPosition(toOsg(c.position + c.centre));
  transform->setAttitude(osg::Quat(c.angle, toOsg(c.axis)));
  transform->setScale(toOsg(c.scale));
  transform->setPivotPoint(toOsg(c.centre));
  return transform;
}

OvTransformNode* ourTransform(const Components& c)
{
  OvTransformNode* transform = OvTransformNode::create();
  transform->setCenter(c.centre);
  transform->setPosition(c.position);
  transform->setOrientation(turn(c.axis, c.angle));
  transform->setScale(c.scale);
  return transform;
}

TEST(OvOsgPeerTransformTest, TheWorldFramesOfAHierarchyAreOpenSceneGraphs)
{
  // Each row is a chain, root first; a row of a plain matrix stands for a MatrixTransform.
  struct Link
  {
    bool byMatrix;
    Components components;
  };
  const Components none = {{0, 0, 0}, {0, 0, 1}, 0, {1, 1, 1}, {0, 0, 0}};
  const Components moved = {{3, -2, 7}, {0, 0, 1}, 0, {1, 1, 1}, {0, 0, 0}};
  const Components turned = {{0, 0, 0}, {0, 1, 0}, cPi / 3, {1, 1, 1}, {0, 0, 0}};
  const Components pivoted = {{1, 2, 3}, {1, 1, 1}, 1.1, {1, 1, 1}, {4, -5, 0.5}};
  const Components scaled = {{0, 0, 0}, {0, 0, 1}, 0, {2, 0.5, 3}, {0, 0, 0}};
  const Components everything = {{-6, 0.25, 9}, {-1, 2, 0.5}, -2.4, {0.75, 1.5, 2.5}, {2, 1, -3}};
  const Components mirrored = {{1, 1, 1}, {0, 0, 1}, 0.3, {-1, 1, 1}, {0.5, 0, 0}};
  const struct
  {
    const char* name;
    std::vector<Link> chain;
  } rows[] = {
      {"one identity", {{false, none}}},
      {"moved, then turned", {{false, moved}, {false, turned}}},
      {"turned, then moved", {{false, turned}, {false, moved}}},
      {"turned about a pivot", {{false, pivoted}}},
      {"scaled under a pivoted turn", {{false, pivoted}, {false, scaled}}},
      {"every component at once", {{false, everything}}},
      {"a matrix between two transforms", {{false, everything}, {true, pivoted}, {false, scaled}}},
      {"four deep with a mirror", {{false, moved}, {true, everything}, {false, mirrored}, {false, pivoted}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<OvTransformNode*> ours;
    osg::NodePath path;
    osg::ref_ptr<osg::Group> theirRoot;
    for (const Link& link : row.chain) {
      OvTransformNode* our = ourTransform(link.components);
      osg::Transform* their = osgTransform(link.components);
      if (link.byMatrix) {
        // The matrix form of the same transform.
        OvMat4<double> local = our->getLocalFrame();
        our->setLocalFrame(local);
        osg::Matrixd matrix;
        their->computeLocalToWorldMatrix(matrix, nullptr);
        osg::ref_ptr<osg::Transform> pat = their;
        their = new osg::MatrixTransform(matrix);
      }
      if (ours.empty())
        theirRoot = their;
      else {
        ASSERT_TRUE(ours.back()->insertChild(our, ~0u));
        path.back()->asGroup()->addChild(their);
      }
      ours.push_back(our);
      path.push_back(their);
    }
    for (size_t depth = 1; depth <= ours.size(); ++depth) {
      SCOPED_TRACE(depth);
      const osg::NodePath head(path.begin(), path.begin() + depth);
      EXPECT_TRUE(matricesAgree(ours[depth - 1]->getWorldFrame(), osg::computeLocalToWorld(head), 1e-12));
    }
    ours.front()->destroy();
  }
}

#endif

} // namespace OvOsgPeerViewDependentTestCases
