#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "FontPackage/OvFontLoader.h"
#include "ObjectPackage/OvObject.h"

#include <mutex>
#include <string>

namespace OvGraphics::Codecs {

// The font loader of TrueType files, on FreeType. A font's file is its URL when it has one,
// else the family's file in the font manager's search directories, else the installed face
// fontconfig gives for the family. The glyph work is done by a styled loader chosen by the
// rendering mode. One instance is registered with the font manager while the class lives.
class OV_SCENE_API OvFreeTypeFontLoader : public OvFoundation::OvObject, public OvGraphics::OvFontLoader
{
public:
  OvFreeTypeFontLoader();
  ~OvFreeTypeFontLoader() override;

  bool initialize() override;
  bool loadFont(OvGraphics::OvFont* font, const OvGraphics::OvFont::OvFontParameter& parameter) const override;
  bool loadFontFormat(OvGraphics::OvFont* font) const override;

  static OvFreeTypeFontLoader* getInstance() { return msInstance; }
  static OvFreeTypeFontLoader* cast(OvFoundation::OvObject* object);

  // initializeClass registers the type, then installs the class's one loader in the font
  // manager; finalizeClass removes the loader, then the type. A second call does nothing.
  OV_CLASS_REGISTRATION(OvFreeTypeFontLoader)

  // Starts FreeType for a loader's initialize: fills the FT_Library handle and answers
  // whether it started. Unless replaced (a host giving FreeType its own memory functions, or
  // a check of what a failed start leaves), the library is made without its font drivers,
  // which the loader adds when it opens its first face; FT_Done_FreeType ends it. This
  // default start waits for the loader's first face too, and loads FreeType then (the
  // library does not link it: a program that reads no font never maps it).
  typedef bool (*OvLibraryStarter)(void** library);
  static OvLibraryStarter msLibraryStarter;
  static bool startFreeType(void** library);

private:
  static void registerCodec();
  static void unregisterCodec();
  // The file of the font's family in `directory`, or, for an empty directory, the installed
  // file; empty when there is none or the family could name a file outside the folder.
  std::string findFontFile(const std::string& directory, const OvGraphics::OvFont* font) const;

  // Before the first face is opened (from any thread), once: the default start when it
  // waits, then the default font drivers. False when FreeType could not start.
  bool addDrivers() const;

  // FT_Library; made with the first face when the default start waits (mStartWaits).
  mutable void* mLibrary;
  bool mStartWaits;
  mutable std::once_flag mDriversAdded;

  static OvFreeTypeFontLoader* msInstance;
};

} // namespace OvGraphics::Codecs

// Also known by the qualified names the library used before.
namespace OvCodecs {
using OvGraphics::Codecs::OvFreeTypeFontLoader;
} // namespace OvCodecs
