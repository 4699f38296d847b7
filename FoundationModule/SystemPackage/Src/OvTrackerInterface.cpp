#include "SystemPackage/OvTrackerInterface.h"

using namespace OvFoundation;

OvTrackerInterface::~OvTrackerInterface() {}

void OvTrackerInterface::setPercent(float value)
{
  reset();
  setNbSteps(100);
  // Converted only in range: a negative, NaN or huge product would be undefined as an integer.
  const float steps = value * 100.0f;
  progress(steps > 0.0f ? (steps < 1.8e19f ? uint64_t(steps) : UINT64_MAX) : 0);
}
