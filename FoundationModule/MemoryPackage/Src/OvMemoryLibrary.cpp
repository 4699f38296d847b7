/*
 * Keeps one flag that initialize() sets and finalize() clears; repeated calls change nothing
 * further.
 */
#include "MemoryPackage/OvMemoryLibrary.h"

namespace OvFoundation {

bool OvMemoryLibrary::msIsInitialized = false;

void OvMemoryLibrary::initialize()
{
  msIsInitialized = true;
}

void OvMemoryLibrary::finalize()
{
  msIsInitialized = false;
}

} // namespace OvFoundation
