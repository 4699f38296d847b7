/*
 * Exercises the path from a label state and a parameter set to pixels: setProgram() records a
 * request, and applyProgram() picks or builds the meta program for it, compiles and links it when
 * needed, binds it and sends the values. The cases judge the result by the centre pixel of a drawn
 * quad, by the reports collected, by counted OpenGL calls and by what OpenGL says about its own
 * objects. Shaders spread uniforms over the colour channels, so that one pixel shows several
 * values at once. The fixture releases label states and sets after the section has let go of them,
 * and some cases end or replace the device themselves.
 */
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvProgramUnit.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "ObjectPackage/OvURL.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "OvGLCallCounter.h"
#include "OvProgramCallCounter.h"

#include <epoxy/gl.h>
#include "OvTestTextures.h"
#include "GraphicsPackage/Tests/OvClipSpaceSquare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

const char* const cVertex = "#version 120\n"
                            "void main() { gl_Position = gl_Vertex; }\n";

// The uniforms of the fragment programs: the device's LOD fade value, a uniform with a
// default and a uniform switched by a define. cFragment draws them as red, green and blue.
#define OV_FRAGMENT_UNIFORMS                                                                                           \
  "#version 120\n"                                                                                                     \
  "uniform float uOvLODFadeValue;\n"                                                                                   \
  "/*OvMetaData{tracked_state=LODFadeValue;}*/\n"                                                                      \
  "uniform float uGreen;\n"                                                                                            \
  "/*OvMetaData{default=0.5;step=0.01;}*/\n"                                                                           \
  "uniform vec4 uTint;\n"                                                                                              \
  "/*OvDefine USE_BLUE\n"                                                                                              \
  "OvMetaData{default=1;}*/\n"
// With no value set, uTint stays zero and blue is 0, although USE_BLUE defaults to 1; uGreen
// starts at its default 0.5, which reads back as 128.
const char* const cFragment =
    OV_FRAGMENT_UNIFORMS "void main() { gl_FragColor = vec4(uOvLODFadeValue, uGreen, float(USE_BLUE) * uTint.b, "
                         "1.0); }\n";

class OvProgramSectionTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    ASSERT_NE(section().getProgramUnit(), nullptr) << "Mesa offers GLSL";
    mReports.install(16);
  }
  void TearDown() override
  {
    // There is no device when SetUp failed or when a test has ended it itself. Otherwise the
    // section must drop the last request before the sets and states it names are destroyed.
    if (mDevice != nullptr)
      section().setProgram(nullptr, nullptr);
    for (OvAutoParameterSet* set : mSets)
      set->destroy();
    for (OvProgramLabelState* state : mStates) {
      state->removeReference();
      state->destroy(true);
    }
    mReports.uninstall();
    OvSmallDeviceTest::TearDown();
  }

  OvProgramSection& section() { return device().editProgramSection(); }

  // The added reference belongs to the fixture and is given back in TearDown, so a test must not
  // destroy a state it got here.
  OvProgramLabelState* labelState(const std::string& vertex, const std::string& fragment)
  {
    OvProgramLabelState* state = OvProgramLabelState::create(vertex, fragment, 0);
    state->addReference();
    mStates.push_back(state);
    return state;
  }
  OvAutoParameterSet* parameterSet()
  {
    mSets.push_back(new OvAutoParameterSet);
    return mSets.back();
  }

  // On the given device, else the fixture's.
  void drawQuad(OvGraphicsDevice* on = nullptr)
  {
    // The device's clear: colour to black, depth to the far plane, as its canvas section keeps them.
    (on != nullptr ? *on : device()).clear();
    // Drawn with whatever program is bound. With none, the fixed pipe draws it in the current
    // colour and through the current matrices.
    OvGraphics::Testing::drawClipSpaceSquare();
  }
  // Reads from the context that is current, so a test with two devices makes the right one current
  // first.
  std::vector<int> pixel()
  {
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  OvFoundation::Testing::OvReportCollector mReports;
  std::vector<OvProgramLabelState*> mStates;
  std::vector<OvAutoParameterSet*> mSets;
};

// Allows a difference of 1 per component, as a value such as 0.25 * 255 = 63.75 may be rounded
// either way. The size is asserted first because the loop indexes both vectors.
void expectNear(const std::vector<int>& actual, const std::vector<int>& expected)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1) << "component " << i;
}

TEST_F(OvProgramSectionTest, AutomaticParametersColourTheQuad)
{
  OvProgramLabelState* state = labelState(cVertex, cFragment);
  OvAutoParameterSet* set = parameterSet();
  // Fade 1 gives 255 in red, the default 0.5 of uGreen gives 128, and the unset uTint gives 0.
  device().setLODFadeValue(1.0f);
  section().setEnabled(true);
  section().setProgram(state, set);
  section().applyProgram();
  ASSERT_TRUE(mReports.take().empty());
  ASSERT_NE(section().getMetaProgram(), nullptr);
  drawQuad();
  expectNear(pixel(), {255, 128, 0});

  // A tracked value follows the device; a value set by name goes to the uniform.
  device().setLODFadeValue(0.5f);
  set->setParameterValue("uTint", OvFoundation::OvColor(0.0f, 0.0f, 1.0f, 1.0f), 0);
  set->setParameterValue("uGreen", 0.25f, 0);
  // No new request is needed: applying again picks up the tracked fade and both named values, 0.5,
  // 0.25 and 1, which read as 128, 64 and 255.
  section().applyProgram();
  drawQuad();
  expectNear(pixel(), {128, 64, 255});
}

// The set knows no parameter of these names before the first link, so it has to keep the values
// until the parameters exist. The 1.0 given for uGreen must also win over the default 0.5: the
// pixel shows 255 and not 128.
TEST_F(OvProgramSectionTest, AValueSetBeforeTheLinkIsAppliedAtTheFirstLink)
{
  OvProgramLabelState* state = labelState(cVertex, cFragment);
  OvAutoParameterSet* set = parameterSet();
  set->setParameterValue("uTint", OvFoundation::OvColor(0.0f, 0.0f, 0.5f, 1.0f), 0);
  set->setParameterValue("uGreen", 1.0f, 0);
  device().setLODFadeValue(0.0f);
  section().setProgram(state, set);
  section().applyProgram();
  drawQuad();
  expectNear(pixel(), {0, 255, 128});
}

TEST_F(OvProgramSectionTest, EditorsSeeTheParametersAsAttributes)
{
  const char* const fragment = "#version 120\n"
                               "uniform float uOvLODFadeValue;\n"
                               "/*OvMetaData{tracked_state=LODFadeValue;}*/\n"
                               "uniform float uWeights[3];\n"
                               "/*OvMetaData{default=0.25;}*/\n"
                               "/*OvDefine SCALE OvMetaData{default=1;}*/\n"
                               "void main() { gl_FragColor = vec4(uOvLODFadeValue, uWeights[0] + uWeights[1], "
                               "SCALE * uWeights[2], 1.0); }\n";
  OvProgramLabelState* state = labelState(cVertex, fragment);
  OvAutoParameterSet* set = parameterSet();
  device().setLODFadeValue(0.0f);
  section().setProgram(state, set);
  section().applyProgram();
  drawQuad();
  // Each weight starts at the default 0.25, so green is 0.25 + 0.25, read as 128, and blue is
  // SCALE 1 times 0.25, read as 64.
  expectNear(pixel(), {0, 128, 64});

  const std::vector<std::string> names = set->getAllAttributeNames(false);
  EXPECT_NE(std::find(names.begin(), names.end(), "uOvLODFadeValue"), names.end());
  const OvFoundation::OvAttributeInterface* tracked = set->getAttribute("uOvLODFadeValue");
  ASSERT_NE(tracked, nullptr);
  // The device supplies a tracked value, so an editor may look at it but not write it.
  EXPECT_TRUE(tracked->isReadOnly());
  EXPECT_EQ(set->getAttributeContainerNbValues("uWeights"), 3u);
  EXPECT_FALSE(set->getAttribute("uWeights")->isReadOnly());
  // Index 2 is the weight that blue shows. Blue goes to 255 while green stays at 128, so the other
  // two elements were left alone.
  EXPECT_TRUE(set->setAttributeContainerValue("uWeights", OvFoundation::OvField(1.0f), 2));
  // Defines are attributes of an object of their own, apart from the uniforms.
  EXPECT_NE(set->getDefineObject()->getAttribute("SCALE"), nullptr);

  section().applyProgram();
  drawQuad();
  expectNear(pixel(), {0, 128, 255});
}

TEST_F(OvProgramSectionTest, ABadFragmentProgramIsReportedOnce)
{
  OvProgramLabelState* state = labelState(cVertex, "void main() { gl_FragColor = undefinedThing; }\n");
  OvAutoParameterSet* set = parameterSet();
  section().setProgram(state, set);
  section().applyProgram();
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  // rfind with position 0 finds the text at the very start or not at all, which makes it a prefix
  // test; what follows is the driver's log, whose wording is not fixed.
  EXPECT_EQ(reports[0].rfind("OvProgramSection::compileProgam() => Incorrect program : \n (Fragment shader):\n", 0), 0u)
      << reports[0];
  EXPECT_EQ(section().getProgramParameters(), nullptr) << "the request is dropped";

  // The failed apply dropped the request, so it has to be made again; the failure is remembered
  // with the label state and stays quiet until a source changes.
  section().setProgram(state, set);
  section().applyProgram();
  EXPECT_TRUE(mReports.take().empty()) << "no second report for the same failure";
  EXPECT_EQ(section().getProgramParameters(), nullptr);

  // A change of the sources makes a failure worth a new report.
  state->setProgramSource(eFragmentProgram, "void main() { gl_FragColor = otherUndefinedThing; }\n");
  section().setProgram(state, set);
  section().applyProgram();
  EXPECT_EQ(mReports.take().size(), 1u);
}

TEST_F(OvProgramSectionTest, ALinkFailureIsReportedOnceAndTheProgramStaysUnbound)
{
  // The function is declared but has no body, so both stages compile and the fault first shows at
  // the link.
  OvProgramLabelState* state = labelState(cVertex, "vec4 missing();\nvoid main() { gl_FragColor = missing(); }\n");
  OvAutoParameterSet* set = parameterSet();
  section().setEnabled(true);
  section().setProgram(state, set);
  section().applyProgram();
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(
      reports[0].rfind("OvProgramSection::setProgramState() => Cannot link vertex and fragment program : \n (Shaders "
                       "link status):\n",
                       0),
      0u)
      << reports[0];
  EXPECT_EQ(section().getProgramParameters(), nullptr);

  // The second try differs from the first: the link is known to have failed, so nothing is
  // reported and the request is kept, yet neither the program unit nor OpenGL has a program bound.
  section().setProgram(state, set);
  section().applyProgram();
  EXPECT_TRUE(mReports.take().empty());
  EXPECT_EQ(section().getProgramParameters(), set) << "the request stays";
  EXPECT_EQ(section().getProgramUnit()->getCurrentProgram(), 0u);
  // Starts at -1, which is no program name, so a query that writes nothing cannot pass for the
  // expected 0.
  GLint bound = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
  EXPECT_EQ(bound, 0);
}

// A meta program without its vertex or fragment stage cannot be linked yet: nothing is linked
// or reported, no program stays bound, and the request stays for the next try.
TEST_F(OvProgramSectionTest, MissingStagesCompileNothingAndKeepTheRequest)
{
  OvAutoParameterSet* set = parameterSet();
  section().setEnabled(true);
  // The stages compile in the order vertex, geometry, fragment: a missing vertex stage
  // stops before anything is compiled.
  struct Case
  {
    const char* name;
    const char* vertex;
    const char* fragment;
    bool nothingCompiled;
  };
  const Case cases[] = {
      {"no vertex stage", "", cFragment, true},
      {"no fragment stage", cVertex, "", false},
      {"no stage at all", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A working program is bound first: the incomplete one must not leave it in use.
    section().setProgram(labelState(cVertex, cFragment), set);
    section().applyProgram();
    ASSERT_NE(section().getProgramUnit()->getCurrentProgram(), 0u);
    OvProgramLabelState* incomplete = labelState(c.vertex, c.fragment);
    // The second attempt meets the same incomplete state again and must behave like the first,
    // without a report and without dropping the request.
    for (int attempt = 0; attempt < 2; ++attempt) {
      section().setProgram(incomplete, set);
      section().applyProgram();
      EXPECT_TRUE(mReports.take().empty());
      EXPECT_EQ(section().getProgramParameters(), set) << "the request stays";
      GLint bound = -1;
      glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
      EXPECT_EQ(bound, 0);
    }
    // The meta program for this set exists although it could not be linked; what it lacks is a
    // driver object.
    OvMetaProgram* meta = incomplete->getMetaProgram(set);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    if (c.nothingCompiled)
      for (OvProgramType type : {eVertexProgram, eFragmentProgram, eGeometryProgram})
        if (const OvProgram* program = meta->getProgram(type)) {
          // A stage the meta program does not have gives null and is passed over. In the row
          // without a fragment stage the vertex stage is compiled before the gap is found, so that
          // row does not come here.
          EXPECT_EQ(program->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject) << "stage " << type;
        }
  }
}

// After a link failure and a program without a vertex stage, a good program draws again.
TEST_F(OvProgramSectionTest, AGoodProgramDrawsAfterALinkFailureAndAMissingStage)
{
  // One set serves all three programs, so the good one also has to recover from whatever the two
  // failures left in it.
  OvAutoParameterSet* set = parameterSet();
  section().setEnabled(true);
  section().setProgram(labelState(cVertex, "vec4 missing();\nvoid main() { gl_FragColor = missing(); }\n"), set);
  section().applyProgram();
  EXPECT_EQ(mReports.take().size(), 1u);
  section().setProgram(labelState("", cFragment), set);
  section().applyProgram();
  EXPECT_TRUE(mReports.take().empty());

  section().setProgram(labelState(cVertex, "#version 120\nvoid main() { gl_FragColor = vec4(0.2, 0.4, 0.6, 1.0); }\n"),
                       set);
  section().applyProgram();
  EXPECT_TRUE(mReports.take().empty());
  drawQuad();
  // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
  expectNear(pixel(), {51, 102, 153});
}

// A program that fails, asked for while a good one is bound, is reported once with the stage
// or the link at fault, and leaves no program in use: the quad drawn next has the colour the
// fixed pipeline gives it, not that of the program bound before.
TEST_F(OvProgramSectionTest, AFailingProgramAfterAGoodOneLeavesTheFixedPipelineDrawing)
{
  struct Row
  {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* report;
  };
  const Row rows[] = {
      {"VertexStageDoesNotCompile", "#version 120\nvoid main() { gl_Position = undefinedThing; }\n",
       "#version 120\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }\n",
       "OvProgramSection::compileProgam() => Incorrect program : \n (Vertex shader):\n"},
      {"FragmentStageDoesNotCompile", cVertex, "#version 120\nvoid main() { gl_FragColor = vec3(1.0); }\n",
       "OvProgramSection::compileProgam() => Incorrect program : \n (Fragment shader):\n"},
      {"StagesDoNotLink", cVertex, "#version 120\nvec4 missing();\nvoid main() { gl_FragColor = missing(); }\n",
       "OvProgramSection::setProgramState() => Cannot link vertex and fragment program : \n (Shaders link "
       "status):\n"},
  };
  // Declared ahead of the loop so that it lasts through the draws without a program: the fixed
  // pipe sends the vertices through the matrices, which cVertex ignores.
  const OvClipSpaceView clipSpace(device(), 16, 16);
  OvAutoParameterSet* set = parameterSet();
  section().setEnabled(true);
  OvProgramLabelState* good =
      labelState(cVertex, "#version 120\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    section().setProgram(good, set);
    section().applyProgram();
    // Red is what the fixed pipe will draw. The good program writes green whatever the current
    // colour is, so the pixel tells which of the two drew.
    glColor3f(1.0f, 0.0f, 0.0f);
    drawQuad();
    ASSERT_EQ(pixel(), (std::vector<int>{0, 255, 0})) << "the good program draws";

    OvProgramLabelState* failing = labelState(row.vertex, row.fragment);
    section().setProgram(failing, set);
    section().applyProgram();
    const std::vector<std::string> reports = mReports.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind(row.report, 0), 0u) << reports[0];
    // A report as long as the prefix would carry no log, hence the strict comparison.
    EXPECT_GT(reports[0].size(), std::string(row.report).size()) << "the driver's log follows";
    EXPECT_EQ(section().getMetaProgram(), nullptr);
    GLint bound = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    EXPECT_EQ(bound, 0);
    drawQuad();
    EXPECT_EQ(pixel(), (std::vector<int>{255, 0, 0}));

    // Asked for again, it is not reported again and still draws nothing of its own.
    section().setProgram(failing, set);
    section().applyProgram();
    EXPECT_TRUE(mReports.take().empty());
    drawQuad();
    EXPECT_EQ(pixel(), (std::vector<int>{255, 0, 0}));
  }
  // One check at the end serves all rows, as OpenGL keeps an error until it is asked for.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each uniform type reaches the program with its own upload call and its values in their
// places: integer vectors as integers, matrices column by column (the GLSL m[c][r] is the
// engine's (r, c)), and every element of an array. A mat2 and the built-in gl_ uniforms are
// left out of the parameters; the value of the mat2 stays GL's zero.
TEST_F(OvProgramSectionTest, EveryUniformTypeArrivesWithItsValues)
{
  using OvFoundation::OvVec2;
  using OvFoundation::OvVec3;
  // Entry (r, c) is (4r + c + 1) / 20, sixteen different values below 1, so a transposed upload
  // shows. uA[0][3] is entry (3, 0), 13 / 20, read as 166; uA[3][0] is entry (0, 3), 4 / 20, read
  // as 51; uA[2][1] is entry (1, 2), 7 / 20, read as 89.
  OvFoundation::OvMat4<float> mat4;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      mat4(r, c) = float(4 * r + c + 1) / 20.0f;
  struct Row
  {
    const char* name;
    const char* declaration;
    const char* colour;
    // Empty in the rows whose values come from the metadata default. The Mat3 default is listed
    // column by column: uA[0][1] is the second number, 0.4, read as 102, uA[1][0] the fourth, 0.2,
    // read as 51, and uA[2][1] the eighth, 0.6, read as 153.
    std::function<void(OvAutoParameterSet&)> set;
    std::vector<int> expected;
  } rows[] = {
      {"Int",
       "uniform int uA;\n",
       "vec3(float(uA) * 0.2, 0.0, 0.0)",
       [](OvAutoParameterSet& s) { s.setParameterValue("uA", 3, 0); },
       {153, 0, 0}},
      {"Bool",
       "uniform bool uA;\n",
       "uA ? vec3(1.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0)",
       [](OvAutoParameterSet& s) { s.setParameterValue("uA", true, 0); },
       {255, 0, 255}},
      {"IntVec2",
       "uniform ivec2 uA;\n/*OvMetaData{default=1 3;}*/\n",
       "vec3(vec2(uA) * 0.2, 0.0)",
       [](OvAutoParameterSet&) {},
       {51, 153, 0}},
      {"IntVec3",
       "uniform ivec3 uA;\n/*OvMetaData{default=1 2 4;}*/\n",
       "vec3(uA) * 0.2",
       [](OvAutoParameterSet&) {},
       {51, 102, 204}},
      {"IntVec4",
       "uniform ivec4 uA;\n/*OvMetaData{default=5 2 1 1;}*/\n",
       "vec3(uA.x - uA.w, uA.y, uA.z) * 0.2",
       [](OvAutoParameterSet&) {},
       {204, 102, 51}},
      {"Vec2",
       "uniform vec2 uA;\n",
       "vec3(uA, 0.0)",
       [](OvAutoParameterSet& s) { s.setParameterValue("uA", OvVec2<float>(0.25f, 0.75f), 0); },
       {64, 191, 0}},
      {"Vec3",
       "uniform vec3 uA;\n",
       "uA",
       [](OvAutoParameterSet& s) { s.setParameterValue("uA", OvVec3<float>(0.25f, 0.5f, 0.75f), 0); },
       {64, 128, 191}},
      {"Mat3",
       "uniform mat3 uA;\n/*OvMetaData{default=0.1 0.4 0.7 0.2 0.5 0.8 0.3 0.6 0.9;}*/\n",
       "vec3(uA[0][1], uA[1][0], uA[2][1])",
       [](OvAutoParameterSet&) {},
       {102, 51, 153}},
      {"Mat4",
       "uniform mat4 uA;\n",
       "vec3(uA[0][3], uA[3][0], uA[2][1])",
       [mat4](OvAutoParameterSet& s) { s.setParameterValue("uA", mat4, 0); },
       {166, 51, 89}},
      {"Vec4Array",
       "uniform vec4 uA[3];\n",
       "vec3(uA[0].r, uA[1].g, uA[2].a)",
       [](OvAutoParameterSet& s) {
         // Each element has one component that is not zero, and the shader reads just that one: a
         // value landing at another index would leave a channel at 0 instead of 255, 128 or 64.
         s.setParameterValue("uA", OvFoundation::OvColor(1, 0, 0, 0), 0);
         s.setParameterValue("uA", OvFoundation::OvColor(0, 0.5f, 0, 0), 1);
         s.setParameterValue("uA", OvFoundation::OvColor(0, 0, 0, 0.25f), 2);
       },
       {255, 128, 64}},
  };
  section().setEnabled(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The mat2 and gl_DepthRange are used in the colour so that the linker keeps them as active
    // uniforms; otherwise their absence from the names would prove nothing. Both add 0: the mat2
    // is never set, and the default depth range of 0 to 1 has a difference of 1.
    const std::string fragment = std::string("#version 120\n") + row.declaration +
                                 "uniform mat2 uSkipped;\n"
                                 "void main() { gl_FragColor = vec4(" +
                                 row.colour + " + vec3(uSkipped[0][0]) + vec3(gl_DepthRange.diff - 1.0), 1.0); }\n";
    // A new set for each row, because uA has another type in each and a set keeps values by name.
    OvAutoParameterSet* set = parameterSet();
    row.set(*set);
    section().setProgram(labelState(cVertex, fragment), set);
    section().applyProgram();
    ASSERT_TRUE(mReports.take().empty());
    drawQuad();
    expectNear(pixel(), row.expected);
    const std::vector<std::string> names = set->getAllAttributeNames(false);
    EXPECT_NE(std::find(names.begin(), names.end(), "uA"), names.end());
    for (const std::string& name : names) {
      EXPECT_NE(name, "uSkipped");
      EXPECT_NE(name.compare(0, 3, "gl_"), 0) << name;
      // OpenGL lists an array with an index, as uA[0]; the attribute carries the plain name, and
      // its elements are reached by index.
      EXPECT_EQ(name.find('['), std::string::npos) << name;
    }
  }
}

// Each member of a structure, and of every element of an array of structures, is a parameter
// of its own, by the name OpenGL gives it; its value reaches that member only.
TEST_F(OvProgramSectionTest, EachMemberOfAStructureIsAParameter)
{
  const std::string fragment = "#version 120\n"
                               "struct OvLight { vec4 colour; float weight; };\n"
                               "uniform OvLight uLights[2];\n"
                               "uniform OvLight uSun;\n"
                               "void main() { gl_FragColor = vec4(uLights[0].colour.r * uLights[1].weight,\n"
                               "  uLights[1].colour.g + uSun.colour.g, uLights[0].weight + uSun.weight, 1.0); }\n";
  OvAutoParameterSet* set = parameterSet();
  // The index of the structure is part of the name, so the last argument, the index within the
  // parameter, is 0 for each member.
  set->setParameterValue("uLights[0].colour", OvFoundation::OvColor(1, 0, 0, 0), 0);
  set->setParameterValue("uLights[1].colour", OvFoundation::OvColor(0, 0.25f, 0, 0), 0);
  set->setParameterValue("uLights[0].weight", 0.125f, 0);
  set->setParameterValue("uLights[1].weight", 0.5f, 0);
  set->setParameterValue("uSun.colour", OvFoundation::OvColor(0, 0.25f, 0, 0), 0);
  set->setParameterValue("uSun.weight", 0.25f, 0);
  section().setEnabled(true);
  section().setProgram(labelState(cVertex, fragment), set);
  section().applyProgram();
  ASSERT_TRUE(mReports.take().empty());
  drawQuad();
  // Red is 1 * 0.5 and green 0.25 + 0.25, both 128; blue is 0.125 + 0.25 = 0.375, read as 96. The
  // factors come from different elements, so swapping the two lights would change the pixel.
  expectNear(pixel(), {128, 128, 96});
  std::vector<std::string> names = set->getAllAttributeNames(false);
  // Sorted because the test fixes which names there are, not their order. Beside the members the
  // set lists its defines under one name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Defines", "uLights[0].colour", "uLights[0].weight", "uLights[1].colour",
                                             "uLights[1].weight", "uSun.colour", "uSun.weight"}));
}

// A loop of each type unrolls into source that compiles, and its values reach the program:
// the colour is built from the loop values.
TEST_F(OvProgramSectionTest, EveryLoopTypeUnrollsIntoCompilableSource)
{
  // The end of a range is left out. The int loop runs for 0, 1 and 2 and gives 0.25, 0.5 and 0.75.
  // The float loop adds 0 and 0.25, where a pass for 1.0 would give 0.75 in all. The uint loop
  // adds 0.25 and 0.5, read as 191.
  struct Row
  {
    const char* name;
    const char* version;
    const char* loop;
    std::vector<int> expected;
  } rows[] = {
      {"Atomic", "#version 120\n", "$ovFor(%i%,atomic,0,3,1) c[%i%] = 0.5; $endFor(%i%)", {128, 128, 128}},
      {"Int", "#version 120\n", "$ovFor(%i%,int,0,3,1) c[%i%] = 0.25 * float(%i% + 1); $endFor(%i%)", {64, 128, 191}},
      {"Float", "#version 120\n", "$ovFor(%f%,float,0.0,1.0,0.5) c.r += %f% * 0.5; $endFor(%f%)", {64, 0, 0}},
      {"Uint", "#version 130\n", "$ovFor(%u%,uint,1,3,1) c.g += 0.25 * float(%u%); $endFor(%u%)", {0, 191, 0}},
  };
  section().setEnabled(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The version of the row goes into both stages; the uint row needs 130, the first version of
    // GLSL with unsigned integers.
    const std::string vertex = std::string(row.version) + "void main() { gl_Position = gl_Vertex; }\n";
    const std::string fragment = std::string(row.version) + "void main() {\n  vec3 c = vec3(0.0);\n  " + row.loop +
                                 "\n  gl_FragColor = vec4(c, 1.0);\n}\n";
    section().setProgram(labelState(vertex, fragment), parameterSet());
    section().applyProgram();
    const std::vector<std::string> reports = mReports.take();
    // The message after the macro is evaluated on failure alone, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
    ASSERT_NE(section().getMetaProgram(), nullptr);
    drawQuad();
    expectNear(pixel(), row.expected);
  }
}

TEST_F(OvProgramSectionTest, BindsOnceUntilTheDriverStateIsSynchronised)
{
  OvProgramLabelState* state = labelState(cVertex, cFragment);
  OvAutoParameterSet* set = parameterSet();
  section().setEnabled(true);
  section().setProgram(state, set);
  OvProgramCallCounter counter;
  // Installed before the first apply, so the one call counted is the real bind and the second
  // apply adds none.
  counter.install();
  section().applyProgram();
  section().applyProgram();
  EXPECT_EQ(OvProgramCallCounter::getNbUseProgramCalls(), 1u);

  section().synchronizeState();
  EXPECT_TRUE(section().isEnabled());
  // Reset after the synchronisation, so that its unbind does not count and the next apply has to
  // show its own bind.
  counter.reset();
  section().applyProgram();
  GLint bound = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
  // Asked of OpenGL as well, since a counted call does not tell which program it bound.
  EXPECT_EQ(static_cast<uint32_t>(bound), section().getMetaProgram()->getHandle());
  // synchronizeState passes through the disabled state (one unbind); the next apply binds.
  EXPECT_EQ(OvProgramCallCounter::getNbUseProgramCalls(), 1u);
}

// The values of the defines form a key, and the label state keeps one meta program for each key.
// Sets with equal values therefore share a linked program, and a change of a tracked define moves
// a set on to another variant.
TEST_F(OvProgramSectionTest, DefineKeysSelectSharedVariants)
{
  const std::string fragment = std::string("#version 120\n"
                                           "/*OvDefine FADE_MODE OvMetaData{tracked_state=LODFadeMode;}*/\n"
                                           "/*OvDefine SCALE OvMetaData{default=1.0;}*/\n"
                                           "void main() { gl_FragColor = vec4(float(FADE_MODE) * 0.5 * SCALE); }\n");
  OvProgramLabelState* state = labelState(cVertex, fragment);
  OvAutoParameterSet* first = parameterSet();
  OvAutoParameterSet* second = parameterSet();
  device().setLODFadeMode(OvGraphicsDevice::eFadeIn);

  section().setProgram(state, first);
  section().applyProgram();
  const OvMetaProgram* shared = section().getMetaProgram();
  ASSERT_NE(shared, nullptr);
  // Defines in name order: FADE_MODE (an integer state, raw 1), SCALE (the float 1.0).
  EXPECT_EQ(first->getAutoDefineKey(), (OvProgramLabelState::OvKey{1u, 0x3F800000u}));

  // The second set has not been used before, but its defines have the same values: it finds the
  // program linked for the first set and no second one is made.
  section().setProgram(state, second);
  section().applyProgram();
  EXPECT_EQ(section().getMetaProgram(), shared);
  EXPECT_EQ(state->getNbMetaPrograms(), 1u);

  // No new request is made: applying notices that the tracked define changed from 1 to 2 and links
  // a second variant, while the first stays in the label state.
  device().setLODFadeMode(OvGraphicsDevice::eFadeOut);
  section().applyProgram();
  EXPECT_NE(section().getMetaProgram(), shared);
  EXPECT_EQ(state->getNbMetaPrograms(), 2u);
  EXPECT_EQ(second->getAutoDefineKey()[0], 2u);
  drawQuad();
  // FADE_MODE 2 * 0.5 * SCALE 1 is 1, so white; the variant for mode 1 would give 128.
  expectNear(pixel(), {255, 255, 255});
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvProgramSectionTest, SettingsAndLabels)
{
  section().setDefaultActivation(1);
  // The value 2 does not take effect: what was set before it is still read back.
  section().setDefaultActivation(2);
  EXPECT_EQ(section().getDefaultActivation(), 1);
  // A name that is not known reads back as id -1 and as an empty label.
  section().setLabel("NoSuchLabel");
  EXPECT_EQ(section().getLabelId(), -1);
  EXPECT_EQ(section().getLabel(), "");
  section().setLabel("Shadow");
  EXPECT_EQ(section().getLabelId(), 1);

  using OvFoundation::OvApplicationSettingsManager;
  // The application setting bounds the quality: with 0 a request for 2 reads back as 0, with 1 it
  // reads back as 2. It is changed ahead of each request, which is made again after the change.
  OvApplicationSettingsManager::addOrUpdateSetting(OvApplicationSettingsManager::scHighRenderingState, 0);
  section().setDefaultProgramStateQuality(2);
  EXPECT_EQ(section().getDefaultProgramStateQuality(), 0);
  OvApplicationSettingsManager::addOrUpdateSetting(OvApplicationSettingsManager::scHighRenderingState, 1);
  section().setDefaultProgramStateQuality(2);
  EXPECT_EQ(section().getDefaultProgramStateQuality(), 2);
}

TEST_F(OvProgramSectionTest, ADestroyedAppliedMetaProgramLeavesTheSection)
{
  OvProgramLabelState* state = labelState(cVertex, cFragment);
  OvAutoParameterSet* set = parameterSet();
  section().setEnabled(true);
  section().setProgram(state, set);
  section().applyProgram();
  ASSERT_NE(section().getMetaProgram(), nullptr);
  // The reset ends the meta program while the section has it bound. The section must forget it,
  // turn itself off and unbind it, or it would go on holding a destroyed object.
  state->reset();
  EXPECT_EQ(section().getMetaProgram(), nullptr);
  EXPECT_FALSE(section().isEnabled());
  GLint bound = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
  EXPECT_EQ(bound, 0);
}

// A label state lets go of its linked variants: ended with their driver programs, or handed
// to the caller, who keeps a working program; either way the next draw links a new one.
TEST_F(OvProgramSectionTest, ALabelStateEndsOrHandsOverItsMetaPrograms)
{
  enum Way
  {
    eRemoveAndEnd,
    eRemoveAndKeep,
    eReset
  };
  const struct
  {
    const char* label;
    Way way;
  } rows[] = {{"removeAllMetaProgram(true)", eRemoveAndEnd},
              {"removeAllMetaProgram(false)", eRemoveAndKeep},
              {"reset()", eReset}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // Each row has its own label state and set, so the counts and versions start alike.
    OvProgramLabelState* state = labelState(cVertex, cFragment);
    OvAutoParameterSet* set = parameterSet();
    device().setLODFadeValue(1.0f);
    section().setEnabled(true);
    section().setProgram(state, set);
    section().applyProgram();
    // The section hands out a const pointer; the row that keeps the program has to destroy it
    // itself later, which needs a mutable one.
    OvMetaProgram* linked = const_cast<OvMetaProgram*>(section().getMetaProgram());
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->getCompilationStatus(), OvMetaProgram::eCompiled);
    const GLuint handle = linked->getHandle();
    ASSERT_EQ(glIsProgram(handle), GL_TRUE);
    ASSERT_EQ(state->getNbDefineParameters(), 1u) << "USE_BLUE";
    const uint32_t version = state->getVersion();
    const int defineVersion = state->getDefineVersion();
    // Cleared here so that the flag read below shows what the removal did and not what the link
    // left.
    state->resetIsUsageModified();

    if (row.way == eReset)
      state->reset();
    else
      state->removeAllMetaProgram(row.way == eRemoveAndEnd);
    EXPECT_EQ(state->getNbMetaPrograms(), 0u);
    // A program handed over stays alive and still names its label state, and for the label state
    // nothing about its sources has changed: its version, its usage flag and its defines stay.
    if (row.way == eRemoveAndKeep) {
      EXPECT_EQ(glIsProgram(handle), GL_TRUE);
      EXPECT_EQ(linked->getProgramLabelState(), state);
      EXPECT_EQ(state->getVersion(), version);
      EXPECT_FALSE(state->isUsageModified());
      EXPECT_EQ(state->getNbDefineParameters(), 1u);
    } else {
      EXPECT_EQ(section().getMetaProgram(), nullptr) << "the section forgets an ended meta program";
      EXPECT_EQ(glIsProgram(handle), GL_FALSE);
    }
    // A reset goes further than removing: the defines found in the sources go too, and both
    // versions step by one, so that whoever compares them sees the change.
    if (row.way == eReset) {
      EXPECT_EQ(state->getNbDefineParameters(), 0u);
      EXPECT_EQ(state->getVersion(), version + 1);
      EXPECT_EQ(state->getDefineVersion(), defineVersion + 1);
      EXPECT_TRUE(state->isUsageModified());
    }

    // Ending the applied meta program turned the section off, so it is enabled again before the
    // next request.
    section().setEnabled(true);
    section().setProgram(state, set);
    section().applyProgram();
    ASSERT_NE(section().getMetaProgram(), nullptr);
    EXPECT_EQ(state->getNbMetaPrograms(), 1u);
    drawQuad();
    expectNear(pixel(), {255, 128, 0});
    if (row.way == eRemoveAndKeep) {
      // The program handed over still draws on its own.
      EXPECT_NE(section().getMetaProgram(), linked);
      // Bound past the section, with the uniform values the program was last sent. It is enough
      // that the quad is not the black of the clear.
      glUseProgram(handle);
      drawQuad();
      glUseProgram(0);
      EXPECT_NE(pixel(), (std::vector<int>{0, 0, 0}));
      section().setProgram(nullptr, nullptr);
      // The label state no longer holds this meta program, so the test is the one to end it, and
      // the driver's program goes with it.
      linked->destroy();
      EXPECT_EQ(glIsProgram(handle), GL_FALSE);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(mReports.take().empty());
    section().setProgram(nullptr, nullptr);
  }
}

// Asked again, a linked meta program finds the same parameters and attributes in place of the
// ones it held, under a new version; the parameter set rebuilds on them and draws as before.
TEST_F(OvProgramSectionTest, ParametersFoundAgainReplaceTheOnesBefore)
{
  const char* const vertex = "#version 120\n"
                             "attribute vec4 aTint;\n"
                             "/*OvMetaData{tracked_state=AttributeSemantic;tracked_state_value=Color;}*/\n"
                             "varying vec4 vTint;\n"
                             "void main() { gl_Position = gl_Vertex; vTint = aTint; }\n";
  // The attribute's alpha is the 1 of a generic attribute that no array feeds.
  const char* const fragment = OV_FRAGMENT_UNIFORMS
      "varying vec4 vTint;\n"
      "void main() { gl_FragColor = vec4(uOvLODFadeValue, uGreen, float(USE_BLUE) * uTint.b, 1.0) * vTint.a; }\n";
  OvProgramLabelState* state = labelState(vertex, fragment);
  OvAutoParameterSet* set = parameterSet();
  device().setLODFadeValue(1.0f);
  section().setEnabled(true);
  section().setProgram(state, set);
  section().applyProgram();
  OvMetaProgram* metaProgram = const_cast<OvMetaProgram*>(section().getMetaProgram());
  ASSERT_NE(metaProgram, nullptr);
  ASSERT_NE(metaProgram->getParameter(), nullptr);
  // The link made version 0; each later search for the parameters adds 1.
  EXPECT_EQ(metaProgram->getParameterVersion(), 0);
  const unsigned parameters = metaProgram->getParameter()->getNbParameters();
  // USE_BLUE is a define and does not count among the parameters.
  EXPECT_EQ(parameters, 3u) << "uOvLODFadeValue, uGreen, uTint";
  ASSERT_EQ(metaProgram->getNbAttributeParameters(), 1u);
  // Index 1 lies just past the single attribute and gives null.
  EXPECT_EQ(metaProgram->getAttributeParameter(1), nullptr);

  for (int again = 1; again <= 2; ++again) {
    SCOPED_TRACE("again " + std::to_string(again));
    // The set still refers to the parameters of the version before. It has to notice the new
    // version at the next apply and rebuild itself on it.
    EXPECT_TRUE(metaProgram->generateParameters(device()));
    EXPECT_EQ(metaProgram->getParameterVersion(), again);
    ASSERT_NE(metaProgram->getParameter(), nullptr);
    EXPECT_EQ(metaProgram->getParameter()->getNbParameters(), parameters);
    EXPECT_EQ(metaProgram->getNbAttributeParameters(), 1u);
    // Set by name between the new search and the apply, so the value has to survive the rebuild:
    // 0.25 reads as 64 in the first pass, 0.5 as 128 in the second.
    set->setParameterValue("uGreen", 0.25f * float(again), 0);
    section().applyProgram();
    EXPECT_EQ(set->getParameterVersion(), again);
    drawQuad();
    expectNear(pixel(), {255, again == 1 ? 64 : 128, 0});
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvProgramSectionTest, ADestroyedRequestedLabelStateDropsTheRequest)
{
  // Created directly instead of through labelState(), because the test destroys it and TearDown
  // must not do so again.
  OvProgramLabelState* state = OvProgramLabelState::create(cVertex, cFragment, 0);
  OvAutoParameterSet* set = parameterSet();
  section().setProgram(state, set);
  section().applyProgram();
  ASSERT_NE(section().getMetaProgram(), nullptr);
  // The section held the state as its request as well as the program linked from it; both must go,
  // or the next apply would use a destroyed object.
  state->destroy();
  EXPECT_EQ(section().getProgramLabelState(), nullptr);
  EXPECT_EQ(section().getMetaProgram(), nullptr);
  // With the request gone, applying has nothing to do and reports nothing.
  section().applyProgram();
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvProgramSectionTest, CreationPoliciesDestroyAndCreateTheDeviceObjects)
{
  OvProgramLabelState* state = labelState(cVertex, cFragment);
  OvAutoParameterSet* set = parameterSet();
  device().setLODFadeValue(1.0f);
  section().setEnabled(true);
  section().setProgram(state, set);
  section().applyProgram();
  OvMetaProgram* metaProgram = const_cast<OvMetaProgram*>(section().getMetaProgram());
  ASSERT_NE(metaProgram, nullptr);
  OvProgram* vertex = metaProgram->editProgram(eVertexProgram);
  ASSERT_NE(vertex, nullptr);
  ASSERT_NE(vertex->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);

  // "Never" deletes the shader, "Always" compiles it again at once.
  vertex->setCreationPolicy(eNever);
  EXPECT_EQ(vertex->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  vertex->setCreationPolicy(eAlways);
  // The handle is there without an apply in between, and OpenGL is then asked whether it names a
  // shader that compiled.
  const uint32_t shader = vertex->getDeviceObject();
  ASSERT_NE(shader, OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(glIsShader(shader), GL_TRUE);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  EXPECT_EQ(compiled, GL_TRUE);

  // A meta program switched to "Never" loses its linked program; the section links again.
  metaProgram->setCreationPolicy(eNever);
  EXPECT_EQ(metaProgram->getHandle(), OvGraphicsObject::cInvalidDeviceObject);
  // The flag tells the section that the program it had applied is no longer usable, which is why
  // the apply below links again without a new request.
  EXPECT_TRUE(metaProgram->isUsageModified());
  // The policy goes back to lazy before the apply, which may then make the program when it is
  // needed.
  metaProgram->setCreationPolicy(eLazy);
  section().applyProgram();
  EXPECT_NE(metaProgram->getHandle(), OvGraphicsObject::cInvalidDeviceObject);
  drawQuad();
  expectNear(pixel(), {255, 128, 0});
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(mReports.take().empty());
}

// The program classes apply a policy change through the graphics-object manager: an
// application-managed handle switched to "Never" is forgotten, not deleted.
TEST_F(OvProgramSectionTest, ApplicationManagedHandlesAreForgottenUnderNever)
{
  struct Row
  {
    const char* name;
    // A lambda without captures converts to this plain pointer; returning the common base lets one
    // loop treat the four classes alike.
    OvGraphicsObject* (*make)();
  };
  const Row rows[] = {
      {"Program", []() -> OvGraphicsObject* { return OvProgram::create(eVertexProgram, nullptr); }},
      {"MetaProgram", []() -> OvGraphicsObject* { return OvMetaProgram::create(); }},
      {"ProgramLabelState", []() -> OvGraphicsObject* { return OvProgramLabelState::create(); }},
      {"ProgramState", []() -> OvGraphicsObject* { return OvProgramState::create(); }},
  };
  OvDeviceObjectManager& objects = OvGraphicsDeviceManager::get()->editDeviceObjectManager();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvGraphicsObject* object = row.make();
    // Counted before the policy changes, so that the check at the end shows that the object has
    // not stayed among the owners.
    const unsigned owners = objects.getNbOwningObjects();
    object->setCreationPolicy(eUserManaged);
    const uint32_t version = object->getVersion();
    // Setting the policy it already has is no change and leaves the version alone; the step to
    // "Never" below raises it by exactly 1.
    object->setCreationPolicy(eUserManaged);
    EXPECT_EQ(object->getVersion(), version);
    // A handle the driver never gave: deleting it would be an OpenGL error.
    objects.setDeviceObjectToGraphicsObject(*object, 4242);
    object->setCreationPolicy(eNever);
    EXPECT_EQ(object->getVersion(), version + 1);
    EXPECT_EQ(object->getCreationPolicy(), eNever);
    EXPECT_EQ(object->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    EXPECT_EQ(objects.getNbOwningObjects(), owners);
    object->destroy(true);
  }
  // Had one of the rows tried to delete the invented handle, the error would be waiting here.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(mReports.take().empty());
}

// Needs no device, as assembling is work on text. The preamble holds the define of the stage and
// then those of the label state. A #version line at the very start of the source moves ahead of
// them, because GLSL wants it before other directives; one that is indented is not recognised and
// stays in the body.
TEST(OvProgramUnitTest, AssemblesThePreamble)
{
  struct Row
  {
    const char* name;
    const char* source;
    const char* preamble;
    const char* body;
  } rows[] = {
      {"VersionLineMoves", "#version 120\nvoid main(){}", "#version 120\n#define OV_FRAGMENT_PROGRAM\n#define A\n",
       "void main(){}"},
      {"IndentedVersionStays", " #version 120\nvoid main(){}", "#define OV_FRAGMENT_PROGRAM\n#define A\n",
       " #version 120\nvoid main(){}"},
      {"CarriageReturnsGo", "a\r\nb", "#define OV_FRAGMENT_PROGRAM\n#define A\n", "a\nb"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProgramLabelState* state = OvProgramLabelState::create("", row.source, 0);
    state->addReference();
    // Adds the "#define A" line that each row expects after the define of the stage.
    state->addDefineMacro("A");
    OvMetaProgram* metaProgram = OvMetaProgram::create(state);
    std::string preamble;
    std::string body;
    OvProgramUnit::assemble(*metaProgram->getFragmentProgram(), preamble, body);
    EXPECT_EQ(preamble, row.preamble);
    EXPECT_EQ(body, row.body);
    // The meta program was made from the label state, so it goes first.
    metaProgram->destroy();
    state->removeReference();
    state->destroy(true);
  }
}

// The macros are separated by blanks and an equals sign becomes a blank: "A B=2" gives "#define A"
// and "#define B 2". A blank at the end adds no line, and an empty text adds nothing.
TEST(OvProgramUnitTest, DefineMacrosBecomeLines)
{
  struct Row
  {
    const char* name;
    const char* defines;
    const char* lines;
  } rows[] = {
      {"WithLastBlank", "A B=2 ", "#define A\n#define B 2\n"},
      {"WithoutLastBlank", "A B=2", "#define A\n#define B 2\n"},
      {"DoubleBlank", "A  B", "#define A\n#define \n#define B\n"},
      {"Empty", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string preamble;
    OvProgramUnit::appendDefines(row.defines, preamble);
    EXPECT_EQ(preamble, row.lines);
  }
}

// Gives back the reference the test holds and then destroys the object, in that order.
void releaseObject(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

// The first unit already holds the first texture: it is taken for it, the next free unit for
// the second, and the sampler array reads the units 0 and 1.
TEST_F(OvProgramSectionTest, ASamplerArrayTakesTheUnitsItsTexturesNeed)
{
  const char* const fragment = "#version 120\n"
                               "uniform sampler2D uMaps[2];\n"
                               "void main() { gl_FragColor = vec4(texture2D(uMaps[0], vec2(0.5)).r, "
                               "texture2D(uMaps[1], vec2(0.5)).g, 0.0, 1.0); }\n";
  OvTexture* red = Testing::solidTexture(255, 0, 0, 1);
  OvTexture* green = Testing::solidTexture(0, 255, 0, 1);
  OvTextureUnitState* held = OvTextureUnitState::create();
  held->addReference();
  held->setTexture(red);
  device().enableTexturing();
  device().setTextureUnitState(0, *held);
  device().setTextureUnitEnabled(0, true);
  // Unit 1 has to be off at the start, or finding it enabled after the draw would prove nothing.
  ASSERT_FALSE(device().isTextureUnitEnabled(1));

  OvProgramLabelState* state = labelState(cVertex, fragment);
  OvAutoParameterSet* set = parameterSet();
  section().setEnabled(true);
  section().setProgram(state, set);
  // The first apply links the program, and the sampler parameter exists only from then on, so the
  // textures are set after it and applied again.
  section().applyProgram();
  ASSERT_TRUE(mReports.take().empty());
  OvAutoParameter* maps = OvAutoParameter::cast(set->editParameters()->editParameter("uMaps"));
  ASSERT_NE(maps, nullptr);
  ASSERT_EQ(maps->getSize(), 2u);
  maps->setValue(red, 0);
  maps->setValue(green, 1);
  for (int frame = 0; frame < 2; ++frame) {
    section().applyProgram();
    drawQuad();
    // Red comes from the first texture's red channel and green from the second one's green
    // channel. With the two swapped both channels would read 0.
    expectNear(pixel(), {255, 255, 0});
  }
  EXPECT_TRUE(device().isTextureUnitEnabled(1));
  EXPECT_EQ(device().getTextureUnitState(0)->getTexture(), red);
  EXPECT_EQ(device().getTextureUnitState(1)->getTexture(), green);
  EXPECT_EQ(section().getProgramUnit()->getNbPooledTextureUnitStates(), 2u) << "the second frame reuses the pool";
  const GLuint program = section().getMetaProgram()->getHandle();
  // Read back from the program, as the enabled units alone do not tell which sampler reads which
  // unit.
  GLint units[2] = {-1, -1};
  glGetUniformiv(program, glGetUniformLocation(program, "uMaps[0]"), &units[0]);
  glGetUniformiv(program, glGetUniformLocation(program, "uMaps[1]"), &units[1]);
  EXPECT_EQ(units[0], 0);
  EXPECT_EQ(units[1], 1);

  // The section lets go of the program before the textures and the unit state are released.
  section().setProgram(nullptr, nullptr);
  releaseObject(held);
  releaseObject(red);
  releaseObject(green);
}

// Between two draws the texture step of a shader without texture states turns every unit
// off, then the program's texture parameter takes a unit again. A unit serving a program only
// keeps its binding and enables no fixed-pipe target: the same texture costs no call on the
// next draw, another one a bind, and the fixed pipe is left untextured.
TEST_F(OvProgramSectionTest, AProgramTextureStaysBoundWhileTheUnitsTurnOffAndOnBetweenDraws)
{
  const char* const fragment = "#version 120\n"
                               "uniform sampler2D uMap;\n"
                               "void main() { gl_FragColor = texture2D(uMap, vec2(0.5)); }\n";
  OvTexture* red = Testing::solidTexture(255, 0, 0, 1);
  OvTexture* green = Testing::solidTexture(0, 255, 0, 1);
  OvProgramLabelState* state = labelState(cVertex, fragment);
  OvAutoParameterSet* set = parameterSet();
  OvTextureSection& textures = device().editTextureSection();
  section().setEnabled(true);
  section().setProgram(state, set);
  section().applyProgram();
  ASSERT_TRUE(mReports.take().empty());
  OvAutoParameter* map = OvAutoParameter::cast(set->editParameters()->editParameter("uMap"));
  ASSERT_NE(map, nullptr);
  // Each texture's first use creates and fills it (and binds it once more after).
  for (OvTexture* texture : {red, red, green, green}) {
    map->setValue(texture, 0);
    section().applyProgram();
    drawQuad();
  }
  OvGLCallCounter counter;
  counter.install();

  const struct
  {
    const char* name;
    OvTexture* texture;
    uint64_t firstBinds;
    std::vector<int> colour;
  } rows[] = {
      {"another texture", red, 1, {255, 0, 0}},
      {"the other one back", green, 1, {0, 255, 0}},
      {"the first one back", red, 1, {255, 0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    map->setValue(row.texture, 0);
    // Three draws of the same texture: the first binds it, the last sends nothing.
    for (int draw = 0; draw < 3; ++draw) {
      OvGLCallCounter::reset();
      // Stands for the texture step of a shader between two draws: the units go off, then
      // texturing comes back on.
      textures.setEnabled(false);
      textures.enable();
      section().applyProgram();
      EXPECT_EQ(OvGLCallCounter::getNbCalls("glEnable"), 0u) << "draw " << draw;
      EXPECT_EQ(OvGLCallCounter::getNbCalls("glDisable"), 0u) << "draw " << draw;
      // Draws 0 and 2 have exact counts; the draw between them is held to the glEnable and
      // glDisable counts and to its picture.
      if (draw == 0) {
        EXPECT_EQ(OvGLCallCounter::getNbCalls("glBindTexture"), row.firstBinds);
      }
      if (draw == 2) {
        EXPECT_EQ(OvGLCallCounter::getNbCalls("glBindTexture"), 0u);
      }
      EXPECT_TRUE(device().isTextureUnitEnabled(0));
      EXPECT_EQ(device().getTextureUnitState(0)->getTexture(), row.texture);
      drawQuad();
      expectNear(pixel(), row.colour);
    }
  }
  counter.uninstall();

  // Nothing left the fixed pipe texturing.
  glActiveTexture(GL_TEXTURE0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  releaseObject(red);
  releaseObject(green);
}

TEST_F(OvProgramSectionTest, MoreThanThirtyTwoTexturesAreRefused)
{
  // Built by hand with 33 elements, one more than the limit, so no shader is needed: the parameter
  // goes straight to the program unit.
  OvAutoParameter* parameter = new OvAutoParameter(OvAutoParameter::eTexture, 33);
  parameter->setParameterName("uMany");
  parameter->initialize(true);
  EXPECT_FALSE(section().getProgramUnit()->setParameterValue(*parameter));
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvProgramUnit::setTextureArrayParameter() : The texture array "
                                                      "\"uMany\" holds 33 textures; at most 32 are bound."});
  // The refusal comes before any unit state is taken from the pool, so no part of the array is
  // bound.
  EXPECT_EQ(section().getProgramUnit()->getNbPooledTextureUnitStates(), 0u);
  parameter->destroy();
}

} // namespace

// A value the bound program holds already is not sent again; a changed value, a program bound
// in between, a relink and the device made current again (another context of the share group
// may have sent the program other values) each send it. The second program declares the same
// uniforms, so that both hold the fade value at the same location (its green is unused and
// leaves it: two values).
TEST_F(OvProgramSectionTest, AnUnchangedValueIsSentOnceWhileItsProgramStaysBound)
{
  const char* const swapped =
      OV_FRAGMENT_UNIFORMS "void main() { gl_FragColor = vec4(uTint.b, uOvLODFadeValue, 0.0, 1.0); }\n";
  OvProgramLabelState* first = labelState(cVertex, cFragment);
  OvProgramLabelState* second = labelState(cVertex, swapped);
  OvAutoParameterSet* firstSet = parameterSet();
  OvAutoParameterSet* secondSet = parameterSet();
  section().setEnabled(true);
  device().setLODFadeValue(1.0f);
  // The second program is linked and filled first, so both are ready when the steps start and no
  // step counts the calls of a first link.
  section().setProgram(second, secondSet);
  section().applyProgram();
  const GLuint secondProgram = section().getMetaProgram()->getHandle();
  section().setProgram(first, firstSet);
  section().applyProgram();
  ASSERT_TRUE(mReports.take().empty());
  const GLuint firstProgram = section().getMetaProgram()->getHandle();
  // Equal locations make the hard case: a record of values kept by location alone would mix up the
  // two programs.
  ASSERT_EQ(glGetUniformLocation(firstProgram, "uOvLODFadeValue"),
            glGetUniformLocation(secondProgram, "uOvLODFadeValue"));
  const GLint fade = glGetUniformLocation(firstProgram, "uOvLODFadeValue");

  OvProgramCallCounter counter;
  counter.install();
  // The steps run in order and build on each other: each starts with the program and the fade
  // value the one before left.
  struct Step
  {
    const char* change;
    std::function<void()> apply;
    std::vector<int> colour;
    uint64_t uniformCalls;
  };
  const Step steps[] = {
      {"nothing", [&] { section().applyProgram(); }, {255, 128, 0}, 0},
      {"the fade value",
       [&] {
         device().setLODFadeValue(0.5f);
         section().applyProgram();
       },
       {128, 128, 0},
       1},
      {"the second program, at fade 0.25",
       [&] {
         // Switching to another program sends its two uniforms in full. It shows the fade in
         // green, 0.25 as 64, and its red stays 0 because the tint is unset.
         device().setLODFadeValue(0.25f);
         section().setProgram(second, secondSet);
         section().applyProgram();
       },
       {0, 64, 0},
       2},
      {"the first program again, at the same fade",
       [&] {
         // The first program last got a fade of 0.5. It must receive 0.25 now although the
         // device's value has not changed since the step before: red is 64 and not 128.
         section().setProgram(first, firstSet);
         section().applyProgram();
       },
       {64, 128, 0},
       3},
      {"the value behind the section's back, then the device made current again",
       [&] {
         // Writes 1.0 without the section knowing. Were the value still taken for sent, red would
         // be 255; making the device current again has all three uniforms sent anew.
         glUniform1f(fade, 1.0f);
         OvGraphicsDeviceManager::get()->setCurrent(&device(), true);
         section().applyProgram();
       },
       {64, 128, 0},
       3},
      {"a relink, which gives the uniforms their initial values",
       [&] {
         std::string log;
         // The link resets the uniforms to zero, so all three must go out again. The assertion
         // returns from this lambda alone.
         ASSERT_TRUE(section().getProgramUnit()->link(*section().getMetaProgram(), log)) << log;
         section().applyProgram();
       },
       {64, 128, 0},
       3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    // Reset just before the step, so the draw and the pixel read of the step before are not
    // counted.
    OvProgramCallCounter::reset();
    step.apply();
    EXPECT_EQ(OvProgramCallCounter::getNbUniformCalls(), step.uniformCalls);
    drawQuad();
    expectNear(pixel(), step.colour);
  }
}

// Both devices share one label state and one set, while the shadow matrix tracked there depends on
// the light of the device that draws. A matrix remembered from the other device would show in red:
// 64 belongs to the first device, 191 to the second.
TEST_F(OvProgramSectionTest, TwoDevicesDrawingOneShadowMatrixUnderTheirOwnLightsAlternate)
{
  const char* const vertex = "#version 120\n"
                             "uniform mat4 uShadow;\n"
                             "/*OvMetaData{tracked_state=LightShadowModelViewProjBiasMatrix;}*/\n"
                             "varying vec3 vColour;\n"
                             "void main() { gl_Position = gl_Vertex; vColour = uShadow[3].xyz; }\n";
  const char* const fragment = "#version 120\n"
                               "varying vec3 vColour;\n"
                               "void main() { gl_FragColor = vec4(vColour, 1.0); }\n";
  OvProgramLabelState* state = labelState(vertex, fragment);
  OvAutoParameterSet* set = parameterSet();
  OvFrameBuffer* depthMap = OvFrameBuffer::create();
  depthMap->addReference();
  depthMap->setZBufferTexture(OvTexture::create(), 0);
  std::vector<OvLight*> lights;
  for (double red : {0.25, 0.75}) {
    OvLight* light = OvLight::create();
    light->addReference();
    light->setShadowCaster(true);
    light->editShadowParameter().setFrameBuffer(depthMap);
    OvFoundation::OvMat4<double> bias;
    // The translation is the fourth column of the matrix, uShadow[3] in the shader, so 0.25 or
    // 0.75 comes out as red and 0.5 as green.
    bias.setTranslation(OvFoundation::OvVec3<double>(red, 0.5, 0.0));
    light->editShadowParameter().setShadowBiasMatrix(bias, 0);
    lights.push_back(light);
  }
  {
    OvOffScreenDevice second(OvPlatform::eEGL, makeFormat(16, 16));
    ASSERT_NE(second.get(), nullptr);
    OvGraphicsDevice* devices[2] = {&device(), second.get()};
    for (unsigned d = 0; d < 2; ++d) {
      // Each device is made current before its state is set, as its context is the one the OpenGL
      // calls go to.
      OvGraphicsDeviceManager::get()->setCurrent(devices[d], false);
      devices[d]->setLight(0, *lights[d]);
      devices[d]->enableLightUnit(0);
      devices[d]->setTransform(OvTransform::getIdentity());
      devices[d]->editProgramSection().setEnabled(true);
      devices[d]->editProgramSection().setProgram(state, set);
    }
    // Each device draws its own light's matrix, whichever drew last.
    for (unsigned round = 0; round < 3; ++round)
      for (unsigned d = 0; d < 2; ++d) {
        SCOPED_TRACE("round " + std::to_string(round) + ", device " + std::to_string(d));
        OvGraphicsDeviceManager::get()->setCurrent(devices[d], false);
        devices[d]->editProgramSection().applyProgram();
        ASSERT_TRUE(mReports.take().empty());
        drawQuad(devices[d]);
        expectNear(pixel(), {d == 0 ? 64 : 191, 128, 0});
      }
    // The second device ends with this block, so its section lets go of the shared state and set
    // first.
    second.get()->editProgramSection().setProgram(nullptr, nullptr);
  }
  section().setProgram(nullptr, nullptr);
  // The device is ended while the lights it refers to still exist; TearDown then finds none and
  // leaves the section alone.
  mDevice.reset();
  // The lights drop the depth map before anything is released, and the map itself goes last.
  for (OvLight* light : lights)
    light->editShadowParameter().setFrameBuffer(nullptr);
  for (OvGraphicsObject* object : std::vector<OvGraphicsObject*>{lights[0], lights[1], depthMap}) {
    object->removeReference();
    object->destroy(true);
  }
}

// A program, a texture and the render states of a draw outlive the device they were drawn on.
// On the next device the same objects draw the same picture: the program is compiled and
// linked there, the texture sent there, and the states reach the new context although the
// objects are those the old one held.
TEST_F(OvProgramSectionTest, ObjectsOutlivingTheirDeviceDrawTheSameOnTheNextOne)
{
  const char* const fragment = "#version 120\n"
                               "uniform sampler2D uMap;\n"
                               "void main() { gl_FragColor = vec4(texture2D(uMap, vec2(0.5)).rgb, 0.5); }\n";
  OvTexture* texture = Testing::solidTexture(255, 0, 0, 1);
  OvProgramLabelState* state = labelState(cVertex, fragment);
  OvAutoParameterSet* set = parameterSet();
  // Source alpha is 0.5, so the red quad over the blue clear gives half of each: {128, 0, 128}.
  // The pixel thus needs the texture, the program, the clear colour and the blend state all to
  // have reached the context.
  const OvBlendFunction halfAndHalf(OvBlendFunction::eSrcAlpha, OvBlendFunction::eInvSrcAlpha, OvBlendFunction::eAdd);
  const OvColorCanvasUnitState blue(OvFoundation::OvColor(0.0f, 0.0f, 1.0f, 1.0f));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first device" : "next device");
    if (round == 1) {
      // Fetched while the device still stands, to show that the same meta program loses its driver
      // object when the device ends.
      OvMetaProgram* meta = state->getMetaProgram(set);
      ASSERT_NE(meta, nullptr);
      ASSERT_NE(meta->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      // The old section must let go before its device is ended. The label state, the set and the
      // texture stay as they are.
      section().setProgram(nullptr, nullptr);
      mDevice.reset();
      EXPECT_EQ(meta->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      EXPECT_EQ(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      mDevice = std::make_unique<OvOffScreenDevice>(OvPlatform::eEGL, makeFormat(16, 16));
      ASSERT_NE(mDevice->get(), nullptr);
    }
    // Fetched anew in each round, because the unit belongs to the device and the second round has
    // another one.
    OvColorCanvasUnit& colour = device().editCanvasSection().editColorUnit();
    colour.setState(blue);
    colour.enableBlendFunction();
    colour.setBlendFunction(halfAndHalf);
    section().setEnabled(true);
    section().setProgram(state, set);
    // In the first round this apply links the program and so makes the uMap parameter, which is
    // then given its texture and applied again.
    section().applyProgram();
    ASSERT_TRUE(mReports.take().empty());
    OvAutoParameter* map = OvAutoParameter::cast(set->editParameters()->editParameter("uMap"));
    ASSERT_NE(map, nullptr);
    map->setValue(texture, 0);
    section().applyProgram();
    drawQuad();
    expectNear(pixel(), {128, 0, 128});
    EXPECT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  section().setProgram(nullptr, nullptr);
  releaseObject(texture);
}

// Sources that include each other, from files or from the registry, end after the levels
// the label state expands: what is left of the cycle reaches the compiler as an error comment
// or as a directive it rejects. Nothing loops; a program whose text still compiles draws, one
// whose text does not is reported and draws nothing of its own.
TEST_F(OvProgramSectionTest, SourcesIncludingEachOtherEndAfterTwoLevels)
{
  // mkdtemp replaces the six X characters in place, so it needs a writable string that ends with
  // them; the folder then has its final name.
  std::string folder = OvFoundation::Testing::temporaryBase() + "/OvIncludeCycleXXXXXX";
  ASSERT_NE(mkdtemp(&folder[0]), nullptr);
  const char* const green = "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a.glsl", std::string("#version 120\n#include \"b.glsl\"\n") + green},
      {"b.glsl", "#include \"a.glsl\"\nconst float cB = 1.0;\n"},
      {"self.glsl", std::string("#version 120\n#include \"self.glsl\"\n") + green},
  };
  // The temporary stream is closed at the end of the statement, so each file is complete before it
  // is read.
  for (const auto& file : files)
    std::ofstream(folder + "/" + file.first) << file.second;
  OvProgramSourceManager& sources = OvProgramSourceManager::get();
  // The registry is shared through get(), so both names are taken out again at the end of the
  // test.
  sources.add("OvCycleA", "#include \"OvCycleB\"\n", true);
  sources.add("OvCycleB", "#include \"OvCycleA\"\n", true);
  const auto url = [&folder](const char* name) {
    OvFoundation::OvURL location;
    location.fromLocalPath(folder + "/" + name);
    return location;
  };

  struct Row
  {
    const char* name;
    std::function<void(OvProgramLabelState&)> give;
    std::string expected;
    bool draws;
  };
  // In the first row b.glsl replaces the line in a.glsl, and its own include of a.glsl becomes an
  // error comment: one version line and one main are left, which compile. The file that includes
  // itself is expanded once, which doubles #version and main, so it fails. The registered pair
  // leaves an #include line that the compiler rejects.
  const Row rows[] = {
      {"TwoFilesIncludingEachOther",
       [&](OvProgramLabelState& s) { s.setProgramSource(eFragmentProgram, url("a.glsl")); },
       std::string("#version 120\n/* INCLUDE ERROR: cannot open file 'a.glsl' */\nconst float cB = 1.0;\n\n") + green,
       true},
      {"AFileIncludingItself", [&](OvProgramLabelState& s) { s.setProgramSource(eFragmentProgram, url("self.glsl")); },
       std::string("#version 120\n#version 120\n/* INCLUDE ERROR: cannot open file 'self.glsl' */\n") + green + "\n" +
           green,
       false},
      {"TwoRegisteredSourcesIncludingEachOther",
       [&](OvProgramLabelState& s) {
         s.setProgramSource(eFragmentProgram, std::string("#version 120\n#include \"OvCycleA\"\n") + green);
       },
       std::string("#version 120\n#include \"OvCycleB\"\n\n") + green, false},
  };
  const OvClipSpaceView clipSpace(device(), 16, 16);
  OvAutoParameterSet* set = parameterSet();
  section().setEnabled(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProgramLabelState* state = labelState(cVertex, "");
    row.give(*state);
    // The exact text is compared first, so a wrong expansion is told apart from a fault in
    // compiling or drawing.
    EXPECT_EQ(state->getProgramSource(eFragmentProgram), row.expected);
    section().setProgram(state, set);
    section().applyProgram();
    const std::vector<std::string> reports = mReports.take();
    // Red is the fixed pipe's colour and green that of the sources, so the pixel tells whether the
    // program drew.
    glColor3f(1.0f, 0.0f, 0.0f);
    drawQuad();
    if (row.draws) {
      EXPECT_TRUE(reports.empty());
      EXPECT_EQ(pixel(), (std::vector<int>{0, 255, 0}));
    } else {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].rfind("OvProgramSection::compileProgam() => Incorrect program : \n (Fragment shader):\n", 0),
                0u)
          << reports[0];
      EXPECT_EQ(pixel(), (std::vector<int>{255, 0, 0}));
    }
  }
  sources.remove("OvCycleA");
  sources.remove("OvCycleB");
  // rmdir removes empty folders only, so the files go first.
  for (const auto& file : files)
    std::remove((folder + "/" + file.first).c_str());
  rmdir(folder.c_str());
}

// The device-object manager makes and ends the shader and program objects of a linked
// program through the section: what it ends is gone from the driver, what it makes compiles
// or links there. A stage that does not compile, or stages that do not link, are reported
// with the callback's message and leave the object without a driver object.
TEST_F(OvProgramSectionTest, TheDeviceObjectCallbacksMakeAndEndTheDriverObjects)
{
  OvDeviceObjectManager& objects = OvGraphicsDeviceManager::get()->editDeviceObjectManager();
  OvAutoParameterSet* set = parameterSet();
  section().setEnabled(true);
  section().setProgram(labelState(cVertex, cFragment), set);
  section().applyProgram();
  ASSERT_TRUE(mReports.take().empty());
  OvMetaProgram* meta = const_cast<OvMetaProgram*>(section().getMetaProgram());
  ASSERT_NE(meta, nullptr);
  const OvProgram* fragment = meta->getProgram(eFragmentProgram);
  ASSERT_NE(fragment, nullptr);
  const GLuint oldProgram = meta->getHandle();
  const GLuint oldShader = fragment->getDeviceObject();
  ASSERT_TRUE(glIsProgram(oldProgram));
  ASSERT_TRUE(glIsShader(oldShader));

  // The program goes before its shader. It is also the one in use, and OpenGL merely marks such a
  // program for deletion, so it has to be unbound for glIsProgram to turn false; the query of the
  // current program below confirms that.
  objects.destroyDeviceObject(*meta, &device());
  EXPECT_FALSE(glIsProgram(oldProgram));
  EXPECT_EQ(meta->getHandle(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_FALSE(objects.isOwningObject(*meta));
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  // A shader still attached to a program outlives its deletion, so this one really vanishes
  // because the program is gone already.
  objects.destroyDeviceObject(*fragment, &device());
  EXPECT_FALSE(glIsShader(oldShader));
  EXPECT_EQ(fragment->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_TRUE(fragment->isUsageModified());
  EXPECT_FALSE(objects.isOwningObject(*fragment));

  // The stage is made before the program, whose link needs it compiled.
  objects.createDeviceObject(*fragment, &device());
  const GLuint shader = fragment->getDeviceObject();
  ASSERT_TRUE(glIsShader(shader));
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  EXPECT_EQ(status, GL_TRUE);
  EXPECT_TRUE(objects.isOwningObject(*fragment));
  objects.createDeviceObject(*meta, &device());
  const GLuint program = meta->getHandle();
  ASSERT_TRUE(glIsProgram(program));
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  EXPECT_EQ(status, GL_TRUE);
  GLint attached = 0;
  glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
  // The vertex shader that was kept and the fragment shader just made.
  EXPECT_EQ(attached, 2);
  EXPECT_TRUE(objects.isOwningObject(*meta));
  EXPECT_TRUE(mReports.take().empty());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  struct Row
  {
    const char* name;
    const char* fragment;
    bool stage; // the fragment stage is made, else the whole program
  };
  const Row rows[] = {
      {"AStageThatDoesNotCompile", "#version 120\nvoid main() { gl_FragColor = undefinedThing; }\n", true},
      {"StagesThatDoNotLink", "#version 120\nvec4 missing();\nvoid main() { gl_FragColor = missing(); }\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProgramLabelState* state = labelState(cVertex, row.fragment);
    section().setProgram(state, set);
    section().applyProgram();
    // The section reports the failure once in its own words; taking it here leaves the callback's
    // message alone in the list below.
    EXPECT_EQ(mReports.take().size(), 1u);
    OvMetaProgram* failing = state->getMetaProgram(set);
    ASSERT_NE(failing, nullptr);
    // Clears whatever program object the failed try left, so that the handle read after the
    // callback can only come from the callback.
    objects.destroyDeviceObject(*failing, &device());
    ASSERT_EQ(failing->getHandle(), OvGraphicsObject::cInvalidDeviceObject);
    // A failed creation must leave this count unchanged: an object without a driver object owns
    // nothing.
    const unsigned owning = objects.getNbOwningObjects();
    // The cast gives both branches the common base type, so the result refers to the object itself
    // and is no copy.
    const OvGraphicsObject& made =
        row.stage ? static_cast<const OvGraphicsObject&>(*failing->getProgram(eFragmentProgram)) : *failing;
    objects.createDeviceObject(made, &device());
    EXPECT_EQ(mReports.take(),
              std::vector<std::string>{"OvProgramSection::createProgramDeviceObject => Invalid program"});
    EXPECT_EQ(made.getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    EXPECT_FALSE(objects.isOwningObject(made));
    EXPECT_EQ(objects.getNbOwningObjects(), owning);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}
