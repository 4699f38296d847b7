/*
 * Checks the state kept by sounds, their streaming cursor, the sources that start them, the device
 * and the codec by reading values, flags and reports back, without listening to any output. Small
 * subclasses publish setStatus() and setSound(), so that a test can put a sound into a playing or
 * recording state by hand and then call update() or run the worker. A fixture collects the
 * reports, and most refusals are judged by the exact report left together with the value kept. The
 * worker tests use slots that outlive a single test, so each slot has to be closed, joined and
 * emptied before its sound goes away. The end compares type registration with a table and repeats
 * the sound start.
 */
#include "OvSceneGraphTestSupport.h"
#include "OvSoundTestSupport.h"

#include "SceneGraphPackage/Ov3DSoundListener.h"
#include "SceneGraphPackage/OvAudioClipSourceSound.h"
#include "SceneGraphPackage/OvDtDSound.h"
#include "SceneGraphPackage/OvSampledSound.h"
#include "SceneGraphPackage/OvSoundDevice.h"
#include "SceneGraphPackage/OvSourceSound.h"
#include "SceneGraphPackage/OvWAVCodec.h"
#include "SceneTypesPackage/OvSceneLibrary.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSignal.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "SystemPackage/OvMIMEManager.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace OvSoundTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::Testing::OvReportCollector;

// A sampled sound whose status a test may set as a back end would.
class OvStatusSampledSound : public OvSampledSound
{
public:
  using OvMedia::setStatus;
};

// Inherits the constructor that takes the size of one stream half. With the status set by hand,
// update() can be called in each status without play() and without a file behind the cursor.
class OvStatusDtDSound : public OvDtDSound
{
public:
  using OvDtDSound::OvDtDSound;
  using OvMedia::setStatus;
};

// A source sound the tests can give a sound to.
class OvTestSourceSound : public OvSourceSound
{
public:
  using OvSourceSound::setSound;
};

// Counts the plays and stops it receives.
class OvCountingSound : public OvSampledSound
{
public:
  // The base class is not called, so the status does not move when this sound is played. It still
  // reads stopped after a play, which lets a test show that a source does not start it a second
  // time merely because of that.
  void play() override { ++mPlays; }
  void stop() override { ++mStops; }
  int mPlays = 0;
  int mStops = 0;
};

// Each test gets a collector of its own. take() hands over the reports gathered so far and empties
// the collector, which is why loops can expect exactly one report on every pass.
class OvSoundTest : public ::testing::Test
{
protected:
  void SetUp() override { mReports.install(16); }
  // Runs even when an ASSERT ends the test body early, so the collector is not left installed for
  // the next test.
  void TearDown() override { mReports.uninstall(); }
  OvReportCollector mReports;
};

struct OvClampCase
{
  const char* name;
  // Chooses the setter under test: true sends the value through setVolume(), false through
  // setPan().
  bool volume;
  int given;
  int kept;
};

// A new sound is stopped at 0 s, never played, not looping, at full volume in the middle, of
// one channel at pitch 1, without listener, and waits to be built.
TEST_F(OvSoundTest, ANewSoundIsStoppedLoudCentredAndWaitsToBeBuilt)
{
  // The enumerators are compared as plain numbers, so inserting or reordering a status shows up
  // here even though code using the names would still compile.
  EXPECT_EQ(int(OvMedia::ePlaying), 0);
  EXPECT_EQ(int(OvMedia::eStopped), 1);
  EXPECT_EQ(int(OvMedia::eRecording), 3);
  OvSampledSound sampled;
  OvDtDSound streamed(262144);
  // The cast gives both list elements the same pointer type; without it the element type of the
  // braced list could not be deduced.
  for (OvSampledSound* sound : {&sampled, static_cast<OvSampledSound*>(&streamed)}) {
    SCOPED_TRACE(sound == &sampled ? "sampled" : "streamed");
    EXPECT_EQ(sound->getStatus(), OvMedia::eStopped);
    EXPECT_EQ(sound->getCurrentPosition(), 0.0f);
    EXPECT_FALSE(sound->hasBeenPlayed());
    EXPECT_FALSE(sound->isLooping());
    EXPECT_EQ(sound->getVolume(), 0);
    EXPECT_EQ(sound->getPan(), 0);
    EXPECT_EQ(sound->getNbChannels(), 1u);
    EXPECT_EQ(sound->getPitch(), 1.0f);
    EXPECT_FALSE(sound->isMuted());
    EXPECT_FALSE(sound->hasHighFocusPolicy());
    EXPECT_TRUE(sound->isChanged());
    EXPECT_EQ(sound->getListener(), nullptr);
    EXPECT_TRUE(sound->getPosition().isNull());
    EXPECT_TRUE(sound->getVelocity().isNull());
    // Holds for the streamed sound too: the 262144 passed to its constructor is the size of a
    // stream half, not of a sample buffer, which stays absent until one is set.
    EXPECT_EQ(sound->getBuffer(), nullptr);
    EXPECT_EQ(sound->getBufferSize(), 0u);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvSoundTest, VolumeAndPanAreClampedToTheDeviceRanges)
{
  // Both ranges are closed and out-of-range values move to the nearest end: volume runs from -100
  // to 0, so 5 becomes 0 and -250 becomes -100, while pan runs from -100 to 100, so 150 becomes
  // 100.
  const OvClampCase cases[] = {
      {"volume above the loudest", true, 5, 0}, {"volume below the quietest", true, -250, -100},
      {"volume inside", true, -30, -30},        {"pan past the right", false, 150, 100},
      {"pan past the left", false, -101, -100}, {"pan inside", false, 20, 20},
  };
  for (const OvClampCase& row : cases) {
    SCOPED_TRACE(row.name);
    OvSampledSound sound;
    if (row.volume) {
      sound.setVolume(row.given);
      EXPECT_EQ(sound.getVolume(), row.kept);
    } else {
      sound.setPan(row.given);
      EXPECT_EQ(sound.getPan(), row.kept);
    }
  }
}

TEST_F(OvSoundTest, MuteKeepsTheVolumeAndRestoresIt)
{
  OvSampledSound sound;
  sound.setVolume(-30);
  // Muting saves the present volume, -30, and puts the quietest one, -100, in its place. The saved
  // value is what a later mute(false) brings back.
  sound.mute(true);
  EXPECT_EQ(sound.getVolume(), -100);
  EXPECT_TRUE(sound.isMuted());
  // A volume set while muted does not replace the saved one: after the unmute the sound is back at
  // -30, not at -50.
  sound.setVolume(-50);
  // A second mute in a row keeps the first saved volume.
  sound.mute(true);
  sound.mute(false);
  EXPECT_EQ(sound.getVolume(), -30);
  EXPECT_FALSE(sound.isMuted());
}

struct OvPitchCase
{
  const char* name;
  float given;
  float kept;
};

TEST_F(OvSoundTest, PitchIsCutToTheHighestRateAndToZero)
{
  // The ceiling is the pitch at which the playing rate reaches 100000 Hz. At 44100 Hz a pitch of 3
  // would need 132300 Hz and is cut to about 2.268, while a pitch of 2 needs 88200 Hz and is kept.
  const OvPitchCase cases[] = {
      {"past the highest rate", 3.0f, 100000.0f / 44100.0f},
      {"inside", 2.0f, 2.0f},
      {"zero", 0.0f, 0.0f},
      {"negative", -1.0f, 0.0f},
  };
  for (const OvPitchCase& row : cases) {
    SCOPED_TRACE(row.name);
    OvSampledSound sound;
    // Comes before the pitch, because the ceiling is worked out from the sample rate.
    sound.setSampleRate(44100);
    sound.setPitch(row.given);
    EXPECT_FLOAT_EQ(sound.getPitch(), row.kept);
  }
}

// NaN was kept as the pitch and made the length NaN; an endless pitch is no rate either. Such a
// pitch is reported and leaves the one set before, whatever the rate.
TEST_F(OvSoundTest, APitchThatIsNoFiniteNumberIsReportedAndChangesNothing)
{
  // NaN compares false with every bound, so a clamp built on comparisons can let it through;
  // infinities would be clamped like large numbers. Both signs of each are tried because the
  // refusal has to come before any clamping.
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  // At a rate of 0 the ceiling of 100000 / rate is no finite number, so this row shows that the
  // refusal does not lean on it.
  const unsigned rates[] = {44100, 0};
  std::vector<unsigned char> second(176400);
  for (const unsigned rate : rates) {
    for (const float value : values) {
      SCOPED_TRACE(std::to_string(value) + " at " + std::to_string(rate) + " Hz");
      OvSampledSound sound;
      sound.setSampleSize(16);
      sound.setSampleRate(rate);
      sound.setNbChannels(2);
      sound.setBuffer(second.data(), unsigned(second.size()));
      sound.setPitch(1.5f);
      const float length = sound.getLength();
      sound.setPitch(value);
      EXPECT_EQ(sound.getPitch(), 1.5f);
      // NaN is not equal to itself, so this comparison also fails if the length has become NaN,
      // not only if it has changed.
      EXPECT_EQ(sound.getLength(), length);
      // The whole list is compared: one refused call leaves one report, and the valid pitch set
      // before it leaves none.
      EXPECT_EQ(mReports.take(),
                std::vector<std::string>{"OvSampledSound::setPitch() : pitch must be a finite number."});
      // Through a source sound, which hands its pitch on.
      OvFoundation::OvRCPointer<OvTestSourceSound> source(new OvTestSourceSound);
      OvSampledSound* owned = new OvSampledSound;
      source->setSound(owned);
      source->setPitch(0.5f);
      // The source refuses the value itself and does not pass it on. Had it reached the sound, a
      // second report from OvSampledSound::setPitch() would stand beside the one expected below.
      source->setPitch(value);
      EXPECT_EQ(source->getPitch(), 0.5f);
      EXPECT_EQ(owned->getPitch(), 0.5f);
      EXPECT_EQ(mReports.take(),
                std::vector<std::string>{"OvSourceSound::setPitch() : pitch must be a finite number."});
    }
  }
}

TEST_F(OvSoundTest, LengthFollowsBytesPerSecondAndPitchAndIsZeroOnAFreshSound)
{
  OvSampledSound fresh;
  EXPECT_EQ(fresh.getLength(), 0.0f);
  EXPECT_FALSE(std::isnan(fresh.getLength()));

  // One second of 16-bit stereo at 44100 Hz: 44100 frames * 2 channels * 2 bytes = 176400 bytes.
  // The length is that size over the bytes per second and over the pitch, hence 1 s at pitch 1 and
  // 0.5 s at pitch 2.
  std::vector<unsigned char> second(176400);
  OvSampledSound sound;
  sound.setSampleSize(16);
  sound.setSampleRate(44100);
  sound.setNbChannels(2);
  sound.setBuffer(second.data(), unsigned(second.size()));
  EXPECT_FLOAT_EQ(sound.getLength(), 1.0f);
  sound.setPitch(2.0f);
  EXPECT_FLOAT_EQ(sound.getLength(), 0.5f);
  // Pitch 0 would divide by zero.
  sound.setPitch(0.0f);
  EXPECT_EQ(sound.getLength(), 0.0f);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvSoundTest, ARateAboveTheMaximumIsReportedAndKept)
{
  OvSampledSound sound;
  // Unlike volume, pan and pitch, a rate beyond the limit of 100000 Hz is not cut: the report is
  // only a warning and 192000 is what the sound goes on with.
  sound.setSampleRate(192000);
  EXPECT_EQ(sound.getSampleRate(), 192000u);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvSampledSound::setSampleRate() : sample rate is too high."});
  EXPECT_TRUE(sound.isChanged());
}

TEST_F(OvSoundTest, ANegativePositionIsRefusedWithAWarning)
{
  OvSampledSound sound;
  EXPECT_TRUE(sound.setCurrentPosition(2.5f));
  // The refused call answers true as well, so a caller cannot tell from the result; only the
  // report and the unchanged position of 2.5 show it.
  EXPECT_TRUE(sound.setCurrentPosition(-1.0f));
  EXPECT_EQ(sound.getCurrentPosition(), 2.5f);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvMedia::setCurrentPosition() : Time must be positive."});
}

TEST_F(OvSoundTest, AnOwnedBufferBelongsToTheSoundAndABorrowedOneStaysTheCallers)
{
  // Declared before the sound, so it is destroyed after it. The sound must leave this memory alone
  // when it goes, or the vector would free it a second time.
  std::vector<unsigned char> borrowed(8, 1);
  OvSampledSound sound;
  sound.setOwnedBuffer(std::unique_ptr<unsigned char[]>(new unsigned char[16]()), 16);
  EXPECT_EQ(sound.getBufferSize(), 16u);
  // Replacing the owned buffer frees it (the leak checker sees it otherwise).
  sound.setBuffer(borrowed.data(), 8);
  EXPECT_EQ(sound.getBuffer(), borrowed.data());
}

TEST_F(OvSoundTest, AFreshStreamedSoundHasItsFirstHalfInMemory)
{
  OvDtDSound sound(262144);
  const OvDtD& cursor = sound.getDtDManager();
  // The first half, bytes 0 to 262143, counts as already in memory, so reading from the file
  // begins at 262144 and the end position lies two halves in, at 524288. The pending seek takes
  // the first read there.
  EXPECT_EQ(cursor.getFilePosition(), 262144u);
  EXPECT_TRUE(cursor.isSeekPending());
  EXPECT_TRUE(cursor.isFirstBufferLoaded());
  EXPECT_FALSE(cursor.isSecondBufferLoaded());
  EXPECT_FALSE(cursor.isFirstBufferRecorded());
  EXPECT_FALSE(cursor.isSecondBufferRecorded());
  EXPECT_EQ(cursor.getEndPosition(), 524288u);
  EXPECT_EQ(cursor.getFileSize(), 0u);
  EXPECT_EQ(sound.getLength(), 0.0f);
  EXPECT_EQ(sound.getSlotIndex(), -1);
  EXPECT_GE(OvDtDSound::msDtDThreads.capacity(), 8u);
  // A streamed sound reports the type of a sampled sound, so its object type cannot tell the two
  // apart; a dynamic_cast to OvDtDSound can.
  EXPECT_EQ(&sound.getObjectType(), &OvSampledSound::getType());
}

TEST_F(OvSoundTest, TheCursorReadsNoFurtherThanTheFileSize)
{
  // An offset of 100 bytes followed by 1200 bytes of data. Cursor positions count from the offset,
  // so position 900 is byte 1000 of the file.
  std::vector<unsigned char> bytes(1300);
  // Multiplying by 7, which shares no factor with 256, makes neighbouring bytes differ, so a read
  // that starts one byte off is noticed.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<unsigned char>(i * 7);
  const std::string path = getSoundTestFolder() + "/cursor.raw";
  writeFile(path, bytes);

  OvDtD cursor;
  cursor.setURL(OvFoundation::OvURL(path), 100);
  cursor.setFileSize(1200);
  cursor.setFilePosition(900);
  std::vector<unsigned char> read(1000);
  // Goes in as the number of bytes wanted and comes back as the number read: with the cursor at
  // 900 of 1200, a request for 1000 yields 300. It has to be set again before each call.
  uint32_t size = 1000;
  cursor.read(read.data(), size);
  EXPECT_EQ(size, 300u);
  EXPECT_EQ(cursor.getFilePosition(), 1200u);
  EXPECT_EQ(read[0], bytes[1000]);
  EXPECT_EQ(read[299], bytes[1299]);
  // At the end of the data a read is no error: it yields 0 bytes and leaves the position where it
  // was.
  size = 1000;
  cursor.read(read.data(), size);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(cursor.getFilePosition(), 1200u);
}

struct OvCursorWriteCase
{
  const char* name;
  uint32_t position;
  // Tells how the cursor came to the position: true right after setFilePosition(), with the seek
  // still to be done, false when a read has just ended there.
  bool seekPending;
};

// The cursor's file is opened for reading: a write at or past the file size after a new
// position writes nothing, and one inside the data is refused by the file. Either way the size
// becomes 0, the position stays and the file keeps its bytes, and reads go on from the position.
TEST_F(OvSoundTest, TheCursorWritesNothingPastTheFileSizeOrIntoAFileOpenForReading)
{
  // An offset of 100 bytes and 500 bytes of data, so position 550 lies beyond the real end of the
  // file as well as beyond the size given to the cursor.
  std::vector<unsigned char> bytes(600);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<unsigned char>(i * 11 + 3);
  const std::string path = getSoundTestFolder() + "/cursor-write.raw";
  const OvCursorWriteCase cases[] = {
      {"at the file size", 500, true},
      {"past the file size", 550, true},
      {"inside the data after a new position", 200, true},
      {"inside the data after a read", 200, false},
  };
  for (const OvCursorWriteCase& row : cases) {
    SCOPED_TRACE(row.name);
    writeFile(path, bytes);
    {
      // The cursor lives in an inner block so that it is gone before the file is compared, and
      // before the next row writes the file anew.
      OvDtD cursor;
      cursor.setURL(OvFoundation::OvURL(path), 100);
      cursor.setFileSize(500);
      if (row.seekPending) {
        cursor.setFilePosition(row.position);
      } else {
        // Reading 10 bytes from 190 brings the cursor to 200 with the seek already done, so the
        // write meets a file that was just read from.
        cursor.setFilePosition(row.position - 10);
        uint32_t skipped = 10;
        unsigned char skip[10];
        cursor.read(skip, skipped);
        ASSERT_EQ(skipped, 10u);
      }
      const std::vector<unsigned char> zeros(64, 0);
      uint32_t size = 64;
      cursor.write(zeros.data(), size);
      EXPECT_EQ(size, 0u);
      EXPECT_EQ(cursor.getFilePosition(), row.position);
      if (row.position < 500) {
        unsigned char next[4] = {0, 0, 0, 0};
        uint32_t read = 4;
        // Setting the position already held asks for no seek. Going to 201 and back to 200 does
        // ask for one, so the read after the refused write starts afresh at byte 100 + 200 = 300
        // of the file.
        cursor.setFilePosition(row.position + 1);
        cursor.setFilePosition(row.position);
        cursor.read(next, read);
        ASSERT_EQ(read, 4u);
        EXPECT_EQ(next[0], bytes[100 + row.position]);
        EXPECT_EQ(next[3], bytes[100 + row.position + 3]);
      }
    }
    EXPECT_EQ(readFile(path), bytes);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A new position makes the next read seek; the position already held does not.
TEST_F(OvSoundTest, AStreamedSoundOfNoStreamBufferHasNoSeekPending)
{
  // With halves of 0 bytes the streaming start is position 0, which the cursor already holds, so
  // no seek is asked for and the end position is 0 as well.
  OvDtDSound sound(0);
  const OvDtD& cursor = sound.getDtDManager();
  EXPECT_EQ(cursor.getFilePosition(), 0u);
  EXPECT_FALSE(cursor.isSeekPending());
  EXPECT_TRUE(cursor.isFirstBufferLoaded());
  EXPECT_EQ(cursor.getEndPosition(), 0u);
  EXPECT_EQ(cursor.getStreamBufferSize(), 0u);
}

// A streamed sound's position is the back end's: it reads 0, and setting one answers true and
// keeps nothing, a negative one without a report.
TEST_F(OvSoundTest, AStreamedSoundsPositionReadsZero)
{
  OvDtDSound sound(262144);
  // The values cover zero, an ordinary time, one far past the end and a negative one. OvMedia
  // reports a negative time, but here the collector must stay empty.
  for (float time : {0.0f, 1.5f, 1.0e9f, -2.0f}) {
    SCOPED_TRACE(time);
    EXPECT_TRUE(sound.setCurrentPosition(time));
    EXPECT_EQ(sound.getCurrentPosition(), 0.0f);
  }
  EXPECT_TRUE(mReports.take().empty());
}

struct OvRecordedCase
{
  const char* name;
  bool first;
  bool second;
  bool firstAfter;
  bool secondAfter;
};

// While recording, the recorded flags move on whatever half is named.
TEST_F(OvSoundTest, RecordedFlagsMoveOnFromEachState)
{
  // Outside the last row just one flag is set afterwards: the second, unless only the second was
  // set before, in which case it is the first. With both set, nothing changes.
  const OvRecordedCase cases[] = {
      {"neither", false, false, false, true},
      {"the first", true, false, false, true},
      {"the second", false, true, true, false},
      {"both", true, true, true, true},
  };
  for (const OvRecordedCase& row : cases) {
    // Both arguments give the same result, because while recording the next state follows from the
    // flags alone; while playing, the argument decides.
    for (unsigned half : {0u, 1u}) {
      SCOPED_TRACE(std::string(row.name) + ", half " + std::to_string(half));
      OvStatusDtDSound sound(262144);
      OvDtD& cursor = sound.editDtDManager();
      cursor.setFirstBufferRecorded(row.first);
      cursor.setSecondBufferRecorded(row.second);
      sound.setStatus(OvMedia::eRecording);
      sound.update(half);
      EXPECT_EQ(cursor.isFirstBufferRecorded(), row.firstAfter);
      EXPECT_EQ(cursor.isSecondBufferRecorded(), row.secondAfter);
      // The loaded flags are the playing side's.
      EXPECT_TRUE(cursor.isFirstBufferLoaded());
      EXPECT_FALSE(cursor.isSecondBufferLoaded());
    }
  }
}

TEST_F(OvSoundTest, HalvesFlipWhilePlayingAndRecordedFlagsAlternate)
{
  OvStatusDtDSound sound(262144);
  OvDtD& cursor = sound.editDtDManager();
  // A fresh sound has its first half marked loaded; clearing it leaves both flags false, so the
  // next update has something to change.
  cursor.setFirstBufferLoaded(false);
  sound.setStatus(OvMedia::ePlaying);
  // While playing, the half named is not the one that becomes loaded: update(1) marks the first
  // half and clears the second, and update(0) does the reverse.
  sound.update(1);
  EXPECT_TRUE(cursor.isFirstBufferLoaded());
  EXPECT_FALSE(cursor.isSecondBufferLoaded());
  sound.update(0);
  EXPECT_FALSE(cursor.isFirstBufferLoaded());
  EXPECT_TRUE(cursor.isSecondBufferLoaded());
  // A half already loaded stays as it is.
  sound.update(0);
  EXPECT_TRUE(cursor.isSecondBufferLoaded());

  sound.setStatus(OvMedia::eRecording);
  // The same argument twice, yet the flags alternate: from neither to the second half, then to the
  // first.
  sound.update(0);
  EXPECT_FALSE(cursor.isFirstBufferRecorded());
  EXPECT_TRUE(cursor.isSecondBufferRecorded());
  sound.update(0);
  EXPECT_TRUE(cursor.isFirstBufferRecorded());
  EXPECT_FALSE(cursor.isSecondBufferRecorded());

  sound.setStatus(OvMedia::eStopped);
  // Cleared so that a change would show: update(1) would mark this half loaded if the sound were
  // playing, but a stopped sound leaves the flags alone.
  cursor.setFirstBufferLoaded(false);
  sound.update(1);
  EXPECT_FALSE(cursor.isFirstBufferLoaded());
}

struct OvWorkerCase
{
  const char* name;
  // Handed to addDtDThread(): true makes a slot that waits on three events, false one that waits
  // on event 0 alone.
  bool waitsOnThree;
  int event;
  bool firstLoaded;
  bool secondLoaded;
};

// Every signalled event is served, event 0 of a slot that waits on one event included.
TEST_F(OvSoundTest, TheStreamingWorkerServesEverySignalledEvent)
{
  const OvWorkerCase cases[] = {
      {"event 0 of a single-event slot", false, 0, true, false},
      {"event 0 of a three-event slot", true, 0, true, false},
      {"event 1", true, 1, false, true},
      {"event 2", true, 2, true, false},
  };
  for (const OvWorkerCase& row : cases) {
    SCOPED_TRACE(row.name);
    OvStatusDtDSound sound(262144);
    // Sample size, rate and file size keep the sound from counting as played out: 1000000 bytes of
    // 16-bit mono at 44100 Hz last about 11.3 s. A sound of no length is stopped by the worker, as
    // the next test shows.
    sound.setSampleSize(16);
    sound.setSampleRate(44100);
    sound.editDtDManager().setFileSize(1000000);
    // Both flags are now false, so whichever one turns true tells which half the worker served:
    // the first for events 0 and 2, the second for event 1.
    sound.editDtDManager().setFirstBufferLoaded(false);
    sound.setStatus(OvMedia::ePlaying);
    const int index = OvDtDSound::addDtDThread(&sound, row.waitsOnThree);
    OvDtDSound::OvDtdThread* slot = OvDtDSound::getDtDThread(index);
    ASSERT_NE(slot, nullptr);
    // The test starts the worker on the slot itself. The worker's argument is a void pointer, so
    // the slot index travels inside it by way of intptr_t and is no address.
    slot->worker = std::thread(&OvDtDSound::updateDtDSounds, reinterpret_cast<void*>(intptr_t(index)));
    // The worker may not be waiting yet when this runs, so the test counts on the event staying
    // signalled until it is picked up.
    slot->events.set(row.event);
    const OvDtD& cursor = sound.getDtDManager();
    // The worker changes the cursor under the slot's lock: it is read under it while the worker runs.
    const auto served = [&] {
      std::lock_guard<std::recursive_mutex> lock(slot->mutex);
      return cursor.isFirstBufferLoaded() || cursor.isSecondBufferLoaded();
    };
    // Polls for at most 400 * 5 ms = 2 s. If the worker serves nothing, the loop ends and the
    // expectations below fail instead of the test hanging.
    for (int wait = 0; wait < 400 && !served(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The order matters: closing the events lets the worker leave its wait, the join makes sure it
    // no longer uses the sound, and only then is the slot emptied. The sound is a local variable,
    // so a pointer left in the slot would outlive it. After the join the cursor can be read
    // without the lock.
    slot->events.close();
    slot->worker.join();
    slot->sound = nullptr;
    EXPECT_EQ(cursor.isFirstBufferLoaded(), row.firstLoaded);
    EXPECT_EQ(cursor.isSecondBufferLoaded(), row.secondLoaded);
  }
}

TEST_F(OvSoundTest, TheWorkerStopsASoundThatReachedItsLength)
{
  // A sound of no length has played out at once.
  OvStatusDtDSound sound(262144);
  sound.setStatus(OvMedia::ePlaying);
  const int index = OvDtDSound::addDtDThread(&sound, false);
  OvDtDSound::OvDtdThread* slot = OvDtDSound::getDtDThread(index);
  slot->worker = std::thread(&OvDtDSound::updateDtDSounds, reinterpret_cast<void*>(intptr_t(index)));
  slot->events.set(0);
  // Names the base class's getStatus(), passing over any version of a derived class, so it reads
  // the status kept by the media itself, which is what the worker's stop has to change.
  for (int wait = 0; wait < 400 && sound.OvMedia::getStatus() == OvMedia::ePlaying; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  slot->events.close();
  slot->worker.join();
  slot->sound = nullptr;
  EXPECT_EQ(sound.OvMedia::getStatus(), OvMedia::eStopped);
}

TEST_F(OvSoundTest, ASourceSoundPlaysFromItsStartTime)
{
  OvFoundation::OvRCPointer<OvTestSourceSound> source(new OvTestSourceSound);
  // Without a sound nothing happens.
  source->update(5.0);
  OvCountingSound* sound = new OvCountingSound;
  source->setSound(sound);
  // The start time belongs to the range: update(2.0) starts the sound. The earlier update(5.0),
  // made without a sound, has not used up the start.
  source->setStartTime(2.0);
  source->update(2.0);
  EXPECT_EQ(sound->mPlays, 1);
  // Later updates leave a started sound to play out: one that ended is not started again.
  source->update(3.0);
  EXPECT_EQ(sound->mPlays, 1);
  // The largest double below 2.0, so the smallest possible step back before the start time is
  // already enough to stop the sound.
  source->update(std::nextafter(2.0, 0.0));
  EXPECT_EQ(sound->mStops, 1);
  // A NaN time counts as not having reached the start. stop() is called again although the sound
  // was stopped by the update before, so stops are not limited to one for each play.
  source->update(std::nan(""));
  EXPECT_EQ(sound->mStops, 2);
  // Back at the start time after a stop, it starts again.
  source->update(2.5);
  EXPECT_EQ(sound->mPlays, 2);
  source->setPitch(1.5f);
  EXPECT_EQ(sound->getPitch(), 1.5f);
  source->setLoop(true);
  EXPECT_TRUE(sound->isLooping());
}

TEST_F(OvSoundTest, AnAudioClipWithoutSoundReportsAndDropsItsFormerSound)
{
  OvFoundation::OvRCPointer<OvAudioClipSourceSound> clip(new OvAudioClipSourceSound);
  const std::string path = getSoundTestFolder() + "/missing.wav";
  clip->setURL(OvFoundation::OvURL(path));
  EXPECT_FALSE(clip->loadURL());
  EXPECT_EQ(clip->getSound(), nullptr);
  const std::vector<std::string> reports = mReports.take();
  // Ends the test here if nothing was reported, since back() on an empty vector is undefined. Only
  // the last report is compared, which leaves room for reports made while loading, ahead of the
  // clip's own.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), "OvAudioClipSourceSound::loadURL() : Unable to load the audio clip URL <" +
                                clip->getURL().toString() + ">.");
}

// A clip without a URL names no sound: read back from an object file of any encoding it comes
// back without one, with its description and pitch, and reading reports nothing.
TEST_F(OvSoundTest, AnAudioClipWithoutURLReadsBackWithoutSoundAndWithoutReport)
{
  OvFoundation::OvRCPointer<OvAudioClipSourceSound> clip(new OvAudioClipSourceSound);
  clip->setPitch(1.5f);
  clip->setDescription("Glockenspiel, zweite Strophe");
  // Each entry saves the clip and loads it again when called, not when the table is built, so the
  // reports of one encoding can be told from those of another.
  const std::vector<std::pair<const char*, std::function<OvFoundation::OvObject*()>>> encodings = {
      {"K3 text",
       [&]() {
         using S = OvFoundation::OvK3TextStream;
         return OvFoundation::Testing::loadFromMemory<S>(OvFoundation::Testing::saveToMemory<S>(clip.getPointer()));
       }},
      {"K3 binary",
       [&]() {
         using S = OvFoundation::OvK3BinaryStream;
         return OvFoundation::Testing::loadFromMemory<S>(OvFoundation::Testing::saveToMemory<S>(clip.getPointer()));
       }},
      {"K4 text",
       [&]() {
         using S = OvFoundation::OvK4TextStream;
         std::vector<const OvFoundation::OvObject*> alive;
         return OvFoundation::Testing::loadFromMemory<S>(OvFoundation::Testing::saveToMemory<S>(clip.getPointer()),
                                                         alive);
       }},
  };
  for (const auto& encoding : encodings) {
    SCOPED_TRACE(encoding.first);
    // Empties the collector before the round trip, so the empty list expected below covers both
    // the saving and the loading of this encoding.
    mReports.take();
    OvFoundation::OvObject* object = encoding.second();
    auto* read = dynamic_cast<OvAudioClipSourceSound*>(object);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getSound(), nullptr);
    EXPECT_EQ(read->getDescription(), "Glockenspiel, zweite Strophe");
    EXPECT_EQ(read->getPitch(), 1.5f);
    EXPECT_EQ(mReports.take(), std::vector<std::string>());
    // The loaded object is held by a plain pointer, so the test has to destroy it itself.
    object->destroy();
  }
}

struct OvClipLoadCase
{
  const char* name;
  const char* file;
  bool loads;
};

// Each load lets the former sound go first; a sound loaded takes the clip's pitch through its
// own rule (a sampled sound at 44100 Hz keeps at most 100000 / 44100) and its looping, and a
// file that gives no sound leaves the clip without one and says so.
TEST_F(OvSoundTest, AnAudioClipLoadsItsSoundWithItsPitchAndLoopingOrNone)
{
  const std::string folder = getSoundTestFolder();
  writeFile(folder + "/clip.wav", makeWAV(OvWAVLayout(), makeSine(440.0, 44100, 1, 0.1)));
  // Sixty-four letters carry no RIFF header, so the extension leads to the WAV codec but the
  // content gives no sound.
  writeFile(folder + "/words.wav", std::vector<unsigned char>(64, 'w'));
  OvFoundation::OvRCPointer<OvAudioClipSourceSound> clip(new OvAudioClipSourceSound);
  // Pitch and looping are set while the clip has no sound yet, so the clip has to keep them and
  // hand them to each sound it loads.
  clip->setPitch(3.0f);
  clip->setLoop(true);
  // The rows run in order on one clip. A failing row after a loading one shows that the former
  // sound is dropped, and a loading row after a failing one shows that the failure leaves nothing
  // behind.
  const OvClipLoadCase cases[] = {
      {"a WAV file", "clip.wav", true},
      {"a missing file", "absent.wav", false},
      {"the WAV file again", "clip.wav", true},
      {"text named as a WAV file", "words.wav", false},
      {"the WAV file after a refused one", "clip.wav", true},
  };
  for (const OvClipLoadCase& row : cases) {
    SCOPED_TRACE(row.name);
    clip->setURL(OvFoundation::OvURL(folder + "/" + row.file));
    EXPECT_EQ(clip->loadURL(), row.loads);
    const std::vector<std::string> reports = mReports.take();
    if (!row.loads) {
      EXPECT_EQ(clip->getSound(), nullptr);
      ASSERT_FALSE(reports.empty());
      EXPECT_EQ(reports.back(), "OvAudioClipSourceSound::loadURL() : Unable to load the audio clip URL <" +
                                    clip->getURL().toString() + ">.");
      continue;
    }
    EXPECT_EQ(reports, std::vector<std::string>());
    ASSERT_NE(clip->getSound(), nullptr);
    EXPECT_FLOAT_EQ(clip->getSound()->getPitch(), 100000.0f / 44100.0f);
    EXPECT_TRUE(clip->getSound()->isLooping());
    // Only the sound's pitch is cut, to about 2.268; the clip keeps the 3 it was given, so the
    // next load starts from that value again.
    EXPECT_EQ(clip->getPitch(), 3.0f);
  }
}

TEST_F(OvSoundTest, TheListenerTakesNewValuesAndTheDeviceMarksItBuilt)
{
  // The sound is handed only a pointer, so the listener is declared first and outlives it.
  Ov3DSoundListener listener;
  EXPECT_FALSE(listener.isActive());
  EXPECT_FALSE(listener.isBuilt());
  listener.setPosition(OvFoundation::OvVec3<double>(1, 2, 3));
  EXPECT_EQ(listener.getPosition().y, 2.0);
  OvSampledSound sound;
  // No listener: nothing to build.
  sound.buildListener();
  sound.setListener(&listener);
  sound.buildListener();
  EXPECT_TRUE(listener.isBuilt());
}

TEST_F(OvSoundTest, TheDeviceAnswersItsRangesAndGains)
{
  const OvSoundDevice& device = OvSoundDevice::get();
  EXPECT_EQ(device.getMinimumVolume(), -100);
  EXPECT_EQ(device.getMaximumVolume(), 0);
  EXPECT_EQ(device.getLeftPan(), -100);
  EXPECT_EQ(device.getRightPan(), 100);
  EXPECT_EQ(device.getMaximumSampleRate(), 100000u);
  // The volume acts as decibels, with a gain of 10 to the power of volume / 20: 0 gives 1, -20
  // gives 0.1 and -100 gives 0.00001. The quietest volume, which muting also uses, is therefore a
  // very small gain and not zero.
  EXPECT_FLOAT_EQ(OvSoundDevice::getGain(0), 1.0f);
  EXPECT_FLOAT_EQ(OvSoundDevice::getGain(-20), 0.1f);
  EXPECT_FLOAT_EQ(OvSoundDevice::getGain(-100), 1e-5f);
}

TEST_F(OvSoundTest, TheMediaSignalIsReachedByNameAndIndex)
{
  OvSampledSound sound;
  // The argument true counts inherited signals too. They come first in the numbering, so the
  // sound's one further signal has the last index, this count minus 1.
  const unsigned inherited = sound.getNbSignals(true);
  EXPECT_EQ(sound.getNbSignals(false), 1u);
  OvFoundation::OvSignal* byName = sound.editSignal("statusUpdated");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName, &sound.editStatusUpdatedSignal());
  EXPECT_EQ(sound.editSignal(inherited - 1), byName);
  EXPECT_EQ(sound.getSignalName(*byName), "statusUpdated");
}

// ---------------------------------------------------------------------------------------
// Registration

using OvGraphics::Testing::constructor;
using OvGraphics::Testing::method;
using OvGraphics::Testing::OvClassRows;

// Only the rows marked true list a constructor; the others cannot be made by name. A pitch
// property is tabled for OvSourceSound alone, together with the getter and setter it goes through.
// Registering another class, method or property of these sounds means changing its row here.
const std::vector<OvClassRows> gSoundRows = {
    {"OvMedia", "OvObject", 0, false, {}, {}, {}},
    {"OvSound", "OvMedia", 0, false, {}, {}, {}},
    {"OvSampledSound", "OvSound", 0, true, {constructor({}, typeid(OvSampledSound*))}, {}, {}},
    {"OvSourceSound",
     "OvObject",
     0,
     false,
     {method("getPitch", {}, typeid(float)), method("setPitch", {&typeid(float)})},
     {},
     {{"Pitch", "getPitch", "setPitch"}}},
    {"OvAudioClipSourceSound", "OvSourceSound", 0, true, {constructor({}, typeid(OvAudioClipSourceSound*))}, {}, {}},
};

class OvSoundRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvSoundRegistrationTest, RegistersExactlyItsRows)
{
  OvGraphics::Testing::expectRegisteredAsTabled(GetParam());
}

// Makes one test out of each row, named by classRowsName, so a failure points to the class
// concerned.
INSTANTIATE_TEST_SUITE_P(Sounds, OvSoundRegistrationTest, ::testing::ValuesIn(gSoundRows),
                         OvGraphics::Testing::classRowsName);

// The two sounds that can be made by name are made through the entry bearing their name.
TEST(OvSoundConstructorTest, TheNamedEntriesMakeSoundsOfTheirClass)
{
  for (const char* name : {"OvSampledSound", "OvAudioClipSourceSound"}) {
    SCOPED_TRACE(name);
    const OvFoundation::OvType* type = OvFoundation::OvType::getType(name);
    ASSERT_NE(type, nullptr);
    OvFoundation::OvType::OvNamedMethodVector constructors;
    ASSERT_EQ(type->getConstructors(constructors), 1u);
    OvFoundation::OvField made;
    // There is no object to call a constructor on, hence the null pointer; the new object comes
    // back in the field and is the test's to destroy.
    ASSERT_TRUE(constructors[0].second->invoke(nullptr, made, {}));
    OvFoundation::OvObject* object = made.toOvObject();
    ASSERT_NE(object, nullptr);
    // Compares addresses: the object's type must be the very entry found by name, not just one
    // with an equal name.
    EXPECT_EQ(&object->getObjectType(), type);
    object->destroy();
  }
}

// The sound start keeps one device and one codec, however often it runs; the default I/O
// manager finds the codec by extension and by MIME type, once each.
TEST(OvSoundStartTest, ASecondStartMakesNoSecondDeviceOrCodec)
{
  // Both instances must exist before the test starts anything itself. They are remembered here so
  // that a replacement by the repeated starts would show as a different address.
  OvSoundDevice* device = OvSoundDevice::getInstance();
  OvScene::Codecs::OvWAVCodec* codec = OvScene::Codecs::OvWAVCodec::getInstance();
  ASSERT_NE(device, nullptr);
  ASSERT_NE(codec, nullptr);
  // Runs the start of the whole sound part and then those of the device and the codec, so that
  // each of these ways in is shown to leave the existing instances in place.
  OvSceneLibrary::initializeSound();
  OvSoundDevice::initializeClass();
  OvScene::Codecs::OvWAVCodec::initializeClass();
  EXPECT_EQ(OvSoundDevice::getInstance(), device);
  EXPECT_EQ(OvScene::Codecs::OvWAVCodec::getInstance(), codec);
  const OvFoundation::OvMIMEManager& mime = OvFoundation::OvIOManager::get().editMIMEManager();
  struct Case
  {
    const char* name;
    std::function<unsigned(std::vector<OvFoundation::OvCodec*>&)> find;
  };
  const std::vector<Case> cases = {
      {"extension wav",
       [&](std::vector<OvFoundation::OvCodec*>& found) { return mime.getCompliantCodecsForExtension("wav", found); }},
      {"MIME audio/wav",
       [&](std::vector<OvFoundation::OvCodec*>& found) { return mime.getCompliantCodecsForMIME("audio/wav", found); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OvFoundation::OvCodec*> found;
    c.find(found);
    // Counts this codec only, so others answering for the same extension or MIME type do no harm.
    // A second registration of the same codec would give 2.
    EXPECT_EQ(std::count(found.begin(), found.end(), static_cast<OvFoundation::OvCodec*>(codec)), 1);
  }
}

} // namespace OvSoundTestCases
