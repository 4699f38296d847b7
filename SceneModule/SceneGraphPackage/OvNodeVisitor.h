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
  // Whether a visit may end the node it is given, or one of its ancestors, or take one of them
  // out of the graph (a visitor that hands the node to others' code): a walk then steps on
  // from where the highest such node stood, without reading it again. A visitor that only
  // reads what it is given answers false, and its walk pays nothing for the care.
  virtual bool mayEndTheVisitedNode() const { return false; }
};

} // namespace OvScene
