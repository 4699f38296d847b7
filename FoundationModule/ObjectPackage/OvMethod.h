#pragma once

#include "OvFoundationExport.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <typeinfo>
#include <vector>

namespace OvFoundation {

class OvField;
class OvObject;
class OvType;

// The descriptor of one function callable by name with its arguments packed in fields.
// The generated descriptors derive from it and add the pointer to the real function, which
// their invoker reads back; they are owned by the type they are pushed into.
class OV_FOUNDATION_API OvMethod
{
public:
  typedef bool (*OvInvoker)(const OvMethod* method, OvObject* object, OvField& result,
                            const std::vector<OvField>& arguments);
  // Index -1 stands for the result.
  typedef const std::type_info& (*OvGetParameterType)(int32_t index);
  typedef const OvType* (*OvGetParameterOvType)(int32_t index);

  // The call without fields (see invokeDirect).
  typedef bool (*OvDirectInvoker)(const OvMethod* method, OvObject* object, void* result, const void* const* arguments);

  // What every descriptor of one class and signature shares: the parameters and the
  // invokers. One constant record a descriptor class, so that a descriptor holds a pointer
  // to it beside its own function pointer.
  struct OvKind
  {
    uint32_t nbParameters;
    OvInvoker invoker;
    OvDirectInvoker directInvoker;
    OvGetParameterType getParameterType;
    OvGetParameterOvType getParameterOvType;
  };

  explicit OvMethod(const OvKind& kind)
    : mKind(&kind)
  {
  }
  // The same from its parts: descriptors made with the same parts share one record, kept for
  // the rest of the process.
  OvMethod(uint32_t nbParameters, OvGetParameterType getParameterType, OvGetParameterOvType getParameterOvType,
           OvInvoker invoker);
  OvMethod(const OvMethod& other) = default;
  OvMethod& operator=(const OvMethod& other) = default;
  // Not polymorphic: a generated descriptor only adds fields that need no destruction (the
  // pointer to the real function and the like), and its owner frees it through this class,
  // whose deallocation function takes no size.
  ~OvMethod() = default;
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* memory) { ::operator delete(memory); }

  uint32_t getNbParameters() const { return mKind->nbParameters; }
  // The type of void past the last parameter.
  const std::type_info& getParameterType(unsigned index) const;
  // Null past the last parameter and for a parameter that is no reflected class.
  const OvType* getParameterOvType(unsigned index) const;
  const std::type_info& getReturnType() const;
  const OvType* getReturnOvType() const;
  bool getHasReturn() const;

  // False without calling anything when fewer arguments than parameters are given; extra
  // arguments are ignored. The result field's old content is replaced on success.
  bool invoke(OvObject* object, OvField& result, const std::vector<OvField>& arguments) const;
  bool invoke(OvObject* object, OvField& result) const;
  bool invoke(OvObject* object, const std::vector<OvField>& arguments) const;

  // The call without fields, for a method whose result and parameters are plain values
  // (neither pointers nor reflected classes): `result` points to a value of the result's
  // type (null for a method without result) and `arguments` to one value of each
  // parameter's type, the caller having matched the types. False when the method has no
  // such form or the object is not of its class.
  bool hasDirectInvoker() const { return mKind->directInvoker != nullptr; }
  bool invokeDirect(OvObject* object, void* result, const void* const* arguments) const
  {
    return mKind->directInvoker != nullptr && mKind->directInvoker(this, object, result, arguments);
  }

private:
  const OvKind* mKind;
};

// The record of the descriptors of signature S (an OvMethodSignature) called through
// `cInvoker` and, for the call without fields, `cDirectInvoker`: constant data of the library
// that makes them, kept out of its exported symbols like the descriptor classes.
template <class S, OvMethod::OvInvoker cInvoker, OvMethod::OvDirectInvoker cDirectInvoker = nullptr>
const OvMethod::OvKind& methodKind()
{
  static constexpr OvMethod::OvKind cKind{S::cNbParameters, cInvoker, cDirectInvoker, &S::getParameterType,
                                          &S::getParameterOvType};
  return cKind;
}

} // namespace OvFoundation
