#pragma once

#include "SystemPackage/OvResourceObjectManager.h"

namespace OvFoundation {

// A counted hold on a resource object: while one exists, the object and its buffer stay
// alive even after the object was destroyed. Accessors may be copied and released on any
// thread.
class OV_FOUNDATION_API OvResourceObjectAccessor
{
public:
  explicit OvResourceObjectAccessor(OvResourceObjectManager::OvResourceCount& count);
  OvResourceObjectAccessor(const OvResourceObjectAccessor& other);
  OvResourceObjectAccessor& operator=(const OvResourceObjectAccessor& other);
  ~OvResourceObjectAccessor();

  // True when the accessor refers to no object.
  bool operator!() const;
  OvResourceObject* operator->() const;

private:
  void incrementCount();
  void decrementCount();

  OvResourceObjectManager::OvResourceCount* mCount;
};

} // namespace OvFoundation
