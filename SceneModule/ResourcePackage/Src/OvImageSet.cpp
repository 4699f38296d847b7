/*
 * Keeps an ordered list of images, the levels of a texture, and tells the images which set owns
 * them. They are told only while the set itself is attached to a texture, so the methods that
 * change the list look at mOwner first. push(), pop() and setImage() mark the validity as stale,
 * and isValid() works it out when next asked. The stream methods save and rebuild the list, and
 * the class block at the end registers the type and makes the shared empty set.
 */
#include "ResourcePackage/OvImageSet.h"

#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImage.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvURL.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

const OvImageSet* OvImageSet::null = nullptr;

OvImageSet::OvImageSet()
  : mSize(cSizeToCompute)
  , mValidity(false)
  , mValidityToRecompute(false)
  , mOwner(nullptr)
{
}

OvImageSet::OvImageSet(const OvImage& image)
  : OvImageSet()
{
  push(image);
}

// The members get their empty state first because operator=() reads mOwner and swaps the old list
// out. The copy starts without a texture, whatever the other set is attached to.
OvImageSet::OvImageSet(const OvImageSet& other)
  : OvGraphicsObject(other)
  , mSize(cSizeToCompute)
  , mValidity(false)
  , mValidityToRecompute(false)
  , mOwner(nullptr)
{
  *this = other;
}

OvImageSet::~OvImageSet()
{
  // Images that outlive an attached set must not keep a pointer to it, so clear() takes the
  // ownership back before it releases them.
  clear();
}

OvImageSet* OvImageSet::create()
{
  OvImageSet* set = new OvImageSet;
  OvGraphicsObjectManager::createObjectInfo(*set);
  return set;
}

// Compares addresses, not contents. An image present twice gives its lowest level, and an image
// that is not in the list gives cNoLevel.
uint32_t OvImageSet::getLevel(const OvImage& image) const
{
  for (size_t i = 0; i < mImages.size(); ++i)
    if (mImages[i].get() == &image)
      return static_cast<uint32_t>(i);
  return cNoLevel;
}

uint64_t OvImageSet::getSize() const
{
  // Summed at every call: an image of the set resized or replaced in place changes the sum
  // without the list changing, and a cached sum would go on giving the old one. A set holds
  // a few levels.
  uint64_t size = 0;
  for (const OvGraphicsObjectPointer<OvImage>& image : mImages)
    size += image->getSize();
  mSize = size;
  return mSize;
}

bool OvImageSet::isValid() const
{
  // Worked out only when a change has raised the flag. An empty set is not valid, and one invalid
  // image among five levels makes the whole set invalid.
  if (mValidityToRecompute) {
    mValidity = !mImages.empty();
    for (const OvGraphicsObjectPointer<OvImage>& image : mImages)
      if (image->getImageType() == OvImageInterface::eInvalidImage)
        mValidity = false;
    mValidityToRecompute = false;
  }
  return mValidity;
}

void OvImageSet::push(const OvImage& image)
{
  OvImage* added = const_cast<OvImage*>(&image);
  if (!mImages.empty()) {
    const OvImage& first = *mImages.front();
    if (first.getImageType() != image.getImageType() || &first.getDevicePixelFormat() != &image.getDevicePixelFormat())
      OvGraphicsError::create(OvFoundation::OvError::eFatal, "No coherency in the pixel format of the image.",
                              OvGraphicsError::eTexture, nullptr);
  }
  // A set without a texture leaves the owner of the image alone; setOwner() tells all the images
  // later, when a texture takes the set.
  if (mOwner != nullptr)
    added->setOwner(this);
  mImages.emplace_back(added);
  invalidateValidityFlag();
  invalidateSize();
}

OvImage* OvImageSet::pop()
{
  if (mImages.empty())
    return nullptr;
  OvGraphicsObjectPointer<OvImage> held(std::move(mImages.back()));
  mImages.pop_back();
  OvImage* image = held.get();
  // Another set may have taken the image over in the meantime, and its ownership must then stay.
  if (mOwner != nullptr && image->mOwner == this)
    image->setOwner(nullptr);
  held.reset();
  invalidateValidityFlag();
  invalidateSize();
  return image;
}

void OvImageSet::setImage(const OvImage& image, unsigned level)
{
  // The level must already exist: with three images, level 3 is ignored, and push() is the way to
  // add it.
  if (level >= mImages.size())
    return;
  OvImage* added = const_cast<OvImage*>(&image);
  OvImage* old = mImages[level].get();
  // Putting the same image back would only clear its owner, set it again and mark the set as
  // changed.
  if (old == added)
    return;
  if (mOwner != nullptr) {
    if (old->mOwner == this)
      old->setOwner(nullptr);
    added->setOwner(this);
  }
  mImages[level].reset(added);
  invalidateValidityFlag();
  invalidateSize();
}

void OvImageSet::clear()
{
  // Done while mImages is still filled, since propagateOwner() walks that list.
  if (mOwner != nullptr)
    propagateOwner(nullptr);
  std::vector<OvGraphicsObjectPointer<OvImage>> images;
  // The list is emptied before the pointers are released, so whatever a release calls back finds
  // an empty set.
  images.swap(mImages);
  for (OvGraphicsObjectPointer<OvImage>& image : images)
    image.reset();
  // The answer for an empty set is known, so nothing is left to recompute.
  mValidity = false;
  mValidityToRecompute = false;
  mSize = 0;
}

void OvImageSet::setOwner(OvTexture* texture)
{
  // The images let go of this set before mOwner changes and are told again afterwards, even when
  // the same texture is given twice.
  if (mOwner != nullptr) {
    if (texture != nullptr && texture != mOwner)
      OvFoundation::OvException::create("OvImageSet::setOwner() : The image set is already attached to a texture "
                                        "object.");
    propagateOwner(nullptr);
  }
  mOwner = texture;
  if (mOwner != nullptr)
    propagateOwner(this);
}

void OvImageSet::propagateOwner(OvImageSet* set)
{
  for (const OvGraphicsObjectPointer<OvImage>& image : mImages) {
    // Letting go leaves the images that another set has taken over to that set.
    if (set == nullptr && image->mOwner != this)
      continue;
    image->setOwner(set);
  }
}

OvImageSet& OvImageSet::operator=(const OvImageSet& other)
{
  if (&other == this)
    return *this;
  // Assignment hands over images, not the texture: this set stays attached to its own. The present
  // images lose their owner here, while mImages still lists them.
  if (mOwner != nullptr) {
    propagateOwner(nullptr);
    if (other.mOwner != nullptr)
      OvFoundation::OvException::create("OvImageSet::operator=() : The images are already attached to a texture "
                                        "object.");
  }
  // The new pointers are taken before the old ones are released, so an image that both sets hold
  // is held throughout.
  std::vector<OvGraphicsObjectPointer<OvImage>> copied(other.mImages);
  std::vector<OvGraphicsObjectPointer<OvImage>> old;
  old.swap(mImages);
  for (OvGraphicsObjectPointer<OvImage>& image : old)
    image.reset();
  mImages.swap(copied);
  // The validity belongs to the list of images and is copied with it, a pending recomputation
  // included.
  mValidity = other.mValidity;
  mValidityToRecompute = other.mValidityToRecompute;
  // An empty name or URL in the other set leaves the one this set has.
  if (!other.getName().empty())
    setName(other.getName());
  if (!other.getURL().isEmpty())
    setURL(other.getURL());
  invalidateSize();
  if (mOwner != nullptr) {
    // The images move from the other owner's set to this one: no second report per image.
    for (const OvGraphicsObjectPointer<OvImage>& image : mImages)
      image->mOwner = this;
  }
  return *this;
}

void OvImageSet::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const
{
  for (const OvGraphicsObjectPointer<OvImage>& image : mImages) {
    objects.push_back(image.get());
    if (recursive)
      image->getSubGraphicsObjects(objects, true);
  }
}

// While msType is null, which is the state without a registered type, the answer is null for every
// object.
OvImageSet* OvImageSet::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvImageSet*>(object) : nullptr;
}

const OvImageSet* OvImageSet::cast(const OvFoundation::OvObject* object)
{
  return cast(const_cast<OvFoundation::OvObject*>(object));
}

// An image that already has an owner answers that set, and no second one is built around it. A new
// set has no texture yet, so push() does not record it as the owner, and a second call for the
// same image would make another set.
OvImageSet* OvImageSet::wrapLoaded(OvImage* image)
{
  if (image == nullptr)
    return nullptr;
  if (image->mOwner != nullptr)
    return image->mOwner;
  OvImageSet* set = create();
  set->push(*image);
  return set;
}

OvImageSet* OvImageSet::create(const OvFoundation::OvURL& url)
{
  return wrapLoaded(OvImage::create(url, nullptr));
}

OvImageSet* OvImageSet::createAsync(const OvFoundation::OvURL& url)
{
  return wrapLoaded(OvImage::createAsync(url));
}

OvStream& OvImageSet::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("images");
  stream.beginArray();
  for (const OvGraphicsObjectPointer<OvImage>& image : mImages) {
    if (image != nullptr && image->getData() == nullptr && image->getURL().isEmpty()) {
      OvFoundation::OvException::create("OvImageSet::write() : image has no data buffer and no URL, write NULL "
                                        "instead.");
      stream.writeObject(nullptr);
    } else {
      stream.writeObject(image.get());
    }
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

OvStream& OvImageSet::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // Reading replaces the list and does not add to it, so the old images go first.
  clear();
  if (stream.readField("images")) {
    if (stream.readArray()) {
      do {
        std::streampos before;
        const bool hasPosition = stream.getPosition(before);
        // The stream itself drops an object of another type.
        OvImage* image = OvImage::cast(stream.createObject(&OvImage::getType()));
        // What yields no image leaves no gap: the next image read takes its level.
        if (image != nullptr)
          push(*image);
        // On a stream that cannot tell its position, only isGood() and the missing separator end
        // the loop.
        std::streampos after;
        // A reader that consumed nothing would loop for ever.
        if (!stream.isGood() || (hasPosition && stream.getPosition(after) && after == before))
          break;
      } while (stream.readElementSeparator());
      stream.endArray();
    }
    stream.endField();
  }
  return stream;
}

namespace {

// Image sets made by name get the name record of those made in code.
OvImageSet* createImageSetOf(const OvImage& image)
{
  OvImageSet* set = new OvImageSet(image);
  OvGraphicsObjectManager::createObjectInfo(*set);
  return set;
}

OvImageSet* createImageSetCopy(const OvImageSet& other)
{
  OvImageSet* set = new OvImageSet(other);
  OvGraphicsObjectManager::createObjectInfo(*set);
  return set;
}

// Scripts reach the images by index: an index past the last image, or a slot without an
// image, fails the call instead of answering an image that is not there.
bool isHeldImage(const OvImageSet& set, unsigned index)
{
  return set.getImage(index) != nullptr;
}

} // namespace

// Once: the type, its load-from-URL method, then the shared empty set.
OV_CLASS_TYPE_DEFINITION(OvImageSet, "OvImageSet", OvGraphicsObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("OvImageSet", static_cast<OvImageSet* (*)()>(&OvImageSet::create));
  block.constructor("OvImageSet", &createImageSetOf);
  block.constructor("OvImageSet", &createImageSetCopy);
  block.method("getNbImages", &OvImageSet::getNbImages);
  block.guardedAdaptedMethod(
      "getImage", +[](const OvImageSet& set, unsigned index) -> const OvImage& { return *set.getImage(index); },
      &isHeldImage);
  block.guardedAdaptedMethod(
      "editImage", +[](OvImageSet& set, unsigned index) -> OvImage& { return *set.editImage(index); }, &isHeldImage);
  block.getType().setLoadObjectFromURLMethod(
      [](const OvFoundation::OvURL& url) -> OvFoundation::OvObject* { return createAsync(url); });
  null = create();
}

void OvImageSet::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
}

void OvImageSet::finalizeClass()
{
  if (!leaveClassState())
    return;
  // The shared set is destroyed while its type still exists, and the pointer is reset so that it
  // does not outlive the object.
  if (null != nullptr) {
    const_cast<OvImageSet*>(null)->destroy(true);
    null = nullptr;
  }
  finalizeType();
}
