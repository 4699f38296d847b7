#pragma once

#include "ViewPackage/OvSortingUnit.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace OvGraphics {

class OvGraphicsDevice;
class OvPrimitive;

// Takes only time-stamped decorators and hands on the commands they decorate, ordered by
// their time stamps (older first or newer first); anything else is ignored.
//
// When the commands go straight on to a painter (through plain pipelines only), consecutive
// shape commands that would draw with the same state (equal shader values, environment,
// transform and level-of-detail fade) and each hold one indexed triangle list in application
// memory of the same vertex format and primitive fields are drawn as one list, in the same
// order, from a primitive of the unit's own: the same pixels with one draw instead of many.
// Any other consumer receives every command, one by one.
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
  // Every entry of the command goes, named by the decorated command or by the decorator that
  // was pushed; the removal is handed on.
  void remove(const OvGraphicsCommand* command) override;
  void clear() override;

  unsigned getNbEntries() const { return unsigned(mEntries.size()); }

  // How many draws the last flush made from merged commands, and how many commands they took.
  unsigned getNbMergedDraws() const { return mNbMergedDraws; }
  unsigned getNbMergedCommands() const { return mNbMergedCommands; }

protected:
  OvDecalSortingUnit(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority,
                     OvDecalSortingOrder order);
  ~OvDecalSortingUnit() override;

private:
  OvDecalSortingUnit(const OvDecalSortingUnit&) = delete;
  OvDecalSortingUnit& operator=(const OvDecalSortingUnit&) = delete;

  // Draws entries [first, last) as one triangle list on the device; false when the merged
  // primitive cannot hold them (nothing drawn then).
  struct OvEntry;
  bool drawMerged(OvGraphicsDevice& device, const std::vector<OvEntry>& entries, size_t first, size_t last);

  OvDecalSortingOrder mDecalSortingOrder;
  // A pushed decorator: its time stamp, the command it decorates and the decorator itself.
  struct OvEntry
  {
    double mTime;
    const OvGraphicsCommand* mCommand;
    const OvGraphicsCommand* mDecorator;
  };
  std::vector<OvEntry> mEntries;
  // The unit's own primitive that merged commands are drawn from, made on first need, with
  // the byte and index scratch it is filled from.
  OvPrimitive* mMerged = nullptr;
  std::vector<unsigned char> mMergedVertices;
  std::vector<uint32_t> mMergedIndices;
  unsigned mNbMergedDraws = 0;
  unsigned mNbMergedCommands = 0;
};

} // namespace OvGraphics
