#include "Graphics2DPackage/Ov2DIntersected.h"

#include "ObjectPackage/OvClassRegistration.h"

using namespace OvGraphics;

namespace OvApplication {

// Pick results are made by the scene's pick, never by name.
OV_CLASS_DEFINITION(Ov2DIntersected, "Ov2DIntersected", OvIntersected, 0) {}

} // namespace OvApplication
