// Runs arbitrary bytes as a Lua chunk in the script engine's state, the value-type classes
// bound. Only a crash, a hang or a sanitizer report is a failure. Each input runs in a fresh
// state under three bounds: a count hook that ends the chunk after a million instructions,
// a memory budget on the state's allocator, and no reach outside the process (the
// functions that touch files, the process or other programs, the resource classes that
// create, delete and inspect files and directories, and the binding of reflected
// classes, whose objects scripts own, are removed from the state first).

#include "OvLuaFuzzLimits.h"

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvScriptEngine.h"

#include "SystemPackage/OvModuleManager.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace OvApplication;
using namespace OvLuaFuzzLimits;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication application(*argc, *argv);
  OvFoundation::Engine::initialize();
  OvScriptEngine::setPrintCallback(&discard);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  OvScriptEngine& engine = OvScriptEngine::get();
  engine.resetLuaState();
  // The table printers stay; the object and class functions go again in limitState.
  OvLuaBinder::bind();
  lua_State* L = engine.editLuaState();
  limitState(L);
  runBounded(engine, L, std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
