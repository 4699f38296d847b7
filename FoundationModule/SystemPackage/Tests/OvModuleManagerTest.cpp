#include "SystemPackage/OvModuleManager.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

std::vector<std::string> gCalls;

template <int N> void initModule()
{
  gCalls.push_back("init" + std::to_string(N));
}
template <int N> void finiModule()
{
  gCalls.push_back("fini" + std::to_string(N));
}

// The registry outlives a test only through Ov::finalize; each test starts from an empty one
// that holds none of the libraries' own modules.
class OvModuleManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvModuleManager::destroy();
    gCalls.clear();
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(16);
  }
  void TearDown() override
  {
    mReports.uninstall();
    OvModuleManager::destroy();
  }

  // The reports made since the last call, through the report handlers.
  std::vector<std::string> takeReports() { return mReports.take(); }

  OvFoundation::Testing::OvReportCollector mReports;

  static void add(const std::string& name, std::vector<const char*> dependencies,
                  OvModuleManager::OvModuleFunction init, OvModuleManager::OvModuleFunction fini)
  {
    OvModuleManager::get().registerModule(name, dependencies.data(), unsigned(dependencies.size()), init, fini);
  }
};

const std::vector<std::string> cCycleReport = {
    "OvModuleManager::OvModule::operator<() :\n The modules :\t- A\t- B"
    "Cannot have her dependencies satifisfied - Check the dependency or Redo the conception !"};

} // namespace

TEST_F(OvModuleManagerTest, StartsInRegistrationOrderWhenAlreadyOrdered)
{
  add("A", {}, initModule<1>, finiModule<1>);
  add("B", {"A"}, initModule<2>, finiModule<2>);
  add("C", {"B"}, initModule<3>, finiModule<3>);
  Ov::initialize();
  Ov::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "init2", "init3", "fini3", "fini2", "fini1"}));
}

TEST_F(OvModuleManagerTest, ReversedRegistrationIsOrderedByDependencies)
{
  add("C", {"B"}, initModule<3>, finiModule<3>);
  add("B", {"A"}, initModule<2>, finiModule<2>);
  add("A", {}, initModule<1>, finiModule<1>);
  Ov::initialize();
  Ov::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "init2", "init3", "fini3", "fini2", "fini1"}));
}

TEST_F(OvModuleManagerTest, CycleIsReportedAndDropped)
{
  add("A", {"B"}, initModule<1>, finiModule<1>);
  add("B", {"A"}, initModule<2>, finiModule<2>);
  add("C", {}, initModule<3>, finiModule<3>);
  OvModuleManager::get().initialize();
  EXPECT_EQ(takeReports(), cCycleReport);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init3"}));
  EXPECT_EQ(OvModuleManager::get().getModule("A"), nullptr);
  EXPECT_EQ(OvModuleManager::get().getModule("B"), nullptr);
  ASSERT_NE(OvModuleManager::get().getModule("C"), nullptr);
  OvModuleManager::get().finalize();
  EXPECT_EQ(gCalls.back(), "fini3");
}

TEST_F(OvModuleManagerTest, SelfDependencyAndItsDependentsAreDropped)
{
  add("A", {"A"}, initModule<1>, finiModule<1>);
  add("B", {"A"}, initModule<2>, finiModule<2>);
  OvModuleManager::get().initialize();
  EXPECT_EQ(takeReports(), cCycleReport);
  EXPECT_TRUE(gCalls.empty());
  OvModuleManager::get().finalize();
}

TEST_F(OvModuleManagerTest, UnknownDependencyCountsAsMetSilently)
{
  add("A", {"Nowhere/Nothing"}, initModule<1>, finiModule<1>);
  OvModuleManager::get().initialize();
  EXPECT_EQ(takeReports(), std::vector<std::string>());
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1"}));
  OvModuleManager::get().finalize();
}

TEST_F(OvModuleManagerTest, KernelModuleComesFirst)
{
  add("A", {}, initModule<1>, finiModule<1>);
  add("B", {"A"}, initModule<2>, finiModule<2>);
  add("OvKernel", {}, initModule<9>, finiModule<9>);
  OvModuleManager::get().initialize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init9", "init1", "init2"}));
  OvModuleManager::get().finalize();
}

TEST_F(OvModuleManagerTest, SecondRegistrationOfANameChangesNothing)
{
  add("A", {}, initModule<1>, finiModule<1>);
  add("A", {"X"}, initModule<2>, finiModule<2>);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule("A");
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->dependencies.empty());
  OvModuleManager::get().initialize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1"}));
  OvModuleManager::get().finalize();
}

TEST_F(OvModuleManagerTest, LateModuleStartsAtOnceAndIsFinalizedInOrder)
{
  add("A", {}, initModule<1>, finiModule<1>);
  Ov::initialize();
  add("Late", {"A"}, initModule<2>, finiModule<2>);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "init2"}));
  Ov::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "init2", "fini2", "fini1"}));
}

TEST_F(OvModuleManagerTest, ModuleRegisteredDuringStartUpIsInitialisedOnce)
{
  static auto registerLate = [] {
    gCalls.push_back("init1");
    OvModuleManager::get().registerModule("Late", nullptr, 0, initModule<2>, finiModule<2>);
  };
  add(
      "A", {}, [] { registerLate(); }, nullptr);
  OvModuleManager::get().initialize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "init2"}));
  OvModuleManager::get().finalize();
}

TEST_F(OvModuleManagerTest, UnregisterFinalizesOnlyWhileInitialized)
{
  add("A", {}, initModule<1>, finiModule<1>);
  add("B", {}, initModule<2>, finiModule<2>);
  OvModuleManager::get().unregisterModule("B");
  EXPECT_TRUE(gCalls.empty());
  OvModuleManager::get().initialize();
  OvModuleManager::get().unregisterModule("A");
  OvModuleManager::get().unregisterModule("NotThere");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "fini1"}));
  EXPECT_EQ(OvModuleManager::get().getModule("A"), nullptr);
  OvModuleManager::get().finalize();
}

TEST_F(OvModuleManagerTest, NestedInitializeFinalizesOnTheLastFinalize)
{
  add("A", {}, initModule<1>, finiModule<1>);
  Ov::initialize();
  Ov::initialize();
  Ov::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1"}));
  EXPECT_NE(OvModuleManager::get().getModule("A"), nullptr);
  Ov::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "fini1"}));
  // The registry was destroyed: a new one is empty.
  EXPECT_EQ(OvModuleManager::get().getModule("A"), nullptr);
}

TEST_F(OvModuleManagerTest, GpuInformationHookRunsAfterTheModules)
{
  add("A", {}, initModule<1>, finiModule<1>);
  gsReadGPUInformationFunc = [] { gCalls.push_back("gpu"); };
  Ov::initialize();
  gsReadGPUInformationFunc = nullptr;
  Ov::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "gpu", "fini1"}));
}

TEST_F(OvModuleManagerTest, NamesAreOrderedDependentsFirstAndUnknownLast)
{
  add("OvFoundation/OvFoundation", {}, nullptr, nullptr);
  add("OvScene/OvScene", {"OvFoundation/OvFoundation"}, nullptr, nullptr);
  std::vector<std::string> names{"OvScene/OvScene", "X", "OvFoundation/OvFoundation"};
  OvModuleManager::get().sortModulesByDependencies(names);
  EXPECT_EQ(names, (std::vector<std::string>{"OvScene/OvScene", "OvFoundation/OvFoundation", "X"}));

  std::vector<std::string> unknown{"X", "Y"};
  OvModuleManager::get().sortModulesByDependencies(unknown);
  EXPECT_EQ(unknown, (std::vector<std::string>{"Y", "X"}));
}

namespace {

// In a process of its own: the foundation starts and stops with the first Ov::initialize and
// Ov::finalize, so the modules registered after them start without it, and without its report
// handlers. Answers 0 when the cycle's report reached the standard error stream, written as
// the default handler writes it.
int startACycleAfterTheFoundationStopped()
{
  Ov::initialize();
  Ov::finalize();
  OvModuleManager::get().registerModule("A", std::vector<const char*>{"B"}.data(), 1, initModule<1>, finiModule<1>);
  OvModuleManager::get().registerModule("B", std::vector<const char*>{"A"}.data(), 1, initModule<2>, finiModule<2>);
  ::testing::internal::CaptureStderr();
  Ov::initialize();
  Ov::finalize();
  const std::string written = ::testing::internal::GetCapturedStderr();
  std::fputs(written.c_str(), stderr);
  if (!gCalls.empty())
    return 2;
  const std::string expected = "Exception : " + cCycleReport[0] + "\n";
  const bool stamped = std::regex_search(written, std::regex(R"(^\d{4}-\d{2}-\d{2}\.\d{2}:\d{2}:\d{2} )"));
  return stamped && written.size() > expected.size() &&
                 written.compare(written.size() - expected.size(), expected.size(), expected) == 0 &&
                 written.size() == expected.size() + 20
             ? 0
             : 1;
}

} // namespace

TEST(OvModuleManagerAloneTest, ACycleFoundWhileTheFoundationIsNotStartedIsStillWrittenToStandardError)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(startACycleAfterTheFoundationStopped()), ::testing::ExitedWithCode(0), "");
}
