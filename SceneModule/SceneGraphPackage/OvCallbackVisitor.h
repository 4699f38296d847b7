#pragma once

#include "SceneGraphPackage/OvNodeVisitor.h"

#include "ObjectPackage/OvSignal1.h"
#include "ObjectPackage/OvSlotBase.h"
#include "OvSceneExport.h"

#include <vector>

namespace OvFoundation {
class OvType;
}

namespace OvScene {

// Calls one slot with the reference node (the innermost node of a decorator chain) of every
// visited node whose reference is of, or derives from, one of the given types; with no types,
// for every visited node. Driven by an OvNodeAction. The slot is disconnected when the
// visitor ends.
class OV_SCENE_API OvCallbackVisitor : public OvNodeVisitor
{
public:
  typedef OvFoundation::OvSlotBase1<OvNodeInterface*> OvNodeSlot;
  typedef OvFoundation::OvSignal1<OvNodeInterface*> OvNodeSignal;

  // Copies the types and connects the slot.
  OvCallbackVisitor(const std::vector<const OvFoundation::OvType*>& types, const OvNodeSlot& slot);
  OvCallbackVisitor(const OvCallbackVisitor&) = delete;
  OvCallbackVisitor& operator=(const OvCallbackVisitor&) = delete;
  ~OvCallbackVisitor() override = default;

  void applyTo(const OvNodeInterface* node) override;
  // The slots may end or take out the node they are given.
  bool mayEndTheVisitedNode() const override { return true; }
  // Emits the signal with the node as it is, whatever its type.
  void applyCallback(OvNodeInterface* node);

  const std::vector<const OvFoundation::OvType*>& getTypes() const { return mTypes; }

private:
  std::vector<const OvFoundation::OvType*> mTypes;
  OvNodeSignal mSignal;
};

} // namespace OvScene
