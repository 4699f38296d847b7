#pragma once

#include "ObjectPackage/OvObserver.h"
#include "OvFoundationExport.h"

#include <cstddef>
#include <vector>

namespace OvFoundation {

class OvSubject;

// Watches several subjects at numbered positions and learns which subject spoke. Owns one
// sub-observer per position; a position may be empty (no subject).
class OV_FOUNDATION_API OvMultiObserver
{
public:
  // The observer of one position: forwards what it hears to its parent, with its subject.
  class OV_FOUNDATION_API OvSubObserver : public OvObserver
  {
  public:
    OvSubObserver();
    ~OvSubObserver() override;

    void update(int code, void* data) override;

    OvMultiObserver* getParent() const { return mParent; }
    void setParent(OvMultiObserver* parent) { mParent = parent; }

    // Takes the source's parent, then observes the source's subject.
    void operator=(const OvSubObserver& other);

  private:
    // The owner; not owned.
    OvMultiObserver* mParent;
  };

  OvMultiObserver();
  // A copy starts with no positions.
  OvMultiObserver(const OvMultiObserver& other);
  // Keeps this multi-observer's own positions; copies the update flag.
  OvMultiObserver& operator=(const OvMultiObserver& other);
  // Destroys the sub-observers, which leave their subjects without hearing cDetached.
  virtual ~OvMultiObserver();

  // Positions past the last are not left empty: they are replaced by a new last position.
  virtual void removeSubject(OvSubject* subject);
  virtual void setSubject(OvSubject* subject, unsigned position);
  // With detachFirst, each position there when asked is detached with its notice first; then
  // every position goes, silently.
  virtual void removeAllSubjects(bool detachFirst);
  virtual void update(OvSubject* subject, int code, void* data) = 0;

  void addSubject(OvSubject* subject) { setSubject(subject, static_cast<unsigned>(getNbSubjects())); }

  int getNbSubjects() const { return static_cast<int>(mSubObservers.size()); }
  // position must be below getNbSubjects(); null for an empty position.
  OvSubject* getSubject(int position) const;

  bool isUpdateEnabled() const { return mUpdateEnabled; }
  // While disabled the sub-observers still hear their subjects but forward nothing.
  void setUpdateEnabled(bool enabled) { mUpdateEnabled = enabled; }

private:
  // Moves the sub-observer to subject; false when this multi-observer ended meanwhile (from
  // within the update for the subject left or joined), after which nothing of it may be used.
  bool moveSubObserver(OvSubObserver* subObserver, OvSubject* subject);

  std::vector<OvSubObserver*> mSubObservers;
  bool mUpdateEnabled;
  // While a sub-observer changes subject, the flag the destruction sets.
  bool* mEnded = nullptr;
};

} // namespace OvFoundation
