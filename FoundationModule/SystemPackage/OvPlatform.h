#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <string>

namespace OvFoundation {

// What the engine knows of the machine it runs on: the processor's name and clock, the
// number of processors, the SIMD instruction sets and the operating system. Made on the
// first get() and never refreshed; the library shut-down deletes it. Not guarded: the
// first get() belongs on one thread.
class OV_FOUNDATION_API OvPlatform
{
public:
  // The first call builds the singleton, which measures the clock for about 10 ms.
  static OvPlatform& get();
  // Nothing when there is no singleton; a later get() builds and measures anew.
  static void finalize();

  OvPlatform(const OvPlatform& other) = default;
  OvPlatform& operator=(const OvPlatform& other) = default;

  const std::string& getProcessorName() const { return mProcessorName; }
  // In MHz; -1 when it could not be measured.
  int getProcessorFrequency() const { return mProcessorFrequency; }
  uint32_t getNbProcessors() const { return mNbProcessors; }

  bool supportSSE() const { return mSupportSSE; }
  bool supportSSE2() const { return mSupportSSE2; }
  bool supportMMX() const { return mSupportMMX; }
  // AMD's extensions of MMX.
  bool supportMMX2() const { return mSupportMMX2; }
  bool support3DNow() const { return mSupport3DNow; }
  bool support3DNow2() const { return mSupport3DNow2; }

  // "Linux": one string, made on the first call, shared by all calls.
  const std::string& getOsType() const;

  static OvPlatform* sInstance;

protected:
  OvPlatform();
  ~OvPlatform();

  bool checkCPUIDCommand();
  void checkProcessorName();
  void checkIntelProcessor();
  void checkAMDProcessor();
  void checkProcessorFrequency();
  void checkProcessorCapabilities();
  void checkProcessorCount();

  // The names that the identification values give, "Undefined" when they give none.
  static const char* getIntelProcessorName(uint32_t brandIndex, uint32_t model);
  static const char* getAMDProcessorName(uint32_t family, uint32_t model);

  // MHz; -1 when not measured.
  int mProcessorFrequency;
  // The highest extended identification leaf (what leaf 0x80000000 returns).
  uint32_t mMaxExtendedFunction;
  uint32_t mNbProcessors;
  std::string mProcessorName;
  bool mSupportSSE : 1;
  bool mSupportSSE2 : 1;
  bool mSupportMMX : 1;
  bool mSupportMMX2 : 1;
  bool mSupport3DNow : 1;
  bool mSupport3DNow2 : 1;
};

} // namespace OvFoundation
