/*
 * Runs the joystick and its driver through the device manager, once from a file of recorded events
 * and once from a virtual uinput device. Both tests initialize the manager class, register a
 * driver, let initialize create the device, tick the manager and compare the values read. They
 * finish in the same order: release the device, unregister the driver, destroy it. The uinput test
 * is skipped when libevdev or write access to /dev/uinput is lacking.
 */
#include "DeviceCorePackage/Tests/OvEvdevJoystickDriver.h"

#include "DeviceCorePackage/OvDeviceManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef OV_HAS_LIBEVDEV
#include <libevdev/libevdev-uinput.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

using namespace OvApplication;
using OvApplication::Testing::OvEvdevJoystick;
using OvApplication::Testing::OvEvdevJoystickDriver;

namespace {

// The timestamp stays zero, which is harmless because the joystick looks only at type, code and
// value.
input_event record(uint16_t type, uint16_t code, int32_t value)
{
  input_event event = {};
  event.type = type;
  event.code = code;
  event.value = value;
  return event;
}

// The contract from end to end: the driver registers, the manager's initialize creates the
// device, its tick reads the device, the manager releases it.
void driveRecordedJoystick(const std::string& path, OvDeviceManager& manager)
{
  OvEvdevJoystickDriver* driver = new OvEvdevJoystickDriver(path);
  manager.registerDeviceDriver(driver);
  manager.initialize();
  OvDevice* joystick = manager.getDevice("Evdev", "Evdev joystick", {});
  ASSERT_NE(joystick, nullptr);
  // The cast holds because this driver creates no other device type.
  ASSERT_TRUE(static_cast<OvEvdevJoystick*>(joystick)->isOpen());
  // One tick consumes the whole recording, so the checks below see the state after its last
  // record.
  manager.update();
  EXPECT_FLOAT_EQ(joystick->getAxis(0).getValue(), 1.0f);
  // Raw 512 lies just off the middle: 2 * 512 / 1023 - 1 is about 0.00098, hence the tolerance.
  EXPECT_NEAR(joystick->getAxis(1).getValue(), 0.0f, 1e-3);
  EXPECT_EQ(joystick->getButton(0).getValue(), 0);
  // The trigger is pressed and released within the same tick; the previous value of 1 shows that
  // the press was applied too.
  EXPECT_EQ(joystick->getButton(0).getPreviousValue(), 1);
  EXPECT_EQ(joystick->getButton(1).getValue(), 1);
  EXPECT_TRUE(manager.releaseDevice("Evdev", joystick));
  EXPECT_EQ(manager.getNbDevices(), 0u);
  manager.unregisterDeviceDriver(driver);
  // The driver's destructor is protected, so it cannot be deleted directly here.
  driver->destroy();
}

TEST(OvEvdevJoystickDriverTest, ARecordedEventFileDrivesTheJoystick)
{
  OvDeviceManager::initializeClass();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath("joystick.events").toStdString();
  // The SYN_REPORT and KEY_A records match nothing the joystick handles and must leave its values
  // alone.
  const std::vector<input_event> events = {record(EV_ABS, ABS_X, 1023),    record(EV_ABS, ABS_Y, 512),
                                           record(EV_KEY, BTN_TRIGGER, 1), record(EV_SYN, SYN_REPORT, 0),
                                           record(EV_KEY, BTN_TRIGGER, 0), record(EV_KEY, BTN_THUMB, 1),
                                           record(EV_KEY, KEY_A, 1),       record(EV_SYN, SYN_REPORT, 0)};
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(events.data(), sizeof(input_event), events.size(), file), events.size());
  // Closing flushes the buffered records to disk before the driver opens the file.
  std::fclose(file);
  driveRecordedJoystick(path, OvDeviceManager::get());
}

TEST(OvEvdevJoystickDriverTest, AUinputJoystickDrivesTheJoystick)
{
#ifndef OV_HAS_LIBEVDEV
  GTEST_SKIP() << "built without libevdev";
#else
  if (access("/dev/uinput", W_OK) != 0)
    GTEST_SKIP() << "/dev/uinput is absent or not writable here: the recorded event file stands for the device";
  libevdev* device = libevdev_new();
  libevdev_set_name(device, "Orvelin test joystick");
  input_absinfo axis = {};
  axis.minimum = 0;
  axis.maximum = 1023;
  libevdev_enable_event_type(device, EV_ABS);
  // An absolute axis needs its range passed along, while the keys below take no extra data.
  libevdev_enable_event_code(device, EV_ABS, ABS_X, &axis);
  libevdev_enable_event_code(device, EV_ABS, ABS_Y, &axis);
  libevdev_enable_event_type(device, EV_KEY);
  libevdev_enable_event_code(device, EV_KEY, BTN_TRIGGER, nullptr);
  libevdev_enable_event_code(device, EV_KEY, BTN_THUMB, nullptr);
  libevdev_uinput* uinput = nullptr;
  // In managed mode libevdev opens and closes the uinput descriptor itself.
  ASSERT_EQ(libevdev_uinput_create_from_device(device, LIBEVDEV_UINPUT_OPEN_MANAGED, &uinput), 0);
  OvDeviceManager::initializeClass();
  OvEvdevJoystickDriver* driver = new OvEvdevJoystickDriver(libevdev_uinput_get_devnode(uinput));
  OvDeviceManager& manager = OvDeviceManager::get();
  manager.registerDeviceDriver(driver);
  manager.initialize();
  OvDevice* joystick = manager.getDevice("Evdev", "Evdev joystick", {});
  ASSERT_NE(joystick, nullptr);
  // Written only after the joystick has opened the node, since an evdev reader receives just the
  // events that arrive after its open.
  libevdev_uinput_write_event(uinput, EV_ABS, ABS_X, 1023);
  libevdev_uinput_write_event(uinput, EV_KEY, BTN_THUMB, 1);
  libevdev_uinput_write_event(uinput, EV_SYN, SYN_REPORT, 0);
  // The joystick reads without blocking, so the events need a moment to arrive before the single
  // tick.
  usleep(50000);
  manager.update();
  EXPECT_FLOAT_EQ(joystick->getAxis(0).getValue(), 1.0f);
  EXPECT_EQ(joystick->getButton(1).getValue(), 1);
  EXPECT_TRUE(manager.releaseDevice("Evdev", joystick));
  manager.unregisterDeviceDriver(driver);
  driver->destroy();
  libevdev_uinput_destroy(uinput);
  libevdev_free(device);
#endif
}

} // namespace
