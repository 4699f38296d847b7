#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "ViewPackage/OvGraphicsCommand.h"

#include <vector>

namespace OvGraphics {
class OvEnvironment;
}

namespace OvScene {

class OvTreeCell;
class OvTreeData;
class OvTreeInstance;

// What one tree cell wants drawn in one view: per level of detail the instances whose
// branches, fronds and leaf meshes are drawn at that level, and the instances drawn as
// vertical billboards. The command does not draw itself (render does nothing): the tree
// drawing command of its tree data draws it. It carries the sort path "SpeedTreeSortingUnit".
// Cells, instances, tree data and environment are held by plain pointers and must outlive
// the frame in which they were filed.
class OV_SCENE_API OvTreeCellCommand : public OvGraphics::OvGraphicsCommand
{
public:
  typedef std::vector<const OvTreeInstance*> InstanceList;

  struct OV_SCENE_API OvTreePartInstance
  {
    OvTreePartInstance() = default;
    // As many (empty) lists per part as the tree data has levels; fixed from then on.
    explicit OvTreePartInstance(const OvTreeData* treeData);

    // A state of 0 or more files the instance at its levels (a level without list files
    // nothing); a state below 0 and above -2 files it as a billboard when the tree data has
    // vertical billboards; a hidden tree is never filed.
    void addInstance(const OvTreeInstance* instance, float lodState);
    // Empties every list and keeps their number.
    void clear();
    // Takes the instance out of every list: one ended between the render that filed it and the
    // flush is then read no more.
    void removeInstance(const OvTreeInstance* instance);
    bool hasInstance() const;

    const OvTreeData* mTreeData = nullptr;
    std::vector<InstanceList> mBranchInstances;
    std::vector<InstanceList> mFrondInstances;
    std::vector<InstanceList> mLeafMeshInstances;
    InstanceList mBillboardInstances;
  };

  OvTreeCellCommand();
  explicit OvTreeCellCommand(const OvTreeCell* cell);
  ~OvTreeCellCommand() override;

  void render(OvGraphics::OvGraphicsDevice& device) const override;

  const OvTreeCell* getTreeCell() const { return mTreeCell; }
  // Takes the cell's tree data for the lists, which are not rebuilt.
  void setTreeCell(const OvTreeCell* cell);
  // Null: the environment of the tree drawing command.
  const OvGraphics::OvEnvironment* getEnvironment() const { return mEnvironment; }
  void setEnvironment(const OvGraphics::OvEnvironment* environment) { mEnvironment = environment; }
  const OvTreePartInstance& getTreePartInstance() const { return mPartInstance; }
  OvTreePartInstance& editTreePartInstance() { return mPartInstance; }

  void addInstance(const OvTreeInstance* instance, float lodState) { mPartInstance.addInstance(instance, lodState); }
  void clear() { mPartInstance.clear(); }
  bool hasInstance() const { return mPartInstance.hasInstance(); }

  OV_CLASS_REGISTRATION(OvTreeCellCommand)

private:
  static OvTreeCellCommand* internalCreate();
  static OvTreeCellCommand* internalCreate(const OvFoundation::OvObject* cell);

  const OvTreeCell* mTreeCell = nullptr;
  const OvGraphics::OvEnvironment* mEnvironment = nullptr;
  OvTreePartInstance mPartInstance;
};

} // namespace OvScene
