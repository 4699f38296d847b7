#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"

#include "ObjectPackage/OvObject.h"
#include "SystemPackage/OvTask.h"
#include "SystemPackage/OvTimer.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace OvScene {

class OvDecal;

// Keeps the decals registered with it, newest first, holds their number under a maximum by
// dropping the oldest, and counts down the lives of the decals that have one. A dropped decal
// is destroyed (eDelete) or only taken out of its parent (eKeep), as its parameters say.
//
// The manager holds plain pointers to its decals; a decal leaves the list when it is
// destroyed, and a manager destroyed first leaves its decals unmanaged. It is a task of the
// main task tree exactly while it holds a life-timed decal. The default manager ("Default",
// 100 decals) is made on first getDefault and destroyed when the class is finalised.
// Rendering thread only.
class OV_SCENE_API OvDecalManager : public OvFoundation::OvObject, public OvFoundation::OvTask
{
public:
  enum OvMemoryPolicy : int32_t
  {
    eKeep = 0,
    eDelete = 1
  };

  // An empty name, 100 decals, the task named "DecalManagerTask" (the class factory).
  static OvDecalManager* create();
  // The task keeps an empty name.
  static OvDecalManager* create(const std::string& name, unsigned int nbMaxDecals);
  static OvDecalManager* getDefault();
  // True while `manager` is a manager that has not been destroyed.
  static bool isAlive(const OvDecalManager* manager);

  ~OvDecalManager() override;

  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }

  // Called by the decals. Registering puts the decal first, trims the oldest beyond the
  // maximum (never the decal being registered until its registration is complete) and
  // counts a decal whose time left is 0 or more as life-timed.
  void registerDecal(OvDecal* decal);
  void unregisterDecal(OvDecal* decal);

  // Counts the lives down by the milliseconds since the previous update and drops the
  // decals whose life has run out.
  void update() override;

  unsigned int getNbDecals() const { return unsigned(mDecals.size()); }
  unsigned int getNbMaxDecals() const { return mNbMaxDecals; }
  // A smaller maximum drops the oldest decals at once.
  void setNbMaxDecals(unsigned int nbMaxDecals);
  unsigned int getNbLifeTimedDecals() const { return mNbLifeTimedDecals; }
  // Newest first.
  const std::list<OvDecal*>& getDecals() const { return mDecals; }

  static OvDecalManager* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvDecalManager*>(object); }
  OV_CLASS_REGISTRATION(OvDecalManager)

protected:
  OvDecalManager(const std::string& name, unsigned int nbMaxDecals);

  // Type version 0, "nameField", "nbMaxDecalsField" and "managedDecalsField" (the decals,
  // oldest first). Reading adds the decals read to those registered; a decal that the
  // maximum drops meanwhile is destroyed later, by the destroyer task.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvDecalManager(const OvDecalManager&) = delete;
  OvDecalManager& operator=(const OvDecalManager&) = delete;

  static void initializeDefaultManager() {}
  static void finalizeDefaultManager();

  // Drops the oldest decals beyond the maximum, passing over `keep`.
  void checkListSize(const OvDecal* keep = nullptr);
  void incrementNbLifeTimedDecals();
  void decrementNbLifeTimedDecals();
  // Out of the list and unmanaged, then destroyed or taken out of its parent.
  void drop(OvDecal* decal);
  void removeFromList(OvDecal* decal);
  // The decal is no longer one this manager read and ends with it.
  void forgetRead(const OvDecal* decal);

  static OvDecalManager* msDefault;

  std::string mName;
  uint32_t mNbMaxDecals;
  uint32_t mNbLifeTimedDecals = 0;
  OvFoundation::OvTimer mTimer;
  std::list<OvDecal*> mDecals;
  // While a record is read, dropped decals are destroyed by the destroyer task: the stream
  // still holds the objects it made.
  bool mDefersDestruction = false;
  // Decals kept alive after their life ran out: out of the list, still managed by this
  // manager, still counted as life-timed.
  std::vector<OvDecal*> mExpiredDecals;
  // The decals this manager's own read made, in its lists or dropped from them and kept:
  // those that no group took when it ends are nobody else's, and end with it.
  std::vector<OvDecal*> mDecalsRead;
};

} // namespace OvScene
