#pragma once

#include "QGraphEditor/OvQGraphEditorExport.h"
#include "PlatformLayer/OvPlatformLibrary.h"

namespace OvApplication {

// The graph editor library's module "OvApplication/OvQGraphEditor", registered when the
// library loads.
class OV_QGRAPH_EDITOR_API OvQGraphEditorLibrary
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
  OvQGraphEditorLibrary() = delete;
};

} // namespace OvApplication
