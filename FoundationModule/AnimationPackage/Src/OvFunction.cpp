/*
 * The shorter invoke overloads forward to the one that takes both result and arguments.
 */
#include "AnimationPackage/OvFunction.h"

#include "FieldPackage/OvField.h"

namespace OvFoundation {

OvFunction::~OvFunction() = default;

bool OvFunction::invoke(OvField& result) const
{
  const std::vector<OvField> arguments;
  return invoke(result, arguments);
}

bool OvFunction::invoke(const std::vector<OvField>& arguments) const
{
  // Receives the result, which is dropped; only success is returned.
  OvField scratch;
  return invoke(scratch, arguments);
}

} // namespace OvFoundation
