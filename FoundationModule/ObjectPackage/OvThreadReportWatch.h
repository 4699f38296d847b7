#pragma once

#include "ObjectPackage/OvExceptionHandler.h"

#include <thread>

namespace OvFoundation {

// Sees the reports made on the thread that created it, for as long as it is registered
// (from create to destroy): it notes that one was made and, when it takes them, keeps them
// from every handler registered before it (the standard error stream's among them); the
// reports of other threads, and the kept ones, go on to those handlers as before. Made for a
// call whose reports stand for a failure of its own (a file read on after a fault) or that
// reports in other words (a file that is not there).
class OV_FOUNDATION_API OvThreadReportWatch : public OvExceptionHandler
{
public:
  enum OvMode
  {
    eNote, // the reports go on to the other handlers
    eTake  // the reports end here
  };

  static OvThreadReportWatch* create(OvMode mode);

  bool accept(OvException* report) override;
  // Whether a report was made on the watched thread since create.
  bool hasReports() const { return mHasReports; }

private:
  explicit OvThreadReportWatch(OvMode mode);
  ~OvThreadReportWatch() override = default;

  const std::thread::id mThread;
  const OvMode mMode;
  bool mHasReports = false;
};

} // namespace OvFoundation
