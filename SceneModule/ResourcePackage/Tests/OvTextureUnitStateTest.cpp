/*
 * Checks a texture unit state and its three stages (blender, coordinate generator and
 * transformer), first the stages alone, then the state that holds them, then semantics and
 * streams. The state creates its stages on demand and copies them on set and clone, while the
 * texture is shared and counted, so many tests compare addresses and reference counts. The stream
 * tests save an object, load it back and compare fields; two of them alter the saved text in
 * between, through savedText and loadText. Semantics live in one manager for the whole process and
 * outlast a test, so their number is read at run time and not written down.
 */
#include "OvResourceTestSupport.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ObjectPackage/OvFieldManager.h"
#include "FieldPackage/OvHolderPtrTable.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTextureUnitStateTestCases {

using namespace OvGraphics;
using OvFoundation::OvActivationState;
using OvFoundation::OvColor;
using OvFoundation::OvMat4;
using OvFoundation::OvPlane;
using OvFoundation::OvVec2;
using OvGraphics::Testing::OvEncoding;

namespace {

typedef OvTextureBlender B;

// A unit state held the way its holders hold it: one reference, released with destroy(true).
struct OvHeldState
{
  // Objects start without a reference of their own here: create() gives the pointer and the holder
  // counts itself. The copy constructor is not disabled, so pass this holder by reference or not
  // at all, as a copy would release the same state twice.
  OvHeldState()
    : state(OvTextureUnitState::create())
  {
    state->addReference();
  }
  ~OvHeldState()
  {
    // The order matters: the holder's own reference goes first, then the state is destroyed. Tests
    // that clone or load a state and take a reference on it repeat the same two calls by hand.
    state->removeReference();
    state->destroy(true);
  }
  OvTextureUnitState* operator->() const { return state; }
  OvTextureUnitState* state;
};

class OvTextureUnitStateTest : public Testing::OvResourceReportTest
{
};

// ---- Blender.

struct OvDeductionRow
{
  const char* name;
  // The operations and arguments are set on a new blender for each row, so a row is the whole
  // input of the deduction apart from the constant colour, which stays at its default.
  B::OvBlendOp color;
  B::OvBlendOp alpha;
  B::OvBlendArg c1, c2, a1, a2;
  OvTextureSemantic expected;
};

// Pairs of rows differ in a single detail to pin the rules down. "emissive" and
// "emissiveWrongAlpha" share both operations and the colour arguments, but swapping the alpha
// arguments turns 11 into 0. "diffuseAndOpacity" and "modulateByDefault" differ only in the second
// alpha argument, diffuse against previous, which turns 1 into 2.
TEST(OvTextureBlenderTest, TheSemanticIsDeducedByTheFirstRuleThatMatches)
{
  const OvDeductionRow rows[] = {
      {"diffuse", B::eModulate, B::eSelectArg1, B::eTexture, B::ePrevious, B::eDiffuse, B::ePrevious, 2},
      {"diffuseAndOpacity", B::eModulate, B::eModulate, B::eTexture, B::ePrevious, B::eTexture, B::eDiffuse, 1},
      {"emissive", B::eAdd, B::eSelectArg1, B::eTexture, B::ePrevious, B::ePrevious, B::eTexture, 11},
      {"opacity", B::eSelectArg1, B::eModulate, B::ePrevious, B::eConstant, B::eTexture, B::ePrevious, 4},
      {"reflection", B::eBlendConstantAlpha, B::eSelectArg1, B::eTexture, B::ePrevious, B::ePrevious, B::eTexture, 10},
      // Default arguments: rule 1 asks for the diffuse alpha, so the general modulate rule gives it.
      {"modulateByDefault", B::eModulate, B::eModulate, B::eTexture, B::ePrevious, B::eTexture, B::ePrevious, 2},
      {"subtract", B::eSubtract, B::eSubtract, B::ePrevious, B::eTexture, B::eConstant, B::eConstant, 2},
      {"subtractOtherOrder", B::eSubtract, B::eSubtract, B::eTexture, B::ePrevious, B::eTexture, B::ePrevious, 0},
      {"select", B::eSelectArg1, B::eSelectArg1, B::eTexture, B::ePrevious, B::eTexture, B::ePrevious, 2},
      {"add", B::eAdd, B::eAdd, B::eConstant, B::eConstant, B::eConstant, B::eConstant, 2},
      {"dot3", B::eDot3, B::eModulate, B::eTexture, B::ePrevious, B::eTexture, B::ePrevious, 0},
      {"emissiveWrongAlpha", B::eAdd, B::eSelectArg1, B::eTexture, B::ePrevious, B::eTexture, B::ePrevious, 0},
  };
  for (const OvDeductionRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Made anew inside the loop, so that no setting of one row can reach the deduction of the
    // next.
    OvTextureBlender blender;
    blender.setColorOperation(row.color);
    blender.setAlphaOperation(row.alpha);
    blender.setFirstColorArgument(row.c1);
    blender.setSecondColorArgument(row.c2);
    blender.setFirstAlphaArgument(row.a1);
    blender.setSecondAlphaArgument(row.a2);
    EXPECT_EQ(blender.deduceTextureSemantic(), row.expected);
  }
}

// The version counts calls and not changes. Both values set first equal the defaults, so the
// version rises by 2 while the blender still equals an untouched one. This also shows that the
// version takes no part in the comparison.
TEST(OvTextureBlenderTest, EverySetterRaisesTheVersionAndEqualityComparesAllFields)
{
  OvTextureBlender blender;
  const uint32_t before = blender.getVersion();
  blender.setColorOperation(B::eSelectArg1);
  blender.setConstantColor(OvColor(0.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(blender.getVersion(), before + 2);
  OvTextureBlender other;
  EXPECT_TRUE(blender == other);
  other.setConstantColor(OvColor(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(blender != other);
  // After the assignment the two are equal again, and changing one alpha argument is enough to
  // part them. A new field must therefore be added to the assignment and to the comparison alike.
  other = blender;
  EXPECT_TRUE(blender == other);
  // The last alpha argument stands for the fields that are easy to leave out of a comparison. The
  // colours and operations of both blenders are still the same at this point.
  other.setSecondAlphaArgument(B::eConstant);
  EXPECT_TRUE(blender != other);
}

// ---- Coordinate generator.

TEST(OvTextureCoordinateGeneratorTest, CoordinatesOutOfRangeAreIgnored)
{
  OvTextureCoordinateGenerator generator;
  // The default plane of coordinate 0 has its 1 in the second component. Planes are compared as a
  // whole, so a change of any default component shows here.
  EXPECT_EQ(generator.getPlane(0), OvPlane<float>(0.0f, 1.0f, 0.0f, 0.0f));
  const uint32_t version = generator.getVersion();
  // Valid coordinates are 0 to 3. Index 4 is the first one past the end and would catch a bound
  // written with <= instead of <; 7 lies further out. Setters given such an index must leave both
  // the data and the version alone.
  generator.setMode(OvTextureCoordinateGenerator::eSphereMap, 4);
  generator.setPlane(OvPlane<float>(1.0f, 0.0f, 0.0f, 2.0f), 4);
  generator.setCoordinateGenerationEnabled(true, 7);
  EXPECT_EQ(generator.getVersion(), version);
  // A getter has no stage value to give for index 4, so it answers with the count of modes, which
  // is not a mode itself. Callers can use that to tell a bad index from a real mode.
  EXPECT_EQ(generator.getMode(4), OvTextureCoordinateGenerator::eNbTexGenModes);
  EXPECT_FALSE(generator.isCoordinateGenerationEnabled(4));
  // Checks the four valid coordinates too, since an ignored call that wrote to a neighbouring slot
  // would leave the version as it was and show up only here.
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(generator.getMode(i), OvTextureCoordinateGenerator::eNormalMap);
    EXPECT_FALSE(generator.isCoordinateGenerationEnabled(i));
  }

  generator.enableCoordinateGeneration(OvTextureCoordinateGenerator::eR);
  // Mode and enabling are independent. Coordinate 3 gets a mode without being enabled, and
  // coordinate 2, named eR in the call before, is enabled without a new mode. Each call raises the
  // version once, which makes 2.
  generator.setMode(OvTextureCoordinateGenerator::eEyeLinear, 3);
  EXPECT_EQ(generator.getVersion(), version + 2);
  EXPECT_TRUE(generator.isCoordinateGenerationEnabled(2));
  EXPECT_FALSE(generator.isCoordinateGenerationEnabled(3));
  EXPECT_EQ(generator.getMode(3), OvTextureCoordinateGenerator::eEyeLinear);
  OvTextureCoordinateGenerator other;
  EXPECT_TRUE(other != generator);
  other = generator;
  EXPECT_TRUE(other == generator);
  generator.disableCoordinateGeneration(OvTextureCoordinateGenerator::eR);
  EXPECT_FALSE(generator.isCoordinateGenerationEnabled(2));
}

// ---- Transformer.

void expectMatrix(const OvMat4<float>& matrix, const float (&expected)[4][4])
{
  // The tolerance is needed for the quarter turns: the cosine of a float half pi is about -4e-8
  // and not 0. Even scaled by 3 that error stays well below 1e-6. The message names the row and
  // column, as a plain failure would show only two numbers.
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      EXPECT_NEAR(matrix(r, c), expected[r][c], 1e-6f) << "row " << r << " column " << c;
}

// Each block calls setMatrix on the same transformer, so every call has to build the matrix from
// its four arguments alone and must not continue from the matrix of the block before.
TEST(OvTextureTransformerTest, TheTwoDimensionalPlacementBuildsTheMatrix)
{
  OvTextureTransformer transformer;
  const uint32_t version = transformer.getVersion();
  // A scale of (1, 1) leaves the third diagonal element at 1, while the scaled blocks below expect
  // 0 there. The identity scale is thus a case of its own and not just a multiplication by one.
  transformer.setMatrix(OvVec2<float>(0.25f, -0.5f), 0.0f, OvVec2<float>(1.0f, 1.0f), OvVec2<float>(0.0f, 0.0f));
  EXPECT_EQ(transformer.getVersion(), version + 1);
  {
    SCOPED_TRACE("translation only");
    expectMatrix(transformer.getMatrix(), {{1, 0, 0, 0.25f}, {0, 1, 0, -0.5f}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  }
  {
    SCOPED_TRACE("scale zeroes r");
    transformer.setMatrix(OvVec2<float>(0, 0), 0.0f, OvVec2<float>(2.0f, 3.0f), OvVec2<float>(0, 0));
    expectMatrix(transformer.getMatrix(), {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}});
  }
  {
    // The scale follows the translation and scales it too: S times the translated identity.
    SCOPED_TRACE("scale after a translation");
    transformer.setMatrix(OvVec2<float>(0.25f, -0.5f), 0.0f, OvVec2<float>(2.0f, 3.0f), OvVec2<float>(0, 0));
    // The translation column is 2 * 0.25 = 0.5 and 3 * -0.5 = -1.5. If the scale came before the
    // translation, the column would keep 0.25 and -0.5.
    expectMatrix(transformer.getMatrix(), {{2, 0, 0, 0.5f}, {0, 3, 0, -1.5f}, {0, 0, 0, 0}, {0, 0, 0, 1}});
  }
  {
    // The rotation follows the translation to the centre, which is then taken off again:
    // a quarter turn with the centre (0.5, 0.5) moves the origin to (-1, 0).
    SCOPED_TRACE("rotation with a centre");
    const float half = static_cast<float>(M_PI / 2.0);
    transformer.setMatrix(OvVec2<float>(0, 0), half, OvVec2<float>(1, 1), OvVec2<float>(0.5f, 0.5f));
    const OvMat4<float>& m = transformer.getMatrix();
    // The centre (0.5, 0.5) turns to (-0.5, 0.5), and taking the centre off leaves (-1, 0) in the
    // last column.
    expectMatrix(m, {{0, -1, 0, -1.0f}, {1, 0, 0, 0.0f}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  }
  {
    // All four: S R applied to the translation (0.75, 0.5) to the centre gives (-1, 2.25),
    // less the centre (-1.5, 1.75).
    SCOPED_TRACE("translation, rotation, scale and centre");
    const float half = static_cast<float>(M_PI / 2.0);
    transformer.setMatrix(OvVec2<float>(0.25f, 0), half, OvVec2<float>(2, 3), OvVec2<float>(0.5f, 0.5f));
    // Traced by hand: the translation (0.25, 0) plus the centre is (0.75, 0.5), the quarter turn
    // makes it (-0.5, 0.75), and the scale (2, 3) makes it (-1, 2.25). The centre is subtracted
    // last and is not scaled, which gives (-1.5, 1.75).
    expectMatrix(transformer.getMatrix(), {{0, -2, 0, -1.5f}, {3, 0, 0, 1.75f}, {0, 0, 0, 0}, {0, 0, 0, 1}});
  }
}

// ---- Unit state.

TEST_F(OvTextureUnitStateTest, AFreshStateHasItsDefaultsAndCreatesItsStagesOnDemand)
{
  OvHeldState state;
  EXPECT_EQ(state->getTextureSemantic(), 2u);
  EXPECT_EQ(state->getTextureChannel(), 0);
  EXPECT_EQ(state->getFixedPipeActivation(), OvFoundation::eDefaultActivation);
  EXPECT_TRUE(state->isFixedPipeActivation());
  EXPECT_EQ(state->getTextureBlenderActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(state->getTextureTransformerActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(state->getTextureCoordinateGeneratorActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(state->getCreationPolicy(), eLazy);
  EXPECT_EQ(state->getTexture(), nullptr);
  EXPECT_FALSE(state->hasTextureBlender());
  // The cast picks the const getter, which must create the missing blender as well.
  // hasTextureBlender only reports and never creates, so it can be asked before and after to see
  // the moment of creation.
  const OvTextureBlender& blender = static_cast<const OvTextureUnitState*>(state.state)->getTextureBlender();
  EXPECT_TRUE(state->hasTextureBlender());
  EXPECT_EQ(blender.getColorOperation(), B::eSelectArg1);
  EXPECT_EQ(blender.getAlphaOperation(), B::eSelectArg1);
  EXPECT_EQ(blender.getFirstColorArgument(), B::eTexture);
  EXPECT_EQ(blender.getSecondColorArgument(), B::ePrevious);
  // The const and the other getter must give the same object, otherwise a second blender would be
  // created behind the first. The state holds the single reference to it.
  EXPECT_EQ(&state->getTextureBlender(), &blender);
  EXPECT_EQ(blender.getNbReferences(), 1);
  state->setFixedPipeActivation(OvFoundation::eDisabled);
  EXPECT_FALSE(state->isFixedPipeActivation());
}

TEST_F(OvTextureUnitStateTest, TheTextureIsCountedAndTheSameTextureChangesNothing)
{
  OvTexture* texture = OvTexture::create();
  // The test keeps a reference of its own, so the texture outlives the state in the inner block
  // and its count can still be read afterwards.
  texture->addReference();
  {
    OvHeldState state;
    const uint32_t version = state->getVersion();
    state->setTexture(texture);
    EXPECT_EQ(texture->getNbReferences(), 2);
    EXPECT_EQ(state->getVersion(), version + 1);
    EXPECT_TRUE(state->isUsageModified());
    // Setting the texture that is already there is the delicate case. It must neither add a second
    // reference, which would never be released, nor raise the version, so the count stays 2 and
    // the version at one above the start.
    state->setTexture(texture);
    EXPECT_EQ(texture->getNbReferences(), 2);
    EXPECT_EQ(state->getVersion(), version + 1);
    std::vector<const OvGraphicsObject*> objects;
    // The texture is the only sub-object expected, because no stage has been touched in this test.
    state->getSubGraphicsObjects(objects, false);
    EXPECT_EQ(objects, std::vector<const OvGraphicsObject*>{texture});
    // Semantic and channel are stored without a version change.
    state->setTextureSemantic(5);
    // These two setters differ from setTexture: a holder that watches the version will not notice
    // a new semantic or channel.
    state->setTextureChannel(3);
    EXPECT_EQ(state->getVersion(), version + 1);
  }
  // The state let its reference go with it.
  EXPECT_EQ(texture->getNbReferences(), 1);
  // The same sequence as in OvHeldState: the count goes from 1 to 0 before the object is
  // destroyed.
  texture->removeReference();
  texture->destroy(true);
}

TEST_F(OvTextureUnitStateTest, StagesAreCopiedNeverShared)
{
  OvHeldState state;
  OvTextureBlender* blender = OvTextureBlender::create();
  blender->setColorOperation(B::eModulate);
  // The setter takes a reference to the blender but stores its value. The later change of the
  // source to eAdd must therefore not reach the state, which keeps eModulate.
  state->setTextureBlender(*blender);
  EXPECT_NE(&state->getTextureBlender(), blender);
  EXPECT_EQ(state->getTextureBlender().getColorOperation(), B::eModulate);
  blender->setColorOperation(B::eAdd);
  EXPECT_EQ(state->getTextureBlender().getColorOperation(), B::eModulate);

  // Generic access by number: the index is the lowest stage the object may fill.
  OvTextureTransformer transformer;
  transformer.setMatrix(OvVec2<float>(1, 2), 0.0f, OvVec2<float>(1, 1), OvVec2<float>(0, 0));
  const uint32_t version = state->getVersion();
  // The stages are numbered 0 blender, 1 coordinate generator, 2 transformer. The type of the
  // object decides which one it fills, so index 0 with a transformer still sets stage 2, and the
  // version rises once.
  state->setState(0, transformer);
  EXPECT_EQ(state->getTextureTransformer().getMatrix(), transformer.getMatrix());
  EXPECT_EQ(state->getVersion(), version + 1);
  // Both calls must do nothing. The blender belongs to stage 0, which lies below the index 1, and
  // the transformer belongs to stage 2, below the index 3. The source blender now holds eAdd, so a
  // wrongly accepted call would show in the colour operation as well as in the version.
  state->setState(1, *blender);
  state->setState(3, transformer);
  EXPECT_EQ(state->getVersion(), version + 1);
  EXPECT_EQ(state->getTextureBlender().getColorOperation(), B::eModulate);
  // Reading by number returns the very objects of the named getters, and a number past the last
  // stage gives null.
  EXPECT_EQ(state->getState(0), &state->getTextureBlender());
  EXPECT_EQ(state->getState(1), &state->getTextureCoordinateGenerator());
  EXPECT_EQ(state->getState(2), &state->getTextureTransformer());
  EXPECT_EQ(state->getState(3), nullptr);
  // No reference was taken on this blender, and the state has only a copy, so it is destroyed
  // directly.
  blender->destroy(true);
}

TEST_F(OvTextureUnitStateTest, AClonedStateHoldsItsOwnStagesAndTheSameTexture)
{
  OvTexture* texture = OvTexture::create();
  OvHeldState state;
  // The test takes no reference on the texture, so the state holds the only one. The count of 2
  // after the clone is then exactly one for each state, and it must fall back to 1 once the copy
  // is destroyed.
  state->setTexture(texture);
  // The values set here all differ from those of a new state, so a field that clone leaves out
  // would show its default in the copy.
  state->editTextureBlender().setColorOperation(B::eAdd);
  state->enableTextureBlender();
  state->setTextureSemantic(11);
  state->setTextureChannel(2);
  OvTextureUnitState* copy = static_cast<OvTextureUnitState*>(state->clone());
  copy->addReference();
  EXPECT_EQ(copy->getTexture(), texture);
  EXPECT_EQ(texture->getNbReferences(), 2);
  EXPECT_NE(&copy->getTextureBlender(), &state->getTextureBlender());
  EXPECT_EQ(copy->getTextureBlender().getColorOperation(), B::eAdd);
  EXPECT_EQ(copy->getTextureBlenderActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(copy->getTextureSemantic(), 11u);
  EXPECT_EQ(copy->getTextureChannel(), 2);
  EXPECT_TRUE(copy->isUsageModified());
  EXPECT_GT(copy->getVersion(), 0u);
  copy->removeReference();
  copy->destroy(true);
  EXPECT_EQ(texture->getNbReferences(), 1);
}

// ---- Semantics.

TEST_F(OvTextureUnitStateTest, SemanticsAddedByNameJoinTheFieldEnumeration)
{
  OvTextureSemanticManager& semantics = OvTextureSemanticManager::get();
  // Asking for a name that exists gives its number and adds nothing. A number with no semantic
  // behind it, such as 100000, reads as "User" and is not an error.
  EXPECT_EQ(semantics.addOrRetrieveSemantic("NormalMap"), 3u);
  EXPECT_EQ(semantics.getTextureSemanticName(15), "CustomMap3");
  EXPECT_EQ(semantics.getTextureSemanticName(100000), "User");
  // New semantics are numbered in order, so the count taken now is the number the next name must
  // get. It is also part of the name, which keeps the name new when the test is repeated in one
  // process.
  const unsigned count = semantics.getNbTextureSemantics();
  // A name no run of the test before in the same process added: the semantics stay added.
  const std::string name = "OvTextureUnitStateTest.Added" + std::to_string(count);
  const OvTextureSemantic added = semantics.addOrRetrieveSemantic(name);
  EXPECT_EQ(added, count);
  EXPECT_GE(added, 16u);
  EXPECT_EQ(semantics.addOrRetrieveSemantic(name), added);
  EXPECT_EQ(semantics.getTextureSemanticName(added), name);
  // The field enumeration must grow together with the manager. It is read after the addition, so
  // it has count + 1 values, and the old names must still stand at their old numbers.
  const OvFoundation::OvHolderPtrTable* table =
      OvFoundation::OvFieldManager::get().getHolderPtrTableFromIdentifier("OvTextureSemanticField");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->enumerationType, nullptr);
  EXPECT_EQ(table->enumerationType->getNbValues(), count + 1);
  EXPECT_STREQ(table->enumerationType->getValueName(added), name.c_str());
  EXPECT_STREQ(table->enumerationType->getValueName(2), "DiffuseMap0");
}

// ---- Streams.

class OvTextureUnitStateStreamTest : public Testing::OvResourceReportTest,
                                     public ::testing::WithParamInterface<OvEncoding>
{
};

TEST_P(OvTextureUnitStateStreamTest, AStateRoundTripsWithItsStagesTextureAndSemantic)
{
  // The format, the size and one image set make the texture worth streaming: the image count
  // checked after the load shows that the content came along and not just an empty texture.
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 2, 2, true);
  OvHeldState state;
  state->setTexture(texture);
  state->setCreationPolicy(eAlways);
  OvTextureBlender& blender = state->editTextureBlender();
  blender.setColorOperation(B::eBlendConstantAlpha);
  blender.setSecondAlphaArgument(B::eConstant);
  blender.setConstantColor(OvColor(0.25f, 0.5f, 0.75f, 1.0f));
  state->enableTextureBlender();
  OvTextureCoordinateGenerator& generator = state->editTextureCoordinateGenerator();
  generator.enableCoordinateGeneration(OvTextureCoordinateGenerator::eT);
  generator.setMode(OvTextureCoordinateGenerator::eObjectLinear, 1);
  generator.setPlane(OvPlane<float>(0.0f, 0.0f, 1.0f, 3.0f), 1);
  // The default activation is used on purpose as a third value, neither enabled nor disabled. A
  // stream that kept only on and off could not bring it back.
  state->setTextureCoordinateGeneratorActivation(OvFoundation::eDefaultActivation);
  state->editTextureTransformer().setMatrix(OvVec2<float>(0.5f, 0.25f), 0.3f, OvVec2<float>(2, 2),
                                            OvVec2<float>(0.5f, 0.5f));
  state->enableTextureTransformer();
  state->setTextureSemantic(OvTextureSemanticManager::get().addOrRetrieveSemantic("OvTextureUnitStateTest.Stream"));
  // A negative channel checks that the sign survives both the text and the binary form.
  state->setTextureChannel(-3);
  state->setFixedPipeActivation(OvFoundation::eDisabled);

  OvTextureUnitState* read = Testing::roundTrip<OvTextureUnitState>(*state.state, GetParam());
  ASSERT_NE(read, nullptr);
  read->addReference();
  EXPECT_EQ(read->getCreationPolicy(), eAlways);
  EXPECT_TRUE(read->getTextureBlender() == state->getTextureBlender());
  EXPECT_TRUE(read->getTextureCoordinateGenerator() == state->getTextureCoordinateGenerator());
  EXPECT_EQ(read->getTextureTransformer().getMatrix(), state->getTextureTransformer().getMatrix());
  EXPECT_EQ(read->getTextureBlenderActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(read->getTextureCoordinateGeneratorActivation(), OvFoundation::eDefaultActivation);
  EXPECT_EQ(read->getTextureTransformerActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(read->getTextureSemantic(), state->getTextureSemantic());
  EXPECT_EQ(read->getTextureChannel(), -3);
  EXPECT_EQ(read->getFixedPipeActivation(), OvFoundation::eDisabled);
  ASSERT_NE(read->getTexture(), nullptr);
  // The loaded texture is held by the loaded state alone. A count of 2 would mean that the loader
  // kept a reference that nobody releases.
  EXPECT_EQ(read->getTexture()->getNbReferences(), 1);
  EXPECT_EQ(read->getTexture()->getImageSet(OvTexture::ePositiveX).getNbImages(), 1u);
  read->removeReference();
  read->destroy(true);
  // A load can give the right fields and still complain on the way, so the collected reports must
  // be empty too.
  EXPECT_TRUE(mReports.take().empty());
}

// No stage is touched before the save, yet the state that was saved has all three afterwards:
// writing creates them. The loaded state has them as well, though the blender is still disabled,
// so the presence of a stage says nothing about its activation.
TEST_P(OvTextureUnitStateStreamTest, ADefaultStateIsWrittenWithAllThreeStages)
{
  OvHeldState state;
  OvTextureUnitState* read = Testing::roundTrip<OvTextureUnitState>(*state.state, GetParam());
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(state->hasTextureBlender());
  EXPECT_TRUE(state->hasTextureTransformer());
  EXPECT_TRUE(state->hasTextureCoordinateGenerator());
  EXPECT_TRUE(read->hasTextureBlender());
  EXPECT_TRUE(read->hasTextureTransformer());
  EXPECT_TRUE(read->hasTextureCoordinateGenerator());
  EXPECT_EQ(read->getTextureBlenderActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(read->getTexture(), nullptr);
  EXPECT_EQ(read->getTextureBlender().getNbReferences(), 1);
  read->destroy(true);
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvTextureUnitStateStreamTest,
                         ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           // GoogleTest puts this text into the test name, so it must be unique
                           // for each encoding and hold only letters, digits and underscores.
                           return info.param == OvEncoding::eText ? "Text" : "Binary";
                         });

// A semantic's name comes back whatever its text, in every encoding, and so do the fields
// written after it.
TEST_F(OvTextureUnitStateTest, SemanticNamesOfAnyTextComeBackWithTheRestOfTheState)
{
  // The names hold what a text form could trip over: spaces within and in front, a tab and a line
  // break, quotes, a closing backslash, a control character, bytes outside ASCII, and text that
  // looks like markup.
  const char* const names[] = {"OvTextureUnitStateTest.Plain",
                               "OvTextureUnitStateTest two words",
                               " OvTextureUnitStateTest.lead",
                               "OvTextureUnitStateTest\ttab\nline",
                               "OvTextureUnitStateTest \"quoted\"",
                               "OvTextureUnitStateTest\\",
                               "<!--",
                               "\x01\"OvTextureUnitStateTest\"",
                               "</textureSemantic>",
                               "OvTextureUnitStateTest.caf\xc3\xa9"};
  typedef OvTextureUnitState* (*RoundTrip)(const OvFoundation::OvObject&);
  const std::pair<const char*, RoundTrip> encodings[] = {
      {"K3 text", &Testing::roundTrip<OvTextureUnitState, OvFoundation::OvK3TextStream>},
      {"K3 binary", &Testing::roundTrip<OvTextureUnitState, OvFoundation::OvK3BinaryStream>},
      {"K4 text", &Testing::roundTrip<OvTextureUnitState, OvFoundation::OvK4TextStream>}};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    OvHeldState state;
    state->setTextureSemantic(OvTextureSemanticManager::get().addOrRetrieveSemantic(name));
    // The channel and the activation are written after the name. A name read too short or too long
    // would shift them, so their values 5 and eEnabled are checked after each load.
    state->setTextureChannel(5);
    state->setFixedPipeActivation(OvFoundation::eEnabled);
    for (const auto& encoding : encodings) {
      SCOPED_TRACE(encoding.first);
      // The same state is written once for each encoding, so saving must not change it. Each
      // loaded state is a new object that has to be destroyed in the loop.
      OvTextureUnitState* read = encoding.second(*state.state);
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(OvTextureSemanticManager::get().getTextureSemanticName(read->getTextureSemantic()), name);
      EXPECT_EQ(read->getTextureChannel(), 5);
      EXPECT_EQ(read->getFixedPipeActivation(), OvFoundation::eEnabled);
      read->destroy(true);
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

std::string savedText(const OvGraphicsObject& object)
{
  // Saves one object as K3 text into memory. The text is meant to be edited by the caller and
  // handed to loadText, so both use the same file version string.
  std::stringbuf buffer;
  OvFoundation::OvK3TextStream stream(&buffer);
  EXPECT_TRUE(stream.save("K3T_File_1.0", {&object}));
  return buffer.str();
}

OvFoundation::OvObject* loadText(const std::string& text)
{
  std::stringbuf input(text);
  OvFoundation::OvK3TextStream stream(&input);
  std::vector<OvFoundation::OvObject*> objects;
  EXPECT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
  // The first object goes to the caller, who has to destroy it. The others are destroyed here, and
  // the result is null when nothing was loaded.
  for (size_t i = 1; i < objects.size(); ++i)
    objects[i]->destroy();
  return objects.empty() ? nullptr : objects[0];
}

TEST_F(OvTextureUnitStateTest, AVersionZeroStateReadsWithoutSemanticChannelAndActivation)
{
  OvHeldState state;
  // Semantic, channel and activation get values other than the defaults. The defaults 2, 0 and
  // eDefaultActivation found after the load then prove that the reader skipped these fields for
  // version 0.
  state->setTextureSemantic(7);
  state->setTextureChannel(4);
  state->setFixedPipeActivation(OvFoundation::eEnabled);
  std::string text = savedText(*state.state);
  // The line after the class name is the class version. Only this number is changed; the assertion
  // stops the test if the written form no longer has it there, as the replacement would otherwise
  // test nothing.
  const std::string from = "<OvTextureUnitState>\n1\n";
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, from.size(), "<OvTextureUnitState>\n0\n");
  OvTextureUnitState* read = OvTextureUnitState::cast(loadText(text));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getTextureSemantic(), 2u);
  EXPECT_EQ(read->getTextureChannel(), 0);
  EXPECT_EQ(read->getFixedPipeActivation(), OvFoundation::eDefaultActivation);
  read->destroy(true);
}

TEST_F(OvTextureUnitStateTest, ABrokenStageArrayLeavesTheStageAsItWas)
{
  // A generator whose mode array stops after two entries keeps its default modes, and an
  // unknown mode name never becomes a value out of the table.
  OvTextureCoordinateGenerator generator;
  // Two entries get the same name, and the replacement below changes only the first of them. The
  // second is still written correctly in the text.
  generator.setMode(OvTextureCoordinateGenerator::eSphereMap, 0);
  generator.setMode(OvTextureCoordinateGenerator::eSphereMap, 1);
  std::string text = savedText(generator);
  const struct
  {
    const char* name;
    const char* from;
    const char* to;
  } rows[] = {{"unknown name", "SphereMap", "Bogus"}, {"short array", "SphereMap", ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string broken = text;
    const size_t at = broken.find(row.from);
    ASSERT_NE(at, std::string::npos) << text;
    broken.replace(at, std::string(row.from).size(), row.to);
    OvFoundation::OvObject* object = loadText(broken);
    if (object == nullptr)
      continue;
    const OvTextureCoordinateGenerator* read = OvTextureCoordinateGenerator::cast(object);
    ASSERT_NE(read, nullptr);
    for (unsigned i = 0; i < 4; ++i)
      EXPECT_LT(read->getMode(i), OvTextureCoordinateGenerator::eNbTexGenModes);
    // Entry 1 was saved as eSphereMap and its text was not touched, yet the default is expected.
    // One bad entry therefore drops the whole array and not just itself.
    EXPECT_EQ(read->getMode(1), OvTextureCoordinateGenerator::eNormalMap);
    object->destroy();
  }
  // The reports of the broken loads are taken out without a look at their number or text, which
  // this test leaves open.
  mReports.take();
}

} // namespace

} // namespace OvTextureUnitStateTestCases
