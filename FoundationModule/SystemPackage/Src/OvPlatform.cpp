#include "SystemPackage/OvPlatform.h"

#include "PlatformLayer/OvPlatformClock.h"
#include "PlatformLayer/OvPlatformInformation.h"
#include "PlatformLayer/OvPlatformThread.h"

#include <cstring>

namespace OvFoundation {

OvPlatform* OvPlatform::sInstance = nullptr;

namespace {

const char* const cUndefined = "Undefined";

const uint32_t cExtendedLeaves = 0x80000000u;
const uint32_t cBrandTextLastLeaf = 0x80000004u;

// The first four characters of the vendor text, as EBX of leaf 0 holds them.
const uint32_t cVendorAuth = 0x68747541u; // "Auth", AuthenticAMD
const uint32_t cVendorGenu = 0x756e6547u; // "Genu", GenuineIntel

bool bit(uint32_t value, unsigned index)
{
  return ((value >> index) & 1u) != 0;
}

enum Register
{
  eEAX = 0,
  eEBX = 1,
  eECX = 2,
  eEDX = 3
};

// The time-stamp counter runs at a constant rate on the processors of the last fifteen
// years, whatever the clock scaling and on every core alike, so a short window read
// against the monotonic clock gives its rate without raising the process's priority or
// binding it to one processor, and without holding up the program that asks first.
const int cFrequencyWindowMilliseconds = 10;

} // namespace

OvPlatform& OvPlatform::get()
{
  if (sInstance == nullptr)
    sInstance = new OvPlatform;
  return *sInstance;
}

void OvPlatform::finalize()
{
  delete sInstance;
  sInstance = nullptr;
}

OvPlatform::OvPlatform()
  : mProcessorFrequency(-1)
  , mMaxExtendedFunction(0)
  , mNbProcessors(0)
  , mProcessorName(cUndefined)
  , mSupportSSE(false)
  , mSupportSSE2(false)
  , mSupportMMX(false)
  , mSupportMMX2(false)
  , mSupport3DNow(false)
  , mSupport3DNow2(false)
{
  checkProcessorName();
  mNbProcessors = Platform::getNbProcessors();
  checkProcessorFrequency();
  checkProcessorCapabilities();
}

OvPlatform::~OvPlatform() {}

const std::string& OvPlatform::getOsType() const
{
  static const std::string cOsType("Linux");
  return cOsType;
}

bool OvPlatform::checkCPUIDCommand()
{
  return Platform::hasProcessorIdentification();
}

void OvPlatform::checkProcessorName()
{
  if (mProcessorName != cUndefined || !checkCPUIDCommand())
    return;

  uint32_t registers[4];
  Platform::identifyProcessor(0, registers);
  const uint32_t vendor = registers[eEBX];
  Platform::identifyProcessor(cExtendedLeaves, registers);
  mMaxExtendedFunction = registers[eEAX];

  if (vendor == cVendorAuth)
    checkAMDProcessor();
  else if (vendor == cVendorGenu)
    checkIntelProcessor();
  else
    mProcessorName = cUndefined;

  if (mProcessorName == cUndefined && mMaxExtendedFunction >= cBrandTextLastLeaf) {
    // 48 bytes, EAX to EDX of each of the three leaves; the last byte always ends the text.
    char brand[48];
    for (uint32_t i = 0; i < 3; ++i) {
      Platform::identifyProcessor(cExtendedLeaves + 2 + i, registers);
      std::memcpy(brand + 16 * i, registers, 16);
    }
    brand[47] = '\0';
    mProcessorName = std::string(brand, strnlen(brand, 47));
  }
}

const char* OvPlatform::getIntelProcessorName(uint32_t brandIndex, uint32_t model)
{
  switch (brandIndex) {
  case 1:
    return "0.18 Intel Celeron";
  case 2:
    return "0.18 Intel Pentium III";
  case 3:
    return model == 6 ? "0.13 Intel Celeron" : "0.18 Intel Pentium III Xeon";
  case 4:
    return "0.13 Intel Pentium III";
  case 6:
    return "0.13 Intel Pentium III mobile";
  case 7:
    return "0.13 Intel Celeron mobile";
  case 8:
    return "0.18 Intel Pentium 4";
  case 9:
  case 10:
    return "0.13 Intel Pentium 4";
  case 11:
    return "0.13 Intel Pentium 4 Xeon";
  case 14:
    return "0.18 Intel Pentium 4 Xeon";
  default:
    return cUndefined;
  }
}

void OvPlatform::checkIntelProcessor()
{
  if (!checkCPUIDCommand())
    return;
  uint32_t registers[4];
  Platform::identifyProcessor(1, registers);
  mProcessorName = getIntelProcessorName(registers[eEBX] & 0xFu, (registers[eEAX] >> 4) & 0xFu);
}

const char* OvPlatform::getAMDProcessorName(uint32_t family, uint32_t model)
{
  switch (family) {
  case 4:
    switch (model) {
    case 3:
      return "AMD 80486 DX2";
    case 7:
      return "AMD 80486 WB enhanced DX2";
    case 8:
      return "AMD 80486 DX4";
    case 9:
      return "AMD 80486 WB enhanced DX4";
    case 14:
      return "AMD 5x86";
    case 15:
      return "AMD 5x86 WB enhanced";
    default:
      return "Unknown AMD 80486 or 5x86 model";
    }
  case 5:
    switch (model) {
    case 0:
      return "AMD K5 SSA5 (PR75, PR90, PR100)";
    case 1:
      return "AMD K5 5k86 (PR120, PR133)";
    case 2:
      return "AMD K5 5k86 (PR166)";
    case 3:
      return "AMD K5 5k86 (PR200)";
    case 6:
      return "AMD K6 (0.30)";
    case 7:
      return "AMD K6 (0.25)";
    case 8:
      return "AMD K6-2";
    case 9:
      return "AMD K6-3";
    case 13:
      return "AMD K6-2+ or K6-3+ (0.18)";
    default:
      return "Unknown AMD K5 or K6 model";
    }
  case 6:
    switch (model) {
    case 1:
      return "AMD Athlon (0.25)";
    case 2:
      return "AMD Athlon (0.18)";
    case 3:
      return "AMD Duron (Spitfire)";
    case 4:
      return "AMD Athlon (Thunderbird)";
    case 6:
      return "AMD Athlon MP/Mobile Athlon (Palomino)";
    case 7:
      return "AMD Mobile Duron (Morgan)";
    default:
      return "Unknown AMD K7 model";
    }
  default:
    return "Unknown AMD model";
  }
}

void OvPlatform::checkAMDProcessor()
{
  if (!checkCPUIDCommand())
    return;
  uint32_t registers[4];
  Platform::identifyProcessor(1, registers);
  // The base family field only: the extended family of later processors is not read, so
  // they all fall under family 15.
  mProcessorName = getAMDProcessorName((registers[eEAX] >> 8) & 0xFu, (registers[eEAX] >> 4) & 0xFu);

  if (mMaxExtendedFunction >= cExtendedLeaves + 1) {
    Platform::identifyProcessor(cExtendedLeaves + 1, registers);
    mSupportMMX2 = bit(registers[eEDX], 22);
    mSupport3DNow = bit(registers[eEDX], 31);
    mSupport3DNow2 = bit(registers[eEDX], 30);
  }
}

void OvPlatform::checkProcessorCapabilities()
{
  if (!checkCPUIDCommand())
    return;
  uint32_t registers[4];
  Platform::identifyProcessor(1, registers);
  mSupportSSE = bit(registers[eEDX], 25);
  mSupportSSE2 = bit(registers[eEDX], 26);
  mSupportMMX = bit(registers[eEDX], 23);
}

void OvPlatform::checkProcessorFrequency()
{
  if (mProcessorFrequency != -1 || !checkCPUIDCommand())
    return;
  uint32_t registers[4];
  Platform::identifyProcessor(1, registers);
  const int64_t counterFrequency = Platform::getPerformanceFrequency();
  if (!bit(registers[eEDX], 4) || counterFrequency <= 0)
    return;

  // The identification instruction serialises: no earlier instruction is still in flight
  // when the counters are first read.
  Platform::identifyProcessor(0, registers);
  const int64_t counterStart = Platform::getPerformanceCounter();
  const uint64_t stampStart = Platform::readTimeStampCounter();
  Platform::sleepThread(cFrequencyWindowMilliseconds);
  const int64_t counterEnd = Platform::getPerformanceCounter();
  const uint64_t stampEnd = Platform::readTimeStampCounter();

  const double seconds = double(counterEnd - counterStart) / double(counterFrequency);
  if (seconds <= 0.0 || stampEnd <= stampStart)
    return;
  const uint64_t hertz = uint64_t(double(stampEnd - stampStart) / seconds);
  mProcessorFrequency = int(float(hertz) / 1000000.0f);
}

void OvPlatform::checkProcessorCount()
{
  mNbProcessors = Platform::getNbProcessors();
}

} // namespace OvFoundation
