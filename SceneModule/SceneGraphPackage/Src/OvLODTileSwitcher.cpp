/*
 * Chooses which child level of an LOD group a view shows, and moves between levels through timed
 * transitions. traverse copies the view's state, compares it with the wanted level, then continues
 * a transition, starts one or draws the current level, and stores the new state last. A level of
 * -1 stands for none. Without a view key, traverseWithoutKey takes over.
 */
#include "SceneGraphPackage/OvLODTileSwitcher.h"

#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/Src/OvHoldingPipelines.h"

#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvScene;

OvLODTileSwitcher::OvLODTileSwitcher()
{
  setCanJumpLevel(false);
  setWaitForCommittedResources(true);
  setReferenceTransitionLength(0.5);
  setMaxLODDepth(1);
  setMaxCacheGroupDepth(2);
}

OvLODTileSwitcher* OvLODTileSwitcher::create()
{
  return new OvLODTileSwitcher;
}

void OvLODTileSwitcher::requestLowerLevels(OvLODGroupDecorator* group, OvNodeRendererContext& context, int current)
{
  for (int level = 0; level < current; ++level)
    isLevelUsed(group, context, level, true);
}

void OvLODTileSwitcher::traverse(OvLODGroupDecorator* group, OvNodeRendererContext& context)
{
  if (group == nullptr || group->getNbChildren() == 0)
    return;
  const OvFoundation::OvObject* key = getViewKey(context);
  if (key == nullptr) {
    traverseWithoutKey(group, context);
    return;
  }
  // A copy, since drawing may end the group; the state is fetched again before it is written.
  const OvLODGroupDecorator::OvLODViewState before = group->editViewState(key);
  int current = before.current;
  int target = before.target;
  double start = before.start;
  const int wanted = chooseLevel(*group, measure(*group, context, false), current);
  const bool running = target != -1 && target != current;
  if (running && context.getPropagateParam().mTransitionValue < 1.0f) {
    // An enclosing group fades this one: its own transition is dropped.
    traverse(group, context, 0);
    if (context.editOwnScenePipeline() == nullptr && Detail::hasEnded(group))
      return;
    group->setCurrentLevel(key, 0);
    group->setCurrentTransitionTargetLevel(key, 0);
    group->setTransitionStartTime(key, 0.0);
    return;
  }
  if (current != -1)
    requestLowerLevels(group, context, current);
  if (running) {
    // True means the transition is over and the target becomes current; otherwise the three values
    // are stored unchanged and it resumes at the next traverse.
    if (switchTransitionAndTraverse(group, context, current, target, wanted, start)) {
      current = target;
      target = -1;
    }
  } else if (wanted != current) {
    // A refused switch returns current; a target equal to current does not count as running, so
    // the next traverse tries again.
    const int accepted = canSwitchAndTraverse(group, context, current, wanted);
    target = accepted;
    if (accepted != current)
      start = context.getSceneTime();
  } else {
    // The current level is shown while it is loaded; otherwise the one below stands in (and
    // the view forgets the switch that led to the level that is not there).
    if (!isLevelUsed(group, context, current, true)) {
      // From level 0 this gives -1: nothing is drawn and the view has no current level.
      --current;
      target = -1;
    }
    if (current != -1)
      traverse(group, context, current);
  }
  // Asked again because current may have moved: after a finished change from 1 to 2, level 1 is
  // below it too.
  if (current != -1)
    requestLowerLevels(group, context, current);
  // A level handed to a consumer that runs it at once may have ended the group.
  if (context.editOwnScenePipeline() == nullptr && Detail::hasEnded(group))
    return;
  OvLODGroupDecorator::OvLODViewState& after = group->editViewState(key);
  after.current = current;
  after.target = target;
  after.start = start;
}

int OvLODTileSwitcher::canSwitchAndTraverse(OvLODGroupDecorator* group, OvNodeRendererContext& context, int current,
                                            int wanted)
{
  // One step at a time: from 1 with 3 wanted it goes to 2, and from -1 with 2 wanted it goes to 0.
  if (!canJumpLevel() && std::abs(wanted - current) > 1)
    wanted = wanted > current ? current + 1 : current - 1;
  const bool ready = !isWaitForCommittedResources() || isLevelUsed(group, context, wanted, true);
  // The old level is drawn even when the switch is accepted, as the transition first runs at the
  // next traverse. With no current level, level 0 is drawn.
  traverse(group, context, current < 0 ? 0 : current);
  return ready ? wanted : current;
}

bool OvLODTileSwitcher::switchTransitionAndTraverse(OvLODGroupDecorator* group, OvNodeRendererContext& context,
                                                    int from, int to, int next, double startTime)
{
  // Scene time has gone back, say to 4 with a start of 10; elapsed time would be negative, so the
  // change ends at once on the target.
  if (context.getSceneTime() < startTime) {
    traverse(group, context, to);
    return true;
  }
  return OvLODSwitcher::switchTransitionAndTraverse(group, context, from, to, next, startTime);
}

OvFoundation::OvStream& OvLODTileSwitcher::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvLODSwitcher::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& OvLODTileSwitcher::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvLODSwitcher::read(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

OV_CLASS_DEFINITION(OvLODTileSwitcher, "OvLODTileSwitcher", OvLODSwitcher, 0)
{
  block.setFactory();
}
