#pragma once

#include "InputPackage/OvDeviceAxisChannel.h"
#include "InputPackage/OvDeviceButtonChannel.h"
#include "InputPackage/OvDeviceOrientationChannel.h"
#include "InputPackage/OvDeviceWatcher.h"
#include "OvApplicationExport.h"
#include "ObjectPackage/OvAssert.h"

#include "ObjectPackage/OvReferenceCounted.h"
#include "SystemPackage/OvTask.h"

#include <string>
#include <vector>

namespace OvApplication {

// An input device: an engine task that a driver creates and that keeps one channel per
// control. The concrete device sizes its channels (setNbChannels), then polls its hardware
// in update() and writes the channels through the protected setters. Channels are addressed
// by index. Shared by reference count: the driver holds one reference per registration,
// composite channels one per mapping; the last one deletes it. Whoever keeps the device or
// its channels watches it, and is told when it ends.
class OV_APPLICATION_API OvDevice : public OvFoundation::OvTask, public OvFoundation::OvReferenceCounted
{
public:
  OvDevice();
  OvDevice(const OvDevice& other);
  OvDevice& operator=(const OvDevice& other);
  ~OvDevice() override;

  // Deletes the device at once, whatever its references; its watchers are told first.
  virtual void destroy();

  // One entry per call; removing takes one entry away (nothing when there is none). A copy of
  // the device starts unwatched.
  void addWatcher(OvDeviceWatcher& watcher);
  void removeWatcher(OvDeviceWatcher& watcher);

  const std::string& getName() const { return mName; }

  unsigned getNbAxis() const { return static_cast<unsigned>(mAxes.size()); }
  unsigned getNbButtons() const { return static_cast<unsigned>(mButtons.size()); }
  unsigned getNbOrientations() const { return static_cast<unsigned>(mOrientations.size()); }
  // The index must be below the count of its kind (asserted).
  const OvDeviceAxisChannel& getAxis(unsigned index) const
  {
    OV_ASSERT(index < mAxes.size(), "OvDevice::getAxis: the index must be below the count");
    return mAxes[index];
  }
  OvDeviceAxisChannel& editAxis(unsigned index)
  {
    OV_ASSERT(index < mAxes.size(), "OvDevice::editAxis: the index must be below the count");
    return mAxes[index];
  }
  const OvDeviceButtonChannel& getButton(unsigned index) const
  {
    OV_ASSERT(index < mButtons.size(), "OvDevice::getButton: the index must be below the count");
    return mButtons[index];
  }
  OvDeviceButtonChannel& editButton(unsigned index)
  {
    OV_ASSERT(index < mButtons.size(), "OvDevice::editButton: the index must be below the count");
    return mButtons[index];
  }
  const OvDeviceOrientationChannel& getOrientation(unsigned index) const
  {
    OV_ASSERT(index < mOrientations.size(), "OvDevice::getOrientation: the index must be below the count");
    return mOrientations[index];
  }
  OvDeviceOrientationChannel& editOrientation(unsigned index)
  {
    OV_ASSERT(index < mOrientations.size(), "OvDevice::editOrientation: the index must be below the count");
    return mOrientations[index];
  }

protected:
  void setName(const std::string& name) { mName = name; }
  // Makes the channels, keeping the values of the indices that stay. Sizing them again moves
  // them all: composite channels find theirs again by index (and skip those that went); a
  // reference to a channel held anywhere else is no longer good.
  void setNbChannels(unsigned axes, unsigned buttons, unsigned orientations);

  // The index must be below the count of its kind (asserted through the edit accessors).
  void setAxisName(unsigned index, const std::string& name) { editAxis(index).setName(name); }
  void setAxisAccessMode(unsigned index, OvFoundation::OvAccessMode mode) { editAxis(index).setAccessMode(mode); }
  void setAxisValue(unsigned index, float value) { editAxis(index).setDeviceValue(value); }
  void setAxisDeltaValue(unsigned index, float delta) { editAxis(index).setDeltaValue(delta); }
  void setAxisAbsoluteValue(unsigned index, float value) { editAxis(index).setAbsoluteValue(value); }
  void setButtonName(unsigned index, const std::string& name) { editButton(index).setName(name); }
  void setButtonAccessMode(unsigned index, OvFoundation::OvAccessMode mode) { editButton(index).setAccessMode(mode); }
  void setButtonValue(unsigned index, unsigned char value) { editButton(index).setDeviceValue(value); }
  void setOrientationName(unsigned index, const std::string& name) { editOrientation(index).setName(name); }
  void setOrientationAccessMode(unsigned index, OvFoundation::OvAccessMode mode)
  {
    editOrientation(index).setAccessMode(mode);
  }
  void setOrientationValue(unsigned index, const OvFoundation::OvQuat<float>& rotation)
  {
    editOrientation(index).setDeviceValue(rotation);
  }

private:
  // Enabling or disabling the task does the same to every channel.
  void setEnabledVirtual(bool enabled) override;
  void adoptChannels();

  std::vector<OvDeviceAxisChannel> mAxes;
  std::vector<OvDeviceButtonChannel> mButtons;
  std::vector<OvDeviceOrientationChannel> mOrientations;
  std::string mName;
  std::vector<OvDeviceWatcher*> mWatchers;
};

} // namespace OvApplication
