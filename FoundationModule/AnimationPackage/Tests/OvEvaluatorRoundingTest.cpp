// The evaluators' arithmetic rounding step by rounding step: each reference below redoes
// the interpolation with the precision of every intermediate result written out, and the
// evaluator has to give the same bits. Stored animations replay identically only when the
// evaluation rounds the same way everywhere.

#include "AnimationPackage/OvCircularEvaluator.h"
#include "AnimationPackage/OvCubicEvaluator.h"
#include "AnimationPackage/OvKochanekEvaluator.h"
#include "AnimationPackage/OvLinearEvaluator.h"
#include "AnimationPackage/OvMultiLinearEvaluator.h"
#include "AnimationPackage/OvQuaternionSlerpEvaluator.h"
#include "AnimationPackage/OvStepEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace OvFoundation;

namespace {

// ---- Slerp

// Single precision: the four products of the cosine are rounded to float before they are
// summed in double; the weighted sum is rounded per component; its squared length is a float
// sum, the length the float nearest to its double square root, and every component is
// multiplied by the double reciprocal of that length and rounded.
OvQuat<float> referenceSlerp(const OvQuat<float>& q0, OvQuat<float> q1, float u)
{
  // Each product is formed in float before double() widens it; widening the factors first would
  // keep digits that the float products drop, and could change the last bits of the cosine.
  double cosine = double(q0.x * q1.x) + double(q0.y * q1.y) + double(q0.z * q1.z) + double(q0.w * q1.w);
  // q and -q are the same rotation, so a negative cosine means the blend would go the long way
  // round; negating q1 gives the short way. For opposite hemispheres the products sum to -0.03 -
  // 0.24 - 0.1 - 0.525 = -0.895, and the blend goes on with 0.895.
  if (cosine < 0.0) {
    cosine = -cosine;
    q1 = OvQuat<float>(-q1.x, -q1.y, -q1.z, -q1.w);
  }
  double w0 = 1.0 - double(u);
  double w1 = double(u);
  // When the cosine is within 1e-7 of 1, or above 1 as keys longer than unit length can make it,
  // the weights 1 - u and u set above stay. That keeps acos within its domain and avoids dividing
  // by a sine near 0.
  if (1.0 - cosine > 1e-7) {
    const double theta = std::acos(cosine);
    // Perpendicular keys of lengths 2 and 3 at u = 0.3 have theta = π/2, so the weights are
    // sin(0.7 · π/2) = 0.891 and sin(0.3 · π/2) = 0.454, giving w = 1.782 and z = 1.362.
    w0 = std::sin((1.0 - double(u)) * theta) / std::sin(theta);
    w1 = std::sin(double(u) * theta) / std::sin(theta);
  }
  const float r[4] = {float(double(q0.x) * w0 + double(q1.x) * w1), float(double(q0.y) * w0 + double(q1.y) * w1),
                      float(double(q0.z) * w0 + double(q1.z) * w1), float(double(q0.w) * w0 + double(q1.w) * w1)};
  const float squares = r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3];
  // The scaling lets keys of other lengths still yield a rotation: w = 1.782 and z = 1.362 have
  // length 2.243 and become 0.795 and 0.607.
  const float length = float(std::sqrt(double(squares)));
  // Multiplying by a rounded reciprocal can differ in the last bit from dividing by the length, so
  // the two are not interchangeable here.
  const double inverse = 1.0 / double(length);
  return OvQuat<float>(float(double(r[0]) * inverse), float(double(r[1]) * inverse), float(double(r[2]) * inverse),
                       float(double(r[3]) * inverse));
}

// Double precision throughout; the parameter is still a float.
OvQuat<double> referenceSlerp(const OvQuat<double>& q0, OvQuat<double> q1, float u)
{
  // The steps match the float overload, but products, sums and length stay double. The quaternion
  // type of the arguments selects the overload.
  double cosine = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
  if (cosine < 0.0) {
    cosine = -cosine;
    q1 = OvQuat<double>(-q1.x, -q1.y, -q1.z, -q1.w);
  }
  double w0 = 1.0 - double(u);
  double w1 = double(u);
  // The threshold is the same as in single precision. The nearly equal row has a cosine of about
  // 0.99999994, so 1 - cosine is about 6e-8 and the plain weights 0.4 and 0.6 are kept.
  if (1.0 - cosine > 1e-7) {
    const double theta = std::acos(cosine);
    w0 = std::sin((1.0 - double(u)) * theta) / std::sin(theta);
    w1 = std::sin(double(u) * theta) / std::sin(theta);
  }
  const double r[4] = {q0.x * w0 + q1.x * w1, q0.y * w0 + q1.y * w1, q0.z * w0 + q1.z * w1, q0.w * w0 + q1.w * w1};
  const double inverse = 1.0 / std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
  return OvQuat<double>(r[0] * inverse, r[1] * inverse, r[2] * inverse, r[3] * inverse);
}

// Compares without a tolerance, so a difference of one unit in the last place fails. EXPECT_EQ
// carries on after a failure, so every differing component is reported.
template <class T> void expectSameBits(const OvQuat<T>& actual, const OvQuat<T>& expected)
{
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
  EXPECT_EQ(actual.w, expected.w);
}

// Two keys and the time at which to blend them. Components are in the order x, y, z, w and held as
// double; the test narrows them for the single-precision run, so both runs start from one row.
struct SlerpCase
{
  const char* name;
  double from[4];
  double to[4];
  // The start must differ from the end, since the parameter divides by their distance: times 0.5
  // and 2 at time 1 give 0.5 / 1.5 = 1/3.
  float keyTimes[2];
  float time;
};

// Unit and non-unit rotations, turns across the sign flip, nearly equal ones and keys that
// do not start at time 0.
const std::vector<SlerpCase> cSlerpCases = {
    {"quarter turn about z", {0, 0, 0, 1}, {0, 0, 0.7071068, 0.7071068}, {0.0f, 1.0f}, 0.5f},
    {"oblique axes", {0.1, 0.7, -0.3, 0.64}, {-0.5, 0.2, 0.6, 0.59}, {1.0f, 4.0f}, 2.3f},
    {"third of the way", {0.2672612, 0.5345225, 0.8017837, 0.0}, {0.0, 0.0, 0.0, 1.0}, {0.5f, 2.0f}, 1.0f},
    {"opposite hemispheres", {0.3, -0.4, 0.5, 0.7}, {-0.1, 0.6, -0.2, -0.75}, {-2.0f, 3.0f}, 0.7f},
    {"not of unit length", {0, 0, 0, 2}, {0, 0, 3, 0}, {0.0f, 1.0f}, 0.3f},
    {"nearly equal", {0.1, 0.2, 0.3, 0.9273618}, {0.1, 0.2, 0.30001, 0.9273586}, {0.0f, 1.0f}, 0.6f},
    {"small components", {1e-3, -2e-3, 0.7, 0.71414}, {0.2, 0.3, 0.4, 0.8660254}, {10.0f, 10.5f}, 10.1f},
    {"long way given", {0.6, 0.0, 0.0, 0.8}, {-0.8, 0.0, 0.0, 0.6}, {0.0f, 1.0f}, 0.25f},
};

// ---- Circular

// The single-precision reduction: the remainder by 2π rounded to float, taken in double;
// moved down by a float 2π above a threshold a hair below 0, up by it below -π.
float referenceReduce(float x)
{
  // fmod keeps the sign of x, so r lies between -2π and 2π. A positive remainder is moved below 0:
  // 3.0 becomes -3.283, while -3.0 stays and -5.0 is lifted to 1.283. Results can thus lie below
  // -π, which referenceCircular evens out by comparing both ways round.
  float r = float(std::fmod(double(x), 6.2831854820251465));
  // An angle of 0 passes this test and becomes -2π, whereas the double overload leaves 0 alone.
  // From 0 to 4 the raw difference is therefore 4 here and -2.283 there, and choosing the shorter
  // way turns both into -2.283.
  if (double(r) > -8.742278012618954e-08) {
    r -= 6.2831855f;
  } else {
    while (r < -3.1415927f)
      r += 6.2831855f;
  }
  return r;
}

double referenceReduce(double x)
{
  double r = std::fmod(x, 6.283185307179586);
  if (r > 0.0) {
    r -= 6.283185307179586;
  } else {
    while (r < -3.141592653589793)
      r += 6.283185307179586;
  }
  return r;
}

// Moves from a towards b the shorter way round: d is the difference of the reduced angles, e the
// same turn taken the other way. From 3.0 to -3.0, d = -3.0 + 3.283 = 0.283 and e = -6.0, so
// halfway gives 3.0 + 0.142 = 3.142.
template <class T> T referenceCircular(T a, T b, T twoPi, float u)
{
  const T d = referenceReduce(b) - referenceReduce(a);
  const T e = d < T(0) ? T(twoPi - std::fabs(d)) : T(-(twoPi - std::fabs(d)));
  // The comparison is strict, so equal lengths pick e. From 0 to π the double reduction has d = -π
  // and e = π, the float one d = π and e = -π; the halfway points are π/2 and -π/2.
  const T delta = std::fabs(e) > std::fabs(d) ? d : e;
  // The turn is added to a as given, not to its reduced value, so the result stays near the first
  // key: from -20 to 13.5 the turn is 2.084, and 0.3 of it gives -19.375.
  return a + delta * T(u);
}

// Two angles in radians. The test keys them at times 0 and 1, so time is also the interval
// parameter.
struct CircularCase
{
  const char* name;
  double from;
  double to;
  float time;
};

// In single precision 1e-7 and 2e-7 both reduce to -2π, as floats near 6.28 lie about 4.8e-7
// apart; their difference is 0 and the curve stays at the first angle.
const std::vector<CircularCase> cCircularCases = {
    {"across pi", 3.0, -3.0, 0.5f},
    {"more than half a turn", 0.0, 4.0, 0.5f},
    {"more than a turn", 0.0, 7.0, 0.999f},
    {"negative, several turns", -20.0, 13.5, 0.3f},
    {"exactly pi apart", 0.0, 3.141592653589793, 0.5f},
    {"both just above zero", 1e-7, 2e-7, 0.75f},
    {"just below zero to just above", -1e-7, 1e-7, 0.4f},
    {"near minus pi", -3.1415, 3.1415, 0.6f},
    {"large angles", 1000.25, -999.5, 0.125f},
};

// ---- Kochanek-Bartels

// The tangents at the two keys of an interior interval from key i, both shaped by key i,
// the weights and time factors in single precision (then widened for double values).
template <class T> T referenceKochanek(const std::vector<OvKochanekKey<T, float>>& keys, unsigned i, float time)
{
  // S is the scalar that multiplies a value, so one template serves float, double and vector
  // values. Neighbours are taken by index: the keys must be in ascending time, i at least 1, and
  // keys[i + 2] must exist.
  typedef typename OvEvaluatorTraits<T>::Scalar S;
  const OvKochanekKey<T, float>& k0 = keys[i - 1];
  const OvKochanekKey<T, float>& k1 = keys[i];
  const OvKochanekKey<T, float>& k2 = keys[i + 1];
  const OvKochanekKey<T, float>& k3 = keys[i + 2];
  const float tension = k1.mTension;
  const float continuity = k1.mContinuity;
  const float bias = k1.mBias;
  // outIn weights the chord that arrives at key i, outOut the one that leaves it. With all
  // parameters 0 both are 0.5, and the tangent is the mean of the two chords before the time
  // factor.
  const float outIn = 0.5f * (1.0f - tension) * (1.0f + continuity) * (1.0f + bias);
  const float outOut = 0.5f * (1.0f - tension) * (1.0f - continuity) * (1.0f - bias);
  // Corrects for uneven spacing and is 1 when both intervals are equally long. Keys at 0, 0.7 and
  // 2.9 give 2 · 2.2 / 2.9 = 1.517.
  const float outFactor = 2.0f * (k2.mTime - k1.mTime) / (k2.mTime - k0.mTime);
  const T m0 = ((k2.mValue - k1.mValue) * S(outOut) + (k1.mValue - k0.mValue) * S(outIn)) * S(outFactor);
  // Continuity enters with the opposite signs to those of the leaving tangent, so a nonzero value
  // weights the chords differently on the two sides of a key.
  const float inIn = 0.5f * (1.0f - tension) * (1.0f - continuity) * (1.0f + bias);
  const float inOut = 0.5f * (1.0f - tension) * (1.0f + continuity) * (1.0f - bias);
  const float inFactor = 2.0f * (k2.mTime - k1.mTime) / (k3.mTime - k1.mTime);
  const T m1 = ((k3.mValue - k2.mValue) * S(inOut) + (k2.mValue - k1.mValue) * S(inIn)) * S(inFactor);
  const T a = k1.mValue;
  const T b = m0;
  // Power form of the cubic with values and slopes fixed at both ends. For the even keys m0 = m1 =
  // 0.5, so a = 0, b = 0.5, c = 3 - 1 - 0.5 = 1.5 and d = -2 + 1 = -1; s = 0.3 gives 0.3 · (0.5 +
  // 0.3 · 1.2) = 0.258.
  const T c = (k2.mValue - k1.mValue) * S(3) - m0 * S(2) - m1;
  const T d = (k1.mValue - k2.mValue) * S(2) + m0 + m1;
  // The quotient is rounded to float and only then widened; widening the times first could give
  // other bits for double values.
  const S s = S((time - k1.mTime) / (k2.mTime - k1.mTime));
  return a + (b + (c + d * s) * s) * s;
}

// Five keys sharing one set of parameters. interval is the index of the key at or before time;
// with five keys only 1 and 2 have the neighbours on both sides that referenceKochanek reads.
struct KochanekCase
{
  const char* name;
  float times[5];
  double values[5];
  float tension;
  float continuity;
  float bias;
  float time;
  unsigned interval;
};

const std::vector<KochanekCase> cKochanekCases = {
    {"even keys", {0, 1, 2, 3, 4}, {0, 0, 1, 1, 0}, 0, 0, 0, 1.3f, 1},
    {"uneven keys", {0, 0.7f, 2.9f, 3.1f, 5}, {0.3, -1.7, 2.2, 0.1, 4.4}, 0, 0, 0, 1.9f, 1},
    {"tension, continuity and bias", {-1, 0.5f, 1.25f, 4, 4.5f}, {1, 3, -2, 0.5, 0.25}, 0.3f, -0.6f, 0.45f, 2.7f, 2},
    {"negative parameters", {0, 1, 3, 6, 10}, {5, 4, 8, 1, 0}, -0.5f, 0.25f, -0.75f, 2.2f, 1},
    {"second interior interval", {0, 1, 3, 6, 10}, {5, 4, 8, 1, 0}, 0.1f, 0.2f, 0.3f, 4.9f, 2},
};

} // namespace

TEST(OvEvaluatorRoundingTest, SlerpRoundsAsTheStatedSteps)
{
  for (const SlerpCase& c : cSlerpCases) {
    SCOPED_TRACE(c.name);
    const OvQuat<float> f0(float(c.from[0]), float(c.from[1]), float(c.from[2]), float(c.from[3]));
    const OvQuat<float> f1(float(c.to[0]), float(c.to[1]), float(c.to[2]), float(c.to[3]));
    OvQuaternionSlerpEvaluator<float, float> single({{c.keyTimes[0], f0}, {c.keyTimes[1], f1}});
    // Computed once in float for both precisions, because key times are float in the double
    // evaluator too.
    const float u = (c.time - c.keyTimes[0]) / (c.keyTimes[1] - c.keyTimes[0]);
    expectSameBits(single.evaluate(c.time), referenceSlerp(f0, f1, u));

    const OvQuat<double> d0(c.from[0], c.from[1], c.from[2], c.from[3]);
    const OvQuat<double> d1(c.to[0], c.to[1], c.to[2], c.to[3]);
    OvQuaternionSlerpEvaluator<double, float> twice({{c.keyTimes[0], d0}, {c.keyTimes[1], d1}});
    expectSameBits(twice.evaluate(c.time), referenceSlerp(d0, d1, u));
  }
}

TEST(OvEvaluatorRoundingTest, CircularRoundsAsTheStatedSteps)
{
  for (const CircularCase& c : cCircularCases) {
    SCOPED_TRACE(c.name);
    const float from = float(c.from);
    const float to = float(c.to);
    OvCircularEvaluator<float, float> single({{0.0f, from}, {1.0f, to}});
    // With keys at 0 and 1 the parameter is c.time itself, so it goes straight to the reference.
    // 2π is passed in the precision of the values.
    EXPECT_EQ(single.evaluate(c.time), referenceCircular(from, to, 6.2831855f, c.time));

    OvCircularEvaluator<double, float> twice({{0.0f, c.from}, {1.0f, c.to}});
    EXPECT_EQ(twice.evaluate(c.time), referenceCircular(c.from, c.to, 6.283185307179586, c.time));
  }
}

TEST(OvEvaluatorRoundingTest, KochanekRoundsAsTheStatedSteps)
{
  for (const KochanekCase& c : cKochanekCases) {
    SCOPED_TRACE(c.name);
    std::vector<OvKochanekKey<float, float>> singleKeys;
    std::vector<OvKochanekKey<double, float>> doubleKeys;
    std::vector<OvKochanekKey<OvVec3<float>, float>> vectorKeys;
    for (unsigned k = 0; k < 5; ++k) {
      const float v = float(c.values[k]);
      singleKeys.push_back({c.times[k], v, c.tension, c.continuity, c.bias});
      doubleKeys.push_back({c.times[k], c.values[k], c.tension, c.continuity, c.bias});
      vectorKeys.push_back({c.times[k], OvVec3<float>(v, -v, 2.0f * v), c.tension, c.continuity, c.bias});
    }
    // Stored last key first: the evaluator orders them before it computes anything.
    std::vector<OvKochanekKey<float, float>> reversed(singleKeys.rbegin(), singleKeys.rend());
    OvKochanekEvaluator<float, float> single(reversed);
    // The reference does no sorting, so it gets the keys in ascending time while the evaluator
    // gets them reversed.
    EXPECT_EQ(single.evaluate(c.time), referenceKochanek(singleKeys, c.interval, c.time));
    OvKochanekEvaluator<double, float> twice(doubleKeys);
    EXPECT_EQ(twice.evaluate(c.time), referenceKochanek(doubleKeys, c.interval, c.time));
    OvKochanekEvaluator<OvVec3<float>, float> vector(vectorKeys);
    const OvVec3<float> expected = referenceKochanek(vectorKeys, c.interval, c.time);
    const OvVec3<float> actual = vector.evaluate(c.time);
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
  }
}

// Times outside the keys, infinite or not a number, reach no interpolation: before the
// first key and at -∞ the first key's value, from the last key on, at +∞ and for a time
// that is not a number the last key's value, for every kind.
TEST(OvEvaluatorRoundingTest, TimesOutsideTheKeysGiveTheEndValues)
{
  const float inf = std::numeric_limits<float>::infinity();
  // Ordered comparisons with NaN are false, so the end it falls to depends on how the key search
  // is phrased; the last key is the one expected.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    const char* name;
    float time;
    bool last;
  };
  const std::vector<Case> cases = {
      {"minus infinity", -inf, false},    {"before the first key", -0.5f, false}, {"at the last key", 2.0f, true},
      {"after the last key", 9.0f, true}, {"plus infinity", inf, true},           {"not a number", nan, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float first = 3.0f;
    const float last = -1.5f;
    const float expected = c.last ? last : first;
    // Keys are given last to first, so taking the ends from stored order would swap the two
    // values. The middle value 7 matches neither end.
    OvStepEvaluator<float, float> step({{2.0f, last}, {1.0f, 7.0f}, {0.0f, first}});
    EXPECT_EQ(step.evaluate(c.time), expected);
    OvLinearEvaluator<float, float> linear({{2.0f, last}, {1.0f, 7.0f}, {0.0f, first}});
    EXPECT_EQ(linear.evaluate(c.time), expected);
    OvCubicEvaluator<float, float> cubic({{2.0f, last, 5.0f}, {1.0f, 7.0f, 1.0f}, {0.0f, first, -4.0f}});
    EXPECT_EQ(cubic.evaluate(c.time), expected);
    OvKochanekEvaluator<float, float> kochanek({{2.0f, last}, {1.0f, 7.0f}, {0.0f, first}});
    EXPECT_EQ(kochanek.evaluate(c.time), expected);
    OvCircularEvaluator<float, float> circular({{2.0f, last}, {1.0f, 7.0f}, {0.0f, first}});
    EXPECT_EQ(circular.evaluate(c.time), expected);
    const OvQuat<float> q0(0.0f, 0.6f, 0.0f, 0.8f);
    const OvQuat<float> q1(0.8f, 0.0f, 0.0f, 0.6f);
    OvQuaternionSlerpEvaluator<float, float> slerp({{2.0f, q1}, {1.0f, OvQuat<float>()}, {0.0f, q0}});
    expectSameBits(slerp.evaluate(c.time), c.last ? q1 : q0);
    const std::vector<OvVec3<float>> a = {OvVec3<float>(first, 0.0f, 1.0f)};
    const std::vector<OvVec3<float>> b = {OvVec3<float>(last, 2.0f, 4.0f)};
    OvMultiLinearEvaluator<OvVec3<float>, float> multi;
    multi.addKeyFrame(OvMultiLinearKey<OvVec3<float>, float>(2.0f, b));
    multi.addKeyFrame(OvMultiLinearKey<OvVec3<float>, float>(0.0f, a));
    const std::vector<OvVec3<float>> value = multi.evaluate(c.time);
    // An assertion that stops the test, because value[0] would read past the end of an empty list.
    ASSERT_EQ(value.size(), 1u);
    EXPECT_EQ(value[0], c.last ? b[0] : a[0]);
  }
}

// Linear and cubic blends: the interval parameter and the weights are float values, widened
// for the double values before the products; the products and sums are in the precision of
// the value, added in the stated order.
TEST(OvEvaluatorRoundingTest, LinearAndCubicWeightsRoundAsStated)
{
  struct Case
  {
    const char* name;
    float times[2];
    double values[2];
    double tangents[2];
    float time;
  };
  const std::vector<Case> cases = {
      {"thirds", {0.0f, 3.0f}, {0.1, 0.7}, {1.3, -0.2}, 1.0f},
      {"uneven", {-1.25f, 6.5f}, {12.375, -3.1}, {0.01, 7.7}, 0.3f},
      {"short interval", {2.0f, 2.001f}, {1e6, 1e6 + 1.0}, {-5.0, 5.0}, 2.0007f},
      {"large values", {0.0f, 1.0f}, {3.3e30, -1.1e30}, {2e29, 2e29}, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float u = (c.time - c.times[0]) / (c.times[1] - c.times[0]);
    // Rounded in float before any widening, so double(v) need not equal 1.0 - double(u).
    const float v = 1.0f - u;
    const float s2 = u * u;
    const float s3 = s2 * u;
    // Hermite weights: h00 and h01 for the values, h10 and h11 for the tangents. In the thirds row
    // u = 1/3 gives 20/27, 7/27, 4/27 and -2/27, and the curve is (2 + 4.9 + 5.2 + 0.4) / 27 =
    // 0.463.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h01 = 3.0f * s2 - 2.0f * s3;
    const float h10 = s3 - 2.0f * s2 + u;
    const float h11 = s3 - s2;
    const float a = float(c.values[0]);
    const float b = float(c.values[1]);
    const float ta = float(c.tangents[0]);
    const float tb = float(c.tangents[1]);

    OvLinearEvaluator<float, float> single({{c.times[0], a}, {c.times[1], b}});
    // a + (b - a) * u is equal on paper but rounds differently, so the form with two products
    // matters.
    EXPECT_EQ(single.evaluate(c.time), a * v + b * u);
    OvLinearEvaluator<double, float> twice({{c.times[0], c.values[0]}, {c.times[1], c.values[1]}});
    EXPECT_EQ(twice.evaluate(c.time), c.values[0] * double(v) + c.values[1] * double(u));
    OvLinearEvaluator<OvVec3<double>, float> vector({{c.times[0], OvVec3<double>(c.values[0], 1.0, -c.values[1])},
                                                     {c.times[1], OvVec3<double>(c.values[1], 2.0, 0.5)}});
    EXPECT_EQ(vector.evaluate(c.time),
              OvVec3<double>(c.values[0] * double(v) + c.values[1] * double(u), 1.0 * double(v) + 2.0 * double(u),
                             -c.values[1] * double(v) + 0.5 * double(u)));
    OvLinearEvaluator<OvColor, float> colour(
        {{c.times[0], OvColor(a, 0.25f, b, 1.0f)}, {c.times[1], OvColor(b, 0.5f, a, 0.0f)}});
    EXPECT_EQ(colour.evaluate(c.time),
              OvColor(a * v + b * u, 0.25f * v + 0.5f * u, b * v + a * u, 1.0f * v + 0.0f * u));

    OvCubicEvaluator<float, float> cubic({{c.times[0], a, ta}, {c.times[1], b, tb}});
    EXPECT_EQ(cubic.evaluate(c.time), ((h00 * a + h01 * b) + h10 * ta) + h11 * tb);
    OvCubicEvaluator<double, float> cubicTwice(
        {{c.times[0], c.values[0], c.tangents[0]}, {c.times[1], c.values[1], c.tangents[1]}});
    EXPECT_EQ(cubicTwice.evaluate(c.time),
              ((double(h00) * c.values[0] + double(h01) * c.values[1]) + double(h10) * c.tangents[0]) +
                  double(h11) * c.tangents[1]);

    OvMultiLinearEvaluator<OvVec3<float>, float> multi;
    // The later key is added first, so the blend is right only if keys are ordered by time: the
    // second component runs from tb to ta.
    multi.addKeyFrame(OvMultiLinearKey<OvVec3<float>, float>(c.times[1], {OvVec3<float>(b, ta, 1.0f)}));
    multi.addKeyFrame(OvMultiLinearKey<OvVec3<float>, float>(c.times[0], {OvVec3<float>(a, tb, -1.0f)}));
    const std::vector<OvVec3<float>> blended = multi.evaluate(c.time);
    ASSERT_EQ(blended.size(), 1u);
    EXPECT_EQ(blended[0], OvVec3<float>(a * v + b * u, tb * v + ta * u, -1.0f * v + 1.0f * u));
  }
}
