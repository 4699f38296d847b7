#pragma once

#include "ViewPackage/OvSortingUnit.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace OvGraphics {

// Takes only time-stamped decorators and hands on the commands they decorate, ordered by
// their time stamps (older first or newer first); anything else is ignored.
class OV_SCENE_API OvDecalSortingUnit : public OvSortingUnit
{
public:
  enum OvDecalSortingOrder : int32_t
  {
    eOlderToNewer = 0,
    eNewerToOlder = 1
  };

  static OvSortingUnit* createOlderToNewer(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                           float priority);
  static OvSortingUnit* createNewerToOlder(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                           float priority);

  OvDecalSortingOrder getDecalSortingOrder() const { return mDecalSortingOrder; }
  void setDecalSortingOrder(OvDecalSortingOrder order) { mDecalSortingOrder = order; }

  void push(const OvGraphicsCommand* command) override;
  void flush() override;
  // Every entry decorating the command goes; the removal is handed on.
  void remove(const OvGraphicsCommand* command) override;
  void clear() override;

  unsigned getNbEntries() const { return unsigned(mEntries.size()); }

protected:
  OvDecalSortingUnit(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority,
                     OvDecalSortingOrder order);

private:
  OvDecalSortingOrder mDecalSortingOrder;
  std::vector<std::pair<double, const OvGraphicsCommand*>> mEntries;
};

} // namespace OvGraphics
