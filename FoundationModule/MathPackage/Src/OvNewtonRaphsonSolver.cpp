/*
 * Solves two equations in two unknowns by Newton-Raphson steps: each pass evaluates the Jacobian
 * at the current point, inverts it in closed form and subtracts that inverse times the residual,
 * until the residual's length is within the tolerance.
 */
#include "MathPackage/OvNewtonRaphsonSolver.h"

#include <cmath>

namespace OvFoundation {

void OvNewtonRaphsonSolver::evalF(OvVec2<double>& F, Function f1, Function f2, const OvVec2<double>& p, double* params)
{
  F.x = f1(p, params);
  F.y = f2(p, params);
}

void OvNewtonRaphsonSolver::evalDF(mat2& J, const OvVec2<double>& p, Function d11, Function d12, Function d21,
                                   Function d22, double* params)
{
  J.m00 = d11(p, params);
  J.m01 = d12(p, params);
  J.m10 = d21(p, params);
  J.m11 = d22(p, params);
}

bool OvNewtonRaphsonSolver::solve2D(OvVec2<double>& result, Function f1, Function f2, Function df1dx, Function df1dy,
                                    Function df2dx, Function df2dy, const OvVec2<double>& start, double* params,
                                    double tolerance, unsigned int maxIterations)
{
  OvVec2<double> p = start;
  OvVec2<double> F;
  evalF(F, f1, f2, p, params);
  double n = F.getLength();
  unsigned int remaining = maxIterations;
  bool singular = false;
  while (n > tolerance) {
    if (remaining < 1 || singular)
      break;
    mat2 J;
    evalDF(J, p, df1dx, df1dy, df2dx, df2dy, params);
    const double det = J.m00 * J.m11 - J.m10 * J.m01;
    // Stops before the division below, which an exactly zero determinant would turn into
    // infinities.
    singular = det == 0.0;
    if (singular)
      break;
    const double r = 1.0 / det;
    const mat2 K = {J.m11 * r, -J.m01 * r, -J.m10 * r, J.m00 * r};
    evalF(F, f1, f2, p, params);
    // For x + y - 3 and x - y - 1 from (0, 0), F is (-3, -1) and det is -2, so one step lands on
    // (2, 1).
    p.x -= K.m00 * F.x + K.m01 * F.y;
    p.y -= K.m10 * F.x + K.m11 * F.y;
    evalF(F, f1, f2, p, params);
    remaining -= 1;
    n = F.getLength();
  }
  // Written on failure too, with the last point reached.
  result = p;
  // A NaN residual ends the loop like a met tolerance would; it is a failure all the same.
  return remaining > 0 && !singular && !std::isnan(n);
}

} // namespace OvFoundation
