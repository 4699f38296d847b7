/*
 * Sends the clear colour, alpha test, alpha to coverage, blending, fog, scissor and colour mask to
 * OpenGL, leaving out calls that would change nothing. For each kind of function a binding tracks
 * the object set last and its version, and a flag mirrors the capability switch; setters compare
 * with these instead of querying OpenGL. The invalid objects stand in a binding when its content
 * must not be relied on, so that the next set sends again. A forced colour mask can override the
 * tracked one. Call initialize before setting a blend function, as it chooses the routine that
 * sends it.
 */
#include "GraphicsPackage/OvColorCanvasUnit.h"

#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvSupportedExtensions.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <limits>

using namespace OvGraphics;
using OvFoundation::OvActivationState;
using OvFoundation::OvColor;

namespace {

// Extreme values that fill the invalid objects, so that a comparison with an ordinary object finds
// every such parameter different.
const float cMaxFloat = std::numeric_limits<float>::max();
const int cMaxInt = std::numeric_limits<int>::max();

// This table and the ones below are indexed directly by enumeration values with no range check, so
// their entries must keep the order of the enumerations. For blend operations, index 2 gives
// GL_FUNC_ADD.
const GLenum cAlphaFuncTable[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum cBlendArgTable[15] = {GL_ZERO,
                                   GL_ONE,
                                   GL_SRC_COLOR,
                                   GL_ONE_MINUS_SRC_COLOR,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA,
                                   GL_ONE_MINUS_DST_ALPHA,
                                   GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR,
                                   GL_SRC_ALPHA_SATURATE,
                                   GL_CONSTANT_COLOR,
                                   GL_ONE_MINUS_CONSTANT_COLOR,
                                   GL_CONSTANT_ALPHA,
                                   GL_ONE_MINUS_CONSTANT_ALPHA};
const GLenum cBlendOpTable[5] = {GL_MIN, GL_MAX, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT};
const GLenum cFogModeTable[3] = {GL_LINEAR, GL_EXP, GL_EXP2};

// These four factors are the ones for which OpenGL reads the colour given to glBlendColor; with
// any other factor that colour has no effect.
bool isConstantArg(OvBlendFunction::OvBlendArg arg)
{
  return arg == OvBlendFunction::eConstColor || arg == OvBlendFunction::eInvConstColor ||
         arg == OvBlendFunction::eConstAlpha || arg == OvBlendFunction::eInvConstAlpha;
}

// Whether OpenGL reads the constant colour when blending with the function: any factor in
// use names it, the separate alpha factors only when they are sent.
bool usesConstantColor(const OvBlendFunction& function, bool separate)
{
  return isConstantArg(function.getSource()) || isConstantArg(function.getDestination()) ||
         (separate &&
          (isConstantArg(function.getSeparateAlphaSource()) || isConstantArg(function.getSeparateAlphaDestination())));
}

// Sends the switch of a capability only when the flag says the other state.
void switchCapability(bool& flag, bool on, GLenum capability)
{
  // The flag stands for what OpenGL holds. If the capability was switched elsewhere, the flag is
  // stale and the call is skipped, unless the flag is first turned to the opposite value, as a
  // synchronization does.
  if (flag == on)
    return;
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
  flag = on;
}

} // namespace

// A binding points at the recorded object, so the default, invalid and released functions are
// members that live as long as the unit; temporaries would leave the bindings dangling. The blend
// setter stays null until initialize chooses one, and a blend function set before that is recorded
// without being sent.
OvColorCanvasUnit::OvColorCanvasUnit(OvCanvasSection& section)
  : OvCanvasUnit(section)
  , mBlendSetter(nullptr)
  , mAlphaTest(false)
  , mDefaultAlphaActivation(OvFoundation::eDisabled)
  , mDefaultAlphaFunction(0.0f, OvAlphaFunction::eAlways)
  , mAlphaToCoverage(false)
  , mDefaultAlphaToCoverageActivation(OvFoundation::eDisabled)
  , mSentBlendColor(0.0f, 0.0f, 0.0f, 0.0f)
  , mBlendColorKnown(false)
  , mBlend(false)
  , mDefaultBlendActivation(OvFoundation::eDisabled)
  , mFog(false)
  , mDefaultFogActivation(OvFoundation::eDisabled)
  , mDefaultFogFunction(OvFogFunction::eLinear, OvColor(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 1.0f)
  , mScissor(false)
  , mDefaultScissorActivation(OvFoundation::eDisabled)
  , mDefaultScissorFunction(OvFoundation::OvRect<int>(0, 0, 1, 1))
  , mColorFunctionFlag(false)
  , mDefaultColorActivation(OvFoundation::eDisabled)
  , mDefaultColorFunction(0xFFFF)
  , mDefaultClearState(OvColor(0.0f, 0.0f, 0.0f, 0.0f))
  , mInvalidClearState(OvColor(cMaxFloat, cMaxFloat, cMaxFloat, cMaxFloat))
  , mInvalidAlphaFunction(cMaxFloat, OvAlphaFunction::eNbAlphaFuncs)
  , mInvalidBlendFunction(OvBlendFunction::eNbBlendArgs, OvBlendFunction::eNbBlendArgs, OvBlendFunction::eNbBlendOps)
  , mInvalidFogFunction(OvFogFunction::eNbFogModes, OvColor(cMaxFloat, cMaxFloat, cMaxFloat, cMaxFloat), cMaxFloat,
                        cMaxFloat, cMaxFloat)
  , mInvalidScissorFunction(OvFoundation::OvRect<int>(cMaxInt, cMaxInt, cMaxInt, cMaxInt))
  , mInvalidColorFunction(0xAAAA)
  , mReleasedFogFunction(mDefaultFogFunction)
{
}

OvColorCanvasUnit::~OvColorCanvasUnit() = default;

void OvColorCanvasUnit::initialize()
{
  // The bindings are emptied before the defaults are assigned again, because a binding may be
  // pointing at one of those very defaults.
  finalize();
  mDefaultAlphaFunction = OvAlphaFunction(0.0f, OvAlphaFunction::eAlways);
  mDefaultBlendFunction = OvBlendFunction();
  mDefaultFogFunction = OvFogFunction(OvFogFunction::eLinear, OvColor(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 1.0f);
  mDefaultScissorFunction = OvScissorFunction(OvFoundation::OvRect<int>(0, 0, 1, 1));
  mDefaultColorFunction = OvColorFunction(0xFFFF);
  mDefaultAlphaActivation = mDefaultBlendActivation = mDefaultFogActivation = OvFoundation::eDisabled;
  mDefaultScissorActivation = mDefaultColorActivation = OvFoundation::eDisabled;
  // The flags go to false with no glDisable, which agrees with a new OpenGL context, where alpha
  // test, blending, fog and scissor test start disabled.
  mAlphaTest = mBlend = mFog = mScissor = mColorFunctionFlag = false;
  mBlendColorKnown = false;
  // The choice is made once here, so the extensions must already be known for the device. Without
  // the extension, the simpler setter sends the two blend factors and nothing else.
  if (OvGraphics::OpenGL::getSupportedExtensions().EXT_blend_minmax)
    mBlendSetter = &OvColorCanvasUnit::setInternalBlendFunctionGL12;
  else {
    mBlendSetter = &OvColorCanvasUnit::setInternalBlendFunctionGL11;
    OvGraphicsError::create(OvFoundation::OvError::eWarning,
                            "OvColorCanvasUnit::initialize() : The API only supports 'add' blend equation.",
                            OvGraphicsError::eCanvas, nullptr);
  }
  OvCanvasUnit::initialize();
}

void OvColorCanvasUnit::finalize()
{
  // Only the bindings are dropped. The capability flags and the default objects keep their values,
  // and no OpenGL call is made here.
  mClearState.clear();
  mAlphaFunction.clear();
  mBlendFunction.clear();
  mFogFunction.clear();
  mScissorFunction.clear();
  mColorFunction.clear();
}

void OvColorCanvasUnit::removeState()
{
  // Nothing is sent: the unit merely takes the defaults as tracked and the capabilities as off.
  // Later sets are compared with these defaults, and a synchronizeState that follows would send
  // them out.
  mClearState.record(mDefaultClearState);
  mAlphaFunction.record(mDefaultAlphaFunction);
  mBlendFunction.record(mDefaultBlendFunction);
  mFogFunction.record(mDefaultFogFunction);
  mScissorFunction.record(mDefaultScissorFunction);
  mColorFunction.record(mDefaultColorFunction);
  mAlphaToCoverage = mAlphaTest = mBlend = mFog = mScissor = mColorFunctionFlag = false;
  mBlendColorKnown = false;
}

void OvColorCanvasUnit::synchronizeState()
{
  // Each state: track the invalid object, invert the flag, apply the remembered object (which
  // differs from the invalid one in every parameter) and send the switch of the earlier flag.
  mBlendColorKnown = false;
  // The pointer is taken before the invalid state is recorded, as recording replaces the object in
  // the binding. With no object there is nothing to send again.
  if (const OvColorCanvasUnitState* state = mClearState.object) {
    mClearState.record(mInvalidClearState);
    setState(*state);
  }

  const bool coverage = mAlphaToCoverage;
  // The inverted flag keeps the enable or disable call from returning early. With coverage on, the
  // flag becomes false, so enabling finds a change to make, calls glEnable and sets the flag back
  // to true.
  mAlphaToCoverage = !coverage;
  setAlphaToCoverageEnabled(coverage);

  resend(
      mAlphaFunction, mInvalidAlphaFunction, mAlphaTest, [this](const OvAlphaFunction& f) { setAlphaFunction(f); },
      [this](bool enabled) { setAlphaFunctionEnabled(enabled); });
  resend(
      mBlendFunction, mInvalidBlendFunction, mBlend, [this](const OvBlendFunction& f) { setBlendFunction(f); },
      [this](bool enabled) { setBlendFunctionEnabled(enabled); });
  resend(
      mFogFunction, mInvalidFogFunction, mFog, [this](const OvFogFunction& f) { setFogFunction(f); },
      [this](bool enabled) { setFogFunctionEnabled(enabled); });
  resend(
      mScissorFunction, mInvalidScissorFunction, mScissor,
      [this](const OvScissorFunction& f) { setScissorFunction(f); },
      [this](bool enabled) { setScissorFunctionEnabled(enabled); });

  // The colour mask has no OpenGL capability behind it, so only the function is sent again,
  // without a switch.
  if (const OvColorFunction* function = mColorFunction.object) {
    mColorFunction.record(mInvalidColorFunction);
    setColorFunction(*function);
  }
  // The functions leave the mask alone under the force: OpenGL is given the forced one.
  if (mForceWritingMask)
    sendColorMask(mForcedWritingMask);
}

// Clear colour --------------------------------------------------------------------------

void OvColorCanvasUnit::setState(const OvColorCanvasUnitState& state)
{
  // The setters of this unit share this pattern. An object already applied returns at once;
  // otherwise the values are compared, and the new object is recorded even if they are equal. Two
  // states with the same clear colour thus cost one glClearColor, yet the binding follows the
  // second, so the removal hook recognizes the object that is really in use.
  if (mClearState.isApplied(state))
    return;
  // The order of the test matters: the tracked object is only read once the binding is known to be
  // intact, as it may be null otherwise.
  if (!mClearState.isIntact() || mClearState.object->getClearValue() != state.getClearValue()) {
    const OvColor& c = state.getClearValue();
    glClearColor(c.red, c.green, c.blue, c.alpha);
  }
  mClearState.record(state);
}

// Alpha test ----------------------------------------------------------------------------

void OvColorCanvasUnit::setAlphaFunction(const OvAlphaFunction& function)
{
  if (mAlphaFunction.isApplied(function))
    return;
  // glAlphaFunc takes the comparison and the reference value together, so a change in either one
  // sends both.
  if (!mAlphaFunction.isIntact() || mAlphaFunction.object->getFunction() != function.getFunction() ||
      mAlphaFunction.object->getReferenceValue() != function.getReferenceValue())
    glAlphaFunc(cAlphaFuncTable[function.getFunction()], function.getReferenceValue());
  mAlphaFunction.record(function);
}

void OvColorCanvasUnit::enableAlphaFunction()
{
  switchCapability(mAlphaTest, true, GL_ALPHA_TEST);
}

void OvColorCanvasUnit::disableAlphaFunction()
{
  switchCapability(mAlphaTest, false, GL_ALPHA_TEST);
}

void OvColorCanvasUnit::setAlphaFunctionActivation(OvActivationState activation)
{
  applyActivation(
      activation, [this](bool enabled) { setAlphaFunctionEnabled(enabled); },
      [this] {
        // The default activation has to be a plain enabled or disabled. If it were the default
        // value itself, this call would come straight back here without end. The same holds for
        // the other activation methods.
        setAlphaFunctionActivation(mDefaultAlphaActivation);
        setAlphaFunction(mDefaultAlphaFunction);
      });
}

// Alpha to coverage ---------------------------------------------------------------------

void OvColorCanvasUnit::enableAlphaToCoverage()
{
  if (mAlphaToCoverage)
    return;
  // Without multisampling the flag stays false, so it never claims a state that OpenGL was not
  // given, and each later enable comes back to this test.
  if (OvGraphics::OpenGL::getSupportedExtensions().ARB_multisample) {
    glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    mAlphaToCoverage = true;
  }
}

void OvColorCanvasUnit::disableAlphaToCoverage()
{
  if (!mAlphaToCoverage)
    return;
  if (OvGraphics::OpenGL::getSupportedExtensions().ARB_multisample)
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  mAlphaToCoverage = false;
}

void OvColorCanvasUnit::setAlphaToCoverageActivation(OvActivationState activation)
{
  applyActivation(
      activation, [this](bool enabled) { setAlphaToCoverageEnabled(enabled); },
      [this] { setAlphaToCoverageActivation(mDefaultAlphaToCoverageActivation); });
}

// Blending ------------------------------------------------------------------------------

void OvColorCanvasUnit::setBlendFunction(const OvBlendFunction& function)
{
  if (mBlendFunction.isApplied(function))
    return;
  // The setter must run before the record below: it reads the previous function from the unit's
  // binding to find what changed. Recorded first, the new function would be compared with itself
  // and nothing would be sent.
  if (mBlendSetter != nullptr)
    mBlendSetter(function, *this);
  mBlendFunction.record(function);
}

void OvColorCanvasUnit::setInternalBlendFunctionGL11(const OvBlendFunction& function, const OvColorCanvasUnit& unit)
{
  const OvTrackedBinding<OvBlendFunction>& tracked = unit.mBlendFunction;
  // Only the two factors count here. Functions that differ just in operation, separate alpha
  // factors or constant colour make no call, since this path sends none of those.
  if (tracked.isIntact() && tracked.object->getSource() == function.getSource() &&
      tracked.object->getDestination() == function.getDestination())
    return;
  glBlendFunc(cBlendArgTable[function.getSource()], cBlendArgTable[function.getDestination()]);
}

void OvColorCanvasUnit::setInternalBlendFunctionGL12(const OvBlendFunction& function, const OvColorCanvasUnit& unit)
{
  const OvGraphics::OpenGL::OvSupportedExtensions& ext = OvGraphics::OpenGL::getSupportedExtensions();
  const OvTrackedBinding<OvBlendFunction>& tracked = unit.mBlendFunction;
  // Separate blending needs both extensions. If either is missing, the alpha factors and the alpha
  // operation are ignored, and the colour ones apply to all four channels.
  const bool separate = function.isSeparateBlending() && ext.EXT_blend_func_separate && ext.EXT_blend_equation_separate;
  const bool constant = usesConstantColor(function, separate);
  const OvColor& color = function.getConstantColor();
  // The colour is remembered apart from the tracked function, because a function whose factors do
  // not read it may be recorded without its colour being sent. The unit is const here, so these
  // two fields are mutable.
  auto sendColor = [&] {
    glBlendColor(color.red, color.green, color.blue, color.alpha);
    unit.mSentBlendColor = color;
    unit.mBlendColorKnown = true;
  };

  // With no reliable previous function, the equation and the factors are sent without comparing.
  // The constant colour is still left out if no factor reads it, and the remembered colour then
  // stays as it was.
  if (!tracked.isIntact()) {
    if (separate) {
      glBlendEquationSeparate(cBlendOpTable[function.getOperation()],
                              cBlendOpTable[function.getSeparateAlphaOperation()]);
      glBlendFuncSeparate(cBlendArgTable[function.getSource()], cBlendArgTable[function.getDestination()],
                          cBlendArgTable[function.getSeparateAlphaSource()],
                          cBlendArgTable[function.getSeparateAlphaDestination()]);
    } else {
      glBlendEquation(cBlendOpTable[function.getOperation()]);
      glBlendFunc(cBlendArgTable[function.getSource()], cBlendArgTable[function.getDestination()]);
    }
    if (constant)
      sendColor();
    return;
  }

  const OvBlendFunction& previous = *tracked.object;
  // Going between separate and common blending changes the alpha channel even when the colour
  // factors match. If the previous function had its own alpha source and the new one has none,
  // comparing sources alone would find no difference and leave the old alpha factor in OpenGL; a
  // switch therefore sends everything.
  const bool switched = function.isSeparateBlending() != previous.isSeparateBlending();
  if (separate) {
    if (switched || function.getOperation() != previous.getOperation() ||
        function.getSeparateAlphaOperation() != previous.getSeparateAlphaOperation())
      glBlendEquationSeparate(cBlendOpTable[function.getOperation()],
                              cBlendOpTable[function.getSeparateAlphaOperation()]);
    if (switched || function.getSource() != previous.getSource() ||
        function.getDestination() != previous.getDestination() ||
        function.getSeparateAlphaSource() != previous.getSeparateAlphaSource() ||
        function.getSeparateAlphaDestination() != previous.getSeparateAlphaDestination())
      glBlendFuncSeparate(cBlendArgTable[function.getSource()], cBlendArgTable[function.getDestination()],
                          cBlendArgTable[function.getSeparateAlphaSource()],
                          cBlendArgTable[function.getSeparateAlphaDestination()]);
  } else {
    if (switched || function.getOperation() != previous.getOperation())
      glBlendEquation(cBlendOpTable[function.getOperation()]);
    if (switched || function.getSource() != previous.getSource() ||
        function.getDestination() != previous.getDestination())
      glBlendFunc(cBlendArgTable[function.getSource()], cBlendArgTable[function.getDestination()]);
  }
  // The comparison is with the colour last sent, not with that of the previous function. Say A
  // reads a red constant, B has a blue one that no factor reads, and C reads blue, all with common
  // blending. A sends red and B sends nothing; C differs from red and sends blue. Compared with B,
  // C would seem unchanged and would blend with red.
  if (switched || (constant && (!unit.mBlendColorKnown || color != unit.mSentBlendColor)))
    sendColor();
}

void OvColorCanvasUnit::enableBlendFunction()
{
  switchCapability(mBlend, true, GL_BLEND);
}

void OvColorCanvasUnit::disableBlendFunction()
{
  switchCapability(mBlend, false, GL_BLEND);
}

void OvColorCanvasUnit::setBlendFunctionActivation(OvActivationState activation)
{
  if (activation == OvFoundation::eDefaultActivation && holdsDefaultBlendFunction())
    return;
  applyActivation(
      activation, [this](bool enabled) { setBlendFunctionEnabled(enabled); },
      [this] {
        setBlendFunctionActivation(mDefaultBlendActivation);
        setBlendFunction(mDefaultBlendFunction);
      });
}

// Fog -----------------------------------------------------------------------------------

void OvColorCanvasUnit::setFogFunction(const OvFogFunction& function)
{
  if (mFogFunction.isApplied(function))
    return;
  // OpenGL refuses a negative density and keeps what it held: so does the unit.
  if (function.getDensity() < 0.0f) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvColorCanvasUnit::setFogFunction() : Invalid fog function, its density is negative.",
                            OvGraphicsError::eCanvas, getCanvasSection().editGraphicsDevice());
    // Leaving before the record keeps the earlier function tracked, so the next valid one is
    // compared with what OpenGL still holds.
    return;
  }
  // This flag also guards the pointer: previous is read only when the binding is intact, and may
  // be null when it is not.
  const bool all = !mFogFunction.isIntact();
  const OvFogFunction* previous = mFogFunction.object;
  if (all || previous->getMode() != function.getMode())
    glFogi(GL_FOG_MODE, static_cast<GLint>(cFogModeTable[function.getMode()]));
  if (all || previous->getColor() != function.getColor()) {
    const OvColor& c = function.getColor();
    const GLfloat color[4] = {c.red, c.green, c.blue, c.alpha};
    glFogfv(GL_FOG_COLOR, color);
  }
  // The distances and the density are sent whatever the fog mode, although linear fog reads only
  // the distances and the exponential modes only the density. A later function that differs just
  // in its mode then needs a single call, as the other values are already in place.
  if (all || previous->getStartDistance() != function.getStartDistance())
    glFogf(GL_FOG_START, function.getStartDistance());
  if (all || previous->getEndDistance() != function.getEndDistance())
    glFogf(GL_FOG_END, function.getEndDistance());
  if (all || previous->getDensity() != function.getDensity())
    glFogf(GL_FOG_DENSITY, function.getDensity());
  mFogFunction.record(function);
}

void OvColorCanvasUnit::enableFogFunction()
{
  switchCapability(mFog, true, GL_FOG);
}

void OvColorCanvasUnit::disableFogFunction()
{
  switchCapability(mFog, false, GL_FOG);
}

void OvColorCanvasUnit::setFogFunctionActivation(OvActivationState activation)
{
  applyActivation(
      activation, [this](bool enabled) { setFogFunctionEnabled(enabled); },
      [this] {
        setFogFunctionActivation(mDefaultFogActivation);
        setFogFunction(mDefaultFogFunction);
      });
}

// Scissor -------------------------------------------------------------------------------

void OvColorCanvasUnit::setScissorFunction(const OvScissorFunction& function)
{
  if (mScissorFunction.isApplied(function))
    return;
  // A width or height of zero is accepted and sent; with the scissor test on, such a rectangle
  // lets no pixel through.
  const OvFoundation::OvRect<int>& r = function.getScissorArea();
  // OpenGL refuses a rectangle of negative size and keeps what it held: so does the unit.
  if (r.getWidth() < 0 || r.getHeight() < 0) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvColorCanvasUnit::setScissorFunction() : Invalid scissor function, its rectangle has "
                            "a negative size.",
                            OvGraphicsError::eCanvas, getCanvasSection().editGraphicsDevice());
    return;
  }
  if (!mScissorFunction.isIntact() || mScissorFunction.object->getScissorArea() != r)
    glScissor(r.getOrigin().x, r.getOrigin().y, r.getWidth(), r.getHeight());
  mScissorFunction.record(function);
}

void OvColorCanvasUnit::enableScissorFunction()
{
  switchCapability(mScissor, true, GL_SCISSOR_TEST);
}

void OvColorCanvasUnit::disableScissorFunction()
{
  switchCapability(mScissor, false, GL_SCISSOR_TEST);
}

void OvColorCanvasUnit::setScissorFunctionActivation(OvActivationState activation)
{
  applyActivation(
      activation, [this](bool enabled) { setScissorFunctionEnabled(enabled); },
      [this] {
        setScissorFunctionActivation(mDefaultScissorActivation);
        setScissorFunction(mDefaultScissorFunction);
      });
}

// Colour write mask ---------------------------------------------------------------------

void OvColorCanvasUnit::sendColorMask(unsigned mask)
{
  // Nothing is recorded here. OvCanvasSection::clear relies on that to restore a mask without
  // altering the tracked function; other callers must keep the tracking right themselves.
  glColorMask(OvColorFunction::isChannelWritten(mask, 0), OvColorFunction::isChannelWritten(mask, 1),
              OvColorFunction::isChannelWritten(mask, 2), OvColorFunction::isChannelWritten(mask, 3));
}

void OvColorCanvasUnit::setColorFunction(const OvColorFunction& function)
{
  if (mColorFunction.isApplied(function))
    return;
  // Under the force OpenGL holds the forced mask, sent when the force came on.
  if (!mForceWritingMask &&
      (!mColorFunction.isIntact() || mColorFunction.object->getWritingMask() != function.getWritingMask()))
    sendColorMask(function.getWritingMask());
  // Recorded under the force too, since disableForceWritingMask reads the mask from this object.
  // With 0x0000 forced, setting a function of mask 0xFFFF makes no call, and 0xFFFF goes out when
  // the force ends.
  mColorFunction.record(function);
}

bool OvColorCanvasUnit::getHeldWritingMask(unsigned& mask) const
{
  // The force comes first because it is what OpenGL was given, whatever function is tracked.
  // Without it the answer depends on an intact binding; on false the caller's mask is left
  // untouched.
  if (mForceWritingMask) {
    mask = mForcedWritingMask;
    return true;
  }
  if (!mColorFunction.isIntact())
    return false;
  mask = mColorFunction.object->getWritingMask();
  return true;
}

bool OvColorCanvasUnit::openWritingMask(unsigned& restore) const
{
  const bool known = getHeldWritingMask(restore);
  // A known mask needs opening unless it is 0xFFFF already. An unknown one needs it only if a
  // function is tracked, whose current mask then becomes the value to restore. With 0x000F held,
  // restore receives 0x000F, 0xFFFF is sent and true tells the caller to send 0x000F back after
  // its clear.
  if (known ? restore == 0xFFFF : mColorFunction.object == nullptr)
    return false;
  if (!known)
    restore = mColorFunction.object->getWritingMask();
  sendColorMask(0xFFFF);
  return true;
}

void OvColorCanvasUnit::enableForceWritingMask(unsigned mask)
{
  // Forces do not nest: another mask replaces the one in place, and a single disable ends the
  // force however often it was enabled.
  if (mForceWritingMask && mask == mForcedWritingMask)
    return;
  mForceWritingMask = true;
  mForcedWritingMask = mask;
  sendColorMask(mask);
}

void OvColorCanvasUnit::disableForceWritingMask()
{
  if (!mForceWritingMask)
    return;
  mForceWritingMask = false;
  // OpenGL takes back the mask of the function set last (all channels without one), before
  // any clear or draw that follows.
  if (const OvColorFunction* function = mColorFunction.object)
    sendColorMask(function->getWritingMask());
  else
    sendColorMask(0xFFFF);
}

void OvColorCanvasUnit::setColorFunctionActivation(OvActivationState activation)
{
  applyActivation(
      activation, [this](bool enabled) { setColorFunctionEnabled(enabled); },
      [this] {
        setColorFunctionActivation(mDefaultColorActivation);
        setColorFunction(mDefaultColorFunction);
      });
}

// Clean-up hooks ------------------------------------------------------------------------
// A destroyed object leaves OpenGL as it was: its capability keeps its state, on or off, and
// the invalid object tracked in its place makes the next set send every parameter. Switching
// a capability here would carry the dead object's values into the draws that follow (fog,
// blending or a scissor rectangle that no caller asked for).

bool OvColorCanvasUnit::removeColorCanvasUnitStateObject(const OvGraphicsObject& object)
{
  // The other hooks that release through this helper pass an empty follow-up; the clear state
  // alone passes one, which sets the default clear colour.
  return releaseTracked(mClearState, object, mInvalidClearState, [this] { setState(mDefaultClearState); });
}

bool OvColorCanvasUnit::removeAlphaFunctionObject(const OvGraphicsObject& object)
{
  return releaseTracked(mAlphaFunction, object, mInvalidAlphaFunction, [] {});
}

bool OvColorCanvasUnit::removeBlendFunctionObject(const OvGraphicsObject& object)
{
  return releaseTracked(mBlendFunction, object, mInvalidBlendFunction, [] {});
}

bool OvColorCanvasUnit::removeFogFunctionObject(const OvGraphicsObject& object)
{
  // A fog function handed over as a temporary ends right after the set, while OpenGL keeps
  // its values and programs still read them through getFogFunction: the unit keeps a copy.
  // The copy is tracked with a version it does not have, so the next set sends all five
  // parameters as after any destroyed fog function.
  const OvFogFunction* tracked = mFogFunction.object;
  if (tracked == nullptr || !mFogFunction.isTracking(object))
    return false;
  // The unit's own functions need no saved copy, and copying the released one would only assign it
  // to itself. The invalid function takes their place.
  if (tracked == &mReleasedFogFunction || tracked == &mDefaultFogFunction || tracked == &mInvalidFogFunction) {
    mFogFunction.record(mInvalidFogFunction);
    return true;
  }
  // The values are copied before the binding moves to the copy, while the tracked object can still
  // be read. There is one copy only, so each released function overwrites the one before.
  mReleasedFogFunction = *tracked;
  mFogFunction.record(mReleasedFogFunction);
  // This must follow the record, which would otherwise set the version itself. If the copy has
  // version 7, the binding says 6: the object stays readable, but the mismatch keeps the binding
  // from counting as intact.
  mFogFunction.version = mReleasedFogFunction.getVersion() - 1;
  return true;
}

bool OvColorCanvasUnit::removeScissorFunctionObject(const OvGraphicsObject& object)
{
  return releaseTracked(mScissorFunction, object, mInvalidScissorFunction, [] {});
}

bool OvColorCanvasUnit::removeColorFunctionObject(const OvGraphicsObject& object)
{
  if (!mColorFunction.isTracking(object))
    return false;
  mColorFunction.record(mInvalidColorFunction);
  return true;
}
