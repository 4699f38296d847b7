#include "SceneGraphPackage/OvNodeFrustumCuller.h"

#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"

#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvView.h"

#include <typeinfo>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#endif

using namespace OvScene;

inline OvFoundation::OvVolumeIntersectionState
OvNodeFrustumCuller::intersects(const OvFoundation::OvVolume<double>& bound) const
{
  if (!mHasPlanes)
    return mFrustum.intersects(bound);
  // A box of the exact class (every shape's bound) is read in place; any other volume through
  // its own operations.
  using OvBox = OvFoundation::OvBox<double>;
  const bool exactBox = typeid(bound) == typeid(OvBox);
  if (exactBox ? static_cast<const OvBox&>(bound).OvBox::getState() != OvFoundation::eFinite
               : bound.getType() != OvFoundation::eBox || bound.getState() != OvFoundation::eFinite)
    return mFrustum.intersects(bound);
  // The frustum's box test, term by term in its order, on the planes taken.
  const OvBox& box = static_cast<const OvBox&>(bound);
  const OvFoundation::OvVec3<double> center = exactBox ? box.OvBox::getCenter() : box.getCenter();
  const OvFoundation::OvVec3<double>& size = exactBox ? box.OvBox::getSize() : box.getSize();
  const double half[3] = {size.x * 0.5, size.y * 0.5, size.z * 0.5};
  // Every plane is summed, without branches, each with the products and sums of the frustum's
  // test in its order: a box outside one plane is outside whichever comes first, so the answer
  // is the same.
  bool isOutside = false, isCrossing = false;
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
  // Two planes a step.
  const __m128d zero = _mm_setzero_pd();
  const __m128d hx = _mm_set1_pd(half[0]), hy = _mm_set1_pd(half[1]), hz = _mm_set1_pd(half[2]);
  const __m128d cx = _mm_set1_pd(center.x), cy = _mm_set1_pd(center.y), cz = _mm_set1_pd(center.z);
  __m128d outside = zero, crossing = zero;
  for (int i = 0; i < 6; i += 2) {
    const __m128d r = _mm_add_pd(_mm_add_pd(_mm_mul_pd(hx, _mm_loadu_pd(&mPlanes.magnitude[0][i])),
                                            _mm_mul_pd(hy, _mm_loadu_pd(&mPlanes.magnitude[1][i]))),
                                 _mm_mul_pd(hz, _mm_loadu_pd(&mPlanes.magnitude[2][i])));
    const __m128d s = _mm_sub_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(&mPlanes.normal[0][i]), cx),
                                                       _mm_mul_pd(_mm_loadu_pd(&mPlanes.normal[1][i]), cy)),
                                            _mm_mul_pd(_mm_loadu_pd(&mPlanes.normal[2][i]), cz)),
                                 _mm_loadu_pd(&mPlanes.offset[i]));
    // Not at or in front of the plane: a distance that is no number counts as outside, as in
    // the frustum's own test.
    outside = _mm_or_pd(outside, _mm_cmpnge_pd(_mm_add_pd(s, r), zero));
    crossing = _mm_or_pd(crossing, _mm_cmplt_pd(_mm_sub_pd(s, r), zero));
  }
  isOutside = _mm_movemask_pd(outside) != 0;
  isCrossing = _mm_movemask_pd(crossing) != 0;
#else
  for (int i = 0; i < 6; ++i) {
    const double r =
        half[0] * mPlanes.magnitude[0][i] + half[1] * mPlanes.magnitude[1][i] + half[2] * mPlanes.magnitude[2][i];
    const double s = mPlanes.normal[0][i] * center.x + mPlanes.normal[1][i] * center.y +
                     mPlanes.normal[2][i] * center.z - mPlanes.offset[i];
    isOutside |= !(s + r >= 0.0);
    isCrossing |= s - r < 0.0;
  }
#endif
  if (isOutside)
    return OvFoundation::eOutside;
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
  // The bound is asked for once: nothing between the test and the merge changes it.
  const OvFoundation::OvVolume<double>* tested = nullptr;
  if (mEnabled) {
    tested = &node.getBound();
    mLastState = intersects(*tested);
    if (mLastState == OvFoundation::eOutside) {
      if (!OvNodeCuller::mayDrawBeyondBound(node))
        return false;
      mLastState = OvFoundation::eIntersecting;
    }
  }
  if (mVisibleBoundEnabled && node.getNbChildren() == 0) {
    const OvFoundation::OvVolume<double>& bound = tested != nullptr ? *tested : node.getBound();
    if (typeid(bound) == typeid(OvFoundation::OvBox<double>) && bound.getState() == OvFoundation::eFinite)
      mVisibleBound.mergeFiniteBox(static_cast<const OvFoundation::OvBox<double>&>(bound));
    else
      mVisibleBound.merge(bound);
  }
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
      mPlanes.normal[axis][i] = n[axis];
      mPlanes.magnitude[axis][i] = n[axis] < 0.0 ? -n[axis] : n[axis];
    }
    mPlanes.offset[i] = planes[i].getOffset();
  }
}
