/*
 * Renders a shader object on a small GL device and checks what it leaves there, through the
 * device's getters, through GL queries, or by drawing a quad and comparing the centre pixel. The
 * fixture owns one referenced shader and a report collector, and each test configures that shader
 * or builds others. The drawing tests share a fixed order: set the program label on the device,
 * call render(), switch lighting as the case needs, then draw and read back. Further tests take
 * the shader through text and binary streams and a clone, or check its indexed lists, the image
 * sorter and geometry adaptation without drawing.
 */
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvLightSection.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvMaterialSection.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvProgramUnit.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvCacheSorter.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "ObjectPackage/OvURL.h"

#include <epoxy/gl.h>
#include "OvTestTextures.h"
#include "GraphicsPackage/Tests/OvClipSpaceSquare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvShaderTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvActivationState;
using OvFoundation::OvColor;
using OvFoundation::OvObject;

namespace {

// Positions pass through unchanged, so the quad's corners are clip coordinates already and no
// matrix takes part. No vertex colour is written, so a fragment program paired with it must not
// rely on gl_Color.
const char* const cVertex = "#version 120\n"
                            "void main() { gl_Position = gl_Vertex; gl_TexCoord[0] = gl_MultiTexCoord0; }\n";

// The caller's own reference is given back before the destruction is asked for. It stands at the
// end of a test, or in TearDown(), against the addReference() that followed create().
void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

enum class Encoding
{
  eText,
  eBinary
};

// Each stream lives in its own branch, so it has ended before the buffer is copied out. A failed
// save is recorded with EXPECT, because ASSERT cannot be used in a function that returns a value;
// the caller then goes on with whatever bytes were written.
std::string save(const OvObject& object, Encoding encoding)
{
  std::stringbuf buffer;
  if (encoding == Encoding::eText) {
    OvFoundation::OvK3TextStream stream(&buffer);
    EXPECT_TRUE(stream.save("K3T_File_1.0", {&object}));
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.save("K3T_File_1.0", {&object}));
  }
  return buffer.str();
}

// Hands back the root objects of the bytes with no reference added, so the caller either
// references and releases them or calls destroy() on them. After a failed load the list may be
// short, which is why callers check its size before they index it.
std::vector<OvObject*> load(const std::string& bytes, Encoding encoding)
{
  std::stringbuf buffer(bytes, std::ios_base::in);
  std::vector<OvObject*> objects;
  if (encoding == Encoding::eText) {
    OvFoundation::OvK3TextStream stream(&buffer);
    EXPECT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
  }
  return objects;
}

// With OV_SHADER_CORPUS set to a folder, the files the round trip writes become seeds of the
// shader stream fuzz target there: whole and cut at a quarter, a half and one byte short.
void keepAsSeeds(const std::string& bytes, const std::string& name)
{
  // Without the variable nothing is written, so an ordinary run leaves no files behind.
  const char* folder = std::getenv("OV_SHADER_CORPUS");
  if (folder == nullptr)
    return;
  // The lengths use integer division: 1001 bytes give files of 1001, 250, 500 and 1000 bytes. The
  // input must hold at least one byte, as the last length is the size less one in an unsigned
  // type.
  const struct
  {
    const char* suffix;
    size_t length;
  } cuts[] = {
      {"", bytes.size()}, {"-quarter", bytes.size() / 4}, {"-half", bytes.size() / 2}, {"-short", bytes.size() - 1}};
  // A temporary stream opens, writes and closes one file per cut. If the folder cannot be opened
  // the write does nothing and the test result does not change.
  for (const auto& cut : cuts)
    std::ofstream(std::string(folder) + "/" + name + cut.suffix, std::ios::binary).write(bytes.data(), cut.length);
}

} // namespace

// The 16 agrees with the 16 by 16 viewport and the pixel (8, 8) that the drawing helpers use, so
// these have to change together.
class OvShaderTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override
  {
    // After a fatal failure in the base the rest is skipped and mShader stays null. GoogleTest
    // still calls TearDown() then, hence the null checks there.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mShader = OvShader::create();
    // This reference keeps the shader alive for the whole test, whatever the device or a test does
    // with it, and is given back in TearDown().
    mShader->addReference();
    mReports.install(16);
  }
  void TearDown() override
  {
    // The device drops its program first, so that it does not go on using the shader's program
    // state once the shader is released.
    if (mDevice != nullptr)
      device().editProgramSection().setProgram(nullptr, nullptr);
    if (mShader != nullptr)
      release(mShader);
    // The base goes last, because both steps above still need the device.
    OvSmallDeviceTest::TearDown();
  }

  // What a draw does after the shader: the program section applies, the quad is drawn.
  std::vector<int> drawQuad()
  {
    // render() chooses the program, but it is this call that puts it to use before the quad is
    // drawn.
    device().editProgramSection().applyProgram();
    return paintQuad();
  }

  // A draw of a run of draws: the device applies the program as a primitive's draw does (with
  // no primitive set nothing more is drawn), then the quad.
  std::vector<int> drawQuadInRun()
  {
    device().drawPrimitive();
    return paintQuad();
  }

  // The quad on a cleared canvas, under identity matrices; the centre pixel.
  std::vector<int> paintQuad()
  {
    // Viewport, matrices, clear colour and vertex colour are all set anew here, so a result
    // depends on the state under test and not on what an earlier draw left in them.
    glViewport(0, 0, 16, 16);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    // A clear obeys the colour and depth write masks, so it is itself subject to the shader's
    // state. With the usual clear depth of 1, the quad at z = 0 lies at depth 0.5 and passes a
    // "less" test.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // White is the neutral colour: a texture that modulates it shows its own texels, and with no
    // texture, lighting or program the quad reads back as 255, 255, 255.
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glFinish();
    uint8_t rgba[4] = {0, 0, 0, 0};
    // Pixel (8, 8) lies well inside the quad, away from its edges. Alpha is read but left out of
    // the result, so expectations have three components.
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  // With ambient and diffuse black, neither the global ambient light nor a lamp adds anything and
  // the lit colour is the emission alone: 0.25, 0.5 and 0.75 times 255 give 64, 128 and 191. No
  // reference is taken here; a caller that does not hand the material to a shader takes its own.
  OvMaterial* emissiveMaterial()
  {
    OvMaterial* material = OvMaterial::create();
    material->setEmissiveRGB(OvColor(0.25f, 0.5f, 0.75f, 1.0f));
    material->setAmbientRGB(OvColor(0.0f, 0.0f, 0.0f, 1.0f));
    material->setDiffuseRGB(OvColor(0.0f, 0.0f, 0.0f, 1.0f));
    return material;
  }

  OvShader* mShader = nullptr;
  OvFoundation::Testing::OvReportCollector mReports;
};

namespace {

// A difference of 1 is allowed, because a value such as 0.5 * 255 = 127.5 may be rounded either
// way by the driver.
void expectNear(const std::vector<int>& actual, const std::vector<int>& expected)
{
  // The size check guards the indexing below. Being an ASSERT in a helper, it leaves this function
  // and not the calling test.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1) << "component " << i;
}

} // namespace

TEST_F(OvShaderTest, AnEmissiveMaterialWithoutLightsGivesItsColour)
{
  mShader->setMaterial(emissiveMaterial());
  mShader->enableMaterial();
  mShader->render(device());
  EXPECT_TRUE(device().getMaterialSection().isEnabled());
  EXPECT_FALSE(device().isProgramEnabled()) << "no program without a program state or a default quality";
  // In the fixed pipeline a material counts only under lighting; without it the quad would take
  // the white vertex colour. The test therefore switches lighting on itself, after render().
  device().editLightSection().enable();
  expectNear(drawQuad(), {64, 128, 191});
  EXPECT_TRUE(mReports.take().empty());
}

// Follows one texture from the shader's unit state to the pixel: render() must enable unit 0 with
// that very state object, and must switch the unit off again once the shader disables texturing.
TEST_F(OvShaderTest, ATexturedQuadShowsItsTexture)
{
  OvTexture* texture = Testing::solidTexture(200, 100, 50);
  OvTextureUnitState* state = OvTextureUnitState::create();
  state->setTexture(texture);
  mShader->insertTextureUnitState(state, 0);
  mShader->setTexturingActivation(OvFoundation::eEnabled);
  mShader->disableMaterial();
  mShader->render(device());
  EXPECT_TRUE(device().isTexturingEnabled());
  EXPECT_TRUE(device().isTextureUnitEnabled(0));
  EXPECT_EQ(device().getTextureUnitState(0), state);
  // With lighting off the white vertex colour modulates the texture and leaves 200, 100, 50 as
  // they are.
  device().editLightSection().disable();
  expectNear(drawQuad(), {200, 100, 50});

  // Texturing switched off in the shader leaves the quad white.
  mShader->setTexturingActivation(OvFoundation::eDisabled);
  mShader->render(device());
  EXPECT_FALSE(device().isTextureUnitEnabled(0));
  expectNear(drawQuad(), {255, 255, 255});
  release(texture);
}

// Without a program only the fixed-function units are looked at; a state kept off the fixed
// pipeline is skipped but counts among them.
TEST_F(OvShaderTest, WithoutAProgramTheFixedUnitsLimitTheStatesLookedAt)
{
  const OvTextureSection& section = device().getTextureSection();
  // The limit is the smaller of the board's fixed-function units and the units the texture section
  // manages, so the expectations hold on any driver with at least two.
  unsigned fixed = device().getBoard()->getCapabilities().getNbTextureUnits();
  fixed = std::min(fixed, section.getNbAPITextureUnits());
  // Two is the least with which the loop below checks a unit: one state is skipped and another
  // lands on unit 0.
  ASSERT_GE(fixed, 2u);
  OvTexture* texture = Testing::solidTexture(10, 20, 30);
  std::vector<OvTextureUnitState*> states;
  // One state more than the limit is inserted and the first is kept off the fixed pipeline. With a
  // limit of 4 there are states 0 to 4: state 0 is skipped, states 1 to 3 go to units 0 to 2, and
  // state 4 is never reached.
  for (unsigned i = 0; i <= fixed; ++i) {
    OvTextureUnitState* state = OvTextureUnitState::create();
    state->setTexture(texture);
    if (i == 0)
      state->setFixedPipeActivation(OvFoundation::eDisabled);
    // An index past the end appends, so the states keep the order of the loop.
    mShader->insertTextureUnitState(state, 0xFFFFFFFFu);
    states.push_back(state);
  }
  mShader->setTexturingActivation(OvFoundation::eEnabled);
  mShader->render(device());
  for (unsigned unit = 0; unit + 1 < fixed; ++unit) {
    SCOPED_TRACE("unit " + std::to_string(unit));
    EXPECT_TRUE(device().isTextureUnitEnabled(unit));
    EXPECT_EQ(device().getTextureUnitState(unit), states[unit + 1]);
  }
  // The skipped state used up one of the looks, so the last unit stays off and one unit fewer than
  // the limit is enabled: 3 of 4 in the example.
  EXPECT_FALSE(device().isTextureUnitEnabled(fixed - 1));
  EXPECT_EQ(section.getNbEnabledTextureUnits(), fixed - 1);
  release(texture);
}

TEST_F(OvShaderTest, AProgramDrawsWithAnUnrolledLoopAndTheShadersMaterial)
{
  // The define's default of 3 makes the loop body appear for 0, 1 and 2. Each copy adds 0.25, as
  // its index plus 1 is above 0, and the sum of 0.75 reads back as 191. Green is the material's
  // emission, 0.5, which reads back as 128. A wrong number of copies would change red by about 64
  // for each one.
  const char* const fragment = "#version 120\n"
                               "/*OvDefine NB_TERMS OvMetaData{default=3;}*/\n"
                               "void main() {\n"
                               "  float sum = 0.0;\n"
                               "  $ovFor(%i%,atomic,0,NB_TERMS,1)\n"
                               "  sum += 0.25 * float(%i% + 1 > 0);\n"
                               "  $endFor(%i%)\n"
                               "  gl_FragColor = vec4(sum, gl_FrontMaterial.emission.g, 0.0, 1.0);\n"
                               "}\n";
  ASSERT_TRUE(mShader->addProgramsAsString(cVertex, fragment, OvProgramLabelManager::cDefaultLabelName));
  mShader->setMaterial(emissiveMaterial());
  // The program reads the emission from GL's material state, so the material must still be sent to
  // GL although a program does the drawing. Lighting need not be on for that.
  mShader->enableMaterial();
  mShader->setProgramActivation(OvFoundation::eEnabled);
  // render() looks for the program under the label the section holds at that moment, so the label
  // has to be set first.
  device().editProgramSection().setLabel(OvProgramLabelManager::cDefaultLabelName);
  mShader->render(device());
  EXPECT_TRUE(device().isProgramEnabled());
  // No set was added by hand: rendering with this label made the one counted here.
  ASSERT_EQ(mShader->getNbAutoParameterSets(), 1u);
  expectNear(drawQuad(), {191, 128, 0});
  EXPECT_TRUE(mReports.take().empty());
  ASSERT_NE(device().getMetaProgram(), nullptr);

  // The program switched off in the shader leaves the fixed-function material.
  mShader->setProgramActivation(OvFoundation::eDisabled);
  mShader->render(device());
  EXPECT_FALSE(device().isProgramEnabled());
}

TEST_F(OvShaderTest, EachProgramLabelGetsOneParameterSet)
{
  const char* const fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
  ASSERT_TRUE(mShader->addProgramsAsString(cVertex, fragment, "ShaderTestFirst"));
  ASSERT_TRUE(mShader->addProgramsAsString(cVertex, fragment, "ShaderTestSecond"));
  mShader->setProgramActivation(OvFoundation::eEnabled);
  // The first round creates a set for each label. The second must find these again; if it made new
  // ones the count below would be 4 and not 2.
  for (int round = 0; round < 2; ++round)
    for (const char* label : {"ShaderTestFirst", "ShaderTestSecond"}) {
      device().editProgramSection().setLabel(label);
      mShader->render(device());
      device().editProgramSection().applyProgram();
    }
  ASSERT_EQ(mShader->getNbAutoParameterSets(), 2u);
  EXPECT_EQ(mShader->getAutoParameterSet(0)->getName(), "ShaderTestFirst");
  EXPECT_EQ(mShader->getAutoParameterSet(1)->getName(), "ShaderTestSecond");
  // A label the program state does not hold leaves the fixed-function state.
  device().editProgramSection().setLabel(OvProgramLabelManager::cDefaultLabelName);
  // Both sets survive a render under a label that has no program, and none is added for that
  // label.
  mShader->render(device());
  EXPECT_FALSE(device().isProgramEnabled());
  EXPECT_EQ(mShader->getNbAutoParameterSets(), 2u);

  // Asked by a label name not known yet, the shader has the name registered and holds no
  // parameters for it; the labels it holds answer by name and by id alike.
  OvProgramLabelManager* labels = OvProgramLabelManager::get();
  ASSERT_NE(labels, nullptr);
  const std::string unknown = "ShaderTestNeverRegistered";
  const int invalid = OvProgramLabelManager::cInvalidLabelId;
  // The label manager is shared by the whole process, so this needs a name nothing else registers.
  // The check also shows that getId() itself is a pure lookup: it is the request on the shader
  // that gives the name its id.
  ASSERT_EQ(labels->getId(unknown), invalid);
  EXPECT_EQ(mShader->getProgramParameters(unknown), nullptr);
  const int registered = labels->getId(unknown);
  EXPECT_NE(registered, invalid);
  EXPECT_EQ(mShader->editProgramParameters(unknown), nullptr);
  // The second request finds the name registered and must keep its id, not give it a new one.
  EXPECT_EQ(labels->getId(unknown), registered);
  EXPECT_EQ(mShader->getProgramParameters(registered), nullptr);
  const int first = labels->getId("ShaderTestFirst");
  EXPECT_EQ(mShader->getProgramParameters("ShaderTestFirst"), mShader->getProgramParameters(first));
  // The parameters reached by name are the very object inside the set made by render(), not a
  // copy.
  EXPECT_EQ(mShader->editProgramParameters("ShaderTestFirst"), mShader->getAutoParameterSet(0)->getParameters());
  EXPECT_EQ(mShader->getNbAutoParameterSets(), 2u) << "asking creates no parameter set";
  EXPECT_TRUE(mReports.take().empty());
}

// Each label draws with the program its own state holds, else its parent's; a program of the
// state that does not compile or link hides the parent's program of that label, is reported
// once and leaves the fixed pipeline drawing; a label held nowhere draws without programs.
TEST_F(OvShaderTest, EachLabelDrawsTheProgramItsStateOrItsParentHolds)
{
  // Builds a fragment program that fills the quad with one constant colour, so the pixel tells
  // which program drew it.
  auto colour = [](const char* rgb) {
    return std::string("#version 120\nvoid main() { gl_FragColor = vec4(") + rgb + ", 1.0); }\n";
  };
  OvProgramLabelManager* labels = OvProgramLabelManager::get();
  ASSERT_NE(labels, nullptr);
  const int nowhere = labels->addLabel("ShaderTestLabelHeldNowhere");
  // The parent would draw green for Shadow, blue for LinearDepth and grey for Particle. The child
  // overrides the first two with programs that fail, so green or blue in the result would mean a
  // fall back to the parent that must not happen.
  OvProgramState* parent = OvProgramState::create();
  parent->addReference();
  ASSERT_TRUE(parent->addProgramsAsString(cVertex, colour("0.0, 1.0, 0.0"), OvProgramLabelManager::cShadowLabelId));
  ASSERT_TRUE(
      parent->addProgramsAsString(cVertex, colour("0.0, 0.0, 1.0"), OvProgramLabelManager::cLinearDepthLabelId));
  ASSERT_TRUE(parent->addProgramsAsString(cVertex, colour("0.5, 0.5, 0.5"), OvProgramLabelManager::cParticleLabelId));
  OvProgramState* child = OvProgramState::create();
  ASSERT_TRUE(child->addProgramsAsString(cVertex, colour("1.0, 0.0, 0.0"), OvProgramLabelManager::cDefaultLabelId));
  // An undeclared name already fails when the fragment stage is compiled. The call still returns
  // true, as the source is stored here and compiled when a draw needs it.
  ASSERT_TRUE(child->addProgramsAsString(cVertex, "void main() { gl_FragColor = undefinedThing; }\n",
                                         OvProgramLabelManager::cShadowLabelId));
  // The function is declared but has no body, so the stage compiles and the failure comes at the
  // link. This takes the other path of the error handling, with its own report.
  ASSERT_TRUE(child->addProgramsAsString(cVertex, "vec4 missing();\nvoid main() { gl_FragColor = missing(); }\n",
                                         OvProgramLabelManager::cLinearDepthLabelId));
  child->setParent(parent);
  mShader->setProgramState(child);
  mShader->setProgramActivation(OvFoundation::eEnabled);
  // With neither material nor lighting the fixed pipeline draws plain white, which tells "no
  // program" from each of the program colours.
  mShader->disableMaterial();
  device().editLightSection().disable();

  // One row per label, with the pixel, whether GL has a program bound after the draw, and the
  // start of the report expected in the first round; a null report means none.
  const struct
  {
    int label;
    std::vector<int> colour;
    bool programInUse;
    const char* report;
  } rows[] = {
      {OvProgramLabelManager::cDefaultLabelId, {255, 0, 0}, true, nullptr},
      {OvProgramLabelManager::cShadowLabelId,
       {255, 255, 255},
       false,
       "OvProgramSection::compileProgam() => Incorrect program : \n (Fragment shader):\n"},
      {OvProgramLabelManager::cLinearDepthLabelId,
       {255, 255, 255},
       false,
       "OvProgramSection::setProgramState() => Cannot link vertex and fragment program : \n (Shaders link status):\n"},
      {OvProgramLabelManager::cParticleLabelId, {128, 128, 128}, true, nullptr},
      {nowhere, {255, 255, 255}, false, nullptr},
  };
  // The second round comes back to each label after the others were drawn. Colours and bound
  // programs must repeat, while the failures stay silent.
  for (int round = 0; round < 2; ++round)
    for (const auto& row : rows) {
      SCOPED_TRACE("round " + std::to_string(round) + ", label " + labels->getLabel(row.label));
      device().editProgramSection().setLabel(labels->getLabel(row.label));
      mShader->render(device());
      expectNear(drawQuadInRun(), row.colour);
      // The binding is read from GL after the draw, so it shows what the quad was really drawn
      // with and not what the device believes.
      GLint bound = -1;
      glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
      EXPECT_EQ(bound != 0, row.programInUse);
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      const std::vector<std::string> reports = mReports.take();
      if (row.report == nullptr || round > 0) {
        EXPECT_EQ(reports, std::vector<std::string>{}) << "a failure is reported once";
      } else {
        ASSERT_EQ(reports.size(), 1u);
        // rfind() from position 0 tests for a prefix. What follows it is the driver's own log,
        // whose wording differs between systems.
        EXPECT_EQ(reports[0].rfind(row.report, 0), 0u) << reports[0];
      }
    }
  // Each label state of the child compiled once for its key; the parent's Shadow program was
  // never asked for.
  EXPECT_EQ(child->getProgramLabelStateById(OvProgramLabelManager::cShadowLabelId, false)->getNbMetaPrograms(), 1u);
  EXPECT_EQ(parent->getProgramLabelStateById(OvProgramLabelManager::cShadowLabelId, false)->getNbMetaPrograms(), 0u);
  release(parent);
}

// A program without its fragment stage cannot be linked: it is reported once, and the
// quad is drawn without it.
// A program without a fragment stage cannot be linked yet: it draws nothing of its own and
// waits, without a report, for its stage.
TEST_F(OvShaderTest, AMissingFragmentProgramIsNotUsedAndWaitsSilently)
{
  mShader->setProgramAsString(eVertexProgram, cVertex, OvProgramLabelManager::cDefaultLabelName);
  mShader->setProgramActivation(OvFoundation::eEnabled);
  device().editProgramSection().setLabel(OvProgramLabelManager::cDefaultLabelName);
  mShader->disableMaterial();
  // A second frame shows that the unfinished program neither draws nor reports when it is met
  // again.
  for (int frame = 0; frame < 2; ++frame) {
    mShader->render(device());
    expectNear(drawQuad(), {255, 255, 255});
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
  GLint bound = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
  EXPECT_EQ(bound, 0);
}

TEST_F(OvShaderTest, TheFunctionsFollowTheirActivations)
{
  // The device's default is fixed to "off" first, so that blending seen later can come from the
  // shader alone, and handing the decision back has a known outcome.
  device().setDefaultBlendFunctionActivation(OvFoundation::eDisabled);
  // This one call touches two functions: it switches blending on with source alpha, and it stops
  // depth writing. Both are checked in GL below.
  mShader->setTranslucent(true);
  mShader->render(device());
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint source = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &source);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  GLboolean writes = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_EQ(writes, GL_FALSE);

  // Back to the device's decision: the values stay in the shader's objects.
  mShader->setTranslucent(false);
  mShader->render(device());
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(mShader->getBlendFunction().getSource(), OvBlendFunction::eSrcAlpha);
  EXPECT_EQ(mShader->getBlendFunctionActivation(), OvFoundation::eDefaultActivation);

  mShader->enableAlphaToCoverage();
  mShader->render(device());
  EXPECT_TRUE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
  mShader->disableAlphaToCoverage();
  mShader->render(device());
  EXPECT_FALSE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
}

// A shader drawn again with nothing changed in between finds its state set and sends nothing;
// whatever changed in between, on the device or in the shader and the objects it holds, is set
// again, so that the second quad shows what the shader asks for.
TEST_F(OvShaderTest, AShaderDrawnAgainSetsWhatChangedInBetween)
{
  // The objects given straight to the device keep a reference of the test's own until the end,
  // since the cases use them across several shaders.
  OvMaterial* red = OvMaterial::create();
  red->setEmissiveRGB(OvColor(1.0f, 0.0f, 0.0f, 1.0f));
  red->addReference();
  OvShader* other = OvShader::create();
  other->addReference();
  other->setMaterial(OvMaterial::create());
  other->editMaterial()->setEmissiveRGB(OvColor(1.0f, 0.0f, 0.0f, 1.0f));
  other->enableMaterial();
  OvTexture* pink = Testing::solidTexture(255, 128, 255);
  OvTexture* green = Testing::solidTexture(0, 255, 0);
  OvTextureUnitState* greenState = OvTextureUnitState::create();
  greenState->setTexture(green);
  greenState->addReference();
  // Both factors are zero, so any pixel drawn with this blend turns black.
  const OvBlendFunction zeroBlend(OvBlendFunction::eZero, OvBlendFunction::eZero, OvBlendFunction::eAdd);
  const OvColorFunction noChannel(0u);
  const OvDepthFunction noDepth(OvDepthFunction::eNever, true);
  // No alpha is greater than 1, so this test lets no fragment through.
  const OvAlphaFunction noAlpha(1.0f, OvAlphaFunction::eGreater);

  // The emissive colour (64, 128, 191) under the pink texture.
  const std::vector<int> base = {64, 64, 191};
  // A change made on the device must be undone by the next render, so those rows expect the base
  // colour. A change to the shader or its objects must show: with the green texture the emission
  // becomes 0, 128, 0. The functions capture locals of this test by reference and must not outlive
  // it.
  const struct
  {
    const char* change;
    std::function<void(OvShader&, OvTextureUnitState&)> apply;
    std::vector<int> expected;
  } cases[] = {
      {"nothing", [](OvShader&, OvTextureUnitState&) {}, base},
      {"another material on the device", [&](OvShader&, OvTextureUnitState&) { device().setMaterial(*red); }, base},
      {"the material off on the device", [&](OvShader&, OvTextureUnitState&) { device().disableMaterial(); }, base},
      {"the texture unit off on the device",
       [&](OvShader&, OvTextureUnitState&) { device().setTextureUnitEnabled(0, false); }, base},
      {"another texture on the unit",
       [&](OvShader&, OvTextureUnitState&) { device().setTextureUnitState(0, *greenState); }, base},
      {"texturing off on the device", [&](OvShader&, OvTextureUnitState&) { device().disableTexturing(); }, base},
      {"a blend to black on the device",
       [&](OvShader&, OvTextureUnitState&) {
         device().enableBlendFunction();
         device().setBlendFunction(zeroBlend);
       },
       base},
      {"no channel written on the device",
       [&](OvShader&, OvTextureUnitState&) {
         device().enableColorFunction();
         device().setColorFunction(noChannel);
       },
       base},
      {"no depth passing on the device",
       [&](OvShader&, OvTextureUnitState&) {
         device().enableDepthFunction();
         device().setDepthFunction(noDepth);
       },
       base},
      {"no alpha passing on the device",
       [&](OvShader&, OvTextureUnitState&) {
         device().enableAlphaFunction();
         device().setAlphaFunction(noAlpha);
       },
       base},
      {"another shader drawn", [&](OvShader&, OvTextureUnitState&) { other->render(device()); }, base},
      {"the shader's material recoloured",
       [](OvShader& shader, OvTextureUnitState&) {
         // The grey emission of 128 under the pink texture gives 128, 64, 128.
         shader.editMaterial()->setEmissiveRGB(OvColor(0.5f, 0.5f, 0.5f, 1.0f));
       },
       {128, 64, 128}},
      {"the shader's unit state given another texture",
       [&](OvShader&, OvTextureUnitState& state) { state.setTexture(green); },
       {0, 128, 0}},
      {"the shader's texturing off",
       [](OvShader& shader, OvTextureUnitState&) { shader.setTexturingActivation(OvFoundation::eDisabled); },
       {64, 128, 191}},
      {"the shader's blend to black on",
       [&](OvShader& shader, OvTextureUnitState&) {
         shader.setBlendFunction(zeroBlend);
         shader.enableBlendFunction();
       },
       {0, 0, 0}},
  };
  // Each case has a fresh shader, so changes to one do not reach the next. The device is not
  // reset: the first draw of a case must show the base colour in spite of what the case before
  // left behind.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.change);
    OvShader* shader = OvShader::create();
    shader->addReference();
    shader->setMaterial(emissiveMaterial());
    shader->enableMaterial();
    OvTextureUnitState* state = OvTextureUnitState::create();
    state->setTexture(pink);
    shader->insertTextureUnitState(state, 0);
    shader->setTexturingActivation(OvFoundation::eEnabled);
    device().editLightSection().enable();
    shader->render(device());
    expectNear(drawQuadInRun(), base);
    // The stamp is taken after a complete draw, so an equal value later means that the second
    // render and draw did not touch the device's state.
    const uint64_t stamp = device().getStateStamp();
    test.apply(*shader, *state);
    shader->render(device());
    expectNear(drawQuadInRun(), test.expected);
    // The row is found by its text, so this check silently stops running if that row is renamed.
    if (std::string(test.change) == "nothing") {
      EXPECT_EQ(device().getStateStamp(), stamp) << "the render found its state set";
    }
    release(shader);
  }
  // The device lets go of the functions and objects of the table before they end.
  mShader->render(device());
  device().setTextureUnitEnabled(0, false);
  OvMaterial* plain = emissiveMaterial();
  device().setMaterial(*plain);
  release(plain);
  release(other);
  release(greenState);
  release(red);
  release(pink);
  release(green);
  EXPECT_TRUE(mReports.take().empty());
}

// A shader that leaves its default activations to the device draws with the device's defaults,
// whatever the shader drawn before it switched on and set: blending, the alpha test, the depth
// test and writing mask, the polygon offset and the colour write mask all come back.
TEST_F(OvShaderTest, TheNextShaderFindsTheDefaultsAgain)
{
  OvShader* first = OvShader::create();
  first->addReference();
  // Each function is given values that differ from the defaults and is then enabled, as setting
  // the values alone leaves the activation as it was.
  first->setBlendFunction(OvBlendFunction(OvBlendFunction::eOne, OvBlendFunction::eOne, OvBlendFunction::eAdd));
  first->enableBlendFunction();
  // The square drawn at the end has an alpha of 0.5, which this test would reject, so a leftover
  // alpha test would leave its pixel black.
  first->setAlphaFunction(OvAlphaFunction(0.9f, OvAlphaFunction::eGreater));
  first->enableAlphaFunction();
  first->setDepthFunction(OvDepthFunction(OvDepthFunction::eAlways, false));
  first->enableDepthFunction();
  first->setOffsetFunction(OvOffsetFunction(OvOffsetFunction::ePolygonFill, 2.0f, 4.0f));
  first->enableOffsetFunction();
  first->setColorFunction(OvColorFunction(0x0F0F));
  first->enableColorFunction();
  first->render(device());
  // Makes sure that the first shader really changed GL; otherwise the checks after the second
  // render would prove nothing.
  ASSERT_TRUE(glIsEnabled(GL_BLEND));
  ASSERT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));

  // The fresh shader of the fixture defers everything to the device.
  mShader->render(device());
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint value = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LESS);
  GLboolean writes = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_EQ(writes, GL_TRUE);
  GLboolean mask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  for (unsigned c = 0; c < 4; ++c)
    EXPECT_EQ(mask[c], GL_TRUE) << "channel " << c;
  // The factors are checked as well as the switch: source one and destination zero must be back
  // even though blending is off.
  glGetIntegerv(GL_BLEND_SRC_RGB, &value);
  EXPECT_EQ(value, GL_ONE);
  glGetIntegerv(GL_BLEND_DST_RGB, &value);
  EXPECT_EQ(value, GL_ZERO);
  // A half-grey quad lands as it is: no blending onto the black clear, no alpha test, every
  // channel written.
  device().editMaterialSection().setEnabled(false);
  glDisable(GL_LIGHTING);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor4f(0.5f, 0.25f, 0.75f, 0.5f);
  glViewport(0, 0, 16, 16);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  OvGraphics::Testing::drawClipSpaceSquare();
  uint8_t rgba[4] = {0, 0, 0, 0};
  glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  expectNear({rgba[0], rgba[1], rgba[2]}, {128, 64, 191});
  release(first);
}

// Slot 0 holds the depth function, slot 1 the blend function and slot 2 the alpha function. A
// function of another class leaves the slot as it was, and an index past the slots is ignored and
// reads back as null.
TEST_F(OvShaderTest, FunctionsByIndexTakeOnlyTheirClass)
{
  OvAlphaFunction alpha;
  alpha.setReferenceValue(0.5f);
  OvDepthFunction depth(OvDepthFunction::eGreater, false);
  mShader->setFunction(0, &alpha);
  EXPECT_EQ(mShader->getDepthFunction().getFunction(), OvDepthFunction().getFunction());
  mShader->setFunction(0, &depth);
  EXPECT_EQ(mShader->getDepthFunction().getFunction(), OvDepthFunction::eGreater);
  mShader->setFunction(2, &alpha);
  EXPECT_FLOAT_EQ(mShader->getAlphaFunction().getReferenceValue(), 0.5f);
  mShader->setFunction(5, &depth);
  EXPECT_EQ(mShader->getFunction(5), nullptr);
  EXPECT_EQ(mShader->getFunction(1), &mShader->getBlendFunction());
}

// Every part of the state survives a file and a clone, alpha to coverage and a two-sided
// "DefaultActivation" included.
TEST_F(OvShaderTest, WritingReadingAndCloningKeepTheWholeState)
{
  // Most values chosen below differ from what a new shader holds, so a field lost on the way shows
  // up as a default.
  OvTexture* texture = Testing::solidTexture(1, 2, 3);
  OvTextureUnitState* state = OvTextureUnitState::create();
  state->setTexture(texture);
  state->setTextureSemantic(5);
  mShader->insertTextureUnitState(state, 0);
  mShader->setTexturingActivation(OvFoundation::eEnabled);
  mShader->setMaterial(emissiveMaterial());
  mShader->setMaterialActivation(OvFoundation::eDisabled);
  mShader->setMaterialColorTrackMode(OvMaterial::eDiffuse);
  mShader->setTranslucent(true);
  mShader->editAlphaFunction().setReferenceValue(0.25f);
  mShader->setAlphaFunctionActivation(OvFoundation::eEnabled);
  // Enabled, disabled and default activations all occur among the functions: alpha is enabled,
  // offset disabled, and colour is left untouched to check the default.
  mShader->setOffsetFunctionActivation(OvFoundation::eDisabled);
  mShader->enableAlphaToCoverage();
  mShader->setLightModelTwoSideActivation(OvFoundation::eDefaultActivation);
  ASSERT_TRUE(mShader->addProgramsAsString(cVertex, "void main() { gl_FragColor = vec4(1.0); }\n", "ShaderTestFile"));
  mShader->setProgramActivation(OvFoundation::eEnabled);
  // Nothing is rendered in this test, so the parameter set that render() would make is asked for
  // directly.
  mShader->generateAutoParameterSet(OvProgramLabelManager::get()->getId("ShaderTestFile"));

  // Compares values but demands distinct objects for the unit state, the material and the
  // parameter set, so that changing the copy cannot change its source. The ASSERTs leave the
  // lambda only; the test then goes on to release the copy.
  auto expectSame = [&](const OvShader& copy) {
    EXPECT_EQ(copy.getTexturingActivation(), OvFoundation::eEnabled);
    ASSERT_EQ(copy.getNbTextureUnitStates(), 1u);
    EXPECT_NE(copy.getTextureUnitState(0), state);
    EXPECT_EQ(copy.getTextureUnitState(0)->getTextureSemantic(), 5u);
    ASSERT_NE(copy.getMaterial(), nullptr);
    EXPECT_NE(copy.getMaterial(), mShader->getMaterial());
    EXPECT_FLOAT_EQ(copy.getMaterial()->getEmissive().getGreen(), 0.5f);
    EXPECT_EQ(copy.getMaterialActivation(), OvFoundation::eDisabled);
    EXPECT_EQ(copy.getMaterialColorTrackMode(), OvMaterial::eDiffuse);
    // These four lines check what setTranslucent(true) set: blending on with inverse source alpha
    // as destination, and a depth function that is active but does not write.
    EXPECT_EQ(copy.getBlendFunctionActivation(), OvFoundation::eEnabled);
    EXPECT_EQ(copy.getBlendFunction().getDestination(), OvBlendFunction::eInvSrcAlpha);
    EXPECT_EQ(copy.getDepthFunctionActivation(), OvFoundation::eEnabled);
    EXPECT_FALSE(copy.getDepthFunction().getWritingMask());
    EXPECT_EQ(copy.getAlphaFunctionActivation(), OvFoundation::eEnabled);
    EXPECT_FLOAT_EQ(copy.getAlphaFunction().getReferenceValue(), 0.25f);
    EXPECT_EQ(copy.getOffsetFunctionActivation(), OvFoundation::eDisabled);
    EXPECT_EQ(copy.getColorFunctionActivation(), OvFoundation::eDefaultActivation);
    EXPECT_EQ(copy.getAlphaToCoverageActivation(), OvFoundation::eEnabled);
    EXPECT_EQ(copy.getLightModelTwoSideActivation(), OvFoundation::eDefaultActivation);
    EXPECT_EQ(copy.getProgramActivation(), OvFoundation::eEnabled);
    ASSERT_NE(copy.getProgramState(), nullptr);
    EXPECT_EQ(copy.getProgramState()->getNbProgramLabelState(), 1u);
    ASSERT_EQ(copy.getNbAutoParameterSets(), 1u);
    EXPECT_NE(copy.getAutoParameterSet(0), mShader->getAutoParameterSet(0));
    EXPECT_EQ(copy.getAutoParameterSet(0)->getProgramLabelId(), OvProgramLabelManager::get()->getId("ShaderTestFile"));
  };

  {
    SCOPED_TRACE("clone");
    OvShader* copy = dynamic_cast<OvShader*>(mShader->clone());
    ASSERT_NE(copy, nullptr);
    copy->addReference();
    expectSame(*copy);
    // Program states are the exception to the deep copy: a clone uses the same object. This is
    // checked outside the shared comparison because it is said of the clone only.
    EXPECT_EQ(copy->getProgramState(), mShader->getProgramState()) << "the program state is shared";
    release(copy);
  }
  for (Encoding encoding : {Encoding::eText, Encoding::eBinary}) {
    SCOPED_TRACE(encoding == Encoding::eText ? "text" : "binary");
    const std::string bytes = save(*mShader, encoding);
    keepAsSeeds(bytes, encoding == Encoding::eText ? "shader.k3t" : "shader.k3b");
    const std::vector<OvObject*> objects = load(bytes, encoding);
    ASSERT_EQ(objects.size(), 1u);
    OvShader* read = OvShader::cast(objects[0]);
    ASSERT_NE(read, nullptr);
    read->addReference();
    expectSame(*read);
    release(read);
  }
  EXPECT_TRUE(mReports.take().empty());
  release(texture);
}

// The binary form names no fields: a shader that leaves alpha to coverage to the device still
// writes it there, so that its reader and the objects after it stay in step.
TEST_F(OvShaderTest, AShaderOfDefaultsReadsBackFromTheBinaryFormWithWhatFollowsIt)
{
  // The material serves as a marker behind the shader. If the reader stopped a few bytes too early
  // or too late, the second object would be missing or its green emission would not be 0.5.
  OvMaterial* material = emissiveMaterial();
  material->addReference();
  std::stringbuf buffer;
  {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.save("K3T_File_1.0", {mShader, material}));
  }
  const std::vector<OvObject*> objects = load(buffer.str(), Encoding::eBinary);
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
  ASSERT_EQ(objects.size(), 2u);
  OvShader* shader = OvShader::cast(objects[0]);
  OvMaterial* copy = OvMaterial::cast(objects[1]);
  ASSERT_NE(shader, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(shader->getAlphaToCoverageActivation(), OvFoundation::eDefaultActivation);
  EXPECT_FLOAT_EQ(copy->getEmissive().getGreen(), 0.5f);
  // These two were never referenced here, so destroy() is called directly and not through
  // release().
  shader->destroy();
  copy->destroy();
  release(material);
}

// Binary files written before the field was always stored end a shader of defaults before it:
// the reader stops at the shader's recorded size and the object after it reads whole.
TEST_F(OvShaderTest, AShaderOfTheOlderBinaryFormKeepsWhatFollowsIt)
{
  OvMaterial* material = emissiveMaterial();
  material->addReference();
  std::stringbuf buffer;
  {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.save("K3T_File_1.0", {mShader, material}));
  }
  // The shader's record: type name, version byte, then its 8-byte size counted from there.
  std::string bytes = buffer.str();
  // The terminating zero belongs to the search text, so a longer type name that merely begins the
  // same way does not match.
  const std::string name = std::string("OvShader") + '\0';
  const std::size_t at = bytes.find(name);
  ASSERT_NE(at, std::string::npos);
  // The extra 1 steps over the version byte. With the name and its zero taking 9 bytes, the size
  // field starts 10 bytes after the name.
  const std::size_t sizeAt = at + name.size() + 1;
  ASSERT_LE(sizeAt + 8, bytes.size());
  // The size is put together with its lowest byte first: 0x2C, 0x01 and six zeros give 300. The
  // cast to unsigned char keeps bytes of 0x80 and above from being sign-extended into the higher
  // ones.
  uint64_t size = 0;
  for (unsigned i = 0; i < 8; ++i)
    size |= uint64_t(static_cast<unsigned char>(bytes[sizeAt + i])) << (8 * i);
  // The size counts its own 8 bytes, so 12 is the least that still leaves the 4 bytes to be cut.
  // For sizeAt = 10 and a size of 300 the record ends at 310, bytes 306 to 309 go, and the new
  // size is 296.
  ASSERT_GE(size, 12u);
  ASSERT_LE(sizeAt + size, bytes.size());
  // Drop the trailing 4-byte alpha-to-coverage value and shorten the size to match.
  bytes.erase(sizeAt + size - 4, 4);
  // The size is lowered after the cut, which is located with the old value, and is then written
  // back in the same byte order.
  size -= 4;
  for (unsigned i = 0; i < 8; ++i)
    bytes[sizeAt + i] = static_cast<char>((size >> (8 * i)) & 0xFF);

  const std::vector<OvObject*> objects = load(bytes, Encoding::eBinary);
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
  ASSERT_EQ(objects.size(), 2u);
  OvShader* shader = OvShader::cast(objects[0]);
  OvMaterial* copy = OvMaterial::cast(objects[1]);
  ASSERT_NE(shader, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(shader->getAlphaToCoverageActivation(), OvFoundation::eDefaultActivation);
  EXPECT_FLOAT_EQ(copy->getEmissive().getGreen(), 0.5f);
  shader->destroy();
  copy->destroy();
  release(material);
}

// The older forms: before version 4 the parameter sets are not read, before version 3 the unit
// states get their channel by position and before version 5 the material its reflection
// factor from the states.
TEST_F(OvShaderTest, OlderFormsReadWhatTheyHeld)
{
  OvTextureUnitState* first = OvTextureUnitState::create();
  // Both states get channel 7, which matches neither position. A reader that assigns channels by
  // position therefore shows 1 for the second state, and one that reads the stored value shows 7.
  first->setTextureChannel(7);
  OvTextureUnitState* second = OvTextureUnitState::create();
  second->setTextureChannel(7);
  mShader->insertTextureUnitState(first, 0xFFFFFFFFu);
  mShader->insertTextureUnitState(second, 0xFFFFFFFFu);
  OvMaterial* material = emissiveMaterial();
  // A factor of 0.5 can be told from the 1.0 that the material ends up with when an older form is
  // read.
  material->setReflectionFactor(0.5f);
  mShader->setMaterial(material);
  mShader->setProgramActivation(OvFoundation::eDisabled);
  mShader->generateAutoParameterSet(OvProgramLabelManager::cDefaultLabelId);
  // The text is written once in the current form. Each row below relabels a copy of it with
  // another version number and leaves the rest of the content alone.
  const std::string current = save(*mShader, Encoding::eText);
  // Going down the rows each older version loses one thing more: the reflection factor at 4, the
  // parameter sets at 3, the stored channels at 2 and the program activation at 1.
  const struct
  {
    const char* version;
    unsigned sets;
    int secondChannel;
    float reflection;
    OvActivationState program;
  } rows[] = {{"5", 1, 7, 0.5f, OvFoundation::eDisabled},
              {"4", 1, 7, 1.0f, OvFoundation::eDisabled},
              {"3", 0, 7, 1.0f, OvFoundation::eDisabled},
              {"2", 0, 1, 1.0f, OvFoundation::eDisabled},
              {"1", 0, 1, 1.0f, OvFoundation::eDefaultActivation}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("version ") + row.version);
    std::string text = current;
    // In both tags the digit is the last character but one: for the opening tag of 12 characters
    // it is index 10. If a tag is not found, replace() throws, so these strings must follow the
    // shader's current version number.
    for (const std::string& from : {std::string("<OvShader.5 "), std::string("</OvShader.5>")})
      text.replace(text.find(from), from.size(), std::string(from).replace(from.size() - 2, 1, row.version));
    // The version stands a third time in the text, on a line of its own, and has to agree with the
    // tags.
    const std::string tag = "<OvShader>\n5\n";
    text.replace(text.find(tag), tag.size(), std::string("<OvShader>\n") + row.version + "\n");
    const std::vector<OvObject*> objects = load(text, Encoding::eText);
    // At least one and not exactly one, because the sets an older reader passes over turn up as
    // further roots. The shader comes first.
    ASSERT_GE(objects.size(), 1u);
    OvShader* read = OvShader::cast(objects[0]);
    ASSERT_NE(read, nullptr);
    read->addReference();
    // A form without parameter sets leaves the sets it does not read to the file's roots.
    for (size_t i = 1; i < objects.size(); ++i)
      objects[i]->destroy();
    EXPECT_EQ(read->getNbAutoParameterSets(), row.sets);
    ASSERT_EQ(read->getNbTextureUnitStates(), 2u);
    EXPECT_EQ(read->getTextureUnitState(1)->getTextureChannel(), row.secondChannel);
    ASSERT_NE(read->getMaterial(), nullptr);
    EXPECT_FLOAT_EQ(read->getMaterial()->getReflectionFactor(), row.reflection);
    EXPECT_EQ(read->getProgramActivation(), row.program);
    release(read);
  }
  // Whatever was reported while the older forms were read is dropped; this test judges the values
  // and not the reports.
  mReports.take();
}

TEST_F(OvShaderTest, TextureUnitStatesAndSetsKeepTheirIndices)
{
  OvTextureUnitState* a = OvTextureUnitState::create();
  OvTextureUnitState* b = OvTextureUnitState::create();
  OvTextureUnitState* c = OvTextureUnitState::create();
  // After these three calls the order is c, a, b: index 5 in a list of one appends b, and c at
  // index 0 pushes the other two back.
  EXPECT_TRUE(mShader->insertTextureUnitState(a, 0));
  EXPECT_TRUE(mShader->insertTextureUnitState(b, 5));
  EXPECT_TRUE(mShader->insertTextureUnitState(c, 0));
  EXPECT_EQ(mShader->getTextureUnitState(0), c);
  EXPECT_EQ(mShader->getTextureUnitState(2), b);
  EXPECT_EQ(mShader->getTextureUnitState(3), nullptr);
  // With false the state is handed back and not destroyed. It has no references left, so the test
  // has to destroy it itself.
  OvTextureUnitState* taken = mShader->removeTextureUnitState(1, false);
  EXPECT_EQ(taken, a);
  EXPECT_EQ(a->getNbReferences(), 0);
  a->destroy(true);
  // An index past the end removes nothing and returns null, so the two other states remain.
  EXPECT_EQ(mShader->removeTextureUnitState(7, true), nullptr);
  EXPECT_EQ(mShader->getNbTextureUnitStates(), 2u);

  EXPECT_FALSE(mShader->insertAutoParameterSet(nullptr, 0xFFFFFFFFu));
  OvAutoParameterSet* set = new OvAutoParameterSet;
  // Index 0 is refused even while the list is empty, yet the same set is accepted with the largest
  // index.
  EXPECT_FALSE(mShader->insertAutoParameterSet(set, 0));
  EXPECT_TRUE(mShader->insertAutoParameterSet(set, 0xFFFFFFFFu));
  // A set for this label is already held, so it is returned and no second one is made.
  EXPECT_EQ(mShader->generateAutoParameterSet(set->getProgramLabelId()), set);
  EXPECT_EQ(mShader->removeAutoParameterSet(0, false), set);
  set->destroy();
}

// Only the images the resource cache still has to load go to the sorter: a texture of
// images made in memory, a unit without texture and a null sorter give nothing.
TEST_F(OvShaderTest, OnlyImagesTheCacheHasNotUpdatedArePushedIntoTheSorter)
{
  OvTexture* inMemory = Testing::solidTexture(1, 2, 3);
  OvFoundation::OvURL url;
  // The path does not exist, yet the asynchronous texture still has an image with a loader, which
  // is just the state "still to be loaded" that the sorter looks for.
  url.fromLocalPath("/nonexistent/ov-shader-cache-sorter-test.k3b");
  OvTexture* pending = OvTexture::createAsync(url);
  ASSERT_NE(pending, nullptr);
  pending->addReference();
  const OvImage* image = pending->getImageSet(OvTexture::ePositiveX).getImage(0);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->getLoader(), nullptr);

  // One unit state for each case: images in memory, an image waiting, and no texture. The cast
  // gives the null the same type as its neighbours, which the braced list needs.
  for (OvTexture* texture : {inMemory, pending, static_cast<OvTexture*>(nullptr)}) {
    OvTextureUnitState* state = OvTextureUnitState::create();
    state->setTexture(texture);
    mShader->insertTextureUnitState(state, 0xFFFFFFFFu);
  }
  OvCacheSorter* sorter = new OvCacheSorter;
  sorter->addReference();
  // If the loader were already updated the sorter would rightly stay empty, so this separates a
  // matter of timing from a wrong result.
  ASSERT_FALSE(image->getLoader()->isUpdated()) << "queued, not loaded yet";
  mShader->pushImageInCacheSorter(sorter, 2.5);
  // Of the three units just the waiting image arrives, with the distance passed through unchanged.
  ASSERT_EQ(sorter->getResourceList().size(), 1u);
  EXPECT_EQ(sorter->getResourceList()[0].data, image);
  EXPECT_EQ(sorter->getResourceList()[0].distance, 2.5);
  mShader->pushImageInCacheSorter(nullptr, 1.0);
  // The queued load must have ended before its texture is released below. The reports dropped
  // after it may include the one for the missing file.
  OvResourceManager::get()->wait();
  sorter->removeReference();
  mReports.take();
  release(pending);
  release(inMemory);
  OvResourceManager::get()->cleanUp();
}

namespace {

// A shader that hides the first primitive of the geometries it adapts and refuses empty ones.
class OvHidingShader : public OvShader
{
public:
  static OvHidingShader* create() { return new OvHidingShader; }

protected:
  // The method is const and changes the geometry it is given, never the shader. Returning false
  // tells the caller that the geometry was refused.
  bool adaptGeometryVirtual(OvGeometry& geometry) const override
  {
    // This check must come first, as the first primitive is dereferenced right after it.
    if (geometry.getNbPrimitives() == 0)
      return false;
    geometry.setPrimitiveVisible(*geometry.getPrimitive(0), false);
    return true;
  }
};

} // namespace

TEST_F(OvShaderTest, AdaptingAGeometryIsLeftToTheDerivedShaders)
{
  OvGeometry* geometry = OvGeometry::create();
  geometry->addReference();
  OvGeometry* empty = OvGeometry::create();
  empty->addReference();
  OvPrimitive* primitive = OvPrimitive::create();
  geometry->insertPrimitive(primitive, 0);

  EXPECT_TRUE(mShader->adaptGeometry(*geometry)) << "the base shader changes nothing";
  EXPECT_TRUE(mShader->adaptGeometry(*empty));
  EXPECT_TRUE(geometry->isPrimitiveVisible(*primitive));

  OvHidingShader* hiding = OvHidingShader::create();
  hiding->addReference();
  // The calls go through a reference to the base class, so they show that the public
  // adaptGeometry() reaches the derived override.
  const OvShader& asShader = *hiding;
  EXPECT_TRUE(asShader.adaptGeometry(*geometry));
  EXPECT_FALSE(geometry->isPrimitiveVisible(*primitive));
  // The same geometry that the base shader accepted is refused here, so the override's result does
  // come back to the caller.
  EXPECT_FALSE(asShader.adaptGeometry(*empty));
  release(hiding);
  release(empty);
  release(geometry);
}

} // namespace OvShaderTestCases
