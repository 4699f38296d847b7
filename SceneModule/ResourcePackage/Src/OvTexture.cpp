/*
 * Keeps a set of images together with sampling parameters and flags that mark changed parameters
 * and data. Textures come from image sets, pixel formats, URLs or an existing device object; where
 * images are given, setImageSet() derives the type from the first one. Reading a stream may find
 * that the images already belong to a live texture: read() then notes that owner, and
 * createObject() hands it out in place of the new texture. initializeClass() also makes the shared
 * textures, which are held until finalizeClass() releases them.
 */
#include "ResourcePackage/OvTexture.h"

#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "ResourcePackage/Src/OvTextureSupport.h"
#include "StreamPackage/OvDataBuffer.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvURL.h"

#include <cmath>

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvStream;

namespace OvGraphics {

// Streams get these texts through Detail::writeEnumField(), so a renamed entry would no longer
// match files already written. The order has to follow the enumerations, and the counts given in
// read(), such as 5 for six entries, leave out the closing null.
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

// Null until createSharedTextures() has run and again after releaseSharedTextures(). These plain
// pointers don't hold the textures; the holders further down do.
OvTexture* OvTexture::msTransparent = nullptr;
OvTexture* OvTexture::msWhite = nullptr;
OvTexture* OvTexture::msBayer16x16 = nullptr;
OvTexture* OvTexture::msRGB = nullptr;

namespace {

bool isMipmapped(OvTexture::OvMinifyFilter filter)
{
  // Relies on the enumeration's order: the two filters without mipmaps come before
  // eMinNearestMipmapNearest, and the other mipmapped ones after it.
  return filter >= OvTexture::eMinNearestMipmapNearest;
}

} // namespace

OvTexture::OvLockContext::OvLockContext(const OvFoundation::OvRect<int>& rectangle, OvAccessMode mode)
  : mAccessMode(mode)
  , mHasRegion(true)
{
  mRegion.setCenter(OvFoundation::OvVec3<int>(rectangle.getOrigin().x, rectangle.getOrigin().y, 0));
  mRegion.setSize(OvFoundation::OvVec3<int>(rectangle.getWidth(), rectangle.getHeight(), 0));
}

// Both modified flags start true, so a new texture counts as wholly changed. The LOD range of
// -1000 to 1000 and the levels 0 to 1000 set no practical bound on mipmaps, and the type stays
// eInvalid until images, a stream or a device object give one.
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
  // The set points back to its texture; createAsync() and resolveReadImageSet() use this link to
  // find the texture that already has a set.
  mImageSet.setOwner(this);
}

// Takes over the sampling parameters but neither the images nor the device size: the copy starts
// with type eInvalid and both flags raised, and needs setImageSet() to get images of its own.
OvTexture::OvTexture(const OvTexture& other)
  : OvDeviceDataObject(other)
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
  // Cuts the back pointer first, as the set must not refer to a texture that is being destroyed.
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
  // Lowers the flags the constructor raised, so parameters and data count as unchanged. The mark
  // that setImageSet() left on mDeviceUsage stays.
  texture->mParameterModified = false;
  texture->mDataModified = false;
  return texture;
}

// Wraps a device object that exists already. eUserManaged is the policy updateTextureHandle() asks
// for, and the type comes from the caller because there is no image to derive it from.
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
  OvFoundation::OvObject* object = OvTextureSupport::loadFirst(url, *msType, loadedAny);
  // loadedAny tells two failures apart: if nothing was loaded, null is returned without a report
  // here, while an object of the wrong kind is reported.
  if (object == nullptr && loadedAny)
    OvTextureSupport::reportTextureError(
        "OvTexture::create() : An object was created from an URL but is not interpretable as a "
        "Texture");
  return cast(object);
}

// Asks for the set first, as it may already belong to a texture. That texture is then returned, so
// two calls can give the same object; otherwise a new texture takes over the set's content and the
// set itself is let go.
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

// The face is ignored, as this class has one set. The type follows from the first image only, so
// an empty set or an image kind outside the three cases gives eInvalid. The version and
// mDeviceUsage are marked even if the type stays the same, because the content may be new. The
// result is true in every case.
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
  // Compares addresses, not content: an equal copy of a set isn't found and gives 0xFFFFFFFF.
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
  // A static empty URL lets the method return a reference that stays valid when there is no image.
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
  // Drops the pixels but keeps the images in the set, so their number and the texture type don't
  // change.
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
  // Crossing between filters with and without mipmaps changes which levels are needed, so the data
  // counts as modified too. Going from eMinLinear to eMinLinearMipmapLinear does so; from
  // eMinNearest to eMinLinear only the parameter changes. The test has to come before
  // changeParameter(), while the old filter is still there to compare.
  if (isMipmapped(filter) != isMipmapped(mMinifyFilter)) {
    mDeviceUsage.setModified(true);
    mDataModified = true;
  }
  changeParameter(mMinifyFilter, filter);
}

void OvTexture::setBorderColor(const OvColor& color)
{
  // There is no test for an equal colour, so setting the same one also raises the flag and the
  // version.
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
  // Only a texture whose policy is eUserManaged accepts a handle from outside; for others nothing
  // changes and the result is false. The flags are lowered because the new device object is taken
  // as up to date.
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
  // Kept before the check, because unlock() reads the access mode from it and marks the data as
  // modified after eWrite or eReadWrite.
  mLockContext = context;
  // The mask 0x6 tests bits 1 and 2 of the mode. A region with either bit set is reported and
  // refused; without a region, or with neither bit, the lock succeeds.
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

// Fields are written in the order read() asks for them. mDepthCompareMode and mAllowDeviceResize
// aren't stored, so reading a texture back doesn't restore them.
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
  // The stream carries an unsigned int, so a local variable stands between it and the member. It
  // starts with the present value, which is what remains if nothing is read.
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
      // setImageSet(), called by resolveReadImageSet(), derives the type from the first image and
      // so replaces the one just read. The stored type is put aside for the case that another
      // texture owns the images.
      const OvTextureType storedType = mTextureType;
      // True means the set was only needed for this read, false that a texture owns it and it must
      // not be disposed of.
      if (resolveReadImageSet(set))
        Detail::disposeReadObject(stream, read);
      // The stored type stands when the images came from elsewhere.
      if (mReadOwner != nullptr)
        mTextureType = storedType;
    }
  }
  // Version 0 has neither of these fields and version 1 has only biasLOD, so with an older file
  // the texture keeps the values it had.
  if (version >= 1)
    Detail::readValueField(stream, "biasLOD", mBiasLOD);
  if (version >= 2)
    Detail::readValueField(stream, "manualMipmapGeneration", mManualMipmapGeneration);
  setParameterModified();
  return stream;
}

// Decides who gets the images just read. A set that already has a texture is left alone, and if
// that is another texture it is noted in mReadOwner for createObject(). Returns true when the
// caller may dispose of the set.
bool OvTexture::resolveReadImageSet(OvImageSet* set)
{
  if (OvTexture* owner = set->editOwner()) {
    if (owner != this)
      mReadOwner = owner;
    return false;
  }
  if (set->getNbImages() != 0) {
    // The set may be new while its first image already sits in another set. If a different texture
    // owns that other set, it is noted in mReadOwner and this texture takes no images.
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

// Fills a 16 by 16 threshold matrix row by row. For each bit i of x and y, their XOR and the x bit
// go to positions 7 - 2i and 6 - 2i, so the low coordinate bits decide the high value bits and
// neighbours lie far apart. The eight bits determine x and y, so each value from 0 to 255 appears
// once.
void OvTexture::buildBayerMatrix(unsigned char matrix[256])
{
  for (unsigned y = 0; y < 16; ++y)
    for (unsigned x = 0; x < 16; ++x) {
      unsigned value = 0;
      for (unsigned i = 0; i < 4; ++i) {
        const unsigned xi = (x >> i) & 1u;
        const unsigned yi = (y >> i) & 1u;
        // At x = 1, y = 0, bit 0 gives 128 + 64 = 192; at x = 0, y = 1 it gives 128, and at x = 1,
        // y = 1 only 64.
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
  return OvTexture::create(*format, width, height, true);
}

// The shared textures' references, from createSharedTextures to releaseSharedTextures.
OvGraphicsObjectPointer<OvTexture> gTransparentHolder;
OvGraphicsObjectPointer<OvTexture> gWhiteHolder;
OvGraphicsObjectPointer<OvTexture> gBayer16x16Holder;
OvGraphicsObjectPointer<OvTexture> gRGBHolder;

OvTexture* holdShared(OvGraphicsObjectPointer<OvTexture>& holder, OvTexture* texture)
{
  holder.reset(texture);
  return texture;
}

void releaseShared(OvTexture*& texture, OvGraphicsObjectPointer<OvTexture>& holder)
{
  // The static pointer is cleared as well, or it would go on pointing to a texture that may be
  // gone with its last reference.
  holder.reset();
  texture = nullptr;
}

} // namespace

// Runs after the type is started, since it makes OvTexture objects. Each texture can fail on its
// own without keeping the others from being made.
void OvTexture::createSharedTextures()
{
  msTransparent = holdShared(gTransparentHolder, createSharedTexture("RGBA8", 2, 2));
  if (msTransparent != nullptr)
    msTransparent->mImageSet.editImage(0)->fill(OvColor::transparent);
  msWhite = holdShared(gWhiteHolder, createSharedTexture("RGB8", 2, 2));
  msBayer16x16 = holdShared(gBayer16x16Holder, createSharedTexture("L8", 16, 16));
  if (msBayer16x16 != nullptr) {
    // Nearest filtering keeps the matrix values exact; linear filtering would blend neighbouring
    // thresholds.
    msBayer16x16->setMagnifyFilter(eMagNearest);
    msBayer16x16->setMinifyFilter(eMinNearest);
    unsigned char matrix[256];
    buildBayerMatrix(matrix);
    msBayer16x16->mImageSet.editImage(0)->setData(matrix);
  }
  if (OvPixelFormat* rgb = OvPixelFormat::create("RGB8")) {
    if (OvImage* image = OvImage::create(*rgb, 3, 0, 0, false, true)) {
      // Three texels of three bytes each: pure red, green and blue.
      static const unsigned char cTexels[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
      image->setData(cTexels);
      // The empty texture gets the image through a local set, which ends with the inner block
      // before the holder takes its reference.
      msRGB = create();
      {
        OvImageSet set(*image);
        msRGB->setImageSet(set, ePositiveX);
      }
      holdShared(gRGBHolder, msRGB);
    }
  }
}

void OvTexture::releaseSharedTextures()
{
  releaseShared(msTransparent, gTransparentHolder);
  releaseShared(msWhite, gWhiteHolder);
  releaseShared(msBayer16x16, gBayer16x16Holder);
  releaseShared(msRGB, gRGBHolder);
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
  // Taken out and cleared at once, so that a later look at this texture doesn't find an old owner.
  // No owner, or the texture itself, means the new object is the result.
  OvTexture* owner = texture->mReadOwner;
  texture->mReadOwner = nullptr;
  if (owner == nullptr || owner == texture)
    return texture;
  // Reading a texture whose images a live texture already holds gives that texture; later
  // references to the record in the file resolve to it too.
  const int id = stream.getCurrentObjectPersistentId();
  if (id >= 0)
    stream.linkMemoryToPersistentId(owner, static_cast<unsigned>(id));
  // The texture made for this read is no longer needed, as the owner is returned in its place.
  texture->destroy(false);
  return owner;
}

// Once: the type, then the class-level state (the load-from-URL method and the shared
// textures). Derived texture types register this first, so that they inherit the type's
// stream and URL methods whatever order the initialisers call them in.

// The type, then the shared textures, which need the pixel formats started.
void OvTexture::initializeClass()
{
  // Lets a repeated call return early, so the shared textures aren't made twice when derived types
  // also call this.
  if (!enterClassState())
    return;
  initializeType();
  createSharedTextures();
}

OV_CLASS_TYPE_DEFINITION(OvTexture, "OvTexture", OvGraphicsObject, 2)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  // Registering createObject() here is what lets stream reading return a live texture that already
  // owns the images.
  block.getType().setSerializationMethods(&OvFoundation::OvObject::writeObject, &OvTexture::createObject,
                                          &OvFoundation::OvObject::readObject);
  block.constructor("create", static_cast<OvTexture* (*)()>(&OvTexture::create));
  block.constructor("create", static_cast<OvTexture* (*)(const OvImageSet&)>(&OvTexture::create));
  block.constructor("create", static_cast<OvTexture* (*)(const OvFoundation::OvURL&)>(&OvTexture::create));
  block.constructor("create", static_cast<OvTexture* (*)(OvTextureType, unsigned, unsigned)>(&OvTexture::create));
  block.constructor("create",
                    static_cast<OvTexture* (*)(const OvPixelFormat&, unsigned, unsigned, bool)>(&OvTexture::create));
  block.enumeration("OvTextureType", {{"eTexture1D", eTexture1D},
                                      {"eTexture2D", eTexture2D},
                                      {"eTexture3D", eTexture3D},
                                      {"eCubeTexture", eCubeTexture},
                                      {"eInvalid", eInvalid},
                                      {"eNbTextureTypes", eNbTextureTypes}});
  block.enumeration("OvTextureFace", {{"ePositiveX", ePositiveX},
                                      {"eNegativeX", eNegativeX},
                                      {"ePositiveY", ePositiveY},
                                      {"eNegativeY", eNegativeY},
                                      {"ePositiveZ", ePositiveZ},
                                      {"eNegativeZ", eNegativeZ},
                                      {"eNbTextureFaces", eNbTextureFaces}});
  block.enumeration("OvWrap", {{"eRepeat", eRepeat},
                               {"eClamp", eClamp},
                               {"eClampEdge", eClampEdge},
                               {"eBorder", eBorder},
                               {"eMirrorOnce", eMirrorOnce},
                               {"eNbWraps", eNbWraps}});
  block.enumeration(
      "OvMagnifyFilter",
      {{"eMagNearest", eMagNearest}, {"eMagLinear", eMagLinear}, {"eNbMagnifyFilters", eNbMagnifyFilters}});
  block.enumeration("OvMinifyFilter", {{"eMinNearest", eMinNearest},
                                       {"eMinLinear", eMinLinear},
                                       {"eMinNearestMipmapNearest", eMinNearestMipmapNearest},
                                       {"eMinNearestMipmapLinear", eMinNearestMipmapLinear},
                                       {"eMinLinearMipmapNearest", eMinLinearMipmapNearest},
                                       {"eMinLinearMipmapLinear", eMinLinearMipmapLinear},
                                       {"eNbMinifyFilters", eNbMinifyFilters}});
  block.enumeration("OvDepthCompareMode", {{"eNone", eNone},
                                           {"eLessEqual", eLessEqual},
                                           {"eGreaterEqual", eGreaterEqual},
                                           {"eNbDepthCompareModes", eNbDepthCompareModes}});
  // The returned descriptors are kept because the attributes below pair a getter with a setter
  // from them. Methods that serve no attribute are registered without keeping the result.
  const OvFoundation::OvMethod* setWrapS = block.method("setWrapS", &OvTexture::setWrapS);
  const OvFoundation::OvMethod* setWrapT = block.method("setWrapT", &OvTexture::setWrapT);
  const OvFoundation::OvMethod* setWrapR = block.method("setWrapR", &OvTexture::setWrapR);
  const OvFoundation::OvMethod* getWrapS = block.method("getWrapS", &OvTexture::getWrapS);
  const OvFoundation::OvMethod* getWrapT = block.method("getWrapT", &OvTexture::getWrapT);
  const OvFoundation::OvMethod* getWrapR = block.method("getWrapR", &OvTexture::getWrapR);
  const OvFoundation::OvMethod* setMinifyFilter = block.method("setMinifyFilter", &OvTexture::setMinifyFilter);
  const OvFoundation::OvMethod* setMagnifyFilter = block.method("setMagnifyFilter", &OvTexture::setMagnifyFilter);
  const OvFoundation::OvMethod* getMinifyFilter = block.method("getMinifyFilter", &OvTexture::getMinifyFilter);
  const OvFoundation::OvMethod* getMagnifyFilter = block.method("getMagnifyFilter", &OvTexture::getMagnifyFilter);
  const OvFoundation::OvMethod* setMaximumAnisotropyDegree =
      block.method("setMaximumAnisotropyDegree", &OvTexture::setMaximumAnisotropyDegree);
  const OvFoundation::OvMethod* getMaximumAnisotropyDegree =
      block.method("getMaximumAnisotropyDegree", &OvTexture::getMaximumAnisotropyDegree);
  const OvFoundation::OvMethod* setBaseLevel = block.method("setBaseLevel", &OvTexture::setBaseLevel);
  const OvFoundation::OvMethod* setMaximumLevel = block.method("setMaximumLevel", &OvTexture::setMaximumLevel);
  const OvFoundation::OvMethod* getBaseLevel = block.method("getBaseLevel", &OvTexture::getBaseLevel);
  const OvFoundation::OvMethod* getMaximumLevel = block.method("getMaximumLevel", &OvTexture::getMaximumLevel);
  const OvFoundation::OvMethod* setMinimumLOD = block.method("setMinimumLOD", &OvTexture::setMinimumLOD);
  const OvFoundation::OvMethod* setMaximumLOD = block.method("setMaximumLOD", &OvTexture::setMaximumLOD);
  const OvFoundation::OvMethod* getMinimumLOD = block.method("getMinimumLOD", &OvTexture::getMinimumLOD);
  const OvFoundation::OvMethod* getMaximumLOD = block.method("getMaximumLOD", &OvTexture::getMaximumLOD);
  const OvFoundation::OvMethod* getBiasLOD = block.method("getBiasLOD", &OvTexture::getBiasLOD);
  const OvFoundation::OvMethod* setBiasLOD = block.method("setBiasLOD", &OvTexture::setBiasLOD);
  const OvFoundation::OvMethod* getBorderColor = block.method("getBorderColor", &OvTexture::getBorderColor);
  const OvFoundation::OvMethod* getImageURL = block.method("getImageURL", &OvTexture::getImageURL);
  const OvFoundation::OvMethod* getReferenceImageURL =
      block.method("getReferenceImageURL", &OvTexture::getReferenceImageURL);
  const OvFoundation::OvMethod* setBorderColor = block.method("setBorderColor", &OvTexture::setBorderColor);
  const OvFoundation::OvMethod* setManualMipmapGeneration =
      block.method("setManualMipmapGeneration", &OvTexture::setManualMipmapGeneration);
  const OvFoundation::OvMethod* isManualMipmapGeneration =
      block.method("isManualMipmapGeneration", &OvTexture::isManualMipmapGeneration);
  block.staticMethod("createAsync", &OvTexture::createAsync);
  block.method("setURL", &OvTexture::setURL);
  block.method("getDepthCompareMode", &OvTexture::getDepthCompareMode);
  block.method("setDepthCompareMode", &OvTexture::setDepthCompareMode);
  block.method("setImageSet", &OvTexture::setImageSet);
  block.method("getImageSet", &OvTexture::getImageSet);
  block.method("getTextureType", &OvTexture::getTextureType);
  block.method("isValid", &OvTexture::isValid);
  block.method("getNbTextureFaces", &OvTexture::getNbTextureFaces);
  block.method("getTextureFace", &OvTexture::getTextureFace);
  block.method("setCreationPolicy", &OvTexture::setCreationPolicy);
  block.method("getCreationPolicy", &OvTexture::getCreationPolicy);
  block.method("setMemoryPolicy", &OvTexture::setMemoryPolicy);
  block.method("getMemoryPolicy", &OvTexture::getMemoryPolicy);
  // No setter is passed, so the two URL attributes can only be read.
  block.attribute("ImageURL", getImageURL, nullptr);
  block.attribute("ReferenceImageURL", getReferenceImageURL, nullptr);
  block.attribute("WrapS", getWrapS, setWrapS);
  block.attribute("WrapT", getWrapT, setWrapT);
  block.attribute("WrapR", getWrapR, setWrapR);
  block.attribute("MinifyFilter", getMinifyFilter, setMinifyFilter);
  block.attribute("MagnifyFilter", getMagnifyFilter, setMagnifyFilter);
  block.attribute("MaximumAnisotropyDegree", getMaximumAnisotropyDegree, setMaximumAnisotropyDegree);
  block.attribute("BaseLevel", getBaseLevel, setBaseLevel);
  block.attribute("MaximumLevel", getMaximumLevel, setMaximumLevel);
  block.attribute("MaximumLOD", getMaximumLOD, setMaximumLOD);
  block.attribute("MinimumLOD", getMinimumLOD, setMinimumLOD);
  block.attribute("BiasLOD", getBiasLOD, setBiasLOD);
  block.attribute("BorderColor", getBorderColor, setBorderColor);
  block.attribute("ManualMipmapGeneration", isManualMipmapGeneration, setManualMipmapGeneration);
  // Loading by type and URL goes through createAsync(), so it can return a texture that already
  // owns the set for that URL.
  msType->setLoadObjectFromURLMethod(
      [](const OvFoundation::OvURL& url) -> OvFoundation::OvObject* { return createAsync(url); });
}

// Also ends a type that a derived class's start made alone.
void OvTexture::finalizeClass()
{
  // The shared textures are released before finalizeType(), because they are objects of that type.
  // finalizeType() runs whatever leaveClassState() returns.
  if (leaveClassState())
    releaseSharedTextures();
  finalizeType();
}
