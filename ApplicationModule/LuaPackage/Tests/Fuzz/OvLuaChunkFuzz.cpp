// Runs arbitrary bytes as a Lua chunk in the script engine's state, the value-type classes
// bound. Only a crash, a hang or a sanitizer report is a failure. Each input runs in a fresh
// state under three bounds: a count hook that ends the chunk after a million instructions,
// a memory budget on the state's allocator, and no reach outside the process (the
// functions that touch files, the process or other programs, the resource classes that
// create, delete and inspect files and directories, and the binding of reflected
// classes, whose objects scripts own, are removed from the state first).

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvScriptEngine.h"

#include "SystemPackage/OvModuleManager.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace OvApplication;

namespace {

const int cHookPeriod = 1000;
const int cMaxHookCalls = 1000; // a million instructions
const size_t cMemoryBudget = size_t(64) << 20;

int gsHookCalls = 0;
size_t gsAllocated = 0;
lua_Alloc gsBaseAllocator = nullptr;
void* gsBaseData = nullptr;

void* boundedAllocator(void* data, void* pointer, size_t oldSize, size_t newSize)
{
  const size_t previous = pointer != nullptr ? oldSize : 0;
  if (newSize > previous && gsAllocated + (newSize - previous) > cMemoryBudget)
    return nullptr;
  void* result = gsBaseAllocator(data, pointer, oldSize, newSize);
  if (result != nullptr || newSize == 0)
    gsAllocated = gsAllocated - previous + newSize;
  return result;
}

void countHook(lua_State* L, lua_Debug* /*record*/)
{
  if (++gsHookCalls > cMaxHookCalls)
    luaL_error(L, "instruction budget spent");
}

void discard(const std::string& /*message*/) {}

void prepareState(lua_State* L)
{
  gsBaseAllocator = lua_getallocf(L, &gsBaseData);
  gsAllocated = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024;
  lua_setallocf(L, &boundedAllocator, gsBaseData);
  luaL_dostring(L, "io = nil os = {time = os.time, clock = os.clock, date = os.date} dofile = nil loadfile = nil "
                   "require = nil package = nil bindClass = nil debug = nil print = function() end "
                   "Resource = nil ResourceInformation = nil createOvObject = nil deleteOvObject = nil "
                   "bindAllClasses = nil");
  lua_settop(L, 0);
  lua_sethook(L, &countHook, LUA_MASKCOUNT, cHookPeriod);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication application(*argc, *argv);
  Ov::initialize();
  OvScriptEngine::setPrintCallback(&discard);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  OvScriptEngine& engine = OvScriptEngine::get();
  engine.resetLuaState();
  // The table printers stay; the object and class functions go again in prepareState.
  OvLuaBinder::bind();
  lua_State* L = engine.editLuaState();
  prepareState(L);
  gsHookCalls = 0;
  const std::string chunk(reinterpret_cast<const char*>(data), size);
  engine.executeChunk(chunk, "fuzz", {});
  if (lua_gettop(L) != 0)
    std::abort();
  // Two ticks of the coroutines the chunk returned.
  engine.getResumeCoroutinesTask()->update();
  engine.getResumeCoroutinesTask()->update();
  if (lua_gettop(L) != 0)
    std::abort();
  // The collection runs finalizers, which the budgets bound too.
  gsHookCalls = 0;
  lua_gc(L, LUA_GCCOLLECT, 0);
  lua_sethook(L, nullptr, 0, 0);
  return 0;
}
