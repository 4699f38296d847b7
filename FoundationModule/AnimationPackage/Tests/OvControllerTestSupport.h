/*
 * Gives the controller tests a reflected object to animate and a fixture that starts and stops the
 * class system around each test. The probe registers its accessors by name in a type object and
 * then builds attributes from those methods, so its values can be reached through the type as well
 * as by direct calls. The fixture brings up the base classes first, then the controller instances,
 * then the probe, and takes these groups down in the opposite order. Static state therefore lives
 * for one test, while counters on each probe record what reached it.
 */
#pragma once

// A reflected object to animate and the class start-up shared by the controller tests.

#include "AnimationPackage/OvCircularEvaluator.h"
#include "AnimationPackage/OvController.h"
#include "AnimationPackage/OvCubicEvaluator.h"
#include "AnimationPackage/OvKeyFrameController.h"
#include "AnimationPackage/OvKochanekEvaluator.h"
#include "AnimationPackage/OvLinearEvaluator.h"
#include "AnimationPackage/OvQuaternionSlerpEvaluator.h"
#include "AnimationPackage/OvStepEvaluator.h"
#include "ObjectPackage/OvFieldManager.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OvControllerTesting {

using namespace OvFoundation;

// These names cover fourteen of the instances listed in getRegistrations. Each spells the same
// template arguments as its row there, so it is the very class that SetUp initialises. A typedef
// for an instance without a row would still compile, but this fixture would not start its class.
typedef OvKeyFrameController<OvLinearEvaluator<float, float>> OvFloatLinearController;
typedef OvKeyFrameController<OvLinearEvaluator<double, float>> OvDoubleLinearController;
typedef OvKeyFrameController<OvLinearEvaluator<OvVec3<float>, float>> OvVec3fLinearController;
typedef OvKeyFrameController<OvLinearEvaluator<OvVec3<double>, float>> OvVec3dLinearController;
typedef OvKeyFrameController<OvLinearEvaluator<OvColor, float>> OvColorLinearController;
typedef OvKeyFrameController<OvKochanekEvaluator<float, float>> OvFloatKochanekController;
typedef OvKeyFrameController<OvKochanekEvaluator<double, float>> OvDoubleKochanekController;
typedef OvKeyFrameController<OvKochanekEvaluator<OvVec3<float>, float>> OvVec3fKochanekController;
typedef OvKeyFrameController<OvKochanekEvaluator<OvVec3<double>, float>> OvVec3dKochanekController;
typedef OvKeyFrameController<OvQuaternionSlerpEvaluator<float, float>> OvQuatfSlerpController;
typedef OvKeyFrameController<OvQuaternionSlerpEvaluator<double, float>> OvQuatdSlerpController;
typedef OvKeyFrameController<OvStepEvaluator<float, float>> OvFloatStepController;
typedef OvKeyFrameController<OvCubicEvaluator<float, float>> OvFloatCubicController;
typedef OvKeyFrameController<OvCubicEvaluator<OvVec3<float>, float>> OvVec3fCubicController;

// One writable attribute per animated value type, an object attribute ("Material"), a
// container of objects ("Lights"), a container of numbers ("Weights") and a read-only
// number ("Weight"). Holds but does not own the objects it points to.
class OvAnimatedProbe : public OvObject
{
public:
  OvAnimatedProbe() = default;
  ~OvAnimatedProbe() override = default;

  // Dereferences the static type, so it may be called only between initializeType and
  // finalizeType.
  const OvType& getObjectType() const override { return *msType; }

  float getIntensity() const { return mIntensity; }
  // Counts every call, even one that stores the value already held: setting 2 twice on a new probe
  // leaves mWrites at 2. Assigning mIntensity directly is not counted, so a test can prepare a
  // probe without disturbing the counter.
  void setIntensity(float value)
  {
    mIntensity = value;
    ++mWrites;
  }
  double getScale() const { return mScale; }
  void setScale(double value) { mScale = value; }
  int getCount() const { return mCount; }
  void setCount(int value) { mCount = value; }
  bool isVisible() const { return mVisible; }
  void setVisible(bool value) { mVisible = value; }
  const OvVec2<float>& getOffset() const { return mOffset; }
  void setOffset(const OvVec2<float>& value) { mOffset = value; }
  const OvVec3<float>& getPosition() const { return mPosition; }
  void setPosition(const OvVec3<float>& value)
  {
    mPosition = value;
    ++mWrites;
  }
  const OvVec3<double>& getLocation() const { return mLocation; }
  void setLocation(const OvVec3<double>& value) { mLocation = value; }
  const OvQuat<float>& getOrientation() const { return mOrientation; }
  void setOrientation(const OvQuat<float>& value) { mOrientation = value; }
  const OvQuat<double>& getAttitude() const { return mAttitude; }
  void setAttitude(const OvQuat<double>& value) { mAttitude = value; }
  const OvColor& getDiffuse() const { return mDiffuse; }
  void setDiffuse(const OvColor& value)
  {
    mDiffuse = value;
    ++mWrites;
  }
  float getWeight() const { return 1.0f; }

  OvAnimatedProbe* getMaterial() const { return mMaterial; }

  // An index at or past the end gives null instead of reading outside the vector. With two lights,
  // index 1 gives the second and index 2 gives null.
  OvAnimatedProbe* getLight(unsigned index) const { return index < mLights.size() ? mLights[index] : nullptr; }
  // Same result as getLight, but the index is noted first, so even a request past the end is
  // recorded. mEditedLights thus shows whether a light was fetched for editing or only read.
  OvAnimatedProbe* editLight(unsigned index)
  {
    mEditedLights.push_back(index);
    return getLight(index);
  }
  unsigned getNbLights() const { return static_cast<unsigned>(mLights.size()); }

  // An index out of range reads as 0, which a caller can tell from a stored 0 only by checking
  // getNbWeights.
  float getWeightAt(unsigned index) const { return index < mWeights.size() ? mWeights[index] : 0.0f; }
  // The value comes before the index. Both are numbers, so swapped arguments would convert
  // silently and address the wrong element. An index past the end is ignored and the vector does
  // not grow, so mWeights must be sized beforehand.
  void setWeightAt(float value, unsigned index)
  {
    if (index < mWeights.size())
      mWeights[index] = value;
  }
  unsigned getNbWeights() const { return static_cast<unsigned>(mWeights.size()); }

  // Works in two passes: methods are pushed under their names first, then the attributes look them
  // up with getMethod, so the passes cannot trade places. OvObject::msType is read here, which is
  // why OvObject::initializeClass has to run earlier.
  static void initializeType()
  {
    // A second call while the type exists does nothing, so the type is neither replaced and leaked
    // nor given its methods twice.
    if (msType != nullptr)
      return;
    msType = new OvType("OvAnimatedProbe", OvObject::msType, 0);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvAnimatedProbe; });
    OvType& type = *msType;
    type.pushMethod("getIntensity", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getIntensity));
    type.pushMethod("setIntensity", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::setIntensity));
    type.pushMethod("getScale", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getScale));
    type.pushMethod("setScale", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::setScale));
    type.pushMethod("getCount", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getCount));
    type.pushMethod("setCount", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::setCount));
    type.pushMethod("isVisible", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::isVisible));
    type.pushMethod("setVisible", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::setVisible));
    type.pushMethod("getOffset", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getOffset));
    type.pushMethod("setOffset", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::setOffset));
    type.pushMethod("getPosition", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getPosition));
    type.pushMethod("setPosition", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::setPosition));
    type.pushMethod("getLocation", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getLocation));
    type.pushMethod("setLocation", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::setLocation));
    type.pushMethod("getOrientation", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getOrientation));
    type.pushMethod("setOrientation", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::setOrientation));
    type.pushMethod("getAttitude", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getAttitude));
    type.pushMethod("setAttitude", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::setAttitude));
    type.pushMethod("getDiffuse", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getDiffuse));
    type.pushMethod("setDiffuse", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::setDiffuse));
    type.pushMethod("getWeight", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getWeight));
    type.pushMethod("getMaterial", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getMaterial));
    type.pushMethod("getLight", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getLight));
    type.pushMethod("editLight", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::editLight));
    type.pushMethod("getNbLights", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getNbLights));
    type.pushMethod("getWeightAt", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getWeightAt));
    type.pushMethod("setWeightAt", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::setWeightAt));
    type.pushMethod("getNbWeights", createMemberMethod<OvAnimatedProbe>(&OvAnimatedProbe::getNbWeights));

    // Each row holds the attribute name, the getter and the setter. All three are spelled out
    // because the getter does not follow from the attribute name: Visible is read through
    // isVisible.
    const char* const singles[][3] = {
        {"Intensity", "getIntensity", "setIntensity"},
        {"Scale", "getScale", "setScale"},
        {"Count", "getCount", "setCount"},
        {"Visible", "isVisible", "setVisible"},
        {"Offset", "getOffset", "setOffset"},
        {"Position", "getPosition", "setPosition"},
        {"Location", "getLocation", "setLocation"},
        {"Orientation", "getOrientation", "setOrientation"},
        {"Attitude", "getAttitude", "setAttitude"},
        {"Diffuse", "getDiffuse", "setDiffuse"},
    };
    // The Scale row, for example, fetches getScale and setScale from the type and attaches one
    // attribute called Scale. A further value property needs its two methods pushed above and one
    // row in the table.
    for (const auto& single : singles)
      type.pushAttribute(single[0],
                         new OvClassAttribute(type.getMethod(single[1]), type.getMethod(single[2]), nullptr));
    // The null in the setter's place is what makes Weight read-only.
    type.pushAttribute("Weight", new OvClassAttribute(type.getMethod("getWeight"), nullptr, nullptr));
    type.pushAttribute("Material", new OvClassAttribute(type.getMethod("getMaterial"), nullptr, nullptr));
    // Lights has no setter in the second place but an edit method in the third: an element is
    // changed in place through the pointer that editLight returns, and the pointer in the vector
    // stays the same.
    type.pushAttribute("Lights",
                       new OvClassAttributeContainer(type.getMethod("getLight"), nullptr, type.getMethod("editLight"),
                                                     type.getMethod("getNbLights"), nullptr, nullptr));
    // A number has no object to edit in place, so this container mirrors Lights: it has a setter
    // taking value and index, and null where editLight stood.
    type.pushAttribute("Weights",
                       new OvClassAttributeContainer(type.getMethod("getWeightAt"), type.getMethod("setWeightAt"),
                                                     nullptr, type.getMethod("getNbWeights"), nullptr, nullptr));
  }

  // Resetting the pointer lets the next initializeType build a new type. A stale pointer would
  // trigger the early return there and leave every probe with a dangling type. A second call
  // deletes null, which does nothing.
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  // Inline, so that all test sources including this header share one definition and one type.
  inline static OvType* msType = nullptr;

  float mIntensity = 0.0f;
  double mScale = 0.0;
  int mCount = 0;
  bool mVisible = false;
  OvVec2<float> mOffset;
  OvVec3<float> mPosition;
  OvVec3<double> mLocation;
  OvQuat<float> mOrientation;
  OvQuat<double> mAttitude;
  OvColor mDiffuse;
  OvAnimatedProbe* mMaterial = nullptr;
  std::vector<OvAnimatedProbe*> mLights;
  std::vector<float> mWeights;
  std::vector<unsigned> mEditedLights;
  // Writes through the setters of Intensity, Position and Diffuse.
  int mWrites = 0;

protected:
  // Puts the type version before the base data, and read takes them in the same order; changing
  // one method without the other would misalign the stream. None of the probe's own values is
  // written here.
  OvStream& write(OvStream& stream) const override
  {
    stream.writeTypeVersion(*msType);
    return OvObject::write(stream);
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    return OvObject::read(stream);
  }
};

// Start-up and shut-down of the classes a controller needs, the probe, every key-frame
// controller instance, and a handler that keeps the exception reports made meanwhile.
class OvControllerTestBase : public ::testing::Test
{
protected:
  typedef void (*OvClassFunction)();
  struct OvRegistration
  {
    const char* name;
    OvClassFunction initialize;
    OvClassFunction finalize;
  };

  // The 28 instances with their registered names.
  static const std::vector<OvRegistration>& getRegistrations()
  {
// Variadic because the preprocessor does not treat angle brackets as grouping: it splits
// OvCircularEvaluator<float, float> at the comma into two arguments, and __VA_ARGS__ joins them
// again. Each row thus spells its evaluator once and gets both functions from the same instance.
#define OV_REGISTRATION(Name, ...)                                                                                     \
  OvRegistration                                                                                                       \
  {                                                                                                                    \
    Name, &OvKeyFrameController<__VA_ARGS__>::initializeClass, &OvKeyFrameController<__VA_ARGS__>::finalizeClass       \
  }
    // Built on the first call and then reused, so SetUp and TearDown walk the same rows. Adding a
    // row is enough to have an instance both started and shut down.
    static const std::vector<OvRegistration> registrations = {
        OV_REGISTRATION("OvFloatCircularController", OvCircularEvaluator<float, float>),
        OV_REGISTRATION("OvDoubleCircularController", OvCircularEvaluator<double, float>),
        OV_REGISTRATION("OvFloatCubicController", OvCubicEvaluator<float, float>),
        OV_REGISTRATION("OvDoubleCubicController", OvCubicEvaluator<double, float>),
        OV_REGISTRATION("OvVec2fCubicController", OvCubicEvaluator<OvVec2<float>, float>),
        OV_REGISTRATION("OvVec3fCubicController", OvCubicEvaluator<OvVec3<float>, float>),
        OV_REGISTRATION("OvFloatKochanekController", OvKochanekEvaluator<float, float>),
        OV_REGISTRATION("OvDoubleKochanekController", OvKochanekEvaluator<double, float>),
        OV_REGISTRATION("OvVec2fKochanekController", OvKochanekEvaluator<OvVec2<float>, float>),
        OV_REGISTRATION("OvVec3fKochanekController", OvKochanekEvaluator<OvVec3<float>, float>),
        OV_REGISTRATION("OvVec3dKochanekController", OvKochanekEvaluator<OvVec3<double>, float>),
        OV_REGISTRATION("OvColorKochanekController", OvKochanekEvaluator<OvColor, float>),
        OV_REGISTRATION("OvFloatLinearController", OvLinearEvaluator<float, float>),
        OV_REGISTRATION("OvDoubleLinearController", OvLinearEvaluator<double, float>),
        OV_REGISTRATION("OvVec2fLinearController", OvLinearEvaluator<OvVec2<float>, float>),
        OV_REGISTRATION("OvVec3fLinearController", OvLinearEvaluator<OvVec3<float>, float>),
        OV_REGISTRATION("OvVec3dLinearController", OvLinearEvaluator<OvVec3<double>, float>),
        OV_REGISTRATION("OvColorLinearController", OvLinearEvaluator<OvColor, float>),
        OV_REGISTRATION("OvQuatfSlerpController", OvQuaternionSlerpEvaluator<float, float>),
        OV_REGISTRATION("OvQuatdSlerpController", OvQuaternionSlerpEvaluator<double, float>),
        OV_REGISTRATION("OvIntStepController", OvStepEvaluator<int, float>),
        OV_REGISTRATION("OvFloatStepController", OvStepEvaluator<float, float>),
        OV_REGISTRATION("OvDoubleStepController", OvStepEvaluator<double, float>),
        OV_REGISTRATION("OvQuatfStepController", OvStepEvaluator<OvQuat<float>, float>),
        OV_REGISTRATION("OvQuatdStepController", OvStepEvaluator<OvQuat<double>, float>),
        OV_REGISTRATION("OvVec2fStepController", OvStepEvaluator<OvVec2<float>, float>),
        OV_REGISTRATION("OvVec3fStepController", OvStepEvaluator<OvVec3<float>, float>),
        OV_REGISTRATION("OvBooleanStepController", OvStepEvaluator<bool, float>),
    };
#undef OV_REGISTRATION
    return registrations;
  }

  // The exception class comes up before the collector, and the collector before the remaining
  // classes, so that reports made while the controllers start are kept too. The probe comes last,
  // since its type is built on that of OvObject.
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(64);
    OvFieldManager::initializeClass();
    OvObject::initializeClass();
    OvController::initializeClass();
    for (const OvRegistration& registration : getRegistrations())
      registration.initialize();
    OvAnimatedProbe::initializeType();
  }

  // Undoes SetUp from the end, so the probe's type goes before its base and the collector stays
  // until the classes started after it are down. Only the rows inside the controller list keep
  // their forward order. Static types outlive the fixture object, so without this step they would
  // carry over into the next test.
  void TearDown() override
  {
    OvAnimatedProbe::finalizeType();
    for (const OvRegistration& registration : getRegistrations())
      registration.finalize();
    OvController::finalizeClass();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  // The labels of the reports made since the last call, oldest first.
  std::vector<std::string> takeReports()
  {
    return mReports.take();
  }

  // Builds the list to compare with takeReports. unresolved(2) matches exactly two reports that
  // both carry this label, and unresolved(0) is an empty list, which matches a stretch without
  // reports.
  static std::vector<std::string> unresolved(unsigned count)
  {
    return std::vector<std::string>(count, OvController::cUnresolvedAttributeMessage);
  }

  OvFoundation::Testing::OvReportCollector mReports;
};

} // namespace OvControllerTesting
