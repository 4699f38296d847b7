#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "ObjectPackage/OvObject.h"
#include "SystemPackage/OvTask.h"
#include "ObjectPackage/OvAssert.h"

#include <utility>
#include <vector>

namespace OvFoundation {

class OvSequence;
class OvTimeSource;
class OvType;

// Plays the registered sequences once per tick of the main task loop, each against the
// clock it was registered with. The manager owns neither sequences nor clocks: whoever
// destroys one first removes every entry that names it.
//
// Each tick asks every clock once and updates that clock's sequences in registration
// order. For this the entries are kept in an index ordered by clock, then by position;
// the index is rebuilt at the next tick after any change that can move an entry or change
// its clock.
class OV_FOUNDATION_API OvAnimationManager : public OvObject, public OvTask
{
public:
  // (sequence, clock); a null clock is never asked and its sequence never updated.
  typedef std::pair<OvSequence*, const OvTimeSource*> OvAnimation;
  typedef std::vector<OvAnimation> OvAnimationList;

  // The instance made by initializeClass(); there is none outside the library's start-up.
  static OvAnimationManager& get();

  // ---- Registering. Indices count entries; an index at or past the end appends.
  void insertAnimation(const OvAnimation& animation, unsigned index);
  void insertAnimations(const OvAnimationList& animations, unsigned index);
  void insertSequence(OvSequence* sequence, const OvTimeSource* source, unsigned index);
  void insertSequences(const std::vector<OvSequence*>& sequences, const OvTimeSource* source, unsigned index);
  // Replaces the whole list.
  void setAnimations(const OvAnimationList& animations);
  // Appends one entry per sequence; the entries already registered stay.
  void setAnimations(const std::vector<OvSequence*>& sequences, const OvTimeSource* source);
  // The index must be below getNbAnimations() (asserted).
  void removeAnimation(unsigned index);
  // Removes every entry of the sequence, so that none is left pointing to it once its owner
  // drops it.
  void removeAnimation(const OvSequence* sequence);
  void removeAllAnimations();
  // The index must be below getNbAnimations() (asserted).
  void setTimeSource(unsigned index, const OvTimeSource* source);
  // Every entry of the sequence.
  void setTimeSource(const OvSequence* sequence, const OvTimeSource* source);
  // The index must be below getNbAnimations() (asserted).
  void setAnimation(const OvAnimation& animation, unsigned index);
  void setSequence(OvSequence* sequence, unsigned index);

  // ---- Queries; an index must be below getNbAnimations() (asserted, as in the setters above).
  bool contain(const OvSequence* sequence) const;
  unsigned getNbAnimations() const { return static_cast<unsigned>(mAnimations.size()); }
  OvAnimation getAnimation(unsigned index) const
  {
    OV_ASSERT(index < mAnimations.size(), "OvAnimationManager::getAnimation: the index must be below the count");
    return mAnimations[index];
  }
  const OvAnimationList& getAnimations() const { return mAnimations; }
  const OvSequence* getSequence(unsigned index) const
  {
    OV_ASSERT(index < mAnimations.size(), "OvAnimationManager::getSequence: the index must be below the count");
    return mAnimations[index].first;
  }
  OvSequence* editSequence(unsigned index)
  {
    OV_ASSERT(index < mAnimations.size(), "OvAnimationManager::editSequence: the index must be below the count");
    return mAnimations[index].first;
  }

  // ---- Playing.
  // Enables the task, then starts every sequence in list order.
  void start();
  // Disables the task (the loop stops calling update), then stops every sequence.
  void stop();
  // Pauses every sequence; the task keeps running, so paused time lines keep shifting.
  void pause();
  // Once per tick: each clock is asked once, its sequences are updated in list order.
  void update() override;

  OV_CLASS_REGISTRATION(OvAnimationManager)
  static OvAnimationManager* msInstance;

protected:
  OvAnimationManager();
  ~OvAnimationManager() override;

  void sortAnimationList();

private:
  OvAnimationManager(const OvAnimationManager&) = delete;
  OvAnimationManager& operator=(const OvAnimationManager&) = delete;

  double getTickTime(const OvTimeSource* source);

  static void initializeSingleton();
  static void finalizeSingleton();

  OvAnimationList mAnimations;
  // Positions in mAnimations, ordered by clock address, then by position.
  std::vector<unsigned> mSortedAnimations;
  bool mIsSorted;
  // The sequences updated so far in the running tick, once per update.
  std::vector<const OvSequence*> mUpdatedSequences;
  // The time each clock gave in the running tick.
  std::vector<std::pair<const OvTimeSource*, double>> mTickTimes;
};

} // namespace OvFoundation
