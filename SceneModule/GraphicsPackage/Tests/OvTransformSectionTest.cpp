/*
 * Drives the device's transform section against a live OpenGL context and checks three things
 * against each other: the state the section reports, the state glGet reads back, and the number of
 * calls or lazy evaluations spent on the way. Viewports, transforms, projections and viewpoints
 * are set by reference and stay owned by the test, so several cases end one while it is current
 * and check what takes its place. Versioned objects are loaded again only after an edit, which is
 * why call counters are reset just before the step being measured. Matrices are read back in
 * OpenGL's column-major order, where element (r, c) sits at index c * 4 + r.
 */
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "OvSmallDeviceTest.h"
#include "OvGraphicsTestSupport.h"
#include "OvGLCallCounter.h"
#include "OvLightCallCounter.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTransformSectionTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvMat4;

namespace {

// device() and section() reach the same state, so a test may set through one and read back through
// the other.
class OvTransformSectionTest : public OvSmallDeviceTest<>
{
protected:
  OvTransformSection& section() { return device().editTransformSection(); }
};

OvMat4<float> scaleAndShift()
{
  // A default-constructed matrix is the identity, so (3, 3) is 1 and the elements not named here
  // stay 0 off the diagonal. The result is upper triangular with determinant 2 * 4 * 8 = 64, hence
  // invertible, and it is not symmetric, so a transpose that was never made would show.
  OvMat4<float> m;
  m(0, 0) = 2;
  m(1, 1) = 4;
  m(2, 2) = 8;
  m(0, 1) = 1;
  m(0, 3) = 3;
  m(1, 3) = -5;
  return m;
}

// The caller owns the result: resetting the pointer is how a test ends a viewport at a chosen
// moment.
std::unique_ptr<OvViewport> makeViewport(int32_t x, int32_t y, uint32_t width, uint32_t height)
{
  auto viewport = std::make_unique<OvViewport>();
  viewport->setPositionX(x);
  viewport->setPositionY(y);
  viewport->setWidth(width);
  viewport->setHeight(height);
  return viewport;
}

std::vector<GLint> appliedViewport()
{
  // Filled with -1 so that a query that writes nothing cannot pass for a rectangle: a width or
  // height is never negative.
  std::vector<GLint> values(4, -1);
  glGetIntegerv(GL_VIEWPORT, values.data());
  return values;
}

// A viewport that ends while current (a temporary one going out of scope) gives the device back
// the one its caller had set before, not the default one.
TEST_F(OvTransformSectionTest, AViewportThatEndsGivesBackTheOneSetBeforeIt)
{
  // The three rectangles differ in all four numbers, so the read-back tells which viewport is
  // applied.
  std::unique_ptr<OvViewport> outer = makeViewport(1, 1, 6, 6);
  section().setViewport(*outer);
  std::unique_ptr<OvViewport> middle = makeViewport(2, 2, 4, 4);
  section().setViewport(*middle);
  std::unique_ptr<OvViewport> inner = makeViewport(3, 3, 2, 2);
  section().setViewport(*inner);
  EXPECT_EQ(appliedViewport(), (std::vector<GLint>{3, 3, 2, 2}));
  // No setViewport follows the reset: the end of the object alone has to change both the section's
  // pointer and OpenGL's rectangle.
  inner.reset();
  EXPECT_EQ(section().getViewport(), middle.get());
  EXPECT_EQ(appliedViewport(), (std::vector<GLint>{2, 2, 4, 4})) << "the inner one ended";
  middle.reset();
  EXPECT_EQ(section().getViewport(), outer.get());
  EXPECT_EQ(appliedViewport(), (std::vector<GLint>{1, 1, 6, 6})) << "the middle one ended";

  // Setting a remembered viewport again forgets those set after it.
  std::unique_ptr<OvViewport> other = makeViewport(0, 0, 3, 3);
  section().setViewport(*other);
  section().setViewport(*outer);
  std::unique_ptr<OvViewport> temporary = makeViewport(4, 4, 1, 1);
  section().setViewport(*temporary);
  temporary.reset();
  EXPECT_EQ(section().getViewport(), outer.get());
  EXPECT_EQ(appliedViewport(), (std::vector<GLint>{1, 1, 6, 6})) << "set again after the other one";

  // One that ended while not current is never given back.
  section().setViewport(*other);
  std::unique_ptr<OvViewport> last = makeViewport(5, 5, 2, 1);
  section().setViewport(*last);
  // The order of setting is outer, other, last. Ending other must leave last applied and must also
  // drop other from what is remembered, or the end of last would give back a destroyed viewport.
  other.reset();
  EXPECT_EQ(section().getViewport(), last.get());
  EXPECT_EQ(appliedViewport(), (std::vector<GLint>{5, 5, 2, 1}));
  last.reset();
  EXPECT_EQ(section().getViewport(), outer.get());
  EXPECT_EQ(appliedViewport(), (std::vector<GLint>{1, 1, 6, 6})) << "the other one ended before the last";

  // With none left, the default one.
  outer.reset();
  EXPECT_EQ(section().getViewport(), &section().getDefaultViewport());
  EXPECT_EQ(appliedViewport(), (std::vector<GLint>{0, 0, 640, 480}));
}

TEST_F(OvTransformSectionTest, DerivedMatricesAreComputedOncePerChange)
{
  section().setModelViewMatrix(scaleAndShift());
  GLfloat loaded[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
  const OvMat4<float> sent = scaleAndShift();
  // Exact comparison of all 16 floats, which holds only while getValue() exposes them in OpenGL's
  // order: the shift (0, 3) = 3 is at index 12 on both sides.
  EXPECT_EQ(std::vector<float>(loaded, loaded + 16), std::vector<float>(sent.getValue(), sent.getValue() + 16));

  // Counts are taken relative to this value, as evaluations made before this point are not the
  // test's concern.
  const uint32_t start = section().getNbLazyEvaluations();
  // The order of the queries matters. The inverse transpose is built from the inverse, so asking
  // for it first costs two evaluations and the inverse after it costs none.
  const OvMat4<float> inverseTranspose = section().getInverseTransposeModelViewMatrix();
  EXPECT_EQ(section().getNbLazyEvaluations(), start + 2) << "the inverse comes first";
  const OvMat4<float> inverse = section().getInverseModelViewMatrix();
  EXPECT_EQ(section().getNbLazyEvaluations(), start + 2) << "already up to date";
  const OvMat4<float> transpose = section().getTransposeModelViewMatrix();
  for (int i = 0; i < 5; ++i) {
    section().getInverseModelViewMatrix();
    section().getTransposeModelViewMatrix();
    section().getInverseTransposeModelViewMatrix();
  }
  // Two evaluations from the inverse transpose plus one for the transpose make 3; the fifteen
  // queries of the loop add nothing.
  EXPECT_EQ(section().getNbLazyEvaluations(), start + 3);

  const OvMat4<float> product = scaleAndShift() * inverse;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c) {
      // Only the product needs a tolerance, since it is computed. The transposes move elements
      // without arithmetic and must match exactly: transpose(3, 0) is the 3 of (0, 3).
      EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-6f) << r << c;
      EXPECT_EQ(transpose(r, c), scaleAndShift()(c, r));
      EXPECT_EQ(inverseTranspose(r, c), inverse(c, r));
    }

  // A new model-view matrix: each query recomputes once.
  section().setModelViewMatrix(OvMat4<float>());
  section().getInverseModelViewMatrix();
  section().getTransposeModelViewMatrix();
  section().getInverseTransposeModelViewMatrix();
  section().getInverseTransposeModelViewMatrix();
  // The new matrix makes all three derived ones stale, so 3 + 3 = 6; the second inverse transpose
  // query is free.
  EXPECT_EQ(section().getNbLazyEvaluations(), start + 6);
  EXPECT_TRUE(section().getTransposeModelViewMatrix().isIdentity()) << "the identity flag is copied";
}

TEST_F(OvTransformSectionTest, TransformsAreLoadedUnderTheViewpointAndFiltered)
{
  OvTransform* transform = OvTransform::create();
  // The reference is held while the device uses the transform and given back right before
  // destroy(true). The transform is still the current one at that point, which is what puts the
  // fallback to the identity to the test.
  transform->addReference();
  uint32_t version = transform->getVersion();
  // The version counts accesses for editing, not differences: handing out the editable matrix
  // raises it although nothing is written here, and setMatrix raises it once more.
  transform->editMatrix();
  EXPECT_EQ(transform->getVersion(), version + 1) << "even when nothing changes";
  OvMat4<double> m;
  m(0, 3) = 7;
  transform->setMatrix(m);
  EXPECT_EQ(transform->getVersion(), version + 2);

  OvLightCallCounter counter;
  counter.install();
  device().setTransform(*transform);
  GLfloat loaded[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
  // Index 12 is column 3, row 0: the x shift of 7, narrowed from double to float.
  EXPECT_EQ(loaded[12], 7.0f);
  EXPECT_EQ(section().getModelViewMatrix()(0, 3), 7.0f);
  // The count restarts after the first load. The same transform at the same version then has to
  // cost no counted call at all.
  OvLightCallCounter::reset();
  device().setTransform(*transform);
  EXPECT_EQ(OvLightCallCounter::getNbCalls(), 0u) << "no glMatrixMode for the unchanged stack";
  counter.uninstall();
  transform->removeReference();
  transform->destroy(true);
  EXPECT_EQ(device().getTransform(), &OvTransform::getIdentity()) << "a destroyed transform gives way to the identity";
  // The identity is a shared object, so its name and matrix are checked for traces of the
  // transform it replaced.
  EXPECT_EQ(OvTransform::getIdentity().getName(), "IdentityTransform");
  EXPECT_TRUE(OvTransform::getIdentity().getMatrix().isIdentity());
}

TEST_F(OvTransformSectionTest, FrameSpacesSelectTheirStacksOnce)
{
  struct Row
  {
    const char* name;
    OvTransformSection::OvFrameSpace space;
    GLint mode;
  };
  // The order matters. The section starts in texture space, so the first row is a real change, and
  // so is each later one. Projection and screen share GL_PROJECTION, yet the step between them
  // still expects one glMatrixMode: the filter compares spaces, not OpenGL modes.
  const Row rows[] = {{"ModelView", OvTransformSection::eModelViewSpace, GL_MODELVIEW},
                      {"Projection", OvTransformSection::eProjectionSpace, GL_PROJECTION},
                      {"Screen", OvTransformSection::eScreenSpace, GL_PROJECTION},
                      {"Texture", OvTransformSection::eTextureSpace, GL_TEXTURE}};
  section().setFrameSpace(OvTransformSection::eTextureSpace);
  OvGLCallCounter counter;
  counter.install();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvGLCallCounter::reset();
    section().setFrameSpace(row.space);
    section().setFrameSpace(row.space);
    EXPECT_EQ(OvGLCallCounter::getNbCalls("glMatrixMode"), 1u) << "the repeated space is filtered";
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, row.mode);
    EXPECT_EQ(section().getFrameSpace(), row.space);
  }
  OvGLCallCounter::reset();
  section().setFrameSpace(OvTransformSection::OvFrameSpace(4));
  section().setFrameSpace(OvTransformSection::eUndeterminedSpace);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 0u) << "values outside the spaces are ignored";
  // Still the space of the table's last row, so the ignored values did not reach the section's own
  // state either.
  EXPECT_EQ(section().getFrameSpace(), OvTransformSection::eTextureSpace);

  // A transform set twice loads once; an edit in between loads again, and so does the
  // viewpoint's edit.
  OvTransform* transform = OvTransform::create();
  transform->addReference();
  OvViewpoint viewpoint;
  device().setViewpoint(viewpoint);
  // Reset after setViewpoint, so that a load caused by setting the viewpoint stays out of the
  // counts below.
  OvGLCallCounter::reset();
  device().setTransform(*transform);
  device().setTransform(*transform);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glLoadMatrixf"), 1u);
  transform->editMatrix();
  device().setTransform(*transform);
  // The viewpoint is edited without being set again: setTransform itself has to notice its new
  // version. The loads add up to 1 for the first set, 1 for the transform's edit and 1 for this
  // edit.
  viewpoint.editMatrix()(0, 3) = 2.0;
  device().setTransform(*transform);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glLoadMatrixf"), 3u);
  // The viewpoint stands at x = 2 and the transform is the identity, so the inverse viewpoint
  // shifts by 0 - 2 = -2.
  EXPECT_EQ(section().getModelViewMatrix()(0, 3), -2.0f) << "under the viewpoint's inverse";
  device().setViewpoint(viewpoint);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glLoadMatrixf"), 3u) << "nothing changed";
  counter.uninstall();
  transform->removeReference();
  transform->destroy(true);
}

TEST_F(OvTransformSectionTest, ClipPlanesAndTheirSwitches)
{
  GLint planes = 0;
  glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
  ASSERT_GE(planes, 6);
  EXPECT_EQ(device().getNbAPIClipPlanes(), planes);
  // Normal (0, 1, 0) and offset 2 describe y = 2. OpenGL stores the coefficients of ax + by + cz +
  // d = 0, so the offset comes back negated, as d = -2.
  const OvFoundation::OvPlane<double> plane(0, 1, 0, 2);
  device().setClipPlane(plane, 1);
  GLdouble equation[4];
  glGetClipPlane(GL_CLIP_PLANE1, equation);
  EXPECT_EQ(std::vector<double>(equation, equation + 4), (std::vector<double>{0, 1, 0, -2}));
  EXPECT_EQ(device().getClipPlane(1).getOffset(), 2.0);

  // OpenGL's switch for a plane is on only while both the global switch and the plane's own bit
  // are on. The steps below change one of the two at a time.
  EXPECT_FALSE(device().isClipPlanesEnabled()) << "off as a whole at start";
  device().enableClipPlane(1);
  EXPECT_TRUE(device().isClipPlaneEnabled(1));
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE1)) << "the global switch is off";
  device().enableClipPlanes();
  EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE1));
  device().disableClipPlanes();
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE1));
  EXPECT_TRUE(device().isClipPlaneEnabled(1)) << "the plane's own bit stays";
  device().enableClipPlanes();
  EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE1));
  device().disableClipPlane(1);
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE1));

  // An index past the planes is ignored.
  const unsigned char past = static_cast<unsigned char>(planes);
  device().enableClipPlane(past);
  device().setClipPlane(plane, past);
  EXPECT_FALSE(device().isClipPlaneEnabled(past));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  device().setDefaultClipPlanesActivation(OvFoundation::eDefaultActivation);
  EXPECT_EQ(device().getDefaultClipPlanesActivation(), OvFoundation::eDefaultActivation) << "stored as given";
}

// A projection loads the projection stack once per change; clip planes are given in world
// space; a projection or viewpoint that ends while current gives way to the default one, in
// the section and in OpenGL.
TEST_F(OvTransformSectionTest, ProjectionsAndViewpointsReachOpenGLAndEndedOnesGiveWayToTheDefaults)
{
  OvMat4<double> projectionMatrix;
  // Three values that float holds exactly, at places that land on indices 0, 5 and 14 when read
  // back.
  projectionMatrix(0, 0) = 0.5;
  projectionMatrix(1, 1) = 0.25;
  projectionMatrix(2, 3) = -3;
  OvGLCallCounter counter;
  counter.install();
  {
    OvProjection projection;
    projection.setMatrix(projectionMatrix);
    // Starting from another space shows that setProjection selects the projection stack itself,
    // and the checks below that it leaves the section there.
    section().setFrameSpace(OvTransformSection::eModelViewSpace);
    OvGLCallCounter::reset();
    device().setProjection(projection);
    device().setProjection(projection);
    EXPECT_EQ(OvGLCallCounter::getNbCalls("glLoadMatrixf"), 1u);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    EXPECT_EQ(section().getFrameSpace(), OvTransformSection::eProjectionSpace);
    GLfloat loaded[16];
    glGetFloatv(GL_PROJECTION_MATRIX, loaded);
    EXPECT_EQ(loaded[0], 0.5f);
    EXPECT_EQ(loaded[5], 0.25f);
    EXPECT_EQ(loaded[14], -3.0f) << "column-major, as OpenGL takes it";
    EXPECT_EQ(section().getProjectionMatrix()(2, 3), -3.0);
    // The values are the same as before. Setting them counts as a change all the same, so the load
    // count goes from 1 to 2.
    projection.setMatrix(projectionMatrix);
    device().setProjection(projection);
    EXPECT_EQ(OvGLCallCounter::getNbCalls("glLoadMatrixf"), 2u) << "a new matrix loads again";
  }
  EXPECT_EQ(device().getProjection(), &section().getDefaultProjection());
  GLfloat loaded[16];
  // The projection ended with the block above, and no call has been made since to load the default
  // one.
  glGetFloatv(GL_PROJECTION_MATRIX, loaded);
  const OvMat4<double>& fallback = section().getDefaultProjection().getMatrix();
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      EXPECT_EQ(loaded[c * 4 + r], static_cast<float>(fallback(r, c))) << r << c;

  struct Row
  {
    const char* name;
    double viewpointX;
    // The plane x = 1 in world space, as OpenGL holds it in eye space.
    std::vector<double> eyePlane;
  };
  // With the viewpoint at x = 2, the world plane x = 1 lies at x = -1 in eye space, so x + 1 = 0
  // gives {1, 0, 0, 1}. OpenGL transforms a plane by the inverse of the model-view matrix current
  // at the time of the call, so the viewpoint's inverse must be in effect when the plane is sent.
  const Row rows[] = {{"identity", 0.0, {1, 0, 0, -1}}, {"moved along x", 2.0, {1, 0, 0, 1}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    {
      OvViewpoint viewpoint;
      viewpoint.editMatrix()(0, 3) = row.viewpointX;
      device().setViewpoint(viewpoint);
      device().setClipPlane(OvFoundation::OvPlane<double>(1, 0, 0, 1), 2);
      GLdouble equation[4];
      glGetClipPlane(GL_CLIP_PLANE2, equation);
      EXPECT_EQ(std::vector<double>(equation, equation + 4), row.eyePlane);
      glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
      EXPECT_EQ(loaded[12], static_cast<float>(-row.viewpointX)) << "the model-view is kept around the plane";
    }
    EXPECT_EQ(device().getViewpoint(), OvViewpoint::getIdentity());
    // The viewpoint has ended, so the shift of -2 from the second row must be gone from OpenGL
    // without a further set.
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    EXPECT_EQ(loaded[12], 0.0f);
  }
  counter.uninstall();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace

} // namespace OvTransformSectionTestCases
