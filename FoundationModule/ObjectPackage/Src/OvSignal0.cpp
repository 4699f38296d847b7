/*
 * Emits a signal without parameters: the typed slots are called first, then the generic ones with
 * an empty argument list. A slot may destroy the signal during the call, so the emission record
 * lives on the stack.
 */
#include "ObjectPackage/OvSignal0.h"

namespace OvFoundation {

template class OvAbstractSignal<OvSlotBase0>;

OvSignal0::OvSignal0() {}

OvSignal0::OvSignal0(const OvSignal0& other)
  : OvAbstractSignal<OvSlotBase0>(other)
{
}

OvSignal0& OvSignal0::operator=(const OvSignal0& other)
{
  OvAbstractSignal<OvSlotBase0>::operator=(other);
  return *this;
}

OvSignal0::~OvSignal0() {}

unsigned OvSignal0::getNbParameters() const
{
  return 0;
}

const std::type_info& OvSignal0::getParameterType(unsigned) const
{
  return typeid(void);
}

void OvSignal0::operator()()
{
  if (hasNoEntries())
    return;
  Emission emission;
  beginEmission(emission);
  if (!callSlots(emission))
    return;
  if (hasGenericSlots()) {
    const OvGenericSlotBase::Arguments arguments;
    // The signal no longer exists here, so endEmission must not run.
    if (!callGenericSlots(arguments, emission))
      return;
  }
  endEmission(emission);
}

} // namespace OvFoundation
