#pragma once

#include "ObjectPackage/OvMethodInvoker.h"

namespace OvFoundation {

// The descriptor of a function called without a target object: a static function, or the
// creation function published as a constructor.
template <typename R, typename... A> class OvStaticMethod : public OvMethod
{
public:
  typedef R (*OvFunction)(A...);
  typedef OvMethodSignature<R, A...> OvSignature;

  explicit OvStaticMethod(OvFunction function)
    : OvMethod(OvSignature::cNbParameters, &OvSignature::getParameterType, &OvSignature::getParameterOvType,
               &OvStaticMethod::invoker)
    , mFunction(function)
  {
  }

private:
  static bool invoker(const OvMethod* method, OvObject* /*object*/, OvField& result,
                      const std::vector<OvField>& arguments)
  {
    const OvFunction function = static_cast<const OvStaticMethod*>(method)->mFunction;
    if (function == nullptr)
      return false;
    return OvSignature::call(function, result, arguments);
  }

  OvFunction mFunction;
};

template <typename R, typename... A> OvMethod* createStaticMethod(R (*function)(A...))
{
  return new OvStaticMethod<R, A...>(function);
}

} // namespace OvFoundation
