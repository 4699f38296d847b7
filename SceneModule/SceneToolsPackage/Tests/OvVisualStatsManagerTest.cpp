/*
 * Drives the statistics manager through a real scene pass and judges it by what reaches the
 * canvas: a test fills groups of the fixture's scene with quads of known triangle counts, renders
 * a frame and reads single pixels back. A group's total, scaled by the number range, picks the
 * colour of its shapes, while a total of 0 leaves them their own red look. One long test reads the
 * manager's table instead and compares it with a fresh count after each edit. The last tests need
 * no canvas and check mode defaults, type registration and calls made through reflection. The
 * manager has to be plugged into the pass before a frame shows any statistic.
 */
#include "SceneToolsPackage/OvVisualStatsManager.h"

#include "OvSceneToolsTestSupport.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "SceneGraphPackage/OvDepthOffsetModifier.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvOpacityShapeModifier.h"
#include "SceneGraphPackage/OvSwitchDecorator.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvSceneView.h"
#include "SceneToolsPackage/OvRasterizerView.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace OvVisualStatsManagerTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;

// Channels run red, green, blue, alpha, each 0 to 255. An array rather than a struct, so that
// EXPECT_EQ compares and prints it whole.
typedef std::array<int, 4> Pixel;
// Blue stands at half the number range, so a group in the middle of the ramp cannot be mistaken
// for a shape drawn with its own red material.
const Pixel cBlue{0, 0, 255, 255};
const Pixel cRed{255, 0, 0, 255};

// A quad over [x0, x1] x [-0.5, 0.5], red by its own material's emissive colour, counting
// `triangles` triangles: its two, then degenerate ones that draw nothing.
OvShapeNode* makeCountedQuad(double x0, double x1, unsigned triangles)
{
  // The count is set through the index list alone: the four corners stay the same whatever
  // `triangles` is, so the covered pixels do not depend on it.
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  // With ambient and diffuse black the light adds nothing to the quad, and its own look is exactly
  // the emissive red wherever it stands.
  material->setAmbientAndDiffuseRGB(OvFoundation::OvColor(0, 0, 0, 1));
  material->setEmissiveRGB(OvFoundation::OvColor(1, 0, 0, 1));
  shader->setMaterial(material);
  std::vector<Testing::ToolVec> positions = {Testing::ToolVec(x0, -0.5, 0), Testing::ToolVec(x1, -0.5, 0),
                                             Testing::ToolVec(x1, 0.5, 0), Testing::ToolVec(x0, 0.5, 0)};
  std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
  // Starts at 2 for the two real triangles: 25000 appends 24998 triples, 75000 indices in all. An
  // argument below 2 still gives two triangles.
  for (unsigned t = 2; t < triangles; ++t)
    indices.insert(indices.end(), {0, 0, 0});
  OvShapeNode* shape = Testing::makeToolShape({Testing::makeIndexedPrimitive("P3f", positions, indices)});
  shape->setShader(shader);
  return shape;
}

// Shapes under transform-node groups, drawn by a camera pass (orthographic, planes -1 and 1,
// black background) in a scene lit by one light (the statistics colour is the material's
// emissive colour, seen only with lighting on) on a 32 x 32 EGL canvas, drawn once so that the pass has its pipes for
// this canvas, and a manager for that pass.
class OvVisualStatsManagerTest : public Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    // A fatal failure inside a helper only leaves the helper; the wrapper is what stops SetUp here
    // instead of going on without a canvas.
    ASSERT_NO_FATAL_FAILURE(startCanvas(32, 8));
    mScene = OvSceneNode::create();
    mCamera = OvCameraNode::create();
    // With a view 2 units wide on 32 pixels, a pixel is 1/16 unit. Pixel 16 has its centre at x =
    // 0.03, inside a quad over [-0.5, 0.5], and pixel 2 at -0.84, outside it.
    mCamera->setOrthographic(2.0, -1.0, 1.0);
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, 0));
    ASSERT_TRUE(mScene->insertChild(OvLightNode::create(), 1));
    mPass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mPass->setRootNode(mScene);
    mPass->setCameraNode(mCamera);
    ASSERT_NO_FATAL_FAILURE(showPass(mPass));
    mCanvas->render();
    // Both are there only after the frame above; the tests plug the manager into a pass that has
    // already drawn.
    ASSERT_TRUE(mPass->getScenePipeline());
    ASSERT_NE(mPass->editGraphicsPipe(), nullptr);
    // Created last, so mManager is still null if an assertion above ends SetUp early. It is not
    // plugged in here: each test chooses when to do so.
    mManager = OvVisualStatsManager::create();
  }
  void TearDown() override
  {
    // Null when SetUp stopped early or when a test destroyed the manager itself. gtest runs
    // TearDown in both cases, so the check is needed.
    if (mManager != nullptr)
      mManager->destroy();
    OvSceneFrameFixture::TearDown();
  }
  OvTransformNode* addGroup()
  {
    // Each call gives a new parent and so a separate total. The scene holds the group; a test that
    // is done with it calls removeChild with true, which destroys it as well.
    OvTransformNode* group = OvTransformNode::create();
    // EXPECT and not ASSERT, since a fatal assertion needs a function returning void.
    EXPECT_TRUE(mScene->insertChild(group, ~0u));
    return group;
  }
  // Within one step of 8-bit rounding.
  static void expectNear(const Pixel& seen, const Pixel& expected, const std::string& name)
  {
    // Needed for ramp colours that fall between two bytes: half of 255 is 127.5, which may come
    // out as 127 or 128.
    for (int c = 0; c < 4; ++c)
      EXPECT_LE(std::abs(seen[c] - expected[c]), 1)
          << name << " channel " << c << ": " << seen[c] << " for " << expected[c];
  }

  OvCameraPass* mPass = nullptr;
  OvVisualStatsManager* mManager = nullptr;
};

TEST_F(OvVisualStatsManagerTest, TriangleCountsRunFromGreenThroughBlueToRed)
{
  // The range of this mode is 0 to 50000, so 25000 sits at one half and 70000 must be held at the
  // top instead of running past red.
  const struct
  {
    const char* name;
    unsigned triangles;
    Pixel expected;
  } cases[] = {
      {"half the range", 25000, cBlue},
      {"the maximum", 50000, cRed},
      {"beyond the maximum", 70000, cRed},
      {"a few", 2, {0, 255, 0, 255}},
  };
  mManager->setDebugMode(eVisualStatsTriangles);
  mManager->setScenePass(mPass);
  OvTransformNode* group = addGroup();
  // One group serves all cases, so its total has to follow the shape swapped in it. A count left
  // from the case before would show the wrong colour.
  for (const auto& c : cases) {
    OvShapeNode* shape = makeCountedQuad(-0.5, 0.5, c.triangles);
    ASSERT_TRUE(group->insertChild(shape, 0));
    mCanvas->render();
    // 2 of 50000 is 0.00004 of the range, close to pure green but not promised to the last bit, so
    // bounds replace the exact comparison.
    if (c.triangles == 2) {
      const Pixel seen = pixel(16, 16);
      EXPECT_EQ(seen[0], 0) << c.name;
      EXPECT_GE(seen[1], 250) << c.name;
      EXPECT_LE(seen[2], 5) << c.name;
    } else {
      EXPECT_EQ(pixel(16, 16), c.expected) << c.name;
    }
    EXPECT_EQ(pixel(2, 2), (Pixel{0, 0, 0, 255})) << c.name << ": the background";
    // Destroys the shape too; left in place, its triangles would add to the next case's total.
    group->removeChild(*shape, true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvVisualStatsManagerTest, ShapesOfOneParentShareTheirGroupValue)
{
  mManager->setDebugMode(eVisualStatsTriangles);
  mManager->setScenePass(mPass);
  OvTransformNode* group = addGroup();
  // Neither quad reaches blue alone: 12500 is a quarter of the range and would give a mix of green
  // and blue. Only the sum of both, shown on both, passes.
  ASSERT_TRUE(group->insertChild(makeCountedQuad(-0.9, -0.1, 12500), ~0u));
  ASSERT_TRUE(group->insertChild(makeCountedQuad(0.1, 0.9, 12500), ~0u));
  mCanvas->render();
  EXPECT_EQ(pixel(8, 16), cBlue) << "12500 + 12500 is half the range";
  // Pixels 8 and 24 have their centres at x = -0.47 and 0.53, one on each quad.
  EXPECT_EQ(pixel(24, 16), cBlue);
}

// What a group counts is what it draws: shapes whose drawing goes through modifiers count and
// are coloured like any other, shapes hidden by a switch add nothing, and a group only sums
// its own shapes, not those of the groups inside it.
TEST_F(OvVisualStatsManagerTest, CountsAreOfTheShapesDrawnUnderEachParent)
{
  const struct
  {
    const char* name;
    std::function<void(OvTransformNode*)> fill;
    Pixel expected;
  } cases[] = {
      {"through an opacity modifier",
       [](OvTransformNode* group) {
         // At opacity 0.5 the shape's own look would blend with the black background; the expected
         // blue is full and opaque, so the statistics colour replaces that look.
         OvShapeNode* shape = makeCountedQuad(-0.5, 0.5, 25000);
         OvOpacityShapeModifier* opacity = new OvOpacityShapeModifier;
         opacity->setOpacity(0.5f);
         shape->editShapeModifier().connectModifier(opacity, 0);
         group->insertChild(shape, ~0u);
       },
       cBlue},
      {"through a depth offset modifier",
       [](OvTransformNode* group) {
         OvShapeNode* shape = makeCountedQuad(-0.5, 0.5, 50000);
         shape->editShapeModifier().connectModifier(new OvDepthOffsetModifier(0.1f), 0);
         group->insertChild(shape, ~0u);
       },
       cRed},
      {"beside a shape hidden by a switch",
       [](OvTransformNode* group) {
         OvGroupNode* choice = OvGroupNode::create();
         group->insertChild(choice, ~0u);
         // Both quads cover the same pixels. Were the hidden one counted, the total would be 50000
         // and the pixel red.
         choice->insertChild(makeCountedQuad(-0.5, 0.5, 25000), ~0u);
         choice->insertChild(makeCountedQuad(-0.5, 0.5, 25000), ~0u);
         OvSwitchDecorator* toggle =
             OvSwitchDecorator::cast(OvNodeDecorator::create(OvSwitchDecorator::getType(), choice));
         // Inside a lambda the assertion returns from the lambda only; the loop below still
         // renders and compares this case.
         ASSERT_NE(toggle, nullptr);
         toggle->selectExclusive(0);
       },
       cBlue},
      {"over a group holding more",
       [](OvTransformNode* group) {
         // Set off to the side so that the sampled pixel shows the inner group's quad. Its 25000
         // alone give blue; with the outer 40000 added they would make 65000, past the maximum,
         // and red.
         group->insertChild(makeCountedQuad(0.6, 0.9, 40000), ~0u);
         OvTransformNode* inner = OvTransformNode::create();
         group->insertChild(inner, ~0u);
         inner->insertChild(makeCountedQuad(-0.5, 0.5, 25000), ~0u);
       },
       cBlue},
  };
  mManager->setDebugMode(eVisualStatsTriangles);
  mManager->setScenePass(mPass);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTransformNode* group = addGroup();
    c.fill(group);
    mCanvas->render();
    EXPECT_EQ(pixel(16, 16), c.expected);
    mScene->removeChild(*group, true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Texture memory counts the bytes of the face-0 images of every texture unit of each shape
// of the group: units without a texture add nothing, and a texture used twice counts twice.
TEST_F(OvVisualStatsManagerTest, TextureMemoryAddsTheImagesOfEveryUnitOfEveryShape)
{
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> image(
      OvGraphics::OvImage::create(OvFoundation::OvColor(1, 1, 1, 1), 8, 8));
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImageSet> set(OvGraphics::OvImageSet::create());
  set->push(*image);
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> texture(OvGraphics::OvTexture::create(*set));
  // The expected fractions are built on the size the texture itself reports, so the test does not
  // depend on how many bytes a texel takes.
  const uint64_t bytes = texture->getImageSet(OvGraphics::OvTexture::OvTextureFace(0)).getSize();
  ASSERT_GT(bytes, 0u);
  // Builds a quad with `units` texture units. All of them point to the one shared texture, or to
  // none, in which case the units exist but bring no bytes.
  const auto textured = [&](unsigned units, bool withTexture) {
    OvShapeNode* shape = makeCountedQuad(-0.5, 0.5, 2);
    // The shape hands out its shader as const. Changing it is fine here because makeCountedQuad
    // made this shader for this quad alone.
    OvGraphics::OvShader* shader = const_cast<OvGraphics::OvShader*>(shape->getShader());
    for (unsigned u = 0; u < units; ++u) {
      OvGraphics::OvTextureUnitState* unit = OvGraphics::OvTextureUnitState::create();
      if (withTexture)
        unit->setTexture(texture.get());
      shader->insertTextureUnitState(unit, u);
    }
    return shape;
  };
  // A quarter of the range: between green and blue; half of it: blue.
  const Pixel quarter{0, 128, 128, 255};
  const struct
  {
    const char* name;
    std::function<void(OvTransformNode*)> fill;
    Pixel expected;
  } cases[] = {
      {"one unit", [&](OvTransformNode* group) { group->insertChild(textured(1, true), ~0u); }, quarter},
      {"two units of one texture", [&](OvTransformNode* group) { group->insertChild(textured(2, true), ~0u); }, cBlue},
      {"two shapes of one unit each",
       [&](OvTransformNode* group) {
         group->insertChild(textured(1, true), ~0u);
         group->insertChild(textured(1, true), ~0u);
       },
       cBlue},
      {"units without a texture: the shape's own look",
       [&](OvTransformNode* group) { group->insertChild(textured(2, false), ~0u); }, cRed},
  };
  mManager->setDebugMode(eVisualStatsTextureMemory);
  // Has to follow setDebugMode, which puts the mode's own range in place. With a maximum of four
  // textures, one use is a quarter and two uses are half.
  mManager->setNumberRange(0, unsigned(4 * bytes));
  mManager->setScenePass(mPass);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTransformNode* group = addGroup();
    c.fill(group);
    mCanvas->render();
    expectNear(pixel(16, 16), c.expected, c.name);
    mScene->removeChild(*group, true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvVisualStatsManagerTest, NumberRangeSetAfterTheModeHoldsOverIt)
{
  mManager->setDebugMode(eVisualStatsTriangles);
  // 500 of 1000 is half the range and gives blue. Under the mode's own maximum of 50000 the same
  // quad would be at one hundredth, nearly green.
  mManager->setNumberRange(0, 1000);
  mManager->setScenePass(mPass);
  ASSERT_TRUE(addGroup()->insertChild(makeCountedQuad(-0.5, 0.5, 500), 0));
  mCanvas->render();

  EXPECT_EQ(pixel(16, 16), cBlue);
}

TEST_F(OvVisualStatsManagerTest, GroupColourComesFromTheParentAddress)
{
  // No mode is set: a new manager starts in group colour mode, with a maximum of 2000000 that
  // matches the modulus below.
  mManager->setScenePass(mPass);
  OvTransformNode* group = addGroup();
  ASSERT_TRUE(group->insertChild(makeCountedQuad(-0.5, 0.5, 2), 0));
  mCanvas->render();
  // Recomputes the group's hash. The cast to OvNodeInterface comes first because a base part may
  // lie at another address than the whole object. The address is cut to 32 bits, the product wraps
  // at 32 bits, and the modulo is taken last.
  const uint32_t value =
      uint32_t(reinterpret_cast<uintptr_t>(static_cast<OvNodeInterface*>(group))) * 10091u % 2000000u;
  const Pixel seen = pixel(16, 16);
  // The address changes from run to run, so the rare multiple of 2000000 has to be allowed for: 0
  // means no value to draw.
  if (value == 0) {
    EXPECT_EQ(seen, cRed) << "a hash of 0 draws with the shape's own shader";
  } else {
    const OvFoundation::OvColor colour = OvGraphicsVisualStatsPipeline::colorOf(mManager->getTable(), value);
    expectNear(seen,
               {int(colour.getRed() * 255.0f + 0.5f), int(colour.getGreen() * 255.0f + 0.5f),
                int(colour.getBlue() * 255.0f + 0.5f), 255},
               "hash " + std::to_string(value));
    // The low byte of the value goes to red and the bits from 16 up to blue, each divided by 256.
    // For 1000000, which is 0xF4240, red is 64/256 and blue 15/256.
    EXPECT_EQ(int(colour.getRed() * 256.0f), int(value & 0xFF));
    EXPECT_EQ(int(colour.getBlue() * 256.0f), int(value >> 16));
  }
}

TEST_F(OvVisualStatsManagerTest, GroupsWorthNothingAndUnpluggedManagersDrawTheOwnShader)
{
  OvTransformNode* group = addGroup();
  ASSERT_TRUE(group->insertChild(makeCountedQuad(-0.5, 0.5, 25000), 0));
  // Detached: nothing to take out.
  mManager->setScenePass(nullptr);
  // Nothing is plugged in, so 25000 triangles still show as the material's red.
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cRed);
  // Texture memory of a group without textures is 0.
  mManager->setDebugMode(eVisualStatsTextureMemory);
  mManager->setScenePass(mPass);
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cRed);
  // Changes the mode while plugged in; the next frame must follow without another setScenePass.
  mManager->setDebugMode(eVisualStatsTriangles);
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cBlue);
  mManager->setScenePass(nullptr);
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cRed) << "unplugged";
  mManager->setScenePass(mPass);
  // Destroyed while still plugged into the pass, which must go on drawing without it.
  mManager->destroy();
  // Keeps TearDown from destroying the manager a second time.
  mManager = nullptr;
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cRed) << "destroyed";
  EXPECT_TRUE(mReports.take().empty());
}

// The kept counts against a recount from scratch after each edit of the scene: geometries
// edited through themselves, their primitives or a polygon buffer held apart, replaced or
// emptied; shapes added, removed, moved; groups removed; enough shapes come and gone for the
// table to drop its unseen entries and see new objects at old addresses.
TEST_F(OvVisualStatsManagerTest, KeptCountsMatchARecountAfterEveryEdit)
{
  mManager->setDebugMode(eVisualStatsTriangles);
  mManager->setScenePass(mPass);
  std::vector<OvTransformNode*> groups = {addGroup(), addGroup(), addGroup()};
  const auto geometryOf = [](OvShapeNode* shape) { return const_cast<OvGraphics::OvGeometry*>(shape->getGeometry()); };
  OvShapeNode* first = makeCountedQuad(-0.9, -0.5, 2);
  OvShapeNode* second = makeCountedQuad(-0.4, 0.0, 10);
  OvShapeNode* third = makeCountedQuad(0.1, 0.5, 20);
  OvShapeNode* sharing = makeCountedQuad(0.6, 0.9, 2);
  // One geometry under two groups: an edit of it has to change the totals of groups 0 and 2 alike,
  // and it must outlive `first`, which a later step destroys.
  sharing->setGeometry(first->getGeometry());
  ASSERT_TRUE(groups[0]->insertChild(first, ~0u));
  ASSERT_TRUE(groups[0]->insertChild(second, ~0u));
  ASSERT_TRUE(groups[1]->insertChild(third, ~0u));
  ASSERT_TRUE(groups[2]->insertChild(sharing, ~0u));
  // Taken before the first frame, so that a later step can edit the buffer without passing through
  // the shape, geometry or primitive that lead to it.
  OvGraphics::OvPolygonBuffer* heldPolygons = geometryOf(second)->editPrimitive(0)->editPolygonBuffer();
  std::vector<OvShapeNode*> passing;

  const std::vector<Testing::ToolVec> quad = {Testing::ToolVec(0, 0, 0), Testing::ToolVec(0.1, 0, 0),
                                              Testing::ToolVec(0.1, 0.1, 0)};
  // The steps build on each other and their order matters: each edit starts from the scene the one
  // before left, and `first` may not be used after the step that destroys it.
  const struct
  {
    const char* name;
    std::function<void()> edit;
  } steps[] = {
      {"the first frame", [] {}},
      {"a primitive added to a shared geometry",
       [&] {
         // Twelve indices add 4 triangles to the shared geometry: group 0 goes from 12 to 16 and
         // group 2 from 2 to 6.
         geometryOf(first)->insertPrimitive(
             Testing::makeIndexedPrimitive("P3f", quad, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}), ~0u);
       }},
      {"a held polygon buffer shortened to one triangle",
       [&] {
         // Leaves three indices, one triangle, where `second` had ten: group 0 falls from 16 to 7.
         heldPolygons->setPolygonIndexRange(
             OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0, 3), 0);
       }},
      {"a primitive replaced",
       [&] {
         geometryOf(third)->setPrimitive(Testing::makeIndexedPrimitive("P3f", quad, {0, 1, 2, 0, 2, 1}), 0);
       }},
      {"a primitive removed", [&] { geometryOf(first)->removePrimitive(1u, true); }},
      {"a shape added", [&] { EXPECT_TRUE(groups[1]->insertChild(makeCountedQuad(0.1, 0.2, 300), ~0u)); }},
      {"a shape removed and destroyed", [&] { groups[0]->removeChild(*first, true); }},
      {"a shape moved to another group",
       [&] {
         // False keeps the shape alive, as the next line inserts it under another parent. Its one
         // triangle must leave group 0 and arrive in group 1.
         groups[0]->removeChild(*second, false);
         EXPECT_TRUE(groups[1]->insertChild(second, 0));
       }},
      {"a geometry replaced by a new one",
       [&] {
         // `third` takes the geometry before the donor goes; the other way round, the geometry
         // could end with the donor.
         OvShapeNode* donor = makeCountedQuad(0.1, 0.5, 44);
         third->setGeometry(donor->getGeometry());
         donor->destroy();
       }},
      {"a geometry ended and a new one made, likely at its address",
       [&] {
         // The shape held the only reference: letting go of it ends the geometry, and the
         // next one made of its size usually takes its place.
         third->setGeometry(nullptr);
         OvGraphics::OvGeometry* fresh = OvGraphics::OvGeometry::create();
         std::vector<uint32_t> indices;
         for (unsigned t = 0; t < 60; ++t)
           indices.insert(indices.end(), {0, 1, 2});
         fresh->insertPrimitive(Testing::makeIndexedPrimitive("P3f", quad, indices), ~0u);
         third->setGeometry(fresh);
       }},
      {"every primitive of a geometry removed", [&] { geometryOf(sharing)->removeAllPrimitives(true); }},
      {"a group removed",
       [&] {
         // The group has to leave the list as well, or the loop below would read a destroyed node.
         // It is the last entry, so the indices of the others hold.
         mScene->removeChild(*groups[2], true);
         groups.pop_back();
       }},
      {"many shapes come",
       [&] {
         for (unsigned i = 0; i < 600; ++i) {
           passing.push_back(makeCountedQuad(-0.1, 0.0, 2 + i % 7));
           EXPECT_TRUE(groups[i % 2]->insertChild(passing.back(), ~0u));
         }
       }},
      {"and go",
       [&] {
         // i % 2 repeats the choice made on insertion, so each shape is removed from the group
         // that holds it.
         for (unsigned i = 0; i < passing.size(); ++i)
           groups[i % 2]->removeChild(*passing[i], true);
         passing.clear();
       }},
      {"new shapes and geometries at the old addresses",
       [&] {
         // The counts follow another pattern than before: shape 0 now has 3 triangles instead of
         // 2, so a count kept from an earlier shape at the same address would spoil the sum.
         for (unsigned i = 0; i < 600; ++i)
           EXPECT_TRUE(groups[i % 2]->insertChild(makeCountedQuad(-0.1, 0.0, 3 + i % 5), ~0u));
       }},
  };
  for (const auto& step : steps) {
    step.edit();
    // The first frame takes in the edit; the second follows no change at all, and the kept counts
    // must still hold.
    for (int frame = 0; frame < 2; ++frame) {
      mCanvas->render();
      for (std::size_t g = 0; g < groups.size(); ++g) {
        uint32_t recount = 0;
        for (unsigned c = 0; c < groups[g]->getNbChildren(); ++c) {
          // Only direct children that are shapes with a geometry count, the same rule the manager
          // is held to. A geometry without primitives adds 0.
          const OvShapeNode* shape = dynamic_cast<const OvShapeNode*>(groups[g]->getChild(c));
          if (shape != nullptr && shape->getGeometry() != nullptr)
            recount += shape->getGeometry()->getNbTriangles();
        }
        EXPECT_EQ(mManager->getTable().valueOfGroup(groups[g]), recount)
            << step.name << ", frame " << frame << ", group " << g;
      }
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST(OvVisualStatsModesTest, EachModeSetsItsRangeAndRamp)
{
  const struct
  {
    int mode;
    unsigned maximum;
    bool ramp;
  } cases[] = {{0, 2000000, false}, {1, 16777216, true}, {2, 50000, true}};
  OvVisualStatsManager* manager = OvVisualStatsManager::create();
  EXPECT_EQ(manager->getDebugMode(), eVisualStatsGroupColor);
  EXPECT_EQ(manager->getNumberRangeMaximum(), 2000000u);
  for (const auto& c : cases) {
    // Odd values put in before each mode, so that a mode that failed to write its range could not
    // pass on what the case before left.
    manager->setNumberRange(7, 9);
    manager->setDebugMode(OvVisualStatsDebugModes(c.mode));
    EXPECT_EQ(manager->getNumberRangeMinimum(), 0u) << c.mode;
    EXPECT_EQ(manager->getNumberRangeMaximum(), c.maximum) << c.mode;
    EXPECT_EQ(manager->isColorRampEnabled(), c.ramp) << c.mode;
  }
  // Another value keeps the range's maximum and the ramp, and draws no statistic.
  manager->setNumberRange(7, 9);
  // 5 is none of the three modes. The minimum still returns to 0, while 9 stays from the line
  // above and the ramp stays on from mode 2.
  manager->setDebugMode(OvVisualStatsDebugModes(5));
  EXPECT_EQ(manager->getNumberRangeMinimum(), 0u);
  EXPECT_EQ(manager->getNumberRangeMaximum(), 9u);
  EXPECT_TRUE(manager->isColorRampEnabled());
  EXPECT_EQ(manager->getObjectType().getName(), "OvVisualStatsManager");
  manager->destroy();
}

// The manager publishes three methods and no attribute; the rasterizer view a type of its
// own under the scene view, registered by the library's start.
const std::vector<OvGraphics::Testing::OvClassRows> gStatsRows = {
    {"OvRasterizerView", "OvSceneView", 0, false, {}, {}, {}},
    {"OvVisualStatsManager",
     "OvObject",
     0,
     true,
     {OvGraphics::Testing::constructor({}, typeid(OvVisualStatsManager*), "create"),
      OvGraphics::Testing::method("setScenePass", {&typeid(OvScenePass*)}),
      OvGraphics::Testing::method("setDebugMode", {&typeid(OvVisualStatsDebugModes)}),
      OvGraphics::Testing::method("setNumberRange", {&typeid(unsigned int), &typeid(unsigned int)})},
     {},
     {}},
};

class OvStatsRegistrationTest : public ::testing::TestWithParam<OvGraphics::Testing::OvClassRows>
{
};

TEST_P(OvStatsRegistrationTest, RegistersExactlyItsRows)
{
  OvGraphics::Testing::expectRegisteredAsTabled(GetParam());
}

// The prefix makes this suite SceneTools/OvStatsRegistrationTest. The plain tests below use the
// bare name with another fixture class, which gtest does not allow within one suite.
INSTANTIATE_TEST_SUITE_P(SceneTools, OvStatsRegistrationTest, ::testing::ValuesIn(gStatsRows),
                         OvGraphics::Testing::classRowsName);

TEST(OvStatsRegistrationTest, TheRasterizerViewAnswersItsOwnType)
{
  EXPECT_EQ(OvFoundation::OvType::getType("OvRasterizerView"), OvRasterizerView::msType);
  ASSERT_NE(OvRasterizerView::msType, nullptr);
  EXPECT_EQ(OvRasterizerView::getType().getParent(), &OvSceneView::getType());
  // Known by name but not creatable by name: the type is registered, yet asking for an instance
  // gives null.
  EXPECT_EQ(OvFoundation::OvObject::create("OvRasterizerView"), nullptr);
}

// The methods convert their arguments by their rules: a pass or nothing for the pass, integers
// for the range and the mode; anything else fails without calling the member.
TEST(OvStatsRegistrationTest, TheMethodsTakeOnlyWhatTheirParametersConvert)
{
  OvVisualStatsManager* manager = OvVisualStatsManager::cast(OvFoundation::OvObject::create("OvVisualStatsManager"));
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->getAllAttributeNames(true).empty());
  OvScenePass* pass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  OvSceneNode* other = OvSceneNode::create();
  const OvFoundation::OvType& type = OvVisualStatsManager::getType();
  // `called` is what invoke must return; `minimum` and `maximum` are the manager's range after the
  // call, whether it went through or not.
  struct Case
  {
    const char* name;
    const char* method;
    std::vector<OvFoundation::OvField> arguments;
    bool called;
    unsigned minimum;
    unsigned maximum;
  };
  // All rows run on one manager, so a refused call is expected to show the range of the last
  // accepted one: the text bounds and the single bound leave 4 and 9. The refused text mode leaves
  // 50000 from mode 2; had it been converted to 1, the maximum would be 16777216.
  const std::vector<Case> cases = {
      {"no pass", "setScenePass", {OvFoundation::OvField()}, true, 0, 2000000},
      {"a scene pass", "setScenePass", {OvFoundation::OvField(pass)}, true, 0, 2000000},
      {"a scene node", "setScenePass", {OvFoundation::OvField(other)}, false, 0, 2000000},
      {"a range", "setNumberRange", {OvFoundation::OvField(3u), OvFoundation::OvField(8u)}, true, 3, 8},
      {"a range of signed integers",
       "setNumberRange",
       {OvFoundation::OvField(4), OvFoundation::OvField(9)},
       true,
       4,
       9},
      {"a text minimum",
       "setNumberRange",
       {OvFoundation::OvField(std::string("1")), OvFoundation::OvField(2u)},
       false,
       4,
       9},
      {"a text maximum",
       "setNumberRange",
       {OvFoundation::OvField(1u), OvFoundation::OvField(std::string("2"))},
       false,
       4,
       9},
      {"one bound only", "setNumberRange", {OvFoundation::OvField(1u)}, false, 4, 9},
      {"a mode as an integer", "setDebugMode", {OvFoundation::OvField(2)}, true, 0, 50000},
      {"a mode as text", "setDebugMode", {OvFoundation::OvField(std::string("1"))}, false, 0, 50000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OvFoundation::OvMethod* method = type.getMethod(c.method);
    ASSERT_NE(method, nullptr);
    OvFoundation::OvField result;
    EXPECT_EQ(method->invoke(manager, result, c.arguments), c.called);
    // The three methods give nothing back, so the result stays empty for accepted and refused
    // calls alike.
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(manager->getNumberRangeMinimum(), c.minimum);
    EXPECT_EQ(manager->getNumberRangeMaximum(), c.maximum);
  }
  EXPECT_EQ(manager->getDebugMode(), OvVisualStatsDebugModes(2));
  // The second row plugged in `pass`, and the refused scene node did not displace it. The manager
  // lets go of it here, before either is destroyed.
  manager->setScenePass(nullptr);
  manager->destroy();
  other->destroy();
  pass->destroy(true);
}

} // namespace OvVisualStatsManagerTestCases
