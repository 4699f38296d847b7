#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"

#include <map>

namespace OvGraphics {

// Whether an object takes part in the passes of each program label: the map's value for a
// label it holds, the default activation for every other label. Streamed by label name;
// names not registered when read are skipped.
class OV_SCENE_API OvLabelActivation : public OvFoundation::OvObject, public OvFoundation::OvReferenceCounted
{
public:
  OvLabelActivation();
  OvLabelActivation(const OvLabelActivation& other);
  OvLabelActivation& operator=(const OvLabelActivation& other);
  ~OvLabelActivation() override;

  bool isLabelActivation(int labelId) const;
  void setLabelActivation(int labelId, bool activation) { mActivations[labelId] = activation; }
  void setDefaultActivation(bool activation) { mDefaultActivation = activation; }
  bool getDefaultActivation() const { return mDefaultActivation; }
  const std::map<int, bool>& getActivationMap() const { return mActivations; }

  // The shared activations, between staticInitialize and staticFinalize: the default one,
  // that of particle systems (no shadow), and that of objects that cast no shadow (only the
  // default label, false otherwise).
  static const OvLabelActivation* msDefault;
  static OvLabelActivation* msParticleLabelActivation;
  static OvLabelActivation* msNoShadowLabelActivation;
  // Creates the missing shared activations, each with one reference; the second call
  // creates nothing.
  static void staticInitialize();
  static void staticFinalize();

  static OvLabelActivation* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvLabelActivation*>(object); }
  OV_CLASS_REGISTRATION(OvLabelActivation)

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  static OvLabelActivation* internalCreate() { return new OvLabelActivation; }

  std::map<int, bool> mActivations;
  bool mDefaultActivation;
};

} // namespace OvGraphics
