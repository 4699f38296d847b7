/*
 * Checks the cloud layer from noise to drawn geometry. A noise image is built from resolution and
 * frequency, coloured into a texture by thickness and sharpness, and placed on a flat square at
 * the altitude. Setters mostly mark a stage as invalid, and update(), or the render of an enabled
 * layer node, rebuilds what is marked. The stream cases write a node's record to memory and read
 * it into another node, in binary and in text, to check both accepted and refused parameters.
 */
#include "AtmospherePackage/OvCloudEffect.h"
#include "AtmospherePackage/OvCloudGenerator.h"
#include "AtmospherePackage/OvFxCloudsLayerNode.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "MathPackage/OvBox.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace OvCloudEffectTestCases {

using namespace OvScene;
using OvGraphics::OvGraphicsObjectPointer;
using OvGraphics::OvImage;

::testing::Environment* const gCloudEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Follows the shader's unit to its texture, then to the first image of face 0, and gives null if
// the texture or the image is absent. The unit must exist. The bytes belong to the image, so the
// pointer must not be kept across a rebuild of the texture.
const unsigned char* texturePixels(const OvGraphics::OvShader& shader, unsigned unit)
{
  const OvGraphics::OvTexture* texture = shader.getTextureUnitState(unit)->getTexture();
  if (texture == nullptr)
    return nullptr;
  const OvImage* image = texture->getImageSet(OvGraphics::OvTexture::OvTextureFace(0)).getImage(0);
  return image != nullptr ? image->getData() : nullptr;
}

// The first three floats of a vertex are x, y and z, so index 1 is the altitude in the cases
// below.
const float* vertex(const OvCloudEffect& cloud, unsigned i)
{
  return reinterpret_cast<const float*>(cloud.getGeometry()->getPrimitive(0)->getVertexBuffer(0)->getVertex(i));
}

// The cover is the noise level a pixel must exceed to be cloud: (1 - √thickness) × 255, truncated.
// For 0.5 that is 0.2929 × 255 = 74.7, so 74. Thickness is held to 0 to 1, and NaN counts as no
// cloud.
TEST(OvCloudEffectTest, ColoursFollowCoverAndDensity)
{
  EXPECT_EQ(OvCloudEffect::computeCover(0.5f), 74);
  const struct
  {
    const char* name;
    float thickness;
    unsigned char cover;
  } covers[] = {
      {"no cloud", 0.0f, 255},    {"all cloud", 1.0f, 0},     {"above one", 1.5f, 0},
      {"below zero", -2.0f, 255}, {"not a number", NAN, 255},
  };
  for (const auto& c : covers)
    EXPECT_EQ(OvCloudEffect::computeCover(c.thickness), c.cover) << c.name;

  // One noise row with the values of interest, coloured with the defaults.
  OvGraphicsObjectPointer<OvGraphics::OvPixelFormat> format(OvGraphics::OvPixelFormat::create("L8"));
  OvGraphicsObjectPointer<OvImage> noise(OvImage::create(*format, 5, 1, 1, false, true));
  // The values straddle the cover of 74: 74 itself is still clear sky and 75 is the first cloud.
  const unsigned char values[5] = {0, 74, 75, 100, 255};
  std::memcpy(noise->editData(), values, 5);
  OvGraphicsObjectPointer<OvImage> clouds(OvCloudEffect::buildCloudImage(*noise, 0.5f, 0.96f, 255, 100));
  ASSERT_NE(clouds.getPointer(), nullptr);
  const unsigned char* p = clouds->getData();
  // Pairs of grey level and alpha. The alphas agree with 255 × (1 - 0.96^d) rounded, d being the
  // noise above the cover: d = 1 gives 10, d = 26 gives 167 and d = 181 gives 255. The grey falls
  // from 255 at the edge to 100 in the densest cloud, the two colours passed in.
  const std::array<int, 2> expected[5] = {{255, 0}, {255, 0}, {255, 10}, {233, 167}, {100, 255}};
  for (unsigned i = 0; i < 5; ++i) {
    if (expected[i][0] >= 0) {
      EXPECT_EQ(p[4 * i], expected[i][0]) << int(values[i]);
    }
    EXPECT_EQ(p[4 * i + 1], p[4 * i]);
    EXPECT_EQ(p[4 * i + 3], expected[i][1]) << int(values[i]);
  }
  // A thickness beyond 1 colours as thickness 1: every non-zero value is cloud.
  OvGraphicsObjectPointer<OvImage> thick(OvCloudEffect::buildCloudImage(*noise, 7.0f, 0.96f, 255, 100));
  OvGraphicsObjectPointer<OvImage> full(OvCloudEffect::buildCloudImage(*noise, 1.0f, 0.96f, 255, 100));
  // Twenty bytes are the whole image: 5 pixels of 4 bytes.
  EXPECT_EQ(std::memcmp(thick->getData(), full->getData(), 20), 0);
}

// The clouds come from a fixed noise: every effect and every generator of one resolution and
// frequency draws the same noise image and, with the same colouring, the same texture, whose
// cloudy pixels (alpha above 0) are exactly the noise values above the thickness's cover.
TEST(OvCloudEffectTest, EveryLayerOfOneSettingDrawsTheSameSky)
{
  const unsigned resolution = 64;
  const float frequency = 3.0f;
  const unsigned size = resolution * resolution;
  OvCloudEffect first;
  first.setResolution(resolution);
  first.setFrequency(frequency);
  first.update();
  ASSERT_NE(first.getNoiseImage(), nullptr);
  // Copied out as the reference for all thicknesses; thickness plays no part in the noise, so each
  // later effect must match it byte for byte.
  const std::vector<unsigned char> noise(first.getNoiseImage()->getData(), first.getNoiseImage()->getData() + size);
  const float thicknesses[] = {0.0f, 0.1f, 0.3f, 0.5f, 0.8f, 1.0f};
  for (float thickness : thicknesses) {
    SCOPED_TRACE(thickness);
    OvCloudEffect effect;
    effect.setResolution(resolution);
    effect.setFrequency(frequency);
    effect.setThickness(thickness);
    effect.update();
    ASSERT_NE(effect.getNoiseImage(), nullptr);
    EXPECT_EQ(std::memcmp(effect.getNoiseImage()->getData(), noise.data(), size), 0) << "another noise";
    // The generator gets the same settings but no update() call: its noise image and texture are
    // expected to be there once getShader() has returned.
    OvCloudGenerator* generator = OvCloudGenerator::create();
    generator->setResolution(resolution);
    generator->setFrequency(frequency);
    generator->setThickness(thickness);
    const OvGraphics::OvShader* generated = generator->getShader();
    ASSERT_NE(generated, nullptr);
    ASSERT_NE(generator->getNoiseImage(), nullptr);
    EXPECT_EQ(std::memcmp(generator->getNoiseImage()->getData(), noise.data(), size), 0) << "the generator's noise";

    const unsigned char* clouds = texturePixels(*effect.getShader(), 0);
    const unsigned char* sky = texturePixels(*generated, 0);
    ASSERT_NE(clouds, nullptr);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(std::memcmp(clouds, sky, 4 * size), 0) << "the generator's texture";
    // Worked out here apart from computeCover, so that the texture is checked against the rule
    // itself. Thickness 0.3 gives (1 - 0.5477) × 255 = 115.3, so 115, and noise 116 is the first
    // cloud.
    const int cover = int((1.0 - std::sqrt(double(thickness))) * 255.0);
    unsigned cloudy = 0, expected = 0;
    for (unsigned i = 0; i < size; ++i) {
      // Any alpha above 0 counts, which works at the default sharpness because even one level
      // above the cover gives alpha 10.
      cloudy += clouds[4 * i + 3] > 0 ? 1 : 0;
      expected += noise[i] > cover ? 1 : 0;
    }
    EXPECT_EQ(cloudy, expected) << "cover " << cover;
    // The cover is 255 here and no byte can exceed it, so the sky must be entirely clear.
    if (thickness == 0.0f) {
      EXPECT_EQ(cloudy, 0u);
    }
    // The cover is 0 here, so only pixels of noise 0 stay clear.
    if (thickness == 1.0f) {
      EXPECT_GT(cloudy, size / 2) << "most of the sky";
    }
    // The shader and the sky pixels were obtained from the generator, so it goes only after their
    // last use.
    generator->destroy();
  }
}

// Noise is stretched so that its highest value becomes 255. A constant noise has no range to
// stretch, and must give zeros instead of the result of a division by zero.
TEST(OvCloudEffectTest, FlatNoiseGivesAnEmptyImage)
{
  OvGraphicsObjectPointer<OvImage> image;
  // Frequency 0 samples the lattice point at the origin everywhere.
  ASSERT_TRUE(OvCloudEffect::buildNoiseImage(image, 16, 0.0f));
  // Zero is never above a cover, whatever the thickness, so a flat noise shows no cloud at all.
  for (unsigned i = 0; i < 256; ++i)
    ASSERT_EQ(image->getData()[i], 0) << i;
  ASSERT_TRUE(OvCloudEffect::buildNoiseImage(image, 16, 4.0f));
  unsigned high = 0;
  for (unsigned i = 0; i < 256; ++i)
    high = std::max<unsigned>(high, image->getData()[i]);
  EXPECT_EQ(high, 255u) << "normalised to the full byte range";
  // A resolution of 0 is refused through the return value, which callers have to check.
  EXPECT_FALSE(OvCloudEffect::buildNoiseImage(image, 0, 4.0f));
}

// Walks one effect through its life: new, updated, then changed one setter at a time, to show
// which stage each setter marks for rebuilding.
TEST(OvCloudEffectTest, ShaderRampAndGeometry)
{
  OvCloudEffect cloud;
  EXPECT_TRUE(cloud.isNoiseImageInvalid());
  EXPECT_TRUE(cloud.isTextureInvalid());
  EXPECT_TRUE(cloud.isGeometryInvalid());
  ASSERT_EQ(cloud.getShader()->getNbTextureUnitStates(), 2u);
  // Unit 0 holds the clouds and unit 1 this ramp, which is there before the first update. It stays
  // at 255 up to entry 15 and falls slowly at first: a straight line down to 1 at entry 255 would
  // give about 165 at entry 100, not 216.
  const unsigned char* ramp = texturePixels(*cloud.getShader(), 1);
  ASSERT_NE(ramp, nullptr);
  const std::array<int, 2> rampCases[] = {{0, 255}, {15, 255}, {16, 254}, {100, 216}, {255, 1}};
  for (const auto& c : rampCases)
    EXPECT_EQ(ramp[c[0]], c[1]) << c[0];
  EXPECT_EQ(cloud.getGeometry()->getPrimitive(0)->getVertexBuffer(0)->getVertexSize(), 40u);
  // Without culling both faces are drawn, so the layer shows from below as well as from above.
  EXPECT_EQ(cloud.getGeometry()->getPrimitive(0)->getCullMode(), OvGraphics::OvPrimitive::eDisabled);

  cloud.update();
  EXPECT_FALSE(cloud.isNoiseImageInvalid() || cloud.isTextureInvalid() || cloud.isGeometryInvalid());
  EXPECT_EQ(cloud.getNoiseImage()->getWidth(), 256u);
  EXPECT_NE(texturePixels(*cloud.getShader(), 0), nullptr);
  // Both the noise and the cloud texture are plane images, so that the texture is a 2D one.
  EXPECT_EQ(cloud.getNoiseImage()->getImageType(), OvImage::eImage2D);
  const OvGraphics::OvTexture* texture = cloud.getShader()->getTextureUnitState(0)->getTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getTextureType(), OvGraphics::OvTexture::eTexture2D);
  EXPECT_EQ(texture->getImageSet(OvGraphics::OvTexture::OvTextureFace(0)).getImage(0)->getImageType(),
            OvImage::eImage2D);
  // The corners lie at half the size from the centre: 1000 either way for a square of 2000, at the
  // default altitude of 4000.
  EXPECT_EQ(vertex(cloud, 0)[0], -1000.0f);
  EXPECT_EQ(vertex(cloud, 0)[1], 4000.0f);
  EXPECT_EQ(vertex(cloud, 2)[2], -1000.0f);

  // Half of 500 is 250. Size and altitude differ in timing: the first rewrites the vertices
  // directly, the second only takes effect through update(), so code that reads vertices after
  // setAltitude must update first.
  cloud.setSize(500.0f);
  EXPECT_EQ(vertex(cloud, 1)[0], 250.0f) << "the size is written at once";
  cloud.setAltitude(10.0f);
  EXPECT_EQ(vertex(cloud, 1)[1], 4000.0f) << "the altitude waits for the update";
  cloud.update();
  EXPECT_EQ(vertex(cloud, 1)[1], 10.0f);

  const OvImage* noise = cloud.getNoiseImage();
  // Setting the value already held must cost nothing: the image is the same object, not an equal
  // copy.
  cloud.setResolution(256);
  EXPECT_FALSE(cloud.isNoiseImageInvalid());
  EXPECT_EQ(cloud.getNoiseImage(), noise);
  // Sharpness affects only the colouring, so the noise is kept and just the texture is rebuilt.
  cloud.setSharpness(0.5f);
  EXPECT_FALSE(cloud.isNoiseImageInvalid());
  EXPECT_TRUE(cloud.isTextureInvalid());
  // A new resolution drops the noise image at once, so the pointer taken above must not be used
  // from here on, and getNoiseImage() gives null until the update.
  cloud.setResolution(32);
  EXPECT_EQ(cloud.getNoiseImage(), nullptr);
  cloud.update();
  EXPECT_EQ(cloud.getNoiseImage()->getWidth(), 32u);
}

// A clouds layer whose record also carries its cloud's parameters, read back as the version
// the case gives.
class OvCloudRecordNode : public OvFxCloudsLayerNode
{
public:
  static OvCloudRecordNode* make()
  {
    // Construction alone is not enough: initialize() must run before the node is used, and callers
    // end its life with destroy().
    OvCloudRecordNode* node = new OvCloudRecordNode;
    node->initialize();
    return node;
  }
  unsigned char mVersion = 5;
  // A resolution the cloud's setter refuses, written in its place when set: the record of a
  // file made elsewhere.
  bool mStoresResolution = false;
  unsigned mStoredResolution = 0;
  // Likewise an altitude the setter refuses (one that is not finite).
  bool mStoresAltitude = false;
  // Takes effect only when mStoresResolution is set as well, since write() tests that flag first
  // and otherwise lets the cloud write itself.
  float mStoredAltitude = 0.0f;

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override
  {
    // The layer's own part comes first and the cloud's parameters after it; read() must keep this
    // order or it would take one part for the other.
    OvFxCloudsLayerNode::write(stream);
    if (!mStoresResolution) {
      getCloud().write(stream);
      return stream;
    }
    // Writes the five values in the order altitude, thickness, sharpness, resolution, frequency,
    // straight to the stream, so that values the setters refuse can reach the reader. A separator
    // follows each value, the last one included.
    const OvCloudEffect& cloud = getCloud();
    stream.beginField("cloudParameters");
    stream.beginArray();
    stream << (mStoresAltitude ? mStoredAltitude : cloud.getAltitude());
    stream.writeElementSeparator();
    stream << cloud.getThickness();
    stream.writeElementSeparator();
    stream << cloud.getSharpness();
    stream.writeElementSeparator();
    stream << mStoredResolution;
    stream.writeElementSeparator();
    stream << cloud.getFrequency();
    stream.writeElementSeparator();
    stream.endArray();
    stream.endField();
    return stream;
  }
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override
  {
    OvFxCloudsLayerNode::read(stream);
    // The version comes from this node and not from the record, so the same bytes can be read as
    // version 4 or 5.
    editCloud().read(stream, mVersion);
    return stream;
  }
};

// Saves into a string buffer, so no file is involved. A failed save is recorded as a test failure,
// but the bytes written so far are still returned.
template <class Stream> std::string writeRecord(const OvCloudRecordNode& node)
{
  std::stringbuf buffer;
  Stream stream(&buffer);
  EXPECT_TRUE(stream.save("", std::vector<const OvFoundation::OvObject*>{&node}));
  return buffer.str();
}

template <class Stream> bool readRecord(const std::string& bytes, OvCloudRecordNode& node)
{
  // The steps follow the layout that save() writes: header, unnamed field, array, object. The
  // object is read into the caller's node, so its mVersion must be set before this call. False
  // means that the header, the array or the object could not be read.
  std::stringbuf input(bytes, std::ios_base::in);
  Stream stream(&input);
  if (!stream.readStreamHeader())
    return false;
  stream.readField("");
  return stream.readArray() && stream.readObject(&node);
}

template <class Stream> class OvCloudParametersTest : public ::testing::Test
{
};
// Each typed case below runs once per stream class, so the binary and the text form must both
// carry the parameters.
typedef ::testing::Types<OvFoundation::OvK3BinaryStream, OvFoundation::OvK3TextStream> OvCloudStreams;
TYPED_TEST_SUITE(OvCloudParametersTest, OvCloudStreams);

TYPED_TEST(OvCloudParametersTest, ReadCloudsAreDrawnAsRead)
{
  OvCloudRecordNode* source = OvCloudRecordNode::make();
  source->editCloud().setAltitude(900.0f);
  source->editCloud().setThickness(0.7f);
  source->editCloud().setSharpness(0.8f);
  source->editCloud().setResolution(64);
  source->editCloud().setFrequency(2.0f);
  const std::string bytes = writeRecord<TypeParam>(*source);

  // Both rows read the same bytes. As version 5 all five values are taken; as version 4 only
  // altitude and thickness are, and sharpness, resolution and frequency are 0.96, 256 and 4
  // although the record holds others.
  const struct
  {
    const char* name;
    unsigned char version;
    float sharpness;
    unsigned resolution;
    float frequency;
  } cases[] = {
      {"version 5", 5, 0.8f, 64, 2.0f},
      {"version 4", 4, 0.96f, 256, 4.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCloudRecordNode* read = OvCloudRecordNode::make();
    read->mVersion = c.version;
    ASSERT_TRUE(readRecord<TypeParam>(bytes, *read));
    const OvCloudEffect& cloud = read->getCloud();
    EXPECT_EQ(cloud.getAltitude(), 900.0f);
    EXPECT_EQ(cloud.getThickness(), 0.7f);
    EXPECT_EQ(cloud.getSharpness(), c.sharpness);
    EXPECT_EQ(cloud.getResolution(), c.resolution);
    EXPECT_EQ(cloud.getFrequency(), c.frequency);
    EXPECT_TRUE(cloud.isTextureInvalid());
    EXPECT_TRUE(cloud.isGeometryInvalid());
    // Version 5 brings another resolution and frequency, so the noise must be rebuilt. Version 4
    // leaves both at 256 and 4, and the noise the layer already has stays valid.
    EXPECT_EQ(cloud.isNoiseImageInvalid(), c.version >= 5);
    OvNodeRendererContext renderer;
    // Reading only marks the stages; the render rebuilds them, so the vertices and the noise are
    // checked after it.
    read->render(renderer);
    EXPECT_EQ(vertex(cloud, 0)[1], 900.0f) << "drawn at the altitude read";
    EXPECT_EQ(cloud.getNoiseImage()->getWidth(), c.resolution);
    read->destroy();
  }
  source->destroy();
}

// One bad value must refuse the whole record. Each row has a single bad value, either a resolution
// outside 1 to 4096 or an altitude that is not finite, beside otherwise good ones.
TYPED_TEST(OvCloudParametersTest, BadParametersAreReportedAndChangeNothing)
{
  const struct
  {
    const char* name;
    float altitude;
    unsigned resolution;
  } cases[] = {
      {"no resolution", 300.0f, 0},
      {"a resolution beyond the limit", 300.0f, 1000000},
      {"an altitude that is not a number", NAN, 64},
      {"an infinite altitude", INFINITY, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCloudRecordNode* source = OvCloudRecordNode::make();
    // Both flags are needed to store the altitude; in the first two rows it is a good 300, which
    // must be refused along with the bad resolution.
    source->mStoresAltitude = true;
    source->mStoredAltitude = c.altitude;
    source->mStoresResolution = true;
    source->mStoredResolution = c.resolution;
    const std::string bytes = writeRecord<TypeParam>(*source);
    source->destroy();

    OvCloudRecordNode* read = OvCloudRecordNode::make();
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(4);
    // The result is not checked, because the two streams may fail at different points; the reports
    // and the unchanged cloud decide the case.
    readRecord<TypeParam>(bytes, *read);
    const std::vector<std::string> texts = reports.take();
    // Uninstalled before the first assertion, since a failing ASSERT leaves the function and would
    // skip it.
    reports.uninstall();
    // A value the text stream cannot read back is reported by the stream itself; every
    // other bad record by the cloud.
    ASSERT_FALSE(texts.empty());
    if (texts.size() == 1) {
      EXPECT_EQ(texts[0], "OvCloudEffect::read : the cloud parameters hold a value out of range (non-finite "
                          "number, or a resolution outside 1 to 4096); the clouds are kept as they were.");
    }
    // These are the values of a new layer. The geometry must not be marked either, as a refused
    // record gives nothing to rebuild.
    EXPECT_EQ(read->getCloud().getAltitude(), 150.0f);
    EXPECT_EQ(read->getCloud().getResolution(), 256u);
    EXPECT_FALSE(read->getCloud().isGeometryInvalid());
    read->destroy();
  }
}

// A new layer differs from a bare effect: its altitude is 150 instead of 4000, and its noise is
// already built. Its bound is null until setVoidVolumeBound(false) asks for a real one.
TEST(OvFxCloudsLayerNodeTest, BoundAndRendering)
{
  OvFxCloudsLayerNode* node = OvFxCloudsLayerNode::create();
  EXPECT_EQ(node->getName(), "Aerix CloudsLayer Node");
  EXPECT_EQ(node->getCommand().getSortPath()->getName(), "FxCloudSortingUnit");
  EXPECT_TRUE(node->getBound().isNull());
  EXPECT_EQ(node->getCloud().getAltitude(), 150.0f);
  EXPECT_EQ(node->getCloud().getThickness(), 0.2f);
  EXPECT_FALSE(node->getCloud().isNoiseImageInvalid());

  node->setVoidVolumeBound(false);
  // The bound is the flat square of the clouds: from -1000 over a size of 2000 in x and z, with no
  // height, at altitude 150. The cast gives null for any other kind of bound, which the assertion
  // catches before the box is used.
  const OvFoundation::OvBox<double>* box = dynamic_cast<const OvFoundation::OvBox<double>*>(&node->getBound());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getMinimum(), OvFoundation::OvVec3<double>(-1000.0, 150.0, -1000.0));
  EXPECT_EQ(box->getSize(), OvFoundation::OvVec3<double>(2000.0, 0.0, 2000.0));

  OvNodeRendererContext renderer;
  // A new frequency makes the noise invalid. Neither a render while disabled nor enabling the node
  // rebuilds it; only the render of the enabled node does, so the cost falls on the first frame
  // that draws the layer.
  node->editCloud().setFrequency(8.0f);
  node->setEnabled(false);
  node->render(renderer);
  EXPECT_TRUE(node->getCloud().isNoiseImageInvalid()) << "a disabled layer rebuilds nothing";
  node->setEnabled(true);
  EXPECT_TRUE(node->getCloud().isNoiseImageInvalid()) << "not before the render";
  node->render(renderer);
  EXPECT_FALSE(node->getCloud().isNoiseImageInvalid());
  EXPECT_FALSE(node->getCloud().isTextureInvalid());
  node->destroy();
}

} // namespace OvCloudEffectTestCases
