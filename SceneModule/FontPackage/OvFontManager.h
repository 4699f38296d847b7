#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "FontPackage/OvFont.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvURL.h"

#include <map>
#include <vector>

namespace OvGraphics {

class OvFontFormat;
class OvFontLoader;

// The singleton that fills fonts: the registered font loaders, the folders in which font files
// are searched (the system font folder first), the cache of render data by format (fonts of
// one format and parameter share one render data) and the "fontrenderdata" field that every
// font-format record ends with.
// get() requires the singleton, which lives from initializeClass to finalizeClass. Used from
// the thread that creates, reads and destroys fonts; nothing is locked.
class OV_SCENE_API OvFontManager : public OvFoundation::OvObject
{
public:
  static OvFontManager& get() { return *msInstance; }
  static bool exists() { return msInstance != nullptr; }

  // Appended in order, duplicates kept.
  void addSearchDirectory(const OvFoundation::OvURL& directory) { mSearchDirectories.push_back(directory); }
  const std::vector<OvFoundation::OvURL>& getSearchDirectories() const { return mSearchDirectories; }

  // Appended in order, duplicates kept; not owned. Unregistering removes the first entry.
  void registerFontLoader(OvFontLoader& loader) { mFontLoaders.push_back(&loader); }
  void unregisterFontLoader(const OvFontLoader* loader);
  unsigned getNbFontLoaders() const { return unsigned(mFontLoaders.size()); }

  // Gives the font render data for its format and this parameter: a cached one of equal
  // parameter, else one the loaders build. False (reported, the font keeps its render data)
  // when no loader can build it.
  bool getFont(OvFont* font, const OvFont::OvFontParameter& parameter);
  // Called by the font's destructor: gives back its render data and, when the font was its
  // last user, the cache entry.
  void fontDestroyed(OvFont* font);
  // Forgets every cache entry of the format; the render data stay with their fonts, and
  // those no font uses (read from a stream and never taken) are deleted.
  void removeFontFormatFromCache(const OvFontFormat* format);
  // The format is ending: the same.
  void fontFormatEnded(const OvFontFormat* format);
  unsigned getNbCachedRenderData(const OvFontFormat* format) const { return unsigned(mRenderDataCache.count(format)); }

  // Whether the "fontrenderdata" fields written carry render data, and whether render data
  // read from them is kept.
  bool getSerializeRenderData() const { return mSerializeRenderData; }
  void setSerializeRenderData(bool serialize) { mSerializeRenderData = serialize; }

  // The field "fontrenderdata": "in" (this manager's flag) and, when it is true, the array of
  // render-data records cached under `format`.
  OvFoundation::OvStream& writeFontRenderData(OvFoundation::OvStream& stream, const OvFontFormat* format) const;
  // Reads the field when the stream has it at this place. `version` is the version of the
  // format record that carries it. Records are read whole and checked: with the flag set a
  // sound record is cached under the shared format of `format`'s values, else it is dropped;
  // a damaged record is reported and dropped.
  OvFoundation::OvStream& readFontRenderData(OvFoundation::OvStream& stream, const OvFontFormat* format,
                                             const unsigned char& version);

  // initializeClass registers the type, then makes the singleton; finalizeClass undoes both.
  OV_CLASS_REGISTRATION(OvFontManager)

protected:
  OvFontManager();
  ~OvFontManager() override;

private:
  static void initializeSingleton();
  static void finalizeSingleton();
  void removeRenderDataFromCache(const OvFontFormat* format, OvFont::OvRenderData* data);

  std::vector<OvFoundation::OvURL> mSearchDirectories;
  std::vector<OvFontLoader*> mFontLoaders;
  std::multimap<const OvFontFormat*, OvFont::OvRenderData*> mRenderDataCache;
  bool mSerializeRenderData;

  static OvFontManager* msInstance;
};

} // namespace OvGraphics
