#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace OvFoundation {

class OvOrderBase;

// An undo history: named steps of orders, undone and redone whole. One step can be open in
// the whole process at a time. Misuse is reported through OvException::create and answered
// with false, changing nothing. Not guarded: all history work happens on one thread.
class OV_FOUNDATION_API OvContextHistory
{
public:
  // One recorded step; owns its orders and destroys them first to last.
  struct OV_FOUNDATION_API OvOrderGroup
  {
    explicit OvOrderGroup(const std::string& name);
    ~OvOrderGroup();
    OvOrderGroup(const OvOrderGroup&) = delete;
    OvOrderGroup& operator=(const OvOrderGroup&) = delete;

    std::vector<std::unique_ptr<OvOrderBase>> mOrders;
    std::string mName;
  };

  // Keeps 100 steps at most.
  OvContextHistory();
  // A copy has the source's maximum and no steps: steps are never shared.
  OvContextHistory(const OvContextHistory& other);
  OvContextHistory& operator=(const OvContextHistory& other);
  // Also when its own step is open: the step and every group are destroyed, and no step is
  // open in the process any more.
  virtual ~OvContextHistory();

  // Opens a step named name; refused while any step is open in the process.
  bool begin(const std::string& name);
  // Closes this history's open step. An empty step records nothing but still drops the
  // steps that could have been redone.
  bool end();
  // Takes back the newest undoable step, every order of it even when one fails; a failure
  // still counts the step as undone. Refused from inside an undo or redo of this history.
  bool undo();
  // Carries out again the oldest redoable step, every order even when one fails. The orders
  // are not recorded again, also while a step is open. Refused from inside an undo or redo of
  // this history.
  bool redo();
  // Destroys every step; refused while this history's step is open.
  bool clear();

  unsigned getAvailableUndoCount() const { return mPosition; }
  unsigned getAvailableRedoCount() const { return static_cast<unsigned>(mGroups.size()) - mPosition; }
  unsigned getMaximumUndoCount() const { return mMaximumUndoCount; }
  // Keeps at most count steps, dropping the extra ones at once: the oldest undoable steps
  // first, then, when steps wait to be redone, the newest of those.
  void setMaximumUndoCount(unsigned count);

  // Newest undoable first.
  void retrieveUndoNames(std::vector<std::string>& names) const;
  // Next redoable first.
  void retrieveRedoNames(std::vector<std::string>& names) const;

protected:
  // position must be below the number of steps; 0 is the oldest.
  const std::string& getGroupName(unsigned position) const;
  static OvContextHistory* getCurrentContext() { return msCurrentContext; }

private:
  friend class OvOrderBase;
  friend class OvOrderHistory;

  virtual void afterBegin(const std::string& /*name*/) {}
  virtual void afterEnd() {}
  virtual void afterRedo() {}
  virtual void afterUndo() {}

  // Takes the order over when a step of this history is open.
  void addOrder(OvOrderBase* order);
  // True when the open step or a recorded step of this history holds the order.
  bool holdsOrder(const OvOrderBase* order) const;
  // Destroys every step, oldest first.
  void destroyGroups();
  // Destroys the group, or, when it is the one being undone or redone, keeps it until that
  // run is over.
  void retireGroup(std::unique_ptr<OvOrderGroup>& group);
  void trim();
  // Undoes or redoes group; its orders may edit this history meanwhile.
  bool runGroup(OvOrderGroup* group, bool redo);

  static bool doGroup(OvOrderGroup* group);
  static bool undoGroup(OvOrderGroup* group);
  // Carries the order out for OvOrderBase::doOrder. Should the group that holds it end
  // meanwhile (the order deletes the history whose step records it, say), the order is kept
  // until it returns and ended then.
  static bool applyHeldOrder(OvOrderBase* order);

  // Oldest first.
  std::deque<std::unique_ptr<OvOrderGroup>> mGroups;
  // Null unless this history's step is open.
  std::unique_ptr<OvOrderGroup> mOpenGroup;
  // Steps that can be undone; those from here on can be redone.
  uint32_t mPosition;
  uint32_t mMaximumUndoCount;
  // An undo or redo that runs: its group, the groups dropped meanwhile (kept until it is over,
  // whatever becomes of the history) and whether the history ended during it. It lives on the
  // stack of runGroup, so the history's own end may not take it along.
  struct OvRun
  {
    OvOrderGroup* mGroup;
    std::vector<std::unique_ptr<OvOrderGroup>> mRetiredGroups;
    bool mHistoryEnded;
  };
  // The run of this history, if any.
  OvRun* mRun = nullptr;
  // Set when the keyed histories let go of this one during such a run: it ends after it.
  bool mEndAfterRun = false;

  // The history whose step is open, if any.
  static OvContextHistory* msCurrentContext;
};

} // namespace OvFoundation
