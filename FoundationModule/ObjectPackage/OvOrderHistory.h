#pragma once

#include "ObjectPackage/OvContextHistory.h"
#include "OvFoundationExport.h"

#include <map>

namespace OvFoundation {

// The process-wide history, which also keeps one further history per context key (any
// pointer, such as a document), so that separate contexts have separate undo stacks.
class OV_FOUNDATION_API OvOrderHistory : public OvContextHistory
{
public:
  // Made on the first call, destroyed at process exit.
  static OvOrderHistory& edit();

  ~OvOrderHistory() override;

  // The history of key, made on first use with the defaults (a maximum of 100).
  OvContextHistory& operator[](const void* key);
  unsigned getNbHistories() const { return static_cast<unsigned>(mHistories.size()); }
  // In ascending key order; index must be below getNbHistories().
  const OvContextHistory& getHistory(unsigned index) const;
  OvContextHistory& editHistory(unsigned index);
  // A key without a history changes nothing. Asked from an order of that history's own undo
  // or redo, the history ends once that step has run.
  void erase(const void* key);
  // The instance's own history is kept; as erase for each keyed one.
  void destroyAllHistories();

  // Sets the maximum of the instance's own history, then of every keyed one; later keyed
  // histories still start with 100.
  static void setMaximumUndoCount(unsigned count);

protected:
  OvOrderHistory();

private:
  OvOrderHistory(const OvOrderHistory&) = delete;
  OvOrderHistory& operator=(const OvOrderHistory&) = delete;

  // Destroys a history let go of; one that an order of its own is undoing or redoing ends
  // once that run is over.
  static void endHistory(OvContextHistory* history);

  // Owned.
  std::map<const void*, OvContextHistory*> mHistories;
};

} // namespace OvFoundation
