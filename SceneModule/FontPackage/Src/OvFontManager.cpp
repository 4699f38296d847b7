#include "FontPackage/OvFontManager.h"

#include "FontPackage/OvFontFormat.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <ios>

namespace OvGraphics {

OvFoundation::OvType* OvFontManager::msType = nullptr;
OvFontManager* OvFontManager::msInstance = nullptr;

namespace {

// Calls `readElement` for each element of the array at this place; an element that consumes
// nothing ends the array, so that a damaged stream cannot hold the reader in place.
template <class F> void readArrayElements(OvFoundation::OvStream& stream, F readElement)
{
  if (!stream.readArray())
    return;
  do {
    std::streampos before;
    const bool hasPosition = stream.getPosition(before);
    readElement();
    std::streampos after;
    if (hasPosition && stream.getPosition(after) && after == before)
      break;
  } while (stream.readElementSeparator());
  stream.endArray();
}

template <class T> void skipValueArray(OvFoundation::OvStream& stream)
{
  readArrayElements(stream, [&] {
    T value{};
    stream >> value;
  });
}

// Reads one object and drops it. The manager's own type is asked for, which no stream holds:
// the stream then ends an object it made for this record (and forgets its identifier) and
// leaves a reference to an earlier object to its owner.
void skipObject(OvFoundation::OvStream& stream)
{
  stream.createObject(&OvFontManager::getType());
}

void skipObjectArray(OvFoundation::OvStream& stream)
{
  readArrayElements(stream, [&] { skipObject(stream); });
}

} // namespace

OvFontManager::OvFontManager()
  : mSerializeRenderData(false)
{
}

OvFontManager::~OvFontManager()
{
  mSearchDirectories.clear();
}

OvFoundation::OvStream& OvFontManager::writeFontRenderData(OvFoundation::OvStream& stream,
                                                           const OvFontFormat* /*format*/) const
{
  stream.beginField("fontrenderdata");
  stream.beginField("in");
  stream << mSerializeRenderData;
  stream.endField();
  if (mSerializeRenderData) {
    // No render data is cached in this build, so the array is empty.
    stream.beginArray();
    stream.endArray();
  }
  stream.endField();
  return stream;
}

void OvFontManager::skipRenderDataRecord(OvFoundation::OvStream& stream, const unsigned char& version)
{
  if (stream.readField("parameter")) {
    skipValueArray<uint32_t>(stream);
    stream.endField();
  }
  if (stream.readField("glyphs")) {
    readArrayElements(stream, [&] { skipValueArray<float>(stream); });
    stream.endField();
  }
  if (stream.readField("nbSets")) {
    uint32_t nbSets = 1;
    stream >> nbSets;
    stream.endField();
  }
  if (stream.readField("polygonBuffers")) {
    readArrayElements(stream, [&] { skipObjectArray(stream); });
    stream.endField();
  }
  if (stream.readField("shader")) {
    skipObjectArray(stream);
    stream.endField();
  }
  if (stream.readField("primitive")) {
    skipObject(stream);
    stream.endField();
  }
  if (version >= 2) {
    if (stream.readField("textures")) {
      skipObjectArray(stream);
      stream.endField();
    }
    if (stream.readField("mapGlyphTexture")) {
      skipValueArray<uint32_t>(stream);
      stream.endField();
    }
  }
}

OvFoundation::OvStream& OvFontManager::readFontRenderData(OvFoundation::OvStream& stream,
                                                          const OvFontFormat* /*format*/, const unsigned char& version)
{
  if (!stream.readField("fontrenderdata"))
    return stream;
  bool in = false;
  if (stream.readField("in")) {
    stream >> in;
    stream.endField();
  }
  if (in)
    readArrayElements(stream, [&] { skipRenderDataRecord(stream, version); });
  stream.endField();
  return stream;
}

const OvFoundation::OvType& OvFontManager::getObjectType() const
{
  return *msType;
}

void OvFontManager::initializeSingleton()
{
  if (msInstance != nullptr)
    return;
  msInstance = new OvFontManager();
  // The system font folder. Families are found through fontconfig, which also knows the
  // user's and the administrator's font folders.
  msInstance->addSearchDirectory(OvFoundation::OvURL("/usr/share/fonts/truetype/", OvFoundation::OvURL::eLocalPath));
}

void OvFontManager::finalizeSingleton()
{
  delete msInstance;
  msInstance = nullptr;
}

void OvFontManager::initializeClass()
{
  if (msType != nullptr)
    return;
  msType = new OvFoundation::OvType("OvFontManager", OvFoundation::OvObject::msType, 0);
  initializeSingleton();
}

void OvFontManager::finalizeClass()
{
  if (msType == nullptr)
    return;
  finalizeSingleton();
  delete msType;
  msType = nullptr;
}

} // namespace OvGraphics
