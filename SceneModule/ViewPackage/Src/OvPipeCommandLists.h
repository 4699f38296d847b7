#pragma once

#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"

namespace OvGraphics {

// Giving a pipe back to the manager, as pipe passes and pipe views do; null is nothing.
namespace Detail {

inline void releasePipe(OvGraphicsPipe* pipe)
{
  if (pipe != nullptr && OvGraphicsPipeManager::get() != nullptr)
    OvGraphicsPipeManager::get()->destroyGraphicsPipe(*pipe);
}

} // namespace Detail
} // namespace OvGraphics
