#pragma once

#include "OvSceneExport.h"

#include <map>

namespace OvFoundation {
class OvType;
}

namespace OvGraphics {

class OvGraphicsDevice;
class OvGraphicsObject;

// Knows, per graphics type, how an object of that type leaves a device, so that no device
// keeps a pointer to a destroyed object. One instance between initializeClass and finalizeClass.
class OV_SCENE_API OvGraphicsObjectManager
{
public:
  typedef void (*OvRemoveFunction)(const OvGraphicsObject&, OvGraphicsDevice*);
  struct OvTypeManager
  {
    OvRemoveFunction remove = nullptr;
  };

  // An existing entry for the type stays unchanged.
  void addTypeManager(const OvFoundation::OvType& type, const OvTypeManager& manager);
  // The entry of the type or of its nearest registered ancestor; null when none.
  const OvTypeManager* findTypeManager(const OvFoundation::OvType& type) const;

  // Calls the remove function of the object's type once for every device of the device
  // manager. Does nothing before initializeClass or when no device manager exists.
  static void removeGraphicsObjectFromGraphicsDevices(const OvGraphicsObject& object);

  static void initializeClass();
  static void finalizeClass();

  static OvGraphicsObjectManager* msInstance;

private:
  std::map<const OvFoundation::OvType*, OvTypeManager> mTypeManagers;
};

} // namespace OvGraphics
