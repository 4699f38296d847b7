#pragma once

#include "ObjectPackage/OvClassRegistration.h"

#include "MathPackage/OvVolume.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "OvSceneExport.h"

namespace OvScene {

class OvLODGroupDecorator;
class OvNodeCuller;
class OvNodeRendererContext;

// Decides, each time a level-of-detail group is traversed for a view, which of its children
// goes on to the rendering pipeline. Also holds the process-wide default switcher that groups
// without a switcher of their own use (one counted reference; not locked).
class OV_SCENE_API OvLODSwitcherInterface : public OvFoundation::OvObject, public OvFoundation::OvReferenceCounted
{
public:
  virtual void traverse(OvLODGroupDecorator* group, OvNodeRendererContext& context) = 0;
  virtual void traverseAndCull(OvLODGroupDecorator* group, OvNodeCuller& culler,
                               OvFoundation::OvVolumeIntersectionState state) = 0;

  // Keeps a reference on the new default (null allowed) and releases the former one.
  static void setDefault(OvLODSwitcherInterface* switcher);
  static OvLODSwitcherInterface* getDefault() { return msDefault; }

  static OvLODSwitcherInterface* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvLODSwitcherInterface*>(object);
  }
  OV_CLASS_REGISTRATION(OvLODSwitcherInterface)

protected:
  OvLODSwitcherInterface() = default;
  OvLODSwitcherInterface(const OvLODSwitcherInterface& other);
  OvLODSwitcherInterface& operator=(const OvLODSwitcherInterface& other);
  ~OvLODSwitcherInterface() override = default;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  static OvLODSwitcherInterface* msDefault;
};

} // namespace OvScene
