#pragma once

#include "OvApplicationExport.h"

namespace OvGraphics {

// Registers the 2D classes' types, each after its parent; run by the application library's
// start-up as its last step. finalize2DPackage removes them, first step of the library's
// finalisation. Neither is guarded against a second call; each type is made once.
OV_APPLICATION_API void initialize2DPackage();
OV_APPLICATION_API void finalize2DPackage();

} // namespace OvGraphics
