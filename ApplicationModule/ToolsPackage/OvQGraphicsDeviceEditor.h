#pragma once

#include "OvApplicationExport.h"

#include "ui_GraphicsDevice.h"

#include <QWidget>

namespace OvGraphics {
class OvGraphicsDevice;
class OvPrimitiveSection;
} // namespace OvGraphics

namespace OvApplication {

// Shows and edits the settings of one graphics device of the device manager: the initial
// memory amount shared by all devices, line anti-aliasing, the default polygon mode, point
// size and shader quality, and vertical synchronisation. With the device list shown and more
// than one device, its last item "All" edits every device at once, the manager's last device
// being the one shown and the reference for what changed. The editor keeps no copy of the
// settings and owns nothing. A device that the manager destroys while the editor shows it is
// forgotten (the controls then edit nothing until another device is chosen).
// GUI thread only.
class OV_APPLICATION_API OvQGraphicsDeviceEditor : public QWidget, private Ui_GraphicsDevice
{
  Q_OBJECT

public:
  explicit OvQGraphicsDeviceEditor(QWidget* parent = nullptr, bool showDeviceList = false);
  ~OvQGraphicsDeviceEditor() override;

  // The device to edit (not owned), or null to edit nothing; fills the controls.
  virtual void setGraphicsDevice(OvGraphics::OvGraphicsDevice* device);

public slots:
  // Writes the controls to the edited device (every device in All mode, when the reference
  // device changed); nothing without a device.
  virtual void applyToObject();
  // Fills the controls from the edited device (the reference device in All mode) without
  // writing anything, the vertical-sync box included: it shows the device's swap interval, so
  // that a change of another control, which writes the box too, leaves the interval as it was.
  virtual void updateEditor();
  void graphicsDeviceChangeSLot(int pGraphicsDeviceIndex);

protected:
  // A language change shows the form's texts and the "All" item in the new language.
  void changeEvent(QEvent* event) override;

private:
  // The "All" item is known by its mark, not by its text: a device may bear that name, and
  // the text follows the language.
  bool isAllItem(int index) const;
  bool isAllMode() const;
  // The device's settings from the controls; true when one of line anti-aliasing, polygon
  // mode, point size or shader quality counted as a change. Always writes the swap interval.
  bool updateGraphicsDevice(OvGraphics::OvGraphicsDevice& device);
  void fillControls(OvGraphics::OvGraphicsDevice& device);
  // Once the user is done with the point-size box: a size the device refused (not above 0)
  // gives way to the size the device keeps.
  void showKeptPointSize();
  void connectControls(bool connected);
  // Forgets the device when the manager no longer holds it.
  void forgetEndedDevice();

  OvGraphics::OvPrimitiveSection* mPrimitiveSection = nullptr;
  OvGraphics::OvGraphicsDevice* mGraphicsDevice = nullptr;
  bool mFilling = false;
};

} // namespace OvApplication
