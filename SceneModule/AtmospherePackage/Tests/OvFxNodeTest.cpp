/*
 * Checks the shared behaviour of the effect nodes: defaults, altitude range, change signals, the
 * held context, storing to object files, and drawing through a graphics pipe. The early cases act
 * on a minimal derived node, because the base class cannot be created by its type. The stream and
 * flush cases create the concrete effect classes by name instead. The last cases check the sorting
 * units, first by their registered priorities and then by the pixels of a rendered frame. Nodes
 * are raw pointers ended with destroy() unless they are inserted in a scene, while contexts are
 * counted references.
 */
#include "AtmospherePackage/OvFxNode.h"

#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include "OvModifiedNamesLog.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace OvFxNodeTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;

::testing::Environment* const gFxNodeEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// The base class as a derived effect makes it.
class OvProbeFxNode : public OvFxNode
{
public:
  // Construction takes two steps: initialize() runs on the complete object, after the constructor
  // has returned. The caller gets a raw pointer and must either call destroy() on it or insert it
  // in a scene.
  static OvProbeFxNode* make()
  {
    OvProbeFxNode* node = new OvProbeFxNode;
    node->initialize();
    return node;
  }
};

TEST(OvFxNodeTest, NewNodeHasTheDefaultsAndAVoidBound)
{
  OvProbeFxNode* node = OvProbeFxNode::make();
  EXPECT_EQ(node->getVisibilityPolicy(), OvFxNode::eAltitudeRange);
  EXPECT_EQ(node->getVisibilityRange(), OvVec2<double>(0.0, 1.5e7));
  EXPECT_EQ(node->getFxContext(), nullptr);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1, 1, -1, 1, {255, 0, 0, 255}), ~0u);
  // The quad spans -1 to 1, so a bound computed from the geometry would not be void. The checks
  // below therefore show that an effect node keeps its geometry out of its bound.
  node->setGeometry(geometry);
  EXPECT_EQ(node->getBound().getType(), OvFoundation::eVoidVolume);
  EXPECT_TRUE(node->getBound().isNull());
  // Creating by the base type gives null, which is why these tests need a derived class.
  EXPECT_FALSE(OvFoundation::OvObject::create(OvFxNode::getType()));
  node->destroy();
}

// Both ends of the default range are excluded: 0.0 and 1.5e7 are out, while 1.0 and 1.5e7 - 1 are
// in.
TEST(OvFxNodeTest, RangeTestIsStrictAndNeedsTheNodeEnabled)
{
  OvProbeFxNode* node = OvProbeFxNode::make();
  const struct
  {
    const char* name;
    double altitude;
    bool in;
  } cases[] = {{"at the origin", 0.0, false},
               {"at one", 1.0, true},
               {"just below the top", 1.5e7 - 1, true},
               {"at the top", 1.5e7, false},
               {"below", -1.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(node->isInVisibilityRange(c.altitude), c.in);
  }
  // The table has just shown 1.0 to be in range, so the false result here comes from the disabling
  // alone.
  node->setEnabled(false);
  EXPECT_FALSE(node->isInVisibilityRange(1.0));
  node->destroy();
}

// An infinite bound is an open side; NaN in the range would keep the effect from ever drawing
// and signal at every call: it is refused with a warning and the range stays.
TEST(OvFxNodeTest, ARangeWithNaNIsRefusedAndInfiniteBoundsAreOpen)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvProbeFxNode* node = OvProbeFxNode::make();
  node->setVisibilityRange(OvVec2<double>(10.0, 20.0));
  // Listening starts after the range was set to 10..20, so that change is not in the log and the
  // log must stay empty through the refusals.
  OvScene::Testing::OvModifiedNamesLog log(true);
  log.listen(*node);
  // NaN is tried in the lower bound, the upper bound and both, since a check of one side would let
  // the other through.
  for (const OvVec2<double>& range : {OvVec2<double>(nan, 20.0), OvVec2<double>(10.0, nan), OvVec2<double>(nan, nan)}) {
    SCOPED_TRACE(testing::Message() << range.x << ", " << range.y);
    node->setVisibilityRange(range);
    EXPECT_EQ(node->getVisibilityRange(), OvVec2<double>(10.0, 20.0));
    // Comparing with a one-element list demands exactly one warning per refused range. The next
    // pass relies on take() having emptied the collector.
    EXPECT_EQ(reports.take(),
              std::vector<std::string>{
                  "OvFxNode::setVisibilityRange => The range is not a number; the range is left as it was"});
  }
  EXPECT_TRUE(log.names().empty());
  // 0.0 was outside the default range because its lower bound is strict; with -infinity below it
  // is inside. This accepted change also proves that the log was listening all along.
  node->setVisibilityRange(OvVec2<double>(-inf, inf));
  EXPECT_EQ(log.names(), std::vector<std::string>{"VisibilityRange"});
  EXPECT_TRUE(node->isInVisibilityRange(0.0));
  EXPECT_TRUE(node->isInVisibilityRange(1e300));
  EXPECT_TRUE(reports.take().empty());
  node->destroy();
}

TEST(OvFxNodeTest, SettersSignalOnlyNewValues)
{
  const struct
  {
    const char* name;
    void (*change)(OvFxNode&);
    std::vector<std::string> signals;
  } cases[] = {
      {"same policy", [](OvFxNode& n) { n.setVisibilityPolicy(OvFxNode::eAltitudeRange); }, {}},
      {"policy", [](OvFxNode& n) { n.setVisibilityPolicy(OvFxNode::eAlwaysVisible); }, {"VisibilityPolicy"}},
      {"same range", [](OvFxNode& n) { n.setVisibilityRange(OvVec2<double>(0.0, 1.5e7)); }, {}},
      {"range", [](OvFxNode& n) { n.setVisibilityRange(OvVec2<double>(0.0, 10.0)); }, {"VisibilityRange"}},
      {"same enabling", [](OvFxNode& n) { n.setEnabled(true); }, {}},
      {"disabling", [](OvFxNode& n) { n.setEnabled(false); }, {"Enabled"}},
  };
  // A new node for each case keeps the cases apart: the "same" rows repeat the defaults (altitude
  // range, 0..1.5e7, enabled), so they hold only on an untouched node.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvProbeFxNode* node = OvProbeFxNode::make();
    OvScene::Testing::OvModifiedNamesLog log(true);
    log.listen(*node);
    c.change(*node);
    EXPECT_EQ(log.names(), c.signals);
    node->destroy();
  }
}

TEST(OvFxNodeTest, ContextIsHeldOnceAndMarkedChangedEachTime)
{
  OvFoundation::OvRCPointer<OvFxContext> context(new OvFxContext);
  OvProbeFxNode* node = OvProbeFxNode::make();
  // Clears the changed mark first, so that hasChanged() below can only be true because of
  // setFxContext.
  context->acknowledgeChanges();
  node->setFxContext(context.editPointer());
  EXPECT_EQ(node->getFxContext(), context.getPointer());
  EXPECT_TRUE(context->hasChanged());
  // One reference belongs to the local pointer and one to the node.
  EXPECT_EQ(context->getNbReferences(), 2u);
  context->acknowledgeChanges();
  // Setting the held context again must still mark it, so the setter cannot simply return early on
  // an equal pointer; nor may it add a third reference.
  node->setFxContext(context.editPointer());
  EXPECT_TRUE(context->hasChanged()) << "the same context is marked again";
  EXPECT_EQ(context->getNbReferences(), 2u) << "and still held once";
  node->setFxContext(nullptr);
  EXPECT_EQ(node->getFxContext(), nullptr);
  EXPECT_EQ(context->getNbReferences(), 1u);
  node->setFxContext(context.editPointer());
  node->destroy();
  EXPECT_EQ(context->getNbReferences(), 1u) << "the node lets its context go when it ends";
}

template <class Stream> class OvFxNodeStreamTest : public ::testing::Test
{
};
typedef ::testing::Types<OvFoundation::OvK3BinaryStream, OvFoundation::OvK3TextStream, OvFoundation::OvK4TextStream>
    OvFxNodeStreams;
TYPED_TEST_SUITE(OvFxNodeStreamTest, OvFxNodeStreams);

// Every concrete effect node written to an object file comes back as a node of its class with
// its name, its enabling and its sorting unit, its own children as a new node has them, and the
// effect settings at its class's defaults (they are not stored).
TYPED_TEST(OvFxNodeStreamTest, EffectNodesReadBackAsWritten)
{
  const struct
  {
    const char* type;
    OvFxNode::OvVisibilityPolicy policy;
    double highest; // of the visibility range
    const char* unit;
  } cases[] = {
      {"OvFxFogNode", OvFxNode::eAltitudeRange, 1.5e7, "DefaultOpaqueUnit"},
      {"OvFxRainNode", OvFxNode::eAltitudeRange, 1.5e7, "DefaultTranslucentUnit"},
      {"OvFxSnowNode", OvFxNode::eAltitudeRange, 1.5e7, "DefaultTranslucentUnit"},
      {"OvFxStarsNode", OvFxNode::eAlwaysVisible, 1.5e7, "FxStarSortingUnit"},
      {"OvFxCloudsLayerNode", OvFxNode::eAltitudeRange, 1.5e7, "FxCloudSortingUnit"},
      {"OvFxSkyNode", OvFxNode::eAltitudeRange, 120000.0, "FxSkySortingUnit"},
      {"OvFxSunNode", OvFxNode::eAlwaysVisible, 1.5e7, "DefaultOpaqueUnit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    OvFxNode* node = OvFxNode::cast(OvFoundation::OvObject::create(c.type));
    ASSERT_NE(node, nullptr);
    // Counted on the new node before saving. A reader that added stored children to those the
    // class makes for itself would give a larger number after loading.
    const unsigned children = node->getNbChildren();
    EXPECT_EQ(node->getSortingUnitName(), c.unit) << "as made";
    node->setName("Valley weather");
    // The values set here all differ from the class defaults, so the checks after loading can tell
    // a stored field (the enabling) from one that starts again (policy and range).
    node->setEnabled(false);
    node->setVisibilityPolicy(OvFxNode::eCustomVisibility);
    node->setVisibilityRange(OvVec2<double>(5.0, 6.0));
    const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(node);
    node->destroy();

    OvFoundation::OvObject* object = nullptr;
    // The K4 loader takes an extra vector argument. The branch must be chosen at compile time,
    // because the call that does not fit the stream type would not compile.
    if constexpr (std::is_base_of<OvFoundation::OvK4Stream, TypeParam>::value) {
      std::vector<const OvFoundation::OvObject*> alive;
      object = OvFoundation::Testing::loadFromMemory<TypeParam>(bytes, alive);
    } else {
      object = OvFoundation::Testing::loadFromMemory<TypeParam>(bytes);
    }
    OvFxNode* read = OvFxNode::cast(object);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getObjectType().getName(), c.type);
    EXPECT_EQ(read->getName(), "Valley weather");
    EXPECT_FALSE(read->isEnabled());
    EXPECT_EQ(read->getSortingUnitName(), c.unit);
    EXPECT_EQ(read->getNbChildren(), children);
    EXPECT_EQ(read->getVisibilityPolicy(), c.policy);
    // The 5..6 set before saving must not come back: the sky node reads 0..120000 and the others
    // 0..1.5e7.
    EXPECT_EQ(read->getVisibilityRange(), OvVec2<double>(0.0, c.highest));
    EXPECT_EQ(read->getFxContext(), nullptr);
    read->destroy();
  }
}

// An effect node that ends after its render and before the pipe's flush takes its command out
// of every pipe: the flush draws nothing of it and reaches no command that has ended. The
// nodes that draw without a scene pass are rendered straight in clip space, where the stars
// (shown at full opacity by an altitude above their fading band) cover many pixels.
TEST(OvFxNodeTest, ANodeEndedBeforeTheFlushLeavesItsCommandInNoPipe)
{
  const unsigned size = 64;
  OvGraphics::Testing::OvClipSpacePipe drawing(size);
  ASSERT_TRUE(drawing.ready());
  OvNodeRendererContext context;
  context.setGraphicsPipe(drawing.pipe());
  // Counts the pixels with any colour, ignoring alpha. The channel sum is made in int, so three
  // bytes of 255 give 765 without wrapping. A row is 64 * 4 = 256 bytes, a multiple of four, so
  // the default pack alignment adds no padding.
  const auto litPixels = [&]() {
    glFinish();
    std::vector<unsigned char> pixels(size * size * 4, 0);
    glReadPixels(0, 0, GLsizei(size), GLsizei(size), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    unsigned lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
      lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 0 ? 1u : 0u;
    return lit;
  };
  const struct
  {
    const char* type;
    bool draws; // something in clip space
  } cases[] = {{"OvFxStarsNode", true}, {"OvFxFogNode", false}, {"OvFxCloudsLayerNode", false}};
  for (const auto& c : cases) {
    // The kept run is the control for the stars: it proves that they light pixels here, without
    // which zero lit pixels after ending the node would mean nothing.
    for (bool ended : {false, true}) {
      SCOPED_TRACE(std::string(c.type) + (ended ? ", ended" : ", kept"));
      OvFxNode* node = OvFxNode::cast(OvFoundation::OvObject::create(c.type));
      ASSERT_NE(node, nullptr);
      // The new context has no reference until the node takes it, so the node's destroy() also
      // ends it.
      OvFxContext* fx = new OvFxContext;
      fx->setGeoPosition(OvFoundation::OvVec3<double>(0.0, 0.0, 200000.0));
      node->setFxContext(fx);
      drawing.startFrame();
      node->render(context);
      // render() has queued the command but nothing is drawn until flush(), so ending the node
      // here falls exactly between the two.
      if (ended) {
        node->destroy();
        node = nullptr;
      }
      drawing.pipe()->flush();
      const unsigned lit = litPixels();
      if (ended || !c.draws) {
        EXPECT_EQ(lit, 0u);
      } else {
        EXPECT_GT(lit, 50u) << "the node is drawn";
      }
      if (node != nullptr)
        node->destroy();
    }
  }
  context.setGraphicsPipe(nullptr);
}

// Lower priorities draw earlier, so the effects run from stars at -5 to rain and snow at -1, all
// behind the default opaque unit at 0 or above.
TEST(OvFxNodeTest, EffectUnitsAreRegisteredBeforeTheStandardOnes)
{
  const struct
  {
    const char* name;
    float priority;
  } cases[] = {{"FxStarSortingUnit", -5.0f},
               {"FxSkySortingUnit", -4.0f},
               {"FxSunSortingUnit", -3.0f},
               {"FxCloudSortingUnit", -2.0f},
               {"FxRainSnowSortingUnit", -1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OvGraphics::OvSorter::isSortingUnitDefined(c.name));
    const OvFoundation::OvRCPointer<OvGraphics::OvSortPath> path = OvGraphics::OvSortPath::getSortPath(c.name);
    EXPECT_EQ(OvGraphics::OvSorter::getSortingUnitPriority(path), c.priority);
  }
  EXPECT_GE(OvGraphics::OvSorter::getPriority(OvGraphics::OvSorter::eDefaultOpaqueUnit), 0.0f);
}

const unsigned cSize = 32;

// Three quads without depth test, pushed opaque (over the left half) first, then sky, then
// stars (over the whole view): the units' order alone decides which one shows.
class OvFxUnitOrderFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    // An ASSERT inside a helper returns from that helper only; this wrapper makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    const struct
    {
      const char* unit;
      float right;
      OvGraphics::Testing::OvPixel color;
    } quads[] = {{"DefaultOpaqueUnit", 0.0f, {255, 0, 0, 255}},
                 {"FxSkySortingUnit", 2.0f, {0, 255, 0, 255}},
                 {"FxStarSortingUnit", 2.0f, {255, 255, 255, 255}}};
    // Serves as the child position and, being 3 after the loop, as the camera's position behind
    // the quads.
    unsigned index = 0;
    for (const auto& quad : quads) {
      // The opaque quad is a plain shape: the effects add nothing to the scene's bound.
      const bool opaque = std::string(quad.unit) == "DefaultOpaqueUnit";
      OvShapeNode* node = opaque ? OvShapeNode::create() : OvProbeFxNode::make();
      OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
      geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-2.0f, quad.right, -2.0f, 2.0f, quad.color), ~0u);
      node->setGeometry(geometry);
      OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
      // With a depth test, the depth buffer could settle the overlap and hide a wrong unit order.
      shader->disableDepthFunction();
      node->setShader(shader);
      node->setSortingUnitName(quad.unit);
      ASSERT_TRUE(mScene->insertChild(node, index++));
    }
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(index));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
};

// The samples are at (8, 16), where all three quads overlap, and (24, 16), where only sky and
// stars do. Drawing in the order of insertion would leave the white stars on top at both points.
TEST_F(OvFxUnitOrderFrameTest, OpaqueDrawsOverSkyOverStars)
{
  mCanvas->render();
  mCanvas->render();
  EXPECT_EQ(pixel(cSize / 4, cSize / 2), (std::array<int, 4>{255, 0, 0, 255})) << "opaque over the effects";
  EXPECT_EQ(pixel(3 * cSize / 4, cSize / 2), (std::array<int, 4>{0, 255, 0, 255})) << "sky over stars";
}

} // namespace OvFxNodeTestCases
