// Recording and ending the device objects of many graphics objects through the device object
// manager, against the same bookkeeping in a vector searched from the front (what a buffer's
// creation and end cost when the owners are kept in a plain list). No device: the handles are
// recorded only.

#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace OvGraphics;

namespace {

const unsigned cObjects = 20000;

// Every object gets a handle in order, then the odd ones end from the front and the even
// ones from the back.
template <class Record> void recordAndEnd(benchmark::State& state, Record record)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  std::vector<std::unique_ptr<OvAlphaFunction>> objects;
  for (unsigned i = 0; i < cObjects; ++i)
    objects.push_back(std::make_unique<OvAlphaFunction>());
  std::vector<unsigned> endings;
  for (unsigned i = 1; i < cObjects; i += 2)
    endings.push_back(i);
  for (unsigned i = cObjects; i > 0; --i)
    if ((i - 1) % 2 == 0)
      endings.push_back(i - 1);
  for (auto _ : state) {
    for (unsigned i = 0; i < cObjects; ++i)
      record(*objects[i], 1 + i);
    for (unsigned i : endings)
      record(*objects[i], OvGraphicsObject::cInvalidDeviceObject);
  }
  for (const auto& object : objects)
    if (object->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject)
      state.SkipWithError("an object kept its handle");
}

void BM_DeviceObjectsThroughTheManager(benchmark::State& state)
{
  OvDeviceObjectManager manager;
  recordAndEnd(state, [&](const OvGraphicsObject& object, uint32_t handle) {
    manager.setDeviceObjectToGraphicsObject(object, handle);
  });
  if (manager.getNbOwningObjects() != 0)
    state.SkipWithError("owners left in the manager");
}
BENCHMARK(BM_DeviceObjectsThroughTheManager)->Unit(benchmark::kMillisecond);

void BM_DeviceObjectsInASearchedVector(benchmark::State& state)
{
  std::vector<const OvGraphicsObject*> owners;
  recordAndEnd(state, [&](const OvGraphicsObject& object, uint32_t handle) {
    if (object.getDeviceObject() == handle)
      return;
    object.setDeviceObject(handle);
    const auto found = std::find(owners.begin(), owners.end(), &object);
    if (handle != OvGraphicsObject::cInvalidDeviceObject) {
      if (found == owners.end())
        owners.push_back(&object);
    } else if (found != owners.end())
      owners.erase(found);
  });
  if (!owners.empty())
    state.SkipWithError("owners left in the vector");
}
BENCHMARK(BM_DeviceObjectsInASearchedVector)->Unit(benchmark::kMillisecond);

} // namespace
