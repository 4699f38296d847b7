#include "OvSceneGraphTestSupport.h"
#include "OvSoundTestSupport.h"

#include "SceneGraphPackage/Ov3DSoundListener.h"
#include "SceneGraphPackage/OvAudioClipSourceSound.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvSampledSound.h"
#include "SceneGraphPackage/OvSoundNode.h"
#include "SceneGraphPackage/OvSourceSound.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvSceneView.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace OvSoundNodeTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;

// A source sound that owns a plain sampled sound.
class OvTestSource : public OvSourceSound
{
public:
  static OvTestSource* withSound()
  {
    OvTestSource* source = new OvTestSource;
    source->setSound(new OvSampledSound);
    return source;
  }
};

// Ends the node (and with it the source it holds) at the end of the test.
class OvSoundNodeTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    if (mNode != nullptr)
      mNode->destroy(true);
  }
  OvSoundNode* node()
  {
    if (mNode == nullptr)
      mNode = OvSoundNode::create();
    return mNode;
  }
  OvSound* sound() { return node()->editSource()->editSound(); }
  OvSoundNode* mNode = nullptr;
};

TEST_F(OvSoundNodeTest, ANewNodeIsLoudUnspatialisedAndAtTheOrigin)
{
  EXPECT_EQ(node()->getIntensity(), 1.0f);
  EXPECT_FALSE(node()->isSpatializationEnabled());
  EXPECT_TRUE(node()->getOrientation().isNull());
  EXPECT_TRUE(node()->getPosition().isNull());
  EXPECT_TRUE(node()->getBound().isNull());
  EXPECT_TRUE(node()->getWorldFrame() == OvFoundation::OvMat4<double>::cIdentity);
  EXPECT_TRUE(node()->isUpdatable());
  EXPECT_NE(OvSoundNode::msListener, nullptr);
}

struct OvIntensityCase
{
  const char* name;
  float intensity;
  int volume;
};

TEST_F(OvSoundNodeTest, IntensityBecomesTheSoundsVolume)
{
  const OvIntensityCase cases[] = {
      {"half", 0.5f, -10},
      {"none", 0.0f, -20},
      {"full", 1.0f, 0},
      {"past full", 3.0f, 0},
      {"far below", -10.0f, -100},
      {"huge", 1.0e30f, 0},
      // Truncated towards zero, neither rounded nor floored: -9.8 and -0.8.
      {"just above half", 0.51f, -9},
      {"just below full", 0.96f, 0},
      {"not a number", std::nanf(""), -100},
  };
  node()->setSource(OvTestSource::withSound());
  for (const OvIntensityCase& row : cases) {
    SCOPED_TRACE(row.name);
    sound()->setVolume(-50);
    node()->setIntensity(row.intensity);
    EXPECT_EQ(sound()->getVolume(), row.volume);
  }
}

TEST_F(OvSoundNodeTest, ALaterSourceTakesTheIntensityAndSpatialisation)
{
  node()->setIntensity(0.5f);
  node()->setSpatializationEnabled(true);
  EXPECT_EQ(node()->getIntensity(), 0.5f);
  node()->setSource(OvTestSource::withSound());
  EXPECT_EQ(sound()->getVolume(), -10);
  EXPECT_EQ(sound()->getListener(), OvSoundNode::msListener);
}

TEST_F(OvSoundNodeTest, SpatialisationGivesTheSharedListenerAndAnInfiniteBound)
{
  node()->setSource(OvTestSource::withSound());
  node()->setSpatializationEnabled(true);
  EXPECT_EQ(sound()->getListener(), OvSoundNode::msListener);
  EXPECT_TRUE(node()->getBound().isInfinite());
  node()->setSpatializationEnabled(false);
  EXPECT_EQ(sound()->getListener(), nullptr);
  EXPECT_TRUE(node()->getBound().isNull());
}

struct OvListenerViewCase
{
  const char* name;
  bool sceneView;
  bool scenePass;
  // Where the listener is afterwards: that of the scene view, of the scene pass, or where
  // it was.
  char from;
};

// A spatialised node puts the shared listener at the viewpoint of the view being drawn: the
// scene view's when a scene view draws (the scene pass is then only a reference), else the
// scene pass's. Drawn through a scene view, the listener stayed where it was.
TEST_F(OvSoundNodeTest, TheListenerIsPutAtTheViewpointOfTheViewBeingDrawn)
{
  OvSceneView* sceneView = OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  OvScenePass* scenePass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  ASSERT_NE(sceneView->getViewSafe(), nullptr);
  OvGraphics::OvView* passView = OvGraphics::OvView::create();
  scenePass->setView(passView);
  ASSERT_EQ(scenePass->getViewSafe(), passView);

  // Two placements of the eye: a move with a quarter turn about z, and a move with a half
  // turn about y.
  const OvQuat<double> viewTurn(OvVec3<double>(0, 0, 1), M_PI / 2);
  const OvQuat<double> passTurn(OvVec3<double>(0, 1, 0), M_PI);
  OvFoundation::OvMat4<double> viewMatrix;
  viewMatrix.setTranslationRotation(OvVec3<double>(3, -4, 5), viewTurn);
  OvFoundation::OvMat4<double> passMatrix;
  passMatrix.setTranslationRotation(OvVec3<double>(-7, 8, 9), passTurn);
  sceneView->getViewSafe()->editViewpoint().setMatrix(viewMatrix);
  passView->editViewpoint().setMatrix(passMatrix);

  node()->setSource(OvTestSource::withSound());
  node()->setSpatializationEnabled(true);
  node()->setPosition(OvVec3<double>(1, 2, 3));
  const OvListenerViewCase cases[] = {
      {"a scene view", true, false, 'v'},
      {"a scene pass", false, true, 'p'},
      {"a scene view with a reference pass", true, true, 'v'},
      {"neither", false, false, '-'},
  };
  const OvVec3<double> away(100, 200, 300);
  for (const OvListenerViewCase& row : cases) {
    SCOPED_TRACE(row.name);
    Ov3DSoundListener& listener = *OvSoundNode::msListener;
    listener.setPosition(away);
    listener.setOrientation(OvQuat<double>());
    OvNodeRendererContext context;
    if (row.scenePass)
      context.setScenePass(scenePass);
    if (row.sceneView) {
      // A view clears the passes: the pass is kept as the reference one.
      context.setSceneView(sceneView);
      if (row.scenePass)
        context.setReferenceScenePass(scenePass);
    }
    node()->render(context);
    const OvVec3<double> position = row.from == 'v'   ? OvVec3<double>(3, -4, 5)
                                    : row.from == 'p' ? OvVec3<double>(-7, 8, 9)
                                                      : away;
    const OvQuat<double> orientation = row.from == 'v' ? viewTurn : row.from == 'p' ? passTurn : OvQuat<double>();
    for (unsigned axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(listener.getPosition()[axis], position[axis], 1e-12) << "axis " << axis;
    // A rotation and its opposite quaternion are the same turn.
    const double dot = listener.getOrientation().x * orientation.x + listener.getOrientation().y * orientation.y +
                       listener.getOrientation().z * orientation.z + listener.getOrientation().w * orientation.w;
    EXPECT_NEAR(std::fabs(dot), 1.0, 1e-12);
    // The sound is at the node whatever the view.
    EXPECT_NEAR(sound()->getPosition().z, 3.0, 1e-12);
  }
  scenePass->destroy();
  sceneView->destroy();
}

TEST_F(OvSoundNodeTest, TheWorldFrameComposesTheParentsAndReachesASpatialisedSound)
{
  OvGroupNode* group = OvGroupNode::create();
  group->insertChild(node(), 0);
  node()->setPosition(OvVec3<double>(1, 2, 3));
  EXPECT_EQ(node()->getWorldFrame().getTranslation().z, 3.0);
  node()->setSource(OvTestSource::withSound());
  node()->setSpatializationEnabled(true);
  node()->setPosition(OvVec3<double>(4, 5, 6));
  OvNodeRendererContext context;
  node()->render(context);
  EXPECT_EQ(sound()->getPosition().x, 4.0);
  EXPECT_EQ(sound()->getPosition().z, 6.0);
  group->removeChild(*node(), false);
  group->destroy(true);
}

// Under two transforms (a turn about a centre above, a decorated scale and move below), the
// sound is where the product of the frames puts its position, after each change above it
// too, and a spatialised sound follows at the next render.
TEST_F(OvSoundNodeTest, TheWorldPositionFollowsEveryTransformAbove)
{
  OvDecoratorTypeScope types;
  OvTransformNode* outer = OvTransformNode::create();
  OvTransformNode* inner = OvTransformNode::create();
  ASSERT_TRUE(outer->insertChild(inner, ~0u));
  ASSERT_NE(decorate(inner), nullptr);
  ASSERT_TRUE(inner->insertChild(node(), ~0u));
  node()->setPosition(OvVec3<double>(1, 2, 3));
  node()->setSource(OvTestSource::withSound());
  node()->setSpatializationEnabled(true);
  const OvQuat<double> quarterTurnZ(OvVec3<double>(0, 0, 1), M_PI / 2);
  const struct
  {
    const char* name;
    std::function<void()> change;
    OvVec3<double> expected;
  } cases[] = {
      {"no frame", [] {}, OvVec3<double>(1, 2, 3)},
      // (1, 2, 3) turned a quarter about (1, 0, 0): (1 - 2, 0 + 0, 3).
      {"a quarter turn about a centre above",
       [&] {
         outer->setCenter(OvVec3<double>(1, 0, 0));
         outer->setOrientation(quarterTurnZ);
       },
       OvVec3<double>(-1, 0, 3)},
      // Scaled by 2 and moved by (0, 0, 5) below the turn: (2, 4, 6) + (0, 0, 5) = (2, 4, 11),
      // then turned about (1, 0, 0): (1 - 4, 1, 11).
      {"a scale and a move below it",
       [&] {
         inner->setScale(OvVec3<double>(2, 2, 2));
         inner->setPosition(OvVec3<double>(0, 0, 5));
       },
       OvVec3<double>(-3, 1, 11)},
      {"the outer frame moved in the world", [&] { outer->translateWorld(OvVec3<double>(10, 0, 0)); },
       OvVec3<double>(7, 1, 11)},
      {"its own position changed", [&] { node()->setPosition(OvVec3<double>(0, 0, 0)); }, OvVec3<double>(11, -1, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const OvVec3<double> world = node()->getWorldFrame().getTranslation();
    for (unsigned axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(world[axis], c.expected[axis], 1e-12) << "axis " << axis;
    OvNodeRendererContext context;
    node()->render(context);
    for (unsigned axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(sound()->getPosition()[axis], c.expected[axis], 1e-12) << "axis " << axis;
  }
  inner->removeChild(*node(), false);
  outer->destroy();
}

TEST_F(OvSoundNodeTest, TheDirectionIsTheOrientationsFront)
{
  node()->setDirection(OvVec3<double>(0, 0, -1));
  EXPECT_TRUE(node()->getOrientation().isNull());
  const OvVec3<double> front = node()->getDirection();
  EXPECT_EQ(front.z, -1.0);
  node()->setDirection(OvVec3<double>(1, 0, 0));
  EXPECT_NEAR(node()->getDirection().x, 1.0, 1e-12);
}

TEST_F(OvSoundNodeTest, UpdatesReachTheSourceByTime)
{
  OvTestSource* source = OvTestSource::withSound();
  source->setStartTime(100.0);
  node()->setSource(source);
  node()->update(99.0);
  EXPECT_EQ(sound()->OvMedia::getStatus(), OvMedia::eStopped);
}

template <class Stream> void expectRoundTrip()
{
  OvSoundNode* original = OvSoundNode::create();
  original->setPosition(OvVec3<double>(1.25, -2.5, 1.0 / 3.0));
  original->setOrientation(OvQuat<double>(0.0, 0.6, 0.0, 0.8));
  original->setIntensity(0.25f);
  original->setSpatializationEnabled(true);
  const std::string bytes = OvFoundation::Testing::saveToMemory<Stream>(original);
  original->destroy(true);
  OvSoundNode* read = OvSoundNode::cast(OvFoundation::Testing::loadFromMemory<Stream>(bytes));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getPosition().z, 1.0 / 3.0);
  EXPECT_EQ(read->getOrientation().y, 0.6);
  EXPECT_EQ(read->getIntensity(), 0.25f);
  EXPECT_TRUE(read->isSpatializationEnabled());
  EXPECT_TRUE(read->getBound().isInfinite());
  EXPECT_EQ(read->getWorldFrame().getTranslation().x, 1.25);
  read->destroy(true);
}

TEST_F(OvSoundNodeTest, TheNodeRecordReadsBackInBothEncodings)
{
  expectRoundTrip<OvFoundation::OvK3TextStream>();
  expectRoundTrip<OvFoundation::OvK3BinaryStream>();
}

// A sound node holding an audio clip of the given URL, started at 2.5 s, pitch 1.5, looping.
OvSoundNode* makeClipNode(const std::string& url)
{
  OvSoundNode* node = OvSoundNode::create();
  node->setPosition(OvVec3<double>(1, 2, 3));
  node->setIntensity(0.5f);
  OvAudioClipSourceSound* clip = new OvAudioClipSourceSound;
  clip->setDescription("a clip \"quoted\"");
  clip->setURL(OvFoundation::OvURL(url));
  clip->setStartTime(2.5);
  clip->setPitch(1.5f);
  node->setSource(clip);
  return node;
}

// The clip's record comes back with the node's and loads its WAV file again.
template <class Stream> void expectClipRoundTrip(const std::string& fileName)
{
  const std::string path = getSoundTestFolder() + "/" + fileName;
  OvWAVLayout layout;
  layout.channels = 2;
  writeFile(path, makeWAV(layout, makeSine(440.0, 44100, 2, 0.1)));
  OvSoundNode* original = makeClipNode(path);
  const std::string bytes = OvFoundation::Testing::saveToMemory<Stream>(original);
  original->destroy(true);
  OvSoundNode* read = OvSoundNode::cast(OvFoundation::Testing::loadFromMemory<Stream>(bytes));
  ASSERT_NE(read, nullptr);
  const OvAudioClipSourceSound* clip = dynamic_cast<const OvAudioClipSourceSound*>(read->editSource().getPointer());
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->getDescription(), "a clip \"quoted\"");
  EXPECT_EQ(clip->getURL().toString(), OvFoundation::OvURL(path).toString());
  EXPECT_EQ(clip->getStartTime(), 2.5);
  EXPECT_EQ(clip->getPitch(), 1.5f);
  const OvSampledSound* sound = dynamic_cast<const OvSampledSound*>(clip->getSound());
  ASSERT_NE(sound, nullptr) << "the clip loads its file on reading";
  EXPECT_EQ(sound->getNbChannels(), 2u);
  EXPECT_EQ(sound->getVolume(), -10) << "intensity 0.5 reaches the loaded sound";
  read->destroy(true);
}

TEST_F(OvSoundNodeTest, AnAudioClipSourceReadsBackAndLoadsItsFile)
{
  // A URL is one word of the record: white space and escapes in it must read back whole.
  for (const char* fileName : {"node-clip.wav", "node clip\t100%20%.wav", "clip-\xC3\xA9.wav"}) {
    SCOPED_TRACE(fileName);
    expectClipRoundTrip<OvFoundation::OvK3TextStream>(fileName);
    expectClipRoundTrip<OvFoundation::OvK3BinaryStream>(fileName);
  }
}

// With OV_SOUND_NODE_CORPUS set to a folder, object files of a sound node with an audio clip
// (of a file that does not exist, so that the fuzzer reads no sound) are written there as
// seeds of the scene graph stream fuzz target.
TEST(OvSoundNodeSeeds, WritesTheSeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_SOUND_NODE_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_SOUND_NODE_CORPUS is not set";
  OvSoundNode* node = makeClipNode("missing-clip.wav");
  node->setSpatializationEnabled(true);
  std::ofstream(std::string(folder) + "/sound-node.k3a", std::ios::binary)
      << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(node);
  std::ofstream(std::string(folder) + "/sound-node.k3b", std::ios::binary)
      << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(node);
  node->destroy(true);
}

std::string replaceOnce(std::string text, const std::string& from, const std::string& to)
{
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

// A node of version 0 stored its orientation and position in single precision.
TEST_F(OvSoundNodeTest, AVersion0RecordReadsSinglePrecisionValues)
{
  OvSoundNode* original = OvSoundNode::create();
  original->setPosition(OvVec3<double>(0.1, 0.2, 0.3));
  original->setOrientation(OvQuat<double>(0.0, 0.6, 0.0, 0.8));
  std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(original);
  original->destroy(true);
  text = replaceOnce(text, "<OvSoundNode>\n1\n</OvSoundNode>", "<OvSoundNode>\n0\n</OvSoundNode>");
  OvSoundNode* read = OvSoundNode::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getPosition().x, double(0.1f));
  EXPECT_EQ(read->getPosition().z, double(0.3f));
  EXPECT_EQ(read->getOrientation().y, double(0.6f));
  EXPECT_EQ(read->getOrientation().w, double(0.8f));
  EXPECT_EQ(read->getWorldFrame().getTranslation().y, double(0.2f));
  read->destroy(true);
}

TEST_F(OvSoundNodeTest, ASourceOfAnotherClassLeavesTheNodeWithoutSource)
{
  OvSoundNode* original = OvSoundNode::create();
  OvSoundNode* other = OvSoundNode::create();
  const std::string otherText = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(other);
  other->destroy(true);
  // The other node's object, as it stands in its own file, in place of the null source.
  const std::size_t begin = otherText.find("<OvSoundNode.1");
  const std::size_t end = otherText.find("</OvSoundNode.1>") + std::string("</OvSoundNode.1>").size();
  std::string object = otherText.substr(begin, end - begin);
  object = replaceOnce(object, "def=\" 1 \"", "def=\" 2 \"");
  std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(original);
  original->destroy(true);
  text = replaceOnce(text, "<source>\nnull\n</source>", "<source>\n" + object + "\n</source>");
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvSoundNode* read = OvSoundNode::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->editSource());
  // The other node was read, refused and ended (the leak checker sees it otherwise).
  EXPECT_EQ(reports.take(), std::vector<std::string>{"OvObject::create(OvStream& pStream): The created object is not "
                                                     "of the expected type. Expected OvSourceSound, got OvSoundNode"});
  read->destroy(true);
}

// ---------------------------------------------------------------------------------------
// Registration

using OvGraphics::Testing::constructor;
using OvGraphics::Testing::method;
using OvGraphics::Testing::OvClassRows;

const std::vector<OvClassRows> gSoundNodeRows = {
    {"OvSoundNode",
     "OvNode",
     1,
     true,
     {constructor({}, typeid(OvSoundNode*), "create"), method("getOrientation", {}, typeid(OvQuat<double>)),
      method("setOrientation", {&typeid(OvQuat<double>)}), method("getDirection", {}, typeid(OvVec3<double>)),
      method("setDirection", {&typeid(OvVec3<double>)}), method("getPosition", {}, typeid(OvVec3<double>)),
      method("setPosition", {&typeid(OvVec3<double>)}), method("getIntensity", {}, typeid(float)),
      method("setIntensity", {&typeid(float)})},
     {},
     {{"Orientation", "getOrientation", "setOrientation"},
      {"Direction", "getDirection", "setDirection"},
      {"Position", "getPosition", "setPosition"},
      {"Intensity", "getIntensity", "setIntensity"}}},
};

class OvSoundNodeRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvSoundNodeRegistrationTest, RegistersExactlyItsRows)
{
  OvGraphics::Testing::expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(SoundNode, OvSoundNodeRegistrationTest, ::testing::ValuesIn(gSoundNodeRows),
                         OvGraphics::Testing::classRowsName);

} // namespace OvSoundNodeTestCases
