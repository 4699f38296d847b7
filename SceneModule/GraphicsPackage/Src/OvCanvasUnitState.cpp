#include "GraphicsPackage/OvCanvasUnitState.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

// Abstract: no factory and nothing registered beyond the type.
OV_CLASS_DEFINITION(OvCanvasUnitState, "OvCanvasUnitState", OvGraphicsObject, 0) {}
