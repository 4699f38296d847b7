#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvEventHandler.h"
#include "OvSceneExport.h"

namespace OvGraphics {

class OvBaseGraphicsPass;
class OvGraphicsViewMultiPass;

// The input handler of a pass. Subclasses override the three-argument form, which is told
// the view and the pass the event came through (both null when called without them).
class OV_SCENE_API OvPassEventHandler : public OvFoundation::OvEventHandler
{
public:
  OvPassEventHandler() = default;

  bool handleEvent(const OvFoundation::OvInputEvent& event) override;
  // The base answers as a plain event handler does.
  virtual bool handleEvent(const OvFoundation::OvInputEvent& event, OvGraphicsViewMultiPass* view,
                           OvBaseGraphicsPass* pass);

  // Null for a null object or an object of another class.
  static OvPassEventHandler* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvPassEventHandler*>(object); }
  OV_CLASS_REGISTRATION(OvPassEventHandler)

protected:
  ~OvPassEventHandler() override = default;
};

} // namespace OvGraphics
