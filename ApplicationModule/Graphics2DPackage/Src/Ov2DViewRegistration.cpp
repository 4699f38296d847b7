#include "Graphics2DPackage/Ov2DView.h"

#include "ObjectPackage/OvClassRegistration.h"

using namespace OvGraphics;

namespace OvApplication {

// A view needs its widget: it is not created by name.
OV_CLASS_DEFINITION(Ov2DView, "Ov2DView", OvQGLGraphicsView, 0) {}

} // namespace OvApplication
