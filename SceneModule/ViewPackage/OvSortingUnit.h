#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSignal0.h"
#include "ViewPackage/OvGraphicsCommandPipeline.h"
#include "ViewPackage/OvSortPath.h"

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
  using OvGraphicsCommandPipeline::clear;
  using OvGraphicsCommandPipeline::detachConsumer;
  using OvGraphicsCommandPipeline::flush;
  using OvGraphicsCommandPipeline::push;
  using OvGraphicsCommandPipeline::remove;

  static void initializeClass() { msIsClassInitialized = true; }
  static void finalizeClass() { msIsClassInitialized = false; }

protected:
  friend class OvSorter;

  OvSortingUnit(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority);
  ~OvSortingUnit() override;

private:
  OvSortingUnit(const OvSortingUnit&) = delete;
  OvSortingUnit& operator=(const OvSortingUnit&) = delete;

  OvFoundation::OvRCPointer<OvSortPath> mSortPath;
  float mPriority;
  OvSorter* mSorter;
  OvFoundation::OvSignal0 mPriorityInvalidSignal;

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
