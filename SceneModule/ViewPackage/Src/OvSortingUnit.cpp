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
  mPriority = priority;
  priorityInvalidSignal();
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
  if (mConsumer != nullptr) {
    for (const OvGraphicsCommand* command : mCommands)
      mConsumer->push(command);
    mConsumer->flush();
  }
  mCommands.clear();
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
