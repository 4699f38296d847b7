/*
 * Checks, through the colour of one rendered pixel, that values reach GLSL uniforms from user
 * states, parameter sets and texture units. The fixture builds programs and parameter sets, draws
 * a square with them, reads the pixel back and releases both at the end of the test. Most fragment
 * programs compare the uniform with literals on the GPU and answer green or red, while the sampler
 * tests look at the sampled colour itself. A test stores a value, draws, changes the value and
 * draws again with the same program and set, so a value cached from the first draw would show as a
 * wrong colour. The collected reports must also stay empty after the draws.
 */
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvState.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "GraphicsPackage/Tests/OvClipSpaceSquare.h"
#include "GraphicsPackage/Tests/OvTestTextures.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvProgramValuePixelTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvMat3;
using OvFoundation::OvMat4;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using P = OvAutoParameter::OvParameterType;

namespace {

// Positions pass through without any matrix, so the vertices of the drawn square must already be
// in clip space.
const char* const cVertex = "#version 120\nvoid main() { gl_Position = gl_Vertex; }\n";

// A fragment program that draws green when `check` holds for the values of the scene uWhich
// names and red when it does not.
std::string fragmentProgram(const std::string& declarations, const std::string& first, const std::string& second)
{
  // The version directive has to come first in GLSL, so the declarations follow it. Both
  // conditions are compiled whichever one is chosen, so each must be valid for the declarations;
  // uWhich 0 picks the first and any other value the second.
  return "#version 120\n" + declarations +
         "uniform int uWhich;\n"
         "void main() {\n"
         "  bool holds = uWhich == 0 ? (" +
         first + ") : (" + second +
         ");\n"
         "  gl_FragColor = holds ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0);\n"
         "}\n";
}

// Matrices given by rows, as written on paper.
OvMat3<float> rows3(const std::vector<float>& values)
{
  OvMat3<float> matrix;
  // The list must hold at least nine values, since no size is checked. For {1, 2, 3, 4, ...}
  // element (0, 1) is values[1] = 2 and element (1, 0) is values[3] = 4.
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c)
      matrix(r, c) = values[3 * r + c];
  return matrix;
}

// Same layout as rows3 with sixteen values: a translation sits at indices 3, 7 and 11, the ends of
// the first three rows.
OvMat4<float> rows4(const std::vector<float>& values)
{
  OvMat4<float> matrix;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      matrix(r, c) = values[4 * r + c];
  return matrix;
}

// Fixture that owns the programs and parameter sets made through program() and parameterSet().
// Tests only borrow the pointers and must not destroy them; googletest builds a new fixture for
// each test, so both lists start empty.
class OvProgramValuePixelTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override
  {
    // A fatal failure in the base only leaves the base method. The macro makes this one return
    // too, before the section is used on a device that may not be there.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    ASSERT_NE(section().getProgramUnit(), nullptr) << "Mesa offers GLSL";
    mReports.install(16);
    section().setEnabled(true);
  }
  void TearDown() override
  {
    // TearDown runs even when SetUp failed, so the device can be null here. The program and set
    // are unbound before they are destroyed below, so that the section is not left pointing at
    // them.
    if (mDevice != nullptr)
      section().setProgram(nullptr, nullptr);
    for (OvAutoParameterSet* set : mSets)
      set->destroy();
    // Gives back the reference taken in program() before destroying the state.
    for (OvProgramLabelState* state : mStates) {
      state->removeReference();
      state->destroy(true);
    }
    OvSmallDeviceTest::TearDown();
  }

  OvProgramSection& section() { return device().editProgramSection(); }

  // Wraps the fragment source with the shared vertex program. The reference taken here is held
  // until TearDown, so the state outlives each draw of the test.
  OvProgramLabelState* program(const std::string& fragment)
  {
    OvProgramLabelState* state = OvProgramLabelState::create(cVertex, fragment, 0);
    state->addReference();
    mStates.push_back(state);
    return state;
  }
  OvAutoParameterSet* parameterSet()
  {
    // The set is released through its own destroy() in TearDown, not by delete, which is why a raw
    // pointer is kept.
    mSets.push_back(new OvAutoParameterSet);
    return mSets.back();
  }

  // Applies the program with the set and draws the square: the centre pixel's colour.
  std::vector<int> drawnPixel(OvProgramLabelState& state, OvAutoParameterSet& set, int scene)
  {
    // The scene is written before the program is applied, so that this draw already sees it.
    // Programs without a uWhich uniform go through here as well, and their tests still expect no
    // report.
    set.setParameterValue("uWhich", scene, 0);
    section().setProgram(&state, &set);
    section().applyProgram();
    // Clearing first keeps the colour of an earlier draw from passing as the result of this one.
    device().clear();
    drawClipSpaceSquare();
    uint8_t rgba[4] = {0, 0, 0, 0};
    // Pixel (8, 8) lies in the middle of a 16 by 16 target. Alpha is read but left out of the
    // result, so expectations list three components.
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  OvFoundation::Testing::OvReportCollector mReports;
  std::vector<OvProgramLabelState*> mStates;
  std::vector<OvAutoParameterSet*> mSets;
};

// Outputs of 0.0 and 1.0 become exactly 0 and 255, so the comparison needs no tolerance.
const std::vector<int> cGreen = {0, 255, 0};

// One row of the user state test: how to register the state, how to declare the uniform, how to
// fill the state, and the GLSL condition that must hold after each fill.
struct UserStateCase
{
  // Also the suffix of the user state's name, so it must differ between rows.
  const char* name;
  P type;
  // Number of array elements in the state; it has to match the array length in the declaration.
  unsigned size;
  // The uniform's declaration after "uniform ", without its metadata.
  const char* declaration;
  // Stores the value of scene 0 or 1 into the state.
  std::function<bool(int id, int scene)> store;
  // Conditions for scene 0 and scene 1, written in GLSL and spliced into the fragment program.
  const char* first;
  const char* second;
};

// A uniform tracked to a user state holds what the application stored in the state, and the
// value stored afterwards at the next draw, with the same program and parameters.
TEST_F(OvProgramValuePixelTest, UniformsTrackingUserStatesHoldTheStoredValuesAndTheirChanges)
{
  // Fractions are chosen to be exact in binary, such as 0.125 and -2.25, so the shaders can
  // compare with == instead of a tolerance.
  const UserStateCase cases[] = {
      {"Int", P::eInt, 1, "int uValue", [](int id, int s) { return OvState::setUserState(id, s == 0 ? 7 : -3, 0); },
       "uValue == 7", "uValue == -3"},
      {"Float", P::eFloat, 1, "float uValue",
       [](int id, int s) { return OvState::setUserState(id, s == 0 ? 0.5f : -2.25f, 0); }, "uValue == 0.5",
       "uValue == -2.25"},
      {"FloatArray", P::eFloat, 3, "float uValue[3]",
       [](int id, int s) {
         bool stored = true;
         // The store call stands before "&& stored" so that it runs for each element even after a
         // failure. Scene 0 stores 0.25, 0.5, 0.75 and scene 1 stores -4, -8, -12.
         for (unsigned i = 0; i < 3; ++i)
           stored = OvState::setUserState(id, float(i + 1) * (s == 0 ? 0.25f : -4.0f), i) && stored;
         return stored;
       },
       "uValue[0] == 0.25 && uValue[1] == 0.5 && uValue[2] == 0.75",
       "uValue[0] == -4.0 && uValue[1] == -8.0 && uValue[2] == -12.0"},
      {"Vec2i", P::eVec2i, 1, "ivec2 uValue",
       [](int id, int s) { return OvState::setUserState(id, s == 0 ? OvVec2<int>(3, -4) : OvVec2<int>(-5, 6), 0); },
       "uValue == ivec2(3, -4)", "uValue == ivec2(-5, 6)"},
      {"Vec2f", P::eVec2f, 1, "vec2 uValue",
       [](int id, int s) {
         return OvState::setUserState(id, s == 0 ? OvVec2<float>(1.5f, -0.5f) : OvVec2<float>(8, 0.125f), 0);
       },
       "uValue == vec2(1.5, -0.5)", "uValue == vec2(8.0, 0.125)"},
      {"Vec3i", P::eVec3i, 1, "ivec3 uValue",
       [](int id, int s) {
         return OvState::setUserState(id, s == 0 ? OvVec3<int>(1, 2, 3) : OvVec3<int>(-7, 0, 9), 0);
       },
       "uValue == ivec3(1, 2, 3)", "uValue == ivec3(-7, 0, 9)"},
      {"Vec3fArray", P::eVec3f, 2, "vec3 uValue[2]",
       [](int id, int s) {
         // One factor gives both scenes: k = 1 stores (1, 2, 3) and (4, 5, 6), while k = -0.5
         // stores (-0.5, -1, -1.5) and (-2, -2.5, -3).
         const float k = s == 0 ? 1.0f : -0.5f;
         return OvState::setUserState(id, OvVec3<float>(k, 2 * k, 3 * k), 0) &&
                OvState::setUserState(id, OvVec3<float>(4 * k, 5 * k, 6 * k), 1);
       },
       "uValue[0] == vec3(1.0, 2.0, 3.0) && uValue[1] == vec3(4.0, 5.0, 6.0)",
       "uValue[0] == vec3(-0.5, -1.0, -1.5) && uValue[1] == vec3(-2.0, -2.5, -3.0)"},
      // GLSL takes matrices by columns: the literals are the transposed rows.
      {"Mat3", P::eMat3f, 1, "mat3 uValue",
       [](int id, int s) {
         // Neither matrix is symmetric, so an upload with rows and columns swapped turns the pixel
         // red. The first row 1, 2, 3 shows up as the first literal of each column: 1.0, 2.0, 3.0
         // at positions 0, 3 and 6.
         return OvState::setUserState(
             id, s == 0 ? rows3({1, 2, 3, 4, 5, 6, 7, 8, 9}) : rows3({0, -1, 0, 1, 0, 0, 0, 0, 2}), 0);
       },
       "uValue == mat3(1.0, 4.0, 7.0, 2.0, 5.0, 8.0, 3.0, 6.0, 9.0)",
       "uValue == mat3(0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 2.0)"},
      {"Mat4", P::eMat4f, 1, "mat4 uValue",
       [](int id, int s) {
         // The translation (1, 2, 3) at the row ends becomes the last column, the literals 1.0,
         // 2.0, 3.0, 1.0. In the second matrix the same place holds -5 in the third row.
         return OvState::setUserState(id,
                                      s == 0 ? rows4({2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1})
                                             : rows4({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1}),
                                      0);
       },
       "uValue == mat4(2.0, 0.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 2.0, 0.0, 1.0, 2.0, 3.0, 1.0)",
       "uValue == mat4(0.0, -1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, -5.0, 1.0)"},
  };
  for (const UserStateCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string state = std::string("OvProgramValuePixelTest") + c.name;
    // The name registered here must be the one written into the metadata below, because that text
    // is what ties the uniform to the state.
    const int id = OvGraphicsDevice::addUserState(state, c.type, c.size);
    ASSERT_NE(id, OvState::cInvalid);
    // For the Int row the declarations read "uniform int uValue;" followed on the next line by
    // metadata with tracked_state=OvProgramValuePixelTestInt.
    OvProgramLabelState* label = program(
        fragmentProgram("uniform " + std::string(c.declaration) + ";\n/*OvMetaData{tracked_state=" + state + ";}*/\n",
                        c.first, c.second));
    // The set serves both scenes and is never given uValue, so the value the shader sees has to
    // come from the user state.
    OvAutoParameterSet* set = parameterSet();
    for (int scene = 0; scene < 2; ++scene) {
      SCOPED_TRACE(scene == 0 ? "first value" : "changed value");
      ASSERT_TRUE(c.store(id, scene));
      EXPECT_EQ(drawnPixel(*label, *set, scene), cGreen);
      ASSERT_NE(section().getMetaProgram(), nullptr);
      // A report raised while the pixel still came out right would otherwise go unnoticed.
      EXPECT_TRUE(mReports.take().empty());
    }
  }
}

struct MemberCase
{
  const char* name;
  std::function<void(OvAutoParameterSet&)> set;
};

// Arrays of structures holding arrays and nested structures: every member set by its full
// name reaches the program, and so does a later change of any one of them.
TEST_F(OvProgramValuePixelTest, MembersOfStructureArraysHoldTheirValuesAndTheirChanges)
{
  // Arrays of structures nested two deep, with a plain array inside, next to a single structure,
  // so that names with and without indices are both covered.
  const std::string declarations = "struct Spot { vec3 colour; float weights[2]; };\n"
                                   "struct Layer { Spot spots[2]; int count; };\n"
                                   "uniform Layer uLayers[2];\n"
                                   "uniform Spot uSingle;\n";
  // The values every member holds at first, then each change on its own.
  const std::string initial = "uLayers[0].spots[0].colour == vec3(0.25, 0.5, 0.75) && "
                              "uLayers[0].spots[0].weights[0] == 1.0 && uLayers[0].spots[0].weights[1] == 2.0 && "
                              "uLayers[0].spots[1].colour == vec3(1.0, 0.0, 0.5) && "
                              "uLayers[0].spots[1].weights[1] == 3.0 && uLayers[0].count == 2 && "
                              "uLayers[1].spots[1].colour == vec3(0.125, 0.25, 0.375) && "
                              "uLayers[1].spots[1].weights[0] == -1.0 && uLayers[1].count == 5 && "
                              "uSingle.colour == vec3(2.0, 4.0, 8.0) && uSingle.weights[1] == 0.5";
  // Indices of structures are part of the name, while the index into an array of plain values is
  // the last argument: "uLayers[0].spots[0].weights" with 2.0 and 1 is weights[1] == 2.0 in the
  // shader. Members left out here, such as those of uLayers[1].spots[0], do not appear in the
  // initial condition; a new term there needs its value set here.
  auto setAll = [](OvAutoParameterSet& set) {
    set.setParameterValue("uLayers[0].spots[0].colour", OvVec3<float>(0.25f, 0.5f, 0.75f), 0);
    set.setParameterValue("uLayers[0].spots[0].weights", 1.0f, 0);
    set.setParameterValue("uLayers[0].spots[0].weights", 2.0f, 1);
    set.setParameterValue("uLayers[0].spots[1].colour", OvVec3<float>(1.0f, 0.0f, 0.5f), 0);
    set.setParameterValue("uLayers[0].spots[1].weights", 3.0f, 1);
    set.setParameterValue("uLayers[0].count", 2, 0);
    set.setParameterValue("uLayers[1].spots[1].colour", OvVec3<float>(0.125f, 0.25f, 0.375f), 0);
    set.setParameterValue("uLayers[1].spots[1].weights", -1.0f, 0);
    set.setParameterValue("uLayers[1].count", 5, 0);
    set.setParameterValue("uSingle.colour", OvVec3<float>(2.0f, 4.0f, 8.0f), 0);
    set.setParameterValue("uSingle.weights", 0.5f, 1);
  };
  // A change to one member and the condition that must hold after it.
  struct Change
  {
    const char* name;
    std::function<void(OvAutoParameterSet&)> change;
    const char* holds;
  };
  // Each condition pairs the changed member with one that must keep its value. Writing 9.0 to
  // weights[1], for example, must leave weights[0] at 1.0, which catches a write to the wrong
  // element.
  const Change changes[] = {
      {"a colour deep in the second layer",
       [](OvAutoParameterSet& set) {
         set.setParameterValue("uLayers[1].spots[1].colour", OvVec3<float>(-1.0f, -2.0f, -3.0f), 0);
       },
       "uLayers[1].spots[1].colour == vec3(-1.0, -2.0, -3.0) && uLayers[0].spots[1].colour == vec3(1.0, 0.0, 0.5)"},
      {"the second weight of a first spot",
       [](OvAutoParameterSet& set) { set.setParameterValue("uLayers[0].spots[0].weights", 9.0f, 1); },
       "uLayers[0].spots[0].weights[1] == 9.0 && uLayers[0].spots[0].weights[0] == 1.0"},
      {"the count of the first layer",
       [](OvAutoParameterSet& set) { set.setParameterValue("uLayers[0].count", -4, 0); },
       "uLayers[0].count == -4 && uLayers[1].count == 5"},
      {"a member of the single structure",
       [](OvAutoParameterSet& set) { set.setParameterValue("uSingle.weights", 0.75f, 1); },
       "uSingle.weights[1] == 0.75 && uSingle.colour == vec3(2.0, 4.0, 8.0)"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // The condition is part of the source, so each change needs its own program. A new set comes
    // with it, so nothing from the previous change carries over.
    OvProgramLabelState* label = program(fragmentProgram(declarations, initial, change.holds));
    OvAutoParameterSet* set = parameterSet();
    // Values given before the program is linked wait for their parameters.
    setAll(*set);
    EXPECT_EQ(drawnPixel(*label, *set, 0), cGreen) << "before the change";
    ASSERT_NE(section().getMetaProgram(), nullptr);
    // Only this one value is written between the two draws; the other members must still hold what
    // setAll gave them.
    change.change(*set);
    EXPECT_EQ(drawnPixel(*label, *set, 1), cGreen) << "after the change";
    // Values given again after the link reach the program as well.
    setAll(*set);
    // The initial condition can hold again only if the changed member was overwritten too, for
    // example weights[1] going from 9.0 back to 2.0.
    EXPECT_EQ(drawnPixel(*label, *set, 0), cGreen) << "set again";
    EXPECT_TRUE(mReports.take().empty());
  }
}

// A sampler tracked to a texture user state samples the texture stored in the state, and the
// one stored in its place afterwards.
TEST_F(OvProgramValuePixelTest, ASamplerTrackingATextureUserStateSamplesTheStoredTexture)
{
  const int id = OvGraphicsDevice::addUserState("OvProgramValuePixelTestTexture", P::eTexture, 1);
  ASSERT_NE(id, OvState::cInvalid);
  OvTexture* textures[] = {solidTexture(255, 0, 0), solidTexture(0, 0, 255), solidTexture(255, 255, 0)};
  // The program shows the sampled colour directly and has no uWhich condition, so the draws below
  // all pass scene 0.
  OvProgramLabelState* label =
      program("#version 120\nuniform sampler2D uValue;\n/*OvMetaData{tracked_state=OvProgramValuePixelTestTexture;}*/\n"
              "void main() { gl_FragColor = texture2D(uValue, vec2(0.5, 0.5)); }\n");
  OvAutoParameterSet* set = parameterSet();
  const std::vector<int> expected[] = {{255, 0, 0}, {0, 0, 255}, {255, 255, 0}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("texture " + std::to_string(i));
    // The textures differ in colour, so a sampler still bound to the previous one gives a wrong
    // pixel. The cast settles the pointer type with which the value is stored.
    ASSERT_TRUE(OvState::setUserState(id, static_cast<const OvTexture*>(textures[i]), 0));
    EXPECT_EQ(drawnPixel(*label, *set, 0), expected[i]);
    EXPECT_TRUE(mReports.take().empty());
  }
  // The program is unbound and the state emptied before the textures go, so neither still refers
  // to a destroyed texture. The null needs its cast because a bare nullptr does not say which
  // pointer type is meant.
  section().setProgram(nullptr, nullptr);
  ASSERT_TRUE(OvState::setUserState(id, static_cast<const OvTexture*>(nullptr), 0));
  for (OvTexture* texture : textures) {
    texture->removeReference();
    texture->destroy(true);
  }
}

// A texture destroyed while a user state holds it is forgotten by the state: the state hands
// programs no texture any more, whichever way the texture was stored, and a program drawn
// afterwards samples none.
TEST_F(OvProgramValuePixelTest, ATextureDestroyedWhileAUserStateHoldsItIsForgotten)
{
  // The same store through a typed and an untyped pointer. The state has to recognise the texture
  // in both cases to forget it later.
  const struct
  {
    const char* name;
    std::function<bool(int id, const OvTexture* texture)> store;
  } ways[] = {
      {"typed", [](int id, const OvTexture* texture) { return OvState::setUserState(id, texture, 0); }},
      {"untyped",
       [](int id, const OvTexture* texture) {
         return OvState::setUserState(id, static_cast<const void*>(texture), 0);
       }},
  };
  const int id = OvGraphicsDevice::addUserState("OvProgramValuePixelTestDestroyedTexture", P::eTexture, 1);
  ASSERT_NE(id, OvState::cInvalid);
  // The added 0.5 of blue shows that the program really drew: a sampler that finds no texture adds
  // no colour, and blue alone remains.
  OvProgramLabelState* label =
      program("#version 120\nuniform sampler2D "
              "uValue;\n/*OvMetaData{tracked_state=OvProgramValuePixelTestDestroyedTexture;}*/\n"
              "void main() { gl_FragColor = texture2D(uValue, vec2(0.5, 0.5)) + vec4(0.0, 0.0, 0.5, 0.0); }\n");
  // Both ways share one state and one program, so the second starts from a state that has already
  // forgotten a texture.
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    OvTexture* texture = solidTexture(255, 255, 0);
    ASSERT_TRUE(way.store(id, texture));
    {
      // Confirms that the state held the texture at all; without this the null expected later
      // would prove nothing. The block ends the parameter's life before the texture is destroyed.
      OvAutoParameter parameter(P::eTexture, 1);
      parameter.initialize(true);
      device().getStateById(id, &parameter, 0);
      EXPECT_EQ(parameter.getTexture(0), texture);
    }
    // The state holds no reference: the texture goes now.
    texture->removeReference();
    texture->destroy(true);

    // Reads the state again into a new parameter, so the result does not come from the one filled
    // earlier.
    OvAutoParameter parameter(P::eTexture, 1);
    parameter.initialize(true);
    device().getStateById(id, &parameter, 0);
    EXPECT_EQ(parameter.getTexture(0), nullptr);
    // Blue 0.5 of 255 is 127.5 and is read back as 128; the yellow texture would have given 255,
    // 255, 128. The parentheses around the vector keep the macro from splitting its commas into
    // separate arguments.
    EXPECT_EQ(drawnPixel(*label, *parameterSet(), 0), (std::vector<int>{0, 0, 128}));
    EXPECT_TRUE(mReports.take().empty());
  }
}

// Samplers and values tracked to a texture semantic find the unit whose state holds that
// semantic, numbered as the texture semantic manager numbers it.
TEST_F(OvProgramValuePixelTest, TextureSemanticStatesFindTheUnitHoldingTheSemantic)
{
  OvTextureSemanticManager& semantics = OvTextureSemanticManager::get();
  // The semantic names are crossed with the unit numbers: unit 0 gets blue and DiffuseMap1, unit 1
  // gets red and DiffuseMap0. A lookup that took the digit in the name for the unit would sample
  // the wrong colour.
  OvTexture* textures[] = {solidTexture(0, 0, 255), solidTexture(255, 0, 0)};
  const char* const names[] = {"DiffuseMap1", "DiffuseMap0"};
  std::vector<OvTextureUnitState*> states;
  device().enableTexturing();
  for (unsigned unit = 0; unit < 2; ++unit) {
    OvTextureUnitState* state = OvTextureUnitState::create();
    state->addReference();
    state->setTexture(textures[unit]);
    state->setTextureSemantic(semantics.addOrRetrieveSemantic(names[unit]));
    // Unit 0 gets channel 2 and unit 1 channel 3, so a channel cannot be mistaken for its unit
    // number.
    state->setTextureChannel(int32_t(unit) + 2);
    device().setTextureUnitEnabled(unit, true);
    device().setTextureUnitState(unit, *state);
    states.push_back(state);
  }
  // A fragment program whose tracked_state_value names a semantic, and the pixel it must produce.
  struct Row
  {
    const char* name;
    const char* fragment;
    std::vector<int> expected;
  };
  // DiffuseMap0 must lead to unit 1, hence red in the first row and channel 3 in the last. The
  // middle row only asks whether a unit holds DiffuseMap1.
  const Row rows[] = {
      {"TextureSemantic",
       "#version 120\nuniform sampler2D uMap;\n/*OvMetaData{tracked_state=TextureSemantic;tracked_state_value="
       "DiffuseMap0;}*/\nvoid main() { gl_FragColor = texture2D(uMap, vec2(0.5, 0.5)); }\n",
       {255, 0, 0}},
      {"HasTextureSemantic",
       "#version 120\nuniform bool uHas;\n/*OvMetaData{tracked_state=HasTextureSemantic;tracked_state_value="
       "DiffuseMap1;}*/\nvoid main() { gl_FragColor = uHas ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0); }\n",
       {0, 255, 0}},
      // The channel of the second unit, 3.
      {"TextureChannel",
       "#version 120\nuniform int uChannel;\n/*OvMetaData{tracked_state=TextureChannel;tracked_state_value="
       "DiffuseMap0;}*/\nvoid main() { gl_FragColor = uChannel == 3 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, "
       "1.0); }\n",
       {0, 255, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row draws with its own program and an empty set, both released by the fixture, while
    // the texture units stay as they were set up above.
    EXPECT_EQ(drawnPixel(*program(row.fragment), *parameterSet(), 0), row.expected);
    EXPECT_TRUE(mReports.take().empty());
  }
  // Taken down from the user to the used: first the program, then the units and the texture
  // section's state, so that the unit states are no longer in use when they are destroyed.
  section().setProgram(nullptr, nullptr);
  for (unsigned unit = 0; unit < 2; ++unit)
    device().setTextureUnitEnabled(unit, false);
  device().disableTexturing();
  device().editTextureSection().invalidateCache();
  device().editTextureSection().removeState();
  // The unit states go before the textures that were assigned to them.
  for (OvTextureUnitState* state : states) {
    state->removeReference();
    state->destroy(true);
  }
  for (OvTexture* texture : textures) {
    texture->removeReference();
    texture->destroy(true);
  }
}

} // namespace
} // namespace OvProgramValuePixelTestCases
