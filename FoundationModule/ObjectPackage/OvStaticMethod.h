#pragma once

#include "ObjectPackage/OvMethodInvoker.h"

#include <type_traits>

namespace OvFoundation {

// The descriptor of a function called without a target object: a static function, or the
// creation function published as a constructor.
// One invoker serves every function of the same signature and rule, whatever its class.
template <OvVoidResult cVoidResult, typename R, typename... A> class OvStaticMethod : public OvMethod
{
public:
  typedef R (*OvFunction)(A...);
  typedef OvMethodSignature<R, A...> OvSignature;

  explicit OvStaticMethod(OvFunction function)
    : OvMethod(methodKind<OvSignature, &OvStaticMethod::invoker>())
    , mFunction(function)
  {
    static_assert(std::is_trivially_destructible<OvStaticMethod>::value,
                  "a descriptor is freed through OvMethod, without a destructor of its own");
  }

private:
  static bool invoker(const OvMethod* method, OvObject* /*object*/, OvField& result,
                      const std::vector<OvField>& arguments)
  {
    const OvFunction function = static_cast<const OvStaticMethod*>(method)->mFunction;
    if (function == nullptr)
      return false;
    return OvSignature::call(function, result, arguments, cVoidResult);
  }

  OvFunction mFunction;
};

template <OvVoidResult cVoidResult = OvVoidResult::eEmptiesResult, typename R, typename... A>
OvMethod* createStaticMethod(R (*function)(A...))
{
  return new OvStaticMethod<cVoidResult, R, A...>(function);
}

} // namespace OvFoundation
