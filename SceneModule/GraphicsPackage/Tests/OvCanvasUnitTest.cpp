/*
 * Drives the colour, depth and stencil units of one canvas section on an off-screen device and
 * checks what they send to OpenGL, what they skip and what OpenGL holds afterwards. A unit tracks
 * the object applied last and compares the next one with it, so many tests change OpenGL directly
 * and then apply an object: if the direct change survives, nothing was sent. Two tables feed the
 * parameterised tests, and the second borrows functions from the first by index. Applied objects
 * have to stay alive while a test counts on their being tracked, because destroying one makes the
 * unit forget what it sent. The remaining tests count calls or read masks and pixels back around
 * clears, forced functions, rejected values and resynchronisation.
 */
#include "GraphicsPackage/OvCanvasSection.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGLCallCounter.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "GraphicsPackage/Tests/OvClipSpaceSquare.h"

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

namespace {

// Returns the first count components of a float state. The buffer holds four, so count must not
// exceed 4 and name must be a state of at most four values. The result is widened to double so
// that float and integer states can be joined in one vector and compared exactly.
std::vector<double> getFloats(GLenum name, int count)
{
  GLfloat values[4] = {0, 0, 0, 0};
  glGetFloatv(name, values);
  return std::vector<double>(values, values + count);
}

// The integer counterpart of getFloats(), with the same limit of four values. Enumerants, masks
// and booleans all fit a double without rounding, so 0xFFFF or GL_SRC_ALPHA can be compared with
// ==.
std::vector<double> getIntegers(GLenum name, int count)
{
  GLint values[4] = {0, 0, 0, 0};
  glGetIntegerv(name, values);
  return std::vector<double>(values, values + count);
}

// Takes the first vector by value and grows that copy, so calls can be nested to build one reading
// out of several states. The order of the arguments is the order of the values, which matters
// where a row lists its expected values by hand.
std::vector<double> concat(std::vector<double> a, const std::vector<double>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One off-screen EGL device whose canvas section the tests drive.
class OvCanvasUnitFixture : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp()); }
  // Goes through device() at each call instead of keeping a reference, so the helpers below can be
  // used at any point after SetUp().
  OvCanvasSection& section() { return device().editCanvasSection(); }
  OvColorCanvasUnit& color() { return section().editColorUnit(); }
  OvDepthCanvasUnit& depth() { return section().editDepthUnit(); }
};

// A render state as OpenGL sees it: how the unit applies the object, how a caller changes
// the same state behind the unit's back, how OpenGL reports it, and how the object's version
// moves while its parameters stay.
struct CacheRow
{
  // Becomes the suffix of the test name, so it has to be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  // Builds a new object with the same parameters at each call, so a test can replace a destroyed
  // object by an equal one.
  std::function<std::unique_ptr<OvGraphicsObject>()> make;
  // Receives the base type and casts it down without a check: make and apply of a row must agree
  // on the concrete type.
  std::function<void(OvCanvasSection&, const OvGraphicsObject&)> apply;
  // Calls OpenGL directly, so the unit's record stays as it was. At least one value that read
  // returns must end up different from the applied one, or a skipped send could not be told from a
  // repeated one.
  std::function<void()> changeBehindTheCache;
  // Reads from OpenGL itself, not from the unit. Only the values listed here are checked, so a
  // parameter left out of read can go wrong unnoticed by the tests of this table.
  std::function<std::vector<double>()> read;
  // Must raise the object's version and leave its parameters equal, since the test expects the
  // very same reading after the next apply.
  std::function<void(OvGraphicsObject&)> touch;
  // What OpenGL holds after the device synchronises its state, when that is not the applied
  // object: the stencil unit sends its default function then.
  std::vector<double> synchronised = {};
};

// Raises the version by assigning the object to itself: the parameters cannot change, and the
// tests rely on the assignment counting as a modification. T must be the type that the row's make
// returns, as the cast is unchecked.
template <class T> void touchByAssignment(OvGraphicsObject& object)
{
  T& state = static_cast<T&>(object);
  const T& same = state;
  state = same;
}

// The removal table further down picks rows from here by position (0, 1, 3, 4, 7, 8 and 10), so a
// row inserted or moved in the middle silently pairs those entries with another state. New rows
// belong at the end, or the indices have to follow.
const CacheRow gCacheRows[] = {
    {"AlphaFunction", [] { return std::make_unique<OvAlphaFunction>(0.5f, OvAlphaFunction::eGreater); },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       s.editColorUnit().setAlphaFunction(static_cast<const OvAlphaFunction&>(o));
     },
     [] { glAlphaFunc(GL_LESS, 0.25f); },
     [] { return concat(getIntegers(GL_ALPHA_TEST_FUNC, 1), getFloats(GL_ALPHA_TEST_REF, 1)); },
     [](OvGraphicsObject& o) { static_cast<OvAlphaFunction&>(o).setAlphaFunc(OvAlphaFunction::eGreater); }},
    {"BlendFactors",
     [] {
       // Factors and equation are separate OpenGL states, so the blend function has two rows. This
       // one disturbs and reads only the factors: source alpha and its inverse are replaced by one
       // and one.
       return std::make_unique<OvBlendFunction>(OvBlendFunction::eSrcAlpha, OvBlendFunction::eInvSrcAlpha,
                                                OvBlendFunction::eAdd);
     },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       s.editColorUnit().setBlendFunction(static_cast<const OvBlendFunction&>(o));
     },
     [] { glBlendFunc(GL_ONE, GL_ONE); },
     [] { return concat(getIntegers(GL_BLEND_SRC_RGB, 1), getIntegers(GL_BLEND_DST_RGB, 1)); },
     touchByAssignment<OvBlendFunction>},
    {"BlendEquation",
     [] {
       // Only the equation is disturbed and read here. Subtract differs from the add that the
       // direct call sets, while the factors stay untouched.
       return std::make_unique<OvBlendFunction>(OvBlendFunction::eOne, OvBlendFunction::eOne,
                                                OvBlendFunction::eSubtract);
     },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       s.editColorUnit().setBlendFunction(static_cast<const OvBlendFunction&>(o));
     },
     [] { glBlendEquation(GL_FUNC_ADD); }, [] { return getIntegers(GL_BLEND_EQUATION_RGB, 1); },
     touchByAssignment<OvBlendFunction>},
    {"FogFunction",
     [] {
       return std::make_unique<OvFogFunction>(OvFogFunction::eExp, OvColor(0.5f, 0.25f, 0.0f, 1.0f), 0.5f, 2.0f, 9.0f);
     },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       s.editColorUnit().setFogFunction(static_cast<const OvFogFunction&>(o));
     },
     [] {
       // Mode, density and end are all disturbed, and the same three are read. After a version
       // change all of them have to come back, which shows that the unit resends the whole
       // function and not just one parameter.
       glFogi(GL_FOG_MODE, GL_LINEAR);
       glFogf(GL_FOG_DENSITY, 1.0f);
       glFogf(GL_FOG_END, 1.0f);
     },
     [] { return concat(concat(getIntegers(GL_FOG_MODE, 1), getFloats(GL_FOG_DENSITY, 1)), getFloats(GL_FOG_END, 1)); },
     touchByAssignment<OvFogFunction>},
    {"ScissorFunction", [] { return std::make_unique<OvScissorFunction>(OvFoundation::OvRect<int>(1, 2, 3, 4)); },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       s.editColorUnit().setScissorFunction(static_cast<const OvScissorFunction&>(o));
     },
     [] { glScissor(0, 0, 5, 5); }, [] { return getIntegers(GL_SCISSOR_BOX, 4); },
     touchByAssignment<OvScissorFunction>},
    {"ColorFunction", [] { return std::make_unique<OvColorFunction>(0x0F0Fu); },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       // 0x0F0F opens green and alpha, so OpenGL reports 0, 1, 0, 1; the direct call opens all
       // four channels and reads as 1, 1, 1, 1.
       s.editColorUnit().setColorFunction(static_cast<const OvColorFunction&>(o));
     },
     [] { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); }, [] { return getIntegers(GL_COLOR_WRITEMASK, 4); },
     touchByAssignment<OvColorFunction>},
    {"ClearColor", [] { return std::make_unique<OvColorCanvasUnitState>(OvColor(0.25f, 0.5f, 0.75f, 1.0f)); },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       s.editColorUnit().setState(static_cast<const OvColorCanvasUnitState&>(o));
     },
     [] { glClearColor(0.0f, 0.0f, 0.0f, 0.0f); }, [] { return getFloats(GL_COLOR_CLEAR_VALUE, 4); },
     touchByAssignment<OvColorCanvasUnitState>},
    {"DepthFunction", [] { return std::make_unique<OvDepthFunction>(OvDepthFunction::eGreater, true); },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       // Only the compare function is disturbed and read. The writing mask is covered by the tests
       // of the clears below.
       s.editDepthUnit().setDepthFunction(static_cast<const OvDepthFunction&>(o));
     },
     [] { glDepthFunc(GL_LESS); }, [] { return getIntegers(GL_DEPTH_FUNC, 1); }, touchByAssignment<OvDepthFunction>},
    {"OffsetFunction", [] { return std::make_unique<OvOffsetFunction>(OvOffsetFunction::ePolygonFill, 1.5f, 2.5f); },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       s.editDepthUnit().setOffsetFunction(static_cast<const OvOffsetFunction&>(o));
     },
     [] { glPolygonOffset(0.0f, 0.0f); },
     [] { return concat(getFloats(GL_POLYGON_OFFSET_FACTOR, 1), getFloats(GL_POLYGON_OFFSET_UNITS, 1)); },
     touchByAssignment<OvOffsetFunction>},
    {"ClearDepth", [] { return std::make_unique<OvDepthCanvasUnitState>(0.25f); },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       s.editDepthUnit().setState(static_cast<const OvDepthCanvasUnitState&>(o));
     },
     [] { glClearDepth(1.0); }, [] { return getFloats(GL_DEPTH_CLEAR_VALUE, 1); },
     touchByAssignment<OvDepthCanvasUnitState>},
    {"StencilFunction",
     [] {
       // With these arguments OpenGL reads back as GL_GREATER, reference 2, value mask 0x0F,
       // GL_INVERT for a failing stencil test and writing mask 0xF0. The direct calls below turn
       // that into GL_LESS, 0, 1, GL_KEEP and 1, so all five values differ.
       auto function =
           std::make_unique<OvStencilFunction>(OvStencilFunction::eGreater, OvStencilFunction::eReplace,
                                               OvStencilFunction::eIncrement, OvStencilFunction::eInvert, 0x0Fu, 0xF0u);
       // The constructor takes no reference value. It is set before the object is first applied,
       // so the version the unit sees already includes it.
       function->setReferenceValue(2);
       return function;
     },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       s.editStencilUnit().setStencilFunction(static_cast<const OvStencilFunction&>(o));
     },
     [] {
       glStencilFunc(GL_LESS, 0, 0x1);
       glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
       glStencilMask(0x1);
     },
     [] {
       // The order here (function, reference, value mask, operation on stencil failure, writing
       // mask) has to match the list of synchronised values at the end of this row. Of the three
       // operations only the one for a failing stencil test is read.
       return concat(concat(getIntegers(GL_STENCIL_FUNC, 1), getIntegers(GL_STENCIL_REF, 1)),
                     concat(concat(getIntegers(GL_STENCIL_VALUE_MASK, 1), getIntegers(GL_STENCIL_FAIL, 1)),
                            getIntegers(GL_STENCIL_WRITEMASK, 1)));
     },
     touchByAssignment<OvStencilFunction>,
     {GL_ALWAYS, 0, 1, GL_KEEP, 0xFFFF}},
    {"ClearStencil", [] { return std::make_unique<OvStencilCanvasUnitState>(5u); },
     [](OvCanvasSection& s, const OvGraphicsObject& o) {
       s.editStencilUnit().setState(static_cast<const OvStencilCanvasUnitState&>(o));
     },
     [] { glClearStencil(0); }, [] { return getIntegers(GL_STENCIL_CLEAR_VALUE, 1); },
     touchByAssignment<OvStencilCanvasUnitState>},
};

// Gives each row of the table its own fixture object, so no tracked state carries over from one
// row to the next.
class OvStateCacheTest : public OvCanvasUnitFixture, public ::testing::WithParamInterface<CacheRow>
{
};

// Tells a send from a skip without counting calls: OpenGL is changed directly, the object is
// applied again, and the reading shows either the direct change (skipped) or the applied values
// (sent).
TEST_P(OvStateCacheTest, SendsAStateOnlyWhenTheObjectOrItsVersionChanges)
{
  const CacheRow& row = GetParam();
  std::unique_ptr<OvGraphicsObject> state = row.make();
  row.apply(section(), *state);
  // The reference is what OpenGL reports after the first apply, not a list of constants. The test
  // therefore shows that a state is sent again, not that each parameter was translated correctly.
  const std::vector<double> applied = row.read();

  row.changeBehindTheCache();
  // The assertion that follows guards the whole method: with a disturbance equal to the applied
  // values, both later comparisons would hold whatever the unit did.
  const std::vector<double> changed = row.read();
  ASSERT_NE(changed, applied);

  // Same object, same version: nothing reaches OpenGL.
  row.apply(section(), *state);
  EXPECT_EQ(row.read(), changed);

  // Its version moves: every parameter is sent again.
  const uint32_t version = state->getVersion();
  // The object keeps its address, so the version is the only thing that can tell the unit about
  // the change. OpenGL still holds the disturbed values here, and they must be gone after the next
  // apply.
  row.touch(*state);
  EXPECT_GT(state->getVersion(), version);
  row.apply(section(), *state);
  EXPECT_EQ(row.read(), applied);
}

// A state changed behind the cache comes back exactly as the unit applied it when the device
// brings OpenGL in line again (the stencil function as the unit's default), and applying the
// object afterwards gives OpenGL the object's values.
TEST_P(OvStateCacheTest, SynchronisingRewritesWhatWasChangedBehindTheCache)
{
  // The object stays alive through the synchronisation, because the unit takes the values to
  // rewrite from what it tracks.
  const CacheRow& row = GetParam();
  std::unique_ptr<OvGraphicsObject> state = row.make();
  row.apply(section(), *state);
  const std::vector<double> applied = row.read();
  row.changeBehindTheCache();
  ASSERT_NE(row.read(), applied);

  mDevice->get()->synchronizeState();
  // An empty list means that the applied values are expected back. The stencil function is the one
  // row that fills it: its reading goes from the disturbed GL_LESS, 0, 1, GL_KEEP, 1 to GL_ALWAYS,
  // 0, 1, GL_KEEP, 0xFFFF.
  EXPECT_EQ(row.read(), row.synchronised.empty() ? applied : row.synchronised);
  // This matters most for the stencil function: its object has neither changed nor been replaced,
  // yet it must be sent, since the synchronisation put the default in its place.
  row.apply(section(), *state);
  EXPECT_EQ(row.read(), applied);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The generator names the tests after the rows, so a failure shows the state concerned instead of
// an index.
INSTANTIATE_TEST_SUITE_P(States, OvStateCacheTest, ::testing::ValuesIn(gCacheRows),
                         [](const ::testing::TestParamInfo<CacheRow>& info) { return std::string(info.param.name); });

// Covers the step after the identity and version checks: a different object is compared parameter
// by parameter with the tracked one, and only the differences cost a call.
TEST_F(OvCanvasUnitFixture, SendsOnlyTheParametersThatDifferFromAnIntactTrackedObject)
{
  OvGLCallCounter counter;
  counter.install();
  // Both functions are named locals that live to the end of the test. If the first were destroyed
  // before the second is set, the unit would have nothing to compare with and would send all
  // parameters.
  const OvFogFunction first(OvFogFunction::eExp, OvColor(0, 0, 0, 1), 0.5f, 2.0f, 9.0f);
  const OvFogFunction second(OvFogFunction::eExp, OvColor(0, 0, 0, 1), 0.75f, 2.0f, 9.0f);
  color().setFogFunction(first);
  // Drops the calls made for the first function, which depend on what the unit held before. What
  // is counted afterwards belongs to the second function alone: density goes from 0.5 to 0.75,
  // hence one call.
  counter.reset();
  color().setFogFunction(second);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 1u);
  EXPECT_EQ(getFloats(GL_FOG_DENSITY, 1)[0], 0.75);

  // Depth functions differing in neither compare function nor mask send nothing.
  const OvDepthFunction a(OvDepthFunction::eLessEqual, false);
  // A separate object with equal parameters: the unit cannot take the shortcut for an unchanged
  // object, so the zero calls come from comparing the compare function and the mask.
  const OvDepthFunction b(OvDepthFunction::eLessEqual, false);
  depth().setDepthFunction(a);
  counter.reset();
  depth().setDepthFunction(b);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 0u);
}

TEST_F(OvCanvasUnitFixture, CapabilitiesSwitchOnlyOnChangeAndResynchronise)
{
  struct Capability
  {
    const char* name;
    GLenum capability;
    // Goes through the unit or the device, which keep a record of the switch; glDisable() in the
    // loop below bypasses that record.
    std::function<void(bool)> set;
    // Reports the unit's record, which may differ from glIsEnabled() after a direct change. The
    // test compares the two only after the synchronisation.
    std::function<bool()> flag;
  };
  // The stencil switch is set on the device and read from the section's stencil unit, so this row
  // also checks that the device passes the switch on.
  const Capability capabilities[] = {
      {"Blend", GL_BLEND, [this](bool on) { color().setBlendFunctionEnabled(on); },
       [this] { return color().isBlendFunctionEnabled(); }},
      {"AlphaTest", GL_ALPHA_TEST, [this](bool on) { color().setAlphaFunctionEnabled(on); },
       [this] { return color().isAlphaFunctionEnabled(); }},
      {"Fog", GL_FOG, [this](bool on) { color().setFogFunctionEnabled(on); },
       [this] { return color().isFogFunctionEnabled(); }},
      {"Scissor", GL_SCISSOR_TEST, [this](bool on) { color().setScissorFunctionEnabled(on); },
       [this] { return color().isScissorFunctionEnabled(); }},
      {"DepthTest", GL_DEPTH_TEST, [this](bool on) { depth().setDepthFunctionEnabled(on); },
       [this] { return depth().isDepthFunctionEnabled(); }},
      {"StencilTest", GL_STENCIL_TEST, [this](bool on) { mDevice->get()->setStencilFunctionEnabled(on); },
       [this] { return section().getStencilUnit().isStencilFunctionEnabled(); }},
  };
  for (const Capability& c : capabilities) {
    SCOPED_TRACE(c.name);
    // Switches on through the unit and confirms that OpenGL follows, so the record says "on"
    // before OpenGL is changed directly.
    c.set(true);
    EXPECT_EQ(glIsEnabled(c.capability), GL_TRUE);
    // From here the record says "on" and OpenGL says "off". Setting "on" once more must leave
    // OpenGL off, as the unit sees no change. The loop ends with all the capabilities in this
    // state of disagreement.
    glDisable(c.capability);
    c.set(true);
    EXPECT_EQ(glIsEnabled(c.capability), GL_FALSE) << "an unchanged switch is not sent";
  }
  // One call has to bring back all the capabilities that the loop left off. It comes between the
  // two loops so that they are out of line together and not one at a time.
  mDevice->get()->synchronizeState();
  for (const Capability& c : capabilities) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.flag());
    EXPECT_EQ(glIsEnabled(c.capability), GL_TRUE);
  }
}

// Counts calls to see when a clear has to touch the write masks: not when they are open already,
// and otherwise once before and once after the clear itself.
TEST_F(OvCanvasUnitFixture, ClearOpensTheWriteMasksAndRestoresThemFromTheTrackedFunctions)
{
  OvGLCallCounter counter;
  counter.install();
  const OvColorCanvasUnitState white(OvColor(1.0f, 1.0f, 1.0f, 1.0f));
  color().setState(white);

  struct Row
  {
    const char* name;
    uint32_t mask;
    // Calls expected from clear() alone, as the counter is reset just before it.
    uint64_t calls;
  };
  // An empty mask and a bit that clear() does not know must not reach OpenGL at all. The colour
  // clear costs a single call here, because the write mask is still full and needs neither opening
  // nor restoring.
  const Row nothing[] = {{"None", 0, 0}, {"UnknownBit", 8, 0}, {"ColourWithFullMask", 1, 1}};
  for (const Row& row : nothing) {
    SCOPED_TRACE(row.name);
    counter.reset();
    section().clear(row.mask);
    EXPECT_EQ(OvGLCallCounter::getNbCalls(), row.calls);
  }

  const OvColorFunction greenAndAlpha(0x0F0F);
  color().setColorFunction(greenAndAlpha);
  // The reset comes after the function is set, so the three calls counted are those of the clear:
  // open the mask, clear, put the mask back. The reading 0, 1, 0, 1 then confirms the last of
  // them.
  counter.reset();
  section().clear(OvCanvasSection::eClearColor);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 3u);
  EXPECT_EQ(getIntegers(GL_COLOR_WRITEMASK, 4), (std::vector<double>{0, 1, 0, 1}));
  uint8_t pixel[4] = {0, 0, 0, 0};
  glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[2], 255);

  // The same three steps for depth: a read-only function keeps the depth mask closed, so the clear
  // must open it to store 0.75 and close it again.
  const OvDepthFunction readOnly(OvDepthFunction::eLess, false);
  depth().setDepthFunction(readOnly);
  const OvDepthCanvasUnitState far(0.75f);
  depth().setState(far);
  counter.reset();
  section().clear(OvCanvasSection::eClearDepth);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 3u);
  // Starts as the opposite of the expected value, so a query that wrote nothing would fail the
  // check.
  GLboolean depthMask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  EXPECT_EQ(depthMask, GL_FALSE);
  GLfloat stored = 0.0f;
  glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &stored);
  EXPECT_NEAR(stored, 0.75f, 1e-6f);
}

// A clear opens the write masks and gives them back as OpenGL held them, whatever the tracked
// functions became after they were sent and under the forced writing mask, so that the next
// function the units compare with what they sent reaches OpenGL. Each row clears a black
// canvas with white (and the depth buffer with 0.75) after its set-up, then applies what
// follows and reads the canvas and the masks back.
TEST_F(OvCanvasUnitFixture, AClearGivesBackTheMasksThatOpenGLHeld)
{
  const OvColorCanvasUnitState black(OvColor(0.0f, 0.0f, 0.0f, 0.0f));
  const OvColorCanvasUnitState white(OvColor(1.0f, 1.0f, 1.0f, 1.0f));
  const OvDepthCanvasUnitState far(0.75f);
  // These two are not const, because a row changes their writing mask after they were sent. The
  // rows share them, so the loop puts their masks back before each set-up.
  OvColorFunction colorFunction(0x0F0F);
  OvDepthFunction depthFunction(OvDepthFunction::eLess, true);
  // Never modified, so the loop can return to open masks with them, whatever a row did to the two
  // functions above.
  const OvColorFunction allChannels(0xFFFF);
  const OvDepthFunction writing(OvDepthFunction::eLess, true);

  struct Row
  {
    const char* name;
    // Brings what OpenGL holds and what the tracked function says apart, either by changing the
    // function after it was sent or by forcing another mask.
    std::function<void()> setUp;
    uint32_t clear;
    // Runs between the clear and the readings. Where it sets a function, it shows whether the unit
    // still knows what OpenGL holds after the clear; otherwise the masks are read just as the
    // clear left them.
    std::function<void()> after;
    std::vector<double> colorMask;
    GLboolean depthMask;
  };
  const Row rows[] = {
      {"DepthFunctionChangedAfterItWasSent",
       [&] {
         // OpenGL received an open depth mask before the function was closed. The clear must leave
         // the mask open: closing it by the function's new value would put OpenGL out of step with
         // what the unit sent, and the next writing function might then be skipped.
         depth().setDepthFunction(depthFunction);
         depthFunction.setWritingMask(false);
       },
       OvCanvasSection::eClearColor | OvCanvasSection::eClearDepth,
       [&] { depth().setDepthFunction(writing); },
       {1, 1, 1, 1},
       GL_TRUE},
      {"ColourFunctionChangedAfterItWasSent",
       [&] {
         // OpenGL holds green and alpha while the function already claims all channels. A clear
         // that believed the function would not open the mask, and red and blue would stay black.
         // Applying the function afterwards has to send 0xFFFF, as its version has moved.
         color().setColorFunction(colorFunction);
         colorFunction.setWritingMask(0xFFFF);
       },
       OvCanvasSection::eClearColor | OvCanvasSection::eClearDepth,
       [&] { color().setColorFunction(colorFunction); },
       {1, 1, 1, 1},
       GL_TRUE},
      {"ForcedWritingMask",
       [&] {
         // The forced mask leaves only red open in OpenGL, while the function says green and
         // alpha. The clear must still write all four channels and then return to 1, 0, 0, 0, not
         // to the function's 0, 1, 0, 1.
         color().setColorFunction(colorFunction);
         color().enableForceWritingMask(0xF000);
       },
       OvCanvasSection::eClearColor | OvCanvasSection::eClearDepth,
       [] {},
       {1, 0, 0, 0},
       GL_TRUE},
      {"ForcedFullMaskOverAPartialFunction",
       [&] {
         // The reverse case: the force holds all channels open over a partial function. Restoring
         // from the function would close red and blue although the force is still on.
         color().setColorFunction(colorFunction);
         color().enableForceWritingMask(0xFFFF);
       },
       OvCanvasSection::eClearColor | OvCanvasSection::eClearDepth,
       [] {},
       {1, 1, 1, 1},
       GL_TRUE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    colorFunction.setWritingMask(0x0F0F);
    depthFunction.setWritingMask(true);
    // The force has to end before the full colour function is set, since under a force a colour
    // function sends no mask. The rows before may have left it on.
    color().disableForceWritingMask();
    color().setColorFunction(allChannels);
    depth().setDepthFunction(writing);
    // The black clear with open masks gives each row a known start: white in all four channels
    // afterwards can only come from the row's own clear.
    color().setState(black);
    section().clear(OvCanvasSection::eClearColor);

    row.setUp();
    // The clear values are set after the set-up and just before the clear, so the set-up only has
    // to deal with functions and masks.
    color().setState(white);
    depth().setState(far);
    section().clear(row.clear);
    row.after();

    uint8_t pixel[4] = {0, 0, 0, 0};
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{255, 255, 255, 255}));
    GLfloat stored = 0.0f;
    glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &stored);
    EXPECT_NEAR(stored, 0.75f, 1e-6f);
    EXPECT_EQ(getIntegers(GL_COLOR_WRITEMASK, 4), row.colorMask);
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, row.depthMask);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // The last row ends with the force still on, so it is switched off here and not by the loop.
  color().disableForceWritingMask();
}

// The stencil clear likewise opens the writing mask OpenGL holds, not the one the tracked
// function took after it was sent.
TEST_F(OvCanvasUnitFixture, AStencilClearOpensTheMaskThatOpenGLHeld)
{
  // The last argument is the writing mask: 0x0F lets only the lower four bits be written.
  OvStencilFunction function(OvStencilFunction::eAlways, OvStencilFunction::eKeep, OvStencilFunction::eKeep,
                             OvStencilFunction::eKeep, 0xFF, 0x0F);
  section().editStencilUnit().setStencilFunction(function);
  const OvStencilCanvasUnitState zero(0u);
  section().editStencilUnit().setState(zero);
  // Puts a known zero in the stencil buffer first, so the bits found later must come from the
  // second clear.
  section().clear(OvCanvasSection::eClearStencil);
  // OpenGL still holds 0x0F, while the function now says 0xFFFF. The two have to differ during the
  // next clear.
  function.setWritingMask(0xFFFF);
  // 0xF5 has bits in both halves. Under the 0x0F that OpenGL holds, a clear without an opened mask
  // would store only 0x05 over the zero; the expected 0xF5 shows that the upper half was written
  // too.
  const OvStencilCanvasUnitState high(0xF5u);
  section().editStencilUnit().setState(high);
  section().clear(OvCanvasSection::eClearStencil);
  GLubyte stored = 0;
  glReadPixels(3, 3, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stored);
  EXPECT_EQ(int(stored), 0xF5);
  // The same object as before, but with a newer version, so the unit must send its mask now. The
  // check also shows that the clear did not leave the unit believing that 0xFFFF was already in
  // OpenGL.
  section().editStencilUnit().setStencilFunction(function);
  EXPECT_EQ(getIntegers(GL_STENCIL_WRITEMASK, 1)[0], 0xFFFF);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Under the forced writing mask the functions send no mask; a resynchronisation gives OpenGL
// the forced one, as after a context that lost it.
TEST_F(OvCanvasUnitFixture, ResynchronisingUnderTheForceSendsTheForcedMask)
{
  const OvColorFunction greenAndAlpha(0x0F0F);
  color().setColorFunction(greenAndAlpha);
  color().enableForceWritingMask(0xF000);
  // Stands for a context that lost the mask: OpenGL now has all channels open, while the unit
  // still counts on the forced red.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  section().synchronizeState();
  EXPECT_EQ(getIntegers(GL_COLOR_WRITEMASK, 4), (std::vector<double>{1, 0, 0, 0}));
  // Ending the force must send the mask of the tracked function at once, without another set: from
  // 1, 0, 0, 0 to 0, 1, 0, 1.
  color().disableForceWritingMask();
  EXPECT_EQ(getIntegers(GL_COLOR_WRITEMASK, 4), (std::vector<double>{0, 1, 0, 1}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A scissor rectangle of negative size or a negative fog density is outside what OpenGL takes:
// the unit reports it, sends nothing and keeps the function applied before, so that OpenGL
// and the unit still agree and no error is left to the driver.
TEST_F(OvCanvasUnitFixture, AFunctionOutsideOpenGLsRangesIsReportedAndChangesNothing)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  // The valid functions are kept outside the rows, so the one applied first is still alive and
  // tracked when the bad one is rejected and when it is applied again.
  const OvScissorFunction box(OvFoundation::OvRect<int>(1, 2, 3, 4));
  const OvFogFunction thin(OvFogFunction::eExp, OvColor(0.5f, 0.25f, 0.0f, 1.0f), 0.5f, 2.0f, 9.0f);
  struct Row
  {
    const char* name;
    std::function<void()> applyValid;
    std::function<std::unique_ptr<OvGraphicsObject>()> makeBad;
    std::function<void(const OvGraphicsObject&)> apply;
    std::function<std::vector<double>()> read;
    // Text that must occur in the single report made; it names the method that refused the
    // function.
    const char* report;
  };
  const auto applyScissor = [this](const OvGraphicsObject& o) {
    color().setScissorFunction(static_cast<const OvScissorFunction&>(o));
  };
  const auto applyFog = [this](const OvGraphicsObject& o) {
    color().setFogFunction(static_cast<const OvFogFunction&>(o));
  };
  const Row rows[] = {
      {"NegativeScissorWidth", [&] { color().setScissorFunction(box); },
       [] { return std::make_unique<OvScissorFunction>(OvFoundation::OvRect<int>(0, 0, -1, 4)); }, applyScissor,
       [] { return getIntegers(GL_SCISSOR_BOX, 4); }, "OvColorCanvasUnit::setScissorFunction()"},
      {"NegativeScissorHeight", [&] { color().setScissorFunction(box); },
       [] { return std::make_unique<OvScissorFunction>(OvFoundation::OvRect<int>(0, 0, 2, -3)); }, applyScissor,
       [] { return getIntegers(GL_SCISSOR_BOX, 4); }, "OvColorCanvasUnit::setScissorFunction()"},
      {"NegativeFogDensity", [&] { color().setFogFunction(thin); },
       [] {
         // Mode, colour and the two distances differ from the valid function too, not just the
         // density. If the unit sent the good parameters and dropped only the negative one, the
         // reading would change and the row would fail.
         return std::make_unique<OvFogFunction>(OvFogFunction::eLinear, OvColor(1.0f, 1.0f, 1.0f, 1.0f), -1.0f, 4.0f,
                                                5.0f);
       },
       applyFog,
       [] {
         // Covers parameters that are valid in the bad function as well, namely mode, start and
         // colour, so that a partly applied function shows up.
         return concat(concat(getIntegers(GL_FOG_MODE, 1), getFloats(GL_FOG_DENSITY, 1)),
                       concat(getFloats(GL_FOG_START, 1), getFloats(GL_FOG_COLOR, 4)));
       },
       "OvColorCanvasUnit::setFogFunction()"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.applyValid();
    const std::vector<double> before = row.read();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Empties the collector, so the count of one below refers to the bad function alone.
    reports.take();
    {
      // The bad object dies at the end of this block, before the valid one is applied again. As
      // the unit refused it and still tracks the valid function, its end must not disturb
      // anything.
      std::unique_ptr<OvGraphicsObject> bad = row.makeBad();
      row.apply(*bad);
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
      EXPECT_EQ(row.read(), before);
      const std::vector<std::string> made = reports.take();
      ASSERT_EQ(made.size(), 1u) << reports.getOutput();
      EXPECT_NE(made[0].find(row.report), std::string::npos) << made[0];
    }
    // The function applied before is still the one the unit compares with.
    row.applyValid();
    EXPECT_EQ(row.read(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // The last application of a valid function comes after the last take() in the loop, so this also
  // confirms that it made no report.
  EXPECT_TRUE(reports.take().empty());
}

// A blend function that uses the constant colour in any of its factors draws with its own
// constant colour, whatever the function applied before sent or left out. Each row applies a
// plain function first, then the one under test, and draws a quad of the row's colour over a
// white canvas.
TEST_F(OvCanvasUnitFixture, AConstantFactorBlendsWithTheFunctionsConstantColour)
{
  typedef OvBlendFunction B;
  struct Row
  {
    const char* name;
    // Constant colour carried by the plain function that is applied first. That function uses only
    // the factors one and zero, so its colour has no effect on drawing and need not reach OpenGL.
    OvColor before;
    B::OvBlendArg source;
    B::OvBlendArg destination;
    bool separate;
    B::OvBlendArg alphaSource;
    // Must reach OpenGL because at least one factor of the row refers to it, be it the source, the
    // destination or the separate alpha source.
    OvColor constant;
    OvColor quad;
    // Red, green and blue only. For grey 0.3 as source factor and its inverse for the destination,
    // a red quad over white gives red 1 × 0.3 + 1 × 0.7 = 1, thus 255, and green 0 × 0.3 + 1 × 0.7
    // = 0.7, thus 179.
    std::vector<int> pixel;
  };
  const OvColor none(0.0f, 0.0f, 0.0f, 0.0f);
  // Used both as the earlier function's colour and as the tested one in the first row. Comparing
  // the two functions finds the colours equal, though OpenGL never received the value; a unit that
  // relied on that comparison would blend with the wrong constant.
  const OvColor grey(0.3f, 0.3f, 0.3f, 0.3f);
  // Rows run in order on one device: each row's constant colour differs from what OpenGL
  // holds when the row starts.
  const Row rows[] = {
      {"AColourTheFunctionBeforeHeldButNeverSent",
       grey,
       B::eConstColor,
       B::eInvConstColor,
       false,
       B::eOne,
       grey,
       OvColor(1.0f, 0.0f, 0.0f, 1.0f),
       {255, 179, 179}},
      {"TheDestinationOnly",
       none,
       B::eSrcAlpha,
       B::eConstColor,
       false,
       B::eOne,
       OvColor(1.0f, 0.5f, 0.25f, 1.0f),
       OvColor(0.5f, 0.5f, 0.5f, 0.0f),
       {255, 128, 64}},
      {"TheSourceOnly",
       none,
       B::eConstAlpha,
       B::eZero,
       false,
       B::eOne,
       OvColor(0.0f, 0.0f, 0.0f, 0.5f),
       OvColor(1.0f, 1.0f, 1.0f, 1.0f),
       {128, 128, 128}},
      {"TheSeparateAlphaSourceOnly",
       none,
       B::eOne,
       B::eZero,
       true,
       B::eConstAlpha,
       OvColor(0.0f, 0.0f, 0.0f, 0.25f),
       OvColor(1.0f, 0.5f, 0.0f, 1.0f),
       {255, 128, 0}},
      {"BothFactors",
       none,
       B::eConstColor,
       B::eInvConstColor,
       false,
       B::eOne,
       OvColor(0.2f, 0.4f, 0.6f, 0.8f),
       OvColor(0.0f, 0.0f, 0.0f, 1.0f),
       {204, 153, 102}},
  };
  const OvClipSpaceView clipSpace(*mDevice->get(), 16, 16);
  depth().disableDepthFunction();
  const OvColorCanvasUnitState white(OvColor(1.0f, 1.0f, 1.0f, 1.0f));
  color().setState(white);
  color().enableBlendFunction();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Sets the starting point anew in each row: a tracked function without constant factors, so
    // the switch to a constant factor happens in the next call.
    const B before(B::eOne, B::eZero, B::eAdd, row.before);
    color().setBlendFunction(before);
    B function(row.source, row.destination, B::eAdd, row.constant);
    function.setSeparateBlending(row.separate);
    function.setSeparateAlphaSource(row.alphaSource);
    color().setBlendFunction(function);
    // Checks the constant itself before anything is drawn, exactly and in all four components.
    // This also covers the row in which only the alpha uses the constant, as the pixel comparison
    // leaves alpha out.
    EXPECT_EQ(getFloats(GL_BLEND_COLOR, 4), (std::vector<double>{row.constant.getRed(), row.constant.getGreen(),
                                                                 row.constant.getBlue(), row.constant.getAlpha()}));

    section().clear(OvCanvasSection::eClearColor);
    glColor4f(row.quad.getRed(), row.quad.getGreen(), row.quad.getBlue(), row.quad.getAlpha());
    OvGraphics::Testing::drawClipSpaceSquare();
    uint8_t pixel[4] = {0, 0, 0, 0};
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Alpha is left out, since the rows list three components. One step of tolerance absorbs the
    // rounding to bytes, for example 0.5 × 255 = 127.5.
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(pixel[c], row.pixel[c], 1) << "component " << c;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// While the polygon offset is on, only the mode of the function applied last is offset: a
// function of another mode switches the earlier mode's capability off, also after the unit
// has rewritten OpenGL's state.
TEST_F(OvCanvasUnitFixture, OnlyTheModeOfTheAppliedOffsetFunctionIsOffset)
{
  typedef OvOffsetFunction O;
  // The order fill, line, point is also the order of the expected flags in the rows.
  const GLenum capabilities[] = {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT};
  auto onModes = [&] {
    std::vector<bool> on;
    for (GLenum capability : capabilities)
      on.push_back(glIsEnabled(capability) == GL_TRUE);
    return on;
  };
  struct Row
  {
    const char* name;
    O::OvOffsetMode mode;
    // Has the unit rewrite OpenGL's state before the row's function is set, to show that it still
    // knows afterwards which mode has to be switched off.
    bool synchronizeFirst;
    std::vector<bool> on;
  };
  const Row rows[] = {
      {"Fill", O::ePolygonFill, false, {true, false, false}},
      {"LineAfterFill", O::ePolygonLine, false, {false, true, false}},
      {"PointAfterLine", O::ePolygonPoint, false, {false, false, true}},
      {"FillAfterPoint", O::ePolygonFill, false, {true, false, false}},
      {"LineAfterARewrite", O::ePolygonLine, true, {false, true, false}},
  };
  // Switched on once before the loop, so each change of mode below happens while the offset is
  // active and has to move the capability by itself.
  depth().enableOffsetFunction();
  // Kept to the end: the unit holds the function applied last.
  std::vector<std::unique_ptr<O>> functions;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.synchronizeFirst)
      section().synchronizeState();
    // A new object per row, held through a pointer: when the vector grows it moves the pointers
    // only, and the object the unit tracks keeps its address.
    functions.push_back(std::make_unique<O>(row.mode, 1.0f, 2.0f));
    depth().setOffsetFunction(*functions.back());
    EXPECT_EQ(onModes(), row.on);
  }
  // Line is the mode tracked at this point; with fill and point already off, switching the offset
  // off must leave none of the three on.
  depth().disableOffsetFunction();
  EXPECT_EQ(onModes(), (std::vector<bool>{false, false, false}));
}

// Offset modes and alpha to coverage switched behind the units' back: a resynchronisation
// leaves on only what the units hold, the offset of the tracked mode alone.
TEST_F(OvCanvasUnitFixture, ResynchronisingLeavesOnlyTheTrackedOffsetModeAndTheCoverageSwitch)
{
  typedef OvOffsetFunction O;
  // The position in this array is compared with the value of O::ePolygonLine further down, so the
  // entry for lines has to stay at that index.
  const GLenum modes[] = {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT};
  const O line(O::ePolygonLine, 1.0f, 2.0f);
  struct Row
  {
    const char* name;
    bool offset;
    bool coverage;
    // Changes only OpenGL, after the switches of the row went through the units, so the record and
    // OpenGL disagree in at least one capability when the synchronisation starts.
    std::function<void()> behindTheBack;
  };
  const Row rows[] = {
      {"OffsetOnAnotherModeSwitchedOn", true, false, [] { glEnable(GL_POLYGON_OFFSET_FILL); }},
      {"OffsetOnEveryModeSwitchedOff", true, true,
       [] {
         glDisable(GL_POLYGON_OFFSET_LINE);
         glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
       }},
      {"OffsetOffEveryModeSwitchedOn", false, false,
       [] {
         glEnable(GL_POLYGON_OFFSET_FILL);
         glEnable(GL_POLYGON_OFFSET_POINT);
         glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
       }},
  };
  // Without this extension alpha to coverage cannot be switched on, so the expected value is "off"
  // even where a row asks for it.
  const bool multisample = OvGraphics::OpenGL::getSupportedExtensions().ARB_multisample;
  depth().setOffsetFunction(line);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The units get the row's switches first. In the opposite order a unit might itself overwrite
    // the direct change, and the synchronisation would have nothing left to repair.
    depth().setOffsetFunctionEnabled(row.offset);
    color().setAlphaToCoverageEnabled(row.coverage);
    row.behindTheBack();
    section().synchronizeState();
    EXPECT_EQ(depth().isOffsetFunctionEnabled(), row.offset);
    // Fill and point must be off in all the rows, also where they were switched on directly. Line
    // follows the row's switch: it comes back after being disabled directly and stays off where
    // the offset is off.
    for (unsigned m = 0; m < 3; ++m)
      EXPECT_EQ(glIsEnabled(modes[m]) == GL_TRUE, row.offset && m == O::ePolygonLine) << "mode " << m;
    EXPECT_EQ(color().isAlphaToCoverageEnabled(), row.coverage && multisample);
    EXPECT_EQ(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE) == GL_TRUE, row.coverage && multisample);
    EXPECT_EQ(getFloats(GL_POLYGON_OFFSET_FACTOR, 1)[0], 1.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  depth().disableOffsetFunction();
  color().disableAlphaToCoverage();
}

// A destroyed tracked object: the unit tracks the invalid object instead and OpenGL stays as it
// was, the capability on or off as before, so that the cache and OpenGL agree and no draw that
// follows takes up a switch that nobody asked for; the next set sends every parameter.
struct RemovalRow
{
  const char* name;
  // Has to be the capability that the row's own object controls. For the offset it is the fill
  // one, because the object made by that row offsets filled polygons.
  GLenum capability;
  std::function<std::unique_ptr<OvGraphicsObject>()> make;
  std::function<void(OvCanvasSection&, const OvGraphicsObject&)> apply;
  // The unit's record of the switch, checked next to glIsEnabled() so that the two are seen to
  // agree.
  std::function<bool(OvCanvasSection&)> flag;
  // Switches through the unit, so that record and OpenGL start out equal.
  std::function<void(OvCanvasSection&, bool)> switchTo;
  // The row of gCacheRows whose driver value the next set must send again.
  unsigned cacheRow;
};

const RemovalRow gRemovalRows[] = {
    {"AlphaFunction", GL_ALPHA_TEST, [] { return std::make_unique<OvAlphaFunction>(0.5f, OvAlphaFunction::eLess); },
     gCacheRows[0].apply, [](OvCanvasSection& s) { return s.getColorUnit().isAlphaFunctionEnabled(); },
     [](OvCanvasSection& s, bool on) { s.editColorUnit().setAlphaFunctionEnabled(on); }, 0},
    {"BlendFunction", GL_BLEND, gCacheRows[1].make, gCacheRows[1].apply,
     [](OvCanvasSection& s) { return s.getColorUnit().isBlendFunctionEnabled(); },
     [](OvCanvasSection& s, bool on) { s.editColorUnit().setBlendFunctionEnabled(on); }, 1},
    {"FogFunction", GL_FOG, gCacheRows[3].make, gCacheRows[3].apply,
     [](OvCanvasSection& s) { return s.getColorUnit().isFogFunctionEnabled(); },
     [](OvCanvasSection& s, bool on) { s.editColorUnit().setFogFunctionEnabled(on); }, 3},
    {"ScissorFunction", GL_SCISSOR_TEST, gCacheRows[4].make, gCacheRows[4].apply,
     [](OvCanvasSection& s) { return s.getColorUnit().isScissorFunctionEnabled(); },
     [](OvCanvasSection& s, bool on) { s.editColorUnit().setScissorFunctionEnabled(on); }, 4},
    {"DepthFunction", GL_DEPTH_TEST, gCacheRows[7].make, gCacheRows[7].apply,
     [](OvCanvasSection& s) { return s.getDepthUnit().isDepthFunctionEnabled(); },
     [](OvCanvasSection& s, bool on) { s.editDepthUnit().setDepthFunctionEnabled(on); }, 7},
    {"OffsetFunction", GL_POLYGON_OFFSET_FILL, gCacheRows[8].make, gCacheRows[8].apply,
     [](OvCanvasSection& s) { return s.getDepthUnit().isOffsetFunctionEnabled(); },
     [](OvCanvasSection& s, bool on) { s.editDepthUnit().setOffsetFunctionEnabled(on); }, 8},
    {"StencilFunction", GL_STENCIL_TEST, gCacheRows[10].make, gCacheRows[10].apply,
     [](OvCanvasSection& s) { return s.getStencilUnit().isStencilFunctionEnabled(); },
     [](OvCanvasSection& s, bool on) { s.editStencilUnit().setStencilFunctionEnabled(on); }, 10},
};

class OvStateRemovalTest : public OvCanvasUnitFixture, public ::testing::WithParamInterface<RemovalRow>
{
};

// Each row runs with the capability off and then on, since the destruction must preserve either.
// After that it checks that the unit has forgotten the sent values, by applying equal objects over
// a directly changed OpenGL.
TEST_P(OvStateRemovalTest, ADestroyedTrackedObjectLeavesCacheAndOpenGLInAgreement)
{
  const RemovalRow& row = GetParam();
  const CacheRow& cache = gCacheRows[row.cacheRow];
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "switched on" : "switched off");
    std::unique_ptr<OvGraphicsObject> state = row.make();
    // The switch is set before the object is applied, and the assertions below confirm the
    // starting point: without them a capability that was off all along could pass for one that
    // kept its state.
    row.switchTo(section(), on);
    row.apply(section(), *state);
    ASSERT_EQ(row.flag(section()), on);
    ASSERT_EQ(glIsEnabled(row.capability) == GL_TRUE, on);

    {
      // A second device is current while the object dies: the hook reaches the first one.
      OvOffScreenDevice other(OvPlatform::eEGL, makeFormat(4, 4));
      ASSERT_NE(other.get(), nullptr);
      // Taken from the second context, to show that the destruction leaves that one alone as well.
      const GLboolean otherBefore = glIsEnabled(row.capability);
      // The tracking unit belongs to the device that is not current. Whatever the destruction does
      // there, the second device has to be current again afterwards and its capability unchanged.
      state.reset();
      EXPECT_EQ(OvGraphicsDeviceManager::get()->getCurrent(), other.get());
      EXPECT_EQ(glIsEnabled(row.capability), otherBefore);
    }

    // The second device is gone at this point, so the first must be made current before OpenGL can
    // be asked about it.
    mDevice->makeCurrent();
    EXPECT_EQ(row.flag(section()), on) << "the capability keeps its state";
    EXPECT_EQ(glIsEnabled(row.capability) == GL_TRUE, on);
    // The unit no longer knows what OpenGL holds: an equal object sends its values again.
    std::unique_ptr<OvGraphicsObject> again = row.make();
    // Makes sure OpenGL does not hold the right values by chance, left over from the destroyed
    // object. The reading taken after the apply is accepted as sent only because it differs from
    // this disturbance, which is checked next.
    cache.changeBehindTheCache();
    row.apply(section(), *again);
    const std::vector<double> sent = cache.read();
    cache.changeBehindTheCache();
    EXPECT_NE(cache.read(), sent) << "the disturbing value differs from the function's";
    // The counterpart: the object is now tracked and unchanged, so the disturbance made just
    // before must survive.
    row.apply(section(), *again);
    EXPECT_NE(cache.read(), sent) << "the same object again sends nothing";
    cache.changeBehindTheCache();
    // Destroys the tracked object a second time, now with the first device current. An equal
    // successor must again be sent in full, and it may well lie at the address just freed, so the
    // address alone must not count as "the same object".
    again.reset();
    std::unique_ptr<OvGraphicsObject> third = row.make();
    row.apply(section(), *third);
    EXPECT_EQ(cache.read(), sent) << "after a destroyed object, every parameter is sent";
    third.reset();
    // Leaves the capability off, so the second pass really has to switch it on.
    row.switchTo(section(), false);
  }
}

INSTANTIATE_TEST_SUITE_P(States, OvStateRemovalTest, ::testing::ValuesIn(gRemovalRows),
                         [](const ::testing::TestParamInfo<RemovalRow>& info) { return std::string(info.param.name); });

// Clear values behave differently from the functions above: when their object is destroyed, OpenGL
// does not keep the old value but gets the default at once.
TEST_F(OvCanvasUnitFixture, ADestroyedClearStateSendsTheDefaultClearValue)
{
  auto clearColor = std::make_unique<OvColorCanvasUnitState>(OvColor(0.5f, 0.5f, 0.5f, 0.5f));
  auto clearDepth = std::make_unique<OvDepthCanvasUnitState>(0.5f);
  color().setState(*clearColor);
  depth().setState(*clearDepth);
  // No further set follows, so the defaults read below, transparent black and depth 1, can only
  // come from the destruction itself.
  clearColor.reset();
  clearDepth.reset();
  EXPECT_EQ(getFloats(GL_COLOR_CLEAR_VALUE, 4), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(getFloats(GL_DEPTH_CLEAR_VALUE, 1), (std::vector<double>{1}));
}

// Follows a default activation to the object and switch it stands for, then shows that a forced
// depth function takes precedence over the one asked for.
TEST_F(OvCanvasUnitFixture, DefaultActivationsApplyTheDefaultObjects)
{
  OvGLCallCounter counter;
  counter.install();
  // Right after initialisation the defaults are already tracked and switched off.
  color().setAlphaFunctionActivation(OvFoundation::eDefaultActivation);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 0u);

  // A default cannot refer to itself, so this request reads back as eDisabled.
  color().setDefaultBlendFunctionActivation(OvFoundation::eDefaultActivation);
  EXPECT_EQ(color().getDefaultBlendFunctionActivation(), OvFoundation::eDisabled);
  color().setDefaultBlendFunctionActivation(OvFoundation::eEnabled);
  // The argument is a temporary that is gone after this statement, yet its source factor must
  // appear once the default is activated below. Activation and function are both set before that,
  // because the request for the default is resolved when it is made.
  color().setDefaultBlendFunction(
      OvBlendFunction(OvBlendFunction::eSrcAlpha, OvBlendFunction::eOne, OvBlendFunction::eAdd));
  color().setBlendFunctionActivation(OvFoundation::eDefaultActivation);
  EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
  EXPECT_EQ(getIntegers(GL_BLEND_SRC_RGB, 1)[0], GL_SRC_ALPHA);
  // The unit reports what the default was resolved to, not the request for a default.
  EXPECT_EQ(color().getBlendFunctionActivation(), OvFoundation::eEnabled);

  // A forced depth function replaces whatever is asked for.
  depth().setForceDepthFunction(OvDepthFunction(OvDepthFunction::eAlways, true));
  // The forced function is given first and takes effect with the next set, which asks for
  // "greater" but must leave GL_ALWAYS in OpenGL.
  depth().enableForceDepthFunction();
  const OvDepthFunction greater(OvDepthFunction::eGreater, true);
  depth().setDepthFunction(greater);
  EXPECT_EQ(getIntegers(GL_DEPTH_FUNC, 1)[0], GL_ALWAYS);
  depth().disableForceDepthFunction();
  // The same object with the same version as in the set above, but it has to be sent now: what
  // reached OpenGL at that time was the forced function, so the unit must not take it for already
  // applied.
  depth().setDepthFunction(greater);
  EXPECT_EQ(getIntegers(GL_DEPTH_FUNC, 1)[0], GL_GREATER);
}

} // namespace
