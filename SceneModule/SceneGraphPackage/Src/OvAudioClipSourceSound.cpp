#include "SceneGraphPackage/OvAudioClipSourceSound.h"

#include "SceneGraphPackage/OvSound.h"

#include "ObjectPackage/OvError.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvStream.h"

#include <cctype>
#include <string>
#include <vector>

namespace OvScene {

namespace {
const char* const cAudioClipDescriptionField = "description";
const char* const cAudioClipURLField = "URL";

// The URL is one plain word of the record: white space (a folder named "My Sounds") and the
// escape character itself are written percent-escaped, so that the word reads back whole; a
// URL without them is written as it stands.
std::string escapeClipURL(const std::string& text)
{
  static const char cHexDigits[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '%' || std::isspace(byte) != 0) {
      escaped.push_back('%');
      escaped.push_back(cHexDigits[byte >> 4]);
      escaped.push_back(cHexDigits[byte & 0x0F]);
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

// The reverse of escapeClipURL; other escapes ("%41") are left as they stand.
std::string unescapeClipURL(const std::string& text)
{
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const std::string code = text.substr(i + 1, 2);
      const char* const codes[] = {"25", "20", "09", "0A", "0B", "0C", "0D"};
      const char values[] = {'%', ' ', '\t', '\n', '\v', '\f', '\r'};
      bool replaced = false;
      for (std::size_t k = 0; k < sizeof(values); ++k)
        if (code == codes[k]) {
          plain.push_back(values[k]);
          i += 2;
          replaced = true;
          break;
        }
      if (replaced)
        continue;
    }
    plain.push_back(text[i]);
  }
  return plain;
}
} // namespace

OvAudioClipSourceSound::OvAudioClipSourceSound() = default;

OvAudioClipSourceSound::~OvAudioClipSourceSound() = default;

bool OvAudioClipSourceSound::loadURL()
{
  setSound(nullptr);
  std::vector<OvFoundation::OvObject*> objects;
  if (OvFoundation::OvIOManager::msDefaultInstance != nullptr) {
    OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> attribute(new OvFoundation::OvLoadAttribute);
    attribute->mRequestedType = &OvSound::getType();
    OvFoundation::OvIOManager::get().loadObjects(mURL, objects, *attribute);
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
  stream << escapeClipURL(mURL.toString());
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
    mURL.fromString(unescapeClipURL(text), OvFoundation::OvURL::eURL);
  }
  // A clip without a URL has no sound to load: it lets the one it had go, without a report.
  if (mURL.toString().empty())
    setSound(nullptr);
  else
    loadURL();
  return stream;
}

OV_CLASS_DEFINITION(OvAudioClipSourceSound, "OvAudioClipSourceSound", OvSourceSound, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvScene
