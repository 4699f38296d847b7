#pragma once

#include "OvFoundationExport.h"

#include <iosfwd>
#include <list>
#include <memory>
#include <mutex>

namespace OvFoundation {

class OvException;

// Receives reports: writes each one's message as one line to its stream (the standard
// error stream when none is set) and keeps the most recent ones, up to a maximum.
class OV_FOUNDATION_API OvExceptionHandler
{
public:
  // Writes to the standard error stream and keeps nothing.
  static OvExceptionHandler* create();

  virtual void destroy();
  // True when the handler has taken ownership of the report.
  virtual bool accept(OvException* report);
  // The stream buffer stays the caller's; a null buffer makes the handler refuse every report.
  virtual void setOutputStream(std::streambuf* buffer);

  void setMaxNbExceptionsStored(unsigned maximum);
  unsigned getMaxNbExceptionsStored() const;
  unsigned getNbExceptionStored() const;

  // Counted from the newest (0 is the most recent); null past the last. The handler keeps it.
  OvException* getException(unsigned index) const;
  // Same counting as getException(); an index past the last does nothing.
  void releaseException(unsigned index);
  void clear();

protected:
  OvExceptionHandler();
  virtual ~OvExceptionHandler();

  // Appends the report (when not null), then drops the oldest ones above the maximum.
  void storeException(OvException* report);
  static void destroyException(OvException* report);

private:
  OvExceptionHandler(const OvExceptionHandler&) = delete;
  OvExceptionHandler& operator=(const OvExceptionHandler&) = delete;

  // Null: the standard error stream.
  std::unique_ptr<std::ostream> mOutputStream;
  // Oldest first.
  std::list<OvException*> mStoredExceptions;
  mutable std::mutex mStoreLock;
  unsigned mMaxNbExceptionsStored;
};

} // namespace OvFoundation
