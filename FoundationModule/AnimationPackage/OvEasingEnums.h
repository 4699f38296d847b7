#pragma once

#include "OvFoundationExport.h"

#include <cstdint>

namespace OvFoundation {

// The easing curves and the ends of the curve they shape. Streamed by the names of
// gEasingFunctionNames and gEasingModeNames, in value order; the count enumerators are
// never valid values.
struct OvEasingEnums
{
  enum OvEasingFunction : int32_t
  {
    eBack = 0,
    eBounce = 1,
    eCirc = 2,
    eCubic = 3,
    eElastic = 4,
    eExpo = 5,
    eLinear = 6,
    eQuad = 7,
    eQuart = 8,
    eQuint = 9,
    eSine = 10,
    eNbEasingFunctions = 11
  };

  enum OvEasingMode : int32_t
  {
    eIn = 0,
    eOut = 1,
    eInOut = 2,
    eNbEasingModes = 3
  };
};

OV_FOUNDATION_API extern const char* gEasingFunctionNames[OvEasingEnums::eNbEasingFunctions];
OV_FOUNDATION_API extern const char* gEasingModeNames[OvEasingEnums::eNbEasingModes];

} // namespace OvFoundation
