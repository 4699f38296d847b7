/*
 * Checks how tree data turns its vertical and horizontal billboard records into quads and draws
 * them. The two make functions build a valid record with one material and a primitive; an update
 * call then writes the four vertices for a viewpoint and a tree matrix, and a render call draws
 * them on the device. Vertex tests read the buffer back after an update, and the drawing tests
 * look at pixels and device state after both calls. The tables of spoiled records show that both
 * calls leave buffer and device alone when a record cannot be drawn.
 */
#include "OvTreeTestSupport.h"

#include "GraphicsPackage/OvPrimitiveSection.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "MathPackage/OvQuat.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace OvTreeBillboardsTestCases {

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using OvScene::Testing::billboardVertex;
using OvScene::Testing::makeTreeData;
using OvScene::Testing::OvTreeDataHolder;

// One billboard corner as the expected values lay it out: position in 0 to 2, texture coordinates
// in 6 and 7, and three axes in 3 to 5, 8 to 10 and 11 to 13.
typedef std::array<float, 14> OvVertex;

// A viewpoint that ends with the test.
struct OvViewpointHolder
{
  OvViewpointHolder()
    : viewpoint(OvGraphics::OvViewpoint::create())
  {
    // The reference is held for the holder's whole life and given back in the destructor before
    // the viewpoint is destroyed.
    viewpoint->addReference();
  }
  ~OvViewpointHolder()
  {
    viewpoint->removeReference();
    viewpoint->destroy(true);
  }
  OvGraphics::OvViewpoint* viewpoint;
};

// The quaternion takes half the angle: a quarter turn gives sine and cosine of 45 degrees, about
// 0.7071 each. Angle 0 gives no rotation, so the matrix only translates.
OvMat4<double> turnedAboutTheVertical(double angle, const OvVec3<double>& translation = OvVec3<double>())
{
  OvMat4<double> matrix;
  matrix.setTranslationRotation(translation,
                                OvFoundation::OvQuat<double>(0.0, std::sin(angle * 0.5), 0.0, std::cos(angle * 0.5)));
  return matrix;
}

// Eight images; image i has the texture rectangle (0.1 (i + 1), i + 0.5, 0.05, 0.25). The quad is
// 2 wide, from -1 to 3 high, drawn with material 0.
OvTreeDataHolder makeVerticalTree()
{
  // The record is complete enough to be drawn. The undrawable cases depend on this, since each
  // spoils one thing in it.
  OvTreeDataHolder data = makeTreeData();
  data->editMaterialContainer().emplace_back(OvScene::Testing::makeFlatShader());
  OvTreeData::ST_VBillboardsData& vertical = data->editVBillboardsData();
  vertical.mHasVBillboards = true;
  vertical.mNbBillboards = 8;
  vertical.mWidth = 2.0f;
  vertical.mTopCoord = 3.0f;
  vertical.mBottomCoord = -1.0f;
  // Four floats an image, 32 in all. Every image has its own rectangle, so a wrong choice shows in
  // the texture coordinates: image 2 starts at (0.3, 2.5) and image 4 at (0.5, 4.5).
  for (int i = 0; i < 8; ++i)
    vertical.mTexCoords.insert(vertical.mTexCoords.end(), {0.1f * float(i + 1), float(i) + 0.5f, 0.05f, 0.25f});
  vertical.mPrimitive.reset(OvScene::Testing::makeBillboardPrimitive());
  return data;
}

OvTreeDataHolder makeHorizontalTree()
{
  OvTreeDataHolder data = makeTreeData();
  data->editMaterialContainer().emplace_back(OvScene::Testing::makeFlatShader());
  OvTreeData::ST_HBillboardsData& horizontal = data->editHBillboardsData();
  horizontal.mHasHBillboard = true;
  // A unit square in the plane z = 0, centred on the origin. Its corners are in the same order as
  // the texture coordinates below.
  horizontal.mCoords = {OvVec3<float>(-0.5f, -0.5f, 0), OvVec3<float>(0.5f, -0.5f, 0), OvVec3<float>(0.5f, 0.5f, 0),
                        OvVec3<float>(-0.5f, 0.5f, 0)};
  horizontal.mTexCoords = {OvVec2<float>(0, 0), OvVec2<float>(1, 0), OvVec2<float>(1, 1), OvVec2<float>(0, 1)};
  horizontal.mPrimitive.reset(OvScene::Testing::makeBillboardPrimitive());
  return data;
}

// The tolerance is needed because the sine and cosine of a turn are rounded, so an expected 0 may
// come out as a tiny number.
void expectVertex(const OvVertex& vertex, const std::array<float, 14>& expected)
{
  for (size_t k = 0; k < 14; ++k)
    EXPECT_NEAR(vertex[k], expected[k], 1e-5f) << "float " << k;
}

TEST(OvTreeBillboardsTest, HeadingChoosesTheImage)
{
  const double pi = 3.14159265358979323846;
  // The expected images follow from the heading plus a quarter turn, divided by the angle of one
  // image. With eight images, heading 0 gives (π/2) / (π/4) = 2. Heading -π gives -π/2, which
  // wraps to 3π/2 and image 6. NaN falls back to image 0, and a count of 0 answers -1, which is no
  // valid index.
  const struct
  {
    const char* name;
    double heading;
    int images;
    int image;
  } cases[] = {
      {"facing, eight images", 0.0, 8, 2},
      {"a quarter turn", pi / 2, 8, 4},
      {"negative remainder", -pi, 8, 6},
      {"negative remainder, just below a turn", -2.0, 8, 7},
      {"several turns", 4 * pi, 8, 2},
      {"one image", 1.0, 1, 0},
      {"NaN heading", std::numeric_limits<double>::quiet_NaN(), 8, 0},
      {"no image", 0.0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OvTreeData::computeVBillboardImage(c.heading, c.images), c.image);
  }
}

// Around the headings where the remainder wraps at 2π, float rounding can bring the image
// index to the image count; it must stay below.
TEST(OvTreeBillboardsTest, ImageStaysBelowTheCountWhereTheTurnWraps)
{
  const float twoPi = 6.2831855f;
  for (int images = 1; images <= 16; ++images) {
    SCOPED_TRACE("images " + std::to_string(images));
    const float step = twoPi / float(images);
    for (int turns = -2; turns <= 2; ++turns) {
      // The heading at which the index wraps from the last image to the first: half an image step
      // before the point where heading plus a quarter turn is a whole number of turns.
      float heading = float(turns) * twoPi - step * 0.5f - 1.5707964f;
      for (int k = 0; k < 64; ++k)
        heading = std::nextafter(heading, -1.0e9f);
      // The loop above went back 64 representable floats and this one goes forward 128, so every
      // float close to the wrap is tried on both sides of it.
      for (int k = 0; k < 128; ++k, heading = std::nextafter(heading, 1.0e9f)) {
        const int image = OvTreeData::computeVBillboardImage(double(heading), images);
        // ASSERT ends the test at the first bad index; otherwise one fault could report thousands
        // of failures.
        ASSERT_GE(image, 0);
        ASSERT_LT(image, images) << "heading " << heading;
      }
    }
  }
}

TEST(OvTreeBillboardsTest, VerticalQuadFacesTheViewer)
{
  OvTreeDataHolder data = makeVerticalTree();
  OvViewpointHolder view;
  // Refers to the primitive inside `data`. It is the same one for all the cases, so an update has
  // to overwrite what the case before it left.
  const OvGraphics::OvPrimitive& primitive = *data->getVBillboardsData().mPrimitive;
  const struct
  {
    const char* name;
    OvMat4<double> viewpoint;
    OvMat4<double> tree;
    // Facing, width 2 gives x from -1 to 1 and the record's heights give y from -1 to 3. Image 2
    // has the rectangle (0.3, 2.5, 0.05, 0.25), whose sizes are subtracted: the left corners have
    // 0.3, the right ones 0.25, the top 2.5 and the bottom 2.25. The last six floats are the
    // viewer's vertical and sideways axes, with a sign that depends on the corner.
    std::array<OvVertex, 4> vertices;
  } cases[] = {
      {"facing",
       OvMat4<double>(),
       OvMat4<double>(),
       {OvVertex{-1, -1, 0, 0, 0, 1, 0.3f, 2.25f, 0, -1, 0, 1, 0, 0},
        OvVertex{1, -1, 0, 0, 0, 1, 0.25f, 2.25f, 0, -1, 0, -1, 0, 0},
        OvVertex{1, 3, 0, 0, 0, 1, 0.25f, 2.5f, 0, 1, 0, -1, 0, 0},
        OvVertex{-1, 3, 0, 0, 0, 1, 0.3f, 2.5f, 0, 1, 0, 1, 0, 0}}},
      {"tree moved",
       OvMat4<double>(),
       turnedAboutTheVertical(0.0, OvVec3<double>(5, 0, -2)),
       {OvVertex{4, -1, -2, 0, 0, 1, 0.3f, 2.25f, 0, -1, 0, 1, 0, 0},
        OvVertex{6, -1, -2, 0, 0, 1, 0.25f, 2.25f, 0, -1, 0, -1, 0, 0},
        OvVertex{6, 3, -2, 0, 0, 1, 0.25f, 2.5f, 0, 1, 0, -1, 0, 0},
        OvVertex{4, 3, -2, 0, 0, 1, 0.3f, 2.5f, 0, 1, 0, 1, 0, 0}}},
      // The viewer turned a quarter about the vertical: the quad turns with it and shows image 4
      // (0.5, 4.5, 0.05, 0.25); the viewer's rows are (0, 0, 1), (0, 1, 0), (-1, 0, 0).
      {"viewer turned",
       turnedAboutTheVertical(1.5707963267948966),
       OvMat4<double>(),
       {OvVertex{0, -1, 1, -1, 0, 0, 0.5f, 4.25f, 0, -1, 0, 0, 0, 1},
        OvVertex{0, -1, -1, -1, 0, 0, 0.45f, 4.25f, 0, -1, 0, 0, 0, -1},
        OvVertex{0, 3, -1, -1, 0, 0, 0.45f, 4.5f, 0, 1, 0, 0, 0, -1},
        OvVertex{0, 3, 1, -1, 0, 0, 0.5f, 4.5f, 0, 1, 0, 0, 0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The matrix must be set before the update, which takes the viewer's axes and the heading from
    // it.
    view.viewpoint->setMatrix(c.viewpoint);
    data->updateVBillboards(*view.viewpoint, c.tree);
    for (uint32_t k = 0; k < 4; ++k) {
      SCOPED_TRACE("corner " + std::to_string(k));
      expectVertex(billboardVertex(primitive, k), c.vertices[k]);
    }
  }
  // An update has to unlock the buffer after writing and mark its data as modified, so that the
  // new vertices are noticed.
  EXPECT_FALSE(primitive.getVertexBuffer(0)->isLocked());
  EXPECT_TRUE(primitive.getVertexBuffer(0)->isDataModified());
}

TEST(OvTreeBillboardsTest, HorizontalQuadCarriesTheViewerAxes)
{
  OvTreeDataHolder data = makeHorizontalTree();
  OvViewpointHolder view;
  const OvGraphics::OvPrimitive& primitive = *data->getHBillboardsData().mPrimitive;
  OvMat4<double> scaled;
  // Scaling by 2 and moving by (1, 2, 3) takes the corner (-0.5, -0.5, 0) to (0, 1, 3). The axes
  // in the expected vertices keep length 1, so the scale must not reach them.
  scaled.setTranslationRotationScale(OvVec3<double>(1, 2, 3), OvFoundation::OvQuat<double>(), OvVec3<double>(2, 2, 2));
  view.viewpoint->setMatrix(OvMat4<double>());
  data->updateHBillboards(*view.viewpoint, scaled);
  const std::array<OvVertex, 4> expected = {
      OvVertex{0, 1, 3, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0}, OvVertex{2, 1, 3, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0},
      OvVertex{2, 3, 3, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0}, OvVertex{0, 3, 3, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0}};
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE("corner " + std::to_string(k));
    expectVertex(billboardVertex(primitive, k), expected[k]);
  }
  // Seen by a viewer turned a quarter about the vertical, the tree's axes in the viewer's
  // frame: x goes to (0, 0, 1), z to (-1, 0, 0).
  view.viewpoint->setMatrix(turnedAboutTheVertical(1.5707963267948966));
  // Unlike the vertical quad, this one does not turn with the viewer: the corner stays at (-0.5,
  // -0.5, 0) and only the axes change.
  data->updateHBillboards(*view.viewpoint, OvMat4<double>());
  const OvVertex turned = billboardVertex(primitive, 0);
  expectVertex(turned, OvVertex{-0.5f, -0.5f, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0, 0, 1});
}

// What makes a record undrawable; each leaves the quad's vertices and the device alone.
struct OvUndrawable
{
  const char* name;
  // Run on a newly made, valid tree, so the one thing it changes is the reason the record is
  // refused.
  std::function<void(OvTreeData&)> spoil;
};

// The limits sit just past what is valid: 31 texture floats where eight images need 32, three
// vertices where a quad has four, and material index 1 where 0 is the only one.
const OvUndrawable cUndrawableVertical[] = {
    {"no vertical billboards", [](OvTreeData& d) { d.editVBillboardsData().mHasVBillboards = false; }},
    {"no image", [](OvTreeData& d) { d.editVBillboardsData().mNbBillboards = 0; }},
    {"negative image count", [](OvTreeData& d) { d.editVBillboardsData().mNbBillboards = -4; }},
    {"fewer texture floats than images", [](OvTreeData& d) { d.editVBillboardsData().mTexCoords.resize(31); }},
    {"no primitive", [](OvTreeData& d) { d.editVBillboardsData().mPrimitive.reset(); }},
    {"three vertices",
     [](OvTreeData& d) { d.editVBillboardsData().mPrimitive.reset(OvScene::Testing::makeBillboardPrimitive(3)); }},
    {"another vertex layout",
     [](OvTreeData& d) {
       d.editVBillboardsData().mPrimitive.reset(OvScene::Testing::makeBillboardPrimitive(4, "P3f"));
     }},
    {"material not there", [](OvTreeData& d) { d.editVBillboardsData().mMaterialIndex = 1; }},
    {"negative material", [](OvTreeData& d) { d.editVBillboardsData().mMaterialIndex = -1; }},
    {"material without shader", [](OvTreeData& d) { d.setShader(nullptr, 0); }},
};

const OvUndrawable cUndrawableHorizontal[] = {
    {"no horizontal billboard", [](OvTreeData& d) { d.editHBillboardsData().mHasHBillboard = false; }},
    {"three corners", [](OvTreeData& d) { d.editHBillboardsData().mCoords.resize(3); }},
    {"three texture coordinates", [](OvTreeData& d) { d.editHBillboardsData().mTexCoords.resize(3); }},
    {"no primitive", [](OvTreeData& d) { d.editHBillboardsData().mPrimitive.reset(); }},
    {"material not there", [](OvTreeData& d) { d.editHBillboardsData().mMaterialIndex = 2; }},
    {"material without shader", [](OvTreeData& d) { d.setShader(nullptr, 0); }},
};

class OvTreeBillboardsDrawTest : public OvScene::Testing::OvTreeDeviceTest
{
protected:
  // A transform far off: the billboards draw with the identity transform, in place.
  void SetUp() override
  {
    // If the base set-up fails, this returns before mAway is made. TearDown still runs then, which
    // is why it checks for null.
    ASSERT_NO_FATAL_FAILURE(OvTreeDeviceTest::SetUp());
    mAway = OvGraphics::OvTransform::create();
    mAway->addReference();
    OvMat4<double> far;
    // Far enough off that a quad drawn with this transform would miss the pixels the tests look
    // at.
    far.setTranslation(OvVec3<double>(50, 50, 0));
    mAway->setMatrix(far);
    device().editTransformSection().setTransform(*mAway);
  }
  void TearDown() override
  {
    if (mAway != nullptr) {
      // Gives back the reference taken in SetUp, then destroys the transform, before the base
      // class tears down what it set up.
      mAway->removeReference();
      mAway->destroy(true);
    }
    OvTreeDeviceTest::TearDown();
  }
  OvGraphics::OvTransform* mAway = nullptr;
  OvViewpointHolder mView;
};

TEST_F(OvTreeBillboardsDrawTest, VerticalQuadIsDrawnInPlace)
{
  OvTreeDataHolder data = makeVerticalTree();
  // The quad is cut down to 1 by 1 around the origin, so that it covers the centre of the image
  // and leaves the corner pixel empty.
  data->editVBillboardsData().mWidth = 1.0f;
  data->editVBillboardsData().mTopCoord = 0.5f;
  data->editVBillboardsData().mBottomCoord = -0.5f;
  // The vertices are all zero until an update has run, so rendering without it would draw nothing
  // visible.
  data->updateVBillboards(*mView.viewpoint, OvMat4<double>());
  data->renderVBillboards(device());
  // Drawing switches on alpha testing and alpha to coverage on the material's shader. The
  // undrawable cases check that a refused record leaves the alpha function at its default.
  EXPECT_EQ(data->getShader(0)->getAlphaFunctionActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(data->getShader(0)->getAlphaToCoverageActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(device().editPrimitiveSection().getPrimitive(), data->getVBillboardsData().mPrimitive.getPointer());
  EXPECT_NE(pixel(8, 8), (std::array<int, 4>{0, 0, 0, 0})) << "the quad covers the centre";
  EXPECT_EQ(pixel(1, 1), (std::array<int, 4>{0, 0, 0, 0})) << "and not the corner";
}

TEST_F(OvTreeBillboardsDrawTest, HorizontalQuadIsDrawnInPlace)
{
  OvTreeDataHolder data = makeHorizontalTree();
  // The square lies in the plane z = 0 and the viewpoint has not been turned, so it is seen face
  // on.
  data->updateHBillboards(*mView.viewpoint, OvMat4<double>());
  data->renderHBillboards(device());
  EXPECT_NE(pixel(8, 8), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(pixel(14, 14), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(OvTreeBillboardsDrawTest, UndrawableRecordsTouchNeitherPrimitiveNorDevice)
{
  for (const OvUndrawable& c : cUndrawableVertical) {
    SCOPED_TRACE(c.name);
    OvTreeDataHolder data = makeVerticalTree();
    c.spoil(*data);
    // Fetched after the spoiling, because some cases remove the primitive or put another in its
    // place.
    const OvGraphics::OvPrimitive* primitive = data->getVBillboardsData().mPrimitive.getPointer();
    if (primitive != nullptr)
      primitive->getVertexBuffer(0)->resetDataModified();
    // Both calls are made on the spoiled record, as each must refuse it without relying on the
    // other.
    data->updateVBillboards(*mView.viewpoint, OvMat4<double>());
    data->renderVBillboards(device());
    if (primitive != nullptr) {
      const OvGraphics::OvVertexBuffer* buffer = primitive->getVertexBuffer(0);
      EXPECT_FALSE(buffer->isDataModified());
      // Copies the whole buffer, vertex count times vertex size, so the check also fits the cases
      // with three vertices or another layout.
      const std::vector<unsigned char> bytes(buffer->getVertex(0),
                                             buffer->getVertex(0) +
                                                 buffer->getNbVertices() * buffer->getVertexFormat()->getVertexSize());
      // The primitives start with zeroed vertices, so any byte other than zero was written by the
      // update.
      EXPECT_EQ(bytes, std::vector<unsigned char>(bytes.size(), 0));
    }
    EXPECT_EQ(device().editPrimitiveSection().getPrimitive(), nullptr);
    // The far transform must still be the current one: a refused draw may not leave the identity
    // transform behind.
    EXPECT_EQ(device().editTransformSection().getTransform(), mAway);
    // One case takes the shader away, so there may be none whose state can be read.
    if (data->getNbShaders() > 0 && data->getShader(0) != nullptr) {
      EXPECT_EQ(data->getShader(0)->getAlphaFunctionActivation(), OvFoundation::eDefaultActivation);
    }
  }
  for (const OvUndrawable& c : cUndrawableHorizontal) {
    SCOPED_TRACE(c.name);
    OvTreeDataHolder data = makeHorizontalTree();
    c.spoil(*data);
    const OvGraphics::OvPrimitive* primitive = data->getHBillboardsData().mPrimitive.getPointer();
    if (primitive != nullptr)
      primitive->getVertexBuffer(0)->resetDataModified();
    data->updateHBillboards(*mView.viewpoint, OvMat4<double>());
    data->renderHBillboards(device());
    if (primitive != nullptr) {
      EXPECT_FALSE(primitive->getVertexBuffer(0)->isDataModified());
    }
    EXPECT_EQ(device().editPrimitiveSection().getPrimitive(), nullptr);
    EXPECT_EQ(device().editTransformSection().getTransform(), mAway);
  }
  // Checked once at the end: had any record of either table been drawn at the centre, the pixel
  // would no longer be empty.
  EXPECT_EQ(pixel(8, 8), (std::array<int, 4>{0, 0, 0, 0}));
}

} // namespace OvTreeBillboardsTestCases
