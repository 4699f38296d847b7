#pragma once

// The Lua interface of the scripting classes. The interpreter is Lua 5.2 (the luabind that
// the platform ships is built against it); the few calls whose 5.1 form the scripting code
// was written for are given here in that form, so that scripts behave as under 5.1.

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#if LUA_VERSION_NUM < 502
#error "The scripting classes need Lua 5.2: luabind is built against it."
#endif

namespace OvApplication {
namespace LuaCompat {

// Pushes the table of globals (5.1: the value at LUA_GLOBALSINDEX).
inline void pushGlobals(lua_State* state)
{
  lua_pushglobaltable(state);
}

// Resumes a coroutine with `nbArguments` values on its stack (5.1 took no starting thread).
inline int resume(lua_State* thread, int nbArguments)
{
  return lua_resume(thread, nullptr, nbArguments);
}

// True for the hook events of a call, a tail call included (5.1 reported a tail call as
// LUA_HOOKTAILRET on return; 5.2 reports LUA_HOOKTAILCALL on entry).
inline bool isCallEvent(int event)
{
  return event == LUA_HOOKCALL || event == LUA_HOOKTAILCALL;
}

// Raises the standard argument type error ("bad argument #n to 'f' (T expected, got U)"),
// the 5.1 luaL_typerror. Does not return.
inline int typeError(lua_State* state, int index, const char* expected)
{
  const char* message = lua_pushfstring(state, "%s expected, got %s", expected, luaL_typename(state, index));
  return luaL_argerror(state, index, message);
}

// The length border of a table or string (5.1: lua_objlen), without metamethods.
inline size_t rawLength(lua_State* state, int index)
{
  return lua_rawlen(state, index);
}

} // namespace LuaCompat
} // namespace OvApplication
