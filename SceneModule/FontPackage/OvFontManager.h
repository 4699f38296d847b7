#pragma once

#include "OvSceneExport.h"
#include "ObjectPackage/OvObject.h"
#include "SystemPackage/OvURL.h"

#include <vector>

namespace OvGraphics {

class OvFontFormat;

// The singleton that fills fonts: the folders in which font files are searched (the system
// font folder first) and the "fontrenderdata" field that every font-format record ends with.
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

  // Whether the "fontrenderdata" fields written carry render data, and whether render data
  // read from them is kept.
  bool getSerializeRenderData() const { return mSerializeRenderData; }
  void setSerializeRenderData(bool serialize) { mSerializeRenderData = serialize; }

  // The field "fontrenderdata": "in" (this manager's flag) and, when it is true, the array of
  // render-data records cached under `format`.
  OvFoundation::OvStream& writeFontRenderData(OvFoundation::OvStream& stream, const OvFontFormat* format) const;
  // Reads the field when the stream has it at this place. `version` is the version of the
  // format record that carries it. Records are read whole and checked, then discarded: no font
  // of this build takes render data from a stream.
  OvFoundation::OvStream& readFontRenderData(OvFoundation::OvStream& stream, const OvFontFormat* format,
                                             const unsigned char& version);

  const OvFoundation::OvType& getObjectType() const override;
  static const OvFoundation::OvType& getType() { return *msType; }
  static void initializeClass();
  static void finalizeClass();

  static OvFoundation::OvType* msType;

protected:
  OvFontManager();
  ~OvFontManager() override;

private:
  static void initializeSingleton();
  static void finalizeSingleton();
  // One render-data record of the stream, read and dropped; objects made while reading it
  // are destroyed.
  static void skipRenderDataRecord(OvFoundation::OvStream& stream, const unsigned char& version);

  std::vector<OvFoundation::OvURL> mSearchDirectories;
  bool mSerializeRenderData;

  static OvFontManager* msInstance;
};

} // namespace OvGraphics
