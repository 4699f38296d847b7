#pragma once

#include "OvFoundationExport.h"

#include <cstdint>

namespace OvFoundation {

class OvHasSlots;

// Typed slot interfaces, one per parameter count. A slot is a small value: callers build one
// on the stack and the signal stores its clone. Equal slots (isEqual) have the same receiver:
// a signal compares receivers before it asks isEqual.
class OV_FOUNDATION_API OvSlotBase
{
public:
  // Null when the slot has no receiver.
  virtual OvHasSlots* getReceiver() const = 0;
  // Where the receiver keeps the place of this slot's entry in a signal's list, for a slot
  // connected through connectKept; null for every other slot.
  virtual uint32_t* getKeptPlace() const { return nullptr; }
  virtual ~OvSlotBase();
};

class OV_FOUNDATION_API OvSlotBase0 : public OvSlotBase
{
public:
  virtual void operator()() = 0;
  // A new slot of the same class, owned by the caller.
  virtual OvSlotBase0* clone() const = 0;
  virtual bool isEqual(const OvSlotBase0& other) const = 0;
  ~OvSlotBase0() override;
};

template <class A1> class OvSlotBase1 : public OvSlotBase
{
public:
  virtual void operator()(A1 a1) = 0;
  virtual OvSlotBase1* clone() const = 0;
  virtual bool isEqual(const OvSlotBase1& other) const = 0;
};

template <class A1, class A2> class OvSlotBase2 : public OvSlotBase
{
public:
  virtual void operator()(A1 a1, A2 a2) = 0;
  virtual OvSlotBase2* clone() const = 0;
  virtual bool isEqual(const OvSlotBase2& other) const = 0;
};

template <class A1, class A2, class A3, class A4> class OvSlotBase4 : public OvSlotBase
{
public:
  virtual void operator()(A1 a1, A2 a2, A3 a3, A4 a4) = 0;
  virtual OvSlotBase4* clone() const = 0;
  virtual bool isEqual(const OvSlotBase4& other) const = 0;
};

} // namespace OvFoundation
