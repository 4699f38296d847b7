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

  OvMethod(uint32_t nbParameters, OvGetParameterType getParameterType, OvGetParameterOvType getParameterOvType,
           OvInvoker invoker);
  OvMethod(const OvMethod& other) = default;
  OvMethod& operator=(const OvMethod& other);
  // Not polymorphic: a generated descriptor only adds fields that need no destruction (the
  // pointer to the real function and the like), and its owner frees it through this class,
  // whose deallocation function takes no size.
  ~OvMethod() = default;
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* memory) { ::operator delete(memory); }

  uint32_t getNbParameters() const { return mNbParameters; }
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
  typedef bool (*OvDirectInvoker)(const OvMethod* method, OvObject* object, void* result, const void* const* arguments);
  bool hasDirectInvoker() const { return mDirectInvoker != nullptr; }
  bool invokeDirect(OvObject* object, void* result, const void* const* arguments) const
  {
    return mDirectInvoker != nullptr && mDirectInvoker(this, object, result, arguments);
  }

protected:
  void setDirectInvoker(OvDirectInvoker invoker) { mDirectInvoker = invoker; }

private:
  uint32_t mNbParameters;
  OvInvoker mInvoker;
  OvDirectInvoker mDirectInvoker = nullptr;
  OvGetParameterType mGetParameterType;
  OvGetParameterOvType mGetParameterOvType;
};

} // namespace OvFoundation
