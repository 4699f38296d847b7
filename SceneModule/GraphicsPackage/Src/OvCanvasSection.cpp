/*
 * Groups the colour, depth, stencil and frame buffer units of a graphics device, passes life-cycle
 * and state calls on to them in that order, and clears the buffers. A masked clear asks the units
 * which writing masks OpenGL holds, opens them as needed and puts them back afterwards, behind the
 * units' tracking. Removal hooks are registered by object type with the graphics object manager;
 * each one reaches the section through the device it is given and hands the object to the unit
 * concerned.
 */
#include "GraphicsPackage/OvCanvasSection.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

using namespace OvGraphics;

OvCanvasSection::OvCanvasSection()
  : mColorUnit(*this)
  , mDepthUnit(*this)
  , mStencilUnit(*this)
  , mFrameBufferUnit(*this)
{
}

OvCanvasSection::~OvCanvasSection() = default;

void OvCanvasSection::clear(uint32_t mask)
{
  GLbitfield bits = 0;
  // The masks are opened for the clear and given back as OpenGL held them, so that the
  // units' knowledge of what was sent stays true; a mask the unit cannot know is opened
  // and then set from the tracked function, which the next set of the unit sends again.
  bool restoreColor = false;
  unsigned restoredColorMask = 0xFFFF;
  if ((mask & eClearColor) != 0) {
    bits |= GL_COLOR_BUFFER_BIT;
    // False means that nothing was sent, because the mask is already 0xFFFF or no colour function
    // is tracked; the restore below is then skipped.
    restoreColor = mColorUnit.openWritingMask(restoredColorMask);
  }
  bool restoreDepth = false;
  if ((mask & eClearDepth) != 0) {
    bits |= GL_DEPTH_BUFFER_BIT;
    // Opened without asking the unit first, since sending GL_TRUE twice does no harm; the value to
    // give back is worked out after the clear.
    glDepthMask(GL_TRUE);
    restoreDepth = true;
  }
  bool restoreStencil = false;
  uint32_t restoredStencilMask = 0xFFFFFFFFu;
  if ((mask & eClearStencil) != 0) {
    bits |= GL_STENCIL_BUFFER_BIT;
    // The stencil writing mask limits the clear as well; 0xFFFF covers every stencil depth.
    const OvStencilFunction* stencilFunction = mStencilUnit.getStencilFunction();
    uint32_t held = 0xFFFFFFFFu;
    const bool known = mStencilUnit.getHeldWritingMask(held);
    // Only the low 16 bits decide. A held mask of 0x00FF is opened and later restored as 0x00FF,
    // while 0x0000FFFF counts as open and costs no call. When the held mask is unknown, a tracked
    // function is reason enough to open it, and its own mask is given back; with no function the
    // mask is left alone.
    if (known ? (held & 0xFFFFu) != 0xFFFFu : stencilFunction != nullptr) {
      glStencilMask(0xFFFFFFFFu);
      restoreStencil = true;
      restoredStencilMask = known ? held : stencilFunction->getWritingMask();
    }
  }
  if (bits != 0)
    glClear(bits);
  if (restoreDepth) {
    const int sent = mDepthUnit.getLastDepthWritingMask();
    const OvDepthFunction* depthFunction = mDepthUnit.getTrackedDepthFunction();
    // A negative value means the unit cannot tell what was sent. The tracked function then
    // decides, and without one depth writing stays on.
    const bool writing = sent >= 0 ? sent != 0 : depthFunction == nullptr || depthFunction->getWritingMask();
    glDepthMask(writing ? GL_TRUE : GL_FALSE);
  }
  if (restoreColor)
    OvColorCanvasUnit::sendColorMask(restoredColorMask);
  if (restoreStencil)
    glStencilMask(restoredStencilMask);
}

void OvCanvasSection::clearAll()
{
  // No mask is opened here, so the writing masks that OpenGL holds limit this clear, unlike the
  // one above.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void OvCanvasSection::initialize()
{
  // All units are finalized before the first one is initialized, so a repeated initialize starts
  // with no unit still holding earlier bindings.
  mColorUnit.finalize();
  mDepthUnit.finalize();
  mStencilUnit.finalize();
  mFrameBufferUnit.finalize();
  mColorUnit.initialize();
  mDepthUnit.initialize();
  mStencilUnit.initialize();
  mFrameBufferUnit.initialize();
  OvGraphicsDeviceSection::initialize();
}

void OvCanvasSection::finalize()
{
  mColorUnit.finalize();
  mDepthUnit.finalize();
  mStencilUnit.finalize();
  mFrameBufferUnit.finalize();
}

void OvCanvasSection::removeState()
{
  mColorUnit.removeState();
  mDepthUnit.removeState();
  mStencilUnit.removeState();
  mFrameBufferUnit.removeState();
}

void OvCanvasSection::synchronizeState()
{
  mColorUnit.synchronizeState();
  mDepthUnit.synchronizeState();
  mStencilUnit.synchronizeState();
  mFrameBufferUnit.synchronizeState();
}

void OvCanvasSection::registerTypeManager()
{
  // Once per graphics object manager: the first device of a library start registers.
  OvGraphicsObjectManager* manager = OvGraphicsObjectManager::msInstance;
  // The alpha function's type stands for the whole table below: it is registered together with the
  // others, so finding it means that the work is done. It must stay in the table, or every call
  // would register again.
  if (manager == nullptr || manager->findTypeManager(OvAlphaFunction::getType()) != nullptr)
    return;
  const struct
  {
    const OvFoundation::OvType& type;
    OvGraphicsObjectManager::OvRemoveFunction remove;
  } hooks[] = {
      {OvColorCanvasUnitState::getType(), &removeColorCanvasUnitStateObject},
      {OvAlphaFunction::getType(), &removeAlphaFunctionObject},
      {OvBlendFunction::getType(), &removeBlendFunctionObject},
      {OvFogFunction::getType(), &removeFogFunctionObject},
      {OvScissorFunction::getType(), &removeScissorFunctionObject},
      {OvColorFunction::getType(), &removeColorFunctionObject},
      {OvDepthCanvasUnitState::getType(), &removeDepthCanvasUnitStateObject},
      {OvDepthFunction::getType(), &removeDepthFunctionObject},
      {OvOffsetFunction::getType(), &removeOffsetFunctionObject},
      {OvStencilCanvasUnitState::getType(), &removeStencilCanvasUnitStateObject},
      {OvStencilFunction::getType(), &removeStencilFunctionObject},
  };
  for (const auto& hook : hooks) {
    OvGraphicsObjectManager::OvTypeManager typeManager;
    typeManager.remove = hook.remove;
    manager->addTypeManager(hook.type, typeManager);
  }
}

// Defines one hook that forwards to the member of the same name in the given unit. The unit's bool
// result is dropped, and without a device there is no unit to tell.
#define OV_CANVAS_HOOK(Name, unit)                                                                                     \
  void OvCanvasSection::Name(const OvGraphicsObject& object, OvGraphicsDevice* device)                                 \
  {                                                                                                                    \
    if (device != nullptr)                                                                                             \
      device->editCanvasSection().unit.Name(object);                                                                   \
  }

OV_CANVAS_HOOK(removeColorCanvasUnitStateObject, mColorUnit)
OV_CANVAS_HOOK(removeAlphaFunctionObject, mColorUnit)
OV_CANVAS_HOOK(removeBlendFunctionObject, mColorUnit)
OV_CANVAS_HOOK(removeFogFunctionObject, mColorUnit)
OV_CANVAS_HOOK(removeScissorFunctionObject, mColorUnit)
OV_CANVAS_HOOK(removeColorFunctionObject, mColorUnit)
OV_CANVAS_HOOK(removeDepthCanvasUnitStateObject, mDepthUnit)
OV_CANVAS_HOOK(removeDepthFunctionObject, mDepthUnit)
OV_CANVAS_HOOK(removeOffsetFunctionObject, mDepthUnit)
OV_CANVAS_HOOK(removeStencilCanvasUnitStateObject, mStencilUnit)
OV_CANVAS_HOOK(removeStencilFunctionObject, mStencilUnit)

void OvCanvasSection::removeFrameBufferObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device != nullptr)
    device->editCanvasSection().editFrameBufferUnit().removeFrameBufferObject(object);
}
