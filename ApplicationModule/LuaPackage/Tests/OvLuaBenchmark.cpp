// A million Lua calls of one two-argument function: through the binder (arguments read as
// fields, the result pushed with pushField), through the engine's dispatcher of a reflected
// static method, and as a bare Lua C function; then a million Vec3d additions against a
// million plain number additions; then a million products of a Matrixd and a Vec3d against
// a bare Lua C function that transforms three pushed numbers by twelve matrix numbers held
// in C++. One run, the engine's own state.

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvScriptEngine.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvModuleManager.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

using namespace OvApplication;

double add(double a, double b)
{
  return a + b;
}

int bareAdd(lua_State* L)
{
  lua_pushnumber(L, add(luaL_checknumber(L, 1), luaL_checknumber(L, 2)));
  return 1;
}

int binderAdd(lua_State* L)
{
  OvLuaBinder binder(L);
  const OvFoundation::OvField a = binder.checkField(1);
  const OvFoundation::OvField b = binder.checkField(2);
  binder.pushField(OvFoundation::OvField(add(a.toDouble(), b.toDouble())));
  return 1;
}

// The rows 0 to 2 of the affine matrix the script's Matrixd holds: identity, translation
// (1, 2, 3).
const double cMatrixRows[12] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};

int bareTransform(lua_State* L)
{
  const double x = luaL_checknumber(L, 1);
  const double y = luaL_checknumber(L, 2);
  const double z = luaL_checknumber(L, 3);
  for (unsigned r = 0; r < 3; ++r) {
    const double* row = cMatrixRows + 4 * r;
    lua_pushnumber(L, row[0] * x + row[1] * y + row[2] * z + row[3]);
  }
  return 3;
}

void runLoop(benchmark::State& state, const char* chunk)
{
  lua_State* L = OvScriptEngine::get().editLuaState();
  for (auto _ : state) {
    if (luaL_dostring(L, chunk) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      lua_settop(L, 0);
      return;
    }
    lua_settop(L, 0);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_CallThroughTheBinder(benchmark::State& state)
{
  runLoop(state, "local f = benchBinderAdd local x = 0 for i = 1, 1000000 do x = f(i, 2) end");
}

void BM_CallThroughTheMethodDispatcher(benchmark::State& state)
{
  runLoop(state, "local f = OvLuaBenchmarkMath.add local x = 0 for i = 1, 1000000 do x = f(i, 2) end");
}

void BM_CallOfABareCFunction(benchmark::State& state)
{
  runLoop(state, "local f = benchBareAdd local x = 0 for i = 1, 1000000 do x = f(i, 2) end");
}

void BM_Vec3dAdditions(benchmark::State& state)
{
  runLoop(state, "local v = Vec3d(0, 0, 0) local d = Vec3d(1, 2, 3) for i = 1, 1000000 do v = v + d end");
}

void BM_NumberAdditions(benchmark::State& state)
{
  runLoop(state, "local v = 0 local d = 1 for i = 1, 1000000 do v = v + d end");
}

void BM_MatrixTimesVec3d(benchmark::State& state)
{
  runLoop(state, "local m = Matrixd() m.translation = Vec3d(1, 2, 3) local v = Vec3d(1, 2, 3) local r "
                 "for i = 1, 1000000 do r = m * v end");
}

void BM_BareMatrixTimesThreeNumbers(benchmark::State& state)
{
  runLoop(state, "local f = benchBareTransform local x, y, z for i = 1, 1000000 do x, y, z = f(1, 2, 3) end");
}

BENCHMARK(BM_CallThroughTheBinder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallThroughTheMethodDispatcher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallOfABareCFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vec3dAdditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberAdditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixTimesVec3d)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMatrixTimesThreeNumbers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  OvFoundation::Engine::initialize();
  {
    OvFoundation::OvType* type = new OvFoundation::OvType("OvLuaBenchmarkMath", nullptr, 0);
    type->pushStaticMethod("add", OvFoundation::createStaticMethod(&add));
    lua_State* L = OvScriptEngine::get().editLuaState();
    lua_register(L, "benchBareAdd", &bareAdd);
    lua_register(L, "benchBinderAdd", &binderAdd);
    lua_register(L, "benchBareTransform", &bareTransform);
    OvScriptEngine::get().bindClass(*type);
    benchmark::RunSpecifiedBenchmarks();
    OvScriptEngine::get().resetLuaState();
    delete type;
  }
  OvFoundation::Engine::finalize();
  return 0;
}
