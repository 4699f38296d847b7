#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "OvSceneExport.h"
#include "ViewPackage/OvSortingUnit.h"

#include <map>
#include <string>

namespace OvFoundation {
class OvObject;
}

namespace OvScene {

class OvTreeData;
class OvTreeDataCommand;

// The sorter's unit of the sort path "SpeedTreeSortingUnit": it files the tree commands and
// tree-cell commands it receives into one tree drawing command per tree data, passes each
// drawing command that has something to draw to the painter at the flush and then empties
// them. A tree data that is destroyed takes its drawing command with it. The unit owns its
// drawing commands. Rendering thread only.
class OV_SCENE_API OvSpeedTreeSortingUnit : public OvGraphics::OvSortingUnit, public OvFoundation::OvHasSlots
{
public:
  static const char* const sDefaultName;

  static OvGraphics::OvSortingUnit* create(OvGraphics::OvSorter& sorter,
                                           const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& sortPath,
                                           float priority);

  void push(const OvGraphics::OvGraphicsCommand* command) override;
  void flush() override;
  // Both empty the drawing commands first, then pass the call on.
  void remove(const OvGraphics::OvGraphicsCommand* command) override;
  void clear() override;

  unsigned getNbTreeDataCommands() const { return unsigned(mCommands.size()); }
  const OvTreeDataCommand* findTreeDataCommand(const OvTreeData* treeData) const;

protected:
  OvSpeedTreeSortingUnit(OvGraphics::OvSorter& sorter,
                         const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& sortPath, float priority);
  ~OvSpeedTreeSortingUnit() override;

  // Made on first demand, with the unit listening to the tree data's end.
  OvTreeDataCommand* getTreeDataCommand(const OvTreeData* treeData);
  // False when the tree data has none.
  bool removeTreeDataCommand(const OvTreeData* treeData);
  void treeDataModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                            const std::string& name, unsigned int index);
  void clearTreePartInstance();

private:
  std::map<const OvTreeData*, OvTreeDataCommand*> mCommands;
};

} // namespace OvScene
