#pragma once

#include "ObjectPackage/OvMethodInvoker.h"

namespace OvFoundation {

template <typename F> struct OvMemberFunctionTraits;

#define OV_MEMBER_FUNCTION_TRAITS(QUALIFIERS, IS_CONST)                                                                \
  template <typename B, typename R, typename... A> struct OvMemberFunctionTraits<R (B::*)(A...) QUALIFIERS>            \
  {                                                                                                                    \
    typedef B Declaring;                                                                                               \
    typedef OvMethodSignature<R, A...> Signature;                                                                      \
    static constexpr bool cIsConst = IS_CONST;                                                                         \
    template <typename C> using Pointer = R (C::*)(A...) QUALIFIERS;                                                   \
  };
OV_MEMBER_FUNCTION_TRAITS(, false)
OV_MEMBER_FUNCTION_TRAITS(const, true)
OV_MEMBER_FUNCTION_TRAITS(noexcept, false)
OV_MEMBER_FUNCTION_TRAITS(const noexcept, true)
#undef OV_MEMBER_FUNCTION_TRAITS

// The descriptor of a member function of the reflected class C, possibly declared in one of
// its bases. The pointer is kept as a pointer to a member of C, which carries the offset of
// a second base that declares the function; a virtual function dispatches to the override.
// One invoker serves every member of C with the same signature and rule.
template <typename C, typename F, OvVoidResult cVoidResult = OvVoidResult::eEmptiesResult>
class OvMemberMethod : public OvMethod
{
public:
  typedef OvMemberFunctionTraits<F> OvTraits;
  typedef typename OvTraits::Signature OvSignature;
  typedef typename OvTraits::template Pointer<C> OvFunction;

  static_assert(std::is_base_of<typename OvTraits::Declaring, C>::value,
                "the function must belong to the class or to one of its bases");

  explicit OvMemberMethod(F function)
    : OvMethod(OvSignature::cNbParameters, &OvSignature::getParameterType, &OvSignature::getParameterOvType,
               &OvMemberMethod::invoker)
    , mFunction(function)
  {
  }

private:
  static bool invoker(const OvMethod* method, OvObject* object, OvField& result, const std::vector<OvField>& arguments)
  {
    // The target must be an object of the class: a checked down-cast.
    C* target = object != nullptr ? dynamic_cast<C*>(object) : nullptr;
    const OvFunction function = static_cast<const OvMemberMethod*>(method)->mFunction;
    if (target == nullptr || function == nullptr)
      return false;
    return OvSignature::call(
        [target, function](auto&&... values) -> decltype(auto) {
          return (target->*function)(std::forward<decltype(values)>(values)...);
        },
        result, arguments, cVoidResult);
  }

  OvFunction mFunction;
};

// C is named explicitly, so a function inherited from a base is published for C.
template <typename C, OvVoidResult cVoidResult = OvVoidResult::eEmptiesResult, typename F>
OvMethod* createMemberMethod(F function)
{
  return new OvMemberMethod<C, F, cVoidResult>(function);
}

} // namespace OvFoundation
