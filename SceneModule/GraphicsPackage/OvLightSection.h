#pragma once

#include "GraphicsPackage/OvGraphicsDeviceSection.h"
#include "GraphicsPackage/OvLightUnit.h"
#include "AnimationPackage/OvActivationState.h"
#include "ObjectPackage/OvAssert.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvGraphicsObject;

// Mirrors the OpenGL lighting state of one context: the lighting switch, the light model
// (viewer, two-sided lighting) and one light unit per OpenGL light. Every switch sends its
// call only when the cached state differs. Used on the context's thread.
class OV_SCENE_API OvLightSection : public OvGraphicsDeviceSection
{
  friend class OvLightUnit;

public:
  typedef OvFoundation::OvActivationState OvActivationState;

  enum OvLightMode : int32_t
  {
    eLocalViewer = 0,
    eInfiniteViewer = 1,
    eNbLightModes = 2
  };
  // GL_LIGHT_MODEL_LOCAL_VIEWER of each mode.
  static const uint8_t msLightModeTable[eNbLightModes];

  OvLightSection();
  ~OvLightSection() override;

  // Creates one unit per light of the device's board (GL_MAX_LIGHTS).
  void initialize() override;
  void finalize() override;
  void removeState() override;
  void synchronizeState() override;
  void registerTypeManager() override;

  void enable();
  void disable();
  void setEnabled(bool enabled) { enabled ? enable() : disable(); }
  bool isEnabled() const { return mLighting; }

  // A value that is not a light mode is ignored.
  void setLightMode(OvLightMode mode);
  OvLightMode getLightMode() const { return mLightMode; }
  // On for Enabled, or for DefaultActivation with an Enabled default; off otherwise.
  // Asked for by every shader's draw: only a change goes out of line.
  void setModelTwoSideActivation(OvActivationState activation)
  {
    const bool on = activation == OvFoundation::eEnabled || (activation == OvFoundation::eDefaultActivation &&
                                                             mDefaultTwoSideActivation == OvFoundation::eEnabled);
    if ((on ? OvFoundation::eEnabled : OvFoundation::eDisabled) != mTwoSideState)
      applyModelTwoSide(on);
  }
  // 0 while two-sided lighting is on, 1 while off.
  OvActivationState getModelTwoSideState() const { return mTwoSideState; }
  // Stores any value, DefaultActivation included.
  void setDefaultModelTwoSideActivation(OvActivationState a) { mDefaultTwoSideActivation = a; }
  OvActivationState getDefaultModelTwoSideActivation() const { return mDefaultTwoSideActivation; }
  // DefaultActivation (and any value that is not an activation) is ignored.
  void setDefaultActivation(OvActivationState activation);
  OvActivationState getDefaultActivation() const { return mDefaultActivation; }

  // index below getNbLightUnits() (asserted).
  unsigned getNbLightUnits() const { return static_cast<unsigned>(mLightUnits.size()); }
  const OvLightUnit& getLightUnit(unsigned index) const
  {
    OV_ASSERT(index < mLightUnits.size(), "OvLightSection::getLightUnit: the index must be below the count");
    return *mLightUnits[index];
  }
  OvLightUnit& editLightUnit(unsigned index)
  {
    OV_ASSERT(index < mLightUnits.size(), "OvLightSection::editLightUnit: the index must be below the count");
    return *mLightUnits[index];
  }
  uint8_t getNbEnabledLightUnits() const { return mNbEnabledLightUnits; }
  // Of the units below the enabled count, those whose light casts shadows.
  uint8_t getNbEnabledShadowCasterLightUnits() const;

  static void removeLightObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeViewpointObject(const OvGraphicsObject& object, OvGraphicsDevice* device);

protected:
  void createLightUnits(unsigned count);
  void deleteLightUnits();
  void incrementeNbEnabledLightUnits() { ++mNbEnabledLightUnits; }
  void decrementeNbEnabledLightUnits()
  {
    if (mNbEnabledLightUnits > 0)
      --mNbEnabledLightUnits;
  }

private:
  // Sends the two-sided lighting switch and records it.
  void applyModelTwoSide(bool on);
  std::vector<OvLightUnit*> mLightUnits;
  uint8_t mNbEnabledLightUnits;
  OvActivationState mDefaultActivation;
  OvActivationState mDefaultTwoSideActivation;
  OvActivationState mTwoSideState;
  OvLightMode mLightMode;
  bool mLighting;
};

OV_SCENE_API extern const char* gLightModeNames[];

} // namespace OvGraphics
