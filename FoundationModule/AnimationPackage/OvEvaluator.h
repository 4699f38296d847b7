#pragma once

#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvWayPoint.h"
#include "OvFoundationExport.h"

#include <vector>

namespace OvFoundation {

// The interface through which the key-frame controllers drive an interpolator of values of
// type T over a list of keys. Times are absolute positions on the evaluator's own axis and
// reach `evaluate` exactly as the caller passes them. An evaluator with no key answers the
// default value of T.
template <class T, class TimeT> class OvEvaluator
{
public:
  OvEvaluator() {}
  // The interface holds nothing, so copying it copies nothing.
  OvEvaluator(const OvEvaluator&) {}
  OvEvaluator& operator=(const OvEvaluator&) { return *this; }
  virtual ~OvEvaluator() {}

  virtual TimeT getDuration() = 0;
  virtual T evaluate(const TimeT& time) = 0;
  virtual void removeAllKeyFrames() = 0;
  virtual unsigned int getNbKeyFrames() const = 0;
  virtual TimeT getTime(unsigned int index) const = 0;
  virtual T& getData(unsigned int index) = 0;
  virtual void addKeyFrameFromWayPoint(const OvWayPoint<float>& wayPoint, float argument) = 0;
  // True when the time lies strictly between key index and key index + 1; false when key
  // index is to be used unchanged.
  virtual bool getIndex(const TimeT& time, unsigned int& index) = 0;
};

OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvEvaluator<bool, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvEvaluator<int, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvEvaluator<float, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvEvaluator<double, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvEvaluator<OvVec2<float>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvEvaluator<OvVec3<float>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvEvaluator<OvVec3<double>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvEvaluator<OvQuat<float>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvEvaluator<OvQuat<double>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvEvaluator<std::vector<OvVec3<float>>, float>);

} // namespace OvFoundation
