#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

// Work that a thread runs. Owners keep their runnables as their concrete class, never
// delete one through this base, so the destructor is protected and not virtual.
class OV_FOUNDATION_API OvRunnable
{
public:
  virtual void run() = 0;

protected:
  OvRunnable() = default;
  OvRunnable(const OvRunnable&) = default;
  OvRunnable& operator=(const OvRunnable&) = default;
  ~OvRunnable() = default;
};

} // namespace OvFoundation
