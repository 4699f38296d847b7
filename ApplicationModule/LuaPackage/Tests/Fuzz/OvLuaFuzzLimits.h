#pragma once

// The bounds the Lua fuzz targets run each chunk under: a count hook that ends the chunk after
// a million instructions, a memory budget on the state's allocator, and no reach outside the
// process (the functions that touch files, the process or other programs, the resource classes
// that create, delete and inspect files and directories, and the binding of reflected classes,
// whose objects scripts own, are removed from the state). A target removes more with the text
// it gives limitState.

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvScriptEngine.h"

#include <cstddef>
#include <cstdlib>
#include <string>

namespace OvLuaFuzzLimits {

const int cHookPeriod = 1000;
const int cMaxHookCalls = 1000; // a million instructions
const size_t cMemoryBudget = size_t(64) << 20;

// The instructions counted for the chunk running: set to 0 before each chunk.
inline int gsHookCalls = 0;
inline size_t gsAllocated = 0;
inline lua_Alloc gsBaseAllocator = nullptr;
inline void* gsBaseData = nullptr;

inline void* boundedAllocator(void* data, void* pointer, size_t oldSize, size_t newSize)
{
  const size_t previous = pointer != nullptr ? oldSize : 0;
  if (newSize > previous && gsAllocated + (newSize - previous) > cMemoryBudget)
    return nullptr;
  void* result = gsBaseAllocator(data, pointer, oldSize, newSize);
  if (result != nullptr || newSize == 0)
    gsAllocated = gsAllocated - previous + newSize;
  return result;
}

inline void countHook(lua_State* L, lua_Debug* /*record*/)
{
  if (++gsHookCalls > cMaxHookCalls)
    luaL_error(L, "instruction budget spent");
}

inline void discard(const std::string& /*message*/) {}

// The state bounded, and its reach outside the process removed (then what `alsoRemoved`, a Lua
// text, removes).
inline void limitState(lua_State* L, const std::string& alsoRemoved = std::string())
{
  gsBaseAllocator = lua_getallocf(L, &gsBaseData);
  gsAllocated = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024;
  lua_setallocf(L, &boundedAllocator, gsBaseData);
  luaL_dostring(L, ("io = nil os = {time = os.time, clock = os.clock, date = os.date} dofile = nil loadfile = nil "
                    "require = nil package = nil bindClass = nil debug = nil print = function() end "
                    "Resource = nil ResourceInformation = nil createOvObject = nil deleteOvObject = nil "
                    "bindAllClasses = nil " +
                    alsoRemoved)
                       .c_str());
  lua_settop(L, 0);
  lua_sethook(L, &countHook, LUA_MASKCOUNT, cHookPeriod);
}

// Runs the chunk in the engine's limited state, then two ticks of the coroutines it returned
// and a collection (whose finalizers the budgets bound too); the state's stack must be empty
// after each.
inline void runBounded(OvApplication::OvScriptEngine& engine, lua_State* L, const std::string& chunk)
{
  gsHookCalls = 0;
  engine.executeChunk(chunk, "fuzz", {});
  if (lua_gettop(L) != 0)
    std::abort();
  engine.getResumeCoroutinesTask()->update();
  engine.getResumeCoroutinesTask()->update();
  if (lua_gettop(L) != 0)
    std::abort();
  gsHookCalls = 0;
  lua_gc(L, LUA_GCCOLLECT, 0);
  lua_sethook(L, nullptr, 0, 0);
}

} // namespace OvLuaFuzzLimits
