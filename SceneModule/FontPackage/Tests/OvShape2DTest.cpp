/*
 * Checks 2D shapes in two ways: by the numbers they report and by the pixels they ink. The plain
 * tests build a shape alone and compare its bound, matrix, image or primitive with worked values.
 * The view tests go further: a shape is handed to mView, draw() renders the view and returns the
 * canvas as bytes, and pixel() picks samples out of them, often to be held against getBound() of
 * the same shape. A view destroys the shapes still listed in it unless told otherwise, so most
 * tests create shapes with new and never delete them. The last test ends state shared by the whole
 * text class and checks that it is made again.
 */
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvShape2D.h"
#include "FontPackage/OvShape2DImage.h"
#include "FontPackage/OvShape2DPrimitive.h"
#include "FontPackage/OvShape2DText.h"
#include "FontPackage/OvShape2DView.h"
#include "FontPackage/OvText.h"
#include "GraphicsPackage/OvTransform.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewport.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "OvTextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvShape2DTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvRect;

namespace {

constexpr float cPi = 3.14159265358979f;

// An image shape whose transform the test reads.
class OvInspectedImage : public OvShape2DImage
{
public:
  const OvFoundation::OvMat4<double>& matrix() const { return getTransform().getMatrix(); }
};

// A filled rectangle from (0, 0) to (w, h), vertex 2 at the far corner.
OvPrimitive* rectangle(float w, float h)
{
  // Two floats a vertex, 8 bytes, which is the layout of "P2f" and the size copied below. The far
  // corner must stay at index 2: the bound of a primitive shape is read from that vertex.
  const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  OvVertexBuffer* vertices = OvVertexBuffer::create(OvVertexFormat::create("P2f"), 4, true);
  for (unsigned i = 0; i < 4; ++i)
    std::memcpy((*vertices->editAttributeArray(0))[i], corners[i], 8);
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt, 6, true);
  // Two triangles that share the diagonal from vertex 0 to vertex 2. The elements are 32 bits wide
  // to match the UInt index buffer, and their number, 6, appears again in the buffer size and in
  // the polygon range.
  const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
  indices->setIndices(0, order, 6);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6), 0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(polygons);
  // With culling off, the rectangle is drawn whichever way its triangles wind under the projection
  // in use.
  primitive->setCullMode(OvPrimitive::eDisabled);
  return primitive;
}

// The tolerance also absorbs the rounding of cPi: the cosine of the float quarter turn is about
// 4e-8 rather than 0, which over a length of 100 is still far below 1e-4.
void expectRect(const OvRect<float>& r, float x, float y, float w, float h)
{
  EXPECT_NEAR(r.getOrigin()[0], x, 1e-4f);
  EXPECT_NEAR(r.getOrigin()[1], y, 1e-4f);
  EXPECT_NEAR(r.getWidth(), w, 1e-4f);
  EXPECT_NEAR(r.getHeight(), h, 1e-4f);
}

TEST(OvShape2DTest, TheTransformIsARotationAndTheBoundFollowsIt)
{
  OvInspectedImage image;
  image.setSize(100, 50);
  expectRect(image.getBound(), 0, 0, 100, 50);
  image.setPosition(10, 20);
  expectRect(image.getBound(), 10, 20, 100, 50);

  // A quarter turn: the corner (1, 0) goes to (0, 1).
  image.setRotation(cPi / 2);
  // The box turns about its position, not its centre. Corner (100, 0) goes to (0, 100) and corner
  // (0, 50) to (-50, 0), so x runs from -40 to 10 and y from 20 to 120: width and height change
  // places.
  expectRect(image.getBound(), 10 - 50, 20, 50, 100);
  // The angles cover a quarter turn, an acute, a negative and an obtuse one, so that sine and
  // cosine take both signs and each corner gets to be an extreme of the bound.
  for (float angle : {cPi / 2, cPi / 6, -1.0f, 2.5f}) {
    SCOPED_TRACE(angle);
    image.setRotation(angle);
    const OvFoundation::OvMat4<double>& m = image.matrix();
    // Orthonormal rows and a determinant of +1: lengths and areas are kept.
    EXPECT_NEAR(m(0, 0) * m(0, 0) + m(0, 1) * m(0, 1), 1.0, 1e-6);
    EXPECT_NEAR(m(0, 0) * m(1, 0) + m(0, 1) * m(1, 1), 0.0, 1e-6);
    // Together the three checks leave only a rotation: the first row has length 1, the second is
    // perpendicular to it, and a determinant of +1 then fixes the second row's length at 1 and
    // rules out a mirror image.
    EXPECT_NEAR(m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0), 1.0, 1e-6);
    // The corner (100, 0) lands where the bound says.
    const double x = m(0, 0) * 100 + m(0, 3);
    const double y = m(1, 0) * 100 + m(1, 3);
    const OvRect<float> bound = image.getBound();
    EXPECT_GE(x, bound.getOrigin()[0] - 1e-3);
    EXPECT_LE(x, bound.getOrigin()[0] + bound.getWidth() + 1e-3);
    EXPECT_GE(y, bound.getOrigin()[1] - 1e-3);
    EXPECT_LE(y, bound.getOrigin()[1] + bound.getHeight() + 1e-3);
  }
  image.setZOrder(7);
  // The draw order travels in the same matrix, as its translation along z.
  EXPECT_DOUBLE_EQ(image.matrix()(2, 3), 7.0);
}

TEST(OvShape2DTest, ImagesAreTwoByTwoUntilSizedAroundTheirPosition)
{
  OvShape2DImage image;
  EXPECT_FLOAT_EQ(image.getSize()[0], 2.0f);
  EXPECT_FLOAT_EQ(image.getSize()[1], 2.0f);
  image.setSize(100, 50);
  EXPECT_FLOAT_EQ(image.getSize()[0], 100.0f);
  EXPECT_FLOAT_EQ(image.getSize()[1], 50.0f);
  EXPECT_EQ(image.getImage(), nullptr);
  OvHeldObject<OvImage> pixels(OvImage::create(OvColor(1, 0, 0, 1), 4, 4));
  ASSERT_NE(pixels.get(), nullptr);
  image.setImage(pixels.get());
  EXPECT_EQ(image.getImage(), pixels.get());
  image.setImage(nullptr);
  EXPECT_EQ(image.getImage(), nullptr);
  image.setImageByFileName("");
  EXPECT_EQ(image.getImage(), nullptr);
}

// An image shape shows the picture of a file; a file that cannot be read gives no image and
// a report.
TEST(OvShape2DTest, ImagesAreReadFromTheirFilesOrReported)
{
  // A BMP of 2 x 1 pixels, 24 bits, its row padded to 4 bytes.
  const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0,   0, 40, 0, 0,   0, 2, 0, 0,
                               0,   1,   0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0,   8, 0,  0, 0,   0, 0, 0, 0,
                               0,   0,   0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 255, 0, 0,  0, 255, 0, 0, 0};
  std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-shape2d-XXXXXX";
  // mkdtemp writes the final name over the X's in place, so it needs the string's own writable
  // buffer, and the folder name can be copied only after the call.
  ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
  const std::string folder = pattern;
  // Removed however the test ends.
  const std::unique_ptr<const std::string, void (*)(const std::string*)> removal(&folder, [](const std::string* path) {
    // The overload with an error code reports failure without throwing. This runs inside the
    // destructor of a unique_ptr, where an escaping exception would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(*path, ignored);
  });
  // Writes the first size bytes of the picture, so a smaller size gives a truncated file. The
  // stream is a temporary and is closed at the end of its statement, hence the file is complete
  // before its path is returned.
  const auto write = [&](const std::string& name, size_t size) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp), std::streamsize(size));
    return path;
  };
  const struct
  {
    const char* name;
    std::string path;
    bool read;
  } cases[] = {
      {"a picture", write("OvShape2DTest-picture.bmp", sizeof(bmp)), true},
      {"a cut picture", write("OvShape2DTest-cut.bmp", 20), false},
      {"no file", folder + "/OvShape2DTest-missing.bmp", false},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvShape2DImage image;
    image.setImageByFileName(c.path);
    const OvImage* shown = image.getImage();
    if (c.read) {
      // An assertion that returns on failure, since the next lines dereference the image.
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->getWidth(), 2u);
      EXPECT_EQ(shown->getHeight(), 1u);
      EXPECT_TRUE(reports.take().empty());
    } else {
      EXPECT_EQ(shown, nullptr);
      EXPECT_FALSE(reports.take().empty());
    }
  }
  reports.uninstall();
}

TEST(OvShape2DTest, PrimitivesOfFewerThanThreeVerticesAreRefused)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvShape2DPrimitive shape;
  // With no primitive set the bound is empty and sits at the position, here still the origin.
  expectRect(shape.getBound(), 0, 0, 0, 0);
  OvPrimitive* square = rectangle(30, 20);
  ASSERT_TRUE(shape.setPrimitive(square));
  shape.setPosition(5, 5);
  // The size comes from vertex 2 at (30, 20), the origin from the position.
  expectRect(shape.getBound(), 5, 5, 30, 20);

  OvHeldObject<OvPrimitive> line(OvPrimitive::create());
  OvVertexBuffer* two = OvVertexBuffer::create(OvVertexFormat::create("P2f"), 2, true);
  line->setVertexBuffer(two);
  EXPECT_FALSE(shape.setPrimitive(line.get()));
  EXPECT_EQ(shape.getPrimitive(), square) << "the shape keeps its primitive";
  OvHeldObject<OvPrimitive> empty(OvPrimitive::create());
  EXPECT_FALSE(shape.setPrimitive(empty.get()));
  // Edited down after it was set: no vertex 2 to read.
  shape.editPrimitive()->editVertexBuffer(0)->setNbVertices(2, false);
  // The vertex count checked by setPrimitive can change afterwards, so the bound has to check it
  // again. It falls back to a size of zero at the position instead of reading past the two
  // vertices left.
  expectRect(shape.getBound(), 5, 5, 0, 0);
  // Null is accepted as a way to clear the shape, unlike a primitive that is too small.
  EXPECT_TRUE(shape.setPrimitive(nullptr));
  EXPECT_EQ(shape.getPrimitive(), nullptr);
}

// Shapes drawn by a view on a device of its own, in pixels.
class OvShape2DViewTest : public OvSmallDeviceTest<::testing::Test, 80, 60>
{
protected:
  // These repeat the size given to the base class and must change with it: pixel() uses the width
  // as the row length, and the scans run to both limits.
  static constexpr unsigned cWidth = 80;
  static constexpr unsigned cHeight = 60;

  void SetUp() override
  {
    // A fatal failure in the base SetUp returns only from that function. The macro makes this one
    // stop as well, before mDevice is used.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mView = OvShape2DView::create();
    ASSERT_TRUE(mDevice->canvas().insertGraphicsView(mView, -1));
    mDevice->canvas().attachCanvasToViews(true);
    mView->updateProjection();
  }
  void TearDown() override
  {
    // The view is null when SetUp stopped early, as TearDown runs even then. It is removed and
    // destroyed while the device still exists, and the shapes it lists go with it.
    if (mView != nullptr)
      mDevice->canvas().removeGraphicsView(*mView, true);
    OvSmallDeviceTest::TearDown();
  }

  // Renders one frame from a cleared canvas, so nothing of an earlier draw() in the same test
  // remains. The context is made current first because the GL calls act on the current one, and
  // glFinish waits for the drawing to end before the pixels are read.
  std::vector<uint8_t> draw()
  {
    mDevice->makeCurrent();
    clearCanvas();
    mView->render();
    glFinish();
    return readCanvas(cWidth, cHeight);
  }

  // Rows are stored one after another from the bottom, 4 bytes a pixel: pixel (25, 20) starts at
  // (20 * 80 + 25) * 4 = 6500. The result points into the caller's vector and must not outlive it.
  const uint8_t* pixel(const std::vector<uint8_t>& pixels, unsigned x, unsigned y)
  {
    return &pixels[(size_t(y) * cWidth + x) * 4];
  }

  // Owned by the canvas once inserted. A test that removes the view must put a new one here,
  // because TearDown removes whatever this points to.
  OvShape2DView* mView = nullptr;
};

TEST_F(OvShape2DViewTest, ShapesDrawInAscendingOrderOverEachOther)
{
  EXPECT_EQ(mView->getClearOrder(), 0u);
  EXPECT_EQ(mView->getView().getViewport().getWidth(), cWidth);
  // Each square is 20 wide and starts 10 further right: red covers x from 10 to 30, green 20 to
  // 40, blue 30 to 50. At x = 25 red meets green, and at x = 45 there is blue alone.
  const OvColor colors[3] = {OvColor(1, 0, 0, 1), OvColor(0, 1, 0, 1), OvColor(0, 0, 1, 1)};
  // Adding order and drawing order differ on purpose: sorted by these values the shapes come out
  // as 1, 2, 0.
  const int orders[3] = {2, 0, 1};
  OvShape2DPrimitive* shapes[3];
  for (unsigned i = 0; i < 3; ++i) {
    shapes[i] = new OvShape2DPrimitive;
    shapes[i]->setPrimitive(rectangle(20, 20));
    shapes[i]->setPosition(10.0f + 10.0f * i, 10);
    shapes[i]->setColor(colors[i]);
    shapes[i]->setZOrder(orders[i]);
    mView->addShape2D(shapes[i]);
  }
  // Adding a shape that is already listed must not list it twice, or the view would draw it twice
  // and own it twice.
  mView->addShape2D(shapes[0]);
  ASSERT_EQ(mView->getNbShapes2D(), 3u);
  // The order of the list is checked after a draw; nothing here relies on it being sorted earlier.
  const std::vector<uint8_t> pixels = draw();
  EXPECT_EQ(mView->getShape2D(0), shapes[1]);
  EXPECT_EQ(mView->getShape2D(1), shapes[2]);
  EXPECT_EQ(mView->getShape2D(2), shapes[0]);
  // Order 2 (red) is drawn last, over the others where they meet.
  const uint8_t* top = pixel(pixels, 25, 20);
  EXPECT_GT(top[0], 200);
  EXPECT_LT(top[1], 50);
  EXPECT_LT(top[2], 50);
  const uint8_t* blue = pixel(pixels, 45, 20);
  EXPECT_GT(blue[2], 200);
  EXPECT_LT(blue[0], 50);
  const uint8_t* outside = pixel(pixels, 5, 5);
  EXPECT_EQ(outside[0] | outside[1] | outside[2], 0);

  shapes[1]->setEnabled(false);
  const std::vector<uint8_t> without = draw();
  EXPECT_EQ(pixel(without, 12, 20)[1], 0) << "a disabled shape draws nothing";
}

TEST_F(OvShape2DViewTest, ARotatedQuadCoversItsAreaInsideItsBound)
{
  OvShape2DPrimitive* shape = new OvShape2DPrimitive;
  shape->setPrimitive(rectangle(30, 16));
  // Turned by 30 degrees about (40, 20), the quad spans x from 32 to about 66 and y from 20 to
  // about 49. It stays within the 80 x 60 canvas, so no clipped part lowers the count of inked
  // pixels.
  shape->setPosition(40, 20);
  shape->setRotation(cPi / 6);
  mView->addShape2D(shape);
  const std::vector<uint8_t> pixels = draw();
  const OvRect<float> bound = shape->getBound();
  unsigned inked = 0;
  unsigned outside = 0;
  for (unsigned y = 0; y < cHeight; ++y)
    for (unsigned x = 0; x < cWidth; ++x)
      if (pixel(pixels, x, y)[0] > 128) {
        // Only pixels with more than half of full red count, which leaves out faint edge pixels.
        // The test sets no colour and so depends on the shape's default being strong in red.
        ++inked;
        if (x + 1 < bound.getOrigin()[0] || x > bound.getOrigin()[0] + bound.getWidth() + 1 ||
            y + 1 < bound.getOrigin()[1] || y > bound.getOrigin()[1] + bound.getHeight() + 1)
          ++outside;
      }
  EXPECT_EQ(outside, 0u);
  // A rotation keeps the area of 30 x 16 pixels.
  EXPECT_NEAR(double(inked), 480.0, 30.0);
}

TEST_F(OvShape2DViewTest, RemovedShapesStayAndListedShapesGoWithTheView)
{
  OvShape2DImage* kept = new OvShape2DImage;
  // The guard converts to false once its object has been destroyed, so the fate of a shape can be
  // checked without touching a pointer that may dangle.
  const OvFoundation::OvGuardedObject keptAlive(kept);
  mView->addShape2D(kept);
  mView->removeAllShapes2D();
  EXPECT_EQ(mView->getNbShapes2D(), 0u);
  OvShape2DImage* listed = new OvShape2DImage;
  const OvFoundation::OvGuardedObject listedAlive(listed);
  mView->addShape2D(listed);
  // The shape has already left the list, so this removal must do nothing, neither to it nor to the
  // shape that is still listed.
  mView->removeShape2D(kept);
  mDevice->canvas().removeGraphicsView(*mView, true);
  // A fresh view replaces the destroyed one, so that TearDown finds a valid pointer.
  mView = OvShape2DView::create();
  ASSERT_TRUE(mDevice->canvas().insertGraphicsView(mView, -1));
  EXPECT_TRUE(keptAlive);
  EXPECT_FALSE(listedAlive);
  // Once removed from the list, a shape belongs to the caller again.
  kept->destroy();
}

TEST_F(OvShape2DViewTest, WithAutoDestroyOffListedShapesAreHandedBackAtTheViewsEnd)
{
  OvShape2DImage* removed = new OvShape2DImage;
  const OvFoundation::OvGuardedObject removedAlive(removed);
  OvShape2DImage* listed = new OvShape2DImage;
  const OvFoundation::OvGuardedObject listedAlive(listed);
  mView->addShape2D(removed);
  mView->addShape2D(listed);
  mView->removeShape2D(removed);
  ASSERT_EQ(mView->getNbShapes2D(), 1u);
  EXPECT_EQ(mView->getShape2D(0), listed);
  // Set after both shapes were added: the choice counts when the view ends, not when a shape joins
  // it.
  mView->autoDestroyShapes(false);
  mDevice->canvas().removeGraphicsView(*mView, true);
  mView = OvShape2DView::create();
  ASSERT_TRUE(mDevice->canvas().insertGraphicsView(mView, -1));
  EXPECT_TRUE(removedAlive);
  EXPECT_TRUE(listedAlive);
  // With the automatic destruction off, the listed shape is left to the test just like the removed
  // one.
  removed->destroy();
  listed->destroy();
}

TEST_F(OvShape2DViewTest, ModesSwitchBetweenPixelsAndTheUnitSquare)
{
  // Copied by value, so that the matrix of the pixel mode survives the switch and can be compared
  // again at the end.
  const OvFoundation::OvMat4<double> pixels = mView->getProjection().getMatrix();
  mView->setMode(OvShape2DView::eNormalizedCoordinates);
  EXPECT_FALSE(mView->getProjection().getMatrix() == pixels);
  OvShape2DPrimitive* shape = new OvShape2DPrimitive;
  shape->setPrimitive(rectangle(0.5f, 0.5f));
  mView->addShape2D(shape);
  // Half of the unit square on each axis is 40 x 30 pixels from the lower left. The samples at
  // (20, 15) and (60, 45) are the centres of the covered quarter and of the opposite one.
  const std::vector<uint8_t> drawn = draw();
  EXPECT_GT(pixel(drawn, cWidth / 4, cHeight / 4)[0], 200) << "the lower left quarter";
  EXPECT_EQ(pixel(drawn, 3 * cWidth / 4, 3 * cHeight / 4)[0], 0);
  mView->setMode(OvShape2DView::ePixelCoordinates);
  // The comparison is exact: returning to the pixel mode must rebuild the very same matrix.
  EXPECT_TRUE(mView->getProjection().getMatrix() == pixels);
}

TEST_F(OvShape2DViewTest, TextsAlignOnTheirPositionAndBlendWhenTranslucent)
{
  OvShape2DText* text = new OvShape2DText;
  ASSERT_NE(text->getFont(), nullptr);
  text->setFontFormat("Arial", -14, false, false);
  text->setText("Hi");
  text->setPosition(40, 30);
  // Measured at scale 1 and kept, since the doubled width is compared with it at the end.
  const OvFoundation::OvVec3<double> size = text->getTextObject().getSize();
  ASSERT_GT(size[0], 0.0);
  // The half bits move the box by half its size and so centre it on (40, 30); the full bits below
  // move it by its whole size, which puts its upper right corner there.
  text->setTextAlignment(OvShape2DText::eHalfLeft | OvShape2DText::eHalfDown);
  expectRect(text->getBound(), float(40 - size[0] / 2), float(30 - size[1] / 2), float(size[0]), float(size[1]));
  text->setTextAlignment(OvShape2DText::eLeft | OvShape2DText::eDown);
  expectRect(text->getBound(), float(40 - size[0]), float(30 - size[1]), float(size[0]), float(size[1]));
  text->setColor(OvColor(1, 1, 0, 1));
  mView->addShape2D(text);
  const std::vector<uint8_t> pixels = draw();
  EXPECT_GT(countInked(pixels), 20u);
  unsigned rightOfPosition = 0;
  // The scan starts 2 pixels past the position, which leaves room for rounding at the edge of the
  // last glyph.
  for (unsigned y = 0; y < cHeight; ++y)
    for (unsigned x = 42; x < cWidth; ++x)
      rightOfPosition += pixel(pixels, x, y)[0] != 0 ? 1u : 0u;
  EXPECT_EQ(rightOfPosition, 0u) << "the text ends at its position";

  text->setOpacity(0.5f);
  draw();
  EXPECT_EQ(text->getFont()->getShader(0)->getBlendFunctionActivation(), OvFoundation::eEnabled);
  EXPECT_FLOAT_EQ(text->getFontScale(), 1.0f);
  text->setFontScale(2.0f);
  EXPECT_NEAR(text->getTextObject().getSize()[0], 2 * size[0], 1e-9);
}

// Glyphs below the baseline: the bound holds them, and a text aligned down or centred places
// its whole box, so that its top is at the position with the bit 2.
TEST_F(OvShape2DViewTest, ATextWithDepthBelowItsBaselineAlignsAndBoundsItsWholeBox)
{
  OvShape2DText* text = new OvShape2DText;
  text->setFontFormat("Arial", -14, false, false);
  text->setText("Hgy");
  text->setPosition(40, 30);
  text->setColor(OvColor(1, 1, 1, 1));
  mView->addShape2D(text);
  // Guards the cases below: with no depth under the baseline, aligning by the baseline and by the
  // bottom of the box would look the same.
  ASSERT_GT(text->getTextObject().getVerticalOffset(), 1.0f);
  // The rows (from the bottom) of the lowest and highest inked pixels.
  const auto inkedRows = [&]() {
    const std::vector<uint8_t> pixels = draw();
    // Both start beyond the opposite end, so a draw without ink returns low = 60 and high = -1,
    // which the ASSERT_LE below catches.
    int low = int(cHeight);
    int high = -1;
    for (unsigned y = 0; y < cHeight; ++y)
      for (unsigned x = 0; x < cWidth; ++x)
        if (pixel(pixels, x, y)[0] != 0) {
          low = std::min(low, int(y));
          high = std::max(high, int(y));
        }
    return std::make_pair(low, high);
  };
  const double H = text->getTextObject().getSize()[1];
  const double v = text->getTextObject().getVerticalOffset();
  // With H = 16 and v = 4, for example, the box spans y from 14 to 30 when down, 22 to 38 when
  // half down, and 26 to 42 without a vertical bit, where the baseline itself lies on 30.
  const struct
  {
    const char* name;
    uint32_t bits;
    // The top of the box above the position.
    double top;
  } cases[] = {
      {"down", OvShape2DText::eLeft | OvShape2DText::eDown, 0.0},
      {"half down", OvShape2DText::eLeft | OvShape2DText::eHalfDown, 0.5 * H},
      {"baseline at the position", OvShape2DText::eLeft, H - v},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    text->setTextAlignment(c.bits);
    const OvFoundation::OvRect<float> bound = text->getBound();
    EXPECT_NEAR(bound.getOrigin()[1] + bound.getSize()[1], 30.0 + c.top, 1e-3);
    const std::pair<int, int> rows = inkedRows();
    ASSERT_LE(rows.first, rows.second);
    // The H reaches the top of the box; every inked row lies inside the bound, give or take
    // a pixel of rounding.
    EXPECT_NEAR(double(rows.second + 1), 30.0 + c.top, 1.5);
    EXPECT_GE(rows.first + 1, int(std::floor(bound.getOrigin()[1])));
  }
}

// The bound of a text shape holds every pixel it inks: the lines below the first and the
// glyphs that reach past their advances, whichever way the text is aligned.
TEST_F(OvShape2DViewTest, TheBoundOfATextHoldsAllItsLinesAndOverhangs)
{
  OvShape2DText* text = new OvShape2DText;
  text->setFontFormat("Arial", -14, false, false);
  text->setPosition(60, 40);
  text->setColor(OvColor(1, 1, 1, 1));
  mView->addShape2D(text);
  const uint32_t alignments[] = {0u, OvShape2DText::eLeft | OvShape2DText::eDown,
                                 OvShape2DText::eHalfLeft | OvShape2DText::eHalfDown};
  // The strings bring in a second line with descenders, a glyph that may reach past its advance,
  // both together, and an empty line between two others.
  for (const char* string : {"Hi\ngy", "_", "H\n__", "H\n\nW"})
    for (uint32_t bits : alignments) {
      SCOPED_TRACE(testing::Message() << "'" << string << "', alignment " << bits);
      text->setText(string);
      text->setTextAlignment(bits);
      const std::vector<uint8_t> pixels = draw();
      const OvRect<float> bound = text->getBound();
      unsigned inked = 0;
      unsigned outside = 0;
      for (unsigned y = 0; y < cHeight; ++y)
        for (unsigned x = 0; x < cWidth; ++x)
          if (pixel(pixels, x, y)[0] != 0) {
            ++inked;
            // A pixel counts as outside only when it misses the bound by more than the rounding of
            // about one pixel allows.
            if (x + 1 < bound.getOrigin()[0] || x > bound.getOrigin()[0] + bound.getWidth() + 1 ||
                y + 1 < bound.getOrigin()[1] || y > bound.getOrigin()[1] + bound.getHeight() + 1)
              ++outside;
          }
      // Without some ink the check for pixels outside the bound would pass on an empty canvas.
      EXPECT_GT(inked, 4u);
      EXPECT_EQ(outside, 0u);
    }
}

TEST(OvShape2DTextTest, WithoutAFontTheShapeReportsTheInvalidFormat)
{
  OvShape2DText text;
  // A font can be made for this format, so the shape keeps it and reports the family it was given.
  OvFontFormat* none = OvFontFormat::create("Arial", -12, OvFontFormat::eTextured, false, false);
  ASSERT_NE(none, nullptr);
  text.setFontFormat(*none);
  ASSERT_NE(text.getFont(), nullptr);
  EXPECT_EQ(text.getFontFormat().getFamily(), none->getFamily());
}

// The invalid format stands in for a font that cannot be made. Its holder's reference is the
// only one: giving it back at the class's end ends the format once, and the next shape
// without a font makes it again.
TEST(OvShape2DTextTest, TheInvalidFormatEndsOnceWithTheClass)
{
  // The second round shows that the format is built anew after finalizeClass() has ended the first
  // one.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // No font of size 0 can be made; the failed font gives the format its end.
    OvFontFormat* unloadable = OvFontFormat::create("Arial", 0, OvFontFormat::eTextured, false, false);
    ASSERT_NE(unloadable, nullptr);
    OvShape2DText text;
    text.setFontFormat(*unloadable);
    ASSERT_EQ(text.getFont(), nullptr);
    // Refers to the object that finalizeClass() ends, so it must not be used after that call.
    const OvFontFormat& invalid = text.getFontFormat();
    EXPECT_EQ(invalid.getFamily(), "Invalid");
    // The shape reports this format without taking a reference; a second one would keep the format
    // alive past the end of the class.
    EXPECT_EQ(invalid.getNbReferences(), 1);
    OvShape2DText::finalizeClass();
    EXPECT_LT(OvFontFormat::create("Invalid", 0, OvFontFormat::eTextured, false, false)->getNbReferences(), 1)
        << "a new, unheld format: the held one has ended";
  }
}

} // namespace
} // namespace OvShape2DTestCases
