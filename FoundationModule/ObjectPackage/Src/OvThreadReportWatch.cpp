/*
 * Notes exception reports raised on the thread that created the watch and leaves those of other
 * threads alone.
 */
#include "ObjectPackage/OvThreadReportWatch.h"

#include "ObjectPackage/OvException.h"

namespace OvFoundation {

OvThreadReportWatch* OvThreadReportWatch::create(OvMode mode)
{
  return new OvThreadReportWatch(mode);
}

OvThreadReportWatch::OvThreadReportWatch(OvMode mode)
  : mThread(std::this_thread::get_id())
  , mMode(mode)
{
  if (OvException::msType != nullptr)
    OvException::registerHandler(this, OvException::getType());
}

bool OvThreadReportWatch::accept(OvException* report)
{
  if (std::this_thread::get_id() != mThread)
    return false;
  mHasReports = true;
  // In eNote mode the report is left undestroyed and unclaimed; otherwise it is destroyed here.
  if (mMode == eNote)
    return false;
  destroyException(report);
  return true;
}

} // namespace OvFoundation
