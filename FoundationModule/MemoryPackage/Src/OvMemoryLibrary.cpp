#include "MemoryPackage/OvMemoryLibrary.h"

bool OvMemoryLibrary::msIsInitialized = false;

void OvMemoryLibrary::initialize()
{
  msIsInitialized = true;
}

void OvMemoryLibrary::finalize()
{
  msIsInitialized = false;
}
