/*
 * Exercises the profiler's life cycle, its timed and hand-set entries, and the tab-separated
 * report it writes when it shuts down. The profiler is one shared object that exists between
 * initializeClass and finalizeClass, so settings and entries must be handled before the shutdown
 * and the report read after it. Tests that look at the report go through finishWithReport, which
 * shuts the profiler down early, and then compare the text of time_log.txt in the test's own
 * folder.
 */
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "SystemPackage/OvTimeProfiler.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using namespace OvFoundation;

namespace {

// Each test gets a fresh profiler and an empty folder for its report.
class OvTimeProfilerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp overwrites the six X characters in place with a unique ending, so it needs this
    // writable string and not a literal.
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/OvTimeProfilerTest.XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mFolder = pattern;
    // OvObject comes first because its type is the parent of the profiler's type; TearDown goes in
    // the opposite order.
    OvObject::initializeClass();
    OvTimeProfiler::initializeClass();
  }
  void TearDown() override
  {
    // A test may have shut the profiler down already, so this call relies on a repeated
    // finalizeClass being harmless.
    OvTimeProfiler::finalizeClass();
    OvObject::finalizeClass();
    std::filesystem::remove_all(mFolder);
  }

  // Shuts the profiler down with the report pointed at the test folder.
  void finishWithReport(bool enabled)
  {
    OvTimeProfiler::get().setOutputFile(OvURL(mFolder + "/", OvURL::eLocalPath));
    OvTimeProfiler::get().setReportEnabled(enabled);
    OvTimeProfiler::finalizeClass();
  }

  std::filesystem::path reportPath() const { return std::filesystem::path(mFolder) / "time_log.txt"; }

  std::string readReport() const
  {
    // A file that is missing or cannot be opened gives an empty string, which no expected report
    // equals, as each has at least the header.
    std::ifstream in(reportPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string mFolder;
};

// The n-th line of a report (0 is the header).
std::string lineOf(const std::string& text, unsigned n)
{
  std::istringstream in(text);
  std::string line;
  for (unsigned i = 0; i <= n && std::getline(in, line); ++i) {
  }
  return line;
}

} // namespace

TEST_F(OvTimeProfilerTest, TypeAndSingleton)
{
  const OvType& type = OvTimeProfiler::getType();
  EXPECT_EQ(type.getName(), "OvTimeProfiler");
  EXPECT_EQ(type.getParent(), &OvObject::getType());
  EXPECT_EQ(type.getObjectFactoryMethod(), nullptr);
  EXPECT_EQ(OvType::getType("OvTimeProfiler"), &type);

  OvTimeProfiler& profiler = OvTimeProfiler::get();
  EXPECT_EQ(&profiler.getObjectType(), &type);
  EXPECT_EQ(OvTimeProfiler::cast(&profiler), &profiler);
  EXPECT_EQ(OvTimeProfiler::cast(nullptr), nullptr);
  EXPECT_EQ(profiler.getNumberOfProfileEntry(), 16u);
  EXPECT_FALSE(profiler.isReportEnabled());
  EXPECT_EQ(profiler.getOutputFile().getLocalPath(), std::filesystem::current_path().string() + "/");

  OvTimeProfiler::initializeClass();
  EXPECT_EQ(&OvTimeProfiler::get(), &profiler) << "a second initializeClass does nothing";
  OvTimeProfiler::finalizeClass();
  EXPECT_EQ(OvTimeProfiler::msSingleton, nullptr);
  EXPECT_EQ(OvTimeProfiler::msType, nullptr);
  EXPECT_EQ(OvType::getType("OvTimeProfiler"), nullptr);
}

TEST_F(OvTimeProfilerTest, NoReportUnlessEnabled)
{
  OvTimeProfiler::get().startEntry(0);
  OvTimeProfiler::get().stopEntry(0);
  finishWithReport(false);
  EXPECT_FALSE(std::filesystem::exists(reportPath()));
}

TEST_F(OvTimeProfilerTest, DefaultReportListsSixteenUnmeasuredEntries)
{
  finishWithReport(true);
  std::string expected = "Name\tValue\tTotalTime\tMeanTime\n";
  for (int i = 0; i < 16; ++i)
    expected += "Entry" + std::to_string(i) + "\t0.000000\t0.000000\t0.000000\n";
  EXPECT_EQ(readReport(), expected);
}

TEST_F(OvTimeProfilerTest, MeasuredEntriesShowCountTotalAndMean)
{
  OvTimeProfiler& profiler = OvTimeProfiler::get();
  profiler.setNumberOfProfileEntry(3);
  profiler.setEntryName(0, "draw");
  // Two rounds of at least 1 ms each give a count of 2 and a total of at least 2000, as times are
  // in microseconds.
  for (int round = 0; round < 2; ++round) {
    profiler.startEntry(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    profiler.stopEntry(0);
  }
  profiler.setEntryValue(1, 2.5);
  profiler.increaseEntryValue(1, 0.25);
  // Never started: neither time nor count.
  profiler.stopEntry(2);
  // Past the last entry: ignored.
  profiler.startEntry(3);
  profiler.stopEntry(3);
  profiler.setEntryName(7, "none");

  const OvTimeProfiler::OvProfileEntry* draw = profiler.getEntry(0);
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->value, 2.0);
  EXPECT_GE(draw->totalTime, 2000u);
  // Copied now because finishWithReport ends the profiler, after which the entry pointer must not
  // be used.
  const uint64_t total = draw->totalTime;
  // An entry without a measurement keeps the unset mark, yet the report prints its time as
  // 0.000000.
  EXPECT_EQ(profiler.getEntry(2)->totalTime, OvTimer::cUnset);
  EXPECT_EQ(profiler.getEntry(3), nullptr);

  finishWithReport(true);
  const std::string report = readReport();
  char expectedDraw[128];
  // The mean is the total divided by the count: a total of 2300 over two rounds prints as
  // 2300.000000 and 1150.000000.
  std::snprintf(expectedDraw, sizeof(expectedDraw), "draw\t2.000000\t%.6f\t%.6f", double(total), double(total) / 2.0);
  EXPECT_EQ(lineOf(report, 1), expectedDraw);
  EXPECT_EQ(lineOf(report, 2), "Entry1\t2.750000\t0.000000\t0.000000");
  EXPECT_EQ(lineOf(report, 3), "Entry2\t0.000000\t0.000000\t0.000000");
  EXPECT_EQ(lineOf(report, 4), "");
}

TEST_F(OvTimeProfilerTest, ExistingReportIsReplacedAndUnwritableFolderIsSilent)
{
  {
    std::ofstream old(reportPath());
    old << "old contents that are longer than the new report would ever be at its start\n";
  }
  // With no entries the new report is the header alone, so any of the longer old text left in the
  // file would show.
  OvTimeProfiler::get().setNumberOfProfileEntry(0);
  finishWithReport(true);
  EXPECT_EQ(readReport(), "Name\tValue\tTotalTime\tMeanTime\n");

  OvTimeProfiler::initializeClass();
  OvTimeProfiler::get().setOutputFile(OvURL(mFolder + "/missing/", OvURL::eLocalPath));
  OvTimeProfiler::get().setReportEnabled(true);
  OvTimeProfiler::finalizeClass();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mFolder) / "missing"));
}
