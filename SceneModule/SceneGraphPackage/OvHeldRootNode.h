#pragma once

#include "OvSceneExport.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <functional>
#include <string>

namespace OvFoundation {
class OvObject;
}

namespace OvGraphics {
class OvEnvironment;
class OvGraphicsDevice;
} // namespace OvGraphics

namespace OvScene {

class OvNodeInterface;

// The root node that a scene pass or a scene view draws: pointed at, not owned, and watched
// on its modification signal so that a root that ends is never read again. When the held
// root announces its end (destroy request or destruction), the holder lets go of it first
// and then calls the owner's ended hook, through which the owner may hold another root (a
// camera pass falls back to its camera's scene); the node that is ending is taken as null
// while the hook runs, so the hook cannot bring it back.
//
// The holder connects and disconnects itself; its own end leaves every signal it was on.
// Rendering thread only.
class OV_SCENE_API OvHeldRootNode : public OvFoundation::OvHasSlots
{
public:
  typedef std::function<void()> OvEndedHook;

  // ended: called after the root that ended was let go of; none leaves the holder empty.
  explicit OvHeldRootNode(OvEndedHook ended = OvEndedHook());
  ~OvHeldRootNode() override;
  OvHeldRootNode(const OvHeldRootNode&) = delete;
  OvHeldRootNode& operator=(const OvHeldRootNode&) = delete;

  OvNodeInterface* get() const { return mRoot; }
  // Watches root in place of the former one; the same root again does nothing.
  void set(OvNodeInterface* root);
  // A modification of the held root: the two ending kinds let go of it and call the hook;
  // other kinds, and objects that are not the held root, change nothing.
  void rootModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                    const std::string& name, unsigned index);

  // What a root gives the frame that draws it. The global environment: no lights, fog off,
  // then each environment node of root's scene that needs it, in the scene's order; a root
  // in no scene node (or null) leaves it at that.
  static void buildEnvironment(const OvNodeInterface* root, OvGraphics::OvEnvironment& environment);
  // The clock of root's scene: its time, returned, and its frame time, both given to the
  // device when there is one. A root in no scene that the scene engine manages draws at
  // time 0 with frame time 0.
  static double applySceneClock(const OvNodeInterface& root, OvGraphics::OvGraphicsDevice* device);

private:
  OvNodeInterface* mRoot = nullptr;
  const OvNodeInterface* mEnding = nullptr;
  OvEndedHook mEnded;
};

} // namespace OvScene
