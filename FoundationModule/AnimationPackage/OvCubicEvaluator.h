#pragma once

#include "AnimationPackage/OvBaseEvaluator.h"
#include "OvFoundationExport.h"

#include <vector>

namespace OvFoundation {

// Interpolates between two keys along the cubic Hermite curve that leaves the first key
// along its tangent and reaches the second along that key's tangent. The tangents come
// with the keys (or from a way point's cubic velocity); nothing computes them here.
template <class T, class TimeT> class OvCubicEvaluator : public OvBaseEvaluator<T, TimeT, OvCubicKey<T, TimeT>>
{
  typedef OvBaseEvaluator<T, TimeT, OvCubicKey<T, TimeT>> Base;

public:
  typedef OvCubicKey<T, TimeT> KeyType;

  OvCubicEvaluator()
    : Base()
  {
  }
  OvCubicEvaluator(const OvCubicEvaluator& other)
    : Base(other)
  {
  }
  explicit OvCubicEvaluator(const std::vector<KeyType>& keys)
    : Base(keys)
  {
  }
  OvCubicEvaluator& operator=(const OvCubicEvaluator& other)
  {
    Base::operator=(other);
    return *this;
  }
  virtual ~OvCubicEvaluator() {}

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
    // The Hermite weights in single precision, widened for the double-based values.
    const float s = this->getIntervalParameter(index, time);
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h01 = 3.0f * s2 - 2.0f * s3;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h11 = s3 - s2;
    return ((a.mValue * Scalar(h00) + b.mValue * Scalar(h01)) + a.mTangent * Scalar(h10)) + b.mTangent * Scalar(h11);
  }

  // Unlike the base form, the second argument is the key's time itself; the way point's
  // cubic velocity becomes the tangent.
  void addKeyFrameFromWayPoint(const OvWayPoint<float>& wayPoint, float time) override
  {
    this->addKeyFrame(KeyType(TimeT(time), OvEvaluatorTraits<T>::fromPosition(wayPoint.position),
                              OvEvaluatorTraits<T>::fromPosition(wayPoint.cubicVelocity)));
  }
};

OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvCubicEvaluator<float, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvCubicEvaluator<double, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvCubicEvaluator<OvVec2<float>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvCubicEvaluator<OvVec3<float>, float>);

} // namespace OvFoundation
