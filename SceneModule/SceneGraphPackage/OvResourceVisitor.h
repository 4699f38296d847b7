#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvObject.h"
#include "OvSceneExport.h"

#include <cstdint>
#include <map>

namespace OvFoundation {
class OvURL;
}

namespace OvGraphics {
class OvShader;
class OvTexture;
} // namespace OvGraphics

namespace OvScene {

class OvNodeInterface;

// Applies the configuration callbacks registered per node type to the nodes of a sub-graph
// that are, or derive from, those types, handing each the visitor's options; the callbacks
// load resources, change their cache persistence and their device creation policy through
// processURL and processTexture.
//
// The callback table is class-wide, filled at library start-up and emptied at its stop;
// everything runs on the caller's thread.
class OV_SCENE_API OvResourceVisitor : public OvFoundation::OvObject
{
public:
  enum OvOptions : uint32_t
  {
    eLoad = 1,
    ePersistent = 2,
    eNonPersistent = 4,
    eDirectLoadOnDevice = 8,
    eLazyLoadOnDevice = 16
  };
  typedef void (*OvConfigurationCallback)(OvNodeInterface* node, unsigned options);

  explicit OvResourceVisitor(unsigned options);

  unsigned getOptions() const { return mOptions; }
  // Nothing with options 0. Ignored nodes are skipped, not their children.
  void applyTo(OvNodeInterface* root);

  // Replaces the type's callback; a type that is not a node type is reported and refused.
  static void registerConfigurationCallback(const OvFoundation::OvType& type, OvConfigurationCallback callback);
  static void unregisterConfigurationCallback(const OvFoundation::OvType& type);
  // Loads the resource (eLoad), then sets its cache data persistent (ePersistent) or not
  // (eNonPersistent, which wins); a URL without cache entry or data is left alone.
  static void processURL(const OvFoundation::OvURL& url, unsigned options);
  // Creation policy "Always" with eDirectLoadOnDevice, else "Lazy" with eLazyLoadOnDevice.
  static void processTexture(OvGraphics::OvTexture* texture, unsigned options);
  // processURL of the reference image and processTexture for each texture of the shader's units;
  // nothing for a null shader.
  static void processShaderTextures(const OvGraphics::OvShader* shader, unsigned options);

  static OvResourceVisitor* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvResourceVisitor*>(object); }
  OV_CLASS_REGISTRATION(OvResourceVisitor)

protected:
  OvResourceVisitor() = default;
  ~OvResourceVisitor() override = default;

private:
  void processResources(OvNodeInterface* node);

  static std::map<const OvFoundation::OvType*, OvConfigurationCallback> msConfigurationCallBackMap;

  unsigned mOptions = 0;
};

} // namespace OvScene
