/*
 * Holds the settings for loading a font, by default textured at size 12, and copies them through
 * both its own type and the base type.
 */
#include "FontPackage/OvFontLoadAttribute.h"

namespace OvGraphics {

OvFontLoadAttribute::OvFontLoadAttribute()
  : mRenderingMode(OvFontFormat::eTextured)
  , mSize(12)
{
}

OvFontLoadAttribute::OvFontLoadAttribute(const OvFontLoadAttribute& other)
  : OvFoundation::OvLoadAttribute(other)
  , mParameter(other.mParameter)
  , mRenderingMode(other.mRenderingMode)
  , mSize(other.mSize)
{
}

OvFontLoadAttribute& OvFontLoadAttribute::operator=(const OvFontLoadAttribute& other)
{
  OvFoundation::OvLoadAttribute::operator=(other);
  mParameter = other.mParameter;
  mRenderingMode = other.mRenderingMode;
  mSize = other.mSize;
  return *this;
}

OvFoundation::OvLoadAttribute& OvFontLoadAttribute::operator=(const OvFoundation::OvLoadAttribute& other)
{
  // Assignment through the base type copies the font settings only if the other object has them.
  // Otherwise just the base part changes, and parameter, mode and size stay.
  if (const OvFontLoadAttribute* font = dynamic_cast<const OvFontLoadAttribute*>(&other))
    return *this = *font;
  return OvFoundation::OvLoadAttribute::operator=(other);
}

OvFoundation::OvLoadAttribute* OvFontLoadAttribute::clone() const
{
  return new OvFontLoadAttribute(*this);
}

} // namespace OvGraphics
