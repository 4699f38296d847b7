#pragma once

#include "OvFoundationExport.h"

#include <atomic>
#include <cstdint>

namespace OvFoundation {

// Base of every object whose lifetime is shared through owning pointers (OvRCPointer). The
// count lives in the object; the owner that drops the last reference ends the object through
// innerDelete, on its own thread.
class OV_FOUNDATION_API OvReferenceCounted
{
public:
  OvReferenceCounted() { mNbReferences.store(0); }

  // A copy is a new object: the owners of the source do not own it.
  OvReferenceCounted(const OvReferenceCounted&) { mNbReferences.store(0); }

  // The owners of the target stay its owners.
  OvReferenceCounted& operator=(const OvReferenceCounted&) { return *this; }

  virtual ~OvReferenceCounted();

  void addReference() const { mNbReferences.fetch_add(1, std::memory_order_relaxed); }

  // True when this call dropped the last reference: the object no longer exists then.
  bool removeReference() const
  {
    // acq_rel: the thread that ends the object must see every write made by the other owners
    // before they let go of it.
    const uint32_t previous = mNbReferences.fetch_sub(1, std::memory_order_acq_rel);
    if (previous == 1) {
      // The object ends from here on: a reference taken and given back meanwhile (by a
      // listener of the end it announces) must not end it a second time from within.
      mNbReferences.fetch_add(cEnding, std::memory_order_relaxed);
      innerDelete();
      return true;
    }
    if ((previous & ~cEnding) == 0) {
      // Dropping a reference nobody holds: keep the count at 0 rather than wrap it to the
      // maximum, which would keep the object from ever ending through a later owner.
      mNbReferences.fetch_add(1, std::memory_order_relaxed);
    }
    return false;
  }

  uint32_t getNbReferences() const { return mNbReferences.load(std::memory_order_relaxed) & ~cEnding; }

private:
  // Set in the count while the object ends.
  static constexpr uint32_t cEnding = 0x80000000u;

  // Ends the object once its count has fallen to 0; the default deletes it.
  virtual void innerDelete() const;

  mutable std::atomic<uint32_t> mNbReferences;
};

} // namespace OvFoundation
