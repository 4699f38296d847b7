#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "OvSceneExport.h"

namespace OvScene {

// The effects context that camera nodes and the passes bound to them carry: local time,
// date, geographic position and weather, and the sun direction derived from them. This
// default context holds no values of its own yet; it keeps the changed mark that users
// consult before deriving anything from it.
//
// Counted: whoever keeps a context holds a reference; the last removeReference deletes it.
// Rendering thread only.
class OV_SCENE_API OvFxContext : public OvFoundation::OvObject, public OvFoundation::OvReferenceCounted
{
public:
  OvFxContext() = default;

  void setChanged() { mChanged = true; }
  bool hasChanged() const { return mChanged; }
  void acknowledgeChanges() { mChanged = false; }

  // Recomputes the sun direction from the date, the time and the position.
  virtual void updateSunDirection() {}
  // While the changed mark is set: updateSunDirection, then the mark is cleared.
  void update();

  static OvFxContext* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFxContext*>(object); }
  OV_CLASS_REGISTRATION(OvFxContext)

protected:
  ~OvFxContext() override = default;

private:
  bool mChanged = true;
};

} // namespace OvScene
