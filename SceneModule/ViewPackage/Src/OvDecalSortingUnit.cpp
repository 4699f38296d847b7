#include "ViewPackage/OvDecalSortingUnit.h"

#include "ViewPackage/OvTimeStampedGraphicsCommandDecorator.h"

#include <algorithm>

namespace OvGraphics {

OvDecalSortingUnit::OvDecalSortingUnit(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                       float priority, OvDecalSortingOrder order)
  : OvSortingUnit(sorter, sortPath, priority)
  , mDecalSortingOrder(order)
{
}

OvSortingUnit* OvDecalSortingUnit::createOlderToNewer(OvSorter& sorter,
                                                      const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                                      float priority)
{
  return new OvDecalSortingUnit(sorter, sortPath, priority, eOlderToNewer);
}

OvSortingUnit* OvDecalSortingUnit::createNewerToOlder(OvSorter& sorter,
                                                      const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                                      float priority)
{
  return new OvDecalSortingUnit(sorter, sortPath, priority, eNewerToOlder);
}

void OvDecalSortingUnit::push(const OvGraphicsCommand* command)
{
  const OvTimeStampedGraphicsCommandDecorator* decorator =
      dynamic_cast<const OvTimeStampedGraphicsCommandDecorator*>(command);
  // A decorator without a command has nothing to draw.
  if (decorator == nullptr || decorator->getReference() == nullptr)
    return;
  mEntries.emplace_back(decorator->getTimeStamp().getTime(), decorator->getReference());
}

void OvDecalSortingUnit::flush()
{
  if (!mEntries.empty() && mConsumer != nullptr) {
    typedef std::pair<double, const OvGraphicsCommand*> Entry;
    if (mDecalSortingOrder == eNewerToOlder)
      std::stable_sort(mEntries.begin(), mEntries.end(),
                       [](const Entry& a, const Entry& b) { return a.first > b.first; });
    else
      std::stable_sort(mEntries.begin(), mEntries.end(),
                       [](const Entry& a, const Entry& b) { return a.first < b.first; });
    for (const Entry& entry : mEntries)
      mConsumer->push(entry.second);
  }
  if (mConsumer != nullptr)
    mConsumer->flush();
  mEntries.clear();
}

void OvDecalSortingUnit::remove(const OvGraphicsCommand* command)
{
  mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                [command](const std::pair<double, const OvGraphicsCommand*>& entry) {
                                  return entry.second == command;
                                }),
                 mEntries.end());
  OvSortingUnit::remove(command);
}

void OvDecalSortingUnit::clear()
{
  mEntries.clear();
  OvSortingUnit::clear();
}

} // namespace OvGraphics
