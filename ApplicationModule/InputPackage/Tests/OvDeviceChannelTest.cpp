#include "InputPackage/OvBoundDevice.h"
#include "InputPackage/OvDevice.h"
#include "InputPackage/Tests/OvTestDevice.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"

#include "ObjectPackage/OvEnumerationType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace OvApplication;
using OvApplication::Testing::OvTestDevice;
using OvFoundation::OvQuat;

namespace {

// The access modes are the values that index the engine's name table.
TEST(OvDeviceChannelTest, AccessModesNameTheirTableEntries)
{
  EXPECT_STREQ(OvFoundation::gAccessModeNames[OvFoundation::eAccessRead], "Read");
  EXPECT_STREQ(OvFoundation::gAccessModeNames[OvFoundation::eAccessWrite], "Write");
  EXPECT_STREQ(OvFoundation::gAccessModeNames[OvFoundation::eAccessReadWrite], "ReadWrite");
}

TEST(OvDeviceChannelTest, NewChannelsHoldTheirDefaults)
{
  const OvDeviceAxisChannel axis;
  EXPECT_EQ(axis.getValue(), 0.0f);
  EXPECT_EQ(axis.getMinimum(), -1.0f);
  EXPECT_EQ(axis.getMaximum(), 1.0f);
  EXPECT_FLOAT_EQ(axis.getStepFactor(), 0.1f);
  EXPECT_EQ(axis.getClampMode(), OvDeviceAxisChannel::eAxisClamp);
  EXPECT_EQ(axis.getDeadZoneWidth(), 0.0f);
  EXPECT_FALSE(axis.isAbsolute());
  EXPECT_FALSE(axis.isEnabled());
  EXPECT_EQ(axis.getAccessMode(), OvFoundation::eAccessRead);
  EXPECT_EQ(axis.getName(), "No name");
  EXPECT_EQ(axis.getDevice(), nullptr);
  const OvDeviceButtonChannel button;
  EXPECT_EQ(button.getValue(), 0);
  EXPECT_EQ(button.getNbValues(), 2);
  const OvDeviceOrientationChannel orientation;
  EXPECT_EQ(orientation.getValue().w, 1.0f);
  EXPECT_EQ(orientation.getValue().x, 0.0f);
}

struct OvAxisRow
{
  const char* name;
  float minimum, maximum, width, zoneValue, input, expected;
};

class OvAbsoluteAxisTest : public ::testing::TestWithParam<OvAxisRow>
{
};

// Device writes to an absolute axis: clamping first, then the dead zone about the middle of
// the range, which maps the zone's edge to the dead-zone value and the range ends to
// themselves.
TEST_P(OvAbsoluteAxisTest, DeviceWritesAreClampedThenPassTheDeadZone)
{
  const OvAxisRow& row = GetParam();
  OvTestDevice device(1, 0, 0);
  OvDeviceAxisChannel& axis = device.editAxis(0);
  axis.setAbsolute(true);
  axis.setMinimum(row.minimum);
  axis.setMaximum(row.maximum);
  axis.setDeadZoneWidth(row.width);
  axis.setDeadZoneValue(row.zoneValue);
  device.setAxisValue(0, row.input);
  EXPECT_TRUE(std::isfinite(axis.getValue()));
  EXPECT_NEAR(axis.getValue(), row.expected, 1e-6);
}

const OvAxisRow cAxisRows[] = {
    {"InsideTheZone", -1.0f, 1.0f, 0.2f, 0.0f, 0.1f, 0.0f},
    {"AboveTheZone", -1.0f, 1.0f, 0.2f, 0.0f, 0.6f, 0.5f},
    {"BelowTheZone", -1.0f, 1.0f, 0.2f, 0.0f, -0.6f, -0.5f},
    {"ClampedFirst", -1.0f, 1.0f, 0.2f, 0.0f, 1.5f, 1.0f},
    {"NoZone", -1.0f, 1.0f, 0.0f, 0.0f, 0.1f, 0.1f},
    // A range not centred on 0: the zone is about its middle 5, and the edges meet it
    // without a jump.
    {"OffCentreInside", 0.0f, 10.0f, 1.0f, 5.0f, 5.5f, 5.0f},
    {"OffCentreJustAbove", 0.0f, 10.0f, 1.0f, 5.0f, 6.0f, 5.0f},
    {"OffCentreHalfway", 0.0f, 10.0f, 1.0f, 5.0f, 8.0f, 7.5f},
    {"OffCentreMaximum", 0.0f, 10.0f, 1.0f, 5.0f, 10.0f, 10.0f},
    {"OffCentreBelow", 0.0f, 10.0f, 1.0f, 5.0f, 2.0f, 2.5f},
    // A zone that reaches the range ends: no division by zero.
    {"ZoneReachesTheMaximum", -1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
    {"ZoneReachesTheMinimum", -1.0f, 1.0f, 1.0f, 0.0f, -1.0f, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Rows, OvAbsoluteAxisTest, ::testing::ValuesIn(cAxisRows),
                         [](const ::testing::TestParamInfo<OvAxisRow>& info) { return std::string(info.param.name); });

TEST(OvDeviceChannelTest, RelativeAxesReportTheClampedMoveInInputUnits)
{
  OvTestDevice device(1, 0, 0);
  OvDeviceAxisChannel& axis = device.editAxis(0);
  device.setAxisAbsoluteValue(0, 0.95f);
  EXPECT_FLOAT_EQ(axis.getPreviousValue(), 0.95f);
  device.setAxisDeltaValue(0, 1.0f);
  EXPECT_FLOAT_EQ(axis.getPreviousValue(), 1.0f);
  // (1.0f - 0.95f) / 0.1f in single precision.
  const float expected = (1.0f - 0.95f) / 0.1f;
  EXPECT_EQ(axis.getValue(), expected);
  EXPECT_FLOAT_EQ(axis.getValue(), 0.5f);

  // With the raw history kept, a step inside the range reports no move.
  axis.setClampMode(OvDeviceAxisChannel::eAxisClampRawHistory);
  device.setAxisDeltaValue(0, -2.0f);
  EXPECT_FLOAT_EQ(axis.getPreviousValue(), 0.8f);
  EXPECT_EQ(axis.getValue(), 0.0f);

  // A step factor of 0 moves nothing and divides by nothing.
  axis.setStepFactor(0.0f);
  device.setAxisDeltaValue(0, 3.0f);
  EXPECT_EQ(axis.getValue(), 0.0f);
}

// A device value that is not a number leaves the axis as it was, through every way a value
// enters it, in every clamp mode; infinities are clamped into the range, or pass unclamped
// without giving a NaN to the next write.
TEST(OvDeviceChannelTest, NotANumberIsRefusedAndInfinitiesAreClamped)
{
  const float nan = std::nanf("");
  const float inf = INFINITY;
  struct Row
  {
    const char* name;
    bool absolute;
    OvDeviceAxisChannel::OvAxisClampMode mode;
    void (*write)(OvTestDevice&, float);
    float input;
    float stepFactor;
    bool kept;
    float expectedPrevious;
  };
  auto deviceValue = [](OvTestDevice& d, float v) { d.setAxisValue(0, v); };
  auto absoluteValue = [](OvTestDevice& d, float v) { d.setAxisAbsoluteValue(0, v); };
  auto deltaValue = [](OvTestDevice& d, float v) { d.setAxisDeltaValue(0, v); };
  auto publicValue = [](OvTestDevice& d, float v) { d.editAxis(0).setValue(v); };
  const auto clamp = OvDeviceAxisChannel::eAxisClamp;
  const auto raw = OvDeviceAxisChannel::eAxisClampRawHistory;
  const auto none = OvDeviceAxisChannel::eAxisNoClamp;
  const Row rows[] = {
      {"AbsoluteDeviceNaN", true, clamp, deviceValue, nan, 0.1f, true, 0.0f},
      {"AbsoluteRawHistoryNaN", true, raw, deviceValue, nan, 0.1f, true, 0.0f},
      {"AbsoluteUnclampedNaN", true, none, absoluteValue, nan, 0.1f, true, 0.0f},
      {"AbsoluteStepNaN", true, clamp, deltaValue, nan, 0.1f, true, 0.0f},
      {"RelativeStepNaN", false, clamp, deviceValue, nan, 0.1f, true, 0.0f},
      {"RelativeRawHistoryStepNaN", false, raw, deltaValue, nan, 0.1f, true, 0.0f},
      {"RelativePositionNaN", false, none, absoluteValue, nan, 0.1f, true, 0.0f},
      {"PublicNaN", true, clamp, publicValue, nan, 0.1f, true, 0.0f},
      // A step of 0 x infinity is not a number either.
      {"InfiniteStepTimesNoFactor", false, clamp, deltaValue, inf, 0.0f, true, 0.0f},
      {"AbsoluteInfinityClamped", true, clamp, deviceValue, inf, 0.1f, false, 1.0f},
      {"AbsoluteMinusInfinityClamped", true, clamp, deviceValue, -inf, 0.1f, false, -1.0f},
      {"RelativeInfiniteStepClamped", false, clamp, deltaValue, inf, 0.1f, false, 1.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvTestDevice device(1, 0, 0);
    device.setAxisAccessMode(0, OvFoundation::eAccessWrite);
    OvDeviceAxisChannel& axis = device.editAxis(0);
    axis.setAbsolute(row.absolute);
    axis.setClampMode(row.mode);
    axis.setStepFactor(row.stepFactor);
    device.setAxisAbsoluteValue(0, 0.5f);
    const float value = axis.getValue();
    const float previous = axis.getPreviousValue();
    const float delta = axis.getDeltaValue();
    row.write(device, row.input);
    if (row.kept) {
      EXPECT_EQ(axis.getValue(), value);
      EXPECT_EQ(axis.getPreviousValue(), previous);
      EXPECT_EQ(axis.getDeltaValue(), delta);
    } else {
      EXPECT_EQ(axis.getPreviousValue(), row.expectedPrevious);
      EXPECT_FALSE(std::isnan(axis.getValue()));
    }
  }

  // Unclamped and relative, an axis driven to infinity stays there: a second infinite step
  // would make infinity minus infinity, and is refused.
  OvTestDevice device(1, 0, 0);
  OvDeviceAxisChannel& axis = device.editAxis(0);
  axis.setClampMode(none);
  device.setAxisDeltaValue(0, inf);
  EXPECT_EQ(axis.getPreviousValue(), inf);
  device.setAxisDeltaValue(0, inf);
  EXPECT_EQ(axis.getPreviousValue(), inf);
  EXPECT_FALSE(std::isnan(axis.getValue()));
  EXPECT_FALSE(std::isnan(axis.getDeltaValue()));

  // An orientation keeps its value against a rotation that is not finite, absolute or not.
  OvTestDevice turning(0, 0, 1);
  const OvQuat<float> quarter(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
  for (bool absolute : {false, true}) {
    SCOPED_TRACE(absolute ? "absolute" : "relative");
    turning.editOrientation(0).setAbsolute(absolute);
    turning.setOrientationValue(0, quarter);
    for (const OvQuat<float>& bad : {OvQuat<float>(nan, 0.0f, 0.0f, 1.0f), OvQuat<float>(0.0f, 0.0f, inf, 1.0f)}) {
      turning.setOrientationValue(0, bad);
      const OvQuat<float>& read = turning.getOrientation(0).getValue();
      EXPECT_EQ(read.z, quarter.z);
      EXPECT_EQ(read.w, quarter.w);
    }
  }
}

TEST(OvDeviceChannelTest, ThePublicSettersFollowTheAccessMode)
{
  OvTestDevice device(1, 1, 1);
  OvDeviceAxisChannel& axis = device.editAxis(0);
  axis.setAbsolute(true);
  axis.setValue(0.5f);
  EXPECT_EQ(axis.getValue(), 0.0f);
  device.setAxisValue(0, 0.5f);
  EXPECT_EQ(axis.getValue(), 0.5f);
  device.setAxisAccessMode(0, OvFoundation::eAccessWrite);
  axis.setValue(0.25f);
  EXPECT_EQ(axis.getValue(), 0.25f);

  OvDeviceButtonChannel& button = device.editButton(0);
  button.setValue(1);
  EXPECT_EQ(button.getValue(), 0);
  device.setButtonValue(0, 1);
  device.setButtonValue(0, 0);
  EXPECT_EQ(button.getValue(), 0);
  EXPECT_EQ(button.getPreviousValue(), 1);
  device.setButtonAccessMode(0, OvFoundation::eAccessReadWrite);
  button.setValue(3);
  EXPECT_EQ(button.getValue(), 3);
  EXPECT_EQ(button.getPreviousValue(), 1);

  OvDeviceOrientationChannel& orientation = device.editOrientation(0);
  const OvQuat<float> quarter(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
  orientation.setValue(quarter);
  EXPECT_EQ(orientation.getValue().w, 1.0f);
}

TEST(OvDeviceChannelTest, RelativeOrientationsAccumulate)
{
  OvTestDevice device(0, 0, 1);
  const OvQuat<float> quarter(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
  device.setOrientationValue(0, quarter);
  device.setOrientationValue(0, quarter);
  const OvDeviceOrientationChannel& orientation = device.getOrientation(0);
  EXPECT_FLOAT_EQ(orientation.getValue().z, quarter.z);
  device.editOrientation(0).setAbsolute(true);
  // Half a turn about z.
  EXPECT_NEAR(orientation.getValue().z, 1.0f, 1e-6);
  EXPECT_NEAR(orientation.getValue().w, 0.0f, 1e-6);
}

TEST(OvDeviceTest, EnablingTheDeviceSetsEveryChannel)
{
  OvTestDevice device(2, 2, 1);
  EXPECT_EQ(device.getName(), "Unnamed");
  EXPECT_EQ(device.getAxis(1).getDevice(), &device);
  device.editButton(1).disable();
  device.disable();
  EXPECT_FALSE(device.getAxis(0).isEnabled());
  device.enable();
  for (unsigned i = 0; i < 2; ++i) {
    EXPECT_TRUE(device.getAxis(i).isEnabled());
    EXPECT_TRUE(device.getButton(i).isEnabled());
  }
  EXPECT_TRUE(device.getOrientation(0).isEnabled());

  // A copy owns copies of the channels.
  device.setAxisName(0, "X");
  OvTestDevice copy(device);
  EXPECT_EQ(copy.getAxis(0).getName(), "X");
  EXPECT_EQ(copy.getAxis(0).getDevice(), &copy);
  OvDeviceAxisChannel loose(device.getAxis(0));
  EXPECT_EQ(loose.getDevice(), nullptr);
}

class OvWindowDevice : public OvBoundDevice
{
public:
  void update() override {}
  void windowBindingChanged() override { ++mChanges; }
  void* window() const { return getWindowId(); }
  int mChanges = 0;
};

TEST(OvDeviceTest, BindingTheSameWindowAgainChangesNothing)
{
  OvWindowDevice device;
  int window = 0;
  device.bindToWindow(&window);
  device.bindToWindow(&window);
  EXPECT_EQ(device.mChanges, 1);
  EXPECT_EQ(device.window(), &window);
  device.bindToWindow(nullptr);
  EXPECT_EQ(device.mChanges, 2);
}

// A channel index past the count of its kind is the caller's mistake (an input tool's or the
// driver's): the accessors and the driver's setters assert.
TEST(OvDeviceDeathTest, ChannelIndicesPastTheirCountAssert)
{
  OV_SKIP_WITHOUT_ASSERTIONS();
  Testing::OvTestDevice device(1, 1, 1);
  Testing::OvTestDevice* d = &device;
  OvFoundation::expectAssertionFailures({
      {"getAxis", [d] { d->getAxis(1); }, "OvDevice::getAxis: the index must be below the count"},
      {"editAxis", [d] { d->editAxis(1); }, "OvDevice::editAxis: the index must be below the count"},
      {"getButton", [d] { d->getButton(1); }, "OvDevice::getButton: the index must be below the count"},
      {"editButton", [d] { d->editButton(1); }, "OvDevice::editButton: the index must be below the count"},
      {"getOrientation", [d] { d->getOrientation(1); }, "OvDevice::getOrientation: the index must be below the count"},
      {"editOrientation", [d] { d->editOrientation(1); },
       "OvDevice::editOrientation: the index must be below the count"},
      {"setAxisValue", [d] { d->setAxisValue(1, 0.5f); }, "OvDevice::editAxis: the index must be below the count"},
      {"setButtonValue", [d] { d->setButtonValue(1, 1); }, "OvDevice::editButton: the index must be below the count"},
      {"setOrientationName", [d] { d->setOrientationName(1, "turn"); },
       "OvDevice::editOrientation: the index must be below the count"},
  });
  EXPECT_EQ(device.getNbAxis(), 1u);
}

} // namespace
