/*
 * Keeps one shared format object for each set of values (family, size, rendering mode, italic,
 * bold, style) in a registry keyed by a text built from those values. create() returns the
 * registered object or files a new one, while the constructors and the stream factory make
 * unregistered objects. A format read from a stream is filled by read() and then traded in
 * createObject() for the registered one of equal values. Ending a format drops its render data
 * from the OvFontManager cache and its own registry entry, and finalizeClass() ends the
 * unreferenced ones before the type goes.
 */
#include "FontPackage/OvFontFormat.h"

#include "FontPackage/OvFontManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <vector>

namespace OvGraphics {

// write() passes the mode value as the position in this table, so the order of the names has to
// follow OvFontRenderingMode. The null entry closes the list.
const char* gFontRenderingMode[6] = {"Textured", "Outlined", "OutlinedFilled", "Extruded", "OutlinedAndOutlinedFilled",
                                     nullptr};

// Too many names here would not compile, while too few would leave null pointers at the end, so
// the list and cNbAvaiblesFonts have to change together.
const char* const OvFontFormat::cFontNames[OvFontFormat::cNbAvaiblesFonts] = {"Arial",
                                                                              "Arial Black",
                                                                              "Arial Narrow",
                                                                              "Book Antiqua",
                                                                              "Bookman Old Style",
                                                                              "Century Gothic",
                                                                              "Comic Sans MS",
                                                                              "Courier New",
                                                                              "Franklin Gothic Medium",
                                                                              "Garamond",
                                                                              "Georgia",
                                                                              "Impact",
                                                                              "Kartika",
                                                                              "Lucida Console",
                                                                              "Lucida Sans Unicode",
                                                                              "Microsoft Sans Serif",
                                                                              "Palatino Linotype",
                                                                              "Tahoma",
                                                                              "Times New Roman",
                                                                              "Trebuchet MS",
                                                                              "Sylfaen",
                                                                              "Verdana",
                                                                              "Vrinda"};

// The map is created on first use and not deleted at exit, so a format that ends during static
// destruction can still reach it.
OvFontFormat::OvFontFormatMap& OvFontFormat::getRegistry()
{
  static OvFontFormatMap* const registry = new OvFontFormatMap;
  return *registry;
}

unsigned OvFontFormat::getNbRegisteredFormats()
{
  return static_cast<unsigned>(getRegistry().size());
}

// The end iterator stands for "not registered". The constructors start with it, and create()
// replaces it once the format is filed.
bool OvFontFormat::isRegistered() const
{
  return mRegistryEntry != getRegistry().end();
}

OvFontFormat::OvFontFormat()
  : mPointSize(0)
  , mPixelSize(0)
  , mItalic(false)
  , mBold(false)
  , mRenderingMode(eTextured)
  , mRegistryEntry(getRegistry().end())
{
}

OvFontFormat::OvFontFormat(const std::string& family, int size, OvFontRenderingMode mode, const OvFontStyle& style,
                           bool italic, bool bold)
  : mFamily(family)
  , mPointSize(0)
  , mPixelSize(0)
  , mItalic(italic)
  , mBold(bold)
  , mRenderingMode(mode)
  , mRegistryEntry(getRegistry().end())
{
  mFontStyle = style;
  setSize(size);
}

OvFontFormat::~OvFontFormat()
{
  // The last removeReference deletes the object without passing through destroy(): a format
  // must never stay in the registry once it is gone.
  finalize(true);
}

// A positive size is in points, a negative one in pixels, and the other field is set to 0. For
// example 12 gives 12 points and -16 gives 16 pixels; 0 leaves both at 0.
void OvFontFormat::setSize(int size)
{
  if (size > 0) {
    mPointSize = uint32_t(size);
    mPixelSize = 0;
  } else {
    mPointSize = 0;
    // Widened to 64 bits before the sign change, because negating the smallest int would overflow:
    // -2147483648 becomes 2147483648, which fits in uint32_t.
    mPixelSize = uint32_t(-int64_t(size));
  }
}

void OvFontFormat::finalize(bool)
{
  // Render data cached under this address must not be found by a later format that takes it.
  if (OvFontManager::exists())
    OvFontManager::get().fontFormatEnded(this);
  if (mRegistryEntry != getRegistry().end()) {
    getRegistry().erase(mRegistryEntry);
    // Back to the "not registered" mark, so that a further finalize() skips the erase instead of
    // using an iterator that is no longer valid.
    mRegistryEntry = getRegistry().end();
  }
}

// Does nothing on a registered format, since other callers of create() may hold the same pointer.
// The overload with force passes over this check.
void OvFontFormat::destroy()
{
  if (!isRegistered())
    destroy(true);
}

void OvFontFormat::destroy(bool force)
{
  OvGraphicsObject::destroy(force);
}

void OvFontFormat::removeReference() const
{
  OvGraphicsObject::removeReference();
  if (getNbReferences() <= 0)
    const_cast<OvFontFormat*>(this)->destroy(true);
}

// Two formats are the same one exactly when these texts are equal, so a new property that tells
// formats apart has to be added here too. For "Arial", size 12, a mode of value 2, italic, not
// bold and a style text of "1 2 0 1065353216", the key is "Arial 12 2 1 0 1 2 0 1065353216".
std::string OvFontFormat::buildValueKey(const std::string& family, int size, OvFontRenderingMode mode, bool italic,
                                        bool bold, const OvFontStyle& style)
{
  std::string key = family;
  key += ' ';
  key += std::to_string(size);
  key += ' ';
  key += std::to_string(int(mode));
  key += italic ? " 1" : " 0";
  key += bold ? " 1 " : " 0 ";
  key += style.toString();
  return key;
}

// Only looks: a format that is not registered gives null and nothing is created.
OvFontFormat* OvFontFormat::findByValue(const std::string& family, int size, OvFontRenderingMode mode, bool italic,
                                        bool bold, const OvFontStyle& style)
{
  const auto found = getRegistry().find(buildValueKey(family, size, mode, italic, bold, style));
  return found != getRegistry().end() ? found->second : nullptr;
}

// Equal values give the same pointer on each call, so the caller may receive an object that others
// already use. No reference is added here.
OvFontFormat* OvFontFormat::create(const std::string& family, int size, OvFontRenderingMode mode,
                                   const OvFontStyle& style, bool italic, bool bold)
{
  const std::string key = buildValueKey(family, size, mode, italic, bold, style);
  const auto found = getRegistry().find(key);
  if (found != getRegistry().end())
    return found->second;
  OvFontFormat* format = new OvFontFormat(family, size, mode, style, italic, bold);
  const auto inserted = getRegistry().emplace(key, format);
  if (!inserted.second) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvFontFormat::create() : The new FontFormat did not exist yet but failed to insert in the "
                            "global map. The Format is destroyed and return NULL.",
                            OvGraphicsError::ePrimitive, nullptr);
    // mRegistryEntry is still the end iterator at this point, so the destructor leaves the
    // registry alone.
    delete format;
    return nullptr;
  }
  // From here on isRegistered() is true, and finalize() can erase the entry without building the
  // key again, even if the values have changed since.
  format->mRegistryEntry = inserted.first;
  return format;
}

OvFontFormat* OvFontFormat::create(const std::string& family, int size, OvFontRenderingMode mode, bool italic,
                                   bool bold)
{
  return create(family, size, mode, OvFontStyle(), italic, bold);
}

// The fields go out in the order in which read() asks for them from version 3 on: the style comes
// before the render data.
OvFoundation::OvStream& OvFontFormat::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // Quoted: family names hold spaces.
  stream.beginField("family");
  stream.writeQuotedString(mFamily);
  stream.endField();
  stream.beginField("size");
  stream << getSize();
  stream.endField();
  stream.beginField("mode");
  stream.writeEnum(uint32_t(mRenderingMode), gFontRenderingMode);
  stream.endField();
  stream.beginField("italic");
  stream << mItalic;
  stream.endField();
  stream.beginField("bold");
  stream << mBold;
  stream.endField();
  stream.beginField("style");
  stream << static_cast<const OvFoundation::OvObject&>(mFontStyle);
  stream.endField();
  OvFontManager::get().writeFontRenderData(stream, this);
  return stream;
}

OvFoundation::OvStream& OvFontFormat::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  if (stream.readField("family")) {
    std::string family;
    if (stream.readQuotedString(family))
      mFamily = family;
    stream.endField();
  }
  if (stream.readField("size")) {
    int size = getSize();
    stream >> size;
    setSize(size);
    stream.endField();
  }
  if (stream.readField("mode")) {
    uint32_t mode = 0;
    // An unknown name or a value outside the enum leaves the mode as it was.
    if (stream.readEnum(gFontRenderingMode, eNbFontRenderingModes, mode) && mode < eNbFontRenderingModes)
      mRenderingMode = static_cast<OvFontRenderingMode>(mode);
    stream.endField();
  }
  if (stream.readField("italic")) {
    stream >> mItalic;
    stream.endField();
  }
  if (stream.readField("bold")) {
    stream >> mBold;
    stream.endField();
  }
  auto readStyle = [&]() {
    if (stream.readField("style")) {
      stream >> static_cast<OvFoundation::OvObject&>(mFontStyle);
      stream.endField();
    }
  };
  // The place of the style depends on the version: from 3 on it stands before the render data, in
  // older streams after it. Version 0 has no render data to ask for. Reading in the wrong order
  // would miss the fields.
  if (version >= 3)
    readStyle();
  if (version > 0)
    OvFontManager::get().readFontRenderData(stream, this, version);
  if (version < 3)
    readStyle();
  return stream;
}

// Lets the base class build and read the object, then replaces it with the registered format of
// the same values. The caller gets that shared object, and the one just read is ended.
OvFoundation::OvObject* OvFontFormat::createObject(OvFoundation::OvStream& stream, const OvFoundation::OvType* type)
{
  OvFoundation::OvObject* object = OvFoundation::OvObject::createObject(stream, type);
  if (object == nullptr)
    return nullptr;
  // A reference to an object read before is that object, already shared or still being read
  // (a record that refers to the format that holds it): it is neither traded nor ended here.
  if (!stream.isCurrentObjectNeedBody())
    return object;
  OvFontFormat* read = dynamic_cast<OvFontFormat*>(object);
  if (read == nullptr) {
    // A later reference to this record must not find the ended object.
    const int id = stream.getCurrentObjectPersistentId();
    if (id >= 0)
      stream.linkMemoryToPersistentId(nullptr, unsigned(id));
    object->destroy();
    return nullptr;
  }
  // This can only be done after the body is read, because the key needs the final values.
  OvFontFormat* shared =
      create(read->mFamily, read->getSize(), read->mRenderingMode, read->mFontStyle, read->mItalic, read->mBold);
  if (shared == nullptr)
    return read;
  const int id = stream.getCurrentObjectPersistentId();
  // Later references in the stream to this record now resolve to the shared format; without the
  // new link they would lead to the object ended below. A negative id means there is nothing to
  // link.
  if (id >= 0)
    stream.linkMemoryToPersistentId(shared, unsigned(id));
  // Forced, as for the other endings here. Render data read with the format is not lost: the
  // manager caches it under the registered format, not under this object.
  if (read != shared)
    read->destroy(true);
  return shared;
}

void OvFontFormat::initializeStaticMembers() {}

void OvFontFormat::finalizeStaticMembers()
{
  // The pointers are copied first because destroy(true) leads to finalize(), which erases from the
  // registry and would break a loop running over it.
  std::vector<OvFontFormat*> collected;
  for (auto& entry : getRegistry())
    collected.push_back(entry.second);
  for (auto it = collected.rbegin(); it != collected.rend(); ++it)
    if ((*it)->getNbReferences() <= 0)
      (*it)->destroy(true);
  // Formats that are still referenced outlive the registry content. Their entries are reset before
  // the clear, so that their own finalize() later does not erase through a dead iterator.
  for (auto& entry : getRegistry())
    entry.second->mRegistryEntry = getRegistry().end();
  getRegistry().clear();
}

void OvFontFormat::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  initializeStaticMembers();
}

OV_CLASS_TYPE_DEFINITION(OvFontFormat, "OvFontFormat", OvGraphicsObject, 3)
{
  // The factory gives an empty, unregistered format for read() to fill; createObject() does the
  // registration afterwards.
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvFontFormat; });
  // Formats read from a stream become the registered format of their values.
  block.getType().setSerializationMethods(&OvFoundation::OvObject::writeObject, &OvFontFormat::createObject,
                                          &OvFoundation::OvObject::readObject);
  // create() is overloaded, so each cast picks one version. The form with six arguments takes the
  // style in fourth place, before italic and bold.
  typedef OvFontFormat* (*OvCreateFive)(const std::string&, int, OvFontRenderingMode, bool, bool);
  typedef OvFontFormat* (*OvCreateSix)(const std::string&, int, OvFontRenderingMode, const OvFontStyle&, bool, bool);
  block.constructor("create", static_cast<OvCreateFive>(&OvFontFormat::create));
  block.constructor("create", static_cast<OvCreateSix>(&OvFontFormat::create));
}

// Undoes initializeClass() in reverse order: the formats are ended while the type is still in
// place.
void OvFontFormat::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeStaticMembers();
  finalizeType();
}

} // namespace OvGraphics
