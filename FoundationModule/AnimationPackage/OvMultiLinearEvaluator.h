#pragma once

#include "AnimationPackage/OvBaseEvaluator.h"
#include "OvFoundationExport.h"

#include <algorithm>
#include <vector>

namespace OvFoundation {

// Blends whole arrays of elements in one call (all vertex positions or normals of a
// deforming shape), element by element, linearly. Every key should hold as many elements
// as the first key; a shorter array limits the result to its own length rather than being
// read past its end.
template <class T, class TimeT>
class OvMultiLinearEvaluator : public OvBaseEvaluator<std::vector<T>, TimeT, OvMultiLinearKey<T, TimeT>>
{
  typedef OvBaseEvaluator<std::vector<T>, TimeT, OvMultiLinearKey<T, TimeT>> Base;

public:
  typedef OvMultiLinearKey<T, TimeT> KeyType;

  OvMultiLinearEvaluator()
    : Base()
  {
  }
  OvMultiLinearEvaluator(const OvMultiLinearEvaluator& other)
    : Base(other)
  {
  }
  explicit OvMultiLinearEvaluator(const std::vector<KeyType>& keys)
    : Base(keys)
  {
  }
  OvMultiLinearEvaluator& operator=(const OvMultiLinearEvaluator& other)
  {
    Base::operator=(other);
    return *this;
  }
  virtual ~OvMultiLinearEvaluator() {}

  std::vector<T> evaluate(const TimeT& time) override
  {
    std::vector<T> result;
    if (this->getNbKeyFrames() == 0)
      return result;
    unsigned int i = 0;
    if (!this->getIndex(time, i))
      return this->mKeyFrames[i].mValues;
    const std::vector<T>& a = this->mKeyFrames[i].mValues;
    const std::vector<T>& b = this->mKeyFrames[i + 1].mValues;
    const size_t count = std::min(this->mKeyFrames[0].mValues.size(), std::min(a.size(), b.size()));
    const float u = this->getIntervalParameter(i, time);
    const float v = 1.0f - u;
    result.reserve(count);
    for (size_t j = 0; j < count; ++j)
      result.push_back(a[j] * v + b[j] * u);
    return result;
  }
};

OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvMultiLinearEvaluator<OvVec3<float>, float>);

} // namespace OvFoundation
