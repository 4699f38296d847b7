#pragma once

#include "MathPackage/OvBox.h"
#include "MathPackage/OvMat4.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "OvSceneExport.h"
#include "VegetationPackage/OvTreeData.h"

#include <vector>

namespace OvScene {

class OvNodeRendererContext;
class OvTreeCellCommand;
class OvTreeInstance;

// Many instances of one tree data under one local frame. Once per view, render picks the
// instances that the reference view sees and their levels of detail, files them into the
// cell's command and hands the command to the context's graphics pipe. Distances and the
// frustum test are taken in the world: the cell's bound and its instances' positions and
// bounds are carried by the local frame.
//
// The cell owns its command and holds a counted reference on its tree data; it owns its
// instances only under manage-instance-destruction. Past the end, the index operations do
// nothing (null). Not a registered type. Rendering thread only.
class OV_SCENE_API OvTreeCell : public OvFoundation::OvObject
{
public:
  // A new cell for the tree data with room for `capacity` instances, and its command.
  static OvTreeCell* create(const OvTreeData* treeData, unsigned int capacity);
  void destroy() override;

  // Appends; the instance's own cell is not set. Makes the bound stale.
  void addTreeInstance(const OvTreeInstance* instance);
  // Takes the instance out of the command's lists, destroys it under manage-instance-
  // destruction, removes the entry (the later ones move down) and makes the bound stale.
  void removeTreeInstance(unsigned int index);
  // Replaces the entry without destroying the replaced instance, which leaves the command's
  // lists; makes the bound stale.
  void updateTreeInstance(unsigned int index, const OvTreeInstance* instance);
  const OvTreeInstance* getTreeInstance(unsigned int index) const;
  unsigned int getNbTreeInstances() const { return unsigned(mInstances.size()); }

  // Keeps the frame and its inverse; the bound (in the cell's frame) stays.
  void setLocalFrame(const OvFoundation::OvMat4<double>& frame);
  const OvFoundation::OvMat4<double>& getLocalFrame() const { return mLocalFrame; }
  const OvFoundation::OvMat4<double>& getInvLocalFrame() const { return mInvLocalFrame; }

  // Replaces the counted reference and makes the bound stale.
  void setTreeData(const OvTreeData* treeData);
  const OvTreeData* getTreeData() const { return mTreeData.getPointer(); }
  void setManageInstanceDestruction(bool manage) { mManageInstanceDestruction = manage; }
  bool isManageInstanceDestruction() const { return mManageInstanceDestruction; }

  void invalidBound() const { mBoundValid = false; }
  // The union of the instances' bounds, in the cell's frame; null for an empty cell.
  const OvFoundation::OvBox<double>& getBound() const;
  unsigned int getMemSize() const;

  const OvTreeCellCommand* getCommand() const { return mCommand; }
  OvTreeCellCommand* editCommand() { return mCommand; }

  void render(OvNodeRendererContext& context);

protected:
  OvTreeCell(const OvTreeData* treeData, unsigned int capacity);
  // Destroys the instances first under manage-instance-destruction, then the command (after it
  // leaves every pipe), then releases the tree data.
  ~OvTreeCell() override;

private:
  OvTreeCell(const OvTreeCell&) = delete;
  OvTreeCell& operator=(const OvTreeCell&) = delete;

  std::vector<const OvTreeInstance*> mInstances;
  OvFoundation::OvMat4<double> mLocalFrame;
  OvFoundation::OvMat4<double> mInvLocalFrame;
  OvFoundation::OvRCPointer<const OvTreeData> mTreeData;
  mutable bool mBoundValid = false;
  mutable OvFoundation::OvBox<double> mBound;
  OvTreeCellCommand* mCommand = nullptr;
  bool mManageInstanceDestruction = false;
};

} // namespace OvScene
