/*
 * Drives a cloud generator, and a cloud effect beside it, through their setters and checks the
 * marks, signals, reports and results that follow. Setters of the generator leave marks, and
 * getShader() and getGeometry() do the marked work and clear them, so the tests bring a generator
 * up to date before they read its marks. Altitude and radius together set the width of the layer's
 * disc, and velocity acts through update(). Reports go to a collector whose take() hands over what
 * has arrived and empties it. Generators are made with create() and ended with destroy(), while
 * effects live on the stack.
 */
#include "AtmospherePackage/OvCloudGenerator.h"

#include "AtmospherePackage/OvCloudEffect.h"

#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include "OvModifiedNamesLog.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include <vector>

namespace OvCloudGeneratorTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;

::testing::Environment* const gGeneratorEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Reads the x translation of the first texture unit's matrix, counted in repeats of the texture.
// The grid is 72000 wide and carries three repeats, so one repeat is 24000 units and a drift of
// 720 reads as 720 / 24000 = 0.03.
float textureShift(const OvGraphics::OvShader& shader)
{
  return shader.getTextureUnitState(0)->getTextureTransformer().getMatrix()(0, 3);
}

TEST(OvCloudGeneratorTest, GridFollowsThePlanet)
{
  OvCloudGenerator* generator = OvCloudGenerator::create();
  EXPECT_EQ(generator->getName(), "Cloud Generator");
  // The width follows from the altitude a = 4000 and the radius R = 160000: half of it is sqrt((R
  // + a)² - R²) = sqrt(164000² - 160000²) = 36000.
  EXPECT_FLOAT_EQ(generator->getDiscWidth(), 72000.0f);
  const OvGraphics::OvGeometry* geometry = generator->getGeometry();
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->getName(), "Cloud Generator Geometry");
  const OvGraphics::OvPrimitive* primitive = geometry->getPrimitive(0);
  // 100 vertices are 10 rows of 10, which leave 9 × 9 = 81 cells of two triangles, so 81 × 6 = 486
  // indices.
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 100u);
  EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), 486u);
  // Indices 3 and 4 open the second triangle of the first cell: vertex 1, then vertex 11, one row
  // of 10 further on. A change of the winding or of the row length shows here.
  EXPECT_EQ(primitive->getIndexBuffer()->getIndex(3), 1u);
  EXPECT_EQ(primitive->getIndexBuffer()->getIndex(4), 11u);
  const float* v0 = reinterpret_cast<const float*>(primitive->getVertexBuffer(0)->getVertex(0));
  EXPECT_FLOAT_EQ(v0[0], -36000.0f);
  // The layer bends down by r² / (R + a) away from its middle. At this corner r² is 2 × 36000², so
  // the height is 4000 - 15804.88, about -11804.88.
  EXPECT_NEAR(v0[1], 4000.0 - 2.0 * 36000.0 * 36000.0 / 164000.0, 0.01);
  EXPECT_FLOAT_EQ(v0[2], -36000.0f);
  const float* v99 = reinterpret_cast<const float*>(primitive->getVertexBuffer(0)->getVertex(99));
  EXPECT_FLOAT_EQ(v99[3], 3.0f) << "three repeats across the grid";

  generator->setAltitude(1000.0f);
  EXPECT_TRUE(generator->isGeometryInvalid());
  generator->getGeometry();
  // v0 was taken before the rebuild, so this check relies on the new vertices being written to the
  // same memory; if a rebuild replaced the buffer, the pointer would have to be fetched again. At
  // 1000 the half width is sqrt(161000² - 160000²), about 17916.
  EXPECT_LT(std::fabs(v0[0]), 36000.0f) << "a lower layer covers a narrower disc";
  generator->destroy();
}

TEST(OvCloudGeneratorTest, SettersSignalAndMarkTheirWork)
{
  OvCloudGenerator* generator = OvCloudGenerator::create();
  ASSERT_NE(generator->getShader(), nullptr);
  generator->getGeometry();
  const OvGraphics::OvImage* noise = generator->getNoiseImage();
  ASSERT_NE(noise, nullptr);
  OvScene::Testing::OvModifiedNamesLog log;
  log.listen(*generator);
  // The flags tell what is marked after the change. A velocity marks nothing, while a thickness
  // marks both the texture and the geometry. Frequency stands last because it marks the noise
  // image, and the rows before it compare against the image taken at the start.
  const struct
  {
    const char* name;
    void (*change)(OvCloudGenerator&);
    bool noise, texture, geometry;
  } cases[] = {
      {"Velocity", [](OvCloudGenerator& g) { g.setVelocity(OvVec2<float>(720.0f, 0.0f)); }, false, false, false},
      {"Sharpness", [](OvCloudGenerator& g) { g.setSharpness(0.5f); }, false, true, false},
      {"GreyRange", [](OvCloudGenerator& g) { g.setGreyRange(OvVec2<float>(0.2f, 0.9f)); }, false, true, false},
      {"Thickness", [](OvCloudGenerator& g) { g.setThickness(0.3f); }, false, true, true},
      {"Radius", [](OvCloudGenerator& g) { g.setRadius(100000.0f); }, false, false, true},
      {"Frequency", [](OvCloudGenerator& g) { g.setFrequency(2.0f); }, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    c.change(*generator);
    c.change(*generator);
    EXPECT_EQ(log.names(), std::vector<std::string>{c.name}) << "once: the same value again does nothing";
    EXPECT_EQ(generator->isNoiseImageInvalid(), c.noise);
    EXPECT_EQ(generator->isTextureInvalid(), c.texture);
    EXPECT_EQ(generator->isGeometryInvalid(), c.geometry);
    // Does the noise and texture work of this row, as getGeometry() below does the rest. Without
    // them a mark would carry over: Radius expects a valid texture right after Thickness has
    // marked it.
    generator->getShader();
    if (!c.noise) {
      EXPECT_EQ(generator->getNoiseImage(), noise) << "the noise image is kept";
    }
    generator->getGeometry();
  }
  generator->destroy();

  // Creatable by name.
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvCloudGenerator");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->getObjectFactoryMethod(), nullptr);
  // The factory returns the new object through its base type, so the cast proves its real type,
  // and the test has to end it with destroy().
  OvFoundation::OvObject* made = type->getObjectFactoryMethod()();
  EXPECT_NE(OvCloudGenerator::cast(made), nullptr);
  made->destroy();
}

// A resolution the noise cannot be computed at (none, or more pixels than a noise image of
// the clouds can hold) is reported and changes nothing, in the generator and in the effect.
TEST(OvCloudGeneratorTest, ResolutionsOutsideTheNoiseRangeAreRefused)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvCloudGenerator* generator = OvCloudGenerator::create();
  generator->getShader();
  const OvGraphics::OvImage* generatorNoise = generator->getNoiseImage();
  OvScene::Testing::OvModifiedNamesLog log;
  log.listen(*generator);
  OvCloudEffect effect;
  effect.update();
  const OvGraphics::OvImage* effectNoise = effect.getNoiseImage();
  // No resolution at all, the first above the limit (4097), 1048576 and the largest unsigned,
  // 4294967295. The last would wrap to 0 in a check that adds one before it compares.
  for (unsigned resolution : {0u, OvCloudEffect::cMaxResolution + 1u, 1u << 20, ~0u}) {
    SCOPED_TRACE(resolution);
    generator->setResolution(resolution);
    EXPECT_EQ(generator->getResolution(), 512u);
    EXPECT_FALSE(generator->isNoiseImageInvalid());
    EXPECT_EQ(generator->getNoiseImage(), generatorNoise);
    EXPECT_TRUE(log.names().empty());
    effect.setResolution(resolution);
    EXPECT_EQ(effect.getResolution(), 256u);
    EXPECT_EQ(effect.getNoiseImage(), effectNoise);
    const std::vector<std::string> taken = reports.take();
    // Fatal, since both elements are indexed next. The generator's report comes first because its
    // setter was called first.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0], "OvCloudGenerator::setResolution : the resolution " + std::to_string(resolution) +
                            " is outside 1 to 4096; the clouds are kept as they were.");
    EXPECT_EQ(taken[1], "OvCloudEffect::setResolution : the resolution " + std::to_string(resolution) +
                            " is outside 1 to 4096; the clouds are kept as they were.");
  }
  generator->setResolution(OvCloudEffect::cMaxResolution);
  EXPECT_EQ(generator->getResolution(), unsigned(OvCloudEffect::cMaxResolution));
  EXPECT_TRUE(reports.take().empty());
  generator->destroy();
  reports.uninstall();
}

// Every vertex position of the geometry's first primitive is a number.
bool verticesAreFinite(const OvGraphics::OvGeometry& geometry)
{
  // Looks at the three position floats of a vertex and stops at the first that is NaN or infinite.
  // The texture coordinates behind them are not looked at, and a buffer with no vertices counts as
  // finite.
  const OvGraphics::OvVertexBuffer* vertices = geometry.getPrimitive(0)->getVertexBuffer(0);
  for (unsigned i = 0; i < vertices->getNbVertices(); ++i) {
    const float* v = reinterpret_cast<const float*>(vertices->getVertex(i));
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]))
      return false;
  }
  return true;
}

// Values that are not finite, and for the generator an altitude and a radius that span no
// cloud disc, are reported and refused: the clouds keep their settings, nothing is marked or
// signalled, and the layers stay made of numbers.
TEST(OvCloudGeneratorTest, ValuesThatMakeNoCloudsAreRefused)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvCloudGenerator* generator = OvCloudGenerator::create();
  generator->getShader();
  generator->getGeometry();
  OvScene::Testing::OvModifiedNamesLog log;
  log.listen(*generator);
  OvCloudEffect effect;
  // A small resolution keeps the effect cheap, since it is updated again after every row.
  effect.setResolution(32);
  effect.update();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::string kept = "; the clouds are kept as they were.";
  // The lambdas capture by reference, so the rows share one generator and one effect; a bad value
  // that slipped through would show in the rows after it as well.
  const struct
  {
    const char* name;
    std::function<void()> set;
    std::string report;
  } cases[] = {
      {"generator altitude NaN", [&] { generator->setAltitude(nan); },
       "OvCloudGenerator::setAltitude : the altitude is not finite" + kept},
      {"generator altitude infinite", [&] { generator->setAltitude(inf); },
       "OvCloudGenerator::setAltitude : the altitude is not finite" + kept},
      {"generator thickness NaN", [&] { generator->setThickness(nan); },
       "OvCloudGenerator::setThickness : the thickness is not finite" + kept},
      {"generator sharpness infinite", [&] { generator->setSharpness(-inf); },
       "OvCloudGenerator::setSharpness : the sharpness is not finite" + kept},
      {"generator frequency NaN", [&] { generator->setFrequency(nan); },
       "OvCloudGenerator::setFrequency : the frequency is not finite" + kept},
      {"generator radius NaN", [&] { generator->setRadius(nan); },
       "OvCloudGenerator::setRadius : the radius is not finite" + kept},
      {"generator radius infinite", [&] { generator->setRadius(inf); },
       "OvCloudGenerator::setRadius : the radius is not finite" + kept},
      {"a layer below the surface", [&] { generator->setAltitude(-100.0f); },
       "OvCloudGenerator::setAltitude : a layer at the altitude -100.000000 over the radius 160000.000000 spans no "
       "cloud disc" +
           kept},
      {"a planet inside out", [&] { generator->setRadius(-4000.0f); },
       "OvCloudGenerator::setRadius : a layer at the altitude 4000.000000 over the radius -4000.000000 spans no "
       "cloud disc" +
           kept},
      {"a layer too far for a float", [&] { generator->setAltitude(3e38f); },
       "OvCloudGenerator::setAltitude : a layer at the altitude " + std::to_string(3e38f) +
           " over the radius 160000.000000 spans no cloud disc" + kept},
      {"effect altitude NaN", [&] { effect.setAltitude(nan); },
       "OvCloudEffect::setAltitude : the altitude is not finite" + kept},
      {"effect thickness infinite", [&] { effect.setThickness(inf); },
       "OvCloudEffect::setThickness : the thickness is not finite" + kept},
      {"effect sharpness NaN", [&] { effect.setSharpness(nan); },
       "OvCloudEffect::setSharpness : the sharpness is not finite" + kept},
      {"effect frequency infinite", [&] { effect.setFrequency(inf); },
       "OvCloudEffect::setFrequency : the frequency is not finite" + kept},
      {"effect size NaN", [&] { effect.setSize(nan); }, "OvCloudEffect::setSize : the size is not finite" + kept},
      {"effect size infinite", [&] { effect.setSize(-inf); }, "OvCloudEffect::setSize : the size is not finite" + kept},
  };
  // For the disc rows, a × (a + 2R) is the square of the half width: -100 × 319900 and 4000 ×
  // (4000 - 8000) are negative, and 3e38 squared is far beyond the largest float, about 3.4e38.
  // std::to_string writes six decimals, as in the -100.000000 of the reports.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_EQ(reports.take(), std::vector<std::string>{c.report});
    EXPECT_TRUE(log.names().empty());
    EXPECT_FALSE(generator->isNoiseImageInvalid());
    EXPECT_FALSE(generator->isTextureInvalid());
    EXPECT_FALSE(generator->isGeometryInvalid());
    EXPECT_EQ(generator->getAltitude(), 4000.0f);
    EXPECT_EQ(generator->getRadius(), 160000.0f);
    EXPECT_EQ(generator->getThickness(), 0.5f);
    EXPECT_EQ(generator->getSharpness(), 0.96f);
    EXPECT_EQ(generator->getFrequency(), 4.0f);
    EXPECT_EQ(effect.getAltitude(), 4000.0f);
    EXPECT_EQ(effect.getSize(), 2000.0f);
    EXPECT_EQ(effect.getThickness(), 0.5f);
    EXPECT_EQ(effect.getSharpness(), 0.96f);
    EXPECT_EQ(effect.getFrequency(), 4.0f);
    // The layers are asked for again after the refusal, so a bad value that was reported but still
    // kept would reach the vertices here.
    effect.update();
    EXPECT_TRUE(verticesAreFinite(*generator->getGeometry()));
    EXPECT_TRUE(verticesAreFinite(*effect.getGeometry()));
  }
  // A flat world and a layer high over a small planet are discs.
  generator->setRadius(0.0f);
  // With R = 0 the half width is sqrt(4000²) = 4000, so the disc is 8000 wide.
  EXPECT_FLOAT_EQ(generator->getDiscWidth(), 8000.0f);
  generator->setRadius(10.0f);
  // The radius of 10 is set while the altitude is still 4000, so both calls leave a pair that
  // spans a disc. The half width ends at sqrt(1000010² - 10²), about 1000010.
  generator->setAltitude(1e6f);
  EXPECT_TRUE(verticesAreFinite(*generator->getGeometry()));
  EXPECT_TRUE(reports.take().empty());
  generator->destroy();
  reports.uninstall();
}

TEST(OvCloudGeneratorTest, TextureScrollsWithTheVelocityAndKeepsItsPrecision)
{
  OvCloudGenerator* generator = OvCloudGenerator::create();
  generator->setVelocity(OvVec2<float>(720.0f, 0.0f));
  generator->update(10.0);
  // Fetched once and read again after later updates, so update() itself has to write the shift
  // into this shader's texture unit.
  const OvGraphics::OvShader* shader = generator->getShader();
  EXPECT_FLOAT_EQ(textureShift(*shader), 0.0f) << "the first update only records the time";
  generator->update(11.0);
  EXPECT_NEAR(textureShift(*shader), 0.03f, 1e-6f);
  EXPECT_TRUE(shader->getTextureUnitState(0)->getTextureTransformerActivation() == OvFoundation::eEnabled);

  // Ten hours of drift at 60 frames a second: 720 × 36000 = 360 repeats exactly, so the
  // texture is back where it started, plus the 0.03 of the first second.
  double time = 11.0;
  // Each frame adds 12 units, 25920000 in all: 360 grid widths of 72000, or 1080 repeats of 24000.
  // The offset has to be wrapped on the way, since a float of that size moves in steps of 2 units.
  for (int frame = 0; frame < 36000 * 60; ++frame)
    generator->update(time += 1.0 / 60.0);
  EXPECT_LT(std::fabs(generator->getTextureOffset().x), 24000.0f) << "within one repeat";
  const float shift = textureShift(*shader);
  // Brings a shift from either side of zero into 0 to 1, as -0.97 and 0.03 show the same texture:
  // (-0.97 + 1) mod 1 = 0.03. The tolerance of 2e-3 repeats, 48 units, leaves room for rounding
  // gathered over 2160000 updates.
  const double wrapped = std::fmod(double(shift) + 1.0, 1.0);
  EXPECT_NEAR(wrapped, 0.03, 2e-3) << shift;
  generator->destroy();
}

// The grey range is kept as two bytes: each bound × 255, truncated and held to 0..255, and only
// a changed byte recolours the clouds. A bound that is no number or infinite is no brightness:
// it is reported, in the generator and in the effect alike, and changes nothing.
TEST(OvCloudGeneratorTest, GreyRangeIsKeptInBytesAndRefusesBoundsThatAreNotFinite)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::string kept = " is not finite; the clouds are kept as they were.";
  // 0.9 × 255 = 229.5 gives 229 and 0.5 × 255 = 127.5 gives 127, while 100.9 / 255 gives 100, the
  // byte already there. A refused row keeps both bytes: the good 0.2 beside an infinite maximum is
  // not taken. With two bad bounds the minimum alone is reported.
  const struct
  {
    const char* name;
    float minimum, maximum;
    int minimumByte, maximumByte; // expected, after the call
    const char* refused;          // the bound reported, or null
  } cases[] = {
      {"truncated", 0.2f, 0.9f, 51, 229, nullptr},
      {"held to the ends", -0.5f, 2.0f, 0, 255, nullptr},
      {"the same bytes", 100.9f / 255.0f, 1.0f, 100, 255, nullptr},
      {"only the maximum", 100.0f / 255.0f, 0.5f, 100, 127, nullptr},
      {"NaN minimum", nan, 0.5f, 100, 255, "grey minimum"},
      {"infinite maximum", 0.2f, inf, 100, 255, "grey maximum"},
      {"minus infinite minimum", -inf, 0.5f, 100, 255, "grey minimum"},
      {"both NaN", nan, nan, 100, 255, "grey minimum"},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 100 and 255 are the bytes a new generator or effect starts with, so a row that expects
    // others also expects a mark and a signal.
    const bool changes = c.minimumByte != 100 || c.maximumByte != 255;

    OvCloudGenerator* generator = OvCloudGenerator::create();
    generator->getShader();
    OvScene::Testing::OvModifiedNamesLog log;
    log.listen(*generator);
    generator->setGreyRange(OvVec2<float>(c.minimum, c.maximum));
    // The getter gives back the bytes, not the values passed: after 0.2 and 0.9 it returns 51 /
    // 255 and 229 / 255.
    EXPECT_EQ(generator->getGreyRange(), OvVec2<float>(float(c.minimumByte) / 255.0f, float(c.maximumByte) / 255.0f));
    EXPECT_EQ(generator->isTextureInvalid(), changes);
    EXPECT_FALSE(generator->isNoiseImageInvalid()) << "the noise image is kept";
    EXPECT_EQ(log.names(), changes ? std::vector<std::string>{"GreyRange"} : std::vector<std::string>{});
    EXPECT_EQ(reports.take(), c.refused != nullptr ? std::vector<std::string>{"OvCloudGenerator::setGreyRange : the " +
                                                                              std::string(c.refused) + kept}
                                                   : std::vector<std::string>{});
    generator->destroy();

    OvCloudEffect effect;
    effect.setResolution(16);
    effect.update();
    effect.setGreyRange(c.minimum, c.maximum);
    EXPECT_EQ(effect.getGreyMin(), float(c.minimumByte) / 255.0f);
    EXPECT_EQ(effect.getGreyMax(), float(c.maximumByte) / 255.0f);
    EXPECT_EQ(effect.isTextureInvalid(), changes);
    EXPECT_EQ(reports.take(), c.refused != nullptr ? std::vector<std::string>{"OvCloudEffect::setGreyRange : the " +
                                                                              std::string(c.refused) + kept}
                                                   : std::vector<std::string>{});
  }
  reports.uninstall();
}

// The drift is velocity × elapsed time, accumulated: a velocity or a time that is not finite is
// reported and leaves the velocity, the last time and the drift as they were, so that the next
// good update goes on from where the texture stood.
TEST(OvCloudGeneratorTest, DriftGoesOnPastVelocitiesAndTimesThatAreNotFinite)
{
  const float nanF = std::numeric_limits<float>::quiet_NaN();
  const float infF = std::numeric_limits<float>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::string kept = " is not finite; the clouds are kept as they were.";
  const std::string velocityReport = "OvCloudGenerator::setVelocity : the velocity" + kept;
  const std::string timeReport = "OvCloudGenerator::update : the time" + kept;
  // One bad component refuses the whole velocity: the 0 given for x beside an infinite y must not
  // replace the 720 either.
  const struct
  {
    const char* name;
    std::function<void(OvCloudGenerator&)> bad;
    std::string report;
  } cases[] = {
      {"NaN time", [&](OvCloudGenerator& g) { g.update(nan); }, timeReport},
      {"infinite time", [&](OvCloudGenerator& g) { g.update(inf); }, timeReport},
      {"minus infinite time", [&](OvCloudGenerator& g) { g.update(-inf); }, timeReport},
      {"NaN velocity", [&](OvCloudGenerator& g) { g.setVelocity(OvVec2<float>(nanF, 0.0f)); }, velocityReport},
      {"infinite velocity", [&](OvCloudGenerator& g) { g.setVelocity(OvVec2<float>(0.0f, -infF)); }, velocityReport},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCloudGenerator* generator = OvCloudGenerator::create();
    generator->setVelocity(OvVec2<float>(720.0f, 0.0f));
    generator->update(10.0);
    // Drift needs two updates: the one at 10 sets the starting time, and this one adds the first
    // second.
    generator->update(11.0);
    const OvGraphics::OvShader* shader = generator->getShader();
    ASSERT_NEAR(textureShift(*shader), 0.03f, 1e-6f);
    OvScene::Testing::OvModifiedNamesLog log;
    log.listen(*generator);
    c.bad(*generator);
    EXPECT_EQ(reports.take(), std::vector<std::string>{c.report});
    EXPECT_TRUE(log.names().empty());
    EXPECT_EQ(generator->getVelocity(), OvVec2<float>(720.0f, 0.0f));
    EXPECT_NEAR(textureShift(*shader), 0.03f, 1e-6f) << "the texture stays where it stood";
    // Elapsed time counts from 11, the last good time, so the shift is 2 × 720 / 24000 = 0.06. A
    // NaN kept as the last time or in the offset would spread to every later sum.
    generator->update(12.0);
    EXPECT_NEAR(textureShift(*shader), 0.06f, 1e-6f) << "one more second of drift";
    EXPECT_EQ(generator->getTextureOffset().y, 0.0f);
    generator->destroy();
  }
  EXPECT_TRUE(reports.take().empty());
  reports.uninstall();
}

} // namespace OvCloudGeneratorTestCases
