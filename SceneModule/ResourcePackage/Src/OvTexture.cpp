#include "ResourcePackage/OvTexture.h"

#include "GraphicsPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvPixelFormat.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"
#include "ObjectPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvDataBuffer.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvURL.h"

#include <cmath>

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvStream;

namespace OvGraphics {

const char* gTextureTypeNames[6] = {"Texture1D", "Texture2D", "Texture3D", "CubeTexture", "Invalid", nullptr};
const char* gWrapNames[6] = {"Repeat", "Clamp", "ClampEdge", "Border", "MirrorOnce", nullptr};
const char* gMagnifyFilterNames[3] = {"MagNearest", "MagLinear", nullptr};
const char* gMinifyFilterNames[7] = {"MinNearest",
                                     "MinLinear",
                                     "MinNearestMipmapNearest",
                                     "MinNearestMipmapLinear",
                                     "MinLinearMipmapNearest",
                                     "MinLinearMipmapLinear",
                                     nullptr};

} // namespace OvGraphics

OvFoundation::OvType* OvTexture::msType = nullptr;
OvFoundation::OvType* OvCubeTexture::msCubeType = nullptr;
OvTexture* OvTexture::msTransparent = nullptr;
OvTexture* OvTexture::msWhite = nullptr;
OvTexture* OvTexture::msBayer16x16 = nullptr;
OvTexture* OvTexture::msRGB = nullptr;

namespace {

void reportTextureError(const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eTexture, nullptr);
}

bool isMipmapped(OvTexture::OvMinifyFilter filter)
{
  return filter >= OvTexture::eMinNearestMipmapNearest;
}

// Loads the URL and keeps the first object when it is of the type; the rest is destroyed.
OvFoundation::OvObject* loadFirst(const OvFoundation::OvURL& url, const OvFoundation::OvType& type, bool& loadedAny)
{
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> attribute(new OvFoundation::OvLoadAttribute);
  attribute->mRequestedType = &type;
  std::vector<OvFoundation::OvObject*> objects;
  OvFoundation::OvIOManager::get().loadObjects(url, objects, *attribute);
  loadedAny = !objects.empty();
  OvFoundation::OvObject* first = !objects.empty() && objects[0]->isA(type) ? objects[0] : nullptr;
  for (OvFoundation::OvObject* object : objects)
    if (object != first)
      object->destroy();
  return first;
}

} // namespace

OvTexture::OvLockContext::OvLockContext(const OvFoundation::OvRect<int>& rectangle, OvAccessMode mode)
  : mAccessMode(mode)
  , mHasRegion(true)
{
  mRegion.setCenter(OvFoundation::OvVec3<int>(rectangle.getOrigin().x, rectangle.getOrigin().y, 0));
  mRegion.setSize(OvFoundation::OvVec3<int>(rectangle.getWidth(), rectangle.getHeight(), 0));
}

OvTexture::OvTexture()
  : mDeviceObjectSize(0)
  , mWrapS(eRepeat)
  , mWrapT(eRepeat)
  , mWrapR(eRepeat)
  , mBorderColor(0.0f, 0.0f, 0.0f, 0.0f)
  , mMinimumLOD(-1000.0f)
  , mMaximumLOD(1000.0f)
  , mBaseLevel(0)
  , mMaximumLevel(1000)
  , mBiasLOD(0.0f)
  , mMinifyFilter(eMinLinear)
  , mMagnifyFilter(eMagLinear)
  , mDepthCompareMode(eNone)
  , mMaximumAnisotropyDegree(1.0f)
  , mTextureType(eInvalid)
  , mLockContext(eRead)
  , mAllowDeviceResize(true)
  , mManualMipmapGeneration(false)
  , mParameterModified(true)
  , mDataModified(true)
{
  mImageSet.setOwner(this);
}

OvTexture::OvTexture(const OvTexture& other)
  : OvGraphicsObject(other)
  , mDeviceObjectSize(0)
  , mWrapS(other.mWrapS)
  , mWrapT(other.mWrapT)
  , mWrapR(other.mWrapR)
  , mBorderColor(other.mBorderColor)
  , mMinimumLOD(other.mMinimumLOD)
  , mMaximumLOD(other.mMaximumLOD)
  , mBaseLevel(other.mBaseLevel)
  , mMaximumLevel(other.mMaximumLevel)
  , mBiasLOD(other.mBiasLOD)
  , mMinifyFilter(other.mMinifyFilter)
  , mMagnifyFilter(other.mMagnifyFilter)
  , mDepthCompareMode(other.mDepthCompareMode)
  , mMaximumAnisotropyDegree(other.mMaximumAnisotropyDegree)
  , mTextureType(eInvalid)
  , mDeviceUsage(other.mDeviceUsage)
  , mLockContext(eRead)
  , mAllowDeviceResize(other.mAllowDeviceResize)
  , mManualMipmapGeneration(other.mManualMipmapGeneration)
  , mParameterModified(true)
  , mDataModified(true)
{
  mImageSet.setOwner(this);
}

OvTexture::~OvTexture()
{
  mImageSet.setOwner(nullptr);
}

OvTexture* OvTexture::create()
{
  OvTexture* texture = new OvTexture;
  OvGraphicsObjectManager::createObjectInfo(*texture);
  return texture;
}

OvTexture* OvTexture::create(const OvImageSet& set)
{
  OvTexture* texture = create();
  texture->setImageSet(set, ePositiveX);
  return texture;
}

OvTexture* OvTexture::create(const OvPixelFormat& format, unsigned width, unsigned height, bool allocate)
{
  OvImage* image = OvImage::create(format, width, height, 0, false, allocate);
  if (image == nullptr)
    return nullptr;
  OvTexture* texture = nullptr;
  {
    OvImageSet set(*image);
    texture = create(set);
  }
  texture->mParameterModified = false;
  texture->mDataModified = false;
  return texture;
}

OvTexture* OvTexture::create(OvTextureType type, unsigned deviceObject, unsigned size)
{
  OvTexture* texture = create();
  texture->setCreationPolicy(eUserManaged);
  texture->mParameterModified = false;
  texture->mDataModified = false;
  texture->mTextureType = type;
  texture->setDeviceObject(deviceObject);
  texture->mDeviceObjectSize = size;
  return texture;
}

OvTexture* OvTexture::create(const OvFoundation::OvURL& url)
{
  bool loadedAny = false;
  OvFoundation::OvObject* object = loadFirst(url, *msType, loadedAny);
  if (object == nullptr && loadedAny)
    reportTextureError("OvTexture::create() : An object was created from an URL but is not interpretable as a "
                       "Texture");
  return cast(object);
}

OvTexture* OvTexture::createAsync(const OvFoundation::OvURL& url)
{
  OvImageSet* set = OvImageSet::createAsync(url);
  if (set == nullptr)
    return nullptr;
  if (OvTexture* owner = set->editOwner())
    return owner;
  OvTexture* texture = create(*set);
  set->destroy(false);
  return texture;
}

OvTexture* OvTexture::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<OvTexture*>(object);
}

const OvTexture* OvTexture::cast(const OvFoundation::OvObject* object)
{
  return dynamic_cast<const OvTexture*>(object);
}

bool OvTexture::setImageSet(const OvImageSet& set, OvTextureFace)
{
  mImageSet = set;
  if (mImageSet.isValid()) {
    switch (mImageSet.getImage(0)->getImageType()) {
    case OvImageInterface::eImage1D:
      mTextureType = eTexture1D;
      break;
    case OvImageInterface::eImage2D:
      mTextureType = eTexture2D;
      break;
    case OvImageInterface::eImage3D:
      mTextureType = eTexture3D;
      break;
    default:
      mTextureType = eInvalid;
      break;
    }
  } else {
    mTextureType = eInvalid;
  }
  incrementVersion();
  mDeviceUsage.setModified(true);
  return true;
}

const OvImageSet& OvTexture::getImageSet(OvTextureFace) const
{
  return mImageSet;
}

uint32_t OvTexture::getTextureFace(const OvImageSet& set) const
{
  for (uint8_t f = 0; f < getNbTextureFaces(); ++f)
    if (&getImageSet(static_cast<OvTextureFace>(f)) == &set)
      return f;
  return 0xFFFFFFFFu;
}

void OvTexture::setURL(const OvFoundation::OvURL& url)
{
  if (mImageSet.getNbImages() != 0 && mImageSet.getImage(0)->getURL() == url)
    return;
  OvImageSet* set = OvImageSet::create(url);
  if (set == nullptr)
    return;
  setImageSet(*set, ePositiveX);
  OvGraphicsObject::setURL(url);
  // A set that already belonged to a texture is that texture's: only a new one goes.
  if (set->getOwner() == nullptr)
    set->destroy(true);
}

const OvFoundation::OvURL& OvTexture::getImageURL() const
{
  static const OvFoundation::OvURL cNull;
  return mImageSet.getNbImages() != 0 ? mImageSet.getImage(0)->getURL() : cNull;
}

OvFoundation::OvURL OvTexture::getReferenceImageURL() const
{
  if (mImageSet.getNbImages() == 0)
    return OvFoundation::OvURL();
  const OvImage* image = mImageSet.getImage(0);
  if (const OvCacheDataLoaderItem* loader = image->getLoader())
    return loader->getResourceURL();
  return image->getURL();
}

void OvTexture::freeApplicationData()
{
  for (unsigned i = 0; i < mImageSet.getNbImages(); ++i)
    mImageSet.editImage(i)->destroyPixels();
}

void OvTexture::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const
{
  for (uint8_t f = 0; f < getNbTextureFaces(); ++f) {
    const OvImageSet& set = getImageSet(static_cast<OvTextureFace>(f));
    objects.push_back(&set);
    if (recursive)
      set.getSubGraphicsObjects(objects, true);
  }
}

void OvTexture::setMinifyFilter(OvMinifyFilter filter)
{
  if (filter == mMinifyFilter)
    return;
  if (isMipmapped(filter) != isMipmapped(mMinifyFilter)) {
    mDeviceUsage.setModified(true);
    mDataModified = true;
  }
  changeParameter(mMinifyFilter, filter);
}

void OvTexture::setBorderColor(const OvColor& color)
{
  mBorderColor = color;
  mParameterModified = true;
  incrementVersion();
}

void OvTexture::setAllowDeviceResize(bool allow)
{
  if (allow == mAllowDeviceResize)
    return;
  incrementVersion();
  mAllowDeviceResize = allow;
  mDeviceUsage.setModified(true);
}

void OvTexture::setParameterModified()
{
  mParameterModified = true;
  incrementVersion();
}

void OvTexture::setDataModified()
{
  mDataModified = true;
  incrementVersion();
}

bool OvTexture::updateTextureHandle(unsigned deviceObject, unsigned size)
{
  if (getUsedCreationPolicy() != eUserManaged)
    return false;
  mParameterModified = false;
  mDataModified = false;
  setDeviceObject(deviceObject);
  mDeviceObjectSize = size;
  return true;
}

bool OvTexture::lock(const OvLockContext& context)
{
  mLockContext = context;
  if ((static_cast<uint32_t>(context.getAccessMode()) & 0x6u) != 0 && context.hasRegion()) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvTexture::lock() : The download of a dirty region is not yet implemented - remove the "
                            "dirty region.",
                            OvGraphicsError::eTexture, nullptr);
    return false;
  }
  return true;
}

bool OvTexture::unlock()
{
  const OvAccessMode mode = mLockContext.getAccessMode();
  if (mode == eWrite || mode == eReadWrite)
    setDataModified();
  return true;
}

OvStream& OvTexture::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("deviceUsage");
  mDeviceUsage.write(stream);
  stream.endField();
  Detail::writeEnumField(stream, "type", mTextureType, gTextureTypeNames);
  Detail::writeEnumField(stream, "wrapS", mWrapS, gWrapNames);
  Detail::writeEnumField(stream, "wrapT", mWrapT, gWrapNames);
  Detail::writeEnumField(stream, "wrapR", mWrapR, gWrapNames);
  Detail::writeEnumField(stream, "magnifyFiltering", mMagnifyFilter, gMagnifyFilterNames);
  Detail::writeEnumField(stream, "minifyFiltering", mMinifyFilter, gMinifyFilterNames);
  Detail::writeValueField(stream, "maximumAnisotropyDegree", mMaximumAnisotropyDegree);
  Detail::writeValueField(stream, "minimumLOD", mMinimumLOD);
  Detail::writeValueField(stream, "maximumLOD", mMaximumLOD);
  Detail::writeValueField(stream, "minimumLevel", static_cast<unsigned int>(mBaseLevel));
  Detail::writeValueField(stream, "maximumLevel", static_cast<unsigned int>(mMaximumLevel));
  Detail::writeValueField(stream, "borderColor", mBorderColor);
  stream.beginField("imageSet");
  stream.writeObject(&mImageSet);
  stream.endField();
  Detail::writeValueField(stream, "biasLOD", mBiasLOD);
  Detail::writeValueField(stream, "manualMipmapGeneration", mManualMipmapGeneration);
  return stream;
}

OvStream& OvTexture::read(OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  if (stream.readField("deviceUsage")) {
    mDeviceUsage.read(stream);
    stream.endField();
  }
  Detail::readEnumField(stream, "type", gTextureTypeNames, 5, mTextureType);
  Detail::readEnumField(stream, "wrapS", gWrapNames, 5, mWrapS);
  Detail::readEnumField(stream, "wrapT", gWrapNames, 5, mWrapT);
  Detail::readEnumField(stream, "wrapR", gWrapNames, 5, mWrapR);
  Detail::readEnumField(stream, "magnifyFiltering", gMagnifyFilterNames, 2, mMagnifyFilter);
  Detail::readEnumField(stream, "minifyFiltering", gMinifyFilterNames, 6, mMinifyFilter);
  Detail::readValueField(stream, "maximumAnisotropyDegree", mMaximumAnisotropyDegree);
  Detail::readValueField(stream, "minimumLOD", mMinimumLOD);
  Detail::readValueField(stream, "maximumLOD", mMaximumLOD);
  unsigned int level = mBaseLevel;
  Detail::readValueField(stream, "minimumLevel", level);
  mBaseLevel = level;
  level = mMaximumLevel;
  Detail::readValueField(stream, "maximumLevel", level);
  mMaximumLevel = level;
  Detail::readValueField(stream, "borderColor", mBorderColor);
  if (stream.readField("imageSet")) {
    const Detail::OvReadObject read = Detail::readFieldObject(stream, &OvImageSet::getType());
    stream.endField();
    if (OvImageSet* set = OvImageSet::cast(read.object)) {
      const OvTextureType storedType = mTextureType;
      if (resolveReadImageSet(set))
        Detail::disposeReadObject(stream, read);
      // The stored type stands when the images came from elsewhere.
      if (mReadOwner != nullptr)
        mTextureType = storedType;
    }
  }
  if (version >= 1)
    Detail::readValueField(stream, "biasLOD", mBiasLOD);
  if (version >= 2)
    Detail::readValueField(stream, "manualMipmapGeneration", mManualMipmapGeneration);
  setParameterModified();
  return stream;
}

bool OvTexture::resolveReadImageSet(OvImageSet* set)
{
  if (OvTexture* owner = set->editOwner()) {
    if (owner != this)
      mReadOwner = owner;
    return false;
  }
  if (set->getNbImages() != 0) {
    const OvImageSet* imageOwner = set->getImage(0)->getOwner();
    if (imageOwner != nullptr && imageOwner != set && imageOwner->getOwner() != nullptr &&
        imageOwner->getOwner() != this) {
      mReadOwner = imageOwner->editOwner();
      return true;
    }
  }
  setImageSet(*set, ePositiveX);
  return true;
}

void OvTexture::buildBayerMatrix(unsigned char matrix[256])
{
  for (unsigned y = 0; y < 16; ++y)
    for (unsigned x = 0; x < 16; ++x) {
      unsigned value = 0;
      for (unsigned i = 0; i < 4; ++i) {
        const unsigned xi = (x >> i) & 1u;
        const unsigned yi = (y >> i) & 1u;
        value |= (xi ^ yi) << (7u - 2u * i);
        value |= xi << (6u - 2u * i);
      }
      matrix[16u * y + x] = static_cast<unsigned char>(value);
    }
}

namespace {

// A texture holding a new allocated image of that format and size; null when the format or
// the image cannot be made.
OvTexture* createSharedTexture(const char* formatName, unsigned width, unsigned height)
{
  OvPixelFormat* format = OvPixelFormat::create(formatName);
  if (format == nullptr)
    return nullptr;
  OvTexture* texture = OvTexture::create(*format, width, height, true);
  if (texture != nullptr)
    texture->addReference();
  return texture;
}

void releaseShared(OvTexture*& texture)
{
  if (texture == nullptr)
    return;
  texture->removeReference();
  texture->destroy(true);
  texture = nullptr;
}

} // namespace

void OvTexture::createSharedTextures()
{
  msTransparent = createSharedTexture("RGBA8", 2, 2);
  if (msTransparent != nullptr)
    msTransparent->mImageSet.editImage(0)->fill(OvColor::transparent);
  msWhite = createSharedTexture("RGB8", 2, 2);
  msBayer16x16 = createSharedTexture("L8", 16, 16);
  if (msBayer16x16 != nullptr) {
    msBayer16x16->setMagnifyFilter(eMagNearest);
    msBayer16x16->setMinifyFilter(eMinNearest);
    unsigned char matrix[256];
    buildBayerMatrix(matrix);
    msBayer16x16->mImageSet.editImage(0)->setData(matrix);
  }
  if (OvPixelFormat* rgb = OvPixelFormat::create("RGB8")) {
    if (OvImage* image = OvImage::create(*rgb, 3, 0, 0, false, true)) {
      static const unsigned char cTexels[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
      image->setData(cTexels);
      msRGB = create();
      {
        OvImageSet set(*image);
        msRGB->setImageSet(set, ePositiveX);
      }
      msRGB->addReference();
    }
  }
}

void OvTexture::releaseSharedTextures()
{
  releaseShared(msTransparent);
  releaseShared(msWhite);
  releaseShared(msBayer16x16);
  releaseShared(msRGB);
}

OvFoundation::OvObject* OvTexture::createObject(OvStream& stream, const OvFoundation::OvType* type)
{
  OvFoundation::OvObject* object = OvFoundation::OvObject::createObject(stream, type);
  if (object == nullptr)
    return nullptr;
  OvTexture* texture = OvTexture::cast(object);
  if (texture == nullptr) {
    // Another kind of object: one the stream found by its identifier stays with whoever holds
    // it (it may be the object being read); only one made for this read goes.
    const auto* k3 = dynamic_cast<const OvFoundation::OvK3Stream*>(&stream);
    if (k3 != nullptr && k3->isLastObjectNew())
      Detail::disposeReadObject(stream, Detail::OvReadObject{object, true});
    return nullptr;
  }
  OvTexture* owner = texture->mReadOwner;
  texture->mReadOwner = nullptr;
  if (owner == nullptr || owner == texture)
    return texture;
  // Reading a texture whose images a live texture already holds gives that texture; later
  // references to the record in the file resolve to it too.
  const int id = stream.getCurrentObjectPersistentId();
  if (id >= 0)
    stream.linkMemoryToPersistentId(owner, static_cast<unsigned>(id));
  texture->destroy(false);
  return owner;
}

void OvTexture::initializeClass()
{
  if (msType != nullptr)
    return;
  msType = new OvFoundation::OvType("OvTexture", const_cast<OvFoundation::OvType*>(&OvGraphicsObject::getType()), 2);
  msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return create(); });
  OvFoundation::OvType& type = *msType;
  type.pushEnum("OvTextureType", {{"eTexture1D", eTexture1D},
                                  {"eTexture2D", eTexture2D},
                                  {"eTexture3D", eTexture3D},
                                  {"eCubeTexture", eCubeTexture},
                                  {"eInvalid", eInvalid}});
  type.pushEnum("OvTextureFace", {{"ePositiveX", ePositiveX},
                                  {"eNegativeX", eNegativeX},
                                  {"ePositiveY", ePositiveY},
                                  {"eNegativeY", eNegativeY},
                                  {"ePositiveZ", ePositiveZ},
                                  {"eNegativeZ", eNegativeZ}});
  type.pushEnum("OvWrap", {{"eRepeat", eRepeat},
                           {"eClamp", eClamp},
                           {"eClampEdge", eClampEdge},
                           {"eBorder", eBorder},
                           {"eMirrorOnce", eMirrorOnce}});
  type.pushEnum("OvMagnifyFilter", {{"eMagNearest", eMagNearest}, {"eMagLinear", eMagLinear}});
  type.pushEnum("OvMinifyFilter", {{"eMinNearest", eMinNearest},
                                   {"eMinLinear", eMinLinear},
                                   {"eMinNearestMipmapNearest", eMinNearestMipmapNearest},
                                   {"eMinNearestMipmapLinear", eMinNearestMipmapLinear},
                                   {"eMinLinearMipmapNearest", eMinLinearMipmapNearest},
                                   {"eMinLinearMipmapLinear", eMinLinearMipmapLinear}});
  type.pushEnum("OvDepthCompareMode", {{"eNone", eNone}, {"eLessEqual", eLessEqual}, {"eGreaterEqual", eGreaterEqual}});
  registerMembers(type);
  msType->setSerializationMethods(&OvFoundation::OvObject::writeObject, &OvTexture::createObject,
                                  &OvFoundation::OvObject::readObject);
  msType->setLoadObjectFromURLMethod(
      [](const OvFoundation::OvURL& url) -> OvFoundation::OvObject* { return createAsync(url); });
  createSharedTextures();
}

void OvTexture::registerMembers(OvFoundation::OvType& type)
{
  using OvFoundation::createMemberMethod;
  using OvFoundation::createStaticMethod;
  using OvFoundation::OvClassAttribute;
  typedef OvTexture* (*OvCreateEmpty)();
  typedef OvTexture* (*OvCreateFromSet)(const OvImageSet&);
  typedef OvTexture* (*OvCreateFromFormat)(const OvPixelFormat&, unsigned, unsigned, bool);
  typedef OvTexture* (*OvCreateFromHandle)(OvTextureType, unsigned, unsigned);
  typedef OvTexture* (*OvCreateFromURL)(const OvFoundation::OvURL&);
  type.pushConstructor("create", createStaticMethod(static_cast<OvCreateEmpty>(&OvTexture::create)));
  type.pushConstructor("create", createStaticMethod(static_cast<OvCreateFromSet>(&OvTexture::create)));
  type.pushConstructor("create", createStaticMethod(static_cast<OvCreateFromFormat>(&OvTexture::create)));
  type.pushConstructor("create", createStaticMethod(static_cast<OvCreateFromHandle>(&OvTexture::create)));
  type.pushConstructor("create", createStaticMethod(static_cast<OvCreateFromURL>(&OvTexture::create)));
  type.pushMethod("getImageURL", createMemberMethod<OvTexture>(&OvTexture::getImageURL));
  type.pushMethod("getReferenceImageURL", createMemberMethod<OvTexture>(&OvTexture::getReferenceImageURL));
  type.pushMethod("setImageURL", createMemberMethod<OvTexture>(&OvTexture::setURL));
  type.pushMethod("getWrapS", createMemberMethod<OvTexture>(&OvTexture::getWrapS));
  type.pushMethod("setWrapS", createMemberMethod<OvTexture>(&OvTexture::setWrapS));
  type.pushMethod("getWrapT", createMemberMethod<OvTexture>(&OvTexture::getWrapT));
  type.pushMethod("setWrapT", createMemberMethod<OvTexture>(&OvTexture::setWrapT));
  type.pushMethod("getWrapR", createMemberMethod<OvTexture>(&OvTexture::getWrapR));
  type.pushMethod("setWrapR", createMemberMethod<OvTexture>(&OvTexture::setWrapR));
  type.pushMethod("getMinifyFilter", createMemberMethod<OvTexture>(&OvTexture::getMinifyFilter));
  type.pushMethod("setMinifyFilter", createMemberMethod<OvTexture>(&OvTexture::setMinifyFilter));
  type.pushMethod("getMagnifyFilter", createMemberMethod<OvTexture>(&OvTexture::getMagnifyFilter));
  type.pushMethod("setMagnifyFilter", createMemberMethod<OvTexture>(&OvTexture::setMagnifyFilter));
  type.pushMethod("getMaximumAnisotropyDegree", createMemberMethod<OvTexture>(&OvTexture::getMaximumAnisotropyDegree));
  type.pushMethod("setMaximumAnisotropyDegree", createMemberMethod<OvTexture>(&OvTexture::setMaximumAnisotropyDegree));
  type.pushMethod("getBaseLevel", createMemberMethod<OvTexture>(&OvTexture::getBaseLevel));
  type.pushMethod("setBaseLevel", createMemberMethod<OvTexture>(&OvTexture::setBaseLevel));
  type.pushMethod("getMaximumLevel", createMemberMethod<OvTexture>(&OvTexture::getMaximumLevel));
  type.pushMethod("setMaximumLevel", createMemberMethod<OvTexture>(&OvTexture::setMaximumLevel));
  type.pushMethod("getMaximumLOD", createMemberMethod<OvTexture>(&OvTexture::getMaximumLOD));
  type.pushMethod("setMaximumLOD", createMemberMethod<OvTexture>(&OvTexture::setMaximumLOD));
  type.pushMethod("getMinimumLOD", createMemberMethod<OvTexture>(&OvTexture::getMinimumLOD));
  type.pushMethod("setMinimumLOD", createMemberMethod<OvTexture>(&OvTexture::setMinimumLOD));
  type.pushMethod("getBiasLOD", createMemberMethod<OvTexture>(&OvTexture::getBiasLOD));
  type.pushMethod("setBiasLOD", createMemberMethod<OvTexture>(&OvTexture::setBiasLOD));
  type.pushMethod("getBorderColor", createMemberMethod<OvTexture>(&OvTexture::getBorderColor));
  type.pushMethod("setBorderColor", createMemberMethod<OvTexture>(&OvTexture::setBorderColor));
  type.pushMethod("isManualMipmapGeneration", createMemberMethod<OvTexture>(&OvTexture::isManualMipmapGeneration));
  type.pushMethod("setManualMipmapGeneration", createMemberMethod<OvTexture>(&OvTexture::setManualMipmapGeneration));
  const struct
  {
    const char* attribute;
    const char* getter;
    const char* setter;
  } attributes[] = {{"ImageURL", "getImageURL", "setImageURL"},
                    {"ReferenceImageURL", "getReferenceImageURL", nullptr},
                    {"WrapS", "getWrapS", "setWrapS"},
                    {"WrapT", "getWrapT", "setWrapT"},
                    {"WrapR", "getWrapR", "setWrapR"},
                    {"MinifyFilter", "getMinifyFilter", "setMinifyFilter"},
                    {"MagnifyFilter", "getMagnifyFilter", "setMagnifyFilter"},
                    {"MaximumAnisotropyDegree", "getMaximumAnisotropyDegree", "setMaximumAnisotropyDegree"},
                    {"BaseLevel", "getBaseLevel", "setBaseLevel"},
                    {"MaximumLevel", "getMaximumLevel", "setMaximumLevel"},
                    {"MaximumLOD", "getMaximumLOD", "setMaximumLOD"},
                    {"MinimumLOD", "getMinimumLOD", "setMinimumLOD"},
                    {"BiasLOD", "getBiasLOD", "setBiasLOD"},
                    {"BorderColor", "getBorderColor", "setBorderColor"},
                    {"ManualMipmapGeneration", "isManualMipmapGeneration", "setManualMipmapGeneration"}};
  for (const auto& attribute : attributes)
    type.pushAttribute(attribute.attribute,
                       new OvClassAttribute(type.getMethod(attribute.getter),
                                            attribute.setter != nullptr ? type.getMethod(attribute.setter) : nullptr,
                                            nullptr));
}

void OvTexture::finalizeClass()
{
  releaseSharedTextures();
  delete msType;
  msType = nullptr;
}

// ---- Cube textures.

OvCubeTexture::OvCubeTexture()
{
  mTextureType = eInvalid;
  for (OvImageSet& face : mFaces)
    face.setOwner(this);
}

OvCubeTexture::~OvCubeTexture()
{
  for (OvImageSet& face : mFaces)
    face.setOwner(nullptr);
}

OvCubeTexture* OvCubeTexture::create()
{
  OvCubeTexture* texture = new OvCubeTexture;
  OvGraphicsObjectManager::createObjectInfo(*texture);
  return texture;
}

OvCubeTexture* OvCubeTexture::create(const OvFoundation::OvURL& url)
{
  bool loadedAny = false;
  OvFoundation::OvObject* object = loadFirst(url, *msCubeType, loadedAny);
  if (object == nullptr && loadedAny)
    reportTextureError("OvCubeTexture::create() : An object was created from an URL but is not interpretable as a "
                       "CubeTexture");
  return cast(object);
}

OvCubeTexture* OvCubeTexture::create(const OvImageSet& set0, const OvImageSet& set1, const OvImageSet& set2,
                                     const OvImageSet& set3, const OvImageSet& set4, const OvImageSet& set5)
{
  OvCubeTexture* texture = create();
  const OvImageSet* sets[6] = {&set0, &set1, &set2, &set3, &set4, &set5};
  for (int f = 0; f < 6; ++f)
    texture->setImageSet(*sets[f], static_cast<OvTextureFace>(f));
  return texture;
}

OvCubeTexture* OvCubeTexture::create(const OvPixelFormat& format, unsigned width, unsigned height)
{
  static const OvColor cFaceColors[6] = {OvColor(1, 0, 0, 1), OvColor(0, 1, 0, 1), OvColor(0, 0, 1, 1),
                                         OvColor(1, 1, 0, 1), OvColor(1, 0, 1, 1), OvColor(0, 1, 1, 1)};
  OvCubeTexture* texture = create();
  for (int f = 0; f < 6; ++f) {
    OvImage* image = OvImage::create(format, width, height, 0, false, true);
    if (image == nullptr)
      continue;
    image->fill(cFaceColors[f]);
    OvImageSet set(*image);
    texture->setImageSet(set, static_cast<OvTextureFace>(f));
  }
  return texture;
}

OvCubeTexture* OvCubeTexture::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<OvCubeTexture*>(object);
}

bool OvCubeTexture::setImageSet(const OvImageSet& set, OvTextureFace face)
{
  if (face < ePositiveX || face >= eNbTextureFaces)
    return false;
  OvImageSet& target = face == ePositiveX ? mImageSet : mFaces[face - 1];
  target = set;
  mTextureType = target.isValid() ? eCubeTexture : eInvalid;
  incrementVersion();
  deviceUsageModified();
  return true;
}

const OvImageSet& OvCubeTexture::getImageSet(OvTextureFace face) const
{
  if (face <= ePositiveX || face >= eNbTextureFaces)
    return mImageSet;
  return mFaces[face - 1];
}

void OvCubeTexture::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const
{
  OvTexture::getSubGraphicsObjects(objects, recursive);
}

OvStream& OvCubeTexture::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msCubeType);
  OvTexture::write(stream);
  stream.beginField("additionnalImageSet");
  stream.beginArray();
  for (const OvImageSet& face : mFaces) {
    stream.writeObject(&face);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

OvStream& OvCubeTexture::read(OvStream& stream)
{
  stream.readTypeVersion(*msCubeType);
  OvTexture::read(stream);
  if (stream.readField("additionnalImageSet")) {
    if (stream.readArray()) {
      for (int f = 1; f < 6; ++f) {
        // Anything but an image set leaves the face as it is (the stream drops it).
        const Detail::OvReadObject read = Detail::readFieldObject(stream, &OvImageSet::getType());
        if (OvImageSet* set = OvImageSet::cast(read.object)) {
          // A set owned by a texture (its own faces included) is copied, never destroyed.
          if (set->getOwner() == nullptr || set->getOwner() != this)
            setImageSet(*set, static_cast<OvTextureFace>(f));
          if (set->getOwner() == nullptr)
            Detail::disposeReadObject(stream, read);
        }
        if (!stream.readElementSeparator())
          break;
      }
      stream.endArray();
    }
    stream.endField();
  }
  return stream;
}

void OvCubeTexture::initializeClass()
{
  if (msCubeType != nullptr)
    return;
  msCubeType = new OvFoundation::OvType("OvCubeTexture", const_cast<OvFoundation::OvType*>(&OvTexture::getType()), 0);
  msCubeType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return create(); });
}

void OvCubeTexture::finalizeClass()
{
  delete msCubeType;
  msCubeType = nullptr;
}
