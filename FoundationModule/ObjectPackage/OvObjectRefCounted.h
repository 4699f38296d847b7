#pragma once

#include "ObjectPackage/OvDestroy.h"
#include "ObjectPackage/OvReferenceCounted.h"

namespace OvFoundation {

// Makes an engine object class reference-counted. T comes first among the bases so that the
// object keeps T's layout and virtual table at its start; the last owner ends the object
// through the policy (by default the object's own destroy()), never by a bare delete.
template <class T, class Policy = OvDestroy<T>> class OvObjectRefCounted : public T, public OvReferenceCounted
{
public:
  OvObjectRefCounted()
    : T()
    , OvReferenceCounted()
  {
  }

  // The copy starts with no owners.
  OvObjectRefCounted(const OvObjectRefCounted& other)
    : T(other)
    , OvReferenceCounted()
  {
  }

  // Assigns the object's value; the owners of the target stay its owners.
  OvObjectRefCounted& operator=(const OvObjectRefCounted& other)
  {
    T::operator=(other);
    return *this;
  }

  virtual ~OvObjectRefCounted() {}

private:
  void innerDelete() const override { Policy()(const_cast<T*>(static_cast<const T*>(this))); }
};

} // namespace OvFoundation
