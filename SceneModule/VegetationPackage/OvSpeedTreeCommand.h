#pragma once

#include "MathPackage/OvMat4.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "ViewPackage/OvShapeCommand.h"

namespace OvGraphics {
class OvViewpoint;
}

namespace OvScene {

class OvTreeData;
class OvTreeInstance;

// The request of one tree node to the tree sorting unit: the node's tree instance, its
// level-of-detail state and the viewpoint the state was computed for, with the sort path
// "SpeedTreeSortingUnit". It does not draw itself (render does nothing): the tree drawing
// command of its tree data draws the tree. Tree data and instance are not owned.
class OV_SCENE_API OvSpeedTreeCommand : public OvGraphics::OvShapeCommand
{
public:
  OvSpeedTreeCommand();
  explicit OvSpeedTreeCommand(const OvTreeData* treeData);
  ~OvSpeedTreeCommand() override;

  void render(OvGraphics::OvGraphicsDevice& device) const override;

  const OvTreeData* getTreeData() const { return mTreeData; }
  void setTreeData(const OvTreeData* treeData) { mTreeData = treeData; }
  const OvTreeInstance* getTreeInstance() const { return mTreeInstance; }
  void setTreeInstance(const OvTreeInstance* instance) { mTreeInstance = instance; }
  float getLodState() const { return mLodState; }
  void setLodState(float state) { mLodState = state; }
  const OvFoundation::OvMat4<double>& getReferenceViewpoint() const { return mReferenceViewpoint; }
  void setReferenceViewpoint(const OvGraphics::OvViewpoint& viewpoint);

  OV_CLASS_REGISTRATION(OvSpeedTreeCommand)

private:
  static OvSpeedTreeCommand* internalCreate(const OvTreeData* treeData);

  const OvTreeData* mTreeData = nullptr;
  const OvTreeInstance* mTreeInstance = nullptr;
  float mLodState = 1.0f;
  OvFoundation::OvMat4<double> mReferenceViewpoint;
};

} // namespace OvScene
