#pragma once

// How Lua numbers reach the integer parameters of functions bound through luabind. Every
// source that registers or calls bound functions includes this before luabind instantiates a
// conversion, so that one rule holds throughout the library.
//
// luabind's own rule casts the number to a 64-bit integer and then to the parameter's width:
// 2^32 reached an int parameter as 0 (a size or an index wrapped to 0), 2^31 as -2^31, -1 an
// unsigned one as its largest value, and NaN, the infinities and numbers past 64 bits were an
// undefined cast. Here a number matches an integer parameter when, truncated toward zero, it
// lies in the parameter's range; a fraction is dropped as before. Any other number matches no
// overload, so luabind refuses the call with its no-match error and calls nothing.

#include "LuaPackage/OvLuaCompat.h"

#include <luabind/detail/policy.hpp>

#include <cmath>
#include <limits>

namespace OvApplication {
namespace OvLuaIntegers {

// Whether the number, truncated toward zero, is a value of T; NaN and the infinities are none.
template <typename T> bool holds(lua_Number number)
{
  const lua_Number whole = std::trunc(number);
  return whole >= static_cast<lua_Number>(std::numeric_limits<T>::min()) &&
         whole <= static_cast<lua_Number>(std::numeric_limits<T>::max());
}

template <typename T> struct OvConverter : luabind::native_converter_base<T, OvConverter<T>>
{
  static int compute_score(lua_State* L, int index)
  {
    return lua_type(L, index) == LUA_TNUMBER && holds<T>(lua_tonumber(L, index)) ? 0 : -1;
  }
  T from(lua_State* L, int index) { return static_cast<T>(std::trunc(lua_tonumber(L, index))); }
  void to(lua_State* L, T value) { lua_pushinteger(L, static_cast<lua_Integer>(value)); }
};

} // namespace OvLuaIntegers
} // namespace OvApplication

namespace luabind {

#define OV_LUA_INTEGER_CONVERTER(T)                                                                                    \
  template <> struct default_converter<T> : OvApplication::OvLuaIntegers::OvConverter<T>                               \
  {                                                                                                                    \
  };                                                                                                                   \
  template <> struct default_converter<T const> : OvApplication::OvLuaIntegers::OvConverter<T>                         \
  {                                                                                                                    \
  };                                                                                                                   \
  template <> struct default_converter<T const&> : OvApplication::OvLuaIntegers::OvConverter<T>                        \
  {                                                                                                                    \
  };

OV_LUA_INTEGER_CONVERTER(char)
OV_LUA_INTEGER_CONVERTER(signed char)
OV_LUA_INTEGER_CONVERTER(unsigned char)
OV_LUA_INTEGER_CONVERTER(short)
OV_LUA_INTEGER_CONVERTER(unsigned short)
OV_LUA_INTEGER_CONVERTER(int)
OV_LUA_INTEGER_CONVERTER(unsigned int)

#undef OV_LUA_INTEGER_CONVERTER

} // namespace luabind
