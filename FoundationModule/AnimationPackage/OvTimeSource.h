#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

// A clock that sequences follow: the scene library's scene updater is one, so that the
// sequences of a scene stand still while it is paused. The animation manager asks each
// source once per tick and never deletes one, hence no deletion through this interface.
class OV_FOUNDATION_API OvTimeSource
{
public:
  OvTimeSource() {}
  OvTimeSource(const OvTimeSource&) {}
  OvTimeSource& operator=(const OvTimeSource&) { return *this; }

  // In the unit of the sequences' durations (seconds for the scene updater).
  virtual double getTime() const = 0;

protected:
  ~OvTimeSource() {}
};

} // namespace OvFoundation
