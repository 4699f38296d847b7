/*
 * Renders an OvView into a small off-screen OpenGL canvas and checks what OpenGL holds afterwards.
 * The fixture makes the device current and creates one view for the test. The test then edits the
 * viewport, projection or viewpoint, calls render, and queries the GL state or reads the pixels
 * back. Matrices are compared as sixteen column-major floats, the layout shared by the helpers
 * that read, convert and apply them.
 */
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "ViewPackage/OvView.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvViewDeviceTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

namespace {

// Side of the square canvas in pixels. The viewport rectangle used below must fit in it: 8 + 12 =
// 20 across and 4 + 20 = 24 up, both under 32.
const unsigned cCanvasSize = 32;

// The name must be a query that yields sixteen floats, such as GL_PROJECTION_MATRIX. It reads the
// top of that stack whichever matrix mode is selected.
std::array<GLfloat, 16> readMatrix(GLenum name)
{
  std::array<GLfloat, 16> values{};
  glGetFloatv(name, values.data());
  return values;
}

// Column-major, as OpenGL and OvMat4 store them.
std::array<GLfloat, 16> toFloats(const OvMat4<double>& matrix)
{
  std::array<GLfloat, 16> values{};
  for (unsigned k = 0; k < 16; ++k)
    values[k] = GLfloat(matrix.getValue()[k]);
  return values;
}

// The tolerance is absolute near zero and relative for large elements: with 1e-6, an expected 0
// may be off by 1e-6 and an expected -100 by about 1e-4.
void expectMatrix(const std::array<GLfloat, 16>& expected, const std::array<GLfloat, 16>& actual, float tolerance)
{
  for (unsigned k = 0; k < 16; ++k)
    EXPECT_NEAR(actual[k], expected[k], tolerance * (1.0f + std::fabs(expected[k]))) << "element " << k;
}

// Applies the upper three rows only and never divides by w, so it suits model-view matrices but
// not a perspective projection.
OvVec3<double> transform(const std::array<GLfloat, 16>& m, const OvVec3<double>& p)
{
  return OvVec3<double>(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                        m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// One off-screen EGL device of 32 x 32 pixels and a view to apply to it.
class OvViewDeviceTest : public OvSmallDeviceTest<::testing::Test, cCanvasSize>
{
protected:
  void SetUp() override
  {
    // A failure in the base set-up returns from here with mView still null. GoogleTest calls
    // TearDown even then, hence the null check there.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mDevice->makeCurrent();
    mView = OvView::create();
    // The fixture's own reference, given back in TearDown before the view is destroyed.
    mView->addReference();
  }
  void TearDown() override
  {
    if (mView != nullptr) {
      mView->removeReference();
      mView->destroy(true);
    }
    // The base comes last, so that the view ends while the device still exists.
    OvSmallDeviceTest::TearDown();
  }

  OvView* mView = nullptr;
};

TEST_F(OvViewDeviceTest, RenderSendsTheViewportRectangleAndDepthRange)
{
  OvViewport& viewport = mView->editViewport();
  viewport.setPositionX(8);
  viewport.setPositionY(4);
  viewport.setWidth(12);
  viewport.setHeight(20);
  viewport.setMinimumZ(0.25f);
  viewport.setMaximumZ(0.75f);
  mView->render(*mDevice->get());
  GLint rectangle[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, rectangle);
  EXPECT_EQ(std::vector<GLint>(rectangle, rectangle + 4), (std::vector<GLint>{8, 4, 12, 20}));
  GLfloat range[2] = {0.0f, 0.0f};
  glGetFloatv(GL_DEPTH_RANGE, range);
  // Both depths are exact in binary, so they can be compared without a tolerance.
  EXPECT_EQ(range[0], 0.25f);
  EXPECT_EQ(range[1], 0.75f);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// One projection given by its six planes. A perspective row needs both distances above zero, while
// an orthographic one may start behind the camera, as the near distance of -2 in OffCentreBox
// does.
struct OvProjectionRow
{
  const char* name;
  bool isOrthographic;
  double left, right, bottom, top, nearDistance, farDistance;
};

class OvViewProjectionDeviceTest : public OvViewDeviceTest, public ::testing::WithParamInterface<OvProjectionRow>
{
};

// OpenGL's own glFrustum and glOrtho are the reference for the matrices the view loads.
TEST_P(OvViewProjectionDeviceTest, TheLoadedProjectionIsOpenGLsOwnMatrix)
{
  const OvProjectionRow& row = GetParam();
  for (bool fromMatrix : {false, true}) {
    SCOPED_TRACE(fromMatrix ? "matrix set directly" : "six values");
    OvProjection& projection = mView->editProjection();
    if (row.isOrthographic)
      projection.setOrthographicFrustum(row.left, row.right, row.bottom, row.top, row.nearDistance, row.farDistance);
    else
      projection.setPerspectiveFrustum(row.left, row.right, row.bottom, row.top, row.nearDistance, row.farDistance);
    if (fromMatrix) {
      const OvMat4<double> matrix = projection.getMatrix();
      projection.setMatrix(matrix);
    } else {
      // Changed through a single value and back, the matrix is evaluated lazily.
      projection.setTop(row.top + 1.0);
      projection.setTop(row.top);
    }

    glMatrixMode(GL_PROJECTION);
    // glOrtho and glFrustum multiply the current matrix, so the reference is only right when they
    // start from the identity.
    glLoadIdentity();
    if (row.isOrthographic)
      glOrtho(row.left, row.right, row.bottom, row.top, row.nearDistance, row.farDistance);
    else
      glFrustum(row.left, row.right, row.bottom, row.top, row.nearDistance, row.farDistance);
    const std::array<GLfloat, 16> reference = readMatrix(GL_PROJECTION_MATRIX);
    // Wipes the reference from the stack, so that the comparison cannot pass unless render loads a
    // projection itself.
    glLoadIdentity();

    mView->render(*mDevice->get());
    expectMatrix(reference, readMatrix(GL_PROJECTION_MATRIX), 1e-6f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OvViewProjectionDeviceTest,
                         ::testing::Values(OvProjectionRow{"CentredFrustum", false, -0.4, 0.4, -0.3, 0.3, 0.5, 100.0},
                                           OvProjectionRow{"OffCentreFrustum", false, -0.1, 0.5, -0.2, 0.1, 0.25, 40.0},
                                           OvProjectionRow{"CentredBox", true, -2.0, 2.0, -1.0, 1.0, 0.5, 50.0},
                                           OvProjectionRow{"OffCentreBox", true, 1.0, 5.0, -3.0, -1.0, -2.0, 6.0}),
                         [](const ::testing::TestParamInfo<OvProjectionRow>& info) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // and hold only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

TEST_F(OvViewDeviceTest, TheModelViewMatrixTakesTheWorldIntoTheCamera)
{
  const OvVec3<double> eye(3.0, 4.0, -2.0);
  const OvVec3<double> center(-1.0, 0.5, 6.0);
  mView->editViewpoint().lookAt(eye, center, {0.0, 1.0, 0.0});
  // With the projection stack selected, the viewpoint still goes to the model-view stack.
  mDevice->get()->editTransformSection().setFrameSpace(OvTransformSection::eProjectionSpace);
  mView->render(*mDevice->get());
  const std::array<GLfloat, 16> modelView = readMatrix(GL_MODELVIEW_MATRIX);
  expectMatrix(toFloats(mView->getViewpoint().getInverseMatrix()), modelView, 1e-6f);
  // The eye must land on the origin and the centre on the negative z axis at its distance from the
  // eye: the offset (-4, -3.5, 8) has length sqrt(92.25), so z is about -9.6.
  const OvVec3<double> atEye = transform(modelView, eye);
  const OvVec3<double> atCenter = transform(modelView, center);
  const double distance = (center - eye).getLength();
  EXPECT_NEAR(atEye.getLength(), 0.0, 1e-5);
  EXPECT_NEAR(atCenter.x, 0.0, 1e-5);
  EXPECT_NEAR(atCenter.y, 0.0, 1e-5);
  EXPECT_NEAR(atCenter.z, -distance, 1e-5);

  // A viewpoint shared with another view and moved there is what the next render loads.
  OvView* other = OvView::create();
  other->setViewpoint(mView->editViewpoint(), true);
  other->editViewpoint().lookAt({0.0, 0.0, 5.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  mView->render(*mDevice->get());
  // Element 14 is the translation along z: a camera 5 units up the z axis moves the world by -5.
  EXPECT_NEAR(readMatrix(GL_MODELVIEW_MATRIX)[14], -5.0f, 1e-6f);
  other->destroy(true);
}

// A quad filling the view's frustum lands exactly on the viewport rectangle of the canvas.
TEST_F(OvViewDeviceTest, DrawingFillsTheViewportRectangleOnly)
{
  OvViewport& viewport = mView->editViewport();
  viewport.setPositionX(8);
  viewport.setPositionY(4);
  viewport.setWidth(12);
  viewport.setHeight(20);
  mView->editViewpoint().lookAt({10.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0});
  mView->editProjection().setPerspectiveFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);

  // The viewport starts as the whole canvas, so a quad confined to the rectangle proves that
  // render set it.
  glViewport(0, 0, cCanvasSize, cCanvasSize);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  mView->render(*mDevice->get());
  // The camera at x = 10 looks toward -x with z up: at x = 0 the frustum spans ±10 in y and z.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // The quad reaches ±20, twice what the frustum sees at that distance, so clipping alone decides
  // where the white ends.
  glBegin(GL_QUADS);
  glVertex3d(0.0, -20.0, -20.0);
  glVertex3d(0.0, 20.0, -20.0);
  glVertex3d(0.0, 20.0, 20.0);
  glVertex3d(0.0, -20.0, 20.0);
  glEnd();
  glFinish();
  std::vector<GLubyte> pixels(cCanvasSize * cCanvasSize * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, cCanvasSize, cCanvasSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  unsigned wrong = 0;
  for (unsigned y = 0; y < cCanvasSize; ++y)
    for (unsigned x = 0; x < cCanvasSize; ++x) {
      // glReadPixels returns the bottom row first and glViewport also counts y from the bottom, so
      // the rows need no flipping.
      const bool inside = x >= 8 && x < 20 && y >= 4 && y < 24;
      const GLubyte red = pixels[(y * cCanvasSize + x) * 4];
      if (red != (inside ? 255 : 0)) {
        // Details are printed for the first five wrong pixels only, but the count goes on over the
        // whole canvas.
        if (wrong++ < 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") has red " << int(red);
      }
    }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace

} // namespace OvViewDeviceTestCases
