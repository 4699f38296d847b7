/*
 * Gives a type's readable name, or the name type_info reports when demangling fails.
 */
#include "ObjectPackage/OvTypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace OvFoundation {

std::string getDemangledTypeName(const std::type_info& type)
{
  int status = 0;
  // The demangler allocates its result with malloc, so free must release it.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  if (status != 0 || demangled == nullptr)
    return type.name();
  return demangled.get();
}

} // namespace OvFoundation
