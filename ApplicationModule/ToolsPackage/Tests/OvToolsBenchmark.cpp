/*
 * Times two Qt views under load, an object view receiving attribute changes and a counter tree
 * being rebuilt, beside a plain QTreeWidget fill as a yardstick. The two view benchmarks prepare
 * their data outside the timed loop and first check that the view really shows it, so that an
 * empty view cannot pass for a fast one. They also undo their changes to shared type or registry
 * state at the end.
 */
#include "ToolsPackage/OvQObjectView.h"
#include "ToolsPackage/OvQPerfCountersTreeWidget.h"

#include "OvObjectViewTestSupport.h"

#include "QtIntegration/Tests/OvQtBenchmarkMain.h"

#include "SystemPackage/OvPerformanceCounters.h"

#include <benchmark/benchmark.h>

#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using OvApplication::Testing::OvViewNode;

const int cBenchObjects = 10000;
const int cBenchChanges = 1000;
// Must equal what the refresh benchmark creates: 10 groups plus 10 times 99 children. It serves
// only to check the row count.
const int cBenchCounters = 1000;

// A root holding 10,000 named nodes in its "Children".
struct OvBenchTree
{
  OvBenchTree()
    : root("root")
  {
    nodes.reserve(cBenchObjects);
    for (int i = 0; i < cBenchObjects; ++i)
      nodes.emplace_back(new OvViewNode("node" + std::to_string(i)));
    // The root receives raw pointers; the vector keeps ownership of the nodes.
    for (auto& node : nodes)
      root.add(OvViewNode::eChildren, node.get());
  }
  OvViewNode root;
  std::vector<std::unique_ptr<OvViewNode>> nodes;
};

// 1,000 attribute changes of shown objects, each walking the whole tree of 10,000 items.
void BM_ObjectViewAttributeChanges(benchmark::State& state)
{
  // The type must be initialized before the first node exists and finalized after the last is
  // gone, hence the inner block around tree and view.
  OvViewNode::initializeType();
  {
    OvBenchTree tree;
    OvApplication::OvQObjectView view;
    view.setOptions(0);
    QTreeWidgetItem* root = view.addRootObject(&tree.root, false);
    view.refresh();
    root->setExpanded(true);
    // Once an error is set, the loop over state runs no iterations.
    if (root->childCount() < cBenchObjects)
      state.SkipWithError("the view did not read the objects");
    // The step of 7 spreads the changes over the list: the indices run from 0 to 6993, so 1,000
    // different nodes are touched in each iteration.
    for (auto _ : state)
      for (int i = 0; i < cBenchChanges; ++i)
        tree.nodes[static_cast<size_t>(i * 7) % tree.nodes.size()]->touch(OvViewNode::eSpares);
    view.clearRootObjects();
  }
  OvViewNode::finalizeType();
}

// The reference: filling a tree widget with the same 10,000 items under one root.
void BM_FillTreeWidgetWith10000Items(benchmark::State& state)
{
  // The widget lives inside the loop, so its construction and destruction are timed too.
  for (auto _ : state) {
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{"<root>"});
    for (int i = 0; i < cBenchObjects; ++i)
      new QTreeWidgetItem(root, QStringList{QStringLiteral("<node%1>").arg(i)});
    root->setExpanded(true);
    benchmark::DoNotOptimize(root->childCount());
  }
}

// One rebuild of the counter tree over 1,000 counters (10 top-level ones of 99 children).
void BM_CounterTreeRefreshOf1000Counters(benchmark::State& state)
{
  OvFoundation::OvPerformanceCounters& registry = OvFoundation::OvPerformanceCounters::get();
  // The registry is shared by the whole process, so leftover counters would distort the row count.
  registry.clearCounters();
  registry.setPerformanceCountersState(true);
  for (int top = 0; top < 10; ++top) {
    registry.start("group" + std::to_string(top), 0, false);
    for (int child = 0; child < 99; ++child) {
      registry.start("counter" + std::to_string(top) + "." + std::to_string(child), 0, false);
      registry.stop();
    }
    registry.stop();
  }
  {
    OvQPerfCountersTreeWidget tree(nullptr, 2);
    int rows = 0;
    for (QTreeWidgetItemIterator it(tree.findChild<QTreeWidget*>("mCountersTreeWidget")); *it != nullptr; ++it)
      ++rows;
    // The extra row is the session row above the counters, which makes 1,001.
    if (rows != cBenchCounters + 1)
      state.SkipWithError(("the tree shows " + std::to_string(rows) + " rows").c_str());
    for (auto _ : state)
      tree.refresh(2);
  }
  // Runs after the widget is destroyed, so no row is left pointing to a removed counter.
  registry.clearCounters();
  registry.setPerformanceCountersState(false);
}

BENCHMARK(BM_ObjectViewAttributeChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTreeWidgetWith10000Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CounterTreeRefreshOf1000Counters)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return OvApplication::Testing::runQtBenchmarks(argc, argv);
}
