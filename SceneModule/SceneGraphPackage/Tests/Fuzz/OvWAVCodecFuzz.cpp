#include "SceneGraphPackage/OvDtDSound.h"
#include "SceneGraphPackage/OvSampledSound.h"
#include "SceneGraphPackage/OvWAVCodec.h"

#include "FieldPackage/OvField.h"
#include "StreamPackage/OvFieldSet.h"
#include "ObjectPackage/OvObject.h"
#include "SystemPackage/OvModuleManager.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// Loads the input as a WAV file through the codec. An odd first byte streams data of 1024
// bytes and more: a streamed sound holds a first half of 262144 bytes, more than an input
// holds, so the file then goes on after the input with that many bytes and 4096 more, which
// a data chunk at the input's end may claim (the cursor then reads on through them). The
// sound's length is asked, the sound played (its samples go to OpenAL's null output,
// converted as their layout needs) and stopped, and destroyed.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static std::string path;
  if (path.empty()) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    OvFoundation::Engine::initialize();
    path = OvFoundation::Testing::temporaryBase() + "/OvWAVCodecFuzz-" + std::to_string(getpid()) + ".wav";
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return 0;
  if (size > 0)
    std::fwrite(data, 1, size, file);
  const bool streamed = size > 0 && (data[0] & 1) != 0;
  if (streamed) {
    static std::vector<unsigned char> tail;
    if (tail.empty()) {
      tail.resize(OvScene::Codecs::OvWAVCodec::cStreamBufferSize + 4096);
      for (std::size_t i = 0; i < tail.size(); ++i)
        tail[i] = static_cast<unsigned char>(i * 7 + (i >> 9));
    }
    std::fwrite(tail.data(), 1, tail.size(), file);
  }
  std::fclose(file);

  OvScene::Codecs::OvWAVCodec* codec = OvScene::Codecs::OvWAVCodec::getInstance();
  codec->editConfigurationFieldSet().setValue("UseDtDSound", OvFoundation::OvField(streamed));
  codec->editConfigurationFieldSet().setValue("DtDSoundMinSize", OvFoundation::OvField(int(1024)));
  std::vector<OvFoundation::OvObject*> objects;
  codec->directLoad(OvFoundation::OvURL(path), objects, OvFoundation::OvCodec::OvLoadAttribute::null());
  for (OvFoundation::OvObject* object : objects) {
    if (OvScene::OvSampledSound* sound = OvScene::OvSampledSound::cast(object)) {
      volatile float length = sound->getLength();
      (void)length;
      sound->play();
      sound->stop();
      if (OvScene::OvDtDSound* stream = dynamic_cast<OvScene::OvDtDSound*>(sound)) {
        std::vector<unsigned char> half(4096);
        uint32_t read = uint32_t(half.size());
        stream->editDtDManager().read(half.data(), read);
      }
    }
    object->destroy();
  }
  std::remove(path.c_str());
  return 0;
}
