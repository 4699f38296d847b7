#pragma once

#include "MathPackage/OvVec2.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

// Newton-Raphson iteration for two equations f1(p) = 0 and f2(p) = 0 in two unknowns,
// given the functions and their four partial derivatives. Keeps no state.
class OV_FOUNDATION_API OvNewtonRaphsonSolver
{
public:
  // A function of the point; params is the caller's, handed through untouched.
  typedef double (*Function)(const OvVec2<double>& p, double* params);

  // The Jacobian (∂f1/∂x, ∂f1/∂y, ∂f2/∂x, ∂f2/∂y).
  struct mat2
  {
    double m00;
    double m01;
    double m10;
    double m11;
  };

  // Iterates from start until |(f1, f2)| ≤ tolerance, for at most maxIterations steps.
  // True when the tolerance was met with steps to spare; false when the budget ran out
  // (a solution on the very last allowed step included), a Jacobian was singular, or a
  // value became NaN. result always receives the last point reached.
  static bool solve2D(OvVec2<double>& result, Function f1, Function f2, Function df1dx, Function df1dy, Function df2dx,
                      Function df2dy, const OvVec2<double>& start, double* params, double tolerance,
                      unsigned int maxIterations);

private:
  static void evalF(OvVec2<double>& F, Function f1, Function f2, const OvVec2<double>& p, double* params);
  static void evalDF(mat2& J, const OvVec2<double>& p, Function d11, Function d12, Function d21, Function d22,
                     double* params);
};

} // namespace OvFoundation
