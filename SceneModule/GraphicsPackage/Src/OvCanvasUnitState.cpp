#include "GraphicsPackage/OvCanvasUnitState.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OvFoundation::OvType* OvCanvasUnitState::msType = nullptr;

// Abstract: no factory and nothing registered beyond the type.
void OvCanvasUnitState::initializeClass()
{
  if (msType != nullptr)
    return;
  OvGraphicsObject::initializeClass();
  OvClassRegistration<OvCanvasUnitState>(msType, "OvCanvasUnitState", OvGraphicsObject::msType, 0);
}

void OvCanvasUnitState::initializeType()
{
  initializeClass();
}

void OvCanvasUnitState::finalizeClass()
{
  OvClassRegistration<OvCanvasUnitState>::release(msType);
}

void OvCanvasUnitState::finalizeType()
{
  finalizeClass();
}
