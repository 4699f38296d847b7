/*
 * Ends a reference-counted object from within, through delete on itself.
 */
#include "ObjectPackage/OvReferenceCounted.h"

namespace OvFoundation {

OvReferenceCounted::~OvReferenceCounted() {}

void OvReferenceCounted::innerDelete() const
{
  // Needs an object made by new, and nothing may touch it afterwards.
  delete this;
}

} // namespace OvFoundation
