/*
 * Lets one observer follow several subjects by giving each position its own OvSubObserver, which
 * forwards updates together with the subject they came from. Changing a subject can run an update
 * that deletes the whole observer, so such changes go through moveSubObserver, which reports
 * whether the observer survived.
 */
#include "ObjectPackage/OvMultiObserver.h"

#include "ObjectPackage/OvSubject.h"

#include <cstddef>

namespace OvFoundation {

OvMultiObserver::OvSubObserver::OvSubObserver()
  : mParent(nullptr)
{
}

OvMultiObserver::OvSubObserver::~OvSubObserver() {}

void OvMultiObserver::OvSubObserver::update(int code, void* data)
{
  if (mParent != nullptr && mParent->mUpdateEnabled)
    mParent->update(getSubject(), code, data);
}

void OvMultiObserver::OvSubObserver::operator=(const OvSubObserver& other)
{
  mParent = other.mParent;
  setSubject(other.getSubject());
}

OvMultiObserver::OvMultiObserver()
  : mUpdateEnabled(true)
{
}

// Only the enabled flag is copied; the copy starts without subjects, and assignment keeps those
// the target already has.
OvMultiObserver::OvMultiObserver(const OvMultiObserver& other)
  : mUpdateEnabled(other.mUpdateEnabled)
{
}

OvMultiObserver& OvMultiObserver::operator=(const OvMultiObserver& other)
{
  mUpdateEnabled = other.mUpdateEnabled;
  return *this;
}

OvMultiObserver::~OvMultiObserver()
{
  // Tells a moveSubObserver still running on this object to touch no more members.
  if (mEnded != nullptr)
    *mEnded = true;
  for (OvSubObserver* subObserver : mSubObservers)
    delete subObserver;
  mSubObservers.clear();
}

void OvMultiObserver::setSubject(OvSubject* subject, unsigned position)
{
  // Any position past the end appends: with two sub-observers, position 7 becomes 2.
  if (position >= mSubObservers.size()) {
    position = static_cast<unsigned>(mSubObservers.size());
    mSubObservers.push_back(new OvSubObserver());
    for (OvSubObserver* subObserver : mSubObservers)
      subObserver->setParent(this);
  }
  moveSubObserver(mSubObservers[position], subject);
}

// Returns false when the observer was deleted during the change; the caller must then return at
// once.
bool OvMultiObserver::moveSubObserver(OvSubObserver* subObserver, OvSubject* subject)
{
  // The flag lives on the stack, so it can still be read after this object is gone.
  bool ended = false;
  bool* const outer = mEnded;
  mEnded = &ended;
  subObserver->setSubject(subject);
  // Nested calls pass the news outward, as the destructor sets only the innermost flag.
  if (ended) {
    if (outer != nullptr)
      *outer = true;
    return false;
  }
  mEnded = outer;
  return true;
}

// Removes only the first sub-observer that has this subject.
void OvMultiObserver::removeSubject(OvSubject* subject)
{
  for (size_t i = 0; i < mSubObservers.size(); ++i) {
    if (mSubObservers[i]->getSubject() != subject)
      continue;
    OvSubObserver* subObserver = mSubObservers[i];
    if (!moveSubObserver(subObserver, nullptr))
      return;
    // The update may have changed the positions: remove this sub-observer wherever it is.
    for (size_t j = 0; j < mSubObservers.size(); ++j) {
      if (mSubObservers[j] == subObserver) {
        mSubObservers.erase(mSubObservers.begin() + j);
        delete subObserver;
        break;
      }
    }
    return;
  }
}

void OvMultiObserver::removeAllSubjects(bool detachFirst)
{
  if (detachFirst) {
    // Only the positions there when asked are detached: one that an update adds meanwhile
    // leaves silently with the others, so that an update adding a position each time cannot
    // keep the walk going.
    const size_t count = mSubObservers.size();
    for (size_t i = 0; i < count && i < mSubObservers.size(); ++i)
      if (!moveSubObserver(mSubObservers[i], nullptr))
        return;
  }
  std::vector<OvSubObserver*> subObservers;
  // Emptying the member list first means the sub-observers are no longer reachable through it
  // while they are deleted.
  subObservers.swap(mSubObservers);
  for (OvSubObserver* subObserver : subObservers)
    delete subObserver;
}

OvSubject* OvMultiObserver::getSubject(int position) const
{
  // The position is not checked and must be below the number of sub-observers.
  return mSubObservers[static_cast<size_t>(position)]->getSubject();
}

} // namespace OvFoundation
