/*
 * Drives a canvas section's stencil unit on an off-screen device and compares what the unit says
 * is applied, what OpenGL reports and how many calls were sent in between. The counts come from a
 * counter with static access, so tests reset it right before the step they measure. Applied
 * functions and clear states are recognised by address, which makes an object's lifetime and
 * version part of what is tested. The last tests go on to pixels: they draw quads through a
 * stencil mask and read the colour and stencil buffers back.
 */
#include "GraphicsPackage/OvCanvasSection.h"
#include "OvGLCallCounter.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvStencilCanvasUnitTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

namespace {

typedef OvStencilFunction S;

// A query that OpenGL rejects leaves the initial 0 in place, so an unsupported name reads as 0 and
// not as garbage.
GLint getInteger(GLenum name)
{
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// OpenGL's stencil function as the unit should have sent it, in the order of the fields.
std::vector<uint32_t> readStencilFunction()
{
  std::vector<uint32_t> values;
  for (GLenum name : {GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_FAIL,
                      GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_WRITEMASK})
    values.push_back(static_cast<uint32_t>(getInteger(name)));
  return values;
}

// Lists the values in the same order as readStencilFunction(), so the two vectors compare directly
// and the order must change in both. The constants come from the unit's own conversions, so this
// shows that values arrive in the right place; the literal list in the first test checks the
// conversions themselves.
std::vector<uint32_t> expectedStencilFunction(const S& f)
{
  return {OvStencilCanvasUnit::getGLFunction(f.getFunction()),
          static_cast<uint32_t>(f.getReferenceValue()),
          f.getMask(),
          OvStencilCanvasUnit::getGLOperation(f.getOperationFailed()),
          OvStencilCanvasUnit::getGLOperation(f.getOperationZFailed()),
          OvStencilCanvasUnit::getGLOperation(f.getOperation()),
          f.getWritingMask()};
}

// The order of the fields matters because the expectations are plain brace lists: {0, 1, 0} means
// one glStencilFunc and neither of the other two.
struct Calls
{
  uint64_t op;
  uint64_t func;
  uint64_t mask;
};

// Reading also resets, so two successive calls measure separate spans. The reset covers the whole
// counter: a glClearStencil count, for example, is lost here too.
Calls takeCalls()
{
  const Calls calls = {OvGLCallCounter::getNbCalls("glStencilOp"), OvGLCallCounter::getNbCalls("glStencilFunc"),
                       OvGLCallCounter::getNbCalls("glStencilMask")};
  OvGLCallCounter::reset();
  return calls;
}

void expectCalls(const Calls& actual, const Calls& expected)
{
  EXPECT_EQ(actual.op, expected.op) << "glStencilOp";
  EXPECT_EQ(actual.func, expected.func) << "glStencilFunc";
  EXPECT_EQ(actual.mask, expected.mask) << "glStencilMask";
}

// One off-screen EGL device with an 8-bit stencil buffer whose stencil unit the tests drive.
class OvStencilUnitFixture : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override
  {
    // A fatal failure in the base set-up ends this one as well, before OpenGL is queried without a
    // device.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    ASSERT_EQ(getInteger(GL_STENCIL_BITS), 8);
    // Installed after the device is created, so the calls made by its creation stay out of the
    // counts.
    mCounter.install();
  }
  void TearDown() override
  {
    mCounter.uninstall();
    OvSmallDeviceTest::TearDown();
  }
  OvCanvasSection& section() { return device().editCanvasSection(); }
  OvStencilCanvasUnit& stencil() { return section().editStencilUnit(); }

  OvGLCallCounter mCounter;
};

TEST_F(OvStencilUnitFixture, EveryValueReachesOpenGL)
{
  // Each function and each operation in each of the three places.
  for (int function = 0; function < S::eNbStencilFuncs; ++function)
    for (int operation = 0; operation < S::eNbStencilOps; ++operation) {
      SCOPED_TRACE(testing::Message() << "function " << function << ", operation " << operation);
      const S::OvStencilOp a = static_cast<S::OvStencilOp>(operation);
      // The modulo wraps the shifted operations round: for the last operation, b is operation 0
      // and c is operation 1. Over the inner loop each operation therefore visits each of the
      // three places, and arguments passed in the wrong order show up as a mismatch.
      const S::OvStencilOp b = static_cast<S::OvStencilOp>((operation + 1) % S::eNbStencilOps);
      const S::OvStencilOp c = static_cast<S::OvStencilOp>((operation + 2) % S::eNbStencilOps);
      // The two masks and the reference move with the loops, so a stale value from an earlier pass
      // is noticed: operation 1 gives compare mask 0x5B, function 2 gives writing mask 0xC1 and
      // reference 5. As f is destroyed while still applied, the unit falls back to its default
      // before the next pass.
      S f(static_cast<S::OvStencilFunc>(function), a, b, c, 0x5Au + operation, 0xC3u - function);
      f.setReferenceValue(function + 3);
      stencil().setStencilFunction(f);
      EXPECT_EQ(readStencilFunction(), expectedStencilFunction(f));
      EXPECT_EQ(stencil().getStencilFunction(), &f);
    }

  // The constructor takes the operation for a full pass first, then the one for a failed depth
  // test, then the one for a failed stencil test. OpenGL lists them the other way round, hence
  // GL_DECR, GL_INCR, GL_INVERT below. The reference was never set and reads as 0.
  const S last(S::eGreater, S::eInvert, S::eIncrement, S::eDecrement, 0x0Fu, 0xF0u);
  const std::vector<uint32_t> openGL = {GL_GREATER, 0, 0x0F, GL_DECR, GL_INCR, GL_INVERT, 0xF0};
  stencil().setStencilFunction(last);
  EXPECT_EQ(readStencilFunction(), openGL);

  const OvStencilCanvasUnitState clear(0x7Bu);
  stencil().setState(clear);
  EXPECT_EQ(getInteger(GL_STENCIL_CLEAR_VALUE), 0x7B);
  EXPECT_EQ(stencil().getState(), &clear);

  // The switch is thrown through the device here, and the unit must report the same activation as
  // OpenGL.
  mDevice->get()->setStencilFunctionEnabled(true);
  EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_TRUE);
  EXPECT_TRUE(stencil().isStencilFunctionEnabled());
  mDevice->get()->setStencilFunctionEnabled(false);
  EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_FALSE);
  EXPECT_EQ(stencil().getStencilFunctionActivation(), OvFoundation::eDisabled);
}

// A second request after an applied stencil function: what must reach OpenGL.
struct FilterRow
{
  // Becomes the last part of the test's name, so GoogleTest needs it to be unique in the table and
  // made of letters, digits and underscores.
  const char* name;
  // Changes `applied` or `other` (a copy of applied) and returns the object to apply next.
  std::function<const S&(S& applied, S& other)> next;
  Calls calls;
};

// An unchanged applied object can be compared with the next one, group by group: glStencilFunc
// carries function, reference and compare mask, glStencilOp the three operations, glStencilMask
// the writing mask. Once the applied object itself has changed, it no longer tells what OpenGL
// holds, so all three calls are expected.
const FilterRow gFilterRows[] = {
    {"SameObjectUnchanged", [](S& applied, S&) -> const S& { return applied; }, {0, 0, 0}},
    {"SameObjectWithANewReference",
     [](S& applied, S&) -> const S& {
       applied.setReferenceValue(9);
       return applied;
     },
     {1, 1, 1}},
    {"OtherObjectEqualValues", [](S&, S& other) -> const S& { return other; }, {0, 0, 0}},
    {"OtherObjectNewReference",
     [](S&, S& other) -> const S& {
       other.setReferenceValue(9);
       return other;
     },
     {0, 1, 0}},
    {"OtherObjectNewCompareMask",
     [](S&, S& other) -> const S& {
       other.setMask(0x80);
       return other;
     },
     {0, 1, 0}},
    {"OtherObjectNewFunction",
     [](S&, S& other) -> const S& {
       other.setFunction(S::eNever);
       return other;
     },
     {0, 1, 0}},
    {"OtherObjectNewWritingMask",
     [](S&, S& other) -> const S& {
       other.setWritingMask(0x01);
       return other;
     },
     {0, 0, 1}},
    {"OtherObjectNewZFailedOperation",
     [](S&, S& other) -> const S& {
       other.setOperationZFailed(S::eZero);
       return other;
     },
     {1, 0, 0}},
    {"OtherObjectAfterTheAppliedOneChanged",
     [](S& applied, S& other) -> const S& {
       // The applied object now says 0x80 while OpenGL still holds 0x3F. The other object matches
       // OpenGL exactly, yet everything is sent, because the comparison partner has become
       // unreliable.
       applied.setMask(0x80);
       return other;
     },
     {1, 1, 1}},
};

class OvStencilFilterTest : public OvStencilUnitFixture, public ::testing::WithParamInterface<FilterRow>
{
};

TEST_P(OvStencilFilterTest, SendsOnlyWhatDiffersFromAnUnchangedAppliedFunction)
{
  S applied(S::eLess, S::eReplace, S::eIncrement, S::eInvert, 0x3Fu, 0x7Eu);
  applied.setReferenceValue(2);
  // Copied before anything is applied, so both objects start with equal values and the row's
  // change is the sole difference between them.
  S other(applied);
  stencil().setStencilFunction(applied);
  // Drops the calls of the first request; the next reading then covers the second request alone.
  takeCalls();

  const S& next = GetParam().next(applied, other);
  stencil().setStencilFunction(next);
  expectCalls(takeCalls(), GetParam().calls);
  EXPECT_EQ(readStencilFunction(), expectedStencilFunction(next));
  EXPECT_EQ(stencil().getStencilFunction(), &next);

  // Once applied, the same object at the same version is never sent again.
  stencil().setStencilFunction(next);
  expectCalls(takeCalls(), {0, 0, 0});
}

// The generator yields names such as
// Requests/OvStencilFilterTest.SendsOnlyWhatDiffersFromAnUnchangedAppliedFunction/SameObjectUnchanged,
// which can be used to run a single row.
INSTANTIATE_TEST_SUITE_P(Requests, OvStencilFilterTest, ::testing::ValuesIn(gFilterRows),
                         [](const ::testing::TestParamInfo<FilterRow>& info) { return std::string(info.param.name); });

TEST_F(OvStencilUnitFixture, AfterInitialisationAndSynchronisationEverythingIsSentAgain)
{
  // OpenGL's values are unknown after initialisation: a function with the default writing
  // mask sends its mask as well.
  stencil().initialize();
  const S defaults;
  stencil().setStencilFunction(defaults);
  expectCalls(takeCalls(), {1, 1, 1});

  // With every bit set, this value would collide with an all-ones marker for "unknown"; it must
  // still be sent once after initialize(). The count is not reset in between, so the second
  // setState() has to leave it at 1.
  const OvStencilCanvasUnitState full(0xFFFFFFFFu);
  stencil().initialize();
  stencil().setState(full);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glClearStencil"), 1u) << "no clear value is taken as known";
  stencil().setState(full);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glClearStencil"), 1u);

  // Someone changes OpenGL behind the unit; synchronising sends the unit's view in full: the
  // applied clear value, the default function, the switch it believed in.
  const OvStencilCanvasUnitState seven(7);
  stencil().setState(seven);
  stencil().enableStencilFunction();
  const S writer(S::eAlways, S::eReplace, S::eKeep, S::eKeep, 0xFFu, 0xFFFFu);
  stencil().setStencilFunction(writer);
  // These calls bypass the unit and contradict what it believes: writing mask 0x0F against 0xFFFF,
  // clear value 0 against 7, test off against on. Without such differences the checks below could
  // pass even if synchronising sent nothing.
  glStencilMask(0x0F);
  glStencilFunc(GL_NEVER, 3, 0x1);
  glClearStencil(0);
  glDisable(GL_STENCIL_TEST);
  OvGLCallCounter::reset();
  stencil().synchronizeState();
  expectCalls(takeCalls(), {1, 1, 1});
  EXPECT_EQ(readStencilFunction(), expectedStencilFunction(stencil().getDefaultStencilFunction()));
  EXPECT_EQ(stencil().getStencilFunction(), &stencil().getDefaultStencilFunction());
  EXPECT_EQ(getInteger(GL_STENCIL_CLEAR_VALUE), 7);
  EXPECT_EQ(stencil().getState(), &seven);
  EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_TRUE);
  EXPECT_TRUE(stencil().isStencilFunctionEnabled());

  // removeState assumes a new context: defaults applied, test off, nothing sent.
  stencil().removeState();
  // The counter was last reset by takeCalls() above, and glGetIntegerv and glIsEnabled have run
  // since. A total of 0 therefore relies on queries not being counted.
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 0u);
  EXPECT_FALSE(stencil().isStencilFunctionEnabled());
  EXPECT_EQ(stencil().getStencilFunction(), &stencil().getDefaultStencilFunction());
}

TEST_F(OvStencilUnitFixture, ADestroyedAppliedObjectIsReplacedByTheDefaultInTheUnitAndInOpenGL)
{
  auto function = std::make_unique<S>(S::eEqual, S::eZero, S::eZero, S::eZero, 0x1u, 0x0u);
  function->setReferenceValue(1);
  auto state = std::make_unique<OvStencilCanvasUnitState>(5u);
  stencil().setStencilFunction(*function);
  stencil().setState(*state);
  ASSERT_FALSE(stencil().isStencilFunctionEnabled());

  // Destroying the applied function must make the unit let go of its address and send the default;
  // otherwise getStencilFunction() would return a dangling pointer.
  function.reset();
  EXPECT_EQ(stencil().getStencilFunction(), &stencil().getDefaultStencilFunction());
  EXPECT_EQ(readStencilFunction(), expectedStencilFunction(stencil().getDefaultStencilFunction()));
  // The test keeps its state, in the unit and in OpenGL: off here, and on below.
  EXPECT_FALSE(stencil().isStencilFunctionEnabled());
  EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_FALSE);
  auto second = std::make_unique<S>(S::eEqual, S::eZero, S::eZero, S::eZero, 0x1u, 0x0u);
  stencil().setStencilFunction(*second);
  stencil().enableStencilFunction();
  second.reset();
  EXPECT_EQ(stencil().getStencilFunction(), &stencil().getDefaultStencilFunction());
  EXPECT_EQ(readStencilFunction(), expectedStencilFunction(stencil().getDefaultStencilFunction()));
  EXPECT_TRUE(stencil().isStencilFunctionEnabled());
  EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_TRUE);
  stencil().disableStencilFunction();

  // The same rule for the clear state: the value 5 gives way to a state with clear value 0, and
  // OpenGL follows.
  state.reset();
  ASSERT_NE(stencil().getState(), nullptr);
  EXPECT_EQ(stencil().getState()->getClearValue(), 0u);
  EXPECT_EQ(getInteger(GL_STENCIL_CLEAR_VALUE), 0);

  // An object that is not applied leaves the unit alone.
  const S* before = stencil().getStencilFunction();
  OvGLCallCounter::reset();
  {
    // Built and destroyed without being applied, so neither step may change the unit or send a
    // call.
    S unrelated(S::eNever, S::eKeep, S::eKeep, S::eKeep, 1, 1);
  }
  EXPECT_EQ(stencil().getStencilFunction(), before);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 0u);
}

TEST_F(OvStencilUnitFixture, TheDefaultActivationAlwaysResolvesToOnOrOff)
{
  EXPECT_EQ(stencil().getDefaultStencilFunctionActivation(), OvFoundation::eDisabled);
  // A default that refers to the default would have no meaning of its own, so it resolves to
  // disabled.
  stencil().setDefaultStencilFunctionActivation(OvFoundation::eDefaultActivation);
  EXPECT_EQ(stencil().getDefaultStencilFunctionActivation(), OvFoundation::eDisabled);

  const S applied(S::eLess, S::eKeep, S::eKeep, S::eKeep, 0x3u, 0x3u);
  stencil().setStencilFunction(applied);
  stencil().enableStencilFunction();
  // Asking for the default activation does two things: it sets the switch to the default, here
  // off, and it replaces the applied function by the default one.
  stencil().setStencilFunctionActivation(OvFoundation::eDefaultActivation);
  EXPECT_FALSE(stencil().isStencilFunctionEnabled());
  EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_FALSE);
  EXPECT_EQ(stencil().getStencilFunction(), &stencil().getDefaultStencilFunction());

  S reference;
  reference.setReferenceValue(4);
  const uint32_t version = stencil().getDefaultStencilFunction().getVersion();
  // The reference value changes inside the default function that is already applied. Its address
  // stays the applied one, so the higher version is what reveals that reference 4 still has to be
  // sent.
  stencil().setDefaultStencilFunction(reference);
  EXPECT_EQ(stencil().getDefaultStencilFunction().getVersion(), version + 1);
  stencil().setDefaultStencilFunctionActivation(OvFoundation::eEnabled);
  stencil().setStencilFunctionActivation(OvFoundation::eDefaultActivation);
  EXPECT_EQ(stencil().getStencilFunctionActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_TRUE);
  EXPECT_EQ(getInteger(GL_STENCIL_REF), 4) << "the changed default is sent";

  stencil().initialize();
  EXPECT_EQ(stencil().getDefaultStencilFunctionActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(stencil().getDefaultStencilFunction().getReferenceValue(), 0);
}

// Pixels: a quad drawn with the stencil test against a mask written into the left half.
struct MaskRow
{
  const char* name;
  S::OvStencilFunc function;
  bool leftDrawn;
  bool rightDrawn;
};

// The reader's reference is 1 and the stencil buffer holds 1 on the left and 0 on the right, so
// eEqual passes on the left half and eNotEqual on the right.
const MaskRow gMaskRows[] = {
    {"EqualDrawsInsideTheMask", S::eEqual, true, false},
    {"NotEqualDrawsOutsideTheMask", S::eNotEqual, false, true},
    {"AlwaysDrawsEverywhere", S::eAlways, true, true},
    {"NeverDrawsNothing", S::eNever, false, false},
};

class OvStencilMaskTest : public OvStencilUnitFixture, public ::testing::WithParamInterface<MaskRow>
{
protected:
  // Spans the full height between two x positions in clip space. On the 16-pixel-wide target, -1
  // to 0 covers columns 0 to 7. Keep x0 below x1 so that the corners run counterclockwise,
  // OpenGL's initial front face.
  static void quad(float x0, float x1)
  {
    glBegin(GL_QUADS);
    glVertex2f(x0, -1);
    glVertex2f(x1, -1);
    glVertex2f(x1, 1);
    glVertex2f(x0, 1);
    glEnd();
  }
  static std::vector<int> pixel(int x, int y)
  {
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }
  static int stencilValue(int x, int y)
  {
    uint8_t value = 0;
    glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
    return value;
  }
};

TEST_P(OvStencilMaskTest, TheStencilTestMasksADrawnQuad)
{
  const OvClipSpaceView clipSpace(*mDevice->get(), 16, 16);
  // The quads all lie at z 0 and the depth buffer is not cleared between them, so a depth test
  // such as GL_LESS would reject the later ones and blur the stencil result.
  section().editDepthUnit().disableDepthFunction();
  const OvColorCanvasUnitState black(OvColor(0, 0, 0, 1));
  section().editColorUnit().setState(black);
  const OvStencilCanvasUnitState zero(0);
  stencil().setState(zero);
  section().clear(OvCanvasSection::eClearColor | OvCanvasSection::eClearStencil);

  // Write 1 where the left half is drawn, without colour.
  stencil().enableStencilFunction();
  S writer(S::eAlways, S::eReplace, S::eKeep, S::eKeep, 0xFFu, 0xFFu);
  writer.setReferenceValue(1);
  stencil().setStencilFunction(writer);
  glColor3f(0, 1, 0);
  quad(-1, 0);
  // Wipes the green left by the writing quad but keeps the stencil values, so a coloured pixel
  // found later can come from the red quad alone.
  section().clear(OvCanvasSection::eClearColor);
  ASSERT_EQ(stencilValue(3, 8), 1);
  ASSERT_EQ(stencilValue(12, 8), 0);

  // Every operation is eKeep, so drawing with this function leaves the mask as it was written.
  S reader(GetParam().function, S::eKeep, S::eKeep, S::eKeep, 0xFFu, 0xFFu);
  reader.setReferenceValue(1);
  stencil().setStencilFunction(reader);
  glColor3f(1, 0, 0);
  quad(-1, 1);
  const std::vector<int> red = {255, 0, 0};
  const std::vector<int> blackPixel = {0, 0, 0};
  EXPECT_EQ(pixel(3, 8), GetParam().leftDrawn ? red : blackPixel);
  EXPECT_EQ(pixel(12, 8), GetParam().rightDrawn ? red : blackPixel);

  // Switched off, the test masks nothing.
  stencil().disableStencilFunction();
  // The mask stays in the stencil buffer, so red on both halves shows that the switch alone
  // decides, even for eNever.
  section().clear(OvCanvasSection::eClearColor);
  quad(-1, 1);
  EXPECT_EQ(pixel(3, 8), red);
  EXPECT_EQ(pixel(12, 8), red);
}

INSTANTIATE_TEST_SUITE_P(Functions, OvStencilMaskTest, ::testing::ValuesIn(gMaskRows),
                         [](const ::testing::TestParamInfo<MaskRow>& info) { return std::string(info.param.name); });

// This test shares the fixture for stencilValue() but has no parameter, so GetParam() must not be
// called in it.
TEST_F(OvStencilMaskTest, ClearingOpensAClosedWritingMaskAndRestoresIt)
{
  const S closed(S::eAlways, S::eKeep, S::eKeep, S::eKeep, 0xFFu, 0x00u);
  stencil().setStencilFunction(closed);
  const OvStencilCanvasUnitState three(3);
  stencil().setState(three);
  OvGLCallCounter::reset();
  section().clear(OvCanvasSection::eClearStencil);
  // OpenGL applies the writing mask to glClear too, so a mask of 0 would keep the 3 out of the
  // buffer. One call opens the mask and the second puts 0 back.
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glStencilMask"), 2u);
  EXPECT_EQ(stencilValue(5, 5), 3);
  EXPECT_EQ(getInteger(GL_STENCIL_WRITEMASK), 0);

  // An open mask is left alone.
  const S open;
  stencil().setStencilFunction(open);
  OvGLCallCounter::reset();
  section().clear(OvCanvasSection::eClearStencil);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glStencilMask"), 0u);
  // The clear value 3 is still applied and the mask is open, which leaves glClear as the one call
  // needed.
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 1u);
}

} // namespace

} // namespace OvStencilCanvasUnitTestCases
