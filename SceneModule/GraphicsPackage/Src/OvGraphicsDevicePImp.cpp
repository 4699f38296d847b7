#include "GraphicsPackage/OvGraphicsDevicePImp.h"

using namespace OvGraphics;

OvFoundation::OvRCPointer<OvGraphicsDevicePImp> OvGraphicsDevicePImp::msNative;
OvFoundation::OvRCPointer<OvGraphicsDevicePImp> OvGraphicsDevicePImp::msDefault;
