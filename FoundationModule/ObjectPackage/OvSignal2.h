#pragma once

#include "ObjectPackage/OvAbstractSignal.h"
#include "ObjectPackage/OvSlotBase.h"

namespace OvFoundation {

// The signal with two parameters, of types A1 and A2 as declared.
template <class A1, class A2> class OvSignal2 : public OvAbstractSignal<OvSlotBase2<A1, A2>>
{
  typedef OvAbstractSignal<OvSlotBase2<A1, A2>> Base;

public:
  unsigned getNbParameters() const override { return 2; }

  const std::type_info& getParameterType(unsigned index) const override
  {
    switch (index) {
    case 0:
      return typeid(A1);
    case 1:
      return typeid(A2);
    default:
      return typeid(void);
    }
  }

  void operator()(A1 a1, A2 a2)
  {
    if (this->hasNoEntries())
      return;
    typename Base::Emission emission;
    this->beginEmission(emission);
    if (!this->callSlots(emission, a1, a2))
      return;
    if (this->hasGenericSlots() && !callGenericSlotsWith(emission, a1, a2))
      return;
    this->endEmission(emission);
  }

private:
  // The generic slots take the arguments type-erased; built out of line, off the common path
  // of a signal without generic slots.
  __attribute__((noinline)) bool callGenericSlotsWith(const typename Base::Emission& emission, A1& a1, A2& a2)
  {
    OvGenericSlotBase::OvGenericArg<A1> holder1(a1);
    OvGenericSlotBase::OvGenericArg<A2> holder2(a2);
    const OvGenericSlotBase::Arguments arguments{&holder1, &holder2};
    return this->callGenericSlots(arguments, emission);
  }
};

} // namespace OvFoundation
