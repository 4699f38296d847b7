#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "ObjectPackage/OvError.h"

namespace OvGraphics {

class OvGraphicsDevice;

// An error of the graphics layer: the device it concerns (may be null) and the area of the
// device in which it arose. Delivered to the exception handlers, never thrown.
class OV_SCENE_API OvGraphicsError : public OvFoundation::OvError
{
public:
  enum OvErrorLocation : int32_t
  {
    eOpenGLAPI = 0,
    eTransform = 1,
    eLight = 2,
    eMaterial = 3,
    ePrimitive = 4,
    eTexture = 5,
    eCanvas = 6,
    eCore = 7,
    eProgram = 8,
    eNbErrorLocations = 9
  };

  static void create(OvLevel level, const std::string& message, OvErrorLocation location, OvGraphicsDevice* device);

  OvFoundation::OvException* clone() const override;
  std::string buildMessage() const override;
  // Null for a null report or a report of another class (reports are exceptions, not objects).
  static OvGraphicsError* cast(OvFoundation::OvException* report) { return dynamic_cast<OvGraphicsError*>(report); }

  OvGraphicsDevice* getDevice() const { return mDevice; }
  OvErrorLocation getLocation() const { return mLocation; }
  // The location's name; "" outside the table.
  static const char* getLocationName(OvErrorLocation location);

protected:
  OvGraphicsError(OvLevel level, const std::string& message, OvErrorLocation location, OvGraphicsDevice* device);
  OvGraphicsError(const OvGraphicsError& other);
  ~OvGraphicsError() override;

  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvGraphicsError, OvError)

private:
  OvGraphicsDevice* mDevice;
  OvErrorLocation mLocation;
};

} // namespace OvGraphics
