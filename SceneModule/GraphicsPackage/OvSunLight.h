#pragma once

#include "GraphicsPackage/OvLight.h"

namespace OvGraphics {

// The sun: a directional light that casts shadows only by day. The day flag is not streamed
// and changing it does not raise the version.
class OV_SCENE_API OvSunLight : public OvLight
{
public:
  static OvSunLight* create();

  bool isDay() const { return mDay; }
  void setDayState(bool day) { mDay = day; }
  bool isShadowCaster() const override { return mDay && getShadowParameter().isEnabled(); }

  OvSunLight& operator=(const OvSunLight& other);

  static OvSunLight* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSunLight*>(object); }
  OV_CLASS_REGISTRATION(OvSunLight)

protected:
  OvSunLight();

private:
  bool mDay;
};

} // namespace OvGraphics
