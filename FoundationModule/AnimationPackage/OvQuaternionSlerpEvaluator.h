#pragma once

#include "AnimationPackage/OvBaseEvaluator.h"
#include "OvFoundationExport.h"

#include <vector>

namespace OvFoundation {

// Interpolates rotations on the unit sphere (OvQuat::slerp): along the shorter arc, with
// linear weights for nearly equal rotations, normalised whether or not the keys are of
// unit length. T is the scalar of the quaternions.
template <class T, class TimeT>
class OvQuaternionSlerpEvaluator : public OvBaseEvaluator<OvQuat<T>, TimeT, OvBaseKeyFrame<OvQuat<T>, TimeT>>
{
  typedef OvBaseEvaluator<OvQuat<T>, TimeT, OvBaseKeyFrame<OvQuat<T>, TimeT>> Base;

public:
  typedef OvBaseKeyFrame<OvQuat<T>, TimeT> KeyType;

  OvQuaternionSlerpEvaluator()
    : Base()
  {
  }
  OvQuaternionSlerpEvaluator(const OvQuaternionSlerpEvaluator& other)
    : Base(other)
  {
  }
  explicit OvQuaternionSlerpEvaluator(const std::vector<KeyType>& keys)
    : Base(keys)
  {
  }
  OvQuaternionSlerpEvaluator& operator=(const OvQuaternionSlerpEvaluator& other)
  {
    Base::operator=(other);
    return *this;
  }
  virtual ~OvQuaternionSlerpEvaluator() {}

  OvQuat<T> evaluate(const TimeT& time) override
  {
    if (this->getNbKeyFrames() == 0)
      return OvQuat<T>();
    unsigned int i = 0;
    if (!this->getIndex(time, i))
      return this->mKeyFrames[i].mValue;
    const float u = this->getIntervalParameter(i, time);
    return this->mKeyFrames[i].mValue.slerp(this->mKeyFrames[i + 1].mValue, T(u));
  }
};

OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvQuaternionSlerpEvaluator<float, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvQuaternionSlerpEvaluator<double, float>);

} // namespace OvFoundation
