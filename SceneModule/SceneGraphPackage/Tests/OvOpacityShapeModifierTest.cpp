/*
 * Checks a shape modifier that draws its reference command unchanged at opacity 1 and otherwise a
 * command of its own, with a private shader and the translucent sort path. A reference enters at
 * the head of a chain and is handed on, and the private shader is made when it arrives. The
 * opacity is written to the private material at evaluation and only after a change, so the tests
 * set an opacity, evaluate, then read the material. Further tests cover the stored record, the
 * type registration and rendered frames, where the colour in the middle shows the blended result.
 */
#include "OvSceneGraphTestSupport.h"
#include "OvShapeModifierFixture.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvOpacityShapeModifier.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"

#include "GraphicsPackage/OvMaterial.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ViewPackage/OvSorter.h"

#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOpacityShapeModifierTestCases {

using namespace OvScene;

// A modifier connected to the fixture's shape command through a head modifier, as a shape
// node's chain holds it; the reference's shader has a material of alpha 1.
class OvOpacityShapeModifierTest : public OvScene::Testing::OvShapeModifierFixture
{
protected:
  void SetUp() override
  {
    OvShapeModifierFixture::SetUp();
    addShader();
    addEnvironment();
    // The material is in place before the modifier receives the reference, because the private
    // shader is made from the reference's shader at that moment.
    mShader->setMaterial(OvGraphics::OvMaterial::create());
    mHead = new OvShapeModifier;
    mHead->setReference(&mCommand);
    mModifier = new OvOpacityShapeModifier;
    // Connecting also hands on the head's reference, so the modifier has its command from here on
    // without a call of its own.
    ASSERT_TRUE(mHead->connectModifier(mModifier, 0));
  }
  void TearDown() override
  {
    // The head ends the modifiers connected to it.
    mHead->destroy();
    // Runs after the modifiers have ended, because the command they refer to belongs to the
    // fixture.
    OvShapeModifierFixture::TearDown();
  }
  // Needs a private shader, so it may be called only while the modifier has a reference.
  float privateAlpha() const { return mModifier->getPrivateShader()->getMaterial()->getDiffuse().getAlpha(); }
  // The private material's diffuse alpha, changed behind the modifier's back.
  void touchPrivateAlpha(float alpha)
  {
    // The getter gives a read-only shader, so the cast is needed to plant a value. As long as that
    // value is still there, the modifier has not written its opacity again.
    const_cast<OvGraphics::OvShader*>(mModifier->getPrivateShader())->editMaterial()->setOpacity(alpha);
  }

  OvShapeModifier* mHead = nullptr;
  OvOpacityShapeModifier* mModifier = nullptr;
};

TEST_F(OvOpacityShapeModifierTest, OnlyExactlyOneDrawsTheReference)
{
  // The rows run in order on one modifier, so the last one shows that the reference is drawn again
  // after modified frames. 0.99999994 is the largest float below 1, which makes the comparison
  // exact, without a tolerance. 1.5 reaches the material as it is, not cut to 1.
  const struct
  {
    const char* name;
    float opacity;
    bool modified;
  } cases[] = {{"1", 1.0f, false},
               {"0", 0.0f, true},
               {"0.5", 0.5f, true},
               {"1.5", 1.5f, true},
               {"just below 1", 0.99999994f, true},
               {"back at 1", 1.0f, false}};
  const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& translucent =
      OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eDefaultTranslucentUnit);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mModifier->setOpacity(c.opacity);
    const OvGraphics::OvShapeCommand* command = mHead->evaluateModified(&mContext);
    if (!c.modified) {
      EXPECT_EQ(command, &mCommand);
      continue;
    }
    // The head returns the very command that the modifier owns. Geometry, environment and
    // transform are shared with the reference; shader and sort path are its own.
    ASSERT_EQ(command, mModifier->getModifiedCommand());
    EXPECT_EQ(command->getSortPath(), translucent);
    EXPECT_EQ(command->getGeometry(), mGeometry);
    EXPECT_EQ(command->getEnvironment(), mEnvironment);
    EXPECT_EQ(command->getTransform(), mTransform);
    ASSERT_NE(command->getShader(), nullptr);
    EXPECT_NE(command->getShader(), mShader) << "a private copy";
    EXPECT_FLOAT_EQ(command->getShader()->getMaterial()->getDiffuse().getAlpha(), c.opacity);
    EXPECT_FLOAT_EQ(command->getShader()->getMaterial()->getEmissive().getAlpha(), c.opacity);
    EXPECT_FLOAT_EQ(mShader->getMaterial()->getDiffuse().getAlpha(), 1.0f) << "the reference's material is untouched";
    // Only the private command moves to the translucent path. The reference keeps the opaque one,
    // ready for when the opacity is 1 again.
    EXPECT_EQ(mCommand.getSortPath(), OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eDefaultOpaqueUnit));
  }
  EXPECT_EQ(mModifier->evaluateModified(nullptr), &mCommand) << "no context";
}

TEST_F(OvOpacityShapeModifierTest, TheMaterialTakesTheOpacityOncePerChange)
{
  mModifier->setOpacity(0.5f);
  ASSERT_NE(mHead->evaluateModified(&mContext), &mCommand);
  EXPECT_FLOAT_EQ(privateAlpha(), 0.5f);
  // 0.25 serves as a marker. Setting 0.5 again leaves it in place, since the modifier compares
  // with the opacity it was given before, not with the material; only the change to 0.75
  // overwrites it.
  touchPrivateAlpha(0.25f);
  mModifier->setOpacity(0.5f);
  mHead->evaluateModified(&mContext);
  EXPECT_FLOAT_EQ(privateAlpha(), 0.25f) << "the same value again does not reach the material";
  mModifier->setOpacity(0.75f);
  mHead->evaluateModified(&mContext);
  EXPECT_FLOAT_EQ(privateAlpha(), 0.75f);
}

TEST_F(OvOpacityShapeModifierTest, APrivateShaderMadeLaterTakesTheCurrentOpacity)
{
  mModifier->setOpacity(0.5f);
  mHead->evaluateModified(&mContext);
  const OvGraphics::OvShader* first = mModifier->getPrivateShader();
  // Without a reference the modifier gives up both its command and its private shader, and
  // evaluates to null rather than to an old command.
  mHead->setReference(nullptr);
  EXPECT_EQ(mModifier->getModifiedCommand(), nullptr);
  EXPECT_EQ(mModifier->getPrivateShader(), nullptr);
  EXPECT_EQ(mModifier->evaluateModified(&mContext), nullptr);

  // A new reference whose shader's material is opaque: the new copy is made from it and is
  // given the opacity at its next evaluation.
  OvGraphics::OvShapeCommand other;
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  // The test holds a reference of its own, so the shader is still there once the local command has
  // let go of it at the end.
  shader->addReference();
  shader->setMaterial(OvGraphics::OvMaterial::create());
  other.setShader(shader);
  other.setGeometry(mGeometry);
  mHead->setReference(&other);
  ASSERT_NE(mModifier->getPrivateShader(), nullptr);
  EXPECT_NE(mModifier->getPrivateShader(), first);
  EXPECT_EQ(mHead->evaluateModified(&mContext), mModifier->getModifiedCommand());
  // The opacity was not set again after the reference changed. A new private shader therefore has
  // to count as a change, or its material would keep the alpha 1 of the shader it was made from.
  EXPECT_FLOAT_EQ(privateAlpha(), 0.5f);

  // Another reference while the command exists only moves geometry, environment and
  // transform over; the private shader stays.
  const OvGraphics::OvShader* kept = mModifier->getPrivateShader();
  mHead->setReference(&mCommand);
  EXPECT_EQ(mModifier->getPrivateShader(), kept);
  EXPECT_EQ(mModifier->getModifiedCommand()->getEnvironment(), mEnvironment);
  EXPECT_EQ(mModifier->getModifiedCommand()->getTransform(), mTransform);

  // The local command gives up shader and geometry first; then the test returns its own reference
  // and ends the shader, which nothing uses any more.
  mHead->setReference(nullptr);
  other.setShader(nullptr);
  other.setGeometry(nullptr);
  shader->removeReference();
  shader->destroy();
}

TEST_F(OvOpacityShapeModifierTest, AReferenceWithoutShaderOrMaterialGetsNewOnes)
{
  // In both rows the modifier has to supply a material: in the first along with a whole shader, in
  // the second only inside its private copy.
  const struct
  {
    const char* name;
    bool shader;
  } cases[] = {{"no shader", false}, {"a shader without material", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphics::OvShapeCommand bare;
    OvGraphics::OvShader* shader = c.shader ? OvGraphics::OvShader::create() : nullptr;
    if (shader != nullptr) {
      shader->addReference();
      bare.setShader(shader);
    }
    OvOpacityShapeModifier* modifier = new OvOpacityShapeModifier;
    // There is no head here: the modifier stands alone and receives its reference directly.
    modifier->setReference(&bare);
    modifier->setOpacity(0.25f);
    const OvGraphics::OvShapeCommand* command = modifier->evaluateModified(&mContext);
    ASSERT_NE(command, &bare);
    ASSERT_NE(command->getShader(), nullptr);
    EXPECT_NE(command->getShader(), shader);
    ASSERT_NE(command->getShader()->getMaterial(), nullptr);
    EXPECT_FLOAT_EQ(command->getShader()->getMaterial()->getDiffuse().getAlpha(), 0.25f);
    // Ended while the command it refers to still exists, and before that command loses its shader.
    modifier->destroy();
    bare.setShader(nullptr);
    if (shader != nullptr) {
      EXPECT_EQ(shader->getMaterial(), nullptr) << "the reference's shader is left as it was";
      shader->removeReference();
      shader->destroy();
    }
  }
}

TEST_F(OvOpacityShapeModifierTest, TheModifierBehindReceivesTheReferenceNotTheOwnCommand)
{
  OvShapeModifier* behind = new OvShapeModifier;
  ASSERT_TRUE(mModifier->connectModifier(behind, 0));
  // The modifier hands on what it received itself, so the one behind works from the unmodified
  // command. A null reference travels down the same way and leaves no old pointer behind.
  mHead->setReference(&mCommand);
  EXPECT_EQ(behind->getReference(), &mCommand);
  mHead->setReference(nullptr);
  EXPECT_EQ(behind->getReference(), nullptr);
}

TEST_F(OvOpacityShapeModifierTest, ReadingSetsTheOpacityBackToOne)
{
  mModifier->setOpacity(0.5f);
  ASSERT_NE(mHead->evaluateModified(&mContext), &mCommand);
  // A newly made modifier supplies the record. It is read into the existing modifier, which has a
  // reference, a private shader and opacity 0.5, so the test shows what reading does to a state in
  // use.
  OvOpacityShapeModifier* model = new OvOpacityShapeModifier;
  const std::string bytes = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(model);
  model->destroy();
  std::stringbuf buffer(bytes, std::ios_base::in);
  OvFoundation::OvK3TextStream stream(&buffer);
  // The stream is read in the order it was written: header, field and array have to be passed
  // before the object's own record can be read.
  ASSERT_TRUE(stream.readStreamHeader());
  stream.readField("");
  ASSERT_TRUE(stream.readArray());
  ASSERT_TRUE(stream.readObject(mModifier));
  EXPECT_EQ(mHead->evaluateModified(&mContext), &mCommand);
  // The next change reaches the material again.
  mModifier->setOpacity(0.5f);
  mHead->evaluateModified(&mContext);
  EXPECT_FLOAT_EQ(privateAlpha(), 0.5f);
}

// The record holds the chain behind the modifier, not the opacity: a modifier read draws its
// reference unchanged until it is given another opacity.
TEST_F(OvOpacityShapeModifierTest, TheRecordAndTheChainBehindRoundTripInEveryEncoding)
{
  // An opacity other than 1 is set before saving, so that a record carrying it would show up in
  // the first evaluation after loading.
  mModifier->setOpacity(0.5f);
  // Builds a chain of three: this modifier, a second opacity modifier, and a plain shape modifier
  // at the end. The different classes show whether each link comes back as its own type.
  ASSERT_TRUE(mModifier->connectModifier(new OvOpacityShapeModifier, 0));
  ASSERT_TRUE(mModifier->editModifier(0)->connectModifier(new OvShapeModifier, 0));
  for (const Testing::OvObjectFileEncoding& encoding : Testing::cObjectFileEncodings) {
    SCOPED_TRACE(encoding.name);
    OvOpacityShapeModifier* back = OvOpacityShapeModifier::cast(encoding.load(encoding.save(mModifier)));
    ASSERT_NE(back, nullptr);
    const OvShapeModifier* second = back->getModifier(0);
    ASSERT_NE(second, nullptr);
    // Loading has to restore the links in both directions: the parent finds its modifier by slot,
    // and the modifier knows its parent.
    EXPECT_EQ(second->getParent(), back);
    EXPECT_NE(dynamic_cast<const OvOpacityShapeModifier*>(second), nullptr);
    const OvShapeModifier* third = second->getModifier(0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getParent(), second);
    EXPECT_EQ(dynamic_cast<const OvOpacityShapeModifier*>(third), nullptr) << "a plain shape modifier";
    EXPECT_EQ(third->getModifier(0), nullptr);

    // A loaded chain has no reference yet; it has to be given one before an evaluation can return
    // a command.
    back->setReference(&mCommand);
    EXPECT_EQ(back->evaluateModified(&mContext), &mCommand) << "read at opacity 1";
    back->setOpacity(0.25f);
    const OvGraphics::OvShapeCommand* command = back->evaluateModified(&mContext);
    ASSERT_NE(command, nullptr);
    ASSERT_NE(command, &mCommand);
    EXPECT_FLOAT_EQ(command->getShader()->getMaterial()->getDiffuse().getAlpha(), 0.25f);
    // The command belongs to the fixture and is used again for the next encoding, so the loaded
    // chain lets go of it before it ends.
    back->setReference(nullptr);
    back->destroy();
  }
}

// Needs no fixture: it asks only the type registry and one object made by name.
TEST(OvOpacityShapeModifierTypeTest, IsMadeByNameBelowTheShapeModifier)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvOpacityShapeModifier");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->getParent(), nullptr);
  EXPECT_EQ(type->getParent()->getName(), "OvShapeModifier");
  EXPECT_EQ(type->getVersion(), 0);
  // One constructor under the class's name and nothing else of its own: its members are the
  // shape modifier's.
  OvGraphics::Testing::expectRegisteredAsTabled(
      {"OvOpacityShapeModifier",
       "OvShapeModifier",
       0,
       true,
       {OvGraphics::Testing::constructor({}, typeid(OvOpacityShapeModifier*))},
       {},
       {}});
  OvFoundation::OvObject* made = OvFoundation::OvObject::create("OvOpacityShapeModifier");
  ASSERT_NE(OvOpacityShapeModifier::cast(made), nullptr);
  // The single slot is the one at index 0, which the other tests use to connect a modifier.
  EXPECT_EQ(OvOpacityShapeModifier::cast(made)->getNbModifiedSlots(), 1u);
  made->destroy();
}

// A white square filling the middle of a black frame, drawn through a camera pass on Mesa.
class OvOpacityShapeModifierFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    // A fatal check inside a helper leaves only that helper. The wrapper makes SetUp stop as well,
    // instead of going on with half a scene.
    ASSERT_NO_FATAL_FAILURE(startFrontScene(cSize, 8));
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
    mShape = OvShapeNode::create();
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    // Lit by its emission alone.
    shader->setMaterial(OvGraphics::OvMaterial::create());
    // With white emission and black diffuse and ambient, light adds nothing to the square. Over
    // the black background, the colour seen is then the emission times the opacity.
    shader->editMaterial()->setEmissiveRGB(OvFoundation::OvColor(1, 1, 1, 1));
    shader->editMaterial()->setDiffuseRGB(OvFoundation::OvColor(0, 0, 0, 1));
    shader->editMaterial()->setAmbientRGB(OvFoundation::OvColor(0, 0, 0, 1));
    shader->setMaterialActivation(OvFoundation::eEnabled);
    mShape->setShader(shader);
    mShape->setGeometry(makeSquare());
    ASSERT_TRUE(mScene->insertChild(mShape, 1));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  // Two triangles over (-1, -1, 0)–(1, 1, 0) facing +z.
  static OvGraphics::OvGeometry* makeSquare()
  {
    // Six floats for each vertex, a position and then the normal (0, 0, 1): 24 values make the
    // four corners, counter-clockwise as seen from +z.
    const float vertices[] = {-1, -1, 0, 0, 0, 1, 1, -1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, -1, 1, 0, 0, 0, 1};
    OvGraphics::OvVertexBuffer* buffer =
        OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fNf"), 0, true);
    buffer->addVertices(vertices, 4);
    OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
    // The two triangles 0-1-2 and 0-2-3 share the diagonal from corner 0 to corner 2 and keep the
    // same winding, so both face +z.
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
      indices->addIndex(index);
    OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
    // One range starting at index 0 and covering all six indices draws both triangles.
    ranges->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0, 6),
                                    ~0u);
    OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
    primitive->setVertexBuffer(buffer);
    primitive->setIndexBuffer(indices);
    primitive->setPolygonBuffer(ranges);
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(primitive, ~0u);
    return geometry;
  }

  // Edge of the square frame in pixels. The middle, (16, 16), lies on the white square, while (1,
  // 1) lies on the background.
  static constexpr int cSize = 32;
  OvShapeNode* mShape = nullptr;
};

TEST_F(OvOpacityShapeModifierFrameTest, HalfOpacityBlendsWhiteOverBlackToHalfGrey)
{
  OvOpacityShapeModifier* modifier = new OvOpacityShapeModifier;
  // The shape node has a head modifier of its own; the opacity modifier is connected behind it and
  // gets the node's command as its reference.
  ASSERT_TRUE(mShape->editShapeModifier().connectModifier(modifier, 0));
  // The grey is 255 times the opacity: 0.5 gives 127.5, rounded to 128, and the check allows 2
  // either way for rounding. The last row returns to 1 after translucent frames, to show that the
  // opaque drawing comes back.
  const struct
  {
    const char* name;
    float opacity;
    int grey;
  } cases[] = {{"opaque", 1.0f, 255}, {"half", 0.5f, 128}, {"none", 0.0f, 0}, {"opaque again", 1.0f, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    modifier->setOpacity(c.opacity);
    mCanvas->render();
    mCanvas->render();
    const std::array<int, 4> centre = pixel(cSize / 2, cSize / 2);
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_LE(std::abs(centre[channel] - c.grey), 2) << "channel " << channel << ": " << centre[channel];
    EXPECT_EQ(pixel(1, 1), (std::array<int, 4>{0, 0, 0, 255})) << "the background around the square";
  }
  // The frames must also have left no report behind; a correct pixel alone is not enough.
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

} // namespace OvOpacityShapeModifierTestCases

namespace OvOpacityShapeModifierTestCases {

// A half transparent square shows the shader and colours given to its shape after it became
// translucent: a new shader, a new material, a colour changed in place. Frames without a
// change draw with the same private copy.
TEST_F(OvOpacityShapeModifierFrameTest, AHalfTransparentSquareShowsTheShaderAndColoursGivenLater)
{
  OvOpacityShapeModifier* modifier = new OvOpacityShapeModifier;
  ASSERT_TRUE(mShape->editShapeModifier().connectModifier(modifier, 0));
  // Set once, before the first frame. Later steps change only the shape's shader or material, so a
  // new colour can reach the screen only if the private copy follows them.
  modifier->setOpacity(0.5f);
  // Makes a new material on each call, with black diffuse and ambient, so that a step's colour
  // comes from its emission alone.
  const auto emissive = [](const OvFoundation::OvColor& color) {
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    material->setEmissiveRGB(color);
    material->setDiffuseRGB(OvFoundation::OvColor(0, 0, 0, 1));
    material->setAmbientRGB(OvFoundation::OvColor(0, 0, 0, 1));
    return material;
  };
  // The steps build on each other: each one starts from the shader and material the step before
  // left. Full emission in a channel at opacity 0.5 gives 128, so red is expected as (128, 0, 0),
  // and the last step still expects the blue of the one before.
  const struct
  {
    const char* name;
    std::function<void()> change;
    std::array<int, 3> expected;
  } steps[] = {
      {"white, as made", nullptr, {128, 128, 128}},
      {"a red shader",
       [&] {
         OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
         shader->setMaterial(emissive(OvFoundation::OvColor(1, 0, 0, 1)));
         shader->setMaterialActivation(OvFoundation::eEnabled);
         mShape->setShader(shader);
       },
       {128, 0, 0}},
      {"its material's colour made green",
       [&] {
         // Changes the colour in place: the shape keeps the same shader and the same material, so
         // comparing pointers would not reveal this change.
         const_cast<OvGraphics::OvMaterial*>(mShape->getShader()->getMaterial())
             ->setEmissiveRGB(OvFoundation::OvColor(0, 1, 0, 1));
       },
       {0, 128, 0}},
      {"a blue material in the same shader",
       [&] {
         // Here the shader stays the same and only the material inside it is another one.
         const_cast<OvGraphics::OvShader*>(mShape->getShader())
             ->setMaterial(emissive(OvFoundation::OvColor(0, 0, 1, 1)));
       },
       {0, 0, 128}},
      {"no change", [] {}, {0, 0, 128}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // The first step has no function, and calling an empty std::function throws.
    if (step.change)
      step.change();
    mCanvas->render();
    // Taken after the first frame, which may replace the copy to follow the step's change. The
    // second frame has nothing new to follow and must keep it.
    const OvGraphics::OvShader* copy = modifier->getPrivateShader();
    mCanvas->render();
    EXPECT_EQ(modifier->getPrivateShader(), copy) << "a frame without a change keeps the copy";
    const std::array<int, 4> centre = pixel(cSize / 2, cSize / 2);
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_LE(std::abs(centre[channel] - step.expected[channel]), 2)
          << "channel " << channel << ": " << centre[channel];
    EXPECT_NE(modifier->getPrivateShader(), mShape->getShader()) << "a copy, never the shape's own shader";
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

} // namespace OvOpacityShapeModifierTestCases
