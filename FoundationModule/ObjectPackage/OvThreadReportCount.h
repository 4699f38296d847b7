#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

// How many reports (OvException and every type derived from it) the calling thread made so
// far. A reader that goes on after a fault, as the object streams do, tells by it whether a
// value it read came whole.
OV_FOUNDATION_API unsigned long long getThreadReportCount();

} // namespace OvFoundation
