#include "PlatformLayer/OvPlatformInformation.h"

#include <unistd.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#define OV_HAS_X86_IDENTIFICATION 1
#else
#define OV_HAS_X86_IDENTIFICATION 0
#endif

namespace OvFoundation {
namespace Platform {

bool hasProcessorIdentification()
{
#if OV_HAS_X86_IDENTIFICATION
  // On 32-bit processors this toggles the ID bit of the flags register; every 64-bit
  // processor has the instruction.
  return __get_cpuid_max(0, nullptr) != 0;
#else
  return false;
#endif
}

bool identifyProcessor(uint32_t leaf, uint32_t registers[4])
{
  registers[0] = registers[1] = registers[2] = registers[3] = 0;
#if OV_HAS_X86_IDENTIFICATION
  if (!hasProcessorIdentification())
    return false;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid_count(leaf, 0, eax, ebx, ecx, edx);
  registers[0] = eax;
  registers[1] = ebx;
  registers[2] = ecx;
  registers[3] = edx;
  return true;
#else
  (void)leaf;
  return false;
#endif
}

uint64_t readTimeStampCounter()
{
#if OV_HAS_X86_IDENTIFICATION
  return __rdtsc();
#else
  return 0;
#endif
}

uint32_t getNbProcessors()
{
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? uint32_t(count) : 1u;
}

} // namespace Platform
} // namespace OvFoundation
