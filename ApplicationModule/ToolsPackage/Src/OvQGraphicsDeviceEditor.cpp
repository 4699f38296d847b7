#include "ToolsPackage/OvQGraphicsDeviceEditor.h"

#include "QtIntegration/OvQtConversions.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "ResourcePackage/OvPrimitive.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace OvApplication {

namespace {

OvGraphics::OvPrimitiveSection* devicePrimitiveSection(OvGraphics::OvGraphicsDevice* device)
{
  if (device == nullptr)
    return nullptr;
  return static_cast<OvGraphics::OvPrimitiveSection*>(
      device->editSection(OvGraphics::OvGraphicsDevice::ePrimitiveSection));
}

// The mark of the list's "All" item.
const int cAllItemRole = Qt::UserRole;
// The device a device item stands for, as the list was filled.
const int cDeviceItemRole = Qt::UserRole + 1;

unsigned deviceEditorDeviceCount()
{
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  return manager != nullptr ? manager->getNbGraphicsDevices() : 0u;
}

// True while the manager still holds the device: one that it destroyed is not touched again.
bool isManagedDevice(const OvGraphics::OvGraphicsDevice* device)
{
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  for (unsigned i = 0; manager != nullptr && i < manager->getNbGraphicsDevices(); ++i)
    if (manager->editGraphicsDevice(i) == device)
      return true;
  return false;
}

// The initial memory amount as the spin box shows it: cut to the box's range.
int shownMemoryAmount(const QSpinBox& box, uint32_t amount)
{
  return int(std::min<uint32_t>(amount, uint32_t(box.maximum())));
}

// A point size as the spin box shows it: rounded to its decimals, bounded by its range.
double shownPointSize(const QDoubleSpinBox& box, double size)
{
  return std::clamp(QString::number(size, 'f', box.decimals()).toDouble(), box.minimum(), box.maximum());
}

} // namespace

OvQGraphicsDeviceEditor::OvQGraphicsDeviceEditor(QWidget* parent, bool showDeviceList)
  : QWidget(parent)
{
  setupUi(this);
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  const unsigned nbDevices = deviceEditorDeviceCount();
  if (showDeviceList) {
    for (unsigned i = 0; i < nbDevices; ++i) {
      OvGraphics::OvGraphicsDevice* listed = manager->editGraphicsDevice(i);
      mGraphicsDeviceCombo->addItem(toQString(listed->getName()));
      mGraphicsDeviceCombo->setItemData(int(i), QVariant::fromValue(quintptr(listed)), cDeviceItemRole);
    }
    if (nbDevices > 1)
      mGraphicsDeviceCombo->addItem(QObject::tr("All"), true);
  }
  OvGraphics::OvGraphicsDevice* device = manager != nullptr ? manager->editCurrent() : nullptr;
  if (device == nullptr && nbDevices > 0)
    device = manager->editGraphicsDevice(0);
  mGraphicsDevice = device;
  mPrimitiveSection = devicePrimitiveSection(device);
  updateEditor();
  if (showDeviceList && device != nullptr)
    mGraphicsDeviceCombo->setCurrentIndex(
        mGraphicsDeviceCombo->findText(toQString(device->getName()), Qt::MatchExactly | Qt::MatchCaseSensitive));
  mGraphicsDListLabel->setVisible(showDeviceList);
  mGraphicsDeviceCombo->setVisible(showDeviceList);
  mAllWarningLabel->hide();
  for (const char* name : OvGraphics::gPolygonModeNames)
    mDefaultPolygonMode->addItem(QString::fromLatin1(name));
  updateEditor();
  connectControls(true);
  connect(mDefaultPointSizeSpinBox, &QAbstractSpinBox::editingFinished, this, [this] { showKeptPointSize(); });
  connect(mGraphicsDeviceCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &OvQGraphicsDeviceEditor::graphicsDeviceChangeSLot);
}

OvQGraphicsDeviceEditor::~OvQGraphicsDeviceEditor() = default;

void OvQGraphicsDeviceEditor::connectControls(bool connected)
{
  const auto link = [this, connected](auto* control, auto signal) {
    if (connected)
      connect(control, signal, this, &OvQGraphicsDeviceEditor::applyToObject);
    else
      disconnect(control, signal, this, &OvQGraphicsDeviceEditor::applyToObject);
  };
  link(mInitialVideoMemSpinbox, QOverload<int>::of(&QSpinBox::valueChanged));
  link(mIsLineAntiAliasingEnabled, &QCheckBox::stateChanged);
  link(mDefaultPolygonMode, QOverload<int>::of(&QComboBox::currentIndexChanged));
  link(mDefaultPointSizeSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
  link(mShaderQualitySlider, &QAbstractSlider::valueChanged);
  link(mVerticalCheckBox, &QCheckBox::stateChanged);
}

bool OvQGraphicsDeviceEditor::isAllItem(int index) const
{
  return index >= 0 && mGraphicsDeviceCombo->itemData(index, cAllItemRole).toBool();
}

bool OvQGraphicsDeviceEditor::isAllMode() const
{
  // The list's own flag: the editor need not be on screen to be in All mode.
  return !mGraphicsDeviceCombo->isHidden() && isAllItem(mGraphicsDeviceCombo->currentIndex());
}

void OvQGraphicsDeviceEditor::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange) {
    retranslateUi(this);
    for (int i = 0; i < mGraphicsDeviceCombo->count(); ++i)
      if (isAllItem(i))
        mGraphicsDeviceCombo->setItemText(i, QObject::tr("All"));
  }
  QWidget::changeEvent(event);
}

void OvQGraphicsDeviceEditor::setGraphicsDevice(OvGraphics::OvGraphicsDevice* device)
{
  mGraphicsDevice = device;
  mPrimitiveSection = devicePrimitiveSection(device);
  updateEditor();
}

void OvQGraphicsDeviceEditor::graphicsDeviceChangeSLot(int pGraphicsDeviceIndex)
{
  if (isAllItem(pGraphicsDeviceIndex)) {
    // After the device shown ended, the reference device stands for it.
    forgetEndedDevice();
    const unsigned nbDevices = deviceEditorDeviceCount();
    if (mGraphicsDevice == nullptr && nbDevices > 0) {
      mGraphicsDevice = OvGraphics::OvGraphicsDeviceManager::get()->editGraphicsDevice(nbDevices - 1);
      mPrimitiveSection = devicePrimitiveSection(mGraphicsDevice);
    }
    mAllWarningLabel->show();
    updateEditor();
    return;
  }
  mAllWarningLabel->hide();
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  OvGraphics::OvGraphicsDevice* device = nullptr;
  const QVariant listed = mGraphicsDeviceCombo->itemData(pGraphicsDeviceIndex, cDeviceItemRole);
  if (listed.isValid()) {
    // The device the item was made for, while the manager holds it: once a device ended, the
    // devices after it no longer stand at the indices of their items.
    OvGraphics::OvGraphicsDevice* candidate = reinterpret_cast<OvGraphics::OvGraphicsDevice*>(listed.value<quintptr>());
    if (isManagedDevice(candidate))
      device = candidate;
  } else if (manager != nullptr && pGraphicsDeviceIndex >= 0 &&
             unsigned(pGraphicsDeviceIndex) < manager->getNbGraphicsDevices())
    device = manager->editGraphicsDevice(unsigned(pGraphicsDeviceIndex));
  setGraphicsDevice(device);
}

void OvQGraphicsDeviceEditor::fillControls(OvGraphics::OvGraphicsDevice& device)
{
  // Filling only shows values: a control that changes here must not write the values still
  // shown by the others (those of the device shown before) into this device.
  const bool filling = mFilling;
  mFilling = true;
  const OvGraphics::OvPrimitiveSection& primitives = device.getPrimitiveSection();
  mInitialVideoMemSpinbox->setValue(
      shownMemoryAmount(*mInitialVideoMemSpinbox, OvGraphics::OvPrimitiveSection::getInitialAPIMemoryAmount()));
  mIsLineAntiAliasingEnabled->setChecked(primitives.isLineAntialiasingEnabled());
  mDefaultPolygonMode->setCurrentIndex(primitives.getDefaultPolygonMode());
  mDefaultPointSizeSpinBox->setValue(double(primitives.getDefaultPointSize()));
  mShaderQualitySlider->setValue(device.getDefaultProgramStateQuality());
  mVerticalCheckBox->setChecked(device.getSwapInterval() != 0);
  mFilling = filling;
}

void OvQGraphicsDeviceEditor::forgetEndedDevice()
{
  if (mGraphicsDevice != nullptr && !isManagedDevice(mGraphicsDevice)) {
    mGraphicsDevice = nullptr;
    mPrimitiveSection = nullptr;
  }
}

void OvQGraphicsDeviceEditor::showKeptPointSize()
{
  forgetEndedDevice();
  // While the user types, a "0" may begin "0.5": the box changes only once editing ends.
  if (mPrimitiveSection == nullptr || mDefaultPointSizeSpinBox->value() > 0.0)
    return;
  OvGraphics::OvGraphicsDevice* shown = mGraphicsDevice;
  if (isAllMode()) {
    const unsigned nbDevices = deviceEditorDeviceCount();
    shown = nbDevices > 0 ? OvGraphics::OvGraphicsDeviceManager::get()->editGraphicsDevice(nbDevices - 1) : nullptr;
  }
  if (shown == nullptr)
    return;
  const bool filling = mFilling;
  mFilling = true;
  mDefaultPointSizeSpinBox->setValue(double(shown->getPrimitiveSection().getDefaultPointSize()));
  mFilling = filling;
}

void OvQGraphicsDeviceEditor::updateEditor()
{
  forgetEndedDevice();
  if (isAllMode()) {
    const unsigned nbDevices = deviceEditorDeviceCount();
    if (nbDevices > 0)
      fillControls(*OvGraphics::OvGraphicsDeviceManager::get()->editGraphicsDevice(nbDevices - 1));
    return;
  }
  if (mPrimitiveSection != nullptr && mGraphicsDevice != nullptr)
    fillControls(*mGraphicsDevice);
}

void OvQGraphicsDeviceEditor::applyToObject()
{
  forgetEndedDevice();
  if (mPrimitiveSection == nullptr || mFilling)
    return;
  connectControls(false);
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  const bool all = isAllMode();
  const unsigned nbDevices = deviceEditorDeviceCount();
  OvGraphics::OvGraphicsDevice* target = mGraphicsDevice;
  if (all)
    target = nbDevices > 0 ? manager->editGraphicsDevice(nbDevices - 1) : nullptr;
  // An amount beyond the box's range shows cut; the cut value is written only once the box
  // shows another.
  const uint32_t amount = OvGraphics::OvPrimitiveSection::getInitialAPIMemoryAmount();
  const int memory = mInitialVideoMemSpinbox->value();
  if (uint32_t(memory) != amount && memory != shownMemoryAmount(*mInitialVideoMemSpinbox, amount))
    OvGraphics::OvPrimitiveSection::setInitialAPIMemoryAmount(uint32_t(memory));
  if (target != nullptr && updateGraphicsDevice(*target) && all) {
    for (unsigned i = 0; i + 1 < nbDevices; ++i)
      updateGraphicsDevice(*manager->editGraphicsDevice(i));
  }
  // A quality the application settings do not allow is not taken: the slider shows the one
  // the device keeps.
  if (target != nullptr)
    mShaderQualitySlider->setValue(target->getDefaultProgramStateQuality());
  connectControls(true);
}

bool OvQGraphicsDeviceEditor::updateGraphicsDevice(OvGraphics::OvGraphicsDevice& device)
{
  OvGraphics::OvPrimitiveSection& primitives = device.editPrimitiveSection();
  bool changed = false;
  if (mIsLineAntiAliasingEnabled->isChecked() != primitives.isLineAntialiasingEnabled()) {
    primitives.setLineAntialiasingEnabled(mIsLineAntiAliasingEnabled->isChecked());
    changed = true;
  }
  int mode = mDefaultPolygonMode->currentIndex();
  if (mode == OvGraphics::OvPrimitive::eDefault)
    mode = OvGraphics::OvPrimitive::eFill;
  if (mode >= 0 && mode != primitives.getDefaultPolygonMode()) {
    primitives.setDefaultPolygonMode(mode);
    changed = true;
  }
  // A size with more decimals than the box or beyond its range shows cut: the box showing it
  // so is no change of the size.
  const double pointSize = mDefaultPointSizeSpinBox->value();
  const double size = double(primitives.getDefaultPointSize());
  const bool shownAsItIs = !std::isnan(size) && pointSize == shownPointSize(*mDefaultPointSizeSpinBox, size);
  if (!(pointSize == size) && !shownAsItIs) {
    if (pointSize > 0.0)
      primitives.setDefaultPointSize(float(pointSize));
    changed = true;
  }
  if (mShaderQualitySlider->value() != device.getDefaultProgramStateQuality()) {
    device.setDefaultProgramStateQuality(mShaderQualitySlider->value());
    changed = true;
  }
  device.setSwapInterval(mVerticalCheckBox->isChecked() ? 1 : 0);
  return changed;
}

} // namespace OvApplication
