#pragma once

#include "OvSceneExport.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvURL.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

namespace OvFoundation {
class OvType;
}

namespace OvGraphics {

class OvGraphicsDevice;
class OvGraphicsObject;

// When a graphics object gets its device object. Stored by name through gCreationPolicyNames.
enum OvCreationPolicy : int32_t
{
  eNever = 0,
  eLazy = 1,
  eAlways = 2,
  eDefaultCreation = 3,
  eUserManaged = 4
};

// Whether the application-side data is kept after an upload. Stored by name through
// gSharingPolicyNames.
enum OvMemoryPolicy : int32_t
{
  eLocal = 0,
  eShared = 1,
  eDefaultMemory = 2
};

OV_SCENE_API extern const char* gCreationPolicyNames[5];
OV_SCENE_API extern const char* gSharingPolicyNames[3];

// The entry of the nearest of type and its parents, up to OvGraphicsObject, in a table keyed by
// types; null when none of them has one.
template <class Entry>
const Entry* findNearestTypeEntry(const std::map<const OvFoundation::OvType*, Entry>& table,
                                  const OvFoundation::OvType& type, const OvFoundation::OvType& last)
{
  for (const OvFoundation::OvType* current = &type; current != nullptr; current = current->getParent()) {
    const auto found = table.find(current);
    if (found != table.end())
      return &found->second;
    if (current == &last)
      break;
  }
  return nullptr;
}

// Process-wide rules of graphics objects: default policies, per-type removal functions through
// which devices forget a dying object, and the device effect of a creation-policy change.
// One instance between initializeSingleton and finalizeSingleton, used on the main thread.
class OV_SCENE_API OvGraphicsObjectManager
{
public:
  typedef void (*OvRemoveFunction)(const OvGraphicsObject&, OvGraphicsDevice*);
  struct OvTypeManager
  {
    OvRemoveFunction remove = nullptr;
  };

  // Name and URL of one graphics object, made when one of them is first set; owned by the
  // object, which counts its references itself.
  struct OV_SCENE_API OvObjectInfo
  {
    std::string name;
    OvFoundation::OvURL url;

    bool isEmpty() const { return url.isEmpty() && name.empty(); }
  };

  virtual ~OvGraphicsObjectManager();

  static OvGraphicsObjectManager* get() { return msInstance; }
  static void initializeSingleton();
  static void finalizeSingleton();
  // The names the graphics library has always used for the two above.
  static void initializeClass() { initializeSingleton(); }
  static void finalizeClass() { finalizeSingleton(); }

  // Gives the object a fresh record (replacing any it had): no name, no URL, no reference.
  static void createObjectInfo(const OvGraphicsObject& object);
  static void destroyObjectInfo(const OvGraphicsObject& object);

  // An existing entry for the type stays unchanged.
  void addTypeManager(const OvFoundation::OvType& type, const OvTypeManager& manager);
  // The entry of the type or of its nearest registered ancestor; null when none. Answers on
  // the main thread are remembered per type.
  const OvTypeManager* findTypeManager(const OvFoundation::OvType& type) const;

  OvCreationPolicy getDefaultCreationPolicy() const { return mDefaultCreationPolicy; }
  void setDefaultCreationPolicy(OvCreationPolicy policy) { mDefaultCreationPolicy = policy; }
  OvMemoryPolicy getDefaultMemoryPolicy() const { return mDefaultMemoryPolicy; }
  void setDefaultMemoryPolicy(OvMemoryPolicy policy) { mDefaultMemoryPolicy = policy; }

  // Creates or destroys the object's device object on the current device as the new policy
  // asks; an unknown policy is reported and changes nothing. Main thread only.
  void changeCreationPolicy(OvGraphicsObject& object, OvCreationPolicy oldPolicy, OvCreationPolicy newPolicy);

  // Calls the remove function of the object's type once for every device of the device
  // manager. Does nothing before initializeSingleton or when no device manager exists.
  static void removeGraphicsObjectFromGraphicsDevices(const OvGraphicsObject& object);

  // Makes the first initialised device current when none is; false when there is none.
  static bool makeADeviceCurrent();

  static OvGraphicsObjectManager* msInstance;

private:
  // One remembered answer of findTypeManager, null answers included.
  struct OvFoundTypeManager
  {
    const OvFoundation::OvType* type = nullptr;
    const OvTypeManager* manager = nullptr;
  };
  static constexpr unsigned cNbFoundTypeManagers = 64;

  const OvTypeManager* searchTypeManager(const OvFoundation::OvType& type) const;

  std::map<const OvFoundation::OvType*, OvTypeManager> mTypeManagers;
  // Answers by type address, dropped when an entry is added or a type is made or ended: each
  // end of a graphics object asks for its type's entry. Other threads search without them.
  mutable OvFoundTypeManager mFoundTypeManagers[cNbFoundTypeManagers];
  mutable uint32_t mFoundTypeChanges = 0;
  OvCreationPolicy mDefaultCreationPolicy = eLazy;
  OvMemoryPolicy mDefaultMemoryPolicy = eShared;
};

} // namespace OvGraphics
