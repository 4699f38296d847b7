/*
 * Loads a font file through the engine's I/O layer: a load request is turned into a font format
 * and a set of parameters, and the font built from them is appended to the caller's list. Saving
 * is refused. One shared instance is registered for TrueType files while the class is initialised;
 * class setup makes the type first and the codec second, and teardown runs in the reverse order.
 */
#include "FontPackage/OvFontCodec.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontLoadAttribute.h"
#include "ResourcePackage/OvCodecRegistration.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvResourceType.h"

namespace OvGraphics {

OvFontCodec* OvFontCodec::msInstance = nullptr;

OvFontCodec::OvFontCodec()
  : OvFoundation::OvCodec("Orvelin Font Codec", true, true, 1)
{
}

OvFontCodec::~OvFontCodec() = default;

OvFontCodec* OvFontCodec::cast(OvFoundation::OvObject* object)
{
  // msType is null until the class is initialised, so a cast made before that gives null instead
  // of dereferencing it.
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvFontCodec*>(object) : nullptr;
}

bool OvFontCodec::internalLoad(const OvFoundation::OvURL& url, std::vector<OvFoundation::OvObject*>& objects,
                               const OvLoadAttribute& attribute)
{
  OvFont::OvFontParameter parameter;
  OvFontFormat* format = nullptr;
  // An absent attribute and one of another type both leave font null, so both get the defaults
  // below: a textured format of size 12 covering indices 0 to 255.
  const OvFontLoadAttribute* font =
      attribute.mAttribute ? dynamic_cast<const OvFontLoadAttribute*>(&attribute.getAttribute()) : nullptr;
  if (font != nullptr) {
    parameter = font->mParameter;
    format = OvFontFormat::create(std::string(), font->mSize, font->mRenderingMode, true, true);
  } else {
    parameter.mStartIndex = 0;
    parameter.mEndIndex = 255;
    parameter.mNbSubdivisions = 7;
    parameter.mTextureSize = 1024;
    format = OvFontFormat::create(std::string(), 12, OvFontFormat::eTextured, true, true);
  }
  if (format == nullptr)
    return true;
  // The empty family makes the font manager name the format after the file's face.
  if (OvFont* loaded = OvFont::create(url, *format, parameter))
    objects.push_back(loaded);
  return true;
}

bool OvFontCodec::internalSave(const OvFoundation::OvURL&, const std::vector<const OvFoundation::OvObject*>&,
                               const OvSaveAttribute&)
{
  OvFoundation::OvException::create("OvFontCodec plugin: Save method is not yet implemented !");
  return false;
}

void OvFontCodec::registerCodec()
{
  // A second call would otherwise overwrite the pointer to the instance already registered.
  // Without an I/O manager nothing is created and msInstance stays null, so a later call can still
  // register.
  if (msInstance != nullptr || !OvGraphics::Codecs::OvCodecRegistration::hasIOManager())
    return;
  msInstance = new OvFontCodec;
  OvGraphics::Codecs::OvCodecRegistration::registerType(*msInstance, "font/ttf", "ttf",
                                                        OvFoundation::OvRegexp(std::string()));
}

void OvFontCodec::unregisterCodec()
{
  OvGraphics::Codecs::OvCodecRegistration::release(msInstance);
}

void OvFontCodec::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  registerCodec();
}

OV_CLASS_TYPE_DEFINITION(OvFontCodec, "OvFontCodec", OvFoundation::OvCodec, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvFontCodec; });
}

void OvFontCodec::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterCodec();
  finalizeType();
}

} // namespace OvGraphics
