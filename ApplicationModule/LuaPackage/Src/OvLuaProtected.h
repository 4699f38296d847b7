#pragma once

// Host work on a Lua state, run in protected mode.

#include "LuaPackage/OvLuaCompat.h"

namespace OvApplication {
namespace OvLuaProtected {

// Runs `body(L)` in protected mode, on a call frame of its own that starts empty. An error
// raised inside it (a metamethod of the globals table, a failing finalizer that a collection
// started by an allocation runs) ends the body and leaves the state usable, instead of
// reaching Lua's panic, which ends the process. False after such an error, whose error object
// is then on top of the stack. Objects with destructors (OvObject-derived ones above all)
// belong outside `body`: an error skips what lives inside it.
template <typename F> bool run(lua_State* L, F& body)
{
  lua_pushcfunction(
      L, +[](lua_State* state) -> int {
        F& work = *static_cast<F*>(lua_touserdata(state, 1));
        lua_settop(state, 0);
        work(state);
        return 0;
      });
  lua_pushlightuserdata(L, &body);
  return lua_pcall(L, 1, 0, 0) == LUA_OK;
}

} // namespace OvLuaProtected
} // namespace OvApplication
