#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvError.h"

#include <cmath>
#include <string>

namespace OvScene {
namespace Detail {

// The values that place a camera or a light. One that is not finite would reach its world
// frame, and from there the viewpoint or the light in every environment built after it.
inline bool isFinitePlace(const OvFoundation::OvVec3<double>& position)
{
  return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
}

// A rotation needs a finite quaternion that is not null: the null one turns every axis into
// nothing.
inline bool isUsableRotation(const OvFoundation::OvQuat<double>& rotation)
{
  const double* values = rotation.getValue();
  bool null = true;
  for (unsigned i = 0; i < 4; ++i) {
    if (!std::isfinite(values[i]))
      return false;
    null = null && values[i] == 0.0;
  }
  return !null;
}

inline bool isFiniteFrame(const OvFoundation::OvMat4<double>& frame)
{
  const double* values = frame.getValue();
  for (unsigned i = 0; i < 16; ++i)
    if (!std::isfinite(values[i]))
      return false;
  return true;
}

// Warns the caller that the node stays where it was.
inline void reportUnusablePlacement(const char* node, const char* operation)
{
  OvFoundation::OvError::create(std::string(node) + "::" + operation +
                                    " => The value is not finite or has no rotation; the node stays where it is",
                                OvFoundation::OvError::eWarning);
}

} // namespace Detail
} // namespace OvScene
