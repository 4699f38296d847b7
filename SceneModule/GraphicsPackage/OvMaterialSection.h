#pragma once

#include "GraphicsPackage/OvGraphicsDeviceSection.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvMaterial.h"

#include <cstdint>

namespace OvGraphics {

// Mirrors the OpenGL material state of one context: the material last sent (with its
// version), the colour-tracking mode and the identity material sent when none applies.
// Used on the context's thread.
class OV_SCENE_API OvMaterialSection : public OvGraphicsDeviceSection
{
public:
  OvMaterialSection();
  ~OvMaterialSection() override;

  void initialize() override;
  void finalize() override;
  void removeState() override;
  void synchronizeState() override;
  void registerTypeManager() override;

  // Sends nothing when the material and its version are those sent last.
  void setMaterial(const OvMaterial& material);
  const OvMaterial* getMaterial() const { return mMaterial; }
  void setColorTrackMode(OvMaterial::OvColorTrackMode mode);
  // -1 while the mode OpenGL holds is not known.
  int getColorTrackMode() const { return mColorTrackMode; }
  void setDefaultColorTrackMode(OvMaterial::OvColorTrackMode mode) { mDefaultColorTrackMode = mode; }
  OvMaterial::OvColorTrackMode getDefaultColorTrackMode() const { return mDefaultColorTrackMode; }
  void enable() { mEnabled = true; }
  // Sends the identity material when the section was enabled.
  void disable();
  void setEnabled(bool enabled) { enabled ? enable() : disable(); }
  bool isEnabled() const { return mEnabled; }
  // 0 enabled, 1 disabled; 2 (default activation) is ignored.
  void setDefaultActivation(int activation);
  int getDefaultActivation() const { return mDefaultActivation; }
  const OvMaterial* getIdentityMaterial() const { return mIdentity.get(); }

  static void removeMaterialObject(const OvGraphicsObject& object, OvGraphicsDevice* device);

private:
  const OvMaterial* mMaterial;
  uint32_t mMaterialVersion;
  // The specular intensity sent with it: its setter leaves the material's version alone.
  float mMaterialSpecularIntensity;
  int mColorTrackMode;
  OvMaterial::OvColorTrackMode mDefaultColorTrackMode;
  int mDefaultActivation;
  bool mEnabled;
  OvGraphicsObjectPointer<OvMaterial> mIdentity;
};

} // namespace OvGraphics
