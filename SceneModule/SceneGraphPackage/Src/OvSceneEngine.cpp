#include "SceneGraphPackage/OvSceneEngine.h"

#include "SceneGraphPackage/OvSceneNode.h"

#include "ObjectPackage/OvError.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <algorithm>

namespace OvScene {

namespace {

// The updaters of this thread that are updating their scene's nodes, innermost last.
thread_local std::vector<const OvSceneUpdater*> tUpdating;

class OvUpdatingScope
{
public:
  explicit OvUpdatingScope(const OvSceneUpdater& updater) { tUpdating.push_back(&updater); }
  ~OvUpdatingScope() { tUpdating.pop_back(); }
  OvUpdatingScope(const OvUpdatingScope&) = delete;
  OvUpdatingScope& operator=(const OvUpdatingScope&) = delete;
};

bool isUpdating(const OvSceneUpdater& updater)
{
  return std::find(tUpdating.begin(), tUpdating.end(), &updater) != tUpdating.end();
}

} // namespace

OvSceneEngine* OvSceneEngine::msInstance = nullptr;
bool OvSceneEngine::msIsClassInitialized = false;

OvSceneUpdater::OvSceneUpdater()
{
  mTimer.start();
}

OvSceneUpdater::~OvSceneUpdater()
{
  if (OvFoundation::OvCompositeTask* parent = dynamic_cast<OvFoundation::OvCompositeTask*>(editParent()))
    parent->removeTask(*this, OvFoundation::OvCompositeTask::eActionAnyTime);
}

void OvSceneUpdater::update()
{
  if (mScene == nullptr) {
    OvFoundation::OvError::create("Scene node invalid for the current scene controller.",
                                  OvFoundation::OvError::eNormal);
    return;
  }
  if (mRealTimeEnabled) {
    // 64-bit milliseconds: an int would wrap after 24.8 days of running.
    const int64_t elapsedMS = mTimer.getPreciseElapsedTime() / 1000;
    mTime = double(elapsedMS) * 0.001;
  }
  const double value = mTimeReset ? 0.0 : mTime;
  // A node may leave the list (or be destroyed) in its update: walk a copy and skip those
  // no longer registered.
  // A node may also end the scene, or take its manager away: the updater then has no scene
  // any more, and the pass ends there.
  const OvUpdatingScope updating(*this);
  const std::vector<OvNodeInterface*> nodes = mScene->getUpdatableNodes();
  for (OvNodeInterface* node : nodes) {
    if (mScene == nullptr)
      return;
    if (!mScene->isUpdatableNodeRegistered(node))
      continue;
    if (node->isEnabled())
      node->update(value);
  }
  mTimeReset = false;
}

double OvSceneUpdater::getDeltaTime()
{
  return double(mTimer.getPreciseDeltaTime() / 1000) * 0.001;
}

void OvSceneUpdater::setTime(double time)
{
  mTime = time;
  if (time == 0.0)
    mTimeReset = true;
}

void OvSceneUpdater::pause()
{
  mTimer.pause();
  mPaused = true;
  OvFoundation::OvUpdatable::setEnabled(false);
}

void OvSceneUpdater::resume()
{
  mTimer.resume();
  mPaused = false;
  OvFoundation::OvUpdatable::setEnabled(true);
}

OV_CLASS_DEFINITION(OvSceneUpdater, "OvSceneUpdater", OvFoundation::OvObject, 0)
{
  typedef OvSceneUpdater C;
  block.setFactory();
  block.constructor<>();
  block.method("getScene", &C::getScene);
  block.method("editScene", &C::editScene);
  // The time source's member, called on that part of the updater (virtual: the override runs).
  block.method("getTime", static_cast<double (C::*)() const>(&OvFoundation::OvTimeSource::getTime));
  block.method("setTime", &C::setTime);
  block.method("getDeltaTime", &C::getDeltaTime);
  block.method("resetRealTime", &C::resetRealTime);
  block.method("pause", &C::pause);
  block.method("resume", &C::resume);
  block.method("setRealTimeEnabled", &C::setRealTimeEnabled);
  block.method("isRealTimeEnabled", &C::isRealTimeEnabled);
  block.method("isPaused", &C::isPaused);
}

OvSceneManager::OvSceneManager()
{
  insertTask(mUpdater, cInvalidIndex, eActionAnyTime);
}

OvSceneManager::~OvSceneManager()
{
  removeTask(mUpdater, eActionAnyTime);
  if (OvFoundation::OvCompositeTask* parent = dynamic_cast<OvFoundation::OvCompositeTask*>(editParent()))
    parent->removeTask(*this, eActionAnyTime);
}

void OvSceneManager::setScene(OvSceneNode* scene)
{
  mScene = scene;
  mUpdater.setScene(scene);
}

OV_CLASS_DEFINITION(OvSceneManager, "OvSceneManager", OvFoundation::OvObject, 0)
{
  typedef OvSceneManager C;
  block.setFactory();
  block.constructor<>();
  block.method("setScene", &C::setScene);
  block.method("getScene", &C::getScene);
  block.method("editScene", &C::editScene);
  // The manager's own updater by address, never a copy.
  block.method("getSceneUpdater", &C::getSceneUpdater);
  block.method("editSceneUpdater", &C::editSceneUpdater);
}

OvSceneEngine::OvSceneEngine()
{
  setName("OvSceneEngineTask");
}

OvSceneEngine::~OvSceneEngine()
{
  const std::vector<OvSceneManager*> managers = mManagers;
  mManagers.clear();
  for (OvSceneManager* manager : managers)
    manager->destroy();
  if (OvFoundation::OvCompositeTask* parent = dynamic_cast<OvFoundation::OvCompositeTask*>(editParent()))
    parent->removeTask(*this, eActionAnyTime);
}

void OvSceneEngine::initializeSingleton()
{
  if (msInstance != nullptr)
    return;
  msInstance = new OvSceneEngine;
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->insertTask(*msInstance, cInvalidIndex, eActionAnyTime);
}

void OvSceneEngine::finalizeSingleton()
{
  delete msInstance;
  msInstance = nullptr;
}

void OvSceneEngine::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  OvSceneUpdater::initializeClass();
  OvSceneManager::initializeClass();
  initializeSingleton();
}

void OvSceneEngine::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeSingleton();
  OvSceneManager::finalizeClass();
  OvSceneUpdater::finalizeClass();
}

OvSceneManager* OvSceneEngine::addSceneManager(OvSceneNode* scene)
{
  OvSceneManager* manager = new OvSceneManager;
  manager->setScene(scene);
  mManagers.push_back(manager);
  insertTask(*manager, cInvalidIndex, eActionAnyTime);
  return manager;
}

OvSceneManager* OvSceneEngine::editSceneManager(OvNodeInterface* node)
{
  OvSceneNode* scene = dynamic_cast<OvSceneNode*>(node);
  if (scene == nullptr)
    return nullptr;
  for (OvSceneManager* manager : mManagers) {
    if (manager->editScene() == scene)
      return manager;
  }
  return addSceneManager(scene);
}

void OvSceneEngine::removeSceneManager(OvSceneNode* scene)
{
  for (std::size_t i = 0; i < mManagers.size();) {
    if (mManagers[i]->editScene() == scene) {
      OvSceneManager* manager = mManagers[i];
      mManagers.erase(mManagers.begin() + std::ptrdiff_t(i));
      if (!isUpdating(manager->getSceneUpdater())) {
        manager->destroy();
        continue;
      }
      // Asked from the update of one of the scene's nodes: the manager and its updater are on
      // the way back from that call. The manager leaves the engine and the scene now, and ends
      // once the pass is over.
      manager->setScene(nullptr);
      removeTask(*manager, eActionAnyTime);
      manager->destroyLater();
    } else {
      ++i;
    }
  }
}

bool OvSceneEngine::insertTaskBeforeRenderer(OvFoundation::OvTask& task)
{
  return insertTask(task, cInvalidIndex, eActionAnyTime);
}

} // namespace OvScene
