#include "SceneGraphPackage/OvLODSwitcher.h"

#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "SceneGraphPackage/Src/OvHoldingPipelines.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvPainter.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace OvScene;

bool OvLODSwitcher::msIsGlobalTransitionEnabled = true;

namespace {

// The square roots of a and b, in that order; one instruction for both where the processor
// has it, each as exact as std::sqrt.
inline void squareRoots(double a, double b, double roots[2])
{
#if defined(__SSE2__)
  _mm_storeu_pd(roots, _mm_sqrt_pd(_mm_set_pd(b, a)));
#else
  roots[0] = std::sqrt(a);
  roots[1] = std::sqrt(b);
#endif
}

const OvGraphics::OvView* referenceView(const OvNodeRendererContext& context)
{
  const OvGraphics::OvGraphicsPipe* pipe = context.getGraphicsPipe();
  return pipe != nullptr ? pipe->getContext().getReferenceView() : nullptr;
}

// The fade of the levels handed on, put back when the group's traversal ends.
class OvFadeScope
{
public:
  explicit OvFadeScope(OvNodeRendererContext& context)
    : mParam(context.editPropagateParam())
    , mSaved(mParam)
  {
  }
  ~OvFadeScope() { mParam = mSaved; }
  void set(uint32_t mode, float value)
  {
    mParam.mTransitionMode = mode;
    mParam.mTransitionValue = value;
  }
  void setMode(uint32_t mode) { mParam.mTransitionMode = mode; }

private:
  OvScene::OvScenePipelinePropagateParam& mParam;
  OvScene::OvScenePipelinePropagateParam mSaved;
};

} // namespace

OvLODSwitcher* OvLODSwitcher::create()
{
  return new OvLODSwitcher;
}

namespace {

// The bodies of the switcher's static steps, internal to this file so that the traversals
// run them in place, without a call through the library's exported symbols each.

inline const OvFoundation::OvObject* viewKeyOf(const OvNodeRendererContext& context)
{
  if (context.getSceneView() != nullptr)
    return context.getSceneViewObject();
  const OvScenePass* pass =
      context.getReferenceScenePass() != nullptr ? context.getReferenceScenePass() : context.getScenePass();
  return static_cast<const OvFoundation::OvObject*>(pass);
}

typedef OvFoundation::OvBox<double> OvBoxd;

// The distance to the eye less the box's radius (half its diagonal, as the box answers it),
// both roots taken at once.
inline float distanceToEye(const OvBoxd& box, const OvGraphics::OvView& view)
{
  const OvFoundation::OvVec3<double>& c = box.OvBoxd::getCenter();
  const OvFoundation::OvVec3<double> eye = view.getViewpoint().getMatrix().getTranslation();
  const OvFoundation::OvVec3<double> size(box.OvBoxd::getWidth(), box.OvBoxd::getHeight(), box.OvBoxd::getLength());
  double roots[2];
  squareRoots((c - eye).getSqrLength(), size.getSqrLength(), roots);
  const float value = float(roots[0] - roots[1] * 0.5);
  return value < 0.0f ? 0.0f : value;
}

// Every measure but the distance of a finite box to the eye.
float measureBound(const OvLODGroupDecorator& group, const OvFoundation::OvVolume<double>& bound,
                   const OvNodeRendererContext& context, bool culled)
{
  // A group's bound is a box: its centre and radius are read without the volume's dispatch.
  const OvBoxd* box = bound.getType() == OvFoundation::eBox ? static_cast<const OvBoxd*>(&bound) : nullptr;
  const OvFoundation::OvVec3<double>& c = box != nullptr ? box->OvBoxd::getCenter() : bound.getCenter();
  const OvGraphics::OvView* view = referenceView(context);
  if (group.getMode() == OvLODGroupDecorator::eDistanceToCamera && view != nullptr && box != nullptr &&
      box->OvBoxd::getState() != OvFoundation::eInfinite)
    return distanceToEye(*box, *view);
  const double r = box != nullptr ? box->OvBoxd::getRadius() : bound.getRadius();
  switch (group.getMode()) {
  case OvLODGroupDecorator::eDistanceToCamera: {
    if (view == nullptr)
      return 0.0f;
    const OvFoundation::OvVec3<double> eye = view->getViewpoint().getMatrix().getTranslation();
    const float value = float((c - eye).getLength() - r);
    return value < 0.0f ? 0.0f : value;
  }
  case OvLODGroupDecorator::eDistanceToNearPlane: {
    if (view == nullptr)
      return 0.0f;
    const OvFoundation::OvPlane<double>& plane = view->getWorldFrustum().getPlane(0);
    const double offset = plane.getOffset() - view->getProjection().getNear();
    const float value = float(plane.getNormal().dot(c) - offset);
    return value < 0.0f ? 0.0f : value;
  }
  default: {
    float p[4];
    context.getPixelSizeVector(p);
    const double pixel = double(p[0]) * c[0] + double(p[1]) * c[1] + double(p[2]) * c[2] + double(p[3]);
    float value = float(r / pixel);
    if (value < 0.0f || std::isnan(value))
      value = culled ? FLT_MAX : std::numeric_limits<float>::infinity();
    if (group.getMode() != OvLODGroupDecorator::eScreenSizeRatio)
      return value;
    const unsigned area =
        view != nullptr ? unsigned(view->getViewport().getWidth()) * unsigned(view->getViewport().getHeight()) : 0u;
    // A view without area covers nothing: everything is as large as can be.
    value = area == 0 ? FLT_MAX : float(double(value) * 100.0 * double(value) / double(area));
    return culled ? std::min(value, 100.0f) : value;
  }
  }
}

// The node the group decorates, which holds its levels and answers its bound and children
// (the decorator passes those questions on to it): asked for here, each question is one call
// instead of two. Null for a group that decorates nothing, which has no levels.
inline OvNodeInterface* levelsOf(OvLODGroupDecorator* group)
{
  return group->OvNodeDecorator::editDecoratedNode();
}

// The usual case, the distance of a group's box to the eye, in place; the others through
// measureBound. The bound is the group's.
inline float measureGroup(const OvLODGroupDecorator& group, const OvFoundation::OvVolume<double>& bound,
                          const OvNodeRendererContext& context, bool culled)
{
  if (group.getMode() == OvLODGroupDecorator::eDistanceToCamera && bound.getType() == OvFoundation::eBox) {
    const OvBoxd& box = static_cast<const OvBoxd&>(bound);
    const OvGraphics::OvView* view = referenceView(context);
    if (view != nullptr && box.OvBoxd::getState() != OvFoundation::eInfinite)
      return distanceToEye(box, *view);
  }
  return measureBound(group, bound, context, culled);
}

// A level of computeLevel limited by the thresholds and the children.
inline int limitLevel(const OvLODGroupDecorator& group, int computed, unsigned nbChildren)
{
  const unsigned level = unsigned(computed);
  const unsigned byThresholds = group.getNbLevels() - 1u;
  const unsigned byChildren = nbChildren - 1u;
  return int(std::min(level, std::min(byThresholds, byChildren)));
}

inline int chooseGroupLevel(const OvLODGroupDecorator& group, float value, int current, unsigned nbChildren)
{
  return limitLevel(group, group.computeLevel(value, current, group.getHysteresis()), nbChildren);
}

// The wanted level of the plain traversal. The usual case, the distance of a group's box to
// the eye, is compared squared with the thresholds, and the root is taken only for a distance
// too close to one of them to tell (computeLevelFromSqrDistance); the box's half diagonal is
// the group's kept one. The same level as chooseGroupLevel of measureGroup.
inline int wantedLevel(const OvLODGroupDecorator& group, const OvFoundation::OvVolume<double>& bound,
                       const OvNodeRendererContext& context, int current, unsigned nbChildren)
{
  if (group.getMode() == OvLODGroupDecorator::eDistanceToCamera && bound.getType() == OvFoundation::eBox) {
    const OvBoxd& box = static_cast<const OvBoxd&>(bound);
    const OvGraphics::OvView* view = referenceView(context);
    if (view != nullptr && box.OvBoxd::getState() != OvFoundation::eInfinite) {
      const OvFoundation::OvVec3<double>& c = box.OvBoxd::getCenter();
      const OvFoundation::OvVec3<double> eye = view->getViewpoint().getMatrix().getTranslation();
      const OvFoundation::OvVec3<double> size(box.OvBoxd::getWidth(), box.OvBoxd::getHeight(), box.OvBoxd::getLength());
      const double sqrDistance = (c - eye).getSqrLength();
      const double radius = group.getHalfDiagonal(size.getSqrLength());
      const float hysteresis = group.getHysteresis();
      int level = group.computeLevelFromSqrDistance(sqrDistance, radius, current, hysteresis);
      if (level < 0) {
        const float value = float(std::sqrt(sqrDistance) - radius);
        level = group.computeLevel(value < 0.0f ? 0.0f : value, current, hysteresis);
      }
      return limitLevel(group, level, nbChildren);
    }
  }
  return chooseGroupLevel(group, measureBound(group, bound, context, false), current, nbChildren);
}

// Whether a level handed on earlier ended the group: only another consumer than the scene
// pipeline, which may run a pushed level at once, can have let that happen.
inline bool endedByPushedLevel(const OvLODGroupDecorator* group, const OvNodeRendererContext& context)
{
  return context.editOwnScenePipeline() == nullptr && Detail::hasEnded(group);
}

inline void pushLevel(OvLODGroupDecorator* group, OvNodeRendererContext& context, int level)
{
  OvScenePipeline* const own = context.editOwnScenePipeline();
  if (own == nullptr && Detail::hasEnded(group))
    return;
  OvNodeInterface* levels = levelsOf(group);
  OvNodeInterface* child = levels != nullptr ? levels->editChild(unsigned(level < 0 ? 0 : level)) : nullptr;
  if (child == nullptr)
    return;
  // Straight into the scene pipeline when it is one, as a group hands on its children.
  // The child is read when the pipeline takes it, not here.
  if (own != nullptr) {
    own->pushTestingIgnoredWhenTaken(child);
  } else if (context.editScenePipeline() != nullptr) {
    context.editScenePipeline()->push(child);
  }
}

} // namespace

const OvFoundation::OvObject* OvLODSwitcher::getViewKey(const OvNodeRendererContext& context)
{
  return viewKeyOf(context);
}

float OvLODSwitcher::measure(const OvLODGroupDecorator& group, const OvNodeRendererContext& context, bool culled)
{
  return measureGroup(group, group.getBound(), context, culled);
}

bool OvLODSwitcher::hasTransitionSupport(const OvNodeRendererContext& context)
{
  const OvGraphics::OvGraphicsPipe* pipe = context.getGraphicsPipe();
  const OvGraphics::OvPainter* painter = pipe != nullptr ? pipe->getContext().getPainter() : nullptr;
  const OvGraphics::OvGraphicsDevice* device = painter != nullptr ? painter->getGraphicsDevice() : nullptr;
  return device != nullptr && device->getDefaultProgramStateQuality() != 0;
}

int OvLODSwitcher::chooseLevel(const OvLODGroupDecorator& group, float value, int current)
{
  return chooseLevel(group, value, current, group.getNbChildren());
}

int OvLODSwitcher::chooseLevel(const OvLODGroupDecorator& group, float value, int current, unsigned nbChildren)
{
  return chooseGroupLevel(group, value, current, nbChildren);
}

void OvLODSwitcher::pushChild(OvLODGroupDecorator* group, OvNodeRendererContext& context, int level)
{
  pushLevel(group, context, level);
}

void OvLODSwitcher::cullChild(OvLODGroupDecorator* group, OvNodeCuller& culler,
                              OvFoundation::OvVolumeIntersectionState state, int level)
{
  // A level walked earlier may have ended the group.
  if (Detail::hasEnded(group))
    return;
  if (OvNodeInterface* child = group->editChild(unsigned(level < 0 ? 0 : level)))
    child->traverseAndCull(culler, state);
}

bool OvLODSwitcher::isLevelUsed(OvLODGroupDecorator* group, OvNodeRendererContext& context, int level,
                                bool markUsed) const
{
  if (Detail::hasEnded(group))
    return true;
  OvNodeInterface* child = level >= 0 ? group->editChild(unsigned(level)) : nullptr;
  return child == nullptr || OvLODGroupDecorator::usedAll(context, child, markUsed, mMaxCacheGroupDepth, mMaxLODDepth);
}

void OvLODSwitcher::traverse(OvLODGroupDecorator* group, OvNodeRendererContext& context, int level)
{
  pushLevel(group, context, level);
}

double OvLODSwitcher::getTransitionLength(OvLODGroupDecorator* /*group*/, int /*from*/, int /*to*/)
{
  return mReferenceTransitionLength;
}

void OvLODSwitcher::traverseWithoutKey(OvLODGroupDecorator* group, OvNodeRendererContext& context)
{
  pushChild(group, context, group->getBestResolutionLevel());
}

void OvLODSwitcher::traverse(OvLODGroupDecorator* group, OvNodeRendererContext& context)
{
  if (group == nullptr)
    return;
  // Asked for once: the count bounds the level as well.
  OvNodeInterface* const levels = levelsOf(group);
  const unsigned nbChildren = levels != nullptr ? levels->getNbChildren() : 0u;
  if (nbChildren == 0)
    return;
  const OvFoundation::OvObject* key = viewKeyOf(context);
  if (key == nullptr) {
    traverseWithoutKey(group, context);
    return;
  }
  // The plain traversal only queues children: no other view's entry is made meanwhile, and
  // the state is read and written in place.
  OvLODGroupDecorator::OvLODViewState& state = group->editViewState(key);
  const int wanted = wantedLevel(*group, levels->getBound(), context, state.current, nbChildren);
  // A level handed to a consumer that runs it at once may end the group: its state is not
  // written then.
  if (state.target != -1 && state.target != state.current) {
    if (switchTransitionAndTraverse(group, context, state.current, state.target, wanted, state.start) &&
        !endedByPushedLevel(group, context)) {
      state.current = state.target;
      state.target = -1;
    }
  } else if (wanted == state.current) {
    traverse(group, context, state.current);
  } else {
    const int accepted = canSwitchAndTraverse(group, context, state.current, wanted);
    if (endedByPushedLevel(group, context))
      return;
    state.target = accepted;
    if (accepted != state.current && state.current == -1) {
      // Nothing was shown before: the accepted level is shown in this frame already, without
      // fading in from a level that was never chosen.
      traverse(group, context, accepted);
      if (endedByPushedLevel(group, context))
        return;
      state.current = accepted;
      state.target = -1;
    } else if (accepted != state.current) {
      state.start = context.getSceneTime();
    }
  }
}

int OvLODSwitcher::canSwitchAndTraverse(OvLODGroupDecorator* group, OvNodeRendererContext& context, int current,
                                        int wanted)
{
  if (!mCanJumpLevel && std::abs(wanted - current) > 1)
    wanted = wanted > current ? current + 1 : current - 1;
  if (mWaitForCommittedResources && !isLevelUsed(group, context, wanted, false)) {
    if (current != -1)
      traverse(group, context, current);
    isLevelUsed(group, context, wanted, true);
    return current;
  }
  if (current != -1)
    traverse(group, context, current);
  return wanted;
}

bool OvLODSwitcher::switchTransitionAndTraverse(OvLODGroupDecorator* group, OvNodeRendererContext& context, int from,
                                                int to, int next, double startTime)
{
  if (!hasTransitionSupport(context) || !mTransitionEnabled || !msIsGlobalTransitionEnabled) {
    traverse(group, context, to);
    return true;
  }
  if (next != to && next != from && mWaitForCommittedResources)
    isLevelUsed(group, context, next, true);
  const double t = (context.getSceneTime() - startTime) / getTransitionLength(group, from, to);
  if (t < 1.0) {
    OvFadeScope fade(context);
    fade.set(2, float(t));
    traverse(group, context, from);
    fade.setMode(1);
    traverse(group, context, to);
    return false;
  }
  traverse(group, context, to);
  return true;
}

void OvLODSwitcher::traverseAndCull(OvLODGroupDecorator* group, OvNodeCuller& culler,
                                    OvFoundation::OvVolumeIntersectionState state)
{
  OvNodeRendererContext* context = culler.editNodeRendererContext();
  if (group == nullptr || group->getNbChildren() == 0 || context == nullptr)
    return;
  const OvFoundation::OvObject* key = getViewKey(*context);
  if (key == nullptr) {
    cullChild(group, culler, state, group->getBestResolutionLevel());
    return;
  }
  const OvLODGroupDecorator::OvLODViewState before = group->editViewState(key);
  int current = before.current;
  int target = before.target;
  double start = before.start;
  const int wanted = chooseLevel(*group, measure(*group, *context, true), current);
  if (target != -1 && target != current) {
    if (switchTransitionAndTraverseAndCull(group, culler, state, current, target, wanted, start)) {
      current = target;
      target = -1;
    }
  } else if (wanted == current) {
    cullChild(group, culler, state, current);
  } else {
    const int accepted = canSwitchAndTraverseAndCull(group, culler, state, current, wanted);
    target = accepted;
    if (accepted != current)
      start = context->getSceneTime();
  }
  // A level walked may have ended the group.
  if (Detail::hasEnded(group))
    return;
  OvLODGroupDecorator::OvLODViewState& after = group->editViewState(key);
  after.current = current;
  after.target = target;
  after.start = start;
}

int OvLODSwitcher::canSwitchAndTraverseAndCull(OvLODGroupDecorator* group, OvNodeCuller& culler,
                                               OvFoundation::OvVolumeIntersectionState state, int current, int wanted)
{
  OvNodeRendererContext& context = *culler.editNodeRendererContext();
  if (mWaitForCommittedResources && !isLevelUsed(group, context, wanted, false)) {
    if (current != -1)
      cullChild(group, culler, state, current);
    isLevelUsed(group, context, wanted, true);
    return current;
  }
  if (current != -1)
    cullChild(group, culler, state, current);
  return wanted;
}

bool OvLODSwitcher::switchTransitionAndTraverseAndCull(OvLODGroupDecorator* group, OvNodeCuller& culler,
                                                       OvFoundation::OvVolumeIntersectionState state, int from, int to,
                                                       int next, double startTime)
{
  OvNodeRendererContext& context = *culler.editNodeRendererContext();
  if (!hasTransitionSupport(context)) {
    cullChild(group, culler, state, to);
    return true;
  }
  if (next != to && next != from && mWaitForCommittedResources)
    isLevelUsed(group, context, next, true);
  const double t = (context.getSceneTime() - startTime) / getTransitionLength(group, from, to);
  if (t < 1.0) {
    OvFadeScope fade(context);
    fade.set(2, float(t));
    if (from != -1)
      cullChild(group, culler, state, from);
    fade.setMode(1);
    cullChild(group, culler, state, to);
    return false;
  }
  cullChild(group, culler, state, to);
  return true;
}

OvFoundation::OvStream& OvLODSwitcher::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvLODSwitcherInterface::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& OvLODSwitcher::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvLODSwitcherInterface::read(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

OV_CLASS_DEFINITION(OvLODSwitcher, "OvLODSwitcher", OvLODSwitcherInterface, 0)
{
  typedef OvLODSwitcher S;
  block.setFactory();
  block.staticMethod("setGlobalTransitionEnabled", &S::setGlobalTransitionEnabled);
  block.staticMethod("isGlobalTransitionEnabled", &S::isGlobalTransitionEnabled);
  const auto* setTransitionEnabled = block.method("setTransitionEnabled", &S::setTransitionEnabled);
  const auto* isTransitionEnabled = block.method("isTransitionEnabled", &S::isTransitionEnabled);
  const auto* setMaxCacheGroupDepth = block.method("setMaxCacheGroupDepth", &S::setMaxCacheGroupDepth);
  const auto* getMaxCacheGroupDepth = block.method("getMaxCacheGroupDepth", &S::getMaxCacheGroupDepth);
  const auto* setMaxLODDepth = block.method("setMaxLODDepth", &S::setMaxLODDepth);
  const auto* getMaxLODDepth = block.method("getMaxLODDepth", &S::getMaxLODDepth);
  const auto* setCanJumpLevel = block.method("setCanJumpLevel", &S::setCanJumpLevel);
  const auto* canJumpLevel = block.method("canJumpLevel", &S::canJumpLevel);
  const auto* getLength = block.method("getReferenceTransitionLength", &S::getReferenceTransitionLength);
  const auto* setLength = block.method("setReferenceTransitionLength", &S::setReferenceTransitionLength);
  const auto* isWait = block.method("isWaitForCommittedResources", &S::isWaitForCommittedResources);
  const auto* setWait = block.method("setWaitForCommittedResources", &S::setWaitForCommittedResources);
  block.attribute("TransitionEnabled", isTransitionEnabled, setTransitionEnabled);
  block.attribute("TransitionLength", getLength, setLength);
  block.attribute("WaitForCommittedResources", isWait, setWait);
  block.attribute("CanJumpLevel", canJumpLevel, setCanJumpLevel);
  block.attribute("MaxCacheGroupDepth", getMaxCacheGroupDepth, setMaxCacheGroupDepth);
  block.attribute("MaxLODDepth", getMaxLODDepth, setMaxLODDepth);
}
