/*
 * Defines the slot base's destructor, which has nothing to release.
 */
#include "ObjectPackage/OvGenericSlotBase.h"

namespace OvFoundation {

OvGenericSlotBase::~OvGenericSlotBase() {}

} // namespace OvFoundation
