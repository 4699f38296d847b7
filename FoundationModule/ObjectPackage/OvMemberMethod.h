#pragma once

#include "ObjectPackage/OvMethodInvoker.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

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

// Whether a signature has the direct form of OvMethod (a getter of a plain value or a
// setter of one) and that call.
template <typename T>
struct OvIsPlainValue
  : std::bool_constant<!std::is_pointer<std::remove_cv_t<std::remove_reference_t<T>>>::value &&
                       !OvIsReflectedClass<std::remove_cv_t<std::remove_reference_t<T>>>::value &&
                       !std::is_same<std::remove_cv_t<std::remove_reference_t<T>>, OvField>::value &&
                       (!std::is_reference<T>::value || std::is_const<std::remove_reference_t<T>>::value)>
{
};

template <typename F> struct OvDirectCall
{
  static constexpr bool cAllowed = false;
  template <typename Call> static bool call(Call&&, void*, const void* const*) { return false; }
};

#define OV_DIRECT_CALL(QUALIFIERS)                                                                                     \
  template <typename B, typename R> struct OvDirectCall<R (B::*)() QUALIFIERS>                                         \
  {                                                                                                                    \
    typedef std::remove_cv_t<std::remove_reference_t<R>> Value;                                                        \
    static constexpr bool cAllowed =                                                                                   \
        !std::is_void<R>::value && OvIsPlainValue<R>::value && std::is_copy_assignable<Value>::value;                  \
    template <typename Call> static bool call(Call&& function, void* result, const void* const*)                       \
    {                                                                                                                  \
      if constexpr (cAllowed) {                                                                                        \
        *static_cast<Value*>(result) = function();                                                                     \
        return true;                                                                                                   \
      } else                                                                                                           \
        return false;                                                                                                  \
    }                                                                                                                  \
  };                                                                                                                   \
  template <typename B, typename A> struct OvDirectCall<void (B::*)(A) QUALIFIERS>                                     \
  {                                                                                                                    \
    typedef std::remove_cv_t<std::remove_reference_t<A>> Value;                                                        \
    static constexpr bool cAllowed = OvIsPlainValue<A>::value;                                                         \
    template <typename Call> static bool call(Call&& function, void*, const void* const* arguments)                    \
    {                                                                                                                  \
      function(*static_cast<const Value*>(arguments[0]));                                                              \
      return true;                                                                                                     \
    }                                                                                                                  \
  };
OV_DIRECT_CALL()
OV_DIRECT_CALL(const)
OV_DIRECT_CALL(noexcept)
OV_DIRECT_CALL(const noexcept)
#undef OV_DIRECT_CALL

// The object as a C, or null when it is none: a checked down-cast that remembers the last
// dynamic class it saw, since every object of one dynamic class holds its C part at the same
// offset from the object's start (found without a search, whichever base part `object` is).
// Repeated calls on objects of one class then skip the run-time search, whose type
// comparisons go by name across libraries. The memo packs the class's type information
// address (below 2^48 in user space) and a 16-bit offset into one word, so that threads never
// see halves of two entries.
// (`Object`, OvObject itself, is a parameter so that the class may be incomplete here.)
template <typename C, typename Object> C* castReflectedObject(Object* object)
{
  if (object == nullptr)
    return nullptr;
  static std::atomic<uint64_t> sMemo{0};
  char* whole = static_cast<char*>(dynamic_cast<void*>(object));
  const uint64_t type = reinterpret_cast<uintptr_t>(&typeid(*object));
  const uint64_t memo = sMemo.load(std::memory_order_relaxed);
  if (memo != 0 && (memo >> 16) == type)
    return reinterpret_cast<C*>(whole + int16_t(uint16_t(memo & 0xFFFFu)));
  C* cast = dynamic_cast<C*>(object);
  if (cast != nullptr && type < (uint64_t(1) << 48)) {
    const std::ptrdiff_t offset = reinterpret_cast<char*>(cast) - whole;
    if (offset >= INT16_MIN && offset <= INT16_MAX)
      sMemo.store((type << 16) | uint16_t(int16_t(offset)), std::memory_order_relaxed);
  }
  return cast;
}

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
    : OvMethod(methodKind<OvSignature, &OvMemberMethod::invoker, OvMemberMethod::directInvokerOf()>())
    , mFunction(function)
  {
    static_assert(std::is_trivially_destructible<OvMemberMethod>::value,
                  "a descriptor is freed through OvMethod, without a destructor of its own");
  }

private:
  // The direct form exists only for the signatures that have one.
  static constexpr OvDirectInvoker directInvokerOf()
  {
    if constexpr (OvDirectCall<F>::cAllowed)
      return &OvMemberMethod::directInvoker;
    else
      return nullptr;
  }

  static bool directInvoker(const OvMethod* method, OvObject* object, void* result, const void* const* arguments)
  {
    C* target = castReflectedObject<C>(object);
    const OvFunction function = static_cast<const OvMemberMethod*>(method)->mFunction;
    if (target == nullptr || function == nullptr)
      return false;
    return OvDirectCall<F>::call(
        [target, function](auto&&... values) -> decltype(auto) {
          return (target->*function)(std::forward<decltype(values)>(values)...);
        },
        result, arguments);
  }

  static bool invoker(const OvMethod* method, OvObject* object, OvField& result, const std::vector<OvField>& arguments)
  {
    // The target must be an object of the class: a checked down-cast.
    C* target = castReflectedObject<C>(object);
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
