#pragma once

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <vector>

namespace OvFoundation {

// What the evaluators need to know of a value type beyond its arithmetic:
// - Scalar: the precision of the weights by which values are scaled. Weights are always
//   computed in single precision and widened for the double-based types.
// - getZero(): the additive zero, a tangent that does not move. It differs from the
//   default value only for colours, whose default is white.
// - fromPosition(): the value a way point's single-precision position stands for. The
//   float-based types take the leading components; the others convert the components they
//   can hold, and rotations and arrays, which a position does not describe, take their
//   default value.
template <class T> struct OvEvaluatorTraits
{
  typedef float Scalar;
  static T getZero() { return T(); }
  static T fromPosition(const OvVec3<float>&) { return T(); }
};

template <> struct OvEvaluatorTraits<bool>
{
  typedef float Scalar;
  static bool getZero() { return false; }
  static bool fromPosition(const OvVec3<float>& p) { return p.x != 0.0f; }
};

template <> struct OvEvaluatorTraits<int>
{
  typedef float Scalar;
  static int getZero() { return 0; }
  static int fromPosition(const OvVec3<float>& p) { return MathDetail::fromDouble<int>(double(p.x)); }
};

template <> struct OvEvaluatorTraits<float>
{
  typedef float Scalar;
  static float getZero() { return 0.0f; }
  static float fromPosition(const OvVec3<float>& p) { return p.x; }
};

template <> struct OvEvaluatorTraits<double>
{
  typedef double Scalar;
  static double getZero() { return 0.0; }
  static double fromPosition(const OvVec3<float>& p) { return double(p.x); }
};

template <> struct OvEvaluatorTraits<OvVec2<float>>
{
  typedef float Scalar;
  static OvVec2<float> getZero() { return OvVec2<float>(); }
  static OvVec2<float> fromPosition(const OvVec3<float>& p) { return OvVec2<float>(p.x, p.y); }
};

template <> struct OvEvaluatorTraits<OvVec3<float>>
{
  typedef float Scalar;
  static OvVec3<float> getZero() { return OvVec3<float>(); }
  static OvVec3<float> fromPosition(const OvVec3<float>& p) { return p; }
};

template <> struct OvEvaluatorTraits<OvVec3<double>>
{
  typedef double Scalar;
  static OvVec3<double> getZero() { return OvVec3<double>(); }
  static OvVec3<double> fromPosition(const OvVec3<float>& p) { return OvVec3<double>(p); }
};

template <> struct OvEvaluatorTraits<OvColor>
{
  typedef float Scalar;
  static OvColor getZero() { return OvColor(0.0f, 0.0f, 0.0f, 0.0f); }
  // The position as red, green and blue, fully opaque.
  static OvColor fromPosition(const OvVec3<float>& p) { return OvColor(p.x, p.y, p.z, 1.0f); }
};

} // namespace OvFoundation
