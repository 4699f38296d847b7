#pragma once

#include "ObjectPackage/OvDestroy.h"

#include <memory>

namespace OvFoundation {

// The one owner of an object that ends through its own destroy() (an engine object that
// announces its end to its listeners and releases what it owns before it is deleted): the
// pointer's end, reset or reassignment destroys the object it held.
template <class T> using OvDestroyingPointer = std::unique_ptr<T, OvDestroy<T>>;

} // namespace OvFoundation
