/*
 * Feeds literal text to the parsers of process and processor statistics, so the results do not
 * depend on the running system. Each test walks a table that pairs a text with the expected
 * verdict and outputs. The outputs are checked after a refusal too: the field list must come back
 * empty, the number untouched and both tick counts zero.
 */
#include "PlatformLayer/Src/OvProcStat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace OvFoundation {
namespace Platform {
namespace ProcStat {
namespace {

struct OvSplitCase
{
  const char* mName;
  std::string mLine;
  bool mAccepted;
  std::vector<std::string> mFields;
};

TEST(OvProcStatTest, AStatLineSplitsAfterTheLastParenthesisOfTheCommandName)
{
  // A command name may itself hold blanks, parentheses and newlines, so only the last closing
  // parenthesis ends it: "7 (a (b) c) R 3" gives "R" and "3". A line with no field after the name
  // is refused.
  const std::vector<OvSplitCase> cases = {
      {"plain", "42 (sh) S 1 42 42 0\n", true, {"S", "1", "42", "42", "0"}},
      {"name with blanks and parentheses", "7 (a (b) c) R 3\n", true, {"R", "3"}},
      {"name with a closing parenthesis and a newline", "7 (x)\n) Z 1", true, {"Z", "1"}},
      {"runs of blanks and no final newline", "1 (init)   S  0", true, {"S", "0"}},
      {"nothing after the name", "9 (idle)\n", false, {}},
      {"no closing parenthesis", "9 (idle S 1 2", false, {}},
      {"empty", "", false, {}},
      {"only a parenthesis", ")", false, {}},
  };
  for (const OvSplitCase& c : cases) {
    SCOPED_TRACE(c.mName);
    // The old entry must be gone after the call, even when the line is refused.
    std::vector<std::string> fields = {"left over"};
    EXPECT_EQ(splitStatFields(c.mLine, fields), c.mAccepted);
    EXPECT_EQ(fields, c.mFields);
  }
}

TEST(OvProcStatTest, ANumberIsDigitsOnlyWithinSixtyFourBits)
{
  // The largest value is 2^64 - 1; one more would wrap to 0 if the overflow went unnoticed.
  // Refused rows expect 7, the value set before the call.
  const struct
  {
    const char* mName;
    const char* mText;
    bool mAccepted;
    uint64_t mValue;
  } cases[] = {
      {"zero", "0", true, 0},
      {"largest", "18446744073709551615", true, UINT64_MAX},
      {"one past the largest", "18446744073709551616", false, 7},
      {"far too long", "99999999999999999999999", false, 7},
      {"empty", "", false, 7},
      {"sign", "-1", false, 7},
      {"blank", " 1", false, 7},
      {"trailing letter", "12a", false, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    uint64_t value = 7;
    EXPECT_EQ(parseUnsigned(c.mText, value), c.mAccepted);
    EXPECT_EQ(value, c.mValue);
  }
}

TEST(OvProcStatTest, TheCpuLineGivesUserAndKernelTicks)
{
  // User ticks are the sum of the first two fields, kernel ticks that of the third to the seventh:
  // "cpu 10 20 30 40" gives 30 and 70. In the ten-field row the last three, 8, 9 and 10, are left
  // out. Fewer than four leading numbers are refused.
  const struct
  {
    const char* mName;
    const char* mText;
    bool mAccepted;
    uint64_t mUser;
    uint64_t mKernel;
  } cases[] = {
      {"ten fields", "cpu  1 2 3 4 5 6 7 8 9 10\ncpu0 1 1 1 1\n", true, 3, 3 + 4 + 5 + 6 + 7},
      {"four fields of an old kernel", "cpu 10 20 30 40\n", true, 30, 70},
      {"five fields, no newline", "cpu 1 1 1 1 1", true, 2, 3},
      {"a later field that is no number ends the line", "cpu 1 1 1 1 x 5\n", true, 2, 2},
      {"three fields", "cpu 1 2 3\n", false, 0, 0},
      {"a first field that is no number", "cpu x 2 3 4\n", false, 0, 0},
      {"another first line", "intr 1 2 3 4\ncpu 1 2 3 4\n", false, 0, 0},
      {"a processor line", "cpu0 1 2 3 4\n", false, 0, 0},
      {"empty", "", false, 0, 0},
      {"only the key", "cpu ", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    uint64_t user = 0, kernel = 0;
    EXPECT_EQ(parseSystemTimes(c.mText, user, kernel), c.mAccepted);
    EXPECT_EQ(user, c.mUser);
    EXPECT_EQ(kernel, c.mKernel);
  }
}

} // namespace
} // namespace ProcStat
} // namespace Platform
} // namespace OvFoundation
