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

  // Told each class's name as the start initialises it (starting true) and as the stop ends it
  // (false), in the order they do; null tells nothing. For checks of that order: the observer
  // is called on the start's thread, before the class's own step.
  typedef void (*OvClassStepObserver)(const char* className, bool starting);
  static void setClassStepObserver(OvClassStepObserver observer);

private:
  OvGraphicsLibrary() = delete;
};

} // namespace OvGraphics
