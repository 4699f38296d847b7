#pragma once

#include "ViewPackage/OvSortingUnit.h"

#include <vector>

namespace OvGraphics {

// Keeps the commands of a flush and hands them on so that commands drawn with the same meta
// program (that of their shader's automatic parameter set for the current program label)
// follow each other. Commands without shape, shader or set share the key 0.
class OV_SCENE_API OvMetaProgramSortingUnit : public OvSortingUnit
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
