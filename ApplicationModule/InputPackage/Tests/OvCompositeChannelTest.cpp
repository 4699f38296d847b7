#include "InputPackage/OvCompositeAxisChannel.h"
#include "InputPackage/OvCompositeButtonChannel.h"
#include "InputPackage/OvCompositeOrientationChannel.h"
#include "InputPackage/Tests/OvTestDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace OvApplication;
using OvApplication::Testing::OvTestDevice;
using OvFoundation::OvQuat;

namespace {

TEST(OvCompositeAxisTest, AConstantAddsUntilTheClampThenReportsNoChange)
{
  OvCompositeAxisChannel axis;
  EXPECT_TRUE(axis.isEnabled());
  EXPECT_EQ(axis.getAccessMode(), OvFoundation::eAccessRead);
  axis.setAbsolute(true);
  axis.insertConstant(OvCompositeAxisChannel::eAdd, 0.5f, -1);
  const float expected[] = {0.5f, 1.0f};
  for (float value : expected) {
    EXPECT_TRUE(axis.update());
    EXPECT_EQ(axis.getValue(), value);
  }
  EXPECT_FALSE(axis.update());
  EXPECT_EQ(axis.getValue(), 1.0f);
}

TEST(OvCompositeAxisTest, NormalizedOperationsMapOntoTheRange)
{
  struct Row
  {
    const char* name;
    unsigned operation;
    float constant, start, expected;
  };
  const Row rows[] = {
      // 0.5 is the middle of [-1, 1]: adds 0.
      {"NormalizedAdd", OvCompositeAxisChannel::eAdd | OvCompositeAxisChannel::eNormalized, 0.5f, 0.25f, 0.25f},
      {"NormalizedSet", OvCompositeAxisChannel::eSet | OvCompositeAxisChannel::eNormalized, 0.75f, 0.0f, 0.5f},
      {"Multiply", OvCompositeAxisChannel::eMultiply, -2.0f, 0.25f, -0.5f},
      {"Subtract", OvCompositeAxisChannel::eSubtract, 0.5f, 0.25f, -0.25f},
      {"Unknown", 3, 0.5f, 0.25f, 0.25f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvCompositeAxisChannel axis;
    axis.setAbsolute(true);
    axis.insertConstant(OvCompositeAxisChannel::eSet, row.start, -1);
    axis.insertConstant(row.operation, row.constant, -1);
    axis.update();
    EXPECT_FLOAT_EQ(axis.getValue(), row.expected);
  }
}

TEST(OvCompositeAxisTest, PositionsOrderTheEvaluation)
{
  OvCompositeAxisChannel axis;
  axis.setAbsolute(true);
  axis.insertConstant(OvCompositeAxisChannel::eMultiply, 0.5f, -1);
  // Placed before the multiplication: (0 + 0.5) x 0.5.
  axis.insertConstant(OvCompositeAxisChannel::eAdd, 0.5f, 0);
  axis.update();
  EXPECT_FLOAT_EQ(axis.getValue(), 0.25f);
}

TEST(OvCompositeAxisTest, MovesFromAxesAndButtons)
{
  OvTestDevice device(1, 2, 0);
  device.enable();
  OvCompositeAxisChannel speed;
  // A relative composite: forward is one button, the joystick axis adds its move.
  speed.insertMappedButton(device.getButton(0), OvCompositeChannel::eOnPress, 2.0f, OvCompositeAxisChannel::eMove, -1);
  speed.insertMappedAxis(device.getAxis(0), OvCompositeAxisChannel::eAccumulateMove, -1);
  EXPECT_FALSE(speed.update());
  device.setButtonValue(0, 1);
  EXPECT_TRUE(speed.update());
  // step 0.1 x (0.1 x 2) from 0.
  EXPECT_FLOAT_EQ(speed.getPreviousValue(), 0.02f);
  // Held: the device reports the button down again at its next tick; no further press,
  // and the axis moves nothing (delta 0).
  device.setButtonValue(0, 1);
  EXPECT_FALSE(speed.update());
  EXPECT_FLOAT_EQ(speed.getPreviousValue(), 0.02f);
  device.setButtonValue(0, 0);
  device.setButtonValue(0, 1);
  EXPECT_TRUE(speed.update());
  EXPECT_FLOAT_EQ(speed.getPreviousValue(), 0.04f);
  // A disabled source is passed over.
  device.editButton(0).disable();
  device.setButtonValue(0, 0);
  device.setButtonValue(0, 1);
  speed.update();
  EXPECT_FLOAT_EQ(speed.getPreviousValue(), 0.04f);
}

// Two relative sticks folded into one relative composite: the first moves it, the second
// adds its move, and the reported delta is the clamped move of both in input units.
TEST(OvCompositeAxisTest, AccumulatedMovesAddUpWithinTheRange)
{
  const struct
  {
    const char* name;
    float start;
    float first;
    float second;
    float position;
    float delta;
  } cases[] = {
      {"inside the range", 0.0f, 2.0f, 3.0f, 0.5f, 5.0f},
      {"against the maximum", 0.9f, 2.0f, 3.0f, 1.0f, 1.0f},
      {"back from the maximum", 0.9f, 2.0f, -3.0f, 0.7f, -2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTestDevice device(2, 0, 0);
    device.enable();
    OvCompositeAxisChannel speed;
    speed.insertMappedAxis(device.getAxis(0), OvCompositeAxisChannel::eMove, -1);
    speed.insertMappedAxis(device.getAxis(1), OvCompositeAxisChannel::eAccumulateMove, -1);
    // Brought to its start by a step of its own (relative, step factor 0.1).
    speed.insertConstant(OvCompositeAxisChannel::eMove, c.start * 10.0f, 0);
    device.setAxisDeltaValue(0, c.first);
    device.setAxisDeltaValue(1, c.second);
    EXPECT_TRUE(speed.update());
    EXPECT_NEAR(speed.getPreviousValue(), c.position, 1e-6);
    EXPECT_NEAR(speed.getValue(), c.delta, 1e-5);
  }
}

TEST(OvCompositeAxisTest, ConditionsBlockEverySource)
{
  OvTestDevice device(0, 1, 0);
  device.enable();
  OvCompositeAxisChannel axis;
  axis.setAbsolute(true);
  axis.insertCondition(device.getButton(0), OvCompositeChannel::eConditionEqual, 1);
  axis.insertConstant(OvCompositeAxisChannel::eAdd, 0.25f, -1);
  EXPECT_FALSE(axis.update());
  EXPECT_EQ(axis.getValue(), 0.0f);
  device.setButtonValue(0, 1);
  EXPECT_TRUE(axis.update());
  EXPECT_EQ(axis.getValue(), 0.25f);
  OvCompositeAxisChannel different;
  different.insertCondition(device.getButton(0), OvCompositeChannel::eConditionDifferent, 1);
  different.setAbsolute(true);
  different.insertConstant(OvCompositeAxisChannel::eSet, 0.5f, -1);
  EXPECT_FALSE(different.update());
}

TEST(OvCompositeButtonTest, MappedValuesAndSourceValues)
{
  OvTestDevice device(0, 2, 0);
  device.enable();
  OvCompositeButtonChannel button;
  EXPECT_EQ(button.getAccessMode(), OvFoundation::eAccessWrite);
  button.insertMappedButton(device.getButton(0), OvCompositeChannel::eWhilePressed, 3,
                            OvCompositeButtonChannel::eSetValue, -1);
  EXPECT_FALSE(button.update());
  device.setButtonValue(0, 1);
  EXPECT_TRUE(button.update());
  EXPECT_EQ(button.getValue(), 3);
  EXPECT_FALSE(button.update());

  // Adds while held, wrapping in 8 bits.
  OvCompositeButtonChannel adder;
  adder.insertMappedButton(device.getButton(0), OvCompositeChannel::eWhilePressed, 0, OvCompositeButtonChannel::eAdd,
                           -1);
  adder.insertConstant(OvCompositeButtonChannel::eAddValue, 254, 0);
  EXPECT_TRUE(adder.update());
  EXPECT_EQ(adder.getValue(), 255);
  EXPECT_TRUE(adder.update());
  // 255 + 254 + 1 wraps to 254.
  EXPECT_EQ(adder.getValue(), 254);
}

// Codes 1, 2, 4 and 8 fold in the source button's own value (2 here), codes 16 to 20 the
// value given when it was mapped (3); the constants fold in their value through both. Any
// other code leaves the value as the first constant set it, and 8 bits wrap.
TEST(OvCompositeButtonTest, EachOperationFoldsItsValue)
{
  const struct
  {
    const char* name;
    unsigned operation;
    unsigned char start;
    unsigned char fromButton;
    unsigned char fromConstant;
  } cases[] = {
      {"add", OvCompositeButtonChannel::eAdd, 10, 12, 15},
      {"multiply", OvCompositeButtonChannel::eMultiply, 10, 20, 50},
      {"subtract", OvCompositeButtonChannel::eSubtract, 10, 8, 5},
      {"set", OvCompositeButtonChannel::eSet, 10, 2, 5},
      {"add value", OvCompositeButtonChannel::eAddValue, 10, 13, 15},
      {"multiply value", OvCompositeButtonChannel::eMultiplyValue, 10, 30, 50},
      {"subtract value", OvCompositeButtonChannel::eSubtractValue, 10, 7, 5},
      {"set value", OvCompositeButtonChannel::eSetValue, 10, 3, 5},
      {"subtract value wraps", OvCompositeButtonChannel::eSubtractValue, 1, 254, 252},
      {"multiply value wraps", OvCompositeButtonChannel::eMultiplyValue, 100, 44, 244},
      {"unknown 3", 3, 10, 10, 10},
      {"unknown 19", 19, 10, 10, 10},
      {"unknown 32", 32, 10, 10, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTestDevice device(0, 1, 0);
    device.enable();
    device.setButtonValue(0, 2);

    OvCompositeButtonChannel fromButton;
    fromButton.insertMappedButton(device.getButton(0), OvCompositeChannel::eWhilePressed, 3, c.operation, -1);
    fromButton.insertConstant(OvCompositeButtonChannel::eSetValue, c.start, 0);
    EXPECT_EQ(fromButton.update(), c.fromButton != 0);
    EXPECT_EQ(fromButton.getValue(), c.fromButton);
    EXPECT_EQ(fromButton.getPreviousValue(), c.fromButton);

    OvCompositeButtonChannel fromConstant;
    fromConstant.insertConstant(OvCompositeButtonChannel::eSetValue, c.start, -1);
    fromConstant.insertConstant(c.operation, 5, -1);
    fromConstant.update();
    EXPECT_EQ(fromConstant.getValue(), c.fromConstant);
  }
}

// Replace and set put the source in place of what the sources before it made; a code that
// is no operation leaves it, so the turn about x from the first constant stands.
TEST(OvCompositeOrientationTest, ReplaceAndSetTakeTheSourceAndOtherCodesKeepTheWork)
{
  const float h = std::sqrt(0.5f);
  const OvQuat<float> aboutX(h, 0.0f, 0.0f, h);
  const OvQuat<float> aboutY(0.0f, h, 0.0f, h);
  const struct
  {
    const char* name;
    unsigned operation;
    OvQuat<float> expected;
  } cases[] = {
      {"replace", OvCompositeOrientationChannel::eReplace, aboutY},
      {"set", OvCompositeOrientationChannel::eSet, aboutY},
      {"unknown 3", 3, aboutX},
      {"unknown 4", 4, aboutX},
      {"unknown 16", 16, aboutX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCompositeOrientationChannel orientation;
    orientation.setAbsolute(true);
    orientation.insertConstant(OvCompositeOrientationChannel::eSet, aboutX, -1);
    orientation.insertConstant(c.operation, aboutY, -1);
    EXPECT_TRUE(orientation.update());
    const OvQuat<float> value = orientation.getValue();
    EXPECT_FLOAT_EQ(value.x, c.expected.x);
    EXPECT_FLOAT_EQ(value.y, c.expected.y);
    EXPECT_FLOAT_EQ(value.z, c.expected.z);
    EXPECT_FLOAT_EQ(value.w, c.expected.w);
  }
}

// A source that is not a number folds nothing into a composite, whatever its operation: the
// move of the sources before it stands, and no NaN reaches the readers of the composite.
TEST(OvCompositeAxisTest, ASourceThatIsNotANumberAddsNothing)
{
  const struct
  {
    const char* name;
    unsigned operation;
  } cases[] = {
      {"add", OvCompositeAxisChannel::eAdd},
      {"multiply", OvCompositeAxisChannel::eMultiply},
      {"set", OvCompositeAxisChannel::eSet},
      {"normalized set", OvCompositeAxisChannel::eSet | OvCompositeAxisChannel::eNormalized},
      {"move", OvCompositeAxisChannel::eMove},
      {"accumulated move", OvCompositeAxisChannel::eAccumulateMove},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCompositeAxisChannel axis;
    axis.insertConstant(OvCompositeAxisChannel::eMove, 2.0f, -1);
    axis.insertConstant(c.operation, std::nanf(""), -1);
    for (int update = 1; update <= 2; ++update) {
      SCOPED_TRACE(update);
      EXPECT_TRUE(axis.update());
      EXPECT_FLOAT_EQ(axis.getPreviousValue(), 0.2f * update);
      EXPECT_FLOAT_EQ(axis.getValue(), 2.0f);
    }
  }

  // An unclamped axis at infinity turns an orientation by no angle at all: it is left out.
  OvTestDevice device(1, 0, 0);
  device.enable();
  device.editAxis(0).setAbsolute(true);
  device.editAxis(0).setClampMode(OvDeviceAxisChannel::eAxisNoClamp);
  device.setAxisValue(0, INFINITY);
  const OvQuat<float> quarter(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
  for (bool absolute : {true, false}) {
    SCOPED_TRACE(absolute ? "absolute" : "relative");
    OvCompositeOrientationChannel orientation;
    orientation.setAbsolute(absolute);
    orientation.insertConstant(OvCompositeOrientationChannel::eSet, quarter, -1);
    orientation.insertMappedAxis(device.getAxis(0), OvCompositeOrientationChannel::eAroundZ,
                                 OvCompositeOrientationChannel::ePostMultiply, -1);
    EXPECT_TRUE(orientation.update());
    EXPECT_EQ(orientation.getValue().z, quarter.z);
    EXPECT_EQ(orientation.getValue().w, quarter.w);
  }
}

TEST(OvCompositeOrientationTest, AnAxisTurnsARelativeOrientationAboutZ)
{
  OvTestDevice device(1, 0, 0);
  device.enable();
  device.editAxis(0).setAbsolute(true);
  device.setAxisValue(0, 0.5f);
  OvCompositeOrientationChannel orientation;
  orientation.setAbsolute(true);
  orientation.insertMappedAxis(device.getAxis(0), OvCompositeOrientationChannel::eAroundZ,
                               OvCompositeOrientationChannel::ePostMultiply, -1);
  EXPECT_TRUE(orientation.update());
  EXPECT_NEAR(orientation.getValue().z, std::sin(0.25), 1e-6);
  EXPECT_TRUE(orientation.update());
  EXPECT_NEAR(orientation.getValue().z, std::sin(0.5), 1e-6);
  EXPECT_NEAR(orientation.getValue().w, std::cos(0.5), 1e-6);

  // A constant replaces; an unknown operation leaves the rotation.
  OvCompositeOrientationChannel fixed;
  fixed.setAbsolute(true);
  const OvQuat<float> quarter(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
  fixed.insertConstant(OvCompositeOrientationChannel::eSet, quarter, -1);
  fixed.insertConstant(7, OvQuat<float>(1.0f, 0.0f, 0.0f, 0.0f), -1);
  EXPECT_TRUE(fixed.update());
  EXPECT_FALSE(fixed.update());
  EXPECT_EQ(fixed.getValue().y, quarter.y);
}

TEST(OvCompositeOrientationTest, ARelativeCompositeTurnsByTheAxisValueAtEachUpdate)
{
  OvTestDevice device(1, 0, 0);
  device.enable();
  device.editAxis(0).setAbsolute(true);
  device.setAxisValue(0, 0.5f);
  OvCompositeOrientationChannel orientation;
  orientation.insertMappedAxis(device.getAxis(0), OvCompositeOrientationChannel::eAroundZ,
                               OvCompositeOrientationChannel::ePostMultiply, -1);
  for (int update = 1; update <= 3; ++update) {
    SCOPED_TRACE(update);
    EXPECT_TRUE(orientation.update());
    // The step stays a turn of 0.5 about z; the value has turned update x 0.5.
    EXPECT_NEAR(orientation.getValue().z, std::sin(0.25), 1e-6);
    orientation.setAbsolute(true);
    EXPECT_NEAR(orientation.getValue().z, std::sin(0.25 * update), 1e-5);
    EXPECT_NEAR(orientation.getValue().w, std::cos(0.25 * update), 1e-5);
    orientation.setAbsolute(false);
  }
}

TEST(OvCompositeOrientationTest, RotationsAboutEachAxis)
{
  const double angle = 1.0;
  const OvQuat<float> y = OvCompositeOrientationChannel::rotationAbout(OvCompositeOrientationChannel::eAroundY, angle);
  const OvQuat<float> x = OvCompositeOrientationChannel::rotationAbout(OvCompositeOrientationChannel::eAroundX, angle);
  const OvQuat<float> other = OvCompositeOrientationChannel::rotationAbout(
      static_cast<OvCompositeOrientationChannel::OvOrientationComponent>(5), angle);
  EXPECT_FLOAT_EQ(y.y, static_cast<float>(std::sin(0.5)));
  EXPECT_FLOAT_EQ(x.x, static_cast<float>(std::sin(0.5)));
  EXPECT_EQ(other.w, 1.0f);
}

// A button pressed, held, released and left up: each action fires on its own phases, on
// the axis and on the button composite alike.
TEST(OvCompositeChannelTest, ButtonActionsFireOnTheirPhases)
{
  const unsigned char writes[] = {0, 1, 1, 0, 0};
  const struct
  {
    const char* name;
    OvCompositeChannel::OvButtonAction action;
    bool fires[5];
  } cases[] = {
      {"while pressed", OvCompositeChannel::eWhilePressed, {false, true, true, false, false}},
      {"while released", OvCompositeChannel::eWhileReleased, {true, false, false, true, true}},
      {"on press", OvCompositeChannel::eOnPress, {false, true, false, false, false}},
      {"on release", OvCompositeChannel::eOnRelease, {false, false, false, true, false}},
      {"unknown", static_cast<OvCompositeChannel::OvButtonAction>(4), {false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTestDevice device(0, 1, 0);
    device.enable();
    OvCompositeAxisChannel axis;
    axis.setAbsolute(true);
    axis.setMaximum(10.0f);
    axis.insertMappedButton(device.getButton(0), c.action, 1.0f, OvCompositeAxisChannel::eAdd, -1);
    OvCompositeButtonChannel counter;
    counter.insertMappedButton(device.getButton(0), c.action, 1, OvCompositeButtonChannel::eAddValue, -1);
    int fired = 0;
    for (int phase = 0; phase < 5; ++phase) {
      SCOPED_TRACE(phase);
      device.setButtonValue(0, writes[phase]);
      fired += c.fires[phase] ? 1 : 0;
      EXPECT_EQ(axis.update(), c.fires[phase]);
      EXPECT_EQ(counter.update(), c.fires[phase]);
      // Each firing adds the step factor times the mapped value.
      EXPECT_NEAR(axis.getValue(), 0.1f * fired, 1e-6);
      EXPECT_EQ(counter.getValue(), fired);
    }
  }
}

// A quarter turn about x, then a quarter turn about y from a constant, a mapped button and
// a mapped orientation: multiplying before or after gives the two different products.
TEST(OvCompositeOrientationTest, PreAndPostMultiplyComposeInTheirOrder)
{
  const float s = std::sqrt(0.5f);
  const OvQuat<float> aboutX(s, 0.0f, 0.0f, s);
  const OvQuat<float> aboutY(0.0f, s, 0.0f, s);
  enum Source
  {
    eConstant,
    eButton,
    eOrientation,
    eRelativeOrientation
  };
  const struct
  {
    const char* name;
    Source source;
    OvCompositeOrientationChannel::OvOperation operation;
    float z;
  } cases[] = {
      {"constant before", eConstant, OvCompositeOrientationChannel::ePreMultiply, -0.5f},
      {"constant after", eConstant, OvCompositeOrientationChannel::ePostMultiply, 0.5f},
      {"button before", eButton, OvCompositeOrientationChannel::ePreMultiply, -0.5f},
      {"button after", eButton, OvCompositeOrientationChannel::ePostMultiply, 0.5f},
      {"orientation before", eOrientation, OvCompositeOrientationChannel::ePreMultiply, -0.5f},
      {"orientation after", eOrientation, OvCompositeOrientationChannel::ePostMultiply, 0.5f},
      {"relative orientation's step after", eRelativeOrientation, OvCompositeOrientationChannel::ePostMultiply, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTestDevice device(0, 1, 1);
    device.enable();
    device.setButtonValue(0, 1);
    device.editOrientation(0).setAbsolute(c.source == eOrientation);
    // A relative orientation has turned once before: its value is past its step.
    if (c.source == eRelativeOrientation)
      device.setOrientationValue(0, aboutX);
    device.setOrientationValue(0, aboutY);
    OvCompositeOrientationChannel orientation;
    orientation.setAbsolute(true);
    orientation.insertConstant(OvCompositeOrientationChannel::eSet, aboutX, -1);
    switch (c.source) {
    case eConstant:
      orientation.insertConstant(c.operation, aboutY, -1);
      break;
    case eButton:
      orientation.insertMappedButton(device.getButton(0), OvCompositeChannel::eWhilePressed, float(M_PI / 2),
                                     OvCompositeOrientationChannel::eAroundY, c.operation, -1);
      break;
    default:
      orientation.insertMappedOrientation(device.getOrientation(0), c.operation, -1);
      break;
    }
    EXPECT_TRUE(orientation.update());
    const OvQuat<float> value = orientation.getValue();
    EXPECT_NEAR(value.x, 0.5f, 1e-6);
    EXPECT_NEAR(value.y, 0.5f, 1e-6);
    EXPECT_NEAR(value.z, c.z, 1e-6);
    EXPECT_NEAR(value.w, 0.5f, 1e-6);
  }
}

// A device that makes its channels anew moves them: the composites read the new channels of
// their indices, skip the sources whose index went, and a condition whose button went holds
// no more.
TEST(OvCompositeChannelTest, CompositesFollowTheChannelsTheirDeviceMakesAnew)
{
  for (bool counted : {true, false}) {
    SCOPED_TRACE(counted ? "counted device" : "device nobody counts");
    OvTestDevice* device = new OvTestDevice(2, 2, 1);
    if (counted)
      device->addReference();
    device->enable();
    device->editAxis(1).setAbsolute(true);
    device->editOrientation(0).setAbsolute(true);
    OvCompositeAxisChannel axis;
    axis.setAbsolute(true);
    axis.insertMappedAxis(device->getAxis(1), OvCompositeAxisChannel::eSet, -1);
    axis.insertMappedButton(device->getButton(1), OvCompositeChannel::eWhilePressed, 2.0f, OvCompositeAxisChannel::eAdd,
                            -1);
    axis.insertCondition(device->getButton(0), OvCompositeChannel::eConditionEqual, 0);
    OvCompositeButtonChannel button;
    button.insertMappedButton(device->getButton(1), OvCompositeChannel::eWhilePressed, 3,
                              OvCompositeButtonChannel::eSetValue, -1);
    OvCompositeOrientationChannel orientation;
    orientation.setAbsolute(true);
    orientation.insertMappedOrientation(device->getOrientation(0), OvCompositeOrientationChannel::eSet, -1);
    const OvCompositeAxisChannel copy(axis);

    // More channels: every old one moved to a new place.
    device->setNbChannels(4, 3, 2);
    device->enable();
    device->setAxisValue(1, 0.5f);
    device->setButtonValue(1, 1);
    const OvQuat<float> quarter(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    device->setOrientationValue(0, quarter);
    EXPECT_TRUE(axis.update());
    // 0.5, then the button's 0.1 x 2.
    EXPECT_FLOAT_EQ(axis.getValue(), 0.7f);
    EXPECT_TRUE(button.update());
    EXPECT_EQ(button.getValue(), 3);
    EXPECT_TRUE(orientation.update());
    EXPECT_EQ(orientation.getValue().z, quarter.z);
    OvCompositeAxisChannel copied(copy);
    EXPECT_TRUE(copied.update());
    EXPECT_FLOAT_EQ(copied.getValue(), 0.7f);

    // Fewer: the mapped axis and button and the orientation went; the condition's button stays.
    device->setNbChannels(1, 1, 0);
    EXPECT_FALSE(axis.update());
    EXPECT_FLOAT_EQ(axis.getValue(), 0.7f);
    EXPECT_FALSE(button.update());
    EXPECT_FALSE(orientation.update());
    device->setButtonValue(0, 1);
    axis.insertConstant(OvCompositeAxisChannel::eSet, -0.5f, -1);
    EXPECT_FALSE(axis.update());
    device->setButtonValue(0, 0);
    EXPECT_TRUE(axis.update());
    EXPECT_FLOAT_EQ(axis.getValue(), -0.5f);

    // None: a condition on a button that went does not hold.
    device->setNbChannels(0, 0, 0);
    axis.insertConstant(OvCompositeAxisChannel::eSet, 0.25f, -1);
    EXPECT_FALSE(axis.update());
    EXPECT_FLOAT_EQ(axis.getValue(), -0.5f);
    if (counted)
      device->removeReference();
    else
      device->destroy();
  }
}

// The sources' devices stay alive while a composite maps them.
TEST(OvCompositeChannelTest, CompositesHoldTheirSourcesDevices)
{
  int deletions = 0;
  OvTestDevice* device = new OvTestDevice(1, 1, 1, &deletions);
  device->enable();
  device->addReference();
  {
    OvCompositeAxisChannel axis;
    axis.insertMappedAxis(device->getAxis(0), OvCompositeAxisChannel::eSet, -1);
    axis.insertCondition(device->getButton(0), OvCompositeChannel::eConditionEqual, 0);
    EXPECT_EQ(device->getNbReferences(), 3u);
    OvCompositeAxisChannel copy(axis);
    EXPECT_EQ(device->getNbReferences(), 5u);
    // The owner lets go: the composites keep reading a live device.
    device->removeReference();
    EXPECT_EQ(deletions, 0);
    copy.update();
  }
  EXPECT_EQ(deletions, 1);

  // A device nobody counts is not counted by the composite either.
  OvTestDevice local(1, 0, 0, &deletions);
  {
    OvCompositeAxisChannel axis;
    axis.insertMappedAxis(local.getAxis(0), OvCompositeAxisChannel::eSet, -1);
    EXPECT_EQ(local.getNbReferences(), 0u);
  }
  EXPECT_EQ(deletions, 1);
}

// A device that ends while composites map it, whatever its references (destroyed while
// counted, or deleted by the maker of a device nobody counts), is forgotten by them and by
// their copies: its sources are skipped, a condition on its button no longer holds, and the
// composites end later without reaching it. The other device's sources go on.
TEST(OvCompositeChannelTest, CompositesForgetADeviceThatEnds)
{
  for (bool counted : {true, false}) {
    SCOPED_TRACE(counted ? "destroyed while counted" : "deleted by its maker, nobody counting");
    int deletions = 0;
    OvTestDevice* ending = new OvTestDevice(1, 2, 1, &deletions);
    OvTestDevice* staying = new OvTestDevice(1, 1, 0, &deletions);
    staying->addReference();
    if (counted)
      ending->addReference();
    for (OvTestDevice* device : {ending, staying}) {
      device->enable();
      device->editAxis(0).setAbsolute(true);
      device->setAxisValue(0, 0.25f);
      device->setButtonValue(0, 1);
    }
    ending->editOrientation(0).setAbsolute(true);
    const OvQuat<float> quarter(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    ending->setOrientationValue(0, quarter);

    {
      OvCompositeAxisChannel sum;
      sum.setAbsolute(true);
      sum.insertConstant(OvCompositeAxisChannel::eSet, 0.0f, -1);
      sum.insertMappedAxis(ending->getAxis(0), OvCompositeAxisChannel::eAdd, -1);
      sum.insertMappedAxis(staying->getAxis(0), OvCompositeAxisChannel::eAdd, -1);
      sum.insertMappedButton(ending->getButton(0), OvCompositeChannel::eWhilePressed, 2.0f,
                             OvCompositeAxisChannel::eAdd, -1);
      OvCompositeAxisChannel conditioned;
      conditioned.setAbsolute(true);
      conditioned.insertMappedAxis(staying->getAxis(0), OvCompositeAxisChannel::eSet, -1);
      conditioned.insertCondition(ending->getButton(1), OvCompositeChannel::eConditionEqual, 0);
      OvCompositeButtonChannel button;
      button.insertMappedButton(staying->getButton(0), OvCompositeChannel::eWhilePressed, 1,
                                OvCompositeButtonChannel::eAddValue, -1);
      button.insertMappedButton(ending->getButton(0), OvCompositeChannel::eWhilePressed, 4,
                                OvCompositeButtonChannel::eAddValue, -1);
      OvCompositeOrientationChannel orientation;
      orientation.setAbsolute(true);
      orientation.insertMappedOrientation(ending->getOrientation(0), OvCompositeOrientationChannel::eSet, -1);
      const OvCompositeAxisChannel copy(sum);
      OvCompositeAxisChannel assigned;
      assigned = conditioned;
      EXPECT_EQ(staying->getNbReferences(), 6u);

      EXPECT_TRUE(sum.update());
      // 0.25 + 0.25 + 0.1 x 2.
      EXPECT_FLOAT_EQ(sum.getValue(), 0.7f);
      EXPECT_TRUE(conditioned.update());
      EXPECT_TRUE(button.update());
      EXPECT_EQ(button.getValue(), 5);
      EXPECT_TRUE(orientation.update());

      if (counted)
        ending->destroy();
      else
        delete ending;
      EXPECT_EQ(deletions, 1);
      staying->setAxisValue(0, 0.5f);
      EXPECT_TRUE(sum.update());
      EXPECT_FLOAT_EQ(sum.getValue(), 0.5f);
      OvCompositeAxisChannel copied(copy);
      EXPECT_TRUE(copied.update());
      EXPECT_FLOAT_EQ(copied.getValue(), 0.5f);
      EXPECT_FALSE(conditioned.update());
      EXPECT_FLOAT_EQ(conditioned.getValue(), 0.25f);
      EXPECT_FALSE(assigned.update());
      EXPECT_TRUE(button.update());
      EXPECT_EQ(button.getValue(), 6);
      EXPECT_FALSE(orientation.update());
      EXPECT_EQ(orientation.getValue().z, quarter.z);
      // Assigning over a composite that mapped the ended device lets go of the others only.
      assigned = OvCompositeAxisChannel();
      sum = copied;
      EXPECT_EQ(staying->getNbReferences(), 6u);
      staying->removeReference();
      EXPECT_EQ(deletions, 1);
    }
    // The composites' end let go of the staying device alone.
    EXPECT_EQ(deletions, 2);
  }
}

} // namespace
