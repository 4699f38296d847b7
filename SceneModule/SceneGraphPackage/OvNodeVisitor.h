#pragma once

#include "OvSceneExport.h"

namespace OvScene {

class OvNodeInterface;

// Applied to one node at a time, by an OvNodeAction or by hand.
class OV_SCENE_API OvNodeVisitor
{
public:
  virtual void applyTo(const OvNodeInterface* node) = 0;
  virtual ~OvNodeVisitor() = default;
};

} // namespace OvScene
