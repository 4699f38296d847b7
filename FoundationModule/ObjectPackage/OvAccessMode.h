#pragma once

#include <cstdint>

namespace OvFoundation {

// How a channel or a setting may be used from outside its owner; the names are
// gAccessModeNames. The enumerators carry "Access" so that they never meet the scene
// library's lock modes (OvGraphics::eRead ...) in a source that uses both namespaces.
enum OvAccessMode : int32_t
{
  eAccessRead = 0,
  eAccessWrite = 1,
  eAccessReadWrite = 2
};

} // namespace OvFoundation
