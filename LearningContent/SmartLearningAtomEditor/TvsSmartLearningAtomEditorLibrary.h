#pragma once

#include "PlatformLayer/OvPlatformLibrary.h"
#include "SmartLearningAtomEditor/TvsSmartLearningAtomEditorExport.h"

namespace Talvessa {

// The smart-learning-atom editor's module "Talvessa/TvsSmartLearningAtomEditor", registered
// when the library loads.
class TVS_SMART_LEARNING_ATOM_EDITOR_API TvsSmartLearningAtomEditorLibrary
{
public:
  static void registerModule();
  static void unregisterModule();

  // Module functions, called by the module manager only.
  static void initialize();
  static void finalize();

  static OvFoundation::Platform::OvModuleHandle msHInstance;
  // Stays set after unregisterModule: the module registers once per load.
  static bool msRegistered;
  // True between the module manager's initialize and finalize calls.
  static bool msIsInitialized;

private:
  TvsSmartLearningAtomEditorLibrary() = delete;
};

} // namespace Talvessa
