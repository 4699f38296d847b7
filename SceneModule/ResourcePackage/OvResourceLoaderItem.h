#pragma once

#include "OvSceneExport.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "ObjectPackage/OvURL.h"

#include <atomic>
#include <cstdint>

namespace OvGraphics {

// One resource to read from storage, shared by reference count between the resource
// manager, a loader queue and the resource object. Its state changes under the resource
// manager's mutex; the read itself runs without it.
class OV_SCENE_API OvResourceLoaderItem : public OvFoundation::OvObject, public OvFoundation::OvReferenceCounted
{
public:
  enum OvState : int32_t
  {
    eNotLoaded = 0,
    eQueued = 1,
    eReading = 2,
    eReadFailed = 3,
    eRead = 4,
    eHandedOver = 5
  };

  int32_t getState() const { return mState.load(); }
  void setState(int32_t state) { mState.store(state); }
  int32_t getPriority() const { return mPriority; }
  void setPriority(int32_t priority) { mPriority = priority; }

  // Empties the resource: the state returns to eNotLoaded.
  virtual void unloadData();
  virtual OvFoundation::OvURL getResourceURL() const = 0;
  virtual bool canTimeout(bool flag) const { return flag; }

  // Reads the resource: eReading while it runs, then eRead or eReadFailed. True on success.
  bool loadDataFromStorage();

  bool isLoaded() const { return getState() == eRead || getState() == eHandedOver; }
  bool isLoading() const { return getState() == eQueued || getState() == eReading; }
  bool needLoading() const { return getState() == eNotLoaded || getState() == eReadFailed; }

  OV_CLASS_REGISTRATION(OvResourceLoaderItem)

protected:
  OvResourceLoaderItem() = default;
  ~OvResourceLoaderItem() override;

  virtual bool loadDataFromStorageVirtual() = 0;

private:
  std::atomic<int32_t> mState{eNotLoaded};
  int32_t mPriority = 0;
};

} // namespace OvGraphics
