/*
 * Works the device editor as a user would and checks what reaches the devices. Each test starts
 * with three complete devices of known settings, device 0 current, and an empty swap log. It then
 * builds editors, toggles, types or chooses items, and compares each device with its start values.
 * The log holds pairs of device and interval, and so reveals writes that leave the settings equal.
 * The API memory amount, the application settings and the engine's character set are shared by the
 * whole process, so the fixture or the test puts them back.
 */
#include "ToolsPackage/OvQGraphicsDeviceEditor.h"

#include "OvGraphicsEditorTestSupport.h"

#include "GraphicsPackage/OvPrimitiveSection.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "QtIntegration/OvQtConversions.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTranslator>

#include <functional>

namespace OvApplication {
namespace {

using OvFoundation::OvApplicationSettingsManager;
using OvGraphics::OvGraphicsDevice;
using OvGraphics::OvGraphicsDeviceManager;
using OvGraphics::OvPrimitiveSection;
using Testing::child;
using Testing::OvSwapRecordingEGL;

// The device and the interval set on it, in the order of the calls. Tests compare whole lists, so
// the order of writing counts as well as the number of writes.
typedef std::vector<std::pair<const OvGraphicsDevice*, int>> SwapRecords;

// What the editor shows and writes of one device.
struct OvDeviceValues
{
  bool lineAntialiasing;
  // The same number as the index in the combo box: 0 Point, 1 Line, 2 Fill. The fourth item,
  // Default, is stored as 2.
  int32_t polygonMode;
  float pointSize;
  // The slider's own value, from 0 to 2 in these tests.
  int quality;

  bool operator==(const OvDeviceValues& other) const
  {
    // The sizes are compared exactly. That holds because values such as 1.5, 3, 4 and 5 have an
    // exact float form and fit the two decimals of the box.
    return lineAntialiasing == other.lineAntialiasing && polygonMode == other.polygonMode &&
           pointSize == other.pointSize && quality == other.quality;
  }
};

// GoogleTest finds this function by its name and the type's namespace, and uses it to print values
// in failure messages instead of raw bytes.
void PrintTo(const OvDeviceValues& v, std::ostream* out)
{
  *out << "{aa " << v.lineAntialiasing << ", mode " << v.polygonMode << ", size " << v.pointSize << ", quality "
       << v.quality << "}";
}

OvDeviceValues valuesOf(const OvGraphicsDevice& device)
{
  // The values fill the struct by position, so their order must stay that of its fields.
  return {device.getPrimitiveSection().isLineAntialiasingEnabled(),
          device.getPrimitiveSection().getDefaultPolygonMode(), device.getPrimitiveSection().getDefaultPointSize(),
          device.getDefaultProgramStateQuality()};
}

// Writes to the device directly, not through the editor, to give a test its starting point.
// Setting the interval can add to the swap log, so tests that check the log clear it afterwards.
void setValues(OvGraphicsDevice& device, const OvDeviceValues& values)
{
  device.editPrimitiveSection().setLineAntialiasingEnabled(values.lineAntialiasing);
  device.editPrimitiveSection().setDefaultPolygonMode(values.polygonMode);
  device.editPrimitiveSection().setDefaultPointSize(values.pointSize);
  device.setDefaultProgramStateQuality(values.quality);
  // Vertical sync off, as the box reads in a new editor.
  device.setSwapInterval(0);
}

// Three devices of distinct settings; the first is current.
class OvQGraphicsDeviceEditorTest : public ::testing::Test
{
protected:
  // Mode, size and quality differ from device to device, so a value shown for or written to the
  // wrong device is noticed.
  static constexpr OvDeviceValues cStart[3] = {{false, 0, 1.5f, 0}, {true, 1, 3.0f, 1}, {false, 2, 5.0f, 2}};

  void SetUp() override
  {
    // This must come before setValues: a device does not take a quality level whose setting is
    // off, and device 2 starts at level 2.
    for (const std::string* name :
         {&OvApplicationSettingsManager::scFixedRenderingState, &OvApplicationSettingsManager::scLowRenderingState,
          &OvApplicationSettingsManager::scHighRenderingState})
      OvApplicationSettingsManager::addOrUpdateSetting(*name, 1);
    // The amount belongs to no device but is one static value, so it is saved here and put back in
    // TearDown.
    mMemory = OvPrimitiveSection::getInitialAPIMemoryAmount();
    mDevices = std::make_unique<Testing::OvDeviceSet>(std::vector<std::string>{"Device 0", "Device 1", "Device 2"});
    ASSERT_TRUE(mDevices->complete(3));
    for (unsigned i = 0; i < 3; ++i)
      setValues(device(i), cStart[i]);
    // A new editor starts on the current device, so the tests can expect device 0 to be shown
    // first.
    OvGraphicsDeviceManager::get()->setCurrent(&device(0), true);
    // Cleared last, so that nothing done while preparing the devices counts as a write of the
    // editor.
    OvSwapRecordingEGL::records().clear();
  }
  void TearDown() override
  {
    mDevices.reset();
    OvPrimitiveSection::setInitialAPIMemoryAmount(mMemory);
    OvApplicationSettingsManager::resetApplicationSettings();
  }

  // Indexes the set that mDevices holds now. Once mDevices is reset or replaced, references taken
  // earlier are no longer valid.
  OvGraphicsDevice& device(unsigned index) const { return (*mDevices)[index]; }
  static SwapRecords& swaps() { return OvSwapRecordingEGL::records(); }
  // The values each control shows.
  static OvDeviceValues shown(QWidget& editor)
  {
    // The order is again that of the struct's fields. The spin box holds a double, narrowed to
    // float so that it compares equal to the size the device keeps.
    return {child<QCheckBox>(editor, "mIsLineAntiAliasingEnabled")->isChecked(),
            child<QComboBox>(editor, "mDefaultPolygonMode")->currentIndex(),
            float(child<QDoubleSpinBox>(editor, "mDefaultPointSizeSpinBox")->value()),
            child<QSlider>(editor, "mShaderQualitySlider")->value()};
  }
  // Compares the four settings only. A change of the swap interval does not show here but in the
  // swap log.
  void expectUntouched(unsigned index) const { EXPECT_EQ(valuesOf(device(index)), cStart[index]) << index; }

  std::unique_ptr<Testing::OvDeviceSet> mDevices;
  uint32_t mMemory = 0;
};

// Before C++17 a static constexpr member bound to a reference, as EXPECT_EQ does with its
// arguments, needs this definition to link; from C++17 on it is redundant but allowed.
constexpr OvDeviceValues OvQGraphicsDeviceEditorTest::cStart[3];

TEST_F(OvQGraphicsDeviceEditorTest, DeviceListEndsWithAllOnlyForSeveralDevices)
{
  {
    OvQGraphicsDeviceEditor editor(nullptr, true);
    QComboBox* list = child<QComboBox>(editor, "mGraphicsDeviceCombo");
    // Three devices give four items, as "All" is added behind them.
    const QStringList expected{"Device 0", "Device 1", "Device 2", "All"};
    ASSERT_EQ(list->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
      EXPECT_EQ(list->itemText(i), expected[i]);
    EXPECT_EQ(list->currentText(), "Device 0");
    EXPECT_FALSE(list->isHidden());
    EXPECT_TRUE(child<QLabel>(editor, "mAllWarningLabel")->isHidden());
    const QStringList modes{"Point", "Line", "Fill", "Default"};
    QComboBox* polygonModes = child<QComboBox>(editor, "mDefaultPolygonMode");
    ASSERT_EQ(polygonModes->count(), modes.size());
    for (int i = 0; i < modes.size(); ++i)
      EXPECT_EQ(polygonModes->itemText(i), modes[i]);
  }
  {
    // Without the list the editor still shows the current device, here device 0.
    OvQGraphicsDeviceEditor editor;
    EXPECT_TRUE(child<QComboBox>(editor, "mGraphicsDeviceCombo")->isHidden());
    EXPECT_TRUE(child<QLabel>(editor, "mGraphicsDListLabel")->isHidden());
    EXPECT_EQ(shown(editor), cStart[0]);
  }
  // The new set is built before the assignment destroys the old one, so the manager is down to one
  // device only after this statement. Both earlier editors are gone by then.
  mDevices = std::make_unique<Testing::OvDeviceSet>(std::vector<std::string>{"Only"});
  ASSERT_TRUE(mDevices->complete(1));
  OvQGraphicsDeviceEditor editor(nullptr, true);
  QComboBox* list = child<QComboBox>(editor, "mGraphicsDeviceCombo");
  // With a single device "All" would mean the same as that device, and the list has no such item.
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->itemText(0), "Only");
}

// A device's name is engine text: the list reads it in the engine's character set and still
// starts on the current device (it read the name as UTF-8, whatever the set).
TEST_F(OvQGraphicsDeviceEditorTest, DeviceNamesReadInTheEnginesCharacterSet)
{
  const int previous = getDefaultCharSet();
  // One name in two byte forms: its accented letter is e9 alone in the first row and the pair c3
  // a9 in the second. Both must give the same text in the list once the matching set is chosen.
  const struct
  {
    int charSet;
    const char* name;
  } rows[] = {{4, "P\xe9riph\xe9rique"}, {106, "P\xc3\xa9riph\xc3\xa9rique"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.charSet);
    setDefaultCharSet(row.charSet);
    mDevices = std::make_unique<Testing::OvDeviceSet>(std::vector<std::string>{"Other", row.name});
    ASSERT_TRUE(mDevices->complete(2));
    // The second device is made current because index 0 would also be what a list gives that
    // failed to match the current device.
    OvGraphicsDeviceManager::get()->setCurrent(&(*mDevices)[1], true);
    OvQGraphicsDeviceEditor editor(nullptr, true);
    QComboBox* list = child<QComboBox>(editor, "mGraphicsDeviceCombo");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(1), QString::fromUtf8("P\xc3\xa9riph\xc3\xa9rique"));
    EXPECT_EQ(list->currentIndex(), 1);
    mDevices.reset();
  }
  // The character set is shared by the whole process, so later tests would read names differently
  // without this.
  setDefaultCharSet(previous);
}

TEST_F(OvQGraphicsDeviceEditorTest, FillingTheControlsWritesNothing)
{
  OvQGraphicsDeviceEditor editor(nullptr, true);
  editor.show();
  EXPECT_EQ(shown(editor), cStart[0]);
  QComboBox* list = child<QComboBox>(editor, "mGraphicsDeviceCombo");
  ASSERT_TRUE(Testing::chooseItem(list, "Device 1"));
  EXPECT_EQ(shown(editor), cStart[1]);
  ASSERT_TRUE(Testing::chooseItem(list, "All"));
  EXPECT_FALSE(child<QLabel>(editor, "mAllWarningLabel")->isHidden());
  EXPECT_EQ(child<QLabel>(editor, "mAllWarningLabel")->text(),
            "WARNING!! Some fields have differents values and can't be displayed");
  // "All" shows the values of the last device, here device 2, as the reference.
  EXPECT_EQ(shown(editor), cStart[2]);
  ASSERT_TRUE(Testing::chooseItem(list, "Device 0"));
  EXPECT_TRUE(child<QLabel>(editor, "mAllWarningLabel")->isHidden());
  EXPECT_EQ(shown(editor), cStart[0]);
  // The host can also choose a device directly, and this must write as little as the list does.
  editor.setGraphicsDevice(&device(2));
  EXPECT_EQ(shown(editor), cStart[2]);
  for (unsigned i = 0; i < 3; ++i)
    expectUntouched(i);
  // Writing the shown values back would leave every setting equal, so it is the empty log that
  // proves nothing was written.
  EXPECT_TRUE(swaps().empty());
  // A list emptied by the host selects no device: the controls then edit nothing.
  list->clear();
  Testing::toggle(child<QCheckBox>(editor, "mIsLineAntiAliasingEnabled"));
  Testing::toggle(child<QCheckBox>(editor, "mVerticalCheckBox"));
  for (unsigned i = 0; i < 3; ++i)
    expectUntouched(i);
  EXPECT_TRUE(swaps().empty());
}

// The vertical-sync box shows the swap interval of the device shown, so that a change of
// another control, which writes the box too, keeps it; a new editor shows what an earlier one
// set.
TEST_F(OvQGraphicsDeviceEditorTest, TheVerticalSyncBoxShowsTheDevicesInterval)
{
  // An interval of 1 is vertical sync on, 0 is off. Devices 0 and 2 have it on and device 1 off,
  // so each switch between them and device 1 must change the box.
  device(0).setSwapInterval(1);
  device(2).setSwapInterval(1);
  swaps().clear();
  QCheckBox* sync = nullptr;
  {
    OvQGraphicsDeviceEditor editor(nullptr, true);
    editor.show();
    sync = child<QCheckBox>(editor, "mVerticalCheckBox");
    EXPECT_TRUE(sync->isChecked());
    Testing::typeInto(child<QDoubleSpinBox>(editor, "mDefaultPointSizeSpinBox"), "4");
    EXPECT_EQ(device(0).getPrimitiveSection().getDefaultPointSize(), 4.0f);
    EXPECT_EQ(swaps(), (SwapRecords{{&device(0), 1}})) << "vertical sync stays on";
    swaps().clear();
    QComboBox* list = child<QComboBox>(editor, "mGraphicsDeviceCombo");
    ASSERT_TRUE(Testing::chooseItem(list, "Device 1"));
    EXPECT_FALSE(sync->isChecked());
    ASSERT_TRUE(Testing::chooseItem(list, "All"));
    EXPECT_TRUE(sync->isChecked()) << "the reference device's";
    ASSERT_TRUE(Testing::chooseItem(list, "Device 1"));
    EXPECT_TRUE(swaps().empty()) << "showing writes nothing";
    Testing::toggle(child<QCheckBox>(editor, "mIsLineAntiAliasingEnabled"));
    // The box was filled from device 1 when it was chosen, so the line antialiasing change writes
    // 0 and not the 1 of the device shown before.
    EXPECT_EQ(swaps(), (SwapRecords{{&device(1), 0}}));
    Testing::toggle(sync);
    EXPECT_EQ(device(1).getSwapInterval(), 1);
  }
  // The first editor is gone, so the state shown here can only come from the device. A new editor
  // starts on device 0, hence the choice of "Device 1".
  OvQGraphicsDeviceEditor reopened(nullptr, true);
  reopened.show();
  ASSERT_TRUE(Testing::chooseItem(child<QComboBox>(reopened, "mGraphicsDeviceCombo"), "Device 1"));
  EXPECT_TRUE(child<QCheckBox>(reopened, "mVerticalCheckBox")->isChecked());
}

// A device that the manager destroys while the editor shows it is not touched again: the
// controls then edit nothing, and another device chosen is edited as before.
TEST_F(OvQGraphicsDeviceEditorTest, ADeviceThatEndsIsNotTouchedAgain)
{
  // The canvas is declared before the devices made on it and outlives both rounds.
  OvGraphics::OvCanvas canvas(16, 16);
  // Created through the manager and not held by mDevices, so that the test can end it alone.
  OvGraphicsDevice* ending =
      OvGraphicsDeviceManager::get()->createDevice(&canvas, OvGraphics::Testing::makeFormat(16, 16), false);
  ASSERT_NE(ending, nullptr);
  ending->setName("Ending");
  // The first round uses the device made above; the second makes a new one, as the first is
  // destroyed by then.
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "All chosen after" : "the device shown");
    OvGraphicsDevice* gone =
        all ? OvGraphicsDeviceManager::get()->createDevice(&canvas, OvGraphics::Testing::makeFormat(16, 16), false)
            : ending;
    ASSERT_NE(gone, nullptr);
    gone->setName("Ending");
    // Built after the device got its name, so that the list has an item for it.
    OvQGraphicsDeviceEditor editor(nullptr, true);
    editor.show();
    QComboBox* list = child<QComboBox>(editor, "mGraphicsDeviceCombo");
    ASSERT_TRUE(Testing::chooseItem(list, "Ending"));
    ASSERT_TRUE(OvGraphicsDeviceManager::get()->destroyDevice(*gone));
    OvGraphicsDeviceManager::get()->setCurrent(&device(0), true);
    swaps().clear();
    // A refresh must cope with the ended device too, not only the changes made with the controls.
    editor.updateEditor();
    Testing::toggle(child<QCheckBox>(editor, "mIsLineAntiAliasingEnabled"));
    Testing::typeInto(child<QDoubleSpinBox>(editor, "mDefaultPointSizeSpinBox"), "0");
    Testing::toggle(child<QCheckBox>(editor, "mVerticalCheckBox"));
    EXPECT_TRUE(swaps().empty());
    for (unsigned i = 0; i < 3; ++i)
      expectUntouched(i);
    if (all) {
      // "All" edits the devices the manager holds, the last one being the reference.
      ASSERT_TRUE(Testing::chooseItem(list, "All"));
      EXPECT_EQ(shown(editor), cStart[2]);
    } else {
      ASSERT_TRUE(Testing::chooseItem(list, "Device 1"));
      EXPECT_EQ(shown(editor), cStart[1]);
    }
    swaps().clear();
    Testing::toggle(child<QCheckBox>(editor, "mVerticalCheckBox"));
    EXPECT_FALSE(swaps().empty());
    // The pointer is only compared as an address here; the device behind it no longer exists.
    for (const auto& swap : swaps())
      EXPECT_NE(swap.first, gone);
    // The toggle above turned vertical sync on for a device; this turns it off again and restores
    // the other values for the next round.
    for (unsigned i = 0; i < 3; ++i)
      setValues(device(i), cStart[i]);
  }
}

// Once a device ended, each item of the list still stands for its own device, not for the
// device that moved up to its index; the item of the ended device edits nothing.
TEST_F(OvQGraphicsDeviceEditorTest, ItemsKeepTheirDevicesWhenOneBeforeThemEnds)
{
  // Each of the two extra devices has a canvas of its own. Ending is created before Last, so they
  // stand at 3 and 4 behind the three devices of the fixture.
  OvGraphics::OvCanvas canvas(16, 16);
  OvGraphics::OvCanvas lastCanvas(16, 16);
  OvGraphicsDevice* ending =
      OvGraphicsDeviceManager::get()->createDevice(&canvas, OvGraphics::Testing::makeFormat(16, 16), false);
  OvGraphicsDevice* last =
      OvGraphicsDeviceManager::get()->createDevice(&lastCanvas, OvGraphics::Testing::makeFormat(16, 16), false);
  ASSERT_NE(ending, nullptr);
  ASSERT_NE(last, nullptr);
  ending->setName("Ending");
  last->setName("Last");
  // A size no other device has, so the box tells whether Last is really the device shown.
  last->editPrimitiveSection().setDefaultPointSize(7.0f);
  OvGraphicsDeviceManager::get()->setCurrent(&device(0), true);
  OvQGraphicsDeviceEditor editor(nullptr, true);
  editor.show();
  QComboBox* list = child<QComboBox>(editor, "mGraphicsDeviceCombo");
  // Last moves from index 4 to 3, the place that the item "Ending" was made for. An editor that
  // went by index would now edit the wrong device through that item.
  ASSERT_TRUE(OvGraphicsDeviceManager::get()->destroyDevice(*ending));
  OvGraphicsDeviceManager::get()->setCurrent(&device(0), true);
  ASSERT_TRUE(Testing::chooseItem(list, "Last"));
  EXPECT_EQ(shown(editor).pointSize, 7.0f);
  Testing::typeInto(child<QDoubleSpinBox>(editor, "mDefaultPointSizeSpinBox"), "6");
  EXPECT_EQ(last->getPrimitiveSection().getDefaultPointSize(), 6.0f);
  ASSERT_TRUE(Testing::chooseItem(list, "Ending"));
  swaps().clear();
  // Last now sits at the index Ending had, so its size of 6 would turn into 2 if the item were
  // resolved by index.
  Testing::typeInto(child<QDoubleSpinBox>(editor, "mDefaultPointSizeSpinBox"), "2");
  EXPECT_EQ(last->getPrimitiveSection().getDefaultPointSize(), 6.0f) << "not the device after it";
  EXPECT_TRUE(swaps().empty());
  for (unsigned i = 0; i < 3; ++i)
    expectUntouched(i);
  ASSERT_TRUE(Testing::chooseItem(list, "Device 1"));
  EXPECT_EQ(shown(editor), cStart[1]);
  // mDevices does not own this device, so the test ends it itself, while its canvas still exists.
  EXPECT_TRUE(OvGraphicsDeviceManager::get()->destroyDevice(*last));
}

// One control changed on the current device; every change also writes the swap interval.
TEST_F(OvQGraphicsDeviceEditorTest, EachControlWritesItsSettingAndTheSwapInterval)
{
  // Each row makes one change to a device at cStart[0], {false, 0, 1.5, 0}, and names the full
  // result, so a side effect on another value fails too. The slider goes from 0 to 1 with one
  // Right key and to 2 with End. A typed size of 0 is refused, and 1.5 stays.
  const struct
  {
    const char* name;
    std::function<void(QWidget&)> change;
    OvDeviceValues expected;
  } cases[] = {
      {"LineAntiAliasing",
       [](QWidget& e) { Testing::toggle(child<QCheckBox>(e, "mIsLineAntiAliasingEnabled")); },
       {true, 0, 1.5f, 0}},
      {"PolygonLine",
       [](QWidget& e) { Testing::chooseItem(child<QComboBox>(e, "mDefaultPolygonMode"), "Line"); },
       {false, 1, 1.5f, 0}},
      {"PolygonDefaultIsFill",
       [](QWidget& e) { Testing::chooseItem(child<QComboBox>(e, "mDefaultPolygonMode"), "Default"); },
       {false, 2, 1.5f, 0}},
      {"PointSize",
       [](QWidget& e) { Testing::typeInto(child<QDoubleSpinBox>(e, "mDefaultPointSizeSpinBox"), "4"); },
       {false, 0, 4.0f, 0}},
      {"PointSizeZeroKeepsTheSize",
       [](QWidget& e) { Testing::typeInto(child<QDoubleSpinBox>(e, "mDefaultPointSizeSpinBox"), "0"); },
       {false, 0, 1.5f, 0}},
      {"ShaderQuality",
       [](QWidget& e) { QTest::keyClick(child<QSlider>(e, "mShaderQualitySlider"), Qt::Key_Right); },
       {false, 0, 1.5f, 1}},
      {"ShaderQualityAtTheSlidersEndIsHigh",
       [](QWidget& e) { QTest::keyClick(child<QSlider>(e, "mShaderQualitySlider"), Qt::Key_End); },
       {false, 0, 1.5f, 2}},
  };
  for (const auto& c : cases) {
    // Run with the vertical sync box off and on, as each change must write the interval that the
    // box shows.
    for (bool verticalSync : {false, true}) {
      // Also sets the interval to 0, so the box starts unchecked and the toggle below always turns
      // it on.
      setValues(device(0), cStart[0]);
      OvQGraphicsDeviceEditor editor(nullptr, true);
      editor.show();
      if (verticalSync)
        Testing::toggle(child<QCheckBox>(editor, "mVerticalCheckBox"));
      // Drops the record left by the toggle, so that only the change under test is counted.
      swaps().clear();
      c.change(editor);
      EXPECT_EQ(valuesOf(device(0)), c.expected) << c.name;
      ASSERT_FALSE(swaps().empty()) << c.name;
      // The number of writes is left open, as one gesture may change a control more than once;
      // each write must go to device 0 with the interval shown.
      for (const auto& swap : swaps()) {
        EXPECT_EQ(swap.first, &device(0)) << c.name;
        EXPECT_EQ(swap.second, verticalSync ? 1 : 0) << c.name;
      }
      expectUntouched(1);
      expectUntouched(2);
    }
  }
}

// A setting the controls can only show cut (more decimals than the point-size box, beyond a
// box's range) is kept when another control changes, and the box's value is written once the
// user sets one.
TEST_F(OvQGraphicsDeviceEditorTest, SettingsShownCutSurviveChangesOfOtherControls)
{
  // The box has two decimals and ends at 99.99, so 1.234 shows as 1.23 and 150 as 99.99. The
  // memory box ends at 999999999, so an amount of 1500000000 shows as that.
  const struct
  {
    const char* name;
    float pointSize;
    uint32_t memory;
    double shownSize;
    int shownMemory;
  } cases[] = {{"a size with three decimals", 1.234f, 2000000u, 1.23, 2000000},
               {"a size beyond the box", 150.0f, 2000000u, 99.99, 2000000},
               {"an amount beyond the box", 1.5f, 1500000000u, 1.5, 999999999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setValues(device(0), cStart[0]);
    device(0).editPrimitiveSection().setDefaultPointSize(c.pointSize);
    OvPrimitiveSection::setInitialAPIMemoryAmount(c.memory);
    OvQGraphicsDeviceEditor editor(nullptr, true);
    editor.show();
    QDoubleSpinBox* size = child<QDoubleSpinBox>(editor, "mDefaultPointSizeSpinBox");
    QSpinBox* memory = child<QSpinBox>(editor, "mInitialVideoMemSpinbox");
    EXPECT_DOUBLE_EQ(size->value(), c.shownSize);
    EXPECT_EQ(memory->value(), c.shownMemory);

    swaps().clear();
    // Changes a different control. If the editor wrote back what its boxes show, 1.234 would
    // become 1.23 here.
    Testing::toggle(child<QCheckBox>(editor, "mIsLineAntiAliasingEnabled"));
    EXPECT_TRUE(device(0).getPrimitiveSection().isLineAntialiasingEnabled());
    EXPECT_FALSE(swaps().empty());
    EXPECT_EQ(device(0).getPrimitiveSection().getDefaultPointSize(), c.pointSize);
    EXPECT_EQ(OvPrimitiveSection::getInitialAPIMemoryAmount(), c.memory);

    Testing::typeInto(size, "2.5");
    EXPECT_EQ(device(0).getPrimitiveSection().getDefaultPointSize(), 2.5f);
    QTest::keyClick(memory, Qt::Key_Down);
    // The step starts from the amount shown, not the one stored: in the last row 999999999 less
    // 1000000 gives 998999999, although 1500000000 was stored.
    EXPECT_EQ(OvPrimitiveSection::getInitialAPIMemoryAmount(), uint32_t(c.shownMemory - 1000000));
    expectUntouched(1);
    expectUntouched(2);
  }
}

// A quality level the application settings do not hold is not taken by the device: the slider
// goes back to the level the device keeps, in one device's mode and in All mode alike.
TEST_F(OvQGraphicsDeviceEditorTest, TheSliderShowsTheQualityTheDeviceKeeps)
{
  // Turns off the level that SetUp allowed, so that a device refuses quality 2.
  OvApplicationSettingsManager::addOrUpdateSetting(OvApplicationSettingsManager::scHighRenderingState, 0);
  for (const char* chosen : {"Device 0", "All"}) {
    SCOPED_TRACE(chosen);
    // SetUp left the devices at 0, 1 and 2, and the first round moves device 0 to 1, so each round
    // starts them all at 0.
    for (unsigned i = 0; i < 3; ++i)
      device(i).setDefaultProgramStateQuality(0);
    OvQGraphicsDeviceEditor editor(nullptr, true);
    editor.show();
    ASSERT_TRUE(Testing::chooseItem(child<QComboBox>(editor, "mGraphicsDeviceCombo"), chosen));
    // In All mode the slider stands for the last device. From here to the end of the loop this
    // name hides the fixture's shown().
    OvGraphicsDevice& shown = std::string(chosen) == "All" ? device(2) : device(0);
    QSlider* slider = child<QSlider>(editor, "mShaderQualitySlider");
    ASSERT_EQ(slider->value(), 0);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(shown.getDefaultProgramStateQuality(), 1);
    EXPECT_EQ(slider->value(), 1);
    // The key moves the slider to 2, the device keeps 1, and the slider must follow the device
    // back.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(shown.getDefaultProgramStateQuality(), 1) << "High is not allowed";
    EXPECT_EQ(slider->value(), 1);
  }
}

TEST_F(OvQGraphicsDeviceEditorTest, AllModeWritesTheOthersOnlyWhenTheReferenceChanged)
{
  OvQGraphicsDeviceEditor editor(nullptr, true);
  editor.show();
  ASSERT_TRUE(Testing::chooseItem(child<QComboBox>(editor, "mGraphicsDeviceCombo"), "All"));
  // Vertical sync alone leaves the reference device's settings as they were.
  Testing::toggle(child<QCheckBox>(editor, "mVerticalCheckBox"));
  // Only the reference device is written. Its settings are the same before and after, so the
  // change is not passed on to the others.
  EXPECT_EQ(swaps(), (SwapRecords{{&device(2), 1}}));
  for (unsigned i = 0; i < 3; ++i)
    expectUntouched(i);

  // A point size of 0 changes no size, yet counts as a change: every device is written.
  swaps().clear();
  Testing::typeInto(child<QDoubleSpinBox>(editor, "mDefaultPointSizeSpinBox"), "0");
  // The reference device comes first, then the others in the order of their index. The interval is
  // 1 because the box was ticked above.
  EXPECT_EQ(swaps(), (SwapRecords{{&device(2), 1}, {&device(0), 1}, {&device(1), 1}}));
  EXPECT_EQ(device(0).getPrimitiveSection().getDefaultPointSize(), 1.5f);
  EXPECT_EQ(device(1).getPrimitiveSection().getDefaultPointSize(), 3.0f);
  EXPECT_EQ(device(2).getPrimitiveSection().getDefaultPointSize(), 5.0f);

  // The reference device's other values, as shown, reach the other devices with the change.
  swaps().clear();
  Testing::toggle(child<QCheckBox>(editor, "mIsLineAntiAliasingEnabled"));
  EXPECT_EQ(swaps(), (SwapRecords{{&device(2), 1}, {&device(0), 1}, {&device(1), 1}}));
  for (unsigned i = 0; i < 3; ++i) {
    // Device 0 started with mode 0 and quality 0 and now has mode 2 and quality 2, the values of
    // device 2. One change in All mode therefore evens out the other settings as well.
    const OvDeviceValues values = valuesOf(device(i));
    EXPECT_TRUE(values.lineAntialiasing) << i;
    EXPECT_EQ(values.polygonMode, 2) << i;
    EXPECT_EQ(values.quality, 2) << i;
  }
}

// A point size the device refuses (0) is not left on show once the user is done with the box:
// it gives way to the size the device keeps, the reference device's in All mode. A size that
// begins with 0 is typed whole.
TEST_F(OvQGraphicsDeviceEditorTest, ARefusedPointSizeGivesWayToTheKeptOne)
{
  // The sizes column gives what all three devices hold at the end. In the last row the first key
  // typed is a 0, which is refused; were the box reset at that moment, the rest of "0.5" could not
  // be typed.
  const struct
  {
    const char* title;
    const char* item;
    const char* typed;
    double shown;
    float sizes[3];
  } cases[] = {
      {"one device", "Device 0", "0", 1.5, {1.5f, 3.0f, 5.0f}},
      {"all devices", "All", "0", 5.0, {1.5f, 3.0f, 5.0f}},
      {"a size below 1", "Device 0", "0.5", 0.5, {0.5f, 3.0f, 5.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    for (unsigned i = 0; i < 3; ++i)
      setValues(device(i), cStart[i]);
    OvQGraphicsDeviceEditor editor(nullptr, true);
    editor.show();
    ASSERT_TRUE(Testing::chooseItem(child<QComboBox>(editor, "mGraphicsDeviceCombo"), c.item));
    QDoubleSpinBox* size = child<QDoubleSpinBox>(editor, "mDefaultPointSizeSpinBox");
    Testing::typeInto(size, c.typed);
    // Return ends the editing, and only then does the refused value give way: to 1.5 for device 0
    // alone, to the 5.0 of device 2 in All mode.
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(size->value(), c.shown);
    for (unsigned i = 0; i < 3; ++i)
      EXPECT_EQ(device(i).getPrimitiveSection().getDefaultPointSize(), c.sizes[i]) << i;
  }
}

// "All" is the list's last item, whatever its text: it stays All across a language change (and
// reads in the new language), and a device that bears the name is edited alone.
TEST_F(OvQGraphicsDeviceEditorTest, TheAllItemIsTheLastItemWhateverItsText)
{
  const struct
  {
    const char* title;
    std::vector<std::string> names;
    const char* language; // switched to once the item is chosen
    // The index of the item to choose, and below it whether that item edits all devices. In the
    // second row index 0 is a device called "All", while the real All item is still at index 3.
    int chosen;
    bool all;
  } cases[] = {
      {"a language change while \"All\" is chosen", {"Device 0", "Device 1", "Device 2"}, "French", 3, true},
      {"a device named \"All\"", {"All", "Device 1", "Device 2"}, nullptr, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Ends the old devices before the new set is built, so the two sets are not in the manager
    // together.
    mDevices.reset();
    mDevices = std::make_unique<Testing::OvDeviceSet>(c.names);
    ASSERT_TRUE(mDevices->complete(3));
    for (unsigned i = 0; i < 3; ++i)
      setValues(device(i), cStart[i]);
    // Starts the list at 1, which is neither of the indexes chosen below, so the key press must
    // really move the selection.
    OvGraphicsDeviceManager::get()->setCurrent(&device(1), true);
    OvQGraphicsDeviceEditor editor(nullptr, true);
    editor.show();
    QComboBox* list = child<QComboBox>(editor, "mGraphicsDeviceCombo");
    ASSERT_EQ(list->count(), 4);
    ASSERT_EQ(list->currentIndex(), 1);
    list->setFocus();
    // Chosen by key and not by text, since in the second row two items read "All". End goes to
    // index 3, Home to index 0.
    QTest::keyClick(list, c.chosen > 1 ? Qt::Key_End : Qt::Key_Home);
    ASSERT_EQ(list->currentIndex(), c.chosen);

    QTranslator translator;
    if (c.language != nullptr) {
      ASSERT_TRUE(
          translator.load(QString::fromLatin1(OV_TOOLS_TRANSLATIONS_DIR "OvToolsPackage_%1.qm").arg(c.language)));
      ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
      QEvent change(QEvent::LanguageChange);
      QCoreApplication::sendEvent(&editor, &change);
      const QString word = translator.translate("QObject", "All");
      EXPECT_FALSE(word.isEmpty());
      // The translated word must differ from the source text, or the check of the item below could
      // pass with nothing changed.
      EXPECT_NE(word, "All");
      EXPECT_EQ(list->itemText(3), word);
    }
    EXPECT_EQ(child<QLabel>(editor, "mAllWarningLabel")->isHidden(), !c.all);

    Testing::toggle(child<QCheckBox>(editor, "mIsLineAntiAliasingEnabled"));
    // Device 2 held {false, 2, 5, 2}; the toggle turns its first value on, and all three devices
    // end with {true, 2, 5, 2}. In the other row only device 0 changes, though it bears the name
    // "All".
    if (c.all) {
      // The reference device's values as shown, with the change, on every device.
      for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(valuesOf(device(i)), (OvDeviceValues{true, 2, 5.0f, 2})) << i;
    } else {
      EXPECT_EQ(valuesOf(device(0)), (OvDeviceValues{true, 0, 1.5f, 0}));
      expectUntouched(1);
      expectUntouched(2);
    }
    if (c.language != nullptr) {
      QCoreApplication::removeTranslator(&translator);
      // Sent by hand again, so that the item reads "All" before the next line checks it.
      QEvent change(QEvent::LanguageChange);
      QCoreApplication::sendEvent(&editor, &change);
      EXPECT_EQ(list->itemText(3), "All");
    }
  }
}

TEST_F(OvQGraphicsDeviceEditorTest, InitialMemoryIsOneAmountForAllDevices)
{
  // Set before the editor is built, as the box takes its first value from this static amount.
  OvPrimitiveSection::setInitialAPIMemoryAmount(2000000);
  OvQGraphicsDeviceEditor editor(nullptr, true);
  editor.show();
  QSpinBox* memory = child<QSpinBox>(editor, "mInitialVideoMemSpinbox");
  EXPECT_EQ(memory->value(), 2000000);
  EXPECT_EQ(memory->maximum(), 999999999);
  EXPECT_EQ(memory->singleStep(), 1000000);
  QTest::keyClick(memory, Qt::Key_Up);
  EXPECT_EQ(OvPrimitiveSection::getInitialAPIMemoryAmount(), 3000000u);
  // Another device shows the same amount, since it is not a setting of one device.
  ASSERT_TRUE(Testing::chooseItem(child<QComboBox>(editor, "mGraphicsDeviceCombo"), "Device 2"));
  EXPECT_EQ(memory->value(), 3000000);
  expectUntouched(2);
}

TEST_F(OvQGraphicsDeviceEditorTest, WithoutDeviceNothingIsWritten)
{
  // Leaves the manager empty, so the editor has no device to start on and the list gets no "All"
  // item either.
  mDevices.reset();
  ASSERT_EQ(OvGraphicsDeviceManager::get()->getNbGraphicsDevices(), 0u);
  OvPrimitiveSection::setInitialAPIMemoryAmount(7000000);
  OvQGraphicsDeviceEditor editor(nullptr, true);
  editor.show();
  EXPECT_EQ(child<QComboBox>(editor, "mGraphicsDeviceCombo")->count(), 0);
  QTest::keyClick(child<QSpinBox>(editor, "mInitialVideoMemSpinbox"), Qt::Key_Up);
  Testing::toggle(child<QCheckBox>(editor, "mVerticalCheckBox"));
  Testing::toggle(child<QCheckBox>(editor, "mIsLineAntiAliasingEnabled"));
  Testing::chooseItem(child<QComboBox>(editor, "mDefaultPolygonMode"), "Line");
  // The amount needs no device to be stored, yet the editor leaves it alone when it has none: one
  // step up would have given 8000000.
  EXPECT_EQ(OvPrimitiveSection::getInitialAPIMemoryAmount(), 7000000u);
  EXPECT_TRUE(swaps().empty());
}

} // namespace
} // namespace OvApplication
