#include "ResourcePackage/OvTexture.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvError.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "ResourcePackage/Src/OvTextureSupport.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvURL.h"

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvStream;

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
  OvFoundation::OvObject* object = OvTextureSupport::loadFirst(url, *msType, loadedAny);
  if (object == nullptr && loadedAny)
    OvTextureSupport::reportTextureError(
        "OvCubeTexture::create() : An object was created from an URL but is not interpretable as a "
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
  stream.writeTypeVersion(*msType);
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
  stream.readTypeVersion(*msType);
  OvTexture::read(stream);
  if (stream.readField("additionnalImageSet")) {
    if (stream.readArray()) {
      bool more = true;
      for (int f = 1; f < 6 && more; ++f) {
        // Anything but an image set leaves the face as it is (the stream drops it).
        const Detail::OvReadObject read = Detail::readFieldObject(stream, &OvImageSet::getType());
        if (OvImageSet* set = OvImageSet::cast(read.object)) {
          // A set owned by a texture (its own faces included) is copied, never destroyed.
          if (set->getOwner() == nullptr || set->getOwner() != this)
            setImageSet(*set, static_cast<OvTextureFace>(f));
          if (set->getOwner() == nullptr)
            Detail::disposeReadObject(stream, read);
        }
        more = stream.readElementSeparator();
      }
      // Elements past the fifth face are read and dropped, so that the array ends where it was
      // written and what follows the cube reads as written.
      if (more && stream.isGood()) {
        OvFoundation::OvError::create("OvCubeTexture::read() : The cube holds more than six faces - the further "
                                      "ones are passed over.",
                                      OvFoundation::OvError::eNormal);
        do {
          std::streampos before;
          const bool hasPosition = stream.getPosition(before);
          Detail::disposeReadObject(stream, Detail::readFieldObject(stream, nullptr));
          std::streampos after;
          // A reader that consumed nothing would loop for ever.
          if (!stream.isGood() || (hasPosition && stream.getPosition(after) && after == before))
            break;
        } while (stream.readElementSeparator());
      }
      stream.endArray();
    }
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvCubeTexture, "OvCubeTexture", OvTexture, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", static_cast<OvCubeTexture* (*)()>(&OvCubeTexture::create));
  block.constructor("create", static_cast<OvCubeTexture* (*)(const OvImageSet&, const OvImageSet&, const OvImageSet&,
                                                             const OvImageSet&, const OvImageSet&, const OvImageSet&)>(
                                  &OvCubeTexture::create));
  block.constructor("create", static_cast<OvCubeTexture* (*)(const OvFoundation::OvURL&)>(&OvCubeTexture::create));
  block.constructor("create",
                    static_cast<OvCubeTexture* (*)(const OvPixelFormat&, unsigned, unsigned)>(&OvCubeTexture::create));
}
