#pragma once

#include "SceneGraphPackage/OvNodeInterface.h"

namespace OvScene {
namespace Detail {

// A node that a record made and that its reader refused, about to end, may already hold the
// reader: its own record took the reader in through a reference to it. The reader's top leaves
// it first, or the reader would end with it in the middle of its own read.
inline void leaveRefusedNode(OvNodeInterface& reader, const OvNodeInterface& refused)
{
  OvNodeInterface* top = reader.editTopDecorator();
  if (top == nullptr)
    return;
  for (const OvNodeInterface* above = top->getParent(); above != nullptr; above = above->getParent())
    if (above->getReference() == refused.getReference()) {
      const_cast<OvNodeInterface*>(top->getParent())->removeChild(*top, false);
      return;
    }
}

} // namespace Detail
} // namespace OvScene
