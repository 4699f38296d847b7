#pragma once

#include "MathPackage/OvBox.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "OvSceneExport.h"

namespace OvScene {

class OvTreeCell;
class OvTreeData;

// One tree of a tree data placed in space: a position, an orientation and a scale, or a
// whole local frame, each derived from the other on demand, and the tree data's bound carried
// by the frame. The tree data and the cell are not owned (the tree data is not counted
// either): they must outlive the instance's use. Rendering thread only.
class OV_SCENE_API OvTreeInstance
{
public:
  OvTreeInstance();
  ~OvTreeInstance();

  // Makes the bound stale.
  void setTreeData(const OvTreeData* treeData);
  const OvTreeData* getTreeData() const { return mTreeData; }
  void setTreeCell(const OvTreeCell* cell) { mTreeCell = cell; }
  const OvTreeCell* getTreeCell() const { return mTreeCell; }

  // Each derives the components from a frame set before, stores its own component and makes
  // the frame and the bound stale; a value equal to the one held changes nothing.
  void setPosition(const OvFoundation::OvVec3<double>& position);
  void setScale(const OvFoundation::OvVec3<double>& scale);
  void setOrientation(const OvFoundation::OvQuat<double>& orientation);
  const OvFoundation::OvVec3<double>& getPosition() const;
  const OvFoundation::OvVec3<double>& getScale() const;
  const OvFoundation::OvQuat<double>& getOrientation() const;

  // Makes the components and the bound stale; a frame equal to the one in force changes
  // nothing.
  void setLocalFrame(const OvFoundation::OvMat4<double>& frame);
  const OvFoundation::OvMat4<double>& getLocalFrame() const;

  // The tree data's bound in the instance's frame; a null box without tree data.
  const OvFoundation::OvBox<double>& getBound() const;

  static unsigned int getMemSize() { return unsigned(sizeof(OvTreeInstance)); }

private:
  void updateComponents() const;

  const OvTreeData* mTreeData = nullptr;
  const OvTreeCell* mTreeCell = nullptr;
  mutable OvFoundation::OvVec3<double> mPosition;
  mutable OvFoundation::OvVec3<double> mScale;
  mutable OvFoundation::OvQuat<double> mOrientation;
  mutable OvFoundation::OvBox<double> mBound;
  mutable bool mBoundValid = false;
  mutable OvFoundation::OvMat4<double> mLocalFrame;
  mutable bool mFrameValid = false;
  mutable bool mComponentsValid = true;
};

} // namespace OvScene
