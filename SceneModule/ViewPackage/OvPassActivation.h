#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "OvSceneExport.h"

#include <map>

namespace OvGraphics {

class OvGraphicsViewMultiPass;

// In which multipass views a pass is active. Only deactivations are kept: a view that is not
// listed is active. Views are compared by address and never dereferenced.
class OV_SCENE_API OvPassActivation : public OvFoundation::OvObject, public OvFoundation::OvReferenceCounted
{
public:
  OvPassActivation() = default;
  OvPassActivation(const OvPassActivation& other);
  OvPassActivation& operator=(const OvPassActivation& other);

  bool isPassActivation(const OvGraphicsViewMultiPass* view) const;
  // Deactivating stores the view; activating forgets it.
  void setPassActivation(const OvGraphicsViewMultiPass* view, bool active);
  unsigned getNbDeactivations() const { return static_cast<unsigned>(mDeactivated.size()); }

  // The shared instance with no deactivation, made once by staticInitialize.
  static const OvPassActivation* msDefault;
  static void staticInitialize();
  static void staticFinalize();

  OV_CLASS_REGISTRATION(OvPassActivation)

protected:
  ~OvPassActivation() override = default;

private:
  std::map<const OvGraphicsViewMultiPass*, bool> mDeactivated;
};

} // namespace OvGraphics
