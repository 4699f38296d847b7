#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

// Bob Jenkins' lookup3 hashes, as published ("hashword" and "hashlittle").

// Over `length` 32-bit words.
OV_FOUNDATION_API unsigned int hash(const unsigned int* key, unsigned int length, unsigned int initval);
// Over `length` bytes read as little-endian words, at any alignment. For a length that is a
// multiple of 4 it equals the word hash of the same memory on a little-endian machine.
OV_FOUNDATION_API unsigned int hash(const void* key, unsigned int length, unsigned int initval);

} // namespace OvFoundation
