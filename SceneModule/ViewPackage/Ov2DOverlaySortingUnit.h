#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "ViewPackage/OvSortingUnit.h"

namespace OvGraphics {

class OvViewCommand;

// Keeps its commands in push order and draws them in a pixel-aligned orthographic view over
// the pipe's reference viewport: at a flush that has commands, the overlay view goes first,
// then the commands, then (when the pipe ends at a painter) the device's previous viewport
// and projection are given back.
class OV_SCENE_API Ov2DOverlaySortingUnit : public OvRetainedSortingUnit
{
public:
  static OvSortingUnit* create(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority);
  ~Ov2DOverlaySortingUnit() override;

  void flush() override;

  // Through the pipe's graphics pipe view, else through its pipe pass and multipass view;
  // false without either.
  bool computeScreenProjection(OvFoundation::OvMat4<double>& out, const OvFoundation::OvVec3<double>& point,
                               bool flag) const;
  bool computeScreenProjection(OvFoundation::OvVec3<double>& out, const OvFoundation::OvVec3<double>& point,
                               bool flag) const;

  const OvViewCommand& getOverlayViewCommand() const { return *mOverlayViewCommand; }
  const OvViewCommand& getRestoreViewCommand() const { return *mRestoreViewCommand; }

protected:
  Ov2DOverlaySortingUnit(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority);

  // Copies the device's current viewport and projection into the restore view and queues it
  // after the overlay commands; nothing unless the pipe ends at a painter.
  void storeView();
  // Fits the overlay view to the reference viewport and hands it on.
  void setupView();

private:
  OvViewCommand* mOverlayViewCommand;
  OvViewCommand* mRestoreViewCommand;
};

} // namespace OvGraphics
