#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <string>

namespace OvFoundation {

class OvObject;
class OvSignal;

// One signal a class publishes: its name, its access value (an OvAccessMode, or 0 for the
// modification signal) and the way to reach it in an object of the class. The rows are
// made by the registration block (OvClassRegistration::signal) and owned by the type; the
// object's signal operations (OvObject::getNbSignals ...) read them, the inherited rows
// first.
class OV_FOUNDATION_API OvSignalRow
{
public:
  OvSignalRow(const char* name, uint32_t access)
    : mName(name)
    , mAccess(access)
  {
  }
  virtual ~OvSignalRow();

  OvSignalRow(const OvSignalRow&) = delete;
  OvSignalRow& operator=(const OvSignalRow&) = delete;

  const std::string& getName() const { return mName; }
  uint32_t getAccess() const { return mAccess; }

  // The signal of `object`, made when the class makes it on first need; null when the object
  // is not of the class that registered the row.
  virtual OvSignal* edit(OvObject& object) const = 0;
  // The signal when it exists already, null otherwise: nothing is made.
  virtual const OvSignal* find(const OvObject& object) const = 0;

private:
  std::string mName;
  uint32_t mAccess;
};

} // namespace OvFoundation
