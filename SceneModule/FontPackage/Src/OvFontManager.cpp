/*
 * Finds or loads the render data of fonts and shares it between fonts that have the same format
 * and parameter. getFont() looks in a cache keyed by format address, and on a miss asks the
 * registered loaders in turn. The cache holds plain pointers that do not count as references, so
 * an entry has to leave it before the last font lets go of the data; getFont(), fontDestroyed()
 * and fontFormatEnded() see to this. Render data can also travel in the stream of a format, when
 * mSerializeRenderData is set.
 */
#include "FontPackage/OvFontManager.h"

#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontLoader.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <ios>

namespace OvGraphics {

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
    // The test needs a stream that can tell its position; for others only the missing separator
    // ends the loop.
    if (hasPosition && stream.getPosition(after) && after == before)
      break;
  } while (stream.readElementSeparator());
  stream.endArray();
}

} // namespace

OvFontManager::OvFontManager()
  : mSerializeRenderData(false)
{
}

// Data with no reference belongs to the cache alone and is deleted here. Data with references is
// left to the fonts that hold it, and the loaders are not deleted either.
OvFontManager::~OvFontManager()
{
  for (auto& entry : mRenderDataCache)
    if (entry.second->getNbReferences() == 0)
      delete entry.second;
  mRenderDataCache.clear();
  mFontLoaders.clear();
  mSearchDirectories.clear();
}

// The loader is only taken off the list, not deleted. One that is not on the list is ignored.
void OvFontManager::unregisterFontLoader(const OvFontLoader* loader)
{
  const auto found = std::find(mFontLoaders.begin(), mFontLoaders.end(), loader);
  if (found != mFontLoaders.end())
    mFontLoaders.erase(found);
}

bool OvFontManager::getFont(OvFont* font, const OvFont::OvFontParameter& parameter)
{
  if (font == nullptr || font->mFontFormat == nullptr)
    return false;
  // A format without a family is offered to every loader, so that one of them can fill it in. The
  // format pointer is read after this loop, because a loader may give the font another format.
  if (font->mFontFormat->getFamily().empty())
    for (OvFontLoader* loader : mFontLoaders)
      loader->loadFontFormat(font);
  const OvFontFormat* format = font->mFontFormat.getPointer();
  OvFont::OvRenderData* match = nullptr;
  // One format can have several entries, one for each parameter it was loaded with, so the
  // parameter decides.
  for (auto range = mRenderDataCache.equal_range(format); range.first != range.second; ++range.first)
    if (range.first->second->mParameter == parameter) {
      match = range.first->second;
      break;
    }
  // The font's render data is held through the look-up: the loaders may replace it.
  OvFoundation::OvRCPointer<OvFont::OvRenderData> old = font->mRenderData;
  if (match != nullptr) {
    font->setRenderData(match);
  } else {
    OvFont::OvRenderData* data = new OvFont::OvRenderData(parameter);
    font->setRenderData(data);
    data->setNbSets(1);
    bool loaded = false;
    // The order of the list is the priority: the first loader that succeeds ends the search.
    for (OvFontLoader* loader : mFontLoaders)
      if (loader->loadFont(font, parameter)) {
        loaded = true;
        break;
      }
    if (!loaded) {
      std::string message = "OvFontManager::getFont : Cannot load font family " + format->getFamily();
      if (format->isBold() || format->isItalic())
        message += " in";
      if (format->isBold())
        message += " bold";
      if (format->isItalic())
        message += " italic";
      OvFoundation::OvException::create(message);
      // The font gets its earlier render data back, so a failed load leaves it as it was. The new
      // data was not cached yet, so the next call tries the loaders again.
      font->setRenderData(old.editPointer());
      return false;
    }
    mRenderDataCache.emplace(format, data);
  }
  if (old != nullptr) {
    // A count of 1 means that only the local pointer still holds the old data, which ends when
    // that pointer is cleared, so its entry has to go first. If the match is the old data itself,
    // the font holds it too, the count is at least 2 and the entry stays. The whole cache is
    // searched because the font's format may have changed.
    if (old->getNbReferences() == 1)
      for (auto it = mRenderDataCache.begin(); it != mRenderDataCache.end(); ++it)
        if (it->second == old.editPointer()) {
          mRenderDataCache.erase(it);
          break;
        }
    old = nullptr;
  }
  OvFont::OvRenderData* data = font->mRenderData.editPointer();
  // A primitive that is not valid yet tries the buffers of the first set until one makes it valid.
  // The result is true even if none does.
  if (!data->mSets.empty() && !data->mPrimitive->isValid())
    for (const OvGraphicsObjectPointer<OvPolygonBuffer>& buffer : data->mSets[0]) {
      if (buffer == nullptr)
        continue;
      data->mPrimitive->setPolygonBuffer(buffer.get());
      if (data->mPrimitive->isValid())
        break;
    }
  return true;
}

void OvFontManager::fontDestroyed(OvFont* font)
{
  if (font == nullptr || font->mRenderData == nullptr)
    return;
  OvFont::OvRenderData* data = font->mRenderData.editPointer();
  // Below 2, this font is the last holder. With two fonts on the same data, the first to go finds
  // a count of 2 and leaves the entry, and the second finds 1 and removes it before releasing the
  // data.
  if (data->getNbReferences() < 2) {
    // The entry may stand under an earlier format of the font.
    if (font->mFontFormat != nullptr)
      removeRenderDataFromCache(font->mFontFormat.getPointer(), data);
    for (auto it = mRenderDataCache.begin(); it != mRenderDataCache.end(); ++it)
      if (it->second == data) {
        mRenderDataCache.erase(it);
        break;
      }
  }
  font->setRenderData(nullptr);
}

void OvFontManager::removeFontFormatFromCache(const OvFontFormat* format)
{
  // Render data read from a stream that no font took have no other holder than the cache.
  for (auto range = mRenderDataCache.equal_range(format); range.first != range.second; ++range.first)
    if (range.first->second->getNbReferences() == 0)
      delete range.first->second;
  // Data still held by fonts lives on, but can no longer be found through this format.
  mRenderDataCache.erase(format);
}

void OvFontManager::fontFormatEnded(const OvFontFormat* format)
{
  removeFontFormatFromCache(format);
}

void OvFontManager::removeRenderDataFromCache(const OvFontFormat* format, OvFont::OvRenderData* data)
{
  for (auto range = mRenderDataCache.equal_range(format); range.first != range.second; ++range.first)
    if (range.first->second == data) {
      mRenderDataCache.erase(range.first);
      return;
    }
}

OvFoundation::OvStream& OvFontManager::writeFontRenderData(OvFoundation::OvStream& stream,
                                                           const OvFontFormat* format) const
{
  stream.beginField("fontrenderdata");
  stream.beginField("in");
  // The flag is written in both cases, so the reader knows whether an array follows.
  stream << mSerializeRenderData;
  stream.endField();
  if (mSerializeRenderData) {
    stream.beginArray();
    for (auto range = mRenderDataCache.equal_range(format); range.first != range.second; ++range.first) {
      range.first->second->write(stream);
      stream.writeElementSeparator();
    }
    stream.endArray();
  }
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvFontManager::readFontRenderData(OvFoundation::OvStream& stream, const OvFontFormat* format,
                                                          const unsigned char& version)
{
  if (!stream.readField("fontrenderdata"))
    return stream;
  bool in = false;
  if (stream.readField("in")) {
    stream >> in;
    stream.endField();
  }
  if (in)
    readArrayElements(stream, [&] {
      OvFont::OvRenderData* data = new OvFont::OvRenderData;
      data->read(stream, version);
      std::string problem;
      // A damaged record is dropped alone; the return leaves only this element, and the loop goes
      // on with the next.
      if (!data->check(problem)) {
        OvFoundation::OvException::create("OvFontManager::readFontRenderData : A render data record is damaged (" +
                                          problem + "). It is not used.");
        OvFont::OvRenderData::discardRead(stream, data);
        return;
      }
      // The format being read may be traded for the registered one and ended, which would clear
      // entries under its address. The data is therefore filed under the registered format.
      const OvFontFormat* shared =
          format == nullptr ? nullptr
                            : OvFontFormat::create(format->getFamily(), format->getSize(), format->getRenderingMode(),
                                                   format->getFontStyle(), format->isItalic(), format->isBold());
      // With serialization off the record is still read in full, to move the stream past it, and
      // then discarded.
      if (mSerializeRenderData && shared != nullptr)
        mRenderDataCache.emplace(shared, data);
      else
        OvFont::OvRenderData::discardRead(stream, data);
    });
  stream.endField();
  return stream;
}

void OvFontManager::initializeSingleton()
{
  // A second call keeps the existing instance with its loaders and cache.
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
  // Cleared so that initializeSingleton() can make a new instance later.
  msInstance = nullptr;
}

void OvFontManager::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  initializeSingleton();
}

// No factory and no constructor: the only instance is the singleton.
OV_CLASS_TYPE_DEFINITION(OvFontManager, "OvFontManager", OvFoundation::OvObject, 0) {}

void OvFontManager::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeSingleton();
  finalizeType();
}

} // namespace OvGraphics
