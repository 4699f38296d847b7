#pragma once

#include "OvFoundationExport.h"

#include <cstdint>

// The engine's high-resolution counter: a monotonic clock that never jumps with changes of
// the wall-clock time, read as ticks and a tick rate, as the timers convert it themselves.
namespace OvFoundation {
namespace Platform {

// Current reading in ticks; only differences between readings mean anything.
OV_FOUNDATION_API int64_t getPerformanceCounter();

// Ticks per second; constant for the life of the process.
OV_FOUNDATION_API int64_t getPerformanceFrequency();

} // namespace Platform
} // namespace OvFoundation
