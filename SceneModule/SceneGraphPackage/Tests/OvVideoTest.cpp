#include "OvSceneGraphTestSupport.h"
#include "OvSoundTestSupport.h"
#include "OvVideoTestSupport.h"

#include "SceneGraphPackage/OvVideo.h"
#include "SceneGraphPackage/OvVideo_ffmpeg.h"

#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ObjectPackage/OvURL.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace OvVideoTestCases {

using namespace OvScene;
using namespace OvScene::Testing;

// A video whose fields a test sets as a back end would; counts the mode changes.
class OvTestVideo : public OvVideo
{
public:
  void play() override {}
  void pause() override {}
  void stop() override {}
  void record() override {}
  float getLength() const override { return 0.0f; }
  void setBufferLength(int64_t) override {}
  int64_t getBufferLength() const override { return 0; }

  void giveTexture(unsigned videoWidth, unsigned videoHeight, unsigned width, unsigned height, bool resizable)
  {
    mWidth = videoWidth;
    mHeight = videoHeight;
    mTexture.reset(OvGraphics::OvTexture::create(*OvGraphics::OvPixelFormat::create("R8G8B8A8"), width, height, false));
    mTexture->setAllowDeviceResize(resizable);
  }

  std::vector<OvTargetMode> mChanges;
  OvTargetMode mModeDuringChange = eTextureTarget;

protected:
  void changeTargetMode(OvTargetMode mode) override
  {
    mChanges.push_back(mode);
    mModeDuringChange = getTargetMode();
  }
};

void releaseState(OvGraphics::OvTextureUnitState* state)
{
  state->addReference();
  state->removeReference();
  state->destroy(true);
}

TEST(OvVideoTest, AVideoWithoutTextureGivesNoUnitState)
{
  OvTestVideo video;
  EXPECT_EQ(video.createTextureUnitState(), nullptr);
  EXPECT_EQ(video.getAudioSamplingRate(), 0u);
  EXPECT_EQ(video.getPlaybackRate(), 1.0);
  EXPECT_EQ(video.getTargetMode(), OvVideo::eTextureTarget);
  EXPECT_EQ(video.getStatus(), OvMedia::eStopped);
}

TEST(OvVideoTest, AResizableTextureIsScaledToThePartTheFrameFills)
{
  OvTestVideo video;
  video.giveTexture(640, 480, 1024, 512, true);
  OvGraphics::OvTextureUnitState* state = video.createTextureUnitState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->getTexture(), video.getTexture());
  EXPECT_EQ(state->getTextureTransformerActivation(), OvFoundation::eEnabled);
  const OvFoundation::OvMat4<float>& matrix = state->getTextureTransformer().getMatrix();
  EXPECT_EQ(matrix(0, 0), 0.625f);
  EXPECT_EQ(matrix(1, 1), 0.9375f);
  EXPECT_EQ(matrix(2, 2), 1.0f);
  releaseState(state);
}

TEST(OvVideoTest, AFixedTextureOnABoardOfAnySizeHasNoTransformer)
{
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  ASSERT_NE(manager, nullptr);
  if (manager->getNbGraphicsBoard() > 0) {
    const auto& capabilities = manager->editGraphicsBoard(0)->getCapabilities();
    if (capabilities.isLimitedNonPowerOfTwoTextureSupported() && !capabilities.isNonPowerOfTwoTextureSupported())
      GTEST_SKIP() << "the board supports rectangle textures only";
  }
  OvTestVideo video;
  video.giveTexture(640, 480, 640, 480, false);
  OvGraphics::OvTextureUnitState* state = video.createTextureUnitState();
  ASSERT_NE(state, nullptr);
  EXPECT_NE(state->getTextureTransformerActivation(), OvFoundation::eEnabled);
  releaseState(state);
}

TEST(OvVideoTest, TheTargetModeTellsTheBackEndOfChangesOnly)
{
  OvTestVideo video;
  video.setTargetMode(OvVideo::eTextureTarget);
  EXPECT_TRUE(video.mChanges.empty());
  video.setTargetMode(OvVideo::eDataBufferTarget);
  ASSERT_EQ(video.mChanges.size(), 1u);
  EXPECT_EQ(video.mChanges[0], OvVideo::eDataBufferTarget);
  // The back end hears of the mode before it is stored.
  EXPECT_EQ(video.mModeDuringChange, OvVideo::eTextureTarget);
  EXPECT_EQ(video.getTargetMode(), OvVideo::eDataBufferTarget);
  video.setPlaybackRate(2.0);
  EXPECT_EQ(video.getPlaybackRate(), 2.0);
  video.setPlaybackRate(std::nan(""));
  EXPECT_TRUE(std::isnan(video.getPlaybackRate()));
}

TEST(OvVideoTest, TheThreeSignalsAreReachedByNameAndIndex)
{
  OvTestVideo video;
  const unsigned all = video.getNbSignals(true);
  EXPECT_EQ(video.getNbSignals(false), 3u);
  const char* const names[3] = {"updated", "dataBufferUpdated", "audioBufferUpdated"};
  OvFoundation::OvSignal* const own[3] = {&video.editUpdatedSignal(), &video.editDataBufferUpdatedSignal(),
                                          &video.editAudioBufferUpdatedSignal()};
  for (unsigned i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(video.editSignal(names[i]), own[i]);
    EXPECT_EQ(video.editSignal(all - 3 + i), own[i]);
    EXPECT_EQ(video.getSignalName(*own[i]), names[i]);
  }
  EXPECT_NE(video.editSignal("statusUpdated"), nullptr);
  EXPECT_EQ(video.editSignal(all), nullptr);
}

// The whole chain of a video: the root's signal, the media's, then the video's own three; the
// names are whole and case-sensitive, and a media object knows none of the video's.
TEST(OvVideoTest, TheSignalChainRunsFromTheRootThroughTheMedia)
{
  OvTestVideo video;
  OvTestVideo other;
  EXPECT_EQ(video.getNbSignals(true), 5u);
  struct Case
  {
    const char* name;
    OvFoundation::OvSignal* signal;
    unsigned index;
    unsigned access;
  };
  const std::vector<Case> chain = {{"modifiedSignal", &video.editModifiedSignal(), 0, 0},
                                   {"statusUpdated", &video.editStatusUpdatedSignal(), 1, 2},
                                   {"updated", &video.editUpdatedSignal(), 2, 2},
                                   {"dataBufferUpdated", &video.editDataBufferUpdatedSignal(), 3, 2},
                                   {"audioBufferUpdated", &video.editAudioBufferUpdatedSignal(), 4, 2}};
  for (const Case& c : chain) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(video.editSignal(c.index), c.signal);
    EXPECT_EQ(video.editSignal(c.name), c.signal);
    EXPECT_EQ(video.getSignalName(*c.signal), c.name);
    EXPECT_EQ(video.getSignalAccess(*c.signal), c.access);
  }
  for (unsigned index : {5u, 6u, 100u})
    EXPECT_EQ(video.editSignal(index), nullptr) << "index " << index;
  for (const char* name : {"Updated", "updated ", "statusupdated", "", "audioBuffer"})
    EXPECT_EQ(video.editSignal(name), nullptr) << "'" << name << "'";
  // Another object's signal is none of this one's.
  EXPECT_EQ(video.getSignalName(other.editUpdatedSignal()), "");
  EXPECT_EQ(video.getSignalAccess(other.editStatusUpdatedSignal()), ~0u);

  OvScene::OvMedia& media = video;
  EXPECT_EQ(media.OvScene::OvMedia::getNbSignals(true), 2u);
  EXPECT_EQ(media.OvScene::OvMedia::editSignal("updated"), nullptr) << "the media class knows its own signal only";
  EXPECT_EQ(media.OvScene::OvMedia::editSignal(2u), nullptr);
}

// Neither the media classes nor the video are made by name.
TEST(OvVideoTest, TheMediaTypesAreKnownButNotMadeByName)
{
  for (const char* name : {"OvMedia", "OvSound", "OvSourceSound", "OvVideo"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(OvFoundation::OvType::getType(name), nullptr);
    EXPECT_EQ(OvFoundation::OvObject::create(name), nullptr);
  }
  EXPECT_TRUE(OvFoundation::OvType::getType("OvVideo")->isA("OvMedia"));
}

TEST(OvVideoTest, TheLoadAttributeKeepsItsValuesThroughCopies)
{
  OvVideoLoadAttribute* attribute = new OvVideoLoadAttribute;
  attribute->addReference();
  EXPECT_EQ(attribute->mValue0, 0u);
  attribute->mValue0 = 7;
  attribute->mValue1 = 9;
  OvFoundation::OvLoadAttribute* clone = attribute->clone();
  clone->addReference();
  OvVideoLoadAttribute* copy = dynamic_cast<OvVideoLoadAttribute*>(clone);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->mValue0, 7u);
  EXPECT_EQ(copy->mValue1, 9u);
  clone->removeReference();
  attribute->removeReference();
}

// ---------------------------------------------------------------------------------------
// The FFmpeg decoder

struct OvSignalCounter : OvFoundation::OvHasSlots
{
  void updated() { ++mUpdated; }
  void dataBufferUpdated() { ++mDataBufferUpdated; }
  int mUpdated = 0;
  int mDataBufferUpdated = 0;
};

class OvFFmpegVideoTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mReports.install(16);
    mPath = getSoundTestFolder() + "/clip.avi";
    ASSERT_TRUE(encodeClip(mPath, 64, 32, 10, {0xFF0000, 0x0000FF}));
  }
  void TearDown() override { mReports.uninstall(); }

  OvFoundation::Testing::OvReportCollector mReports;
  std::string mPath;
};

// The centre texel of the texture as the device holds it, after binding the unit state.
uint32_t readCentre(OvGraphics::OvGraphicsDevice& device, OvGraphics::OvTextureUnitState& state, unsigned width,
                    unsigned height)
{
  device.setTextureUnitEnabled(0, true);
  device.setTextureUnitState(0, state);
  std::vector<uint8_t> texels(std::size_t(width) * height * 4);
  glActiveTexture(GL_TEXTURE0);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  const std::size_t at = (std::size_t(height / 2) * width + width / 2) * 4;
  return (uint32_t(texels[at]) << 16) | (uint32_t(texels[at + 1]) << 8) | texels[at + 2];
}

TEST_F(OvFFmpegVideoTest, DecodedFramesReachTheTextureOnTheDevice)
{
  OvGraphics::Testing::OvOffScreenDevice device(OvGraphics::Testing::OvPlatform::eEGL,
                                                OvGraphics::Testing::makeFormat(8, 8));
  ASSERT_NE(device.get(), nullptr);
  std::unique_ptr<OvFFmpegVideo, void (*)(OvFFmpegVideo*)> video(OvFFmpegVideo::open(OvFoundation::OvURL(mPath)),
                                                                 [](OvFFmpegVideo* v) { v->destroy(); });
  ASSERT_NE(video, nullptr) << ::testing::PrintToString(mReports.take());
  EXPECT_EQ(video->getWidth(), 64u);
  EXPECT_EQ(video->getHeight(), 32u);
  EXPECT_NEAR(video->getFrameRate(), 10.0, 1e-9);
  // The container counts to the last frame's time or past it.
  EXPECT_GE(video->getLength(), 0.099f);
  EXPECT_LE(video->getLength(), 0.201f);
  OvSignalCounter counter;
  video->editUpdatedSignal().connect(OvFoundation::OvSlot0<OvSignalCounter>(&counter, &OvSignalCounter::updated));
  video->editDataBufferUpdatedSignal().connect(
      OvFoundation::OvSlot0<OvSignalCounter>(&counter, &OvSignalCounter::dataBufferUpdated));

  OvGraphics::OvTextureUnitState* state = video->createTextureUnitState();
  ASSERT_NE(state, nullptr);
  state->addReference();
  struct OvExpectedFrame
  {
    const char* name;
    uint32_t color;
  };
  const OvExpectedFrame frames[] = {{"red", 0xFF0000}, {"blue", 0x0000FF}};
  for (const OvExpectedFrame& frame : frames) {
    SCOPED_TRACE(frame.name);
    ASSERT_TRUE(video->decodeNextFrame());
    EXPECT_EQ(readCentre(*device.get(), *state, 64, 32), frame.color);
    const uint8_t* bytes = video->getDataBuffer()->getData();
    EXPECT_EQ((uint32_t(bytes[0]) << 16) | (uint32_t(bytes[1]) << 8) | bytes[2], frame.color);
    EXPECT_EQ(bytes[3], 255);
    const uint8_t* image = video->getImage()->getData();
    EXPECT_EQ((uint32_t(image[0]) << 16) | (uint32_t(image[1]) << 8) | image[2], frame.color);
  }
  EXPECT_NEAR(video->getCurrentPosition(), 0.1f, 1e-6f);
  EXPECT_FALSE(video->decodeNextFrame());
  EXPECT_EQ(counter.mUpdated, 2);
  EXPECT_EQ(counter.mDataBufferUpdated, 2);

  // Back to the start; the data-buffer target leaves the texture as it was.
  EXPECT_TRUE(video->setCurrentPosition(0.0f));
  video->setTargetMode(OvVideo::eDataBufferTarget);
  ASSERT_TRUE(video->decodeNextFrame());
  EXPECT_EQ(video->getDataBuffer()->getData()[0], 255);
  EXPECT_EQ(readCentre(*device.get(), *state, 64, 32), 0x0000FFu);
  EXPECT_EQ(counter.mUpdated, 2);
  state->removeReference();
  state->destroy(true);
  EXPECT_TRUE(mReports.take().empty());
}

// The colour of the texel at (x, y) of RGBA rows `width` texels long.
uint32_t colorAt(const uint8_t* rgba, unsigned width, unsigned x, unsigned y)
{
  const uint8_t* texel = rgba + (std::size_t(y) * width + x) * 4;
  return (uint32_t(texel[0]) << 16) | (uint32_t(texel[1]) << 8) | texel[2];
}

// Frames are held as engine images are, bottom row first, so that a texture coordinate of 0
// is the bottom of the picture: in the data buffer, the image and the texture on the device.
TEST_F(OvFFmpegVideoTest, FramesAreHeldBottomRowFirstAsEngineImagesAre)
{
  OvGraphics::Testing::OvOffScreenDevice device(OvGraphics::Testing::OvPlatform::eEGL,
                                                OvGraphics::Testing::makeFormat(8, 8));
  ASSERT_NE(device.get(), nullptr);
  const std::string path = getSoundTestFolder() + "/split.nut";
  ASSERT_TRUE(encodeSplitClip(path, 16, 8, 10, {0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}, "nut"));
  std::unique_ptr<OvFFmpegVideo, void (*)(OvFFmpegVideo*)> video(OvFFmpegVideo::open(OvFoundation::OvURL(path)),
                                                                 [](OvFFmpegVideo* v) { v->destroy(); });
  ASSERT_NE(video, nullptr) << ::testing::PrintToString(mReports.take());
  OvGraphics::OvTextureUnitState* state = video->createTextureUnitState();
  ASSERT_NE(state, nullptr);
  state->addReference();
  struct OvSplitFrame
  {
    const char* name;
    uint32_t top;
    uint32_t bottom;
  };
  const OvSplitFrame frames[] = {{"red over blue", 0xFF0000, 0x0000FF}, {"green over yellow", 0x00FF00, 0xFFFF00}};
  for (const OvSplitFrame& frame : frames) {
    SCOPED_TRACE(frame.name);
    ASSERT_TRUE(video->decodeNextFrame());
    struct OvHeld
    {
      const char* where;
      const uint8_t* rgba;
    };
    device.get()->setTextureUnitEnabled(0, true);
    device.get()->setTextureUnitState(0, *state);
    std::vector<uint8_t> texels(16 * 8 * 4);
    glActiveTexture(GL_TEXTURE0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const OvHeld held[] = {
        {"data buffer", video->getDataBuffer()->getData()},
        {"image", video->getImage()->getData()},
        {"texture", texels.data()},
    };
    for (const OvHeld& h : held) {
      SCOPED_TRACE(h.where);
      for (unsigned x : {0u, 15u}) {
        EXPECT_EQ(colorAt(h.rgba, 16, x, 0), frame.bottom);
        EXPECT_EQ(colorAt(h.rgba, 16, x, 3), frame.bottom);
        EXPECT_EQ(colorAt(h.rgba, 16, x, 4), frame.top);
        EXPECT_EQ(colorAt(h.rgba, 16, x, 7), frame.top);
      }
    }
  }
  state->removeReference();
  state->destroy(true);
  EXPECT_TRUE(mReports.take().empty());
}

// A position set on a clip shows the frame due at that time next, and decoding goes on from it.
TEST_F(OvFFmpegVideoTest, APositionShowsTheFrameDueAtThatTime)
{
  const std::vector<uint32_t> colors = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  struct Case
  {
    float time;
    std::size_t frame;
  };
  // Frames at 0, 0.1, 0.2 and 0.3 s; a time between two shows the earlier.
  const Case cases[] = {{0.0f, 0}, {0.1f, 1}, {0.25f, 2}, {0.3f, 3}, {0.05f, 0}, {0.2f, 2}};
  // Containers with an index of their frames and without one.
  for (const char* container : {"nut", "avi", "matroska"}) {
    SCOPED_TRACE(container);
    const std::string path = getSoundTestFolder() + "/four." + container;
    ASSERT_TRUE(encodeClip(path, 8, 4, 10, colors, container));
    std::unique_ptr<OvFFmpegVideo, void (*)(OvFFmpegVideo*)> video(OvFFmpegVideo::open(OvFoundation::OvURL(path)),
                                                                   [](OvFFmpegVideo* v) { v->destroy(); });
    ASSERT_NE(video, nullptr) << ::testing::PrintToString(mReports.take());
    for (const Case& row : cases) {
      SCOPED_TRACE(row.time);
      ASSERT_TRUE(video->setCurrentPosition(row.time));
      ASSERT_TRUE(video->decodeNextFrame());
      EXPECT_EQ(colorAt(video->getDataBuffer()->getData(), 8, 3, 2), colors[row.frame]);
      EXPECT_NEAR(video->getCurrentPosition(), 0.1f * float(row.frame), 1e-5f);
      if (row.frame + 1 < colors.size()) {
        ASSERT_TRUE(video->decodeNextFrame());
        EXPECT_EQ(colorAt(video->getDataBuffer()->getData(), 8, 3, 2), colors[row.frame + 1]);
      }
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// With OV_VIDEO_CORPUS set to a folder, small clips are written there as seeds of the FFmpeg
// video fuzz target: two FFV1 frames in the compact NUT and Matroska containers, one frame
// of an odd size, and an MPEG-2 stream whose frames change size (the fuzzer's inputs stay
// below 4 KB; an AVI header alone is 5 KB).
TEST(OvVideoSeeds, WritesTheSeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_VIDEO_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_VIDEO_CORPUS is not set";
  EXPECT_TRUE(encodeClip(std::string(folder) + "/ffv1-red-blue.nut", 16, 8, 10, {0xFF0000, 0x0000FF}, "nut"));
  EXPECT_TRUE(encodeClip(std::string(folder) + "/ffv1-odd-size.nut", 7, 3, 25, {0x00FF00}, "nut"));
  EXPECT_TRUE(encodeClip(std::string(folder) + "/ffv1-red-blue.mkv", 16, 8, 10, {0xFF0000, 0x0000FF}, "matroska"));
  EXPECT_TRUE(encodeSizeChangingClip(std::string(folder) + "/mpeg2-size-change.m2v"));
}

// Frames of another size than the clip's first are scaled to the clip's size (a converter
// set up for the first size would read past the smaller frames' planes); a header that
// claims a frame larger than any texture is refused before anything is allocated for it.
TEST_F(OvFFmpegVideoTest, FramesOfAnotherSizeAreScaledAndOversizeClipsRefused)
{
  const std::string path = getSoundTestFolder() + "/size-change.m2v";
  ASSERT_TRUE(encodeSizeChangingClip(path));
  std::unique_ptr<OvFFmpegVideo, void (*)(OvFFmpegVideo*)> video(OvFFmpegVideo::open(OvFoundation::OvURL(path)),
                                                                 [](OvFFmpegVideo* v) { v->destroy(); });
  ASSERT_NE(video, nullptr) << ::testing::PrintToString(mReports.take());
  EXPECT_EQ(video->getWidth(), 64u);
  EXPECT_EQ(video->getHeight(), 32u);
  // One letter a frame: 'r' red, 'b' blue over the whole buffer (its centre and corners),
  // '?' anything else. The decoder may hold back a frame at the change of size.
  std::string shown;
  while (video->decodeNextFrame()) {
    const uint8_t* data = video->getDataBuffer()->getData();
    char letter = 0;
    for (const unsigned texel : {0u, 16u * 64u + 32u, 31u * 64u + 63u}) {
      const uint8_t* rgba = data + std::size_t(texel) * 4;
      const char here = rgba[0] > 200 && rgba[2] < 60 ? 'r' : rgba[2] > 200 && rgba[0] < 60 ? 'b' : '?';
      letter = letter == 0 || letter == here ? here : '?';
    }
    shown += letter;
  }
  EXPECT_EQ(shown.find('?'), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(0, 3), "rrr") << shown;
  EXPECT_EQ(shown.substr(shown.size() - 3), "bbb") << shown << ": the small frames fill the whole buffer";
  EXPECT_EQ(shown.find("br"), std::string::npos) << shown;

  const std::string wide = getSoundTestFolder() + "/too-wide.nut";
  ASSERT_TRUE(encodeClip(wide, 16385, 2, 10, {0xFF0000}, "nut"));
  mReports.take();
  EXPECT_EQ(OvFFmpegVideo::open(OvFoundation::OvURL(wide)), nullptr);
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{"OvFFmpegVideo : The frames of '" + wide + "' are too large (16385 x 2)."});
}

TEST_F(OvFFmpegVideoTest, PlayingDecodesOnItsOwnThreadUntilTheEnd)
{
  std::unique_ptr<OvFFmpegVideo, void (*)(OvFFmpegVideo*)> video(OvFFmpegVideo::open(OvFoundation::OvURL(mPath)),
                                                                 [](OvFFmpegVideo* v) { v->destroy(); });
  ASSERT_NE(video, nullptr);
  video->play();
  EXPECT_EQ(video->getStatus(), OvMedia::ePlaying);
  EXPECT_FALSE(video->decodeNextFrame());
  bool shown = false;
  for (int wait = 0; wait < 200 && video->getStatus() == OvMedia::ePlaying; ++wait) {
    shown = video->updateTexture() || shown;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(video->getStatus(), OvMedia::eStopped);
  // The last frame shown is the blue one.
  const uint8_t* image = video->getImage()->getData();
  EXPECT_EQ(image[2], 255);
  EXPECT_EQ(image[0], 0);
}

// Where the signals of a playing clip reach their listeners: the threads they were called on.
struct OvSignalThreads : OvFoundation::OvHasSlots
{
  void dataBufferUpdated()
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mThreads.push_back(std::this_thread::get_id());
  }
  std::mutex mMutex;
  std::vector<std::thread::id> mThreads;
};

// The decoding thread of a playing clip fills the data buffer; its listeners hear of it on the
// thread that brings the frames in, never on the decoding thread, where a listener that the
// owner disconnects or destroys meanwhile would still be called.
TEST_F(OvFFmpegVideoTest, PlayingTellsTheListenersOnTheThreadThatBringsTheFramesIn)
{
  std::unique_ptr<OvFFmpegVideo, void (*)(OvFFmpegVideo*)> video(OvFFmpegVideo::open(OvFoundation::OvURL(mPath)),
                                                                 [](OvFFmpegVideo* v) { v->destroy(); });
  ASSERT_NE(video, nullptr);
  OvSignalThreads listener;
  video->editDataBufferUpdatedSignal().connect(
      OvFoundation::OvSlot0<OvSignalThreads>(&listener, &OvSignalThreads::dataBufferUpdated));
  video->play();
  for (int wait = 0; wait < 200 && video->getStatus() == OvMedia::ePlaying; ++wait) {
    video->updateTexture();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(video->getStatus(), OvMedia::eStopped);
  std::lock_guard<std::mutex> lock(listener.mMutex);
  EXPECT_FALSE(listener.mThreads.empty());
  for (const std::thread::id& thread : listener.mThreads)
    EXPECT_EQ(thread, std::this_thread::get_id());
}

// The decoding thread follows the looping switch as the owner sets it while the clip plays: a
// clip that no longer loops stops at its end.
TEST_F(OvFFmpegVideoTest, AClipWhoseLoopingEndsWhilePlayingStopsAtItsEnd)
{
  std::unique_ptr<OvFFmpegVideo, void (*)(OvFFmpegVideo*)> video(OvFFmpegVideo::open(OvFoundation::OvURL(mPath)),
                                                                 [](OvFFmpegVideo* v) { v->destroy(); });
  ASSERT_NE(video, nullptr);
  video->setLoop(true);
  video->play();
  // Two frames of 0.1 s at the playback rate: looping, it plays on past them.
  for (int wait = 0; wait < 40; ++wait) {
    video->updateTexture();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(video->getStatus(), OvMedia::ePlaying);
  video->setLoop(false);
  for (int wait = 0; wait < 200 && video->getStatus() == OvMedia::ePlaying; ++wait) {
    video->updateTexture();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(video->getStatus(), OvMedia::eStopped);
}

TEST_F(OvFFmpegVideoTest, AFileWithoutVideoIsReported)
{
  const std::string path = getSoundTestFolder() + "/not-a-clip.avi";
  writeFile(path, std::vector<unsigned char>(100, 'x'));
  EXPECT_EQ(OvFFmpegVideo::open(OvFoundation::OvURL(path)), nullptr);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvFFmpegVideo : Cannot open the video file '" + path + "'."});
}

struct OvRefusedClipCase
{
  const char* name;
  const char* file;
  std::function<void(const std::string& path)> make;
  const char* prefix;
};

// Files that hold no clip the library can show are refused with one report naming them.
TEST_F(OvFFmpegVideoTest, FilesWithoutAShowableClipAreRefusedWithAReport)
{
  const OvRefusedClipCase cases[] = {
      {"a missing file", "absent.avi", [](const std::string&) {}, "OvFFmpegVideo : Cannot open the video file '"},
      {"an empty file", "empty.avi", [](const std::string& path) { writeFile(path, {}); },
       "OvFFmpegVideo : Cannot open the video file '"},
      {"sound alone", "sound.wav",
       [](const std::string& path) { writeFile(path, makeWAV(OvWAVLayout(), makeSine(440.0, 44100, 1, 0.2))); },
       "OvFFmpegVideo : No decodable video stream in '"},
      {"a clip whose header alone is left", "header.avi",
       [this](const std::string& path) {
         std::vector<unsigned char> bytes = readFile(mPath);
         bytes.resize(64);
         writeFile(path, bytes);
       },
       "OvFFmpegVideo : Cannot open the video file '"},
  };
  for (const OvRefusedClipCase& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string path = getSoundTestFolder() + "/" + row.file;
    row.make(path);
    OvFFmpegVideo* video = OvFFmpegVideo::open(OvFoundation::OvURL(path));
    EXPECT_EQ(video, nullptr);
    if (video != nullptr)
      video->destroy();
    EXPECT_EQ(mReports.take(), std::vector<std::string>{row.prefix + path + "'."});
  }
}

// A clip cut short on disk shows the frames that are left and then ends, decoding step by
// step or playing, without waiting for the frames its header promised. The cut is where a clip of half as many frames ends, so that the headers
// are whole and about half of the frames are left (the frames are tiny: a fixed share of the
// file could end inside the headers).
TEST_F(OvFFmpegVideoTest, AClipCutShortShowsWhatIsLeftAndEnds)
{
  const std::vector<uint32_t> colors = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                        0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  for (const char* container : {"nut", "avi", "matroska"}) {
    SCOPED_TRACE(container);
    const std::string whole = getSoundTestFolder() + "/whole." + container;
    ASSERT_TRUE(encodeClip(whole, 16, 8, 10, colors, container));
    const std::string half = getSoundTestFolder() + "/half." + container;
    ASSERT_TRUE(encodeClip(half, 16, 8, 10, std::vector<uint32_t>(colors.begin(), colors.begin() + 6), container));
    std::vector<unsigned char> bytes = readFile(whole);
    const std::size_t cut = readFile(half).size();
    ASSERT_LT(cut, bytes.size());
    bytes.resize(cut);
    const std::string path = getSoundTestFolder() + "/cut." + container;
    writeFile(path, bytes);
    std::unique_ptr<OvFFmpegVideo, void (*)(OvFFmpegVideo*)> video(OvFFmpegVideo::open(OvFoundation::OvURL(path)),
                                                                   [](OvFFmpegVideo* v) { v->destroy(); });
    ASSERT_NE(video, nullptr) << ::testing::PrintToString(mReports.take());
    std::vector<uint32_t> shown;
    while (shown.size() <= colors.size() && video->decodeNextFrame())
      shown.push_back(colorAt(video->getDataBuffer()->getData(), 16, 8, 4));
    ASSERT_GT(shown.size(), 1u);
    EXPECT_LT(shown.size(), colors.size());
    // The frames before the cut are whole; the one it runs through may be damaged.
    EXPECT_EQ(std::vector<uint32_t>(shown.begin(), shown.end() - 1),
              std::vector<uint32_t>(colors.begin(), colors.begin() + std::ptrdiff_t(shown.size() - 1)));
    EXPECT_FALSE(video->decodeNextFrame());
    // Played from the start, the decoding thread ends at the cut.
    ASSERT_TRUE(video->setCurrentPosition(0.0f));
    video->play();
    for (int wait = 0; wait < 1000 && video->getStatus() == OvMedia::ePlaying; ++wait) {
      video->updateTexture();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(video->getStatus(), OvMedia::eStopped);
    // What the demuxer says of the cut is its own business.
    mReports.take();
  }
}

// A position past the end of a clip of known length is refused and changes nothing: the next
// frame decoded is still the one due.
TEST_F(OvFFmpegVideoTest, APositionPastTheEndIsRefusedAndChangesNothing)
{
  const std::vector<uint32_t> colors = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  for (const char* container : {"nut", "avi", "matroska"}) {
    SCOPED_TRACE(container);
    const std::string path = getSoundTestFolder() + "/past." + container;
    ASSERT_TRUE(encodeClip(path, 8, 4, 10, colors, container));
    std::unique_ptr<OvFFmpegVideo, void (*)(OvFFmpegVideo*)> video(OvFFmpegVideo::open(OvFoundation::OvURL(path)),
                                                                   [](OvFFmpegVideo* v) { v->destroy(); });
    ASSERT_NE(video, nullptr) << ::testing::PrintToString(mReports.take());
    ASSERT_GT(video->getLength(), 0.0f);
    ASSERT_TRUE(video->decodeNextFrame());
    for (float time : {video->getLength() + 0.5f, 1.0e6f, -0.1f}) {
      SCOPED_TRACE(time);
      EXPECT_FALSE(video->setCurrentPosition(time));
    }
    ASSERT_TRUE(video->decodeNextFrame());
    EXPECT_EQ(colorAt(video->getDataBuffer()->getData(), 8, 3, 2), colors[1]);
    EXPECT_NEAR(video->getCurrentPosition(), 0.1f, 1e-5f);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// ---------------------------------------------------------------------------------------
// Registration

const std::vector<OvGraphics::Testing::OvClassRows> gVideoRows = {
    {"OvVideo", "OvMedia", 0, false, {}, {}, {}},
};

class OvVideoRegistrationTest : public ::testing::TestWithParam<OvGraphics::Testing::OvClassRows>
{
};

TEST_P(OvVideoRegistrationTest, RegistersExactlyItsRows)
{
  OvGraphics::Testing::expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Video, OvVideoRegistrationTest, ::testing::ValuesIn(gVideoRows),
                         OvGraphics::Testing::classRowsName);

} // namespace OvVideoTestCases
