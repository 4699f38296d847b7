#include "MathPackage/OvNewtonRaphsonSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace OvFoundation;

namespace {

// The unit circle cut by the diagonal: f1 = x² + y² − 1, f2 = x − y. params[0], when
// given, counts the calls of f1.
double circle(const OvVec2<double>& p, double* params)
{
  if (params)
    params[0] += 1.0;
  return p.x * p.x + p.y * p.y - 1.0;
}
double diagonal(const OvVec2<double>& p, double*)
{
  return p.x - p.y;
}
double circleDx(const OvVec2<double>& p, double*)
{
  return 2.0 * p.x;
}
double circleDy(const OvVec2<double>& p, double*)
{
  return 2.0 * p.y;
}
double one(const OvVec2<double>&, double*)
{
  return 1.0;
}
double minusOne(const OvVec2<double>&, double*)
{
  return -1.0;
}
double zero(const OvVec2<double>&, double*)
{
  return 0.0;
}

// x² + 1 = 0 has no real root, and its derivative vanishes at x = 0.
double noRoot(const OvVec2<double>& p, double*)
{
  return p.x * p.x + 1.0;
}
double identityY(const OvVec2<double>& p, double*)
{
  return p.y;
}
double notANumber(const OvVec2<double>&, double*)
{
  return std::numeric_limits<double>::quiet_NaN();
}

bool solveCircle(OvVec2<double>& result, const OvVec2<double>& start, unsigned int maxIterations,
                 double* params = nullptr)
{
  return OvNewtonRaphsonSolver::solve2D(result, circle, diagonal, circleDx, circleDy, one, minusOne, start, params,
                                        1e-12, maxIterations);
}

} // namespace

TEST(OvNewtonRaphsonSolverTest, BudgetDecidesTheAnswerForTheCircleExample)
{
  const double half = std::sqrt(0.5);
  struct Case
  {
    unsigned int maxIterations;
    bool converged;
  };
  // Six steps reach the point: a budget of six is used up by them and so fails.
  const Case cases[] = {{50, true}, {7, true}, {6, false}, {5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxIterations);
    OvVec2<double> result(9.0, 9.0);
    EXPECT_EQ(solveCircle(result, OvVec2<double>(1.0, 0.0), c.maxIterations), c.converged);
    if (c.maxIterations >= 6) {
      EXPECT_NEAR(result.x, half, 1e-15);
      EXPECT_NEAR(result.y, half, 1e-15);
    } else {
      EXPECT_GT(std::fabs(result.x * result.x + result.y * result.y - 1.0), 1e-12);
    }
  }
}

TEST(OvNewtonRaphsonSolverTest, StartPointAndParameters)
{
  const double half = std::sqrt(0.5);
  // A start on the solution needs no step, but a budget of nothing still fails.
  OvVec2<double> result;
  EXPECT_TRUE(solveCircle(result, OvVec2<double>(half, half), 1));
  EXPECT_EQ(result, OvVec2<double>(half, half));

  result = OvVec2<double>(5.0, 5.0);
  EXPECT_FALSE(solveCircle(result, OvVec2<double>(1.0, 0.0), 0));
  EXPECT_EQ(result, OvVec2<double>(1.0, 0.0));

  // The caller's parameters reach the functions: f1 runs once at the start, then twice per step.
  double calls[1] = {0.0};
  EXPECT_TRUE(solveCircle(result, OvVec2<double>(1.0, 0.0), 50, calls));
  EXPECT_EQ(calls[0], 1.0 + 2.0 * 6.0);
}

TEST(OvNewtonRaphsonSolverTest, SingularJacobianAndNaNFail)
{
  // ∂f1/∂x = 2x vanishes at the start: the iteration stops there.
  OvVec2<double> result(5.0, 5.0);
  EXPECT_FALSE(OvNewtonRaphsonSolver::solve2D(result, noRoot, identityY, circleDx, zero, zero, one,
                                              OvVec2<double>(0.0, 0.0), nullptr, 1e-12, 50));
  EXPECT_EQ(result, OvVec2<double>(0.0, 0.0));

  // A NaN residual is not a met tolerance.
  EXPECT_FALSE(OvNewtonRaphsonSolver::solve2D(result, notANumber, identityY, one, zero, zero, one,
                                              OvVec2<double>(1.0, 1.0), nullptr, 1e-12, 50));
}
