/*
 * Draws one clip-space square several times in a row on a small device and compares the centre
 * pixel of each draw with the colour it must have. A case makes label states and parameter sets
 * through the fixture, then calls draw(), which requests and applies a program, or drawFixed(),
 * which turns the program section off. The cases run one after the other on the same device, so a
 * case starts from the section, texture units and user state the one before left. The fixture owns
 * what the cases make and releases it in TearDown, while the device still stands.
 */
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvState.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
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
namespace OvProgramRunTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using P = OvAutoParameter::OvParameterType;

namespace {

// Passes the vertex on as it is, so the matrices the device holds have no effect on a draw with a
// program.
const char* const cVertex = "#version 120\nvoid main() { gl_Position = gl_Vertex; }\n";

// Draws the colour uColour holds.
const char* const cColourFragment = "#version 120\nuniform vec4 uColour;\n"
                                    "void main() { gl_FragColor = uColour; }\n";
// Draws half of uColour: another program with a uniform of the same name and location.
const char* const cHalfColourFragment = "#version 120\nuniform vec4 uColour;\n"
                                        "void main() { gl_FragColor = vec4(0.5 * uColour.rgb, 1.0); }\n";
// Draws the last of five colours: an array larger than a matrix.
const char* const cLastColourFragment = "#version 120\nuniform vec4 uColours[5];\n"
                                        "void main() { gl_FragColor = uColours[4]; }\n";
// Draws the texture the texture user state holds.
const char* const cSamplerFragment = "#version 120\nuniform sampler2D uMap;\n"
                                     "/*OvMetaData{tracked_state=OvProgramRunTestTexture;}*/\n"
                                     "void main() { gl_FragColor = texture2D(uMap, vec2(0.5, 0.5)); }\n";

using Pixel = std::vector<int>;

class OvProgramRunTest : public OvSmallDeviceTest<::testing::Test, 16>
{
public:
  // The rows of the cases below reach the device through the fixture.
  using OvSmallDeviceTest::device;
  void SetUp() override
  {
    // A fatal assertion in the base's SetUp returns from that function alone; this wrapper also
    // stops here, before section() would reach for a device that was not made.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    ASSERT_NE(section().getProgramUnit(), nullptr) << "Mesa offers GLSL";
    mReports.install(16);
    // The name must be the one in the tracked_state of cSamplerFragment: through it the sampler
    // finds the texture that sample() puts in this state.
    mTextureState = OvGraphicsDevice::addUserState("OvProgramRunTestTexture", P::eTexture, 1);
    ASSERT_NE(mTextureState, OvState::cInvalid);
    // Pushed as red, green, blue, so the indices 0, 1 and 2 given to sample() mean these colours,
    // and mFixedState below holds the green one.
    for (const Pixel& colour : {cRed, cGreen, cBlue})
      mTextures.push_back(solidTexture(uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2])));
    mFixedState = OvTextureUnitState::create();
    mFixedState->addReference();
    mFixedState->setTexture(mTextures[1]);
    section().setEnabled(true);
  }
  void TearDown() override
  {
    // TearDown also runs after a SetUp that failed, when there may be no device to clean.
    if (mDevice != nullptr) {
      // The section lets go of the last program and set before both are destroyed below.
      section().setProgram(nullptr, nullptr);
      device().setTextureUnitEnabled(0, false);
      device().disableTexturing();
      device().editTextureSection().removeState();
    }
    // The user state drops its texture before the textures are released.
    OvState::setUserState(mTextureState, static_cast<const OvTexture*>(nullptr), 0);
    for (OvAutoParameterSet* set : mSets)
      set->destroy();
    for (OvProgramLabelState* state : mStates) {
      state->removeReference();
      state->destroy(true);
    }
    if (mFixedState != nullptr) {
      mFixedState->removeReference();
      mFixedState->destroy(true);
    }
    for (OvTexture* texture : mTextures) {
      texture->removeReference();
      texture->destroy(true);
    }
    OvSmallDeviceTest::TearDown();
  }

  OvProgramSection& section() { return device().editProgramSection(); }

  // The fixture's reference keeps the state alive until TearDown, whatever the section takes and
  // drops in between.
  OvProgramLabelState* program(const char* fragment)
  {
    OvProgramLabelState* state = OvProgramLabelState::create(cVertex, fragment, 0);
    state->addReference();
    mStates.push_back(state);
    return state;
  }
  OvAutoParameterSet* parameterSet()
  {
    mSets.push_back(new OvAutoParameterSet);
    return mSets.back();
  }
  // The assertion returns from this helper alone, so a case goes on after a failure here, which
  // the test still records.
  void sample(unsigned texture)
  {
    ASSERT_TRUE(OvState::setUserState(mTextureState, static_cast<const OvTexture*>(mTextures[texture]), 0));
  }

  // Draws the square through the program and the set, as a shape's draw does: the centre
  // pixel's colour.
  Pixel draw(OvProgramLabelState& state, OvAutoParameterSet& set)
  {
    // drawFixed() may have turned the section off. The request has to be made before
    // applyProgram(), which brings program and values to the driver just ahead of the draw.
    section().setEnabled(true);
    section().setProgram(&state, &set);
    section().applyProgram();
    return drawSquare();
  }
  // Draws the square with the fixed pipe in `colour`, texturing off or with the unit state
  // that holds the second texture on unit 0.
  Pixel drawFixed(const Pixel& colour, bool textured)
  {
    section().setEnabled(false);
    // Without lighting and material the colour of glColor3ub reaches the pixel. With texturing a
    // case passes white, which the green texture turns into green; as that texture has one colour,
    // the texture coordinates do not matter.
    device().disableLighting();
    device().disableMaterial();
    if (textured) {
      device().enableTexturing();
      device().setTextureUnitEnabled(0, true);
      device().setTextureUnitState(0, *mFixedState);
    } else {
      device().setTextureUnitEnabled(0, false);
    }
    glColor3ub(GLubyte(colour[0]), GLubyte(colour[1]), GLubyte(colour[2]));
    // The square in clip space, whatever matrices the device holds.
    for (GLenum matrix : {GL_PROJECTION, GL_MODELVIEW}) {
      // Both loops end with the modelview matrix, so that is the matrix mode left current, and
      // each push has its pop.
      glMatrixMode(matrix);
      glPushMatrix();
      glLoadIdentity();
    }
    const Pixel pixel = drawSquare();
    for (GLenum matrix : {GL_PROJECTION, GL_MODELVIEW}) {
      glMatrixMode(matrix);
      glPopMatrix();
    }
    // The unit goes off again, or a later untextured draw would start with the green texture still
    // enabled.
    if (textured)
      device().setTextureUnitEnabled(0, false);
    return pixel;
  }
  Pixel drawSquare()
  {
    // Clearing first keeps the colour of the draw before from passing for this one's.
    device().clear();
    drawClipSpaceSquare();
    // Black to begin with, a colour no case expects, so a read that writes nothing fails the
    // comparison.
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  static const Pixel cRed, cGreen, cBlue;
  OvFoundation::Testing::OvReportCollector mReports;
  std::vector<OvProgramLabelState*> mStates;
  std::vector<OvAutoParameterSet*> mSets;
  std::vector<OvTexture*> mTextures;
  OvTextureUnitState* mFixedState = nullptr;
  int mTextureState = OvState::cInvalid;
};

const Pixel OvProgramRunTest::cRed = {255, 0, 0};
const Pixel OvProgramRunTest::cGreen = {0, 255, 0};
const Pixel OvProgramRunTest::cBlue = {0, 0, 255};

// Maps 0 to 255 onto 0 to 1 with alpha 1. The values used are 0 and 255, which come back from the
// frame buffer exactly, so the pixels can be compared without a tolerance.
OvFoundation::OvColor colourOf(const Pixel& pixel)
{
  return OvFoundation::OvColor(float(pixel[0]) / 255, float(pixel[1]) / 255, float(pixel[2]) / 255, 1);
}

// Draws of one program with one parameter set follow each other as the shapes of a scene do;
// what changes between two of them, whether through the engine or through OpenGL behind its
// back, reaches the second draw.
TEST_F(OvProgramRunTest, WhatChangesBetweenTwoDrawsOfOneProgramReachesTheSecond)
{
  struct Row
  {
    const char* name;
    // Draws the sequence; each draw's pixel and the pixel it must have.
    std::function<void(OvProgramRunTest&, std::vector<Pixel>& drawn, std::vector<Pixel>& expected)> run;
  };
  const Row rows[] = {
      {"a uniform value changed between two draws",
       [](OvProgramRunTest& t, std::vector<Pixel>& drawn, std::vector<Pixel>& expected) {
         OvProgramLabelState* colour = t.program(cColourFragment);
         OvAutoParameterSet* set = t.parameterSet();
         // Green comes twice: a repeated value has to draw the same, whether or not it is sent
         // again.
         for (const Pixel& value : {cRed, cGreen, cGreen, cBlue}) {
           set->setParameterValue("uColour", colourOf(value), 0);
           drawn.push_back(t.draw(*colour, *set));
           expected.push_back(value);
         }
       }},
      {"the last element of a large array changed between two draws",
       [](OvProgramRunTest& t, std::vector<Pixel>& drawn, std::vector<Pixel>& expected) {
         OvProgramLabelState* colours = t.program(cLastColourFragment);
         OvAutoParameterSet* set = t.parameterSet();
         for (const Pixel& value : {cBlue, cBlue, cGreen}) {
           // Elements 0 to 3 stay red and the shader reads element 4, so the change lies in the
           // last 4 of 20 floats. An upload or comparison that stops at the 16 floats of a matrix
           // would miss the step from blue to green.
           for (uint32_t i = 0; i < 5; ++i)
             set->setParameterValue("uColours", colourOf(i == 4 ? value : cRed), i);
           drawn.push_back(t.draw(*colours, *set));
           expected.push_back(value);
         }
       }},
      {"another program between two draws of the first, with the same value",
       [](OvProgramRunTest& t, std::vector<Pixel>& drawn, std::vector<Pixel>& expected) {
         OvProgramLabelState* colour = t.program(cColourFragment);
         OvProgramLabelState* half = t.program(cHalfColourFragment);
         OvAutoParameterSet* first = t.parameterSet();
         OvAutoParameterSet* second = t.parameterSet();
         // Both linked first: the second program holds blue.
         second->setParameterValue("uColour", colourOf(cBlue), 0);
         drawn.push_back(t.draw(*half, *second));
         first->setParameterValue("uColour", colourOf(cRed), 0);
         drawn.push_back(t.draw(*colour, *first));
         // The half program still holds blue, while red was the last value sent to the same
         // location in the other program. If the two were taken for one, red would not be sent and
         // this draw would stay at {0, 0, 128} instead of {128, 0, 0}.
         second->setParameterValue("uColour", colourOf(cRed), 0);
         drawn.push_back(t.draw(*half, *second));
         // The first set is not touched again: its program must still draw full red.
         drawn.push_back(t.draw(*colour, *first));
         expected = {{0, 0, 128}, cRed, {128, 0, 0}, cRed};
       }},
      {"the program's text changed between two draws",
       [](OvProgramRunTest& t, std::vector<Pixel>& drawn, std::vector<Pixel>& expected) {
         OvProgramLabelState* colour = t.program(cColourFragment);
         OvAutoParameterSet* set = t.parameterSet();
         set->setParameterValue("uColour", colourOf(cBlue), 0);
         drawn.push_back(t.draw(*colour, *set));
         // Same label state and same set: the new text has to be compiled and linked, and the blue
         // of the set has to reach the new program, where 0.5 * 255 gives 128.
         colour->setProgramSource(eFragmentProgram, cHalfColourFragment);
         drawn.push_back(t.draw(*colour, *set));
         expected = {cBlue, {0, 0, 128}};
       }},
      {"a texture changed on the sampler's unit",
       [](OvProgramRunTest& t, std::vector<Pixel>& drawn, std::vector<Pixel>& expected) {
         OvProgramLabelState* sampler = t.program(cSamplerFragment);
         OvAutoParameterSet* set = t.parameterSet();
         // Red, red, blue, green: one repeat and two changes under an unchanged program and set.
         for (unsigned texture : {0u, 0u, 2u, 1u}) {
           t.sample(texture);
           drawn.push_back(t.draw(*sampler, *set));
           expected.push_back(texture == 0 ? cRed : texture == 1 ? cGreen : cBlue);
         }
       }},
      {"the unit's texture unbound by other code between frames",
       [](OvProgramRunTest& t, std::vector<Pixel>& drawn, std::vector<Pixel>& expected) {
         OvProgramLabelState* sampler = t.program(cSamplerFragment);
         OvAutoParameterSet* set = t.parameterSet();
         t.sample(0);
         drawn.push_back(t.draw(*sampler, *set));
         // Another renderer of the context between two frames, which the next frame's
         // synchronization tells the device about.
         glUseProgram(0);
         for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
           glActiveTexture(unit);
           glBindTexture(GL_TEXTURE_2D, 0);
         }
         // The device learns here that its record of the bindings no longer holds; without this
         // call it could take the unbound texture for bound.
         t.device().synchronizeState();
         drawn.push_back(t.draw(*sampler, *set));
         expected = {cRed, cRed};
       }},
      {"draws without the program between sampling draws",
       [](OvProgramRunTest& t, std::vector<Pixel>& drawn, std::vector<Pixel>& expected) {
         OvProgramLabelState* sampler = t.program(cSamplerFragment);
         OvAutoParameterSet* set = t.parameterSet();
         t.sample(0);
         // A braced list is evaluated from left to right, so the three draws happen in the order
         // written.
         drawn = {t.draw(*sampler, *set), t.drawFixed(cBlue, false), t.draw(*sampler, *set)};
         // The fixed pipe's own texture on the unit the sampler used.
         drawn.push_back(t.drawFixed({255, 255, 255}, true));
         drawn.push_back(t.draw(*sampler, *set));
         // After the fixed pipe has used the unit, a changed user state must reach the sampler
         // too: the last draw is blue.
         t.sample(2);
         drawn.push_back(t.draw(*sampler, *set));
         expected = {cRed, cBlue, cRed, cGreen, cRed, cBlue};
       }},
  };
  // The expectations are not fatal, so one failing row does not hide the next, and take() empties
  // the reports so that a row answers for its own.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Pixel> drawn, expected;
    row.run(*this, drawn, expected);
    EXPECT_EQ(drawn, expected);
    EXPECT_TRUE(mReports.take().empty());
  }
}

} // namespace
} // namespace OvProgramRunTestCases
