/*
 * Tests the effect that draws precipitation as scrolling texture layers on a double cone around
 * the viewer. Its draw command is built by the first getCommand() call, so the tests set values
 * before or after that call to cover both the stored settings and the update of a command already
 * built. Stream tests run through a fixture parameterised on text or binary encoding, which writes
 * the effect's field, then a marker field, and reads both back to prove where the reader stopped.
 * Refused input must leave the speed, layers and scroll as they were, and the collected reports
 * are compared with the expected warning.
 */
#include "AtmospherePackage/OvPrecipitationLayerEffect.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace OvPrecipitationLayerEffectTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;

// Not a passive look: getCommand() builds the command if there is none yet, which is why the
// effect is taken non-const. A check that nothing is built has to come before this call.
const OvGraphics::OvPrimitive& primitiveOf(OvPrecipitationLayerEffect& effect)
{
  return *effect.getCommand()->getGeometry()->getPrimitive(0);
}
// Fetch this again after a change of layer count rather than keeping the reference, because the
// vertex format and size differ afterwards.
const OvGraphics::OvVertexBuffer& verticesOf(OvPrecipitationLayerEffect& effect)
{
  return *primitiveOf(effect).getVertexBuffer(0);
}

TEST(OvPrecipitationLayerEffectTest, NewEffectBuildsTheDoubleCone)
{
  OvPrecipitationLayerEffect effect;
  EXPECT_EQ(effect.getSpeed(), 1.0f);
  EXPECT_EQ(effect.getNbLayers(), 1u);
  EXPECT_EQ(effect.getTexture(), nullptr);
  // Has to precede verticesOf() below, which builds the command through getCommand().
  EXPECT_EQ(effect.getBuiltCommand(), nullptr);
  const OvGraphics::OvVertexBuffer& vertices = verticesOf(effect);
  // 495 vertices fit 15 rings of 33, and 2688 indices fit the 14 bands between them with 32 quads
  // of two triangles each: 14 * 32 * 6 = 2688. The 33rd vertex of a ring lets the texture
  // coordinate end at its own value where the ring closes.
  ASSERT_EQ(vertices.getNbVertices(), 495u);
  EXPECT_EQ(vertices.getVertexFormat()->getFormatName(), "P3fC4BT02f");
  EXPECT_EQ(vertices.getVertexFormat()->getVertexSize(), 24u);
  EXPECT_EQ(primitiveOf(effect).getIndexBuffer()->getNbIndices(), 2688u);
  // The viewer is inside the cone, so its faces must be drawn whichever way they wind.
  EXPECT_EQ(primitiveOf(effect).getCullMode(), OvGraphics::OvPrimitive::eDisabled);
  // Mirrors the one-layer format checked above: 12 bytes of position, 4 of colour and 8 of texture
  // coordinates make 24. A change of vertex format must be repeated here, or the fields are read
  // from the wrong offsets.
  struct Vertex
  {
    float x, y, z;
    unsigned char rgba[4];
    float u, t;
  };
  auto vertex = [&](unsigned i) {
    Vertex v;
    std::memcpy(&v, vertices.getVertex(i), sizeof v);
    return v;
  };
  // The first vertex belongs to the lower tip: alpha 0 there against 255 on the middle ring makes
  // the layers fade out towards the tip, while t runs from -1 to 0.
  const Vertex tip = vertex(0);
  EXPECT_EQ(tip.x, 0.0f);
  EXPECT_EQ(tip.y, -4.0f);
  EXPECT_EQ(tip.z, 0.0f);
  EXPECT_EQ(tip.rgba[3], 0);
  EXPECT_EQ(tip.u, 0.0f);
  EXPECT_EQ(tip.t, -1.0f);
  // Ring 7 of rings 0 to 14 is the middle one, vertices 231 to 263, where the two cones meet at
  // their widest. The radius gets a tolerance because it comes from rounded x and z; height, alpha
  // and t are compared exactly.
  for (unsigned i = 7 * 33; i < 8 * 33; ++i) {
    const Vertex v = vertex(i);
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 2.0f, 1e-5f) << i;
    EXPECT_EQ(v.y, 0.0f) << i;
    EXPECT_EQ(v.rgba[3], 255) << i;
    EXPECT_EQ(v.t, 0.0f) << i;
  }
  const OvGraphics::OvShader* shader = effect.getCommand()->getShader();
  ASSERT_EQ(shader->getNbTextureUnitStates(), 1u);
  EXPECT_EQ(shader->getDepthFunctionActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(effect.getCommand(), effect.getBuiltCommand()) << "built once";
}

TEST(OvPrecipitationLayerEffectTest, LayerCountAddsAndRemovesCoordinateSets)
{
  OvPrecipitationLayerEffect effect;
  effect.getCommand();
  // The steps run in order on one effect, so each starts from the count the last one left.
  // Requests of 0 and 5 both end at 1, which shows that 5 is not clamped to the maximum of 4. The
  // later steps grow to 4 sets and then shrink, with a vertex size of 16 + 8 * layers: 48 for
  // four, 32 for two.
  const struct
  {
    unsigned requested, layers, vertexSize;
    const char* format;
  } steps[] = {
      {0, 1, 24, "P3fC4BT02f"},     {5, 1, 24, "P3fC4BT02f"}, {4, 4, 48, "P3fC4BT02fT12fT22fT32f"},
      {2, 2, 32, "P3fC4BT02fT12f"}, {1, 1, 24, "P3fC4BT02f"},
  };
  for (const auto& step : steps) {
    effect.setNbLayers(step.requested);
    EXPECT_EQ(effect.getNbLayers(), step.layers) << step.requested;
    EXPECT_EQ(effect.getCommand()->getShader()->getNbTextureUnitStates(), step.layers) << step.requested;
    const OvGraphics::OvVertexBuffer& vertices = verticesOf(effect);
    EXPECT_EQ(vertices.getVertexFormat()->getFormatName(), step.format) << step.requested;
    EXPECT_EQ(vertices.getVertexFormat()->getVertexSize(), step.vertexSize) << step.requested;
    // The count of vertices stays the same whatever the layers; only their size changes. In the
    // comparison below, byte 16 is where the first coordinate set starts, after position and
    // colour, and set n starts at 16 + 8 * n. Vertex 40 stands as the sample.
    ASSERT_EQ(vertices.getNbVertices(), 495u);
    // Every set is a copy of the first.
    for (unsigned set = 1; set < step.layers; ++set)
      EXPECT_EQ(std::memcmp(vertices.getVertex(40) + 16, vertices.getVertex(40) + 16 + 8 * set, 8), 0);
  }
  // Before the command exists the count is only stored, and the build follows it.
  OvPrecipitationLayerEffect later;
  later.setNbLayers(3);
  EXPECT_EQ(later.getCommand()->getShader()->getNbTextureUnitStates(), 3u);
  // 16 bytes of position and colour plus three sets of 8 give 40.
  EXPECT_EQ(verticesOf(later).getVertexFormat()->getVertexSize(), 40u);
}

TEST(OvPrecipitationLayerEffectTest, ScrollGrowsWithTimeOnceThePreviousTimeIsPositive)
{
  // The scroll gains speed times elapsed time, but only if the time recorded before is above 0. At
  // speed 2, going from 10.0 to 10.5 adds 1. For 0, 1, 3 at speed 1, the step from 0 to 1 adds
  // nothing and the step from 1 to 3 adds 2.
  const struct
  {
    const char* name;
    float speed;
    std::vector<double> times;
    float scroll;
  } cases[] = {
      {"half a second at speed 2", 2.0f, {10.0, 10.5}, 1.0f},
      {"from time 0", 1.0f, {0.0, 1.0}, 0.0f},
      {"then on", 1.0f, {0.0, 1.0, 3.0}, 2.0f},
      {"first update only records", 3.0f, {5.0}, 0.0f},
  };
  for (const auto& c : cases) {
    OvPrecipitationLayerEffect effect;
    effect.setSpeed(c.speed);
    effect.getCommand();
    for (double time : c.times)
      effect.update(time);
    EXPECT_FLOAT_EQ(effect.getScroll(), c.scroll) << c.name;
    // The texture matrix holds the default scale and the scroll on t.
    const OvFoundation::OvMat4<float>& matrix =
        effect.getCommand()->getShader()->getTextureUnitState(0)->getTextureTransformer().getMatrix();
    // The diagonal must keep the default scale of 4 by 2 however far the layer has scrolled.
    EXPECT_FLOAT_EQ(matrix(0, 0), 4.0f) << c.name;
    EXPECT_FLOAT_EQ(matrix(1, 1), 2.0f) << c.name;
  }
}

// The scroll accumulates, so one NaN or infinity would leave the layers lost for good: a speed
// or a time that is not finite, or a time far enough to take the scroll past any float, is
// refused with a warning; the speed, the scroll and the time stay, and the next updates go on.
TEST(OvPrecipitationLayerEffectTest, ValuesThatAreNotFiniteAreRefused)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::string speedRefused =
      "OvPrecipitationLayerEffect::setSpeed => The speed is not finite; the speed is left as it was";
  const std::string timeRefused = "OvPrecipitationLayerEffect::update => The time is not finite or takes the scroll "
                                  "past any finite value; the scroll is left as it was";
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  // A case with speed 2 tests its time; the others test their speed. The time 1e300 is itself
  // finite, but twice that is far beyond the largest float, about 3.4e38, so it is refused like an
  // infinity.
  const struct
  {
    const char* name;
    float speed;
    double time;
    std::string warning;
  } cases[] = {
      {"NaN speed", float(nan), 11.0, speedRefused}, {"infinite speed", float(inf), 11.0, speedRefused},
      {"NaN time", 2.0f, nan, timeRefused},          {"infinite time", 2.0f, inf, timeRefused},
      {"before all time", 2.0f, -inf, timeRefused},  {"time past the scroll", 2.0f, 1e300, timeRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrecipitationLayerEffect effect;
    effect.setSpeed(2.0f);
    effect.getCommand();
    // Brings the scroll to a known, nonzero value: (10.5 - 10.0) * 2 = 1. A refusal that reset the
    // scroll to 0 would then be noticed.
    effect.update(10.0);
    effect.update(10.5);
    effect.setSpeed(c.speed);
    // NaN and infinity compare unequal to 2, so the speed cases skip this update and a single
    // warning is expected in either kind of case.
    if (c.speed == 2.0f)
      effect.update(c.time);
    // Taking the reports also empties the collector, so the next case starts with none and can
    // compare the whole list.
    EXPECT_EQ(reports.take(), std::vector<std::string>{c.warning});
    EXPECT_EQ(effect.getSpeed(), 2.0f);
    EXPECT_EQ(effect.getScroll(), 1.0f);
    // Shows that the refused time was not recorded: counted from 10.5, the step adds 0.5 * 2 = 1
    // and the scroll reaches 2. Counted from any of the refused times it could not.
    effect.update(11.0);
    EXPECT_EQ(effect.getScroll(), 2.0f) << "from the time kept";
    const OvFoundation::OvMat4<float>& matrix =
        effect.getCommand()->getShader()->getTextureUnitState(0)->getTextureTransformer().getMatrix();
    for (unsigned k = 0; k < 16; ++k)
      EXPECT_TRUE(std::isfinite(matrix.getValue()[k])) << k;
  }
  EXPECT_TRUE(reports.take().empty());
}

TEST(OvPrecipitationLayerEffectTest, ConeFollowsTheViewerAtTheNearDistance)
{
  // Chosen before the canvas is made, so that the canvas is created on EGL.
  OvGraphics::Testing::OvDefaultPlatformScope platform(OvGraphics::Testing::OvPlatform::eEGL);
  OvGraphics::OvCanvas canvas(8, 8);
  ASSERT_TRUE(canvas.initialize(OvGraphics::Testing::makeFormat(8, 8), false));
  OvGraphics::Testing::OvOffScreenDevice::keepDriverLoaded();
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->editProjection().setPerspectiveFrustum(-0.5, 0.5, -0.5, 0.5, 0.5, 100.0);
  OvFoundation::OvMat4<double> eye;
  eye.setTranslation(OvFoundation::OvVec3<double>(10.0, 20.0, 30.0));
  view->editViewpoint().setMatrix(eye);
  // Rendering the view gives the device its projection and viewpoint. It must come before adapt(),
  // which receives only the device and has to find the eye and the near distance there.
  view->render(*canvas.getGraphicsDevice());
  OvPrecipitationLayerEffect effect;
  effect.getCommand();
  effect.adapt(*canvas.getGraphicsDevice());
  // The expected matrix is a uniform scale by the near distance, 0.5, followed by a move to the
  // eye. The middle ring of radius 2 is thus drawn with radius 1 around (10, 20, 30).
  const OvFoundation::OvMat4<double>& frame = effect.getCommand()->getTransform()->getMatrix();
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c)
      EXPECT_EQ(frame(r, c), r == c ? 0.5 : 0.0) << r << ", " << c;
  EXPECT_EQ(frame.getTranslation(), OvFoundation::OvVec3<double>(10.0, 20.0, 30.0));
  view->destroy(true);
}

enum class OvFormat
{
  eText,
  eBinary
};
// The stream works on the caller's buffer through a pointer, so the buffer must outlive it.
// Callers declare the buffer first for this reason.
std::unique_ptr<OvFoundation::OvStream> openStream(OvFormat format, std::stringbuf& buffer)
{
  if (format == OvFormat::eText)
    return std::make_unique<OvFoundation::OvK3TextStream>(&buffer);
  return std::make_unique<OvFoundation::OvK3BinaryStream>(&buffer);
}

// Runs its tests once for each encoding, with reports collected for the length of a test. The
// marker field detects a read that consumes too little or too much: its value, 77, is only found
// if the reader stands right after the effect's field.
class OvPrecipitationStreamTest : public ::testing::TestWithParam<OvFormat>
{
protected:
  void SetUp() override { mReports.install(4); }
  void TearDown() override { mReports.uninstall(); }
  // The effect's field followed by a marker field "after".
  std::string writeWithMarker(const OvPrecipitationLayerEffect& effect)
  {
    std::stringbuf buffer;
    std::unique_ptr<OvFoundation::OvStream> stream = openStream(GetParam(), buffer);
    effect.write(*stream);
    stream->beginField("after");
    *stream << 77u;
    stream->endField();
    // The stream is still open when the buffer is copied, so anything it holds back must be pushed
    // out first.
    stream->flush();
    return buffer.str();
  }
  // The effect's field as written by hand, with the stored speed and count and one record a
  // layer (scale, offset, rotation), then a marker field "after".
  std::string writeStoredField(float speed, unsigned count, const std::vector<std::array<float, 5>>& layers)
  {
    std::stringbuf buffer;
    std::unique_ptr<OvFoundation::OvStream> stream = openStream(GetParam(), buffer);
    stream->beginField("precipitationLayerParameters");
    *stream << speed;
    stream->writeElementSeparator();
    *stream << count;
    stream->writeElementSeparator();
    for (const std::array<float, 5>& layer : layers) {
      // Two pairs per record: v = 0 writes elements 0 and 1, the scale, and v = 1 writes elements
      // 2 and 3, the offset. Element 4, the rotation, follows as a plain number.
      for (int v = 0; v < 2; ++v) {
        stream->writeBeginVectorType();
        *stream << layer[2 * v];
        stream->writeSeparator();
        *stream << layer[2 * v + 1];
        stream->writeEndVectorType();
        stream->writeElementSeparator();
      }
      *stream << layer[4];
      stream->writeElementSeparator();
    }
    // Fills the texture's place in the field with no object. The place must be written even when
    // empty, since the binary encoding is read purely by sequence.
    stream->writeObject(nullptr);
    stream->writeElementSeparator();
    stream->endField();
    stream->beginField("after");
    *stream << 77u;
    stream->endField();
    stream->flush();
    return buffer.str();
  }
  // Reads into the effect, then the marker; the marker's value.
  unsigned readWithMarker(const std::string& bytes, OvPrecipitationLayerEffect& effect)
  {
    std::stringbuf buffer(bytes);
    std::unique_ptr<OvFoundation::OvStream> stream = openStream(GetParam(), buffer);
    effect.read(*stream);
    // Stays 0 if the field is not found, so a lost position shows up as a value other than 77.
    unsigned marker = 0;
    if (stream->readField("after"))
      *stream >> marker;
    return marker;
  }
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_P(OvPrecipitationStreamTest, TwoLayersAndTheTextureRoundTrip)
{
  OvPrecipitationLayerEffect effect;
  effect.setNbLayers(2);
  effect.setSpeed(2.5f);
  effect.editLayer(0).mOffset = OvVec2<float>(0.25f, 0.5f);
  effect.editLayer(1).mScale = OvVec2<float>(3.0f, 1.5f);
  effect.editLayer(1).mRotation = 0.75f;
  OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create();
  effect.setTexture(texture);
  const std::string bytes = writeWithMarker(effect);

  OvPrecipitationLayerEffect read;
  // Built with one layer before the read, so the read has to bring an existing command up to two
  // layers and not just store the settings.
  read.getCommand();
  EXPECT_EQ(readWithMarker(bytes, read), 77u);
  EXPECT_EQ(read.getSpeed(), 2.5f);
  ASSERT_EQ(read.getNbLayers(), 2u);
  for (unsigned i = 0; i < 2; ++i) {
    EXPECT_EQ(read.getLayer(i).mOffset, effect.getLayer(i).mOffset) << i;
    EXPECT_EQ(read.getLayer(i).mScale, effect.getLayer(i).mScale) << i;
    EXPECT_EQ(read.getLayer(i).mRotation, effect.getLayer(i).mRotation) << i;
  }
  ASSERT_NE(read.getTexture(), nullptr);
  // Unit 1 exists only because the read raised the layer count, so this checks that the new unit
  // was given the texture as well.
  EXPECT_EQ(read.getCommand()->getShader()->getTextureUnitState(1)->getTexture(), read.getTexture());
  EXPECT_TRUE(mReports.take().empty());
}

// What only the text encoding can tell: a field that is not there (the binary encoding stores
// no field names outside headers and reads a body by the sequence that wrote it), and
// hand-written text files.
class OvPrecipitationTextStreamTest : public OvPrecipitationStreamTest
{
};

TEST_P(OvPrecipitationTextStreamTest, AbsentFieldLeavesTheEffectUnchanged)
{
  std::stringbuf buffer;
  {
    std::unique_ptr<OvFoundation::OvStream> stream = openStream(GetParam(), buffer);
    stream->beginField("after");
    *stream << 77u;
    stream->endField();
    stream->flush();
  }
  // A speed other than the default of 1 tells "left alone" apart from "reset".
  OvPrecipitationLayerEffect untouched;
  untouched.setSpeed(3.0f);
  EXPECT_EQ(readWithMarker(buffer.str(), untouched), 77u);
  EXPECT_EQ(untouched.getSpeed(), 3.0f);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvPrecipitationStreamTest, BadCountsLeaveTheEffectUnchanged)
{
  // Stored counts outside 1 to 4, with as many records: reported, nothing changes, and the
  // reader stands after the field.
  for (unsigned count : {0u, 5u, 9u}) {
    // The stored speed, 6, is valid by itself and precedes the count. Finding 3 afterwards shows
    // that values are not applied as they are read, but only once the field has been accepted.
    const std::string bad = writeStoredField(6.0f, count, std::vector<std::array<float, 5>>(count, {1, 2, 1, 2, 0.5f}));
    OvPrecipitationLayerEffect effect;
    effect.setSpeed(3.0f);
    EXPECT_EQ(readWithMarker(bad, effect), 77u) << count;
    EXPECT_EQ(effect.getSpeed(), 3.0f) << count;
    EXPECT_EQ(effect.getNbLayers(), 1u) << count;
    EXPECT_EQ(effect.getLayer(0).mScale, OvVec2<float>(4.0f, 2.0f)) << count;
    const std::vector<std::string> reports = mReports.take();
    ASSERT_EQ(reports.size(), 1u) << count;
    EXPECT_EQ(reports[0], "OvPrecipitationLayerEffect::read => The stored layer count " + std::to_string(count) +
                              " is not one of 1 to 4: the effect is left unchanged.");
  }
}

// A stored speed or layer value of NaN or an infinity would leave the layers lost (the scroll
// for good): reported, and the effect is left unchanged.
TEST_P(OvPrecipitationStreamTest, StoredValuesThatAreNotFiniteLeaveTheEffectUnchanged)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::string speedRefused =
      "OvPrecipitationLayerEffect::read => The stored speed is not finite: the effect is left unchanged.";
  const std::string layerRefused =
      "OvPrecipitationLayerEffect::read => A stored layer holds a value that is not finite: the effect is left "
      "unchanged.";
  // The speed, then two layers of scale, offset and rotation.
  const struct
  {
    const char* name;
    std::array<float, 11> values;
    std::string report;
  } cases[] = {
      {"NaN speed", {nan, 1, 2, 0, 0, 0.5f, 1, 2, 0, 0, 0.5f}, speedRefused},
      {"infinite speed", {inf, 1, 2, 0, 0, 0.5f, 1, 2, 0, 0, 0.5f}, speedRefused},
      {"NaN scale", {2, 1, 2, 0, 0, 0.5f, 1, nan, 0, 0, 0.5f}, layerRefused},
      {"infinite offset", {2, 1, 2, -inf, 0, 0.5f, 1, 2, 0, 0, 0.5f}, layerRefused},
      {"NaN rotation", {2, 1, 2, 0, 0, 0.5f, 1, 2, 0, 0, nan}, layerRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written field by field: the effect's own setter refuses such a speed.
    std::vector<std::array<float, 5>> layers(2);
    for (unsigned i = 0; i < 2; ++i)
      std::copy_n(&c.values[1 + 5 * i], 5, layers[i].begin());
    const std::string stored = writeStoredField(c.values[0], 2, layers);
    OvPrecipitationLayerEffect effect;
    effect.setSpeed(3.0f);
    effect.getCommand();
    EXPECT_EQ(readWithMarker(stored, effect), 77u);
    EXPECT_EQ(effect.getSpeed(), 3.0f);
    EXPECT_EQ(effect.getNbLayers(), 1u);
    EXPECT_EQ(effect.getLayer(0).mScale, OvVec2<float>(4.0f, 2.0f));
    // Layer 1 lies beyond the current count of 1, yet it must still hold its default scale: a
    // partly applied record would otherwise appear as soon as the count is raised.
    EXPECT_EQ(effect.getLayer(1).mScale, OvVec2<float>(4.0f, 2.0f));
    EXPECT_EQ(mReports.take(), std::vector<std::string>{c.report});
  }
}

TEST_P(OvPrecipitationStreamTest, ObjectsTheEffectDropsAreNotReachedByLaterReferences)
{
  // The effect's field holds an object it does not keep (a texture under a bad count, or an
  // object that is no texture), and a later field names that object again: the later field
  // must find nothing rather than the object the effect ended.
  const struct
  {
    const char* name;
    unsigned count;
    bool texture;
  } cases[] = {
      {"a texture under a count of 0", 0u, true},
      {"a texture under a count of 5", 5u, true},
      {"a material in place of the texture", 1u, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvFoundation::OvObject* dropped = nullptr;
    if (c.texture)
      dropped = OvGraphics::OvTexture::create();
    else
      dropped = OvGraphics::OvMaterial::create();
    std::stringbuf buffer;
    {
      std::unique_ptr<OvFoundation::OvStream> stream = openStream(GetParam(), buffer);
      stream->beginField("precipitationLayerParameters");
      *stream << 6.0f;
      stream->writeElementSeparator();
      *stream << c.count;
      stream->writeElementSeparator();
      for (unsigned i = 0; i < c.count; ++i) {
        for (int v = 0; v < 2; ++v) {
          stream->writeBeginVectorType();
          *stream << 1.0f;
          stream->writeSeparator();
          *stream << 2.0f;
          stream->writeEndVectorType();
          stream->writeElementSeparator();
        }
        *stream << 0.5f;
        stream->writeElementSeparator();
      }
      // Written in full here; the second write of the same object, in the field "again", is the
      // reference that the test follows.
      stream->writeObject(dropped);
      stream->writeElementSeparator();
      stream->endField();
      stream->beginField("again");
      stream->writeObject(dropped);
      stream->endField();
      stream->flush();
    }
    // The original is no longer needed once written. What is read below comes from the stream
    // alone.
    dropped->destroy();

    std::stringbuf input(buffer.str());
    std::unique_ptr<OvFoundation::OvStream> stream = openStream(GetParam(), input);
    OvPrecipitationLayerEffect effect;
    effect.getCommand();
    effect.read(*stream);
    EXPECT_EQ(effect.getTexture(), nullptr);
    ASSERT_TRUE(stream->readField("again"));
    // A reference that finds nothing is read as a new object of its own.
    OvFoundation::OvObject* again = stream->createObject(nullptr);
    // The question whether the last object was new belongs to the K3 stream class, while
    // openStream() returns the general stream type.
    const OvFoundation::OvK3Stream* k3 = dynamic_cast<const OvFoundation::OvK3Stream*>(stream.get());
    ASSERT_NE(k3, nullptr);
    EXPECT_TRUE(k3->isLastObjectNew()) << "the later reference reaches the ended object";
    // Only a new object is the test's own to destroy. One reached through the reference would be
    // the object the effect has already ended.
    if (again != nullptr && k3->isLastObjectNew())
      again->destroy();
    stream->endField();
    mReports.take();
  }
}

// A texture or image set record cut short, under a count the effect refuses: what the read
// made is ended with the read (the sanitizer build reports it leaked otherwise), and the
// effect keeps no texture.
TEST_P(OvPrecipitationTextStreamTest, ARecordCutShortUnderABadCountEndsWithTheRead)
{
  // The input ends in the middle of a tag. The same fragment serves twice: nested inside a texture
  // record, and alone where the texture should stand.
  const std::string imageSet = "<OvImageSet.0 def=\" 2 \" >\n<OvImageSet>\n0\n</OvImageSet>\n<images>\n<arra";
  const std::string records[] = {
      "<OvTexture.2 def=\" 1 \" >\n<OvTexture>\n2\n</OvTexture>\n<deviceUsage>\nLazy L3.0\n</borderColor>\n"
      "<imageSet>\n" +
          imageSet,
      imageSet};
  for (const std::string& record : records) {
    // The first 14 characters are enough to name the record's class in a failure message.
    SCOPED_TRACE(record.substr(0, 14));
    std::stringbuf input("\n<precipitationLayerParameters>\n2.5 2 4.0 2.0 \n" + record);
    OvFoundation::OvK3TextStream stream(&input);
    OvPrecipitationLayerEffect effect;
    effect.getCommand();
    effect.read(stream);
    EXPECT_EQ(effect.getTexture(), nullptr);
  }
  mReports.take();
}

TEST_P(OvPrecipitationTextStreamTest, HugeStoredCountCostsNoMoreThanTheInput)
{
  // A count of four thousand million over a few unreadable tokens: the records end where the
  // stream stops moving on.
  const std::string bytes = "\n<precipitationLayerParameters>\n2.5 4000000000 3rtex_array0000 1.5 0.0 0.0\xd0\xd2 "
                            "0.75 \nnull\n \n</precipitationLayerParameters>\n<after>\n77\n</after>\n";
  OvPrecipitationLayerEffect effect;
  effect.getCommand();
  readWithMarker(bytes, effect);
  // The default speed, not the 2.5 that was stored ahead of the bad count.
  EXPECT_EQ(effect.getSpeed(), 1.0f);
  EXPECT_EQ(effect.getNbLayers(), 1u);
  // Searches the reports instead of comparing the whole list, so other messages about the
  // unreadable tokens do not matter.
  bool reported = false;
  for (const std::string& report : mReports.take())
    reported = reported || report == "OvPrecipitationLayerEffect::read => The stored layer count 4000000000 is not "
                                     "one of 1 to 4: the effect is left unchanged.";
  EXPECT_TRUE(reported);
}

// Gives the test names a readable ending in place of an index. GoogleTest requires these names to
// be unique and made of letters, digits and underscores.
std::string formatName(const ::testing::TestParamInfo<OvFormat>& info)
{
  return info.param == OvFormat::eText ? "Text" : "Binary";
}
INSTANTIATE_TEST_SUITE_P(Formats, OvPrecipitationStreamTest, ::testing::Values(OvFormat::eText, OvFormat::eBinary),
                         formatName);
// A suite of its own with the text format only. Tests declared on the base fixture are not
// repeated for the derived one.
INSTANTIATE_TEST_SUITE_P(Formats, OvPrecipitationTextStreamTest, ::testing::Values(OvFormat::eText), formatName);

TEST(OvPrecipitationLayerEffectTest, CopyTakesSettingsAndTextureButNoCommand)
{
  OvPrecipitationLayerEffect effect;
  effect.setNbLayers(3);
  effect.setSpeed(0.5f);
  effect.editLayer(2).mRotation = 1.25f;
  OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create();
  effect.setTexture(texture);
  effect.getCommand();
  // Leaves the source with a scroll of (3 - 1) * 0.5 = 1, so the copy's scroll of 0 below shows
  // that it starts afresh.
  effect.update(1.0);
  effect.update(3.0);
  // Counted after the command is built, so that references taken by the build are already
  // included. The copy has no command and must add exactly one, its own, and give it back when the
  // inner scope ends.
  const int32_t references = texture->getNbReferences();
  {
    OvPrecipitationLayerEffect copy(effect);
    EXPECT_EQ(copy.getBuiltCommand(), nullptr);
    EXPECT_EQ(copy.getNbLayers(), 3u);
    EXPECT_EQ(copy.getSpeed(), 0.5f);
    EXPECT_EQ(copy.getLayer(2).mRotation, 1.25f);
    EXPECT_EQ(copy.getScroll(), 0.0f);
    EXPECT_EQ(copy.getTexture(), texture);
    EXPECT_EQ(texture->getNbReferences(), references + 1);
  }
  EXPECT_EQ(texture->getNbReferences(), references);
}

} // namespace OvPrecipitationLayerEffectTestCases
