#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

class OvSubject;
class OvSubMultiObserver;
class OvSubObserver;

// The receiver behind forwarding observers: it derives from none of the observer classes
// and tells its sources apart by the observer that forwards. Both receivers do nothing by
// default. Not deleted through this class.
class OV_FOUNDATION_API OvFinalObserver
{
public:
  virtual void update(OvSubject* /*subject*/, int /*code*/, void* /*data*/, OvSubMultiObserver* /*from*/) {}
  virtual void update(int /*code*/, void* /*data*/, OvSubObserver* /*from*/) {}

protected:
  ~OvFinalObserver() = default;
};

} // namespace OvFoundation
