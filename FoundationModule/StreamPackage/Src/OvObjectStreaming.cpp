// The object-stream side of the object classes: an object's header and body, its creation
// from a stream (following the file a URL names), and the bodies of the dynamic objects and
// their components. Kept beside the streams so that the object classes need none of them.

#include "ObjectPackage/OvObject.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvURL.h"
#include "StreamPackage/OvCodec.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvURLText.h"
#include "SystemPackage/OvResource.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace OvFoundation;

// ---------------------------------------------------------------------------------------
// Object header and body

namespace {

const char* const cNameField = "name";
const char* const cURLField = "url";
const char* const cExportField = "export";

void writeHeaderField(OvStream& stream, const char* name, const std::string& value)
{
  stream.beginField(name);
  stream << value;
  stream.endField();
}

// An absent field leaves the stream where it was.
bool readHeaderField(OvStream& stream, const char* name, std::string& value)
{
  if (!stream.readField(name))
    return false;
  stream >> value;
  stream.endField();
  return true;
}

OvObject* createByFactory(const OvType* type)
{
  return type != nullptr ? OvObject::create(*type) : nullptr;
}

const char* const cCreateObjectLabel = "OvObject::createObject(OvStream& pStream) : ";

// A file read from outside names the file to follow: only local files and the program's
// own resources are opened, and no plug-in codec is ever chosen, so that opening a file
// cannot reach the network or load code.
OvObject* loadThroughIOManager(const OvType* type, const OvURL& url)
{
  if (OvIOManager::msDefaultInstance == nullptr)
    return nullptr;
  const OvURL resolved = url.getAbsoluteURL(OvResource::getThreadDirectory());
  if (!resolved.checkScheme(OvURL::eFile) && !resolved.checkScheme(OvURL::eResource)) {
    OvException::create(std::string(cCreateObjectLabel) + "Refused to load '" + url.toString() +
                        "': only file and resource URLs are followed.");
    return nullptr;
  }

  // A file that names itself, directly or through others, would be read without end.
  thread_local std::vector<OvURL> tFilesInProgress;
  OvURL canonical(resolved);
  canonical.setCanonicalPath();
  if (std::find(tFilesInProgress.begin(), tFilesInProgress.end(), canonical) != tFilesInProgress.end()) {
    OvException::create(std::string(cCreateObjectLabel) + "Refused to load '" + url.toString() +
                        "': the file refers to itself.");
    return nullptr;
  }

  std::vector<OvCodec*> codecs;
  OvIOManager::get().getCompliantCodecs(resolved, type, codecs);
  OvLoadAttribute* attribute = new OvLoadAttribute();
  OvRCPointer<OvLoadAttribute> holder(attribute);
  attribute->mRequestedType = type;
  attribute->mOnlyPreferredCodecs = true;
  for (const OvCodec* codec : codecs) {
    const std::string& name = codec->getObjectType().getName();
    if (!codec->isA("OvPluginCodec") &&
        std::find(attribute->mPreferredCodecs.begin(), attribute->mPreferredCodecs.end(), name) ==
            attribute->mPreferredCodecs.end())
      attribute->mPreferredCodecs.push_back(name);
  }

  std::vector<OvObject*> objects;
  tFilesInProgress.push_back(canonical);
  OvIOManager::get().loadObjects(url, objects, *attribute);
  tFilesInProgress.pop_back();
  OvObject* object = nullptr;
  for (OvObject* loaded : objects) {
    if (object == nullptr && loaded != nullptr && (type == nullptr || loaded->isA(*type)))
      object = loaded;
    else if (loaded != nullptr)
      loaded->destroy();
  }
  if (object == nullptr)
    OvException::create(std::string(cCreateObjectLabel) + "Cannot load the object of '" + url.toString() + "'.");
  return object;
}

OvObject* loadFromURL(const OvType* type, const OvURL& url)
{
  if (type != nullptr && type->getLoadObjectFromURLMethod() != nullptr)
    return type->getLoadObjectFromURLMethod()(url);
  // Without a hook of its own the class is loaded through the IO manager; a failed load
  // falls back to the factory.
  return loadThroughIOManager(type, url);
}

} // namespace

bool OvObject::writeObject(OvStream& stream, const OvObject* object)
{
  if (object == nullptr) {
    stream.writeNull();
    return true;
  }
  stream.beginObject(object);
  bool needsBody = stream.isCurrentObjectNeedBody();
  stream.beginHeader();
  if (needsBody) {
    if (object->hasNameAttribute() && !object->getName().empty())
      writeHeaderField(stream, cNameField, object->getName());
    if (object->hasURLAttribute() && !object->getURL().isEmpty()) {
      writeHeaderField(stream, cURLField, OvURLText::toText(object->getURL()));
      // The contents live in the file the URL names.
      needsBody = false;
    }
  }
  stream.endHeader();
  if (needsBody) {
    stream.beginBody();
    object->write(stream);
    stream.endBody();
  }
  stream.endObject();
  return true;
}

OvObject* OvObject::createObject(OvStream& stream, const OvType* /*type*/)
{
  // A reference to an object read before.
  if (!stream.readHeader() || !stream.isCurrentObjectNeedBody())
    return stream.editMemoryPointer(stream.getCurrentObjectPersistentId());

  std::string name;
  std::string urlText;
  std::string exported;
  const bool hasName = readHeaderField(stream, cNameField, name);
  const bool hasURL = readHeaderField(stream, cURLField, urlText);
  readHeaderField(stream, cExportField, exported);
  stream.endHeader();

  const OvType* currentType = stream.getCurrentObjectType();
  OvObject* object = nullptr;
  OvURL url;
  if (hasURL) {
    // Files written on Windows store local paths with back-slashes.
    std::replace(urlText.begin(), urlText.end(), '\\', '/');
    OvURLText::fromText(url, urlText);
    if (url.getScheme() == "file" && url.getHost().empty()) {
      const std::string localPath = url.getLocalPath();
      url.fromLocalPath(localPath);
    }
    if (url.getFileName().empty())
      OvException::create("OvObject::createObject(OvStream& pStream) : Trying to load an empty url file.");
    else
      object = loadFromURL(currentType, url);
  }
  if (object == nullptr)
    object = createByFactory(currentType);

  // Entered before the body is read, so that references inside the body resolve to it.
  const int id = stream.getCurrentObjectPersistentId();
  if (id >= 0)
    stream.linkMemoryToPersistentId(object, static_cast<unsigned>(id));

  if (object == nullptr) {
    // A body left unread would be taken for the records that follow it.
    if (!hasURL)
      stream.skipCurrentObject();
    return nullptr;
  }
  if (hasName)
    object->setName(name);
  if (hasURL) {
    object->setURL(url);
    return object;
  }
  if (object->getObjectType().getVersion() < stream.getCurrentObjectTypeVersion()) {
    stream.skipCurrentObject();
    OvException::create("OvObject::createObject(OvStream& pStream) : The file version is higher than the Orvelin "
                        "version - skipping the object.");
    return object;
  }
  if (stream.readBody()) {
    object->holdWhileRead(true);
    object->read(stream);
    object->holdWhileRead(false);
    stream.endBody();
  }
  return object;
}

bool OvObject::readObject(OvStream& stream, OvObject& object)
{
  if (!stream.readHeader())
    return false;
  bool needsBody = stream.isCurrentObjectNeedBody();
  std::string value;
  if (readHeaderField(stream, cNameField, value))
    object.setName(value);
  if (readHeaderField(stream, cURLField, value)) {
    OvURL url;
    OvURLText::fromText(url, value);
    object.setURL(url);
    needsBody = false;
  }
  readHeaderField(stream, cExportField, value);
  stream.endHeader();
  if (!needsBody)
    return false;
  if (object.getObjectType().getVersion() < stream.getCurrentObjectTypeVersion()) {
    stream.skipCurrentObject();
    OvException::create("OvObject::readObject(OvStream& pStream, OvObject& pObject) : The file version is higher "
                        "than the Orvelin version - skipping the object.");
    return true;
  }
  if (stream.readBody()) {
    object.read(stream);
    stream.endBody();
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Dynamic objects and components

OvStream& OvDynamicObject::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.writeAttributes(*msType, this);
  stream.writeDynamicAttributes(this);
  stream.writeComponents(this);
  return stream;
}

OvStream& OvDynamicObject::read(OvStream& stream)
{
  // Files of version 0 hold no components at this level.
  const uint8_t version = stream.readTypeVersion(*msType);
  stream.readAttributes(*msType, this);
  stream.readDynamicAttributes(this);
  if (version != 0)
    stream.readComponents(this);
  return stream;
}

OvStream& OvComponent::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvDynamicObject::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvStream& OvComponent::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvDynamicObject::read(stream);
  stream.readAttributes(*msType, this);
  return stream;
}
