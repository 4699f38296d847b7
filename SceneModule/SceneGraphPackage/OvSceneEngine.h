#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"

#include "AnimationPackage/OvTimeSource.h"
#include "ObjectPackage/OvObject.h"
#include "SystemPackage/OvCompositeTask.h"
#include "SystemPackage/OvTask.h"
#include "SystemPackage/OvTimer.h"

#include <vector>

namespace OvScene {

class OvNodeInterface;
class OvSceneNode;

// Updates the enabled updatable nodes of one scene in priority order, with the scene time:
// the seconds since the updater started (real time) or a time the application sets. Also
// the time source that passes and views read. Main-task thread only.
class OV_SCENE_API OvSceneUpdater : public OvFoundation::OvObject,
                                    public OvFoundation::OvTask,
                                    public OvFoundation::OvTimeSource
{
public:
  OvSceneUpdater();
  ~OvSceneUpdater() override;

  void setScene(OvSceneNode* scene) { mScene = scene; }
  const OvSceneNode* getScene() const { return mScene; }
  OvSceneNode* editScene() const { return mScene; }

  // Without a scene, reports "Scene node invalid for the current scene controller." and
  // does nothing else. A node that unregisters or is destroyed during the loop is skipped.
  void update() override;
  double getTime() const override { return mTime; }
  // Seconds since the previous delta reading.
  double getDeltaTime();
  // 0.0 also makes the next update pass 0.0 once.
  void setTime(double time);
  void setRealTimeEnabled(bool enabled) { mRealTimeEnabled = enabled; }
  bool isRealTimeEnabled() const { return mRealTimeEnabled; }
  void pause();
  void resume();
  bool isPaused() const { return mPaused; }
  void resetRealTime() { mTimer.start(); }

  static OvSceneUpdater* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSceneUpdater*>(object); }
  OV_CLASS_REGISTRATION(OvSceneUpdater)

private:
  OvSceneNode* mScene = nullptr;
  OvFoundation::OvTimer mTimer;
  double mTime = 0.0;
  bool mRealTimeEnabled = true;
  bool mTimeReset = false;
  bool mPaused = false;
};

// The task of one scene: its updater is its only child task. Owned by the scene engine.
class OV_SCENE_API OvSceneManager : public OvFoundation::OvObject, public OvFoundation::OvCompositeTask
{
public:
  OvSceneManager();
  // Leaves the parent task.
  ~OvSceneManager() override;

  void setScene(OvSceneNode* scene);
  const OvSceneNode* getScene() const { return mScene; }
  OvSceneNode* editScene() const { return mScene; }
  OvSceneNode* lockScene() const { return mScene; }
  void unlockScene() const {}

  const OvSceneUpdater& getSceneUpdater() const { return mUpdater; }
  OvSceneUpdater& editSceneUpdater() { return mUpdater; }

  static OvSceneManager* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSceneManager*>(object); }
  OV_CLASS_REGISTRATION(OvSceneManager)

private:
  OvSceneNode* mScene = nullptr;
  OvSceneUpdater mUpdater;
};

// The single task "OvSceneEngineTask" of the main task tree under which every scene manager
// (one per scene node, owned here) and the tasks that run with the scene updates hang.
class OV_SCENE_API OvSceneEngine : public OvFoundation::OvCompositeTask
{
public:
  static OvSceneEngine* get() { return msInstance; }
  static void initializeClass();
  static void finalizeClass();

  OvSceneManager* addSceneManager(OvSceneNode* scene);
  // Null for a node that is not a scene node; a scene without manager gets a new one.
  OvSceneManager* editSceneManager(OvNodeInterface* node);
  void removeSceneManager(OvSceneNode* scene);
  bool insertTaskBeforeRenderer(OvFoundation::OvTask& task);

  const std::vector<OvSceneManager*>& getSceneManagers() const { return mManagers; }

private:
  OvSceneEngine();
  ~OvSceneEngine() override;

  static void initializeSingleton();
  static void finalizeSingleton();

  static OvSceneEngine* msInstance;
  static bool msIsClassInitialized;

  std::vector<OvSceneManager*> mManagers;
};

} // namespace OvScene
