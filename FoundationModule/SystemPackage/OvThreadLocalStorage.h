#pragma once

#include "OvFoundationExport.h"
#include "PlatformLayer/OvPlatformThread.h"

namespace OvFoundation {

// One slot of per-thread storage: every thread sees its own pointer, null until it sets one.
// The slot never owns what it points to.
class OV_FOUNDATION_API OvThreadLocalStorage
{
public:
  // When the system has no slot left, the failure is reported with the system's message
  // and the object is usable for destruction only (get() answers null, set() does nothing).
  OvThreadLocalStorage();
  ~OvThreadLocalStorage();

  void* get() const;
  void set(void* value);

private:
  OvThreadLocalStorage(const OvThreadLocalStorage&) = delete;
  OvThreadLocalStorage& operator=(const OvThreadLocalStorage&) = delete;

  Platform::OvThreadLocalIndex mIndex;
};

} // namespace OvFoundation
