/*
 * Holds the common part of the units that pass graphics commands on to a consumer, and the
 * retained unit that collects commands until flush. A flush walks a local list that remove and
 * clear cannot reach, so while one runs these two also leave a record, and the loop asks isDropped
 * before each push. OvHandingOn marks the span in which such records are kept.
 */
#include "ViewPackage/OvSortingUnit.h"

#include <algorithm>

namespace OvGraphics {

bool OvSortingUnit::msIsClassInitialized = false;

OvSortingUnit::OvSortingUnit(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority)
  : mSortPath(sortPath)
  , mPriority(priority)
  , mSorter(&sorter)
{
}

OvSortingUnit::~OvSortingUnit() = default;

void OvSortingUnit::setPriority(float priority)
{
  if (priority == mPriority)
    return;
  // Stored before the signal goes out, so a slot that reads the priority gets the new value.
  mPriority = priority;
  priorityInvalidSignal();
}

void OvSortingUnit::remove(const OvGraphicsCommand* command)
{
  if (mHandingOnDepth > 0)
    mRemovedWhileHandingOn.push_back(command);
  OvGraphicsCommandPipeline::remove(command);
}

void OvSortingUnit::clear()
{
  if (mHandingOnDepth > 0)
    mClearedWhileHandingOn = true;
  OvGraphicsCommandPipeline::clear();
}

OvSortingUnit::OvHandingOn::OvHandingOn(OvSortingUnit& unit)
  : mUnit(unit)
{
  ++mUnit.mHandingOnDepth;
}

OvSortingUnit::OvHandingOn::~OvHandingOn()
{
  // Drawing can reach flush again on the same unit: the depth goes 1, 2, 1, and the inner end
  // keeps the records because the outer loop still needs them.
  if (--mUnit.mHandingOnDepth == 0) {
    mUnit.mRemovedWhileHandingOn.clear();
    mUnit.mClearedWhileHandingOn = false;
  }
}

OvSortingUnit* OvDirectSortingUnit::create(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                           float priority)
{
  return new OvDirectSortingUnit(sorter, sortPath, priority);
}

OvSortingUnit* OvRetainedSortingUnit::create(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                             float priority)
{
  return new OvRetainedSortingUnit(sorter, sortPath, priority);
}

void OvRetainedSortingUnit::flush()
{
  // Taken out first: what a drawing pushes meanwhile goes into the emptied list.
  std::vector<const OvGraphicsCommand*> commands;
  commands.swap(mCommands);
  // Without a consumer the commands taken out are discarded undrawn.
  if (mConsumer != nullptr) {
    const OvHandingOn handingOn(*this);
    for (const OvGraphicsCommand* command : commands)
      if (!isDropped(command))
        mConsumer->push(command);
    mConsumer->flush();
  }
  // The list's storage is kept for the next frame unless a drawing pushed into the new one.
  commands.clear();
  if (mCommands.empty())
    mCommands.swap(commands);
}

void OvRetainedSortingUnit::remove(const OvGraphicsCommand* command)
{
  mCommands.erase(std::remove(mCommands.begin(), mCommands.end(), command), mCommands.end());
  OvSortingUnit::remove(command);
}

void OvRetainedSortingUnit::clear()
{
  mCommands.clear();
  OvSortingUnit::clear();
}

} // namespace OvGraphics
