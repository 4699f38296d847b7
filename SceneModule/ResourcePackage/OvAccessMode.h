#pragma once

#include <cstdint>

namespace OvGraphics {

// The access of a lock context (buffer objects, vertex, index and polygon buffers, images,
// textures). Values 4 and 5 name nothing: every unlock treats them like eNoAccess.
enum OvAccessMode : int32_t
{
  eNoAccess = 0,
  eRead = 1,
  eWrite = 2,
  eReadWrite = 3,
  eDeviceWrite = 6
};

} // namespace OvGraphics
