#include "AnimationPackage/OvAnimationManager.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvAssert.h"

#include "AnimationPackage/OvSequence.h"
#include "AnimationPackage/OvTimeSource.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvCompositeTask.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <algorithm>
#include <functional>

using namespace OvFoundation;

OvAnimationManager* OvAnimationManager::msInstance = nullptr;

namespace {

const char* const cTaskName = "OvAnimationManagerTask";

template <typename List> typename List::iterator insertionPoint(List& list, unsigned index)
{
  return index >= list.size() ? list.end() : list.begin() + index;
}

} // namespace

OvAnimationManager::OvAnimationManager()
  : mIsSorted(false)
{
}

OvAnimationManager::~OvAnimationManager() = default;

OvAnimationManager& OvAnimationManager::get()
{
  return *msInstance;
}

void OvAnimationManager::insertAnimation(const OvAnimation& animation, unsigned index)
{
  mAnimations.insert(insertionPoint(mAnimations, index), animation);
  mIsSorted = false;
}

void OvAnimationManager::insertAnimations(const OvAnimationList& animations, unsigned index)
{
  mAnimations.insert(insertionPoint(mAnimations, index), animations.begin(), animations.end());
  mIsSorted = false;
}

void OvAnimationManager::insertSequence(OvSequence* sequence, const OvTimeSource* source, unsigned index)
{
  insertAnimation(OvAnimation(sequence, source), index);
}

void OvAnimationManager::insertSequences(const std::vector<OvSequence*>& sequences, const OvTimeSource* source,
                                         unsigned index)
{
  OvAnimationList animations;
  animations.reserve(sequences.size());
  for (OvSequence* sequence : sequences)
    animations.emplace_back(sequence, source);
  insertAnimations(animations, index);
}

void OvAnimationManager::setAnimations(const OvAnimationList& animations)
{
  mAnimations = animations;
  mIsSorted = false;
}

void OvAnimationManager::setAnimations(const std::vector<OvSequence*>& sequences, const OvTimeSource* source)
{
  insertSequences(sequences, source, ~0u);
}

void OvAnimationManager::removeAnimation(unsigned index)
{
  OV_ASSERT(index < mAnimations.size(), "OvAnimationManager::removeAnimation: the index must be below the count");
  mAnimations.erase(mAnimations.begin() + index);
  mIsSorted = false;
}

void OvAnimationManager::removeAnimation(const OvSequence* sequence)
{
  const auto end = std::remove_if(mAnimations.begin(), mAnimations.end(),
                                  [sequence](const OvAnimation& entry) { return entry.first == sequence; });
  if (end == mAnimations.end())
    return;
  mAnimations.erase(end, mAnimations.end());
  mIsSorted = false;
}

void OvAnimationManager::removeAllAnimations()
{
  mAnimations.clear();
  mIsSorted = false;
}

void OvAnimationManager::setTimeSource(unsigned index, const OvTimeSource* source)
{
  OV_ASSERT(index < mAnimations.size(), "OvAnimationManager::setTimeSource: the index must be below the count");
  mAnimations[index].second = source;
  mIsSorted = false;
}

void OvAnimationManager::setTimeSource(const OvSequence* sequence, const OvTimeSource* source)
{
  for (OvAnimation& entry : mAnimations) {
    if (entry.first == sequence) {
      entry.second = source;
      mIsSorted = false;
    }
  }
}

void OvAnimationManager::setAnimation(const OvAnimation& animation, unsigned index)
{
  OV_ASSERT(index < mAnimations.size(), "OvAnimationManager::setAnimation: the index must be below the count");
  if (mAnimations[index].second != animation.second)
    mIsSorted = false;
  mAnimations[index] = animation;
}

void OvAnimationManager::setSequence(OvSequence* sequence, unsigned index)
{
  OV_ASSERT(index < mAnimations.size(), "OvAnimationManager::setSequence: the index must be below the count");
  mAnimations[index].first = sequence;
}

bool OvAnimationManager::contain(const OvSequence* sequence) const
{
  return std::any_of(mAnimations.begin(), mAnimations.end(),
                     [sequence](const OvAnimation& entry) { return entry.first == sequence; });
}

void OvAnimationManager::start()
{
  enable();
  for (const OvAnimation& entry : mAnimations)
    if (entry.first)
      entry.first->start();
}

void OvAnimationManager::stop()
{
  disable();
  for (const OvAnimation& entry : mAnimations)
    if (entry.first)
      entry.first->stop();
}

void OvAnimationManager::pause()
{
  for (const OvAnimation& entry : mAnimations)
    if (entry.first)
      entry.first->pause();
}

void OvAnimationManager::sortAnimationList()
{
  mSortedAnimations.resize(mAnimations.size());
  for (std::size_t position = 0; position < mAnimations.size(); ++position)
    mSortedAnimations[position] = static_cast<unsigned>(position);
  // std::less gives unrelated clocks a total order by address, with null first; the
  // stable sort keeps the entries of one clock in list order.
  const std::less<const OvTimeSource*> byAddress;
  std::stable_sort(mSortedAnimations.begin(), mSortedAnimations.end(), [this, &byAddress](unsigned a, unsigned b) {
    return byAddress(mAnimations[a].second, mAnimations[b].second);
  });
  mIsSorted = true;
}

double OvAnimationManager::getTickTime(const OvTimeSource* source)
{
  if (source == nullptr)
    return 0.0;
  // A clock is asked once a tick, also when the tick goes on after a change of the list.
  for (const std::pair<const OvTimeSource*, double>& known : mTickTimes)
    if (known.first == source)
      return known.second;
  const double time = source->getTime();
  mTickTimes.emplace_back(source, time);
  return time;
}

void OvAnimationManager::update()
{
  // A sequence may change the list in its update (a script that ends its node, or another
  // one): the entries are then ordered again and the tick goes on with those that were not
  // updated yet, so that no sequence misses the tick and none is updated twice in it.
  mUpdatedSequences.clear();
  mTickTimes.clear();
  std::vector<const OvSequence*> skipped;
  bool changed = false;
  do {
    if (!mIsSorted)
      sortAnimationList();
    if (changed)
      skipped = mUpdatedSequences;
    changed = false;
    std::size_t next = 0;
    while (!changed && next < mSortedAnimations.size()) {
      const OvTimeSource* source = mAnimations[mSortedAnimations[next]].second;
      const double time = getTickTime(source);
      for (; next < mSortedAnimations.size() && mAnimations[mSortedAnimations[next]].second == source; ++next) {
        OvSequence* sequence = mAnimations[mSortedAnimations[next]].first;
        if (!source || !sequence)
          continue;
        // Only addresses are compared: a sequence that left may have been destroyed.
        const auto done = std::find(skipped.begin(), skipped.end(), sequence);
        if (done != skipped.end()) {
          skipped.erase(done);
          continue;
        }
        mUpdatedSequences.push_back(sequence);
        sequence->update(time);
        if (!mIsSorted) {
          changed = true;
          break;
        }
      }
    }
  } while (changed);
}

void OvAnimationManager::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  initializeSingleton();
}

void OvAnimationManager::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeSingleton();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvAnimationManager, "OvAnimationManager", OvObject, 0)
{
  OvType& type = *msType;
  type.pushMethod("start", createMemberMethod<OvAnimationManager>(&OvAnimationManager::start));
  type.pushMethod("pause", createMemberMethod<OvAnimationManager>(&OvAnimationManager::pause));
  type.pushMethod("stop", createMemberMethod<OvAnimationManager>(&OvAnimationManager::stop));
  // Published as the task's operation: the pointer carries the offset of the task base, and
  // the call still reaches this class's override.
  type.pushMethod("update", createMemberMethod<OvAnimationManager>(&OvTask::update));
}

void OvAnimationManager::initializeSingleton()
{
  if (msInstance != nullptr)
    return;
  msInstance = new OvAnimationManager();
  // Both bases have a name; the task's is the one the task tree looks children up by.
  static_cast<OvTask&>(*msInstance).setName(cTaskName);
  if (OvMainTaskManager::msInstance != nullptr)
    OvMainTaskManager::msInstance->insertTask(*msInstance, OvCompositeTask::cInvalidIndex,
                                              OvCompositeTask::eActionAnyTime);
}

void OvAnimationManager::finalizeSingleton()
{
  // The task leaves the main task manager as it is destroyed.
  delete msInstance;
  msInstance = nullptr;
}
