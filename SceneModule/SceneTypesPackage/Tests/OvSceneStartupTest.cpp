/*
 * Checks the order in which the scene library's startup tables start and stop their steps, and
 * what remains registered once the library has stopped. Three of the tests share checkWalks, which
 * stops and restarts the library while an observer records the steps of one named table into
 * gWalk, then compares both records with the expected lists. The fourth runs
 * checkWhatTheStartLeaves, which looks up types, field types, program sources, the default
 * switcher and the engine task around a stop. Each check starts and finalizes the foundation
 * itself, so it runs in the child process of a death test that must exit with 0.
 */
#include "SceneTypesPackage/OvSceneLibrary.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvLODSwitcherInterface.h"
#include "SceneGraphPackage/OvLODTileSwitcher.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSwitchDecorator.h"
#include "ScenePassPackage/OvDecalManager.h"
#include "ScenePassPackage/OvShadowPass.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvSceneStartupTestCases {

using OvFoundation::OvField;
using OvFoundation::OvStartupTable;
using OvFoundation::OvType;
using OvScene::OvSceneLibrary;

// The steps of the tables a walk reached, by table name, in the order the walk reached them.
struct OvWalk
{
  // Compared whole with a table's name, so "OvScene" does not also collect the steps of
  // "OvScene/Scene".
  std::string table;
  std::vector<std::string> started;
  std::vector<std::string> stopped;
};
// Global because recordStep is handed over as a plain function and has no parameter through which
// a destination could reach it.
OvWalk gWalk;

// Called for the steps of whichever table is walking, on starts as well as stops; `starting` picks
// the list. Other tables are dropped here, so one run of checkWalks can judge only one table.
void recordStep(const OvStartupTable& table, const OvStartupTable::OvStep& step, bool starting)
{
  if (gWalk.table != table.getName())
    return;
  (starting ? gWalk.started : gWalk.stopped).push_back(step.name);
}

// The library stopped and started again inside a started foundation with the table's steps
// recorded; 0 when both walks went as `start` and `stop` say, else 1 (start) | 2 (stop) |
// 4 (a second start or stop walked again).
int checkWalks(const char* table, const std::vector<std::string>& start, const std::vector<std::string>& stop)
{
  // The foundation's own start happens before the observer is set, so its steps stay out of the
  // record. Were they recorded as well, the start list would hold more than the one restart made
  // below.
  OvFoundation::Engine::initialize();
  // The table name has to be in place before the observer is set, because recordStep filters on
  // it. The assignment also empties both lists.
  gWalk = OvWalk{table, {}, {}};
  OvStartupTable::setGlobalStepObserver(&recordStep);
  // The stop comes first because the library is expected to be running already. The expected stop
  // lists are not empty, so a library that was not running would leave nothing recorded and set
  // bit 2.
  OvSceneLibrary::finalize();
  OvSceneLibrary::finalize();
  OvSceneLibrary::initialize();
  // Like the second stop above, this repeated call must add no steps. The restart also leaves the
  // library running for the engine's finalize.
  OvSceneLibrary::initialize();
  // Cleared before the engine is finalized, otherwise the steps stopped there would be added to
  // gWalk.stopped.
  OvStartupTable::setGlobalStepObserver(nullptr);
  int failures = 0;
  if (gWalk.started != start) {
    // A repeated walk is recognized by its length alone. With the 12 names of cSubLibraries, 24
    // recorded steps give 4; any other difference, such as 11 steps or 12 with two swapped, gives
    // 1.
    failures |= gWalk.started.size() == 2 * start.size() ? 4 : 1;
    // Prints only the first step that departs from the expected list, since one shift makes the
    // later ones differ too. For a table walked twice in the right order, that is the step at
    // index start.size(), the first of the second walk. A record that merely ends early prints
    // nothing, and only the returned bit tells of it.
    for (std::size_t i = 0; i < gWalk.started.size(); ++i)
      if (i >= start.size() || gWalk.started[i] != start[i]) {
        std::fprintf(stderr, "start %zu: %s\n", i, gWalk.started[i].c_str());
        break;
      }
  }
  if (gWalk.stopped != stop) {
    // Same rule as for the start, with 2 for a wrong order or content. Bit 4 is shared, so the
    // "start" or "stop" line on stderr tells which walk was repeated.
    failures |= gWalk.stopped.size() == 2 * stop.size() ? 4 : 2;
    for (std::size_t i = 0; i < gWalk.stopped.size(); ++i)
      if (i >= stop.size() || gWalk.stopped[i] != stop[i]) {
        std::fprintf(stderr, "stop %zu: %s\n", i, gWalk.stopped[i].c_str());
        break;
      }
  }
  OvFoundation::Engine::finalize();
  return failures;
}

// Step names of the "OvScene" table, compared as exact text and in order. Adding, renaming or
// moving a sub-library there means changing this list; the expected stop order is derived from it.
const std::vector<std::string> cSubLibraries = {"OvGraphics",
                                                "GraphicsPipe",
                                                "GraphicsUtilities",
                                                "Scene",
                                                "Trees",
                                                "OvCodecs::OvImageCodecs",
                                                "OvFontLibrary",
                                                "OvVisualStatsManager",
                                                "Fx",
                                                "Sound",
                                                "Particles",
                                                "Collision"};

// The scene's classes and defaults in their start order, and the steps that stop in theirs.
const std::vector<std::string> cSceneStart = {
    "OvNodeDecorator",
    "OvGraphicsObjectFinderVisitor",
    "OvLocalBoundEvaluateVisitor",
    "OvRayIntersectVisitor",
    "OvFrustumIntersectVisitor",
    "OvResourceVisitor",
    "OvBoxLODModifier",
    "OvFxContext",
    "OvEBFCModifier",
    "OvVoidGroupNode",
    "OvSwitchDecorator",
    "OvOpacityShapeModifier",
    "OvSkinningNode",
    "OvShadowLightNode",
    "OvShadowCasterDecorator",
    "OvTextDecorator",
    "OvDOFNode",
    "OvShapeDeformationController",
    "OvShadowObserverPass",
    "OvShadowPass",
    "OvSplitShadowPass",
    "OvSSAOPass",
    "OvMotionBlurPass",
    "OvAttributeDecorator",
    "OvDecalParameters",
    "OvDecal",
    "OvFlatDecal",
    "OvVolumeDecal",
    "OvDecalTracer",
    "OvFlatDecalTracer",
    "OvDecalManager",
    "OvIntervisibilityNode",
    "OvDepthIntervisibilityPass",
    "OvComposeIntervisibilityPass",
    "OvProjectorNode",
    "OvPlanter",
    "OvClipDecorator",
    "OvNodeLinkDecorator",
    "OvDepthOffsetModifier",
    "OvNodeInfoDecorator",
    "OvProjectorLightNode",
    "OvBillboardModifier",
    "OvCameraNode",
    "OvAnimationDecorator",
    "OvGroupNode",
    "OvCacheGroupLoaderItem",
    "OvCacheGroupNode",
    "OvInfluenceNode",
    "OvLightNode",
    "OvSunLightNode",
    "OvLODSwitcherInterface",
    "OvLODSwitcher",
    "OvLODTileSwitcher",
    "OvLODGroupDecorator",
    "OvNode",
    "OvNodeInterface",
    "OvSceneNode",
    "OvShapeNode",
    "OvTransformNode",
    "OvIntersectedNode",
    "OvLODDecorator",
    "OvPassDecorator",
    "OvNodeExtension",
    "OvPassExtension",
    "OvGUIDExtension",
    "OvPropertyExtension",
    "OvScenePass",
    "OvCameraPass",
    "OvSceneManager",
    "OvSceneUpdater",
    "OvShapeModifier",
    "OvFixedSizeModifier",
    "OvSceneEngine",
    "OvSceneView",
    "OvRasterizerView",
    "OvControllerDecorator",
    "ReferenceNotShown",
    "DepthMapSizeField",
    "IntervisibilityComposePrograms",
    "ShapeNodeResources",
    "CacheGroupNodeResources",
    "DefaultLODSwitcher",
};
// Written out because it is not the reverse of cSceneStart. "DefaultLODSwitcher" does start last
// and stop first, but "ShapeNodeResources" comes before "CacheGroupNodeResources" in both lists,
// and "OvNodeDecorator", first to start, is followed by five visitors when stopping.
const std::vector<std::string> cSceneStop = {
    "DefaultLODSwitcher",
    "IntervisibilityComposePrograms",
    "DepthMapSizeField",
    "ReferenceNotShown",
    "ShapeNodeResources",
    "CacheGroupNodeResources",
    "OvPlanter",
    "OvProjectorNode",
    "OvComposeIntervisibilityPass",
    "OvDepthIntervisibilityPass",
    "OvIntervisibilityNode",
    "OvControllerDecorator",
    "OvShadowObserverPass",
    "OvShadowPass",
    "OvMotionBlurPass",
    "OvSSAOPass",
    "OvSplitShadowPass",
    "OvBoxLODModifier",
    "OvAttributeDecorator",
    "OvEBFCModifier",
    "OvVoidGroupNode",
    "OvOpacityShapeModifier",
    "OvNodeInfoDecorator",
    "OvShadowLightNode",
    "OvShadowCasterDecorator",
    "OvSkinningNode",
    "OvDOFNode",
    "OvProjectorLightNode",
    "OvClipDecorator",
    "OvNodeLinkDecorator",
    "OvShapeDeformationController",
    "OvDecalManager",
    "OvFlatDecalTracer",
    "OvDecalTracer",
    "OvFlatDecal",
    "OvVolumeDecal",
    "OvDecal",
    "OvDecalParameters",
    "OvFixedSizeModifier",
    "OvDepthOffsetModifier",
    "OvFxContext",
    "OvShapeModifier",
    "OvCameraPass",
    "OvScenePass",
    "OvPropertyExtension",
    "OvGUIDExtension",
    "OvPassExtension",
    "OvNodeExtension",
    "OvPassDecorator",
    "OvLODDecorator",
    "OvBillboardModifier",
    "OvInfluenceNode",
    "OvCameraNode",
    "OvAnimationDecorator",
    "OvCacheGroupLoaderItem",
    "OvCacheGroupNode",
    "OvGroupNode",
    "OvSwitchDecorator",
    "OvSunLightNode",
    "OvLightNode",
    "OvLODTileSwitcher",
    "OvLODSwitcher",
    "OvLODSwitcherInterface",
    "OvLODGroupDecorator",
    "OvNode",
    "OvNodeInterface",
    "OvSceneNode",
    "OvShapeNode",
    "OvTextDecorator",
    "OvTransformNode",
    "OvIntersectedNode",
    "OvSceneManager",
    "OvSceneUpdater",
    "OvSceneEngine",
    "OvRasterizerView",
    "OvSceneView",
    "OvNodeDecorator",
    "OvResourceVisitor",
    "OvGraphicsObjectFinderVisitor",
    "OvLocalBoundEvaluateVisitor",
    "OvRayIntersectVisitor",
    "OvFrustumIntersectVisitor",
};

TEST(OvSceneStartupTest, TheSubLibrariesStartInTheirOrderOnceAndStopInReverse)
{
  // In this style googletest runs the program again for the child and executes just this test up
  // to the death statement, so the library is started in a fresh process instead of a forked copy
  // of one where other tests have run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // "Collision" becomes the first expected stop and "OvGraphics" the last.
  const std::vector<std::string> reversed(cSubLibraries.rbegin(), cSubLibraries.rend());
  // The failure bits become the exit code, so a reported code of 3 means that both the start and
  // the stop went wrong. Using _exit ends the child without running static destructors or exit
  // handlers; checkWalks has already finalized the engine by then.
  EXPECT_EXIT(::_exit(checkWalks("OvScene", cSubLibraries, reversed)), ::testing::ExitedWithCode(0), "");
}

TEST(OvSceneStartupTest, TheSceneClassesStartAndStopInTheirOwnOrders)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Both lists are passed as written, since neither order can be derived from the other.
  EXPECT_EXIT(::_exit(checkWalks("OvScene/Scene", cSceneStart, cSceneStop)), ::testing::ExitedWithCode(0), "");
}

// The soft-particle programs, the node interface, then each template instance with the nodes
// built on it; the stop runs in reverse.
const std::vector<std::string> cParticleStart = {"OvParticleSystemNodeInterface",
                                                 "OvStdParticleSystemNode",
                                                 "OvStandardParticleSystemNode",
                                                 "OvBaseFireParticleSystemNode",
                                                 "OvBaseSmokeParticleSystemNode",
                                                 "OvBaseCloudParticleSystemNode",
                                                 "OvFireParticleSystemNode",
                                                 "OvBaseFireZoneParticleSystemNode",
                                                 "OvFireZoneParticleSystemNode",
                                                 "OvLightPointsNode",
                                                 "OvParticlePass"};

TEST(OvSceneStartupTest, TheParticleClassesStartAfterTheirInstancesAndStopInReverse)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<std::string> reversed(cParticleStart.rbegin(), cParticleStart.rend());
  EXPECT_EXIT(::_exit(checkWalks("OvScene/Particles", cParticleStart, reversed)), ::testing::ExitedWithCode(0), "");
}

// The names an enumeration field type gives its values, value 0 first.
template <class E> std::vector<std::string> valueNames(unsigned count)
{
  std::vector<std::string> names;
  // Casts 0 to count - 1 to the enumeration, so its values must be contiguous from 0. The count
  // must also equal the length of the list compared with, because vectors of different lengths are
  // never equal.
  for (unsigned i = 0; i < count; ++i)
    names.push_back(OvField(E(i)).toString());
  return names;
}

// 0, or the bits of what went wrong after a start (1 a type, 2 a field type, 4 the attribute,
// 8 a source, 16 the switcher, 32 the engine task), after a stop (64 a type stayed, 128 a
// field type or the switcher left), or 256 a report was made.
int checkWhatTheStartLeaves()
{
  OvFoundation::Engine::initialize();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  int failures = 0;
  // A sample of the classes in cSceneStart, used twice: each must be found after the start and be
  // gone after the stop.
  const char* const types[] = {"OvNode",
                               "OvSceneNode",
                               "OvShapeModifier",
                               "OvSwitchDecorator",
                               "OvNodeInfoDecorator",
                               "OvOpacityShapeModifier",
                               "OvSplitShadowPass",
                               "OvSunLightNode",
                               "OvPlanter",
                               "OvSceneManager",
                               "OvSceneUpdater"};
  for (const char* name : types)
    if (OvType::getType(name) == nullptr) {
      std::fprintf(stderr, "no type %s\n", name);
      failures |= 1;
    }
  // This reference is used again after the scene library has stopped, while the foundation is
  // still running.
  const OvFoundation::OvFieldManager& fields = OvFoundation::OvFieldManager::get();
  // Looks the field types up by their registered names. Bit 2 is shared with the value names
  // below, so on its own it does not tell which of the two checks failed.
  for (const char* name : {"OvDepthMapSizeField", "OvPositioningField", "OvMemoryPolicy", "OvLODModeField"})
    if (fields.getHolderPtrTableFromIdentifier(name) == nullptr)
      failures |= 2;
  // The position is the enumeration's value: 0 must be named "256x256" and 5 "UserSize".
  // Reordering the enumeration fails the check even if the names stay the same.
  const std::vector<std::string> sizes = {"256x256", "512x512", "1024x1024", "2048x2048", "4096x4096", "UserSize"};
  const std::vector<std::string> modes = {"DistanceToCamera", "DistanceToNearPlane", "PixelSize", "ScreenSizeRatio"};
  const std::vector<std::string> policies = {"Keep", "Delete"};
  if (valueNames<OvScene::OvShadowPass::OvDepthMapSize>(6) != sizes ||
      valueNames<OvScene::OvLODGroupDecorator::OvLODMode>(4) != modes ||
      valueNames<OvScene::OvDecalManager::OvMemoryPolicy>(2) != policies)
    failures |= 2;
  // The node interface's "Reference", when it reflects one, is hidden from the editors.
  if (const OvFoundation::OvAttributeInterface* reference =
          OvScene::OvNodeInterface::getType().editAttribute("Reference"))
    if (reference->getMetaData() != "display=false")
      failures |= 4;
  // The manager of program sources is the graphics library's: read while it runs.
  const OvGraphics::OvProgramSourceManager& sources = OvGraphics::OvProgramSourceManager::get();
  // Being listed is not enough: each program must also have source text.
  for (const char* program : {"OvIntervisibilityCompositer_vp.glsl", "OvIntervisibilityCompositer_fp.glsl"})
    if (!sources.contains(program) || sources.getSource(program).empty())
      failures |= 8;
  // The pointer is kept because the check after the stop compares addresses: the default has to
  // remain the same object, not merely one of the same type.
  const OvScene::OvLODSwitcherInterface* switcher = OvScene::OvLODSwitcherInterface::getDefault();
  // A missing default sets this bit too, as dynamic_cast of a null pointer gives null.
  if (dynamic_cast<const OvScene::OvLODTileSwitcher*>(switcher) == nullptr)
    failures |= 16;
  const OvFoundation::OvCompositeTask& tasks = OvFoundation::OvMainTaskManager::get();
  bool engine = false;
  // Looks for the task by name, so its position among the main tasks does not matter.
  for (unsigned i = 0; i < tasks.getNbTasks(); ++i)
    engine = engine || tasks.getTask(i)->getName() == "OvSceneEngineTask";
  if (!engine)
    failures |= 32;

  // Stops only the scene library. The foundation keeps running, so types and field types can still
  // be looked up below.
  OvSceneLibrary::finalize();
  for (const char* name : types)
    if (OvType::getType(name) != nullptr) {
      std::fprintf(stderr, "type %s stayed\n", name);
      failures |= 64;
    }
  // Unlike the class types, field types are expected to outlive the stop, and their values must
  // still convert to the same names. The lookups come first, so the conversions run only when both
  // field types are still registered.
  if (fields.getHolderPtrTableFromIdentifier("OvDepthMapSizeField") == nullptr ||
      fields.getHolderPtrTableFromIdentifier("OvLODModeField") == nullptr ||
      valueNames<OvScene::OvShadowPass::OvDepthMapSize>(6) != sizes ||
      OvScene::OvLODSwitcherInterface::getDefault() != switcher)
    failures |= 128;
  // Stopping a stopped class again is harmless.
  OvScene::OvSwitchDecorator::finalizeClass();
  OvScene::OvSwitchDecorator::finalizeClass();
  // Starts the library again after the extra stops, to show that they did not keep the class from
  // registering once more.
  OvSceneLibrary::initialize();
  // Reuses bit 1. If it is set without a "no type" line on stderr, the restart failed and not the
  // first start.
  if (OvType::getType("OvSwitchDecorator") == nullptr)
    failures |= 1;
  if (!reports.take().empty())
    failures |= 256;
  reports.uninstall();
  OvFoundation::Engine::finalize();
  return failures;
}

TEST(OvSceneStartupTest, TheStartLeavesItsTypesAndDefaultsAndTheStopOnlyTheDefaults)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(checkWhatTheStartLeaves()), ::testing::ExitedWithCode(0), "");
}

} // namespace OvSceneStartupTestCases
