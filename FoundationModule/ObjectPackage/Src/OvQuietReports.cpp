#include "ObjectPackage/OvQuietReports.h"

namespace {
// How many quiet scopes the thread is inside.
thread_local unsigned tQuietDepth = 0;
} // namespace

OvFoundation::OvQuietReports::OvQuietReports()
{
  ++tQuietDepth;
}

OvFoundation::OvQuietReports::~OvQuietReports()
{
  --tQuietDepth;
}

bool OvFoundation::areThreadReportsQuiet()
{
  return tQuietDepth > 0;
}
