#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "AnimationPackage/OvActivationState.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvFogFunction;
class OvGraphicsDevice;
class OvLight;

// The lighting and fog context of what is drawn: an ordered list of lights, each holding one
// reference of the list, and one owned fog function, each with an activation. Every change
// raises the version; the device skips an environment whose version it applied last.
class OV_SCENE_API OvEnvironment : public OvGraphicsObject
{
public:
  typedef OvFoundation::OvActivationState OvActivationState;

  static OvEnvironment* create();
  // "IdentityEnvironment": no lights, both activations deferred to the device's defaults.
  static const OvEnvironment& getIdentity() { return *msIdentity; }

  unsigned getNbLights() const { return static_cast<unsigned>(mLights.size()); }
  // Null for an index not below getNbLights(); editLight raises the version when it answers.
  const OvLight* getLight(unsigned index) const;
  OvLight* editLight(unsigned index);
  // -1 when the light is not in the list.
  int getLightIndex(const OvLight& light) const;
  // A shadow caster goes to the front whatever the index; another light goes before the
  // index, or to the end when the index is past the list. Always true.
  bool insertLight(OvLight& light, unsigned index);
  // Replaces the light at the index and returns the replaced one (null when destroy is
  // true: it is then destroyed when unreferenced). The light already there is returned
  // without a change; an index past the list returns null and changes nothing.
  OvLight* setLight(OvLight& light, unsigned index, bool destroy);
  // Null when the light is not listed; otherwise as setLight for the removed light.
  OvLight* removeLight(OvLight& light, bool destroy);
  OvLight* removeLight(unsigned index, bool destroy);

  // Both create the default fog function when there is none; editFogFunction raises the
  // version on every call.
  const OvFogFunction& getFogFunction() const;
  OvFogFunction& editFogFunction();
  void setFogFunction(const OvFogFunction& function);
  void enableFogFunction() { setFogFunctionActivation(OvFoundation::eEnabled); }
  void disableFogFunction() { setFogFunctionActivation(OvFoundation::eDisabled); }
  void setFogFunctionActivation(OvActivationState activation);
  OvActivationState getFogFunctionActivation() const { return mFogFunctionActivation; }
  void setLightingActivation(OvActivationState activation);
  OvActivationState getLightingActivation() const { return mLightingActivation; }

  // Applies the environment to the device directly; the device's remembered environment is
  // forgotten first, so that its next setEnvironment applies in full.
  virtual void render(OvGraphicsDevice& device) const;

  using OvGraphicsObject::destroy;
  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  // Releases every light (destroying the unreferenced ones when flag is true) and empties
  // the list.
  void finalize(bool flag) override;

  static OvEnvironment* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvEnvironment*>(object); }
  OV_CLASS_REGISTRATION(OvEnvironment)
  static bool isClassInitialized() { return msType != nullptr; }
  // The shared identity environment; a second call creates nothing.
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  // Releases the fog function; the lights are released by finalize.
  ~OvEnvironment() override;

protected:
  OvEnvironment();
  OvEnvironment(const OvEnvironment&) = delete;
  OvEnvironment& operator=(const OvEnvironment&) = delete;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  static OvEnvironment* msIdentity;

private:
  OvLight* release(OvGraphicsObjectPointer<OvLight> light, bool destroy);
  void releaseFogFunction() const;

  std::vector<OvGraphicsObjectPointer<OvLight>> mLights;
  OvActivationState mLightingActivation;
  // Held by one reference: created on first need, or read from a file.
  mutable OvGraphicsObjectPointer<OvFogFunction> mFogFunction;
  OvActivationState mFogFunctionActivation;
};

} // namespace OvGraphics
