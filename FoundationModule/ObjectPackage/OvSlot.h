#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlotBase.h"

#include <utility>

namespace OvFoundation {

// A receiver (derived from OvHasSlots) bound to one of its member functions. Two slots are
// equal when they bind the same receiver to the same member. Arguments reach the member as the
// signal declares them: a value parameter is moved from the slot's own copy, never from the
// caller's.

template <class Receiver> class OvSlot0 : public OvSlotBase0
{
public:
  typedef void (Receiver::*Method)();

  OvSlot0(Receiver* receiver, Method method)
    : mReceiver(receiver)
    , mMethod(method)
  {
  }

  OvHasSlots* getReceiver() const override { return static_cast<OvHasSlots*>(mReceiver); }
  void operator()() override { (mReceiver->*mMethod)(); }
  OvSlot0* clone() const override { return new OvSlot0(mReceiver, mMethod); }
  bool isEqual(const OvSlotBase0& other) const override
  {
    const OvSlot0* slot = dynamic_cast<const OvSlot0*>(&other);
    return slot && slot->mReceiver == mReceiver && slot->mMethod == mMethod;
  }

private:
  Receiver* mReceiver;
  Method mMethod;
};

// A slot whose receiver keeps the place of its entry in the signal's list (connectKept): the
// signal writes the place there whenever the entry moves, and the receiver's disconnection
// finds the entry without a search. Equal to the plain slot of the same receiver and member.
template <class Receiver> class OvKeptSlot0 : public OvSlot0<Receiver>
{
public:
  OvKeptSlot0(Receiver* receiver, typename OvSlot0<Receiver>::Method method, uint32_t* place)
    : OvSlot0<Receiver>(receiver, method)
    , mPlace(place)
  {
  }

  uint32_t* getKeptPlace() const override { return mPlace; }
  OvKeptSlot0* clone() const override { return new OvKeptSlot0(*this); }

private:
  uint32_t* mPlace;
};

template <class Receiver, class A1> class OvSlot1 : public OvSlotBase1<A1>
{
public:
  typedef void (Receiver::*Method)(A1);

  OvSlot1(Receiver* receiver, Method method)
    : mReceiver(receiver)
    , mMethod(method)
  {
  }

  OvHasSlots* getReceiver() const override { return static_cast<OvHasSlots*>(mReceiver); }
  void operator()(A1 a1) override { (mReceiver->*mMethod)(std::forward<A1>(a1)); }
  OvSlot1* clone() const override { return new OvSlot1(mReceiver, mMethod); }
  bool isEqual(const OvSlotBase1<A1>& other) const override
  {
    const OvSlot1* slot = dynamic_cast<const OvSlot1*>(&other);
    return slot && slot->mReceiver == mReceiver && slot->mMethod == mMethod;
  }

private:
  Receiver* mReceiver;
  Method mMethod;
};

template <class Receiver, class A1, class A2> class OvSlot2 : public OvSlotBase2<A1, A2>
{
public:
  typedef void (Receiver::*Method)(A1, A2);

  OvSlot2(Receiver* receiver, Method method)
    : mReceiver(receiver)
    , mMethod(method)
  {
  }

  OvHasSlots* getReceiver() const override { return static_cast<OvHasSlots*>(mReceiver); }
  void operator()(A1 a1, A2 a2) override { (mReceiver->*mMethod)(std::forward<A1>(a1), std::forward<A2>(a2)); }
  OvSlot2* clone() const override { return new OvSlot2(mReceiver, mMethod); }
  bool isEqual(const OvSlotBase2<A1, A2>& other) const override
  {
    const OvSlot2* slot = dynamic_cast<const OvSlot2*>(&other);
    return slot && slot->mReceiver == mReceiver && slot->mMethod == mMethod;
  }

private:
  Receiver* mReceiver;
  Method mMethod;
};

template <class Receiver, class A1, class A2, class A3, class A4> class OvSlot4 : public OvSlotBase4<A1, A2, A3, A4>
{
public:
  typedef void (Receiver::*Method)(A1, A2, A3, A4);

  OvSlot4(Receiver* receiver, Method method)
    : mReceiver(receiver)
    , mMethod(method)
  {
  }

  OvHasSlots* getReceiver() const override { return static_cast<OvHasSlots*>(mReceiver); }
  void operator()(A1 a1, A2 a2, A3 a3, A4 a4) override
  {
    (mReceiver->*mMethod)(std::forward<A1>(a1), std::forward<A2>(a2), std::forward<A3>(a3), std::forward<A4>(a4));
  }
  OvSlot4* clone() const override { return new OvSlot4(mReceiver, mMethod); }
  bool isEqual(const OvSlotBase4<A1, A2, A3, A4>& other) const override
  {
    const OvSlot4* slot = dynamic_cast<const OvSlot4*>(&other);
    return slot && slot->mReceiver == mReceiver && slot->mMethod == mMethod;
  }

private:
  Receiver* mReceiver;
  Method mMethod;
};

} // namespace OvFoundation
