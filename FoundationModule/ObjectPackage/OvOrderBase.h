#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

class OvContextHistory;

// One undoable change: it knows how to carry itself out and how to take itself back. Once
// recorded into a step of a history, the history owns it.
class OV_FOUNDATION_API OvOrderBase
{
public:
  OvOrderBase();
  OvOrderBase(const OvOrderBase& other);
  OvOrderBase& operator=(const OvOrderBase& other);
  virtual ~OvOrderBase();

  // Records the order into the step open in the process, if any (the history then owns it),
  // then carries it out. Without an open step the caller keeps the order; an order that the
  // history of the open step holds already is carried out again, not recorded twice.
  bool doOrder();
  bool undoOrder();

  // The history into whose step the order was recorded; null until then.
  OvContextHistory* getHistory() const { return mHistory; }

protected:
  virtual bool applyOrder() = 0;
  virtual bool revertOrder() = 0;

private:
  friend class OvContextHistory;

  OvContextHistory* mHistory;
};

} // namespace OvFoundation
