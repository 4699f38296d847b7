/*
 * Defines the empty destructors of the slot base classes.
 */
#include "ObjectPackage/OvSlotBase.h"

namespace OvFoundation {

OvSlotBase::~OvSlotBase() {}

OvSlotBase0::~OvSlotBase0() {}

} // namespace OvFoundation
