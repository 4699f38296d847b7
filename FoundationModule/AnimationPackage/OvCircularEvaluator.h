#pragma once

#include "AnimationPackage/OvBaseEvaluator.h"
#include "OvFoundationExport.h"

#include <cmath>
#include <type_traits>
#include <vector>

namespace OvFoundation {

// Interpolates angles in radians the short way round the circle. The result is not
// wrapped: between keys it may leave the range from -π to π, and at a key it is the key's
// own value.
template <class T, class TimeT> class OvCircularEvaluator : public OvBaseEvaluator<T, TimeT, OvBaseKeyFrame<T, TimeT>>
{
  typedef OvBaseEvaluator<T, TimeT, OvBaseKeyFrame<T, TimeT>> Base;
  static_assert(std::is_floating_point<T>::value, "angles are float or double");

public:
  typedef OvBaseKeyFrame<T, TimeT> KeyType;

  OvCircularEvaluator()
    : Base()
  {
  }
  OvCircularEvaluator(const OvCircularEvaluator& other)
    : Base(other)
  {
  }
  explicit OvCircularEvaluator(const std::vector<KeyType>& keys)
    : Base(keys)
  {
  }
  OvCircularEvaluator& operator=(const OvCircularEvaluator& other)
  {
    Base::operator=(other);
    return *this;
  }
  virtual ~OvCircularEvaluator() {}

  T evaluate(const TimeT& time) override
  {
    if (this->getNbKeyFrames() == 0)
      return T(0);
    unsigned int i = 0;
    if (!this->getIndex(time, i))
      return this->mKeyFrames[i].mValue;
    const T a = this->mKeyFrames[i].mValue;
    const T delta = getShortestDifference(a, this->mKeyFrames[i + 1].mValue);
    const float u = this->getIntervalParameter(i, time);
    return a + delta * T(u);
  }

private:
  // The representative of b - a modulo 2π of smallest magnitude; of magnitude exactly π,
  // the one of the other sign than the reduced difference.
  static T getShortestDifference(T a, T b)
  {
    const T d = reduce(b) - reduce(a);
    const T magnitude = T(cTwoPi - std::fabs(d));
    const T e = d < T(0) ? magnitude : T(-magnitude);
    return std::fabs(e) > std::fabs(d) ? d : e;
  }

  // The remainder of x by 2π (quotient truncated toward zero), moved below the threshold.
  // The single-precision threshold is π minus π rounded to float, a hair below zero.
  static T reduce(T x)
  {
    if constexpr (std::is_same<T, float>::value) {
      float r = float(std::fmod(double(x), 6.2831854820251465));
      if (double(r) > -8.742278012618954e-08) {
        r -= cTwoPi;
      } else {
        while (r < cMinusPi)
          r += cTwoPi;
      }
      return r;
    } else {
      double r = std::fmod(x, cTwoPi);
      if (r > 0.0) {
        r -= cTwoPi;
      } else {
        while (r < cMinusPi)
          r += cTwoPi;
      }
      return r;
    }
  }

  static constexpr T cTwoPi = T(6.283185307179586);
  static constexpr T cMinusPi = T(-3.141592653589793);
};

template <class T, class TimeT> constexpr T OvCircularEvaluator<T, TimeT>::cTwoPi;
template <class T, class TimeT> constexpr T OvCircularEvaluator<T, TimeT>::cMinusPi;

OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvCircularEvaluator<float, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvCircularEvaluator<double, float>);

} // namespace OvFoundation
