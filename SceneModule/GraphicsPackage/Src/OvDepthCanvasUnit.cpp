#include "GraphicsPackage/OvDepthCanvasUnit.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <limits>

using namespace OvGraphics;
using OvFoundation::OvActivationState;

namespace {

const float cMaxFloat = std::numeric_limits<float>::max();
const GLenum cDepthFuncTable[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum cOffsetModeTable[3] = {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT};

} // namespace

OvDepthCanvasUnit::OvDepthCanvasUnit(OvCanvasSection& section)
  : OvCanvasUnit(section)
  , mLastDepthMask(-1)
  , mDepthTest(true)
  , mDefaultDepthActivation(OvFoundation::eEnabled)
  , mDefaultDepthFunction(OvDepthFunction::eLess, true)
  , mOffset(false)
  , mDefaultOffsetActivation(OvFoundation::eDisabled)
  , mDefaultOffsetFunction(OvOffsetFunction::ePolygonFill, 0.0f, 0.0f)
  , mDefaultClearState(1.0f)
  , mInvalidClearState(cMaxFloat)
  , mInvalidDepthFunction(OvDepthFunction::eNbDepthFuncs, true)
  , mInvalidOffsetFunction(OvOffsetFunction::eNbOffsetModes, cMaxFloat, cMaxFloat)
  , mForceDepthFunction(OvDepthFunction::eLess, true)
  , mForce(false)
{
  mClearState.record(mInvalidClearState);
  mDepthFunction.record(mInvalidDepthFunction);
  mOffsetFunction.record(mInvalidOffsetFunction);
}

OvDepthCanvasUnit::~OvDepthCanvasUnit() = default;

void OvDepthCanvasUnit::initialize()
{
  finalize();
  mLastDepthMask = -1;
  mDefaultDepthFunction = OvDepthFunction(OvDepthFunction::eLess, true);
  mDefaultDepthActivation = OvFoundation::eEnabled;
  mDepthTest = true;
  mDefaultOffsetFunction = OvOffsetFunction(OvOffsetFunction::ePolygonFill, 0.0f, 0.0f);
  mDefaultOffsetActivation = OvFoundation::eDisabled;
  mOffset = false;
  mClearState.record(mInvalidClearState);
  mDepthFunction.record(mInvalidDepthFunction);
  mOffsetFunction.record(mInvalidOffsetFunction);
  OvCanvasUnit::initialize();
}

void OvDepthCanvasUnit::finalize()
{
  mClearState.clear();
  mDepthFunction.clear();
  mOffsetFunction.clear();
}

void OvDepthCanvasUnit::removeState()
{
  mClearState.record(mDefaultClearState);
  mDepthFunction.record(mDefaultDepthFunction);
  mOffsetFunction.record(mDefaultOffsetFunction);
  // A new context has the depth test off; the unit's default turns it on, so the flag says
  // "on" here and synchronizeState sends the enable.
  mDepthTest = true;
  mOffset = false;
  mLastDepthMask = -1;
}

void OvDepthCanvasUnit::synchronizeState()
{
  if (const OvDepthCanvasUnitState* state = mClearState.object) {
    mClearState.record(mInvalidClearState);
    setState(*state);
  }

  resend(
      mDepthFunction, mInvalidDepthFunction, mDepthTest,
      [this](const OvDepthFunction& function) {
        mLastDepthMask = -1;
        setDepthFunction(function);
      },
      [this](bool enabled) { setDepthFunctionEnabled(enabled); });
  // The offset function is applied with the flag inverted: a function applied while the flag
  // is on enables its mode, which the switch of the earlier value then settles.
  resend(
      mOffsetFunction, mInvalidOffsetFunction, mOffset,
      [this](const OvOffsetFunction& function) { setOffsetFunction(function); },
      [this](bool enabled) { setOffsetFunctionEnabled(enabled); });
  // Only the tracked mode is left offset: a mode switched on behind the unit's back would go
  // on shifting what it covers.
  if (mOffset) {
    const OvOffsetFunction* tracked = mOffsetFunction.object;
    for (int mode = 0; mode < OvOffsetFunction::eNbOffsetModes; ++mode)
      if (tracked == nullptr || mode != tracked->getMode())
        glDisable(cOffsetModeTable[mode]);
  }
}

void OvDepthCanvasUnit::setState(const OvDepthCanvasUnitState& state)
{
  if (mClearState.isApplied(state))
    return;
  if (!mClearState.isIntact() || mClearState.object->getClearValue() != state.getClearValue())
    glClearDepth(static_cast<double>(state.getClearValue()));
  mClearState.record(state);
}

void OvDepthCanvasUnit::setDepthFunction(const OvDepthFunction& requested)
{
  const OvDepthFunction& function = mForce ? mForceDepthFunction : requested;
  if (mDepthFunction.isApplied(function))
    return;
  if (!mDepthFunction.isIntact() || mDepthFunction.object->getFunction() != function.getFunction())
    glDepthFunc(cDepthFuncTable[function.getFunction()]);
  const int mask = function.getWritingMask() ? 1 : 0;
  if (mask != mLastDepthMask)
    glDepthMask(mask != 0 ? GL_TRUE : GL_FALSE);
  mDepthFunction.record(function);
  mLastDepthMask = mask;
}

void OvDepthCanvasUnit::beginDepthWriting() const
{
  // OpenGL writes no depth while its depth test is off.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
}

void OvDepthCanvasUnit::endDepthWriting() const
{
  if (!mDepthTest)
    glDisable(GL_DEPTH_TEST);
  // A function the unit does not know OpenGL to hold is sent again by the next set anyway.
  const OvDepthFunction* tracked = mDepthFunction.object;
  if (mDepthFunction.isIntact() && tracked->getFunction() < OvDepthFunction::eNbDepthFuncs)
    glDepthFunc(cDepthFuncTable[tracked->getFunction()]);
  if (mLastDepthMask >= 0)
    glDepthMask(mLastDepthMask != 0 ? GL_TRUE : GL_FALSE);
}

void OvDepthCanvasUnit::enableDepthFunction()
{
  if (mDepthTest)
    return;
  glEnable(GL_DEPTH_TEST);
  mDepthTest = true;
}

void OvDepthCanvasUnit::disableDepthFunction()
{
  if (!mDepthTest)
    return;
  glDisable(GL_DEPTH_TEST);
  mDepthTest = false;
}

void OvDepthCanvasUnit::setDepthFunctionActivation(OvActivationState activation)
{
  applyActivation(
      activation, [this](bool enabled) { setDepthFunctionEnabled(enabled); },
      [this] {
        setDepthFunctionActivation(mDefaultDepthActivation);
        setDepthFunction(mDefaultDepthFunction);
      });
}

void OvDepthCanvasUnit::setOffsetFunction(const OvOffsetFunction& function)
{
  if (mOffsetFunction.isApplied(function))
    return;
  if (!mOffsetFunction.isIntact() || mOffsetFunction.object->getOffset() != function.getOffset() ||
      mOffsetFunction.object->getBias() != function.getBias())
    glPolygonOffset(function.getBias(), function.getOffset());
  if (mOffset && function.getMode() < OvOffsetFunction::eNbOffsetModes) {
    // The offset of another mode applied before would go on shifting what it covers: only
    // the mode of this function stays on. Without a function known to be in place, any mode
    // may be on.
    const OvOffsetFunction* previous = mOffsetFunction.object;
    const bool known = previous != nullptr && previous != &mInvalidOffsetFunction && mOffsetFunction.isIntact() &&
                       previous->getMode() < OvOffsetFunction::eNbOffsetModes;
    for (int mode = 0; mode < OvOffsetFunction::eNbOffsetModes; ++mode)
      if (mode != function.getMode() && (!known || mode == previous->getMode()))
        glDisable(cOffsetModeTable[mode]);
    glEnable(cOffsetModeTable[function.getMode()]);
  }
  mOffsetFunction.record(function);
}

void OvDepthCanvasUnit::enableOffsetFunction()
{
  if (mOffset)
    return;
  const OvOffsetFunction* tracked = mOffsetFunction.object;
  if (tracked != nullptr && tracked != &mInvalidOffsetFunction && tracked->getMode() < OvOffsetFunction::eNbOffsetModes)
    glEnable(cOffsetModeTable[tracked->getMode()]);
  mOffset = true;
}

void OvDepthCanvasUnit::disableOffsetFunction()
{
  if (!mOffset)
    return;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_POLYGON_OFFSET_LINE);
  glDisable(GL_POLYGON_OFFSET_POINT);
  mOffset = false;
}

void OvDepthCanvasUnit::setOffsetFunctionActivation(OvActivationState activation)
{
  applyActivation(
      activation, [this](bool enabled) { setOffsetFunctionEnabled(enabled); },
      [this] {
        setOffsetFunctionActivation(mDefaultOffsetActivation);
        setOffsetFunction(mDefaultOffsetFunction);
      });
}

// Clean-up hooks: a destroyed object leaves OpenGL as it was, its capability on or off; the
// invalid object tracked in its place makes the next set send every parameter.

bool OvDepthCanvasUnit::removeDepthCanvasUnitStateObject(const OvGraphicsObject& object)
{
  return releaseTracked(mClearState, object, mInvalidClearState, [this] { setState(mDefaultClearState); });
}

bool OvDepthCanvasUnit::removeDepthFunctionObject(const OvGraphicsObject& object)
{
  if (!releaseTracked(mDepthFunction, object, mInvalidDepthFunction, [] {}))
    return false;
  mLastDepthMask = -1;
  return true;
}

bool OvDepthCanvasUnit::removeOffsetFunctionObject(const OvGraphicsObject& object)
{
  return releaseTracked(mOffsetFunction, object, mInvalidOffsetFunction, [] {});
}
