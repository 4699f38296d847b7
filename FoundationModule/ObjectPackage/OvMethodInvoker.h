#pragma once

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

// The pieces shared by the generated method descriptors (OvMemberMethod, OvStaticMethod):
// how one argument field is accepted for a parameter type, how a result is packed into a
// field, and the type functions of a signature.
//
// A reflected class C is a complete class derived from OvObject; its run-time type is read
// from C::msType when a call is made, so a class registered later is seen.

namespace OvFoundation {

template <typename T>
struct OvIsReflectedClass
  : std::bool_constant<std::is_class<T>::value && OvIsObjectPointer<std::remove_cv_t<T>*>::value>
{
};

// The run-time type of the reflected class behind a parameter or result type (a pointer or
// a reference to it); null for every other type.
template <typename T, typename = void> struct OvMethodOvTypeOf
{
  static const OvType* get() { return nullptr; }
};

template <typename T>
struct OvMethodOvTypeOf<
    T, std::enable_if_t<std::is_pointer<std::remove_reference_t<T>>::value &&
                        OvIsReflectedClass<std::remove_pointer_t<std::remove_cv_t<std::remove_reference_t<T>>>>::value>>
{
  static const OvType* get()
  {
    return std::remove_cv_t<std::remove_pointer_t<std::remove_cv_t<std::remove_reference_t<T>>>>::msType;
  }
};

template <typename T>
struct OvMethodOvTypeOf<
    T, std::enable_if_t<std::is_reference<T>::value && OvIsReflectedClass<std::remove_reference_t<T>>::value>>
{
  static const OvType* get() { return std::remove_cv_t<std::remove_reference_t<T>>::msType; }
};

// Narrowing to float with the IEEE result where the value lies beyond the float range.
template <typename F> inline F convertDoubleToFloating(double value)
{
  if constexpr (sizeof(F) < sizeof(double)) {
    const double limit = static_cast<double>(std::numeric_limits<F>::max());
    if (std::isfinite(value) && std::fabs(value) > limit) {
      // Half a unit in the last place above the largest value rounds up to infinity.
      const double threshold =
          limit + std::ldexp(1.0, std::numeric_limits<F>::max_exponent - std::numeric_limits<F>::digits - 1);
      if (std::fabs(value) >= threshold)
        return std::copysign(std::numeric_limits<F>::infinity(), static_cast<F>(value < 0 ? -1 : 1));
      return std::copysign(std::numeric_limits<F>::max(), static_cast<F>(value < 0 ? -1 : 1));
    }
  }
  return static_cast<F>(value);
}

// Accepts or refuses one argument field for a parameter of type P and holds the converted
// value until the call.
template <typename P> struct OvMethodArgument
{
  typedef std::remove_cv_t<std::remove_reference_t<P>> Value;
  typedef std::remove_cv_t<std::remove_pointer_t<Value>> Pointee;

  static constexpr bool cIsField = std::is_same<Value, OvField>::value;
  static constexpr bool cIsObjectReference = std::is_reference<P>::value && OvIsReflectedClass<Value>::value;
  static constexpr bool cIsObjectPointer = std::is_pointer<Value>::value && OvIsReflectedClass<Pointee>::value;
  static constexpr bool cIsNumber = std::is_arithmetic<Value>::value || std::is_enum<Value>::value;

  typedef std::conditional_t<
      cIsField, const OvField*,
      std::conditional_t<cIsObjectReference, Value*,
                         std::conditional_t<cIsObjectPointer || cIsNumber, Value, std::optional<Value>>>>
      Storage;

  static bool accept(const OvField& field, Storage& storage)
  {
    if constexpr (cIsField) {
      storage = &field;
      return true;
    } else if constexpr (cIsObjectPointer) {
      if (field.isEmpty()) {
        storage = nullptr;
        return true;
      }
      Pointee* object = nullptr;
      if (!acceptObject(field, object))
        return false;
      storage = object;
      return true;
    } else if constexpr (cIsObjectReference) {
      Value* object = nullptr;
      if (field.isEmpty() || !acceptObject(field, object) || object == nullptr)
        return false;
      storage = object;
      return true;
    } else if constexpr (std::is_same<Value, bool>::value) {
      // A boolean parameter takes only a boolean, never a number that converts to one.
      if (!field.isOfType<bool>())
        return false;
      storage = field.toInt() != 0;
      return true;
    } else if constexpr (std::is_integral<Value>::value || std::is_enum<Value>::value) {
      bool ok = false;
      const int64_t number = field.toInt(&ok);
      if (!ok)
        return false;
      // Cut to the parameter's width: the low bits, as two's complement.
      if constexpr (std::is_enum<Value>::value)
        storage = static_cast<Value>(static_cast<std::underlying_type_t<Value>>(
            static_cast<std::make_unsigned_t<std::underlying_type_t<Value>>>(static_cast<uint64_t>(number))));
      else
        storage = static_cast<Value>(static_cast<std::make_unsigned_t<Value>>(static_cast<uint64_t>(number)));
      return true;
    } else if constexpr (std::is_floating_point<Value>::value) {
      bool ok = false;
      const double number = field.toDouble(&ok);
      if (!ok)
        return false;
      storage = convertDoubleToFloating<Value>(number);
      return true;
    } else {
      // Strings, value classes, containers and pointers to other classes: the exact type.
      if (!field.isOfType<Value>())
        return false;
      storage.emplace(field.getValue<Value>());
      return true;
    }
  }

  static decltype(auto) get(Storage& storage)
  {
    if constexpr (cIsField || cIsObjectReference)
      return *storage;
    else if constexpr (cIsObjectPointer || cIsNumber)
      return static_cast<Value&>(storage);
    else
      return static_cast<Value&>(*storage);
  }

private:
  // An object of the class (or a subclass) when the class has a run-time type, else a field
  // holding exactly a pointer to the class. A null object is accepted here.
  template <typename Target> static bool acceptObject(const OvField& field, Target*& object)
  {
    typedef std::remove_cv_t<Target> Class;
    const OvType* type = Class::msType;
    if (type != nullptr) {
      bool ok = false;
      auto* held = field.toOvObject(&ok);
      if (!ok)
        return false;
      if (held == nullptr) {
        object = nullptr;
        return true;
      }
      Class* cast = dynamic_cast<Class*>(held);
      if (cast == nullptr || !cast->getObjectType().isA(*type))
        return false;
      object = cast;
      return true;
    }
    if (field.isOfType<Class*>()) {
      object = field.getValue<Class*>();
      return true;
    }
    if (field.isOfType<const Class*>()) {
      object = const_cast<Class*>(field.getValue<const Class*>());
      return true;
    }
    return false;
  }
};

// What a call of a function without result does to the caller's result field.
enum class OvVoidResult
{
  eEmptiesResult, // the field is emptied (the foundation's published methods)
  eKeepsResult    // the field keeps what it held (the graphics registration blocks)
};

// Packs the result of a call into the result field, replacing its content.
template <typename R> struct OvMethodResult
{
  typedef std::remove_cv_t<std::remove_reference_t<R>> Value;

  template <typename Call> static void pack(OvField& result, Call&& call, OvVoidResult rule)
  {
    if constexpr (std::is_void<R>::value) {
      call();
      if (rule == OvVoidResult::eEmptiesResult)
        result = OvField();
    } else if constexpr (std::is_reference<R>::value && OvIsReflectedClass<Value>::value) {
      // An object returned by reference travels as a reference to it, never as a copy.
      R object = call();
      result = OvField(&object);
    } else {
      const Value& value = call();
      result = OvField(value);
    }
  }
};

// The parameter-type and parameter-OvType functions of one signature.
template <typename R, typename... A> struct OvMethodSignature
{
  static constexpr uint32_t cNbParameters = sizeof...(A);

  static const std::type_info& getParameterType(int32_t index)
  {
    static const std::type_info* const types[] = {&typeid(R), &typeid(A)...};
    if (index < -1 || index >= static_cast<int32_t>(cNbParameters))
      return typeid(void);
    return *types[index + 1];
  }

  static const OvType* getParameterOvType(int32_t index)
  {
    static const OvType* (*const functions[])() = {&OvMethodOvTypeOf<R>::get, &OvMethodOvTypeOf<A>::get...};
    if (index < -1 || index >= static_cast<int32_t>(cNbParameters))
      return nullptr;
    return functions[index + 1]();
  }

  // Accepts every argument in order, stopping at the first refusal, then calls `function`
  // with the converted values and packs its result. False when an argument is refused.
  template <typename Function>
  static bool call(Function&& function, OvField& result, const std::vector<OvField>& arguments,
                   OvVoidResult rule = OvVoidResult::eEmptiesResult)
  {
    return callWith(std::forward<Function>(function), result, arguments, rule, std::index_sequence_for<A...>());
  }

private:
  template <typename Function, std::size_t... I>
  static bool callWith(Function&& function, OvField& result, const std::vector<OvField>& arguments, OvVoidResult rule,
                       std::index_sequence<I...>)
  {
    if (arguments.size() < cNbParameters)
      return false;
    std::tuple<typename OvMethodArgument<A>::Storage...> storage;
    bool accepted = true;
    ((accepted = accepted && OvMethodArgument<A>::accept(arguments[I], std::get<I>(storage))), ...);
    if (!accepted)
      return false;
    (void)storage;
    OvMethodResult<R>::pack(
        result, [&]() -> R { return function(static_cast<A>(OvMethodArgument<A>::get(std::get<I>(storage)))...); },
        rule);
    return true;
  }
};

} // namespace OvFoundation
