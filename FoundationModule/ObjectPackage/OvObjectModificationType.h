#pragma once

#include <cstdint>

namespace OvFoundation {

// The kinds of change an object announces on its modification signal, with the name and
// index each one carries. The values are stored and compared by number across libraries:
// they never change.
enum OvObjectModificationType : int32_t
{
  // The object's destructor runs; empty name, index 0.
  eObjectDestroyed = 0,
  // destroy() starts, before the components are removed; empty name, index 0.
  eObjectDestroyRequested = 1,
  // An attribute got a new value; the attribute's name, index 0.
  eAttributeModified = 2,
  // The container attribute's element at the index was replaced.
  eAttributeValueModified = 3,
  // An element was added at the index.
  eAttributeValueAdded = 4,
  // The element that was at the index has been removed.
  eAttributeValueRemoved = 5,
  // The element at the index is about to be removed.
  eAttributeValueRemoving = 6,
  // A dynamic or proxy attribute of that name was added; index 0.
  eAttributeAdded = 7,
  // A dynamic or proxy attribute of that name was removed; index 0.
  eAttributeRemoved = 8,
  // A component of that name was added at the index.
  eComponentAdded = 9,
  // The component of that name that was at the index has been removed.
  eComponentRemoved = 10,
  // The component of that name at the index is about to be removed.
  eComponentRemoving = 11
};

} // namespace OvFoundation
