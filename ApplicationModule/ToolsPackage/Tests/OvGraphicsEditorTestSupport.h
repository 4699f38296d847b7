/*
 * Gives editor tests a set of off-screen graphics devices, plus helpers that find Qt widgets and
 * drive them with key events. OvDeviceSet installs a platform layer that logs swap intervals,
 * creates its devices through the manager, and puts the former layer back on destruction. The log
 * is one static list, so constructing another set empties it for every set.
 */
#pragma once

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_egl.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OvApplication {
namespace Testing {

// The EGL layer of the devices, noting every swap interval a device is given before passing
// it on to EGL.
class OvSwapRecordingEGL : public OvGraphics::OvGraphicsDevice_egl
{
public:
  void setSwapInterval(OvGraphics::OvGraphicsDevice* device, int interval) override
  {
    // The device pointer is kept for comparison only, since an entry can outlive its device.
    records().emplace_back(device, interval);
    OvGraphics::OvGraphicsDevice_egl::setSwapInterval(device, interval);
  }
  static std::vector<std::pair<const OvGraphics::OvGraphicsDevice*, int>>& records()
  {
    static std::vector<std::pair<const OvGraphics::OvGraphicsDevice*, int>> sRecords;
    return sRecords;
  }
};

// Off-screen EGL devices made by the device manager, destroyed with the set; each is named.
class OvDeviceSet
{
public:
  explicit OvDeviceSet(const std::vector<std::string>& names)
    : mPrevious(OvGraphics::OvGraphicsDevicePImp::getDefault())
  {
    OvGraphics::OvGraphicsDevicePImp::setDefault(new OvSwapRecordingEGL);
    for (const std::string& name : names) {
      mCanvases.push_back(std::make_unique<OvGraphics::OvCanvas>(16, 16));
      OvGraphics::OvGraphicsDevice* device = OvGraphics::OvGraphicsDeviceManager::get()->createDevice(
          mCanvases.back().get(), OvGraphics::Testing::makeFormat(16, 16), false);
      OvGraphics::Testing::OvOffScreenDevice::keepDriverLoaded();
      // A device that could not be made is skipped and later ones move down: if the second of
      // three names fails, index 1 is the third device and complete(3) is false.
      if (device == nullptr)
        continue;
      device->setName(name);
      mDevices.push_back(device);
    }
    // Drops whatever was recorded during creation, so a test sees only later intervals.
    OvSwapRecordingEGL::records().clear();
  }
  ~OvDeviceSet()
  {
    // Runs before the members are destroyed, so the canvases still exist while their devices go.
    for (OvGraphics::OvGraphicsDevice* device : mDevices)
      OvGraphics::OvGraphicsDeviceManager::get()->destroyDevice(*device);
    OvGraphics::OvGraphicsDevicePImp::setDefault(mPrevious.editPointer());
  }
  OvDeviceSet(const OvDeviceSet&) = delete;
  OvDeviceSet& operator=(const OvDeviceSet&) = delete;

  bool complete(std::size_t count) const { return mDevices.size() == count; }
  OvGraphics::OvGraphicsDevice& operator[](std::size_t index) const { return *mDevices[index]; }
  std::size_t size() const { return mDevices.size(); }

private:
  OvFoundation::OvRCPointer<OvGraphics::OvGraphicsDevicePImp> mPrevious;
  std::vector<std::unique_ptr<OvGraphics::OvCanvas>> mCanvases;
  std::vector<OvGraphics::OvGraphicsDevice*> mDevices;
};

template <class T> T* child(QWidget& parent, const char* name)
{
  T* found = parent.findChild<T*>(QString::fromLatin1(name));
  // A missing child fails the test without stopping it, so the caller still receives null.
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Chooses the item of that text from the keyboard, as a user does (which emits "activated").
inline bool chooseItem(QComboBox* list, const QString& text)
{
  const int target = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (target < 0)
    return false;
  list->setFocus();
  // Going from item 0 to 3 takes three Down keys. The guard ends the loop if the keys stop moving
  // the selection. An item already current gets no key, hence no "activated".
  for (int guard = 0; list->currentIndex() != target && guard <= list->count(); ++guard)
    QTest::keyClick(list, list->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  return list->currentIndex() == target;
}

// Replaces the spin box's text by typing.
inline void typeInto(QAbstractSpinBox* box, const QString& text)
{
  box->setFocus();
  // With everything selected, the first typed character replaces the old text.
  box->selectAll();
  QTest::keyClicks(box, text);
}

inline void toggle(QAbstractButton* button)
{
  QTest::keyClick(button, Qt::Key_Space);
}

} // namespace Testing
} // namespace OvApplication
