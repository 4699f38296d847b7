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
    if (!this->mGenericSlots.empty()) {
      OvGenericSlotBase::OvGenericArg<A1> holder1(a1);
      const OvGenericSlotBase::Arguments arguments{&holder1};
      if (!this->callGenericSlots(arguments, emission))
        return;
    }
    this->endEmission(emission);
  }
};

} // namespace OvFoundation
