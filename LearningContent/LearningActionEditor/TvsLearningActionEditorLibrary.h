#pragma once

#include "LearningActionEditor/TvsLearningActionEditorExport.h"
#include "PlatformLayer/OvPlatformLibrary.h"

namespace Talvessa {

// The learning-action editor's module "Talvessa/TvsLearningActionEditor",
// registered when the library loads. The module has no types to register: its hooks only
// keep a flag.
class TVS_LA_EDITOR_API TvsLearningActionEditorLibrary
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
  TvsLearningActionEditorLibrary() = delete;

  // True between the module manager's initialize and finalize calls.
  static bool msIsInitialized;
};

} // namespace Talvessa
