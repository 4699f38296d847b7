#include "SceneGraphPackage/Tests/OvSceneGraphTestSupport.h"

#include "ScenePassPackage/OvClipDecorator.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "GraphicsPackage/OvShader.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"
#include "ScenePassPackage/Tests/OvClipSpaceNodeDrawTest.h"

#include "MathPackage/OvPlane.h"
#include "MathPackage/OvQuat.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvK3BinaryStream;
using OvFoundation::OvK3TextStream;
using OvFoundation::OvPlane;
using OvFoundation::OvVec3;
using OvGraphics::Testing::OvClipSpaceDevice;
using OvGraphics::Testing::pixelNear;

namespace {

const OvGraphics::Testing::OvPixel cRed{255, 0, 0, 255};
const OvGraphics::Testing::OvPixel cBlack{0, 0, 0, 255};

OvClipDecorator* clipDecorator(OvNodeInterface* node)
{
  return OvClipDecorator::cast(OvNodeDecorator::create(OvClipDecorator::getType(), node));
}

// A 16 x 16 EGL device drawing in clip space and a pipe on it; a red quad over the whole
// device, a shape below a group, renders through a context holding the pipe.
class OvClipDecoratorDrawTest : public OvScene::Testing::OvClipSpaceNodeDrawTest<16>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvClipSpaceNodeDrawTest::SetUp());
    mGroup = OvGroupNode::create();
    mShape = OvShapeNode::create();
    mShape->setGeometry(OvGraphics::Testing::makeQuadGeometry(-1, 1, -1, 1, cRed));
    ASSERT_TRUE(mGroup->insertChild(mShape, ~0u));
  }
  void TearDown() override
  {
    if (mGroup != nullptr)
      mGroup->destroy(true);
    OvClipSpaceNodeDrawTest::TearDown();
  }
  // Renders the node given, else the group's child (the shape's outermost decorator), and reads
  // every pixel.
  std::vector<OvGraphics::Testing::OvPixel> draw(OvNodeInterface* node = nullptr)
  {
    mDevice->clear();
    (node != nullptr ? node : mGroup->editChild(0))->render(mContext);
    mPipe->flush();
    std::vector<OvGraphics::Testing::OvPixel> pixels;
    for (unsigned y = 0; y < cSize; ++y)
      for (unsigned x = 0; x < cSize; ++x)
        pixels.push_back(mDevice->pixel(x, y));
    return pixels;
  }
  static OvGraphics::Testing::OvPixel at(const std::vector<OvGraphics::Testing::OvPixel>& pixels, unsigned x,
                                         unsigned y)
  {
    return pixels[y * cSize + x];
  }

  static constexpr unsigned cSize = 16;
  OvGroupNode* mGroup = nullptr;
  OvShapeNode* mShape = nullptr;
};

} // namespace

TEST_F(OvClipDecoratorDrawTest, OnePlaneHalvesTheQuad)
{
  OvClipDecorator* decorator = clipDecorator(mShape);
  ASSERT_NE(decorator, nullptr);
  EXPECT_TRUE(decorator->isActivated());
  // The side the normal points to is kept: x >= 0.
  decorator->editClipCommand().pushClipPlane(OvPlane<double>(OvVec3<double>(1, 0, 0), OvVec3<double>(0, 0, 0)), true);
  const auto pixels = draw();
  for (unsigned y : {1u, 8u, 14u}) {
    for (unsigned x : {0u, 3u, 7u})
      EXPECT_TRUE(pixelNear(at(pixels, x, y), cBlack)) << "clipped side " << x << ", " << y;
    for (unsigned x : {8u, 12u, 15u})
      EXPECT_TRUE(pixelNear(at(pixels, x, y), cRed)) << "kept side " << x << ", " << y;
  }

  // One composite of exactly three commands under the shape's sort path.
  const OvGraphics::OvCompositeCommand& composite = decorator->getCompositeCommand();
  ASSERT_EQ(composite.getNbCommands(), 3u);
  EXPECT_EQ(composite.editCommand(0), &decorator->getClipCommand());
  EXPECT_EQ(composite.editCommand(1), &mShape->getCommand());
  EXPECT_EQ(composite.editCommand(2), &decorator->getDisablingClipCommand());
  EXPECT_EQ(decorator->getDisablingClipCommand().getClipPlanesActivation(), OvFoundation::eDisabled);
  EXPECT_TRUE(composite.getSortPath() == mShape->getCommandSortPath());
  EXPECT_FALSE(composite.isOwner());

  // The planes are off again for what comes after in the same pipe: an undecorated shape
  // drawn next is whole.
  OvShapeNode* after = OvShapeNode::create();
  after->setGeometry(OvGraphics::Testing::makeQuadGeometry(-1, 0, -1, 1, cRed));
  ASSERT_TRUE(mGroup->insertChild(after, ~0u));
  mDevice->clear();
  decorator->render(mContext);
  after->render(mContext);
  mPipe->flush();
  EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cRed));
  EXPECT_TRUE(pixelNear(mDevice->pixel(12, 8), cRed));
}

TEST_F(OvClipDecoratorDrawTest, SwitchedOffItDrawsAsWithoutIt)
{
  const auto undecorated = draw();
  EXPECT_TRUE(pixelNear(at(undecorated, 3, 8), cRed));
  OvClipDecorator* decorator = clipDecorator(mShape);
  decorator->editClipCommand().pushClipPlane(OvPlane<double>(OvVec3<double>(1, 0, 0), OvVec3<double>(0, 0, 0)), true);
  decorator->setActivated(false);
  EXPECT_EQ(draw(), undecorated);
  EXPECT_EQ(decorator->getCompositeCommand().getNbCommands(), 0u);
}

TEST_F(OvClipDecoratorDrawTest, UnderAMovedAndScaledParentItDrawsWhereTheShapeDraws)
{
  // The parent halves the quad and moves it right: it covers x in [0, 1] of clip space.
  OvTransformNode* parent = OvTransformNode::create();
  parent->setPosition(OvVec3<double>(0.5, 0, 0));
  parent->setScale(OvVec3<double>(0.5, 1, 1));
  OvShapeNode* shape = OvShapeNode::create();
  shape->setGeometry(OvGraphics::Testing::makeQuadGeometry(-1, 1, -1, 1, cRed));
  ASSERT_TRUE(parent->insertChild(shape, ~0u));
  ASSERT_TRUE(mGroup->insertChild(parent, ~0u));
  auto drawChild = [this, parent]() { return draw(parent->editChild(0)); };
  const auto undecorated = drawChild();
  EXPECT_TRUE(pixelNear(at(undecorated, 3, 8), cBlack));
  EXPECT_TRUE(pixelNear(at(undecorated, 12, 8), cRed));
  OvClipDecorator* decorator = clipDecorator(shape);
  ASSERT_NE(decorator, nullptr);
  EXPECT_EQ(drawChild(), undecorated) << "without planes the clipped shape draws as the shape";
  // A plane keeping y >= 0 cuts the moved quad in its place.
  decorator->editClipCommand().pushClipPlane(OvPlane<double>(OvVec3<double>(0, 1, 0), OvVec3<double>(0, 0, 0)), true);
  const auto clipped = drawChild();
  unsigned kept = 0;
  unsigned cut = 0;
  for (unsigned y = 0; y < cSize; ++y)
    for (unsigned x = 0; x < cSize; ++x) {
      if (x < 8)
        EXPECT_TRUE(pixelNear(at(clipped, x, y), cBlack)) << x << ", " << y;
      else if (pixelNear(at(clipped, x, y), cRed))
        ++kept;
      else
        ++cut;
    }
  EXPECT_EQ(kept, cSize * cSize / 4) << "half of the moved quad is kept";
  EXPECT_EQ(cut, cSize * cSize / 4);
}

TEST_F(OvClipDecoratorDrawTest, ANodeThatCannotDrawPushesNothing)
{
  struct
  {
    const char* name;
    void (*spoil)(OvGroupNode& group, OvShapeNode& shape);
  } const cases[] = {
      {"disabled", [](OvGroupNode&, OvShapeNode& shape) { shape.setEnabled(false); }},
      {"without geometry", [](OvGroupNode&, OvShapeNode& shape) { shape.setGeometry(nullptr); }},
      {"without parent",
       [](OvGroupNode& group, OvShapeNode& shape) { group.removeChild(*shape.editTopDecorator(), false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* group = OvGroupNode::create();
    OvShapeNode* shape = OvShapeNode::create();
    shape->setGeometry(OvGraphics::Testing::makeQuadGeometry(-1, 1, -1, 1, cRed));
    group->insertChild(shape, ~0u);
    OvClipDecorator* decorator = clipDecorator(shape);
    decorator->editClipCommand().pushClipPlane(OvPlane<double>(OvVec3<double>(1, 0, 0), OvVec3<double>(0, 0, 0)), true);
    c.spoil(*group, *shape);
    mDevice->clear();
    decorator->render(mContext);
    mPipe->flush();
    EXPECT_TRUE(pixelNear(mDevice->pixel(12, 8), cBlack));
    EXPECT_EQ(decorator->getCompositeCommand().getNbCommands(), 0u);
    if (decorator->getParent() == nullptr)
      decorator->destroy(true);
    group->destroy(true);
  }
}

TEST(OvClipDecoratorTest, AnotherReferenceRendersAsAPlainDecorator)
{
  OvGroupNode* group = OvGroupNode::create();
  OvBoxNode* box = OvBoxNode::create();
  std::string log;
  box->mLog = &log;
  box->setName("box");
  group->insertChild(box, ~0u);
  OvClipDecorator* decorator = clipDecorator(box);
  ASSERT_NE(decorator, nullptr);
  OvNodeRendererContext context;
  decorator->render(context);
  EXPECT_EQ(log, "box ");
  EXPECT_EQ(decorator->getCompositeCommand().getNbCommands(), 0u);
  group->destroy(true);
}

TEST(OvClipDecoratorTest, CloneAndStreamKeepTheFlagAndThePlanes)
{
  OvShapeNode* shape = OvShapeNode::create();
  OvClipDecorator* decorator = clipDecorator(shape);
  ASSERT_NE(decorator, nullptr);
  OvGraphics::OvClipCommand& clip = decorator->editClipCommand();
  OvFoundation::OvMat4<double> frame = OvFoundation::OvMat4<double>::cIdentity;
  frame.setTranslation(OvVec3<double>(1, 2, 3));
  clip.setFrame(frame);
  clip.pushClipPlane(OvPlane<double>(OvVec3<double>(1, 0, 0), OvVec3<double>(0.5, 0, 0)), true);
  clip.pushClipPlane(OvPlane<double>(OvVec3<double>(0, -1, 0), OvVec3<double>(0, 2, 0)), false);
  clip.setClipPlanesActivation(OvFoundation::eDefaultActivation);
  decorator->setActivated(false);

  auto expectSame = [&](OvNodeInterface* made) {
    OvClipDecorator* copy = OvClipDecorator::cast(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isActivated());
    const OvGraphics::OvClipCommand& read = copy->getClipCommand();
    EXPECT_EQ(read.getClipPlanesActivation(), OvFoundation::eDefaultActivation);
    EXPECT_EQ(read.getFrame(), frame);
    ASSERT_EQ(read.getNbClipPlanes(), 2u);
    for (unsigned char i = 0; i < 2; ++i) {
      EXPECT_EQ(read.getClipPlane(i).getNormal(), clip.getClipPlane(i).getNormal());
      EXPECT_DOUBLE_EQ(read.getClipPlane(i).getOffset(), clip.getClipPlane(i).getOffset());
      EXPECT_EQ(read.isClipPlaneEnabled(i), clip.isClipPlaneEnabled(i));
    }
    EXPECT_EQ(copy->getDisablingClipCommand().getClipPlanesActivation(), OvFoundation::eDisabled);
    ASSERT_NE(OvShapeNode::cast(copy->editReference()), nullptr);
    EXPECT_NE(copy->getReference(), shape);
    copy->destroy(true);
  };
  {
    SCOPED_TRACE("clone");
    expectSame(decorator->clone(true));
  }
  for (int binary = 0; binary < 2; ++binary) {
    SCOPED_TRACE(binary ? "K3 binary" : "K3 text");
    expectSame(OvNodeInterface::cast(binary
                                         ? loadFromMemory<OvK3BinaryStream>(saveToMemory<OvK3BinaryStream>(decorator))
                                         : loadFromMemory<OvK3TextStream>(saveToMemory<OvK3TextStream>(decorator))));
  }

  // A record without the clip command, as written before it was stored, reads as before:
  // the flag, and a clip command without planes.
  std::string older = saveToMemory<OvK3TextStream>(decorator);
  const std::size_t begin = older.find("<clipCommand>");
  const std::size_t end = older.find("</clipCommand>");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  older.erase(begin, end + std::string("</clipCommand>").size() - begin);
  OvClipDecorator* read = OvClipDecorator::cast(loadFromMemory<OvK3TextStream>(older));
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->isActivated());
  EXPECT_EQ(read->getClipCommand().getNbClipPlanes(), 0u);
  EXPECT_EQ(read->getClipCommand().getClipPlanesActivation(), OvFoundation::eEnabled);
  read->destroy(true);

  // A new decorator is activated and has no planes.
  OvClipDecorator* fresh = new OvClipDecorator;
  EXPECT_TRUE(fresh->isActivated());
  EXPECT_EQ(fresh->getClipCommand().getNbClipPlanes(), 0u);
  fresh->destroy(true);
  decorator->destroy(true);
}

// Compiled together with the other tests of the program: its names stay its own.
namespace OvClipDecoratorFrameTestCases {

const std::array<int, 4> cFrameGreen{0, 255, 0, 255};
const std::array<int, 4> cFrameBlue{0, 0, 255, 255};

// A green quad turned a quarter about y, so that it stands edge on to the camera 5 units out
// on +z, drawn without depth test through a camera pass on an EGL canvas of 32 x 32; a
// billboard modifier turns it back towards the camera.
class OvClipDecoratorFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startFrontScene(cSize, 8));
    OvTransformNode* turned = OvTransformNode::create();
    turned->setOrientation(OvFoundation::OvQuat<double>(OvVec3<double>(0, 1, 0), std::acos(0.0)));
    ASSERT_TRUE(mScene->insertChild(turned, ~0u));
    mShape = OvShapeNode::create();
    mShape->setGeometry(OvGraphics::Testing::makeQuadGeometry(-1, 1, -1, 1, {0, 255, 0, 255}));
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    shader->disableDepthFunction();
    mShape->setShader(shader);
    ASSERT_TRUE(turned->insertChild(mShape, ~0u));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  std::array<int, 4> centre()
  {
    mCanvas->render();
    mCanvas->render();
    return pixel(cSize / 2, cSize / 2);
  }
  static constexpr int cSize = 32;
  OvShapeNode* mShape = nullptr;
};

// A modifier that moves or turns the shape keeps doing so under a clip decorator: the clipped
// shape is drawn where the modifier puts it, as the unclipped one is.
TEST_F(OvClipDecoratorFrameTest, AClippedShapeIsDrawnWhereItsModifierPutsIt)
{
  EXPECT_EQ(centre(), cFrameBlue) << "edge on, the quad covers no pixel";
  OvBillboardModifier* billboard = new OvBillboardModifier;
  ASSERT_TRUE(mShape->editShapeModifier().connectModifier(billboard, 0));
  EXPECT_EQ(centre(), cFrameGreen) << "turned towards the camera";
  OvClipDecorator* clip = OvClipDecorator::cast(OvNodeDecorator::create(OvClipDecorator::getType(), mShape));
  ASSERT_NE(clip, nullptr);
  for (int frame = 0; frame < 3; ++frame)
    EXPECT_EQ(centre(), cFrameGreen) << "clipped by no plane, frame " << frame;
  // A plane keeping x >= 1 leaves nothing of the turned quad (it spans x in [-1, 1]).
  clip->editClipCommand().pushClipPlane(OvPlane<double>(OvVec3<double>(1, 0, 0), OvVec3<double>(1.5, 0, 0)), true);
  EXPECT_EQ(centre(), cFrameBlue) << "cut away by the plane";
  clip->setActivated(false);
  EXPECT_EQ(centre(), cFrameGreen) << "switched off";
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

// Decorators put over a clip decorator pass the drawing on to it: a level-of-detail decorator
// that shows the shape shows it clipped; one that hides the shape hides it.
TEST_F(OvClipDecoratorFrameTest, ALevelOfDetailDecoratorOverAClippedShapeShowsItClipped)
{
  OvTransformNode* turned = dynamic_cast<OvTransformNode*>(mShape->editParent());
  ASSERT_NE(turned, nullptr);
  turned->setOrientation(OvFoundation::OvQuat<double>());
  EXPECT_EQ(centre(), cFrameGreen) << "facing the camera";
  OvClipDecorator* clip = OvClipDecorator::cast(OvNodeDecorator::create(OvClipDecorator::getType(), mShape));
  ASSERT_NE(clip, nullptr);
  // A plane keeping x >= 0.5 leaves the right quarter of the quad.
  clip->editClipCommand().pushClipPlane(OvPlane<double>(OvVec3<double>(1, 0, 0), OvVec3<double>(0.5, 0, 0)), true);
  EXPECT_EQ(centre(), cFrameBlue) << "the centre is cut away";
  OvLODDecorator* lod = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), mShape));
  ASSERT_NE(lod, nullptr);
  ASSERT_EQ(lod->getDecoratedNode(), clip);
  const struct
  {
    const char* name;
    OvFoundation::OvVec2<double> range;
    std::array<int, 4> centre, right;
  } cases[] = {
      {"shown", OvFoundation::OvVec2<double>(0, 100), cFrameBlue, cFrameGreen},
      {"hidden", OvFoundation::OvVec2<double>(50, 100), cFrameBlue, cFrameBlue},
      {"shown again", OvFoundation::OvVec2<double>(0, 100), cFrameBlue, cFrameGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lod->setRange(c.range);
    EXPECT_EQ(centre(), c.centre);
    // The quad spans 1 of the 2.73 units either side of the axis seen at 5 units: x = 0.75 is
    // at about pixel 16 + 0.75 / 2.73 * 16.
    EXPECT_EQ(pixel(20, cSize / 2), c.right);
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

} // namespace OvClipDecoratorFrameTestCases
