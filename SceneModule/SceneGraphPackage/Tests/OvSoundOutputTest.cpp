#include "OvSceneGraphTestSupport.h"
#include "OvSoundTestSupport.h"

#include "SceneGraphPackage/OvDtDSound.h"
#include "SceneGraphPackage/OvSampledSound.h"
#include "SceneGraphPackage/OvSoundDevice.h"
#include "SceneGraphPackage/OvSourceSound.h"
#include "SceneGraphPackage/OvWAVCodec.h"

#include "FieldPackage/OvField.h"
#include "StreamPackage/OvFieldSet.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvIOManager.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <AL/al.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// What is played through the wave output driver, read back from its file.
namespace OvSoundOutputTestCases {

using namespace OvScene;
using namespace OvScene::Testing;

void waitFor(double seconds)
{
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Loads a WAV file through the IO manager; null when it gives no sampled sound.
OvSampledSound* loadSound(const std::string& path)
{
  std::vector<OvFoundation::OvObject*> objects;
  OvFoundation::OvLoadAttribute* attribute = new OvFoundation::OvLoadAttribute;
  attribute->addReference();
  OvFoundation::OvIOManager::get().loadObjects(OvFoundation::OvURL(path), objects, *attribute);
  attribute->removeReference();
  return objects.size() == 1 ? OvSampledSound::cast(objects[0]) : nullptr;
}

// A 440 Hz sine at half the full scale in every channel, as samples of `bits` bits (8-bit
// samples unsigned, wider ones signed, all little-endian).
std::vector<unsigned char> makeSineOf(unsigned bits, uint16_t channels, uint32_t rate, double seconds)
{
  const std::size_t frames = std::size_t(seconds * rate);
  const double pi = std::acos(-1.0);
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < frames; ++i) {
    const double value = 0.5 * std::sin(2.0 * pi * 440.0 * double(i) / rate);
    const int64_t full = std::llround(value * double(int64_t(1) << (bits - 1)));
    const uint32_t sample = bits == 8 ? uint32_t(full + 128) : uint32_t(int32_t(full));
    for (uint16_t c = 0; c < channels; ++c)
      for (unsigned b = 0; b < bits / 8; ++b)
        bytes.push_back(static_cast<unsigned char>((sample >> (8 * b)) & 0xFF));
  }
  return bytes;
}

class OvSoundOutputTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mReports.install(16);
    // A fresh output file from here on.
    OvSoundDevice::get().finalize(0);
    ASSERT_TRUE(OvSoundDevice::get().initialize(OvSoundDevice::eDefaultOpening, OvSoundDevice::eNormalCooperation))
        << "the wave output driver did not open";
  }
  void TearDown() override { mReports.uninstall(); }

  // Closes the output (the driver completes its file) and reads its left channel.
  std::vector<int16_t> takeOutput()
  {
    OvSoundDevice::get().finalize(0);
    uint32_t rate = 0;
    std::vector<int16_t> samples = readLeftChannel(getWaveOutputPath(), rate);
    EXPECT_EQ(rate, 44100u);
    return samples;
  }

  // The first sample louder than the silence threshold, or the size.
  static std::size_t findSound(const std::vector<int16_t>& samples)
  {
    for (std::size_t i = 0; i < samples.size(); ++i)
      if (std::abs(int(samples[i])) > 200)
        return i;
    return samples.size();
  }

  // Writes a sine of 440 Hz of `seconds` in `layout` to `name` in the test folder, loads it from
  // memory or `streamed` from the file (halves of 262144 bytes), plays it on a fresh output
  // and checks that every tenth of a second of it is heard at 440 Hz, with no report.
  void expectHeardAt440(const OvWAVLayout& layout, double seconds, bool streamed, const std::string& name)
  {
    OvSoundDevice::get().finalize(0);
    ASSERT_TRUE(OvSoundDevice::get().initialize(OvSoundDevice::eDefaultOpening, OvSoundDevice::eNormalCooperation));
    OvScene::Codecs::OvWAVCodec& codec = *OvScene::Codecs::OvWAVCodec::getInstance();
    const std::string path = getSoundTestFolder() + "/" + name;
    writeFile(path, makeWAV(layout, makeSineOf(layout.bitsPerSample, layout.channels, layout.sampleRate, seconds)));
    codec.editConfigurationFieldSet().setValue("UseDtDSound", OvFoundation::OvField(streamed));
    codec.editConfigurationFieldSet().setValue("DtDSoundMinSize", OvFoundation::OvField(int(262144)));
    OvSampledSound* sound = loadSound(path);
    codec.editConfigurationFieldSet().setValue("UseDtDSound", OvFoundation::OvField(false));
    codec.editConfigurationFieldSet().setValue("DtDSoundMinSize", OvFoundation::OvField(int(524288)));
    ASSERT_NE(sound, nullptr) << ::testing::PrintToString(mReports.take());
    EXPECT_EQ(dynamic_cast<OvDtDSound*>(sound) != nullptr, streamed);
    EXPECT_EQ(sound->getSampleRate(), layout.sampleRate);
    sound->play();
    EXPECT_EQ(sound->getStatus(), OvMedia::ePlaying) << ::testing::PrintToString(mReports.take());
    waitFor(seconds + 0.2);
    sound->stop();
    const std::vector<int16_t> samples = takeOutput();
    sound->destroy();
    EXPECT_EQ(mReports.take(), std::vector<std::string>());

    const std::size_t start = findSound(samples);
    const std::size_t heard = std::size_t((seconds - 0.05) * 44100);
    ASSERT_LT(start + heard, samples.size()) << "not all of it was heard";
    // Stretches of a tenth of a second along the whole sound, across the halves' seams.
    for (std::size_t from = start; from + 4410 <= start + heard; from += 4410) {
      SCOPED_TRACE(double(from - start) / 44100);
      EXPECT_GT(peak(samples, from, from + 4410), 2000);
      EXPECT_NEAR(measureFrequency(samples, from, from + 4410, 44100), 440.0, 3.0);
    }
  }

  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(OvSoundOutputTest, APlayedSineIsHeardAtItsFrequencyAndSilenceFollowsStop)
{
  const std::string path = getSoundTestFolder() + "/sine440.wav";
  OvWAVLayout layout;
  writeFile(path, makeWAV(layout, makeSine(440.0, 44100, 1, 2.0)));
  OvSampledSound* sound = loadSound(path);
  ASSERT_NE(sound, nullptr) << ::testing::PrintToString(mReports.take());
  sound->play();
  EXPECT_EQ(sound->getStatus(), OvMedia::ePlaying);
  EXPECT_TRUE(sound->hasBeenPlayed());
  waitFor(0.6);
  sound->stop();
  EXPECT_EQ(sound->getStatus(), OvMedia::eStopped);
  waitFor(0.4);
  const std::vector<int16_t> samples = takeOutput();
  sound->destroy();

  const std::size_t start = findSound(samples);
  ASSERT_LT(start + 11025, samples.size()) << "nothing was heard";
  EXPECT_GT(peak(samples, start, start + 11025), 4000);
  EXPECT_NEAR(measureFrequency(samples, start, start + 11025, 44100), 440.0, 2.0);
  // The last 0.2 s were written after the stop.
  ASSERT_GT(samples.size(), 8820u);
  EXPECT_LE(peak(samples, samples.size() - 8820, samples.size()), 2);
}

TEST_F(OvSoundOutputTest, ASoundThatPlayedToItsEndReadsStopped)
{
  const std::string path = getSoundTestFolder() + "/short.wav";
  OvWAVLayout layout;
  writeFile(path, makeWAV(layout, makeSine(440.0, 44100, 1, 0.1)));
  OvSampledSound* sound = loadSound(path);
  ASSERT_NE(sound, nullptr);
  int updates = 0;
  struct OvCounter : OvFoundation::OvHasSlots
  {
    int* count;
    void count1() { ++*count; }
  } counter;
  counter.count = &updates;
  sound->editStatusUpdatedSignal().connect(OvFoundation::OvSlot0<OvCounter>(&counter, &OvCounter::count1));
  sound->play();
  waitFor(0.5);
  EXPECT_EQ(sound->getStatus(), OvMedia::eStopped);
  EXPECT_EQ(updates, 2);
  sound->destroy();
}

struct OvLevelCase
{
  const char* name;
  int volume;
  int pan;
  double leftGain;
  double rightGain;
};

// Peaks of each channel relative to those of the sound at volume 0 and in the middle.
TEST_F(OvSoundOutputTest, VolumeAndPanReachTheOutput)
{
  const std::string path = getSoundTestFolder() + "/level.wav";
  writeFile(path, makeWAV(OvWAVLayout(), makeSine(440.0, 44100, 1, 1.0)));
  const OvLevelCase cases[] = {
      {"loudest, in the middle", 0, 0, 1.0, 1.0},
      {"at -20, a tenth", -20, 0, 0.1, 0.1},
      {"hard right", 0, 100, 0.0, -1.0},
      {"hard left", 0, -100, -1.0, 0.0},
  };
  int reference[2] = {0, 0};
  for (const OvLevelCase& row : cases) {
    SCOPED_TRACE(row.name);
    OvSoundDevice::get().finalize(0);
    ASSERT_TRUE(OvSoundDevice::get().initialize(OvSoundDevice::eDefaultOpening, OvSoundDevice::eNormalCooperation));
    OvSampledSound* sound = loadSound(path);
    ASSERT_NE(sound, nullptr);
    sound->setVolume(row.volume);
    sound->setPan(row.pan);
    sound->play();
    waitFor(0.4);
    sound->stop();
    OvSoundDevice::get().finalize(0);
    sound->destroy();
    uint32_t rate = 0;
    const std::vector<int16_t> channels[2] = {readChannel(getWaveOutputPath(), 0, rate),
                                              readChannel(getWaveOutputPath(), 1, rate)};
    int peaks[2] = {peak(channels[0], 0, channels[0].size()), peak(channels[1], 0, channels[1].size())};
    if (&row == &cases[0]) {
      reference[0] = peaks[0];
      reference[1] = peaks[1];
      ASSERT_GT(reference[0], 4000);
      ASSERT_GT(reference[1], 4000);
      continue;
    }
    const double gains[2] = {row.leftGain, row.rightGain};
    for (unsigned c = 0; c < 2; ++c) {
      SCOPED_TRACE(c == 0 ? "left" : "right");
      const double measured = double(peaks[c]) / reference[c];
      // A negative gain: louder than in the middle.
      if (gains[c] < 0)
        EXPECT_GT(measured, 1.05);
      else
        EXPECT_NEAR(measured, gains[c], 0.02);
    }
  }
}

class OvOutputSourceSound : public OvSourceSound
{
public:
  using OvSourceSound::setSound;
};

// The heard stretches of an output: the hundredths of a second (441 samples) whose
// peak passes the silence threshold, as runs of (first window, window count).
std::vector<std::pair<std::size_t, std::size_t>> heardRuns(const std::vector<int16_t>& samples)
{
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t window = 0; (window + 1) * 441 <= samples.size(); ++window) {
    if (peak(samples, window * 441, (window + 1) * 441) <= 1000)
      continue;
    if (!runs.empty() && runs.back().first + runs.back().second == window)
      ++runs.back().second;
    else
      runs.emplace_back(window, 1);
  }
  return runs;
}

// A paused sound falls silent and, played again, goes on from where it paused: all of it is
// heard once, in two parts with the pause between them.
TEST_F(OvSoundOutputTest, APausedSoundIsSilentAndGoesOnWhereItPaused)
{
  const std::string path = getSoundTestFolder() + "/pause.wav";
  writeFile(path, makeWAV(OvWAVLayout(), makeSine(440.0, 44100, 1, 1.0)));
  OvSampledSound* sound = loadSound(path);
  ASSERT_NE(sound, nullptr) << ::testing::PrintToString(mReports.take());
  sound->play();
  waitFor(0.3);
  sound->pause();
  EXPECT_EQ(sound->getStatus(), OvMedia::ePaused);
  waitFor(0.5);
  EXPECT_EQ(sound->getStatus(), OvMedia::ePaused);
  sound->play();
  EXPECT_EQ(sound->getStatus(), OvMedia::ePlaying);
  waitFor(1.2);
  EXPECT_EQ(sound->getStatus(), OvMedia::eStopped);
  const std::vector<int16_t> samples = takeOutput();
  sound->destroy();
  EXPECT_EQ(mReports.take(), std::vector<std::string>());

  const std::vector<std::pair<std::size_t, std::size_t>> runs = heardRuns(samples);
  ASSERT_EQ(runs.size(), 2u) << "heard in two parts";
  // The pause lasted at least the 0.5 s waited, less what the output had mixed ahead.
  EXPECT_GE(runs[1].first - (runs[0].first + runs[0].second), 30u);
  // One second in all, not the part before the pause heard twice.
  EXPECT_NEAR(double(runs[0].second + runs[1].second), 100.0, 4.0);
  EXPECT_NEAR(measureFrequency(samples, runs[1].first * 441, (runs[1].first + runs[1].second) * 441, 44100), 440.0,
              3.0);
}

// Scene updates go on after the sound has played out: it is not heard again.
TEST_F(OvSoundOutputTest, ASoundStartedByItsSourcePlaysOnce)
{
  const std::string path = getSoundTestFolder() + "/once.wav";
  writeFile(path, makeWAV(OvWAVLayout(), makeSine(440.0, 44100, 1, 0.1)));
  OvSampledSound* sound = loadSound(path);
  ASSERT_NE(sound, nullptr);
  OvFoundation::OvRCPointer<OvOutputSourceSound> source(new OvOutputSourceSound);
  source->setSound(sound);
  for (int step = 0; step < 40; ++step) {
    source->update(0.02 * step);
    waitFor(0.02);
  }
  EXPECT_EQ(sound->getStatus(), OvMedia::eStopped);
  const std::vector<int16_t> samples = takeOutput();
  const std::size_t start = findSound(samples);
  ASSERT_LT(start, samples.size()) << "nothing was heard";
  EXPECT_LE(peak(samples, start + 44100 / 5, samples.size()), 2);
}

// The looping flag of the one source that is playing, as OpenAL holds it: the device's own
// library, already loaded, asked in the device's current context. -1 when no single source
// plays.
int playingSourceLooping()
{
  void* library = dlopen("libopenal.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr)
    return -1;
  auto isSource = reinterpret_cast<ALboolean (*)(ALuint)>(dlsym(library, "alIsSource"));
  auto getSourcei = reinterpret_cast<void (*)(ALuint, ALenum, ALint*)>(dlsym(library, "alGetSourcei"));
  int looping = -1;
  int playing = 0;
  // OpenAL Soft numbers the sources of a context from 1.
  for (ALuint source = 1; isSource != nullptr && getSourcei != nullptr && source <= 256; ++source) {
    if (isSource(source) != AL_TRUE)
      continue;
    ALint state = AL_STOPPED;
    getSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
      continue;
    ALint value = AL_FALSE;
    getSourcei(source, AL_LOOPING, &value);
    looping = value == AL_TRUE ? 1 : 0;
    ++playing;
  }
  dlclose(library);
  return playing == 1 ? looping : -1;
}

// Looping switched on or off while a sound plays reaches its source at once: switched on,
// the sound plays on past its end; switched off, it ends there.
TEST_F(OvSoundOutputTest, LoopingChangedWhilePlayingReachesTheSourceAtOnce)
{
  const std::string path = getSoundTestFolder() + "/loop.wav";
  writeFile(path, makeWAV(OvWAVLayout(), makeSine(440.0, 44100, 1, 0.3)));
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "switched on" : "switched off");
    OvSampledSound* sound = loadSound(path);
    ASSERT_NE(sound, nullptr);
    sound->setLoop(!loop);
    sound->play();
    ASSERT_EQ(playingSourceLooping(), loop ? 0 : 1);
    sound->setLoop(loop);
    EXPECT_EQ(playingSourceLooping(), loop ? 1 : 0);
    waitFor(0.8);
    EXPECT_EQ(sound->getStatus(), loop ? OvMedia::ePlaying : OvMedia::eStopped);
    sound->destroy();
  }
}

// 1.8 s of a 440 Hz sine in 96 kHz stereo, written as `name`.wav and loaded as a streamed
// sound: a half of 262144 bytes lasts 0.68 s. Null when it is not loaded as streamed.
OvDtDSound* loadStreamedSine(const std::string& name)
{
  const std::string path = getSoundTestFolder() + "/" + name + ".wav";
  OvWAVLayout layout;
  layout.channels = 2;
  layout.sampleRate = 96000;
  writeFile(path, makeWAV(layout, makeSine(440.0, 96000, 2, 1.8)));
  OvScene::Codecs::OvWAVCodec& codec = *OvScene::Codecs::OvWAVCodec::getInstance();
  codec.editConfigurationFieldSet().setValue("UseDtDSound", OvFoundation::OvField(true));
  OvSampledSound* sound = loadSound(path);
  codec.editConfigurationFieldSet().setValue("UseDtDSound", OvFoundation::OvField(false));
  return dynamic_cast<OvDtDSound*>(sound);
}

TEST_F(OvSoundOutputTest, AStreamedSoundRefillsItsHalvesThroughTheWorker)
{
  // 96 kHz stereo: a half of 262144 bytes lasts 0.68 s, so 1.8 s need three refills.
  OvDtDSound* streamed = loadStreamedSine("streamed");
  ASSERT_NE(streamed, nullptr);
  EXPECT_NEAR(streamed->getLength(), 1.8f, 0.001f);
  streamed->play();
  EXPECT_GE(streamed->getSlotIndex(), 0);
  waitFor(2.3);
  // Played out: the worker's slot is let go with the stop.
  EXPECT_EQ(streamed->getStatus(), OvMedia::eStopped);
  EXPECT_EQ(streamed->getSlotIndex(), -1);
  const std::vector<int16_t> samples = takeOutput();
  streamed->destroy();

  const std::size_t start = findSound(samples);
  ASSERT_LT(start + 44100 * 17 / 10, samples.size()) << "nothing was heard";
  // Each stretch after the first half was queued by the worker: all of it is heard.
  for (double at : {0.1, 0.8, 1.5}) {
    SCOPED_TRACE(at);
    const std::size_t from = start + std::size_t(at * 44100);
    EXPECT_GT(peak(samples, from, from + 8820), 4000);
    EXPECT_NEAR(measureFrequency(samples, from, from + 8820, 44100), 440.0, 2.0);
  }
  // 1.8 s of sound, then silence.
  const std::size_t after = start + std::size_t(1.85 * 44100);
  EXPECT_LE(peak(samples, after, std::min(samples.size(), after + 4410)), 2);
}

// A streamed file cut short on disk after it was opened plays what is left of it and ends,
// looping or not, without waiting for the bytes its header promised.
TEST_F(OvSoundOutputTest, AStreamedFileCutShortOnDiskPlaysWhatIsLeftAndEnds)
{
  struct Case
  {
    const char* name;
    std::size_t dataKept;
    bool looping;
    double heard;
  };
  // 96 kHz stereo, 384000 bytes a second; the first half of 262144 bytes is in memory.
  const Case cases[] = {
      {"inside the second half", 300000, false, 300000.0 / 384000},
      {"inside the first half", 100000, false, 262144.0 / 384000},
      {"no sample left", 0, false, 262144.0 / 384000},
      // Looping finds nothing more from the start of the file either.
      {"no sample left, looping", 0, true, 262144.0 / 384000},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    OvSoundDevice::get().finalize(0);
    ASSERT_TRUE(OvSoundDevice::get().initialize(OvSoundDevice::eDefaultOpening, OvSoundDevice::eNormalCooperation));
    OvDtDSound* streamed = loadStreamedSine("cut");
    ASSERT_NE(streamed, nullptr);
    std::vector<unsigned char> bytes = readFile(getSoundTestFolder() + "/cut.wav");
    bytes.resize(44 + row.dataKept);
    writeFile(getSoundTestFolder() + "/cut.wav", bytes);
    streamed->setLoop(row.looping);
    streamed->play();
    waitFor(2.3);
    EXPECT_EQ(streamed->getStatus(), OvMedia::eStopped);
    EXPECT_EQ(streamed->getSlotIndex(), -1);
    const std::vector<int16_t> samples = takeOutput();
    streamed->destroy();
    EXPECT_EQ(mReports.take(), std::vector<std::string>());

    const std::size_t start = findSound(samples);
    ASSERT_LT(start + std::size_t(row.heard * 44100), samples.size()) << "nothing was heard";
    const std::size_t lastHeard = start + std::size_t((row.heard - 0.05) * 44100);
    EXPECT_GT(peak(samples, lastHeard - 4410, lastHeard), 4000);
    const std::size_t after = start + std::size_t((row.heard + 0.05) * 44100);
    EXPECT_LE(peak(samples, after, std::min(samples.size(), after + 4410)), 2);
  }
}

// Paused just after a half has played, once the device has asked the worker for the refill
// and before the worker has looked at the sound (the test holds the slot's lock through that
// moment), a streamed sound played again goes on to its end.
TEST_F(OvSoundOutputTest, AStreamPausedAsAHalfEndsPlaysOnWhenResumed)
{
  // 96 kHz stereo: a half of 262144 bytes lasts 0.68 s.
  OvDtDSound* streamed = loadStreamedSine("paused");
  ASSERT_NE(streamed, nullptr);
  streamed->play();
  OvDtDSound::OvDtdThread* slot = OvDtDSound::getDtDThread(streamed->getSlotIndex());
  ASSERT_NE(slot, nullptr);
  // The second half is read at the start; then the worker is held off until the first half
  // has played.
  waitFor(0.3);
  {
    std::lock_guard<std::recursive_mutex> lock(slot->mutex);
    waitFor(0.6);
    streamed->pause();
    EXPECT_EQ(streamed->getStatus(), OvMedia::ePaused);
  }
  waitFor(0.2);
  streamed->play();
  EXPECT_EQ(streamed->getStatus(), OvMedia::ePlaying);
  waitFor(1.6);
  EXPECT_EQ(streamed->getStatus(), OvMedia::eStopped) << "played out";
  const std::vector<int16_t> samples = takeOutput();
  streamed->destroy();

  // The whole 1.8 s are heard, not only the two halves queued before the pause.
  const std::size_t start = findSound(samples);
  ASSERT_LT(start, samples.size()) << "nothing was heard";
  std::size_t heard = 0;
  for (std::size_t i = start; i < samples.size(); ++i)
    if (std::abs(int(samples[i])) > 200)
      ++heard;
  EXPECT_GT(double(heard) / 44100.0, 1.7 * 0.9) << "seconds above the silence threshold";
}

struct OvLayoutCase
{
  const char* name;
  unsigned bits;
  uint16_t channels;
  bool streamed;
};

// Every PCM layout the codec accepts and the output has channels for is heard as it was
// written, from memory and streamed from the file, whose halves then hold no whole number of
// frames.
TEST_F(OvSoundOutputTest, EveryPCMLayoutIsHeardAtItsFrequency)
{
  const OvLayoutCase cases[] = {
      {"8-bit mono", 8, 1, false},           {"16-bit stereo", 16, 2, false}, {"24-bit mono", 24, 1, false},
      {"24-bit stereo", 24, 2, false},       {"32-bit mono", 32, 1, false},   {"16-bit quadraphonic", 16, 4, false},
      {"16-bit 5.1", 16, 6, false},          {"8-bit 7.1", 8, 8, false},      {"24-bit stereo, streamed", 24, 2, true},
      {"16-bit 5.1, streamed", 16, 6, true},
  };
  for (const OvLayoutCase& row : cases) {
    SCOPED_TRACE(row.name);
    OvWAVLayout layout;
    layout.bitsPerSample = uint16_t(row.bits);
    layout.channels = row.channels;
    // Streamed: past the first half of 262144 bytes that the codec keeps in memory and the
    // next one read from the file.
    const double half = 262144.0 / (44100.0 * row.channels * row.bits / 8);
    expectHeardAt440(layout, row.streamed ? 2.3 * half : 0.5, row.streamed, "layout.wav");
  }
}

struct OvLeadingChunkCase
{
  const char* name;
  std::vector<std::pair<std::string, std::vector<unsigned char>>> chunks;
  unsigned bits;
  uint16_t channels;
  uint32_t rate;
  bool streamed;
};

// A file whose format chunk follows other chunks, as recorders write them, is heard at its own
// rate, from memory and streamed: it was refused, the format values being taken from the chunk
// before it.
TEST_F(OvSoundOutputTest, AFileWhoseFormatFollowsOtherChunksIsHeardAtItsFrequency)
{
  const std::vector<unsigned char> junk(28, 0);
  const std::vector<unsigned char> info = {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 5, 0, 0, 0, 't', 'o', 'o', 'l', 0};
  const OvLeadingChunkCase cases[] = {
      {"16-bit stereo at 22050 Hz after a JUNK chunk", {{"JUNK", junk}}, 16, 2, 22050, false},
      {"8-bit mono at 11025 Hz after a LIST chunk of an odd size", {{"LIST", info}}, 8, 1, 11025, false},
      {"16-bit mono at 32000 Hz after both", {{"JUNK", junk}, {"LIST", info}}, 16, 1, 32000, false},
      {"24-bit stereo at 48000 Hz after a JUNK chunk, streamed", {{"JUNK", junk}}, 24, 2, 48000, true},
  };
  for (const OvLeadingChunkCase& row : cases) {
    SCOPED_TRACE(row.name);
    OvWAVLayout layout;
    layout.bitsPerSample = uint16_t(row.bits);
    layout.channels = row.channels;
    layout.sampleRate = row.rate;
    layout.leadingChunks = row.chunks;
    // Streamed: past the first half that the codec keeps in memory and the next one.
    const double half = 262144.0 / (double(row.rate) * row.channels * row.bits / 8);
    expectHeardAt440(layout, row.streamed ? 2.3 * half : 0.5, row.streamed, "leading-chunks.wav");
  }
}

// A layout without an output format plays nothing, says so and stays stopped.
TEST_F(OvSoundOutputTest, ALayoutTheOutputCannotPlayIsReported)
{
  const OvLayoutCase cases[] = {
      {"three channels", 16, 3, false},
      {"12-bit samples", 12, 1, false},
      {"no channel", 16, 0, false},
  };
  for (const OvLayoutCase& row : cases) {
    SCOPED_TRACE(row.name);
    OvWAVLayout layout;
    layout.bitsPerSample = uint16_t(row.bits);
    layout.channels = row.channels;
    const std::string path = getSoundTestFolder() + "/unplayable.wav";
    writeFile(path, makeWAV(layout, makeSine(440.0, 44100, 1, 0.1)));
    OvSampledSound* sound = loadSound(path);
    ASSERT_NE(sound, nullptr);
    mReports.take();
    sound->play();
    EXPECT_EQ(sound->getStatus(), OvMedia::eStopped);
    EXPECT_FALSE(sound->hasBeenPlayed());
    EXPECT_EQ(mReports.take(),
              std::vector<std::string>{"OvSoundDevice::play() : Samples of " + std::to_string(row.bits) + " bits in " +
                                       std::to_string(row.channels) + " channels cannot be played."});
    sound->destroy();
  }
}

} // namespace OvSoundOutputTestCases
