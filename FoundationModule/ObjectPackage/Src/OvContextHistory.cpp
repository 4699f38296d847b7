#include "ObjectPackage/OvContextHistory.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvOrderBase.h"

#include <algorithm>

namespace OvFoundation {

OvContextHistory* OvContextHistory::msCurrentContext = nullptr;

namespace {
const uint32_t cDefaultMaximumUndoCount = 100;

// The orders that doOrder carries out on this thread, innermost first; one whose group ended
// meanwhile is marked left to that call.
struct OvApplying
{
  OvOrderBase* mOrder;
  bool mLeft;
  OvApplying* mOuter;
};
thread_local OvApplying* tApplying = nullptr;

// True, and the order is left to the call carrying it out, when one is.
bool leaveToItsCall(const OvOrderBase* order)
{
  for (OvApplying* applying = tApplying; applying != nullptr; applying = applying->mOuter)
    if (applying->mOrder == order && !applying->mLeft) {
      applying->mLeft = true;
      return true;
    }
  return false;
}
} // namespace

OvContextHistory::OvOrderGroup::OvOrderGroup(const std::string& name)
  : mName(name)
{
}

OvContextHistory::OvOrderGroup::~OvOrderGroup()
{
  for (std::unique_ptr<OvOrderBase>& order : mOrders) {
    if (order != nullptr && leaveToItsCall(order.get()))
      order.release();
    else
      order.reset();
  }
}

bool OvContextHistory::applyHeldOrder(OvOrderBase* order)
{
  OvApplying applying{order, false, tApplying};
  tApplying = &applying;
  const bool done = order->applyOrder();
  tApplying = applying.mOuter;
  if (applying.mLeft)
    delete order;
  return done;
}

OvContextHistory::OvContextHistory()
  : mPosition(0)
  , mMaximumUndoCount(cDefaultMaximumUndoCount)
{
}

OvContextHistory::OvContextHistory(const OvContextHistory& other)
  : mPosition(0)
  , mMaximumUndoCount(other.mMaximumUndoCount)
{
}

OvContextHistory& OvContextHistory::operator=(const OvContextHistory& other)
{
  mMaximumUndoCount = other.mMaximumUndoCount;
  trim();
  return *this;
}

OvContextHistory::~OvContextHistory()
{
  if (msCurrentContext == this)
    msCurrentContext = nullptr;
  clear();
  mOpenGroup.reset();
  destroyGroups();
  // Ended by an order of the step it undoes or redoes: the step goes on with its group, kept by
  // the run, and touches nothing of this history after.
  if (mRun != nullptr)
    mRun->mHistoryEnded = true;
}

void OvContextHistory::destroyGroups()
{
  for (std::unique_ptr<OvOrderGroup>& group : mGroups)
    retireGroup(group);
  mGroups.clear();
}

void OvContextHistory::retireGroup(std::unique_ptr<OvOrderGroup>& group)
{
  if (group != nullptr && mRun != nullptr && group.get() == mRun->mGroup)
    mRun->mRetiredGroups.push_back(std::move(group));
  group.reset();
}

bool OvContextHistory::begin(const std::string& name)
{
  if (msCurrentContext != nullptr || mOpenGroup != nullptr) {
    OvException::create("OvContextHistory<T>::begin() : Nested begin() are not allowed.");
    return false;
  }
  mOpenGroup = std::make_unique<OvOrderGroup>(name);
  msCurrentContext = this;
  return true;
}

bool OvContextHistory::end()
{
  if (msCurrentContext != this || mOpenGroup == nullptr) {
    OvException::create("OvOrderHistory::end() : end() without a begin()");
    return false;
  }
  while (mGroups.size() > mPosition) {
    retireGroup(mGroups.back());
    mGroups.pop_back();
  }
  if (mOpenGroup->mOrders.empty()) {
    mOpenGroup.reset();
  } else {
    mGroups.push_back(std::move(mOpenGroup));
    ++mPosition;
    trim();
  }
  msCurrentContext = nullptr;
  return true;
}

bool OvContextHistory::undo()
{
  if (mRun != nullptr) {
    OvException::create("OvOrderHistory::undo() Can't perform an undo while an undo or redo of the same history runs.");
    return false;
  }
  if (mPosition == 0) {
    OvException::create("OvOrderHistory::undo() Can't perform an undo because there is no action that can be "
                        "undone before the last issued action.");
    return false;
  }
  --mPosition;
  return runGroup(mGroups[mPosition].get(), false);
}

bool OvContextHistory::redo()
{
  if (mRun != nullptr) {
    OvException::create("OvOrderHistory::redo() Can't perform a redo while an undo or redo of the same history runs.");
    return false;
  }
  if (mPosition >= mGroups.size()) {
    OvException::create("OvOrderHistory::redo() Can't perform an redo because there is no action that can be redone.");
    return false;
  }
  // Counted as redone before its orders run, so that what they do to the history stays.
  OvOrderGroup* group = mGroups[mPosition].get();
  ++mPosition;
  return runGroup(group, true);
}

bool OvContextHistory::runGroup(OvOrderGroup* group, bool redo)
{
  OvRun run{group, {}, false};
  mRun = &run;
  const bool done = redo ? doGroup(group) : undoGroup(group);
  // Deleted meanwhile: the run's groups end with it, and this history is gone.
  if (run.mHistoryEnded)
    return done;
  mRun = nullptr;
  const bool endAfterRun = mEndAfterRun;
  run.mRetiredGroups.clear();
  // Nothing of this history is used after: undo and redo return at once.
  if (endAfterRun)
    delete this;
  return done;
}

bool OvContextHistory::clear()
{
  if (mOpenGroup != nullptr) {
    OvException::create("OvOrderHistory::clean() clean() within a begin/end is not allowed.");
    return false;
  }
  destroyGroups();
  mPosition = 0;
  return true;
}

void OvContextHistory::setMaximumUndoCount(unsigned count)
{
  mMaximumUndoCount = count;
  trim();
}

void OvContextHistory::retrieveUndoNames(std::vector<std::string>& names) const
{
  names.clear();
  for (uint32_t i = mPosition; i > 0; --i)
    names.push_back(mGroups[i - 1]->mName);
}

void OvContextHistory::retrieveRedoNames(std::vector<std::string>& names) const
{
  names.clear();
  for (size_t i = mPosition; i < mGroups.size(); ++i)
    names.push_back(mGroups[i]->mName);
}

const std::string& OvContextHistory::getGroupName(unsigned position) const
{
  return mGroups[position]->mName;
}

void OvContextHistory::addOrder(OvOrderBase* order)
{
  if (mOpenGroup != nullptr)
    mOpenGroup->mOrders.emplace_back(order);
}

bool OvContextHistory::holdsOrder(const OvOrderBase* order) const
{
  const auto holds = [order](const OvOrderGroup& group) {
    for (const std::unique_ptr<OvOrderBase>& held : group.mOrders)
      if (held.get() == order)
        return true;
    return false;
  };
  if (mOpenGroup != nullptr && holds(*mOpenGroup))
    return true;
  for (const std::unique_ptr<OvOrderGroup>& group : mGroups)
    if (holds(*group))
      return true;
  return false;
}

void OvContextHistory::trim()
{
  if (mGroups.size() <= mMaximumUndoCount)
    return;
  // The oldest undoable steps go first. When more must go, the newest redoable ones follow:
  // dropping the oldest redoable step instead would leave the next ones to be redone on a
  // state that lacks it.
  const size_t excess = mGroups.size() - mMaximumUndoCount;
  const size_t undoable = std::min<size_t>(excess, mPosition);
  for (size_t i = 0; i < undoable; ++i) {
    retireGroup(mGroups.front());
    mGroups.pop_front();
  }
  mPosition -= static_cast<uint32_t>(undoable);
  for (size_t i = undoable; i < excess; ++i) {
    retireGroup(mGroups.back());
    mGroups.pop_back();
  }
}

// The orders run straight, not through doOrder, so that a redo never records them into a
// step open meanwhile (which would give them two owners).
bool OvContextHistory::doGroup(OvOrderGroup* group)
{
  bool done = true;
  for (const std::unique_ptr<OvOrderBase>& order : group->mOrders)
    done = order->applyOrder() && done;
  return done;
}

// Recording order, first to last, not reversed.
bool OvContextHistory::undoGroup(OvOrderGroup* group)
{
  bool done = true;
  for (const std::unique_ptr<OvOrderBase>& order : group->mOrders)
    done = order->undoOrder() && done;
  return done;
}

} // namespace OvFoundation
