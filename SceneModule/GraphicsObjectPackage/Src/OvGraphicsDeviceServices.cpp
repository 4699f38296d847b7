/*
 * Holds the shared services pointer, null at start, and the destructor.
 */
#include "GraphicsObjectPackage/OvGraphicsDeviceServices.h"

using namespace OvGraphics;

OvGraphicsDeviceServices* OvGraphicsDeviceServices::msInstance = nullptr;

OvGraphicsDeviceServices::~OvGraphicsDeviceServices() = default;
