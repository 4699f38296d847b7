#include "DeviceCorePackage/OvDeviceDriver.h"
#include "DeviceCorePackage/OvDeviceManager.h"
#include "DeviceCorePackage/OvHidRawDevices.h"
#include "InputPackage/OvCompositeAxisChannel.h"
#include "InputPackage/OvCompositeOrientationChannel.h"
#include "InputPackage/Tests/OvTestDevice.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

using namespace OvApplication;
using OvApplication::Testing::OvTestDevice;

namespace {

// The recorded tree: six hidraw entries (a joystick, a SpaceNavigator, a keyboard whose
// node is a folder, two mice, a second joystick as hidraw10) and one entry of another name.
std::string recordedTree()
{
  return std::string(OV_DEVICE_CORE_TEST_RESOURCES) + "/HidRawTree";
}

// One entry of the hidraw class under a machine tree: its uevent and a joystick's report
// descriptor (usage page 1, usage 4).
void writeClassEntry(const std::filesystem::path& root, const std::string& node, const std::string& uevent)
{
  const std::filesystem::path folder = root / "sys/class/hidraw" / node / "device";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "uevent") << uevent;
  std::ofstream(folder / "report_descriptor", std::ios::binary) << std::string("\x05\x01\x09\x04\xA1\x01\xC0", 7);
}

// Detection runs as the manager is made: make it again over a given tree.
class OvDeviceManagerTest : public ::testing::Test
{
protected:
  void SetUp() override { recreate(recordedTree()); }
  void TearDown() override { recreate("/"); }

  static void recreate(const std::string& root)
  {
    OvDeviceManager::finalizeClass();
    OvDeviceManager::setDetectionRoot(root);
    OvDeviceManager::initializeClass();
  }
  static OvDeviceManager& manager() { return OvDeviceManager::get(); }

  std::vector<std::string> availableNames() const
  {
    std::vector<std::string> names;
    for (const OvDeviceManager::OvDeviceInfoStruct* info : manager().getDeviceInfoVector())
      if (info->mAvailable)
        names.push_back(info->mName);
    return names;
  }
};

TEST_F(OvDeviceManagerTest, DetectionListsTheOpenableNodesWithTheirTypes)
{
  EXPECT_EQ(manager().getName(), "OvDeviceManagerTask");
  const std::vector<OvDeviceManager::OvDeviceInfoStruct*> infos = manager().getDeviceInfoVector();
  ASSERT_FALSE(infos.empty()) << "no records under " << recordedTree();
  struct Row
  {
    const char* name;
    uint16_t vendor, product;
    OvDeviceManager::OvDeviceType type;
    int joystickIndex;
  };
  const Row expected[] = {
      {"Thrustmaster T.16000M", 0x044F, 0xB10A, OvDeviceManager::eJoystick, 0},
      // A 3D mouse is a multi-axis controller, so a joystick, but takes no joystick number.
      {"3Dconnexion SpaceNavigator", 0x256F, 0xC626, OvDeviceManager::eJoystick, -1},
      {"Logitech USB Optical Mouse", 0x046D, 0xC077, OvDeviceManager::eMouse, -1},
      {"PixArt USB Optical Mouse", 0x093A, 0x2510, OvDeviceManager::eMouse, -1},
      {"Sony Interactive Entertainment Wireless Controller", 0x054C, 0x09CC, OvDeviceManager::eJoystick, 1},
  };
  ASSERT_EQ(infos.size(), sizeof(expected) / sizeof(expected[0]));
  for (std::size_t i = 0; i < infos.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(infos[i]->mName, expected[i].name);
    EXPECT_EQ(infos[i]->mVendorID, expected[i].vendor);
    EXPECT_EQ(infos[i]->mProductID, expected[i].product);
    EXPECT_EQ(infos[i]->mDeviceType, expected[i].type);
    EXPECT_EQ(infos[i]->mJoystickIndex, expected[i].joystickIndex);
    EXPECT_TRUE(infos[i]->mAvailable);
    EXPECT_TRUE(infos[i]->mSecondText.empty());
    EXPECT_EQ(infos[i]->mDevice, nullptr);
  }
}

TEST_F(OvDeviceManagerTest, AMachineWithoutHidrawAccessHasNoRecords)
{
  recreate(recordedTree() + "/no-such-folder");
  EXPECT_TRUE(manager().getDeviceInfoVector().empty());
}

// Machines with no HID device the program may use: detection lists none, the filters find
// none, and nothing is reported, so the program starts without a word about devices.
TEST_F(OvDeviceManagerTest, AMachineWithoutUsableHidDevicesListsNoneAndReportsNothing)
{
  typedef void (*Build)(const std::filesystem::path& root);
  const struct
  {
    const char* name;
    Build build;
  } cases[] = {
      {"no sysfs at all", [](const std::filesystem::path&) {}},
      {"an empty hidraw class",
       [](const std::filesystem::path& root) {
         std::filesystem::create_directories(root / "sys/class/hidraw");
         std::filesystem::create_directories(root / "dev");
       }},
      {"a joystick without its device node",
       [](const std::filesystem::path& root) {
         writeClassEntry(root, "hidraw0", "HID_ID=0003:0000044F:0000B10A\nHID_NAME=Thrustmaster T.16000M\n");
         std::filesystem::create_directories(root / "dev");
       }},
      {"a joystick whose node is a folder",
       [](const std::filesystem::path& root) {
         writeClassEntry(root, "hidraw0", "HID_ID=0003:0000044F:0000B10A\nHID_NAME=Thrustmaster T.16000M\n");
         std::filesystem::create_directories(root / "dev/hidraw0");
       }},
      {"a node without an identifier",
       [](const std::filesystem::path& root) {
         writeClassEntry(root, "hidraw0", "HID_NAME=Thrustmaster T.16000M\n");
         std::filesystem::create_directories(root / "dev");
         std::ofstream(root / "dev/hidraw0");
       }},
      {"entries of other names",
       [](const std::filesystem::path& root) {
         writeClassEntry(root, "hidrawx", "HID_ID=0003:0000044F:0000B10A\nHID_NAME=Thrustmaster T.16000M\n");
         writeClassEntry(root, "event0", "HID_ID=0003:0000044F:0000B10A\nHID_NAME=Thrustmaster T.16000M\n");
         std::filesystem::create_directories(root / "dev");
         std::ofstream(root / "dev/hidrawx");
         std::ofstream(root / "dev/event0");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvFoundation::Testing::OvTemporaryFolder folder;
    ASSERT_NO_FATAL_FAILURE(folder.create("ov-hid-"));
    c.build(folder.getPath());
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(16);
    recreate(folder.getPath().string());
    EXPECT_EQ(manager().getName(), "OvDeviceManagerTask");
    EXPECT_TRUE(manager().getDeviceInfoVector().empty());
    for (const char* type : {"Joystick", "Mouse"}) {
      manager().applyDeviceFilter(
          {OvDeviceManager::OvDeviceParameterStruct("DeviceType", OvFoundation::OvField(std::string(type)))});
      EXPECT_TRUE(availableNames().empty()) << type;
    }
    EXPECT_EQ(manager().getDeviceInfo(nullptr), nullptr);
    EXPECT_EQ(manager().getDeviceDriverByName(""), nullptr);
    EXPECT_EQ(manager().getNbDevices(), 0u);
    EXPECT_TRUE(reports.take().empty());
    EXPECT_EQ(reports.getOutput(), "");
    folder.remove();
  }
}

TEST_F(OvDeviceManagerTest, FiltersNarrowTheAvailableRecords)
{
  ASSERT_EQ(manager().getDeviceInfoVector().size(), 5u);
  typedef OvDeviceManager::OvDeviceParameterStruct P;
  manager().applyDeviceFilter({P("DeviceType", OvFoundation::OvField(std::string("Mouse")))});
  EXPECT_EQ(availableNames(), (std::vector<std::string>{"Logitech USB Optical Mouse", "PixArt USB Optical Mouse"}));
  manager().applyDeviceFilter(
      {P("DeviceType", OvFoundation::OvField(std::string("Mouse"))), P("VendorID", OvFoundation::OvField(1133))});
  EXPECT_EQ(availableNames(), (std::vector<std::string>{"Logitech USB Optical Mouse"}));
  // Only the exact spelling sets a type; unknown names are ignored; later values win.
  manager().applyDeviceFilter(
      {P("DeviceType", OvFoundation::OvField(std::string("mouse"))), P("Colour", OvFoundation::OvField(3))});
  EXPECT_EQ(availableNames().size(), 5u);
  manager().applyDeviceFilter({P("ProductID", OvFoundation::OvField(0x10000 + 0xC626)),
                               P("VendorID", OvFoundation::OvField(1)), P("VendorID", OvFoundation::OvField(0x256F))});
  EXPECT_EQ(availableNames(), (std::vector<std::string>{"3Dconnexion SpaceNavigator"}));
  // An attached record is never available.
  OvTestDevice device(0, 0, 0);
  manager().getDeviceInfoVector()[0]->mDevice = &device;
  EXPECT_EQ(manager().getDeviceInfo(&device), manager().getDeviceInfoVector()[0]);
  EXPECT_EQ(manager().getDeviceInfo(nullptr), nullptr);
  manager().applyDeviceFilter({});
  EXPECT_EQ(availableNames().size(), 4u);
  manager().detachDeviceInfo(&device);
}

// A driver whose devices the test makes.
class OvTestDriver : public OvDeviceDriver
{
public:
  explicit OvTestDriver(const std::string& name) { setNameDeviceDriver(name); }
  void createDevices() override
  {
    ++mCreations;
    registerDevice(new OvTestDevice(1, 1, 0, &mDeletions), true);
  }
  OvDevice* editDevice(const std::string& name, const OvDeviceManager::OvDeviceParameters&) override
  {
    return name == "first" && getNbDevices() > 0 ? OvDeviceDriver::editDevice(0u) : nullptr;
  }
  using OvDeviceDriver::registerDevice;
  using OvDeviceDriver::unregisterDevice;
  int mCreations = 0;
  int mDeletions = 0;

protected:
  ~OvTestDriver() override = default;
};

TEST_F(OvDeviceManagerTest, DriversRegisterOnceAndAreFoundByExactName)
{
  OvTestDriver* driver = new OvTestDriver("Joystick");
  OvTestDriver* other = new OvTestDriver("joystick");
  manager().registerDeviceDriver(driver);
  manager().registerDeviceDriver(driver);
  manager().registerDeviceDriver(nullptr);
  manager().registerDeviceDriver(other);
  EXPECT_EQ(manager().getNbDeviceDrivers(), 2u);
  EXPECT_EQ(manager().getDeviceDriverByName("Joystick"), driver);
  EXPECT_EQ(manager().editDeviceDriverByName("joystick"), other);
  EXPECT_EQ(manager().getDeviceDriverByName("JOYSTICK"), nullptr);

  manager().initialize();
  manager().initialize();
  EXPECT_EQ(driver->mCreations, 2);
  // The second initialize ended the first devices.
  EXPECT_EQ(driver->mDeletions, 1);
  EXPECT_EQ(manager().getNbDevices(), 2u);
  OvDevice* first = manager().getDevice("Joystick", "first", {});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager().getDevice("None", "first", {}), nullptr);

  // Ticking the manager ticks the devices.
  manager().update();
  EXPECT_EQ(static_cast<OvTestDevice*>(first)->mUpdates, 1);

  manager().unregisterDeviceDriver(driver);
  EXPECT_EQ(manager().editDeviceDriver(0), other);
  driver->destroy();
  other->destroy();
  EXPECT_EQ(manager().getNbDevices(), 0u);
}

// A driver destroyed while registered, by destroy() or by its own delete, leaves the list:
// the manager neither finds it by name nor initializes it again.
TEST_F(OvDeviceManagerTest, ADestroyedDriverLeavesTheManager)
{
  OvTestDriver* kept = new OvTestDriver("Kept");
  OvTestDriver* ended = new OvTestDriver("Ended");
  manager().registerDeviceDriver(ended);
  manager().registerDeviceDriver(kept);
  manager().initialize();
  EXPECT_EQ(manager().getNbDevices(), 2u);
  ended->destroy();
  EXPECT_EQ(manager().getNbDeviceDrivers(), 1u);
  EXPECT_EQ(manager().editDeviceDriver(0), kept);
  EXPECT_EQ(manager().getDeviceDriverByName("Ended"), nullptr);
  EXPECT_EQ(manager().getNbDevices(), 1u);
  manager().initialize();
  EXPECT_EQ(kept->mCreations, 2);
  EXPECT_EQ(manager().getNbDevices(), 1u);
  kept->destroy();
  EXPECT_EQ(manager().getNbDeviceDrivers(), 0u);
}

// A driver that ends another while it makes its devices: the manager's initialize skips the
// one that went, and initializes the rest.
TEST_F(OvDeviceManagerTest, ADriverEndedDuringInitializeIsSkipped)
{
  struct OvEndingDriver : OvTestDriver
  {
    OvEndingDriver()
      : OvTestDriver("Ending")
    {
    }
    void createDevices() override
    {
      OvTestDriver::createDevices();
      if (mVictim != nullptr)
        mVictim->destroy();
      mVictim = nullptr;
    }
    OvTestDriver* mVictim = nullptr;
  };
  OvEndingDriver* ending = new OvEndingDriver;
  OvTestDriver* ended = new OvTestDriver("Ended");
  OvTestDriver* last = new OvTestDriver("Last");
  ending->mVictim = ended;
  for (OvTestDriver* driver : {static_cast<OvTestDriver*>(ending), ended, last})
    manager().registerDeviceDriver(driver);
  manager().initialize();
  EXPECT_EQ(manager().getNbDeviceDrivers(), 2u);
  EXPECT_EQ(manager().getNbDevices(), 2u);
  EXPECT_EQ(last->mCreations, 1);
  ending->destroy();
  last->destroy();
}

// A driver that ends the manager while it makes its devices (the device system shut down,
// or started again, from inside): the manager's initialize stops there, and the drivers after
// it are not asked to make devices, neither for the manager that went nor for a new one.
TEST_F(OvDeviceManagerTest, AManagerEndedDuringItsInitializeStopsThere)
{
  struct OvShuttingDriver : OvTestDriver
  {
    explicit OvShuttingDriver(OvTestDriver* next)
      : OvTestDriver("Shutting")
      , mNext(next)
    {
    }
    void createDevices() override
    {
      OvDeviceManager::finalizeClass();
      if (mRestarts) {
        OvDeviceManager::initializeClass();
        OvDeviceManager::get().registerDeviceDriver(mNext);
      }
    }
    OvTestDriver* mNext;
    bool mRestarts = false;
  };
  for (bool restarts : {false, true}) {
    SCOPED_TRACE(restarts ? "started again" : "shut down");
    recreate(recordedTree());
    OvTestDriver* last = new OvTestDriver("Last");
    OvShuttingDriver* shutting = new OvShuttingDriver(last);
    shutting->mRestarts = restarts;
    manager().registerDeviceDriver(shutting);
    manager().registerDeviceDriver(last);
    manager().initialize();
    EXPECT_EQ(OvDeviceManager::isCreated(), restarts);
    EXPECT_EQ(last->mCreations, 0);
    shutting->destroy();
    last->destroy();
  }
}

// A joystick's hidraw entry in a tree of the test's own: its uevent and report descriptor
// under sys/, its node under dev/.
void writeJoystickEntry(const std::filesystem::path& root, const std::string& node)
{
  const std::filesystem::path device = root / "sys/class/hidraw" / node / "device";
  std::filesystem::create_directories(device);
  std::filesystem::create_directories(root / "dev");
  std::ofstream(device / "uevent") << "HID_ID=0003:0000044F:0000B10A\nHID_NAME=Thrustmaster T.16000M\n";
  const unsigned char descriptor[] = {0x05, 0x01, 0x09, 0x04, 0xA1, 0x01, 0xC0};
  std::ofstream(device / "report_descriptor", std::ios::binary)
      .write(reinterpret_cast<const char*>(descriptor), sizeof(descriptor));
  std::ofstream(root / "dev" / node) << "";
}

// Devices that go away: an entry whose node or whose device folder is gone is no record; a
// device that goes after detection keeps its record, and the driver's device attached to it,
// until it is released; the next detection (a new manager) no longer lists it.
TEST_F(OvDeviceManagerTest, DevicesThatGoAwayLeaveNoRecordAtTheNextDetection)
{
  namespace fs = std::filesystem;
  const struct
  {
    const char* name;
    void (*remove)(const fs::path&);
    std::size_t records;
  } cases[] = {
      {"everything there", [](const fs::path&) {}, 2},
      {"the node gone", [](const fs::path& root) { fs::remove(root / "dev/hidraw1"); }, 1},
      {"the device folder gone", [](const fs::path& root) { fs::remove_all(root / "sys/class/hidraw/hidraw1/device"); },
       1},
      {"the class entry gone", [](const fs::path& root) { fs::remove_all(root / "sys/class/hidraw/hidraw1"); }, 1},
      {"the whole class folder gone", [](const fs::path& root) { fs::remove_all(root / "sys/class/hidraw"); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvFoundation::Testing::OvTemporaryFolder folder;
    ASSERT_NO_FATAL_FAILURE(folder.create("ovhidraw"));
    writeJoystickEntry(folder.getPath(), "hidraw0");
    writeJoystickEntry(folder.getPath(), "hidraw1");
    c.remove(folder.getPath());
    recreate(folder.getPath().string());
    EXPECT_EQ(manager().getDeviceInfoVector().size(), c.records);
    folder.remove();
  }

  // Detected, attached, then unplugged.
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovhidraw"));
  writeJoystickEntry(folder.getPath(), "hidraw0");
  recreate(folder.getPath().string());
  ASSERT_EQ(manager().getDeviceInfoVector().size(), 1u);
  OvTestDriver* driver = new OvTestDriver("Test");
  manager().registerDeviceDriver(driver);
  OvTestDevice* device = new OvTestDevice(1, 0, 0, &driver->mDeletions);
  driver->registerDevice(device, true);
  manager().getDeviceInfoVector()[0]->mDevice = device;
  fs::remove_all(folder.getPath() / "sys");
  fs::remove_all(folder.getPath() / "dev");
  EXPECT_EQ(manager().getDeviceInfo(device), manager().getDeviceInfoVector()[0]);
  EXPECT_TRUE(manager().releaseDevice("Test", device));
  EXPECT_EQ(driver->mDeletions, 1);
  EXPECT_EQ(manager().getDeviceInfoVector()[0]->mDevice, nullptr);
  EXPECT_EQ(manager().getNbDevices(), 0u);
  driver->destroy();
  recreate(folder.getPath().string());
  EXPECT_TRUE(manager().getDeviceInfoVector().empty());
  folder.remove();
}

// However a device is taken away while composites map its channels (its driver releasing
// it, making its devices again or ending, or the manager ending first), the composites go on
// reading a live device, which ends with the last of its holders; and a driver that opens
// nothing leaves the others' devices in place.
TEST_F(OvDeviceManagerTest, CompositesOutliveTheRemovalOfTheirSourcesDevices)
{
  const struct
  {
    const char* name;
    void (*remove)(OvTestDriver*, OvDevice*);
    bool driverLeft;
    bool heldByTheDriver;
  } cases[] = {
      {"released", [](OvTestDriver*, OvDevice* device) { OvDeviceManager::get().releaseDevice("Test", device); }, true,
       false},
      {"devices made again", [](OvTestDriver*, OvDevice*) { OvDeviceManager::get().initialize(); }, true, false},
      {"driver ended", [](OvTestDriver* driver, OvDevice*) { driver->destroy(); }, false, false},
      // The driver still holds the device it made.
      {"manager ended", [](OvTestDriver*, OvDevice*) { recreate(recordedTree()); }, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTestDriver* driver = new OvTestDriver("Test");
    manager().registerDeviceDriver(driver);
    manager().initialize();
    ASSERT_EQ(driver->getNbDevices(), 1u);
    OvTestDevice* device = static_cast<OvTestDevice*>(driver->OvDeviceDriver::editDevice(0u));
    int deletions = 0;
    device->mDeletions = &deletions;
    device->enable();
    device->setAxisValue(0, 0.5f);
    {
      OvCompositeAxisChannel axis;
      axis.setAbsolute(true);
      axis.insertMappedAxis(device->getAxis(0), OvCompositeAxisChannel::eSet, -1);
      axis.insertCondition(device->getButton(0), OvCompositeChannel::eConditionEqual, 0);
      OvCompositeOrientationChannel turn;
      turn.insertMappedAxis(device->getAxis(0), OvCompositeOrientationChannel::eAroundZ,
                            OvCompositeOrientationChannel::ePostMultiply, -1);
      c.remove(driver, device);
      EXPECT_EQ(deletions, 0);
      EXPECT_TRUE(axis.update());
      EXPECT_FLOAT_EQ(axis.getValue(), 0.5f);
      EXPECT_TRUE(turn.update());
    }
    EXPECT_EQ(deletions, c.heldByTheDriver ? 0 : 1);
    if (c.driverLeft)
      driver->destroy();
    EXPECT_EQ(deletions, 1);
  }

  // A driver that fails to open its device registers none; the next driver's device is made.
  struct OvClosedDriver : OvTestDriver
  {
    OvClosedDriver()
      : OvTestDriver("Closed")
    {
    }
    void createDevices() override { ++mCreations; }
  };
  OvClosedDriver* closed = new OvClosedDriver;
  OvTestDriver* open = new OvTestDriver("Open");
  manager().registerDeviceDriver(closed);
  manager().registerDeviceDriver(open);
  manager().initialize();
  EXPECT_EQ(closed->mCreations, 1);
  EXPECT_EQ(closed->getNbDevices(), 0u);
  EXPECT_EQ(manager().getNbDevices(), 1u);
  EXPECT_EQ(manager().getDevice("Open", "first", {}), open->OvDeviceDriver::editDevice(0u));
  EXPECT_EQ(manager().getDevice("Closed", "first", {}), nullptr);
  closed->destroy();
  open->destroy();
}

TEST_F(OvDeviceManagerTest, DevicesAreSharedByReference)
{
  OvTestDriver* driver = new OvTestDriver("Test");
  manager().registerDeviceDriver(driver);
  OvTestDevice* device = new OvTestDevice(1, 0, 0, &driver->mDeletions);
  driver->registerDevice(device, false);
  driver->registerDevice(device, true);
  driver->registerDevice(nullptr, true);
  EXPECT_EQ(driver->getNbDevices(), 1u);
  EXPECT_EQ(device->getNbReferences(), 2u);
  EXPECT_EQ(manager().editDevice(0), device);
  ASSERT_EQ(manager().getDeviceInfoVector().size(), 5u);
  manager().getDeviceInfoVector()[1]->mDevice = device;

  EXPECT_FALSE(manager().releaseDevice("unknown", device));
  EXPECT_EQ(device->getNbReferences(), 2u);
  EXPECT_TRUE(manager().releaseDevice("Test", device));
  EXPECT_EQ(device->getNbReferences(), 1u);
  EXPECT_EQ(manager().getNbDevices(), 1u);
  EXPECT_EQ(driver->mDeletions, 0);
  EXPECT_TRUE(manager().releaseDevice("Test", device));
  EXPECT_EQ(driver->mDeletions, 1);
  EXPECT_EQ(manager().getNbDevices(), 0u);
  EXPECT_EQ(manager().getDeviceInfoVector()[1]->mDevice, nullptr);
  EXPECT_FALSE(driver->unregisterDevice(device));

  manager().unregisterDeviceDriver(driver);
  driver->destroy();
}

// Each registration holds one reference; the last unregistration leaves the list and the
// records and hands the driver's last reference to the caller, who ends the device by
// dropping it.
TEST_F(OvDeviceManagerTest, TheLastUnregistrationHandsItsReferenceToTheCaller)
{
  OvTestDriver* driver = new OvTestDriver("Test");
  OvTestDevice* device = new OvTestDevice(1, 0, 0, &driver->mDeletions);
  for (int i = 0; i < 3; ++i)
    driver->registerDevice(device, true);
  ASSERT_EQ(manager().getDeviceInfoVector().size(), 5u);
  manager().getDeviceInfoVector()[2]->mDevice = device;
  EXPECT_EQ(device->getNbReferences(), 3u);
  EXPECT_EQ(driver->getNbDevices(), 1u);
  EXPECT_FALSE(driver->unregisterDevice(device));
  EXPECT_FALSE(driver->unregisterDevice(device));
  EXPECT_EQ(device->getNbReferences(), 1u);
  EXPECT_EQ(driver->getNbDevices(), 1u);
  EXPECT_EQ(manager().getDeviceInfo(device), manager().getDeviceInfoVector()[2]);
  EXPECT_TRUE(driver->unregisterDevice(device));
  EXPECT_EQ(driver->getNbDevices(), 0u);
  EXPECT_EQ(manager().getNbDevices(), 0u);
  // No record names the device the caller may end next.
  EXPECT_EQ(manager().getDeviceInfo(device), nullptr);
  EXPECT_EQ(device->getNbReferences(), 1u);
  EXPECT_EQ(driver->mDeletions, 0);
  EXPECT_TRUE(device->removeReference());
  EXPECT_EQ(driver->mDeletions, 1);
  driver->destroy();
}

// A listed device destroyed outright, whatever its references (by the application, or from
// its own update while the manager ticks it), leaves its driver's list, the manager's tasks
// and the records: releasing it finds nothing, and the driver's end drops no reference on it.
// The driver's other device stays listed and ticked.
TEST_F(OvDeviceManagerTest, ADestroyedDeviceLeavesItsDriverAndRecords)
{
  struct OvSelfEndingDevice : OvTestDevice
  {
    explicit OvSelfEndingDevice(int* deletions)
      : OvTestDevice(1, 0, 0, deletions)
    {
    }
    void update() override
    {
      if (mEnd)
        destroy();
    }
    bool mEnd = false;
  };
  const struct
  {
    const char* name;
    void (*end)(OvSelfEndingDevice*);
  } cases[] = {
      {"by the application", [](OvSelfEndingDevice* device) { device->destroy(); }},
      {"from its own update",
       [](OvSelfEndingDevice* device) {
         device->mEnd = true;
         OvDeviceManager::get().update();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTestDriver* driver = new OvTestDriver("Test");
    manager().registerDeviceDriver(driver);
    int deletions = 0;
    OvSelfEndingDevice* ended = new OvSelfEndingDevice(&deletions);
    OvTestDevice* kept = new OvTestDevice(1, 0, 0, &deletions);
    driver->registerDevice(ended, true);
    driver->registerDevice(ended, true);
    driver->registerDevice(kept, true);
    ASSERT_EQ(manager().getDeviceInfoVector().size(), 5u);
    manager().getDeviceInfoVector()[0]->mDevice = ended;
    manager().getDeviceInfoVector()[1]->mDevice = kept;
    c.end(ended);
    EXPECT_EQ(deletions, 1);
    ASSERT_EQ(driver->getNbDevices(), 1u);
    EXPECT_EQ(driver->getDevice(0u), kept);
    EXPECT_EQ(manager().getNbDevices(), 1u);
    EXPECT_EQ(manager().getDeviceInfoVector()[0]->mDevice, nullptr);
    EXPECT_EQ(manager().getDeviceInfoVector()[1]->mDevice, kept);
    manager().applyDeviceFilter({});
    EXPECT_EQ(availableNames().size(), 4u);
    manager().update();
    EXPECT_GT(kept->mUpdates, 0);
    EXPECT_FALSE(driver->unregisterDevice(ended));
    driver->destroy();
    EXPECT_EQ(deletions, 2);
  }
}

// A record the application attaches by hand to a device that no driver lists is cleared as
// the device ends, however it ends; a record attached again lets go of its former device, and
// a record that ends first leaves the device nothing to tell.
TEST_F(OvDeviceManagerTest, AHandAttachedRecordForgetsItsDeviceAsItEnds)
{
  const struct
  {
    const char* name;
    void (*end)(OvTestDevice*);
  } cases[] = {
      {"destroyed", [](OvTestDevice* device) { device->destroy(); }},
      {"its last reference dropped",
       [](OvTestDevice* device) {
         device->addReference();
         device->removeReference();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(manager().getDeviceInfoVector().size(), 5u);
    OvDeviceManager::OvDeviceInfoStruct* record = manager().getDeviceInfoVector()[3];
    int deletions = 0;
    OvTestDevice* ended = new OvTestDevice(1, 0, 0, &deletions);
    OvTestDevice* former = new OvTestDevice(1, 0, 0, &deletions);
    record->mDevice = former;
    record->mDevice = ended;
    manager().getDeviceInfoVector()[4]->mDevice = ended;
    // The former device no longer names the record.
    former->destroy();
    EXPECT_EQ(record->mDevice, ended);
    c.end(ended);
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(record->mDevice, nullptr);
    EXPECT_EQ(manager().getDeviceInfoVector()[4]->mDevice, nullptr);
    EXPECT_EQ(manager().getDeviceInfo(ended), nullptr);
    manager().applyDeviceFilter({});
    EXPECT_EQ(availableNames().size(), 5u);
  }

  // The manager, and its records, end before the device.
  OvTestDevice* outliving = new OvTestDevice(1, 0, 0);
  manager().getDeviceInfoVector()[0]->mDevice = outliving;
  OvDeviceManager::OvDeviceInfoStruct copy = *manager().getDeviceInfoVector()[0];
  recreate(recordedTree());
  EXPECT_EQ(copy.mDevice, outliving);
  outliving->destroy();
  EXPECT_EQ(copy.mDevice, nullptr);
}

// A manager ended through destroy lets the class start again: initializeClass makes a new
// one for get(), and the usual finalizeClass ends it.
TEST_F(OvDeviceManagerTest, AManagerEndedByDestroyIsMadeAgainByInitializeClass)
{
  manager().destroy();
  EXPECT_FALSE(OvDeviceManager::isCreated());
  OvDeviceManager::initializeClass();
  ASSERT_TRUE(OvDeviceManager::isCreated());
  EXPECT_EQ(manager().getName(), "OvDeviceManagerTask");
  EXPECT_EQ(manager().getDeviceInfoVector().size(), 5u);
  OvDeviceManager::initializeClass();
  OvDeviceManager::finalizeClass();
  EXPECT_FALSE(OvDeviceManager::isCreated());
  OvDeviceManager::initializeClass();
  EXPECT_TRUE(OvDeviceManager::isCreated());
}

// get() without a manager (before the class starts, after it ends, after destroy) starts the
// class as initializeClass does: a named manager with the records detected, which the next
// initializeClass keeps and finalizeClass ends.
TEST_F(OvDeviceManagerTest, GetWithoutAManagerStartsTheClass)
{
  const struct
  {
    const char* name;
    void (*end)();
  } cases[] = {
      {"the class ended", [] { OvDeviceManager::finalizeClass(); }},
      {"the manager destroyed", [] { OvDeviceManager::get().destroy(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.end();
    ASSERT_FALSE(OvDeviceManager::isCreated());
    OvDeviceManager& made = OvDeviceManager::get();
    ASSERT_TRUE(OvDeviceManager::isCreated());
    EXPECT_EQ(made.getName(), "OvDeviceManagerTask");
    EXPECT_EQ(made.getDeviceInfoVector().size(), 5u);
    OvDeviceManager::initializeClass();
    EXPECT_EQ(&OvDeviceManager::get(), &made);
    OvDeviceManager::finalizeClass();
    EXPECT_FALSE(OvDeviceManager::isCreated());
    OvDeviceManager::initializeClass();
  }
}

class OvDeviceManagerDeathTest : public OvDeviceManagerTest
{
};

TEST_F(OvDeviceManagerDeathTest, ADeviceIndexPastTheDriversListAsserts)
{
  OV_SKIP_WITHOUT_ASSERTIONS();
  OvTestDriver* driver = new OvTestDriver("Test");
  driver->registerDevice(new OvTestDevice(1, 0, 0), true);
  const OvDeviceDriver* listed = driver;
  OvFoundation::expectAssertionFailures({
      {"edit", [listed] { listed->editDevice(1u); }, "OvDeviceDriver::editDevice: the index must be below the count"},
      {"get", [listed] { listed->getDevice(1u); }, "OvDeviceDriver::getDevice: the index must be below the count"},
  });
  EXPECT_NE(listed->getDevice(0u), nullptr);
  driver->destroy();
}

TEST_F(OvDeviceManagerTest, DestroyingAllDevicesDropsOnlyTheDriversReferences)
{
  OvTestDriver* driver = new OvTestDriver("Test");
  OvTestDevice* shared = new OvTestDevice(1, 0, 0, &driver->mDeletions);
  OvTestDevice* own = new OvTestDevice(1, 0, 0, &driver->mDeletions);
  driver->registerDevice(shared, true);
  driver->registerDevice(shared, true);
  driver->registerDevice(own, true);
  // Someone else holds the first device too.
  shared->addReference();
  driver->destroy();
  EXPECT_EQ(manager().getNbDevices(), 0u);
  EXPECT_EQ(shared->getNbReferences(), 1u);
  EXPECT_EQ(shared->getParent(), nullptr);
  // The counter lived in the driver; the survivor counts into a local one from now.
  int late = 0;
  shared->mDeletions = &late;
  shared->removeReference();
  EXPECT_EQ(late, 1);
}

TEST(OvHidRawTest, ReportDescriptorsGiveTheirFirstApplicationUsage)
{
  struct Row
  {
    const char* name;
    std::vector<uint8_t> bytes;
    bool found;
    uint16_t page, usage;
  };
  const std::vector<Row> rows = {
      {"Joystick", {0x05, 0x01, 0x09, 0x04, 0xA1, 0x01, 0xC0}, true, 1, 4},
      // A physical collection first, the application one later.
      {"PhysicalFirst", {0x05, 0x01, 0x09, 0x01, 0xA1, 0x00, 0xC0, 0x09, 0x02, 0xA1, 0x01}, true, 1, 2},
      // A four-byte usage names its own page.
      {"ExtendedUsage", {0x0B, 0x05, 0x00, 0x0C, 0x00, 0xA1, 0x01}, true, 0x0C, 5},
      {"LongItemSkipped", {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x05, 0x01, 0x09, 0x06, 0xA1, 0x01}, true, 1, 6},
      {"UsageConsumedByAMainItem", {0x05, 0x01, 0x09, 0x04, 0x81, 0x02, 0xA1, 0x01}, false, 0, 0},
      {"Truncated", {0x05, 0x01, 0x09, 0x04, 0xA2, 0x01}, false, 0, 0},
      {"TruncatedLongItem", {0xFE, 0x05}, false, 0, 0},
      {"Empty", {}, false, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    uint16_t page = 0, usage = 0;
    EXPECT_EQ(OvHidRaw::findApplicationUsage(row.bytes.data(), row.bytes.size(), page, usage), row.found);
    EXPECT_EQ(page, row.page);
    EXPECT_EQ(usage, row.usage);
  }
}

TEST(OvHidRawTest, UeventsNeedAWellFormedIdentifier)
{
  std::string name;
  uint16_t vendor = 0, product = 0;
  EXPECT_TRUE(OvHidRaw::parseUevent("HID_NAME=Logitech Mouse\nHID_ID=0003:0001046D:0000C077\n", name, vendor, product));
  EXPECT_EQ(name, "Logitech Mouse");
  EXPECT_EQ(vendor, 0x046D);
  EXPECT_EQ(product, 0xC077);
  for (const char* bad : {"HID_ID=0003:0000046D\n", "HID_ID=0003:xyz:0001\n", "HID_ID=0003:123456789:1\n",
                          "HID_ID=0003:1:2:3\n", "HID_NAME=x\n", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(OvHidRaw::parseUevent(bad, name, vendor, product));
  }
}

TEST(OvHidRawTest, AVirtualJoystickOfTheMachineIsListed)
{
  const int uhid = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
  if (uhid < 0)
    GTEST_SKIP() << "/dev/uhid is absent or not writable here: the recorded tree stands for a machine's devices";
  const uint8_t descriptor[] = {0x05, 0x01, 0x09, 0x04, 0xA1, 0x01, 0x09, 0x30, 0x15, 0x00,
                                0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0};
  uhid_event create{};
  create.type = UHID_CREATE2;
  std::strcpy(reinterpret_cast<char*>(create.u.create2.name), "Orvelin Test Joystick");
  create.u.create2.rd_size = sizeof(descriptor);
  create.u.create2.bus = BUS_USB;
  create.u.create2.vendor = 0x1234;
  create.u.create2.product = 0x5678;
  std::memcpy(create.u.create2.rd_data, descriptor, sizeof(descriptor));
  ASSERT_EQ(::write(uhid, &create, sizeof(create)), static_cast<ssize_t>(sizeof(create)));
  bool found = false;
  for (int attempt = 0; attempt < 100 && !found; ++attempt) {
    for (const OvHidRaw::OvHidRawDevice& device : OvHidRaw::listDevices("/"))
      if (device.mVendorID == 0x1234 && device.mProductID == 0x5678) {
        found = true;
        EXPECT_EQ(device.mName, "Orvelin Test Joystick");
        EXPECT_EQ(device.mUsagePage, 1);
        EXPECT_EQ(device.mUsage, 4);
      }
    if (!found)
      ::usleep(20000);
  }
  uhid_event destroy{};
  destroy.type = UHID_DESTROY;
  EXPECT_EQ(::write(uhid, &destroy, sizeof(destroy)), static_cast<ssize_t>(sizeof(destroy)));
  ::close(uhid);
  EXPECT_TRUE(found);
}

} // namespace
