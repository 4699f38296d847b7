// The engine's key-frame interpolation set beside osgAnimation's samplers, osg::Quat::slerp,
// osgAnimation::Motion and osg::AnimationPath for the same keys, where the two mean the same
// thing. Conventions that differ, and how the comparisons bridge them:
// - Times: the engine's key times are floats, OpenSceneGraph's doubles; every time used here
//   is exact in both.
// - Keys: osgAnimation takes its keys in the order given and needs them sorted; the engine
//   sorts what it is given. OpenSceneGraph therefore receives the keys in the order the
//   engine holds them after its rebuild.
// - At an interior key time OpenSceneGraph's interval search picks the interval that ends
//   there (the value from the left), the engine the key itself (the value from the right).
//   For linear and cubic curves the two are one value; the step curve and keys that share a
//   time show the difference, which the step comparison checks as such.
// - Cubic curves: the engine's keys carry Hermite tangents with respect to the interval's
//   normalised parameter; OpenSceneGraph's Bezier key i carries both inner control points of
//   the interval from key i to key i + 1. The tangents become P(i) + m(i) / 3 and
//   P(i+1) - m(i+1) / 3, whatever the interval's length in time.
// - Slerp: OpenSceneGraph does not normalise its result and changes to linear weights below
//   1 - cosine = 1e-5, the engine normalises and changes below 1e-7. Results are compared as
//   rotations after normalising OpenSceneGraph's.
// - Loop modes: a sequence's Single, Loop and PingPong are osg::AnimationPath's NO_LOOPING,
//   LOOP and SWING for a path whose first key lies at time 0, and Motion's CLAMP and LOOP.
#include "OvControllerTestSupport.h"

#include "AnimationPackage/OvCubicEvaluator.h"
#include "AnimationPackage/OvLinearEvaluator.h"
#include "AnimationPackage/OvQuaternionSlerpEvaluator.h"
#include "AnimationPackage/OvSequence.h"
#include "AnimationPackage/OvStepEvaluator.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"

#include <gtest/gtest.h>

#ifdef OV_TEST_WITH_OSG
#include <osg/AnimationPath>
#include <osg/Quat>
#include <osg/Vec3>
#include <osgAnimation/EaseMotion>
#include <osgAnimation/Sampler>
#endif

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerInterpolationTestCases {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerInterpolationTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using namespace OvFoundation;

typedef OvVec3<float> V3;
typedef OvQuat<double> Qd;
typedef OvQuat<float> Qf;

const double cPi = 3.14159265358979323846;

// A key as both sides are given it: a time, a value and, for the cubic curves, a tangent.
struct OvKey
{
  float time;
  V3 value;
  V3 tangent;
};

struct OvKeySet
{
  const char* name;
  std::vector<OvKey> keys; // in the order the engine is given them
};

// Key sets for the step, linear and cubic curves: evenly and unevenly spaced, negative
// times, two keys that share a time, one key only, and keys given out of order.
const std::vector<OvKeySet>& getKeySets()
{
  static const std::vector<OvKeySet> sets = {
      {"even", {{0, V3(0, 1, 2), V3(0, 0, 0)}, {1, V3(4, -2, 2), V3(1, 1, 0)}, {2, V3(1, 3, -5), V3(-2, 0, 3)}}},
      {"uneven",
       {{-2, V3(-1, 0, 0), V3(2, 0, 1)},
        {-0.5f, V3(3, 3, 3), V3(0, -1, 0)},
        {0.25f, V3(0, 8, -1), V3(4, 4, -4)},
        {4, V3(2, -6, 7), V3(-1, 0, 2)}}},
      {"shared time",
       {{0, V3(0, 0, 0), V3(1, 1, 1)},
        {1, V3(10, 20, 30), V3(0, 0, 0)},
        {1, V3(-10, 5, 0), V3(2, -1, 0)},
        {2, V3(3, 3, 3), V3(0, 0, 0)}}},
      {"one key", {{1.5f, V3(7, -3, 0.5f), V3(9, 9, 9)}}},
      {"unsorted",
       {{3, V3(3, 0, -3), V3(0, 1, 0)},
        {0, V3(0, 0, 0), V3(1, 0, 0)},
        {2, V3(-2, 4, 1), V3(0, 0, 2)},
        {0.5f, V3(1, 1, 1), V3(-1, -1, -1)}}},
  };
  static const std::vector<OvKeySet> all = [] {
    std::vector<OvKeySet> result = sets;
    // More keys than a sort handles by insertion, given in a scrambled order.
    OvKeySet many = {"many, scrambled", {}};
    for (int i = 0; i < 40; ++i) {
      const int k = (i * 17) % 40;
      const float time = 0.75f * float(k) - 6.0f;
      many.keys.push_back({time, V3(float(k % 7) - 3.0f, float(k % 5) * 0.5f, float(k % 3) * -2.0f),
                           V3(float(k % 4), -1.0f, float(k % 6) * 0.25f)});
    }
    result.push_back(many);
    return result;
  }();
  return all;
}

// Every time on a grid of 1/16 from 1.5 before the first key to 1.5 after the last, the key
// times and the midpoints between keys: all exact in float.
std::vector<float> sampleTimes(const std::vector<float>& keyTimes)
{
  const float first = *std::min_element(keyTimes.begin(), keyTimes.end());
  const float last = *std::max_element(keyTimes.begin(), keyTimes.end());
  std::vector<float> times;
  for (float t = first - 1.5f; t <= last + 1.5f; t += 0.0625f)
    times.push_back(t);
  times.insert(times.end(), keyTimes.begin(), keyTimes.end());
  for (std::size_t i = 0; i + 1 < keyTimes.size(); ++i)
    times.push_back(0.5f * (keyTimes[i] + keyTimes[i + 1]));
  return times;
}

bool isSharedKeyTime(const std::vector<float>& keyTimes, float time)
{
  return std::count(keyTimes.begin(), keyTimes.end(), time) > 1;
}

bool isInteriorKeyTime(const std::vector<float>& keyTimes, float time)
{
  return time > keyTimes.front() && time < keyTimes.back() &&
         std::find(keyTimes.begin(), keyTimes.end(), time) != keyTimes.end();
}

osg::Vec3 toOsg(const V3& v)
{
  return osg::Vec3(v.x, v.y, v.z);
}
osg::Quat toOsg(const Qd& q)
{
  return osg::Quat(q.x, q.y, q.z, q.w);
}

// The engine's keys after its rebuild, in the order it holds them.
template <class E> std::vector<typename E::KeyType> rebuiltKeys(E& evaluator)
{
  evaluator.getDuration();
  return evaluator.getKeyFrames();
}

template <class E> std::vector<float> keyTimesOf(E& evaluator)
{
  std::vector<float> times;
  for (const auto& key : rebuiltKeys(evaluator))
    times.push_back(key.mTime);
  return times;
}

void expectNear(const V3& engine, const osg::Vec3& peer, double tolerance)
{
  for (unsigned int c = 0; c < 3; ++c)
    EXPECT_NEAR(engine[c], peer[c], tolerance * (1.0 + std::fabs(peer[c]))) << "component " << c;
}

// Step and linear curves over vectors and scalars, sampled through osgAnimation's samplers.
TEST(OvOsgPeerInterpolationTest, LinearCurvesOfVectorsAndScalarsMatchOsgAnimationSamplers)
{
  for (const OvKeySet& set : getKeySets()) {
    SCOPED_TRACE(set.name);
    OvLinearEvaluator<V3, float> vectors;
    OvLinearEvaluator<float, float> scalars;
    OvLinearEvaluator<double, float> doubles;
    for (const OvKey& key : set.keys) {
      vectors.addKeyFrame({key.time, key.value});
      scalars.addKeyFrame({key.time, key.value.y});
      doubles.addKeyFrame({key.time, double(key.value.z)});
    }
    osgAnimation::Vec3LinearSampler peerVectors;
    osgAnimation::FloatLinearSampler peerScalars;
    osgAnimation::DoubleLinearSampler peerDoubles;
    for (const auto& key : rebuiltKeys(vectors)) {
      peerVectors.getOrCreateKeyframeContainer()->push_back(osgAnimation::Vec3Keyframe(key.mTime, toOsg(key.mValue)));
      peerScalars.getOrCreateKeyframeContainer()->push_back(osgAnimation::FloatKeyframe(key.mTime, key.mValue.y));
      peerDoubles.getOrCreateKeyframeContainer()->push_back(osgAnimation::DoubleKeyframe(key.mTime, key.mValue.z));
    }
    const std::vector<float> keyTimes = keyTimesOf(vectors);
    EXPECT_TRUE(std::is_sorted(keyTimes.begin(), keyTimes.end()));
    for (float time : sampleTimes(keyTimes)) {
      // Where keys share a time the curve jumps: see the step comparison.
      if (isSharedKeyTime(keyTimes, time))
        continue;
      SCOPED_TRACE(testing::Message() << "time " << time);
      osg::Vec3 peerVector;
      peerVectors.getValueAt(time, peerVector);
      expectNear(vectors.evaluate(time), peerVector, 1e-6);
      float peerScalar = 0.0f;
      peerScalars.getValueAt(time, peerScalar);
      EXPECT_NEAR(scalars.evaluate(time), peerScalar, 1e-6 * (1.0 + std::fabs(peerScalar)));
      double peerDouble = 0.0;
      peerDoubles.getValueAt(time, peerDouble);
      EXPECT_NEAR(doubles.evaluate(time), peerDouble, 1e-6 * (1.0 + std::fabs(peerDouble)));
    }
  }
}

// Between keys, before the first and after the last the step curves give the same key. At an
// interior key time the engine holds that key's value already, OpenSceneGraph the previous
// key's still: the engine's value there is OpenSceneGraph's just after it, and OpenSceneGraph's
// is the engine's just before it.
TEST(OvOsgPeerInterpolationTest, StepCurvesMatchOsgAnimationAndTakeTheNewKeyOnItsTime)
{
  const float cJustBefore = -1.0f / 1024.0f;
  const float cJustAfter = 1.0f / 1024.0f;
  for (const OvKeySet& set : getKeySets()) {
    SCOPED_TRACE(set.name);
    OvStepEvaluator<V3, float> vectors;
    OvStepEvaluator<float, float> scalars;
    for (const OvKey& key : set.keys) {
      vectors.addKeyFrame({key.time, key.value});
      scalars.addKeyFrame({key.time, key.value.x});
    }
    osgAnimation::Vec3StepSampler peerVectors;
    osgAnimation::FloatStepSampler peerScalars;
    for (const auto& key : rebuiltKeys(vectors)) {
      peerVectors.getOrCreateKeyframeContainer()->push_back(osgAnimation::Vec3Keyframe(key.mTime, toOsg(key.mValue)));
      peerScalars.getOrCreateKeyframeContainer()->push_back(osgAnimation::FloatKeyframe(key.mTime, key.mValue.x));
    }
    auto peerVector = [&](float time) {
      osg::Vec3 value;
      peerVectors.getValueAt(time, value);
      return value;
    };
    auto peerScalar = [&](float time) {
      float value = 0.0f;
      peerScalars.getValueAt(time, value);
      return value;
    };
    const std::vector<float> keyTimes = keyTimesOf(vectors);
    for (float time : sampleTimes(keyTimes)) {
      SCOPED_TRACE(testing::Message() << "time " << time);
      if (isSharedKeyTime(keyTimes, time))
        continue;
      if (isInteriorKeyTime(keyTimes, time)) {
        expectNear(vectors.evaluate(time), peerVector(time + cJustAfter), 0.0);
        expectNear(vectors.evaluate(time + cJustBefore), peerVector(time), 0.0);
        EXPECT_EQ(scalars.evaluate(time), peerScalar(time + cJustAfter));
        EXPECT_EQ(scalars.evaluate(time + cJustBefore), peerScalar(time));
        continue;
      }
      expectNear(vectors.evaluate(time), peerVector(time), 0.0);
      EXPECT_EQ(scalars.evaluate(time), peerScalar(time));
    }
  }
}

// Keys that share a time make a jump. Both sides give the earlier key's curve up to the jump
// and the later key's after it; on the shared time itself the engine gives one of the keys
// there, OpenSceneGraph the value the curve reaches from the left.
TEST(OvOsgPeerInterpolationTest, AJumpAtASharedKeyTimeIsTakenFromTheRightByTheEngineAndFromTheLeftByOsg)
{
  OvLinearEvaluator<float, float> engine({{0, 0}, {1, 10}, {1, 20}, {2, 30}});
  const std::vector<OvBaseKeyFrame<float, float>> keys = rebuiltKeys(engine);
  osgAnimation::FloatLinearSampler peer;
  for (const auto& key : keys)
    peer.getOrCreateKeyframeContainer()->push_back(osgAnimation::FloatKeyframe(key.mTime, key.mValue));
  auto peerAt = [&](double time) {
    float value = 0.0f;
    peer.getValueAt(time, value);
    return value;
  };
  const float left = keys[1].mValue;
  const float right = keys[2].mValue;
  EXPECT_FLOAT_EQ(peerAt(1.0), left);
  const float engineAtJump = engine.evaluate(1.0f);
  EXPECT_TRUE(engineAtJump == 10.0f || engineAtJump == 20.0f) << engineAtJump;
  EXPECT_NEAR(engine.evaluate(0.999f), peerAt(0.999f), 1e-5);
  EXPECT_NEAR(engine.evaluate(1.001f), peerAt(1.001f), 1e-5);
  EXPECT_NEAR(engine.evaluate(1.001f), right + (30.0f - right) * 0.001f, 1e-4);
}

// The engine's Hermite curves against osgAnimation's cubic Bezier curves with the tangents
// turned into control points, over scalars and vectors.
TEST(OvOsgPeerInterpolationTest, CubicHermiteCurvesMatchOsgAnimationBezierCurvesOfTheSameTangents)
{
  std::vector<OvKeySet> sets = getKeySets();
  sets.push_back({"ease in and out", {{0, V3(0, 0, 0), V3(0, 0, 0)}, {1, V3(1, 1, 1), V3(0, 0, 0)}}});
  sets.push_back({"straight line", {{0, V3(0, 0, 0), V3(1, 2, 3)}, {1, V3(1, 2, 3), V3(1, 2, 3)}}});
  // The same tangents over an interval twice as long: the curve is stretched, not steeper.
  sets.push_back({"long interval", {{0, V3(0, 0, 0), V3(1, 1, 1)}, {2, V3(2, 2, 2), V3(1, 1, 1)}}});
  for (const OvKeySet& set : sets) {
    SCOPED_TRACE(set.name);
    OvCubicEvaluator<V3, float> vectors;
    OvCubicEvaluator<float, float> scalars;
    for (const OvKey& key : set.keys) {
      vectors.addKeyFrame({key.time, key.value, key.tangent});
      scalars.addKeyFrame({key.time, key.value.z, key.tangent.z});
    }
    const std::vector<OvCubicKey<V3, float>> keys = rebuiltKeys(vectors);
    osgAnimation::Vec3CubicBezierSampler peerVectors;
    osgAnimation::FloatCubicBezierSampler peerScalars;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const OvCubicKey<V3, float>& a = keys[i];
      const OvCubicKey<V3, float>& b = i + 1 < keys.size() ? keys[i + 1] : keys[i];
      const V3 in = a.mValue + a.mTangent * (1.0f / 3.0f);
      const V3 out = b.mValue - b.mTangent * (1.0f / 3.0f);
      peerVectors.getOrCreateKeyframeContainer()->push_back(osgAnimation::Vec3CubicBezierKeyframe(
          a.mTime, osgAnimation::Vec3CubicBezier(toOsg(a.mValue), toOsg(in), toOsg(out))));
      peerScalars.getOrCreateKeyframeContainer()->push_back(
          osgAnimation::FloatCubicBezierKeyframe(a.mTime, osgAnimation::FloatCubicBezier(a.mValue.z, in.z, out.z)));
    }
    const std::vector<float> keyTimes = keyTimesOf(vectors);
    for (float time : sampleTimes(keyTimes)) {
      if (isSharedKeyTime(keyTimes, time))
        continue;
      SCOPED_TRACE(testing::Message() << "time " << time);
      osg::Vec3 peerVector;
      peerVectors.getValueAt(time, peerVector);
      expectNear(vectors.evaluate(time), peerVector, 2e-6);
      float peerScalar = 0.0f;
      peerScalars.getValueAt(time, peerScalar);
      EXPECT_NEAR(scalars.evaluate(time), peerScalar, 2e-6 * (1.0 + std::fabs(peerScalar)));
    }
  }
}

Qd axisAngle(double x, double y, double z, double angle)
{
  const double length = std::sqrt(x * x + y * y + z * z);
  const double s = std::sin(angle / 2.0) / length;
  return Qd(x * s, y * s, z * s, std::cos(angle / 2.0));
}

Qd negated(const Qd& q)
{
  return Qd(-q.x, -q.y, -q.z, -q.w);
}

Qd scaled(const Qd& q, double factor)
{
  return Qd(q.x * factor, q.y * factor, q.z * factor, q.w * factor);
}

// The rotation of an OpenSceneGraph quaternion as a unit quaternion.
osg::Quat normalized(const osg::Quat& q)
{
  const double length = q.length();
  return osg::Quat(q.x() / length, q.y() / length, q.z() / length, q.w() / length);
}

void expectSameQuat(const Qd& engine, const osg::Quat& peer, double tolerance)
{
  EXPECT_NEAR(engine.x, peer.x(), tolerance);
  EXPECT_NEAR(engine.y, peer.y(), tolerance);
  EXPECT_NEAR(engine.z, peer.z(), tolerance);
  EXPECT_NEAR(engine.w, peer.w(), tolerance);
}

// The same rotation: q and -q are one rotation.
void expectSameRotation(const Qd& engine, const osg::Quat& peer, double tolerance)
{
  const double dot = engine.x * peer.x() + engine.y * peer.y() + engine.z * peer.z() + engine.w * peer.w();
  expectSameQuat(engine, dot < 0.0 ? -peer : peer, tolerance);
}

struct OvSlerpCase
{
  const char* name;
  Qd from;
  Qd to;
};

// Pairs of rotations: a quarter turn, a wide turn, nearly and exactly opposite quaternions
// (the same rotation, the short path is no turn at all), a pair whose product is negative
// (the short path goes through the negated key), equal and nearly equal rotations on either
// side of both sides' change to linear weights, and keys that are not of unit length.
const std::vector<OvSlerpCase>& getSlerpCases()
{
  static const std::vector<OvSlerpCase> cases = {
      {"quarter turn about z", Qd(0, 0, 0, 1), axisAngle(0, 0, 1, cPi / 2)},
      {"wide turn", axisAngle(1, 2, 3, 0.3), axisAngle(-2, 1, 0.5, 2.9)},
      {"nearly opposite", axisAngle(1, 1, 0, 1.0), negated(axisAngle(1, 1, 0, 1.001))},
      {"opposite", axisAngle(0, 1, 0, 1.2), negated(axisAngle(0, 1, 0, 1.2))},
      {"short path through the negated key", axisAngle(1, 0, 0, 0.5), negated(axisAngle(1, 0, 0, 2.0))},
      {"long way round as given", axisAngle(0, 0, 1, -3.0), axisAngle(0, 0, 1, 3.0)},
      {"equal", axisAngle(3, -1, 2, 0.8), axisAngle(3, -1, 2, 0.8)},
      {"nearly equal, between the two thresholds", axisAngle(0, 1, 1, 0.4), axisAngle(0, 1, 1, 0.402)},
      {"nearly equal, below both thresholds", axisAngle(0, 1, 1, 0.4), axisAngle(0, 1, 1, 0.4001)},
      {"not of unit length", scaled(axisAngle(1, 0, 0, 0.25), 2.0), scaled(axisAngle(0, 1, 0, 1.5), 0.5)},
  };
  return cases;
}

// OvQuat::slerp against osg::Quat::slerp at parameters inside and at the ends of the unit
// interval, in double precision.
TEST(OvOsgPeerInterpolationTest, SlerpOfTwoQuaternionsMatchesOsgQuatSlerp)
{
  for (const OvSlerpCase& c : getSlerpCases()) {
    SCOPED_TRACE(c.name);
    for (int step = 0; step <= 32; ++step) {
      const double u = step / 32.0;
      SCOPED_TRACE(testing::Message() << "u " << u);
      osg::Quat peer;
      peer.slerp(u, toOsg(c.from), toOsg(c.to));
      const Qd engine = c.from.slerp(c.to, u);
      expectSameQuat(engine, normalized(peer), 1e-9);
      EXPECT_NEAR(engine.getLength(), 1.0, 1e-12);
    }
  }
}

// The quaternion slerp evaluators, single and double precision, against osgAnimation's
// spherical linear sampler over several keys: every pair above in turn, one second apart,
// sampled between, on, before and after the keys. On an interior key the engine gives the key
// itself, OpenSceneGraph the end of the interval before it, which is the key's rotation but
// the negated quaternion where that interval took the short path through the negated key.
TEST(OvOsgPeerInterpolationTest, QuaternionSlerpCurvesMatchOsgAnimationSphericalLinearSampler)
{
  OvQuaternionSlerpEvaluator<double, float> doubles;
  OvQuaternionSlerpEvaluator<float, float> floats;
  osgAnimation::QuatSphericalLinearSampler peer;
  float time = 0.0f;
  auto add = [&](const Qd& q) {
    doubles.addKeyFrame({time, q});
    floats.addKeyFrame({time, Qf(float(q.x), float(q.y), float(q.z), float(q.w))});
    peer.getOrCreateKeyframeContainer()->push_back(osgAnimation::QuatKeyframe(time, toOsg(q)));
    time += 1.0f;
  };
  for (const OvSlerpCase& c : getSlerpCases()) {
    if (std::fabs(c.from.getLength() - 1.0) > 1e-12 || std::fabs(c.to.getLength() - 1.0) > 1e-12)
      continue; // keys of any length: below
    add(c.from);
    add(c.to);
  }
  const float last = time - 1.0f;
  for (float t = -1.0f; t <= last + 1.0f; t += 0.0625f) {
    SCOPED_TRACE(testing::Message() << "time " << t);
    osg::Quat value;
    peer.getValueAt(t, value);
    const Qf single = floats.evaluate(t);
    if (t > 0.0f && t < last && t == std::floor(t)) {
      const Qd& key = doubles.getKeyFrame(unsigned(t)).mValue;
      const Qd engine = doubles.evaluate(t);
      EXPECT_TRUE(engine.x == key.x && engine.y == key.y && engine.z == key.z && engine.w == key.w);
      expectSameRotation(engine, normalized(value), 1e-6);
      expectSameRotation(Qd(single.x, single.y, single.z, single.w), normalized(value), 2e-6);
      continue;
    }
    expectSameQuat(doubles.evaluate(t), normalized(value), 1e-6);
    expectSameQuat(Qd(single.x, single.y, single.z, single.w), normalized(value), 2e-6);
  }

  // Keys of any length: the engine's result is the unit quaternion of the same rotation.
  const OvSlerpCase& unnormalized = getSlerpCases().back();
  OvQuaternionSlerpEvaluator<double, float> scaledKeys({{0.0f, unnormalized.from}, {4.0f, unnormalized.to}});
  osgAnimation::QuatSphericalLinearSampler scaledPeer;
  scaledPeer.getOrCreateKeyframeContainer()->push_back(osgAnimation::QuatKeyframe(0.0, toOsg(unnormalized.from)));
  scaledPeer.getOrCreateKeyframeContainer()->push_back(osgAnimation::QuatKeyframe(4.0, toOsg(unnormalized.to)));
  for (float t = 0.125f; t < 4.0f; t += 0.125f) {
    SCOPED_TRACE(testing::Message() << "time " << t);
    osg::Quat value;
    scaledPeer.getValueAt(t, value);
    const Qd engine = scaledKeys.evaluate(t);
    expectSameQuat(engine, normalized(value), 1e-6);
    EXPECT_NEAR(engine.getLength(), 1.0, 1e-12);
  }
}

// Sequences of real key-frame controllers against OpenSceneGraph's own ways of repeating an
// animation: the position and rotation of an animated object played by a sequence in each
// mode, tick by tick, against an osg::AnimationPath of the same control points, and the local
// time of Single and Loop sequences against osgAnimation::Motion's CLAMP and LOOP.
class OvOsgPeerSequenceTest : public OvControllerTesting::OvControllerTestBase
{
protected:
  void SetUp() override
  {
    OvControllerTestBase::SetUp();
    OvSequence::initializeClass();
  }
  void TearDown() override
  {
    OvSequence::finalizeClass();
    OvControllerTestBase::TearDown();
  }
};

struct OvPathPoint
{
  float time;
  V3 position;
  Qd rotation;
};

struct OvLoopCase
{
  const char* name;
  OvSequence::OvMode mode;
  osg::AnimationPath::LoopMode peerMode;
};

TEST_F(OvOsgPeerSequenceTest, SequenceModesPlayKeyFramesAsAnimationPathLoopModes)
{
  // Given out of order to the engine; the path orders its control points itself.
  const std::vector<OvPathPoint> points = {
      {2.5f, V3(-3, 1, 4), axisAngle(0, 1, 0, 2.0)},
      {0.0f, V3(0, 0, 0), Qd(0, 0, 0, 1)},
      {4.0f, V3(5, 5, -2), axisAngle(1, 1, 1, -1.0)},
      {1.0f, V3(2, 0, 1), axisAngle(0, 0, 1, 0.7)},
  };
  const float duration = 4.0f;
  const std::vector<OvLoopCase> cases = {
      {"Single, no looping", OvSequence::eSingle, osg::AnimationPath::NO_LOOPING},
      {"Loop, loop", OvSequence::eLoop, osg::AnimationPath::LOOP},
      {"PingPong, swing", OvSequence::ePingPong, osg::AnimationPath::SWING},
  };
  for (const OvLoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    OvControllerTesting::OvAnimatedProbe probe;
    auto* positions = new OvLinearEvaluator<V3, float>;
    auto* rotations = new OvQuaternionSlerpEvaluator<double, float>;
    osg::ref_ptr<osg::AnimationPath> path = new osg::AnimationPath;
    path->setLoopMode(c.peerMode);
    for (const OvPathPoint& point : points) {
      positions->addKeyFrame({point.time, point.position});
      rotations->addKeyFrame({point.time, point.rotation});
      path->insert(point.time,
                   osg::AnimationPath::ControlPoint(osg::Vec3d(toOsg(point.position)), toOsg(point.rotation)));
    }
    OvSequence sequence(c.mode, 0.0f);
    sequence.insertController(new OvControllerTesting::OvVec3fLinearController(&probe, "Position", positions), ~0u);
    sequence.insertController(new OvControllerTesting::OvQuatdSlerpController(&probe, "Attitude", rotations), ~0u);
    ASSERT_FLOAT_EQ(sequence.getDuration(), duration);

    const double start = 100.0;
    for (int tick = 0; tick <= 3 * 4 * 16; ++tick) {
      const double elapsed = tick / 16.0;
      SCOPED_TRACE(testing::Message() << "elapsed " << elapsed);
      sequence.update(start + elapsed);
      osg::AnimationPath::ControlPoint expected;
      ASSERT_TRUE(path->getInterpolatedControlPoint(elapsed, expected));
      for (unsigned int k = 0; k < 3; ++k)
        EXPECT_NEAR(probe.mPosition[k], expected.getPosition()[k], 2e-5) << "component " << k;
      expectSameQuat(probe.mAttitude, normalized(expected.getRotation()), 1e-6);
    }
    EXPECT_EQ(sequence.isEnabled(), c.mode != OvSequence::eSingle);
  }
}

struct OvMotionCase
{
  const char* name;
  OvSequence::OvMode mode;
  osgAnimation::Motion::TimeBehaviour behaviour;
};

TEST_F(OvOsgPeerSequenceTest, SingleAndLoopSequencesKeepTimeAsMotionClampAndLoop)
{
  const float duration = 2.5f;
  const std::vector<OvMotionCase> cases = {
      {"Single, clamp", OvSequence::eSingle, osgAnimation::Motion::CLAMP},
      {"Loop, loop", OvSequence::eLoop, osgAnimation::Motion::LOOP},
  };
  for (const OvMotionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The controller's curve is the identity: the animated number is the local time.
    OvControllerTesting::OvAnimatedProbe probe;
    OvSequence sequence(c.mode, 0.0f);
    sequence.insertController(
        new OvControllerTesting::OvFloatLinearController(
            &probe, "Intensity", new OvLinearEvaluator<float, float>({{0.0f, 0.0f}, {duration, duration}})),
        ~0u);
    osgAnimation::LinearMotion motion(0.0f, duration, duration, c.behaviour);

    const double start = 40.0;
    const float tick = 0.125f;
    sequence.update(start);
    for (int step = 1; step <= 80; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      motion.update(tick);
      sequence.update(start + step * double(tick));
      EXPECT_NEAR(probe.mIntensity, motion.getTime(), 1e-5);
      EXPECT_NEAR(probe.mIntensity, motion.getValue(), 1e-5);
    }
  }
}

#endif

} // namespace OvOsgPeerInterpolationTestCases
