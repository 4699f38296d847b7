#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "StreamPackage/OvCodec.h"

namespace OvGraphics {

// The object codec of TrueType files ("font/ttf", extension "ttf"): loading a URL gives one
// font named after the file's family, with the glyph range, size and rendering mode of an
// OvFontLoadAttribute (without one: codes 0 to 255, 7 subdivisions, texture size 1024, 12
// points, textured). Saving is refused.
class OV_SCENE_API OvFontCodec : public OvFoundation::OvCodec
{
public:
  static OvFontCodec* getInstance() { return msInstance; }
  static OvFontCodec* cast(OvFoundation::OvObject* object);

  OV_CLASS_REGISTRATION(OvFontCodec)

protected:
  OvFontCodec();
  ~OvFontCodec() override;

  bool internalLoad(const OvFoundation::OvURL& url, std::vector<OvFoundation::OvObject*>& objects,
                    const OvLoadAttribute& attribute) override;
  bool internalSave(const OvFoundation::OvURL& url, const std::vector<const OvFoundation::OvObject*>& objects,
                    const OvSaveAttribute& attribute) override;

private:
  static void registerCodec();
  static void unregisterCodec();

  static OvFontCodec* msInstance;
};

} // namespace OvGraphics
