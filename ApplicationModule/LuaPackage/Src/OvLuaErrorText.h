#pragma once

// The text the engine reports for a Lua error object.

#include "LuaPackage/OvLuaCompat.h"

#include <cstring>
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

// The base library's error function: what it raises is positioned as the script asked (a level
// of 0 asks for no position). Set when a state is built.
inline lua_CFunction& baseErrorFunction()
{
  static lua_CFunction sFunction = nullptr;
  return sFunction;
}

// Tells whether the value at `index` of `L` is a record of a native object that no longer
// exists (set by the binding that makes such records; null: none does).
typedef bool (*OvGoneRecordTest)(lua_State* L, int index);
inline OvGoneRecordTest& goneRecordTest()
{
  static OvGoneRecordTest sTest = nullptr;
  return sTest;
}

// The binding library refuses a call whose arguments match no overload with this text.
const char cNoMatchText[] = "No matching overload found";
// Added to that refusal when an argument of the call is an object that no longer exists.
const char cGoneObjectNote[] = "\nAn object given to the call no longer exists.";

// True when a value on the stack of `call`, a C function running on `L`, is a record of an
// object that no longer exists.
inline bool callHoldsGoneRecord(lua_State* L, const lua_Debug& call)
{
  const OvGoneRecordTest test = goneRecordTest();
  if (test == nullptr)
    return false;
  lua_Debug record = call;
  for (int n = 1; lua_checkstack(L, 1) && lua_getlocal(L, &record, n) != nullptr; ++n) {
    const bool gone = test(L, -1);
    lua_pop(L, 1);
    if (gone)
      return true;
  }
  return false;
}

// Gives the error text at `index` of `L` the position ("chunk:line: ") of the script line that
// called the C function which raised it, the function running at `level` of `L`. The binding
// library refuses arguments with a bare text, and Lua itself names no position for what a C
// function raises (a yield outside any coroutine); the functions that name their caller's
// position already (every luaL_error) and the base library's error are left as they are, and
// so are error objects that are no strings.
inline void positionText(lua_State* L, int index, int level)
{
  index = lua_absindex(L, index);
  if (lua_type(L, index) != LUA_TSTRING || !lua_checkstack(L, 3))
    return;
  lua_Debug raiser;
  if (lua_getstack(L, level, &raiser) == 0 || lua_getinfo(L, "Sf", &raiser) == 0)
    return;
  const lua_CFunction function = lua_tocfunction(L, -1);
  lua_pop(L, 1);
  if (raiser.what == nullptr || std::strcmp(raiser.what, "C") != 0 || function == nullptr ||
      function == baseErrorFunction())
    return;
  if (std::strstr(lua_tostring(L, index), cNoMatchText) != nullptr && callHoldsGoneRecord(L, raiser)) {
    lua_pushstring(L, cGoneObjectNote);
    lua_pushvalue(L, index);
    lua_insert(L, -2);
    lua_concat(L, 2);
    lua_replace(L, index);
  }
  luaL_where(L, level + 1);
  size_t whereLength = 0;
  const char* where = lua_tolstring(L, -1, &whereLength);
  size_t textLength = 0;
  const char* text = lua_tolstring(L, index, &textLength);
  if (whereLength == 0 || (textLength >= whereLength && std::memcmp(text, where, whereLength) == 0)) {
    lua_pop(L, 1);
    return;
  }
  lua_pushvalue(L, index);
  lua_concat(L, 2);
  lua_replace(L, index);
}

// The message handler of the engine's protected calls: level 1 is the function that raised.
inline int positionErrorHandler(lua_State* L)
{
  positionText(L, 1, 1);
  return 1;
}

// As textOf for the object at the top of a thread that ended with an error: the call runs on
// `caller` (a dead thread runs nothing). Empty stacks give the fallback text.
inline std::string textOfThreadError(lua_State* thread, lua_State* caller)
{
  if (lua_gettop(thread) == 0 || !lua_checkstack(caller, 1))
    return "(error object is not a string)";
  // A thread that failed keeps the call that raised: level 0.
  if (lua_status(thread) != LUA_OK && lua_status(thread) != LUA_YIELD)
    positionText(thread, -1, 0);
  lua_pushvalue(thread, -1);
  lua_xmove(thread, caller, 1);
  const std::string message = textOf(caller, -1);
  lua_pop(caller, 1);
  return message;
}

} // namespace OvLuaErrorText
} // namespace OvApplication
