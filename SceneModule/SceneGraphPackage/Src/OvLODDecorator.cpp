/*
 * Shows or hides the decorated node depending on whether a measured value lies in a range. Each
 * walk finds the view to measure in, computes a depth, a view height or a projected screen area,
 * scales it by the factor shared with the level groups, and compares it with both ends of the
 * range. The answer is kept in mActive, which render reads without measuring again, so a walk has
 * to come before the render it decides. Streaming goes through the attributes registered with the
 * type.
 */
#include "SceneGraphPackage/OvLODDecorator.h"

#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePass.h"

#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsView.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <cmath>

using namespace OvScene;

const char* const OvLODDecorator::msModeName[2] = {"Distance", "ScreenArea"};

namespace {
// The largest single-precision float, held as a double.
const double cLargestFloat = 3.4028234663852886e+38;

// The view the node is measured in: the pipe's reference view while drawing. A pick has no
// pipe: the view or pass it picks through is the one the node is drawn in, so that what the
// range hides there is not picked.
const OvGraphics::OvView* measuringView(const OvNodeRendererContext& context)
{
  if (const OvGraphics::OvGraphicsPipe* pipe = context.getGraphicsPipe())
    return pipe->getContext().getReferenceView();
  if (const auto* view = dynamic_cast<const OvGraphics::OvGraphicsView*>(context.getSceneViewObject()))
    return view->getViewSafe();
  // The reference pass is asked before the pass being drawn, so a pass drawn on behalf of another
  // measures in that other one's view.
  if (const OvScenePass* pass = context.getReferenceScenePass())
    return pass->getViewSafe();
  if (const OvScenePass* pass = context.getScenePass())
    return pass->getViewSafe();
  return nullptr;
}
} // namespace

// The range spans the finite floats, so a new decorator hides nothing at ordinary values until a
// range is set.
OvLODDecorator::OvLODDecorator()
  : mRange(-cLargestFloat, cLargestFloat)
  , mCenter(0.0, 0.0, 0.0)
{
}

OvLODDecorator::OvLODDecorator(const OvLODDecorator& other)
  : OvNodeDecorator(other)
  , mRange(other.mRange)
  , mCenter(other.mCenter)
  , mMode(other.mMode)
  , mActive(other.mActive)
{
}

OvLODDecorator& OvLODDecorator::operator=(const OvLODDecorator& other)
{
  if (this == &other)
    return *this;
  OvNodeDecorator::operator=(other);
  mRange = other.mRange;
  mCenter = other.mCenter;
  mMode = other.mMode;
  mActive = other.mActive;
  return *this;
}

bool OvLODDecorator::isActive(const OvNodeRendererContext& context) const
{
  const OvGraphics::OvView* view = measuringView(context);
  // With nothing to measure in, the node is shown rather than hidden; the same holds below for a
  // missing reference node.
  if (view == nullptr)
    return true;
  double value = 0.0;
  if (mMode != eDistance) {
    const OvNodeInterface* reference = getReference();
    if (reference == nullptr)
      return true;
    value = view->computeBoxProjectedScreenArea(reference->getBound(), false);
  } else if (view->getProjection().getProjectionType() != OvGraphics::OvProjection::ePerspective) {
    // In a parallel projection the distance to the eye does not change the size on screen, so the
    // height of the view is compared with the range instead.
    value = view->getProjection().getHeight();
  } else {
    const OvFoundation::OvMat4<double>& m = view->getViewpoint().getMatrix();
    const OvFoundation::OvVec3<double> eye = m.getTranslation();
    // The camera looks down its own negative Z axis, which is the third column negated. It is
    // brought to length 1 so that a scale in the matrix does not stretch the depth.
    OvFoundation::OvVec3<double> dir(-m(0, 2), -m(1, 2), -m(2, 2));
    const double length = dir.getLength();
    if (length > 0.0)
      dir *= 1.0 / length;
    const OvNodeInterface* decorated = getDecoratedNode();
    const OvFoundation::OvMat4<double> frame =
        decorated != nullptr ? decorated->getWorldFrame() : OvFoundation::OvMat4<double>::cIdentity;
    // The centre is given in the decorated node's frame and taken to world space here; without a
    // decorated node it is already used as a world point.
    const OvFoundation::OvVec3<double> p(
        frame(0, 0) * mCenter[0] + frame(0, 1) * mCenter[1] + frame(0, 2) * mCenter[2] + frame(0, 3),
        frame(1, 0) * mCenter[0] + frame(1, 1) * mCenter[1] + frame(1, 2) * mCenter[2] + frame(1, 3),
        frame(2, 0) * mCenter[0] + frame(2, 1) * mCenter[1] + frame(2, 2) * mCenter[2] + frame(2, 3));
    // This is the depth along the viewing direction, not the straight distance: from an eye at the
    // origin looking down -Z, a centre at (3, 0, -4) gives 4, not 5. A centre behind the eye
    // counts as 0.
    value = (p - eye).dot(dir);
    if (value < 0.0)
      value = 0.0;
  }
  // The factor scales the measure, not the range: with a factor of 2, a depth of 30 counts as 60
  // and falls outside a range of 0 to 50. Both ends of the range belong to it.
  value *= double(OvLODGroupDecorator::getGlobalFactor());
  return mRange[0] <= value && value <= mRange[1];
}

// The walks go on into the decorated node, the next member inward, so that decorators below
// this one (a clip or a text decorator) still take part; through plain members they reach the
// reference node.
void OvLODDecorator::traverse(OvNodeRendererContext& context)
{
  mActive = isActive(context);
  if (mActive)
    if (OvNodeInterface* decorated = editDecoratedNode())
      decorated->traverse(context);
}

void OvLODDecorator::traverseAndCull(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState /*state*/)
{
  OvNodeRendererContext* context = culler.editNodeRendererContext();
  // Without a context there is nothing to measure, and the node counts as active. The caller's
  // state is not passed on: the decorated node gets eIntersecting, which makes a level group, for
  // one, test its own bound again.
  mActive = context == nullptr || isActive(*context);
  if (mActive)
    if (OvNodeInterface* decorated = editDecoratedNode())
      decorated->traverseAndCull(culler, OvFoundation::eIntersecting);
}

void OvLODDecorator::render(OvNodeRendererContext& context)
{
  if (mActive)
    if (OvNodeInterface* decorated = editDecoratedNode())
      decorated->render(context);
}

OvNodeInterface* OvLODDecorator::clone(bool recursive) const
{
  OvLODDecorator* copy = cast(OvNodeDecorator::clone(recursive));
  if (copy == nullptr)
    return nullptr;
  copy->mCenter = mCenter;
  copy->mRange = mRange;
  copy->mMode = mMode;
  return copy;
}

// Accepts an attribute named DistanceRange, which the type does not register: its value becomes
// the range, and the mode is set to distance because the name implies it. Other unknown names are
// ignored.
void OvLODDecorator::attributeDoesNotExist(const std::string& name, const OvFoundation::OvField& value)
{
  if (name != "DistanceRange")
    return;
  mMode = eDistance;
  mRange = value.isOfType<OvFoundation::OvVec2<double>>() ? value.getValue<OvFoundation::OvVec2<double>>()
                                                          : OvFoundation::OvVec2<double>();
}

OvFoundation::OvStream& OvLODDecorator::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvNodeDecorator::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& OvLODDecorator::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvNodeDecorator::read(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

void OvLODDecorator::registerDecorator()
{
  // Both types are used in the registration below, so their classes are initialized first.
  OvNodeDecorator::initializeClass();
  OvNode::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvNode::getType());
}

void OvLODDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvLODDecorator, "OvLODDecorator", OvNodeDecorator, 1)
{
  OvNodeDecorator::initializeClass();
  typedef OvLODDecorator D;
  block.setFactory();
  const auto* getMode = block.method("getMode", &D::getMode);
  const auto* setMode = block.method("setMode", &D::setMode);
  const auto* getRange = block.method("getRange", &D::getRange);
  const auto* setRange = block.method("setRange", &D::setRange);
  const auto* getCenter = block.method("getCenter", &D::getCenter);
  const auto* setCenter = block.method("setCenter", &D::setCenter);
  block.attribute("Mode", getMode, setMode);
  block.attribute("Range", getRange, setRange);
  block.attribute("Center", getCenter, setCenter);
}

void OvLODDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  registerDecorator();
}

void OvLODDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Undone in the reverse order of initializeClass: the registration refers to the type, which
  // therefore goes last.
  unregisterDecorator();
  finalizeType();
}
