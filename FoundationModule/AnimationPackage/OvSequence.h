#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvAssert.h"

#include <cstdint>
#include <vector>

namespace OvFoundation {

class OvController;
class OvStream;
class OvType;

// A group of controllers played together over one duration. Each update maps the global
// time of a time source to one local time, by the play mode, the direction and the pause
// state, and hands it to every controller in list order. The sequence owns its
// controllers.
//
// The duration is at least the end of the time range of every controller inserted; it
// never shrinks by itself. Nothing is locked: a sequence is played on the thread of the
// main task loop.
class OV_FOUNDATION_API OvSequence : public OvObject
{
public:
  // Stored as 32 bits; streamed by the names of gSequenceModeNames. eNbModes is never a
  // valid mode.
  enum OvMode : int32_t
  {
    eSingle = 0,
    ePingPong = 1,
    eLoop = 2,
    eNbModes = 3
  };

  // Enabled, not paused, not reversed, no controllers, never updated. A duration that
  // setDuration refuses is reported, and the sequence has none (0).
  explicit OvSequence(OvMode mode = eSingle, float duration = 0.0f);
  // Destroys the controllers.
  ~OvSequence() override;

  // Same mode, duration, direction and flags, and a clone of every controller; the copy
  // starts its time line at its first update.
  OvSequence* clone() const;

  // Null for an object of another class.
  static OvSequence* cast(OvObject* object);

  // ---- Controllers. The index given to get, edit and set must be below the count (asserted).
  unsigned getNbControllers() const { return static_cast<unsigned>(mControllers.size()); }
  const OvController* getController(unsigned index) const
  {
    OV_ASSERT(index < mControllers.size(), "OvSequence::getController: the index must be below the count");
    return mControllers[index].get();
  }
  OvController* editController(unsigned index)
  {
    OV_ASSERT(index < mControllers.size(), "OvSequence::editController: the index must be below the count");
    return mControllers[index].get();
  }
  // A controller belongs to one sequence, in one entry: the sequence ends it. Whether
  // setController(controller, index) takes it (insertController: index ~0u): true for null
  // and for a controller of no sequence, and for the controller this sequence holds at
  // `index` itself.
  bool canTake(const OvController* controller, unsigned index) const;
  // The replaced controller is neither destroyed nor returned, and belongs to no sequence
  // any more; the duration stays. A controller that the sequence cannot take is reported
  // and changes nothing.
  void setController(OvController* controller, unsigned index);
  // Takes ownership; before `index`, or appended when `index` is at or past the end (~0u
  // appends). Null is ignored, and a controller that the sequence cannot take is reported
  // and changes nothing. Widens the duration to the end of the controller's range.
  void insertController(OvController* controller, unsigned index);
  // Entry k goes to index + k; null entries are skipped but still counted.
  void insertControllers(const std::vector<OvController*>& controllers, unsigned index);
  // Null for an index past the end. Otherwise the controller leaves the list and is either
  // destroyed (null is returned) or handed back to the caller, who then owns it.
  OvController* removeController(unsigned index, bool destroy);
  // Destroys every controller, the last first.
  void removeAllControllers();
  // The first occurrence; ~0u when absent.
  unsigned getControllerIndex(const OvController* controller) const;
  // Replaces the controllers of the transform attributes ("Orientation", "Position",
  // "Scale", "ScaleOrientation") by their cloneReal(); the duration is not recomputed. A
  // controller of the sequence that animates a replaced one is aimed at its replacement.
  void toRealControllers();

  // ---- Mode, duration, direction.
  OvMode getMode() const { return mMode; }
  void setMode(OvMode mode) { mMode = mode; }
  void setSingle() { mMode = eSingle; }
  void setPingpong() { mMode = ePingPong; }
  void setLoop() { mMode = eLoop; }
  bool isSingle() const { return mMode == eSingle; }
  bool isPingpong() const { return mMode == ePingPong; }
  bool isLoop() const { return mMode == eLoop; }
  // In the unit of the time source.
  float getDuration() const { return mDuration; }
  // Replaces the value, also with a smaller one. A duration below 0 or without a number has
  // no time line to play: it is reported and changes nothing.
  void setDuration(float duration);
  void setReverse(bool reverse) { mIsReverse = reverse; }
  bool isReverse() const { return mIsReverse; }

  // ---- Playing.
  // Paused: resumes where it stood (a stopped sequence stays stopped). Stopped: restarts
  // from local time 0 at the next update. Running: nothing.
  void start();
  // Keeps the pause flag and the times.
  void stop();
  // Freezes the local time; also marks a stopped sequence.
  void pause();
  bool isEnabled() const { return mIsEnabled; }
  bool isPaused() const { return mIsPaused; }
  // Advances to the global time `time`. A sequence ends (disables itself) on the first
  // update whose local time is past the duration, with its controllers left at the end; a
  // reversed one on the first update whose local time is below 0, with its controllers left
  // at 0. A time that is no number changes nothing.
  void update(double time);
  // The local time that `time` maps to now; 0 before the first update, and after a restart
  // until the update that starts the time line again.
  float getControllerTime(double time) const;

  OV_CLASS_REGISTRATION(OvSequence)

protected:
  OvStream& write(OvStream& stream) const override;
  OvStream& read(OvStream& stream) override;

private:
  // Sharing the owned controllers is never wanted: clone() copies a sequence.
  OvSequence(const OvSequence&) = delete;
  OvSequence& operator=(const OvSequence&) = delete;

  // A controller taken follows the sequence that holds it (mHolder), and the sequence
  // follows its end: one ended by anyone else leaves the list instead of being ended again.
  void take(OvController* controller);
  void letGo(OvController* controller);
  void controllerModified(const OvObject* object, OvObjectModificationType type, const std::string& name,
                          unsigned index);
  // Reports why `canTake` refused the controller to the named operation; false.
  bool reportRefused(const OvController* controller, const char* operation) const;
  float computeControllersTime(double time) const;
  // False when one of the controllers ended this sequence in its update.
  bool updateControllers(float time);

  static OvObject* factory();
  static OvSequence* internalCreate(OvMode mode, float duration);

  bool mIsEnabled : 1;
  bool mIsPaused : 1;
  std::vector<OvDestroyingPointer<OvController>> mControllers;
  OvMode mMode;
  bool mIsReverse;
  float mDuration;
  // Global times; cNoTime for "never updated" and "not started". A clock may give negative
  // times, so no time of the clock can stand for them.
  double mLastUpdateTime;
  double mStartTime;
};

// "Single", "PingPong", "Loop", indexed by OvSequence::OvMode.
OV_FOUNDATION_API extern const char* gSequenceModeNames[OvSequence::eNbModes];

} // namespace OvFoundation
