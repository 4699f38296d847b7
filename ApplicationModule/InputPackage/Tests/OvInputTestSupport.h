#pragma once

#include "InputPackage/OvManipulator.h"

#include "ObjectPackage/OvInputEvent.h"

#include <string>
#include <utility>
#include <vector>

namespace OvApplication {
namespace Testing {

// The engine's names of the input event types.
inline std::string eventTypeName(OvFoundation::OvInputEvent::OvEventType type)
{
  static const char* const cNames[] = {
      "EventNone",          "EventKeyPressed",  "EventKeyReleased", "EventButtonPressed", "EventButtonReleased",
      "EventDoubleClicked", "EventWheel",       "EventMove",        "EventTouchBegin",    "EventTouchUpdate",
      "EventTouchEnd",      "EventInputMethod", "EventEnter",       "EventLeave",         "EventQtNotManaged"};
  const int index = static_cast<int>(type);
  return index >= 0 && index < 15 ? cNames[index] : "EventUnknown";
}

// A manipulator that writes "name:type" into a journal for every event it handles and
// answers with a fixed result. It accepts objects when told to.
class OvRecordingManipulator : public OvManipulator
{
public:
  OvRecordingManipulator(std::vector<std::string>& journal, std::string name, bool answer)
    : mJournal(journal)
    , mName(std::move(name))
    , mAnswer(answer)
  {
  }

  bool handleEvents() override
  {
    mJournal.push_back(mName + ":" + eventTypeName(getInputEvent().getType()));
    mEvents.push_back(getInputEvent());
    return mAnswer;
  }

  bool mAcceptObjects = false;
  int mInitializations = 0;
  std::vector<OvFoundation::OvInputEvent> mEvents;
  std::vector<std::string>& mJournal;
  std::string mName;
  bool mAnswer;

protected:
  bool acceptObject(OvFoundation::OvObject* object) override { return mAcceptObjects && object != nullptr; }
  void initialize() override { ++mInitializations; }
};

inline OvFoundation::OvInputEvent makeInputEvent(OvFoundation::OvInputEvent::OvEventType type, int x = 0, int y = 0,
                                                 int buttons = 0)
{
  OvFoundation::OvInputEvent event;
  event.mType = type;
  event.mX = x;
  event.mY = y;
  event.mButtons = buttons;
  return event;
}

// A touch event with one point per (x, y) pair, identifiers from 0.
inline OvFoundation::OvInputEvent makeTouchEvent(OvFoundation::OvInputEvent::OvEventType type,
                                                 const std::vector<std::pair<int, int>>& points)
{
  OvFoundation::OvInputEvent event = makeInputEvent(type);
  int id = 0;
  for (const auto& point : points)
    event.mTouchPoints.emplace_back(id++, point.first, point.second, 1.0, OvFoundation::OvRect<double>(), 0);
  return event;
}

} // namespace Testing
} // namespace OvApplication
