/*
 * Compares what the crash support reports with the C library and the process itself: the local
 * time, the module and symbol behind a code address, and the user data folder. The tests pass
 * nothing to one another, but the last one changes environment variables of the whole process and
 * puts them back before it returns.
 */
#include "PlatformLayer/OvPlatformCrash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace OvFoundation {
namespace {

TEST(OvPlatformCrashTest, TheSignalSafeLocalTimeAgreesWithTheCLibrary)
{
  Platform::prepareLocalTime();
  // The clock the reading takes: std::time reads a coarser one, which can still show the
  // second before while the reading shows the next.
  const auto seconds = []() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::time_t>(now.tv_sec);
  };
  // A reading counts only if the clock shows the same second before and after it. If now is 100
  // and the clock has reached 101 by the second look, civil may belong to either, so the attempt
  // is dropped.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t now = seconds();
    const Platform::OvCivilTime civil = Platform::getLocalTimeSignalSafe();
    if (seconds() != now)
      continue;
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(civil.mYear, local.tm_year + 1900);
    EXPECT_EQ(civil.mMonth, local.tm_mon + 1);
    EXPECT_EQ(civil.mDay, local.tm_mday);
    EXPECT_EQ(civil.mHour, local.tm_hour);
    EXPECT_EQ(civil.mMinute, local.tm_min);
    EXPECT_EQ(civil.mSecond, local.tm_sec);
    return;
  }
  FAIL() << "the clock kept crossing a second";
}

TEST(OvPlatformCrashTest, AddressesAreNamedByTheirModuleAndExportedSymbol)
{
  Platform::OvAddressInfo info;
  ASSERT_TRUE(Platform::describeAddress(reinterpret_cast<const void*>(&std::abort), info));
  ASSERT_NE(info.mModulePath, nullptr);
  EXPECT_NE(std::string(info.mModulePath).find("libc"), std::string::npos) << info.mModulePath;
  ASSERT_NE(info.mSymbolName, nullptr);
  EXPECT_STREQ(info.mSymbolName, "abort");
  EXPECT_EQ(info.mSymbolAddress, reinterpret_cast<uintptr_t>(&std::abort));
  // info still holds the result for abort, so the null path expected next shows that a failed
  // lookup clears it.
  EXPECT_FALSE(Platform::describeAddress(reinterpret_cast<const void*>(uintptr_t(16)), info));
  EXPECT_EQ(info.mModulePath, nullptr);
}

TEST(OvPlatformCrashTest, TheUserDataFolderFollowsTheEnvironment)
{
  struct OvRow
  {
    const char* mName;
    const char* mAppData;
    const char* mConfig;
    const char* mHome;
    std::string mExpected;
  };
  // An empty variable counts as unset, as the second row shows; only the home folder gets
  // "/.config" appended.
  const OvRow rows[] = {
      {"application data first", "/a", "/c", "/h", "/a"},
      {"then the configuration folder", "", "/c", "/h", "/c"},
      {"then the home's", nullptr, nullptr, "/h", "/h/.config"},
      {"nothing known", nullptr, nullptr, nullptr, ""},
  };
  const char* names[] = {"APPDATA", "XDG_CONFIG_HOME", "HOME"};
  std::string saved[3];
  bool wasSet[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(names[i]);
    wasSet[i] = value != nullptr;
    // Copied, because a later setenv may invalidate the pointer from getenv; wasSet keeps an empty
    // variable apart from a missing one.
    saved[i] = wasSet[i] ? value : "";
  }
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.mName);
    const char* values[] = {row.mAppData, row.mConfig, row.mHome};
    for (int i = 0; i < 3; ++i) {
      if (values[i] != nullptr)
        setenv(names[i], values[i], 1);
      else
        unsetenv(names[i]);
    }
    // An EXPECT, not an ASSERT: a failing row must still reach the loop that restores the
    // environment.
    EXPECT_EQ(Platform::getUserDataFolder(), row.mExpected);
  }
  for (int i = 0; i < 3; ++i) {
    if (wasSet[i])
      setenv(names[i], saved[i].c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

} // namespace
} // namespace OvFoundation
