/*
 * Holds the shared instance pointer, null at start, and the destructor.
 */
#include "GraphicsObjectPackage/OvDeferredDestroyer.h"

using namespace OvGraphics;

OvDeferredDestroyer* OvDeferredDestroyer::msInstance = nullptr;

OvDeferredDestroyer::~OvDeferredDestroyer() = default;
