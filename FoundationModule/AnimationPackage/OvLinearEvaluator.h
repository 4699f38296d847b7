#pragma once

#include "AnimationPackage/OvBaseEvaluator.h"
#include "OvFoundationExport.h"

#include <vector>

namespace OvFoundation {

// Blends the two keys around the time in proportion to the elapsed part of their
// interval, component by component (all four of a colour, alpha included). The weights are
// single precision, widened for the double-based values.
template <class T, class TimeT> class OvLinearEvaluator : public OvBaseEvaluator<T, TimeT, OvBaseKeyFrame<T, TimeT>>
{
  typedef OvBaseEvaluator<T, TimeT, OvBaseKeyFrame<T, TimeT>> Base;

public:
  typedef OvBaseKeyFrame<T, TimeT> KeyType;

  OvLinearEvaluator()
    : Base()
  {
  }
  OvLinearEvaluator(const OvLinearEvaluator& other)
    : Base(other)
  {
  }
  explicit OvLinearEvaluator(const std::vector<KeyType>& keys)
    : Base(keys)
  {
  }
  OvLinearEvaluator& operator=(const OvLinearEvaluator& other)
  {
    Base::operator=(other);
    return *this;
  }
  virtual ~OvLinearEvaluator() {}

  T evaluate(const TimeT& time) override
  {
    typedef typename OvEvaluatorTraits<T>::Scalar Scalar;
    if (this->getNbKeyFrames() == 0)
      return T();
    unsigned int index = 0;
    if (!this->getIndex(time, index))
      return this->mKeyFrames[index].mValue;
    const KeyType& a = this->mKeyFrames[index];
    const KeyType& b = this->mKeyFrames[index + 1];
    const float u = this->getIntervalParameter(index, time);
    const float v = 1.0f - u;
    return a.mValue * Scalar(v) + b.mValue * Scalar(u);
  }
};

OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvLinearEvaluator<float, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvLinearEvaluator<double, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvLinearEvaluator<OvVec2<float>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvLinearEvaluator<OvVec3<float>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvLinearEvaluator<OvVec3<double>, float>);

} // namespace OvFoundation
