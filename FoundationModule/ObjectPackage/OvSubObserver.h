#pragma once

#include "ObjectPackage/OvObserver.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

class OvFinalObserver;

// An observer that forwards every update to a final observer, naming itself; without one it
// swallows them. The final observer is not owned.
class OV_FOUNDATION_API OvSubObserver : public OvObserver
{
public:
  explicit OvSubObserver(OvFinalObserver* finalObserver = nullptr);

  void update(int code, void* data) override;

  OvFinalObserver* getFinalObserver() const { return mFinalObserver; }
  void setFinalObserver(OvFinalObserver* finalObserver) { mFinalObserver = finalObserver; }

private:
  OvFinalObserver* mFinalObserver;
};

} // namespace OvFoundation
