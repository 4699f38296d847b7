#pragma once

// A controller that records the local times it is given, and the object model set up for
// the sequence and animation manager tests.

#include "AnimationPackage/OvController.h"
#include "AnimationPackage/OvSequence.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace OvAnimationTesting {

using namespace OvFoundation;

// One controller update: who was updated, with which local time.
typedef std::pair<const OvController*, float> OvUpdateRecord;

// Covers (0, end) when end is not negative, no range otherwise; streams its end as
// "end" after the controller's own fields. Its double-precision counterpart is an
// OvRecordingRealController.
class OvRecordingController : public OvController
{
public:
  explicit OvRecordingController(float end = -1.0f)
    : mEnd(end)
  {
  }
  ~OvRecordingController() override { ++msNbDestroyed; }

  const OvType& getObjectType() const override { return *msType; }

  OvController* clone() const override
  {
    OvRecordingController* copy = static_cast<OvRecordingController*>(OvController::clone());
    if (copy)
      copy->mEnd = mEnd;
    return copy;
  }
  OvController* cloneReal() const override;

  void update(float time) override
  {
    if (msLog)
      msLog->emplace_back(this, time);
  }

  OvVec2<float> getTimeRange() const override
  {
    return mEnd < 0.0f ? OvVec2<float>(-1.0f, -1.0f) : OvVec2<float>(0.0f, mEnd);
  }

  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("OvRecordingController", OvController::msType, 0);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvRecordingController; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  float mEnd;

  inline static OvType* msType = nullptr;
  // Where every recording controller writes its updates; null records nothing.
  inline static std::vector<OvUpdateRecord>* msLog = nullptr;
  inline static int msNbDestroyed = 0;

protected:
  OvStream& write(OvStream& stream) const override
  {
    OvController::write(stream);
    stream.beginField("end");
    stream << mEnd;
    stream.endField();
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    OvController::read(stream);
    if (stream.readField("end")) {
      stream >> mEnd;
      stream.endField();
    }
    return stream;
  }
};

class OvRecordingRealController : public OvRecordingController
{
public:
  using OvRecordingController::OvRecordingController;

  const OvType& getObjectType() const override { return *msType; }

  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("OvRecordingRealController", OvRecordingController::msType, 0);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvRecordingRealController; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
};

inline OvController* OvRecordingController::cloneReal() const
{
  OvRecordingRealController* real = new OvRecordingRealController(mEnd);
  real->setTarget(getTarget());
  real->setAttributeName(getAttributeName());
  real->setIsEnabled(isEnabled());
  return real;
}

// Runs an action of the test in its update, after recording it: a script reached through the
// animated attribute may change the controllers of the sequence that is updating them.
class OvActingController : public OvRecordingController
{
public:
  explicit OvActingController(const std::function<void()>* action)
    : mAction(action)
  {
  }

  void update(float time) override
  {
    const std::function<void()>* action = mAction;
    OvRecordingController::update(time);
    // The action may destroy this controller: nothing of it is touched afterwards.
    if (action && *action)
      (*action)();
  }

  const std::function<void()>* mAction;
};

// The type system with the controller and sequence classes and the two recording
// controllers; reports are kept, not printed.
class OvAnimationFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(64);
    OvFieldManager::initializeClass();
    OvObject::initializeClass();
    OvController::initializeClass();
    OvSequence::initializeClass();
    OvRecordingController::initializeType();
    OvRecordingRealController::initializeType();
    OvRecordingController::msLog = &mLog;
    OvRecordingController::msNbDestroyed = 0;
  }

  void TearDown() override
  {
    OvRecordingController::msLog = nullptr;
    OvRecordingRealController::finalizeType();
    OvRecordingController::finalizeType();
    OvSequence::finalizeClass();
    OvController::finalizeClass();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  // The times the controller was given, in order; the log is emptied.
  std::vector<float> takeTimes(const OvController* controller)
  {
    std::vector<float> times;
    std::vector<OvUpdateRecord> rest;
    for (const OvUpdateRecord& record : mLog) {
      if (record.first == controller)
        times.push_back(record.second);
      else
        rest.push_back(record);
    }
    mLog = rest;
    return times;
  }

  std::vector<OvUpdateRecord> mLog;
  OvFoundation::Testing::OvReportCollector mReports;
};

} // namespace OvAnimationTesting
