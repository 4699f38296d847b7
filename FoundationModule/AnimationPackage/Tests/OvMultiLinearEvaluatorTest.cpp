/*
 * Checks key frames whose value is a whole array, blended element by element into a new array. The
 * tests cover times on, between and outside the keys, the independence of copied evaluators, and
 * arrays of unequal length. Keys are appended or passed to the constructor, and evaluate is called
 * with no step in between.
 */
#include "AnimationPackage/OvMultiLinearEvaluator.h"

#include <gtest/gtest.h>

#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvMultiLinearEvaluatorTestCases {

using namespace OvFoundation;

namespace {
typedef OvVec3<float> V;
typedef std::vector<V> Array;
typedef OvMultiLinearEvaluator<V, float> Evaluator;
} // namespace

TEST(OvMultiLinearEvaluatorTest, BlendsEveryElement)
{
  const Array first = {V(0, 0, 0), V(1, 1, 1)};
  const Array last = {V(2, 2, 2), V(3, 3, 3)};
  struct Case
  {
    float time;
    Array value;
  };
  const std::vector<Case> cases = {
      {1.0f, {V(1, 1, 1), V(2, 2, 2)}},
      {0.5f, {V(0.5f, 0.5f, 0.5f), V(1.5f, 1.5f, 1.5f)}},
      {5.0f, last},
      {2.0f, last},
      {0.0f, first},
      {-1.0f, first},
  };
  // Appended last first: the arrays move with their keys when sorted.
  Evaluator e;
  e.addKeyFrame(OvMultiLinearKey<V, float>(2.0f, last));
  e.addKeyFrame(OvMultiLinearKey<V, float>(0.0f, first));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(e.evaluate(c.time), c.value);
  }
  // Without keys the result is an empty array.
  EXPECT_TRUE(Evaluator().evaluate(1.0f).empty());
}

TEST(OvMultiLinearEvaluatorTest, CopiesOwnTheirArrays)
{
  Evaluator original({{0.0f, {V(1, 2, 3)}}, {1.0f, {V(3, 2, 1)}}});
  Evaluator copied(original);
  Evaluator assigned;
  assigned = original;
  // The edits reach the keys held by the copies. If either copy shared its arrays with the
  // original, the midpoint checked below would no longer be (2, 2, 2).
  copied.getData(0)[0] = V(9, 9, 9);
  assigned.editKeyFrame(1).mValues.clear();
  EXPECT_EQ(original.getKeyFrame(0).mValues, Array({V(1, 2, 3)}));
  EXPECT_EQ(original.evaluate(0.5f), Array({V(2, 2, 2)}));
}

TEST(OvMultiLinearEvaluatorTest, ShorterArraysAreNotReadPastTheirEnd)
{
  // The result is as long as the shortest of the first key's array and the interval's two.
  struct Case
  {
    const char* name;
    std::vector<Array> arrays;
    float time;
    Array value;
  };
  // In the last case both arrays around 1.5 hold two elements, yet the first key's single element
  // limits the result to one, halfway from 0 to 2.
  const std::vector<Case> cases = {
      {"second key shorter", {{V(0, 0, 0), V(2, 2, 2)}, {V(2, 2, 2)}}, 0.5f, {V(1, 1, 1)}},
      {"first key shorter", {{V(0, 0, 0)}, {V(2, 2, 2), V(4, 4, 4)}}, 0.5f, {V(1, 1, 1)}},
      {"later interval shorter", {{V(0, 0, 0), V(0, 0, 0)}, {}, {V(2, 2, 2), V(2, 2, 2)}}, 1.5f, {}},
      {"later interval longer", {{V(0, 0, 0)}, {V(0, 0, 0), V(1, 1, 1)}, {V(2, 2, 2), V(3, 3, 3)}}, 1.5f, {V(1, 1, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Evaluator e;
    // The index doubles as the key time, so 1.5 falls between arrays 1 and 2.
    for (size_t i = 0; i < c.arrays.size(); ++i)
      e.addKeyFrame(OvMultiLinearKey<V, float>(float(i), c.arrays[i]));
    EXPECT_EQ(e.evaluate(c.time), c.value);
  }
}

} // namespace OvMultiLinearEvaluatorTestCases
