/*
 * Brackets the commands of a flush with two view commands: one sets an orthographic view in canvas
 * pixels over the reference viewport, the other gives the device back the viewport and projection
 * it had. The flush reads the device's state, appends the restoring command to the kept list,
 * pushes the overlay view straight to the consumer and then lets the retained unit hand the list
 * on. Both view commands belong to the unit and are reused from flush to flush. The screen
 * projection queries read the same pipe context but leave both commands alone.
 */
#include "ViewPackage/Ov2DOverlaySortingUnit.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipePass.h"
#include "ViewPackage/OvGraphicsPipeView.h"
#include "ViewPackage/OvPainter.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/OvViewCommand.h"

namespace OvGraphics {

Ov2DOverlaySortingUnit::Ov2DOverlaySortingUnit(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                               float priority)
  : OvRetainedSortingUnit(sorter, sortPath, priority)
  , mOverlayViewCommand(new OvViewCommand)
  , mRestoreViewCommand(new OvViewCommand)
{
  for (OvViewCommand* command : {mOverlayViewCommand, mRestoreViewCommand}) {
    // Two separate views are needed because both are in use at once: the overlay's is pushed while
    // the restoring one still waits in the list.
    command->setView(OvView::create());
    command->setSortPath(sortPath);
  }
}

Ov2DOverlaySortingUnit::~Ov2DOverlaySortingUnit()
{
  delete mOverlayViewCommand;
  delete mRestoreViewCommand;
}

OvSortingUnit* Ov2DOverlaySortingUnit::create(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                              float priority)
{
  return new Ov2DOverlaySortingUnit(sorter, sortPath, priority);
}

void Ov2DOverlaySortingUnit::flush()
{
  // Tested before storeView, which adds a command of its own: a flush with nothing to draw must
  // not touch the device's view.
  if (!mCommands.empty()) {
    // A reference viewport without pixels shows no overlay: its commands are dropped, and the
    // device's view is left alone.
    const OvGraphicsPipe* pipe = getSorter().getGraphicsPipe();
    const OvView* reference = pipe != nullptr ? pipe->getContext().getReferenceView() : nullptr;
    if (reference != nullptr &&
        (reference->getViewport().getWidth() == 0 || reference->getViewport().getHeight() == 0)) {
      mCommands.clear();
    } else {
      // The device must be read before the overlay view is pushed: a consumer that renders at push
      // time would by then have replaced the very viewport and projection to be restored.
      storeView();
      setupView();
    }
  }
  // Also empties the list, so the restoring command does not linger into the next flush.
  OvRetainedSortingUnit::flush();
}

void Ov2DOverlaySortingUnit::storeView()
{
  const OvGraphicsPipe* pipe = getSorter().getGraphicsPipe();
  // The cast gives null for a pipe without a consumer or with one that is not a painter; the
  // overlay is then drawn with no restoring command behind it.
  const OvPainter* painter = pipe != nullptr ? dynamic_cast<const OvPainter*>(pipe->getConsumer()) : nullptr;
  const OvGraphicsDevice* device = painter != nullptr ? painter->getGraphicsDevice() : nullptr;
  // A device that has applied no view has none to give back.
  if (device == nullptr || device->getViewport() == nullptr || device->getProjection() == nullptr)
    return;
  OvView* view = mRestoreViewCommand->editView();
  view->setViewport(*device->getViewport());
  view->setProjection(*device->getProjection());
  // Last in the list, so it takes effect after all the overlay's commands.
  mCommands.push_back(mRestoreViewCommand);
}

void Ov2DOverlaySortingUnit::setupView()
{
  const OvGraphicsPipe* pipe = getSorter().getGraphicsPipe();
  const OvView* reference = pipe != nullptr ? pipe->getContext().getReferenceView() : nullptr;
  OvView* view = mOverlayViewCommand->editView();
  // Without a reference view the overlay view is still pushed, with the settings it last had.
  if (reference != nullptr) {
    const OvViewport& from = reference->getViewport();
    OvViewport viewport = view->getViewport();
    viewport.setWidth(from.getWidth());
    viewport.setHeight(from.getHeight());
    viewport.setPositionX(from.getPositionX());
    viewport.setPositionY(from.getPositionY());
    viewport.setMinimumZ(from.getMinimumZ());
    viewport.setMaximumZ(from.getMinimumZ());
    view->setViewport(viewport);
    // The last pixel column and row, counted in 64 bits: a viewport that starts left of or
    // below the canvas, or reaches past 2^32 pixels, keeps its true extent.
    const double left = double(from.getPositionX());
    const double bottom = double(from.getPositionY());
    // For example, position -10 and width 100 give left = -10 and right = -10 + 100 - 1 = 89.
    const double right = double(int64_t(from.getPositionX()) + int64_t(from.getWidth()) - 1);
    const double top = double(int64_t(from.getPositionY()) + int64_t(from.getHeight()) - 1);
    OvProjection projection = view->getProjection();
    // The bounds include the viewport's position, so overlay coordinates count from the canvas
    // origin and not from the viewport's corner.
    projection.setOrthographicFrustum(left, right, bottom, top, reference->getProjection().getNear(),
                                      reference->getProjection().getFar());
    view->setProjection(projection);
  }
  // Bypasses the kept list and so reaches the consumer ahead of everything in it.
  if (mConsumer != nullptr)
    mConsumer->push(mOverlayViewCommand);
}

// A single-pass view in the context takes precedence; otherwise both a multi-pass view and its
// current pass are needed. With neither, the result is false and the output is left as it was.
bool Ov2DOverlaySortingUnit::computeScreenProjection(OvFoundation::OvMat4<double>& out,
                                                     const OvFoundation::OvVec3<double>& point, bool flag) const
{
  const OvGraphicsPipe* pipe = getSorter().getGraphicsPipe();
  if (pipe == nullptr)
    return false;
  const OvGraphicsPipeContext& context = pipe->getContext();
  if (const OvGraphicsPipeView* view = context.getGraphicsPipeView())
    return view->computeScreenProjection(out, point, flag);
  if (context.getGraphicsViewMultiPass() != nullptr && context.getGraphicsPipePass() != nullptr)
    return context.getGraphicsPipePass()->computeScreenProjection(context.getGraphicsViewMultiPass(), out, point, flag);
  return false;
}

// Chooses between the views exactly as the matrix overload does; the two must be kept in step.
bool Ov2DOverlaySortingUnit::computeScreenProjection(OvFoundation::OvVec3<double>& out,
                                                     const OvFoundation::OvVec3<double>& point, bool flag) const
{
  const OvGraphicsPipe* pipe = getSorter().getGraphicsPipe();
  if (pipe == nullptr)
    return false;
  const OvGraphicsPipeContext& context = pipe->getContext();
  if (const OvGraphicsPipeView* view = context.getGraphicsPipeView())
    return view->computeScreenProjection(out, point, flag);
  if (context.getGraphicsViewMultiPass() != nullptr && context.getGraphicsPipePass() != nullptr)
    return context.getGraphicsPipePass()->computeScreenProjection(context.getGraphicsViewMultiPass(), out, point, flag);
  return false;
}

} // namespace OvGraphics
