/*
 * Gathers the trees and tree cells pushed during a frame by the OvTreeData they share, so that the
 * consumer receives one OvTreeDataCommand per data instead of one command per tree. push fills
 * these commands, flush passes on the filled ones and empties them, and the map keeps them for the
 * next frame. The unit owns the commands and listens to each data's modified signal, so an entry
 * goes when its data asks to be destroyed. An entry and its signal connection are made and removed
 * together.
 */
#include "VegetationPackage/OvSpeedTreeSortingUnit.h"

#include "ObjectPackage/OvSlot.h"
#include "VegetationPackage/OvSpeedTreeCommand.h"
#include "VegetationPackage/OvTreeCell.h"
#include "VegetationPackage/OvTreeCellCommand.h"
#include "VegetationPackage/OvTreeData.h"
#include "VegetationPackage/OvTreeDataCommand.h"

namespace OvScene {

namespace {

// Connecting and disconnecting both build a fresh slot from the same object and method; the two
// must match for the disconnection to find its connection.
typedef OvFoundation::OvSlot4<OvSpeedTreeSortingUnit, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvTreeDataSlot;

} // namespace

const char* const OvSpeedTreeSortingUnit::sDefaultName = "SpeedTreeSortingUnit";

OvGraphics::OvSortingUnit*
OvSpeedTreeSortingUnit::create(OvGraphics::OvSorter& sorter,
                               const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& sortPath, float priority)
{
  return new OvSpeedTreeSortingUnit(sorter, sortPath, priority);
}

OvSpeedTreeSortingUnit::OvSpeedTreeSortingUnit(OvGraphics::OvSorter& sorter,
                                               const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& sortPath,
                                               float priority)
  : OvSortingUnit(sorter, sortPath, priority)
{
}

// Disconnects from data that may live on after the unit, since a later signal would otherwise call
// a deleted object.
OvSpeedTreeSortingUnit::~OvSpeedTreeSortingUnit()
{
  for (const auto& entry : mCommands) {
    // The map holds the data as const, but connecting to its signal needs write access; the tree
    // itself is not changed.
    const_cast<OvTreeData*>(entry.first)
        ->editModifiedSignal()
        .disconnect(OvTreeDataSlot(this, &OvSpeedTreeSortingUnit::treeDataModifiedSlot));
    delete entry.second;
  }
  mCommands.clear();
}

const OvTreeDataCommand* OvSpeedTreeSortingUnit::findTreeDataCommand(const OvTreeData* treeData) const
{
  const auto found = mCommands.find(treeData);
  return found != mCommands.end() ? found->second : nullptr;
}

// Finds the command for this data or makes it on first use. The data must not be null, as its
// signal is reached directly.
OvTreeDataCommand* OvSpeedTreeSortingUnit::getTreeDataCommand(const OvTreeData* treeData)
{
  const auto found = mCommands.find(treeData);
  if (found != mCommands.end())
    return found->second;
  OvTreeDataCommand* command = new OvTreeDataCommand(treeData);
  mCommands.emplace(treeData, command);
  const_cast<OvTreeData*>(treeData)->editModifiedSignal().connect(
      OvTreeDataSlot(this, &OvSpeedTreeSortingUnit::treeDataModifiedSlot));
  return command;
}

bool OvSpeedTreeSortingUnit::removeTreeDataCommand(const OvTreeData* treeData)
{
  // Looked up first, so data without an entry is never dereferenced and the answer is simply
  // false.
  const auto found = mCommands.find(treeData);
  if (found == mCommands.end())
    return false;
  const_cast<OvTreeData*>(treeData)->editModifiedSignal().disconnect(
      OvTreeDataSlot(this, &OvSpeedTreeSortingUnit::treeDataModifiedSlot));
  delete found->second;
  mCommands.erase(found);
  return true;
}

void OvSpeedTreeSortingUnit::treeDataModifiedSlot(const OvFoundation::OvObject* object,
                                                  OvFoundation::OvObjectModificationType type, const std::string&,
                                                  unsigned int)
{
  // Other kinds of change leave the entry in place. On a destroy request the entry must go,
  // because its key and its command both point to the data.
  if (type == OvFoundation::eObjectDestroyRequested)
    removeTreeDataCommand(dynamic_cast<const OvTreeData*>(object));
}

void OvSpeedTreeSortingUnit::push(const OvGraphics::OvGraphicsCommand* command)
{
  if (const OvTreeCellCommand* cell = dynamic_cast<const OvTreeCellCommand*>(command)) {
    // A cell that has no tree cell or no data is dropped, since there is nothing to group it by.
    const OvTreeData* treeData = cell->getTreeCell() != nullptr ? cell->getTreeCell()->getTreeData() : nullptr;
    if (treeData != nullptr)
      getTreeDataCommand(treeData)->pushCell(cell);
    return;
  }
  if (const OvSpeedTreeCommand* tree = dynamic_cast<const OvSpeedTreeCommand*>(command)) {
    if (tree->getTreeData() == nullptr || tree->getTreeInstance() == nullptr)
      return;
    OvTreeDataCommand* drawing = getTreeDataCommand(tree->getTreeData());
    drawing->pushInstance(tree->getTreeInstance(), tree->getLodState());
    // Trees that share data share one drawing, so its environment is set again by each tree
    // pushed.
    drawing->setEnvironment(tree->getEnvironment());
  }
}

// Passes the gathered drawings on. If 300 nodes show the same tree data, the consumer gets one
// command holding 300 instances.
void OvSpeedTreeSortingUnit::flush()
{
  if (mConsumer != nullptr) {
    // Entries stay in the map between frames, so data not seen this time is skipped here.
    for (const auto& entry : mCommands)
      if (entry.second->hasInstance())
        mConsumer->push(entry.second);
    mConsumer->flush();
  }
  // Done after the consumer's flush, which still needs the instances, and also without a consumer,
  // so that they do not pile up from frame to frame.
  clearTreePartInstance();
}

void OvSpeedTreeSortingUnit::remove(const OvGraphics::OvGraphicsCommand* command)
{
  // The sorter offers every removal to every unit: only the kinds of command this unit takes
  // can be held in what it gathered.
  if (dynamic_cast<const OvTreeCellCommand*>(command) != nullptr ||
      dynamic_cast<const OvSpeedTreeCommand*>(command) != nullptr)
    clearTreePartInstance();
  OvSortingUnit::remove(command);
}

void OvSpeedTreeSortingUnit::clear()
{
  clearTreePartInstance();
  OvSortingUnit::clear();
}

// Empties the commands but keeps them, with their signal connections, for the next pushes.
void OvSpeedTreeSortingUnit::clearTreePartInstance()
{
  for (const auto& entry : mCommands)
    entry.second->clear();
}

} // namespace OvScene
