#include "ResourcePackage/OvCacheLODSet.h"

#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/Src/OvReadObject.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRCPointer.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvResource.h"

#include <algorithm>

using namespace OvGraphics;

namespace {

void writeVector(OvFoundation::OvStream& stream, const OvFoundation::OvVec3<double>& v)
{
  stream.writeBeginVectorType();
  stream << v.x;
  stream.writeSeparator();
  stream << v.y;
  stream.writeSeparator();
  stream << v.z;
  stream.writeEndVectorType();
}

bool readVector(OvFoundation::OvStream& stream, OvFoundation::OvVec3<double>& v)
{
  if (!stream.readBeginVectorType())
    return false;
  stream >> v.x;
  stream.readSeparator();
  stream >> v.y;
  stream.readSeparator();
  stream >> v.z;
  return stream.readEndVectorType() && stream.isGood();
}

// The loader item type named in a file, when it is one: anything else is refused, so that a
// file can only ever make loader items.
const OvFoundation::OvType* loaderItemType(const std::string& name)
{
  if (name.empty())
    return nullptr;
  const OvFoundation::OvType* type = OvFoundation::OvType::getType(name);
  if (type == nullptr || !type->isA(OvCacheDataLoaderItem::getType()) || type->getObjectFactoryMethod() == nullptr) {
    OvFoundation::OvException::create("OvCacheLODSet::read : The type '" + name +
                                      "' is not a cache data loader item type, it is ignored.");
    return nullptr;
  }
  return type;
}

void invokeIfPresent(OvFoundation::OvObject& object, const std::string& method, const OvFoundation::OvField& value)
{
  if (object.getMethod(method) != nullptr)
    object.invoke(method, std::vector<OvFoundation::OvField>{value});
}

} // namespace

OvCacheLODSet* OvCacheLODSet::create()
{
  return new OvCacheLODSet;
}

unsigned OvCacheLODSet::getReferenceLevelIndex() const
{
  if (mLevels.empty())
    return mReferenceLevelIndex;
  return std::min<unsigned>(mReferenceLevelIndex, getNbLevels() - 1);
}

const OvCacheLevelDescription* OvCacheLODSet::getLevel(unsigned index) const
{
  return index < mLevels.size() ? mLevels[index].getPointer() : nullptr;
}

OvCacheLevelDescription* OvCacheLODSet::editLevel(unsigned index)
{
  return index < mLevels.size() ? mLevels[index].editPointer() : nullptr;
}

bool OvCacheLODSet::insertLevel(OvCacheLevelDescription* level, unsigned index)
{
  if (level == nullptr)
    return false;
  const size_t at = std::min<size_t>(index, mLevels.size());
  mLevels.insert(mLevels.begin() + static_cast<std::ptrdiff_t>(at),
                 OvFoundation::OvRCPointer<OvCacheLevelDescription>(level));
  return true;
}

void OvCacheLODSet::removeLevel(unsigned index)
{
  if (index < mLevels.size())
    mLevels.erase(mLevels.begin() + index);
}

void OvCacheLODSet::setLevel(OvCacheLevelDescription* level, unsigned index)
{
  if (level != nullptr && index < mLevels.size())
    mLevels[index] = OvFoundation::OvRCPointer<OvCacheLevelDescription>(level);
}

OvCacheLevelDescription* OvCacheLODSet::editCurrentLevel()
{
  return mCurrentLevelIndex >= 0 ? editLevel(static_cast<unsigned>(mCurrentLevelIndex)) : nullptr;
}

OvFoundation::OvStream& OvCacheLODSet::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  std::string typeName;
  const OvResourceManager* manager = OvResourceManager::get();
  if (mPoolIndex >= 0 && manager != nullptr)
    if (const OvResourceManagerPool* pool = manager->getPool(static_cast<unsigned>(mPoolIndex)))
      typeName = pool->getLoaderItemType().getName();
  stream.beginField("type");
  stream.writeQuotedString(typeName);
  stream.endField();
  stream.beginField("ref");
  stream << getReferenceLevelIndex();
  stream.endField();
  stream.beginField("bound");
  writeVector(stream, mBound.getCenter());
  stream.writeSeparator();
  writeVector(stream, mBound.getSize());
  stream.endField();
  stream.beginArray();
  stream << getNbLevels();
  stream.writeElementSeparator();
  for (const OvFoundation::OvRCPointer<OvCacheLevelDescription>& level : mLevels) {
    stream.writeObject(level.getPointer());
    stream.writeElementSeparator();
    const OvCacheDataLoaderItem* resource = level->getResource();
    if (resource != nullptr && level->getResourceURLString().empty())
      stream.writeObject(resource->getDataForWrite());
    else
      stream.writeObject(nullptr);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.beginField("lodPolicy");
  stream.writeObject(nullptr);
  stream.endField();
  return stream;
}

namespace {

// The resource stored after a level from version 1. Only an object of this read that no
// loader holds yet can be embedded: a managed resource (another set that stood aside, or an
// object named by URL) stays its manager's, and one found by its identifier stays with
// whoever took it. Anything not embedded goes back to the stream.
void readEmbeddedResource(OvFoundation::OvStream& stream, OvCacheLevelDescription* level,
                          const OvFoundation::OvType* type)
{
  const Detail::OvReadObject content = Detail::readFieldObject(stream, nullptr);
  OvResourceCacheData* data = dynamic_cast<OvResourceCacheData*>(content.object);
  OvCacheDataLoaderItem* item = nullptr;
  if (level != nullptr && type != nullptr && Detail::isFreeResource(content)) {
    OvFoundation::OvObject* made = OvFoundation::OvObject::create(*type);
    item = dynamic_cast<OvCacheDataLoaderItem*>(made);
    if (item == nullptr && made != nullptr)
      made->destroy();
  }
  if (item != nullptr) {
    // The level holds the item from here on, whatever the item makes of the object.
    level->setResource(item);
    item->setDataFromRead(data);
  } else {
    Detail::disposeReadObject(stream, content);
  }
}

// A level-of-detail policy (version 2) is no longer read: one present is reported and skipped.
void skipLODPolicy(OvFoundation::OvStream& stream, uint8_t version)
{
  if (version < 2 || !stream.readField("lodPolicy"))
    return;
  const Detail::OvReadObject policy = Detail::readFieldObject(stream, nullptr);
  if (policy.object != nullptr) {
    OvFoundation::OvException::create("OvCacheLODSet::read : ResourceLODPolicy is deprecated, cannot be read.");
    Detail::disposeReadObject(stream, policy);
  }
  stream.endField();
}

} // namespace

void OvCacheLODSet::readReference(OvFoundation::OvStream& stream, uint8_t version, std::string& referenceURL,
                                  const OvFoundation::OvType*& type)
{
  if (version == 0) {
    if (stream.readField("URL")) {
      OvFoundation::OvURL url;
      stream >> url;
      if (!url.isEmpty())
        referenceURL = url.getAbsoluteURL(OvFoundation::OvResource::getThreadDirectory()).toString();
      stream.endField();
    }
    return;
  }
  if (stream.readField("type")) {
    std::string name;
    stream.readQuotedString(name);
    type = loaderItemType(name);
    stream.endField();
  }
  if (stream.readField("ref")) {
    unsigned index = ~0u;
    stream >> index;
    mReferenceLevelIndex = index;
    stream.endField();
  }
}

void OvCacheLODSet::readBound(OvFoundation::OvStream& stream)
{
  mBound = OvFoundation::OvBox<double>();
  if (stream.readField("bound")) {
    OvFoundation::OvVec3<double> center, size;
    if (readVector(stream, center) && stream.readSeparator() && readVector(stream, size))
      mBound = OvFoundation::OvBox<double>(center, size);
    stream.endField();
  }
}

void OvCacheLODSet::readLevels(OvFoundation::OvStream& stream, uint8_t version, const OvFoundation::OvType* type)
{
  if (!stream.readArray())
    return;
  // The count only announces the levels: the separators tell where they end.
  unsigned count = 0;
  stream >> count;
  (void)count;
  while (stream.isGood() && stream.readElementSeparator()) {
    std::streampos before;
    const bool hasPosition = stream.getPosition(before);
    OvCacheLevelDescription* level =
        OvCacheLevelDescription::cast(stream.createObject(&OvCacheLevelDescription::getType()));
    if (level != nullptr)
      mLevels.push_back(OvFoundation::OvRCPointer<OvCacheLevelDescription>(level));
    if (version >= 1 && stream.isGood() && stream.readElementSeparator())
      readEmbeddedResource(stream, level, type);
    std::streampos after;
    // A reader that consumed nothing would loop for ever.
    if (hasPosition && stream.getPosition(after) && after == before)
      break;
  }
  stream.endArray();
}

void OvCacheLODSet::resolveReferenceLevel(uint8_t version, const std::string& referenceURL)
{
  if (version == 0) {
    for (unsigned i = 0; i < mLevels.size(); ++i)
      if (!referenceURL.empty() && mLevels[i]->getResourceURLString() == referenceURL) {
        mReferenceLevelIndex = i;
        break;
      }
  } else if (!mLevels.empty() && mReferenceLevelIndex >= mLevels.size()) {
    mReferenceLevelIndex = getNbLevels() - 1;
  }
}

OvFoundation::OvStream& OvCacheLODSet::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  mPoolIndex = -1;
  mReferenceLevelIndex = ~0u;
  mCurrentLevelIndex = -1;
  mLevels.clear();

  std::string referenceURL;
  const OvFoundation::OvType* type = nullptr;
  readReference(stream, version, referenceURL, type);
  readBound(stream);
  readLevels(stream, version, type);
  skipLODPolicy(stream, version);
  resolveReferenceLevel(version, referenceURL);

  const OvResourceManager* manager = OvResourceManager::get();
  if (type != nullptr && getReferenceLevel() != nullptr && manager != nullptr)
    mPoolIndex = manager->getPoolIndex(*type);
  return stream;
}

OvFoundation::OvObject* OvCacheLODSet::createObjectFromLODSet(OvFoundation::OvStream& stream,
                                                              const OvFoundation::OvType* expectedType)
{
  OvFoundation::OvObject* object = OvFoundation::OvObject::createObject(stream, expectedType);
  OvCacheLODSet* set = cast(object);
  // Only a set made by this read stands aside: one found by its identifier belongs to
  // whoever took it first.
  if ((expectedType != nullptr && expectedType->isA(*msType)) || set == nullptr || !stream.isCurrentObjectNeedBody() ||
      set->mPoolIndex < 0 || set->mLevels.empty())
    return object;
  // Where the reader expects something no resource can be (a level of another set), the set
  // stays a set, which the stream then refuses and ends.
  const OvFoundation::OvType& resourceType = OvResourceCacheData::getType();
  if (expectedType != nullptr && !resourceType.isA(*expectedType) && !expectedType->isA(resourceType))
    return object;

  OvResourceManager* manager = OvResourceManager::get();
  unsigned best = 0;
  int preview = -1;
  for (unsigned i = 0; i < set->getNbLevels(); ++i) {
    const OvCacheLevelDescription& level = *set->mLevels[i];
    if (level.getSize() > set->mLevels[best]->getSize())
      best = i;
    if (level.getResource() != nullptr && level.getResourceURLString().empty())
      preview = static_cast<int>(i);
  }
  OvCacheLevelDescription& bestLevel = *set->mLevels[best];

  OvCacheDataLoaderItem* item = bestLevel.editResource();
  bool embedded = item != nullptr;
  // An embedded resource leaves its level with the set. A level that another record holds too
  // (a set read inside another that names one of the outer set's levels) keeps its content for
  // that holder, and this set stays a set.
  if (embedded) {
    uint32_t holds = 0;
    for (const OvFoundation::OvRCPointer<OvCacheLevelDescription>& level : set->mLevels)
      holds += level.getPointer() == &bestLevel ? 1 : 0;
    if (bestLevel.getNbReferences() > holds)
      return set;
  }
  if (item == nullptr) {
    if (bestLevel.getResourceURLString().empty() || manager == nullptr)
      return set;
    OvResourceCacheData* inserted = manager->insert(bestLevel.getResourceURL(), static_cast<unsigned>(set->mPoolIndex));
    item = inserted != nullptr ? inserted->editLoader() : nullptr;
    if (item == nullptr)
      return set;
  }
  item->setLocalBound(set->mBound);
  OvResourceCacheData* data = item->getDataForWrite();
  if (data == nullptr || (expectedType != nullptr && !data->isA(*expectedType)))
    return set;

  const OvCacheDataLoaderItem* previewItem = preview >= 0 ? set->mLevels[preview]->getResource() : nullptr;
  OvImage* image = dynamic_cast<OvImage*>(data);
  OvImage* previewImage = previewItem != nullptr ? dynamic_cast<OvImage*>(previewItem->getDataForWrite()) : nullptr;
  if (image != nullptr && previewItem != nullptr) {
    if (previewImage != nullptr && previewImage != image) {
      if (previewImage->getWidth() > 0 && previewImage->getHeight() > 0)
        invokeIfPresent(*item, "setNotLoadedColor", OvFoundation::OvField(previewImage->getPixelColor(0, 0, 0)));
      image->replace(*previewImage);
    }
  } else if (image == nullptr) {
    invokeIfPresent(*data, "setResourceSize",
                    OvFoundation::OvField(static_cast<unsigned long long>(bestLevel.getSize())));
  }

  // The set goes, and with it the stream's memory of it: its identifier names the resource
  // from now on, so that a later reference to it finds what took its place.
  const int id = stream.getCurrentObjectPersistentId();
  // Pinned while its set ends; the caller then takes it over unreferenced, as a new object,
  // without any destroy.
  const OvFoundation::OvRCPointer<OvResourceCacheData> pin(data);
  if (embedded)
    // An embedded resource leaves its loader behind: it is the caller's own object now.
    item->setData(nullptr);
  if (OvFoundation::OvK3Stream* k3 = dynamic_cast<OvFoundation::OvK3Stream*>(&stream))
    k3->forgetObject(set);
  set->destroy();
  if (id >= 0)
    stream.linkMemoryToPersistentId(data, static_cast<unsigned>(id));
  return data;
}

// The level descriptions a set holds start and end with it.
void OvCacheLODSet::initializeClass()
{
  OvCacheLevelDescription::initializeClass();
  initializeType();
}

void OvCacheLODSet::finalizeClass()
{
  finalizeType();
  OvCacheLevelDescription::finalizeClass();
}

OV_CLASS_TYPE_DEFINITION(OvCacheLODSet, "OvCacheLODSet", OvFoundation::OvObject, 2)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.getType().setSerializationMethods(&OvFoundation::OvObject::writeObject, &OvCacheLODSet::createObjectFromLODSet,
                                          &OvFoundation::OvObject::readObject);
  block.constructor("create", &OvCacheLODSet::create);
}
