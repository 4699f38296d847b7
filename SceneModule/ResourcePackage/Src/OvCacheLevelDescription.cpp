#include "ResourcePackage/OvCacheLevelDescription.h"

#include "SystemPackage/OvResource.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

const char* OvGraphics::gCachePolicyNames[] = {"Default", "AlwaysKeep", "NeverDelete", nullptr};

OvCacheLevelDescription* OvCacheLevelDescription::create()
{
  return new OvCacheLevelDescription;
}

OvCacheLevelDescription::~OvCacheLevelDescription()
{
  releaseResource();
}

void OvCacheLevelDescription::setCachePolicy(CachePolicy policy)
{
  if (policy >= eDefault && policy < eNbCachePolicies)
    mCachePolicy = policy;
}

void OvCacheLevelDescription::setResource(OvCacheDataLoaderItem* resource)
{
  if (resource == mResource.getPointer())
    return;
  // Held before the old one goes: the old may be the only holder of the new.
  OvFoundation::OvRCPointer<OvCacheDataLoaderItem> held(resource);
  releaseResource();
  mResource = held;
}

void OvCacheLevelDescription::releaseResource()
{
  OvCacheDataLoaderItem* item = mResource.editPointer();
  if (item == nullptr)
    return;
  // An embedded item and its content hold each other: when this level and the content are
  // its only holders, the content is let go first, or neither would ever end. A managed
  // item belongs to the resource manager and keeps its content.
  if (!item->isInResourceManager() && item->getData() != nullptr && item->getNbReferences() <= 2)
    item->setData(nullptr);
  mResource = OvFoundation::OvRCPointer<OvCacheDataLoaderItem>();
}

OvFoundation::OvStream& OvCacheLevelDescription::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("cache");
  stream.writeEnum(static_cast<uint32_t>(mCachePolicy), gCachePolicyNames);
  stream.endField();
  stream.beginField("URL");
  OvFoundation::OvURL url;
  if (!mURLString.empty()) {
    // getRelativeURL leaves the canonical URL in `url` when no relative form exists.
    OvFoundation::OvURL::getRelativeURL(OvFoundation::OvURL(mURLString), OvFoundation::OvResource::getThreadDirectory(),
                                        url);
  }
  stream << url;
  stream.endField();
  stream.beginField("size");
  stream << static_cast<unsigned long long>(mSize);
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvCacheLevelDescription::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  releaseResource();
  mURLString.clear();
  mCachePolicy = eDefault;
  mSize = 0;
  if (stream.readField("cache")) {
    uint32_t value = 0;
    if (stream.readEnum(gCachePolicyNames, eNbCachePolicies, value) && value < eNbCachePolicies)
      mCachePolicy = static_cast<CachePolicy>(value);
    stream.endField();
  }
  if (stream.readField("URL")) {
    OvFoundation::OvURL url;
    stream >> url;
    if (!url.isEmpty())
      mURLString = url.getAbsoluteURL(OvFoundation::OvResource::getThreadDirectory()).toString();
    stream.endField();
  }
  if (stream.readField("size")) {
    unsigned long long size = 0;
    stream >> size;
    mSize = static_cast<uint64_t>(size);
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvCacheLevelDescription, "OvCacheLevelDescription", OvFoundation::OvObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvCacheLevelDescription::create);
}
