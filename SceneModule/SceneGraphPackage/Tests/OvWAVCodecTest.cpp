/*
 * Tests the WAV codec by building files byte by byte, loading them and comparing the sound and the
 * reports with what went in. The fixture writes the file, loads it through the IO manager, keeps
 * the loaded objects for destruction and collects the reports. The codec is one shared instance
 * whose options outlive a test, so TearDown puts them back. Table-driven tests run write, load and
 * check for each row, and take the reports within the row so that none leaks into the next.
 * Helpers further down assemble chunks, and zip archives when a reader plugin is configured, for
 * layouts that the plain WAV builder does not give.
 */
#include "OvSceneGraphTestSupport.h"
#include "OvSoundTestSupport.h"

#include "SceneGraphPackage/OvDtDSound.h"
#include "SceneGraphPackage/OvSampledSound.h"
#include "SceneGraphPackage/OvWAVCodec.h"

#include "FieldPackage/OvField.h"
#include "StreamPackage/OvFieldSet.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvPluginManager.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <functional>
#include <string>
#include <vector>

namespace OvWAVCodecTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvScene::Codecs::OvWAVCodec;

// Samples with a fixed pattern: 5, 18, 31 and so on, wrapped to a byte, so index 20 gives 265 -
// 256 = 9. As 13 is odd, the pattern repeats only after 256 bytes, and a buffer that starts a few
// bytes too early or too late does not match.
std::vector<unsigned char> countingBytes(std::size_t size)
{
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<unsigned char>(i * 13 + 5);
  return bytes;
}

// Keeps the objects that each load hands out and destroys them after the test, so a test body may
// leave at a failed assertion without cleaning up.
class OvWAVCodecTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(OvWAVCodec::getInstance(), nullptr);
    mReports.install(16);
  }
  void TearDown() override
  {
    // Puts back the defaults that TheCodecIsNamedAndOffersItsTwoOptions expects; without this,
    // that test would depend on which tests ran before it.
    setOptions(false, 524288);
    for (OvFoundation::OvObject* object : mObjects)
      object->destroy();
    // Comes last, so the collector is still installed while the objects are destroyed.
    mReports.uninstall();
  }

  // Writes to the shared codec instance: the options must be set before the load they are meant
  // for, and they hold for later loads until they are set again.
  static void setOptions(bool streamed, int minimum)
  {
    OvFoundation::OvFieldSet& options = OvWAVCodec::getInstance()->editConfigurationFieldSet();
    options.setValue("UseDtDSound", OvFoundation::OvField(streamed));
    options.setValue("DtDSoundMinSize", OvFoundation::OvField(minimum));
  }

  // Writes the file and loads it through the IO manager; the sound loaded, or null.
  OvSampledSound* load(const std::string& name, const std::vector<unsigned char>& bytes)
  {
    // Kept for the tests, whose expected reports name the file. It is valid for that only after
    // load has run, and the next load replaces it.
    mPath = getSoundTestFolder() + "/" + name;
    writeFile(mPath, bytes);
    return loadPath(mPath);
  }

  // Loads a path that already exists, such as an entry inside an archive. It leaves mPath alone.
  OvSampledSound* loadPath(const std::string& path)
  {
    std::vector<OvFoundation::OvObject*> objects;
    OvFoundation::OvLoadAttribute* attribute = new OvFoundation::OvLoadAttribute;
    // Our own reference holds the attribute through the call and is given back right after it.
    attribute->addReference();
    OvFoundation::OvIOManager::get().loadObjects(OvFoundation::OvURL(path), objects, *attribute);
    attribute->removeReference();
    // Done before the count is judged, so that objects from a load that gave an unexpected number
    // are destroyed as well.
    mObjects.insert(mObjects.end(), objects.begin(), objects.end());
    // Null stands for no object, for more than one, and for a single object that is not a sampled
    // sound.
    return objects.size() == 1 ? OvSampledSound::cast(objects[0]) : nullptr;
  }

  // The codec's report first, then the IO manager's.
  std::string takeCodecReport()
  {
    // Taking empties the collector, so a second call after the same load finds nothing. Read the
    // report once, and use mReports.take() instead where the whole list matters.
    const std::vector<std::string> reports = mReports.take();
    return reports.empty() ? std::string() : reports.front();
  }

  OvFoundation::Testing::OvReportCollector mReports;
  // Objects to destroy in TearDown. A test that destroys them itself must also clear this list, or
  // they would be destroyed twice.
  std::vector<OvFoundation::OvObject*> mObjects;
  std::string mPath;
};

TEST_F(OvWAVCodecTest, ACanonicalFileLoadsItsFormatAndSamples)
{
  // Two channels, 22050 and 8 bits are set explicitly so that each getter below has to return a
  // value from the file.
  OvWAVLayout layout;
  layout.channels = 2;
  layout.sampleRate = 22050;
  layout.bitsPerSample = 8;
  const std::vector<unsigned char> samples = countingBytes(1000);
  OvSampledSound* sound = load("canonical.wav", makeWAV(layout, samples));
  ASSERT_NE(sound, nullptr) << takeCodecReport();
  // Streaming is off by default, so the sound must be the plain class and hold all 1000 bytes in
  // memory.
  EXPECT_EQ(dynamic_cast<OvDtDSound*>(sound), nullptr);
  EXPECT_EQ(sound->getNbChannels(), 2u);
  EXPECT_EQ(sound->getSampleRate(), 22050u);
  EXPECT_EQ(sound->getSampleSize(), 8u);
  ASSERT_EQ(sound->getBufferSize(), 1000u);
  EXPECT_EQ(std::memcmp(sound->getBuffer(), samples.data(), samples.size()), 0);
  // A good file loads silently, with no warning left behind.
  EXPECT_TRUE(mReports.take().empty());
}

struct OvLayoutCase
{
  const char* name;
  // Changes the layout before the bytes are built; null leaves the default layout.
  std::function<void(OvWAVLayout&)> shape;
  // Edits the finished bytes, for damage that a layout cannot express; null leaves them as built.
  std::function<void(std::vector<unsigned char>&)> patch;
};

// The samples start right after the data chunk's size wherever that chunk lies.
TEST_F(OvWAVCodecTest, TheDataChunkIsFoundAfterOtherChunks)
{
  // An 18-byte format chunk moves the data tag from byte 36 to 38 and the samples from 44 to 46,
  // so a reader with fixed offsets would be two bytes off. The last row overwrites bytes 0 to 3
  // and must load all the same: the codec does not insist on the RIFF tag.
  const OvLayoutCase cases[] = {
      {"an 18-byte format chunk", [](OvWAVLayout& l) { l.formatChunkSize = 18; }, nullptr},
      {"a list chunk before the data", [](OvWAVLayout& l) { l.listChunk = true; }, nullptr},
      {"both",
       [](OvWAVLayout& l) {
         l.formatChunkSize = 18;
         l.listChunk = true;
       },
       nullptr},
      {"no RIFF tag", nullptr, [](std::vector<unsigned char>& b) { std::memcpy(b.data(), "XXXX", 4); }},
  };
  const std::vector<unsigned char> samples = countingBytes(300);
  for (const OvLayoutCase& row : cases) {
    SCOPED_TRACE(row.name);
    OvWAVLayout layout;
    // An empty std::function tests as false; calling it would throw std::bad_function_call.
    if (row.shape)
      row.shape(layout);
    std::vector<unsigned char> bytes = makeWAV(layout, samples);
    if (row.patch)
      row.patch(bytes);
    OvSampledSound* sound = load("layout.wav", bytes);
    ASSERT_NE(sound, nullptr) << takeCodecReport();
    ASSERT_EQ(sound->getBufferSize(), 300u);
    EXPECT_EQ(std::memcmp(sound->getBuffer(), samples.data(), samples.size()), 0);
    // No row changes the rate, so the default layout's 44100 must come through each shape.
    EXPECT_EQ(sound->getSampleRate(), 44100u);
  }
}

struct OvRefusalCase
{
  const char* name;
  // The report up to the opening quote; the path and "' file." are added after the load, when
  // mPath is known.
  const char* prefix;
  std::function<std::vector<unsigned char>()> bytes;
};

TEST_F(OvWAVCodecTest, BadFilesAreReportedAndGiveNoSound)
{
  // Each row breaks one thing and leaves the rest readable, so that the report shows which check
  // refused the file. In the plain layout the form type stands at byte 8, the data tag at 36 and
  // its size at 40.
  const OvRefusalCase cases[] = {
      {"fewer than 40 bytes", "OvWAVCodec : Cannot read RIFF header of '",
       [] { return std::vector<unsigned char>(39, 'a'); }},
      {"no WAVE form", "OvWAVCodec : Cannot read tag header of '",
       [] {
         std::vector<unsigned char> b = makeWAV(OvWAVLayout(), countingBytes(10));
         // The form type follows the RIFF tag and the 4-byte size.
         std::memcpy(b.data() + 8, "AVI ", 4);
         return b;
       }},
      {"no data chunk", "OvWAVCodec : Unexpected end of file in '",
       [] {
         std::vector<unsigned char> b = makeWAV(OvWAVLayout(), countingBytes(10));
         // The chunk stays well formed under its new tag, so the search passes over it and reaches
         // the end of the file without finding samples.
         std::memcpy(b.data() + 36, "junk", 4);
         return b;
       }},
      {"IEEE float samples", "OvWAVCodec : The audio data is not in PCM format in '",
       [] {
         OvWAVLayout l;
         // Format tag 3 is IEEE float; PCM is 1. The width of 32 bits fits the tag, which leaves
         // the tag as the reason for the refusal.
         l.format = 3;
         l.bitsPerSample = 32;
         return makeWAV(l, countingBytes(16));
       }},
      {"a data size past the end", "OvWAVCodec : Could not read the data chunk in '",
       [] {
         OvWAVLayout l;
         l.overrideDataSize = true;
         // One byte more than the 100 that follow: the smallest overrun.
         l.dataSize = 101;
         return makeWAV(l, countingBytes(100));
       }},
      {"a data size that is negative as a signed number", "OvWAVCodec : Could not read the data chunk in '",
       [] {
         OvWAVLayout l;
         l.overrideDataSize = true;
         // Read as a signed 32-bit number this is -16, which would pass a plain "not larger than
         // what is left" comparison.
         l.dataSize = 0xFFFFFFF0u;
         return makeWAV(l, countingBytes(100));
       }},
  };
  for (const OvRefusalCase& row : cases) {
    SCOPED_TRACE(row.name);
    // load must run before the next line, since it sets the mPath used there.
    EXPECT_EQ(load("bad.wav", row.bytes()), nullptr);
    EXPECT_EQ(takeCodecReport(), row.prefix + mPath + "' file.");
  }
}

TEST_F(OvWAVCodecTest, AMissingFileIsReported)
{
  // The codec is reached directly: the IO manager refuses a missing file before.
  const std::string path = getSoundTestFolder() + "/absent.wav";
  std::vector<OvFoundation::OvObject*> objects;
  EXPECT_FALSE(OvWAVCodec::getInstance()->directLoad(OvFoundation::OvURL(path), objects,
                                                     OvFoundation::OvCodec::OvLoadAttribute::null()));
  // A refused load must not leave a half-built object in the caller's list.
  EXPECT_TRUE(objects.empty());
  EXPECT_EQ(takeCodecReport(), "OvWAVCodec : Cannot find file '" + path + "' file.");
}

struct OvStreamingCase
{
  const char* name;
  // The option given to the codec; the field streamed below is the outcome expected from it.
  bool useStream;
  int minimum;
  std::size_t dataSize;
  bool streamed;
};

TEST_F(OvWAVCodecTest, LargeDataStreamsWhenTheCodecIsToldSo)
{
  // The minimum is inclusive: 524288 bytes stream, 524287 do not. The last row shows that the
  // option itself is used and not a fixed limit, and that data smaller than the streaming buffer
  // can still stream.
  const OvStreamingCase cases[] = {
      {"at the minimum", true, 524288, 524288, true},
      {"one byte below", true, 524288, 524287, false},
      {"streaming off", false, 524288, 524288, false},
      {"a lower minimum", true, 300000, 300000, true},
  };
  for (const OvStreamingCase& row : cases) {
    SCOPED_TRACE(row.name);
    // Must precede the load, which is where the codec chooses between the two classes.
    setOptions(row.useStream, row.minimum);
    OvWAVLayout layout;
    const std::vector<unsigned char> samples = countingBytes(row.dataSize);
    OvSampledSound* sound = load("large.wav", makeWAV(layout, samples));
    ASSERT_NE(sound, nullptr) << takeCodecReport();
    OvDtDSound* streamed = dynamic_cast<OvDtDSound*>(sound);
    EXPECT_EQ(streamed != nullptr, row.streamed);
    // A sound in memory has no disk cursor to check, so its row ends with the size.
    if (streamed == nullptr) {
      EXPECT_EQ(sound->getBufferSize(), row.dataSize);
      continue;
    }
    // The buffer of a streamed sound has this size whatever the data's: the 300000-byte row gets
    // 524288 as well. Only its first half, 262144 bytes, is compared with the file here.
    EXPECT_EQ(sound->getBufferSize(), 524288u);
    EXPECT_EQ(std::memcmp(sound->getBuffer(), samples.data(), 262144), 0);
    // The length is the whole data's, not what is in memory.
    EXPECT_EQ(streamed->getDtDManager().getFileSize(), row.dataSize);
    // 44100 samples a second of one 2-byte channel make 88200 bytes a second, so 300000 bytes last
    // about 3.4 seconds.
    EXPECT_FLOAT_EQ(streamed->getLength(), float(row.dataSize) / 88200.0f);
    // The cursor reads on from the first half.
    std::vector<unsigned char> next(16);
    // size goes in as the number of bytes wanted and comes back as the number read.
    uint32_t size = 16;
    streamed->editDtDManager().read(next.data(), size);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(std::memcmp(next.data(), samples.data() + 262144, 16), 0);
  }
}

TEST_F(OvWAVCodecTest, AStreamedFileShorterThanTheFirstHalfIsRefused)
{
  // The minimum is lowered so that 2000 bytes qualify for streaming; with the default they would
  // load into memory and nothing would be refused.
  setOptions(true, 1000);
  EXPECT_EQ(load("short.wav", makeWAV(OvWAVLayout(), countingBytes(2000))), nullptr);
  EXPECT_EQ(takeCodecReport(), "OvWAVCodec : Could not read the data chunk in '" + mPath + "' file.");
}

TEST_F(OvWAVCodecTest, AHighRateLoadsWithTheRateReport)
{
  OvWAVLayout layout;
  layout.sampleRate = 192000;
  OvSampledSound* sound = load("fast.wav", makeWAV(layout, countingBytes(40)));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->getSampleRate(), 192000u);
  // The rate is kept although it is reported as too high: the report is a warning and the load
  // succeeds. The whole list is compared, so a second report would fail the test.
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvSampledSound::setSampleRate() : sample rate is too high."});
}

TEST_F(OvWAVCodecTest, SavingIsRefused)
{
  // Lives on the stack and is not put in mObjects, so TearDown does not try to destroy it.
  OvSampledSound sound;
  std::vector<const OvFoundation::OvObject*> objects = {&sound};
  EXPECT_FALSE(OvWAVCodec::getInstance()->save(OvFoundation::OvURL(getSoundTestFolder() + "/saved.wav"), objects,
                                               OvFoundation::OvCodec::OvSaveAttribute::null()));
  const std::vector<std::string> reports = mReports.take();
  // Guards the front() below, which must not be called on an empty vector.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), "OvWAVCodec plugin: Save method is not yet implemented !");
}

TEST_F(OvWAVCodecTest, TheCodecIsNamedAndOffersItsTwoOptions)
{
  const OvWAVCodec& codec = *OvWAVCodec::getInstance();
  EXPECT_EQ(codec.getName(), "Orvelin WAV Codec");
  EXPECT_TRUE(codec.hasLoadCapability());
  EXPECT_FALSE(codec.hasSaveCapability());
  EXPECT_EQ(codec.getVersion(), 1u);
  const OvFoundation::OvFieldSet& options = codec.getConfigurationFieldSet();
  // Fails when an option is added, as a reminder to cover its default here and to restore it in
  // TearDown.
  ASSERT_EQ(options.getNbParameters(), 2u);
  ASSERT_NE(options.getValue("UseDtDSound"), nullptr);
  ASSERT_NE(options.getValue("DtDSoundMinSize"), nullptr);
  // These defaults and the values that TearDown writes must stay equal.
  EXPECT_FALSE(options.getValueAsBoolean("UseDtDSound"));
  EXPECT_EQ(options.getValueAsInt("DtDSoundMinSize"), 524288);
}

// Bytes of a WAV file put together chunk by chunk, for layouts that makeWAV does not write.
std::vector<unsigned char> riffOf(const std::vector<std::pair<std::string, std::vector<unsigned char>>>& chunks)
{
  // The RIFF size at bytes 4 to 7 stays 0. The files built here are expected to load, so the codec
  // must not depend on that field.
  std::vector<unsigned char> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& chunk : chunks) {
    bytes.insert(bytes.end(), chunk.first.begin(), chunk.first.end());
    // The size counts the content without the pad byte, as RIFF asks: three bytes are written as
    // size 3 and take up four.
    const uint32_t size = uint32_t(chunk.second.size());
    // Lowest byte first: 300000 is 0x000493E0 and is written E0 93 04 00.
    for (unsigned i = 0; i < 4; ++i)
      bytes.push_back(static_cast<unsigned char>((size >> (8 * i)) & 0xFF));
    bytes.insert(bytes.end(), chunk.second.begin(), chunk.second.end());
    // Chunks of an odd size are followed by a pad byte.
    if (size % 2 != 0)
      bytes.push_back(0);
  }
  return bytes;
}

// The 16 bytes of a PCM format chunk.
std::vector<unsigned char> pcmFormat(uint16_t channels, uint32_t rate, uint16_t bits)
{
  // Lets makeWAV fill in all the format fields, the derived ones included, and cuts them out, so
  // the chunk has the same values as a plain file.
  const std::vector<unsigned char> canonical = makeWAV(
      [&] {
        OvWAVLayout l;
        l.channels = channels;
        l.sampleRate = rate;
        l.bitsPerSample = bits;
        return l;
      }(),
      {});
  // The end is exclusive: bytes 20 to 35, which follow the format chunk's tag and size.
  return std::vector<unsigned char>(canonical.begin() + 20, canonical.begin() + 36);
}

// The bytes of a literal without its closing zero; zeros inside it are kept.
template <std::size_t N> std::vector<unsigned char> textOf(const char (&text)[N])
{
  // N counts the closing zero, so "odd" has N = 4 and gives 3 bytes.
  return std::vector<unsigned char>(text, text + N - 1);
}

struct OvChunkCase
{
  const char* name;
  // Gets the samples from the test, which compares the loaded buffer with the same vector.
  std::function<std::vector<unsigned char>(const std::vector<unsigned char>& samples)> bytes;
};

// The samples are those of the data chunk itself: the four letters "data" elsewhere in the
// file, a pad byte or a chunk after the samples change nothing.
TEST_F(OvWAVCodecTest, TheSamplesAreThoseOfTheDataChunk)
{
  const OvChunkCase cases[] = {
      {"a comment holding the word data before the samples",
       [](const std::vector<unsigned char>& samples) {
         // The comment ends up at byte 56, so the letters "data" of "metadata" lie at byte 60. A
         // reader that looks for the first such letters would take " her" for the size. The inner
         // size 0x0e counts the 13 letters and their zero.
         return riffOf({{"fmt ", pcmFormat(1, 44100, 16)},
                        {"LIST", textOf("INFOICMT\x0e\0\0\0metadata here\0")},
                        {"data", samples}});
       }},
      {"a chunk of an odd size and its pad byte before the samples",
       [](const std::vector<unsigned char>& samples) {
         // The three bytes lie at 44 to 46 and the pad byte at 47, so the data tag is at 48.
         // Without counting the pad byte, the next chunk would be looked for at 47.
         return riffOf({{"fmt ", pcmFormat(1, 44100, 16)}, {"note", textOf("odd")}, {"data", samples}});
       }},
      {"a chunk whose size leads past the end before the samples",
       [](const std::vector<unsigned char>& samples) {
         std::vector<unsigned char> b = riffOf({{"fmt ", pcmFormat(1, 44100, 16)}});
         // A LIST header whose size, lowest byte first, is 0x7FFFFFF0, with no content behind it.
         // Following that size leaves the file, yet the data chunk right after these eight bytes
         // must still be found.
         const std::vector<unsigned char> lying = {'L', 'I', 'S', 'T', 0xF0, 0xFF, 0xFF, 0x7F};
         b.insert(b.end(), lying.begin(), lying.end());
         const std::vector<unsigned char> data = riffOf({{"data", samples}});
         // Skips the 12 bytes of the second RIFF header, so that the data chunk alone is added.
         b.insert(b.end(), data.begin() + 12, data.end());
         return b;
       }},
      {"a chunk after the samples",
       [](const std::vector<unsigned char>& samples) {
         return riffOf({{"fmt ", pcmFormat(1, 44100, 16)}, {"data", samples}, {"LIST", textOf("INFOtail")}});
       }},
  };
  const std::vector<unsigned char> samples = countingBytes(200);
  for (const OvChunkCase& row : cases) {
    SCOPED_TRACE(row.name);
    OvSampledSound* sound = load("chunks.wav", row.bytes(samples));
    ASSERT_NE(sound, nullptr) << takeCodecReport();
    ASSERT_EQ(sound->getBufferSize(), samples.size());
    EXPECT_EQ(std::memcmp(sound->getBuffer(), samples.data(), samples.size()), 0);
    EXPECT_EQ(sound->getSampleRate(), 44100u);
    EXPECT_EQ(sound->getSampleSize(), 16u);
    // Also empties the collector for the next row.
    EXPECT_TRUE(mReports.take().empty());
  }
}

struct OvDataSizeCase
{
  const char* name;
  std::size_t dataSize;
  // Adds a LIST chunk, whose bytes would show up as extra samples if the size were taken from the
  // end of the file.
  bool chunkAfter;
};

// The sound holds the data chunk's bytes and nothing more: neither the pad byte after an odd
// count nor a chunk that follows.
TEST_F(OvWAVCodecTest, TheSoundHoldsTheDataBytesWithoutPadOrFollowingChunk)
{
  // 33 bytes are followed by a pad byte, which makes 34 in the file, but the sound must report 33.
  // The row without samples must give an empty sound and not a refusal. In the last row the pad
  // byte is the end of the file, so nothing but the chunk's size tells it from a sample.
  const OvDataSizeCase cases[] = {
      {"an odd count and a chunk after", 33, true},
      {"one byte and a chunk after", 1, true},
      {"no byte and a chunk after", 0, true},
      {"an odd count ending the file with its pad byte", 33, false},
  };
  for (const OvDataSizeCase& row : cases) {
    SCOPED_TRACE(row.name);
    const std::vector<unsigned char> samples = countingBytes(row.dataSize);
    // At 8000 samples a second of one byte each, a byte count divided by 8000 is the length in
    // seconds.
    std::vector<std::pair<std::string, std::vector<unsigned char>>> chunks = {{"fmt ", pcmFormat(1, 8000, 8)},
                                                                              {"data", samples}};
    if (row.chunkAfter)
      chunks.emplace_back("LIST", textOf("INFOISFT\x05\0\0\0tool\0"));
    OvSampledSound* sound = load("sizes.wav", riffOf(chunks));
    ASSERT_NE(sound, nullptr) << takeCodecReport();
    ASSERT_EQ(sound->getBufferSize(), row.dataSize);
    // With no samples, data() and the sound's buffer may be null, which memcmp must not be given.
    if (row.dataSize > 0) {
      EXPECT_EQ(std::memcmp(sound->getBuffer(), samples.data(), samples.size()), 0);
    }
    EXPECT_FLOAT_EQ(sound->getLength(), float(row.dataSize) / 8000.0f);
    EXPECT_TRUE(mReports.take().empty());
  }
}

struct OvShortStreamCase
{
  const char* name;
  std::size_t dataSize;
  // Whether the load is expected to succeed.
  bool loads;
};

// A streamed sound holds a whole first half of samples in memory, and that half is played
// as it stands: data shorter than the half is refused also when the file goes on after it,
// since the half would then be made of the bytes of the chunks that follow.
TEST_F(OvWAVCodecTest, StreamedDataShorterThanTheFirstHalfIsRefusedWhateverFollowsIt)
{
  // The limit is 262144, half of the 524288-byte buffer, and it is inclusive.
  const OvShortStreamCase cases[] = {
      {"2000 bytes", 2000, false},
      {"one byte short of the half", 262143, false},
      {"exactly the half", 262144, true},
  };
  // Low enough for each row to stream, 2000 bytes included.
  setOptions(true, 1000);
  for (const OvShortStreamCase& row : cases) {
    SCOPED_TRACE(row.name);
    const std::vector<unsigned char> samples = countingBytes(row.dataSize);
    // The 300000 bytes of 0x7F put the end of the file beyond the half in each row, so a read of
    // 262144 bytes would succeed. The refusal has to come from the data chunk's own size.
    const std::vector<unsigned char> bytes = riffOf(
        {{"fmt ", pcmFormat(1, 44100, 16)}, {"data", samples}, {"LIST", std::vector<unsigned char>(300000, 0x7F)}});
    OvSampledSound* sound = load("short-stream.wav", bytes);
    if (!row.loads) {
      EXPECT_EQ(sound, nullptr);
      EXPECT_EQ(takeCodecReport(), "OvWAVCodec : Could not read the data chunk in '" + mPath + "' file.");
      continue;
    }
    OvDtDSound* streamed = dynamic_cast<OvDtDSound*>(sound);
    ASSERT_NE(streamed, nullptr) << takeCodecReport();
    EXPECT_EQ(std::memcmp(streamed->getBuffer(), samples.data(), 262144), 0);
    // The size is that of the data chunk, without the 300000 bytes after it.
    EXPECT_EQ(streamed->getDtDManager().getFileSize(), 262144u);
    // Nothing is left to stream: the chunk after the samples is not read.
    unsigned char next[16];
    uint32_t size = 16;
    streamed->editDtDManager().read(next, size);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(mReports.take().empty());
  }
}

struct OvFormatPlaceCase
{
  const char* name;
  std::function<std::vector<unsigned char>(const std::vector<unsigned char>& samples)> bytes;
  // These three are the values expected from the sound, written out apart from those in the file's
  // bytes.
  uint16_t channels;
  uint32_t rate;
  uint16_t bits;
};

// The format values are those of the format chunk wherever it lies. A file with a chunk before
// it, as many recorders write, was refused as not PCM (the values were taken at bytes 20 to 35,
// inside that chunk), or loaded with the values of whatever stood there. When the chunks lead to
// no whole format chunk, the values at bytes 20 to 35 are taken as before.
TEST_F(OvWAVCodecTest, TheFormatIsThatOfTheFormatChunkWhereverItLies)
{
  // The early rows move the format values away from bytes 20 to 35. After a 28-byte JUNK chunk the
  // format tag is at 12 + 8 + 28 = 48 and its values start at 56, while bytes 20 to 35 are zeros.
  const OvFormatPlaceCase cases[] = {
      {"a JUNK chunk of zeros before the format",
       [](const std::vector<unsigned char>& samples) {
         return riffOf(
             {{"JUNK", std::vector<unsigned char>(28, 0)}, {"fmt ", pcmFormat(2, 22050, 8)}, {"data", samples}});
       },
       2, 22050, 8},
      {"a LIST chunk of an odd size and its pad byte before the format",
       [](const std::vector<unsigned char>& samples) {
         // The 17 bytes of text take 18 with the pad byte, so the format tag is at byte 38.
         return riffOf(
             {{"LIST", textOf("INFOISFT\x05\0\0\0tool\0")}, {"fmt ", pcmFormat(1, 11025, 16)}, {"data", samples}});
       },
       1, 11025, 16},
      {"a chunk holding other format values at bytes 20 to 35",
       [](const std::vector<unsigned char>& samples) {
         // Bytes 20 to 35 hold a valid PCM format here, so a reader of fixed offsets would load
         // without complaint at 8000 and 8 bits. The values have to be compared to notice it.
         return riffOf({{"fake", pcmFormat(1, 8000, 8)}, {"fmt ", pcmFormat(2, 48000, 16)}, {"data", samples}});
       },
       2, 48000, 16},
      {"two chunks and an 18-byte format chunk",
       [](const std::vector<unsigned char>& samples) {
         std::vector<unsigned char> format = pcmFormat(2, 32000, 16);
         // The two extra bytes are the extension size, here 0, which turns the 16-byte format
         // chunk into the 18-byte form.
         format.insert(format.end(), {0, 0});
         // The chunk of 101 bytes has a pad byte, so this row needs both the steps over several
         // chunks and the padding to be right: the format tag is at 24 + 8 + 102 = 134.
         return riffOf({{"JUNK", std::vector<unsigned char>(4, 0)},
                        {"bext", countingBytes(101)},
                        {"fmt ", format},
                        {"data", samples}});
       },
       2, 32000, 16},
      {"the format chunk after the data chunk",
       [](const std::vector<unsigned char>& samples) {
         // The search for the format must go on past the samples. The 20 zero bytes cover bytes 20
         // to 35, so falling back to the fixed place would give no PCM format.
         return riffOf(
             {{"JUNK", std::vector<unsigned char>(20, 0)}, {"data", samples}, {"fmt ", pcmFormat(2, 16000, 8)}});
       },
       2, 16000, 8},
      // No whole format chunk is reached: the values at bytes 20 to 35 are taken.
      {"a format chunk that says it is shorter than its values",
       [](const std::vector<unsigned char>& samples) {
         std::vector<unsigned char> b = riffOf({{"fmt ", pcmFormat(1, 22050, 16)}, {"data", samples}});
         // Lowers the declared size from 16 to 14, less than the format values need. The next
         // chunk would then be looked for at byte 34, two bytes before the real data tag, and
         // still the samples must be found.
         b[16] = 14;
         return b;
       },
       1, 22050, 16},
      {"a first chunk whose size leads past the end",
       [](const std::vector<unsigned char>& samples) {
         std::vector<unsigned char> b = riffOf({{"fmt ", pcmFormat(2, 8000, 8)}, {"data", samples}});
         // With the two middle bytes left at 0 the size becomes 0x7F0000F0, far past the end,
         // while the values behind it are intact.
         b[16] = 0xF0;
         b[19] = 0x7F;
         return b;
       },
       2, 8000, 8},
  };
  const std::vector<unsigned char> samples = countingBytes(400);
  for (const OvFormatPlaceCase& row : cases) {
    SCOPED_TRACE(row.name);
    OvSampledSound* sound = load("format-place.wav", row.bytes(samples));
    ASSERT_NE(sound, nullptr) << takeCodecReport();
    EXPECT_EQ(sound->getNbChannels(), row.channels);
    EXPECT_EQ(sound->getSampleRate(), row.rate);
    EXPECT_EQ(sound->getSampleSize(), row.bits);
    ASSERT_EQ(sound->getBufferSize(), samples.size());
    EXPECT_EQ(std::memcmp(sound->getBuffer(), samples.data(), samples.size()), 0);
    // Comparing with an empty list, rather than asking whether it is empty, prints the reports
    // when the test fails.
    EXPECT_EQ(mReports.take(), std::vector<std::string>());
  }

  // A format chunk after another chunk is judged as one that comes first.
  const struct
  {
    const char* name;
    // The format tag put in place of PCM's 1.
    uint16_t tag;
  } refused[] = {{"floating-point samples", 3}, {"an extensible format", 0xFFFE}, {"no format tag", 0}};
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    std::vector<unsigned char> format = pcmFormat(1, 44100, 16);
    // The tag is the first field of the format values, lowest byte first: 0xFFFE is written FE FF.
    format[0] = static_cast<unsigned char>(row.tag & 0xFF);
    format[1] = static_cast<unsigned char>(row.tag >> 8);
    // The 28 zeros put the format chunk at byte 48, as in the first row above, so the refusal must
    // be based on the chunk found there.
    const std::vector<unsigned char> bytes =
        riffOf({{"JUNK", std::vector<unsigned char>(28, 0)}, {"fmt ", format}, {"data", samples}});
    EXPECT_EQ(load("format-place.wav", bytes), nullptr);
    EXPECT_EQ(takeCodecReport(), "OvWAVCodec : The audio data is not in PCM format in '" + mPath + "' file.");
  }
}

struct OvLyingCase
{
  const char* name;
  // The option for the load, not an expected outcome: each row is refused.
  bool streamed;
  const char* prefix;
  std::function<std::vector<unsigned char>()> bytes;
};

// Headers that claim more than the file holds are refused before anything is read or
// allocated for them, streamed or not.
TEST_F(OvWAVCodecTest, HeadersThatClaimMoreThanTheFileHoldsAreRefused)
{
  // Builds a file whose data chunk claims one size and holds another.
  const auto withDataSize = [](uint32_t claimed, std::size_t held) {
    OvWAVLayout l;
    l.overrideDataSize = true;
    l.dataSize = claimed;
    return makeWAV(l, countingBytes(held));
  };
  // The samples start at byte 44, and 44 + 0xFFFFFFFF wraps to 43 in 32 bits, which would look
  // like a place inside the file. 0x80000000 is the lowest signed 32-bit number. The row of 600001
  // bytes has enough data for the first half, so it is refused only if the whole claimed size is
  // checked at load time.
  const OvLyingCase cases[] = {
      {"a data size of 0xFFFFFFFF", false, "OvWAVCodec : Could not read the data chunk in '",
       [&] { return withDataSize(0xFFFFFFFFu, 64); }},
      {"a data size of 0xFFFFFFFF, streamed", true, "OvWAVCodec : Could not read the data chunk in '",
       [&] { return withDataSize(0xFFFFFFFFu, 64); }},
      {"a data size of 0x80000000", false, "OvWAVCodec : Could not read the data chunk in '",
       [&] { return withDataSize(0x80000000u, 64); }},
      {"a streamed size one byte past the end", true, "OvWAVCodec : Could not read the data chunk in '",
       [&] { return withDataSize(600001, 600000); }},
      {"the data tag ends the file", false, "OvWAVCodec : Unexpected end of file in '",
       [] {
         std::vector<unsigned char> b = makeWAV(OvWAVLayout(), {});
         // Cuts the file after the data tag at bytes 36 to 39. Forty bytes are enough to get past
         // the header check that refuses 39, so the report is about the end of the file.
         b.resize(40);
         return b;
       }},
      {"half of the data size", false, "OvWAVCodec : Unexpected end of file in '",
       [] {
         std::vector<unsigned char> b = makeWAV(OvWAVLayout(), {});
         // Leaves two of the four size bytes.
         b.resize(42);
         return b;
       }},
      {"a format chunk cut short", false, "OvWAVCodec : Unexpected end of file in '",
       [] {
         std::vector<unsigned char> b = makeWAV(OvWAVLayout(), countingBytes(8));
         // Keeps the format chunk, which ends at byte 36, then a tag and one byte of its size.
         // With the tag changed to "xxxx" there is no data chunk to find either.
         b.resize(41);
         std::memcpy(b.data() + 36, "xxxx", 4);
         return b;
       }},
  };
  for (const OvLyingCase& row : cases) {
    SCOPED_TRACE(row.name);
    // Claimed sizes of 600001 and 0xFFFFFFFF lie above this minimum, so the streamed rows ask for
    // the streaming path.
    setOptions(row.streamed, 1024);
    EXPECT_EQ(load("lying.wav", row.bytes()), nullptr);
    EXPECT_EQ(takeCodecReport(), row.prefix + mPath + "' file.");
  }
}

// A data chunk without samples, and format values that make no sense, still load and give a
// sound whose length is a number.
TEST_F(OvWAVCodecTest, EmptyOrOddFormatsLoadWithAFiniteLength)
{
  struct Case
  {
    const char* name;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    std::size_t dataSize;
    // Differs from channels when the 16-bit value has its top bit set.
    unsigned expectedChannels;
  };
  // Zero channels, a zero rate or zero bits make the bytes per second 0, and dividing by that
  // would give infinity or no number. The channel count 0xFFFF is widened as a signed 16-bit
  // number: it becomes -1, read back as 0xFFFFFFFF.
  const Case cases[] = {
      {"no samples", 1, 44100, 16, 0, 1u},
      {"no channel", 0, 44100, 16, 40, 0u},
      {"a rate of 0", 1, 0, 16, 40, 1u},
      {"samples of 0 bits", 2, 44100, 0, 40, 2u},
      {"a channel count with its top bit set", 0xFFFF, 8000, 8, 40, 0xFFFFFFFFu},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    OvWAVLayout layout;
    layout.channels = row.channels;
    layout.sampleRate = row.rate;
    layout.bitsPerSample = row.bits;
    OvSampledSound* sound = load("odd.wav", makeWAV(layout, countingBytes(row.dataSize)));
    ASSERT_NE(sound, nullptr) << takeCodecReport();
    EXPECT_EQ(sound->getBufferSize(), row.dataSize);
    EXPECT_EQ(sound->getNbChannels(), row.expectedChannels);
    EXPECT_TRUE(std::isfinite(sound->getLength()));
    // The length must not be negative either, which the channel count of -1 could cause.
    EXPECT_GE(sound->getLength(), 0.0f);
    // Odd values may be reported or not; this test does not judge that, and only empties the
    // collector for the next row.
    mReports.take();
  }
}

struct OvChoiceCase
{
  const char* name;
  const char* file;
  // False replaces the content with plain text and keeps the name.
  bool wav;
  // The full list expected, in order. It also tells the outcome: the sound must load exactly when
  // this is empty.
  std::vector<std::string> reports;
};

// The IO manager hands a file to the codec by its extension, whatever its case; the codec then
// judges the content, and a file that is no WAV file is refused with the codec's report and
// then the manager's.
TEST_F(OvWAVCodecTest, FilesReachTheCodecByTheirExtensionAndAreJudgedByTheirContent)
{
  // Taken before the table, whose expected reports contain the full path.
  const std::string folder = getSoundTestFolder();
  // The last two rows hold valid WAV bytes and are still refused, by the manager alone: the codec
  // is not asked, so no report of its own appears. In "sound.wav.bak" only the last extension
  // counts.
  const OvChoiceCase cases[] = {
      {"a capital extension", "LOUD.WAV", true, {}},
      {"a mixed-case extension", "Mixed.Wav", true, {}},
      {"text named as a WAV file",
       "words.wav",
       false,
       {"OvWAVCodec : Cannot read tag header of '" + folder + "/words.wav' file.",
        "OvCodecIOManager::loadObjects() : Unable to load 'file://" + folder + "/words.wav' file."}},
      {"a WAV file under another extension",
       "sound.wav.bak",
       true,
       {"OvCodecIOManager::loadObject() : Cannot find a compliant codec for '" + folder + "/sound.wav.bak' file."}},
      {"a WAV file without extension",
       "sound",
       true,
       {"OvCodecIOManager::loadObject() : Cannot find a compliant codec for '" + folder + "/sound' file."}},
  };
  const std::vector<unsigned char> samples = countingBytes(64);
  for (const OvChoiceCase& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<unsigned char> bytes = makeWAV(OvWAVLayout(), samples);
    // Sixty letters are more than the 40 bytes the header needs, so the refusal comes from the
    // missing tags and not from the length.
    if (!row.wav)
      bytes.assign(60, 'w');
    OvSampledSound* sound = load(row.file, bytes);
    EXPECT_EQ(sound != nullptr, row.reports.empty());
    if (sound != nullptr) {
      ASSERT_EQ(sound->getBufferSize(), samples.size());
      EXPECT_EQ(std::memcmp(sound->getBuffer(), samples.data(), samples.size()), 0);
    }
    EXPECT_EQ(mReports.take(), row.reports);
  }
}

#ifdef OV_ZIP_READER_PLUGIN
// Appends the lowest size bytes of value, lowest first, as zip fields are stored: 0x0800 in two
// bytes is 00 08.
void putZipLittle(std::vector<unsigned char>& bytes, uint32_t value, unsigned size)
{
  for (unsigned i = 0; i < size; ++i)
    bytes.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// The CRC-32 that zip uses, worked out bit by bit without a table. An empty entry gives 0, since
// the start value is inverted at the end.
uint32_t zipCRC(const std::vector<unsigned char>& bytes)
{
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // 0 - (crc & 1) is all ones when the lowest bit is set and 0 otherwise, so the polynomial is
    // applied only when a set bit is shifted out.
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A zip archive of stored (uncompressed) entries with UTF-8 names.
std::vector<unsigned char> storedZip(const std::vector<std::pair<std::string, std::vector<unsigned char>>>& entries)
{
  std::vector<unsigned char> bytes;
  // The central directory is gathered apart and appended after the last entry, because it has to
  // follow all of them.
  std::vector<unsigned char> directory;
  for (const auto& entry : entries) {
    // Taken before the entry is written, as the directory must point to the start of its local
    // header. A first entry with a 15-byte name and 1044 bytes of content puts the next at 30 + 15
    // + 1044 = 1089.
    const uint32_t offset = uint32_t(bytes.size());
    const uint32_t crc = zipCRC(entry.second);
    const uint32_t size = uint32_t(entry.second.size());
    const uint32_t nameSize = uint32_t(entry.first.size());
    // The local header: version 2.0, the flag 0x0800 for UTF-8 names, method 0 for stored, then
    // time and date left at 0.
    putZipLittle(bytes, 0x04034b50u, 4);
    for (uint32_t value : {20u, 0x0800u, 0u, 0u, 0u})
      putZipLittle(bytes, value, 2);
    putZipLittle(bytes, crc, 4);
    // Written twice, as compressed and as plain size; for a stored entry they are equal.
    putZipLittle(bytes, size, 4);
    putZipLittle(bytes, size, 4);
    putZipLittle(bytes, nameSize, 2);
    putZipLittle(bytes, 0, 2);
    bytes.insert(bytes.end(), entry.first.begin(), entry.first.end());
    bytes.insert(bytes.end(), entry.second.begin(), entry.second.end());

    // The directory record repeats the local fields with one more version in front, and ends in
    // the entry's offset.
    putZipLittle(directory, 0x02014b50u, 4);
    for (uint32_t value : {20u, 20u, 0x0800u, 0u, 0u, 0u})
      putZipLittle(directory, value, 2);
    putZipLittle(directory, crc, 4);
    putZipLittle(directory, size, 4);
    putZipLittle(directory, size, 4);
    // The name's length, then no extra field, no comment, disk 0 and no internal attributes.
    for (uint32_t value : {nameSize, 0u, 0u, 0u, 0u})
      putZipLittle(directory, value, 2);
    putZipLittle(directory, 0, 4);
    putZipLittle(directory, offset, 4);
    directory.insert(directory.end(), entry.first.begin(), entry.first.end());
  }
  // Must be read before the directory is appended, since the end record gives its start.
  const uint32_t directoryOffset = uint32_t(bytes.size());
  bytes.insert(bytes.end(), directory.begin(), directory.end());
  putZipLittle(bytes, 0x06054b50u, 4);
  // Two disk numbers, then the entry count for this disk and for the whole archive, equal as there
  // is one disk.
  for (uint32_t value : {0u, 0u, uint32_t(entries.size()), uint32_t(entries.size())})
    putZipLittle(bytes, value, 2);
  putZipLittle(bytes, uint32_t(directory.size()), 4);
  putZipLittle(bytes, directoryOffset, 4);
  putZipLittle(bytes, 0, 2);
  return bytes;
}

// Sounds inside an archive load as files do, in memory and streamed, the cursor of a streamed
// one reading on through the archive's entry.
TEST_F(OvWAVCodecTest, SoundsInsideAnArchiveLoadAsFilesDo)
{
  const OvFoundation::OvURL reader(std::string(OV_ZIP_READER_PLUGIN), OvFoundation::OvURL::eLocalPath);
  // Registers the plugin's own folder, the path up to and including its last slash.
  OvFoundation::OvPluginManager::get().addPath(
      OvFoundation::OvURL(reader.getLocalPath().substr(0, reader.getLocalPath().rfind('/') + 1),
                          OvFoundation::OvURL::eLocalPath),
      "*.so", "");
  // The reader must be loaded before the first path into the archive is opened.
  ASSERT_TRUE(OvFoundation::OvPluginManager::get().load(reader)) << ::testing::PrintToString(mReports.take());
  const std::vector<unsigned char> small = countingBytes(1000);
  const std::vector<unsigned char> large = countingBytes(600000);
  const std::string archive = getSoundTestFolder() + "/sounds.zip";
  OvWAVLayout stereo;
  stereo.channels = 2;
  writeFile(archive, storedZip({{"clips/\xc3\xa9t\xc3\xa9.wav", makeWAV(stereo, small)},
                                {"clips/long.wav", makeWAV(OvWAVLayout(), large)}}));
  // Drops what loading the plugin reported, so the check for silence at the end of each row covers
  // its own load only.
  mReports.take();

  struct Case
  {
    const char* inner;
    bool streamed;
    // Points to the vectors above, which outlive the table, and so avoids copying 600000 bytes.
    const std::vector<unsigned char>* samples;
    unsigned channels;
  };
  // The same long entry is loaded both ways, so the option alone makes the difference. The
  // accented name, written as UTF-8 bytes, checks that names are matched beyond ASCII.
  const Case cases[] = {
      {"clips/\xc3\xa9t\xc3\xa9.wav", false, &small, 2u},
      {"clips/long.wav", false, &large, 1u},
      {"clips/long.wav", true, &large, 1u},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.inner) + (row.streamed ? ", streamed" : ""));
    setOptions(row.streamed, 524288);
    // The archive stands in the path like a folder, with the entry's name after it.
    OvSampledSound* sound = loadPath(archive + "/" + row.inner);
    ASSERT_NE(sound, nullptr) << ::testing::PrintToString(mReports.take());
    EXPECT_EQ(sound->getNbChannels(), row.channels);
    OvDtDSound* streamed = dynamic_cast<OvDtDSound*>(sound);
    ASSERT_EQ(streamed != nullptr, row.streamed);
    if (streamed == nullptr) {
      ASSERT_EQ(sound->getBufferSize(), row.samples->size());
      EXPECT_EQ(std::memcmp(sound->getBuffer(), row.samples->data(), row.samples->size()), 0);
    } else {
      EXPECT_EQ(std::memcmp(sound->getBuffer(), row.samples->data(), 262144), 0);
      EXPECT_EQ(streamed->getDtDManager().getFileSize(), row.samples->size());
      // Asks for 100 bytes more than the 600000 - 262144 = 337856 that are left. The count must
      // come back as 337856, which shows that the cursor stops at the end of the samples and does
      // not run into the archive's directory.
      std::vector<unsigned char> next(row.samples->size() - 262144 + 100);
      uint32_t size = uint32_t(next.size());
      streamed->editDtDManager().read(next.data(), size);
      ASSERT_EQ(size, row.samples->size() - 262144);
      EXPECT_EQ(std::memcmp(next.data(), row.samples->data() + 262144, size), 0);
    }
    EXPECT_TRUE(mReports.take().empty());
  }
  // The sounds go before the plugin is unloaded, since a streamed one still reads through the
  // archive's entry.
  for (OvFoundation::OvObject* object : mObjects)
    object->destroy();
  // Keeps TearDown from destroying the same objects again.
  mObjects.clear();
  EXPECT_TRUE(OvFoundation::OvPluginManager::get().unload(reader));
}
#endif

} // namespace OvWAVCodecTestCases
