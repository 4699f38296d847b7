#pragma once

#include "SceneGraphPackage/OvSourceSound.h"

#include "ObjectPackage/OvURL.h"

#include <string>

namespace OvScene {

// A source sound loaded from a sound file through the IO manager (a WAV file, say).
//
// The URL names the sound file, not a file holding the clip: the clip has no URL attribute
// for the object stream, which writes its record (description and URL among it) in full; a
// link to the sound file in the record's header would load the sound in the clip's place and
// lose the clip's own fields.
class OV_SCENE_API OvAudioClipSourceSound : public OvSourceSound
{
public:
  OvAudioClipSourceSound();

  const std::string& getDescription() const { return mDescription; }
  void setDescription(const std::string& description) { mDescription = description; }
  const OvFoundation::OvURL& getURL() const override { return mURL; }
  void setURL(const OvFoundation::OvURL& url) override { mURL = url; }

  // Deletes the sound held, then loads the URL: the first object loaded becomes the sound
  // when it is one (the others are deleted). False with a report otherwise.
  bool loadURL();

  static OvAudioClipSourceSound* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvAudioClipSourceSound*>(object);
  }
  OV_CLASS_REGISTRATION(OvAudioClipSourceSound)

protected:
  ~OvAudioClipSourceSound() override;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  std::string mDescription;
  OvFoundation::OvURL mURL;
};

} // namespace OvScene
