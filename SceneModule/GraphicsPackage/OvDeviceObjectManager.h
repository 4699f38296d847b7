#pragma once

#include "OvSceneExport.h"

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

namespace OvFoundation {
class OvType;
}

namespace OvGraphics {

class OvGraphicsDevice;
class OvGraphicsObject;

// Records which graphics objects own a driver object, and per graphics type how such an
// object is created and destroyed on a device. Owned by the device manager.
class OV_SCENE_API OvDeviceObjectManager
{
public:
  typedef void (*OvFunction)(const OvGraphicsObject&, OvGraphicsDevice*);
  struct OvTypeManager
  {
    OvFunction create = nullptr;
    OvFunction destroy = nullptr;
  };

  virtual ~OvDeviceObjectManager();

  // An existing entry for the type stays unchanged.
  void addTypeManager(const OvFoundation::OvType& type, const OvTypeManager& manager);
  // The entry of the type, else of its nearest ancestor; null when none.
  const OvTypeManager* findTypeManager(const OvFoundation::OvType& type) const;

  void createDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  void destroyDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  // Calls the destroy function of every owning object, the newest first.
  void destroyAllDeviceObjects(OvGraphicsDevice* device);

  // Stores the handle as the object's device object and keeps the list of owners in step:
  // a valid handle adds the object once (at the end of the list), the invalid one removes
  // it. Constant time.
  void setDeviceObjectToGraphicsObject(const OvGraphicsObject& object, uint32_t handle);

  unsigned getNbOwningObjects() const { return static_cast<unsigned>(mObjects.size()); }
  bool isOwningObject(const OvGraphicsObject& object) const { return mPlaces.count(&object) != 0; }

private:
  // The owners, oldest first, and where each one sits in that list.
  std::list<const OvGraphicsObject*> mObjects;
  std::unordered_map<const OvGraphicsObject*, std::list<const OvGraphicsObject*>::iterator> mPlaces;
  std::map<const OvFoundation::OvType*, OvTypeManager> mTypeManagers;
};

} // namespace OvGraphics
