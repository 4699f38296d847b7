#pragma once

#include "ViewPackage/OvGraphicsCommand.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"

namespace OvScene {
namespace Detail {

// Takes a command out of every graphics pipe. A command pushed by a render waits in its pipe
// until the flush: one that ends before must leave first, so that no flush reaches it.
inline void leaveGraphicsPipes(const OvGraphics::OvGraphicsCommand* command)
{
  OvGraphics::OvGraphicsPipeManager* manager = OvGraphics::OvGraphicsPipeManager::get();
  if (manager == nullptr || command == nullptr)
    return;
  for (unsigned i = 0; i < manager->getNbGraphicsPipes(); ++i)
    if (OvGraphics::OvGraphicsPipe* pipe = manager->editGraphicsPipe(i))
      pipe->remove(command);
}

} // namespace Detail
} // namespace OvScene
