/*
 * Checks what clone and cloneReal carry from a key frame controller into its copy: clone keeps the
 * type, while cloneReal turns certain single-precision controllers into their double counterparts.
 * Sources are built with a probe as target or with none, copied, and then compared by type,
 * settings and keys. Several tests also update the copy and read the probe's attributes, which
 * shows that it works by itself and leaves the source unchanged.
 */
#include "OvControllerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace OvControllerTesting;

namespace {

// Deleter that releases an object through its own destroy() rather than delete, so that a copy is
// released even when an assertion ends the test early.
struct OvDestroyObject
{
  void operator()(OvObject* object) const
  {
    if (object != nullptr)
      object->destroy();
  }
};
typedef std::unique_ptr<OvController, OvDestroyObject> OvControllerPointer;

// The probe is a member of the fixture, so it outlives the controllers a test body creates with it
// as target.
class OvKeyFrameControllerCloneTest : public OvControllerTestBase
{
protected:
  OvAnimatedProbe mProbe;
};

} // namespace

TEST_F(OvKeyFrameControllerCloneTest, CloneRealPromotesTheFiveSinglePrecisionKindsAndCopiesTheRest)
{
  struct Case
  {
    const char* source;
    const char* result;
  };
  // Pairs the type to create with the type cloneReal must return. The first five rows change type;
  // the others name the same type twice, either because it is double already or because it is
  // copied as it is.
  const std::vector<Case> cases = {
      {"OvFloatLinearController", "OvDoubleLinearController"},
      {"OvVec3fLinearController", "OvVec3dLinearController"},
      {"OvFloatKochanekController", "OvDoubleKochanekController"},
      {"OvVec3fKochanekController", "OvVec3dKochanekController"},
      {"OvQuatfSlerpController", "OvQuatdSlerpController"},
      {"OvDoubleLinearController", "OvDoubleLinearController"},
      {"OvVec3dLinearController", "OvVec3dLinearController"},
      {"OvDoubleKochanekController", "OvDoubleKochanekController"},
      {"OvVec3dKochanekController", "OvVec3dKochanekController"},
      {"OvQuatdSlerpController", "OvQuatdSlerpController"},
      {"OvVec2fLinearController", "OvVec2fLinearController"},
      {"OvColorLinearController", "OvColorLinearController"},
      {"OvVec2fKochanekController", "OvVec2fKochanekController"},
      {"OvColorKochanekController", "OvColorKochanekController"},
      {"OvFloatStepController", "OvFloatStepController"},
      {"OvFloatCubicController", "OvFloatCubicController"},
      {"OvDoubleCircularController", "OvDoubleCircularController"},
      {"OvBooleanStepController", "OvBooleanStepController"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    OvControllerPointer source(OvController::cast(OvObject::create(c.source)));
    ASSERT_NE(nullptr, source);
    source->setTarget(&mProbe);
    source->setAttributeName("Intensity");
    // Stopped before copying, so that the checks below can see the flag being carried over.
    source->stop();
    for (OvController* copy : {source->cloneReal(), source->clone()}) {
      // Ownership is taken before the first assertion, so a failing one still releases this copy.
      OvControllerPointer owned(copy);
      ASSERT_NE(nullptr, copy);
      EXPECT_NE(source.get(), copy);
      EXPECT_EQ(&mProbe, copy->getTarget());
      EXPECT_EQ("Intensity", copy->getAttributeName());
      EXPECT_FALSE(copy->isEnabled());
    }
    OvControllerPointer real(source->cloneReal());
    EXPECT_EQ(c.result, real->getObjectType().getName());
    OvControllerPointer same(source->clone());
    EXPECT_EQ(c.source, same->getObjectType().getName());
  }
}

// 1.5 and 2.25 have exact float forms, so widening leaves them as written; 0.1 has none, and its
// double copy must show the float's rounding.
TEST_F(OvKeyFrameControllerCloneTest, AFloatControllerClonedToDoubleKeepsItsKeysWidenedExactly)
{
  OvFloatLinearController source(&mProbe, "Scale",
                                 new OvLinearEvaluator<float, float>({{0.0f, 1.5f}, {1.0f, 2.25f}, {2.0f, 0.1f}}));
  source.stop();
  OvControllerPointer copy(source.cloneReal());
  auto* real = OvDoubleLinearController::cast(copy.get());
  ASSERT_NE(nullptr, real);
  EXPECT_EQ(&mProbe, real->getTarget());
  EXPECT_EQ("Scale", real->getAttributeName());
  EXPECT_FALSE(real->isEnabled());
  ASSERT_NE(nullptr, real->getEvaluator());
  const auto& keys = real->getEvaluator()->getKeyFrames();
  ASSERT_EQ(3u, keys.size());
  EXPECT_EQ(0.0f, keys[0].mTime);
  EXPECT_EQ(1.5, keys[0].mValue);
  EXPECT_EQ(1.0f, keys[1].mTime);
  EXPECT_EQ(2.25, keys[1].mValue);
  EXPECT_EQ(0.10000000149011612, keys[2].mValue) << "the float nearest 0.1, not 0.1";

  // The double controller animates the double attribute the float one named.
  real->start();
  real->update(0.5f);
  // Halfway between the keys 1.5 at time 0 and 2.25 at time 1: 1.5 · 0.5 + 2.25 · 0.5 = 1.875,
  // exact in binary, so no tolerance is needed.
  EXPECT_EQ(1.875, mProbe.mScale);
  EXPECT_EQ(3u, source.getEvaluator()->getNbKeyFrames()) << "the source is unchanged";
}

TEST_F(OvKeyFrameControllerCloneTest, VectorKochanekAndQuaternionKeysWidenComponentByComponent)
{
  const OvVec3fLinearController vector(nullptr, "",
                                       new OvLinearEvaluator<OvVec3<float>, float>({{1.0f, {0.1f, -2.0f, 3.5f}}}));
  OvControllerPointer vectorCopy(vector.cloneReal());
  auto* vectorReal = OvVec3dLinearController::cast(vectorCopy.get());
  ASSERT_NE(nullptr, vectorReal);
  EXPECT_EQ(OvVec3<double>(double(0.1f), -2.0, 3.5), vectorReal->getEvaluator()->getKeyFrame(0).mValue);
  EXPECT_EQ(1.0f, vectorReal->getEvaluator()->getKeyFrame(0).mTime);

  const OvFloatKochanekController kochanek(
      nullptr, "", new OvKochanekEvaluator<float, float>({{2.0f, 0.3f, 0.5f, -0.25f, 1.0f}, {1.0f, 4.0f}}));
  OvControllerPointer kochanekCopy(kochanek.cloneReal());
  auto* kochanekReal = OvDoubleKochanekController::cast(kochanekCopy.get());
  ASSERT_NE(nullptr, kochanekReal);
  const auto& first = kochanekReal->getEvaluator()->getKeyFrame(0);
  EXPECT_EQ(2.0f, first.mTime) << "stored order is kept";
  EXPECT_EQ(double(0.3f), first.mValue);
  EXPECT_EQ(0.5f, first.mTension);
  EXPECT_EQ(-0.25f, first.mContinuity);
  EXPECT_EQ(1.0f, first.mBias);
  EXPECT_EQ(1.0f, kochanekReal->getEvaluator()->getKeyFrame(1).mTime);

  const OvVec3fKochanekController kochanekVector(
      nullptr, "", new OvKochanekEvaluator<OvVec3<float>, float>({{0.0f, {1.0f, 2.0f, 0.7f}, 0.1f}}));
  OvControllerPointer kochanekVectorCopy(kochanekVector.cloneReal());
  auto* kochanekVectorReal = OvVec3dKochanekController::cast(kochanekVectorCopy.get());
  ASSERT_NE(nullptr, kochanekVectorReal);
  EXPECT_EQ(OvVec3<double>(1.0, 2.0, double(0.7f)), kochanekVectorReal->getEvaluator()->getKeyFrame(0).mValue);
  EXPECT_EQ(0.1f, kochanekVectorReal->getEvaluator()->getKeyFrame(0).mTension);

  const OvQuatfSlerpController quaternion(
      nullptr, "", new OvQuaternionSlerpEvaluator<float, float>({{0.5f, {0.1f, 0.2f, 0.3f, 0.9f}}}));
  OvControllerPointer quaternionCopy(quaternion.cloneReal());
  auto* quaternionReal = OvQuatdSlerpController::cast(quaternionCopy.get());
  ASSERT_NE(nullptr, quaternionReal);
  EXPECT_EQ(OvQuat<double>(double(0.1f), double(0.2f), double(0.3f), double(0.9f)),
            quaternionReal->getEvaluator()->getKeyFrame(0).mValue);
}

TEST_F(OvKeyFrameControllerCloneTest, CopiesOwnNewEvaluatorsWithTheKeysInStoredOrder)
{
  OvDoubleKochanekController source(&mProbe, "Scale",
                                    new OvKochanekEvaluator<double, float>({{3.0f, 1.0}, {1.0f, 2.0, 0.5f}}));
  // The source is a double controller already, so both ways of copying give the same type and one
  // set of checks serves both.
  for (bool real : {false, true}) {
    SCOPED_TRACE(real ? "cloneReal" : "clone");
    OvControllerPointer copy(real ? source.cloneReal() : source.clone());
    auto* typed = OvDoubleKochanekController::cast(copy.get());
    ASSERT_NE(nullptr, typed);
    ASSERT_NE(nullptr, typed->getEvaluator());
    // Different addresses show that the copy has an evaluator of its own; with a shared one,
    // sorting by the copy would reorder the source's keys.
    EXPECT_NE(source.getEvaluator(), typed->getEvaluator());
    ASSERT_EQ(2u, typed->getEvaluator()->getNbKeyFrames());
    EXPECT_EQ(3.0f, typed->getEvaluator()->getKeyFrame(0).mTime);
    EXPECT_EQ(1.0f, typed->getEvaluator()->getKeyFrame(1).mTime);
    EXPECT_EQ(0.5f, typed->getEvaluator()->getKeyFrame(1).mTension);
    // The copy sorts at its first use, as the source would.
    typed->update(1.0f);
    // Time 1 is the earliest key although it is stored second, so the value 2.0 shows that the
    // copy ordered its keys before evaluating.
    EXPECT_EQ(2.0, mProbe.mScale);
    EXPECT_EQ(3.0f, source.getEvaluator()->getKeyFrame(0).mTime) << "the source is not touched";
  }

  // An evaluator without keys is copied as one, not dropped.
  const OvFloatStepController empty(nullptr, "", new OvStepEvaluator<float, float>());
  OvControllerPointer emptyCopy(empty.clone());
  auto* typed = OvFloatStepController::cast(emptyCopy.get());
  ASSERT_NE(nullptr, typed);
  ASSERT_NE(nullptr, typed->getEvaluator());
  EXPECT_EQ(0u, typed->getEvaluator()->getNbKeyFrames());

  // Without an evaluator the copy has none either.
  const OvFloatLinearController none;
  // cloneReal has to cope with a null evaluator and still change the type: the result is a double
  // controller whose evaluator is null.
  OvControllerPointer noneCopy(none.cloneReal());
  ASSERT_NE(nullptr, OvDoubleLinearController::cast(noneCopy.get()));
  EXPECT_EQ(nullptr, OvDoubleLinearController::cast(noneCopy.get())->getEvaluator());
}

TEST_F(OvKeyFrameControllerCloneTest, TheCopyOfAnUnresolvedControllerTriesToResolveAgain)
{
  // The probe has no material yet, so the first part of the path leads nowhere and the
  // construction leaves one report.
  OvFloatLinearController source(&mProbe, "Material/Intensity", new OvLinearEvaluator<float, float>({{0.0f, 8.0f}}));
  EXPECT_EQ(unresolved(1), takeReports());
  OvAnimatedProbe material;
  // Linked before the copy is made, since the copy is expected to resolve the path without a
  // report.
  mProbe.mMaterial = &material;
  OvControllerPointer copy(source.clone());
  EXPECT_TRUE(takeReports().empty());
  copy->update(0.0f);
  EXPECT_EQ(8.0f, material.mIntensity) << "the copy resolved against the same target";
  source.update(0.0f);
  // One write in all, the copy's: updating the source after the link exists adds none.
  EXPECT_EQ(1, material.mWrites) << "the source kept its failed resolution";
}

// A copy carries the target, the path, the enabled flag and the keys, and nothing else of
// the source: not its name, and no evaluator state that a later change of the source or of
// the copy would show in the other.
TEST_F(OvKeyFrameControllerCloneTest, ACopyTakesNeitherTheNameNorLaterChangesOfItsSource)
{
  OvVec3fKochanekController source(&mProbe, "Position",
                                   new OvKochanekEvaluator<OvVec3<float>, float>({{0.0f, {0.0f, 0.0f, 0.0f}},
                                                                                  {1.0f, {1.0f, 2.0f, 3.0f}},
                                                                                  {2.0f, {4.0f, 0.0f, 1.0f}},
                                                                                  {3.0f, {0.0f, 1.0f, 0.0f}}}));
  source.setName("Spin");
  source.setIsEnabled(false);
  // Caches the interval from 1 to 2 in the source.
  source.editEvaluator()->evaluate(1.5f);
  // Kept as a string of its own because the controller it comes from is destroyed at the end of
  // this statement. It is the name a freshly built controller has, which the copy must have too.
  const std::string newName = OvVec3fKochanekController().getName();
  for (bool real : {false, true}) {
    SCOPED_TRACE(real ? "cloneReal" : "clone");
    OvControllerPointer copy(real ? source.cloneReal() : source.clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(newName, copy->getName());
    EXPECT_NE("Spin", copy->getName());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(&mProbe, copy->getTarget());
    EXPECT_EQ("Position", copy->getAttributeName());

    // The source changes after the copy was made: the copy keeps the keys it was given.
    OvKochanekEvaluator<OvVec3<float>, float> keys(source.getEvaluator()->getKeyFrames());
    const OvVec3<float> before = keys.evaluate(1.5f);
    // Key 2 ends the interval that contains 1.5, so the change would alter the value there if the
    // copy still shared keys with the source.
    source.editEvaluator()->editKeyFrame(2).mValue = OvVec3<float>(-8.0f, -8.0f, -8.0f);
    if (real) {
      auto* wide = OvVec3dKochanekController::cast(copy.get());
      ASSERT_NE(nullptr, wide);
      const OvVec3<double> value = wide->editEvaluator()->evaluate(1.5f);
      // The double copy computes in another precision than the float reference, so the values
      // agree only within a tolerance; the plain clone below uses the same arithmetic and is
      // compared exactly.
      EXPECT_NEAR(before.x, value.x, 1e-5);
      EXPECT_NEAR(before.y, value.y, 1e-5);
      EXPECT_NEAR(before.z, value.z, 1e-5);
    } else {
      // The copy took over the disabled flag, so it is enabled before the update that should write
      // the position.
      copy->setIsEnabled(true);
      copy->update(1.5f);
      EXPECT_EQ(before, mProbe.mPosition);
    }
    // Restores the key, so that the second pass copies the same curve as the first.
    source.editEvaluator()->editKeyFrame(2).mValue = OvVec3<float>(4.0f, 0.0f, 1.0f);
  }
}
