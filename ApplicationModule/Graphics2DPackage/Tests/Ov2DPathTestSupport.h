/*
 * Shared helpers for the path tests: command() builds a path command from its letter and numbers,
 * and samePath() compares two painter paths and explains the first difference.
 */
#pragma once

#include "Graphics2DPackage/Ov2DPath.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace OvApplication {
namespace Testing {

// The command of the letter (one of "MmLlHhVvCcSsQqTtAaZ") with these numbers.
inline Ov2DPathCommand command(char letter, std::initializer_list<double> numbers)
{
  // A letter's position is used as its enumerator value ('M' 0, 'L' 2, 'Z' 18), so the order must
  // match Ov2DPathCommandType.
  static const char letters[] = "MmLlHhVvCcSsQqTtAaZ";
  const char* found = std::strchr(letters, letter);
  // strchr also finds the terminating zero, hence the separate test for it. An unknown letter
  // records a failure and continues as kind 0.
  EXPECT_TRUE(found != nullptr && letter != '\0') << letter;
  Ov2DPathCommand result(static_cast<Ov2DPathCommandType>(found != nullptr ? found - letters : 0));
  for (double number : numbers)
    result.addCoordinate(number);
  return result;
}

// Element by element: the same kinds, and points within the tolerance.
inline ::testing::AssertionResult samePath(const QPainterPath& actual, const QPainterPath& expected,
                                           double tolerance = 0.0)
{
  // Equal counts make every index below valid in both paths.
  if (actual.elementCount() != expected.elementCount())
    return ::testing::AssertionFailure() << "element count " << actual.elementCount() << " instead of "
                                         << expected.elementCount();
  for (int i = 0; i < actual.elementCount(); ++i) {
    const QPainterPath::Element a = actual.elementAt(i);
    const QPainterPath::Element e = expected.elementAt(i);
    if (a.type != e.type)
      return ::testing::AssertionFailure() << "element " << i << " has kind " << a.type << " instead of " << e.type;
    // Written as a negated comparison so that a NaN coordinate fails.
    if (!(std::fabs(a.x - e.x) <= tolerance) || !(std::fabs(a.y - e.y) <= tolerance))
      return ::testing::AssertionFailure()
             << "element " << i << " is (" << a.x << ", " << a.y << ") instead of (" << e.x << ", " << e.y << ")";
  }
  return ::testing::AssertionSuccess();
}

} // namespace Testing
} // namespace OvApplication
