#pragma once

#include "OvFoundationExport.h"

#include <cstdint>

namespace OvFoundation {

class OvSubject;

// Watches one subject. It is either detached (no subject) or listed by exactly one subject,
// at the position its number gives. Owns nothing.
class OV_FOUNDATION_API OvObserver
{
public:
  OvObserver();
  // A copy starts detached, with the source's update flag.
  OvObserver(const OvObserver& other);
  // Keeps this observer's own attachment; copies the update flag.
  OvObserver& operator=(const OvObserver& other);
  // Leaves its subject without hearing cDetached.
  virtual ~OvObserver();

  // Leaves the old subject (which may send cDetached while it is still the subject), then
  // joins the new one, if any (which may send cAttached). The same subject changes nothing.
  // Asked again from within that cDetached, it joins the subject asked last; ended from within
  // it, it joins nothing.
  virtual void setSubject(OvSubject* subject);
  virtual void update(int code, void* data) = 0;

  OvSubject* getSubject() const { return mSubject; }
  bool isUpdateEnabled() const { return mUpdateEnabled; }
  void setUpdateEnabled(bool enabled) { mUpdateEnabled = enabled; }

private:
  friend class OvSubject;

  void setNumber(int number) { mNumber = number; }

  OvSubject* mSubject;
  // Position in the subject's list.
  int32_t mNumber;
  bool mUpdateEnabled;
  // Set while the old subject sends cDetached; mNextSubject is then the one to join after.
  bool mLeaving;
  OvSubject* mNextSubject;
  // While a reserved code is sent to it, the flag its destruction sets: an observer may end
  // from within its own cDetached.
  bool* mEnded = nullptr;
};

} // namespace OvFoundation
