/*
 * Draws one viewport of a canvas and maps positions between the window and the scene. A frame goes
 * through render, which sizes an offscreen output to hold the viewport, then preRender, doRender
 * and postRender; the view state and the clear are applied in preRender. An area given as
 * fractions is turned into viewport pixels on each canvas resize, an area in pixels is written to
 * the viewport directly, and both paths end in viewportModified, which refits the aspect ratio and
 * the scissor. Viewport, projection and viewpoint live in the OvView held by mView, while
 * mStereoView is a working copy refilled for each stereo frame. The ray and unproject calls share
 * normalizedPoint, and project runs the opposite way.
 */
#include "ViewPackage/OvGraphicsView.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "OvViewClear.h"

#include "GraphicsObjectPackage/OvFrameEnds.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace OvGraphics {

namespace {

using Detail::releaseDeviceState;

// Rounds toward zero, so 2.9 gives 2 and -0.5 gives 0. The value has to fit an int32_t, because
// the cast is not defined outside that range.
int32_t truncated(float value)
{
  return static_cast<int32_t>(std::trunc(value));
}

// The subtraction is done in 64 bits because two edges of opposite sign can lie farther apart than
// an int32_t holds: from -2000000000 to 2000000000 is 4000000000, which still fits the unsigned
// result. Equal or crossed edges give 0 rather than a wrapped huge size.
uint32_t extentBetween(int32_t from, int32_t to)
{
  return to > from ? static_cast<uint32_t>(int64_t(to) - from) : 0u;
}

} // namespace

OvGraphicsView* OvGraphicsView::create()
{
  return new OvGraphicsView;
}

// Gives null for a null pointer and for an object of another class, so the result has to be
// tested.
OvGraphicsView* OvGraphicsView::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<OvGraphicsView*>(object);
}

// The view starts with its own OvView objects and an area covering the full canvas, but without a
// canvas: the viewport gets its pixels from that area once attachCanvas runs. The depth clear
// value 1.0 is the far end of the usual depth range.
OvGraphicsView::OvGraphicsView()
  : mCanvas(nullptr)
  , mSynchronizationOrder(0)
  , mClearOrder(OvGraphicsDevice::cDefaultClearOrder)
  , mColorState(new OvColorCanvasUnitState(OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 0.0f)))
  , mDepthState(new OvDepthCanvasUnitState(1.0f))
  , mStencilState(new OvStencilCanvasUnitState(0u))
  , mRenderStereoLeftAndRight(true)
  , mStereoView(OvView::create())
  , mSynchronizeOffscreenFrameBufferSize(true)
  , mView(OvView::create())
  , mArea(0.0f, 0.0f, 1.0f, 1.0f)
  , mEnabled(true)
  , mRelativeArea(true)
  , mAutoScissor(true)
  , mScissorArea(false)
{
}

OvGraphicsView::~OvGraphicsView()
{
  OvFrameEnds::forget(this);
  // The canvas's resize signal holds a slot on this view. Left connected, the next resize would
  // call a view that no longer exists.
  if (mCanvas != nullptr)
    detachCanvas();
  mView = nullptr;
  mStereoView = nullptr;
  releaseDeviceState(mColorState);
  releaseDeviceState(mDepthState);
  releaseDeviceState(mStencilState);
}

void OvGraphicsView::destroy()
{
  // The canvas is left at once, even in the middle of a frame, so mCanvas can turn null between
  // two steps of render. Code that runs later in the frame has to test it again, as preRender
  // does.
  if (mCanvas != nullptr)
    detachCanvas();
  // Asked while the view draws (what it draws deleted its canvas, or ended the view): the view
  // ends once its frame is over.
  OvFrameEnds::end(
      this, [this] { OvFoundation::OvObject::destroy(); }, this);
}

OvGraphicsView* OvGraphicsView::clone() const
{
  // The copy gets what operator= carries over and nothing more: it has no canvas, the default area
  // and clear values, and new OvView objects of its own.
  OvGraphicsView* copy = create();
  *copy = *this;
  return copy;
}

// Copies two flags. The canvas connection, the views, the area and the clear states stay those of
// the target, so two views do not come to share them through an assignment.
OvGraphicsView& OvGraphicsView::operator=(const OvGraphicsView& other)
{
  mEnabled = other.mEnabled;
  mAutoScissor = other.mAutoScissor;
  return *this;
}

const OvFoundation::OvColor& OvGraphicsView::getBackgroundColor() const
{
  return mColorState->getClearValue();
}

void OvGraphicsView::setBackgroundColor(const OvFoundation::OvColor& color)
{
  mColorState->setClearValue(color);
}

void OvGraphicsView::setClearDepthValue(float value)
{
  mDepthState->setClearValue(value);
}

void OvGraphicsView::setClearStencilValue(uint32_t value)
{
  mStencilState->setClearValue(value);
}

const OvProjection& OvGraphicsView::getProjection() const
{
  return getViewSafe()->getProjection();
}

// Nothing here reacts to what the caller writes through the reference. An aspect ratio set this
// way lasts until the next viewportModified, which computes it again from the viewport when the
// projection depends on the aspect.
OvProjection& OvGraphicsView::editProjection()
{
  return getViewSafe()->editProjection();
}

const OvViewpoint& OvGraphicsView::getViewpoint() const
{
  return getViewSafe()->getViewpoint();
}

OvViewpoint& OvGraphicsView::editViewpoint()
{
  return getViewSafe()->editViewpoint();
}

// The range is kept in the viewport, so it follows wherever the viewport is copied: to the stereo
// view in computeStereoView and to a new view in setView. The two values are stored as given,
// without being put in order.
void OvGraphicsView::setDepthRange(float nearValue, float farValue)
{
  mView->editViewport().setMinimumZ(nearValue);
  mView->editViewport().setMaximumZ(farValue);
}

void OvGraphicsView::setClearOrder(uint32_t order)
{
  mClearOrder = order;
  // An order of 0 takes part in the scissor decision, so the automatic scissor has to be worked
  // out again here.
  viewportModified();
}

void OvGraphicsView::render()
{
  // A disabled view skips its clear as well, so whatever is already in the target stays there.
  if (!mEnabled)
    return;
  if (mSynchronizeOffscreenFrameBufferSize && mCanvas != nullptr) {
    OvFrameBuffer* output = mCanvas->editOutputFrameBuffer();
    if (output != nullptr && output != OvFrameBuffer::msDefault) {
      // The frame buffer holds the viewport where it is on the canvas, and the canvas with it:
      // sized to the viewport alone, a view off the origin would draw outside it, and one
      // smaller than the canvas would wipe what the views before it drew.
      const OvViewport& viewport = mView->getViewport();
      // The far edges are summed in 64 bits, since a position plus a width may pass the int32_t
      // range. With an 800 by 600 canvas and a viewport 400 wide at x 600, right is 1000 and the
      // buffer becomes 1000 wide; a viewport inside the canvas leaves it at 800. The cap keeps the
      // result within a positive int.
      const int64_t right = int64_t(viewport.getPositionX()) + viewport.getWidth();
      const int64_t top = int64_t(viewport.getPositionY()) + viewport.getHeight();
      const int64_t cap = std::numeric_limits<int32_t>::max();
      output->resize(unsigned(std::min(std::max<int64_t>(right, mCanvas->getWidth()), cap)),
                     unsigned(std::min(std::max<int64_t>(top, mCanvas->getHeight()), cap)));
    }
  }
  // Marks the view as drawing until render returns, which is what puts off a destroy asked from
  // one of the three steps below.
  const OvFrameEnds::Drawing drawing(this);
  preRender();
  doRender();
  postRender();
}

// Without a canvas or a device this does nothing: there is no synchronization, no state applied
// and no clear, but render still goes on to doRender.
void OvGraphicsView::preRender()
{
  OvGraphicsDevice* device = mCanvas != nullptr ? mCanvas->getGraphicsDevice() : nullptr;
  if (device == nullptr)
    return;
  // Zero stands for no synchronization.
  if (mSynchronizationOrder != 0)
    device->synchronizeState(mSynchronizationOrder);
  const OvView* view = getViewSafe();
  // A local copy, so that the scissor forced for side by side stereo lasts for this frame's clear
  // and does not change the member that viewportModified maintains.
  bool scissorArea = mScissorArea;
  if (mCanvas->getStereoMode() != OvCanvas::eStereoOff) {
    // Has to run before mStereoView is read, since it refills that view from the mono one and fits
    // it to the eye being drawn.
    computeStereoView();
    view = mStereoView.get();
    // Side by side, each eye has half of the canvas: the second eye's clear keeps to its half.
    if (mCanvas->getStereoMode() == OvCanvas::eStereoSideBySide && mRenderStereoLeftAndRight)
      scissorArea = true;
  }
  Detail::applyViewAndClear(*device, *view, mClearOrder, scissorArea, *mColorState, *mDepthState, *mStencilState);
}

// The resource manager keeps no cache sorters to flush yet.
void OvGraphicsView::postRender() {}

void OvGraphicsView::computeStereoView()
{
  OvGraphicsDevice* device = mCanvas != nullptr ? mCanvas->getGraphicsDevice() : nullptr;
  if (device != nullptr)
    device->editTransformSection().removeState();
  // The mono view is copied, not shared: the halved aspect and the eye's viewport set below must
  // not reach mView, which the mono path and the point mapping go on using.
  mStereoView->setViewport(mView->getViewport());
  mStereoView->setProjection(mView->getProjection());
  mStereoView->editViewpoint().setMatrix(mView->getViewpoint().getMatrix());
  if (mCanvas == nullptr || mCanvas->getStereoMode() != OvCanvas::eStereoSideBySide || !mRenderStereoLeftAndRight)
    return;
  OvProjection& projection = mStereoView->editProjection();
  if (mCanvas->getSplitScreenMode() == OvCanvas::eSplitScreenHalfWidth) {
    // With half width each eye has half the columns for the same height, so the aspect is halved:
    // 1.778 for a 16 to 9 picture becomes 0.889. Vertical field of view or height, near and far
    // are passed back unchanged.
    const double aspect = projection.getAspectRatio() * 0.5;
    if (projection.getProjectionType() == OvProjection::ePerspective)
      projection.setPerspective(projection.getVerticalFov(), aspect, projection.getNear(), projection.getFar());
    else
      projection.setOrthographic(projection.getHeight(), aspect, projection.getNear(), projection.getFar());
  }
  const OvFrameBuffer* output = mCanvas->getOutputFrameBuffer();
  // Eyes are laid out on the buffer really drawn to, so an offscreen output counts with its own
  // width and the default frame buffer with the canvas's.
  const float width = output != nullptr && output != OvFrameBuffer::msDefault ? static_cast<float>(output->getWidth())
                                                                              : static_cast<float>(mCanvas->getWidth());
  const float half = 0.5f * width;
  // Measured in units of one eye's half, which is why the right eye starts one unit further. A
  // full area on a width of 1920 gives 0 to 960 for the left eye and 960 to 1920 for the right.
  float x0 = mArea.origin.x;
  if (mCanvas->getStereoSide() == OvCanvasSection::eRightSide)
    x0 += 1.0f;
  // As for the mono viewport, the width is the distance between the two edges: on a canvas
  // of odd width the right eye ends on the canvas's last column instead of one short of it.
  const int32_t left = truncated(half * x0);
  // On a width of 1281 half is 640.5: the left eye covers 0 to 640 and the right eye 640 to 1281,
  // so the widths are 640 and 641 and no column is lost.
  const int32_t right = truncated(half * (x0 + mArea.size.x));
  // Position and size are changed horizontally alone. The vertical values are those copied from
  // the mono viewport.
  OvViewport& viewport = mStereoView->editViewport();
  viewport.setWidth(extentBetween(left, right));
  viewport.setPositionX(left);
}

void OvGraphicsView::attachCanvas(OvCanvas* canvas)
{
  // The old canvas is left first, even when it is the same one, so that the view is not connected
  // twice to one resize signal.
  if (mCanvas != nullptr)
    detachCanvas();
  mCanvas = canvas;
  if (mCanvas == nullptr)
    return;
  mCanvas->sizeChanged.connect(OvFoundation::OvSlot0<OvGraphicsView>(this, &OvGraphicsView::canvasResized));
  // Attaching raises no resize signal here, so a relative area is turned into pixels by hand. An
  // absolute area keeps the viewport it has.
  if (mRelativeArea)
    canvasResized();
}

void OvGraphicsView::detachCanvas()
{
  if (mCanvas == nullptr)
    return;
  // Must come before mCanvas is cleared, since the signal is reached through it. The viewport
  // keeps its last pixels, and a second call returns above.
  mCanvas->sizeChanged.disconnect(OvFoundation::OvSlot0<OvGraphicsView>(this, &OvGraphicsView::canvasResized));
  mCanvas = nullptr;
}

void OvGraphicsView::canvasResized()
{
  if (mRelativeArea && mCanvas != nullptr) {
    const float width = static_cast<float>(mCanvas->getWidth());
    const float height = static_cast<float>(mCanvas->getHeight());
    OvViewport& viewport = mView->editViewport();
    // The size is the distance between the two edges, each truncated on its own, so that
    // views whose areas meet share their edge pixels: truncating the size apart would leave a
    // pixel between them or lose the canvas's last column.
    const int32_t left = truncated(width * mArea.origin.x);
    const int32_t bottom = truncated(height * mArea.origin.y);
    // The far edge is computed from origin plus size before truncation. On a canvas 101 wide, the
    // areas 0 to 0.5 and 0.5 to 1 give 0 to 50 and 50 to 101, so the widths are 50 and 51 and
    // together fill the canvas.
    const int32_t right = truncated(width * (mArea.origin.x + mArea.size.x));
    const int32_t top = truncated(height * (mArea.origin.y + mArea.size.y));
    viewport.setPositionX(left);
    viewport.setPositionY(bottom);
    viewport.setWidth(extentBetween(left, right));
    viewport.setHeight(extentBetween(bottom, top));
  }
  // Runs for an absolute area too: its pixels did not change, but the canvas size decides whether
  // they still cover the whole canvas, and so whether a scissor is needed.
  viewportModified();
}

void OvGraphicsView::viewportModified()
{
  // The aspect is refitted before the early return below, so it follows the viewport even without
  // a canvas or with the automatic scissor off.
  updateProjection();
  if (!mAutoScissor || mCanvas == nullptr)
    return;
  const OvViewport& viewport = mView->getViewport();
  // A clear is not limited by the viewport, so a view that covers part of the canvas needs the
  // scissor to keep from wiping its neighbours. A 400 by 600 viewport at the origin of an 800 by
  // 600 canvas turns it on; a view over the whole canvas, or one whose clear order is 0, turns it
  // off.
  const bool whole = viewport.getPositionX() == 0 && viewport.getPositionY() == 0 &&
                     viewport.getWidth() == mCanvas->getWidth() && viewport.getHeight() == mCanvas->getHeight();
  setScissorAreaActivation(mClearOrder != 0 && !whole);
}

void OvGraphicsView::updateProjection()
{
  OvProjection& projection = getViewSafe()->editProjection();
  const OvViewport& viewport = getViewSafe()->getViewport();
  // A height of 0, as with a minimized window, would divide by zero below. The projection then
  // keeps its last aspect until the viewport has a height again.
  if (!projection.isAspectDependant() || viewport.getHeight() == 0)
    return;
  const float aspect = static_cast<float>(viewport.getWidth()) / static_cast<float>(viewport.getHeight());
  // The vertical extent is what stays: the field of view in perspective, top minus bottom in
  // orthographic. Going from 800 by 600 to 1200 by 600 raises the aspect from 1.333 to 2 and shows
  // more at the sides without changing the vertical scale.
  if (projection.getProjectionType() == OvProjection::ePerspective)
    projection.setPerspective(projection.getVerticalFov(), aspect, projection.getNear(), projection.getFar());
  else
    projection.setOrthographic(projection.getTop() - projection.getBottom(), aspect, projection.getNear(),
                               projection.getFar());
}

void OvGraphicsView::setArea(const OvFoundation::OvRect<float>& area)
{
  mArea = area;
  // Set before canvasResized, which tests this flag. Without a canvas the fractions are just
  // stored, and attachCanvas turns them into pixels later.
  mRelativeArea = true;
  if (mCanvas != nullptr)
    canvasResized();
  viewportModified();
}

// Goes through setArea, so it also returns a view that had an absolute area to a relative one.
void OvGraphicsView::setRelativePosition(const OvFoundation::OvVec2<float>& position)
{
  setArea(OvFoundation::OvRect<float>(position, mArea.size));
}

void OvGraphicsView::setRelativeSize(const OvFoundation::OvVec2<float>& size)
{
  setArea(OvFoundation::OvRect<float>(mArea.origin, size));
}

void OvGraphicsView::setAbsoluteArea(const OvFoundation::OvRect<int>& area)
{
  OvViewport& viewport = mView->editViewport();
  viewport.setPositionX(area.origin.x);
  viewport.setPositionY(area.origin.y);
  // Negative sizes become 0 before the cast, since -1 would turn into 4294967295.
  viewport.setWidth(area.size.x > 0 ? static_cast<uint32_t>(area.size.x) : 0u);
  viewport.setHeight(area.size.y > 0 ? static_cast<uint32_t>(area.size.y) : 0u);
  // From here on canvasResized leaves these pixels alone, until setArea or one of the relative
  // setters is called.
  mRelativeArea = false;
  viewportModified();
}

OvFoundation::OvRect<int> OvGraphicsView::getAbsoluteArea() const
{
  return mView->getViewport().getArea();
}

void OvGraphicsView::setView(OvView* view)
{
  // Null is ignored, so this call cannot leave the graphics view without a view; setting the
  // current view again does nothing.
  if (view == nullptr || view == mView.get())
    return;
  OvGraphicsObjectPointer<OvView> held(view);
  // The new view takes over the current viewport and loses its own, while its projection and
  // viewpoint are kept. viewportModified then fits that projection to the viewport it received.
  view->setViewport(mView->getViewport());
  mView = std::move(held);
  viewportModified();
}

bool OvGraphicsView::containsPoint(int x, int y) const
{
  // The size test guards the two divisions below.
  if (!mEnabled || mCanvas == nullptr || mCanvas->getWidth() == 0 || mCanvas->getHeight() == 0)
    return false;
  int mappedX = x;
  int mappedY = y;
  mCanvas->stereoTransformPoint(x, y, &mappedX, &mappedY);
  const float nx = static_cast<float>(mappedX) / static_cast<float>(mCanvas->getWidth());
  const float ny = static_cast<float>(mappedY) / static_cast<float>(mCanvas->getHeight());
  // Both edges count as inside, so a point on a shared edge belongs to both neighbours: on a
  // canvas 800 wide, x 400 gives 0.5, which lies in 0 to 0.5 and in 0.5 to 1. The y is compared as
  // given, against an area whose origin is its bottom edge.
  return nx >= mArea.origin.x && nx <= mArea.origin.x + mArea.size.x && ny >= mArea.origin.y &&
         ny <= mArea.origin.y + mArea.size.y;
}

// ---- Picking and projection

void OvGraphicsView::pick(const OvFoundation::OvRay<double>&, std::vector<OvIntersected*>&,
                          const OvIntersectionContext&)
{
}

void OvGraphicsView::pick(unsigned, unsigned, std::vector<OvIntersected*>&, const OvIntersectionContext&) {}

void OvGraphicsView::pick(float, float, std::vector<OvIntersected*>&, const OvIntersectionContext&) {}

void OvGraphicsView::pick(unsigned, unsigned, unsigned, unsigned, std::vector<OvIntersected*>&,
                          const OvIntersectionContext&)
{
}

template <class T> bool OvGraphicsView::normalizedPoint(int x, int y, bool flipY, OvFoundation::OvVec3<T>& out) const
{
  // Cleared first, so that a false return leaves (0, 0, 0). The callers that ignore the result,
  // and unproject, count on this.
  out = OvFoundation::OvVec3<T>(T(0), T(0), T(0));
  const OvView* view = getViewSafe();
  if (view == nullptr)
    return false;
  const OvViewport& viewport = view->getViewport();
  if (viewport.getWidth() == 0 || viewport.getHeight() == 0)
    return false;
  int mappedX = x;
  int mappedY = y;
  if (mCanvas != nullptr)
    mCanvas->stereoTransformPoint(x, y, &mappedX, &mappedY);
  T py = static_cast<T>(mappedY);
  // The flip is made over the canvas's height, because the point is measured on the canvas and not
  // inside the viewport: with 600 rows, y 500 becomes 100. The viewport's height stands in when
  // there is no canvas.
  if (flipY)
    py = static_cast<T>(mCanvas != nullptr ? mCanvas->getHeight() : viewport.getHeight()) - py;
  // Gives 0 at the viewport's left edge and 1 at its right: with a position of 100 and a width of
  // 200, x 150 gives 0.25. Points outside are not clamped and give values below 0 or above 1.
  out.x = (static_cast<T>(mappedX) - static_cast<T>(viewport.getPositionX())) / static_cast<T>(viewport.getWidth());
  out.y = (py - static_cast<T>(viewport.getPositionY())) / static_cast<T>(viewport.getHeight());
  // The camera looks down its negative z axis, so this is the depth of the near plane.
  // localRayFrom uses it as the depth the perspective ray aims at.
  out.z = -static_cast<T>(view->getProjection().getNear());
  return true;
}

// A point that cannot be mapped is not reported, and comes back as (0, 0, 0).
OvFoundation::OvVec3<float> OvGraphicsView::getNormalizedPoint(int x, int y, bool flipY) const
{
  OvFoundation::OvVec3<float> point;
  normalizedPoint(x, y, flipY, point);
  return point;
}

OvFoundation::OvVec3<double> OvGraphicsView::getNormalizedPointd(int x, int y, bool flipY) const
{
  OvFoundation::OvVec3<double> point;
  normalizedPoint(x, y, flipY, point);
  return point;
}

namespace {

OvFoundation::OvRay<double> localRayFrom(const OvProjection& projection, const OvFoundation::OvVec3<double>& point)
{
  // Places the fraction between the projection's planes: with left -1 and right 1, a fraction of
  // 0.75 gives 0.5. An orthographic ray starts there on the plane of the eye and runs straight
  // down negative z; a perspective ray starts at the eye and aims at that point on the near plane.
  const double x = projection.getLeft() + (projection.getRight() - projection.getLeft()) * point.x;
  const double y = projection.getBottom() + (projection.getTop() - projection.getBottom()) * point.y;
  if (projection.getProjectionType() == OvProjection::eOrthographic)
    return OvFoundation::OvRay<double>(OvFoundation::OvVec3<double>(x, y, 0.0),
                                       OvFoundation::OvVec3<double>(0.0, 0.0, -1.0));
  return OvFoundation::OvRay<double>(OvFoundation::OvVec3<double>(0.0, 0.0, 0.0),
                                     OvFoundation::OvVec3<double>(x, y, point.z));
}

OvFoundation::OvRay<double> worldRayFrom(const OvView& view, OvFoundation::OvRay<double> ray)
{
  ray.localToWorld(ray, view.getViewpoint().getMatrix());
  // Moves the start forward by the near distance times the world direction. For an orthographic
  // view whose viewpoint matrix does not scale, that puts the start on the near plane. The ray was
  // taken by value, so the caller's one is unchanged.
  ray.setOrigin(ray.getOrigin() + ray.getDirection() * view.getProjection().getNear());
  return ray;
}

} // namespace

OvFoundation::OvRay<double> OvGraphicsView::getLocalRay(int x, int y, bool flipY) const
{
  OvFoundation::OvVec3<float> point;
  // Mapped in float and widened afterwards; getLocalRayd does the same steps in double throughout.
  // A point that cannot be mapped gives a default ray.
  if (!normalizedPoint(x, y, flipY, point))
    return OvFoundation::OvRay<double>();
  return localRayFrom(getViewSafe()->getProjection(), OvFoundation::OvVec3<double>(point));
}

OvFoundation::OvRay<double> OvGraphicsView::getLocalRayd(int x, int y, bool flipY) const
{
  OvFoundation::OvVec3<double> point;
  if (!normalizedPoint(x, y, flipY, point))
    return OvFoundation::OvRay<double>();
  return localRayFrom(getViewSafe()->getProjection(), point);
}

OvFoundation::OvRay<double> OvGraphicsView::getRay(int x, int y, bool flipY) const
{
  OvFoundation::OvVec3<float> point;
  if (!normalizedPoint(x, y, flipY, point))
    return OvFoundation::OvRay<double>();
  return worldRayFrom(*getViewSafe(),
                      localRayFrom(getViewSafe()->getProjection(), OvFoundation::OvVec3<double>(point)));
}

OvFoundation::OvRay<double> OvGraphicsView::getRayd(int x, int y, bool flipY) const
{
  OvFoundation::OvVec3<double> point;
  if (!normalizedPoint(x, y, flipY, point))
    return OvFoundation::OvRay<double>();
  return worldRayFrom(*getViewSafe(), localRayFrom(getViewSafe()->getProjection(), point));
}

OvFoundation::OvVec3<double> OvGraphicsView::unproject(int x, int y, bool flipY) const
{
  OvFoundation::OvVec3<double> point;
  if (!normalizedPoint(x, y, flipY, point))
    return point;
  const OvProjection& projection = getViewSafe()->getProjection();
  // The fraction is placed between the planes as for a ray, but the depth is fixed at the near
  // plane, so the result is the scene point of the near plane under the window point.
  const OvFoundation::OvVec3<double> eye(
      projection.getLeft() + (projection.getRight() - projection.getLeft()) * point.x,
      projection.getBottom() + (projection.getTop() - projection.getBottom()) * point.y, -projection.getNear());
  OvFoundation::OvVec3<double> world;
  getViewSafe()->getViewpoint().getMatrix().transformPoint(eye, world);
  return world;
}

bool OvGraphicsView::project(const OvFoundation::OvVec3<double>& world, OvFoundation::OvVec2<double>& out, bool flipY,
                             bool checkDepth) const
{
  const OvView* view = getViewSafe();
  if (view == nullptr)
    return false;
  const OvProjection& projection = view->getProjection();
  const OvViewport& viewport = view->getViewport();
  OvFoundation::OvVec3<double> eye;
  view->getViewpoint().getInverseMatrix().transformPoint(world, eye);
  double s = 1.0;
  // Perspective scales a point toward the eye onto the near plane: with near 1 and a depth of -10,
  // s is 0.1 and an x of 2 becomes 0.2. A depth of exactly 0 keeps the factor 1 instead of
  // dividing by zero. A point behind the eye gets a negative factor and lands mirrored, which
  // checkDepth rejects.
  if (projection.getProjectionType() == OvProjection::ePerspective && eye.z != 0.0)
    s = -(projection.getNear() / eye.z);
  const float u =
      static_cast<float>((eye.x * s - projection.getLeft()) / (projection.getRight() - projection.getLeft()));
  const float v =
      static_cast<float>((eye.y * s - projection.getBottom()) / (projection.getTop() - projection.getBottom()));
  // The position is written even when the point falls outside, so a caller can use it for things
  // just off the view; the return value tells the two cases apart. Without a view, out is not
  // touched.
  out.x = static_cast<double>(viewport.getWidth()) * u + static_cast<double>(viewport.getPositionX());
  out.y = static_cast<double>(viewport.getHeight()) * v + static_cast<double>(viewport.getPositionY());
  if (flipY)
    out.y = static_cast<double>(mCanvas != nullptr ? mCanvas->getHeight() : viewport.getHeight()) - out.y;
  bool inside = u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
  if (checkDepth)
    inside = inside && eye.z >= -projection.getFar() && eye.z <= -projection.getNear();
  return inside;
}

bool OvGraphicsView::computeScreenProjection(OvFoundation::OvVec3<double>& out,
                                             const OvFoundation::OvVec3<double>& world, bool) const
{
  OvFoundation::OvVec2<double> screen(0.0, 0.0);
  const bool inside = project(world, screen, false, true);
  if (getViewSafe() == nullptr) {
    out = OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
    return false;
  }
  const OvProjection& projection = getViewSafe()->getProjection();
  // The position is lowered to a whole pixel, and the depth is the middle of the near and far
  // range whatever the depth of the world point: near 1 and far 9 give -5.
  out = OvFoundation::OvVec3<double>(static_cast<float>(std::floor(screen.x)), static_cast<float>(std::floor(screen.y)),
                                     -(projection.getNear() + projection.getFar()) / 2.0);
  return inside;
}

bool OvGraphicsView::computeScreenProjection(OvFoundation::OvMat4<double>& out,
                                             const OvFoundation::OvVec3<double>& world, bool flag) const
{
  OvFoundation::OvVec3<double> translation;
  const bool inside = computeScreenProjection(translation, world, flag);
  // The matrix moves and does nothing else. It is filled in when the point is outside the view as
  // well, and the return value tells whether it was inside.
  out.identity();
  out.setTranslation(translation);
  return inside;
}

OV_CLASS_DEFINITION(OvGraphicsView, "OvGraphicsView", OvFoundation::OvObject, 0)
{
  OvFoundation::OvType& type = block.getType();
  using OvFoundation::createMemberMethod;
  block.method("getRelativePosition", &OvGraphicsView::getRelativePosition);
  block.method("setRelativePosition", &OvGraphicsView::setRelativePosition);
  block.method("getRelativeSize", &OvGraphicsView::getRelativeSize);
  block.method("setRelativeSize", &OvGraphicsView::setRelativeSize);
  block.method("getName", &OvGraphicsView::getName);
  block.method("setName", &OvGraphicsView::setName);
  block.method("renderStereoLeftAndRight", &OvGraphicsView::renderStereoLeftAndRight);
  block.method("setRenderStereoLeftAndRight", &OvGraphicsView::setRenderStereoLeftAndRight);
  // The names are looked up through getMethod in the loop below, so each method used here has to
  // be registered above first.
  const struct
  {
    const char* attribute;
    const char* getter;
    const char* setter;
  } attributes[] = {{"RelativePosition", "getRelativePosition", "setRelativePosition"},
                    {"RelativeSize", "getRelativeSize", "setRelativeSize"},
                    {"Name", "getName", "setName"},
                    {"renderStereoLeftAndRight", "renderStereoLeftAndRight", "setRenderStereoLeftAndRight"}};
  for (const auto& attribute : attributes)
    type.pushAttribute(attribute.attribute,
                       new OvFoundation::OvClassAttribute(type.getMethod(attribute.getter),
                                                          type.getMethod(attribute.setter), nullptr));
}

} // namespace OvGraphics
