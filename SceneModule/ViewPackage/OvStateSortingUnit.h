#pragma once

#include "ViewPackage/OvSortingUnit.h"

#include <cstdint>
#include <list>
#include <vector>

namespace OvGraphics {

// Orders the commands of a flush by a vector of render-state keys read from each shape's
// shader and environment, in descending lexicographic order of the key values (first key
// first), keeping push order among equal vectors. Without keys the commands keep push order.
class OV_SCENE_API OvStateSortingUnit : public OvSortingUnit
{
public:
  enum OvStateOrderKey : int32_t
  {
    eTextureUnitState0 = 0,
    eTextureUnitState1 = 1,
    eTextureUnitState2 = 2,
    eTextureUnitState3 = 3,
    eTextureUnitState4 = 4,
    eTextureUnitState5 = 5,
    eTextureUnitState6 = 6,
    eTextureUnitState7 = 7,
    eLight0 = 8,
    eLight1 = 9,
    eLight2 = 10,
    eLight3 = 11,
    eLight4 = 12,
    eLight5 = 13,
    eLight6 = 14,
    eLight7 = 15,
    eNbTextureUnitStates = 16,
    eFogFunction = 17,
    eNbLights = 18,
    eMaterial = 19
  };

  struct OvEntry
  {
    std::vector<uint64_t> mKeyValues;
    const OvGraphicsCommand* mCommand;
    OvStateSortingUnit* mUnit;
  };

  static OvSortingUnit* create(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority);

  void addKey(OvStateOrderKey key) { mKeys.push_back(key); }
  bool getKey(unsigned index, OvStateOrderKey& key) const;
  uint8_t nbKeys() const { return uint8_t(mKeys.size()); }
  // Whether the index is below the number of keys; the key list is left as it is.
  bool removeKey(unsigned index) const { return index < mKeys.size(); }

  void push(const OvGraphicsCommand* command) override;
  void flush() override;
  // Every entry of the command goes; the removal is handed on.
  void remove(const OvGraphicsCommand* command) override;
  // Also forgets the keys.
  void clear() override;

  unsigned getNbCommands() const { return unsigned(mEntries.size()); }

  // The value of one key for the command; 0 for a command without shape, shader or
  // environment where the key reads them, and for a key above eMaterial.
  static uint64_t computeKeyValue(OvStateOrderKey key, const OvGraphicsCommand* command);

protected:
  using OvSortingUnit::OvSortingUnit;

  std::vector<OvStateOrderKey> mKeys;
  std::list<OvEntry> mEntries;
};

} // namespace OvGraphics
