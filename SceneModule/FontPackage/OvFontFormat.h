#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "FontPackage/OvFontStyle.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"

#include <cstdint>
#include <map>
#include <string>

namespace OvGraphics {

// The name of a font: family, signed size, rendering mode, stroke style, italic and bold.
// Formats are shared by value: the class keeps exactly one registered instance per distinct
// value, create() returns it, and the rest of the font code identifies a format by address.
//
// The size is one signed number outside the object: a positive size is a point size, zero or
// a negative size is minus a pixel size. The registry holds no reference: a registered
// format ends with its last holder (or, unreferenced, when the class is finalised) and leaves
// the registry as it ends.
class OV_SCENE_API OvFontFormat : public OvGraphicsObject
{
public:
  enum OvFontRenderingMode : int32_t
  {
    eTextured = 0,
    eOutlined = 1,
    eOutlinedFilled = 2,
    eExtruded = 3,
    eOutlinedAndOutlinedFilled = 4,
    eNbFontRenderingModes = 5
  };

  typedef std::map<std::string, OvFontFormat*> OvFontFormatMap;

  // Family names of common desktop fonts, for pickers; the formats do not depend on them.
  static const unsigned cNbAvaiblesFonts = 23;
  static const char* const cFontNames[cNbAvaiblesFonts];

  // The registered format with these values, created and registered when there is none; null
  // (with a report) when it cannot be registered. No reference is taken for the caller.
  static OvFontFormat* create(const std::string& family, int size, OvFontRenderingMode mode, const OvFontStyle& style,
                              bool italic, bool bold);
  static OvFontFormat* create(const std::string& family, int size, OvFontRenderingMode mode, bool italic, bool bold);
  // The registered format with these values, or null.
  static OvFontFormat* findByValue(const std::string& family, int size, OvFontRenderingMode mode, bool italic,
                                   bool bold, const OvFontStyle& style);
  // "family size mode italic bold style": the text that identifies a value in the registry.
  static std::string buildValueKey(const std::string& family, int size, OvFontRenderingMode mode, bool italic,
                                   bool bold, const OvFontStyle& style);
  static unsigned getNbRegisteredFormats();

  const std::string& getFamily() const { return mFamily; }
  int getSize() const { return int(int64_t(mPointSize) - int64_t(mPixelSize)); }
  uint32_t getPointSize() const { return mPointSize; }
  uint32_t getPixelSize() const { return mPixelSize; }
  OvFontRenderingMode getRenderingMode() const { return mRenderingMode; }
  const OvFontStyle& getFontStyle() const { return mFontStyle; }
  bool isItalic() const { return mItalic; }
  bool isBold() const { return mBold; }
  bool isRegistered() const;

  // A registered format belongs to the registry: the generic destroy() of object owners (a
  // stream discarding an object, a list of loaded objects) leaves it, since holders that take
  // no reference (field values) may still use it. An unregistered format is deleted when
  // unreferenced.
  void destroy() override;
  // Deletes the format when it is unreferenced, ending its registration first.
  void destroy(bool force) override;
  // Formats are shared by value: the last holder's release ends the format (and its
  // registration), unlike other graphics objects, which wait for destroy().
  void removeReference() const override;

  // The stream's object in a form shared by value: reading a format from any stream yields
  // the registered instance, and the temporary read is destroyed. Installed as the type's
  // creation method.
  static OvFoundation::OvObject* createObject(OvFoundation::OvStream& stream, const OvFoundation::OvType* type);

  // initializeClass registers the type, then the shared formats' registry; finalizeClass
  // ends the registry, then the type.
  OV_CLASS_REGISTRATION(OvFontFormat)
  static void initializeStaticMembers();
  // Destroys every unreferenced registered format, newest first; formats still held stay
  // alive but unregistered.
  static void finalizeStaticMembers();

protected:
  OvFontFormat();
  OvFontFormat(const std::string& family, int size, OvFontRenderingMode mode, const OvFontStyle& style, bool italic,
               bool bold);
  ~OvFontFormat() override;
  // A copy would share the original's registry entry.
  OvFontFormat(const OvFontFormat&) = delete;
  OvFontFormat& operator=(const OvFontFormat&) = delete;

  // Stores s > 0 as a point size and s <= 0 as the pixel size -s; the registry key is kept.
  void setSize(int size);
  // Leaves the registry when registered.
  void finalize(bool force) override;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  std::string mFamily;
  uint32_t mPointSize;
  uint32_t mPixelSize;
  bool mItalic;
  bool mBold;
  OvFontStyle mFontStyle;
  OvFontRenderingMode mRenderingMode;
  OvFontFormatMap::iterator mRegistryEntry;

  // The registry, made on first use and never freed: formats still registered when the
  // process ends stay reachable from it.
  static OvFontFormatMap& getRegistry();
};

// Stream names of the rendering modes, in value order, ended by a null entry.
OV_SCENE_API extern const char* gFontRenderingMode[6];

} // namespace OvGraphics
