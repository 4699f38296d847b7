#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSignal0.h"
#include "ViewPackage/OvGraphicsCommandPipeline.h"
#include "ViewPackage/OvSortPath.h"

#include <algorithm>
#include <vector>

namespace OvGraphics {

class OvSorter;

// One stage of a sorter: receives the commands whose sort path names it and, when the sorter
// flushes it, hands them on in its own order to the sorter's flush filter. Its priority
// places it in the sorter's flush order (ascending); changing it emits the unit's signal,
// which makes the sorter re-sort its units.
class OV_SCENE_API OvSortingUnit : protected OvGraphicsCommandPipeline
{
public:
  const OvFoundation::OvRCPointer<OvSortPath>& getSortPath() const { return mSortPath; }
  float getPriority() const { return mPriority; }
  // Emits the signal only when the value changes.
  void setPriority(float priority);
  const OvSorter& getSorter() const { return *mSorter; }

  void priorityInvalidSignal() { mPriorityInvalidSignal(); }
  OvFoundation::OvSignal0& editPriorityInvalidSignal() { return mPriorityInvalidSignal; }

  // Whether the first unit's priority is below the second's.
  static bool sortByPriority(const OvSortingUnit* first, const OvSortingUnit* second)
  {
    return first->mPriority < second->mPriority;
  }

  using OvGraphicsCommandPipeline::attachConsumer;
  using OvGraphicsCommandPipeline::detachConsumer;
  using OvGraphicsCommandPipeline::flush;
  using OvGraphicsCommandPipeline::push;
  // Hand the removal or the clear on; a command removed, or every command cleared, while the
  // unit hands on its commands is not handed on any more in that flush.
  void remove(const OvGraphicsCommand* command) override;
  void clear() override;

  static void initializeClass() { msIsClassInitialized = true; }
  static void finalizeClass() { msIsClassInitialized = false; }

protected:
  friend class OvSorter;

  OvSortingUnit(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority);
  ~OvSortingUnit() override;

  // Marks the time a flush hands on the commands it took out of the unit. Drawing one of them
  // may push into the unit (kept for its next flush, since the flush took its commands out
  // first), flush it again (which hands on only what was pushed since), or remove a command or
  // clear the unit: such commands are dropped (`isDropped`) until the outermost flush ends.
  class OvHandingOn
  {
  public:
    explicit OvHandingOn(OvSortingUnit& unit);
    ~OvHandingOn();
    OvHandingOn(const OvHandingOn&) = delete;
    OvHandingOn& operator=(const OvHandingOn&) = delete;

  private:
    OvSortingUnit& mUnit;
  };
  // Whether a command taken out by a flush that is handing on was removed or cleared since.
  bool isDropped(const OvGraphicsCommand* command) const
  {
    return mClearedWhileHandingOn ||
           (!mRemovedWhileHandingOn.empty() && std::find(mRemovedWhileHandingOn.begin(), mRemovedWhileHandingOn.end(),
                                                         command) != mRemovedWhileHandingOn.end());
  }

private:
  OvSortingUnit(const OvSortingUnit&) = delete;
  OvSortingUnit& operator=(const OvSortingUnit&) = delete;

  OvFoundation::OvRCPointer<OvSortPath> mSortPath;
  float mPriority;
  OvSorter* mSorter;
  OvFoundation::OvSignal0 mPriorityInvalidSignal;
  unsigned mHandingOnDepth = 0;
  bool mClearedWhileHandingOn = false;
  std::vector<const OvGraphicsCommand*> mRemovedWhileHandingOn;

  static bool msIsClassInitialized;
};

// Hands every command on at once: commands render at push time, in push order.
class OV_SCENE_API OvDirectSortingUnit : public OvSortingUnit
{
public:
  static OvSortingUnit* create(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority);

protected:
  using OvSortingUnit::OvSortingUnit;
};

// Keeps the commands of one flush in push order and hands them on at the flush; the list is
// emptied (its storage kept) by every flush and clear.
class OV_SCENE_API OvRetainedSortingUnit : public OvSortingUnit
{
public:
  static OvSortingUnit* create(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority);

  void push(const OvGraphicsCommand* command) override { mCommands.push_back(command); }
  void flush() override;
  // Every occurrence goes; the removal is handed on.
  void remove(const OvGraphicsCommand* command) override;
  void clear() override;

  unsigned getNbCommands() const { return unsigned(mCommands.size()); }

protected:
  using OvSortingUnit::OvSortingUnit;

  std::vector<const OvGraphicsCommand*> mCommands;
};

} // namespace OvGraphics
