#pragma once

#include "OvFoundationExport.h"

#include <exception>

namespace OvFoundation {

// Turns a failure that Boost would have thrown into an engine exception report whose text
// is the exception's what(), delivered to the registered exception handlers. Returns.
OV_FOUNDATION_API void reportBoostException(const std::exception& exception);

} // namespace OvFoundation
