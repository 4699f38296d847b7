/*
 * Checks the fire and fire-zone particle nodes: defaults, bounds, wind, storing, cloning,
 * textures, type registration, the drawn picture and the choice of a zone position. A typical case
 * makes a node, sets attributes, advances it with rising update times and compares what it
 * answers. The first update places the initial burst and later ones emit by rate over the time
 * passed, which the particle counts rely on. Round trips save a node to memory and load it with
 * the same stream type. Two cases serve fuzzing: one writes seed files on request, the other
 * replays kept inputs from disk.
 */
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "VegetationPackage/OvFireParticleSystemNode.h"

#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvImage.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "VegetationPackage/Src/OvParticleDraws.h"

#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "StreamPackage/OvIOManager.h"
#include "ObjectPackage/OvType.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace OvFireParticleSystemNodeTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

// Owns one node for a scope and ends it with destroy(), also when a failed ASSERT returns early.
// It accepts null, as a failed cast gives, so a test can hold the result first and check node
// afterwards; operator-> has to wait for that check.
template <class N> struct OvHeld
{
  explicit OvHeld(N* node)
    : node(node)
  {
  }
  ~OvHeld()
  {
    if (node != nullptr)
      node->destroy();
  }
  N* operator->() const { return node; }
  N* node;
};

// Allows 1e-12 per coordinate, since a normalised axis may miss the written decimal by a rounding
// step. The tolerance is absolute, so it suits values around one rather than large coordinates.
void expectNear(const OvVec3<double>& a, const OvVec3<double>& b)
{
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

TEST(OvFireParticleSystemNodeTest, CreateGivesTheFireDefaults)
{
  OvHeld<OvFireParticleSystemNode> fire(OvFireParticleSystemNode::create());
  OvHeld<OvFireZoneParticleSystemNode> zone(OvFireZoneParticleSystemNode::create());
  EXPECT_EQ(fire->getEmissionRate(), 10.0f);
  EXPECT_EQ(fire->getEmissionDuration(), -1.0f);
  EXPECT_EQ(fire->getEmitterRadius(), 1.0);
  expectNear(fire->getEmitterAxis(), OvVec3<double>(0, 1, 0));
  // This is 0.707 after a trip through single precision: the nearest float widened back to double.
  // Comparing with a plain 0.707 would fail.
  EXPECT_EQ(fire->getEmitterDeviationAngle(), 0.7070000171661377);
  EXPECT_EQ(fire->getSmokeRatio(), 0.5f);
  EXPECT_EQ(zone->getEmissionRate(), 10.0f);
  EXPECT_EQ(zone->getEmitterDeviationAngle(), 0.7070000171661377);
  EXPECT_TRUE(zone->getZonePositions().empty());
  EXPECT_EQ(zone->getSmokeSizeFactor(), 1.0) << "set before anything reads it";
  EXPECT_TRUE(zone->getBound().isNull()) << "no zone position";

  // The fire command, and the 3D texture asked of the particle label.
  for (const OvParticleSystemCommand<OvFireParticle>* command : {fire->getCommand(), zone->getCommand()})
    EXPECT_NE(dynamic_cast<const OvFireParticleCommand*>(command), nullptr);
  const OvGraphics::OvAutoParameterSet* set =
      fire->getShader()->getAutoParameterSetByLabelId(OvGraphics::OvProgramLabelManager::cParticleLabelId);
  // The set is dereferenced below, so a missing one must end the test here instead of only being
  // recorded.
  ASSERT_NE(set, nullptr);
  OvFoundation::OvField value;
  ASSERT_TRUE(set->getInitParameterValue("USE_TEXTURE3D", value, 0));
  EXPECT_NE(value.toInt(), 0);
}

TEST(OvFireParticleSystemNodeTest, AxisAndDeviation)
{
  OvHeld<OvFireParticleSystemNode> fire(OvFireParticleSystemNode::create());
  struct Case
  {
    OvVec3<double> axis;
    OvVec3<double> expected;
  };
  // A zero axis has no direction and falls back to (0, 0, -1). The others are divided by their
  // length: (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
  const std::vector<Case> cases = {{OvVec3<double>(0, 0, 0), OvVec3<double>(0, 0, -1)},
                                   {OvVec3<double>(0, 2, 0), OvVec3<double>(0, 1, 0)},
                                   {OvVec3<double>(3, 0, 4), OvVec3<double>(0.6, 0, 0.8)}};
  for (const Case& c : cases) {
    fire->setEmitterAxis(c.axis);
    expectNear(fire->getEmitterAxis(), c.expected);
  }
  // The angle goes in as a double but keeps only single precision, so 0.1 comes back as the
  // nearest float.
  fire->setEmitterDeviationAngle(0.1);
  EXPECT_EQ(fire->getEmitterDeviationAngle(), 0.10000000149011612);
}

TEST(OvFireParticleSystemNodeTest, BoundsHoldTheEmitterReachAndEveryParticle)
{
  OvHeld<OvFireParticleSystemNode> fire(OvFireParticleSystemNode::create());
  fire->setSizeRange(OvVec2<float>(1, 2));
  fire->setSpeedRange(OvVec2<float>(0.5f, 3));
  fire->setEmitterCenter(OvVec3<double>(1, 2, 3));
  // With these settings the box reaches 2 from the centre on each axis: x runs from 1 - 2 = -1 to
  // 1 + 2 = 3.
  EXPECT_EQ(fire->getBound().getMinimum(), OvVec3<double>(-1, 0, 1));
  EXPECT_EQ(fire->getBound().getMaximum(), OvVec3<double>(3, 4, 5));

  OvHeld<OvFireZoneParticleSystemNode> zone(OvFireZoneParticleSystemNode::create());
  zone->setZonePositions({OvVec3<double>(0, 0, 0), OvVec3<double>(10, 0, 5)});
  zone->setSizeRange(OvVec2<float>(1, 2));
  zone->setSpeedRange(OvVec2<float>(1, 1));
  zone->setEmitterOffset(OvVec3<double>(0, 1, 0));
  // The box around the zone positions is moved by the offset and then widened by 2: y goes from 0
  // + 1 - 2 = -1 to 0 + 1 + 2 = 3, and x ends at 10 + 2 = 12.
  EXPECT_EQ(zone->getBound().getMinimum(), OvVec3<double>(-2, -1, -2));
  EXPECT_EQ(zone->getBound().getMaximum(), OvVec3<double>(12, 3, 7));

  // Particles that fly past the reach stay inside the bound: it grows to hold them.
  fire->setInitialNumberOfParticles(50);
  fire->editInitializer().mFadeInRange = OvParticleRange(0.0f, 0.0f);
  // A life of 1000 seconds outlasts the updates below, so no particle dies and the final count is
  // the burst plus everything emitted.
  fire->editInitializer().mLifeRange = OvParticleRange(1000.0f, 1000.0f);
  fire->editInitializer().mSmokeRatio = 1.0f;
  fire->update(1.0);
  // Asks for the bound while the particles are still new. The updates that follow must then
  // outdate it, so a cached box that is not refreshed would fail the containment check.
  fire->getBound();
  // Steps of 0.5 are exact in binary, so the loop runs eight times and its last update is at 5.0.
  for (double t = 1.5; t <= 5.0; t += 0.5)
    fire->update(t);
  const OvFoundation::OvVolume<double>& bound = fire->getBound();
  // The burst gives 50, and the default rate of 10 a second over the 4 seconds from 1.0 to 5.0
  // gives 40. The first update adds nothing by rate, or there would be more.
  ASSERT_EQ(fire->getNbParticles(), 50u + 40u);
  for (const OvFireParticle& particle : fire->getParticles())
    EXPECT_TRUE(bound.contains(particle.position)) << particle.position.y;
}

// Ranges, positions and factors that the setters take (finite numbers) but whose reach, or a
// particle's size, leaves the number range: the bound is infinite, so the node is never
// culled, instead of a box with faces that are no number, which bounds nothing.
TEST(OvFireParticleSystemNodeTest, AReachBeyondTheNumberRangeBoundsEverything)
{
  // The origin is queried as well as the state, because comparisons with a NaN face are false and
  // such a box could turn away any point.
  const auto expectInfinite = [](const OvFoundation::OvVolume<double>& bound) {
    EXPECT_EQ(bound.getState(), OvFoundation::eInfinite);
    EXPECT_TRUE(bound.contains(OvVec3<double>(0, 0, 0)));
  };
  {
    SCOPED_TRACE("fire: size and speed");
    OvHeld<OvFireParticleSystemNode> fire(OvFireParticleSystemNode::create());
    // 3e38 still fits a float, whose limit is about 3.4e38, so the setters receive finite numbers
    // and the overflow arises only when the reach is worked out.
    fire->setSizeRange(OvVec2<float>(1, 3e38f));
    fire->setSpeedRange(OvVec2<float>(1, 3e38f));
    expectInfinite(fire->getBound());
  }
  {
    SCOPED_TRACE("fire zone: positions and offset");
    OvHeld<OvFireZoneParticleSystemNode> zone(OvFireZoneParticleSystemNode::create());
    // Each number is a finite double, but the far position plus the offset is 2e308, above the
    // limit of about 1.8e308. The near one becomes -1e308 + 1e308 = 0, so only one side of the box
    // overflows.
    zone->setZonePositions({OvVec3<double>(-1e308, 0, 0), OvVec3<double>(1e308, 0, 0)});
    zone->setEmitterOffset(OvVec3<double>(1e308, 0, 0));
    expectInfinite(zone->getBound());
  }
  {
    SCOPED_TRACE("fire zone: smoke grown past it");
    OvHeld<OvFireZoneParticleSystemNode> zone(OvFireZoneParticleSystemNode::create());
    zone->setZonePositions({OvVec3<double>(0, 0, 0)});
    // The factor is finite by itself; it is the particle's size that becomes infinite. Particle 0
    // has to be smoke for the factor to act on it, hence a smoke ratio above 1.
    zone->setSmokeSizeFactor(1e300);
    zone->setSmokeRatio(2.0f);
    zone->setInitialNumberOfParticles(3);
    zone->update(1.0);
    // Guards the access to particle 0 below, which needs a filled list.
    ASSERT_EQ(zone->getNbParticles(), 3u);
    EXPECT_TRUE(std::isinf(zone->getParticles()[0].size));
    expectInfinite(zone->getBound());
  }
}

TEST(OvFireParticleSystemNodeTest, TheWindComesFromThePassEffectsContext)
{
  OvHeld<OvFireParticleSystemNode> fire(OvFireParticleSystemNode::create());
  OvCameraNode* camera = OvCameraNode::create();
  // The counted pointer keeps the effects context alive until the test ends, after the camera that
  // refers to it has been destroyed.
  OvFoundation::OvRCPointer<OvFxContext> fx(new OvFxContext);
  fx->setWind(OvFoundation::OvVec3<float>(1.5f, 0, -2));
  camera->setFxContext(fx.editPointer());
  OvCameraPass* pass = OvCameraPass::createCameraPass(camera);
  ASSERT_NE(pass, nullptr);
  OvNodeRendererContext context;
  fire->render(context);
  EXPECT_EQ(fire->getAction().mWind, OvVec3<double>(0, 0, 0)) << "no pass: unchanged";
  // The same node is drawn again with only the pass added, so the change in wind can come from
  // nowhere else. The floats 1.5 and -2 are exact, which lets the doubles be compared for
  // equality.
  context.setScenePass(pass);
  fire->render(context);
  EXPECT_EQ(fire->getAction().mWind, OvVec3<double>(1.5, 0, -2));
  // Taken down from the user to the used: the renderer context lets go of the pass before it is
  // destroyed, and the pass goes before the camera it was made from.
  context.setScenePass(nullptr);
  pass->destroy();
  camera->destroy();
}

// Empty fixture; its type parameter makes each TYPED_TEST below run once per stream type in the
// list, with TypeParam naming the current one.
template <class Stream> class OvFireZoneStreamTest : public ::testing::Test
{
};
typedef ::testing::Types<OvFoundation::OvK3BinaryStream, OvFoundation::OvK3TextStream, OvFoundation::OvK4TextStream>
    OvFireStreams;
TYPED_TEST_SUITE(OvFireZoneStreamTest, OvFireStreams);

TYPED_TEST(OvFireZoneStreamTest, ZonePositionsAndAttributesRoundTrip)
{
  // A coordinate of more digits than a short text form keeps, in every encoding.
  const std::vector<OvVec3<double>> positions = {OvVec3<double>(3, 0, 1), OvVec3<double>(-1, 2, 0.5),
                                                 OvVec3<double>(7, 7.0000001, 1e-9)};
  OvHeld<OvFireZoneParticleSystemNode> zone(OvFireZoneParticleSystemNode::create());
  zone->setZonePositions(positions);
  zone->setSmokeSizeFactor(2.5);
  zone->setEmissionRate(33.0f);
  zone->setEmitterOffset(OvVec3<double>(0, 1, 0));
  // Only the bytes link the two nodes, so whatever the reader does not restore shows up as a
  // default value in the checks below.
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(zone.node);
  OvHeld<OvFireZoneParticleSystemNode> read(
      OvFireZoneParticleSystemNode::cast(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes)));
  ASSERT_NE(read.node, nullptr);
  // The comparison is exact: a text form cut to six digits would turn 7.0000001 into 7 and fail
  // here.
  EXPECT_EQ(read->getZonePositions(), positions) << "in the order written";
  EXPECT_EQ(read->getSmokeSizeFactor(), 2.5);
  EXPECT_EQ(read->getEmissionRate(), 33.0f);
  EXPECT_EQ(read->getEmitterOffset(), OvVec3<double>(0, 1, 0));
  // Particles start from the positions read (plus the offset), not from the origin.
  read->setInitialNumberOfParticles(20);
  // Leaves only flames, so the start positions are checked without smoke among them.
  read->editInitializer().mSmokeRatio = 0.0f;
  read->update(1.0);
  for (const OvFireParticle& particle : read->getParticles()) {
    bool fromAZone = false;
    // Also exact, so it relies on the first update leaving new particles where they start. The
    // zone (-1, 2, 0.5) with its offset allows a start at (-1, 3, 0.5).
    for (const OvVec3<double>& p : positions)
      fromAZone = fromAZone || particle.position == p + OvVec3<double>(0, 1, 0);
    EXPECT_TRUE(fromAZone);
  }

  // A fire node stores its own attributes.
  OvHeld<OvFireParticleSystemNode> fire(OvFireParticleSystemNode::create());
  fire->setEmitterCenter(OvVec3<double>(4, 5, 6));
  fire->setEmitterRadius(2.5);
  // Seven significant digits, one more than default stream output keeps, so a shortened float
  // would not come back equal.
  fire->setSmokeRatio(0.1234567f);
  OvHeld<OvFireParticleSystemNode> fireRead(OvFireParticleSystemNode::cast(
      OvFoundation::Testing::loadFromMemory<TypeParam>(OvFoundation::Testing::saveToMemory<TypeParam>(fire.node))));
  ASSERT_NE(fireRead.node, nullptr);
  EXPECT_EQ(fireRead->getEmitterCenter(), OvVec3<double>(4, 5, 6));
  EXPECT_EQ(fireRead->getEmitterRadius(), 2.5);
  EXPECT_EQ(fireRead->getSmokeRatio(), 0.1234567f);
}

// A fire restored on death that is given a rate afterwards emits at that rate as well: stored
// and read back, or cloned, either kind of fire keeps the rate, the flag, the burst and the
// duration it had.
template <class N, class Stream> void expectEmissionSettingsKept()
{
  OvHeld<N> node(N::create());
  node->setInitialNumberOfParticles(12);
  node->setEmissionDuration(4.5f);
  // The order matters: the flag comes first and the rate after it, which leaves a node with both
  // the flag and a rate of 40. A reader or clone has to reproduce that pair, in whatever order it
  // restores the two.
  node->setRestoreOnDeath(true);
  node->setEmissionRate(40.0f);
  OvHeld<N> read(
      N::cast(OvFoundation::Testing::loadFromMemory<Stream>(OvFoundation::Testing::saveToMemory<Stream>(node.node))));
  ASSERT_NE(read.node, nullptr);
  // The clone is taken from the original, not from the node read back, so a fault in the stream
  // cannot hide or cause one in cloning.
  OvHeld<N> copy(N::cast(node->clone(false)));
  ASSERT_NE(copy.node, nullptr);
  // Both results go through the same checks, and the trace tells which of them failed.
  for (const N* other : {read.node, copy.node}) {
    SCOPED_TRACE(other == read.node ? "read back" : "cloned");
    EXPECT_TRUE(other->getRestoreOnDeath());
    EXPECT_EQ(other->getEmissionRate(), 40.0f);
    EXPECT_EQ(other->getInitialNumberOfParticles(), 12u);
    EXPECT_EQ(other->getEmissionDuration(), 4.5f);
  }
}

TYPED_TEST(OvFireZoneStreamTest, EmissionSettingsAreKeptWhenStoredOrCloned)
{
  {
    SCOPED_TRACE("fire");
    expectEmissionSettingsKept<OvFireParticleSystemNode, TypeParam>();
  }
  {
    SCOPED_TRACE("fire zone");
    expectEmissionSettingsKept<OvFireZoneParticleSystemNode, TypeParam>();
  }
}

TEST(OvFireParticleSystemNodeTest, ClonesCarryTheAttributesAndTheZones)
{
  OvHeld<OvFireZoneParticleSystemNode> zone(OvFireZoneParticleSystemNode::create());
  zone->setZonePositions({OvVec3<double>(1, 1, 1), OvVec3<double>(2, 2, 2)});
  zone->setEmissionRate(5.0f);
  zone->setName("camp");
  // The clone is a separate node with its own holder, so each of the two is destroyed once.
  OvHeld<OvFireZoneParticleSystemNode> copy(OvFireZoneParticleSystemNode::cast(zone->clone(true)));
  ASSERT_NE(copy.node, nullptr);
  EXPECT_EQ(copy->getName(), "camp");
  EXPECT_EQ(copy->getEmissionRate(), 5.0f);
  EXPECT_EQ(copy->getZonePositions(), zone->getZonePositions());

  OvHeld<OvFireParticleSystemNode> fire(OvFireParticleSystemNode::create());
  fire->setEmitterCenter(OvVec3<double>(9, 8, 7));
  OvHeld<OvFireParticleSystemNode> fireCopy(OvFireParticleSystemNode::cast(fire->clone(false)));
  ASSERT_NE(fireCopy.node, nullptr);
  EXPECT_EQ(fireCopy->getEmitterCenter(), OvVec3<double>(9, 8, 7));
}

TEST(OvFireParticleSystemNodeTest, TexturesComeLinearAndClampedFromTheirURL)
{
  OvHeld<OvFireParticleSystemNode> fire(OvFireParticleSystemNode::create());
  fire->setTextureURL(OvFoundation::OvURL("missing-flames.kia"));
  EXPECT_EQ(fire->getShader()->getTextureUnitState(0)->getTexture(), nullptr) << "no texture could be made";

  // An engine image file in a folder of this test's own.
  std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-fire-texture-XXXXXX";
  // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
  // buffer, and the folder name may be copied only after the call.
  ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
  const std::string root = pattern;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> image(
      OvGraphics::OvImage::create(*OvGraphics::OvPixelFormat::create("R8G8B8"), 4, 4, 0, false, true));
  OvFoundation::OvURL url;
  url.fromLocalPath(root + "/flames.kia");
  // Goes through the same engine file format that the node will load, so the test needs no image
  // shipped with it.
  ASSERT_TRUE(OvFoundation::OvIOManager::get().saveObjects(url, {image.get()}, OvFoundation::OvSaveAttribute::null()));
  fire->setTextureURL(url);
  // The texture is expected as soon as the setter returns, with no update or render in between.
  const OvGraphics::OvTexture* texture = fire->getShader()->getTextureUnitState(0)->getTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getMinifyFilter(), OvGraphics::OvTexture::eMinLinear);
  EXPECT_EQ(texture->getMagnifyFilter(), OvGraphics::OvTexture::eMagLinear);
  EXPECT_EQ(texture->getWrapS(), OvGraphics::OvTexture::eClampEdge);
  EXPECT_EQ(texture->getWrapR(), OvGraphics::OvTexture::eClampEdge);
  // The URL it answers makes no new texture.
  fire->setTextureURL(fire->getTextureURL());
  EXPECT_EQ(fire->getShader()->getTextureUnitState(0)->getTexture(), texture);
  // The error code overload does not throw, so a folder that cannot be removed does not fail the
  // test.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

TEST(OvFireParticleSystemNodeTest, TypesAreMadeByNameUnderTheirInstances)
{
  struct Case
  {
    const char* name;
    const char* parent;
    unsigned methods;
    unsigned attributes;
  };
  // The method and attribute counts are exact: registering or dropping one on either type means
  // changing these numbers too.
  const std::vector<Case> cases = {{"OvFireParticleSystemNode", "OvBaseFireParticleSystemNode", 24, 12},
                                   {"OvFireZoneParticleSystemNode", "OvBaseFireZoneParticleSystemNode", 26, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OvFoundation::OvType* type = OvFoundation::OvType::getType(c.name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getParent()->getName(), c.parent);
    // Each type sits two levels below the interface, with its base type between them, and a cast
    // to the interface relies on that chain.
    EXPECT_EQ(type->getParent()->getParent()->getName(), "OvParticleSystemNodeInterface");
    EXPECT_EQ(type->getNbMethods(), c.methods);
    EXPECT_EQ(type->getNbAttributes(), c.attributes);
    // Creation by name is checked apart from the type lookup, since a type can be known without
    // being able to make objects.
    OvFoundation::OvObject* made = OvFoundation::OvObject::create(c.name);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getObjectType().getName(), c.name);
    // Numbers convert; a bool refuses an integer.
    EXPECT_TRUE(made->setAttributeValue("EmissionRate", OvFoundation::OvField(7)));
    OvFoundation::OvField rate;
    ASSERT_TRUE(made->getAttributeValue("EmissionRate", rate));
    // The attribute was given the integer 7 and must answer the same number when read as a double.
    EXPECT_EQ(rate.toDouble(), 7.0);
    EXPECT_FALSE(made->setAttributeValue("RestoreOnDeath", OvFoundation::OvField(1)));
    made->destroy();
  }
}

} // namespace OvFireParticleSystemNodeTestCases

namespace OvFireParticleSystemNodeTestCases {

// With OV_PARTICLE_CORPUS set to a folder, object files of a fire node and of fire-zone
// nodes (with zone positions, and with none) are written there as seeds of the particle
// stream fuzz target.
// A fire node drawn by a camera pass of a real scene on Mesa (a camera 5 units out on +z, 1
// radian, 64 pixels, over blue): one flame halfway through its fade-in, of size 0.5 at the
// origin, shows as a white sprite at half its alpha in the middle, 0.5 / (5 tan 0.5) of the
// half frame on either side, and nowhere else.
class OvFireParticleFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    // An ASSERT inside a helper leaves only that helper. The wrapper makes SetUp return as well,
    // so nothing is built on a canvas that did not start.
    ASSERT_NO_FATAL_FAILURE(startCanvas(64, 8));
    mScene = OvSceneNode::create();
    OvFireParticleSystemNode* node = OvFireParticleSystemNode::create();
    // With no radius and no speed, the flame starts at the origin and stays there, so its place on
    // screen can be computed.
    node->setEmitterRadius(0.0);
    node->setSpeedRange(OvVec2<float>(0.0f, 0.0f));
    node->setSizeRange(OvVec2<float>(0.5f, 0.5f));
    node->setSmokeRatio(0.0f);
    node->editInitializer().mFadeInRange = OvParticleRange(1.0f, 1.0f);
    // No emission by rate: the burst of one is the only particle, and no second sprite can change
    // the blended colour.
    node->setEmissionRate(0.0f);
    node->setInitialNumberOfParticles(1);
    // The first update creates the flame at time 1.0 and the second ages it by 0.5 seconds.
    // Against a fade-in of 1 second that gives an alpha of 0.5. With a single update the flame
    // would have no age yet.
    node->update(1.0);
    node->update(1.5);
    // The scene takes the node here, so it is not wrapped in OvHeld, which would destroy it when
    // SetUp returns.
    ASSERT_TRUE(mScene->insertChild(node, 0));
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(1));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
};

TEST_F(OvFireParticleFrameTest, AFadingFlameShowsAtItsPlaceAndAlpha)
{
  const std::array<int, 4> background{0, 0, 255, 255};
  mCanvas->render();
  // tan 0.5 is about 0.546, so the sprite covers 0.5 / 2.73 = 0.183 of the half frame, or 5.86 of
  // 32 pixels, cut to 5. The samples are then x = 28, 32 and 35, inside the edges at about 26.1
  // and 37.9.
  const int half = int(0.5 / (5.0 * std::tan(0.5)) * 32.0);
  for (int x : {32 - half + 1, 32, 32 + half - 2}) {
    SCOPED_TRACE(x);
    const std::array<int, 4> shown = pixel(x, 32);
    // White at alpha 0.5 over blue gives 0.5 * 255 = 127.5 in red and green, while blue stays at
    // 255 whatever the alpha. The tolerance of 8 covers rounding in the alpha and the blend.
    EXPECT_NEAR(shown[0], 128, 8);
    EXPECT_NEAR(shown[1], 128, 8);
    EXPECT_EQ(shown[2], 255);
  }
  // Just outside the sprite: x = 39 lies past the right edge, and y = 24 below, past the edge in
  // the other direction. Both must show the untouched background.
  EXPECT_EQ(pixel(32 + half + 2, 32), background);
  EXPECT_EQ(pixel(32, 32 - half - 3), background);
  // Anything reported while building or drawing the scene fails the test, even if the pixels are
  // right.
  for (const std::string& report : mReports.take())
    ADD_FAILURE() << report;
}

// A draw picks a zone position inside the list, from the first at the smallest draw to the last
// at the largest, also where single precision rounds the last index past the end (a list of
// 2^24 + 4 positions: its last index, 2^24 + 3, rounds to 2^24 + 4), and for lists beyond the
// range of an int.
TEST(OvZoneIndexTest, EveryDrawPicksAPositionOfTheList)
{
  const int largest = OvFoundation::Platform::cCrtRandMax;
  struct Case
  {
    int draw;
    size_t count;
    size_t expected;
  };
  // The draw is scaled to the last index and cut to a whole number: half the largest draw over 3
  // positions falls just short of 1 and gives 0. Floats near 2^24 step by 2, so the last index
  // 2^24 + 1 becomes 2^24. In the next case the rounded index equals the count and must be pulled
  // back by one. An empty list answers 0, which is no valid element, so a caller has to check for
  // it.
  const Case cases[] = {{0, 0, 0},
                        {largest, 1, 0},
                        {0, 2, 0},
                        {largest, 2, 1},
                        {largest / 2, 3, 0},
                        {largest, 3, 2},
                        {largest, (size_t(1) << 24) + 2, size_t(1) << 24},
                        {largest, (size_t(1) << 24) + 4, (size_t(1) << 24) + 3},
                        {largest, (size_t(1) << 33) + 5, size_t(1) << 33}};
  // zoneIndex takes only the count, so lists of billions of positions can be checked without
  // allocating one.
  for (const Case& c : cases)
    EXPECT_EQ(Detail::zoneIndex(c.draw, c.count), c.expected) << c.draw << " of " << c.count;
}

TEST(OvParticleSystemSeeds, WritesTheSeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_PARTICLE_CORPUS");
  // Skips instead of failing, so an ordinary test run writes nothing.
  if (folder == nullptr)
    GTEST_SKIP() << "OV_PARTICLE_CORPUS is not set";
  OvHeld<OvFireParticleSystemNode> fire(OvFireParticleSystemNode::create());
  fire->setEmitterCenter(OvVec3<double>(1, 2, 3));
  fire->setInitialNumberOfParticles(5);
  OvHeld<OvFireZoneParticleSystemNode> zone(OvFireZoneParticleSystemNode::create());
  zone->setZonePositions({OvVec3<double>(0, 0, 0), OvVec3<double>(10, 0, 5), OvVec3<double>(-3, 1, 2)});
  zone->setSmokeSizeFactor(2.0);
  // A zone node without positions seeds the case of an empty list.
  OvHeld<OvFireZoneParticleSystemNode> empty(OvFireZoneParticleSystemNode::create());
  // Holds plain pointers, so the three holders above must stay in scope until the files are
  // written.
  const std::vector<std::pair<std::string, const OvFoundation::OvObject*>> seeds = {
      {"fire", fire.node}, {"fire-zone", zone.node}, {"fire-zone-without-positions", empty.node}};
  for (const auto& seed : seeds)
    for (bool binary : {false, true}) {
      // Opened in binary mode for both encodings, so no line end is translated and the file
      // matches the saved bytes. The stream does not create the folder, which has to exist
      // already.
      std::ofstream file(std::string(folder) + "/" + seed.first + (binary ? ".k3b" : ".k3a"), std::ios::binary);
      file << (binary ? OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(seed.second)
                      : OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(seed.second));
    }
}

} // namespace OvFireParticleSystemNodeTestCases

namespace OvFireParticleSystemNodeTestCases {

// Inputs that took the reader or the update down: zone positions holding numbers the stream
// cannot read (the read stops at the first element that consumes nothing; it used to read
// that element without end), and emission rates past any count (no conversion out of range).
TEST(OvFireZoneStreamInputTest, TheKeptInputsReadAndRun)
{
  const std::vector<std::string> names = {"positions-unread-number-1", "positions-unread-number-2",
                                          "positions-unread-number-3", "positions-unread-number-4",
                                          "positions-unread-number-5", "huge-emission-rate-1",
                                          "huge-emission-rate-2"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The path is relative, so the test must run from the directory that holds the Fuzz folder. A
    // missing file ends the test at the next line instead of passing as empty input.
    std::ifstream file("Fuzz/Corpus/OvParticleSystemStreamFuzz/" + name, std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::stringbuf buffer(bytes, std::ios_base::in);
    std::vector<OvFoundation::OvObject*> objects;
    // The first byte selects the reader: '<' means K3 text and anything else K3 binary. The length
    // is tested first, so an empty file never has its first byte read.
    if (!bytes.empty() && bytes[0] == '<') {
      OvFoundation::OvK3TextStream stream(&buffer);
      stream.load("", objects, nullptr);
    } else {
      OvFoundation::OvK3BinaryStream stream(&buffer);
      stream.load("", objects, nullptr);
    }
    unsigned nodes = 0;
    for (OvFoundation::OvObject* object : objects) {
      OvParticleSystemNodeInterface* node = OvParticleSystemNodeInterface::cast(object);
      if (node == nullptr)
        continue;
      ++nodes;
      // The cap comes before the first update, because the file sets the emission rate and a huge
      // one could otherwise fill memory.
      if (auto* fire = OvFireParticleSystemNode::cast(node))
        fire->setMaxNbParticles(1000);
      if (auto* zone = OvFireZoneParticleSystemNode::cast(node))
        zone->setMaxNbParticles(1000);
      // The first time only starts the node; the steps to 1.5 and 2.0 are the ones that turn the
      // stored rate into a particle count.
      for (double time : {1.0, 1.5, 2.0})
        node->update(time);
      node->destroy();
    }
    // Without this, an input from which no particle node was read would pass with nothing having
    // run.
    EXPECT_GT(nodes, 0u);
  }
}

} // namespace OvFireParticleSystemNodeTestCases
