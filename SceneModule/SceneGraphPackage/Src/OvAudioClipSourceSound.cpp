#include "SceneGraphPackage/OvAudioClipSourceSound.h"

#include "SceneGraphPackage/OvSound.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvStream.h"

#include <vector>

namespace OvScene {

OvFoundation::OvType* OvAudioClipSourceSound::msType = nullptr;
bool OvAudioClipSourceSound::msIsClassInitialized = false;

namespace {
const char* const cAudioClipDescriptionField = "description";
const char* const cAudioClipURLField = "URL";
} // namespace

OvAudioClipSourceSound::OvAudioClipSourceSound() = default;

OvAudioClipSourceSound::~OvAudioClipSourceSound() = default;

bool OvAudioClipSourceSound::loadURL()
{
  setSound(nullptr);
  std::vector<OvFoundation::OvObject*> objects;
  if (OvFoundation::OvIOManager::msDefaultInstance != nullptr) {
    OvFoundation::OvLoadAttribute* attribute = new OvFoundation::OvLoadAttribute;
    attribute->addReference();
    attribute->mRequestedType = &OvSound::getType();
    OvFoundation::OvIOManager::get().loadObjects(mURL, objects, *attribute);
    attribute->removeReference();
  }
  OvSound* sound = !objects.empty() ? OvSound::cast(objects.front()) : nullptr;
  // Only the first object is kept.
  for (std::size_t index = sound != nullptr ? 1 : 0; index < objects.size(); ++index)
    if (objects[index] != nullptr)
      objects[index]->destroy();
  if (sound == nullptr) {
    OvFoundation::OvError::create("OvAudioClipSourceSound::loadURL() : Unable to load the audio clip URL <" +
                                      mURL.toString() + ">.",
                                  OvFoundation::OvError::eNormal);
    return false;
  }
  setSound(sound);
  sound->setPitch(getPitch());
  sound->setLoop(isLooping());
  return true;
}

OvFoundation::OvStream& OvAudioClipSourceSound::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvSourceSound::write(stream);
  stream.beginField(cAudioClipDescriptionField);
  stream.writeQuotedString(mDescription);
  stream.endField();
  stream.beginField(cAudioClipURLField);
  stream << mURL.toString();
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvAudioClipSourceSound::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvSourceSound::read(stream);
  if (stream.readField(cAudioClipDescriptionField)) {
    stream.readQuotedString(mDescription);
    stream.endField();
  }
  if (stream.readField(cAudioClipURLField)) {
    std::string text;
    stream >> text;
    stream.endField();
    mURL.fromString(text, OvFoundation::OvURL::eURL);
  }
  loadURL();
  return stream;
}

void OvAudioClipSourceSound::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeType();
}

void OvAudioClipSourceSound::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeType();
}

void OvAudioClipSourceSound::initializeType()
{
  if (msType != nullptr)
    return;
  OvSourceSound::initializeType();
  OvGraphics::OvClassRegistration<OvAudioClipSourceSound> block(msType, "OvAudioClipSourceSound", OvSourceSound::msType,
                                                                0);
  block.setFactory();
  block.constructor<>();
}

void OvAudioClipSourceSound::finalizeType()
{
  OvGraphics::OvClassRegistration<OvAudioClipSourceSound>::release(msType);
}

} // namespace OvScene
