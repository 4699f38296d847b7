/*
 * Checks that a colour's component setters and a rectangle's size setters write one member each,
 * as given: negative values and values above 1 are neither clamped nor refused.
 */
#include "MathPackage/OvColor.h"
#include "MathPackage/OvRect.h"

#include <gtest/gtest.h>

namespace OvFoundation {
namespace {

TEST(OvColorSetterTest, eachSetterStoresItsComponentUncheckedAndLeavesTheOthers)
{
  struct Case
  {
    void (OvColor::*setter)(float);
    float value;
    OvColor expected;
  };
  const Case cases[] = {
      {&OvColor::setAlpha, 0.5f, OvColor(1.0f, 1.0f, 1.0f, 0.5f)},
      {&OvColor::setRed, -2.0f, OvColor(-2.0f, 1.0f, 1.0f, 1.0f)},
      {&OvColor::setRed, 7.0f, OvColor(7.0f, 1.0f, 1.0f, 1.0f)},
      {&OvColor::setGreen, 0.25f, OvColor(1.0f, 0.25f, 1.0f, 1.0f)},
      {&OvColor::setBlue, 3.0f, OvColor(1.0f, 1.0f, 3.0f, 1.0f)},
  };
  for (const Case& c : cases) {
    // The expected colours rely on a new colour being 1 in all four components, so each case
    // starts from a fresh one.
    OvColor color;
    (color.*c.setter)(c.value);
    EXPECT_EQ(color, c.expected) << c.value;
  }
}

TEST(OvColorSetterTest, rectangleWidthAndHeightSettersKeepTheOrigin)
{
  OvRect<float> rect(1.0f, 2.0f, 3.0f, 4.0f);
  rect.setWidth(-5.0f);
  rect.setHeight(6.5f);
  EXPECT_EQ(rect, OvRect<float>(1.0f, 2.0f, -5.0f, 6.5f));
}

} // namespace
} // namespace OvFoundation
