#pragma once

#include "ObjectPackage/OvAbstractSignal.h"
#include "ObjectPackage/OvSlotBase.h"

namespace OvFoundation {

// The signal with four parameters, of types A1 to A4 as declared.
template <class A1, class A2, class A3, class A4> class OvSignal4 : public OvAbstractSignal<OvSlotBase4<A1, A2, A3, A4>>
{
  typedef OvAbstractSignal<OvSlotBase4<A1, A2, A3, A4>> Base;

public:
  unsigned getNbParameters() const override { return 4; }

  const std::type_info& getParameterType(unsigned index) const override
  {
    switch (index) {
    case 0:
      return typeid(A1);
    case 1:
      return typeid(A2);
    case 2:
      return typeid(A3);
    case 3:
      return typeid(A4);
    default:
      return typeid(void);
    }
  }

  void operator()(A1 a1, A2 a2, A3 a3, A4 a4)
  {
    if (this->hasNoEntries())
      return;
    typename Base::Emission emission;
    this->beginEmission(emission);
    if (!this->callSlots(emission, a1, a2, a3, a4))
      return;
    if (this->hasGenericSlots() && !callGenericSlotsWith(emission, a1, a2, a3, a4))
      return;
    this->endEmission(emission);
  }

private:
  // The generic slots take the arguments type-erased; built out of line, off the common path
  // of a signal without generic slots.
  __attribute__((noinline)) bool callGenericSlotsWith(const typename Base::Emission& emission, A1& a1, A2& a2, A3& a3,
                                                      A4& a4)
  {
    OvGenericSlotBase::OvGenericArg<A1> holder1(a1);
    OvGenericSlotBase::OvGenericArg<A2> holder2(a2);
    OvGenericSlotBase::OvGenericArg<A3> holder3(a3);
    OvGenericSlotBase::OvGenericArg<A4> holder4(a4);
    const OvGenericSlotBase::Arguments arguments{&holder1, &holder2, &holder3, &holder4};
    return this->callGenericSlots(arguments, emission);
  }
};

} // namespace OvFoundation
