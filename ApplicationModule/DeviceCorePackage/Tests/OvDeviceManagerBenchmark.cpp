// One tick of the device manager with 64 devices of 8 axes and 32 buttons, followed by the
// update of 16 composite axes that each add four mapped axes and one mapped button, against
// the same arithmetic over plain arrays in one loop.

#include "DeviceCorePackage/OvDeviceDriver.h"
#include "DeviceCorePackage/OvDeviceManager.h"
#include "InputPackage/OvCompositeAxisChannel.h"
#include "InputPackage/OvDevice.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace OvApplication;

// These counts depend on each other: composite c reads devices c * 4 to c * 4 + 3, so 16
// composites use 64 devices, the last being 15 * 4 + 3 = 63. Composite c also reads button c of
// device c, so there must be at least as many buttons as composites.
const unsigned cDevices = 64;
const unsigned cAxes = 8;
const unsigned cButtons = 32;
const unsigned cComposites = 16;
const unsigned cAxesPerComposite = 4;

// Gives -1.5 to 1.49 in steps of 0.01, repeating after 300 ticks. Part of that lies outside -1 to
// 1, so clamping has work to do: tick 1 on device 0, axis 0 gives -1.49.
float axisInput(uint32_t tick, unsigned device, unsigned axis)
{
  return static_cast<float>((tick + device * 7 + axis * 13) % 300) / 100.0f - 1.5f;
}

// The shift holds a button's state for four ticks before it flips; neighbouring buttons are in
// opposite states.
unsigned char buttonInput(uint32_t tick, unsigned device, unsigned button)
{
  return static_cast<unsigned char>(((tick >> 2) + device + button) & 1);
}

class OvBenchmarkDevice : public OvDevice
{
public:
  OvBenchmarkDevice(unsigned index, const uint32_t& tick)
    : mIndex(index)
    , mTick(tick)
  {
    // The channels have to exist before the loop can edit the axes.
    setNbChannels(cAxes, cButtons, 0);
    for (unsigned i = 0; i < cAxes; ++i)
      editAxis(i).setAbsolute(true);
    enable();
  }
  void update() override
  {
    for (unsigned i = 0; i < cAxes; ++i)
      setAxisValue(i, axisInput(mTick, mIndex, i));
    for (unsigned i = 0; i < cButtons; ++i)
      setButtonValue(i, buttonInput(mTick, mIndex, i));
  }

private:
  unsigned mIndex;
  // A reference, so update() sees the benchmark's current tick without being told; the counter
  // must outlive the device.
  const uint32_t& mTick;
};

class OvBenchmarkDriver : public OvDeviceDriver
{
public:
  explicit OvBenchmarkDriver(const uint32_t& tick)
    : mTick(tick)
  {
    setNameDeviceDriver("Benchmark");
  }
  void createDevices() override
  {
    // Devices are made in index order, and the benchmark's look-ups by c * 4 + a count on finding
    // them in that order.
    for (unsigned i = 0; i < cDevices; ++i)
      registerDevice(new OvBenchmarkDevice(i, mTick), true);
  }

private:
  const uint32_t& mTick;
};

void BM_DeviceManagerTick(benchmark::State& state)
{
  OvDeviceManager::initializeClass();
  OvDeviceManager& manager = OvDeviceManager::get();
  uint32_t tick = 0;
  OvBenchmarkDriver* driver = new OvBenchmarkDriver(tick);
  manager.registerDeviceDriver(driver);
  // Makes the devices, so it has to run before the composites ask for their channels.
  manager.initialize();
  std::vector<std::unique_ptr<OvCompositeAxisChannel>> composites;
  for (unsigned c = 0; c < cComposites; ++c) {
    composites.emplace_back(new OvCompositeAxisChannel);
    OvCompositeAxisChannel& composite = *composites.back();
    composite.setAbsolute(true);
    // Inserted first, so that a composite starts each update from 0 and does not add to the last
    // tick's sum.
    composite.insertConstant(OvCompositeAxisChannel::eSet, 0.0f, -1);
    for (unsigned a = 0; a < cAxesPerComposite; ++a)
      composite.insertMappedAxis(manager.getDevice(c * 4 + a)->getAxis(a), OvCompositeAxisChannel::eAdd, -1);
    composite.insertMappedButton(manager.getDevice(c)->getButton(c), OvCompositeChannel::eWhilePressed, 1.0f,
                                 OvCompositeAxisChannel::eAdd, -1);
  }
  unsigned changed = 0;
  for (auto _ : state) {
    // The tick advances first, then the devices, then the composites, which therefore read values
    // of the same tick.
    ++tick;
    manager.update();
    for (const auto& composite : composites)
      changed += composite->update() ? 1 : 0;
    benchmark::DoNotOptimize(changed);
  }
  // The composites let go of the channels before the driver that made the devices ends.
  composites.clear();
  manager.unregisterDeviceDriver(driver);
  driver->destroy();
}
BENCHMARK(BM_DeviceManagerTick);

// The reference: the same clamping, dead-zone test, enabled tests, history and sums over
// plain arrays.
struct OvPlainAxis
{
  float value = 0.0f, previous = 0.0f, minimum = -1.0f, maximum = 1.0f, deadZone = 0.0f;
  bool enabled = true;
};
struct OvPlainButton
{
  unsigned char value = 0, previous = 0;
  bool enabled = true;
};
struct OvPlainDevice
{
  std::array<OvPlainAxis, cAxes> axes;
  std::array<OvPlainButton, cButtons> buttons;
};

// Clamps first, so 1.49 becomes 1 and -1.49 becomes -1. With a dead zone of 0 both comparisons
// fail and the halving is not reached.
inline float clampInto(const OvPlainAxis& axis, float v)
{
  if (axis.minimum > v)
    v = axis.minimum;
  if (v > axis.maximum)
    v = axis.maximum;
  // No dead zone is set: the test alone.
  if (axis.deadZone < -1.1920929e-7f || axis.deadZone > 1.1920929e-7f)
    v = 0.5f * v;
  return v;
}

void BM_PlainLoopTick(benchmark::State& state)
{
  std::vector<OvPlainDevice> devices(cDevices);
  std::vector<OvPlainAxis> composites(cComposites);
  // The sum restarts from 0 in each tick, so the former result is kept here to find out whether a
  // composite changed.
  std::vector<float> lastPrevious(cComposites, 0.0f);
  uint32_t tick = 0;
  unsigned changed = 0;
  for (auto _ : state) {
    ++tick;
    for (unsigned d = 0; d < cDevices; ++d) {
      for (unsigned i = 0; i < cAxes; ++i) {
        OvPlainAxis& axis = devices[d].axes[i];
        axis.previous = clampInto(axis, axisInput(tick, d, i));
        axis.value = axis.previous;
      }
      for (unsigned i = 0; i < cButtons; ++i) {
        OvPlainButton& button = devices[d].buttons[i];
        button.previous = button.value;
        button.value = buttonInput(tick, d, i);
      }
    }
    for (unsigned c = 0; c < cComposites; ++c) {
      OvPlainAxis& composite = composites[c];
      composite.previous = composite.value = 0.0f;
      for (unsigned a = 0; a < cAxesPerComposite; ++a) {
        // The same mapping as in the manager's benchmark: composite 2 reads axis 0 of device 8 up
        // to axis 3 of device 11.
        const OvPlainAxis& source = devices[c * 4 + a].axes[a];
        if (!source.enabled)
          continue;
        // Clamped after each addition, not once at the end: 0.8 + 0.8 - 0.5 gives 1 and then 0.5,
        // where a single final clamp would give 1.
        composite.previous = clampInto(composite, composite.previous + source.value);
        composite.value = composite.previous;
      }
      if (devices[c].buttons[c].enabled && devices[c].buttons[c].value != 0) {
        composite.previous = clampInto(composite, composite.previous + 0.1f);
        composite.value = composite.previous;
      }
      changed += composite.previous != lastPrevious[c] ? 1 : 0;
      lastPrevious[c] = composite.previous;
    }
    benchmark::DoNotOptimize(changed);
    // Makes the compiler treat the arrays' memory as read, so that it cannot drop the stores of a
    // tick.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainLoopTick);

} // namespace
