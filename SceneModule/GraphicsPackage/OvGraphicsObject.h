#pragma once

#include "OvSceneExport.h"
#include "ObjectPackage/OvObject.h"

#include <atomic>
#include <cstdint>

namespace OvGraphics {

class OvDeviceObjectManager;

// Base of every object that the graphics device tracks or that owns a driver object.
// Its version counts modifications (render states compare it to skip unchanged state); its
// device object is the OpenGL name (or window-system handle) it owns, cInvalidDeviceObject
// when none. Reference counts change atomically; the last removeReference deletes the object.
class OV_SCENE_API OvGraphicsObject : public OvFoundation::OvObject
{
  friend class OvDeviceObjectManager;

public:
  static const uint32_t cInvalidDeviceObject = 0xFFFFFFFFu;

  uint32_t getVersion() const { return mVersion; }
  void incrementVersion() { ++mVersion; }

  uint32_t getDeviceObject() const { return mDeviceObject; }

  void addReference() const { mNbReferences.fetch_add(1, std::memory_order_relaxed); }
  // Deletes the object when the last reference goes; true then.
  bool removeReference() const;
  uint32_t getNbReferences() const { return mNbReferences.load(std::memory_order_relaxed); }

  // Deletes the object when no reference remains; does nothing otherwise.
  void destroy() override { destroy(true); }
  void destroy(bool);

  // Called when a valid device object is recorded for the object.
  virtual void resetIsUsageModified() {}

  const OvFoundation::OvType& getObjectType() const override;
  static const OvFoundation::OvType& getType() { return *msType; }

  static void initializeClass();
  static void finalizeClass();

  // Objects held by value (the units' defaults) end with their owner.
  ~OvGraphicsObject() override;

protected:
  OvGraphicsObject();
  // A copy is a new object: its own version, no device object, no references.
  OvGraphicsObject(const OvGraphicsObject& other);

  // Copies nothing of the graphics-object part.
  OvGraphicsObject& operator=(const OvGraphicsObject&) { return *this; }

  void setDeviceObject(uint32_t handle);

  static OvFoundation::OvType* msType;

private:
  uint32_t mVersion;
  uint32_t mDeviceObject;
  mutable std::atomic<uint32_t> mNbReferences;
};

} // namespace OvGraphics
