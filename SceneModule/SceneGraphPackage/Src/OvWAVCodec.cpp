#include "SceneGraphPackage/OvWAVCodec.h"

#include "SceneGraphPackage/OvDtDSound.h"
#include "SceneGraphPackage/OvSampledSound.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRegexp.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceType.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>
#include <cstring>
#include <ios>
#include <memory>
#include <new>
#include <streambuf>
#include <string>

using namespace OvScene::Codecs;
using namespace OvScene::Codecs;
using OvFoundation::OvObject;
using OvFoundation::OvURL;

OvWAVCodec* OvWAVCodec::msInstance = nullptr;
bool OvWAVCodec::msIsClassInitialized = false;

namespace {

const char* const cWAVUseDtDSoundOption = "UseDtDSound";
const char* const cWAVDtDSoundMinSizeOption = "DtDSoundMinSize";

uint16_t readWAVLittle16(const unsigned char* bytes)
{
  return uint16_t(bytes[0] | (unsigned(bytes[1]) << 8));
}

uint32_t readWAVLittle32(const unsigned char* bytes)
{
  return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

// The bytes left in the buffer from its reading position; -1 when it cannot tell. The
// position is kept.
std::streamoff getWAVRemainingBytes(std::streambuf& buffer)
{
  const std::streamoff here = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (here < 0)
    return -1;
  const std::streamoff end = buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in);
  buffer.pubseekpos(here, std::ios_base::in);
  return end < here ? -1 : end - here;
}

// The offset of the first chunk tagged `tag` and its size, found by walking the chunks from
// byte 12, each chunk being its tag, its size and its bytes padded to an even count. False when
// the chunks do not lead to one within the file; the reading position is then anywhere.
bool findWAVChunk(std::streambuf& buffer, const char* tag, std::streamoff& tagOffset, uint32_t& size)
{
  const std::streamoff end = buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in);
  if (end < 0)
    return false;
  std::streamoff offset = 12;
  while (offset + 8 <= end) {
    if (buffer.pubseekpos(offset, std::ios_base::in) != std::streampos(offset))
      return false;
    unsigned char head[8];
    if (buffer.sgetn(reinterpret_cast<char*>(head), 8) != 8)
      return false;
    size = readWAVLittle32(head + 4);
    if (std::memcmp(head, tag, 4) == 0) {
      tagOffset = offset;
      return true;
    }
    offset += 8 + std::streamoff(size) + std::streamoff(size & 1u);
  }
  return false;
}

// The offset of the data chunk's tag, found through the chunks: false unless they lead to a
// data chunk at byte 36 or later. The walk keeps the four letters "data" inside another chunk
// (a comment, a list of tags) from being taken for the samples.
bool findWAVDataChunk(std::streambuf& buffer, std::streamoff& tagOffset)
{
  uint32_t size = 0;
  return findWAVChunk(buffer, "data", tagOffset, size) && tagOffset >= 36;
}

// The 16 bytes of format values (format tag, channels, sample rate, byte rate, block size,
// sample size) of the format chunk found through the chunks, wherever it lies: many recorders
// put a "JUNK" or "LIST" chunk before it. False unless the chunk holds the 16 bytes within the
// file; the reading position is then anywhere.
bool readWAVFormatChunk(std::streambuf& buffer, unsigned char (&format)[16])
{
  std::streamoff tagOffset = 0;
  uint32_t size = 0;
  if (!findWAVChunk(buffer, "fmt ", tagOffset, size) || size < 16)
    return false;
  return buffer.sgetn(reinterpret_cast<char*>(format), 16) == 16;
}

// Closes the file on every way out of a load. The file is read byte-exact straight from its
// buffer, so that the positions taken are the file's own.
class OvWAVReading
{
public:
  explicit OvWAVReading(const OvURL& url)
    : mResource(url)
  {
  }
  ~OvWAVReading() { mResource.closeStreamBuffer(); }
  OvWAVReading(const OvWAVReading&) = delete;
  OvWAVReading& operator=(const OvWAVReading&) = delete;

  std::streambuf* open() { return mResource.openStreamBuffer(OvFoundation::OvResource::eRead); }

private:
  OvFoundation::OvResource mResource;
};

bool failWAV(const std::string& prefix, const std::string& path)
{
  OvFoundation::OvException::create(prefix + path + "' file.");
  return false;
}

} // namespace

OvWAVCodec::OvWAVCodec()
  : OvCodec("Orvelin WAV Codec", true, false, 1)
{
  editConfigurationFieldSet().pushParameter(cWAVUseDtDSoundOption, OvFoundation::OvField(false));
  editConfigurationFieldSet().pushParameter(cWAVDtDSoundMinSizeOption, OvFoundation::OvField(int(0x80000)));
}

bool OvWAVCodec::internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute&)
{
  const std::string path = url.getLocalPath();
  if (!OvFoundation::OvResource::existFile(url))
    return failWAV("OvWAVCodec : Cannot find file '", path);
  OvWAVReading reading(url);
  std::streambuf* buffer = reading.open();
  if (buffer == nullptr)
    return failWAV("OvWAVCodec : Cannot open buffer of '", path);
  unsigned char header[44];
  std::memset(header, 0, sizeof(header));
  if (buffer->sgetn(reinterpret_cast<char*>(header), 40) != 40)
    return failWAV("OvWAVCodec : Cannot read RIFF header of '", path);
  if (std::memcmp(header + 8, "WAVE", 4) != 0)
    return failWAV("OvWAVCodec : Cannot read tag header of '", path);

  // The format values: those of the format chunk found through the chunks, otherwise those at
  // bytes 20 to 35, where a file whose format chunk comes first holds them.
  unsigned char format[16];
  if (!readWAVFormatChunk(*buffer, format))
    std::memcpy(format, header + 20, 16);

  // The data chunk: found through the chunks when they are whole, otherwise by a window of
  // four bytes from byte 36 on, moved a byte at a time. Either way the reading position ends
  // right after the tag.
  unsigned char window[4];
  std::memcpy(window, header + 36, 4);
  std::streamoff tagOffset = 0;
  if (findWAVDataChunk(*buffer, tagOffset)) {
    std::memcpy(window, "data", 4);
    if (buffer->pubseekpos(tagOffset + 4, std::ios_base::in) != std::streampos(tagOffset + 4))
      return failWAV("OvWAVCodec : Unexpected end of file in '", path);
  } else if (buffer->pubseekpos(40, std::ios_base::in) != std::streampos(40)) {
    return failWAV("OvWAVCodec : Unexpected end of file in '", path);
  }
  while (std::memcmp(window, "data", 4) != 0) {
    std::memmove(window, window + 1, 3);
    const int next = buffer->sbumpc();
    if (next == std::char_traits<char>::eof())
      return failWAV("OvWAVCodec : Unexpected end of file in '", path);
    window[3] = static_cast<unsigned char>(next);
  }
  unsigned char sizeBytes[4];
  if (buffer->sgetn(reinterpret_cast<char*>(sizeBytes), 4) != 4)
    return failWAV("OvWAVCodec : Unexpected end of file in '", path);
  const uint32_t dataSize = readWAVLittle32(sizeBytes);
  const std::streamoff firstSample = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);

  if (readWAVLittle16(format) != 1)
    return failWAV("OvWAVCodec : The audio data is not in PCM format in '", path);

  const int minimum = getConfigurationFieldSet().getValueAsInt(cWAVDtDSoundMinSizeOption);
  const bool streamed = getConfigurationFieldSet().getValueAsBoolean(cWAVUseDtDSoundOption);
  // The size is checked against the file before anything is allocated: a header may claim
  // any size.
  const std::streamoff remaining = getWAVRemainingBytes(*buffer);
  if (remaining < 0 || std::streamoff(dataSize) > remaining)
    return failWAV("OvWAVCodec : Could not read the data chunk in '", path);
  const bool useStream = streamed && int64_t(dataSize) >= int64_t(minimum);
  const uint32_t allocated = useStream ? cStreamedMemorySize : dataSize;
  const uint32_t toRead = useStream ? cStreamBufferSize : dataSize;
  // The first half of a streamed sound is played from memory as it stands: it must be made
  // of samples only, not of the bytes of the chunks after them.
  if (std::streamoff(toRead) > remaining || toRead > dataSize)
    return failWAV("OvWAVCodec : Could not read the data chunk in '", path);

  if (firstSample < 0 || buffer->pubseekpos(firstSample, std::ios_base::in) != std::streampos(firstSample))
    return failWAV("OvWAVCodec : Could not seek to the data chunk position in '", path);
  std::unique_ptr<unsigned char[]> samples(new (std::nothrow) unsigned char[allocated > 0 ? allocated : 1]);
  if (samples == nullptr)
    return failWAV("OvWAVCodec : Could not read the data chunk in '", path);
  if (toRead > 0 &&
      buffer->sgetn(reinterpret_cast<char*>(samples.get()), std::streamsize(toRead)) != std::streamsize(toRead))
    return failWAV("OvWAVCodec : Could not read the data chunk in '", path);

  OvScene::OvDtDSound* streamedSound = useStream ? new OvScene::OvDtDSound(int(cStreamBufferSize)) : nullptr;
  OvScene::OvSampledSound* sound = streamedSound != nullptr ? streamedSound : new OvScene::OvSampledSound;
  sound->setSampleSize(unsigned(int(int16_t(readWAVLittle16(format + 14)))));
  sound->setOwnedBuffer(std::move(samples), allocated);
  sound->setSampleRate(readWAVLittle32(format + 4));
  sound->setNbChannels(unsigned(int(int16_t(readWAVLittle16(format + 2)))));
  objects.push_back(sound);
  if (streamedSound != nullptr) {
    streamedSound->editDtDManager().setURL(url, uint32_t(firstSample));
    streamedSound->editDtDManager().setFileSize(dataSize);
  }
  return true;
}

bool OvWAVCodec::internalSave(const OvURL&, const std::vector<const OvObject*>&, const OvSaveAttribute&)
{
  OvFoundation::OvException::create("OvWAVCodec plugin: Save method is not yet implemented !");
  return false;
}

void OvWAVCodec::registerCodec()
{
  if (msInstance != nullptr)
    return;
  msInstance = new OvWAVCodec();
  if (OvFoundation::OvIOManager::msDefaultInstance == nullptr)
    return;
  OvFoundation::OvIOManager::get().editMIMEManager().registerCodec(
      *msInstance, *new OvFoundation::OvResourceType("audio/wav", "wav", std::string(),
                                                     OvFoundation::OvRegexp(std::string(), true)));
}

void OvWAVCodec::unregisterCodec()
{
  if (msInstance == nullptr)
    return;
  // The manager deletes the resource types registered with the codec.
  if (OvFoundation::OvIOManager::msDefaultInstance != nullptr)
    OvFoundation::OvIOManager::get().editMIMEManager().unregisterCodec(*msInstance);
  msInstance->destroy();
  msInstance = nullptr;
}

void OvWAVCodec::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  OvCodec::initializeType();
  registerCodec();
}

void OvWAVCodec::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  unregisterCodec();
}
