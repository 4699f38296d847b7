/*
 * Checks the pass group that renders the sky into the six faces of a cube texture, from its CPU
 * data up to the texels read back from the driver. The first tests need no frame: they look at a
 * new group, the shared face grids, the conversion of a sun direction to angles, and updateSky
 * with its threshold. The later ones run on a fixture whose camera has a sun set by hand: a test
 * sets the sun, renders the canvas, asks which sun the passes last drew, and then reads the faces.
 * The last test recomputes the colour of each texel in double precision from the group's sky model
 * and compares it with what was drawn.
 */
#include "AtmospherePackage/OvSkyPassGroup.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/Tests/OvAskedAtOnce.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvShapeCommand.h"

#include "ObjectPackage/OvRCPointer.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include "AtmospherePackage/OvFxSkyNode.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <limits>
#include <vector>

namespace OvSkyPassGroupTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;

::testing::Environment* const gSkyEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

const double cPi = 3.14159265358979323846;

// A context whose sun stands where the test puts it.
class OvFixedSunContext : public OvFxContext
{
public:
  // The direction is stored before setChanged and update, because updateSunDirection hands on
  // whatever mDirection holds at the time it runs.
  void setSun(const OvVec3<double>& direction)
  {
    mDirection = direction;
    setChanged();
    update();
  }
  void updateSunDirection() override { setSunDirection(mDirection); }

private:
  OvVec3<double> mDirection{0.0, 1.0, 0.0};
};

// The sun at that elevation (degrees) toward +x.
OvVec3<double> sunAt(double elevation)
{
  // Elevation counts up from the horizon, while the model's theta counts down from the zenith:
  // sunAt(60) gives about (0.5, 0.866, 0), which is a theta of 30 degrees. The same argument gives
  // the same bits, so tests may compare two results exactly, although sunAt(90) has an x of about
  // 6e-17 instead of 0.
  const double a = elevation * cPi / 180.0;
  return OvVec3<double>(std::cos(a), std::sin(a), 0.0);
}

// Keeps a counted reference to a group that belongs to no scene. The destructor gives it up on
// each way out of a test, also when a failed ASSERT returns early.
struct OvGroupHolder
{
  explicit OvGroupHolder(OvSkyPassGroup* group)
    : group(group)
  {
  }
  ~OvGroupHolder() { group.reset(); }
  OvGraphics::OvGraphicsObjectPointer<OvSkyPassGroup> group;
};

TEST(OvSkyPassGroupTest, NewGroupHasSixFacePassesIntoOneCubeTexture)
{
  OvGroupHolder holder(OvSkyPassGroup::create(nullptr, 256));
  const OvSkyPassGroup& group = *holder.group;
  EXPECT_EQ(group.getPriority(), -1.0f);
  ASSERT_EQ(group.getNbGraphicsPasses(), 6u);
  const OvGraphics::OvCubeTexture* cube = group.getCubeTexture();
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->getMinifyFilter(), OvGraphics::OvTexture::eMinLinear);
  EXPECT_EQ(cube->getWrapS(), OvGraphics::OvTexture::eClampEdge);
  EXPECT_EQ(cube->getWrapT(), OvGraphics::OvTexture::eClampEdge);
  EXPECT_EQ(group.getSkyUpdateThreshold(), 1.0);
  // The group sets its own turbidity: a bare OvPrethamSkyModel starts at 1.
  EXPECT_EQ(group.getSkyModel().getTurbidity(), 3.0f);
  for (unsigned face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    const OvPrethamSkyPass* pass = dynamic_cast<const OvPrethamSkyPass*>(group.getGraphicsPass(face));
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->getName(), "SkyPass");
    EXPECT_EQ(pass->getFace(), face);
    EXPECT_EQ(pass->getPriority(), -1.0f);
    EXPECT_EQ(pass->getSize(), OvFoundation::OvVec2<int>(256, 256));
    EXPECT_TRUE(pass->getSubPasses().empty());
    EXPECT_EQ(pass->getFrameBufferFormat().getColorBufferPixelFormat()->getName(), "R8G8B8");
    const OvGraphics::OvFrameBuffer* frameBuffer = pass->getFrameBuffer();
    ASSERT_NE(frameBuffer, nullptr);
    EXPECT_EQ(frameBuffer->getColorTexture(0), cube);
    EXPECT_EQ(frameBuffer->getColorTextureFace(0), face);
    // The x is NaN until the pass has recorded a sun, so a pass not yet drawn cannot be mistaken
    // for one drawn with a real direction.
    EXPECT_TRUE(std::isnan(pass->getLastSunDirection().x));
    EXPECT_EQ(group.getSkyCommand(face)->getShader(), OvSkyPassGroup::getSkyShader());
  }
}

TEST(OvSkyPassGroupTest, FacePrimitivesCarryTheViewDirections)
{
  for (unsigned face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    const OvGraphics::OvPrimitive* primitive = OvSkyPassGroup::getFacePrimitive(face);
    ASSERT_NE(primitive, nullptr);
    // Each face is a grid of 32 by 32 cells: 33 * 33 = 1089 vertices, and two triangles a cell
    // make 2048.
    EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 1089u);
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    // The geometry serves just to count the triangles. The cast is needed because it takes a
    // primitive that is not const, while the class hands out const ones.
    geometry->insertPrimitive(const_cast<OvGraphics::OvPrimitive*>(primitive), ~0u);
    EXPECT_EQ(geometry->getNbTriangles(), 2048u);
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> held(geometry);
  }
  // The corner (u, v) = (-1, -1) of the +Y face: position, normal, then texture coordinate.
  const OvGraphics::OvVertexBuffer* vertices = OvSkyPassGroup::getFacePrimitive(2)->getVertexBuffer(0);
  // The copies below read nine floats from the vertex: position in 0 to 2, normal in 3 to 5, then
  // cos θ, sin θ and azimuth in 6 to 8. A smaller vertex would make memcpy run into the next one,
  // hence the ASSERT.
  ASSERT_EQ(vertices->getVertexSize(), 9 * sizeof(float));
  float corner[9];
  std::memcpy(corner, vertices->getVertex(0), sizeof(corner));
  // The corner looks along (-1, 1, -1), whose length is √3, so each component of the unit normal
  // is ±0.57735. With +y up, cos θ is the normal's y.
  const float s = float(1.0 / std::sqrt(3.0));
  EXPECT_EQ(corner[0], -1.0f);
  EXPECT_EQ(corner[1], -1.0f);
  EXPECT_NEAR(corner[3], -s, 1e-6f);
  EXPECT_NEAR(corner[4], s, 1e-6f);
  EXPECT_NEAR(corner[5], -s, 1e-6f);
  EXPECT_NEAR(corner[6], s, 1e-6f) << "cos θ";
  // Any -Y vertex lies below the horizon.
  std::memcpy(corner, OvSkyPassGroup::getFacePrimitive(3)->getVertexBuffer(0)->getVertex(544), sizeof(corner));
  // Vertex 544 = 16 * 33 + 16 is the middle of the grid and looks straight down, where cos θ would
  // be -1. The grid stores the horizon's values instead, cos θ = 1e-6 and sin θ = 1. The
  // distribution's exp(B / cos θ), with B = -0.6387 at turbidity 3, then goes to 0 instead of
  // growing without bound.
  EXPECT_EQ(corner[6], 0.000001f);
  EXPECT_EQ(corner[7], 1.0f);
}

// The shared face primitives are made on first need after the class start: the same six for
// every thread that asks at once, each exactly its grid; the class stop lets them go, made or
// not, and nothing answers until the next start.
TEST(OvSkyPassGroupTest, FacePrimitivesAreMadeOnceOnFirstNeedAndEndWithTheClassStop)
{
  using Faces = std::array<const OvGraphics::OvPrimitive*, 6>;
  OvSkyPassGroup::staticFinalize();
  EXPECT_EQ(OvSkyPassGroup::getFacePrimitive(0), nullptr);
  // A start followed at once by a stop, with no face asked for, covers the stop that finds nothing
  // made.
  OvSkyPassGroup::staticInitialize();
  OvSkyPassGroup::staticFinalize();
  EXPECT_EQ(OvSkyPassGroup::getFacePrimitive(0), nullptr);
  OvSkyPassGroup::staticInitialize();

  // The class has just been started again and no face has been asked for since, so the eight
  // callers compete for the first creation. Asking earlier on this thread would take the race out
  // of the test.
  const std::vector<Faces> answers = OvGraphics::Testing::askedAtOnce(8, []() {
    Faces faces;
    for (unsigned face = 0; face < 6; ++face)
      faces[face] = OvSkyPassGroup::getFacePrimitive(face);
    return faces;
  });
  const Faces& first = answers[0];
  for (const Faces& faces : answers)
    EXPECT_EQ(faces, first);
  for (unsigned face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    ASSERT_NE(first[face], nullptr);
    // A count of 1 for each pointer means that the six faces are six different primitives.
    EXPECT_EQ(std::count(first.begin(), first.end(), first[face]), 1);
    const OvGraphics::OvVertexBuffer* vertices = first[face]->getVertexBuffer(0);
    EXPECT_EQ(vertices->getNbVertices(), 1089u);
    EXPECT_EQ(vertices->getCapacity(), 1089u);
    // 32 * 32 cells * 2 triangles * 3 corners = 6144 indices. The capacity may exceed that by one
    // at most, so a buffer grown by doubling would fail here.
    EXPECT_EQ(first[face]->getIndexBuffer()->getNbIndices(), 6144u);
    EXPECT_LE(first[face]->getIndexBuffer()->getCapacity(), 6145u);
  }
  EXPECT_EQ(OvSkyPassGroup::getFacePrimitive(6), nullptr);

  // A reference held past the stop is the only one left.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive> held(const_cast<OvGraphics::OvPrimitive*>(first[2]));
  // With held taken beforehand, the stop cannot destroy this primitive, and a count of 1 shows
  // that the class gave up its own reference.
  OvSkyPassGroup::staticFinalize();
  EXPECT_EQ(held->getNbReferences(), 1);
  EXPECT_EQ(OvSkyPassGroup::getFacePrimitive(2), nullptr);
  OvSkyPassGroup::staticInitialize();
  const OvGraphics::OvPrimitive* again = OvSkyPassGroup::getFacePrimitive(2);
  ASSERT_NE(again, nullptr);
  // The comparison means something because held still keeps the old primitive alive: were it
  // freed, the new one could land at the same address.
  EXPECT_NE(again, held.getPointer());
  float corner[9];
  std::memcpy(corner, again->getVertexBuffer(0)->getVertex(0), sizeof(corner));
  EXPECT_NEAR(corner[4], float(1.0 / std::sqrt(3.0)), 1e-6f);
  held.reset();
}

// Theta is the angle from +y and phi the azimuth from +x toward +z, brought into 0 to 2π: for (0,
// 0, -1) the arc tangent gives -π/2, which becomes 3π/2. At the zenith the azimuth has no meaning
// and is expected to be 0.
TEST(OvSkyPassGroupTest, SunAnglesOnTheAxes)
{
  const struct
  {
    const char* name;
    OvVec3<float> direction;
    float theta;
    float phi;
  } cases[] = {{"zenith", {0, 1, 0}, 0.0f, 0.0f},
               {"south", {0, 0, -1}, float(cPi / 2), 3.0f * 3.1415927f / 2.0f},
               {"north", {0, 0, 1}, float(cPi / 2), 3.1415927f / 2.0f},
               {"east", {-1, 0, 0}, float(cPi / 2), float(cPi)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both start at -1, a value no case expects, so an angle left unwritten fails.
    float theta = -1.0f;
    float phi = -1.0f;
    OvSkyPassGroup::computeSunAngles(c.direction, theta, phi);
    EXPECT_FLOAT_EQ(theta, c.theta);
    EXPECT_FLOAT_EQ(phi, c.phi);
  }
}

TEST(OvSkyPassGroupTest, UpdateSkyRunsOncePerSunDirection)
{
  OvGroupHolder holder(OvSkyPassGroup::create(nullptr, 16));
  OvFoundation::OvRCPointer<OvFixedSunContext> context(new OvFixedSunContext);
  context->setSun(sunAt(60.0));
  EXPECT_TRUE(holder.group->updateSky(*context));
  EXPECT_FALSE(holder.group->updateSky(*context));
  // The value stays the same: it is the call itself that makes the next update run, with the sun
  // unmoved.
  holder.group->setSkyUpdateThreshold(holder.group->getSkyUpdateThreshold());
  EXPECT_TRUE(holder.group->updateSky(*context)) << "a threshold set makes the next update run";
  EXPECT_NEAR(holder.group->getSkyModel().getThetaSun(), float(30.0 * cPi / 180.0), 1e-6f);
  // One degree is enough at the default threshold of 1, since the cosine of the move, 0.99985,
  // lies below it.
  context->setSun(sunAt(61.0));
  EXPECT_TRUE(holder.group->updateSky(*context));
}

// A threshold that is not a number would let no move of the sun count again: it is reported
// and refused, the threshold kept and the next update left to the sun; every other value,
// the infinities included, is taken.
TEST(OvSkyPassGroupTest, AThresholdThatIsNotANumberIsRefused)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvGroupHolder holder(OvSkyPassGroup::create(nullptr, 16));
  OvFoundation::OvRCPointer<OvFixedSunContext> context(new OvFixedSunContext);
  context->setSun(sunAt(60.0));
  holder.group->setSkyUpdateThreshold(0.5);
  EXPECT_TRUE(holder.group->updateSky(*context));
  holder.group->setSkyUpdateThreshold(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(reports.take(), std::vector<std::string>{"OvSkyPassGroup::setSkyUpdateThreshold => The threshold is "
                                                     "not a number; the threshold is left as it was"});
  EXPECT_EQ(holder.group->getSkyUpdateThreshold(), 0.5);
  // A threshold that is taken forces the next update, so false here shows that the refused one
  // left no trace of that kind either.
  EXPECT_FALSE(holder.group->updateSky(*context)) << "the sun has not moved";
  OvFxSkyNode* node = OvFxSkyNode::create();
  node->setSkyUpdateThreshold(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(reports.take().size(), 1u);
  // The node was never given another threshold, so 1 is its starting value, kept through the
  // refusal.
  EXPECT_EQ(node->getSkyUpdateThreshold(), 1.0);
  for (double threshold : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 2.0}) {
    node->setSkyUpdateThreshold(threshold);
    EXPECT_EQ(node->getSkyUpdateThreshold(), threshold);
  }
  node->destroy();
  EXPECT_TRUE(reports.take().empty());
  reports.uninstall();
}

TEST(OvSkyPassGroupTest, SkySourcesAreRegisteredByName)
{
  for (const char* name :
       {"OvSky_defs.glsl", "OvSky_vp.glsl", "OvSky_fp.glsl", "OvSkyDome_vp.glsl", "OvSkyDome_fp.glsl"}) {
    SCOPED_TRACE(name);
    // The name must be known before getSource is asked for the vertex program below, so a missing
    // one ends the test here.
    ASSERT_TRUE(OvGraphics::OvProgramSourceManager::get().contains(name));
  }
  const std::string& vertex = OvGraphics::OvProgramSourceManager::get().getSource("OvSky_vp.glsl");
  // Toward the sun the cosine of the angle can round past 1, where GLSL leaves acos undefined. The
  // check reads the source text, so rewriting that expression in the shader, even to the same
  // effect, means changing this string too.
  EXPECT_NE(vertex.find("clamp(sinTheta * sinThetaSun"), std::string::npos) << "acos within its domain";
}

const unsigned cSize = 16;

// A camera pass over a scene whose node holds the sky group; the camera's context is a
// fixed sun.
class OvSkyFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  // A fatal failure in a helper returns from that helper alone. The wrapper makes SetUp stop as
  // well, so that later steps do not run on a half-built scene.
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startFrontScene(cSize, 8));
    mContext = new OvFixedSunContext;
    mCamera->setFxContext(mContext);
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
    // The face size of 32 is written out again in face(), in centre() and in the loops of the
    // texel test. It also equals the number of grid cells along a face, which the texel test
    // relies on; change them together.
    mGroup = OvSkyPassGroup::create(nullptr, 32);
    ASSERT_TRUE(mScene->addPass(mGroup));
  }

  // The pixels of one cube face, as the driver holds them.
  std::vector<unsigned char> face(unsigned index)
  {
    // The GL calls below act on whichever context is current, so the canvas's device comes first.
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    glFinish();
    // Filled with 7 so that a read that writes nothing is not taken for the black of night, which
    // is recognised by zero bytes.
    std::vector<unsigned char> pixels(32 * 32 * 3, 7);
    glBindTexture(GL_TEXTURE_CUBE_MAP, mGroup->getCubeTexture()->getDeviceObject());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL numbers the faces on from +X, so index 0 to 5 stands for +X, -X, +Y, -Y, +Z, -Z, and face
    // 2 holds the zenith.
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + index, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // 4 is GL's default, put back for whoever reads pixels next.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return pixels;
  }
  // Near the middle of the face (its exact centre is between texels).
  std::array<int, 3> centre(unsigned index)
  {
    const std::vector<unsigned char> pixels = face(index);
    const size_t at = (16 * 32 + 16) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
  }
  // Counts the passes that last drew with exactly this sun. After a frame this tells redrawn faces
  // from kept ones without reading a pixel; pass the same expression that was given to setSun.
  unsigned nbPassesWith(const OvVec3<double>& sun) const
  {
    unsigned count = 0;
    for (unsigned i = 0; i < mGroup->getNbGraphicsPasses(); ++i) {
      const OvPrethamSkyPass* pass = dynamic_cast<const OvPrethamSkyPass*>(mGroup->getGraphicsPass(i));
      if (pass != nullptr && pass->getLastSunDirection() == sun)
        ++count;
    }
    return count;
  }

  OvFixedSunContext* mContext = nullptr;
  OvSkyPassGroup* mGroup = nullptr;
};

TEST_F(OvSkyFrameTest, TheZenithFaceIsSkyByDayAndBlackAtNight)
{
  mContext->setSun(sunAt(90.0));
  mCanvas->render();
  EXPECT_EQ(nbPassesWith(sunAt(90.0)), 6u);
  // Around the sun the glow saturates; toward the face's corner (55 degrees off) the sky is
  // blue.
  const std::array<int, 3> sun = centre(2);
  EXPECT_GT(sun[0], 200);
  EXPECT_GT(sun[1], 200);
  // The first three bytes are the texel in the face's corner, far from the glow.
  const std::vector<unsigned char> zenith = face(2);
  EXPECT_GT(zenith[2], 150) << "blue";
  EXPECT_GT(zenith[2], zenith[0]);
  EXPECT_GT(zenith[1], zenith[0]);
  mCanvas->render();
  EXPECT_EQ(face(2), zenith) << "a still sun keeps the face as it was";
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});

  // Five degrees down the cosine of theta is -0.087. The fade is clamped at -0.05, reached about
  // 2.9 degrees below the horizon, so alpha is 0 and the faces come out black, glow included.
  mContext->setSun(sunAt(-5.0));
  mCanvas->render();
  for (unsigned index = 0; index < 6; ++index) {
    SCOPED_TRACE(index);
    const std::vector<unsigned char> pixels = face(index);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), std::ptrdiff_t(pixels.size()));
  }
}

TEST_F(OvSkyFrameTest, FacesRenderOnlyWhenTheSunMovesPastTheThreshold)
{
  // The threshold is compared with the cosine of the angle moved: 0.5 stands for 60 degrees. A
  // move of 30 degrees has a cosine of 0.866 and keeps the faces, one of 70 degrees has 0.342 and
  // redraws them.
  mGroup->setSkyUpdateThreshold(0.5);
  mContext->setSun(sunAt(10.0));
  mCanvas->render();
  ASSERT_EQ(nbPassesWith(sunAt(10.0)), 6u) << "the first frame draws every face";
  mCanvas->render();
  EXPECT_EQ(nbPassesWith(sunAt(10.0)), 6u);
  mContext->setSun(sunAt(40.0));
  mCanvas->render();
  EXPECT_EQ(nbPassesWith(sunAt(10.0)), 6u) << "30 degrees stay below the threshold";
  // The move counts from the sun last drawn, at 10 degrees, not from the 40 of the frame before.
  // From 40 it would be another 40 degrees, with a cosine of 0.766, and nothing would be redrawn.
  mContext->setSun(sunAt(80.0));
  mCanvas->render();
  EXPECT_EQ(nbPassesWith(sunAt(80.0)), 6u) << "70 degrees redraw all six";
}

TEST_F(OvSkyFrameTest, TheSkyIsBrighterTowardTheSunAndWarmsAsItSets)
{
  // The sun stands toward +x: the +x face looks toward it, the -x face away, +z and -z across.
  mGroup->setSkyUpdateThreshold(0.9999);
  auto luminance = [](const std::array<int, 3>& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; };
  double previousWarmth = 0.0;
  for (double elevation : {60.0, 30.0, 8.0}) {
    SCOPED_TRACE(elevation);
    mContext->setSun(sunAt(elevation));
    mCanvas->render();
    ASSERT_EQ(nbPassesWith(sunAt(elevation)), 6u);
    const std::array<int, 3> toward = centre(0), away = centre(1), across = centre(4), acrossOther = centre(5);
    EXPECT_GT(luminance(toward), luminance(away)) << "the side of the sun is the brighter one";
    EXPECT_NEAR(luminance(across), luminance(acrossOther), 3.0) << "the two sides across the sun look alike";
    // Blue divides the red next, so a black texel must end the test first.
    ASSERT_GT(toward[2], 0);
    const double warmth = double(toward[0]) / double(toward[2]);
    EXPECT_GT(warmth, previousWarmth) << "the horizon under the sun reddens as the sun goes down";
    previousWarmth = warmth;
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

// What the sky program gives one texel: the texel centre lies midway along the diagonal that
// the two triangles of its grid cell share, so the colour interpolated there is the mean of
// the colours of the diagonal's two vertices, and the view direction the normalised mean of
// their normals. The vertex colour is the Perez distribution of the model's coefficients,
// compressed with 1 - exp(-Y / 25), taken from xyY through the BT.709 matrix to RGB and raised
// to 1 / 2.2, with the sun-height alpha; the fragment adds the sun's glow and scales by that
// alpha.
struct OvSkyVertexColour
{
  // Already gamma-encoded, but without the glow and not yet scaled by alpha: the caller
  // interpolates first and then applies both, in the order of the fragment program.
  std::array<double, 3> rgb;
  double alpha;
};

// The texture coordinate holds cos θ, sin θ and azimuth of the view direction. The sun's sine and
// cosine come from the caller, rounded to single precision.
OvSkyVertexColour skyVertexColour(const float* texCoord, const OvPrethamSkyModel& model, double cosThetaSun,
                                  double sinThetaSun, double phiSun)
{
  const double cosTheta = texCoord[0];
  const double sinTheta = texCoord[1];
  const double phi = texCoord[2];
  const double cosGamma =
      std::max(-1.0, std::min(1.0, sinTheta * sinThetaSun * std::cos(phiSun - phi) + cosTheta * cosThetaSun));
  const double gamma = std::acos(cosGamma);
  // The fade runs from 0 to 1 while the sun's cosine goes from -0.05 to 0.05: 0.5 with the sun on
  // the horizon, and about 0.76 at an elevation of 1.5 degrees, where the cosine is 0.026.
  const double alpha = (std::max(-0.05, std::min(0.05, cosThetaSun)) + 0.05) * 10.0;
  if (cosTheta == 0.0 || alpha == 0.0)
    return {{0.0, 0.0, 0.0}, alpha};
  // One channel is the distribution toward the view divided by F1 and scaled by the zenith value,
  // so a direction whose distribution equals F1 gets the zenith value itself.
  const auto channel = [&](float a, float b, float c, float d, float e, float f1, float zenith) {
    const double f = (1.0 + a * std::exp(b / cosTheta)) * (1.0 + c * std::exp(d * gamma) + e * cosGamma * cosGamma);
    return double(zenith) * (f / double(f1));
  };
  const OvPrethamSkyModel::xyY &A = model.getA(), &B = model.getB(), &C = model.getC(), &D = model.getD(),
                               &E = model.getE(), &F1 = model.getF1(), &Z = model.getZenith();
  const double x = channel(A.x, B.x, C.x, D.x, E.x, F1.x, Z.x);
  const double y = channel(A.y, B.y, C.y, D.y, E.y, F1.y, Z.y);
  // With turbidity 3 and the sun overhead the zenith luminance 29.477 becomes 1 - exp(-1.179) =
  // 0.692. The result stays below 1 however bright the sky is.
  const double luminance = 1.0 - std::exp(-channel(A.Y, B.Y, C.Y, D.Y, E.Y, F1.Y, Z.Y) / 25.0);
  // From x = 0.27068 and y = 0.28236 with that luminance follow X = 0.664 and Zc = 1.096, and the
  // matrix gives a linear red of 0.540. It is called Zc because Z already names the zenith.
  const double X = x * (luminance / y);
  const double Zc = (1.0 - x - y) * (luminance / y);
  const std::array<double, 3> linear = {3.240479 * X - 1.537150 * luminance - 0.498535 * Zc,
                                        -0.969256 * X + 1.875991 * luminance + 0.041556 * Zc,
                                        0.055648 * X - 0.204043 * luminance + 1.057311 * Zc};
  OvSkyVertexColour colour{{0.0, 0.0, 0.0}, alpha};
  // The matrix can give a negative component for a colour outside the RGB gamut, and pow of a
  // negative base with this exponent is NaN, so it is cut to 0 first.
  for (unsigned k = 0; k < 3; ++k)
    colour.rgb[k] = std::pow(std::max(0.0, linear[k]), 1.0 / 2.2);
  return colour;
}

TEST_F(OvSkyFrameTest, EveryTexelOfEveryFaceIsTheModelsSkyAndTheSunsGlow)
{
  const double root = std::sqrt(0.5);
  const struct
  {
    const char* name;
    OvVec3<double> sun;
  } cases[] = {
      {"high toward +x", sunAt(60.0)},
      {"low toward +x", sunAt(20.0)},
      {"setting toward +x, the sky half faded", sunAt(1.5)},
      {"toward -z, no x at all", OvVec3<double>(0.0, root, -root)},
      {"at the zenith", OvVec3<double>(0.0, 1.0, 0.0)},
  };
  // Vertices in a grid row, one more than its 32 cells.
  const unsigned n = 33;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mContext->setSun(c.sun);
    mCanvas->render();
    ASSERT_EQ(nbPassesWith(c.sun), 6u);
    const OvPrethamSkyModel& model = mGroup->getSkyModel();
    // computeSunAngles takes floats, so the direction is narrowed first; the sine and cosine below
    // are rounded to float as well, to keep the reference close to single-precision inputs.
    const OvVec3<float> sun(float(c.sun.x), float(c.sun.y), float(c.sun.z));
    float thetaSun = 0.0f;
    float phiSun = 0.0f;
    OvSkyPassGroup::computeSunAngles(sun, thetaSun, phiSun);
    const double cosThetaSun = float(std::cos(double(thetaSun)));
    const double sinThetaSun = float(std::sin(double(thetaSun)));
    int worst = 0;
    for (unsigned index = 0; index < 6; ++index) {
      SCOPED_TRACE(index);
      const std::vector<unsigned char> pixels = face(index);
      const OvGraphics::OvPrimitive* primitive = OvSkyPassGroup::getFacePrimitive(index);
      ASSERT_NE(primitive, nullptr);
      const OvGraphics::OvVertexBuffer* vertices = primitive->getVertexBuffer(0);
      for (unsigned row = 0; row < 32; ++row)
        for (unsigned column = 0; column < 32; ++column) {
          // Position, normal, texture coordinate: 9 floats a vertex.
          const float* low = reinterpret_cast<const float*>(vertices->getVertex(row * n + column));
          // The cell's opposite corner. For row 2, column 5 the two vertices are 2 * 33 + 5 = 71
          // and 3 * 33 + 6 = 105, while the texel is number 2 * 32 + 5 = 69.
          const float* high = reinterpret_cast<const float*>(vertices->getVertex((row + 1) * n + column + 1));
          const OvSkyVertexColour a = skyVertexColour(low + 6, model, cosThetaSun, sinThetaSun, phiSun);
          const OvSkyVertexColour b = skyVertexColour(high + 6, model, cosThetaSun, sinThetaSun, phiSun);
          // The sum serves as well as the mean, since normalising removes the factor of two.
          OvVec3<double> direction(low[3] + high[3], low[4] + high[4], low[5] + high[5]);
          direction.normalize();
          // Directions facing away from the sun are cut to a cosine of 0. That gives r = 20 below
          // and a glow of about 1e-9, so no second sun appears opposite the first.
          const double cosSun =
              std::max(0.0, direction.x * double(sun.x) + direction.y * double(sun.y) + direction.z * double(sun.z));
          const double r = std::sqrt(std::max(0.0, 1.0 - cosSun * cosSun)) / 0.05;
          // r is the sine of the angle to the sun in units of 0.05. At the sun itself r = 0 gives
          // 1, capped at 0.97; at a sine of 0.1, r = 2 gives 0.009 + 0.068 = 0.077.
          const double glow = std::min(0.97, 0.5 * std::exp(-r * r) + 0.5 * std::exp(-r));
          // Red and green both reach about 0.94 at the cap of 0.97, and the glow adds no blue.
          const std::array<double, 3> sunColour = {glow * glow, 0.33 * (1.0 + 2.0 * glow) * glow, 0.0};
          const double alpha = (a.alpha + b.alpha) / 2.0;
          const size_t at = (size_t(row) * 32 + column) * 3;
          for (unsigned k = 0; k < 3; ++k) {
            const double value = alpha * ((a.rgb[k] + b.rgb[k]) / 2.0 + sunColour[k]);
            // Clamped to 0 to 1 before scaling, as an 8-bit texture stores it; a sky near full
            // brightness plus glow can exceed 1.
            const int expected = int(std::lround(std::max(0.0, std::min(1.0, value)) * 255.0));
            // Compared in whole steps of 255. Three steps leave room for the single-precision
            // arithmetic and interpolation of the driver.
            const int deviation = std::abs(int(pixels[at + k]) - expected);
            worst = std::max(worst, deviation);
            ASSERT_LE(deviation, 3) << "texel " << column << ", " << row << " channel " << k << ": "
                                    << int(pixels[at + k]) << " for " << expected;
          }
        }
    }
    EXPECT_LE(worst, 3);
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

} // namespace OvSkyPassGroupTestCases
