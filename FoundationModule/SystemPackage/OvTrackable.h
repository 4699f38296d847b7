#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvTracker.h"

namespace OvFoundation {

// A mix-in that gives a class one progress tracker, owned and held by value.
class OV_FOUNDATION_API OvTrackable
{
public:
  OvTrackable(const OvTrackable& other);
  OvTrackable& operator=(const OvTrackable& other);

  const OvTracker& getTracker() const { return mTracker; }
  OvTracker& editTracker() { return mTracker; }

protected:
  OvTrackable();
  virtual ~OvTrackable();

private:
  OvTracker mTracker;
};

} // namespace OvFoundation
