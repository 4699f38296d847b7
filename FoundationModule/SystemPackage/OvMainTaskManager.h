#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvCompositeTask.h"
#include "SystemPackage/OvTimer.h"

#include <cstdint>

namespace OvFoundation {

// The root of the task tree and the global engine clock. The hosting program ticks it once
// per frame with update() (or advances only the clock with updateCounterOnly()); nothing in
// the libraries does. The clock starts at the first update: elapsed and delta times stay 0
// until the second one.
class OV_FOUNDATION_API OvMainTaskManager : public OvCompositeTask
{
public:
  // Valid between initializeClass() and finalizeClass().
  static OvMainTaskManager& get();

  static void initializeClass();
  static void finalizeClass();

  void update() override;
  void updateCounterOnly();

  double getGlobalElapsedTimeSeconds() const { return mGlobalElapsedTimeSeconds; }
  int64_t getGlobalElapsedTimeUS() const { return mGlobalElapsedTimeUS; }
  double getGlobalDeltaTimeSeconds() const { return mGlobalDeltaTimeSeconds; }
  uint64_t getUpdateCount() const { return mUpdateCount; }

  // The singleton; null outside the foundation's start-up.
  static OvMainTaskManager* msInstance;

protected:
  OvMainTaskManager();
  OvMainTaskManager(const OvMainTaskManager& other);
  OvMainTaskManager& operator=(const OvMainTaskManager& other);
  virtual ~OvMainTaskManager();

private:
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  OvTimer mTimer;
  int64_t mGlobalElapsedTimeUS;
  double mGlobalElapsedTimeSeconds;
  double mGlobalDeltaTimeSeconds;
  uint64_t mUpdateCount;

  static bool msIsClassInitialized;
};

} // namespace OvFoundation
