#include "VegetationPackage/OvParticleSystemCommand.h"

#include "OvParticleTestSupport.h"

#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ViewPackage/OvSorter.h"

#include "StreamPackage/OvDataBuffer.h"

#include "MathPackage/OvQuat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace OvParticleSystemCommandTestCases {

using namespace OvScene;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;
using OvScene::Testing::readPixel;

::testing::Environment* const gParticleEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A clip-space device of 32 x 32 pixels: the node frame is the identity, so the camera's
// right and up are x and y and one unit is half the frame.
class OvParticleCommandTest : public OvSmallDeviceTest<::testing::Test, 32>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mView = std::make_unique<OvClipSpaceView>(device(), 32, 32);
    mShader.reset(OvGraphics::OvShader::create());
  }
  void TearDown() override
  {
    mShader.reset();
    mView.reset();
    OvSmallDeviceTest::TearDown();
  }

  // The floats of the command's vertex buffer.
  template <class P> std::vector<float> vertices(const OvSpriteParticleSystemCommand<P>& command)
  {
    const OvGraphics::OvVertexBuffer* buffer = command.getVertexBuffer();
    if (buffer == nullptr)
      return {};
    const float* data = reinterpret_cast<const float*>(buffer->getDataBuffer()->getData());
    return std::vector<float>(data, data + buffer->getNbVertices() * buffer->getVertexSize() / sizeof(float));
  }

  std::unique_ptr<OvClipSpaceView> mView;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mShader;
};

OvStdParticle sprite(const OvVec3<double>& position, float size, const OvColor& color)
{
  OvStdParticle particle;
  particle.position = position;
  particle.size = size;
  particle.color = color;
  particle.life = 1.0f;
  particle.age = 0.0f;
  return particle;
}

OvFireParticle fireParticle(uint32_t flags, float age)
{
  OvFireParticle particle;
  particle.position = OvVec3<double>(0, 0, 0);
  particle.size = 0.5f;
  particle.fadeInTime = 1.0f;
  particle.life = 3.0f;
  particle.age = age;
  particle.flags = flags;
  return particle;
}

TEST_F(OvParticleCommandTest, SpritesAreQuadsOfTwiceTheSizeWithTheirCornersTextured)
{
  std::vector<OvStdParticle> particles = {sprite(OvVec3<double>(0.25, -0.5, 0), 0.5f, OvColor(1, 0, 0, 1)),
                                          sprite(OvVec3<double>(0, 0, 0), -2.0f, OvColor(0, 1, 0, 0.5f))};
  OvSpriteParticleSystemCommand<OvStdParticle> command;
  EXPECT_EQ(command.getSortPath(), OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eBackToFront));
  EXPECT_EQ(command.getSortPath()->getName(), "BackToFront");
  command.setShader(mShader.get());
  command.setParticleRange(particles.data(), particles.data() + particles.size());
  command.render(device());

  const std::vector<float> v = vertices(command);
  ASSERT_EQ(v.size(), 8u * 9u) << "four vertices of nine floats a particle";
  // The vertices change every frame: they stay in the program's memory and go with each draw.
  EXPECT_EQ(command.getVertexBuffer()->getCreationPolicy(), OvGraphics::eNever);
  const float expected[4][5] = {
      {-0.25f, -1.0f, 0, 0, 0}, {0.75f, -1.0f, 0, 1, 0}, {0.75f, 0.0f, 0, 1, 1}, {-0.25f, 0.0f, 0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(v[i * 9 + 0], expected[i][0]);
    EXPECT_FLOAT_EQ(v[i * 9 + 1], expected[i][1]);
    EXPECT_FLOAT_EQ(v[i * 9 + 2], expected[i][2]);
    EXPECT_EQ(v[i * 9 + 3], 1.0f);
    EXPECT_EQ(v[i * 9 + 6], 1.0f);
    EXPECT_EQ(v[i * 9 + 7], expected[i][3]);
    EXPECT_EQ(v[i * 9 + 8], expected[i][4]);
  }
  // A negative size is drawn as 0, and set to 0 in the record: four equal corners.
  EXPECT_EQ(particles[1].size, 0.0f);
  for (int i = 4; i < 8; ++i)
    EXPECT_EQ(v[i * 9 + 0], 0.0f);
  EXPECT_EQ(v[4 * 9 + 6], 0.5f);
  EXPECT_EQ(command.getPrimitive()->getPolygonBuffer()->getNbPolygons(), 2u);
}

TEST_F(OvParticleCommandTest, AnEmptyRangeOrNoShaderBuildsAndDrawsNothing)
{
  std::vector<OvStdParticle> particles = {sprite(OvVec3<double>(0, 0, 0), 0.5f, OvColor(1, 1, 1, 1))};
  OvSpriteParticleSystemCommand<OvStdParticle> command;
  command.setShader(mShader.get());
  command.render(device());
  EXPECT_EQ(command.getPrimitive(), nullptr) << "no range yet";
  command.setParticleRange(particles.data(), particles.data());
  command.render(device());
  EXPECT_EQ(command.getPrimitive(), nullptr) << "an empty range";

  // A node whose shader was set to null hands the command none: nothing is drawn.
  command.setShader(nullptr);
  command.setParticleRange(particles.data(), particles.data() + 1);
  device().clear();
  command.render(device());
  EXPECT_EQ(command.getPrimitive(), nullptr);
  EXPECT_EQ(readPixel(16, 16)[0], 0);
}

// Read back on Mesa: a red sprite in the middle, the frame around it untouched.
TEST_F(OvParticleCommandTest, SpritesReachThePixels)
{
  std::vector<OvStdParticle> particles = {sprite(OvVec3<double>(0, 0, 0), 0.5f, OvColor(1, 0, 0, 1))};
  OvSpriteParticleSystemCommand<OvStdParticle> command;
  command.setShader(mShader.get());
  command.setParticleRange(particles.data(), particles.data() + 1);
  device().clear();
  command.render(device());
  const auto inside = readPixel(16, 16);
  EXPECT_EQ(inside[0], 255);
  EXPECT_EQ(inside[1], 0);
  EXPECT_EQ(readPixel(2, 2)[0], 0);
  EXPECT_EQ(readPixel(29, 29)[0], 0);
  EXPECT_EQ(readPixel(16, 26)[0], 0) << "the edge is 2 * 0.5 of the 2-unit frame: 8 pixels each side";
  EXPECT_EQ(readPixel(16, 22)[0], 255);
}

// Turned, scaled and moved node frames and a rolled camera: every sprite still shows as an
// upright square facing the camera, at its place carried by the frame, its edge twice its size
// in the node's units (so scaled with the frame). Lighting, on before the draw, neither darkens
// the sprite nor stays off after it.
TEST_F(OvParticleCommandTest, SpritesFaceTheCameraWhateverTheFrameAndTheCamera)
{
  const double cPi = 3.14159265358979323846;
  const OvVec3<double> z(0, 0, 1);
  struct Case
  {
    const char* name;
    OvFoundation::OvMat4<double> frame;
    OvFoundation::OvMat4<double> camera;
    OvVec3<double> position;
    int centreX, centreY, halfEdge;
  };
  auto frame = [](const OvVec3<double>& t, const OvFoundation::OvQuat<double>& q, double s) {
    OvFoundation::OvMat4<double> m;
    m.setTranslationRotationScale(t, q, OvVec3<double>(s, s, s));
    return m;
  };
  const OvFoundation::OvMat4<double> identity;
  // One clip unit is 16 pixels; a size of 0.25 is a half edge of 4 pixels in an unscaled frame.
  const std::vector<Case> cases = {
      {"TurnedAndDoubled", frame(OvVec3<double>(0.25, 0, 0), OvFoundation::OvQuat<double>(z, cPi / 6), 2.0), identity,
       OvVec3<double>(0, 0, 0), 20, 16, 8},
      {"TurnedAboutTheVertical",
       frame(OvVec3<double>(0, 0, 0), OvFoundation::OvQuat<double>(OvVec3<double>(0, 1, 0), cPi), 1.0), identity,
       OvVec3<double>(0.25, 0, 0), 12, 16, 4},
      // Rolled by a twelfth of a turn, the camera sees the particle a quarter unit to its right.
      {"CameraRolled", identity, frame(OvVec3<double>(0, 0, 0), OvFoundation::OvQuat<double>(z, cPi / 6), 1.0),
       OvVec3<double>(0.25 * std::cos(cPi / 6), 0.25 * std::sin(cPi / 6), 0), 20, 16, 4},
      {"CameraAndFrameRolledApart", frame(OvVec3<double>(0, 0.25, 0), OvFoundation::OvQuat<double>(z, -cPi / 3), 0.5),
       frame(OvVec3<double>(0, 0, 0), OvFoundation::OvQuat<double>(z, cPi / 2), 1.0), OvVec3<double>(0, 0, 0), 20, 16,
       2},
  };
  OvGraphics::OvViewpoint viewpoint;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    viewpoint.setMatrix(c.camera);
    device().setViewpoint(viewpoint);
    std::vector<OvStdParticle> particles = {sprite(c.position, 0.25f, OvColor(1, 0, 0, 1))};
    OvSpriteParticleSystemCommand<OvStdParticle> command;
    command.setShader(mShader.get());
    command.setFrame(c.frame);
    command.setParticleRange(particles.data(), particles.data() + 1);
    device().clear();
    device().enableLighting();
    command.render(device());
    EXPECT_TRUE(device().isLightingEnabled());
    device().disableLighting();
    const int h = c.halfEdge;
    // Just inside each side and each corner of the upright square, then just outside each side.
    for (int dx : {-1, 0, 1})
      for (int dy : {-1, 0, 1}) {
        const auto pixel =
            readPixel(c.centreX + dx * (h - 1) - (dx < 0 ? 1 : 0), c.centreY + dy * (h - 1) - (dy < 0 ? 1 : 0));
        EXPECT_EQ(pixel[0], 255) << dx << " " << dy;
        EXPECT_EQ(pixel[1], 0) << dx << " " << dy;
      }
    for (const auto& outside : {std::make_pair(c.centreX + h, c.centreY), std::make_pair(c.centreX - h - 1, c.centreY),
                                std::make_pair(c.centreX, c.centreY + h), std::make_pair(c.centreX, c.centreY - h - 1)})
      EXPECT_EQ(readPixel(outside.first, outside.second)[0], 0) << outside.first << " " << outside.second;
  }
}

// One command drawn frame after frame while its particles come and go: each draw shows the
// particles of its range and nothing of a longer range drawn before it.
TEST_F(OvParticleCommandTest, EachDrawShowsOnlyTheParticlesOfItsRange)
{
  // Three sprites of half edge 2 pixels: left, middle and right.
  std::vector<OvStdParticle> particles = {sprite(OvVec3<double>(-0.5, 0, 0), 0.125f, OvColor(1, 0, 0, 1)),
                                          sprite(OvVec3<double>(0, 0, 0), 0.125f, OvColor(1, 0, 0, 1)),
                                          sprite(OvVec3<double>(0.5, 0, 0), 0.125f, OvColor(1, 0, 0, 1))};
  OvSpriteParticleSystemCommand<OvStdParticle> command;
  command.setShader(mShader.get());
  const struct
  {
    const char* name;
    unsigned first, count;
  } frames[] = {{"all three", 0, 3},
                {"the middle one", 1, 1},
                {"left and middle", 0, 2},
                {"the right one", 2, 1},
                {"all three again", 0, 3}};
  const int columns[3] = {8, 16, 24};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    command.setParticleRange(particles.data() + f.first, particles.data() + f.first + f.count);
    device().clear();
    command.render(device());
    EXPECT_EQ(command.getVertexBuffer()->getNbVertices(), 4 * f.count);
    for (unsigned i = 0; i < 3; ++i) {
      const bool drawn = i >= f.first && i < f.first + f.count;
      EXPECT_EQ(readPixel(columns[i], 16)[0], drawn ? 255 : 0) << i;
    }
  }
}

TEST_F(OvParticleCommandTest, FireVerticesPickTheirStripAndMirror)
{
  struct Case
  {
    const char* name;
    uint32_t flags;
    float age;
    float w;
    float uv[4][2];
    float fadeInTime = 1.0f;
    float life = 3.0f;
    float size = 0.5f;
  };
  const float plain[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<Case> cases = {
      {"FlameAtHalfLife", 0, 2.0f, 0.125f, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"SecondFlameAtBirth", OvFireParticle::cSecondFlameFlag, 0.0f, 0.25f, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"SmokeAtHalfLife", OvFireParticle::cSmokeFlag, 2.0f, 0.625f, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"MirroredBothWays",
       OvFireParticle::cMirrorHorizontallyFlag | OvFireParticle::cMirrorVerticallyFlag,
       0.0f,
       0.0f,
       {{1, 1}, {0, 1}, {0, 0}, {1, 0}}},
      {"MirroredHorizontally", OvFireParticle::cMirrorHorizontallyFlag, 0.0f, 0.0f, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}},
      // Drawn in the update that made them: at the start of their strip.
      {"FlameWithoutLife", 0, 0.0f, 0.0f, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.0f, 0.0f},
      {"SmokeWithoutLife", OvFireParticle::cSmokeFlag, 0.0f, 0.5f, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.0f, 0.0f},
      // Unlike a sprite's, a negative size is kept: the corners go round the other way.
      {"NegativeSizeKept", 0, 0.0f, 0.0f, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0f, 3.0f, -0.25f},
  };
  (void)plain;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OvFireParticle> particles = {fireParticle(c.flags, c.age)};
    particles[0].fadeInTime = c.fadeInTime;
    particles[0].life = c.life;
    particles[0].size = c.size;
    OvFireParticleCommand command;
    EXPECT_EQ(command.getSortPath()->getName(), "BackToFront");
    command.setShader(mShader.get());
    command.setParticleRange(particles.data(), particles.data() + 1);
    command.render(device());
    const std::vector<float> v = vertices(command);
    ASSERT_EQ(v.size(), 4u * 10u) << "ten floats a vertex";
    EXPECT_EQ(command.getVertexBuffer()->getCreationPolicy(), OvGraphics::eNever);
    EXPECT_EQ(particles[0].size, c.size) << "the record keeps its size";
    const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(v[i * 10 + 0], corner[i][0] * c.size) << i;
      EXPECT_FLOAT_EQ(v[i * 10 + 1], corner[i][1] * c.size) << i;
      EXPECT_EQ(v[i * 10 + 7], c.uv[i][0]) << i;
      EXPECT_EQ(v[i * 10 + 8], c.uv[i][1]) << i;
      EXPECT_FLOAT_EQ(v[i * 10 + 9], c.w) << i;
    }
  }
  // The particle label's parameters ask for the 3D texture.
  const OvGraphics::OvAutoParameterSet* set =
      mShader->getAutoParameterSetByLabelId(OvGraphics::OvProgramLabelManager::cParticleLabelId);
  ASSERT_NE(set, nullptr);
  OvFoundation::OvField value;
  ASSERT_TRUE(set->getInitParameterValue("USE_TEXTURE3D", value, 0));
  EXPECT_NE(value.toInt(), 0);
  EXPECT_EQ(mShader->getAutoParameterSetByLabelId(OvGraphics::OvProgramLabelManager::cDefaultLabelId), nullptr);
}

TEST_F(OvParticleCommandTest, FrameBoundsAndReferences)
{
  OvSpriteParticleSystemCommand<OvSmokeParticle> command;
  OvFoundation::OvMat4<double> frame;
  frame.setTranslation(OvVec3<double>(3, 4, 5));
  const unsigned version = command.getTransform().getVersion();
  command.setFrame(frame);
  EXPECT_GT(command.getTransform().getVersion(), version);
  EXPECT_TRUE(command.hasFrame());
  EXPECT_EQ(command.getFrame().getTranslation(), OvVec3<double>(3, 4, 5));
  EXPECT_EQ(command.getWorldBound().getCenter(), OvVec3<double>(3, 4, 5));
  EXPECT_EQ(command.getLocalBound().getCenter(), OvVec3<double>(0, 0, 0));
  std::vector<OvGraphics::OvIntersected*> hits;
  EXPECT_EQ(command.rayIntersect(OvFoundation::OvRay<double>(), hits, OvGraphics::OvIntersectionContext()), 0u);

  const unsigned before = mShader->getNbReferences();
  command.setShader(mShader.get());
  EXPECT_EQ(mShader->getNbReferences(), before + 1);
  command.setShader(nullptr);
  EXPECT_EQ(mShader->getNbReferences(), before);
}

} // namespace OvParticleSystemCommandTestCases
