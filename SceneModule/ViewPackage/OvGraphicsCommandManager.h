#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

class OvGraphicsCommand;

// The command classes' singleton: it exists between initializeClass and finalizeClass.
class OV_SCENE_API OvGraphicsCommandManager
{
public:
  virtual ~OvGraphicsCommandManager();

  // Null outside initializeClass .. finalizeClass.
  static OvGraphicsCommandManager* get() { return msInstance; }
  static void initializeClass();
  static void finalizeClass();

protected:
  OvGraphicsCommandManager();

  // Offers the command to every pipe of the pipe manager, in the manager's order, for removal.
  void removeGraphicsCommandFromGraphicsPipes(const OvGraphicsCommand& command);

private:
  OvGraphicsCommandManager(const OvGraphicsCommandManager&) = delete;
  OvGraphicsCommandManager& operator=(const OvGraphicsCommandManager&) = delete;

  static void initializeSingleton();
  static void finalizeSingleton();

  static OvGraphicsCommandManager* msInstance;
  static bool msIsClassInitialized;
};

} // namespace OvGraphics
