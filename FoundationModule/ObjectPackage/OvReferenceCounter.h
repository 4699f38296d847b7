#pragma once

#include "ObjectPackage/OvReferenceCounted.h"

namespace OvFoundation {

template <class T, class Policy> class OvRCIPointer;

// The count block of OvRCIPointer, allocated apart from the object for classes that carry no
// count of their own. The block ends by the default delete; its destructor then ends the
// object through the policy.
template <class T, class Policy> class OvReferenceCounter : public OvReferenceCounted
{
public:
  explicit OvReferenceCounter(T* pointer = nullptr)
    : mPointer(pointer)
  {
  }

  ~OvReferenceCounter() override
  {
    if (mPointer)
      Policy()(mPointer);
    mPointer = nullptr;
  }

private:
  OvReferenceCounter(const OvReferenceCounter&) = delete;
  OvReferenceCounter& operator=(const OvReferenceCounter&) = delete;

  friend class OvRCIPointer<T, Policy>;

  T* mPointer;
};

} // namespace OvFoundation
