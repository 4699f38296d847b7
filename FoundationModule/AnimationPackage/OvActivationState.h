#pragma once

#include "ObjectPackage/OvEnumerationType.h"

#include <cstdint>

namespace OvFoundation {

// Whether a render state is on, off, or takes the default of the section or unit that
// applies it. Streamed by the names of gActivationStateNames, in value order.
enum OvActivationState : int32_t
{
  eEnabled = 0,
  eDisabled = 1,
  eDefaultActivation = 2,
  eNbActivationStates = 3
};

} // namespace OvFoundation
