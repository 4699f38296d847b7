#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvCounter.h"

namespace OvFoundation {

// A counter opened by the registry's start() and closed by its stop(); it nests under the
// counter open at its creation. Its run-time type is OvCounter's.
class OV_FOUNDATION_API OvRegularCounter : public OvCounter
{
public:
  OvRegularCounter();
  OvRegularCounter(const std::string& name, int32_t id, bool sectionsOnly);
  ~OvRegularCounter() override;

  OvCounterType getCounterType() const override;
};

} // namespace OvFoundation
