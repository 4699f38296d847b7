#pragma once

#include "OvSceneExport.h"
#include "StreamPackage/OvCodec.h"

#include <string>
#include <vector>

namespace OvGraphics {

// The engine's image files: one object-stream document whose one field, the format tag,
// holds an array of objects. Extension "kib" (exactly, case-sensitive) is the binary stream
// with the tag "KIB_File_1.0"; any other extension ("kia" included) the text stream with
// "KIA_File_1.0". Loading converts images and image sets to the requested image, image set,
// texture or cube texture; other objects come back as they were read.
class OV_SCENE_API OvKICodec : public OvFoundation::OvCodec
{
public:
  static void initializeClass();
  static void finalizeClass();

  static OvKICodec* getInstance() { return msInstance; }

  // The codec registers no type of its own: it answers as a codec.
  static const OvFoundation::OvType& getType() { return OvFoundation::OvCodec::getType(); }
  const OvFoundation::OvType& getObjectType() const override { return OvFoundation::OvCodec::getType(); }

  static const std::string msKIAHeaderField;
  static const std::string msKIBHeaderField;

protected:
  // False when the file cannot be opened or, in the text form, does not begin with its
  // format tag (a report each time; `objects` is then unchanged).
  bool internalLoad(const OvFoundation::OvURL& url, std::vector<OvFoundation::OvObject*>& objects,
                    const OvLoadAttribute& attribute) override;
  // False for an empty list or a file that cannot be opened for writing (nothing written).
  bool internalSave(const OvFoundation::OvURL& url, const std::vector<const OvFoundation::OvObject*>& objects,
                    const OvSaveAttribute& attribute) override;

private:
  OvKICodec();
  ~OvKICodec() override = default;

  // The object made from `object` for the requested type, or `object` itself.
  OvFoundation::OvObject* convertTo(OvFoundation::OvObject& object, const OvFoundation::OvType& type) const;

  static void registerCodec();
  static void unregisterCodec();

  static OvKICodec* msInstance;
  static bool msIsClassInitialized;
};

} // namespace OvGraphics
