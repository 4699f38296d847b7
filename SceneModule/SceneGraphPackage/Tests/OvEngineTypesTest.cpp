#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"

#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSceneNode.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "SystemPackage/OvTask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvEngineTypesTestCases {

using OvFoundation::OvField;
using OvFoundation::OvMainTaskManager;
using OvScene::OvSceneEngine;
using OvScene::OvSceneManager;
using OvScene::OvSceneNode;
using OvScene::OvSceneUpdater;

unsigned countTasksNamed(const OvFoundation::OvCompositeTask& parent, const std::string& name)
{
  unsigned count = 0;
  for (unsigned i = 0; i < parent.getNbTasks(); ++i)
    if (parent.getTask(i)->getName() == name)
      ++count;
  return count;
}

// Counts the main-loop ticks that reach it.
class OvTickCounter : public OvFoundation::OvTask
{
public:
  void update() override { ++mTicks; }
  unsigned mTicks = 0;
};

TEST(OvEngineTypesTest, TheEngineIsOneTaskOfTheMainTaskManagerAndNoType)
{
  ASSERT_NE(OvSceneEngine::get(), nullptr);
  const OvMainTaskManager& main = OvMainTaskManager::get();
  EXPECT_EQ(countTasksNamed(main, "OvSceneEngineTask"), 1u);
  EXPECT_EQ(OvSceneEngine::get()->getParent(), &main);
  EXPECT_EQ(OvFoundation::OvType::getType("OvSceneEngine"), nullptr);
  // A second class start neither makes a second engine nor inserts a second task.
  OvSceneEngine* engine = OvSceneEngine::get();
  OvSceneEngine::initializeClass();
  EXPECT_EQ(OvSceneEngine::get(), engine);
  EXPECT_EQ(countTasksNamed(main, "OvSceneEngineTask"), 1u);
}

// Stopped in a child process only: the rest of the program keeps the engine.
TEST(OvEngineTypesTest, AStoppedEngineLeavesTheTaskTreeAndTheMainLoopTicksOn)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        OvMainTaskManager& main = OvMainTaskManager::get();
        OvSceneNode* scene = OvSceneNode::create();
        const unsigned before = main.getNbTasks();
        OvSceneEngine::finalizeClass();
        bool sound = OvSceneEngine::get() == nullptr;
        sound = sound && countTasksNamed(main, "OvSceneEngineTask") == 0 && main.getNbTasks() == before - 1;
        OvTickCounter counter;
        sound = sound && main.insertTask(counter, ~0u, OvFoundation::OvCompositeTask::eActionAnyTime);
        main.update();
        sound = sound && counter.mTicks == 1;
        main.removeTask(counter, OvFoundation::OvCompositeTask::eActionAnyTime);
        OvSceneEngine::initializeClass();
        sound = sound && OvSceneEngine::get() != nullptr && countTasksNamed(main, "OvSceneEngineTask") == 1;
        (void)scene;
        ::_exit(sound ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(OvEngineTypesTest, CreatesByNameTheConcreteClasses)
{
  // The scene pass keeps its factory: stored scenes hold scene passes that are read back by name.
  OvGraphics::Testing::expectCreatesByName({{"OvSceneView", false},
                                            {"OvSSAOPass", true},
                                            {"OvSceneManager", true},
                                            {"OvSceneUpdater", true},
                                            {"OvScenePass", true}});
}

OvField invoke(OvFoundation::OvObject* object, const char* name, std::vector<OvField> arguments = {})
{
  const OvFoundation::OvMethod* method = object->getObjectType().getMethod(name);
  EXPECT_NE(method, nullptr) << name;
  OvField result;
  if (method != nullptr) {
    EXPECT_TRUE(method->invoke(object, result, arguments)) << name;
  }
  return result;
}

// The manager hands out its own updater by address; the updater's members run on it.
TEST(OvEngineTypesTest, UpdaterReachedThroughTheManagerIsTheManagersOwn)
{
  OvSceneNode* scene = OvSceneNode::create();
  OvSceneManager* manager = OvSceneEngine::get()->editSceneManager(scene);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(invoke(manager, "getScene").toOvObject(), scene);
  for (const char* name : {"getSceneUpdater", "editSceneUpdater"}) {
    SCOPED_TRACE(name);
    OvField field = invoke(manager, name);
    EXPECT_EQ(field.toOvObject(), &manager->getSceneUpdater());
  }
  OvFoundation::OvObject* updater = invoke(manager, "getSceneUpdater").toOvObject();
  ASSERT_NE(updater, nullptr);

  struct Step
  {
    const char* method;
    bool paused;
  };
  for (const Step& step : {Step{"pause", true}, Step{"resume", false}, Step{"pause", true}}) {
    SCOPED_TRACE(step.method);
    invoke(updater, step.method);
    EXPECT_EQ(manager->getSceneUpdater().isPaused(), step.paused);
    EXPECT_EQ(invoke(updater, "isPaused").toInt() != 0, step.paused);
  }
  manager->editSceneUpdater().resume();

  // The time is the time source's member, read on that part of the updater.
  OvSceneUpdater& own = manager->editSceneUpdater();
  own.setRealTimeEnabled(false);
  for (double time : {4.25, 0.5, 1e6}) {
    invoke(updater, "setTime", {OvField(time)});
    const OvField read = invoke(updater, "getTime");
    EXPECT_EQ(read.toDouble(), own.getTime()) << time;
    EXPECT_EQ(read.toDouble(), static_cast<const OvFoundation::OvTimeSource&>(own).getTime()) << time;
  }
  EXPECT_FALSE(invoke(updater, "isRealTimeEnabled").toInt());
  scene->destroy();
}

} // namespace OvEngineTypesTestCases
