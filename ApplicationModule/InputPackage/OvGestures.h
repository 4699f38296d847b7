#pragma once

#include "OvApplicationExport.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvGesture.h"

namespace OvApplication {

class OvManipulator;

// The touch gestures a manipulator keeps, one of each kind; plain values filled by
// OvGestureRecognizer. The gesture type values: 0 pan, 1 pinch, 2 tap, 3 tilt.

// One finger dragged: its current position.
class OV_APPLICATION_API OvPanGesture : public OvFoundation::OvGesture
{
public:
  static constexpr int32_t cGestureType = 0;
  OvPanGesture();
  ~OvPanGesture() override;

  const OvFoundation::OvVec2<int>& getPoint() const { return mPoint; }
  void setPoint(const OvFoundation::OvVec2<int>& point) { mPoint = point; }

private:
  OvFoundation::OvVec2<int> mPoint;
};

// Two fingers: scale factor above 1 when they move together; angle in degrees.
class OV_APPLICATION_API OvPinchGesture : public OvFoundation::OvGesture
{
public:
  static constexpr int32_t cGestureType = 1;
  OvPinchGesture();
  ~OvPinchGesture() override;

  double getScaleFactor() const { return mScaleFactor; }
  void setScaleFactor(double factor) { mScaleFactor = factor; }
  double getRotationAngle() const { return mRotationAngle; }
  void setRotationAngle(double angle) { mRotationAngle = angle; }
  const OvFoundation::OvVec2<int>& getRotationCenter() const { return mRotationCenter; }
  void setRotationCenter(const OvFoundation::OvVec2<int>& centre) { mRotationCenter = centre; }

private:
  double mScaleFactor;
  double mRotationAngle;
  OvFoundation::OvVec2<int> mRotationCenter;
};

// A finger lifted soon after it touched down: where it was lifted.
class OV_APPLICATION_API OvTapGesture : public OvFoundation::OvGesture
{
public:
  static constexpr int32_t cGestureType = 2;
  OvTapGesture();
  ~OvTapGesture() override;

  const OvFoundation::OvVec2<int>& getPoint() const { return mPoint; }
  void setPoint(const OvFoundation::OvVec2<int>& point) { mPoint = point; }

private:
  OvFoundation::OvVec2<int> mPoint;
};

// Three fingers, two of them still: the moving one's position and index.
class OV_APPLICATION_API OvTiltGesture : public OvFoundation::OvGesture
{
public:
  static constexpr int32_t cGestureType = 3;
  OvTiltGesture();
  ~OvTiltGesture() override;

  const OvFoundation::OvVec2<int>& getOrientationPoint() const { return mOrientationPoint; }
  void setOrientationPoint(const OvFoundation::OvVec2<int>& point) { mOrientationPoint = point; }
  unsigned getIndex() const { return mIndex; }
  void setIndex(unsigned index) { mIndex = index; }

private:
  OvFoundation::OvVec2<int> mOrientationPoint;
  unsigned mIndex;
};

// Decides from a manipulator's previous and current event which gesture the last step
// made. Stateless; GUI thread.
class OV_APPLICATION_API OvGestureRecognizer
{
public:
  // The manipulator's own gesture of the kind recognised, filled for this step, or null.
  // Also stores the kind in the manipulator's current event (its recognised gesture).
  static OvFoundation::OvGesture* recognizeGesture(OvManipulator& manipulator);

protected:
  OvGestureRecognizer() = default;
};

} // namespace OvApplication
