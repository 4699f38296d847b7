// Highlighting and laying out a 5,000-line Lua script against laying out the same document
// without a highlighter; both in one run of the other Lua benchmarks (their main).

#include "LuaPackage/OvQLuaSyntaxHighlighter.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QString>
#include <QTextDocument>

namespace {

using namespace OvApplication;

const int cScriptLines = 5000;

// Ten lines that touch every rule group, repeated.
const QString& benchScript()
{
  static const QString sScript = [] {
    const char* const lines[] = {
        "local function update(node, dt) -- TODO: clamp dt",
        "  if node ~= nil and not node:isHidden() then",
        "    local p = node:getPosition() + Vec3(0, 3.5e+2, -1)",
        "    node:setPosition(p) print(string.format('%d', #list))",
        "  elseif dt > 0.25 or XXX == true then",
        "    for i, v in ipairs({1, 2, 3}) do total = total + math.sqrt(v) end",
        "  end",
        "  --[[ a block comment",
        "  over two lines ]]",
        "  return \"done\" end",
    };
    QString script;
    for (int i = 0; i < cScriptLines; ++i)
      script += QLatin1String(lines[i % 10]) + QLatin1Char('\n');
    return script;
  }();
  return sScript;
}

void BM_HighlightLuaScript(benchmark::State& state)
{
  bool coloured = false;
  for (auto _ : state) {
    QTextDocument document;
    // Attached to the empty document, the highlighter colours each block once, as the text
    // arrives (a rehighlight afterwards would colour the whole script a second time).
    OvQLuaSyntaxHighlighter highlighter(&document);
    document.setPlainText(benchScript());
    benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    coloured = !document.lastBlock().previous().layout()->formats().isEmpty();
  }
  if (!coloured)
    state.SkipWithError("the script was not highlighted");
  state.SetItemsProcessed(state.iterations() * cScriptLines);
}

void BM_LayOutLuaScriptWithoutHighlighter(benchmark::State& state)
{
  for (auto _ : state) {
    QTextDocument document;
    document.setPlainText(benchScript());
    benchmark::DoNotOptimize(document.documentLayout()->documentSize());
  }
  state.SetItemsProcessed(state.iterations() * cScriptLines);
}

} // namespace

BENCHMARK(BM_HighlightLuaScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutLuaScriptWithoutHighlighter)->Unit(benchmark::kMillisecond);
