#pragma once

#include "OvFoundationExport.h"

#include <cstdint>

// The platform layer: what the processor and the system say about the machine.
namespace OvFoundation {
namespace Platform {

// Whether the processor has the x86 identification instruction (CPUID). Always false on
// other processor families.
OV_FOUNDATION_API bool hasProcessorIdentification();

// Runs the identification instruction for the leaf (sub-leaf 0) and stores EAX, EBX, ECX
// and EDX in that order. The leaf is not checked against the highest one the processor
// supports, as the processor answers any leaf. False, with all four cleared, when the
// instruction is missing.
OV_FOUNDATION_API bool identifyProcessor(uint32_t leaf, uint32_t registers[4]);

// The processor's time-stamp counter; 0 where there is none to read.
OV_FOUNDATION_API uint64_t readTimeStampCounter();

// The logical processors the system has on line; at least 1.
OV_FOUNDATION_API uint32_t getNbProcessors();

} // namespace Platform
} // namespace OvFoundation
