/*
 * Turns evdev input events into axis and button values for the device manager. The joystick's
 * constructor opens the path once and picks the read route: libevdev for a character device, plain
 * reads of whole records otherwise. Each update drains whichever route is in use into apply, the
 * one place where raw values are scaled. The driver creates and registers the joystick, then finds
 * it again by the name the constructor gave it.
 */
#pragma once

#include "DeviceCorePackage/OvDeviceDriver.h"
#include "DeviceCorePackage/OvDeviceManager.h"
#include "InputPackage/OvDevice.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef OV_HAS_LIBEVDEV
#include <libevdev/libevdev.h>
#endif

#include <string>

namespace OvApplication {
namespace Testing {

// An example joystick of the driver contract: two absolute axes (ABS_X, ABS_Y, mapped onto
// [-1, 1]) and two buttons (BTN_TRIGGER, BTN_THUMB), read from an evdev node through
// libevdev, or from a file of recorded input_event records (raw range 0 to 1023 then).
class OvEvdevJoystick : public OvDevice
{
public:
  explicit OvEvdevJoystick(const std::string& path)
  {
    setName("Evdev joystick");
    setNbChannels(2, 2, 0);
    for (unsigned i = 0; i < 2; ++i) {
      editAxis(i).setAbsolute(true);
      editAxis(i).enable();
      editButton(i).enable();
    }
    setAxisName(0, "X");
    setAxisName(1, "Y");
    setButtonName(0, "Trigger");
    setButtonName(1, "Thumb");
    // O_NONBLOCK lets the loops in update end once the node has no more events, instead of
    // stalling the caller. A failed open leaves mFd negative, which isOpen reports and update
    // tolerates.
    mFd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info = {};
#ifdef OV_HAS_LIBEVDEV
    // A recorded file is no character device, so mEvdev stays null and the default range applies.
    if (mFd >= 0 && ::fstat(mFd, &info) == 0 && S_ISCHR(info.st_mode) && libevdev_new_from_fd(mFd, &mEvdev) == 0) {
      for (unsigned i = 0; i < 2; ++i) {
        mMinimum[i] = libevdev_get_abs_minimum(mEvdev, ABS_X + i);
        mMaximum[i] = libevdev_get_abs_maximum(mEvdev, ABS_X + i);
      }
    }
#else
    (void)info;
#endif
  }
  ~OvEvdevJoystick() override
  {
#ifdef OV_HAS_LIBEVDEV
    if (mEvdev != nullptr)
      libevdev_free(mEvdev);
#endif
    // libevdev_free leaves the descriptor open, so it is closed here, after its user is gone.
    if (mFd >= 0)
      ::close(mFd);
  }

  bool isOpen() const
  {
    return mFd >= 0;
  }

  // Every event waiting now.
  void update() override
  {
    input_event event = {};
#ifdef OV_HAS_LIBEVDEV
    if (mEvdev != nullptr) {
      while (libevdev_next_event(mEvdev, LIBEVDEV_READ_FLAG_NORMAL, &event) == LIBEVDEV_READ_STATUS_SUCCESS)
        apply(event);
      return;
    }
#endif
    if (mFd < 0)
      return;
    // End of file, an empty queue or a partial record ends the loop.
    while (::read(mFd, &event, sizeof(event)) == static_cast<ssize_t>(sizeof(event)))
      apply(event);
  }

private:
  void apply(const input_event& event)
  {
    if (event.type == EV_ABS && (event.code == ABS_X || event.code == ABS_Y)) {
      const unsigned axis = event.code - ABS_X;
      const float span = static_cast<float>(mMaximum[axis] - mMinimum[axis]);
      // With the range 0 to 1023, raw 0 gives -1, 512 about 0.001 and 1023 gives 1. An empty range
      // yields 0 rather than a division by zero.
      setAxisValue(axis, span > 0.0f ? 2.0f * static_cast<float>(event.value - mMinimum[axis]) / span - 1.0f : 0.0f);
    } else if (event.type == EV_KEY && (event.code == BTN_TRIGGER || event.code == BTN_THUMB)) {
      // The two button codes are consecutive, so the subtraction gives index 0 or 1.
      setButtonValue(event.code - BTN_TRIGGER, event.value != 0 ? 1 : 0);
    }
  }

  int mFd = -1;
  int mMinimum[2] = {0, 0};
  int mMaximum[2] = {1023, 1023};
#ifdef OV_HAS_LIBEVDEV
  libevdev* mEvdev = nullptr;
#endif
};

// Makes one joystick over the given node and attaches it to the first counted joystick
// record of the manager, when there is one.
class OvEvdevJoystickDriver : public OvDeviceDriver
{
public:
  explicit OvEvdevJoystickDriver(const std::string& path)
    : mPath(path)
  {
    setNameDeviceDriver("Evdev");
  }

  void createDevices() override
  {
    OvEvdevJoystick* joystick = new OvEvdevJoystick(mPath);
    registerDevice(joystick, true);
    for (OvDeviceManager::OvDeviceInfoStruct* info : OvDeviceManager::get().getDeviceInfoVector())
      if (info->mJoystickIndex == 0 && info->mDevice == nullptr) {
        info->mDevice = joystick;
        break;
      }
  }

  OvDevice* editDevice(const std::string& name, const OvDeviceManager::OvDeviceParameters&) override
  {
    // The qualified call is needed because this overload hides the base class's lookup by index.
    for (unsigned i = 0; i < getNbDevices(); ++i)
      if (OvDeviceDriver::editDevice(i)->getName() == name)
        return OvDeviceDriver::editDevice(i);
    return nullptr;
  }

protected:
  ~OvEvdevJoystickDriver() override = default;

private:
  std::string mPath;
};

} // namespace Testing
} // namespace OvApplication
