#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvObject.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace OvFoundation {
class OvStream;
}

namespace OvGraphics {

class OvDeviceObjectManager;

// Base of every object that can live on a graphics device. Its version counts the changes
// a device must see (device sections compare it to skip unchanged state); its device object
// is the OpenGL name it owns, cInvalidDeviceObject when none. An object has a record from its
// creation by its class's create, its first reference or its first name or URL; without one
// it counts -1 references. Name and URL are kept apart, made when one of them is first set.
// References are counted atomically and never destroy: destroy(bool) deletes an unreferenced
// object, on the main thread only (other threads queue it in the resource manager).
class OV_SCENE_API OvGraphicsObject : public OvFoundation::OvObject
{
  friend class OvDeviceObjectManager;
  friend class OvGraphicsObjectManager;

public:
  static constexpr uint32_t cInvalidDeviceObject = 0xFFFFFFFFu;
  // A remembered version that no object has: holders set it to force a rebuild.
  static constexpr uint32_t cInvalidVersion = 0xFFFFFFFFu;

  // Priority and policies of an object holding device data, in two bytes. The accessors only
  // change bits: no version, no signal, no device effect.
  class OV_SCENE_API OvDeviceUsage
  {
  public:
    float getPriority() const { return mPriority / 255.0f; }
    // Values outside [0, 1] are clamped.
    void setPriority(float priority);
    OvCreationPolicy getCreationPolicy() const { return static_cast<OvCreationPolicy>(mFlags & 0x07u); }
    void setCreationPolicy(OvCreationPolicy policy)
    {
      mFlags = static_cast<uint8_t>((mFlags & ~0x07u) | (static_cast<uint32_t>(policy) & 0x07u));
    }
    OvMemoryPolicy getMemoryPolicy() const { return static_cast<OvMemoryPolicy>((mFlags >> 3) & 0x03u); }
    void setMemoryPolicy(OvMemoryPolicy policy)
    {
      mFlags = static_cast<uint8_t>((mFlags & ~0x18u) | ((static_cast<uint32_t>(policy) & 0x03u) << 3));
    }
    bool isInherited() const { return (mFlags & 0x20u) != 0; }
    void setInherited(bool inherited) { setBit(0x20u, inherited); }
    bool isModified() const { return (mFlags & 0x40u) != 0; }
    void setModified(bool modified) { setBit(0x40u, modified); }
    void resetModified() { setBit(0x40u, false); }

    // Creation policy by name, a separator, memory policy (always written "Local", read and
    // discarded), a separator, the priority as a float. Reading sets the modified bit.
    void write(OvFoundation::OvStream& stream) const;
    void read(OvFoundation::OvStream& stream);

  private:
    void setBit(uint32_t bit, bool on) { mFlags = static_cast<uint8_t>(on ? (mFlags | bit) : (mFlags & ~bit)); }

    uint8_t mPriority = 127;
    uint8_t mFlags = eLazy;
  };

  uint32_t getVersion() const { return mVersion; }
  void incrementVersion() const { ++mVersion; }

  uint32_t getDeviceObject() const { return mDeviceObject; }
  // A valid handle also clears the usage-modified flag.
  void setDeviceObject(uint32_t handle) const;

  // Deletes the object when it has no reference left and the caller is the main thread;
  // from another thread the object is queued in the resource manager, which destroys it on
  // its next update. A referenced object is left alone.
  void destroy() override { destroy(true); }
  virtual void destroy(bool flag);
  // Composite objects append the graphics objects they hold.
  virtual void getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const;
  // A new object of the same type carrying this one's stream form; null when the type has
  // no factory. The caller owns it.
  virtual OvGraphicsObject* clone() const;
  virtual void addReference() const;
  // Never deletes the object: destroy(bool) does.
  virtual void removeReference() const;
  // A reference of its own while its body is read from a stream.
  void holdWhileRead(bool hold) const override;
  virtual void setMemoryPolicy(OvMemoryPolicy) {}
  virtual OvMemoryPolicy getMemoryPolicy() const { return eLocal; }
  virtual void setPriority(float) {}
  virtual float getPriority() const { return 0.5f; }
  virtual void setUsageInherited(bool) {}
  virtual bool isUsageInherited() const { return false; }
  virtual bool isUsageModified() const { return false; }
  // Subclasses release their data here.
  virtual void finalize(bool) {}
  virtual void resetIsUsageModified() const {}
  // -1 when the object has no record.
  virtual int32_t getNbReferences() const;
  virtual void setCreationPolicy(OvCreationPolicy) {}
  virtual OvCreationPolicy getCreationPolicy() const { return eNever; }

  const std::string& getName() const override;
  void setName(const std::string& name) override;
  const OvFoundation::OvURL& getURL() const override;
  void setURL(const OvFoundation::OvURL& url) override;
  bool hasNameAttribute() const override { return true; }
  bool hasURLAttribute() const override { return true; }

  // The policies with "Default" replaced by the manager's defaults.
  OvCreationPolicy getUsedCreationPolicy() const;
  OvMemoryPolicy getUsedMemoryPolicy() const;
  // Destroys the device object and, with the used policy "Always", creates it again. Objects
  // whose device handle the application manages are left alone.
  void reloadDeviceObject();
  void removeFromGraphicsDevices() const;

  // The same object, or two objects whose binary stream forms are equal byte for byte.
  bool operator==(const OvGraphicsObject& other) const;
  bool operator!=(const OvGraphicsObject& other) const { return !(*this == other); }

  // Null for a null object or an object of another class.
  static OvGraphicsObject* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvGraphicsObject*>(object); }
  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvGraphicsObject, OvFoundation::OvObject)

  // Objects held by value (the units' defaults) end with their owner.
  ~OvGraphicsObject() override;

protected:
  OvGraphicsObject();
  // A copy is a new object: version 0, no device object, no record.
  OvGraphicsObject(const OvGraphicsObject& other);

  // Copies nothing of the graphics-object part.
  OvGraphicsObject& operator=(const OvGraphicsObject&) { return *this; }

  // The name and URL, created first when missing (which gives the object its record).
  OvGraphicsObjectManager::OvObjectInfo& getObjectInfo() const;
  bool hasObjectInfo() const { return mHasRecord.load(std::memory_order_acquire); }

  // The usage setters of subclasses that embed a device-usage record: store a differing value,
  // mark the record modified, raise the version (and apply a creation-policy change).
  void changeUsageCreationPolicy(OvDeviceUsage& usage, OvCreationPolicy policy);
  void changeUsageMemoryPolicy(OvDeviceUsage& usage, OvMemoryPolicy policy);
  void changeUsagePriority(OvDeviceUsage& usage, float priority);
  void changeUsageInherited(OvDeviceUsage& usage, bool inherited);

private:
  // Marks the record as existing; references may come from any thread.
  void noteRecord() const
  {
    if (!mHasRecord.load(std::memory_order_relaxed))
      mHasRecord.store(true, std::memory_order_release);
  }

  mutable uint32_t mDeviceObject;
  mutable OvGraphicsObjectManager::OvObjectInfo* mObjectInfo;
  mutable uint32_t mVersion;
  mutable std::atomic<int32_t> mReferences;
  mutable std::atomic<bool> mHasRecord;
};

} // namespace OvGraphics
