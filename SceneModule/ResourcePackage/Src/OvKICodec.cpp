#include "ResourcePackage/OvKICodec.h"

#include "ResourcePackage/OvCodecRegistration.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRCPointer.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceType.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <memory>

using namespace OvGraphics;
using OvFoundation::OvObject;
using OvFoundation::OvURL;

OvKICodec* OvKICodec::msInstance = nullptr;
bool OvKICodec::msIsClassInitialized = false;
const std::string OvKICodec::msKIAHeaderField = "KIA_File_1.0";
const std::string OvKICodec::msKIBHeaderField = "KIB_File_1.0";

namespace {

// URLs give their extension in lower case; the choice of the encoding is case-sensitive, so
// the extension is taken from the file name as written.
bool isBinaryName(const OvURL& url)
{
  const std::string name = url.getFileName(true);
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "kib") == 0;
}

// Pops the thread directory pushed at construction on every way out, so that relative URLs
// inside the file resolve against the file's folder.
class OvThreadDirectoryScope
{
public:
  explicit OvThreadDirectoryScope(const OvURL& directory) { OvFoundation::OvResource::pushThreadDirectory(directory); }
  ~OvThreadDirectoryScope() { OvFoundation::OvResource::popThreadDirectory(); }
  OvThreadDirectoryScope(const OvThreadDirectoryScope&) = delete;
  OvThreadDirectoryScope& operator=(const OvThreadDirectoryScope&) = delete;
};

// A copy of the image and its pixels. An image without pixels (a file may declare any size
// and hold no pixels) gets a copy of its sizes and formats without pixels: cloning would
// allocate what the file never held.
OvImage* deepCopy(const OvImage& image)
{
  if (image.getData() == nullptr)
    return OvImage::create(image.getPixelFormat(), image.getDevicePixelFormat(), image.getWidth(), image.getHeight(),
                           image.getDepth(), image.hasBorder(), false);
  return dynamic_cast<OvImage*>(image.clone(true));
}

// A cube whose first face holds `set` and whose five other faces each hold a copy of `image`.
OvCubeTexture* createCube(const OvImageSet& set, const OvImage& image)
{
  OvImageSet copies[5];
  for (OvImageSet& copy : copies)
    if (OvImage* clone = deepCopy(image))
      copy.push(*clone);
  return OvCubeTexture::create(set, copies[0], copies[1], copies[2], copies[3], copies[4]);
}

} // namespace

OvKICodec::OvKICodec()
  : OvCodec("Orvelin Image Codec", true, true, 1)
{
  mStreamLoadCapability = false;
}

bool OvKICodec::internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute)
{
  const OvURL resolved = url.getAbsoluteURL(OvFoundation::OvResource::getThreadDirectory());
  const OvThreadDirectoryScope directory(getFileDirectory(resolved));
  OvFoundation::OvResource resource(resolved);
  std::streambuf* buffer = resource.openStreamBuffer(OvFoundation::OvResource::eRead);
  if (buffer == nullptr) {
    OvFoundation::OvException::create("OvKICodec plugin: Cannot open buffer of '" + url.getFileName(true) + "' file.");
    return false;
  }
  const bool binary = isBinaryName(url);
  const std::string& tag = binary ? msKIBHeaderField : msKIAHeaderField;
  std::vector<OvObject*> read;
  bool tagged = false;
  {
    std::unique_ptr<OvFoundation::OvK3Stream> stream;
    if (binary)
      stream.reset(new OvFoundation::OvK3BinaryStream(buffer));
    else
      stream.reset(new OvFoundation::OvK3TextStream(buffer));
    connectStreamProgress(*stream);
    // The binary stream stores no field names: there the tag cannot be told apart and is
    // taken as present.
    tagged = stream->readStreamHeader() && stream->readField(tag);
    // Objects are converted only after the stream has finished with them: a set that a
    // conversion deletes may be registered for the stream's post-read step.
    if (tagged)
      stream->readRootArray(read, nullptr);
  }
  resource.closeStreamBuffer();
  if (!tagged) {
    OvFoundation::OvException::create("OvKICodec plugin: '" + url.getFileName(true) +
                                      "' is not an engine image file: the tag \"" + tag + "\" is missing.");
    return false;
  }

  const OvFoundation::OvType* requested = attribute.getAttribute().mRequestedType;
  // An object the file lists twice (the second time by identifier) is converted and returned
  // once.
  std::vector<OvObject*> unique;
  for (OvObject* object : read)
    if (object != nullptr && std::find(unique.begin(), unique.end(), object) == unique.end())
      unique.push_back(object);
  // A conversion may give an object the list already holds (a set's first image that is also a
  // root of the file): it is returned once. Every root, and every object returned, is held
  // while the roots are converted: a conversion that ends a set (a set asked for as an image or
  // a texture) must not end the images of that set that are roots or results of their own.
  // Afterwards the roots a conversion replaced end (as the conversion asked), and the objects
  // returned go to the caller unreferenced, as loaded.
  std::vector<OvFoundation::OvRCPointer<OvGraphicsObject>> held;
  const auto hold = [&held](OvObject* object) {
    OvGraphicsObject* graphics = dynamic_cast<OvGraphicsObject*>(object);
    if (graphics == nullptr)
      return;
    for (const OvFoundation::OvRCPointer<OvGraphicsObject>& pointer : held)
      if (pointer.getPointer() == graphics)
        return;
    held.emplace_back(graphics);
  };
  for (OvObject* object : unique)
    hold(object);
  const size_t first = objects.size();
  const auto returned = [&objects, first](const OvObject* object) {
    return std::find(objects.begin() + static_cast<std::ptrdiff_t>(first), objects.end(), object) != objects.end();
  };
  for (OvObject* object : unique) {
    if (requested != nullptr && &object->getObjectType() != requested)
      object = convertTo(*object, *requested);
    if (object != nullptr && !returned(object)) {
      hold(object);
      objects.push_back(object);
    }
  }
  for (OvFoundation::OvRCPointer<OvGraphicsObject>& pointer : held) {
    OvGraphicsObject* graphics = pointer.editPointer();
    if (returned(graphics))
      continue;
    pointer = nullptr;
    graphics->destroy(true);
  }
  held.clear();
  return true;
}

OvObject* OvKICodec::convertTo(OvObject& object, const OvFoundation::OvType& type) const
{
  if (OvImage* image = dynamic_cast<OvImage*>(&object)) {
    if (&type == &OvImageSet::getType()) {
      OvImageSet* set = OvImageSet::create();
      set->push(*image);
      return set;
    }
    if (&type == &OvTexture::getType())
      return OvTexture::create(OvImageSet(*image));
    if (&type == &OvCubeTexture::getType()) {
      // The first face's set takes its reference before the copies are made.
      const OvImageSet first(*image);
      return createCube(first, *image);
    }
    return &object;
  }
  OvImageSet* set = &object.getObjectType() == &OvImageSet::getType() ? static_cast<OvImageSet*>(&object) : nullptr;
  if (set == nullptr)
    return &object;
  if (&type == &OvImage::getType()) {
    if (!set->isValid())
      return &object;
    OvImage* image = set->editImage(0);
    {
      // Pinned while its set ends; the caller takes it over unreferenced.
      const OvFoundation::OvRCPointer<OvImage> pin(image);
      set->destroy(true);
    }
    return image;
  }
  if (&type == &OvTexture::getType()) {
    OvTexture* texture = OvTexture::create(*set);
    set->destroy(true);
    return texture;
  }
  if (&type == &OvCubeTexture::getType()) {
    if (!set->isValid())
      return &object;
    OvCubeTexture* cube = createCube(*set, *set->getImage(0));
    set->destroy(true);
    return cube;
  }
  return &object;
}

bool OvKICodec::internalSave(const OvURL& url, const std::vector<const OvObject*>& objects,
                             const OvSaveAttribute& /*attribute*/)
{
  if (objects.empty())
    return false;
  const OvURL resolved = url.getAbsoluteURL(OvFoundation::OvResource::getThreadDirectory());
  const OvThreadDirectoryScope directory(getFileDirectory(resolved));
  OvFoundation::OvResource resource(resolved);
  std::streambuf* buffer = resource.openStreamBuffer(OvFoundation::OvResource::eWrite);
  if (buffer == nullptr)
    return false;
  const bool binary = isBinaryName(url);
  {
    std::unique_ptr<OvFoundation::OvStream> stream;
    if (binary)
      stream.reset(new OvFoundation::OvK3BinaryStream(buffer));
    else
      stream.reset(new OvFoundation::OvK3TextStream(buffer));
    stream->preWrite(objects);
    stream->writeStreamHeader();
    stream->beginField(binary ? msKIBHeaderField : msKIAHeaderField);
    stream->beginArray();
    for (const OvObject* object : objects) {
      if (object == nullptr) {
        OvFoundation::OvException::create("Invalid object to save in OvKICodec::save");
        continue;
      }
      stream->writeObject(object);
      stream->writeElementSeparator();
    }
    stream->endArray();
    stream->endField();
    stream->flush();
  }
  return resource.closeStreamBuffer();
}

// ---------------------------------------------------------------------------------------
// Registration

void OvKICodec::registerCodec()
{
  if (msInstance != nullptr)
    return;
  msInstance = new OvKICodec();
  OvGraphics::Codecs::OvCodecRegistration::registerType(*msInstance, "image/kia", "kia",
                                                        OvFoundation::OvRegexp(std::string(), true));
  OvGraphics::Codecs::OvCodecRegistration::registerType(*msInstance, "image/kib", "kib",
                                                        OvFoundation::OvRegexp(std::string(), true));
}

void OvKICodec::unregisterCodec()
{
  OvGraphics::Codecs::OvCodecRegistration::release(msInstance);
}

void OvKICodec::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  OvCodec::initializeType();
  registerCodec();
}

void OvKICodec::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  unregisterCodec();
}
