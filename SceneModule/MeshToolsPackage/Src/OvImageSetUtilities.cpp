/*
 * Changes the device formats of texture images, moves image sets between textures and reads pixels
 * back from the current graphics device. Format changes build a second image set with
 * copyImageSet() and then put it in place of the former one. The functions that take an object
 * list send each entry through textureOf() and skip those that give null. Formats are compared by
 * address, so two equal formats held in different objects count as different. Copies from the
 * device run between lock() and unlock() of the texture, and a failed copy is reported through
 * OvError.
 */
#include "MeshToolsPackage/OvImageSetUtilities.h"

#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ObjectPackage/OvError.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"

#include <string>

namespace OvGraphics {

namespace {

void report(const std::string& message)
{
  OvFoundation::OvError::create(message, OvFoundation::OvError::eNormal);
}

// Null and objects of another type both give null, so the callers need a single test to pass over
// them in a mixed list.
OvTexture* textureOf(OvGraphicsObject* object)
{
  return object != nullptr && object->isA(OvTexture::getType()) ? static_cast<OvTexture*>(object) : nullptr;
}

const OvPixelFormat& pixelFormatOf(const OvImage& image)
{
  return static_cast<const OvImageInterface&>(image).getPixelFormat();
}

unsigned nbFacesOf(const OvTexture& texture)
{
  return texture.getTextureType() == OvTexture::eCubeTexture ? 6u : 1u;
}

// Gives the first nbFaces faces the new device format while their pixel format stays as it is. The
// copy is declared inside the loop because copyImageSet() appends: a set kept across faces would
// collect the images of the faces before.
void recopyFaces(OvTexture& texture, unsigned nbFaces, const OvPixelFormat& deviceFormat)
{
  for (unsigned f = 0; f < nbFaces; ++f) {
    const OvTexture::OvTextureFace face = OvTexture::OvTextureFace(f);
    OvImageSet copy;
    copyImageSet(texture.getImageSet(face), copy, &deviceFormat);
    texture.setImageSet(copy, face);
  }
}

OvTexture::OvLockContext wholeTexture(OvAccessMode mode)
{
  return OvTexture::OvLockContext(mode);
}

} // namespace

// Returns the format itself for eNotCompressed and null for a compression without a case here, so
// callers must test the result before use.
const OvPixelFormat* getNearestCompressedPixelFormat(const OvPixelFormat& format,
                                                     OvPixelFormat::OvCompressedFormat compressed)
{
  switch (compressed) {
  case OvPixelFormat::eNotCompressed:
    return &format;
  case OvPixelFormat::eS3TC_DXT1:
    // DXT1 is the one case with two variants, chosen by an 'A' in the format's name: "R8G8B8A8"
    // gives "C1R8G8B8A8", while "R8G8B8" gives "C1R8G8B8".
    return OvPixelFormat::create(format.getFormatName().find('A') != std::string::npos ? "C1R8G8B8A8" : "C1R8G8B8");
  case OvPixelFormat::eS3TC_DXT3:
    return OvPixelFormat::create("C3R8G8B8A8");
  case OvPixelFormat::eS3TC_DXT5:
    return OvPixelFormat::create("C5R8G8B8A8");
  default:
    return nullptr;
  }
}

// A format that is not compressed comes back unchanged, as the same object. A compressed one is
// matched by name, and a name outside the four below gives null.
const OvPixelFormat* getNearestUncompressedPixelFormat(const OvPixelFormat& format)
{
  if (!format.isCompressed())
    return &format;
  const std::string& name = format.getFormatName();
  if (name == "C1R8G8B8")
    return OvPixelFormat::create("R8G8B8");
  if (name == "C1R8G8B8A8" || name == "C3R8G8B8A8" || name == "C5R8G8B8A8")
    return OvPixelFormat::create("R8G8B8A8");
  return nullptr;
}

// Appends one image to the destination for each source image, with the same dimensions and border
// but without copying pixels. A null deviceFormat keeps the device format of each source image.
void allocateImageSet(const OvImageSet& source, OvImageSet& destination, const OvPixelFormat& format,
                      const OvPixelFormat* deviceFormat)
{
  for (unsigned i = 0; i < source.getNbImages(); ++i) {
    const OvImage& image = *source.getImage(i);
    OvImage* created = OvImage::create(format, deviceFormat != nullptr ? *deviceFormat : image.getDevicePixelFormat(),
                                       image.getWidth(), image.getHeight(), image.getDepth(), image.hasBorder(), true);
    // An image that could not be created is left out, so the destination can end up with fewer
    // images than the source.
    if (created != nullptr)
      destination.push(*created);
  }
}

// Appends copies that keep the pixel format of their source and take deviceFormat when it is
// given. Source and destination must be different sets: the loop rereads the source's image count,
// which push() on the same set would raise.
void copyImageSet(const OvImageSet& source, OvImageSet& destination, const OvPixelFormat* deviceFormat)
{
  for (unsigned i = 0; i < source.getNbImages(); ++i) {
    const OvImage& image = *source.getImage(i);
    OvImage* created =
        OvImage::create(pixelFormatOf(image), deviceFormat != nullptr ? *deviceFormat : image.getDevicePixelFormat(),
                        image.getWidth(), image.getHeight(), image.getDepth(), image.hasBorder(), true);
    if (created == nullptr)
      continue;
    // The bytes are copied only when both images have the same size. Otherwise the new image is
    // still appended, with the content it was created with.
    if (image.getData() != nullptr && created->getSize() == image.getSize())
      created->setData(image.getData());
    destination.push(*created);
  }
}

// The first image speaks for the whole set: if it already has the device format, the others are
// not looked at. An invalid or empty set is left alone.
void setImageSetDeviceFormat(OvImageSet& set, const OvPixelFormat& deviceFormat)
{
  if (!set.isValid() || set.getNbImages() == 0 || &set.getImage(0)->getDevicePixelFormat() == &deviceFormat)
    return;
  OvImageSet copy;
  copyImageSet(set, copy, &deviceFormat);
  set = copy;
}

void moveImageSet(OvTexture& source, OvTexture& target)
{
  for (unsigned f = 0; f < source.getNbTextureFaces(); ++f) {
    const OvTexture::OvTextureFace face = OvTexture::OvTextureFace(f);
    // The set is kept before the source face is given the null set; reading it afterwards would
    // hand that null set to the target.
    OvImageSet kept(source.getImageSet(face));
    source.setImageSet(*OvImageSet::null, face);
    target.setImageSet(kept, face);
  }
}

void setTextureDevicePixelFormat(const std::vector<OvGraphicsObject*>& objects, const OvPixelFormat& format)
{
  for (OvGraphicsObject* object : objects) {
    OvTexture* texture = textureOf(object);
    if (texture == nullptr)
      continue;
    // The first image of face 0 decides for the whole texture. A texture without that image is
    // skipped, and so is one that already has the format, which saves the copying of its faces.
    const OvImage* first = texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
    if (first == nullptr || &first->getDevicePixelFormat() == &format)
      continue;
    recopyFaces(*texture, nbFacesOf(*texture), format);
  }
}

// Changes the device format only. Textures whose own pixels are stored compressed are skipped,
// whichever compression is asked for.
void setTextureDeviceCompressionFormat(const std::vector<OvGraphicsObject*>& objects,
                                       OvPixelFormat::OvCompressedFormat compressed)
{
  for (OvGraphicsObject* object : objects) {
    OvTexture* texture = textureOf(object);
    if (texture == nullptr)
      continue;
    const OvImage* first = texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
    if (first == nullptr)
      continue;
    const OvPixelFormat& device = first->getDevicePixelFormat();
    const OvPixelFormat& pixels = pixelFormatOf(*first);
    if (pixels.isCompressed())
      continue;
    if (compressed != OvPixelFormat::eNotCompressed) {
      if (device.getCompressedFormat() == compressed)
        continue;
      // The target derives from the present device format, so a texture can go from one
      // compression to another: "C3R8G8B8A8" with DXT1 asked for gives "C1R8G8B8A8", since the
      // name holds an 'A'.
      const OvPixelFormat* target = getNearestCompressedPixelFormat(device, compressed);
      if (target != nullptr)
        recopyFaces(*texture, texture->getNbTextureFaces(), *target);
    } else if (device.isCompressed()) {
      // The pixels are known to be uncompressed here, so this returns their own format and the
      // device format becomes equal to the pixel format.
      const OvPixelFormat* target = getNearestUncompressedPixelFormat(pixels);
      if (target != nullptr)
        recopyFaces(*texture, nbFacesOf(*texture), *target);
    }
  }
}

void setTextureFiltering(const std::vector<OvGraphicsObject*>& objects, OvTexture::OvMinifyFilter minify,
                         OvTexture::OvMagnifyFilter magnify, float maximumAnisotropy)
{
  for (OvGraphicsObject* object : objects) {
    OvTexture* texture = textureOf(object);
    if (texture == nullptr)
      continue;
    texture->setMinifyFilter(minify);
    texture->setMagnifyFilter(magnify);
    texture->setMaximumAnisotropyDegree(maximumAnisotropy);
  }
}

// Without a current device nothing happens. With intoNewImageSets false the device section
// downloads into the texture itself; otherwise each face that has images gets a new set, provided
// its copy succeeds.
void downloadTexturePixels(OvTexture& texture, bool intoNewImageSets)
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  OvGraphicsDevice* device = manager != nullptr ? manager->editCurrent() : nullptr;
  if (device == nullptr)
    return;
  if (!intoNewImageSets) {
    if (texture.lock(wholeTexture(eDeviceWrite))) {
      device->editTextureSection().downloadData(texture, 0xFFFFFFFFu, 0xFFFFFFFFu);
      texture.unlock();
    }
    return;
  }
  for (unsigned f = 0; f < texture.getNbTextureFaces(); ++f) {
    const OvTexture::OvTextureFace face = OvTexture::OvTextureFace(f);
    const OvImageSet& set = texture.getImageSet(face);
    if (!set.isValid() || set.getNbImages() == 0)
      continue;
    OvImageSet fresh;
    // The new images take the first image's device format as their pixel format, so the pixels
    // arrive in the form the device holds them. The null argument keeps the device format of each
    // image.
    allocateImageSet(set, fresh, set.getImage(0)->getDevicePixelFormat(), nullptr);
    texture.lock(wholeTexture(static_cast<OvAccessMode>(4)));
    const bool copied = device->copyData(set, fresh);
    texture.unlock();
    // A failed copy leaves the texture its own pixels rather than the 0xFF of the new set.
    if (!copied) {
      report("OvGraphics::downloadTexturePixels() : Unable to copy data.");
      continue;
    }
    texture.setImageSet(fresh, face);
  }
}

// Sends the set through a temporary texture and replaces it by what comes back, in downloadFormat.
// The set is assigned only after a successful copy, so each return of false leaves the caller's
// images as they were. Once created, the texture is destroyed on each way out.
bool uploadAndDownloadImageSetPixels(OvImageSet& set, const OvPixelFormat& deviceFormat,
                                     const OvPixelFormat& downloadFormat, bool generateMipmaps,
                                     unsigned int maximumLevel)
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  OvGraphicsDevice* device = manager != nullptr ? manager->editCurrent() : nullptr;
  OvTexture* texture = OvTexture::create();
  if (texture == nullptr)
    return false;
  OvImageSet working(set);
  // The policy is eNever while the filters, levels and images are set, and becomes eAlways only
  // after isTextureSupported() has accepted the result.
  texture->setCreationPolicy(eNever);
  texture->setBaseLevel(0);
  texture->setMaximumLevel(maximumLevel);
  texture->setMagnifyFilter(OvTexture::eMagLinear);
  texture->setMinifyFilter(generateMipmaps ? OvTexture::eMinLinearMipmapLinear : OvTexture::eMinLinear);
  // The conversion works on the local set, not on the caller's, which must survive a later
  // failure.
  if (working.isValid() && working.getNbImages() != 0 &&
      &working.getImage(0)->getDevicePixelFormat() != &deviceFormat) {
    OvImageSet copy;
    copyImageSet(working, copy, &deviceFormat);
    working = copy;
  }
  texture->setImageSet(working, OvTexture::OvTextureFace(0));
  if (device == nullptr || !OvAPITextureUnit::isTextureSupported(*texture)) {
    texture->destroy(true);
    report("OvGraphics::uploadAndDownloadImageSetPixels() : The texture object is not supported by the graphics "
           "device.");
    return false;
  }
  texture->setCreationPolicy(eAlways);
  if (texture->getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
    texture->destroy(true);
    report("OvGraphics::uploadAndDownloadImageSetPixels() : The graphics device could not allocate the texture "
           "object.");
    return false;
  }
  OvImageSet download;
  // The download images are made from the working set, so they match the uploaded ones in number
  // and dimensions as long as each can be created.
  allocateImageSet(working, download, downloadFormat, &downloadFormat);
  texture->lock(wholeTexture(static_cast<OvAccessMode>(4)));
  const bool copied = device->copyData(texture->getImageSet(OvTexture::OvTextureFace(0)), download);
  texture->unlock();
  if (!copied) {
    texture->destroy(true);
    report("OvGraphics::uploadAndDownloadImageSetPixels() : The texture object could not be get from the graphics "
           "device.");
    return false;
  }
  set = download;
  texture->destroy(true);
  return true;
}

} // namespace OvGraphics
