#pragma once

#include "LearningActionMaterializationEditor/TvsLearningActionMaterializationEditorExport.h"
#include "PlatformLayer/OvPlatformLibrary.h"

namespace Talvessa {

// The materialization editor's module "Talvessa/TvsLearningActionMaterializationEditor",
// registered when the library loads. The module has no types to register: its hooks only
// keep a flag.
class TVS_LAM_EDITOR_API TvsLearningActionMaterializationEditorLibrary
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

  static bool isInitialized() { return msIsInitialized; }

private:
  TvsLearningActionMaterializationEditorLibrary() = delete;

  // True between the module manager's initialize and finalize calls.
  static bool msIsInitialized;
};

} // namespace Talvessa
