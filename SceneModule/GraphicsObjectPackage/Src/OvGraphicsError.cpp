/*
 * Builds reports of graphics errors, passes them to the exception delivery and words their
 * message, with the location spelled out by name.
 */
#include "GraphicsObjectPackage/OvGraphicsError.h"

#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvClassRegistration.h"

using namespace OvGraphics;

OvGraphicsError::OvGraphicsError(OvLevel level, const std::string& message, OvErrorLocation location,
                                 OvGraphicsDevice* device)
  : OvError(message, level)
  , mDevice(device)
  , mLocation(location)
{
}

// Copies the device pointer, not the device: a clone refers to the same one.
OvGraphicsError::OvGraphicsError(const OvGraphicsError& other)
  : OvError(other)
  , mDevice(other.mDevice)
  , mLocation(other.mLocation)
{
}

OvGraphicsError::~OvGraphicsError() = default;

void OvGraphicsError::create(OvLevel level, const std::string& message, OvErrorLocation location,
                             OvGraphicsDevice* device)
{
  deliverException(new OvGraphicsError(level, message, location, device));
}

OvFoundation::OvException* OvGraphicsError::clone() const
{
  return new OvGraphicsError(*this);
}

const char* OvGraphicsError::getLocationName(OvErrorLocation location)
{
  // Indexed by OvErrorLocation, so the order must follow the enumeration: eProgram, 8, gives
  // "Program".
  static const char* const names[eNbErrorLocations] = {"OpenGL API", "Transform", "Light", "Material", "Primitive",
                                                       "Texture",    "Canvas",    "Core",  "Program"};
  // A negative value or eNbErrorLocations (9) would index outside the table and yields "" instead.
  return location >= 0 && location < eNbErrorLocations ? names[location] : "";
}

std::string OvGraphicsError::buildMessage() const
{
  // For eTexture the text ends in "in location : Texture"; an unknown location leaves that end
  // blank.
  return "Graphics " + OvError::buildMessage() + " in location : " + getLocationName(mLocation);
}

OV_CLASS_DEFINITION(OvGraphicsError, "OvGraphicsError", OvFoundation::OvError, 0) {}
