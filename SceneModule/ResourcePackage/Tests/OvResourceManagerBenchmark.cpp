/*
 * Times the resource manager with Google Benchmark: inserting and looking up 100,000 URLs, the
 * same keys in a standard hash map for comparison, and one update that has to evict 10,000 loaded
 * resources. The manager is a singleton that both manager benchmarks share, so each makes a pool
 * of its own and releases its resources at the end of every iteration. Building the URLs and
 * cleaning up happen while the timer is paused, so only the manager or map work is measured.
 */
#include "OvTestResources.h"
#include "SystemPackage/OvModuleManager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

using namespace OvGraphics;
using Testing::OvTestLoaderItem;

namespace {

class OvLibraryScope
{
public:
  OvLibraryScope()
  {
    // The engine has to be up before the loader item type is registered with it.
    OvFoundation::Engine::initialize();
    OvTestLoaderItem::registerType();
  }
  ~OvLibraryScope() { OvFoundation::Engine::finalize(); }
};

OvLibraryScope& library()
{
  // Built on the first call and destroyed at process exit, so the engine starts once however often
  // the benchmarks are run.
  static OvLibraryScope scope;
  return scope;
}

// The round is part of the path, so the iterations of one run never insert a URL twice. Count 2
// and round 1000 give /bench/1000/textures/t0.kia and t1.kia, both with size=100.
std::vector<OvFoundation::OvURL> makeURLs(int count, int round)
{
  std::vector<OvFoundation::OvURL> urls;
  urls.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    urls.emplace_back("file:///bench/" + std::to_string(round) + "/textures/t" + std::to_string(i) + ".kia?size=100");
  return urls;
}

// Releases every resource of the pool (they leave through the dead queue).
void releaseAll(OvResourceManager& manager, std::vector<OvResourceCacheData*>& resources)
{
  for (OvResourceCacheData* data : resources)
    data->destroy(true);
  resources.clear();
  manager.update();
  manager.update();
}

void BM_ResourceManagerInsertAndLookUp100000URLs(benchmark::State& state)
{
  library();
  OvResourceManager& manager = *OvResourceManager::get();
  const int pool = manager.createNewPool(*OvTestLoaderItem::msTestType);
  int round = 0;
  std::vector<OvResourceCacheData*> resources;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<OvFoundation::OvURL> urls = makeURLs(100000, round++);
    resources.reserve(urls.size());
    state.ResumeTiming();
    for (const OvFoundation::OvURL& url : urls)
      resources.push_back(manager.insert(url, static_cast<unsigned>(pool)));
    for (const OvFoundation::OvURL& url : urls)
      benchmark::DoNotOptimize(manager.getResourceCacheEntry(url));
    state.PauseTiming();
    releaseAll(manager, resources);
    state.ResumeTiming();
  }
  // An iteration counts 100,000 inserts plus 100,000 lookups.
  state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_ResourceManagerInsertAndLookUp100000URLs)->Unit(benchmark::kMillisecond);

// The floor: the same keys into a plain hash map of strings.
void BM_PlainHashMapInsertAndLookUp100000Keys(benchmark::State& state)
{
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<OvFoundation::OvURL> urls = makeURLs(100000, round++);
    std::unordered_map<std::string, int> map;
    state.ResumeTiming();
    // toString() runs inside the timed part of both loops, so its cost belongs to the floor.
    for (const OvFoundation::OvURL& url : urls)
      map.emplace(url.toString(), 0);
    for (const OvFoundation::OvURL& url : urls)
      benchmark::DoNotOptimize(map.find(url.toString()));
    state.PauseTiming();
    map.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_PlainHashMapInsertAndLookUp100000Keys)->Unit(benchmark::kMillisecond);

// One update of a pool whose 10,000 resources are all over budget: all are evicted.
void BM_ResourceManagerEvictionPassOver10000Entries(benchmark::State& state)
{
  library();
  OvResourceManager& manager = *OvResourceManager::get();
  manager.setCachePolicy(OvResourceCachePolicy::msNoLimitCachePolicy);
  // Each insert reads its resource at once.
  manager.setThreadsEnabled(false);
  const int pool = manager.createNewPool(*OvTestLoaderItem::msTestType);
  OvResourceManagerPool& budget = *manager.editPool(static_cast<unsigned>(pool));
  int round = 1000;
  std::vector<OvResourceCacheData*> resources;
  for (auto _ : state) {
    state.PauseTiming();
    // The limit is -1 while the pool fills and drops to 1 only afterwards, which leaves the
    // eviction to the timed update.
    budget.setMaxMemory(-1);
    for (const OvFoundation::OvURL& url : makeURLs(10000, round++))
      resources.push_back(manager.insert(url, static_cast<unsigned>(pool)));
    manager.resetUpdateTimeStamp();
    budget.setMaxMemory(1);
    state.ResumeTiming();
    manager.update();
    state.PauseTiming();
    // Committed memory of 0 proves that the timed update evicted everything. SkipWithError marks
    // the run as failed but does not leave the function, so the cleanup below still runs.
    if (budget.getCommittedMemory() != 0)
      state.SkipWithError("the pass left resources loaded");
    budget.setMaxMemory(-1);
    releaseAll(manager, resources);
    state.ResumeTiming();
  }
  // The manager outlives this function, so the no-limit policy and the disabled threads must not
  // carry over into a later benchmark.
  manager.setCachePolicy(nullptr);
  manager.setThreadsEnabled(true);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ResourceManagerEvictionPassOver10000Entries)->Unit(benchmark::kMillisecond);

} // namespace
