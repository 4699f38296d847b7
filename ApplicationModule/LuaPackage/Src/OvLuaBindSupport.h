#pragma once

// Helpers shared by the value-type registrations of the script engine: texts written in the
// C locale, constructors that luabind cannot express through a C++ constructor, and class
// aliases.

#include "LuaPackage/OvLuaCompat.h"
#include "LuaPackage/Src/OvLuaIntegers.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/luabind.hpp>

#include <cmath>
#include <cstdint>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace OvApplication {
namespace OvLuaBindSupport {

// A stream for the text forms of values: the C locale whatever the process's locale, the
// stream's default number formatting.
class OvTextStream : public std::ostringstream
{
public:
  OvTextStream() { imbue(std::locale::classic()); }
};

// The value's stream output as a text.
template <typename V> std::string streamText(const V& value)
{
  OvTextStream stream;
  stream << value;
  return stream.str();
}

// A Lua number where a whole number from `low` to `high` is wanted, truncated toward zero. NaN,
// the infinities and numbers past the range are refused with an error naming the class, the
// argument and the range, rather than wrapped to some other number.
inline double heldWhole(double number, const char* owner, const char* part, int64_t low, int64_t high)
{
  const double whole = std::trunc(number);
  if (!(whole >= static_cast<double>(low) && whole <= static_cast<double>(high))) {
    OvTextStream text;
    text << owner << ": the " << part << " " << number << " is out of range (" << low << " to " << high << ")";
    throw std::invalid_argument(text.str());
  }
  return whole;
}

// A Lua number where an int is wanted (heldWhole over the range of a 32-bit int).
inline int32_t heldInt(double number, const char* owner, const char* part)
{
  return static_cast<int32_t>(heldWhole(number, owner, part, INT32_MIN, INT32_MAX));
}

// Whether the number, truncated toward zero, is a whole number from `low` to `high`; NaN and
// the infinities are none.
inline bool isWholeIn(double number, double low, double high)
{
  const double whole = std::trunc(number);
  return whole >= low && whole <= high;
}

// Gives the instance under construction (the first argument of a "__init" overload) the
// value. luabind's own constructors do the same with a value built from the arguments; this
// serves overloads whose arguments match no constructor of the type.
template <typename T> void adoptInstance(const luabind::argument& self, std::unique_ptr<T> value)
{
  typedef std::unique_ptr<T> Pointer;
  typedef luabind::detail::pointer_holder<Pointer, T> Holder;
  luabind::detail::object_rep* instance = luabind::touserdata<luabind::detail::object_rep>(self);
  void* naked = value.get();
  Pointer pointer(std::move(value));
  void* storage = instance->allocate(sizeof(Holder));
  instance->set_instance(new (storage) Holder(std::move(pointer), luabind::detail::registered_class<T>::id, naked));
}

// Stores the global `from` under the global name `to`.
inline void setAlias(lua_State* L, const char* from, const char* to)
{
  LuaCompat::pushGlobals(L);
  lua_getfield(L, -1, from);
  lua_setfield(L, -2, to);
  lua_pop(L, 1);
}

inline int refuseConstruction(lua_State* L)
{
  lua_settop(L, 0);
  return luaL_error(L, "No matching overload found, candidates:\n");
}

// Calling the class T, which has no constructor, raises luabind's no-match error (luabind
// itself would call the missing "__init" and report a call of nil). Run after T's
// registration.
template <typename T> void refuseConstructionOf(lua_State* L)
{
  luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
  luabind::detail::class_rep* crep = registry != nullptr ? registry->find_class(typeid(T)) : nullptr;
  if (crep == nullptr)
    return;
  crep->get_table(L);
  lua_pushcfunction(L, &refuseConstruction);
  lua_setfield(L, -2, "__init");
  lua_pop(L, 1);
}

} // namespace OvLuaBindSupport
} // namespace OvApplication
