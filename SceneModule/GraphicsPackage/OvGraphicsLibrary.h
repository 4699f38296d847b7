#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

// Starts the graphics library: registers its classes, creates the graphics-object and device
// managers, installs the native platform layer as native and default, and sets the
// foundation's GPU-information hook. Repeated calls do nothing until finalizeLibrary.
OV_SCENE_API void initializeLibrary();
// Stops it in reverse order. The devices must have been destroyed.
OV_SCENE_API void finalizeLibrary();

class OV_SCENE_API OvGraphicsLibrary
{
public:
  static void initialize();
  static void finalize();
  static bool isInitialized();

private:
  OvGraphicsLibrary() = delete;
};

} // namespace OvGraphics
