/*
 * Overloads one finiteness test for scalars, vectors, colours and lists, so that setters can
 * refuse NaN and infinity before storing a value.
 */
#pragma once

#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvColor.h"

#include <cmath>
#include <vector>

namespace OvScene {

// Whether every component of a particle-system parameter is a finite number.
inline bool isFiniteValue(double value)
{
  return std::isfinite(value);
}

template <class T> bool isFiniteValue(const OvFoundation::OvVec2<T>& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y);
}

template <class T> bool isFiniteValue(const OvFoundation::OvVec3<T>& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool isFiniteValue(const OvFoundation::OvColor& c)
{
  return std::isfinite(c.getRed()) && std::isfinite(c.getGreen()) && std::isfinite(c.getBlue()) &&
         std::isfinite(c.getAlpha());
}

// An empty list passes. The element overloads must stand above this one, since argument-dependent
// lookup for their types searches OvFoundation, not OvScene.
template <class T> bool isFiniteValue(const std::vector<T>& values)
{
  for (const T& value : values)
    if (!isFiniteValue(value))
      return false;
  return true;
}

} // namespace OvScene
