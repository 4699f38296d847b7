/*
 * Plays whole and streamed sounds through OpenAL, whose functions are reached by pointers resolved
 * when a device first opens. Each sound has a voice, keyed by its address and holding one source
 * and up to two buffers; one recursive mutex guards the voices. A plain sound is uploaded whole by
 * createSoundBuffer() and started by play(). A stream alternates two half buffers: playStream()
 * queues the first, the notifier thread sees a half played and signals the stream's worker slot,
 * and requeueHalf() refills that half. open() must succeed before a voice can be made, and close()
 * ends the notifier before it deletes the voices.
 */
#include "SceneGraphPackage/OvSoundDevice_openal.h"

#include "SceneGraphPackage/Ov3DSoundListener.h"
#include "SceneGraphPackage/OvDtDSound.h"
#include "SceneGraphPackage/OvSampledSound.h"
#include "SceneGraphPackage/OvSoundDevice.h"

#include "ObjectPackage/OvError.h"
#include "PlatformLayer/OvPlatformLibrary.h"

#include <chrono>
#include <cmath>
#include <AL/alext.h>

#include <cstdint>
#include <string>
#include <vector>

namespace OvScene {

namespace {

// ---------------------------------------------------------------------------------------
// OpenAL Soft and the sound-server libraries it links (ALSA, sndio) are loaded when the first
// sound device opens, not when the library starts: a program that plays no sound maps none
// of them.

const char cOpenALLibraryName[] = "libopenal.so.1";

// This one list both declares the pointers and resolves them, so the two cannot differ. A function
// called through openAL() has to be named here.
#define OV_OPENAL_FUNCTIONS(X)                                                                                         \
  X(alBufferData)                                                                                                      \
  X(alDeleteBuffers)                                                                                                   \
  X(alDeleteSources)                                                                                                   \
  X(alGenBuffers)                                                                                                      \
  X(alGenSources)                                                                                                      \
  X(alGetError)                                                                                                        \
  X(alGetSourcei)                                                                                                      \
  X(alIsExtensionPresent)                                                                                              \
  X(alListener3f)                                                                                                      \
  X(alListenerfv)                                                                                                      \
  X(alSource3f)                                                                                                        \
  X(alSourcePause)                                                                                                     \
  X(alSourcePlay)                                                                                                      \
  X(alSourceQueueBuffers)                                                                                              \
  X(alSourceStop)                                                                                                      \
  X(alSourceUnqueueBuffers)                                                                                            \
  X(alSourcef)                                                                                                         \
  X(alSourcei)                                                                                                         \
  X(alcCloseDevice)                                                                                                    \
  X(alcCreateContext)                                                                                                  \
  X(alcDestroyContext)                                                                                                 \
  X(alcMakeContextCurrent)                                                                                             \
  X(alcOpenDevice)

// Either all the pointers are set and `loaded` is true, or `loaded` is false and `failure` tells
// why; loadOpenAL() returns no state in between.
struct OvOpenALFunctions
{
// decltype takes the signature from the OpenAL header without evaluating the name, so the program
// needs no link to the library.
#define OV_OPENAL_POINTER(name) decltype(&::name) name = nullptr;
  OV_OPENAL_FUNCTIONS(OV_OPENAL_POINTER)
#undef OV_OPENAL_POINTER
  bool loaded = false;
  // Why the library could not be loaded, when it could not.
  std::string failure;
};

// Gives a table by value whether or not the load worked; the caller has to test `loaded` before it
// calls through a pointer.
OvOpenALFunctions loadOpenAL()
{
  OvOpenALFunctions functions;
  std::string reason;
  OvFoundation::Platform::OvLibraryHandle handle =
      OvFoundation::Platform::loadSystemLibrary(cOpenALLibraryName, reason);
  if (handle == nullptr) {
    functions.failure = reason;
    return functions;
  }
  bool complete = true;
// The call stands to the left of && so that it is made for each name even after one has failed;
// `complete` stays false once it is false.
#define OV_OPENAL_RESOLVE(name)                                                                                        \
  complete = OvFoundation::Platform::resolveLibraryFunction(handle, #name, functions.name) && complete;
  OV_OPENAL_FUNCTIONS(OV_OPENAL_RESOLVE)
#undef OV_OPENAL_RESOLVE
  if (!complete) {
    // A fresh table is returned so that no pointer of a partly resolved library gets out.
    OvOpenALFunctions missing;
    missing.failure = "it lacks functions the sound device uses";
    return missing;
  }
  functions.loaded = true;
  return functions;
}

// Loaded once for the process (by the first device that opens) and never unloaded. Every
// other call reaches a voice, which only an open device makes.
const OvOpenALFunctions& openAL()
{
  // A static local is initialized once, even when several threads arrive together. A failed load
  // is kept as well: a later open() finds the same failure and does not look for the library
  // again.
  static const OvOpenALFunctions functions = loadOpenAL();
  return functions;
}

// The format of samples of that size and channel count (WAV's channel order is OpenAL's), and
// the extension it needs, if any; 0 when OpenAL has none. Samples of 24 and 32 bits are given
// as floats.
struct OvOpenALLayout
{
  ALenum format = 0;
  const char* extension = nullptr;
};

// The sample size picks the column and the channel count the row. For example 16 bits in 6
// channels gives AL_FORMAT_51CHN16 with AL_EXT_MCFORMATS, while 3 channels match no row and leave
// the format at 0.
OvOpenALLayout getOpenALLayout(unsigned bits, unsigned channels)
{
  struct OvRow
  {
    unsigned channels;
    ALenum formats[3];
    const char* extension;
  };
  static const OvRow rows[] = {
      {1, {AL_FORMAT_MONO8, AL_FORMAT_MONO16, AL_FORMAT_MONO_FLOAT32}, nullptr},
      {2, {AL_FORMAT_STEREO8, AL_FORMAT_STEREO16, AL_FORMAT_STEREO_FLOAT32}, nullptr},
      {4, {AL_FORMAT_QUAD8, AL_FORMAT_QUAD16, AL_FORMAT_QUAD32}, "AL_EXT_MCFORMATS"},
      {6, {AL_FORMAT_51CHN8, AL_FORMAT_51CHN16, AL_FORMAT_51CHN32}, "AL_EXT_MCFORMATS"},
      {7, {AL_FORMAT_61CHN8, AL_FORMAT_61CHN16, AL_FORMAT_61CHN32}, "AL_EXT_MCFORMATS"},
      {8, {AL_FORMAT_71CHN8, AL_FORMAT_71CHN16, AL_FORMAT_71CHN32}, "AL_EXT_MCFORMATS"},
  };
  // 24 and 32 bits share the float column; a size such as 12 gives -1 and so the empty layout.
  const int column = bits == 8 ? 0 : bits == 16 ? 1 : bits == 24 || bits == 32 ? 2 : -1;
  OvOpenALLayout layout;
  if (column < 0)
    return layout;
  for (const OvRow& row : rows)
    if (row.channels == channels) {
      layout.format = row.formats[column];
      // Float samples in more than two channels need both extensions; the float one is
      // checked on its own below.
      layout.extension = row.extension;
    }
  return layout;
}

// The samples as their format takes them: 8 and 16 bits as they are, 24 and 32 bits as floats
// of -1 to 1. `size` is a whole number of frames; `bytes` becomes the size handed on.
const void* prepareOpenALSamples(const unsigned char* data, unsigned size, unsigned bits, std::vector<float>& floats,
                                 ALsizei& bytes)
{
  // Here the result is the caller's own pointer and `floats` stays empty. In the other case the
  // result points into `floats` and is good only as long as that vector lives unchanged.
  if (bits <= 16) {
    bytes = ALsizei(size);
    return data;
  }
  const unsigned width = bits / 8;
  floats.resize(size / width);
  for (std::size_t i = 0; i < floats.size(); ++i) {
    const unsigned char* sample = data + i * width;
    uint32_t value = 0;
    // The little-endian bytes go to the top of the 32-bit word, so that the sample's sign bit
    // becomes the word's. With 24 bits the shifts are 8, 16 and 24: the bytes 00 00 C0 make
    // 0xC0000000, which is -1073741824 as a signed value and -0.5 after the division.
    for (unsigned b = 0; b < width; ++b)
      value |= uint32_t(sample[b]) << (8 * (b + 4 - width));
    // The division is made in double because a float cannot hold every 32-bit integer exactly.
    floats[i] = float(double(int32_t(value)) / 2147483648.0);
  }
  // The size can grow: 3000 bytes of 24-bit samples become 1000 floats, which are 4000 bytes.
  bytes = ALsizei(floats.size() * sizeof(float));
  return floats.data();
}

} // namespace

// ---------------------------------------------------------------------------------------
// OpenAL state

OvSoundDeviceOpenAL::~OvSoundDeviceOpenAL()
{
  // The notifier thread uses this object, and destroying a std::thread that is still joinable ends
  // the program, so it has to be joined here at the latest.
  close();
}

// Can be called again at any time: an open device answers true at once. After a failure it answers
// false, without a second report, until close() clears mOpenFailed.
bool OvSoundDeviceOpenAL::open()
{
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (mContext != nullptr)
    return true;
  // A device that did not open is not tried again until the next close.
  if (mOpenFailed)
    return false;
  const OvOpenALFunctions& al = openAL();
  if (!al.loaded) {
    OvFoundation::OvError::create(std::string("OvSoundDevice::initialize() : The sound library ") + cOpenALLibraryName +
                                      " cannot be loaded (" + al.failure + "): sounds play without output.",
                                  OvFoundation::OvError::eWarning);
    mOpenFailed = true;
    return false;
  }
  mDevice = al.alcOpenDevice(nullptr);
  if (mDevice != nullptr)
    mContext = openAL().alcCreateContext(mDevice, nullptr);
  // A missing device, a missing context and a context that cannot be made current all end here.
  // The context goes before the device, since OpenAL does not close a device that still has
  // contexts.
  if (mContext == nullptr || openAL().alcMakeContextCurrent(mContext) != ALC_TRUE) {
    if (mContext != nullptr)
      openAL().alcDestroyContext(mContext);
    if (mDevice != nullptr)
      openAL().alcCloseDevice(mDevice);
    // A null mContext is how the other methods know that the device is closed, so neither pointer
    // may keep its old value.
    mContext = nullptr;
    mDevice = nullptr;
    // Reported once: sounds go on without output.
    if (!mOpenFailed)
      OvFoundation::OvError::create("OvSoundDevice::initialize() : No audio output device could be opened.",
                                    OvFoundation::OvError::eWarning);
    mOpenFailed = true;
    return false;
  }
  return true;
}

void OvSoundDeviceOpenAL::close()
{
  // This comes before the lock: notify() takes the same mutex, so joining its thread while holding
  // it would wait for ever.
  stopNotifier();
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  // Cleared even when nothing is open, so that close() followed by open() tries the output device
  // again.
  mOpenFailed = false;
  if (mContext == nullptr)
    return;
  // The voices go first, while their context is still current, because the OpenAL calls that
  // delete sources and buffers act on the current context.
  for (auto& entry : mVoices)
    deleteVoice(entry.second);
  mVoices.clear();
  // A context must not be current when it is destroyed, and the device can be closed only after
  // that.
  openAL().alcMakeContextCurrent(nullptr);
  openAL().alcDestroyContext(mContext);
  openAL().alcCloseDevice(mDevice);
  mContext = nullptr;
  mDevice = nullptr;
}

// Works on a voice in any state, even one without source or buffers. The reset at the end puts the
// names back to 0, so a second call deletes nothing.
void OvSoundDeviceOpenAL::deleteVoice(OvVoice& voice)
{
  if (voice.source != 0) {
    openAL().alSourceStop(voice.source);
    // OpenAL refuses to delete a buffer that a source still uses, and refuses to change the buffer
    // of a playing source: hence stop, detach, then delete.
    openAL().alSourcei(voice.source, AL_BUFFER, 0);
    openAL().alDeleteSources(1, &voice.source);
  }
  for (ALuint& buffer : voice.buffers)
    if (buffer != 0)
      openAL().alDeleteBuffers(1, &buffer);
  voice = OvVoice();
}

// Gives null for a sound that has no voice. The pointer is good only while the caller holds
// mMutex, since a release or a close removes the entry.
OvSoundDeviceOpenAL::OvVoice* OvSoundDeviceOpenAL::findVoice(const OvSampledSound& sound)
{
  const auto found = mVoices.find(&sound);
  return found != mVoices.end() ? &found->second : nullptr;
}

// Finds the voice or makes it with its source; the buffers are left to the caller. Null means that
// the device is closed or that OpenAL gave no source.
OvSoundDeviceOpenAL::OvVoice* OvSoundDeviceOpenAL::editVoice(const OvSampledSound& sound)
{
  if (mContext == nullptr)
    return nullptr;
  OvVoice& voice = mVoices[&sound];
  if (voice.source == 0) {
    // alGetError() also clears the stored error, so the test below sees only what alGenSources
    // did.
    openAL().alGetError();
    openAL().alGenSources(1, &voice.source);
    if (openAL().alGetError() != AL_NO_ERROR) {
      // The entry was added above. Left in place without a source, findVoice() would hand it out
      // as a usable voice.
      mVoices.erase(&sound);
      return nullptr;
    }
  }
  return &voice;
}

// The key is the sound's address, so this has to run before the sound goes away: another sound at
// the same address would otherwise find this voice.
void OvSoundDeviceOpenAL::releaseVoice(const OvSampledSound& sound)
{
  const auto found = mVoices.find(&sound);
  if (found == mVoices.end())
    return;
  deleteVoice(found->second);
  mVoices.erase(found);
}

// 0 stands for "cannot be played", be it an unknown layout, a closed device or an extension the
// device does not have. The context is tested before the extensions because asking for them needs
// a current one.
ALenum OvSoundDeviceOpenAL::getFormat(unsigned bits, unsigned channels) const
{
  const OvOpenALLayout layout = getOpenALLayout(bits, channels);
  if (layout.format == 0 || mContext == nullptr)
    return 0;
  if (layout.extension != nullptr && !openAL().alIsExtensionPresent(layout.extension))
    return 0;
  // So 24 bits in 6 channels need both extensions, and 16 bits in stereo need neither.
  if (bits > 16 && !openAL().alIsExtensionPresent("AL_EXT_FLOAT32"))
    return 0;
  return layout.format;
}

ALenum OvSoundDeviceOpenAL::getPlayableFormat(const OvSampledSound& sound) const
{
  const ALenum format = getFormat(sound.getSampleSize(), sound.getNbChannels());
  // A closed device has said why already.
  if (format == 0 && mContext != nullptr)
    OvFoundation::OvError::create("OvSoundDevice::play() : Samples of " + std::to_string(sound.getSampleSize()) +
                                      " bits in " + std::to_string(sound.getNbChannels()) +
                                      " channels cannot be played.",
                                  OvFoundation::OvError::eNormal);
  return format;
}

// The buffer must not be attached or queued at this time, and `size` has to be whole frames.
// OpenAL copies the samples during alBufferData, so `floats` may end with this call.
void OvSoundDeviceOpenAL::fillBuffer(ALuint buffer, const OvVoice& voice, const unsigned char* data, unsigned size)
{
  std::vector<float> floats;
  ALsizei bytes = 0;
  const void* samples = prepareOpenALSamples(data, size, voice.bits, floats, bytes);
  openAL().alBufferData(buffer, voice.format, samples, bytes, voice.frequency);
}

void OvSoundDeviceOpenAL::startNotifier()
{
  // exchange() gives the former value, so only the call that turns the flag from false to true
  // makes a thread.
  if (mNotifierRunning.exchange(true))
    return;
  mNotifier = std::thread([this]() {
    while (mNotifierRunning.load()) {
      notify();
      // The sleep is outside the lock that notify() takes, so other calls get their turn. A played
      // half is noticed some 5 ms late at worst in the usual case, while the other half is
      // playing.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
}

// Must be called without mMutex held. The thread reads the flag once a pass, so the join can last
// one pass and its sleep.
void OvSoundDeviceOpenAL::stopNotifier()
{
  if (!mNotifierRunning.exchange(false))
    return;
  if (mNotifier.joinable())
    mNotifier.join();
}

// One pass over the voices, asking at most once for each half that has played. It only signals:
// the data is read elsewhere and comes back through requeueHalf().
void OvSoundDeviceOpenAL::notify()
{
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  for (auto& entry : mVoices) {
    OvVoice& voice = entry.second;
    // Skips plain sounds, streams whose refill is already on its way, and streams with nothing
    // queued at the front.
    if (voice.stream == nullptr || voice.pending || !voice.queued[voice.front])
      continue;
    ALint processed = 0;
    openAL().alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    if (processed <= 0)
      continue;
    OvDtDSound::OvDtdThread* slot = OvDtDSound::getDtDThread(voice.slotIndex);
    if (slot == nullptr)
      continue;
    // The buffer counts as processed until requeueHalf() unqueues it, so without this mark each
    // pass would signal the same half again.
    voice.pending = true;
    // The first half has played: the sound now plays in its second half (event 2, half 1).
    slot->events.set(voice.front == 0 ? 2 : 1);
  }
}

// ---------------------------------------------------------------------------------------
// The device's operations

bool OvSoundDevice::initialize(OvOpeningMode, OvCooperativeModeLevel)
{
  // The mode and the level are not used by this back end.
  return mBackEnd->open();
}

void OvSoundDevice::finalize(unsigned)
{
  mBackEnd->close();
}

bool OvSoundDevice::isOpen() const
{
  return mBackEnd->isOpen();
}

// Hands the listener's pose to OpenAL. On a closed device nothing is sent, yet the listener is
// still marked as built.
void OvSoundDevice::buildListener(Ov3DSoundListener* listener)
{
  if (listener == nullptr)
    return;
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  if (mBackEnd->isOpen()) {
    const OvFoundation::OvVec3<double>& p = listener->getPosition();
    const OvFoundation::OvVec3<double>& v = listener->getVelocity();
    const OvFoundation::OvVec3<double> at = listener->getOrientation().getFrontDirection();
    const OvFoundation::OvVec3<double> up = listener->getOrientation().rotate(OvFoundation::OvVec3<double>(0, 1, 0));
    // AL_ORIENTATION takes six floats, the front direction first and then the up direction; up is
    // the y axis turned by the listener's orientation.
    const ALfloat orientation[6] = {ALfloat(at.x), ALfloat(at.y), ALfloat(at.z),
                                    ALfloat(up.x), ALfloat(up.y), ALfloat(up.z)};
    openAL().alListener3f(AL_POSITION, ALfloat(p.x), ALfloat(p.y), ALfloat(p.z));
    openAL().alListener3f(AL_VELOCITY, ALfloat(v.x), ALfloat(v.y), ALfloat(v.z));
    openAL().alListenerfv(AL_ORIENTATION, orientation);
  }
  if (!listener->isBuilt())
    listener->setBuilt(true);
}

// Uploads the whole sound into the voice's first buffer and attaches it, without starting it.
// False means no samples, no sample rate, a closed device, an unplayable format or an OpenAL
// error.
bool OvSoundDevice::createSoundBuffer(OvSampledSound& sound)
{
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  if (sound.getBuffer() == nullptr || sound.getSampleRate() == 0 || !mBackEnd->isOpen())
    return false;
  const ALenum format = mBackEnd->getPlayableFormat(sound);
  const unsigned frame = sound.getFrameSize();
  if (format == 0 || frame == 0)
    return false;
  OvSoundDeviceOpenAL::OvVoice* voice = mBackEnd->editVoice(sound);
  if (voice == nullptr)
    return false;
  // alBufferData fails on a buffer that a source uses, so a rebuilt sound is stopped and detached
  // before its new samples go in.
  openAL().alSourceStop(voice->source);
  openAL().alSourcei(voice->source, AL_BUFFER, 0);
  if (voice->buffers[0] == 0)
    openAL().alGenBuffers(1, &voice->buffers[0]);
  // Drops earlier errors, so that the test after the upload speaks for the upload alone.
  openAL().alGetError();
  voice->format = format;
  voice->bits = sound.getSampleSize();
  voice->frequency = ALsizei(sound.getSampleRate());
  // Cuts a partial last frame, which OpenAL would refuse: 1003 bytes in frames of 4 become 1000.
  const unsigned size = sound.getBufferSize() - sound.getBufferSize() % frame;
  OvSoundDeviceOpenAL::fillBuffer(voice->buffers[0], *voice, sound.getBuffer(), size);
  if (openAL().alGetError() != AL_NO_ERROR)
    return false;
  openAL().alSourcei(voice->source, AL_BUFFER, ALint(voice->buffers[0]));
  return true;
}

// Resumes a stream that is already set up; otherwise starts a plain sound, built first when it has
// no buffer or has changed. A new stream starts in playStream(). The calls made from here take the
// mutex again, which is why it is recursive.
bool OvSoundDevice::play(OvSampledSound& sound)
{
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  OvSoundDeviceOpenAL::OvVoice* voice = mBackEnd->findVoice(sound);
  if (voice != nullptr && voice->stream != nullptr) {
    // A paused stream resumes. A refill asked for just before the pause found the sound not
    // playing and was not made: the half that played is asked for again, else the notifier
    // would wait for that refill for ever and the stream run dry.
    voice->pending = false;
    openAL().alSourcePlay(voice->source);
    return true;
  }
  if (voice == nullptr || voice->buffers[0] == 0 || sound.isChanged()) {
    sound.build();
    // Looked up again because the first search may have found nothing, and the build may have made
    // the voice since.
    voice = mBackEnd->findVoice(sound);
    if (voice == nullptr || voice->buffers[0] == 0)
      return false;
  }
  applyParameters(sound);
  // OpenAL resumes a paused source and starts a playing one again from its beginning.
  openAL().alSourcePlay(voice->source);
  return true;
}

void OvSoundDevice::pause(OvSampledSound& sound)
{
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  // A stream keeps its queue and its slot, which is what lets play() resume it.
  if (OvSoundDeviceOpenAL::OvVoice* voice = mBackEnd->findVoice(sound))
    openAL().alSourcePause(voice->source);
}

// A plain sound keeps its buffer attached, so the next play() needs no new upload.
void OvSoundDevice::stop(OvSampledSound& sound)
{
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  OvSoundDeviceOpenAL::OvVoice* voice = mBackEnd->findVoice(sound);
  if (voice == nullptr)
    return;
  openAL().alSourceStop(voice->source);
  if (voice->stream != nullptr) {
    // A stream gives its buffers back; the next play queues them again.
    openAL().alSourcei(voice->source, AL_BUFFER, 0);
    // Detaching emptied the source's queue; these marks have to say the same, or the next stream
    // would try to unqueue buffers that are not there.
    voice->queued[0] = voice->queued[1] = false;
    voice->front = 0;
    voice->pending = false;
    // From here notify() passes over the voice, and a refill that the worker delivers late is
    // turned away by requeueHalf().
    voice->stream = nullptr;
    voice->slotIndex = -1;
  }
}

// A paused source counts as active. The state starts as stopped, so a query that fails reads as
// inactive.
bool OvSoundDevice::isSourceActive(const OvSampledSound& sound) const
{
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  OvSoundDeviceOpenAL::OvVoice* voice = mBackEnd->findVoice(sound);
  if (voice == nullptr)
    return false;
  ALint state = AL_STOPPED;
  openAL().alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

// Sends the sound's volume, pitch, loop and place to its source; without a voice it does nothing,
// and play() calls it before it starts a plain sound.
void OvSoundDevice::applyParameters(const OvSampledSound& sound)
{
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  OvSoundDeviceOpenAL::OvVoice* voice = mBackEnd->findVoice(sound);
  if (voice == nullptr)
    return;
  openAL().alSourcef(voice->source, AL_GAIN, getGain(sound.getVolume()));
  // A negative pitch or a NaN is sent as 0.
  openAL().alSourcef(voice->source, AL_PITCH, sound.getPitch() > 0.0f ? sound.getPitch() : 0.0f);
  // A stream loops through its cursor, not through the source.
  openAL().alSourcei(voice->source, AL_LOOPING, voice->stream == nullptr && sound.isLooping() ? AL_TRUE : AL_FALSE);
  if (sound.getListener() != nullptr) {
    const OvFoundation::OvVec3<double>& p = sound.getPosition();
    openAL().alSourcei(voice->source, AL_SOURCE_RELATIVE, AL_FALSE);
    openAL().alSource3f(voice->source, AL_POSITION, ALfloat(p.x), ALfloat(p.y), ALfloat(p.z));
  } else {
    // Without a listener the pan places the source on a half circle in front of the ear.
    const double x = double(sound.getPan()) / 100.0;
    // The point is at distance 1 whatever the pan, so panning does not change the distance. A pan
    // of 0 gives (0, 0, -1), straight ahead, 60 gives (0.6, 0, -0.8) and 100 gives (1, 0, 0),
    // fully right. The root needs a pan from -100 to 100.
    openAL().alSourcei(voice->source, AL_SOURCE_RELATIVE, AL_TRUE);
    openAL().alSource3f(voice->source, AL_POSITION, ALfloat(x), 0.0f, ALfloat(-std::sqrt(1.0 - x * x)));
  }
}

void OvSoundDevice::setPosition(const OvSound& sound, const OvFoundation::OvVec3<double>& position)
{
  // A sound of another class gives null here and is ignored, as it can have no voice.
  const OvSampledSound* sampled = dynamic_cast<const OvSampledSound*>(&sound);
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  OvSoundDeviceOpenAL::OvVoice* voice = sampled != nullptr ? mBackEnd->findVoice(*sampled) : nullptr;
  // Without a listener the source stands where its pan put it, and a position must not replace
  // that.
  if (voice == nullptr || sound.getListener() == nullptr)
    return;
  openAL().alSourcei(voice->source, AL_SOURCE_RELATIVE, AL_FALSE);
  openAL().alSource3f(voice->source, AL_POSITION, ALfloat(position.x), ALfloat(position.y), ALfloat(position.z));
}

void OvSoundDevice::setVelocity(const OvSound& sound, const OvFoundation::OvVec3<double>& velocity)
{
  const OvSampledSound* sampled = dynamic_cast<const OvSampledSound*>(&sound);
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  OvSoundDeviceOpenAL::OvVoice* voice = sampled != nullptr ? mBackEnd->findVoice(*sampled) : nullptr;
  if (voice != nullptr)
    openAL().alSource3f(voice->source, AL_VELOCITY, ALfloat(velocity.x), ALfloat(velocity.y), ALfloat(velocity.z));
}

void OvSoundDevice::release(const OvSampledSound& sound)
{
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  mBackEnd->releaseVoice(sound);
}

// Sets up the voice and its first half under the lock, then starts the worker that loads further
// halves, then the notifier. False leaves the sound without a worker.
bool OvSoundDevice::playStream(OvDtDSound& sound)
{
  const unsigned half = sound.getStreamHalfSize();
  if (sound.getBuffer() == nullptr || sound.getSampleRate() == 0 || half == 0)
    return false;
  int slotIndex = -1;
  {
    // Held for this block only, so that it is free again before the worker thread starts.
    std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
    if (!mBackEnd->isOpen())
      return false;
    const ALenum format = mBackEnd->getPlayableFormat(sound);
    if (format == 0)
      return false;
    OvSoundDeviceOpenAL::OvVoice* voice = mBackEnd->editVoice(sound);
    if (voice == nullptr)
      return false;
    openAL().alSourceStop(voice->source);
    openAL().alSourcei(voice->source, AL_BUFFER, 0);
    if (voice->buffers[0] == 0)
      openAL().alGenBuffers(2, voice->buffers);
    voice->format = format;
    voice->bits = sound.getSampleSize();
    voice->frequency = ALsizei(sound.getSampleRate());
    // Set before the two calls below: applyParameters() turns source looping off for a stream, and
    // requeueHalf() ignores a voice that is not streaming this sound.
    voice->stream = &sound;
    voice->front = 0;
    voice->pending = false;
    voice->queued[0] = voice->queued[1] = false;
    applyParameters(sound);
    // The first half comes from memory.
    const unsigned first = std::min(half, sound.getBufferSize());
    // With both halves unqueued this makes half 0 the front. When the buffer is shorter than a
    // half, only what it holds is queued.
    requeueHalf(sound, 0, sound.getBuffer(), first);
    slotIndex = OvDtDSound::addDtDThread(&sound, true);
    // notify() finds the worker's events through this index, so it is set before the lock is let
    // go.
    voice->slotIndex = slotIndex;
    openAL().alSourcePlay(voice->source);
  }
  sound.mSlotIndex = slotIndex;
  OvDtDSound::OvDtdThread* slot = OvDtDSound::getDtDThread(slotIndex);
  // The index itself travels in the pointer's value, so no variable has to outlive this call. An
  // event set before the worker waits is kept for it.
  slot->worker = std::thread(&OvDtDSound::updateDtDSounds, reinterpret_cast<void*>(intptr_t(slotIndex)));
  // The sound plays in its first half: the second is loaded at once.
  slot->events.set(1);
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  // One notifier serves all streams; when it already runs, this does nothing.
  mBackEnd->startNotifier();
  return true;
}

// Takes back the played half, fills it with `data` and puts it at the end of the queue. In turn:
// half 0 plays, half 1 is queued behind it, half 0 ends and is refilled while half 1 plays.
void OvSoundDevice::requeueHalf(OvDtDSound& sound, unsigned half, const unsigned char* data, unsigned size)
{
  std::lock_guard<std::recursive_mutex> lock(mBackEnd->mMutex);
  OvSoundDeviceOpenAL::OvVoice* voice = mBackEnd->findVoice(sound);
  // The stream may have been stopped or released while its data was being read; the data is then
  // dropped.
  if (voice == nullptr || voice->stream != &sound || half > 1)
    return;
  // Half 1 is not queued when it is loaded for the first time, so there is nothing to take back.
  // Later the halves alternate, and the oldest buffer in the queue is the one that has played.
  if (voice->queued[half]) {
    ALuint played = 0;
    openAL().alSourceUnqueueBuffers(voice->source, 1, &played);
    voice->queued[half] = false;
    // The other half is now the one playing; clearing `pending` as well lets notify() watch for
    // its end.
    voice->front ^= 1u;
    voice->pending = false;
  }
  const unsigned frame = sound.getFrameSize();
  // A frame size of 0 gives 0 here, which avoids the division and counts as no data.
  const unsigned whole = frame != 0 ? size - size % frame : 0;
  if (whole == 0) {
    // The half stays unqueued, so the source plays what is left in the other half and then stops.
    sound.mDrained = true;
    return;
  }
  OvSoundDeviceOpenAL::fillBuffer(voice->buffers[half], *voice, data, whole);
  openAL().alSourceQueueBuffers(voice->source, 1, &voice->buffers[half]);
  voice->queued[half] = true;
  // With nothing else queued this half plays next. When the other half is queued, that one is in
  // front and stays so.
  if (!voice->queued[half ^ 1u])
    voice->front = half;
  // A source that ran dry while the half was read plays on.
  ALint state = AL_STOPPED;
  openAL().alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
  // The sound's status is tested too, so that a refill does not restart a sound that is no longer
  // meant to play. The qualified call uses OvMedia's own status, past any override.
  if (state == AL_STOPPED && sound.OvMedia::getStatus() == OvMedia::ePlaying)
    openAL().alSourcePlay(voice->source);
}

} // namespace OvScene
