/*
 * Renders views into an off-screen OpenGL context, then reads the state back and counts the calls
 * made. The device's transform section remembers which viewport, viewpoint, projection and clip
 * planes it last sent, and filters out what has not changed. A first render therefore brings
 * OpenGL and that memory into step, and only then is the counter installed, so that the counts
 * cover a single later change. Reading OpenGL back beside the counts shows that a filtered call
 * was really not needed.
 */
#include "GraphicsPackage/Tests/OvGLCallCounter.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ViewPackage/OvView.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvViewTransformTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvMat4;
using OvFoundation::OvPlane;
using OvFoundation::OvVec3;

namespace {

// Needs the device's context to be current, which SetUp sees to. The 16 values come column by
// column, so the translation sits at elements 12 to 14.
std::array<GLfloat, 16> readMatrix(GLenum name)
{
  std::array<GLfloat, 16> values{};
  glGetFloatv(name, values.data());
  return values;
}

// The tolerance is relative with a floor of 1e-6: about 8e-5 for an element of 80, and 1e-6 for a
// null one. OpenGL gives the matrix back in floats while the expected one is in doubles. Both are
// compared in storage order, without transposing.
void expectMatrix(const OvMat4<double>& expected, const std::array<GLfloat, 16>& actual)
{
  for (unsigned k = 0; k < 16; ++k)
    EXPECT_NEAR(actual[k], expected.getValue()[k], 1e-6 * (1.0 + std::fabs(expected.getValue()[k]))) << "element " << k;
}

std::vector<GLint> readViewport()
{
  GLint rectangle[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, rectangle);
  return std::vector<GLint>(rectangle, rectangle + 4);
}

// A 32 x 32 off-screen device and a view set up away from every default.
class OvViewTransformTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mDevice = std::make_unique<OvOffScreenDevice>(OvPlatform::eEGL, makeFormat(32, 32));
    // If there is no device, the set-up ends here and mView stays null, which is why TearDown
    // looks before releasing it.
    ASSERT_NE(mDevice->get(), nullptr);
    mDevice->makeCurrent();
    mView = OvView::create();
    mView->addReference();
    // Each value differs from the defaults (0, 0, 640, 480 and depths 0 to 1), so a call that was
    // not sent shows up when the state is read back.
    OvViewport& viewport = mView->editViewport();
    viewport.setPositionX(2);
    viewport.setPositionY(3);
    viewport.setWidth(20);
    viewport.setHeight(10);
    viewport.setMinimumZ(0.125f);
    viewport.setMaximumZ(0.5f);
    mView->editViewpoint().lookAt({3.0, 4.0, -2.0}, {-1.0, 0.5, 6.0}, {0.0, 1.0, 0.0});
    // The sides are unequal (-0.3 and 0.5, -0.2 and 0.25), so the matrix has off-centre terms and
    // a transposed or mirrored one cannot pass.
    mView->editProjection().setPerspectiveFrustum(-0.3, 0.5, -0.2, 0.25, 0.5, 80.0);
  }
  // The order matters. The counter is taken off first, then the view goes while the device still
  // exists, because ending a rendered view makes the device send its defaults at once, and that
  // needs the context. The device goes last.
  void TearDown() override
  {
    mCounter.uninstall();
    if (mView != nullptr) {
      mView->removeReference();
      mView->destroy(true);
    }
    mDevice.reset();
  }
  OvGraphicsDevice& device() { return *mDevice->get(); }
  OvTransformSection& section() { return device().editTransformSection(); }

  std::unique_ptr<OvOffScreenDevice> mDevice;
  OvView* mView = nullptr;
  OvGLCallCounter mCounter;
};

TEST_F(OvViewTransformTest, ARenderedViewLeavesOpenGLAndTheSectionAsTheViewSays)
{
  mView->render(device());
  // The order is x, y, width, height, as OpenGL returns them.
  EXPECT_EQ(readViewport(), (std::vector<GLint>{2, 3, 20, 10}));
  GLfloat range[2] = {0.0f, 0.0f};
  glGetFloatv(GL_DEPTH_RANGE, range);
  EXPECT_EQ(range[0], 0.125f);
  EXPECT_EQ(range[1], 0.5f);
  expectMatrix(mView->getProjection().getMatrix(), readMatrix(GL_PROJECTION_MATRIX));
  expectMatrix(mView->getViewpoint().getInverseMatrix(), readMatrix(GL_MODELVIEW_MATRIX));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  // The model-view mode is left current after a render. Later loads of the view or of a transform
  // rely on it and do not set the mode again.
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(section().getFrameSpace(), OvTransformSection::eModelViewSpace);

  // The section's cached state is the view's.
  EXPECT_EQ(device().getViewport(), &mView->getViewport());
  EXPECT_EQ(device().getViewpoint(), &mView->getViewpoint());
  EXPECT_EQ(device().getProjection(), &mView->getProjection());
  // Addresses are compared, not values: the section refers to the view's own projection matrix and
  // holds no copy of it.
  EXPECT_EQ(&section().getProjectionMatrix(), &mView->getProjection().getMatrix());
  // The section keeps its model-view matrix in floats. Rounding the expected matrix in the same
  // way first allows an exact comparison.
  const OvMat4<float> inverse(mView->getViewpoint().getInverseMatrix());
  for (unsigned k = 0; k < 16; ++k)
    EXPECT_EQ(section().getModelViewMatrix().getValue()[k], inverse.getValue()[k]) << k;

  // A transform is loaded under the view's viewpoint.
  OvTransform* transform = OvTransform::create();
  transform->addReference();
  OvMat4<double> model;
  model(0, 3) = 1.5;
  model(2, 3) = -4.0;
  transform->setMatrix(model);
  device().setTransform(*transform);
  // The view's inverse stands on the left: a point goes through the model matrix first and then
  // into the camera's frame.
  expectMatrix(mView->getViewpoint().getInverseMatrix() * model, readMatrix(GL_MODELVIEW_MATRIX));
  transform->removeReference();
  // The transform is ended while it is still the device's current one. The device must drop it and
  // reload, leaving only the view's inverse in the model-view matrix.
  transform->destroy(true);
  SCOPED_TRACE("a destroyed transform gives way to the identity at once");
  expectMatrix(mView->getViewpoint().getInverseMatrix(), readMatrix(GL_MODELVIEW_MATRIX));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// What each change of a rendered view costs: only the calls of the part that changed.
TEST_F(OvViewTransformTest, ARenderSendsOnlyWhatChanged)
{
  // Sends everything once, uncounted. Without it the first row would be charged for the whole
  // state instead of for nothing.
  mView->render(device());
  mCounter.install();
  struct Row
  {
    const char* name;
    std::function<void(OvView&)> change;
    uint64_t matrixModes, matrixLoads, viewports, depthRanges;
  };
  // A viewpoint costs one load, as the model-view mode is already current. A projection costs two
  // mode changes, there and back, around its load. Viewport and depth range share one version, so
  // a new width sends both. The filter goes by version: editMatrix without a write still costs a
  // load. The rows run in turn on the same view, each starting from the state the previous one
  // left.
  const std::vector<Row> rows = {
      {"Nothing", [](OvView&) {}, 0, 0, 0, 0},
      {"Viewpoint",
       [](OvView& v) {
         v.editViewpoint().lookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
       },
       0, 1, 0, 0},
      {"ViewpointVersionOnly", [](OvView& v) { v.editViewpoint().editMatrix(); }, 0, 1, 0, 0},
      {"Projection", [](OvView& v) { v.editProjection().setFar(40.0); }, 2, 1, 0, 0},
      {"ProjectionSetDirectly", [](OvView& v) { v.editProjection().setMatrix(OvMat4<double>()); }, 2, 1, 0, 0},
      {"Viewport", [](OvView& v) { v.editViewport().setWidth(16); }, 0, 0, 1, 1},
      {"ViewportCopied", [](OvView& v) { v.setViewport(OvViewport()); }, 0, 0, 1, 1},
      {"AnotherViewpoint",
       [](OvView& v) {
         OvViewpoint* other = OvViewpoint::create();
         v.setViewpoint(*other, true);
       },
       0, 1, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.change(*mView);
    // Comes after the change and before the render, so only what the render sends is counted.
    OvGLCallCounter::reset();
    mView->render(device());
    EXPECT_EQ(OvGLCallCounter::getNbCalls("glMatrixMode"), row.matrixModes);
    EXPECT_EQ(OvGLCallCounter::getNbCalls("glLoadMatrixf"), row.matrixLoads);
    EXPECT_EQ(OvGLCallCounter::getNbCalls("glViewport"), row.viewports);
    EXPECT_EQ(OvGLCallCounter::getNbCalls("glDepthRange"), row.depthRanges);
    // The total must equal the sum of the four kinds, so a counted call of some other kind fails
    // the row too.
    EXPECT_EQ(OvGLCallCounter::getNbCalls(), row.matrixModes + row.matrixLoads + row.viewports + row.depthRanges);
    // What OpenGL holds is the view's whatever was filtered.
    expectMatrix(mView->getProjection().getMatrix(), readMatrix(GL_PROJECTION_MATRIX));
    expectMatrix(mView->getViewpoint().getInverseMatrix(), readMatrix(GL_MODELVIEW_MATRIX));
    const OvViewport& viewport = mView->getViewport();
    EXPECT_EQ(readViewport(), (std::vector<GLint>{viewport.getPositionX(), viewport.getPositionY(),
                                                  GLint(viewport.getWidth()), GLint(viewport.getHeight())}));
    OvGLCallCounter::reset();
    mView->render(device());
    EXPECT_EQ(OvGLCallCounter::getNbCalls(), 0u) << "a second render of an unchanged view";
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Clip planes are given in world space and reach OpenGL in eye space; their switches are
// sent only where OpenGL does not hold the state already.
TEST_F(OvViewTransformTest, ClipPlanesReachOpenGLInEyeSpace)
{
  OvMat4<double> camera;
  camera(1, 3) = 5.0; // the camera 5 above the origin
  // setMatrix places the camera in the world, and the view loads the inverse: world points come
  // out 5 lower in eye space.
  mView->editViewpoint().setMatrix(camera);
  mView->render(device());
  ASSERT_GE(device().getNbAPIClipPlanes(), 2u);

  mCounter.install();
  // OpenGL transforms a plane by the model-view matrix current at the call, so the view's matrix
  // alone is put in place between a push and a pop. In world space the coefficients are (0, 1, 0,
  // -2), the last being the distance negated; seen from 5 higher, -2 becomes 3.
  device().setClipPlane(OvPlane<double>(0, 1, 0, 2), 1); // y = 2 in the world
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glClipPlane"), 1u);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glPushMatrix"), 1u);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glPopMatrix"), 1u);
  GLdouble equation[4];
  glGetClipPlane(GL_CLIP_PLANE1, equation);
  // y = 2 in the world is y = -3 in the camera's frame.
  EXPECT_EQ(std::vector<double>(equation, equation + 4), (std::vector<double>{0, 1, 0, 3}));
  {
    SCOPED_TRACE("the model-view matrix is restored");
    expectMatrix(mView->getViewpoint().getInverseMatrix(), readMatrix(GL_MODELVIEW_MATRIX));
  }

  struct Step
  {
    const char* name;
    std::function<void()> call;
    uint64_t enables, disables;
    bool planeOn;
  };
  // A plane is on in OpenGL only while both its own switch and the common one are on. Each switch
  // is remembered while the other is off: PlaneWhileAllOff sends nothing, and AllOn then sends the
  // one glEnable owed. In the last step the common switch comes on but plane 1 was switched off
  // before, so nothing is sent.
  const std::vector<Step> steps = {
      {"PlaneWhileAllOff", [this] { device().enableClipPlane(1); }, 0, 0, false},
      {"AllOn", [this] { device().enableClipPlanes(); }, 1, 0, true},
      {"AllOnAgain", [this] { device().enableClipPlanes(); }, 0, 0, true},
      {"PlaneAgain", [this] { device().enableClipPlane(1); }, 0, 0, true},
      {"PlaneOff", [this] { device().disableClipPlane(1); }, 0, 1, false},
      {"PlaneOn", [this] { device().enableClipPlane(1); }, 1, 0, true},
      {"AllOff", [this] { device().disableClipPlanes(); }, 0, 1, false},
      {"PlaneOffWhileAllOff", [this] { device().disableClipPlane(1); }, 0, 0, false},
      {"AllOnWithThePlaneOff", [this] { device().enableClipPlanes(); }, 0, 0, false},
  };
  const GLint planes = device().getNbAPIClipPlanes();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    OvGLCallCounter::reset();
    step.call();
    EXPECT_EQ(OvGLCallCounter::getNbCalls("glEnable"), step.enables);
    EXPECT_EQ(OvGLCallCounter::getNbCalls("glDisable"), step.disables);
    EXPECT_EQ(glIsEnabled(GL_CLIP_PLANE1) == GL_TRUE, step.planeOn);
    // The common switch must not turn on planes that were not enabled one by one, so the others
    // are checked after each step.
    for (GLint i = 0; i < planes; ++i)
      if (i != 1) {
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0 + i)) << "plane " << i;
      }
  }

  // After a loss of the context's state everything is sent again.
  device().enableClipPlane(1);
  // These calls go straight to OpenGL, behind the device's back. Its memory now disagrees with the
  // context, and a comparison with that memory would find nothing to send.
  glDisable(GL_CLIP_PLANE1);
  glLoadIdentity();
  GLdouble zero[4] = {0, 0, 0, 0};
  glClipPlane(GL_CLIP_PLANE1, zero);
  glViewport(0, 0, 1, 1);
  // Has to send the whole section without filtering: the switch, the matrices, the viewport and
  // the plane, the latter again in eye space and not as it was given.
  device().synchronizeState(OvGraphicsDevice::eTransformSection);
  EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE1));
  glGetClipPlane(GL_CLIP_PLANE1, equation);
  EXPECT_EQ(std::vector<double>(equation, equation + 4), (std::vector<double>{0, 1, 0, 3}));
  expectMatrix(mView->getViewpoint().getInverseMatrix(), readMatrix(GL_MODELVIEW_MATRIX));
  expectMatrix(mView->getProjection().getMatrix(), readMatrix(GL_PROJECTION_MATRIX));
  EXPECT_EQ(readViewport(), (std::vector<GLint>{2, 3, 20, 10}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// OpenGL holds a clip plane in the eye space of the call that gave it: a plane given in world
// space stays where it was given when the camera moves, or when another view draws.
TEST_F(OvViewTransformTest, ClipPlanesStayInTheWorldWhenTheViewpointChanges)
{
  auto cameraAt = [](double height) {
    OvMat4<double> camera;
    camera(1, 3) = height;
    return camera;
  };
  mView->editViewpoint().setMatrix(cameraAt(5.0));
  mView->render(device());
  ASSERT_GE(device().getNbAPIClipPlanes(), 2u);
  device().setClipPlane(OvPlane<double>(0, 1, 0, 2), 1); // y = 2 in the world
  // Each view has a viewpoint of its own, so rendering them in turn changes the device's viewpoint
  // although neither camera moves in between.
  OvView* other = OvView::create();
  other->addReference();
  other->editViewpoint().setMatrix(cameraAt(-1.0));

  struct Step
  {
    const char* name;
    std::function<void()> call;
    // The plane's equation in OpenGL afterwards, and how often it was sent.
    double distance;
    // One call for one plane given, although the device has at least two. It is 0 where the
    // viewpoint has not changed since the last render.
    uint64_t planeCalls;
  };
  // For a camera at height h the plane y = 2 has the last coefficient h - 2: 8 at 10, and -3 at
  // -1. Returning to the first view sends the plane again although that view did not change,
  // because OpenGL still holds it for the other camera. The steps depend on their order.
  const std::vector<Step> steps = {
      {"the camera moves up to 10",
       [&] {
         mView->editViewpoint().setMatrix(cameraAt(10.0));
         mView->render(device());
       },
       8.0, 1},
      {"the same view again", [&] { mView->render(device()); }, 8.0, 0},
      {"another view, its camera at -1", [&] { other->render(device()); }, -3.0, 1},
      {"back to the first view", [&] { mView->render(device()); }, 8.0, 1},
  };
  mCounter.install();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    OvGLCallCounter::reset();
    step.call();
    EXPECT_EQ(OvGLCallCounter::getNbCalls("glClipPlane"), step.planeCalls) << "only the plane given is sent";
    GLdouble equation[4];
    glGetClipPlane(GL_CLIP_PLANE1, equation);
    EXPECT_EQ(std::vector<double>(equation, equation + 4), (std::vector<double>{0, 1, 0, step.distance}));
  }
  // The last step rendered the first view, so the device no longer draws with this one when it
  // goes.
  other->removeReference();
  other->destroy(true);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A destroyed view leaves the device on its defaults, applied at once.
TEST_F(OvViewTransformTest, ADestroyedViewGivesWayToTheDefaults)
{
  mView->render(device());
  mView->removeReference();
  mView->destroy(true);
  // Keeps TearDown from releasing the view a second time.
  mView = nullptr;
  OvTransformSection& s = section();
  EXPECT_EQ(device().getViewport(), &s.getDefaultViewport());
  EXPECT_EQ(device().getProjection(), &s.getDefaultProjection());
  EXPECT_EQ(device().getViewpoint(), OvViewpoint::getIdentity());
  EXPECT_EQ(readViewport(), (std::vector<GLint>{0, 0, 640, 480}));
  expectMatrix(s.getDefaultProjection().getMatrix(), readMatrix(GL_PROJECTION_MATRIX));
  // With the identity viewpoint and no transform set, nothing is left in the model-view matrix.
  expectMatrix(OvMat4<double>(), readMatrix(GL_MODELVIEW_MATRIX));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(OvViewTransformSectionTest, AProjectionMatrixWithoutProjectionIsReportedAndTheIdentity)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  const OvTransformSection section; // never initialised: no projection
  // The second round shows that the report comes with each call, not just the first, and that the
  // identity is returned each time instead of a null reference.
  for (int call = 0; call < 2; ++call) {
    EXPECT_TRUE(section.getProjectionMatrix().isIdentity());
    EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvTransformSection::getProjectionMatrix() : Getting a "
                                                        "matrix on an undefined projection object - Initialize the "
                                                        "device first !"}));
  }
  EXPECT_EQ(section.getProjection(), nullptr);
  EXPECT_EQ(section.getDefaultClipPlanesActivation(), OvFoundation::eDisabled);
  EXPECT_FALSE(section.isClipPlanesEnabled());
}

} // namespace
} // namespace OvViewTransformTestCases
