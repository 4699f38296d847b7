// 100,000 line events of a hooked Lua function without a breakpoint against the same loop
// unhooked; then one tick of 10,000 yielding coroutines through the engine's coroutine task
// against bare lua_resume of the same threads, taken from the engine's table. Same run and state as
// the other Lua benchmarks (their main).

#include "LuaPackage/OvScriptEngine.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace OvApplication;

// One line event per iteration: the loop jumps back onto its own line.
const char* const cLineLoop = "local function run()\n"
                              "  local x = 0\n"
                              "  for i = 1, 100000 do x = x + i end\n"
                              "  return x\n"
                              "end\n"
                              "run()\n";

const int cNbCoroutines = 10000;

void runLines(benchmark::State& state, bool hooked)
{
  OvScriptEngine& engine = OvScriptEngine::get();
  lua_State* L = engine.editLuaState();
  if (hooked)
    engine.setHook();
  for (auto _ : state)
    if (!engine.executeChunk(cLineLoop, "benchLines", {}))
      state.SkipWithError("the loop failed");
  lua_sethook(L, nullptr, 0, 0);
  state.counters["lineEvents"] = 100000;
}

void BM_HookedLineEvents(benchmark::State& state)
{
  runLines(state, true);
}

void BM_UnhookedLines(benchmark::State& state)
{
  runLines(state, false);
}

void registerCoroutines(OvScriptEngine& engine, benchmark::State& state)
{
  engine.executeChunk("benchStop = false");
  for (int i = 0; i < cNbCoroutines; ++i)
    engine.executeChunkAsCoroutine("while not benchStop do coroutine.yield() end");
  if (engine.getNbCoroutines() < static_cast<unsigned>(cNbCoroutines))
    state.SkipWithError("the coroutines were not registered");
}

// Every coroutine ends on this tick and is dropped.
void stopCoroutines(OvScriptEngine& engine)
{
  engine.executeChunk("benchStop = true");
  engine.getResumeCoroutinesTask()->update();
}

void BM_TickOf10000Coroutines(benchmark::State& state)
{
  OvScriptEngine& engine = OvScriptEngine::get();
  registerCoroutines(engine, state);
  for (auto _ : state)
    engine.getResumeCoroutinesTask()->update();
  stopCoroutines(engine);
  state.counters["coroutines"] = cNbCoroutines;
}

void BM_BareResumeOf10000Threads(benchmark::State& state)
{
  OvScriptEngine& engine = OvScriptEngine::get();
  lua_State* L = engine.editLuaState();
  registerCoroutines(engine, state);
  // The very threads the engine holds, resumed without the engine.
  std::vector<lua_State*> threads;
  lua_rawgetp(L, LUA_REGISTRYINDEX, &engine);
  if (lua_istable(L, -1)) {
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      lua_pop(L, 1);
      threads.push_back(lua_tothread(L, -1));
    }
  }
  lua_settop(L, 0);
  for (auto _ : state) {
    for (lua_State* thread : threads) {
      lua_pushnumber(thread, 0.016);
      lua_resume(thread, L, 1);
      lua_settop(thread, 0);
    }
  }
  stopCoroutines(engine);
  state.counters["coroutines"] = static_cast<double>(threads.size());
}

BENCHMARK(BM_HookedLineEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnhookedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickOf10000Coroutines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareResumeOf10000Threads)->Unit(benchmark::kMillisecond);

} // namespace
