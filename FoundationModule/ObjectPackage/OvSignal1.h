#pragma once

#include "ObjectPackage/OvAbstractSignal.h"
#include "ObjectPackage/OvSlotBase.h"

namespace OvFoundation {

// The signal with one parameter, of type A1 as declared (value, pointer or reference).
template <class A1> class OvSignal1 : public OvAbstractSignal<OvSlotBase1<A1>>
{
  typedef OvAbstractSignal<OvSlotBase1<A1>> Base;

public:
  unsigned getNbParameters() const override { return 1; }

  const std::type_info& getParameterType(unsigned index) const override
  {
    return index == 0 ? typeid(A1) : typeid(void);
  }

  void operator()(A1 a1)
  {
    if (this->hasNoEntries())
      return;
    typename Base::Emission emission;
    this->beginEmission(emission);
    if (!this->callSlots(emission, a1))
      return;
    if (this->hasGenericSlots() && !callGenericSlotsWith(emission, a1))
      return;
    this->endEmission(emission);
  }

private:
  // The generic slots take the argument type-erased; built out of line, off the common path of
  // a signal without generic slots.
  __attribute__((noinline)) bool callGenericSlotsWith(const typename Base::Emission& emission, A1& a1)
  {
    OvGenericSlotBase::OvGenericArg<A1> holder1(a1);
    const OvGenericSlotBase::Arguments arguments{&holder1};
    return this->callGenericSlots(arguments, emission);
  }
};

} // namespace OvFoundation
