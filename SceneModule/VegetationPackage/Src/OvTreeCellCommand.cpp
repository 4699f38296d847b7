/*
 * Lists the instances of one tree cell that are to be drawn, by level for branches, fronds and
 * leaf meshes, with one more list for billboards. The cell's render clears the lists, fills them
 * through addInstance or straight into the billboard list, and then pushes the command into the
 * pipe. The lists hold bare pointers and own nothing, so an instance has to leave them through
 * removeInstance before it ends.
 */
#include "VegetationPackage/OvTreeCellCommand.h"

#include "VegetationPackage/OvTreeCell.h"
#include "VegetationPackage/OvTreeData.h"
#include "ViewPackage/OvSortPath.h"

#include <algorithm>

namespace OvScene {

namespace {

const char* const cTreeSortPathName = "SpeedTreeSortingUnit";

// Drops a level outside the lists: a part without levels gets -1, or 0 at state 1, and its list
// vector is empty.
void fileAtLevel(std::vector<OvTreeCellCommand::InstanceList>& lists, int32_t level, const OvTreeInstance* instance)
{
  if (level >= 0 && size_t(level) < lists.size())
    lists[size_t(level)].push_back(instance);
}

} // namespace

OvTreeCellCommand::OvTreePartInstance::OvTreePartInstance(const OvTreeData* treeData)
  : mTreeData(treeData)
{
  if (treeData == nullptr)
    return;
  mBranchInstances.resize(treeData->getNbBranchesLOD());
  mFrondInstances.resize(treeData->getNbFrondsLOD());
  mLeafMeshInstances.resize(treeData->getNbLeafMeshesLOD());
}

void OvTreeCellCommand::OvTreePartInstance::addInstance(const OvTreeInstance* instance, float lodState)
{
  if (mTreeData == nullptr)
    return;
  // A state of 0 or more files the instance once per part, each at its own level. Between -2 and 0
  // it becomes a billboard, if the tree has any; at -2, or for NaN, it is filed nowhere.
  if (lodState >= 0.0f) {
    OvTreeData::ST_LodInfos infos;
    mTreeData->computeLODInfos(lodState, infos);
    fileAtLevel(mBranchInstances, infos.mBranch.mLevel, instance);
    fileAtLevel(mFrondInstances, infos.mFrond.mLevel, instance);
    fileAtLevel(mLeafMeshInstances, infos.mLeafMesh.mLevel, instance);
  } else if (lodState > -2.0f && mTreeData->getVBillboardsData().mHasVBillboards) {
    mBillboardInstances.push_back(instance);
  }
}

void OvTreeCellCommand::OvTreePartInstance::clear()
{
  // Only the contents go: the number of levels stays, because addInstance never resizes the outer
  // vectors.
  for (std::vector<InstanceList>* part : {&mBranchInstances, &mFrondInstances, &mLeafMeshInstances})
    for (InstanceList& list : *part)
      list.clear();
  mBillboardInstances.clear();
}

void OvTreeCellCommand::OvTreePartInstance::removeInstance(const OvTreeInstance* instance)
{
  // The pointer is compared but not followed. Every match is erased, since a cell can hold the
  // same instance twice, and all parts are searched, since one instance can stand in several.
  auto drop = [instance](InstanceList& list) {
    list.erase(std::remove(list.begin(), list.end(), instance), list.end());
  };
  for (std::vector<InstanceList>* part : {&mBranchInstances, &mFrondInstances, &mLeafMeshInstances})
    for (InstanceList& list : *part)
      drop(list);
  drop(mBillboardInstances);
}

bool OvTreeCellCommand::OvTreePartInstance::hasInstance() const
{
  if (!mBillboardInstances.empty())
    return true;
  for (const std::vector<InstanceList>* part : {&mBranchInstances, &mFrondInstances, &mLeafMeshInstances})
    for (const InstanceList& list : *part)
      if (!list.empty())
        return true;
  return false;
}

OvTreeCellCommand::OvTreeCellCommand()
{
  setSortPath(OvGraphics::OvSortPath::getSortPath(cTreeSortPathName));
}

OvTreeCellCommand::OvTreeCellCommand(const OvTreeCell* cell)
  : mTreeCell(cell)
  , mPartInstance(cell != nullptr ? cell->getTreeData() : nullptr)
{
  setSortPath(OvGraphics::OvSortPath::getSortPath(cTreeSortPathName));
}

OvTreeCellCommand::~OvTreeCellCommand() = default;

void OvTreeCellCommand::render(OvGraphics::OvGraphicsDevice&) const {}

void OvTreeCellCommand::setTreeCell(const OvTreeCell* cell)
{
  mTreeCell = cell;
  mPartInstance.mTreeData = cell != nullptr ? cell->getTreeData() : nullptr;
}

OvTreeCellCommand* OvTreeCellCommand::internalCreate()
{
  return new OvTreeCellCommand;
}

OvTreeCellCommand* OvTreeCellCommand::internalCreate(const OvFoundation::OvObject* cell)
{
  // An object that is no tree cell casts to null, which gives a command without tree data whose
  // addInstance does nothing.
  return new OvTreeCellCommand(dynamic_cast<const OvTreeCell*>(cell));
}

OV_CLASS_DEFINITION(OvTreeCellCommand, "OvTreeCellCommand", OvGraphics::OvGraphicsCommand, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return internalCreate(); });
  block.constructor("OvTreeCellCommand", static_cast<OvTreeCellCommand* (*)()>(&OvTreeCellCommand::internalCreate));
  // The tree cell is no registered type: the argument is any object, or an empty field.
  block.constructor("OvTreeCellCommand", static_cast<OvTreeCellCommand* (*)(const OvFoundation::OvObject*)>(
                                             &OvTreeCellCommand::internalCreate));
}

} // namespace OvScene
