#pragma once

#include "OvFoundationExport.h"

#include <type_traits>
#include <typeinfo>
#include <vector>

namespace OvFoundation {

class OvHasSlots;

// Interface of the slots that take a signal's arguments type-erased, as one holder per
// parameter in parameter order. The holders live only while the emission calls the slots.
class OV_FOUNDATION_API OvGenericSlotBase
{
public:
  class OV_FOUNDATION_API OvGenericArgBase
  {
  public:
    // Address of the argument value; a slot reads it as the type getType() names.
    virtual const void* getAddress() const = 0;
    // The parameter type without reference and top-level const.
    virtual const std::type_info& getType() const = 0;
    // A heap copy of the value, owned by the caller; null for a reference parameter, whose
    // referent the signal does not own.
    virtual void* copyValue() const = 0;

  protected:
    // Holders are owned by the emission, never deleted through this interface.
    ~OvGenericArgBase() {}
  };

  // Holder of one argument of parameter type T (as the signal declares it).
  template <class T> class OvGenericArg : public OvGenericArgBase
  {
  public:
    typedef typename std::remove_reference<T>::type Value;

    explicit OvGenericArg(Value& value)
      : mAddress(&value)
    {
    }

    const void* getAddress() const override { return mAddress; }
    const std::type_info& getType() const override { return typeid(Value); }
    void* copyValue() const override
    {
      if constexpr (std::is_reference<T>::value)
        return nullptr;
      else
        return new typename std::remove_cv<Value>::type(*mAddress);
    }

  private:
    Value* mAddress;
  };

  typedef std::vector<OvGenericArgBase*> Arguments;

  virtual ~OvGenericSlotBase();
  virtual void operator()(const Arguments& arguments) = 0;
  // Null when the slot has no receiver.
  virtual OvHasSlots* getReceiver() const = 0;
  // A new slot of the same class, owned by the caller.
  virtual OvGenericSlotBase* clone() const = 0;
  virtual bool isEqual(const OvGenericSlotBase& other) const = 0;
};

} // namespace OvFoundation
