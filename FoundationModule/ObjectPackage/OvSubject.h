#pragma once

#include "OvFoundationExport.h"

#include <cstddef>
#include <vector>

namespace OvFoundation {

class OvObserver;

// A light notification source: a list of observers, each sent an integer code with an
// untyped pointer. Besides its own codes the subject sends the reserved codes below. The
// pointer is never read, kept or released here. Owns nothing; used on one thread.
class OV_FOUNDATION_API OvSubject
{
public:
  // Sent to one observer just after it was attached, with its subject already set.
  static const int cAttached = -1;
  // Sent to one observer about to be detached, its subject still set.
  static const int cDetached = -2;
  // Sent to every observer as the subject ends.
  static const int cFinalized = -3;

  OvSubject();
  // A copy starts with no observers: an observer is listed by one subject only.
  OvSubject(const OvSubject& other);
  OvSubject& operator=(const OvSubject& other);
  // Detaches every observer, so that none is left pointing at this subject.
  virtual ~OvSubject();

  // Calls every observer whose updates are enabled, from the last attached to the first.
  // An observer may detach itself from within its update, or end the subject: the walk then
  // stops there.
  void notify(int code, void* data) const;

  unsigned getNbObservers() const { return static_cast<unsigned>(mObservers.size()); }
  bool isNotifyEnabled() const { return mNotifyEnabled; }
  // While disabled no observer hears anything, the reserved codes included; attaching and
  // detaching still work.
  void setNotifyEnabled(bool enabled) { mNotifyEnabled = enabled; }

protected:
  // Sends cFinalized to every observer, then detaches them all (each hears cDetached), last
  // first; an observer asked meanwhile to join this subject stays detached. A derived subject
  // may call it from its own destructor.
  void finalize();

private:
  friend class OvObserver;

  void addObserver(OvObserver* observer);
  void removeObserver(unsigned position);

  // The observer at position i has number i.
  std::vector<OvObserver*> mObservers;
  bool mNotifyEnabled;
  // While notify walks, or cDetached is sent: a flag of that call's, cleared when the subject
  // ends meanwhile.
  mutable bool* mNotifyAlive = nullptr;
  // While finalize runs: the subject takes no observer, so that one rejoining from within a
  // notice of the end cannot keep it from ending.
  bool mEnding = false;
};

} // namespace OvFoundation
