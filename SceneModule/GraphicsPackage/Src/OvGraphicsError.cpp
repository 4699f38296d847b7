/*
 * An error that carries the graphics device and the area it arose in, besides the level and
 * message of its base class; create builds one on the heap and hands it straight to the delivery
 * of exceptions.
 */
#include "GraphicsPackage/OvGraphicsError.h"

#include "ObjectPackage/OvType.h"
#include "GraphicsPackage/OvClassRegistration.h"

using namespace OvGraphics;

OvFoundation::OvType* OvGraphicsError::msType = nullptr;

OvGraphicsError::OvGraphicsError(OvLevel level, const std::string& message, OvErrorLocation location,
                                 OvGraphicsDevice* device)
  : OvError(message, level)
  , mDevice(device)
  , mLocation(location)
{
}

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

// Copies through the copy constructor, so the copy refers to the same device and location.
OvFoundation::OvException* OvGraphicsError::clone() const
{
  return new OvGraphicsError(*this);
}

const char* OvGraphicsError::getLocationName(OvErrorLocation location)
{
  // Indexed by the enumeration's value, so the names must stay in its order.
  static const char* const names[eNbErrorLocations] = {"OpenGL API", "Transform", "Light", "Material", "Primitive",
                                                       "Texture",    "Canvas",    "Core",  "Program"};
  // A value outside the table gives an empty string instead of reading past the end.
  return location >= 0 && location < eNbErrorLocations ? names[location] : "";
}

// For a texture error the text ends in " in location : Texture".
std::string OvGraphicsError::buildMessage() const
{
  return "Graphics " + OvError::buildMessage() + " in location : " + getLocationName(mLocation);
}

const OvFoundation::OvType& OvGraphicsError::getObjectType() const
{
  // While the class is not registered, the base class's type answers.
  return msType != nullptr ? *msType : OvError::getObjectType();
}

void OvGraphicsError::initializeClass()
{
  if (msType != nullptr)
    return;
  // The base comes first because its type is passed on as the parent below.
  OvFoundation::OvError::initializeClass();
  OvClassRegistration<OvGraphicsError> block(msType, "OvGraphicsError", OvFoundation::OvError::msType, 0);
}

void OvGraphicsError::finalizeClass()
{
  OvClassRegistration<OvGraphicsError>::release(msType);
}
