#pragma once

#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "OvSceneExport.h"

namespace OvGraphics {

// A graphics object whose creation policy and usage-modified flag live in one device-usage
// record. Setting a differing policy stores it, marks the usage modified, raises the version
// and tells the object manager, which creates or destroys the device object as the new policy
// says; an equal policy changes nothing. The record starts "Lazy", unmodified, and is copied
// with the object. Main thread only, like every device change.
class OV_SCENE_API OvDeviceUsageObject : public OvGraphicsObject
{
public:
  OvCreationPolicy getCreationPolicy() const override { return mDeviceUsage.getCreationPolicy(); }
  void setCreationPolicy(OvCreationPolicy policy) override { changeUsageCreationPolicy(mDeviceUsage, policy); }
  bool isUsageModified() const override { return mDeviceUsage.isModified(); }
  void resetIsUsageModified() const override { mDeviceUsage.resetModified(); }
  const OvDeviceUsage& getDeviceUsage() const { return mDeviceUsage; }

protected:
  OvDeviceUsageObject() = default;
  OvDeviceUsageObject(const OvDeviceUsageObject& other) = default;
  OvDeviceUsageObject& operator=(const OvDeviceUsageObject& other) = default;

  // Marks the usage modified without touching the version: the next device update rebuilds.
  void markUsageModified() const { mDeviceUsage.setModified(true); }

  mutable OvDeviceUsage mDeviceUsage;
};

// A device-usage object that also keeps its residency priority and whether its usage follows
// its owner's ("inherited"), the record every object holding device data (textures, buffers,
// primitives, frame buffers) answers with. A differing value marks the usage modified and
// raises the version; priorities outside [0, 1] are clamped.
class OV_SCENE_API OvDeviceDataObject : public OvDeviceUsageObject
{
public:
  float getPriority() const override { return mDeviceUsage.getPriority(); }
  void setPriority(float priority) override { changeUsagePriority(mDeviceUsage, priority); }
  bool isUsageInherited() const override { return mDeviceUsage.isInherited(); }
  void setUsageInherited(bool inherited) override { changeUsageInherited(mDeviceUsage, inherited); }

protected:
  OvDeviceDataObject() = default;
  OvDeviceDataObject(const OvDeviceDataObject& other) = default;
  OvDeviceDataObject& operator=(const OvDeviceDataObject& other) = default;
};

} // namespace OvGraphics
