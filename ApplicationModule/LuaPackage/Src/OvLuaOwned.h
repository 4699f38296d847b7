#pragma once

#include "LuaPackage/OvLuaCompat.h"

#include <new>

namespace OvApplication {

// A default-constructed T owned by the Lua state: it sits on the stack as a userdata that
// Lua's collector destroys. C++ work that calls checks which raise Lua errors keeps its
// containers here, so a raised error (a long jump past C++ destructors) leaks nothing. The
// caller moves the contents out before it returns.
template <typename T> T* pushLuaOwned(lua_State* L)
{
  static char sKey = 0;
  void* memory = lua_newuserdata(L, sizeof(T));
  T* object = new (memory) T();
  lua_rawgetp(L, LUA_REGISTRYINDEX, &sKey);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, [](lua_State* state) -> int {
      static_cast<T*>(lua_touserdata(state, 1))->~T();
      return 0;
    });
    lua_setfield(L, -2, "__gc");
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &sKey);
  }
  lua_setmetatable(L, -2);
  return object;
}

} // namespace OvApplication
