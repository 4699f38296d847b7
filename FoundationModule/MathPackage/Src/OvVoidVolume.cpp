/*
 * Defines OvVoidVolume's destructor, which has no work of its own.
 */
#include "MathPackage/OvVoidVolume.h"

namespace OvFoundation {

OvVoidVolume::~OvVoidVolume() {}

} // namespace OvFoundation
