// 100,000 `label:setText(s)` from a Lua loop against the same 100,000 calls from C++; then
// `findChildren('')` from Lua on a tree of 10,000 widgets (100 children of 99 children each)
// against QObject::findChildren on the same tree. One run, the engine's own state.

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvQtLuaBinding.h"
#include "LuaPackage/OvScriptEngine.h"

#include <benchmark/benchmark.h>

#include <QLabel>
#include <QWidget>

#include <memory>

namespace {

using namespace OvApplication;

// The Lua chunk in BM_LuaLabelSetText writes the same 100000 as a literal in its loop, so a change
// here needs the same change there, or the two item rates stop being comparable.
const int cSetTextCalls = 100000;

// The global refers to the widget without taking it over: the callers keep it in a unique_ptr and
// set the global to nil before that pointer ends.
void pushWidgetGlobal(const char* name, QWidget* widget)
{
  lua_State* L = OvScriptEngine::get().editLuaState();
  OvLuaBinder binder(L);
  OvQtLuaBinding binding(&binder);
  binding.cpp_to_lua(widget);
  lua_setglobal(L, name);
}

// The chunk is compiled again in each iteration, so compiling is part of the measured time.
// `items` is the number of operations one run of the chunk makes.
void runQtChunk(benchmark::State& state, const char* chunk, int64_t items)
{
  lua_State* L = OvScriptEngine::get().editLuaState();
  for (auto _ : state) {
    if (luaL_dostring(L, chunk) != 0) {
      // The message is read while it is still on the Lua stack; emptying the stack first would
      // leave Lua free to collect the string.
      state.SkipWithError(lua_tostring(L, -1));
      lua_settop(L, 0);
      return;
    }
    lua_settop(L, 0);
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_LuaLabelSetText(benchmark::State& state)
{
  std::unique_ptr<QLabel> label(new QLabel());
  pushWidgetGlobal("benchLabel", label.get());
  runQtChunk(state,
             "local label = benchLabel:toQLabel() local s = QString('some text') "
             "for i = 1, 100000 do label:setText(s) end",
             cSetTextCalls);
  // Drops and collects the Lua record while the label still lives; the unique_ptr deletes the
  // label right after this.
  luaL_dostring(OvScriptEngine::get().editLuaState(), "benchLabel = nil collectgarbage()");
}

void BM_CppLabelSetText(benchmark::State& state)
{
  QLabel label;
  const QString text("some text");
  for (auto _ : state) {
    for (int i = 0; i < cSetTextCalls; ++i)
      label.setText(text);
    benchmark::DoNotOptimize(label.text().size());
  }
  state.SetItemsProcessed(state.iterations() * cSetTextCalls);
}

// 100 children of the root, each with 99 children: 10,000 descendants.
std::unique_ptr<QWidget> makeTree()
{
  std::unique_ptr<QWidget> root(new QWidget());
  for (int i = 0; i < 100; ++i) {
    QWidget* child = new QWidget(root.get());
    for (int j = 0; j < 99; ++j)
      new QWidget(child);
  }
  return root;
}

void BM_LuaFindChildren(benchmark::State& state)
{
  std::unique_ptr<QWidget> root = makeTree();
  pushWidgetGlobal("benchRoot", root.get());
  // A wrong count raises a Lua error, which runQtChunk turns into a skipped benchmark instead of a
  // misleading time.
  runQtChunk(state, "local t = benchRoot:findChildren('') if #t ~= 10000 then error('wrong count') end", 10000);
  luaL_dostring(OvScriptEngine::get().editLuaState(), "benchRoot = nil collectgarbage()");
}

void BM_CppFindChildren(benchmark::State& state)
{
  std::unique_ptr<QWidget> root = makeTree();
  for (auto _ : state) {
    const QList<QObject*> children = root->findChildren<QObject*>();
    benchmark::DoNotOptimize(children.size());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

BENCHMARK(BM_LuaLabelSetText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppLabelSetText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaFindChildren)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppFindChildren)->Unit(benchmark::kMillisecond);

} // namespace
