#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

// Reverse the bytes of the value at `value` in place; any alignment.
OV_FOUNDATION_API void swap16BitsEndianity(void* value);
OV_FOUNDATION_API void swap32BitsEndianity(void* value);
OV_FOUNDATION_API void swap64BitsEndianity(void* value);

} // namespace OvFoundation
