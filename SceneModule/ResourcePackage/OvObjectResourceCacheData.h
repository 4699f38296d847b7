#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvResourceCacheData.h"

#include "ObjectPackage/OvSignal1.h"

#include <cstdint>

namespace OvGraphics {

// Wraps an object of any class so that the resource manager can cache it. The class tells
// that it can be wrapped by an attribute "ResourceCacheData": a single attribute whose value
// is a pointer to its wrapper, which holds one reference on the wrapper. The wrapper owns the
// object: when it ends it clears that attribute and ends the object. An object that ends
// first lets go of its wrapper with reset.
class OV_SCENE_API OvObjectResourceCacheData : public OvResourceCacheData
{
  OV_CLASS_REGISTRATION(OvObjectResourceCacheData)
  OV_CLASS_SIGNALS(OvObjectResourceCacheData)

  // The wrapper of the object, made and stored in its attribute on the first call; null when
  // the object has no fitting "ResourceCacheData" attribute.
  static OvObjectResourceCacheData* create(OvFoundation::OvObject* object);
  // The object's hold on its wrapper goes (the wrapper no longer ends the object); the
  // pointer becomes null. Nothing for a null pointer.
  static void reset(OvObjectResourceCacheData*& wrapper);

  const OvFoundation::OvObject* getObject() const { return mObject; }
  OvFoundation::OvObject* editObject() const { return mObject; }

  uint64_t getResourceSize() const override { return mResourceSize; }
  void setResourceSize(uint64_t size) { mResourceSize = size; }
  // Emits loadedSignal with this wrapper.
  virtual void loaded();

  // Index 1 and "loadedSignal" of the signal accessors, access 2.
  OvFoundation::OvSignal1<OvObjectResourceCacheData*> loadedSignal;

  // Clears the object's attribute and ends the object.
  void finalize(bool flag) override;

protected:
  // No object, size 0 (the object factory's).
  OvObjectResourceCacheData() = default;
  explicit OvObjectResourceCacheData(OvFoundation::OvObject* object)
    : mObject(object)
  {
  }
  ~OvObjectResourceCacheData() override = default;

private:
  OvFoundation::OvObject* mObject = nullptr;
  uint64_t mResourceSize = 0;
};

} // namespace OvGraphics
