/*
 * Checks the controller kinds through the type registry: each registered name has to lead to the
 * matching type, and the factory has to make from it a controller that works once it has a target,
 * a path and an evaluator. One template carries out that check, and a test runs it for each kind
 * with a probe attribute of the fitting value type. The other tests cover registering and
 * finalising a class, and the two reflected constructors, whose order (target, path and evaluator
 * first, evaluator alone second) the tests that index them rely on.
 */
#include "OvControllerTestSupport.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMethod.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvKeyFrameControllerTypeTestCases {

using namespace OvControllerTesting;

namespace {

// Releases an object through destroy() rather than delete. Inside a unique_ptr this also frees the
// object when a failed ASSERT leaves the test early.
struct OvDestroyObject
{
  void operator()(OvObject* object) const
  {
    if (object != nullptr)
      object->destroy();
  }
};
typedef std::unique_ptr<OvObject, OvDestroyObject> OvObjectPointer;

class OvKeyFrameControllerTypeTest : public OvControllerTestBase
{
protected:
  // The type registered under the name is the instance's, and a controller it creates
  // does nothing until it has an evaluator, a target and a path, then animates the
  // attribute with the evaluator's value.
  template <class E, class T>
  void expectWorkingByName(const char* name, const char* attribute, T OvAnimatedProbe::*member, const T& value)
  {
    // The controller type follows from the evaluator alone, so the caller must pass the name
    // registered for exactly that evaluator. The value must differ from T(), or the last
    // comparison would pass without a write.
    typedef OvKeyFrameController<E> Controller;
    SCOPED_TRACE(name);
    const OvType* type = OvType::getType(name);
    ASSERT_NE(nullptr, type);
    // Addresses are compared, so the name has to lead to the very type object the class holds, not
    // to an equal one.
    EXPECT_EQ(&Controller::getType(), type);
    EXPECT_EQ(name, type->getName());
    EXPECT_EQ(&OvController::getType(), type->getParent());
    EXPECT_EQ(0, type->getVersion());
    EXPECT_EQ(2u, type->getNbConstructors());
    EXPECT_TRUE(type->isA("OvController"));

    OvObjectPointer object(OvObject::create(name));
    Controller* controller = Controller::cast(object.get());
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ(type, &controller->getObjectType());
    EXPECT_FALSE(controller->hasTarget());
    EXPECT_EQ("", controller->getAttributeName());
    EXPECT_EQ(nullptr, controller->getEvaluator());

    // A fresh probe for each call keeps a value written by one kind from passing the check of the
    // next.
    OvAnimatedProbe probe;
    controller->setTarget(&probe);
    controller->setAttributeName(attribute);
    controller->update(0.5f);
    EXPECT_EQ(T(), probe.*member) << "nothing to evaluate yet";

    E* evaluator = new E();
    // Time and value are the fields shared by the key kinds; a tangent or tension keeps the
    // default of the key. With a single key at 0, evaluating at 0.5 lies past the last key, so its
    // value holds whatever the kind of interpolation.
    typename E::KeyType key;
    key.mTime = 0.0f;
    key.mValue = value;
    evaluator->addKeyFrame(key);
    controller->setEvaluator(evaluator);
    controller->update(0.5f);
    EXPECT_EQ(value, probe.*member);
    // Covers the steps since the object was made, among them setting a target while the path was
    // still empty: none of them may report.
    EXPECT_TRUE(takeReports().empty());
  }

  OvAnimatedProbe mProbe;
};

} // namespace

TEST_F(OvKeyFrameControllerTypeTest, TheTwentyEightNamesCreateWorkingControllers)
{
  typedef OvVec2<float> V2f;
  typedef OvVec3<float> V3f;
  typedef OvVec3<double> V3d;
  typedef OvQuat<float> Qf;
  typedef OvQuat<double> Qd;
  typedef OvAnimatedProbe P;
  const V2f v2(1.0f, 2.0f);
  const V3f v3(1.0f, 2.0f, 3.0f);
  const V3d v3d(0.1, 0.2, 0.3);
  // Both quaternions have length 1, as 0.36 + 0.64 = 1, the form that stands for a rotation.
  const Qf qf(0.0f, 0.6f, 0.0f, 0.8f);
  const Qd qd(0.0, 0.0, 0.6, 0.8);
  const OvColor colour(0.25f, 0.5f, 0.75f, 1.0f);

  expectWorkingByName<OvCircularEvaluator<float, float>>("OvFloatCircularController", "Intensity", &P::mIntensity,
                                                         1.5f);
  // The second evaluator argument is the type of the time, which stays float for double values
  // too.
  expectWorkingByName<OvCircularEvaluator<double, float>>("OvDoubleCircularController", "Scale", &P::mScale, -1.5);
  expectWorkingByName<OvCubicEvaluator<float, float>>("OvFloatCubicController", "Intensity", &P::mIntensity, 2.0f);
  expectWorkingByName<OvCubicEvaluator<double, float>>("OvDoubleCubicController", "Scale", &P::mScale, 0.1);
  expectWorkingByName<OvCubicEvaluator<V2f, float>>("OvVec2fCubicController", "Offset", &P::mOffset, v2);
  expectWorkingByName<OvCubicEvaluator<V3f, float>>("OvVec3fCubicController", "Position", &P::mPosition, v3);
  expectWorkingByName<OvKochanekEvaluator<float, float>>("OvFloatKochanekController", "Intensity", &P::mIntensity,
                                                         3.0f);
  expectWorkingByName<OvKochanekEvaluator<double, float>>("OvDoubleKochanekController", "Scale", &P::mScale, 0.3);
  expectWorkingByName<OvKochanekEvaluator<V2f, float>>("OvVec2fKochanekController", "Offset", &P::mOffset, v2);
  expectWorkingByName<OvKochanekEvaluator<V3f, float>>("OvVec3fKochanekController", "Position", &P::mPosition, v3);
  expectWorkingByName<OvKochanekEvaluator<V3d, float>>("OvVec3dKochanekController", "Location", &P::mLocation, v3d);
  expectWorkingByName<OvKochanekEvaluator<OvColor, float>>("OvColorKochanekController", "Diffuse", &P::mDiffuse,
                                                           colour);
  expectWorkingByName<OvLinearEvaluator<float, float>>("OvFloatLinearController", "Intensity", &P::mIntensity, 4.0f);
  expectWorkingByName<OvLinearEvaluator<double, float>>("OvDoubleLinearController", "Scale", &P::mScale, 0.4);
  expectWorkingByName<OvLinearEvaluator<V2f, float>>("OvVec2fLinearController", "Offset", &P::mOffset, v2);
  expectWorkingByName<OvLinearEvaluator<V3f, float>>("OvVec3fLinearController", "Position", &P::mPosition, v3);
  expectWorkingByName<OvLinearEvaluator<V3d, float>>("OvVec3dLinearController", "Location", &P::mLocation, v3d);
  expectWorkingByName<OvLinearEvaluator<OvColor, float>>("OvColorLinearController", "Diffuse", &P::mDiffuse, colour);
  // The slerp evaluator takes the type of a component, though its keys hold whole quaternions; the
  // step evaluators below take the quaternion type itself.
  expectWorkingByName<OvQuaternionSlerpEvaluator<float, float>>("OvQuatfSlerpController", "Orientation",
                                                                &P::mOrientation, qf);
  expectWorkingByName<OvQuaternionSlerpEvaluator<double, float>>("OvQuatdSlerpController", "Attitude", &P::mAttitude,
                                                                 qd);
  expectWorkingByName<OvStepEvaluator<int, float>>("OvIntStepController", "Count", &P::mCount, -12);
  expectWorkingByName<OvStepEvaluator<float, float>>("OvFloatStepController", "Intensity", &P::mIntensity, 5.0f);
  expectWorkingByName<OvStepEvaluator<double, float>>("OvDoubleStepController", "Scale", &P::mScale, 0.5);
  expectWorkingByName<OvStepEvaluator<Qf, float>>("OvQuatfStepController", "Orientation", &P::mOrientation, qf);
  expectWorkingByName<OvStepEvaluator<Qd, float>>("OvQuatdStepController", "Attitude", &P::mAttitude, qd);
  expectWorkingByName<OvStepEvaluator<V2f, float>>("OvVec2fStepController", "Offset", &P::mOffset, v2);
  expectWorkingByName<OvStepEvaluator<V3f, float>>("OvVec3fStepController", "Position", &P::mPosition, v3);
  expectWorkingByName<OvStepEvaluator<bool, float>>("OvBooleanStepController", "Visible", &P::mVisible, true);

  std::vector<OvType*> derived;
  // The list includes the type asked about, hence 28 + 1. A kind registered without a line above
  // would raise the number and fail here.
  OvType::getDerivedTypes(OvController::getType(), derived);
  EXPECT_EQ(29u, derived.size()) << "the 28 instances and OvController itself";
}

TEST_F(OvKeyFrameControllerTypeTest, RegistrationHappensOnceAndEndsWithFinalisation)
{
  const OvType* type = &OvFloatLinearController::getType();
  // The fixture has registered the class already. A second call has to keep the type object and
  // must not add the constructors again, which would make 4 of them.
  OvFloatLinearController::initializeClass();
  EXPECT_EQ(type, &OvFloatLinearController::getType());
  EXPECT_EQ(type, OvType::getType("OvFloatLinearController"));
  EXPECT_EQ(2u, type->getNbConstructors());

  // The pointer in type is not used after this call, as the class gives up its type here.
  OvFloatLinearController::finalizeClass();
  EXPECT_EQ(nullptr, OvFloatLinearController::msType);
  EXPECT_EQ(nullptr, OvType::getType("OvFloatLinearController"));
  // Registering works again after finalising, and it leaves the class as the test found it.
  OvFloatLinearController::initializeClass();
  EXPECT_NE(nullptr, OvType::getType("OvFloatLinearController"));
}

TEST_F(OvKeyFrameControllerTypeTest, TheReflectedConstructorsDescribeTheirParameters)
{
  typedef OvLinearEvaluator<float, float> E;
  OvType::OvNamedMethodVector constructors;
  ASSERT_EQ(2u, OvFloatLinearController::getType().getConstructors(constructors));
  EXPECT_EQ("OvKeyFrameController", constructors[0].first);
  EXPECT_EQ("OvKeyFrameController", constructors[1].first);

  const OvMethod& full = *constructors[0].second;
  ASSERT_EQ(3u, full.getNbParameters());
  EXPECT_EQ(typeid(OvFloatLinearController*), full.getReturnType());
  EXPECT_EQ(typeid(OvObject*), full.getParameterType(0));
  EXPECT_EQ(typeid(std::string), full.getParameterType(1));
  EXPECT_EQ(typeid(E*), full.getParameterType(2));
  // An index past the last parameter answers void instead of failing.
  EXPECT_EQ(typeid(void), full.getParameterType(3));
  EXPECT_EQ(&OvFloatLinearController::getType(), full.getReturnOvType());
  EXPECT_EQ(&OvObject::getType(), full.getParameterOvType(0));
  // A string and an evaluator have no OvType, so only the typeid tells which kind the constructor
  // wants.
  EXPECT_EQ(nullptr, full.getParameterOvType(1));
  EXPECT_EQ(nullptr, full.getParameterOvType(2));

  const OvMethod& single = *constructors[1].second;
  ASSERT_EQ(1u, single.getNbParameters());
  EXPECT_EQ(typeid(OvFloatLinearController*), single.getReturnType());
  EXPECT_EQ(typeid(E*), single.getParameterType(0));
  EXPECT_EQ(&OvFloatLinearController::getType(), single.getReturnOvType());
  EXPECT_EQ(nullptr, single.getParameterOvType(0));
}

TEST_F(OvKeyFrameControllerTypeTest, ReflectedConstructionTakesOnlyAnEvaluatorOfExactlyItsKind)
{
  const OvType& type = OvFloatLinearController::getType();

  auto* evaluator = new OvLinearEvaluator<float, float>({{0.0f, 2.0f}});
  // The controller made takes over the evaluator, as the same pointer below shows, so the test
  // must not delete it.
  OvObjectPointer byEvaluator(OvObject::create(type, {OvField(evaluator)}));
  auto* controller = OvFloatLinearController::cast(byEvaluator.get());
  ASSERT_NE(nullptr, controller);
  EXPECT_EQ(evaluator, controller->getEvaluator());
  EXPECT_FALSE(controller->hasTarget());

  auto* full = new OvLinearEvaluator<float, float>({{0.0f, 6.0f}});
  OvObjectPointer byTarget(
      OvObject::create(type, {OvField(&mProbe), OvField(std::string("Intensity")), OvField(full)}));
  controller = OvFloatLinearController::cast(byTarget.get());
  ASSERT_NE(nullptr, controller);
  EXPECT_EQ(full, controller->getEvaluator());
  EXPECT_EQ(&mProbe, controller->getTarget());
  controller->update(1.0f);
  EXPECT_EQ(6.0f, mProbe.mIntensity) << "the path was resolved by the construction";

  // The constructor itself takes an empty target field as no target.
  OvType::OvNamedMethodVector constructors;
  type.getConstructors(constructors);
  OvField result;
  auto* untargeted = new OvLinearEvaluator<float, float>();
  // A constructor has no instance to work on, hence the null object. The new controller comes back
  // in result, and the unique_ptr below takes it over.
  ASSERT_TRUE(constructors[0].second->invoke(nullptr, result,
                                             {OvField(), OvField(std::string("Intensity")), OvField(untargeted)}));
  OvObjectPointer byNothing(result.toOvObject());
  ASSERT_NE(nullptr, OvFloatLinearController::cast(byNothing.get()));
  EXPECT_FALSE(OvFloatLinearController::cast(byNothing.get())->hasTarget());
  EXPECT_EQ(untargeted, OvFloatLinearController::cast(byNothing.get())->getEvaluator());

  // Another evaluator kind over the same value type, or a non-object target, creates nothing
  // and leaves the evaluator with its owner.
  OvStepEvaluator<float, float> step;
  // The evaluators here are local variables, so a controller wrongly made from one would go on to
  // delete memory that was not allocated with new.
  EXPECT_EQ(nullptr, OvObject::create(type, {OvField(&step)}));
  OvLinearEvaluator<float, float> kept;
  EXPECT_EQ(nullptr, OvObject::create(type, {OvField(5), OvField(std::string("Intensity")), OvField(&kept)}));
  // A number in place of the path is refused as well, though target and evaluator fit.
  EXPECT_EQ(nullptr, OvObject::create(type, {OvField(&mProbe), OvField(5), OvField(&kept)}));

  auto* evaluatorOnly = new OvLinearEvaluator<float, float>();
  // The same result field is used again; the controller it held before belongs to byNothing by
  // now.
  ASSERT_TRUE(constructors[1].second->invoke(nullptr, result, {OvField(evaluatorOnly)}));
  OvObjectPointer made(result.toOvObject());
  EXPECT_EQ(evaluatorOnly, OvFloatLinearController::cast(made.get())->getEvaluator())
      << "the result field holds the new controller as an object";
}

} // namespace OvKeyFrameControllerTypeTestCases
