// The cost of sending allocations through the registry: 1,000,000 allocate/free pairs of 16
// to 4,096 bytes, with tracking off (the registry is malloc and free) and on (records, zones
// and the lock), against malloc and free themselves. A window of live objects keeps the heap
// and the block table busy as in a running program.
#include "MemoryPackage/OvAllocationRegistry.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace OvFoundation;

namespace {

const int cNbPairs = 1000000;
const std::size_t cWindow = 64;

const std::vector<uint32_t>& getSizes()
{
  static const std::vector<uint32_t> sizes = [] {
    std::vector<uint32_t> result;
    result.reserve(cNbPairs);
    uint32_t state = 12345u;
    for (int i = 0; i < cNbPairs; ++i) {
      state = state * 1664525u + 1013904223u;
      result.push_back(16 + (state >> 8) % (4096 - 16 + 1));
    }
    return result;
  }();
  return sizes;
}

template <typename Allocate, typename Free> void runPairs(benchmark::State& state, Allocate allocate, Free release)
{
  const std::vector<uint32_t>& sizes = getSizes();
  std::array<void*, cWindow> live{};
  for (auto _ : state) {
    for (int i = 0; i < cNbPairs; ++i) {
      void*& slot = live[std::size_t(i) % cWindow];
      release(slot);
      slot = allocate(sizes[std::size_t(i)]);
      static_cast<char*>(slot)[0] = char(i);
      benchmark::DoNotOptimize(slot);
    }
    for (void*& slot : live) {
      release(slot);
      slot = nullptr;
    }
  }
  state.SetItemsProcessed(state.iterations() * cNbPairs);
}

void BM_MallocFree(benchmark::State& state)
{
  runPairs(
      state, [](uint32_t size) { return std::malloc(size); }, [](void* object) { std::free(object); });
}

void BM_RegistryTrackingOff(benchmark::State& state)
{
  ::unsetenv("OV_MEMORY_CHECK");
  OvAllocationRegistry::initializeClass();
  if (OvAllocationRegistry::get().isEnabled()) {
    state.SkipWithError("the singleton was made with tracking on");
    return;
  }
  runPairs(
      state,
      [](uint32_t size) { return OvAllocationRegistry::edit().allocateObjectMemoryBlock(size, __FILE__, __LINE__); },
      [](void* object) { OvAllocationRegistry::edit().deallocateObjectMemoryBlock(object, __FILE__, __LINE__); });
}

void BM_RegistryTrackingOn(benchmark::State& state)
{
  // A registry made directly tracks; with the switch set it also feeds its zone manager.
  ::setenv("OV_MEMORY_CHECK", "1", 1);
  std::unique_ptr<OvAllocationRegistry> registry = std::make_unique<OvAllocationRegistry>();
  ::unsetenv("OV_MEMORY_CHECK");
  OvAllocationRegistry* tracked = registry.get();
  runPairs(
      state, [tracked](uint32_t size) { return tracked->allocateObjectMemoryBlock(size, __FILE__, __LINE__); },
      [tracked](void* object) { tracked->deallocateObjectMemoryBlock(object, __FILE__, __LINE__); });
  if (tracked->getAllocatedBytes() != 0)
    state.SkipWithError("objects left registered");
}

} // namespace

BENCHMARK(BM_MallocFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryTrackingOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryTrackingOn)->Unit(benchmark::kMillisecond);
