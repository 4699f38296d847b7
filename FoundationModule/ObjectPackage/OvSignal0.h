/*
 * Specialises the slot list handling of OvAbstractSignal for slots called without arguments,
 * adding only the parameter queries and the emission call.
 */
#pragma once

#include "ObjectPackage/OvAbstractSignal.h"
#include "ObjectPackage/OvSlotBase.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

OV_FOUNDATION_EXTERN_TEMPLATE OvAbstractSignal<OvSlotBase0>;

// The signal without parameters.
class OV_FOUNDATION_API OvSignal0 : public OvAbstractSignal<OvSlotBase0>
{
public:
  OvSignal0();
  OvSignal0(const OvSignal0& other);
  OvSignal0& operator=(const OvSignal0& other);
  ~OvSignal0() override;

  unsigned getNbParameters() const override;
  // With no parameters, no index is below the count, so even 0 gives void.
  const std::type_info& getParameterType(unsigned index) const override;

  void operator()();
};

} // namespace OvFoundation
