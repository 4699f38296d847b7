#pragma once

#include "OvFoundationExport.h"

#include <string>
#include <typeinfo>

namespace OvFoundation {

// The readable name of a type ("std::vector<double>"), for messages; the mangled name when
// it cannot be demangled. Registries key on std::type_index, never on this text.
OV_FOUNDATION_API std::string getDemangledTypeName(const std::type_info& type);

} // namespace OvFoundation
