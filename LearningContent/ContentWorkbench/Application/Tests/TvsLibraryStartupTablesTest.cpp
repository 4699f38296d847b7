// Every library of the program starts and stops through its start-up table: one engine start
// and stop (Ov::initialize, Ov::finalize) runs each step of every table once each way.

#include "Core/TvsCoreLibrary.h"
#include "EditionToolsCommon/TvsEditionToolsCommonLibrary.h"
#include "FrontendApplication/TvsFrontendApplicationLibrary.h"
#include "LearningActionEditor/TvsLearningActionEditorLibrary.h"
#include "LearningActionMaterializationEditor/TvsLearningActionMaterializationEditorLibrary.h"
#include "LearningGraphEditor/TvsLearningGraphEditorLibrary.h"
#include "QGraphEditor/OvQGraphEditorLibrary.h"
#include "ApplicationTypesPackage/OvApplicationLibrary.h"
#include "SmartLearningAtomEditor/TvsSmartLearningAtomEditorLibrary.h"

#include "SceneTypesPackage/OvGraphicsLibrary.h"
#include "ObjectPackage/OvType.h"
#include "SceneTypesPackage/OvSceneLibrary.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using OvFoundation::OvStartupTable;
using namespace Talvessa;

namespace {

// Per table, per step: how often it started and stopped, and what went wrong in order.
struct StepRecord
{
  int starts = 0;
  int stops = 0;
};
std::map<std::string, std::map<std::string, StepRecord>> gSteps;
std::vector<std::string> gFaults;

void recordStep(const OvStartupTable& table, const OvStartupTable::OvStep& step, bool starting)
{
  StepRecord& record = gSteps[table.getName()][step.name];
  const std::string where = std::string(table.getName()) + " " + step.name;
  if (starting) {
    if (++record.starts > 1)
      gFaults.push_back(where + " started twice");
  } else {
    if (record.starts == 0)
      gFaults.push_back(where + " stopped without a start");
    if (++record.stops > 1)
      gFaults.push_back(where + " stopped twice");
  }
}

// Whether each library without steps of its own says it is started.
struct LibraryFlag
{
  const char* name;
  bool (*isStarted)();
};
const LibraryFlag cLibraryFlags[] = {
    {"OvScene", &OvScene::OvSceneLibrary::isInitialized},
    {"OvGraphics", &OvGraphics::OvGraphicsLibrary::isInitialized},
    {"OvApplication", &OvApplication::OvApplicationLibrary::isInitialized},
    {"OvQGraphEditor", [] { return OvApplication::OvQGraphEditorLibrary::msIsInitialized; }},
    {"TvsCore", [] { return TvsCoreLibrary::msIsInitialized; }},
    {"TvsEditionToolsCommon", [] { return TvsEditionToolsCommonLibrary::msIsInitialized; }},
    {"TvsFrontendApplication", [] { return TvsFrontendApplicationLibrary::msIsInitialized; }},
    {"TvsLearningActionEditor", &TvsLearningActionEditorLibrary::isInitialized},
    {"TvsLearningActionMaterializationEditor", &TvsLearningActionMaterializationEditorLibrary::isInitialized},
    {"TvsLearningGraphEditor", &TvsLearningGraphEditorLibrary::isInitialized},
    {"TvsSmartLearningAtomEditor", [] { return TvsSmartLearningAtomEditorLibrary::msIsInitialized; }},
};

// The tables with steps that the start walks.
const char* const cTablesWithSteps[] = {
    "OvFoundation",  "OvScene",    "OvGraphics",    "OvScene/GraphicsPipe", "OvScene/GraphicsUtilities",
    "OvScene/Scene", "OvScene/Fx", "OvScene/Sound", "OvScene/Collision",    "OvFont",
    "OvApplication"};

void fault(const std::string& text)
{
  gFaults.push_back(text);
}

// One engine start and stop with every step recorded; answers the number of faults, which
// go to the standard error.
int checkEveryTableRunsEachStepOnceEachWay()
{
  // Each library registers its module when it loads; naming them keeps them linked.
  TvsCoreLibrary::registerModule();
  TvsEditionToolsCommonLibrary::registerModule();
  TvsFrontendApplicationLibrary::registerModule();
  TvsLearningActionEditorLibrary::registerModule();
  TvsLearningActionMaterializationEditorLibrary::registerModule();
  TvsLearningGraphEditorLibrary::registerModule();
  TvsSmartLearningAtomEditorLibrary::registerModule();
  OvApplication::OvQGraphEditorLibrary::registerModule();
  OvApplication::OvApplicationLibrary::registerModule();

  OvStartupTable::setGlobalStepObserver(&recordStep);
  OvFoundation::Engine::initialize();
  for (const LibraryFlag& library : cLibraryFlags)
    if (!library.isStarted())
      fault(std::string(library.name) + " not started");
  // The libraries really started: a type of the foundation, of the scene and of the
  // application framework is known.
  for (const char* type : {"OvComponent", "OvShapeNode", "Ov2DView"})
    if (OvFoundation::OvType::getType(type) == nullptr)
      fault(std::string("no type ") + type + " after the start");
  for (const auto& table : gSteps)
    for (const auto& step : table.second)
      if (step.second.stops != 0)
        fault(table.first + " " + step.first + " stopped during the start");
  OvFoundation::Engine::finalize();
  OvStartupTable::setGlobalStepObserver(nullptr);

  for (const LibraryFlag& library : cLibraryFlags)
    if (library.isStarted())
      fault(std::string(library.name) + " still started");
  for (const char* name : cTablesWithSteps)
    if (gSteps.find(name) == gSteps.end())
      fault(std::string(name) + ": no step ran");
  for (const auto& table : gSteps)
    for (const auto& step : table.second)
      if (step.second.starts != 1 || step.second.stops != 1)
        fault(table.first + " " + step.first + " started " + std::to_string(step.second.starts) + ", stopped " +
              std::to_string(step.second.stops));
  for (const std::string& text : gFaults)
    std::fprintf(stderr, "%s\n", text.c_str());
  return gFaults.empty() ? 0 : 1;
}

} // namespace

TEST(TvsLibraryStartupTablesTest, TheEngineStartAndStopRunEveryStepOfEveryLibraryOnceEachWay)
{
  // In a child process, whose libraries start here first.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(checkEveryTableRunsEachStepOnceEachWay()), ::testing::ExitedWithCode(0), "");
}
