#include "SystemPackage/OvModuleManager.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvGoneReaderChild.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <cstdio>
#include <string>
#include <utility>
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

// The registry's line for modules A and B, whose dependencies cannot be met.
const std::string cCycleLine = "OvModuleManager::OvModule::operator<() :\n The modules :\t- A\t- B"
                               "Cannot have her dependencies satifisfied - Check the dependency or Redo the "
                               "conception !\n";

using OvFoundation::Testing::captureStandardStreams;
using OvFoundation::Testing::OvStandardStreams;

} // namespace

TEST_F(OvModuleManagerTest, StartsInRegistrationOrderWhenAlreadyOrdered)
{
  add("A", {}, initModule<1>, finiModule<1>);
  add("B", {"A"}, initModule<2>, finiModule<2>);
  add("C", {"B"}, initModule<3>, finiModule<3>);
  OvFoundation::Engine::initialize();
  OvFoundation::Engine::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "init2", "init3", "fini3", "fini2", "fini1"}));
}

TEST_F(OvModuleManagerTest, ReversedRegistrationIsOrderedByDependencies)
{
  add("C", {"B"}, initModule<3>, finiModule<3>);
  add("B", {"A"}, initModule<2>, finiModule<2>);
  add("A", {}, initModule<1>, finiModule<1>);
  OvFoundation::Engine::initialize();
  OvFoundation::Engine::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "init2", "init3", "fini3", "fini2", "fini1"}));
}

TEST_F(OvModuleManagerTest, ModulesThatCannotBeOrderedAreWrittenToStandardErrorAndDropped)
{
  struct Row
  {
    const char* name;
    std::vector<std::pair<const char*, std::vector<const char*>>> modules;
    std::string errors;
    std::vector<std::string> calls;
    std::vector<const char*> kept;
  };
  const Row rows[] = {
      {"cycle of two", {{"A", {"B"}}, {"B", {"A"}}, {"C", {}}}, cCycleLine, {"init3"}, {"C"}},
      {"module naming itself, and its dependent", {{"A", {"A"}}, {"B", {"A"}}}, cCycleLine, {}, {}},
      {"dependency on no module", {{"A", {"Nowhere/Nothing"}}}, "", {"init1"}, {"A"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvModuleManager::destroy();
    gCalls.clear();
    const OvModuleManager::OvModuleFunction inits[] = {initModule<1>, initModule<2>, initModule<3>};
    const OvModuleManager::OvModuleFunction finis[] = {finiModule<1>, finiModule<2>, finiModule<3>};
    for (std::size_t i = 0; i < row.modules.size(); ++i)
      add(row.modules[i].first, row.modules[i].second, inits[i], finis[i]);

    const OvStandardStreams started = captureStandardStreams([] { OvModuleManager::get().initialize(); });
    EXPECT_EQ(started.errors, row.errors);
    EXPECT_EQ(started.output, "");
    EXPECT_EQ(takeReports(), std::vector<std::string>()) << "the line is the only report";
    EXPECT_EQ(gCalls, row.calls);
    for (const auto& module : row.modules) {
      const bool kept = std::find_if(row.kept.begin(), row.kept.end(), [&](const char* name) {
                          return std::string(name) == module.first;
                        }) != row.kept.end();
      EXPECT_EQ(OvModuleManager::get().getModule(module.first) != nullptr, kept) << module.first;
    }

    // The dropped modules left the registry: stopping meets them no more.
    const OvStandardStreams stopped = captureStandardStreams([] { OvModuleManager::get().finalize(); });
    EXPECT_EQ(stopped.errors, "");
    EXPECT_EQ(gCalls.size(), 2 * row.calls.size());
  }
}

// Each pass takes the ready records in list order; a record waits for a later pass only
// while a dependency of it is not taken yet. The stop orders the list again, so that modules
// registered after the start stop before those they depend on.
TEST_F(OvModuleManagerTest, EachPassKeepsTheListOrderAndTheStopOrdersLateModulesAgain)
{
  struct Row
  {
    const char* name;
    std::vector<std::pair<const char*, std::vector<const char*>>> before, after;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {"ready records of one pass keep their order",
       {{"B", {"A"}}, {"C", {}}, {"A", {}}},
       {},
       {"init2", "init3", "init1", "fini1", "fini3", "fini2"}},
      {"a record ready in the same pass after its dependency",
       {{"C", {}}, {"B", {"C"}}, {"A", {"B"}}},
       {},
       {"init1", "init2", "init3", "fini3", "fini2", "fini1"}},
      {"a late module registered before the one it depends on",
       {{"A", {}}},
       {{"X", {"Y"}}, {"Y", {}}},
       {"init1", "init2", "init3", "fini2", "fini3", "fini1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvModuleManager::destroy();
    gCalls.clear();
    const OvModuleManager::OvModuleFunction inits[] = {initModule<1>, initModule<2>, initModule<3>};
    const OvModuleManager::OvModuleFunction finis[] = {finiModule<1>, finiModule<2>, finiModule<3>};
    std::size_t next = 0;
    for (const auto& module : row.before) {
      add(module.first, module.second, inits[next], finis[next]);
      ++next;
    }
    const OvStandardStreams streams = captureStandardStreams([&] {
      OvFoundation::Engine::initialize();
      for (const auto& module : row.after) {
        add(module.first, module.second, inits[next], finis[next]);
        ++next;
      }
      OvFoundation::Engine::finalize();
    });
    EXPECT_EQ(gCalls, row.calls);
    EXPECT_EQ(streams.output + streams.errors, "");
    EXPECT_EQ(takeReports(), std::vector<std::string>());
  }
}

// Destroying the registry forgets its modules without stopping them; ordering names of a
// module whose dependency is registered but not among the names needs no message.
TEST_F(OvModuleManagerTest, DestroyStopsNothingAndNamesMayLeaveDependenciesOut)
{
  add("A", {}, initModule<1>, finiModule<1>);
  add("B", {"A"}, initModule<2>, finiModule<2>);
  OvModuleManager::get().initialize();
  OvModuleManager::destroy();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "init2"}));
  EXPECT_EQ(OvModuleManager::get().getModule("A"), nullptr);

  add("A", {}, nullptr, nullptr);
  add("B", {"A"}, nullptr, nullptr);
  std::vector<std::string> names{"B"};
  const OvStandardStreams streams =
      captureStandardStreams([&] { OvModuleManager::get().sortModulesByDependencies(names); });
  EXPECT_EQ(streams.errors, "");
  EXPECT_EQ(names, std::vector<std::string>{"B"});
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
  OvFoundation::Engine::initialize();
  add("Late", {"A"}, initModule<2>, finiModule<2>);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "init2"}));
  OvFoundation::Engine::finalize();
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
  OvFoundation::Engine::initialize();
  OvFoundation::Engine::initialize();
  OvFoundation::Engine::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1"}));
  EXPECT_NE(OvModuleManager::get().getModule("A"), nullptr);
  OvFoundation::Engine::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "fini1"}));
  // The registry was destroyed: a new one is empty.
  EXPECT_EQ(OvModuleManager::get().getModule("A"), nullptr);
}

// The last Ov::finalize takes the libraries' registrations with the registry; a later start
// finds nothing to start and says so, and a module registered since starts as usual.
TEST_F(OvModuleManagerTest, AStartAfterTheLastFinalizeWithNothingRegisteredIsReported)
{
  const std::string report = "Ov::initialize() : No module is registered since the last Ov::finalize: "
                             "the libraries register their modules only while they load, so none is started.";
  struct Case
  {
    const char* name;
    bool registerAgain;
    std::vector<std::string> calls;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"nothing registered again", false, {"init1", "fini1"}, {report}},
      {"a module registered again", true, {"init1", "fini1", "init1", "fini1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gCalls.clear();
    add("A", {}, initModule<1>, finiModule<1>);
    OvFoundation::Engine::initialize();
    OvFoundation::Engine::finalize();
    EXPECT_EQ(takeReports(), std::vector<std::string>()) << "the first start is silent";
    if (c.registerAgain)
      add("A", {}, initModule<1>, finiModule<1>);
    OvFoundation::Engine::initialize();
    EXPECT_EQ(takeReports(), c.reports);
    OvFoundation::Engine::initialize();
    EXPECT_EQ(takeReports(), std::vector<std::string>()) << "a nested start reports nothing";
    OvFoundation::Engine::finalize();
    OvFoundation::Engine::finalize();
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_EQ(takeReports(), std::vector<std::string>());
  }
}

// An Ov::finalize that matches no Ov::initialize is reported and changes nothing, so the next
// start still starts the modules and its own finalize still finalises them.
TEST_F(OvModuleManagerTest, AFinalizeWithoutAStartIsReportedAndTheNextStartStillStarts)
{
  const std::string report = "Ov::finalize() : Ov::finalize without a matching Ov::initialize; nothing is finalised.";
  add("A", {}, initModule<1>, finiModule<1>);
  OvFoundation::Engine::finalize();
  OvFoundation::Engine::finalize();
  EXPECT_EQ(takeReports(), (std::vector<std::string>{report, report}));
  EXPECT_EQ(gCalls, std::vector<std::string>());
  EXPECT_NE(OvModuleManager::get().getModule("A"), nullptr) << "the registry is kept";

  OvFoundation::Engine::initialize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1"}));
  OvFoundation::Engine::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "fini1"}));
  EXPECT_EQ(takeReports(), std::vector<std::string>());
}

TEST_F(OvModuleManagerTest, GpuInformationHookRunsAfterTheModules)
{
  add("A", {}, initModule<1>, finiModule<1>);
  gsReadGPUInformationFunc = [] { gCalls.push_back("gpu"); };
  OvFoundation::Engine::initialize();
  gsReadGPUInformationFunc = nullptr;
  OvFoundation::Engine::finalize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "gpu", "fini1"}));
}

namespace {
// How the next start of the failing module ends; cleared by the throw, so the next start of
// the engine succeeds.
enum class OvThrow
{
  None,
  StandardError,
  OtherValue
};
OvThrow gNextThrow = OvThrow::None;

void failingInit()
{
  gCalls.push_back("initF");
  const OvThrow kind = std::exchange(gNextThrow, OvThrow::None);
  if (kind == OvThrow::StandardError)
    throw std::runtime_error("no device");
  if (kind == OvThrow::OtherValue)
    throw 42;
}
void failingFini()
{
  gCalls.push_back("finiF");
}
void registerLateInit()
{
  gCalls.push_back("init1");
  OvModuleManager::get().registerModule("Late", nullptr, 0, initModule<4>, finiModule<4>);
}
} // namespace

// A module whose start throws: the failure is reported, the modules started before it are
// stopped again in reverse order (it is not), the engine counts as not started, and the next
// start starts every module as a first start does.
TEST_F(OvModuleManagerTest, AModuleThatFailsToStartLeavesTheEngineStopped)
{
  auto report = [](const std::string& why) {
    return "OvModuleManager::initialize() : The module \"F\" failed to start (" + why +
           "); the modules started before it are stopped again and no module is started.";
  };
  struct Case
  {
    const char* name;
    OvThrow kind;
    bool lateRegistration;
    std::vector<std::string> failedStart;
    std::string why;
  };
  const Case cases[] = {
      {"a standard exception",
       OvThrow::StandardError,
       false,
       {"init1", "init2", "initF", "fini2", "fini1"},
       "no device"},
      {"a value of another type",
       OvThrow::OtherValue,
       false,
       {"init1", "init2", "initF", "fini2", "fini1"},
       "an exception of unknown type"},
      {"after a module registered during the start",
       OvThrow::StandardError,
       true,
       {"init1", "init4", "init2", "initF", "fini2", "fini4", "fini1"},
       "no device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvModuleManager::destroy();
    gCalls.clear();
    if (c.lateRegistration)
      add("A", {}, registerLateInit, finiModule<1>);
    else
      add("A", {}, initModule<1>, finiModule<1>);
    add("B", {"A"}, initModule<2>, finiModule<2>);
    add("F", {"B"}, failingInit, failingFini);
    add("C", {"F"}, initModule<3>, finiModule<3>);
    gsReadGPUInformationFunc = [] { gCalls.push_back("gpu"); };

    gNextThrow = c.kind;
    OvFoundation::Engine::initialize();
    EXPECT_EQ(gCalls, c.failedStart);
    EXPECT_EQ(takeReports(), std::vector<std::string>{report(c.why)});
    EXPECT_FALSE(OvModuleManager::get().isInitialized());

    // Nothing is running: a stop stops nothing and is reported as unmatched, and the registry
    // keeps every module for the next start.
    gCalls.clear();
    OvModuleManager::get().finalize();
    OvFoundation::Engine::finalize();
    EXPECT_EQ(gCalls, std::vector<std::string>());
    EXPECT_EQ(takeReports(), std::vector<std::string>{"Ov::finalize() : Ov::finalize without a matching "
                                                      "Ov::initialize; nothing is finalised."});
    for (const char* name : {"A", "B", "F", "C"})
      EXPECT_NE(OvModuleManager::get().getModule(name), nullptr) << name;

    OvFoundation::Engine::initialize();
    OvFoundation::Engine::finalize();
    gsReadGPUInformationFunc = nullptr;
    const std::vector<std::string> whole =
        c.lateRegistration
            ? std::vector<std::string>{"init1", "init2", "initF", "init3", "init4", "gpu",
                                       "fini4", "fini3", "finiF", "fini2", "fini1"}
            : std::vector<std::string>{"init1", "init2", "initF", "init3", "gpu", "fini3", "finiF", "fini2", "fini1"};
    EXPECT_EQ(gCalls, whole);
    EXPECT_EQ(takeReports(), std::vector<std::string>());
  }
}

// A module that also fails to stop while a failed start is undone is reported as well, and
// the modules before it are still stopped.
TEST_F(OvModuleManagerTest, AModuleThatFailsToStopAfterAFailedStartIsReportedAndTheOthersStillStop)
{
  add("A", {}, initModule<1>, finiModule<1>);
  add("B", {"A"}, initModule<2>, [] {
    gCalls.push_back("fini2");
    throw std::runtime_error("busy");
  });
  add("F", {"B"}, failingInit, failingFini);
  gNextThrow = OvThrow::StandardError;
  OvModuleManager::get().initialize();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"init1", "init2", "initF", "fini2", "fini1"}));
  EXPECT_EQ(takeReports(),
            (std::vector<std::string>{"OvModuleManager::initialize() : The module \"F\" failed to start (no device); "
                                      "the modules started before it are stopped again and no module is started.",
                                      "OvModuleManager::initialize() : The module \"B\" failed to stop after the "
                                      "failed start (busy)."}));
  EXPECT_FALSE(OvModuleManager::get().isInitialized());
}

namespace {
// A start that first registers a module of its own, then fails.
void registerNestedThenFail()
{
  gCalls.push_back("initF");
  OvModuleManager::get().registerModule("Nested", nullptr, 0, initModule<5>, finiModule<5>);
  throw std::runtime_error("no device");
}
// A start that registers the failing module while the engine starts.
void registerFailingLate()
{
  gCalls.push_back("init1");
  gNextThrow = OvThrow::StandardError;
  OvModuleManager::get().registerModule("F", nullptr, 0, failingInit, failingFini);
}
} // namespace

// A module registered after start-up whose start throws: the failure is reported instead of
// reaching the caller (a library's load routine, say), the module is not registered, what its
// start registered is stopped and taken out again, and the running modules go on as before.
TEST_F(OvModuleManagerTest, ALateModuleThatFailsToStartIsReportedAndLeavesTheRegistryAsItWas)
{
  auto report = [](const std::string& why) {
    return "OvModuleManager::registerModule() : The module \"F\" failed to start (" + why +
           "); it is not registered and the modules its start registered are stopped again.";
  };
  struct Case
  {
    const char* name;
    OvModuleManager::OvModuleFunction start; // of A, the module running before F comes
    OvThrow kind;                            // how F's start fails, when registered by the test
    OvModuleManager::OvModuleFunction failingStart;
    std::vector<std::string> calls;
    std::string why;
  };
  const Case cases[] = {
      {"a standard exception",
       initModule<1>,
       OvThrow::StandardError,
       failingInit,
       {"init1", "init2", "initF"},
       "no device"},
      {"a value of another type",
       initModule<1>,
       OvThrow::OtherValue,
       failingInit,
       {"init1", "init2", "initF"},
       "an exception of unknown type"},
      {"after registering a module of its own",
       initModule<1>,
       OvThrow::None,
       registerNestedThenFail,
       {"init1", "init2", "initF", "init5", "fini5"},
       "no device"},
      {"registered by a module while the engine starts",
       registerFailingLate,
       OvThrow::None,
       nullptr,
       {"init1", "initF", "init2"},
       "no device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvModuleManager::destroy();
    gCalls.clear();
    add("A", {}, c.start, finiModule<1>);
    add("B", {"A"}, initModule<2>, finiModule<2>);
    EXPECT_NO_THROW(OvFoundation::Engine::initialize());
    if (c.failingStart != nullptr) {
      gNextThrow = c.kind;
      EXPECT_NO_THROW(add("F", {"A"}, c.failingStart, failingFini));
    }
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_EQ(takeReports(), std::vector<std::string>{report(c.why)});
    EXPECT_TRUE(OvModuleManager::get().isInitialized());
    EXPECT_EQ(OvModuleManager::get().getModule("F"), nullptr);
    EXPECT_EQ(OvModuleManager::get().getModule("Nested"), nullptr);

    // The name is free again: a later registration that starts is kept and stopped in turn.
    gCalls.clear();
    add("F", {"A"}, initModule<3>, finiModule<3>);
    OvFoundation::Engine::finalize();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"init3", "fini3", "fini2", "fini1"}));
    EXPECT_EQ(takeReports(), std::vector<std::string>());
  }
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

TEST_F(OvModuleManagerTest, NamesOfModulesThatCannotBeOrderedAreWrittenToStandardErrorAndLeftOut)
{
  add("A", {"B"}, nullptr, nullptr);
  add("B", {"A"}, nullptr, nullptr);
  add("C", {}, nullptr, nullptr);
  std::vector<std::string> names{"A", "X", "B", "C"};
  const OvStandardStreams streams =
      captureStandardStreams([&] { OvModuleManager::get().sortModulesByDependencies(names); });
  EXPECT_EQ(streams.errors, cCycleLine);
  EXPECT_EQ(takeReports(), std::vector<std::string>());
  EXPECT_EQ(names, (std::vector<std::string>{"C", "X"}));
  // Only the list was ordered: the registry keeps the records.
  EXPECT_NE(OvModuleManager::get().getModule("A"), nullptr);
}

// The line goes to the standard error stream, often a pipe: a reader that has gone loses it,
// and the start goes on (SIGPIPE at its default would end the process). In a child whose
// standard error is a pipe with its reading end closed first.
TEST_F(OvModuleManagerTest, TheCycleLineToAGoneReaderLeavesTheProcessRunning)
{
  add("A", {"B"}, initModule<1>, finiModule<1>);
  add("B", {"A"}, initModule<2>, finiModule<2>);
  add("C", {}, initModule<3>, finiModule<3>);
  OvFoundation::Testing::expectChildOutlivesGoneReader(2, [] {
    std::vector<std::string> names{"A", "B", "C"};
    OvModuleManager::get().sortModulesByDependencies(names);
    OvModuleManager::get().initialize();
    OvModuleManager::get().finalize();
    return gCalls == std::vector<std::string>{"init3", "fini3"} ? 0 : 2;
  });
}

namespace {

// In a process of its own: the foundation starts and stops with the first Ov::initialize and
// Ov::finalize, so the modules registered after them start without it, and without its report
// handlers. Answers 0 when the cycle's line still reached the standard error stream, as it is.
int startACycleAfterTheFoundationStopped()
{
  OvFoundation::Engine::initialize();
  OvFoundation::Engine::finalize();
  OvModuleManager::get().registerModule("A", std::vector<const char*>{"B"}.data(), 1, initModule<1>, finiModule<1>);
  OvModuleManager::get().registerModule("B", std::vector<const char*>{"A"}.data(), 1, initModule<2>, finiModule<2>);
  const OvStandardStreams streams = captureStandardStreams([] {
    OvFoundation::Engine::initialize();
    OvFoundation::Engine::finalize();
  });
  std::fputs(streams.errors.c_str(), stderr);
  if (!gCalls.empty())
    return 2;
  return streams.errors == cCycleLine ? 0 : 1;
}

} // namespace

TEST(OvModuleManagerAloneTest, ACycleFoundWhileTheFoundationIsNotStartedIsStillWrittenToStandardError)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(startACycleAfterTheFoundationStopped()), ::testing::ExitedWithCode(0), "");
}
