#pragma once

#include "LearningGraphEditor/TvsLearningGraphEditorExport.h"
#include "PlatformLayer/OvPlatformLibrary.h"

namespace Talvessa {

// The learning-graph editor's module "Talvessa/TvsLearningGraphEditor", registered when the
// library loads. The editor's classes are plain Qt classes: the module has no start-up work.
class TVS_LEARNING_GRAPH_EDITOR_API TvsLearningGraphEditorLibrary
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
  static bool isInitialized();

private:
  TvsLearningGraphEditorLibrary() = delete;

  static bool msIsInitialized;
};

} // namespace Talvessa

// Also known by the global name the class had before.
using Talvessa::TvsLearningGraphEditorLibrary;
