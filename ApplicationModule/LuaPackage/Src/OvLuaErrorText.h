#pragma once

// The text the engine reports for a Lua error object.

#include "LuaPackage/OvLuaCompat.h"

#include <string>

namespace OvApplication {
namespace OvLuaErrorText {

// The text of the error object at `index` of `L`: a string or number as it is; otherwise what
// its __tostring metamethod returns, called protected on `L` (which must be able to run
// code); "(error object is not a string)" without one, or when it fails or gives no string.
// The stack is left as it was (a number stays a number only in that it was converted in
// place, as lua_tostring does).
inline std::string textOf(lua_State* L, int index)
{
  index = lua_absindex(L, index);
  if (const char* text = lua_tostring(L, index))
    return text;
  std::string message = "(error object is not a string)";
  if (!lua_checkstack(L, 3))
    return message;
  const int top = lua_gettop(L);
  if (luaL_getmetafield(L, index, "__tostring")) {
    lua_pushvalue(L, index);
    if (lua_pcall(L, 1, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING)
      message = lua_tostring(L, -1);
  }
  lua_settop(L, top);
  return message;
}

// As textOf for the object at the top of a thread that ended with an error: the call runs on
// `caller` (a dead thread runs nothing). Empty stacks give the fallback text.
inline std::string textOfThreadError(lua_State* thread, lua_State* caller)
{
  if (lua_gettop(thread) == 0 || !lua_checkstack(caller, 1))
    return "(error object is not a string)";
  lua_pushvalue(thread, -1);
  lua_xmove(thread, caller, 1);
  const std::string message = textOf(caller, -1);
  lua_pop(caller, 1);
  return message;
}

} // namespace OvLuaErrorText
} // namespace OvApplication
