#pragma once

#include "OvSceneExport.h"

#include <cstdint>

namespace OvGraphics {

class OvGraphicsObject;
class OvLight;
class OvLightSection;

// One OpenGL light (GL_LIGHT0 + index) of a light section. Remembers the light it sent, at
// which version, and under which viewpoint at which version: the same unchanged light under
// the same unchanged viewpoint costs no OpenGL call. Holds no reference on either; the
// clean-up hooks keep it from pointing at a destroyed object.
class OV_SCENE_API OvLightUnit
{
public:
  OvLightUnit(OvLightSection& section, uint32_t index);
  // An enabled unit takes itself off the section's enabled count.
  virtual ~OvLightUnit();
  OvLightUnit(const OvLightUnit&) = delete;
  OvLightUnit& operator=(const OvLightUnit&) = delete;

  // Sends the light in eye coordinates under the device's current viewpoint.
  void setLight(const OvLight& light);
  const OvLight* getLight() const { return mLight; }
  // The viewpoint the light was last sent under; null for the identity or when none was sent.
  const OvGraphicsObject* getViewpoint() const { return mViewpoint; }
  uint32_t getIndex() const { return mIndex; }

  void enable();
  void disable();
  void setEnabled(bool enabled) { enabled ? enable() : disable(); }
  bool isEnabled() const { return mEnabled; }

  // Forgets light and viewpoint and the enabled state without a call: OpenGL's state is
  // being dropped.
  virtual void removeState();
  // Rewrites OpenGL's state from the cache.
  virtual void synchronizeState();
  // True when the destroyed object was the unit's light: the unit then ends without light,
  // disabled.
  virtual bool removeLightObject(const OvGraphicsObject& object);
  // True when the unit's light was sent under the destroyed viewpoint: it is sent again.
  virtual bool removeViewpointObject(const OvGraphicsObject& object);

private:
  void registerLightUnit(bool enabled);
  void forget();

  const OvLight* mLight;
  uint32_t mLightVersion;
  const OvGraphicsObject* mViewpoint;
  uint32_t mViewpointVersion;
  OvLightSection* mSection;
  uint32_t mIndex;
  bool mEnabled;
};

} // namespace OvGraphics
