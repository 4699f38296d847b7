/*
 * Checks how a shape deformation controller blends position and normal keys into the vertex buffer
 * of a shape node, remaps key times, goes through the object streams and is registered as a type.
 * The update tests share one path: makeDeformable builds a node whose vertex floats are all 9,
 * evaluatorAt builds the keys, setEvaluators hands them over, update writes the vertices, and
 * elementOf reads them back. A 9 that survives therefore marks a component that was not written.
 * The last tests also take in the skinning node, as a source of seed files and of damaged text
 * input.
 */
#include "ScenePassPackage/OvShapeDeformationController.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/OvSkinningNode.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using OvScene::OvShapeDeformationController;
using namespace OvGraphics::Testing;

namespace {

::testing::Environment* const gDeformationEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// One key's values, indexed by vertex: entry v deforms vertex v, and a list may be shorter or
// longer than the vertex count.
typedef std::vector<OvVec3<float>> OvValues;
typedef OvShapeDeformationController::OvEvaluator OvDeformationEvaluator;

// Pairs times[i] with values[i], so values needs at least as many entries as times. The evaluator
// is allocated here and the tests pass it straight to setEvaluators without deleting it
// themselves.
OvDeformationEvaluator* evaluatorAt(const std::vector<float>& times, const std::vector<OvValues>& values)
{
  OvDeformationEvaluator* evaluator = new OvDeformationEvaluator;
  for (std::size_t i = 0; i < times.size(); ++i)
    evaluator->addKeyFrame(OvShapeDeformationController::OvKey(times[i], values[i]));
  return evaluator;
}

// Lists the key times in stored order, so that one vector comparison checks their count, order and
// exact float values together.
std::vector<float> keyTimes(const OvDeformationEvaluator* evaluator)
{
  std::vector<float> times;
  for (const OvShapeDeformationController::OvKey& key : evaluator->getKeyFrames())
    times.push_back(key.mTime);
  return times;
}

// A shape node over `count` vertices of the format, all at (9, 9, 9) with normal (0, 0, 9).
OvScene::OvShapeNode* makeDeformable(unsigned count, const std::string& format = "P3fNf")
{
  OvGraphics::OvVertexFormat* layout = OvGraphics::OvVertexFormat::create(format);
  OvGraphics::OvVertexBuffer* buffer = OvGraphics::OvVertexBuffer::create(layout, 0, true);
  // The vertex size is in bytes, so the division gives floats per vertex: 6 for P3fNf, 5 for
  // P2fNf. This holds only for formats made of floats alone.
  const unsigned floats = layout->getVertexSize() / sizeof(float);
  std::vector<float> vertices;
  // Normals are filled with 9 as well, so an unwritten normal reads (9, 9, 9). That is far from
  // unit length and cannot be mistaken for one the controller has normalised.
  for (unsigned v = 0; v < count; ++v)
    for (unsigned k = 0; k < floats; ++k)
      vertices.push_back(9.0f);
  buffer->addVertices(vertices.data(), count);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  // The geometry gets exactly this one primitive, which is why bufferOf can go straight to
  // primitive 0.
  geometry->insertPrimitive(primitive, ~0u);
  OvScene::OvShapeNode* node = OvScene::OvShapeNode::create();
  node->setGeometry(geometry);
  return node;
}

// Reads through the node's geometry on each call, so the tests see the buffer the node holds now.
// The node must have a geometry with a primitive, as makeDeformable gives it.
const OvGraphics::OvVertexBuffer& bufferOf(const OvScene::OvShapeNode& node)
{
  return *node.getGeometry()->getPrimitive(0)->getVertexBuffer(0);
}

// The array index follows the order of the vertex format: 0 is the position and 1 the normal.
// Three components are read, so the array must have three; the two-component position test reads
// its single float directly instead.
OvVec3<float> elementOf(const OvScene::OvShapeNode& node, unsigned array, unsigned v)
{
  const OvGraphics::OvAttributeArray* values = bufferOf(node).getAttributeArray(array);
  return OvVec3<float>(values->getAsFloat(v, 0), values->getAsFloat(v, 1), values->getAsFloat(v, 2));
}

// One call of setTimeRange: the key times before it, the range asked for, the result and the key
// times after it. In a refused row expected repeats times, because a refusal must leave the keys
// as they were.
struct OvRangeCase
{
  const char* name;
  std::vector<float> times;
  OvVec2<float> range;
  bool accepted;
  std::vector<float> expected;
};

// Accepted rows map a time t to start + (t - first) * (end - start) / (last - first). Keys 4, 5, 8
// into 2 to 6 have scale 4 / 4 = 1 and become 2, 3, 6; keys 1, 3 into 2 to 3 have scale 0.5 and
// become 2, 3. Keys with no span would divide by zero. The last two rows have finite ends, but
// their scales, 3e68 and 1e-60, become infinity and zero as floats.
const std::vector<OvRangeCase> gRangeCases = {
    {"FromZeroScalesOnly", {0, 1, 2}, {0, 10}, true, {0, 5, 10}},
    {"KeysAfterZeroSpanTheRange", {1, 2, 3}, {0, 10}, true, {0, 5, 10}},
    {"KeysMovedLaterKeepTheirSpacing", {4, 5, 8}, {2, 6}, true, {2, 3, 6}},
    {"KeysSqueezedIntoALaterRange", {1, 3}, {2, 3}, true, {2, 3}},
    {"EqualEndsAreRefused", {0, 1, 2}, {3, 3}, false, {0, 1, 2}},
    {"NegativeStartIsRefused", {0, 1, 2}, {-1, 3}, false, {0, 1, 2}},
    {"ZeroEndIsRefused", {0, 1, 2}, {0, 0}, false, {0, 1, 2}},
    {"NaNIsRefused", {0, 1, 2}, {std::nanf(""), 3}, false, {0, 1, 2}},
    {"OneKeyIsRefused", {1}, {0, 10}, false, {1}},
    {"KeysOfOneTimeAreRefused", {2, 2, 2}, {0, 10}, false, {2, 2, 2}},
    {"AnEndWithoutFiniteValueIsRefused", {0, 1, 2}, {0, INFINITY}, false, {0, 1, 2}},
    {"AScaleThatOverflowsIsRefused", {0, 1e-30f}, {0, 3e38f}, false, {0, 1e-30f}},
    {"AScaleThatVanishesIsRefused", {0, 1e30f}, {0, 1e-30f}, false, {0, 1e30f}},
};

class OvDeformationRangeTest : public ::testing::TestWithParam<OvRangeCase>
{
};
// GoogleTest appends this to the test name, so row names must be unique and made of letters,
// digits or underscores only.
std::string rangeCaseName(const ::testing::TestParamInfo<OvRangeCase>& info)
{
  return info.param.name;
}

} // namespace

TEST_P(OvDeformationRangeTest, SetTimeRangeMapsPositionAndNormalKeys)
{
  const OvRangeCase& c = GetParam();
  // One value list per key time, as evaluatorAt indexes them in step. The values themselves play
  // no part here, only the times are compared.
  const std::vector<OvValues> values(c.times.size(), OvValues{OvVec3<float>(0, 0, 1)});
  OvShapeDeformationController controller;
  // Two separate evaluators with equal keys, so a mapping applied to the positions alone would
  // show up in the normals.
  controller.setEvaluators(evaluatorAt(c.times, values), evaluatorAt(c.times, values));
  EXPECT_EQ(controller.setTimeRange(c.range), c.accepted);
  EXPECT_EQ(keyTimes(controller.getPositionEvaluator()), c.expected);
  EXPECT_EQ(keyTimes(controller.getNormalEvaluator()), c.expected) << "normals follow with the same mapping";
}

INSTANTIATE_TEST_SUITE_P(Ranges, OvDeformationRangeTest, ::testing::ValuesIn(gRangeCases), rangeCaseName);

TEST(OvShapeDeformationControllerTest, WithoutEvaluatorTheRangeIsMinusOneToOne)
{
  OvShapeDeformationController controller;
  EXPECT_EQ(controller.getTimeRange().x, -1.0f);
  EXPECT_EQ(controller.getTimeRange().y, 1.0f);
  // The range 0 to 1 is a valid one; it is refused because there are no keys to map onto it.
  EXPECT_FALSE(controller.setTimeRange(OvVec2<float>(0, 1)));
}

// Time 1 lies halfway between the keys at 0 and 2, so each result is the mean of two key values.
// Vertex 1 goes from (2, 0, 0) and (2, 8, 0) to (2, 4, 0). Its normals (0, 0, 3) and (0, 0, 5)
// give (0, 0, 4), which is written as (0, 0, 1).
TEST(OvShapeDeformationControllerTest, UpdateBlendsKeysNormalisesNormalsAndKeepsTheRest)
{
  OvScene::OvShapeNode* node = makeDeformable(3);
  OvShapeDeformationController controller(node, "Geometry");
  // Two key values for three vertices: the third keeps its values.
  controller.setEvaluators(evaluatorAt({0, 2}, {{OvVec3<float>(0, 0, 0), OvVec3<float>(2, 0, 0)},
                                                {OvVec3<float>(4, 4, 4), OvVec3<float>(2, 8, 0)}}),
                           evaluatorAt({0, 2}, {{OvVec3<float>(1, 0, 0), OvVec3<float>(0, 0, 3)},
                                                {OvVec3<float>(0, 1, 0), OvVec3<float>(0, 0, 5)}}));
  controller.update(1.0f);
  EXPECT_EQ(elementOf(*node, 0, 0), OvVec3<float>(2, 2, 2));
  EXPECT_EQ(elementOf(*node, 0, 1), OvVec3<float>(2, 4, 0));
  EXPECT_EQ(elementOf(*node, 0, 2), OvVec3<float>(9, 9, 9)) << "past the key values";
  // The normal of vertex 0 blends to length 0.707 and has to be scaled up to about (0.707, 0.707,
  // 0). The square root rounds, hence the tolerance here, while the axis-aligned normal below is
  // compared exactly.
  const OvVec3<float> blended = elementOf(*node, 1, 0);
  EXPECT_NEAR(blended.getLength(), 1.0, 1e-6) << "the blend (0.5, 0.5, 0) written unit length";
  EXPECT_NEAR(blended.x, blended.y, 1e-6);
  EXPECT_EQ(elementOf(*node, 1, 1), OvVec3<float>(0, 0, 1));
  EXPECT_EQ(elementOf(*node, 1, 2), OvVec3<float>(9, 9, 9));
  // An update locks the buffer to write it, so it has to be unlocked again by the time update
  // returns.
  EXPECT_FALSE(bufferOf(*node).isLocked());
  // The controller lives on the stack until the end of the test, so its destructor runs after this
  // call and has to cope with that order.
  node->destroy();
}

// Before the first key the shape is the first key's, from the last key on the last key's; in
// between, two normals that point apart blend into no direction, written as the null vector
// rather than one that is not a number.
TEST(OvShapeDeformationControllerTest, TheKeysAtTheEndsHoldBeforeAndAfterThem)
{
  const OvValues firstPositions{OvVec3<float>(0, 0, 0), OvVec3<float>(1, 0, 0)};
  const OvValues lastPositions{OvVec3<float>(4, 0, 0), OvVec3<float>(5, 2, 0)};
  const OvValues firstNormals{OvVec3<float>(0, 0, 3), OvVec3<float>(2, 0, 0)};
  // The second normal is the opposite of its first key: halfway, (2, 0, 0) and (-2, 0, 0) sum to
  // zero, and dividing by that length would give NaN. The first normal keeps its direction but
  // changes length from 3 to 1, so it reads (0, 0, 1) at all times.
  const OvValues lastNormals{OvVec3<float>(0, 0, 1), OvVec3<float>(-2, 0, 0)};
  struct Row
  {
    const char* name;
    float time;
    OvValues positions;
    OvValues normals;
  };
  // The times cover both sides of the key span 0 to 2 and its exact ends. Halfway, position 1 is
  // the mean of (1, 0, 0) and (5, 2, 0), which is (3, 1, 0). The normals are unit length at the
  // ends too: the key value (2, 0, 0) is expected as (1, 0, 0).
  const Row rows[] = {
      {"before the first key", -1.0f, firstPositions, {OvVec3<float>(0, 0, 1), OvVec3<float>(1, 0, 0)}},
      {"at the first key", 0.0f, firstPositions, {OvVec3<float>(0, 0, 1), OvVec3<float>(1, 0, 0)}},
      {"halfway",
       1.0f,
       {OvVec3<float>(2, 0, 0), OvVec3<float>(3, 1, 0)},
       {OvVec3<float>(0, 0, 1), OvVec3<float>(0, 0, 0)}},
      {"at the last key", 2.0f, lastPositions, {OvVec3<float>(0, 0, 1), OvVec3<float>(-1, 0, 0)}},
      {"after the last key", 7.0f, lastPositions, {OvVec3<float>(0, 0, 1), OvVec3<float>(-1, 0, 0)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh node for each row, so that a value left by the row before cannot make an update that
    // wrote nothing look right.
    OvScene::OvShapeNode* node = makeDeformable(2);
    OvShapeDeformationController controller(node, "Geometry");
    controller.setEvaluators(evaluatorAt({0, 2}, {firstPositions, lastPositions}),
                             evaluatorAt({0, 2}, {firstNormals, lastNormals}));
    controller.update(row.time);
    for (unsigned v = 0; v < 2; ++v) {
      SCOPED_TRACE(v);
      EXPECT_EQ(elementOf(*node, 0, v), row.positions[v]);
      const OvVec3<float> normal = elementOf(*node, 1, v);
      // EXPECT_NEAR also fails on NaN, so the null vector expected halfway is really tested and
      // not passed over.
      for (unsigned k = 0; k < 3; ++k)
        EXPECT_NEAR(normal[k], row.normals[v][k], 1e-6) << k;
    }
    EXPECT_FALSE(bufferOf(*node).isLocked());
    node->destroy();
  }
}

// Positions and normals are limited separately. Four position values meet two vertices, so the
// last two must be dropped rather than written past the end of the buffer. The single normal value
// reaches vertex 0 only, as (0, 2, 0) scaled to (0, 1, 0).
TEST(OvShapeDeformationControllerTest, MoreKeyValuesThanVerticesOrFewerNormalsWriteOnlyWhatFits)
{
  OvScene::OvShapeNode* node = makeDeformable(2);
  OvShapeDeformationController controller(node, "Geometry");
  const OvValues four(4, OvVec3<float>(1, 2, 3));
  controller.setEvaluators(evaluatorAt({0, 1}, {four, four}),
                           evaluatorAt({0, 1}, {{OvVec3<float>(0, 2, 0)}, {OvVec3<float>(0, 2, 0)}}));
  controller.update(0.5f);
  EXPECT_EQ(elementOf(*node, 0, 0), OvVec3<float>(1, 2, 3));
  EXPECT_EQ(elementOf(*node, 0, 1), OvVec3<float>(1, 2, 3));
  EXPECT_EQ(elementOf(*node, 1, 0), OvVec3<float>(0, 1, 0));
  EXPECT_EQ(elementOf(*node, 1, 1), OvVec3<float>(9, 9, 9)) << "no normal key value for it";
  node->destroy();
}

TEST(OvShapeDeformationControllerTest, AnUnsupportedPositionArrayReportsAndUnlocksTheBuffer)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  // The position has two floats here, while the key values have three, and the update refuses that
  // array instead of writing part of it.
  OvScene::OvShapeNode* node = makeDeformable(2, "P2fNf");
  OvShapeDeformationController controller(node, "Geometry");
  const OvValues two(2, OvVec3<float>(1, 2, 3));
  controller.setEvaluators(evaluatorAt({0, 1}, {two, two}), evaluatorAt({0, 1}, {two, two}));
  // The second attempt shows that a refused update can be repeated: the buffer is free again and
  // the same single report comes back. Comparing the whole list also proves that nothing else was
  // reported.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    controller.update(0.5f);
    EXPECT_EQ(reports.take(),
              std::vector<std::string>{"OvShapeDeformationDecorator::updateShape() : unsupported VertexFormat in "
                                       "position attribute of the deformable shape."});
    EXPECT_FALSE(bufferOf(*node).isLocked()) << "the stopped update still unlocks";
  }
  // Still the fill value, so the refusal came before the first position was written.
  EXPECT_EQ(bufferOf(*node).getAttributeArray(0)->getAsFloat(0, 0), 9.0f);
  node->destroy();
}

// The node does have a geometry, but the controller is bound to another of its attributes.
// Updating must then leave the vertices alone rather than treat that attribute as a geometry or
// fall back on the node's own.
TEST(OvShapeDeformationControllerTest, AnAttributeThatIsNoGeometryMakesTheControllerInert)
{
  OvScene::OvShapeNode* node = makeDeformable(1);
  OvShapeDeformationController controller(node, "SortingUnit");
  const OvValues one(1, OvVec3<float>(1, 2, 3));
  controller.setEvaluators(evaluatorAt({0, 1}, {one, one}), evaluatorAt({0, 1}, {one, one}));
  controller.update(0.5f);
  EXPECT_EQ(elementOf(*node, 0, 0), OvVec3<float>(9, 9, 9));
  node->destroy();
}

// Empty fixture that carries the stream type; the tests below run once for each type in
// OvDeformationStreams and use it as TypeParam for both saving and loading.
template <class Stream> class OvDeformationStreamTest : public ::testing::Test
{
};
typedef ::testing::Types<OvFoundation::OvK3BinaryStream, OvFoundation::OvK3TextStream, OvFoundation::OvK4TextStream>
    OvDeformationStreams;
TYPED_TEST_SUITE(OvDeformationStreamTest, OvDeformationStreams);

// The two position keys hold two values and one, and the normals have a single key, so counts
// mixed up between keys or evaluators would show. All numbers are exact in binary, for example
// 5.25 and 0.5, which lets the text streams be compared without a tolerance.
TYPED_TEST(OvDeformationStreamTest, KeyFramesRoundTrip)
{
  OvShapeDeformationController* controller = new OvShapeDeformationController;
  controller->setEvaluators(
      evaluatorAt({0.5f, 2}, {{OvVec3<float>(1, 2, 3), OvVec3<float>(-4, 5.25f, 6)}, {OvVec3<float>(7, 8, 9)}}),
      evaluatorAt({0.5f}, {{OvVec3<float>(0, 0, 1)}}));
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(controller);
  controller->destroy();

  // The cast gives null for an object of another type, so the assertion below covers both a failed
  // load and a wrong class.
  OvShapeDeformationController* read =
      OvShapeDeformationController::cast(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->getPositionEvaluator(), nullptr);
  ASSERT_NE(read->getNormalEvaluator(), nullptr);
  const auto& positions = read->getPositionEvaluator()->getKeyFrames();
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[0].mTime, 0.5f);
  EXPECT_EQ(positions[0].mValues, (OvValues{OvVec3<float>(1, 2, 3), OvVec3<float>(-4, 5.25f, 6)}));
  EXPECT_EQ(positions[1].mTime, 2.0f);
  EXPECT_EQ(positions[1].mValues, OvValues{OvVec3<float>(7, 8, 9)});
  ASSERT_EQ(read->getNormalEvaluator()->getKeyFrames().size(), 1u);
  EXPECT_EQ(read->getNormalEvaluator()->getKeyFrames()[0].mValues, OvValues{OvVec3<float>(0, 0, 1)});
  read->destroy();
}

// A controller saved without evaluators must come back with null pointers, not with evaluators
// that have no keys, so that it is in the same state as a newly constructed one.
TYPED_TEST(OvDeformationStreamTest, EmptyKeyArraysLeaveNoEvaluator)
{
  OvShapeDeformationController* controller = new OvShapeDeformationController;
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(controller);
  controller->destroy();
  OvShapeDeformationController* read =
      OvShapeDeformationController::cast(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getPositionEvaluator(), nullptr);
  EXPECT_EQ(read->getNormalEvaluator(), nullptr);
  read->destroy();
}

namespace {
// The expected registration: base class and constructors with their exact parameter types. The
// order of the constructors matters, since the test that invokes them takes index 0 as the one
// with a target and index 1 as the one without arguments.
const std::vector<OvClassRows> gDeformationRows = {
    {"OvShapeDeformationController",
     "OvController",
     0,
     true,
     {constructor({&typeid(OvFoundation::OvObject*), &typeid(const std::string&)},
                  typeid(OvShapeDeformationController*)),
      constructor({}, typeid(OvShapeDeformationController*))},
     {},
     {}},
};
class OvDeformationRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvDeformationRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Deformations, OvDeformationRegistrationTest, ::testing::ValuesIn(gDeformationRows),
                         classRowsName);

// A controller made through the type by name: the first constructor record hands its target
// and attribute name to the controller base, so the controller deforms that geometry; the
// second makes a controller without target, whose updates do nothing.
TEST(OvDeformationRegistrationTest, TheConstructorRecordsMakeControllersOfTheirTarget)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvShapeDeformationController");
  ASSERT_NE(type, nullptr);
  OvFoundation::OvType::OvNamedMethodVector constructors;
  // The count is asserted before the vector is indexed below; a shorter list would make those
  // accesses invalid.
  ASSERT_EQ(type->getConstructors(constructors), 2u);
  OvScene::OvShapeNode* node = makeDeformable(1);
  OvFoundation::OvField result;
  // The arguments have to match the registered parameter types, so the node is wrapped as a plain
  // OvObject pointer and the name as a std::string, not as a character literal.
  ASSERT_TRUE(constructors[0].second->invoke(nullptr, result,
                                             {OvFoundation::OvField(static_cast<OvFoundation::OvObject*>(node)),
                                              OvFoundation::OvField(std::string("Geometry"))}));
  OvShapeDeformationController* targeted = OvShapeDeformationController::cast(result.toOvObject());
  ASSERT_NE(targeted, nullptr);
  const OvValues one(1, OvVec3<float>(1, 2, 3));
  targeted->setEvaluators(evaluatorAt({0, 1}, {one, one}), evaluatorAt({0, 1}, {one, one}));
  targeted->update(0.5f);
  EXPECT_EQ(elementOf(*node, 0, 0), OvVec3<float>(1, 2, 3)) << "the target's geometry is deformed";
  // An object made through a constructor record belongs to the caller, so the test destroys it
  // itself.
  targeted->destroy();

  OvFoundation::OvField plain;
  ASSERT_TRUE(constructors[1].second->invoke(nullptr, plain, {}));
  OvShapeDeformationController* untargeted = OvShapeDeformationController::cast(plain.toOvObject());
  ASSERT_NE(untargeted, nullptr);
  untargeted->setEvaluators(evaluatorAt({0, 1}, {one, one}), evaluatorAt({0, 1}, {one, one}));
  // Evaluators are set on purpose: the update has keys to apply but no target, and has to return
  // without touching anything.
  untargeted->update(0.5f);
  untargeted->destroy();
  node->destroy();
}

// With OV_SCENEPASS_CORPUS set to a folder, object files of the skinning node and of the
// deformation controller are written there as seeds of the scene pass stream fuzz target
// (text decorators build a font atlas each, too slow for the fuzzer's pace).
TEST(OvScenePassSeeds, WritesTheSeedFilesWhenAsked)
{
  // The variable is read at run time, so a normal test run writes nothing and reports this test as
  // skipped.
  const char* folder = std::getenv("OV_SCENEPASS_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_SCENEPASS_CORPUS is not set";
  OvShapeDeformationController* controller = new OvShapeDeformationController;
  controller->setEvaluators(evaluatorAt({0, 2}, {{OvVec3<float>(1, 2, 3)}, {OvVec3<float>(7, 8, 9)}}),
                            evaluatorAt({0, 2}, {{OvVec3<float>(0, 0, 1)}, {OvVec3<float>(0, 1, 0)}}));
  OvScene::OvSkinningNode* skinning = OvScene::OvSkinningNode::create();
  OvScene::OvShapeNode* source = makeDeformable(2);
  // The shape node serves only to build a geometry. The skinning node takes it over before the
  // shape is destroyed, and it must stay alive until the seeds are saved below.
  skinning->setGeometry(source->getGeometry());
  source->destroy();
  OvFoundation::OvMat4<float> bone = OvFoundation::OvMat4<float>::cIdentity;
  bone.setTranslation(OvVec3<float>(1, 0, 0));
  skinning->setBonesMatrix({bone, bone});
  skinning->setGPULocalBound(OvFoundation::OvBox<double>(OvVec3<double>(0, 1, 2), OvVec3<double>(3, 4, 5)));
  const std::vector<std::pair<std::string, const OvFoundation::OvObject*>> seeds = {{"deformation", controller},
                                                                                    {"skinning", skinning}};
  // Each object is written twice, as text with the ending k3a and as binary with k3b. The files
  // are opened in binary mode so that line ends are not translated. The folder has to exist, since
  // ofstream creates none, and each temporary stream closes its file at the end of its statement.
  for (const auto& seed : seeds) {
    std::ofstream(std::string(folder) + "/" + seed.first + ".k3a", std::ios::binary)
        << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(seed.second);
    std::ofstream(std::string(folder) + "/" + seed.first + ".k3b", std::ios::binary)
        << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(seed.second);
  }
  // The seed list holds bare pointers, so both objects may be destroyed only after the loop.
  skinning->destroy();
  controller->destroy();
}

namespace {
// arrayOpening is the saved text up to and including the start of an array; the bad word goes
// right behind it, in place of the first element.
struct OvBadElementCase
{
  const char* name;
  const char* arrayOpening;
};
// These strings must match the text stream's output character for character, line breaks included.
// The last one runs past the time of the first key, 0 written with all its decimals, to reach the
// value array nested inside that key.
const std::vector<OvBadElementCase> gBadElementCases = {
    {"SkinningBone", "<bonesMatrix>\n<array>\n"},
    {"DeformationKeyTime", "<positionEvaluator>\n<keyFrames>\n<array>\n"},
    {"DeformationKeyValue", "<positionEvaluator>\n<keyFrames>\n<array>\n0.000000000000000000000 <array>\n"},
};
class OvScenePassBadElementTest : public ::testing::TestWithParam<OvBadElementCase>
{
};
std::string badElementName(const ::testing::TestParamInfo<OvBadElementCase>& info)
{
  return info.param.name;
}
} // namespace

// A word that is no number where an array element stands ends the array with one report
// instead of being read again and again.
TEST_P(OvScenePassBadElementTest, ABadArrayElementEndsTheArray)
{
  // The first key has to be at time 0, because the DeformationKeyValue row searches for that
  // number in the text. The normal evaluator is left null, as only the position keys are damaged.
  OvShapeDeformationController* controller = new OvShapeDeformationController;
  controller->setEvaluators(evaluatorAt({0, 2}, {{OvVec3<float>(1, 2, 3)}, {OvVec3<float>(7, 8, 9)}}), nullptr);
  OvScene::OvSkinningNode* skinning = OvScene::OvSkinningNode::create();
  skinning->setBonesMatrix({OvFoundation::OvMat4<float>::cIdentity});
  // Both objects are built for every row, and the row name decides which one is saved; renaming
  // the SkinningBone row would make it save the controller.
  const bool isSkinning = std::string(GetParam().name) == "SkinningBone";
  const OvFoundation::OvObject* written =
      isSkinning ? static_cast<const OvFoundation::OvObject*>(skinning) : controller;
  std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(written);
  skinning->destroy();
  controller->destroy();
  // Finds the first match, so the damage hits the first element of the array. If the stream's
  // layout changes, the assertion below fails and prints the text instead of letting the test pass
  // on undamaged input.
  const std::size_t at = text.find(GetParam().arrayOpening);
  ASSERT_NE(at, std::string::npos) << text;
  // The trailing space keeps the bad word apart from the number after it, so the reader meets a
  // whole word that is not a number, followed by the original elements.
  text.insert(at + std::strlen(GetParam().arrayOpening), "bad ");

  OvFoundation::Testing::OvReportCollector reports;
  reports.install(1000);
  OvFoundation::OvObject* read = OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(text);
  // A bad element ends its array but not the load: an object is still returned.
  ASSERT_NE(read, nullptr);
  EXPECT_LE(reports.take().size(), 32u) << "one report per bad number of one element, not one per pass";
  // The cast is null for the controller rows, so this check applies to the skinning node alone.
  // The first bone was the bad element, so no bone may have been added.
  if (OvScene::OvSkinningNode* node = OvScene::OvSkinningNode::cast(read)) {
    EXPECT_TRUE(node->getBonesMatrix().empty());
  }
  read->destroy();
}

INSTANTIATE_TEST_SUITE_P(BadElements, OvScenePassBadElementTest, ::testing::ValuesIn(gBadElementCases), badElementName);
