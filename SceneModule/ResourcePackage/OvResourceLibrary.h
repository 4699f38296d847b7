#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

// Registers the types of the graphics resources and starts their registries and the resource
// manager; called by the graphics library's initialisation after the graphics-object types.
// finalizeResourceClasses reverses it.
OV_SCENE_API void initializeResourceClasses();
OV_SCENE_API void finalizeResourceClasses();

} // namespace OvGraphics
