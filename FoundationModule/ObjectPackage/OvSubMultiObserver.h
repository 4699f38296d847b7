#pragma once

#include "ObjectPackage/OvMultiObserver.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

class OvFinalObserver;

// A multi-observer that forwards every update to a final observer, naming itself; without
// one it swallows them. The final observer is not owned.
class OV_FOUNDATION_API OvSubMultiObserver : public OvMultiObserver
{
public:
  explicit OvSubMultiObserver(OvFinalObserver* finalObserver = nullptr);

  void update(OvSubject* subject, int code, void* data) override;

  OvFinalObserver* getFinalObserver() const { return mFinalObserver; }
  void setFinalObserver(OvFinalObserver* finalObserver) { mFinalObserver = finalObserver; }

private:
  OvFinalObserver* mFinalObserver;
};

} // namespace OvFoundation
