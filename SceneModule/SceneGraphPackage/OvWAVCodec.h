#pragma once

#include "OvSceneExport.h"
#include "StreamPackage/OvCodec.h"

#include <vector>

namespace OvScene::Codecs {

// "Orvelin WAV Codec": reads RIFF/WAVE files of uncompressed PCM ("wav", "audio/wav") into an
// OvScene::OvSampledSound that holds every sample, or, with the option "UseDtDSound" and at
// least "DtDSoundMinSize" data bytes, into an OvScene::OvDtDSound holding the first 262144
// bytes and streaming the rest from the file (data shorter than those 262144 bytes is then
// refused). The sound owns the samples. Saving is not supported. Every failure is one report
// and no sound.
class OV_SCENE_API OvWAVCodec : public OvFoundation::OvCodec
{
public:
  static void initializeClass();
  static void finalizeClass();
  static void registerCodec();
  static void unregisterCodec();

  // The one codec between registerCodec and unregisterCodec; null outside.
  static OvWAVCodec* getInstance() { return msInstance; }

  // The codec registers no type of its own: it answers as a codec.
  static const OvFoundation::OvType& getType() { return OvFoundation::OvCodec::getType(); }
  const OvFoundation::OvType& getObjectType() const override { return OvFoundation::OvCodec::getType(); }

  static constexpr unsigned cStreamedMemorySize = 0x80000;
  static constexpr unsigned cStreamBufferSize = 0x40000;

protected:
  bool internalLoad(const OvFoundation::OvURL& url, std::vector<OvFoundation::OvObject*>& objects,
                    const OvLoadAttribute& attribute) override;
  bool internalSave(const OvFoundation::OvURL& url, const std::vector<const OvFoundation::OvObject*>& objects,
                    const OvSaveAttribute& attribute) override;

private:
  OvWAVCodec();
  ~OvWAVCodec() override = default;

  static OvWAVCodec* msInstance;
  static bool msIsClassInitialized;
};

} // namespace OvScene::Codecs

// Also known by the qualified names the library used before.
namespace OvCodecs {
using OvScene::Codecs::OvWAVCodec;
} // namespace OvCodecs
