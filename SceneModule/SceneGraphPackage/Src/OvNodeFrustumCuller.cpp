#include "SceneGraphPackage/OvNodeFrustumCuller.h"

#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"

#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvView.h"

using namespace OvScene;

inline OvFoundation::OvVolumeIntersectionState
OvNodeFrustumCuller::intersects(const OvFoundation::OvVolume<double>& bound) const
{
  if (!mHasPlanes || bound.getType() != OvFoundation::eBox || bound.getState() != OvFoundation::eFinite)
    return mFrustum.intersects(bound);
  // The frustum's box test, term by term in its order, on the planes taken.
  const OvFoundation::OvBox<double>& box = static_cast<const OvFoundation::OvBox<double>&>(bound);
  const OvFoundation::OvVec3<double> center = box.getCenter();
  const OvFoundation::OvVec3<double>& size = box.getSize();
  const double half[3] = {size.x * 0.5, size.y * 0.5, size.z * 0.5};
  bool isCrossing = false;
  for (const OvCullPlane& plane : mPlanes) {
    const double r = half[0] * plane.magnitude[0] + half[1] * plane.magnitude[1] + half[2] * plane.magnitude[2];
    const double s =
        plane.normal[0] * center.x + plane.normal[1] * center.y + plane.normal[2] * center.z - plane.offset;
    if (s + r < 0.0)
      return OvFoundation::eOutside;
    if (s - r < 0.0)
      isCrossing = true;
  }
  return isCrossing ? OvFoundation::eIntersecting : OvFoundation::eInside;
}

void OvNodeFrustumCuller::push(OvNodeInterface* node)
{
  if (node != nullptr && passes(*node))
    OvPipeline<OvNodeInterface>::push(node);
}

bool OvNodeFrustumCuller::passes(OvNodeInterface& node)
{
  if (!node.isLabelActivation(mProgramLabelId))
    return false;
  if (mEnabled) {
    mLastState = intersects(node.getBound());
    if (mLastState == OvFoundation::eOutside) {
      if (!OvNodeCuller::mayDrawBeyondBound(node))
        return false;
      mLastState = OvFoundation::eIntersecting;
    }
  }
  if (mVisibleBoundEnabled && node.getNbChildren() == 0)
    mVisibleBound.merge(node.getBound());
  return true;
}

void OvNodeFrustumCuller::setNodeRendererContext(const OvNodeRendererContext& context)
{
  if (const OvGraphics::OvGraphicsPipe* pipe = context.getGraphicsPipe())
    if (const OvGraphics::OvView* view = pipe->getContext().getView()) {
      mFrustum = view->getWorldFrustum();
      takePlanes();
    }
  mLastState = OvFoundation::eUndetermined;
}

void OvNodeFrustumCuller::setFrustum(const OvFoundation::OvFrustum<double>& frustum)
{
  mFrustum = frustum;
  takePlanes();
}

void OvNodeFrustumCuller::takePlanes()
{
  mHasPlanes = mFrustum.getState() == OvFoundation::eFinite;
  const OvFoundation::OvPlane<double>* planes = mFrustum.getPlanes();
  for (int i = 0; i < 6; ++i) {
    const OvFoundation::OvVec3<double>& n = planes[i].getNormal();
    for (int axis = 0; axis < 3; ++axis) {
      mPlanes[i].normal[axis] = n[axis];
      mPlanes[i].magnitude[axis] = n[axis] < 0.0 ? -n[axis] : n[axis];
    }
    mPlanes[i].offset = planes[i].getOffset();
  }
}
