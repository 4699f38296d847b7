#pragma once

#include "ObjectPackage/OvSignal1.h"
#include "OvSceneExport.h"

#include <vector>

namespace OvGraphics {

class OvGraphicsCommand;
class OvGraphicsDevice;
class OvGraphicsPipe;

// Makes, counts and destroys the graphics pipes; it owns them. It exists between
// initializeClass and finalizeClass.
class OV_SCENE_API OvGraphicsPipeManager
{
public:
  virtual ~OvGraphicsPipeManager();

  // The instance; null outside initializeClass .. finalizeClass.
  static OvGraphicsPipeManager* get() { return msInstance; }

  // A new pipe on the device, with no reference yet: each holder adds its own.
  OvGraphicsPipe* createGraphicsPipe(OvGraphicsDevice* device);
  // Drops one reference; the pipe is deleted when none is left. True when the pipe is held by
  // the manager; false, with a report and nothing done, for a pipe the manager does not hold.
  bool destroyGraphicsPipe(OvGraphicsPipe& pipe);

  unsigned getNbGraphicsPipes() const { return unsigned(mGraphicsPipes.size()); }
  // No range check.
  const OvGraphicsPipe* getGraphicsPipe(unsigned index) const { return mGraphicsPipes[index]; }
  OvGraphicsPipe* editGraphicsPipe(unsigned index) { return mGraphicsPipes[index]; }

  void graphicsPipeCreated(OvGraphicsPipe* pipe) { mGraphicsPipeCreatedSignal(pipe); }
  void graphicsPipeAboutToBeDestroyed(OvGraphicsPipe* pipe) { mGraphicsPipeAboutToBeDestroyedSignal(pipe); }
  OvFoundation::OvSignal1<OvGraphicsPipe*>& editGraphicsPipeCreatedSignal() { return mGraphicsPipeCreatedSignal; }
  OvFoundation::OvSignal1<OvGraphicsPipe*>& editGraphicsPipeAboutToBeDestroyedSignal()
  {
    return mGraphicsPipeAboutToBeDestroyedSignal;
  }

  static void initializeClass();
  static void finalizeClass();

protected:
  OvGraphicsPipeManager();

private:
  OvGraphicsPipeManager(const OvGraphicsPipeManager&) = delete;
  OvGraphicsPipeManager& operator=(const OvGraphicsPipeManager&) = delete;

  static void initializeSingleton();
  static void finalizeSingleton();

  std::vector<OvGraphicsPipe*> mGraphicsPipes;
  OvFoundation::OvSignal1<OvGraphicsPipe*> mGraphicsPipeCreatedSignal;
  OvFoundation::OvSignal1<OvGraphicsPipe*> mGraphicsPipeAboutToBeDestroyedSignal;

  static OvGraphicsPipeManager* msInstance;
  static bool msIsClassInitialized;
};

// Takes the command out of every pipe of the manager, when there is one. A command pushed by a
// render waits in its pipe until the flush: one that ends before must leave first, so that no
// flush reaches it. A null command changes nothing.
OV_SCENE_API void leaveEveryGraphicsPipe(const OvGraphicsCommand* command);

} // namespace OvGraphics
