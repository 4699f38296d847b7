/*
 * Defines a counter that builds on OvCounter and reports eRegularCounter as its type.
 */
#include "SystemPackage/OvRegularCounter.h"

namespace OvFoundation {

OvRegularCounter::OvRegularCounter() {}

OvRegularCounter::OvRegularCounter(const std::string& name, int32_t id, bool sectionsOnly)
  : OvCounter(name, id, sectionsOnly)
{
}

OvRegularCounter::~OvRegularCounter() {}

OvCounterType OvRegularCounter::getCounterType() const
{
  return eRegularCounter;
}

} // namespace OvFoundation
