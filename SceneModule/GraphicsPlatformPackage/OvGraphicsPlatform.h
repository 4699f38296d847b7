#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

class OvGraphicsDevicePImp;

// Chooses the platform implementation of this machine: GLX when an X display can be opened,
// EGL otherwise. The result is new, with no reference taken.
OV_SCENE_API OvGraphicsDevicePImp* createNativeGraphicsDevicePImp();

} // namespace OvGraphics
