#pragma once

#include "InputPackage/OvDevice.h"
#include "OvApplicationExport.h"

#include <cstdint>
#include <vector>

namespace OvApplication {

// The mix-in of the composite channels: button conditions that must all hold for the
// sources to apply, and the references that keep the sources' devices alive. A source or
// condition channel that belongs to a counted device holds one reference on it for as long
// as the composite (or a copy) lives; a device nobody counts is not counted here either.
// Channels that belong to no device (other composites) must outlive the composite.
// A channel of a device is known by its device and its index: when the device makes its
// channels anew, the composite reads the new channel of that index, and a source whose index
// went is skipped, a condition whose button went does not hold. A device that ends while a
// composite maps it (destroyed whatever its references, or one nobody counts deleted by its
// maker) is forgotten the same way: its sources are skipped from then on and its conditions
// no longer hold.
class OV_APPLICATION_API OvCompositeChannel : private OvDeviceWatcher
{
public:
  enum OvButtonCondition : int32_t
  {
    eConditionEqual = 0,
    eConditionDifferent = 1
  };
  // When a mapped button applies: while pressed (not 0), while released (0), on the update
  // it was pressed or released. Any other value never fires.
  enum OvButtonAction : int32_t
  {
    eWhilePressed = 0,
    eWhileReleased = 1,
    eOnPress = 2,
    eOnRelease = 3
  };

  OvCompositeChannel();
  OvCompositeChannel(const OvCompositeChannel& other);
  OvCompositeChannel& operator=(const OvCompositeChannel& other);
  virtual ~OvCompositeChannel();

  void insertCondition(const OvDeviceButtonChannel& button, OvButtonCondition condition, unsigned char value);

protected:
  // A source or condition channel: a device's by device and index, any other (another
  // composite) by address.
  struct OvChannelReference
  {
    const OvDeviceChannel* loose = nullptr;
    const OvDevice* device = nullptr;
    unsigned index = 0;
  };
  static OvChannelReference refer(const OvDeviceAxisChannel& axis);
  static OvChannelReference refer(const OvDeviceButtonChannel& button);
  static OvChannelReference refer(const OvDeviceOrientationChannel& orientation);
  // The channel now, or null when its device no longer has its index.
  static const OvDeviceAxisChannel* axisOf(const OvChannelReference& reference);
  static const OvDeviceButtonChannel* buttonOf(const OvChannelReference& reference);
  static const OvDeviceOrientationChannel* orientationOf(const OvChannelReference& reference);

  // True without conditions; else when every condition of a known kind holds.
  bool isConditionChecked() const;
  static bool isActionFiring(OvButtonAction action, const OvDeviceButtonChannel& button);
  // Watches the channel's device, and takes a reference on it when it is a counted one.
  void holdDevice(const OvDeviceChannel& channel);
  // Forgets every channel of a device that ends; a subclass forgets its sources too.
  virtual void forgetDevice(const OvDevice& device);
  static void forget(std::vector<OvChannelReference>& references, const OvDevice& device);
  // Places the entry (kind, operation, source index) at the position of the evaluation
  // sequence; a position past the end appends.
  void insertChannel(unsigned kind, unsigned operation, unsigned index, unsigned position);

  // The evaluation sequence: per entry the source kind, its operation and the index of the
  // source in the subclass's list of that kind.
  std::vector<unsigned> mKinds;
  std::vector<unsigned> mOperations;
  std::vector<unsigned> mOrder;

private:
  void deviceEnding(OvDevice& device) override;
  // Holds and watches the devices of the lists as they are.
  void watchDevices();
  void releaseDevices();

  std::vector<OvChannelReference> mConditionButtons;
  std::vector<OvButtonCondition> mConditionKinds;
  std::vector<unsigned char> mConditionValues;
  // One reference per mapping on a counted device.
  std::vector<OvFoundation::OvRCPointer<OvDevice>> mHeldDevices;
  // Every device mapped, once each.
  std::vector<OvDevice*> mWatchedDevices;
};

} // namespace OvApplication
