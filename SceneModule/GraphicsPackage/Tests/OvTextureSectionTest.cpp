/*
 * Drives the texture section of a small off-screen device and compares what it keeps on record
 * with what OpenGL reports. The tests mostly follow one path: a texture goes into a texture unit
 * state, the device applies that state to a unit, and the result is read back through GL queries,
 * texture images or drawn pixels. A call counter is put in where the point is what an apply leaves
 * out. The section remembers the active unit and what each unit has applied, so a test that
 * changes the active unit by a direct GL call has to call invalidateCache before relying on the
 * section again. Textures and states carry one reference taken by the test and given back through
 * release.
 */
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "MathPackage/OvQuat.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "OvClipSpaceReadBack.h"
#include "OvGLCallCounter.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvResourceManagerPool.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "StreamPackage/OvIOManager.h"

#include <epoxy/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTextureSectionTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

// A texture of one image whose bytes count up from `seed`, held with one reference.
OvTexture* makeTexture(const char* format, unsigned width, unsigned height, unsigned seed = 1)
{
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create(format), width, height, true);
  // The image set hands its images out as const, so the cast is what lets the test write the
  // texels in place.
  OvImage* image = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  unsigned char* data = image->editData();
  // The cast wraps the values modulo 256: with seed 1, byte 36 is 253 and byte 37 is 260 - 256 =
  // 4. Because 7 is odd, 256 bytes in a row are all different, so swapped components or shifted
  // lines show up in a comparison.
  for (uint32_t i = 0; i < image->getSize(); ++i)
    data[i] = static_cast<unsigned char>(seed + i * 7);
  texture->addReference();
  return texture;
}

// A white quad over the whole viewport, its texture coordinates from (0, 0) to (1, 1), drawn
// to the end.
void drawTexturedQuad()
{
  // White leaves a texel's colour as it is when the texture environment modulates the two, so the
  // pixels can be compared with the texels directly.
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
}

// Counterpart of one addReference made by a test: the reference is dropped first, and destruction
// is asked for afterwards. The caller must not dereference its pointer after this call.
void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

// Starts from -1 because OpenGL leaves the variable untouched when it rejects a query; a bad enum
// then reads as -1 and not as some leftover value. Texture names are compared after a cast to
// GLuint.
GLint integer(GLenum name)
{
  GLint value = -1;
  glGetIntegerv(name, &value);
  return value;
}

// Answers for the texture bound to `target` on the unit that is active at the time, so the caller
// must have the right unit active and the right texture bound before it asks.
GLint parameter(GLenum target, GLenum name)
{
  GLint value = -1;
  glGetTexParameteriv(target, name, &value);
  return value;
}

// Adds to the device fixture one state that the tests reuse for one texture after another, and a
// GL call counter that stays uninstalled until a test wants it. Both are cleaned up here, while a
// test releases the textures and extra states it makes.
class OvTextureSectionTest : public OvSmallDeviceTest<>
{
protected:
  void SetUp() override
  {
    // Returns at once when the base could not set up its device, because the lines below reach
    // into that device. The state pointer is then still null, which the teardown allows for.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mState = OvTextureUnitState::create();
    mState->addReference();
    // Several tests apply states to unit 1 as well as unit 0, so a section with a single unit
    // would make them meaningless.
    ASSERT_GT(section().getNbTextureUnits(), 1u);
  }
  void TearDown() override
  {
    // Runs for tests that never installed the counter and for those that already uninstalled it,
    // so a repeated call must be harmless. It comes first to keep the clean-up calls out of the
    // count.
    mCounter.uninstall();
    if (mState != nullptr)
      release(mState);
    // The device goes last: a dying state still has to leave the unit that holds it, and that unit
    // belongs to the device.
    OvSmallDeviceTest::TearDown();
  }
  OvTextureSection& section() { return device().editTextureSection(); }
  // Gives the state a 2 x 2 texture, held once (the caller releases it), and a generator of
  // the s and t coordinates in the given mode, switched on.
  OvTexture* generateCoordinates(OvTextureCoordinateGenerator::OvTexGenMode mode)
  {
    OvTexture* texture = makeTexture("R8G8B8A8", 2, 2);
    mState->setTexture(texture);
    OvTextureCoordinateGenerator& generator = mState->editTextureCoordinateGenerator();
    // Index 0 is s and index 1 is t. r and q are left alone, which lets a test check that their
    // generation stays off.
    for (unsigned c : {0u, 1u}) {
      generator.setMode(mode, c);
      generator.setCoordinateGenerationEnabled(true, c);
    }
    // The generator as a whole has a switch on the state, apart from the switch of each
    // coordinate; both levels are turned on here.
    mState->enableTextureCoordinateGenerator();
    return texture;
  }

  OvTextureUnitState* mState = nullptr;
  OvGLCallCounter mCounter;
};

// Applies one state to unit 1 and follows it to three places: the GL context, the texture's own
// bookkeeping and the section's count of enabled units. Unit 1 is used so that a state landing on
// the default unit 0 would be noticed.
TEST_F(OvTextureSectionTest, ABoundTextureReadsBackAsTheStateSays)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 4, 4);
  // The values picked here for wraps and filters differ from OpenGL's defaults (repeat, a
  // mipmapping minify filter, linear magnify), so a parameter that was not sent cannot pass for
  // one that was.
  texture->setWrapS(OvTexture::eClampEdge);
  texture->setWrapT(OvTexture::eMirrorOnce);
  texture->setMinifyFilter(OvTexture::eMinNearest);
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  mState->setTexture(texture);
  device().setTextureUnitEnabled(1, true);
  device().setTextureUnitState(1, *mState);

  ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  // The apply leaves its unit active, and the queries that follow rely on this: they read unit 1
  // without activating it themselves.
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
  EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), texture->getDeviceObject());
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
  EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  // A single image sends its own maximum level.
  EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), GLint(texture->getMaximumLevel()));
  // 4 x 4 texels of 4 bytes each make 64 bytes.
  EXPECT_EQ(texture->getDeviceObjectSize(), 64u);
  // The upload clears both marks. If either stayed set, the next apply of the same state would
  // have something to send again.
  EXPECT_FALSE(texture->isParameterModified());
  EXPECT_FALSE(texture->isDataModified());
  EXPECT_EQ(section().getNbEnabledTextureUnits(), 1u);
  // Unit 0 kept nothing enabled.
  glActiveTexture(GL_TEXTURE0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  // The direct glActiveTexture call went past the section, whose record still names unit 1.
  // Forgetting that record makes the next activation really reach OpenGL.
  section().invalidateCache();
  release(texture);
}

// A unit is counted once however often it is switched on, and the texturing default keeps
// its value when asked for "DefaultActivation".
TEST_F(OvTextureSectionTest, UnitsAreCountedOnceAndTheTexturingDefaultIgnoresDefaultActivation)
{
  // Counts are compared with the starting value, so the test does not depend on how many units a
  // new device has enabled.
  const unsigned before = device().getNbEnabledTextureUnits();
  device().enableTextureUnit(1);
  device().enableTextureUnit(1);
  EXPECT_EQ(device().getNbEnabledTextureUnits(), before + 1u);
  EXPECT_TRUE(device().isTextureUnitEnabled(1));
  device().disableTextureUnit(1);
  // The second disable must not count down again; if it did, the count would end one below
  // `before`.
  device().disableTextureUnit(1);
  EXPECT_EQ(device().getNbEnabledTextureUnits(), before);
  EXPECT_FALSE(device().isTextureUnitEnabled(1));

  // Sets a definite value first, so that the next call, which must be ignored, has something it
  // could wrongly overwrite.
  device().setDefaultTexturingActivation(OvFoundation::eDisabled);
  device().setDefaultTexturingActivation(OvFoundation::eDefaultActivation);
  EXPECT_EQ(device().getDefaultTexturingActivation(), OvFoundation::eDisabled);
  device().setDefaultTexturingActivation(OvFoundation::eEnabled);
  EXPECT_EQ(device().getDefaultTexturingActivation(), OvFoundation::eEnabled);
}

// Texturing switched off takes down every unit it counts as enabled, in OpenGL as well; with
// none left, switching it off again sends nothing.
TEST_F(OvTextureSectionTest, TexturingOffDisablesEveryEnabledUnitAndThenSendsNothing)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 2, 2);
  mState->setTexture(texture);
  section().enable();
  // Both units share one state and one texture. Each still has to be switched off by itself, since
  // the enable flag of a texture target belongs to the unit in OpenGL.
  for (unsigned unit : {0u, 1u}) {
    device().setTextureUnitEnabled(unit, true);
    device().setTextureUnitState(unit, *mState);
  }
  ASSERT_EQ(section().getNbEnabledTextureUnits(), 2u);
  section().setEnabled(false);
  EXPECT_EQ(section().getNbEnabledTextureUnits(), 0u);
  for (unsigned unit : {0u, 1u}) {
    EXPECT_FALSE(device().isTextureUnitEnabled(unit)) << "unit " << unit;
    glActiveTexture(GL_TEXTURE0 + unit);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit;
  }
  // The loop above moved the active unit with direct GL calls, so the section's record is dropped
  // before it is used again.
  section().invalidateCache();
  section().enable();
  // Installed after enable(), so that only the second switch-off is counted. The flag must still
  // turn to false although no call is sent.
  mCounter.install();
  section().setEnabled(false);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 0u);
  EXPECT_FALSE(section().isEnabled());
  release(texture);
}

// Walks one unit through four applies: the first uploads, the second finds nothing changed, the
// third carries a changed parameter, and the fourth finds nothing again. The counter is reset
// between them so that each expectation covers a single apply.
TEST_F(OvTextureSectionTest, ASecondApplyOfTheSameStateSendsNothing)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 2, 2);
  mState->setTexture(texture);
  // Gives the unit a texture matrix to load, which makes it visible below whether an apply went
  // through or was stopped early.
  mState->enableTextureTransformer();
  device().setTextureUnitEnabled(0, true);
  device().setTextureUnitState(0, *mState);
  mCounter.install();
  device().setTextureUnitState(0, *mState);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 0u);

  // A parameter change sends the parameters again, not the images, and keeps the binding.
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  // Reset after the setter and before the apply, so that the counts belong to the apply alone.
  OvGLCallCounter::reset();
  device().setTextureUnitState(0, *mState);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glTexImage2D"), 0u);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glBindTexture"), 0u);
  EXPECT_GT(OvGLCallCounter::getNbCalls("glTexParameteri"), 0u);
  // The enabled transformer is loaded again on every apply that gets through.
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glLoadMatrixf"), 1u);
  EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  // The query above went to OpenGL while the counter was installed. Resetting here keeps the last
  // check strictly about the repeated apply.
  OvGLCallCounter::reset();
  device().setTextureUnitState(0, *mState);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 0u);
  release(texture);
}

// The last unit of the board has no fixed-function stage and no coordinate set: a reset sends
// it nothing but the binding of its state, which it holds again afterwards with records that
// let an unchanged state through without a call and a changed blender through again.
TEST_F(OvTextureSectionTest, AUnitWithoutAFixedStageResetsWithoutCallsAndKeepsItsState)
{
  const OvGraphicsDeviceCapabilities& capabilities = device().getBoard()->getCapabilities();
  // The highest index is the one most likely to lie beyond the fixed stages. With 8 stages, 8
  // coordinate sets and 16 units, for example, it is 15 and the test runs; with 8 units it is 7
  // and the test is skipped.
  const unsigned last = section().getNbTextureUnits() - 1;
  if (last < capabilities.getNbFixedTextureUnits() || last < capabilities.getNbTextureCoords())
    GTEST_SKIP() << "every unit of this board has a fixed-function stage";
  OvTexture* texture = makeTexture("R8G8B8A8", 2, 2);
  mState->setTexture(texture);
  mState->enableTextureBlender();
  // A blender that differs from the one set later, so that the second apply really carries a
  // change.
  mState->editTextureBlender().setColorOperation(OvTextureBlender::eAdd);
  device().setTextureUnitEnabled(last, true);
  device().setTextureUnitState(last, *mState);
  OvAPITextureUnit& unit = section().editTextureUnit(last);
  // Taken before the reset, which switches the unit off and so must lower the section's count by
  // exactly one.
  const unsigned enabled = section().getNbEnabledTextureUnits();

  mCounter.install();
  unit.synchronizeState();
  for (const char* call : {"glEnable", "glDisable", "glTexEnvi", "glTexEnvfv", "glLoadIdentity", "glMatrixMode"}) {
    SCOPED_TRACE(call);
    EXPECT_EQ(OvGLCallCounter::getNbCalls(call), 0u);
  }
  // The reset drops the enabling but not the state: the unit reports itself disabled, with -1 for
  // no enabled target, while it still holds the same state and the texture is still bound in
  // OpenGL.
  EXPECT_EQ(unit.getState(), mState);
  EXPECT_FALSE(unit.isEnabled());
  EXPECT_EQ(unit.getEnabledTarget(), -1);
  EXPECT_EQ(section().getNbEnabledTextureUnits(), enabled - 1);
  glActiveTexture(GLenum(GL_TEXTURE0 + last));
  EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), texture->getDeviceObject());
  section().invalidateCache();

  OvGLCallCounter::reset();
  // The section has just been told to forget the active unit, so activating any unit would send a
  // call. A count of zero therefore means that the apply stops before it activates the unit.
  device().setTextureUnitState(last, *mState);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 0u);
  // A changed blender goes through again (it sends nothing on this unit, the binding stays).
  mState->editTextureBlender().setColorOperation(OvTextureBlender::eModulate);
  device().setTextureUnitState(last, *mState);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glTexEnvi"), 0u);
  EXPECT_EQ(unit.getState(), mState);
  mCounter.uninstall();
  // Puts the section and OpenGL back in step while the texture is still alive; the release
  // follows.
  section().synchronizeState();
  release(texture);
}

// A unit's generator after either reset: the frame's synchronisation (which takes the unit's
// state again at once), or a state without a generator (which switches it off). Either way
// the generator is back in the context, switches and mode alike, when its state is set again.
TEST_F(OvTextureSectionTest, AGeneratorComesBackAfterEitherReset)
{
  OvTexture* texture = generateCoordinates(OvTextureCoordinateGenerator::eObjectLinear);
  // Shares the texture with the other state, so that the generator is the only thing that differs
  // between the two.
  OvTextureUnitState* plain = OvTextureUnitState::create();
  plain->addReference();
  plain->setTexture(texture);
  plain->disableTextureCoordinateGenerator();
  // Makes unit 0 active by a direct call before it asks, because the generation switches belong to
  // the unit. This is why invalidateCache is called before the state is set again below.
  auto generated = [](GLenum coordinate) {
    glActiveTexture(GL_TEXTURE0);
    return glIsEnabled(coordinate) == GL_TRUE;
  };
  for (bool frame : {true, false}) {
    SCOPED_TRACE(frame ? "the frame's reset" : "a state without a generator");
    device().setTextureUnitEnabled(0, true);
    device().setTextureUnitState(0, *mState);
    ASSERT_TRUE(generated(GL_TEXTURE_GEN_S) && generated(GL_TEXTURE_GEN_T));
    if (frame) {
      section().synchronizeState();
      // The synchronisation leaves the units disabled, so the unit is enabled again here. The
      // state is deliberately not set again: the generator must be back from the synchronisation
      // alone.
      device().setTextureUnitEnabled(0, true);
      EXPECT_TRUE(generated(GL_TEXTURE_GEN_S) && generated(GL_TEXTURE_GEN_T)) << "after the reset";
    } else {
      device().setTextureUnitState(0, *plain);
      EXPECT_FALSE(generated(GL_TEXTURE_GEN_S) || generated(GL_TEXTURE_GEN_T)) << "after the reset";
    }
    section().invalidateCache();
    device().setTextureUnitState(0, *mState);
    EXPECT_TRUE(generated(GL_TEXTURE_GEN_S) && generated(GL_TEXTURE_GEN_T)) << "set again";
    // This query runs after unit 0 was made active and also leaves it active, which the mode query
    // that follows depends on.
    EXPECT_FALSE(generated(GL_TEXTURE_GEN_R) || generated(GL_TEXTURE_GEN_Q));
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_OBJECT_LINEAR);
  }
  // Resets the units once more before the extra state and the shared texture are released.
  section().synchronizeState();
  release(plain);
  release(texture);
}

// Eye planes are planes of the world: they reach the unit under the viewpoint's view matrix,
// whatever model transform the device holds when the unit's state is applied, and the device's
// model-view matrix is left as it was. Under the viewpoint at (1, 2, 5) the world planes
// s = x and t = y + 2 read back in eye space as x + 1 and y + 4.
TEST_F(OvTextureSectionTest, EyePlanesAreGivenInTheWorldWhateverTheModelTransform)
{
  OvTexture* texture = generateCoordinates(OvTextureCoordinateGenerator::eEyeLinear);
  OvTextureCoordinateGenerator& generator = mState->editTextureCoordinateGenerator();
  OvFoundation::OvPlane<float> s, t;
  // Each plane is written as its four terms a, b, c, d for ax + by + cz + d, so the second one is
  // y + 2.
  const float sTerms[4] = {1, 0, 0, 0}, tTerms[4] = {0, 1, 0, 2};
  for (unsigned j = 0; j < 4; ++j) {
    s[j] = sTerms[j];
    t[j] = tTerms[j];
  }
  generator.setPlane(s, 0);
  generator.setPlane(t, 1);
  OvFoundation::OvMat4<double> place;
  // OpenGL multiplies an eye plane by the inverse of the model-view matrix current at the call.
  // For a viewpoint that only moves, that inverse adds the viewpoint's position to the constant
  // term: for s, 0 + 1 = 1, and for t, 2 + 2 = 4.
  place.setTranslation(OvFoundation::OvVec3<double>(1, 2, 5));
  // A viewpoint of its own for each case, all alive to the end: each case sends its planes.
  std::vector<OvViewpoint*> viewpoints;
  // One model transform to have in place while the planes are sent. The expected planes are the
  // same for all cases, since none of these transforms may take part.
  struct Case
  {
    const char* name;
    OvFoundation::OvVec3<double> translation;
    double turn; // about Z
  };
  // The second case would give the constants -2 and 5 if the model were taken in: the viewpoint's
  // position less the model's is (-2, 3, 5), which adds -2 to 0 and 3 to 2. The third case would
  // change the x and y factors too.
  const Case cases[] = {
      {"no model transform", {0, 0, 0}, 0}, {"a moved model", {3, -1, 0}, 0}, {"a turned model", {0, 0, 0}, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvTransform* transform = OvTransform::create();
    transform->addReference();
    OvFoundation::OvMat4<double> model;
    model.setTranslationRotation(c.translation,
                                 OvFoundation::OvQuat<double>(OvFoundation::OvVec3<double>(0, 0, 1), c.turn));
    transform->setMatrix(model);
    OvViewpoint* viewpoint = OvViewpoint::create();
    viewpoint->addReference();
    viewpoint->setMatrix(place);
    viewpoints.push_back(viewpoint);
    // Viewpoint and transform are both set before the unit's state is applied, so the device holds
    // a combined model-view matrix at the moment the planes go out.
    device().setViewpoint(*viewpoint);
    device().editTransformSection().setTransform(*transform);
    // The previous case made unit 0 active by a direct call, so the section's record is dropped
    // before it is asked to work on that unit.
    section().invalidateCache();
    device().setTextureUnitEnabled(0, true);
    device().setTextureUnitState(0, *mState);
    glActiveTexture(GL_TEXTURE0);
    GLfloat eyeS[4] = {0, 0, 0, 0}, eyeT[4] = {0, 0, 0, 0};
    glGetTexGenfv(GL_S, GL_EYE_PLANE, eyeS);
    glGetTexGenfv(GL_T, GL_EYE_PLANE, eyeT);
    const GLfloat expectedS[4] = {1, 0, 0, 1}, expectedT[4] = {0, 1, 0, 4};
    for (unsigned j = 0; j < 4; ++j) {
      EXPECT_NEAR(eyeS[j], expectedS[j], 1e-5) << "s term " << j;
      EXPECT_NEAR(eyeT[j], expectedT[j], 1e-5) << "t term " << j;
    }
    // Sending the planes under the view matrix means loading another matrix for a while. The
    // comparison with the matrix held by the transform section shows that the device's own one was
    // put back afterwards.
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    const float* held = device().getTransformSection().getModelViewMatrix().getValue();
    for (unsigned j = 0; j < 16; ++j)
      EXPECT_NEAR(modelView[j], held[j], 1e-5) << "model-view element " << j;
    // The unit is switched off and the section synchronised before the transform goes, so the next
    // case starts from a reset unit.
    device().setTextureUnitEnabled(0, false);
    section().synchronizeState();
    release(transform);
  }
  for (OvViewpoint* viewpoint : viewpoints)
    release(viewpoint);
  release(texture);
}

// A unit remembers which viewpoint its eye planes were sent under and skips them while that stays
// the same. The memory is an address, so it must be dropped when the viewpoint is removed; this
// test uses one object twice to imitate a new viewpoint at an old address.
TEST_F(OvTextureSectionTest, AUnitFollowingAViewpointForgetsItWhenTheViewpointGoes)
{
  OvTexture* texture = generateCoordinates(OvTextureCoordinateGenerator::eEyeLinear);
  OvViewpoint* viewpoint = OvViewpoint::create();
  viewpoint->addReference();
  device().setViewpoint(*viewpoint);
  device().setTextureUnitEnabled(0, true);
  device().setTextureUnitState(0, *mState);
  // Installed after the first apply, which had to send the planes. The repeat with an unchanged
  // viewpoint must send none.
  mCounter.install();
  device().setTextureUnitState(0, *mState);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glTexGenfv"), 0u) << "same state, same viewpoint";

  // The viewpoint's removal reaches the texture units that followed it: none keeps its address,
  // so that another viewpoint made at the same place is never taken for it.
  OvTransformSection::removeViewpointObject(*viewpoint, &device());
  // The return value tells whether the unit was following this viewpoint. False on this second
  // removal shows that the first one, made through the transform section, had already reached the
  // unit.
  EXPECT_FALSE(section().editTextureUnit(0).removeViewpointObject(*viewpoint)) << "already forgotten";
  device().setViewpoint(*viewpoint);
  OvGLCallCounter::reset();
  device().setTextureUnitState(0, *mState);
  // Two calls, one for the s plane and one for the t plane. A unit that had kept the address would
  // take the viewpoint for the same one and send none.
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glTexGenfv"), 2u) << "the eye planes are sent again";
  mCounter.uninstall();
  release(viewpoint);
  release(texture);
}

// The section filters repeated activations through its record. Two requests for unit 2 send one
// call; after the record is dropped, the same request sends a second one although OpenGL already
// had unit 2 active.
TEST_F(OvTextureSectionTest, TheActiveUnitIsSentOnlyOnAChange)
{
  mCounter.install();
  section().activateAPITextureUnit(2);
  section().activateAPITextureUnit(2);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glActiveTexture"), 1u);
  section().invalidateCache();
  section().activateAPITextureUnit(2);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glActiveTexture"), 2u);
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
  mCounter.uninstall();
  // Synchronising also brings the active unit back to 0, both for later users and as the state the
  // record starts from.
  section().synchronizeState();
  EXPECT_EQ(section().getActiveAPITextureUnit(), 0u);
}

// One upload to check: the image's format name and sides, and the GL format and type in which
// glGetTexImage must hand the pixels back so that they match the image's own memory layout.
struct OvUploadRow
{
  const char* format;
  unsigned width;
  unsigned height;
  GLenum glFormat;
  GLenum glType;
};

// Reuses the device, section and state of the base fixture and runs the test once for each row.
class OvTextureUploadTest : public OvTextureSectionTest, public ::testing::WithParamInterface<OvUploadRow>
{
};

// The pixels read back from the device equal the image's, line by line, for widths whose
// lines are not a multiple of four bytes as well.
TEST_P(OvTextureUploadTest, TheImageReadsBackByteForByte)
{
  const OvUploadRow& row = GetParam();
  OvTexture* texture = makeTexture(row.format, row.width, row.height, 3);
  mState->setTexture(texture);
  // The unit is not enabled here. Applying the state is enough to create and fill the device
  // texture; enabling only matters for drawing.
  device().setTextureUnitState(0, *mState);
  ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  const OvImage& image = *texture->getImageSet(OvTexture::ePositiveX).getImage(0);
  // The block size is given in bits: R5G6B5 has 16, which makes 2 bytes for a pixel.
  const unsigned pixelBytes = image.getPixelFormat().getBlockSize() / 8;
  glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
  // Makes OpenGL write the lines without gaps. Three R8G8B8 pixels take 9 bytes, and the default
  // alignment of 4 would pad each line to 12 and shift the lines after it.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The 16 extra bytes hold a known value to notice writing past the end: a 3 x 3 R8G8B8 image
  // fills 27 bytes of a 43 byte buffer.
  std::vector<unsigned char> read(row.width * row.height * pixelBytes + 16, 0xAB);
  glGetTexImage(GL_TEXTURE_2D, 0, row.glFormat, row.glType, read.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  for (unsigned y = 0; y < row.height; ++y) {
    SCOPED_TRACE("line " + std::to_string(y));
    // The image's lines start at multiples of its own line size, which may be larger than the
    // pixels need, while the read lines are tight. Hence each side has its own step and just the
    // pixel bytes are compared.
    const unsigned char* line = image.getData() + y * image.getLineSizeInBytes();
    EXPECT_EQ(std::vector<unsigned char>(line, line + row.width * pixelBytes),
              std::vector<unsigned char>(read.begin() + y * row.width * pixelBytes,
                                         read.begin() + (y + 1) * row.width * pixelBytes));
  }
  // Nothing was written past the pixels.
  EXPECT_EQ(read.back(), 0xAB);
  release(texture);
}

// Widths are mostly odd so that 1, 2 and 3 byte pixels give lines that do not end on four bytes.
// R5G6B5 is read as a reversed type because its first named component, red, sits in the lowest
// bits.
INSTANTIATE_TEST_SUITE_P(Formats, OvTextureUploadTest,
                         ::testing::Values(OvUploadRow{"R8G8B8A8", 3, 2, GL_RGBA, GL_UNSIGNED_BYTE},
                                           OvUploadRow{"B8G8R8A8", 2, 3, GL_BGRA, GL_UNSIGNED_BYTE},
                                           OvUploadRow{"R8G8B8", 3, 3, GL_RGB, GL_UNSIGNED_BYTE},
                                           OvUploadRow{"B8G8R8", 5, 2, GL_BGR, GL_UNSIGNED_BYTE},
                                           OvUploadRow{"L8", 3, 5, GL_LUMINANCE, GL_UNSIGNED_BYTE},
                                           OvUploadRow{"A8", 7, 1, GL_ALPHA, GL_UNSIGNED_BYTE},
                                           OvUploadRow{"R8G8B8A8", 1, 1, GL_RGBA, GL_UNSIGNED_BYTE},
                                           OvUploadRow{"L8A8", 3, 3, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
                                           OvUploadRow{"R5G6B5", 3, 3, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV},
                                           OvUploadRow{"L16", 3, 2, GL_LUMINANCE, GL_UNSIGNED_SHORT},
                                           OvUploadRow{"RGBA16", 3, 1, GL_RGBA, GL_UNSIGNED_SHORT}),
                         [](const ::testing::TestParamInfo<OvUploadRow>& info) {
                           // Builds names such as R8G8B8A8_3x2. The sides are needed because a
                           // format can appear twice with different sizes and the names within a
                           // suite must be unique.
                           return std::string(info.param.format) + "_" + std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// Checks the whole way from image memory to the screen. With nearest filtering each of the four
// texels covers a 4 x 4 block of the canvas, so one pixel well inside each block is enough.
TEST_F(OvTextureSectionTest, ATexturedQuadShowsTheTexelColours)
{
  // 2 x 2 texels, nearest filtering, drawn over the whole 8 x 8 canvas.
  OvTexture* texture = makeTexture("R8G8B8A8", 2, 2);
  OvImage* image = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 200, 100, 50, 255};
  // Copied line by line, 8 bytes for two texels, because the image's lines may be further apart
  // than that.
  for (unsigned y = 0; y < 2; ++y)
    std::copy(texels + y * 8, texels + y * 8 + 8, image->editData() + y * image->getLineSizeInBytes());
  texture->setMinifyFilter(OvTexture::eMinNearest);
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  mState->setTexture(texture);
  device().enableTexturing();
  device().setTextureUnitEnabled(0, true);
  device().setTextureUnitState(0, *mState);

  drawInClipSpace(8, 8);
  drawTexturedQuad();
  unsigned char pixels[8 * 8 * 4];
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The first image line belongs to t = 0 and so to the bottom of the canvas. The probe at (6, 1)
  // has its centre at s = 6.5 / 8 = 0.8125, in the right half, and so shows texel 1; its bytes
  // start at (1 x 8 + 6) x 4 = 56.
  const struct
  {
    unsigned x, y, texel;
  } probes[] = {{1, 1, 0}, {6, 1, 1}, {1, 6, 2}, {6, 6, 3}};
  for (const auto& probe : probes) {
    SCOPED_TRACE("texel " + std::to_string(probe.texel));
    // Allows one step of difference for the rounding between texel, colour buffer and read back.
    for (unsigned c = 0; c < 4; ++c)
      EXPECT_LE(std::abs(int(pixels[(probe.y * 8 + probe.x) * 4 + c]) - int(texels[probe.texel * 4 + c])), 1);
  }
  release(texture);
}

// Texels of each pixel layout, their components packed as the pixel format lays them out
// (in the order of its name, least significant bit first), show their colour when drawn.
TEST_F(OvTextureSectionTest, ATexelOfEachLayoutShowsItsColour)
{
  const char* const formats[] = {"R8G8B8A8", "B8G8R8A8", "A8R8G8B8", "A8B8G8R8",    "R8G8B8",
                                 "B8G8R8",   "R5G6B5",   "B5G6R5",   "R4G4B4A4",    "B4G4R4A4",
                                 "A4R4G4B4", "A4B4G4R4", "R5G5B5A1", "B5G5R5A1",    "A1R5G5B5",
                                 "A1B5G5R5", "R3G3B2",   "B2G3R3",   "R10G10B10A2", "A2B10G10R10"};
  // Red at its largest, green at half, blue at none, alpha at its largest.
  const double wanted[4] = {1.0, 0.5, 0.0, 1.0};
  drawInClipSpace(8, 8);
  // Uploaded as it is, and through the mipmap chain that the GLU builds from it.
  for (const OvTexture::OvMinifyFilter filter : {OvTexture::eMinNearest, OvTexture::eMinNearestMipmapNearest})
    for (const char* name : formats) {
      SCOPED_TRACE(name);
      SCOPED_TRACE(filter == OvTexture::eMinNearest ? "one level" : "mipmaps");
      OvPixelFormat* format = OvPixelFormat::create(name);
      ASSERT_NE(format, nullptr);
      OvTexture* texture = makeTexture(name, 2, 2);
      OvImage* image = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
      std::vector<unsigned int> values(format->getNbComponents());
      // Starts with an opaque alpha because a format without an alpha component is sampled as
      // fully opaque. The loop overwrites the entries of the components the format does have.
      std::vector<int> expected = {0, 0, 0, 255};
      for (unsigned c = 0; c < format->getNbComponents(); ++c) {
        // The expected colour is computed from the rounded stored value. With 8 bits green is 128
        // and reads 128; with 5 bits the largest value is 31, half of it rounds to 16, and 16 x
        // 255 / 31 reads as 132; with 6 bits it is 32 of 63, which reads as 130.
        const unsigned max = (1u << format->getComponentSize(c)) - 1u;
        const unsigned type = unsigned(format->getComponentType(c));
        values[c] = unsigned(wanted[type] * max + 0.5);
        expected[type] = int(values[c] * 255.0 / max + 0.5);
      }
      // All pixels get the same value, so the levels averaged from them keep that colour and one
      // expectation covers both filters.
      for (uint64_t i = 0; i < image->getNbPixels(); ++i)
        image->setUnpackedPixel(i, values.data());
      texture->setMinifyFilter(filter);
      texture->setMagnifyFilter(OvTexture::eMagNearest);
      mState->setTexture(texture);
      device().enableTexturing();
      device().setTextureUnitEnabled(0, true);
      device().setTextureUnitState(0, *mState);
      // Clears to zero alpha, so a quad that was not drawn is told apart from one whose colour
      // happens to be dark.
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      drawTexturedQuad();
      unsigned char pixel[4] = {0, 0, 0, 0};
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
      for (unsigned c = 0; c < 4; ++c)
        EXPECT_LE(std::abs(int(pixel[c]) - expected[c]), 2) << "component " << c << " read " << int(pixel[c]);
      // The texture is taken off the state and the unit before it is released, so that the next
      // pass of the loop starts with neither pointing to it.
      mState->setTexture(nullptr);
      device().setTextureUnitState(0, *mState);
      release(texture);
    }
}

// Each face of a cube texture reaches the device face of its name, with its own texels.
TEST_F(OvTextureSectionTest, EachCubeFaceReachesItsDeviceFace)
{
  OvCubeTexture* cube = OvCubeTexture::create(*OvPixelFormat::create("R8G8B8A8"), 2, 2);
  ASSERT_NE(cube, nullptr);
  cube->addReference();
  for (unsigned face = 0; face < OvTexture::eNbTextureFaces; ++face) {
    OvImage* image = const_cast<OvImage*>(cube->getImageSet(static_cast<OvTexture::OvTextureFace>(face)).getImage(0));
    ASSERT_NE(image, nullptr);
    // A face has 2 x 2 x 4 = 16 bytes, so face 0 holds 0 to 15, face 1 holds 40 to 55 and face 5
    // holds 200 to 215. The ranges do not overlap and stay below 256, which makes a swapped face
    // unmistakable.
    for (uint64_t i = 0; i < image->getSize(); ++i)
      image->editData()[i] = static_cast<unsigned char>(face * 40 + i);
  }
  cube->setMinifyFilter(OvTexture::eMinNearest);
  mState->setTexture(cube);
  device().setTextureUnitState(0, *mState);
  ASSERT_NE(cube->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube->getDeviceObject());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (unsigned face = 0; face < OvTexture::eNbTextureFaces; ++face) {
    SCOPED_TRACE(face);
    const OvImage& image = *cube->getImageSet(static_cast<OvTexture::OvTextureFace>(face)).getImage(0);
    std::vector<unsigned char> read(image.getSize(), 0);
    // The GL names of the six faces are consecutive, so adding the face number works as long as
    // OvTextureFace counts in the same order, starting at positive x.
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    EXPECT_EQ(read, std::vector<unsigned char>(image.getData(), image.getData() + image.getSize()));
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  mState->setTexture(nullptr);
  device().setTextureUnitState(0, *mState);
  release(cube);
}

// Under the shared memory policy the pixels leave the image once the device holds them; the
// device texels stay, also through a later change that leaves nothing to upload.
TEST_F(OvTextureSectionTest, ASharedTextureReleasesItsPixelsOnceTheDeviceHoldsThem)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 3, 2, 5);
  // Set before the first apply, because it is the upload that decides whether the pixels are let
  // go.
  texture->setMemoryPolicy(eShared);
  const OvImage& image = *texture->getImageSet(OvTexture::ePositiveX).getImage(0);
  // Copied now because the image returns a null pointer once the upload is done, leaving nothing
  // to compare with.
  const std::vector<unsigned char> texels(image.getData(), image.getData() + image.getSize());
  mState->setTexture(texture);
  device().setTextureUnitState(0, *mState);
  ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(image.getData(), nullptr);
  // Reads the level back from the device, which after the upload is the one place that still has
  // the texels. The texture is looked up at each call, so the lambda follows a device object that
  // was replaced.
  const auto deviceTexels = [&]() {
    std::vector<unsigned char> read(texels.size(), 0);
    glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return read;
  };
  EXPECT_EQ(deviceTexels(), texels);
  // Marks the data as changed although there are no pixels left to send. The texture is then taken
  // off the unit and put back, so the unit handles it anew; it must keep the device texels and not
  // replace them with nothing.
  texture->setDataModified();
  mState->setTexture(nullptr);
  device().setTextureUnitState(0, *mState);
  mState->setTexture(texture);
  device().setTextureUnitState(0, *mState);
  EXPECT_EQ(deviceTexels(), texels);
  mState->setTexture(nullptr);
  device().setTextureUnitState(0, *mState);
  release(texture);
}

// A texture of an image that the resource manager loads: evicted over budget, its device
// texture goes with the pixels; used again it shows the 2 x 2 not-loaded image, and once read
// again its own texels, uploaded anew.
TEST_F(OvTextureSectionTest, AnEvictedImageLeavesTheDeviceAndComesBackWhenReadAgain)
{
  OvResourceManager* manager = OvResourceManager::get();
  ASSERT_NE(manager, nullptr);
  // A pool number below zero would turn into a huge index in the cast that follows.
  ASSERT_GE(OvImage::getImagePoolIndex(), 0);
  OvResourceManagerPool* pool = manager->editPool(static_cast<unsigned>(OvImage::getImagePoolIndex()));
  ASSERT_NE(pool, nullptr);
  // The budget belongs to the shared resource manager, so it is kept here in order to be put back
  // later in the test.
  const int64_t budget = pool->getMaxMemory();
  std::string folder = OvFoundation::Testing::temporaryBase() + "/ov-evicted-XXXXXX";
  // mkdtemp writes the final name over the X characters, so it needs the string's own buffer and
  // the path is valid only after the call.
  ASSERT_NE(mkdtemp(&folder[0]), nullptr);
  OvImage* source = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), 4, 3, 0, false, true);
  for (uint32_t i = 0; i < source->getSize(); ++i)
    source->editData()[i] = static_cast<unsigned char>(3 + i * 5);
  // Own copy of the pixels, since the source image is destroyed once it is saved and the texture
  // has to load them from the disk.
  const std::vector<unsigned char> texels(source->getData(), source->getData() + source->getSize());
  OvFoundation::OvURL url;
  url.fromLocalPath(folder + "/evicted.k3b");
  ASSERT_TRUE(OvFoundation::OvIOManager::get().saveObjects(url, {source}, OvFoundation::OvSaveAttribute::null()));
  source->destroy(true);

  // Creating the texture sets up an image with a loader; the pixels arrive with the synchronous
  // load. Its width is therefore checked after that load, and the loader before it.
  OvTexture* texture = OvTexture::createAsync(url);
  ASSERT_NE(texture, nullptr);
  texture->addReference();
  const OvImage* image = texture->getImageSet(OvTexture::ePositiveX).getImage(0);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->getLoader(), nullptr);
  manager->synchronousLoad(url);
  ASSERT_EQ(image->getWidth(), 4u);

  // The texels of level 0, as many as the device texture holds.
  const auto deviceTexels = [&]() {
    glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> read(size_t(width) * size_t(height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return read;
  };
  const auto bind = [&]() {
    mState->setTexture(texture);
    device().setTextureUnitState(0, *mState);
  };
  // Takes the texture off the unit so that the following bind is handled as a new use.
  const auto unbind = [&]() {
    mState->setTexture(nullptr);
    device().setTextureUnitState(0, *mState);
  };
  bind();
  ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(deviceTexels(), texels);
  unbind();

  // Over budget at the next period: the pixels and the device texture go.
  pool->setMaxMemory(1);
  // Clears the time of the last update so that the call to update below takes its turn now, with
  // the tiny budget already in force.
  manager->resetUpdateTimeStamp();
  manager->editTask().update();
  EXPECT_EQ(image->getLoader()->getState(), OvResourceLoaderItem::eNotLoaded);
  // The image object survives the eviction and stands in as a 2 x 2 image, while the device object
  // and its counted size are gone. The pointers taken earlier therefore stay usable.
  EXPECT_EQ(image->getWidth(), 2u);
  EXPECT_EQ(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(texture->getDeviceObjectSize(), 0u);

  // Used again before it is read: the not-loaded image, white.
  bind();
  ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  // 2 x 2 texels of 4 bytes make 16 bytes, all at 255.
  EXPECT_EQ(deviceTexels(), std::vector<unsigned char>(16, 255));
  unbind();

  // Read again: its own texels reach the device.
  pool->setMaxMemory(budget);
  // The budget was restored first; with a budget of 1 the freshly read image would be over it
  // again at the next update.
  manager->synchronousLoad(url);
  ASSERT_EQ(image->getWidth(), 4u);
  bind();
  EXPECT_EQ(deviceTexels(), texels);
  unbind();

  release(texture);
  manager->cleanUp();
  // The overload with an error code does not throw, so a folder that cannot be removed does not
  // fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// The section keeps a table from semantic to unit. hasTextureSemantic answers from it only if the
// unit is enabled and its texture can be sampled, and the test removes these conditions one at a
// time.
TEST_F(OvTextureSectionTest, SemanticsAreServedOnlyBySampleableTextures)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 2, 2);
  mState->setTexture(texture);
  mState->setTextureSemantic(3);
  device().setTextureUnitState(1, *mState);
  EXPECT_EQ(section().hasTextureSemantic(3), nullptr) << "the unit is not enabled";
  device().setTextureUnitEnabled(1, true);
  EXPECT_EQ(section().hasTextureSemantic(3), &section().editTextureUnit(1));
  EXPECT_EQ(section().hasTextureSemantic(2), nullptr);
  // A semantic far beyond the ones in use gives null as well; callers need not check the number
  // first.
  EXPECT_EQ(section().hasTextureSemantic(1000), nullptr);

  // A texture without images has nothing to sample. The semantic and the enabled unit stay the
  // same, so the texture alone turns the answer to null.
  OvTexture* empty = OvTexture::create();
  empty->addReference();
  mState->setTexture(empty);
  device().setTextureUnitState(1, *mState);
  EXPECT_EQ(section().hasTextureSemantic(3), nullptr);
  // Another semantic moves the unit out of the old entry.
  mState->setTexture(texture);
  mState->setTextureSemantic(4);
  device().setTextureUnitState(1, *mState);
  // Asks for the raw table entry, not for the filtered answer, to show that the old entry was
  // cleared and not just hidden by the enabled or sampleable checks.
  EXPECT_EQ(section().getSemanticUnit(3), nullptr);
  EXPECT_EQ(section().hasTextureSemantic(4), &section().editTextureUnit(1));
  release(empty);
  release(texture);
}

// The section keeps whole kilobytes: 512 x 512 x 4 bytes count as 1024, while 10 x 25 x 4 = 1000
// bytes count as 0. Whatever is added at creation must be taken away again at destruction, or the
// total would drift.
TEST_F(OvTextureSectionTest, DeviceTexturesAreCountedInKilobytes)
{
  const unsigned used = section().getTextureMemoryUsed();
  OvTexture* large = makeTexture("R8G8B8A8", 512, 512);
  OvTexture* small = makeTexture("R8G8B8A8", 10, 25);
  mState->setTexture(large);
  device().setTextureUnitState(0, *mState);
  EXPECT_EQ(section().getTextureMemoryUsed(), used + 1024);
  mState->setTexture(small);
  device().setTextureUnitState(0, *mState);
  EXPECT_EQ(small->getDeviceObjectSize(), 1000u);
  EXPECT_EQ(section().getTextureMemoryUsed(), used + 1024);
  // Ends the device object alone. The texture itself lives on with an invalid device object and a
  // size of zero, and is released at the end.
  OvTextureSection::destroyTextureDeviceObject(*large, &device());
  EXPECT_EQ(section().getTextureMemoryUsed(), used);
  EXPECT_EQ(large->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(large->getDeviceObjectSize(), 0u);
  OvTextureSection::destroyTextureDeviceObject(*small, &device());
  // The small texture added nothing, so its end must take nothing away; rounding up on this side
  // only would leave the total one too low.
  EXPECT_EQ(section().getTextureMemoryUsed(), used);
  release(small);
  release(large);
}

// A device texture of 4 GiB or more is counted at its full size when it is bound again and when
// it ends; a small texture stands for it with the size its device object would hold.
TEST_F(OvTextureSectionTest, TexturesOfFourGibibytesAndMoreAreCountedWithoutWrapping)
{
  const uint64_t gib = uint64_t(1) << 30;
  // 4 GiB is 2 to the power 32, just past a 32-bit byte count. In kilobytes the three sizes are
  // 4194304, 4194307 and 6291456, the last one dropping its odd 512 bytes; byte counts cut to 32
  // bits would give 0, 3 and 2097152.
  for (const uint64_t bytes : {4 * gib, 4 * gib + 3 * 1024, 6 * gib + 512}) {
    SCOPED_TRACE(bytes);
    const unsigned kilobytes = unsigned(bytes / 1024);
    OvTexture* held = makeTexture("R8G8B8A8", 2, 2);
    // Takes the unit over from the first texture, so that setting the first one again is a real
    // binding and is counted.
    OvTexture* other = makeTexture("R8G8B8A8", 2, 2);
    mState->setTexture(held);
    device().setTextureUnitState(0, *mState);
    mState->setTexture(other);
    device().setTextureUnitState(0, *mState);
    // Changed after the real upload and while the texture is off the unit, so both the next
    // binding and the later destruction work with the pretended size.
    held->setDeviceObjectSize(bytes);
    EXPECT_EQ(held->getDeviceObjectSize(), bytes);
    // The bound memory adds up over the bindings, so the difference around a single apply is what
    // that binding contributed.
    const uint32_t bound = section().getTextureMemoryBound();
    mState->setTexture(held);
    device().setTextureUnitState(0, *mState);
    EXPECT_EQ(section().getTextureMemoryBound() - bound, kilobytes) << "bound again";
    // What its creation would have counted.
    section().increaseTextureMemoryUsed(kilobytes);
    // The real creation counted 16 bytes, which is 0 kilobytes. Without the amount added just
    // before, the destruction would take away more than the total holds.
    const uint32_t used = section().getTextureMemoryUsed();
    OvTextureSection::destroyTextureDeviceObject(*held, &device());
    EXPECT_EQ(used - section().getTextureMemoryUsed(), kilobytes) << "ended";
    mState->setTexture(nullptr);
    device().setTextureUnitState(0, *mState);
    release(other);
    release(held);
  }
}

// Uses the device's own calls, where an earlier test goes through the section. Both must end with
// no unit counted, and the units must be off in OpenGL too.
TEST_F(OvTextureSectionTest, DisablingTexturingSwitchesTheEnabledUnitsOff)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 2, 2);
  mState->setTexture(texture);
  device().enableTexturing();
  for (unsigned unit : {0u, 1u}) {
    device().setTextureUnitEnabled(unit, true);
    device().setTextureUnitState(unit, *mState);
  }
  EXPECT_EQ(device().getNbEnabledTextureUnits(), 2u);
  device().disableTexturing();
  EXPECT_EQ(device().getNbEnabledTextureUnits(), 0u);
  EXPECT_FALSE(device().isTextureUnitEnabled(0));
  glActiveTexture(GL_TEXTURE1);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  // Unit 1 was made active by a direct call, so the record is dropped before the device is used
  // again.
  section().invalidateCache();
  // With every unit off, disabling again only clears the flag.
  device().disableTexturing();
  EXPECT_EQ(device().getNbEnabledTextureUnits(), 0u);
  section().setDefaultActivation(OvFoundation::eDisabled);
  section().setDefaultActivation(OvFoundation::eDefaultActivation);
  EXPECT_EQ(section().getDefaultActivation(), OvFoundation::eDisabled);
  release(texture);
}

// Uses a state of its own, because it has to die while the unit still holds it and the fixture's
// state lives until the teardown.
TEST_F(OvTextureSectionTest, AForgottenStateIsNotTouchedAgain)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 2, 2);
  OvTextureUnitState* state = OvTextureUnitState::create();
  state->addReference();
  state->setTexture(texture);
  device().setTextureUnitState(0, *state);
  EXPECT_EQ(device().getTextureUnitState(0), state);
  release(state);
  // The dying state left the unit; the unit falls back on nothing it does not hold.
  EXPECT_NE(device().getTextureUnitState(0), state);
  // Makes the device go through its units and their states again, which would reach into freed
  // memory if one of them had kept the dead state.
  device().synchronizeState();
  // One reference is left, the test's own: neither the dead state nor the unit still holds the
  // texture.
  EXPECT_EQ(texture->getNbReferences(), 1);
  release(texture);
}

// Reads a level of the 2D texture bound on the active unit. A level that was not defined has width
// 0, which the tests use to find the end of a chain; -1 remains if OpenGL rejects the query.
GLint levelWidth(GLint level)
{
  GLint width = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
  return width;
}

// A texture with one image and a mipmap filter gets its smaller levels built at upload. The chain
// ends at 1 x 1 or at the texture's maximum level, whichever comes first.
TEST_F(OvTextureSectionTest, OneImageWithAMipmapFilterGetsItsChainUpToTheMaximumLevel)
{
  // 256 halves eight times to reach 1, so the full chain runs from level 0 to 8 and a maximum of
  // 1000 is cut to 8. With a maximum of 3 the last level is 256 >> 3 = 32 wide and level 4 must
  // have width 0.
  const struct
  {
    const char* name;
    unsigned maximumLevel;
    GLint lastLevel;
  } rows[] = {{"full chain", 1000, 8}, {"three levels more", 3, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OvTexture* texture = makeTexture("R8G8B8A8", 256, 256);
    // A uniform colour stays that colour on every level.
    OvImage* image = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
    for (uint32_t i = 0; i < image->getSize(); i += 4) {
      image->editData()[i] = 10;
      image->editData()[i + 1] = 120;
      image->editData()[i + 2] = 250;
      image->editData()[i + 3] = 255;
    }
    texture->setMinifyFilter(OvTexture::eMinLinearMipmapLinear);
    texture->setMaximumLevel(row.maximumLevel);
    mState->setTexture(texture);
    device().setTextureUnitState(0, *mState);
    glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
    EXPECT_EQ(levelWidth(row.lastLevel), 256 >> row.lastLevel);
    EXPECT_EQ(levelWidth(row.lastLevel + 1), 0);
    // Room for the whole level, because glGetTexImage returns all of it; the first texel then
    // stands for the uniform colour.
    std::vector<unsigned char> level(size_t(256 >> row.lastLevel) * size_t(256 >> row.lastLevel) * 4);
    glGetTexImage(GL_TEXTURE_2D, row.lastLevel, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    EXPECT_EQ(std::vector<unsigned char>(level.begin(), level.begin() + 4),
              (std::vector<unsigned char>{10, 120, 250, 255}));
    mState->setTexture(nullptr);
    release(texture);
  }
}

// Every level the unit builds for a byte image equals, byte for byte, the level gluScaleImage
// scales from the level before: even sides (halved by the unit itself), odd sides and the
// one-texel-high tails (scaled by gluScaleImage), rows of every alignment, and one image whose
// 2x2 boxes sum to every value from 0 to 1020.
TEST_F(OvTextureSectionTest, TheChainsLevelsAreThoseGluScaleImageMakes)
{
  const struct
  {
    const char* name;
    const char* format;
    GLenum glFormat;
    unsigned components;
    unsigned width;
    unsigned height;
    bool everySum;
  } rows[] = {
      {"RGBA square", "R8G8B8A8", GL_RGBA, 4, 64, 64, false},
      {"BGRA wide", "B8G8R8A8", GL_BGRA, 4, 40, 24, false},
      {"RGB, odd levels below", "R8G8B8", GL_RGB, 3, 6, 10, false},
      {"BGR, unaligned rows", "B8G8R8", GL_BGR, 3, 22, 14, false},
      {"luminance-alpha, one row at the end", "L8A8", GL_LUMINANCE_ALPHA, 2, 128, 2, false},
      {"luminance, odd sides", "L8", GL_LUMINANCE, 1, 33, 17, false},
      {"alpha, tall", "A8", GL_ALPHA, 1, 2, 48, false},
      {"every box sum", "L8", GL_LUMINANCE, 1, 2 * 1021, 2, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OvTexture* texture = makeTexture(row.format, row.width, row.height);
    OvImage* image = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
    // A fixed start makes the same pixels on each run. The byte is taken from bits 16 to 23 of the
    // generator, since its lowest bits repeat after short periods.
    uint32_t random = 12345;
    for (unsigned y = 0; y < row.height; ++y) {
      unsigned char* line = image->editData() + size_t(y) * image->getLineSizeInBytes();
      for (unsigned x = 0; x < row.width * row.components; ++x) {
        random = random * 1103515245u + 12345u;
        line[x] = static_cast<unsigned char>(random >> 16);
      }
      if (row.everySum)
        for (unsigned box = 0; box < row.width / 2; ++box) {
          // The four bytes of box `box` sum to `box`, filled up to 255 in turn.
          unsigned left = box;
          unsigned bytes[4];
          for (unsigned& byte : bytes) {
            byte = std::min(left, 255u);
            left -= byte;
          }
          line[2 * box] = static_cast<unsigned char>(bytes[2 * y]);
          line[2 * box + 1] = static_cast<unsigned char>(bytes[2 * y + 1]);
        }
    }
    texture->setMinifyFilter(OvTexture::eMinLinearMipmapLinear);
    mState->setTexture(texture);
    device().setTextureUnitState(0, *mState);
    ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // gluScaleImage reads with the unpack alignment and writes with the pack alignment. Both are 1
    // because the buffers here have no gaps between lines.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint width = GLint(row.width);
    GLint height = GLint(row.height);
    std::vector<unsigned char> expected(size_t(width) * size_t(height) * row.components);
    // Level 0 is read from the device, so the comparison starts from the texels the driver really
    // holds, in the same tight layout as the levels below.
    glGetTexImage(GL_TEXTURE_2D, 0, row.glFormat, GL_UNSIGNED_BYTE, expected.data());
    for (GLint level = 1; width * height > 1; ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      // Each side is halved rounding down and stops at 1: a 6 x 10 image gives 3 x 5, 1 x 2 and 1
      // x 1. The loop ends after the 1 x 1 level.
      const GLint w = std::max(width / 2, 1);
      const GLint h = std::max(height / 2, 1);
      std::vector<unsigned char> scaled(size_t(w) * size_t(h) * row.components);
      ASSERT_EQ(gluScaleImage(row.glFormat, width, height, GL_UNSIGNED_BYTE, expected.data(), w, h, GL_UNSIGNED_BYTE,
                              scaled.data()),
                0);
      ASSERT_EQ(levelWidth(level), w);
      std::vector<unsigned char> read(scaled.size());
      glGetTexImage(GL_TEXTURE_2D, level, row.glFormat, GL_UNSIGNED_BYTE, read.data());
      ASSERT_EQ(read, scaled);
      // The next level is scaled from this one, not from the first image, because rounding at each
      // step makes the two results differ.
      expected.swap(scaled);
      width = w;
      height = h;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    mState->setTexture(nullptr);
    release(texture);
  }
}

// Needs no device, as the count comes from the image's sides alone. A side of 2 to the power n has
// n + 1 levels: 256 gives 9, 8192 gives 14, and 16 x 1 gives 5 because the longer side decides.
TEST(OvAPITextureUnitTest, TheFullChainCountsTheLevelsOfTheLargestSide)
{
  const struct
  {
    unsigned width, height;
    unsigned levels;
  } rows[] = {{8192, 8192, 14}, {256, 256, 9}, {300, 200, 10}, {1, 1, 1}, {16, 1, 5}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
    OvImage* image = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), row.width, row.height, 0, false, false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(OvAPITextureUnit::getFullChainLevelCount(*image), row.levels);
    image->destroy(true);
  }
}

// A locked image cannot be uploaded, and the unit must not record the apply as done. Otherwise the
// next apply of the same unchanged state would be skipped, as in the test for a repeated apply,
// and the texture would stay empty.
TEST_F(OvTextureSectionTest, ATextureWhoseImageIsLockedIsNotTakenAsUploaded)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 2, 2);
  OvImage* image = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  ASSERT_TRUE(image->lock(OvImage::OvLockContext(eRead)));
  mState->setTexture(texture);
  device().setTextureUnitState(0, *mState);
  EXPECT_EQ(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  // A failed attempt must not add to the memory count either, since no device object exists that
  // could take it away again.
  EXPECT_EQ(section().getTextureMemoryUsed(), 0u);
  image->unlock();
  // The same state, unchanged, tries again and now uploads.
  device().setTextureUnitState(0, *mState);
  // The image was unlocked without touching the state or the texture, so the upload came from the
  // unit trying again by itself.
  ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), texture->getDeviceObject());
  release(texture);
}

// With manual generation an apply sends the images as they are, whatever the filter, and the
// smaller levels appear when generateMipmap is called. The report collector distinguishes the
// quiet case from the one that deserves a report.
TEST_F(OvTextureSectionTest, MipmapsAreGeneratedOnRequestForAManualTexture)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvTexture* texture = makeTexture("R8G8B8A8", 64, 64);
  texture->setMinifyFilter(OvTexture::eMinLinearMipmapLinear);
  texture->setManualMipmapGeneration(true);
  mState->setTexture(texture);
  device().setTextureUnitState(0, *mState);
  glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
  // Manual generation uploads the one level it has.
  EXPECT_EQ(levelWidth(1), 0);
  EXPECT_TRUE(section().generateMipmap(*texture, 0));
  // Bound again by hand, since levelWidth reads whatever is bound at that moment and the call
  // before may have changed it.
  glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
  // 64 halves six times to reach 1, so level 6 is the last of the full chain.
  EXPECT_EQ(levelWidth(6), 1);
  EXPECT_TRUE(reports.take().empty());

  // A texture not set to manual generation is reported, and still handled.
  texture->setManualMipmapGeneration(false);
  // True despite the report: the wrong setting is noted and the work is done anyway.
  EXPECT_TRUE(section().generateMipmap(*texture, 0));
  const std::vector<std::string> taken = reports.take();
  ASSERT_EQ(taken.size(), 1u);
  // The report's wording is matched as a whole, so changing the message means changing it here as
  // well.
  EXPECT_NE(taken[0].find("OvTextureSection::generateMipmap(const OvTexture& pObject, OvUInt32 pFace) : Generating "
                          "mipmaps manually on a texture which mipmap is not set to be generated manually."),
            std::string::npos)
      << taken[0];
  release(texture);
}

// Filling a texture outside a unit's state needs it bound for a moment. Afterwards the unit must
// have its former texture again, both on record and in OpenGL; if they differed, the unit would
// skip a binding it needs.
TEST_F(OvTextureSectionTest, UploadingDataCreatesTheDeviceTextureAndKeepsTheUnitsBinding)
{
  OvTexture* held = makeTexture("R8G8B8A8", 2, 2);
  OvTexture* uploaded = makeTexture("R8G8B8A8", 4, 4);
  mState->setTexture(held);
  device().setTextureUnitState(0, *mState);
  EXPECT_TRUE(section().uploadData(*uploaded));
  EXPECT_NE(uploaded->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(section().getTextureUnit(0).getCurrentTexture(), held);
  EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), held->getDeviceObject());
  release(uploaded);
  release(held);
}

// A texture of the images of the given sides, each image a single colour (red, green, blue,
// yellow, cyan, magenta, ... by level), held with one reference.
OvTexture* makeChain(const std::vector<unsigned>& sides)
{
  // Fully saturated colours with components of 0 or 255, so that a level can be recognised from a
  // single pixel.
  static const unsigned char colours[][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                             {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
  OvImageSet set;
  for (size_t level = 0; level < sides.size(); ++level) {
    OvImage* image = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), sides[level], sides[level], 0, false, true);
    // The byte index modulo 4 picks the component, which works because a line of 4 byte pixels has
    // no gaps. Beyond six levels the colours start over.
    for (uint32_t i = 0; i < image->getSize(); ++i)
      image->editData()[i] = colours[level % 6][i % 4];
    set.push(*image);
  }
  // The order in which the images were pushed becomes the level order, so `sides` has to list the
  // largest image first, each next one half as wide.
  OvTexture* texture = OvTexture::create(set);
  texture->addReference();
  return texture;
}

// Always has room for four values, because OpenGL writes that many for the border colour, and then
// keeps the first `count`. The filler is far from any expected value, so a rejected query fails
// the comparison.
std::vector<GLfloat> floats(GLenum target, GLenum name, unsigned count)
{
  std::vector<GLfloat> values(4, -12345.0f);
  glGetTexParameterfv(target, name, values.data());
  values.resize(count);
  return values;
}

// Every sampling parameter of a texture reaches the driver: when the device texture is made,
// and as a change of a texture the unit already has bound.
TEST_F(OvTextureSectionTest, EverySamplingParameterReachesTheDriver)
{
  using Set = void (*)(OvTexture&);
  // A row is a change to a texture, the GL parameter to read and what it must hold. The setter is
  // a plain function pointer, so the lambdas in the table cannot capture anything.
  const struct
  {
    const char* name;
    Set set;
    GLenum parameter;
    std::vector<GLfloat> expected;
  } rows[] = {
      {"wrap S repeat",
       [](OvTexture& t) {
         // Passes through another value first, so that the last call is a change whatever the
         // texture started with. Only the final value can reach the driver, because the apply
         // comes after both calls.
         t.setWrapS(OvTexture::eClamp);
         t.setWrapS(OvTexture::eRepeat);
       },
       GL_TEXTURE_WRAP_S,
       {GL_REPEAT}},
      {"wrap S clamp", [](OvTexture& t) { t.setWrapS(OvTexture::eClamp); }, GL_TEXTURE_WRAP_S, {GL_CLAMP}},
      {"wrap S clamp to edge",
       [](OvTexture& t) { t.setWrapS(OvTexture::eClampEdge); },
       GL_TEXTURE_WRAP_S,
       {GL_CLAMP_TO_EDGE}},
      {"wrap S border", [](OvTexture& t) { t.setWrapS(OvTexture::eBorder); }, GL_TEXTURE_WRAP_S, {GL_CLAMP_TO_BORDER}},
      {"wrap S mirror",
       [](OvTexture& t) { t.setWrapS(OvTexture::eMirrorOnce); },
       GL_TEXTURE_WRAP_S,
       {GL_MIRRORED_REPEAT}},
      {"wrap T border", [](OvTexture& t) { t.setWrapT(OvTexture::eBorder); }, GL_TEXTURE_WRAP_T, {GL_CLAMP_TO_BORDER}},
      {"wrap T mirror",
       [](OvTexture& t) { t.setWrapT(OvTexture::eMirrorOnce); },
       GL_TEXTURE_WRAP_T,
       {GL_MIRRORED_REPEAT}},
      {"minify nearest",
       [](OvTexture& t) { t.setMinifyFilter(OvTexture::eMinNearest); },
       GL_TEXTURE_MIN_FILTER,
       {GL_NEAREST}},
      {"minify linear",
       [](OvTexture& t) {
         t.setMinifyFilter(OvTexture::eMinNearest);
         t.setMinifyFilter(OvTexture::eMinLinear);
       },
       GL_TEXTURE_MIN_FILTER,
       {GL_LINEAR}},
      {"minify nearest mipmap nearest",
       [](OvTexture& t) { t.setMinifyFilter(OvTexture::eMinNearestMipmapNearest); },
       GL_TEXTURE_MIN_FILTER,
       {GL_NEAREST_MIPMAP_NEAREST}},
      {"minify nearest mipmap linear",
       [](OvTexture& t) { t.setMinifyFilter(OvTexture::eMinNearestMipmapLinear); },
       GL_TEXTURE_MIN_FILTER,
       {GL_NEAREST_MIPMAP_LINEAR}},
      {"minify linear mipmap nearest",
       [](OvTexture& t) { t.setMinifyFilter(OvTexture::eMinLinearMipmapNearest); },
       GL_TEXTURE_MIN_FILTER,
       {GL_LINEAR_MIPMAP_NEAREST}},
      {"minify linear mipmap linear",
       [](OvTexture& t) { t.setMinifyFilter(OvTexture::eMinLinearMipmapLinear); },
       GL_TEXTURE_MIN_FILTER,
       {GL_LINEAR_MIPMAP_LINEAR}},
      {"magnify nearest",
       [](OvTexture& t) { t.setMagnifyFilter(OvTexture::eMagNearest); },
       GL_TEXTURE_MAG_FILTER,
       {GL_NEAREST}},
      {"magnify linear",
       [](OvTexture& t) {
         t.setMagnifyFilter(OvTexture::eMagNearest);
         t.setMagnifyFilter(OvTexture::eMagLinear);
       },
       GL_TEXTURE_MAG_FILTER,
       {GL_LINEAR}},
      {"base level", [](OvTexture& t) { t.setBaseLevel(1); }, GL_TEXTURE_BASE_LEVEL, {1}},
      {"maximum level below the chain", [](OvTexture& t) { t.setMaximumLevel(1); }, GL_TEXTURE_MAX_LEVEL, {1}},
      {"maximum level past the chain: its last image",
       [](OvTexture& t) { t.setMaximumLevel(7); },
       GL_TEXTURE_MAX_LEVEL,
       {2}},
      {"bias", [](OvTexture& t) { t.setBiasLOD(0.5f); }, GL_TEXTURE_LOD_BIAS, {0.5f}},
      {"minimum LOD", [](OvTexture& t) { t.setMinimumLOD(-2.5f); }, GL_TEXTURE_MIN_LOD, {-2.5f}},
      {"maximum LOD", [](OvTexture& t) { t.setMaximumLOD(3.25f); }, GL_TEXTURE_MAX_LOD, {3.25f}},
      {"anisotropy", [](OvTexture& t) { t.setMaximumAnisotropyDegree(2.0f); }, GL_TEXTURE_MAX_ANISOTROPY_EXT, {2.0f}},
      {"compare less or equal",
       [](OvTexture& t) { t.setDepthCompareMode(OvTexture::eLessEqual); },
       GL_TEXTURE_COMPARE_MODE,
       {GL_COMPARE_R_TO_TEXTURE}},
      {"compare function less or equal",
       [](OvTexture& t) { t.setDepthCompareMode(OvTexture::eLessEqual); },
       GL_TEXTURE_COMPARE_FUNC,
       {GL_LEQUAL}},
      {"compare function greater or equal",
       [](OvTexture& t) { t.setDepthCompareMode(OvTexture::eGreaterEqual); },
       GL_TEXTURE_COMPARE_FUNC,
       {GL_GEQUAL}},
      {"compare none again",
       [](OvTexture& t) {
         // Turns comparison on and off again before the apply, to check that the off state is sent
         // too and does not leave an earlier mode behind.
         t.setDepthCompareMode(OvTexture::eGreaterEqual);
         t.setDepthCompareMode(OvTexture::eNone);
       },
       GL_TEXTURE_COMPARE_MODE,
       {GL_NONE}},
      {"border colour",
       [](OvTexture& t) { t.setBorderColor(OvFoundation::OvColor(0.25f, 0.5f, 0.75f, 1.0f)); },
       GL_TEXTURE_BORDER_COLOR,
       {0.25f, 0.5f, 0.75f, 1.0f}},
  };
  // Without this extension the driver does not know the anisotropy parameter, so its row is left
  // out and the others still run.
  const bool anisotropic = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
  for (const auto& row : rows) {
    if (row.parameter == GL_TEXTURE_MAX_ANISOTROPY_EXT && !anisotropic)
      continue;
    // The two passes take different ways through the unit: parameters sent along with a new device
    // texture, and parameters sent again for a texture that is already bound.
    for (bool bound : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (bound ? ", changed once bound" : ", at creation"));
      // Three images make levels 0 to 2. This is why a maximum level of 7 is expected to read back
      // as 2, while 1 is kept as it is.
      OvTexture* texture = makeChain({4, 2, 1});
      if (!bound)
        row.set(*texture);
      mState->setTexture(texture);
      device().setTextureUnitState(0, *mState);
      if (bound) {
        row.set(*texture);
        // Makes sure that the setter left its mark; without it the second apply would find nothing
        // to do and the row would prove nothing.
        EXPECT_TRUE(texture->isParameterModified());
        device().setTextureUnitState(0, *mState);
      }
      EXPECT_FALSE(texture->isParameterModified());
      glActiveTexture(GL_TEXTURE0);
      section().invalidateCache();
      // The parameters are read from the bound texture, so it is settled first that the unit
      // really holds this one.
      ASSERT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), texture->getDeviceObject());
      EXPECT_EQ(floats(GL_TEXTURE_2D, row.parameter, unsigned(row.expected.size())), row.expected);
      mState->setTexture(nullptr);
      device().setTextureUnitState(0, *mState);
      release(texture);
    }
  }
}

// The wraps a texture sends follow its dimensions: a one-dimensional texture sends S alone, a
// volume S, T and R; the parameters a target does not take keep the driver's defaults.
TEST_F(OvTextureSectionTest, EachDimensionSendsItsOwnWraps)
{
  // A height of 0 makes the image one-dimensional and a depth of 0 makes it flat; the target
  // follows from that. s, t and r are what the driver must hold afterwards.
  const struct
  {
    const char* name;
    unsigned width, height, depth;
    GLenum target;
    GLint s, t, r;
  } rows[] = {
      {"1D", 4, 0, 0, GL_TEXTURE_1D, GL_CLAMP_TO_EDGE, GL_REPEAT, GL_REPEAT},
      {"2D", 4, 4, 0, GL_TEXTURE_2D, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_REPEAT},
      {"3D", 4, 4, 2, GL_TEXTURE_3D, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_CLAMP_TO_BORDER},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OvImage* image = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), row.width, row.height, row.depth, false, true);
    OvTexture* texture = OvTexture::create(OvImageSet(*image));
    texture->addReference();
    // All three wraps are set on each texture and none is OpenGL's default, so an expected
    // GL_REPEAT means that this wrap was not sent.
    texture->setWrapS(OvTexture::eClampEdge);
    texture->setWrapT(OvTexture::eMirrorOnce);
    texture->setWrapR(OvTexture::eBorder);
    mState->setTexture(texture);
    device().setTextureUnitState(0, *mState);
    glActiveTexture(GL_TEXTURE0);
    section().invalidateCache();
    ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    // Bound by hand on the row's own target, because the queries below read the texture of that
    // target.
    glBindTexture(row.target, texture->getDeviceObject());
    EXPECT_EQ(parameter(row.target, GL_TEXTURE_WRAP_S), row.s);
    EXPECT_EQ(parameter(row.target, GL_TEXTURE_WRAP_T), row.t);
    EXPECT_EQ(parameter(row.target, GL_TEXTURE_WRAP_R), row.r);
    mState->setTexture(nullptr);
    device().setTextureUnitState(0, *mState);
    release(texture);
  }
}

// Draws a white quad over the whole 8 x 8 canvas, its texture coordinates from (low, low) to
// (high, high), and reads the canvas back.
std::vector<unsigned char> drawAndRead(float low, float high)
{
  // The pixel in column x samples at low + (high - low) x (x + 0.5) / 8; from -1 to 2 the first
  // one lies at -1 + 3 x 0.0625 = -0.8125. The canvas is cleared on each call, so nothing from an
  // earlier draw can be mistaken for a result.
  drawInClipSpace(8, 8);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(low, low);
  glVertex2f(-1, -1);
  glTexCoord2f(high, low);
  glVertex2f(1, -1);
  glTexCoord2f(high, high);
  glVertex2f(1, 1);
  glTexCoord2f(low, high);
  glVertex2f(-1, 1);
  glEnd();
  glFinish();
  std::vector<unsigned char> pixels(8 * 8 * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Texture coordinates from -1 to 2 over the 8 x 8 canvas sample a 2 x 2 texture, nearest
// filtering, at s and t = -0.8125, -0.4375, ... 1.8125: each wrap of S and T chooses its
// texels (or the border colour) at the pixels.
TEST_F(OvTextureSectionTest, EachWrapChoosesItsTexelsOutsideTheTexture)
{
  const int b = -1; // the border colour
  // `texel` gives, for each pixel column or row, the texel index along one axis. At -0.4375 repeat
  // takes the fraction 0.5625 and so texel 1, while mirror takes 0.4375 and so texel 0; at 1.0625
  // they give 0 and 1.
  const struct
  {
    const char* name;
    OvTexture::OvWrap wrap;
    int texel[8];
  } wraps[] = {
      {"repeat", OvTexture::eRepeat, {0, 1, 1, 0, 1, 0, 0, 1}},
      {"clamp", OvTexture::eClamp, {0, 0, 0, 0, 1, 1, 1, 1}},
      {"clamp to edge", OvTexture::eClampEdge, {0, 0, 0, 0, 1, 1, 1, 1}},
      {"border", OvTexture::eBorder, {b, b, b, 0, 1, b, b, b}},
      {"mirror", OvTexture::eMirrorOnce, {1, 0, 0, 0, 1, 1, 1, 0}},
  };
  const unsigned char texels[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  // Magenta is none of the four texel colours, even after each component is reduced to above or
  // below half.
  const unsigned char border[4] = {255, 0, 255, 255};
  device().enableTexturing();
  device().setTextureUnitEnabled(0, true);
  // S and T take different wraps, so that a wrap sent to the wrong axis shows.
  for (const auto& s : wraps) {
    // Repeat, border and mirror give three different patterns, so with five wraps for S the 15
    // pairs cover the cases without running every combination.
    for (const auto& t : {wraps[0], wraps[3], wraps[4]}) {
      SCOPED_TRACE(std::string("S ") + s.name + ", T " + t.name);
      OvTexture* texture = makeTexture("R8G8B8A8", 2, 2);
      OvImage* image = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
      for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 2; ++x)
          std::copy(texels[2 * y + x], texels[2 * y + x] + 4,
                    image->editData() + y * image->getLineSizeInBytes() + 4 * x);
      texture->setMinifyFilter(OvTexture::eMinNearest);
      texture->setMagnifyFilter(OvTexture::eMagNearest);
      texture->setWrapS(s.wrap);
      texture->setWrapT(t.wrap);
      texture->setBorderColor(OvFoundation::OvColor(1.0f, 0.0f, 1.0f, 1.0f));
      mState->setTexture(texture);
      device().setTextureUnitState(0, *mState);
      const std::vector<unsigned char> pixels = drawAndRead(-1, 2);
      // The pixels as one text, a digit per colour component above or below half.
      std::string shown, expected;
      for (unsigned y = 0; y < 8; ++y) {
        for (unsigned x = 0; x < 8; ++x) {
          const int i = s.texel[x];
          const int j = t.texel[y];
          // The border is tested first, since -1 is not a usable texel index. A coordinate outside
          // on one axis is enough to show the border colour, even if the other axis is inside.
          const unsigned char* want = (i == b || j == b) ? border : texels[2 * j + i];
          const unsigned char* got = pixels.data() + (y * 8 + x) * 4;
          // Alpha is left out because it is 255 in the texels and in the border alike.
          for (unsigned c = 0; c < 3; ++c) {
            shown += got[c] > 127 ? '1' : '0';
            expected += want[c] > 127 ? '1' : '0';
          }
          shown += x == 7 ? '\n' : ' ';
          expected += x == 7 ? '\n' : ' ';
        }
      }
      // One comparison of the whole picture, so a failure prints both canvases and shows at once
      // which axis is wrong.
      EXPECT_EQ(shown, expected);
      mState->setTexture(nullptr);
      device().setTextureUnitState(0, *mState);
      release(texture);
    }
  }
}

// A chain of five levels (16 x 16 down to 1 x 1, one colour each) drawn over the 8 x 8 canvas
// with its texture coordinates scaled: the filter, the levels and the LOD range the texture
// gives choose the level the pixels show.
TEST_F(OvTextureSectionTest, TheFilterLevelsAndLODRangeChooseTheLevelShown)
{
  // Level 0 has 16 texels for 8 pixels, so the level of detail is log2(2 x scale): 1 for scale 1,
  // 3 for scale 4, and -1 for 0.25, which magnifies. Bias adds to it (1 + 1 = 2), the LOD limits
  // then clamp it (1 up to 3, or 4 down to 1), and the maximum level stops it at 1. With base
  // level 2 the 4 x 4 image is magnified and shown itself.
  const struct
  {
    const char* name;
    OvTexture::OvMinifyFilter minify;
    float scale; // texture coordinates from 0 to scale: level 0 is minified by 2 x scale
    unsigned baseLevel, maximumLevel;
    float bias, minimumLOD, maximumLOD;
    int level;
  } rows[] = {
      {"no mipmap: nearest", OvTexture::eMinNearest, 2, 0, 1000, 0, -1000, 1000, 0},
      {"no mipmap: linear", OvTexture::eMinLinear, 2, 0, 1000, 0, -1000, 1000, 0},
      {"nearest mipmap nearest", OvTexture::eMinNearestMipmapNearest, 1, 0, 1000, 0, -1000, 1000, 1},
      {"linear mipmap nearest", OvTexture::eMinLinearMipmapNearest, 2, 0, 1000, 0, -1000, 1000, 2},
      {"nearest mipmap linear", OvTexture::eMinNearestMipmapLinear, 4, 0, 1000, 0, -1000, 1000, 3},
      {"linear mipmap linear", OvTexture::eMinLinearMipmapLinear, 8, 0, 1000, 0, -1000, 1000, 4},
      {"magnified: the first level", OvTexture::eMinLinearMipmapLinear, 0.25f, 0, 1000, 0, -1000, 1000, 0},
      {"base level", OvTexture::eMinNearestMipmapNearest, 1, 2, 1000, 0, -1000, 1000, 2},
      {"maximum level", OvTexture::eMinNearestMipmapNearest, 4, 0, 1, 0, -1000, 1000, 1},
      {"bias", OvTexture::eMinNearestMipmapNearest, 1, 0, 1000, 1, -1000, 1000, 2},
      {"minimum LOD", OvTexture::eMinNearestMipmapNearest, 1, 0, 1000, 0, 3, 1000, 3},
      {"maximum LOD", OvTexture::eMinNearestMipmapNearest, 8, 0, 1000, 0, -1000, 1, 1},
  };
  // Must list the same colours, in the same order, as the first five levels that makeChain paints.
  static const unsigned char colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}};
  device().enableTexturing();
  device().setTextureUnitEnabled(0, true);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Larger scales run the coordinates past 1 and repeat the texture, which does no harm because
    // each level has a single colour.
    OvTexture* texture = makeChain({16, 8, 4, 2, 1});
    texture->setMinifyFilter(row.minify);
    texture->setMagnifyFilter(OvTexture::eMagNearest);
    texture->setBaseLevel(row.baseLevel);
    texture->setMaximumLevel(row.maximumLevel);
    texture->setBiasLOD(row.bias);
    texture->setMinimumLOD(row.minimumLOD);
    texture->setMaximumLOD(row.maximumLOD);
    mState->setTexture(texture);
    device().setTextureUnitState(0, *mState);
    const std::vector<unsigned char> pixels = drawAndRead(0, row.scale);
    // The two corners and a pixel near the middle, (0, 0), (3, 3) and (7, 7), since the level must
    // be the same all over the quad.
    for (unsigned probe : {0u, 27u, 63u}) {
      SCOPED_TRACE(probe);
      for (unsigned c = 0; c < 3; ++c)
        EXPECT_LE(std::abs(int(pixels[probe * 4 + c]) - int(colours[row.level][c])), 4) << "component " << c;
    }
    mState->setTexture(nullptr);
    device().setTextureUnitState(0, *mState);
    release(texture);
  }
}

// The section has the smaller of the units the device format asks for and the units the
// board has; a format that asks for none, or for more than a byte counts, gets the board's.
TEST(OvTextureSectionUnitsTest, TheUnitsAreTheFewerOfTheFormatsAndTheBoards)
{
  // With a board of 32 units, for example, requests for 1 and 3 are kept, 200 becomes 32, and 0
  // gives 32 as well. 258 is held at 255 before the board's limit; kept in a byte without that it
  // would turn into 2.
  const struct
  {
    unsigned requested;
    unsigned wanted; // before the board's bound; 0: the board's
  } rows[] = {{0, 0}, {1, 1}, {3, 3}, {200, 200}, {256 + 2, 255}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.requested);
    OvGraphicsDeviceFormat format = makeFormat(8, 8);
    format.setNbTextureUnits(row.requested);
    // Each row makes its own device, because the number of units is given with the format at
    // creation.
    OvOffScreenDevice device(OvPlatform::eEGL, format);
    ASSERT_NE(device.get(), nullptr);
    ASSERT_NE(device.get()->getBoard(), nullptr);
    const unsigned board = device.get()->getBoard()->getCapabilities().getNbTextureUnits();
    // With three units or fewer the board's limit would hide the difference between the rows that
    // ask for 1 and 3.
    ASSERT_GT(board, 3u);
    const OvTextureSection& section = device.get()->getTextureSection();
    EXPECT_EQ(section.getNbTextureUnits(), row.wanted == 0 ? board : std::min(row.wanted, board));
    EXPECT_EQ(section.getNbAPITextureUnits(), section.getNbTextureUnits());
    // The device's format must report the number actually in use, not the one that was asked for.
    EXPECT_EQ(device.get()->getGraphicsDeviceFormat()->getNbTextureUnits(), section.getNbTextureUnits());
    // A unit's own index must match its place in the section.
    for (unsigned unit = 0; unit < section.getNbTextureUnits(); ++unit)
      EXPECT_EQ(section.getTextureUnit(unit).getIndex(), unit);
  }
}

// A cube made for a format shows its face colours on the device, face by face, whatever the
// width of the format's components.
TEST_F(OvTextureSectionTest, ACubeMadeForAFormatShowsItsFaceColours)
{
  // One colour for each face, in face order. The components are only 0 and 1, which integer and
  // floating formats both hold exactly, so the texels can be compared without a tolerance.
  const float colours[6][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}};
  for (const char* format : {"RGB8", "R8G8B8A8", "RGBA16", "RGB16F", "RGBA32F"}) {
    SCOPED_TRACE(format);
    // No pixels are written by the test: creating a cube from a format and two sides fills the
    // faces with these colours by itself.
    OvCubeTexture* cube = OvCubeTexture::create(*OvPixelFormat::create(format), 3, 3);
    ASSERT_NE(cube, nullptr);
    cube->addReference();
    mState->setTexture(cube);
    device().setTextureUnitState(0, *mState);
    ASSERT_NE(cube->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    glActiveTexture(GL_TEXTURE0);
    section().invalidateCache();
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube->getDeviceObject());
    for (unsigned face = 0; face < OvTexture::eNbTextureFaces; ++face) {
      SCOPED_TRACE(face);
      // Filled with -1, which no expected component has, so a read that fails is noticed. Formats
      // without alpha are read as RGBA too and return an alpha of 1.
      std::vector<float> read(3 * 3 * 4, -1.0f);
      glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_FLOAT, read.data());
      for (unsigned texel = 0; texel < 9; ++texel)
        EXPECT_EQ(std::vector<float>(read.begin() + 4 * texel, read.begin() + 4 * texel + 4),
                  std::vector<float>(colours[face], colours[face] + 4))
            << "texel " << texel;
    }
    mState->setTexture(nullptr);
    device().setTextureUnitState(0, *mState);
    release(cube);
  }
}

} // namespace

} // namespace OvTextureSectionTestCases
