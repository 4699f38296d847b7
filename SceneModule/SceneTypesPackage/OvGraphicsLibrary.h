#pragma once

#include "OvSceneExport.h"
#include "SystemPackage/OvStartupTable.h"

namespace OvScene {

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
  // (false), in the order they do, through the library's start-up table; null tells nothing.
  // The classes started on demand only, which the stop also ends, are not told. For checks of
  // that order: the observer is called on the start's thread, before the class's own step.
  typedef void (*OvClassStepObserver)(const char* className, bool starting);
  static void setClassStepObserver(OvClassStepObserver observer);

  // Whether the start reads the GPU (false, the default): the read loads the GL driver and
  // makes a probe context, and the driver then stays loaded for the process. By default the
  // read waits for the first use of the extension record, the boards or a device
  // (OvGraphicsDevice::deferGPUInformationRead), so that a program that never draws never
  // loads the driver; a host that opens GL contexts of its own before the engine's first use
  // sets true before the start.
  static void setGPUInformationReadAtStart(bool atStart);

private:
  OvGraphicsLibrary() = delete;

  // The class rows (members, for the classes whose start only the library may call) and the
  // table that runs them.
  static const OvFoundation::OvStartupTable::OvStep msClassSteps[];
  static OvFoundation::OvStartupTable& startupTable();
};

} // namespace OvScene

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvScene::finalizeLibrary;
using OvScene::initializeLibrary;
using OvScene::OvGraphicsLibrary;
} // namespace OvGraphics
