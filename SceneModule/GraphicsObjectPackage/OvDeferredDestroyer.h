#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

class OvGraphicsObject;

// Where a graphics object released on another thread than the main one goes to be destroyed
// later on the main thread. The resource manager installs its one instance while it exists,
// so that get() is null exactly when there is no resource manager.
class OV_SCENE_API OvDeferredDestroyer
{
public:
  virtual ~OvDeferredDestroyer();

  static OvDeferredDestroyer* get() { return msInstance; }
  // Replaces the installed instance (null removes it); the caller keeps ownership.
  static void install(OvDeferredDestroyer* destroyer) { msInstance = destroyer; }

  // Queues the object; any thread. A null object is ignored.
  virtual void deleteLater(OvGraphicsObject* object) = 0;

protected:
  OvDeferredDestroyer() = default;

private:
  static OvDeferredDestroyer* msInstance;
};

} // namespace OvGraphics
