/*
 * Evaluates a track without interpolating: evaluate() asks the base class for an index and returns
 * the value stored in that key unchanged. The keys live in the base, so construction and
 * assignment only forward to it.
 */
#pragma once

#include "AnimationPackage/OvBaseEvaluator.h"
#include "OvFoundationExport.h"

#include <vector>

namespace OvFoundation {

// Holds the value of the last key reached until the next key's time: the first key's value
// before it, the last key's value from it on.
template <class T, class TimeT> class OvStepEvaluator : public OvBaseEvaluator<T, TimeT, OvBaseKeyFrame<T, TimeT>>
{
  typedef OvBaseEvaluator<T, TimeT, OvBaseKeyFrame<T, TimeT>> Base;

public:
  typedef OvBaseKeyFrame<T, TimeT> KeyType;

  OvStepEvaluator()
    : Base()
  {
  }
  OvStepEvaluator(const OvStepEvaluator& other)
    : Base(other)
  {
  }
  explicit OvStepEvaluator(const std::vector<KeyType>& keys)
    : Base(keys)
  {
  }
  OvStepEvaluator& operator=(const OvStepEvaluator& other)
  {
    Base::operator=(other);
    return *this;
  }
  virtual ~OvStepEvaluator() {}

  T evaluate(const TimeT& time) override
  {
    // With no keys, reading index 0 below would run past the end of mKeyFrames. T() yields false
    // for bool and 0 for the numeric types.
    if (this->getNbKeyFrames() == 0)
      return T();
    unsigned int index = 0;
    // index is an output argument. The this-> is required because members of a base that depends
    // on T are not found by unqualified lookup.
    this->getIndex(time, index);
    return this->mKeyFrames[index].mValue;
  }
};

OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvStepEvaluator<bool, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvStepEvaluator<int, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvStepEvaluator<float, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvStepEvaluator<double, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvStepEvaluator<OvVec2<float>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvStepEvaluator<OvVec3<float>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvStepEvaluator<OvQuat<float>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvStepEvaluator<OvQuat<double>, float>);

} // namespace OvFoundation
