#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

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

// True while the calling thread is inside an OvQuietReports scope.
OV_FOUNDATION_API bool areThreadReportsQuiet();

} // namespace OvFoundation
