/*
 * Sends the stencil settings of a canvas section to OpenGL and skips calls whose values the
 * context already holds. Two bindings remember the clear state and the function sent last; a
 * setter compares the new object with the bound one, issues the calls that differ and records the
 * new one. Marker objects owned by the unit stand for an unknown context: recording one makes the
 * next setter send everything. The on/off switch is cached apart, in mTest. Bindings refer to
 * objects by address, so a dying object has to be passed to the matching remove method.
 */
#include "GraphicsPackage/OvStencilCanvasUnit.h"

#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/Src/OvDeviceCurrentScope.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

using namespace OvGraphics;
using OvFoundation::OvActivationState;

namespace {

// Indexed by the enumeration's value, so the entries must keep the order of OvStencilFunc; the
// same holds for the operations below, where GL_INVERT precedes GL_INCR.
const GLenum cStencilFuncTable[OvStencilFunction::eNbStencilFuncs] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                                                      GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum cStencilOpTable[OvStencilFunction::eNbStencilOps] = {GL_KEEP,   GL_ZERO, GL_REPLACE,
                                                                  GL_INVERT, GL_INCR, GL_DECR};

// Values outside every enumeration: no real function compares equal to the marker on them.
const OvStencilFunction::OvStencilFunc cMarkerFunc = OvStencilFunction::eNbStencilFuncs;
const OvStencilFunction::OvStencilOp cMarkerOp = OvStencilFunction::eNbStencilOps;

// Compares addresses only and reads nothing from the object, which may already be in its
// destructor. An empty binding matches nothing.
template <class T> bool isTracked(const OvTrackedBinding<T>& binding, const OvGraphicsObject& object)
{
  return binding.object != nullptr && static_cast<const OvGraphicsObject*>(binding.object) == &object;
}

} // namespace

OvStencilCanvasUnit::OvStencilCanvasUnit(OvCanvasSection& section)
  : OvCanvasUnit(section)
  , mTest(false)
  , mDefaultActivation(OvFoundation::eDisabled)
  , mMarkerState(0xFFFFFFFFu)
  , mMarkerFunction(cMarkerFunc, cMarkerOp, cMarkerOp, cMarkerOp, 0xFFFFFFFFu, 0xFFFFu)
{
  mState.record(mMarkerState);
  mFunction.record(mMarkerFunction);
}

// The bindings are left out of the list: copied, they could point at the other unit's own marker
// or default objects.
OvStencilCanvasUnit::OvStencilCanvasUnit(const OvStencilCanvasUnit& other)
  : OvCanvasUnit(other)
  , mTest(other.mTest)
  , mDefaultActivation(other.mDefaultActivation)
  , mDefaultFunction(other.mDefaultFunction)
  , mDefaultState(other.mDefaultState)
  , mMarkerState(other.mMarkerState)
  , mMarkerFunction(other.mMarkerFunction)
{
  // The other unit's OpenGL values are not this unit's: everything is sent on first use.
  mState.record(mMarkerState);
  mFunction.record(mMarkerFunction);
}

OvStencilCanvasUnit::~OvStencilCanvasUnit()
{
  // The owned objects are taken out of the devices as they die: the unit must not find them
  // applied then.
  finalize();
}

// The range test uses the unsigned value, so a negative one is refused too. The marker's
// eNbStencilFuncs equals the bound and gives GL_ALWAYS instead of a read past the table.
uint32_t OvStencilCanvasUnit::getGLFunction(OvStencilFunction::OvStencilFunc function)
{
  const uint32_t index = static_cast<uint32_t>(function);
  return index < OvStencilFunction::eNbStencilFuncs ? cStencilFuncTable[index] : GL_ALWAYS;
}

uint32_t OvStencilCanvasUnit::getGLOperation(OvStencilFunction::OvStencilOp operation)
{
  const uint32_t index = static_cast<uint32_t>(operation);
  return index < OvStencilFunction::eNbStencilOps ? cStencilOpTable[index] : GL_KEEP;
}

void OvStencilCanvasUnit::initialize()
{
  finalize();
  mDefaultFunction = OvStencilFunction();
  mDefaultActivation = OvFoundation::eDisabled;
  mTest = false;
  mState.record(mMarkerState);
  mFunction.record(mMarkerFunction);
  OvCanvasUnit::initialize();
}

void OvStencilCanvasUnit::finalize()
{
  mState.clear();
  mFunction.clear();
}

// Sends nothing to OpenGL: the defaults are only recorded as applied and the test as off, so the
// record is true only if the context already holds those values.
void OvStencilCanvasUnit::removeState()
{
  mState.record(mDefaultState);
  mFunction.record(mDefaultFunction);
  mTest = false;
}

void OvStencilCanvasUnit::synchronizeState()
{
  // Read before the marker is recorded, because record() replaces the bound object and the state
  // to send again would be lost.
  const OvStencilCanvasUnitState* state = mState.object;
  mState.record(mMarkerState);
  setState(state != nullptr && state != &mMarkerState ? *state : mDefaultState);

  mFunction.record(mMarkerFunction);
  setStencilFunction(mDefaultFunction);

  // Called directly, since enableStencilFunction() and disableStencilFunction() return early when
  // mTest already has the wanted value and would send nothing.
  if (mTest)
    glEnable(GL_STENCIL_TEST);
  else
    glDisable(GL_STENCIL_TEST);
}

void OvStencilCanvasUnit::setState(const OvStencilCanvasUnitState& state)
{
  if (mState.isApplied(state))
    return;
  // After the marker the device's clear value is unknown, whatever value the marker holds.
  const bool known = mState.isIntact() && mState.object != &mMarkerState;
  // Without the marker test in known, a state whose clear value is 0xFFFFFFFF would equal the
  // marker's and never be sent. With 0 applied and another state also holding 0, only the binding
  // changes.
  if (!known || mState.object->getClearValue() != state.getClearValue())
    glClearStencil(static_cast<GLint>(state.getClearValue()));
  mState.record(state);
}

void OvStencilCanvasUnit::setStencilFunction(const OvStencilFunction& function)
{
  if (mFunction.isApplied(function))
    return;
  // An applied object unchanged since it was sent tells what OpenGL holds; the marker, a
  // changed object or none tells nothing.
  const OvStencilFunction* applied = mFunction.object;
  const bool known = mFunction.isIntact() && applied != &mMarkerFunction;
  // OpenGL takes the operations as stencil failed, depth failed, passed, and only all three
  // together, so one difference sends them all.
  if (!known || applied->getOperationFailed() != function.getOperationFailed() ||
      applied->getOperationZFailed() != function.getOperationZFailed() ||
      applied->getOperation() != function.getOperation())
    glStencilOp(getGLOperation(function.getOperationFailed()), getGLOperation(function.getOperationZFailed()),
                getGLOperation(function.getOperation()));
  // If only the reference value goes from 1 to 2, this is the one call made: the operations and
  // the writing mask stay as they are.
  if (!known || applied->getFunction() != function.getFunction() ||
      applied->getReferenceValue() != function.getReferenceValue() || applied->getMask() != function.getMask())
    glStencilFunc(getGLFunction(function.getFunction()), function.getReferenceValue(), function.getMask());
  if (!known || applied->getWritingMask() != function.getWritingMask())
    glStencilMask(function.getWritingMask());
  mFunction.record(function);
}

void OvStencilCanvasUnit::enableStencilFunction()
{
  if (mTest)
    return;
  glEnable(GL_STENCIL_TEST);
  mTest = true;
}

void OvStencilCanvasUnit::disableStencilFunction()
{
  if (!mTest)
    return;
  glDisable(GL_STENCIL_TEST);
  mTest = false;
}

void OvStencilCanvasUnit::setStencilFunctionActivation(OvActivationState activation)
{
  if (activation == OvFoundation::eEnabled)
    enableStencilFunction();
  else if (activation == OvFoundation::eDisabled)
    disableStencilFunction();
  else if (activation == OvFoundation::eDefaultActivation) {
    // Recurses once at most: the default can only be eEnabled or eDisabled, as its setter ignores
    // other values. The default function is then restored too, even when the test ends up off.
    setStencilFunctionActivation(mDefaultActivation);
    setStencilFunction(mDefaultFunction);
  }
}

void OvStencilCanvasUnit::setDefaultStencilFunctionActivation(OvActivationState activation)
{
  if (activation == OvFoundation::eEnabled || activation == OvFoundation::eDisabled)
    mDefaultActivation = activation;
}

bool OvStencilCanvasUnit::removeStencilCanvasUnitStateObject(const OvGraphicsObject& object)
{
  if (!isTracked(mState, object))
    return false;
  // The marker is recorded before the device is tried, so the dying object is forgotten even when
  // the device is not usable; the next setState() then sends its value.
  mState.record(mMarkerState);
  Detail::OvDeviceCurrentScope scope(getCanvasSection().editGraphicsDevice());
  if (scope.isUsable())
    setState(mDefaultState);
  return true;
}

bool OvStencilCanvasUnit::removeStencilFunctionObject(const OvGraphicsObject& object)
{
  if (!isTracked(mFunction, object))
    return false;
  mFunction.record(mMarkerFunction);
  // The dead function's values are replaced by the default's, which passes everything; the
  // test keeps its state, on or off, so that no draw that follows is switched to stencilling.
  Detail::OvDeviceCurrentScope scope(getCanvasSection().editGraphicsDevice());
  if (scope.isUsable())
    setStencilFunction(mDefaultFunction);
  return true;
}
