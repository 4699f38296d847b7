#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

// How many reports (OvException and every type derived from it) the calling thread made so
// far. A reader that goes on after a fault, as the object streams do, tells by it whether a
// value it read came whole.
OV_FOUNDATION_API unsigned long long getThreadReportCount();

// While one lives, the reports the calling thread makes are counted as ever but reach no handler
// and are written nowhere: a caller that only tries whether an operation takes a value, and goes
// another way when it does not, tells nobody of the trial. Other threads' reports go on as ever.
// Scopes nest; the outermost one's end lets reports through again.
class OV_FOUNDATION_API OvQuietReports
{
public:
  OvQuietReports();
  ~OvQuietReports();
  OvQuietReports(const OvQuietReports&) = delete;
  OvQuietReports& operator=(const OvQuietReports&) = delete;
};

} // namespace OvFoundation
