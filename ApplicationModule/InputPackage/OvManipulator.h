#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "InputPackage/OvGestures.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "OvApplicationExport.h"

#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvInputEvent.h"
#include "ObjectPackage/OvObject.h"

namespace OvGraphics {
class OvGraphicsView;
class OvGraphicsViewMultiPass;
} // namespace OvGraphics

namespace OvApplication {

// The base of every manipulator: it turns a stream of input events into changes of one
// engine object. It keeps the current and the previous event, the manipulated object and
// the view it works in (neither owned; a destroyed view reads null), and one gesture of each
// kind. GUI thread only.
class OV_APPLICATION_API OvManipulator : public OvFoundation::OvObject
{
  friend class OvGestureRecognizer;

public:
  // A base manipulator, which accepts no object. Ended by destroy().
  static OvManipulator* create();
  // Null for a null object or an object of another class.
  static OvManipulator* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvManipulator*>(object); }

  bool getIsEnabled() const { return mEnabled; }
  void setIsEnabled(bool enabled) { mEnabled = enabled; }

  OvFoundation::OvObject* getObject() const { return mObject; }
  // An object acceptObject refuses is reported as a warning and leaves the stored one.
  void setObject(OvFoundation::OvObject* object);

  OvGraphics::OvGraphicsView* getView() const { return mViewGuard ? mView : nullptr; }
  // Clears the multi-pass view.
  void setView(OvGraphics::OvGraphicsView* view);
  const OvGraphics::OvGraphicsViewMultiPass* getViewMultiPass() const
  {
    return mViewMultiPassGuard ? mViewMultiPass : nullptr;
  }
  OvGraphics::OvGraphicsViewMultiPass* editViewMultiPass() { return mViewMultiPassGuard ? mViewMultiPass : nullptr; }
  // Clears the single-pass view.
  virtual void setViewMultiPass(OvGraphics::OvGraphicsViewMultiPass* view);

  const OvFoundation::OvInputEvent& getInputEvent() const { return mInputEvent; }
  const OvFoundation::OvInputEvent& getPreviousInputEvent() const { return mPreviousInputEvent; }

  OvPanGesture& editPanGesture() { return mPanGesture; }
  OvPinchGesture& editPinchGesture() { return mPinchGesture; }
  OvTapGesture& editTapGesture() { return mTapGesture; }
  OvTiltGesture& editTiltGesture() { return mTiltGesture; }

  // Whether the manipulator used the event: false when disabled or when acceptEvent refuses
  // it (the stored events stay then); else the event is stored and handled.
  bool setInputEvent(const OvFoundation::OvInputEvent& event);
  bool setInputEvent(const OvFoundation::OvInputEvent& event, const OvFoundation::OvVec3<double>& point);

  // Forgets the stored events, except touch events: a touch sequence survives.
  virtual void reset();
  virtual bool handleEvents(const OvFoundation::OvVec3<double>& point);
  // The base uses nothing.
  virtual bool handleEvents();

  OV_CLASS_REGISTRATION(OvManipulator)

protected:
  OvManipulator();
  OvManipulator(const OvManipulator& other);
  ~OvManipulator() override;

  // The base accepts no object.
  virtual bool acceptObject(OvFoundation::OvObject* object);
  // The base refuses only events no producer converted (EventQtNotManaged).
  virtual bool acceptEvent(const OvFoundation::OvInputEvent& event);
  // Called after an accepted setObject.
  virtual void initialize();

  void flushEventStack() { reset(); }
  // Forgets the object without asking acceptObject or running initialize: for a subclass
  // told that its object is being destroyed.
  void releaseObject() { mObject = nullptr; }
  // The stored events, for a subclass that moves a touch event to its gesture's point.
  OvFoundation::OvInputEvent& editInputEvent() { return mInputEvent; }
  OvFoundation::OvInputEvent& editPreviousInputEvent() { return mPreviousInputEvent; }
  // Marks the events after a touch begin (buttons -1, then 31), then shifts the history.
  void pushEvent(const OvFoundation::OvInputEvent& event);

private:
  OvManipulator& operator=(const OvManipulator&) = delete;

  OvFoundation::OvInputEvent mInputEvent;
  OvFoundation::OvInputEvent mPreviousInputEvent;
  OvFoundation::OvObject* mObject;
  OvGraphics::OvGraphicsView* mView;
  OvGraphics::OvGraphicsViewMultiPass* mViewMultiPass;
  // Null once the view they guard is destroyed: the two pointers above are read through them.
  OvFoundation::OvGuardedObject mViewGuard;
  OvFoundation::OvGuardedObject mViewMultiPassGuard;
  bool mEnabled;
  OvPanGesture mPanGesture;
  OvPinchGesture mPinchGesture;
  OvTapGesture mTapGesture;
  OvTiltGesture mTiltGesture;
};

} // namespace OvApplication
