#include "VegetationPackage/OvTreeCell.h"

#include "ResourcePackage/OvCacheSorter.h"
#include "ResourcePackage/OvImage.h"
#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "VegetationPackage/OvTreeCellCommand.h"
#include "VegetationPackage/OvTreeInstance.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <cmath>

namespace OvScene {

namespace {

using OvFoundation::OvBox;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

// A tree whose frame holds a number that is not finite (planted at such a place, turned or
// scaled by such numbers) stands nowhere: its bound bounds nothing and it draws nowhere. It
// is left out of the cell's bound, which would otherwise be lost for every other tree of the
// cell, and out of what the cell files.
bool standsSomewhere(const OvTreeInstance& instance)
{
  const double* elements = instance.getLocalFrame().getValue();
  for (unsigned i = 0; i < 16; ++i)
    if (!std::isfinite(elements[i]))
      return false;
  return true;
}

} // namespace

OvTreeCell* OvTreeCell::create(const OvTreeData* treeData, unsigned int capacity)
{
  return new OvTreeCell(treeData, capacity);
}

OvTreeCell::OvTreeCell(const OvTreeData* treeData, unsigned int capacity)
  : mTreeData(treeData)
{
  mInstances.reserve(capacity);
  mCommand = new OvTreeCellCommand(this);
}

OvTreeCell::~OvTreeCell()
{
  if (mManageInstanceDestruction)
    for (const OvTreeInstance* instance : mInstances)
      delete instance;
  mInstances.clear();
  // Pushed by render, the command waits in its pipe until the flush: it leaves every pipe
  // before it ends, so that no flush reaches it or the instances it lists.
  OvGraphics::leaveEveryGraphicsPipe(mCommand);
  delete mCommand;
  mCommand = nullptr;
}

void OvTreeCell::destroy()
{
  OvObject::destroy();
}

void OvTreeCell::addTreeInstance(const OvTreeInstance* instance)
{
  mInstances.push_back(instance);
  mBoundValid = false;
}

void OvTreeCell::removeTreeInstance(unsigned int index)
{
  if (index >= mInstances.size())
    return;
  // The command may still list it for the coming flush, and the instance may end now: the
  // cell destroys it under manage-instance-destruction, its owner may otherwise.
  mCommand->editTreePartInstance().removeInstance(mInstances[index]);
  if (mManageInstanceDestruction)
    delete mInstances[index];
  mInstances.erase(mInstances.begin() + std::ptrdiff_t(index));
  mBoundValid = false;
}

void OvTreeCell::updateTreeInstance(unsigned int index, const OvTreeInstance* instance)
{
  if (index >= mInstances.size())
    return;
  // The replaced instance may end now, by its owner: the command lists it no more.
  if (mInstances[index] != instance)
    mCommand->editTreePartInstance().removeInstance(mInstances[index]);
  mInstances[index] = instance;
  mBoundValid = false;
}

const OvTreeInstance* OvTreeCell::getTreeInstance(unsigned int index) const
{
  return index < mInstances.size() ? mInstances[index] : nullptr;
}

void OvTreeCell::setLocalFrame(const OvMat4<double>& frame)
{
  mLocalFrame = frame;
  frame.getInverse(mInvLocalFrame);
}

void OvTreeCell::setTreeData(const OvTreeData* treeData)
{
  mTreeData = treeData;
  mBoundValid = false;
}

const OvBox<double>& OvTreeCell::getBound() const
{
  if (!mBoundValid) {
    mBound.setNull();
    for (const OvTreeInstance* instance : mInstances)
      if (standsSomewhere(*instance))
        mBound.merge(instance->getBound());
    mBoundValid = true;
  }
  return mBound;
}

unsigned int OvTreeCell::getMemSize() const
{
  return unsigned(mInstances.size()) * (OvTreeInstance::getMemSize() + unsigned(sizeof(const OvTreeInstance*))) +
         unsigned(sizeof(OvTreeCell)) + unsigned(sizeof(OvTreeCellCommand));
}

void OvTreeCell::render(OvNodeRendererContext& context)
{
  mCommand->clear();
  const OvTreeData* treeData = mTreeData.getPointer();
  OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe();
  const OvGraphics::OvView* view = pipe != nullptr ? pipe->getContext().getReferenceView() : nullptr;
  if (treeData == nullptr || view == nullptr || getBound().isNull())
    return;
  const OvMat4<double>& viewMatrix = view->getViewpoint().getMatrix();
  const OvVec3<double> camera = viewMatrix.getTranslation();

  // The bound and the instances in the world, through the cell's frame.
  const bool framed = !mLocalFrame.isIdentity();
  OvBox<double> worldBound;
  if (framed)
    worldBound.localToWorld(getBound(), mLocalFrame);
  const OvBox<double>& bound = framed ? worldBound : getBound();

  const double distance = (camera - bound.getCenter()).getLength();
  const double radius = bound.getRadius();
  const float nearState = treeData->computeLodStateFromDistance(distance - radius);
  if (nearState <= -2.0f)
    return;
  const OvFoundation::OvFrustum<double>& frustum = view->getWorldFrustum();
  const OvFoundation::OvVolumeIntersectionState state = frustum.intersectsCaseFinite(bound);
  if (state == OvFoundation::eOutside)
    return;
  const bool inside = state == OvFoundation::eInside;

  OvTreeCellCommand::OvTreePartInstance& part = mCommand->editTreePartInstance();
  bool testEach = false;
  bool allBillboards = false;
  if (nearState < 0.0f && treeData->getVBillboardsData().mHasVBillboards) {
    const float farState = treeData->computeLodStateFromDistance(distance + radius);
    allBillboards = farState != -2.0f && inside;
  } else {
    testEach = !inside;
  }
  if (allBillboards) {
    for (const OvTreeInstance* instance : mInstances)
      if (standsSomewhere(*instance))
        part.mBillboardInstances.push_back(instance);
  } else {
    OvBox<double> instanceBound;
    for (const OvTreeInstance* instance : mInstances) {
      if (!standsSomewhere(*instance))
        continue;
      if (testEach) {
        const OvBox<double>* own = &instance->getBound();
        if (framed) {
          instanceBound.localToWorld(*own, mLocalFrame);
          own = &instanceBound;
        }
        if (frustum.intersectsCaseFinite(*own) == OvFoundation::eOutside)
          continue;
      }
      const OvVec3<double> position = framed ? mLocalFrame * instance->getPosition() : instance->getPosition();
      part.addInstance(instance, treeData->computeLodStateFromDistance((camera - position).getLength()));
    }
  }

  mCommand->setEnvironment(context.getEnvironment());
  pipe->push(mCommand);
  if (!mCommand->hasInstance())
    return;
  if (OvGraphics::OvCacheSorter* sorter = OvGraphics::OvImage::getEnabledImageSorter())
    treeData->pushImageInCacheSorter(sorter, OvCacheGroupNode::computeDistanceToCamera(
                                                 bound, viewMatrix, OvCacheGroupNode::eDistanceToCameraPosition));
}

} // namespace OvScene
