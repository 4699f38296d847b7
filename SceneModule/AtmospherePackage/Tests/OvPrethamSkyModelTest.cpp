#include "AtmospherePackage/OvPrethamSkyModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace OvPrethamSkyModelTestCases {

using OvScene::OvPrethamSkyModel;

// Single-precision tan, as the model evaluates it.
float zenithLuminance(float T, float thetaSun)
{
  const float chi = (0.44444445f - T / 120.0f) * (3.1415927f - 2.0f * thetaSun);
  return (4.0453f * T - 4.971f) * float(std::tan(double(chi))) - 0.2155f * T + 2.4192f;
}

TEST(OvPrethamSkyModelTest, NewModelIsComputedForTheSunAtTheZenith)
{
  OvPrethamSkyModel model;
  EXPECT_EQ(model.getTurbidity(), 1.0f);
  EXPECT_EQ(model.getTurbidity2(), 1.0f);
  EXPECT_EQ(model.getThetaSun(), 0.0f);
  EXPECT_EQ(model.getPhiSun(), 0.0f);
  OvPrethamSkyModel computed;
  computed.setSunPosition(0.0f, 0.0f);
  EXPECT_EQ(model.getZenith().Y, computed.getZenith().Y) << "no coefficient is left unset";
  EXPECT_EQ(model.getA().Y, computed.getA().Y);
  EXPECT_EQ(model.getF1().x, computed.getF1().x);
  EXPECT_EQ(model.getZenith().Y, std::fabs(zenithLuminance(1.0f, 0.0f)));
}

TEST(OvPrethamSkyModelTest, TurbidityWaitsForTheNextSunPosition)
{
  OvPrethamSkyModel model;
  const float a = model.getA().Y;
  model.setTurbidity(3.0f);
  EXPECT_EQ(model.getTurbidity2(), 9.0f);
  EXPECT_EQ(model.getA().Y, a);
}

TEST(OvPrethamSkyModelTest, CoefficientsAndZenithOfTurbidityThree)
{
  OvPrethamSkyModel model;
  model.setTurbidity(3.0f);
  model.setSunPosition(0.0f, 0.0f);
  const struct
  {
    const char* name;
    float value;
    float expected;
    float tolerance;
  } cases[] = {
      {"A", model.getA().Y, -0.9269f, 1e-4f},        {"B", model.getB().Y, -0.6387f, 1e-4f},
      {"C", model.getC().Y, 5.2570f, 1e-4f},         {"D", model.getD().Y, -2.2153f, 1e-4f},
      {"E", model.getE().Y, 0.1693f, 1e-4f},         {"Yz", model.getZenith().Y, 29.4773f, 1e-3f},
      {"x_z", model.getZenith().x, 0.27068f, 1e-5f}, {"y_z", model.getZenith().y, 0.28236f, 1e-5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.value, c.expected, c.tolerance);
  }
  EXPECT_EQ(model.getZenith().Y, zenithLuminance(3.0f, 0.0f));
}

TEST(OvPrethamSkyModelTest, NegativeZenithLuminanceIsStoredAsItsMagnitude)
{
  // Well past the horizon χ turns the tangent negative enough.
  OvPrethamSkyModel model;
  model.setTurbidity(3.0f);
  model.setSunPosition(2.0f, 0.0f);
  ASSERT_LT(zenithLuminance(3.0f, 2.0f), 0.0f);
  EXPECT_EQ(model.getZenith().Y, -zenithLuminance(3.0f, 2.0f));
}

TEST(OvPrethamSkyModelTest, ColoursOfTheZenithAndTheNight)
{
  OvPrethamSkyModel model;
  model.setTurbidity(3.0f);
  model.setSunPosition(0.0f, 0.0f);
  const OvFoundation::OvColor zenith = model.getColor(0.0f, 0.0f);
  EXPECT_NEAR(zenith.red, 0.5402f, 1e-3f);
  EXPECT_NEAR(zenith.green, 0.7012f, 1e-3f);
  EXPECT_NEAR(zenith.blue, 1.0546f, 1e-3f);
  EXPECT_EQ(zenith.alpha, 1.0f);

  // 4.5° below the horizon every component, alpha included, is halved.
  model.setSunPosition(float(94.5 * M_PI / 180.0), 0.0f);
  EXPECT_NEAR(model.getColor(0.3f, 1.0f).alpha, 0.5f, 1e-5f);

  for (double degrees : {100.0, 150.0}) {
    SCOPED_TRACE(degrees);
    model.setSunPosition(float(degrees * M_PI / 180.0), 0.0f);
    const OvFoundation::OvColor night = model.getColor(0.3f, 1.0f);
    EXPECT_EQ(night.red, 0.0f);
    EXPECT_EQ(night.green, 0.0f);
    EXPECT_EQ(night.blue, 0.0f);
    EXPECT_EQ(night.alpha, 1.0f);
  }
}

TEST(OvPrethamSkyModelTest, ColourNeverTakesTheArcCosineOutsideItsDomain)
{
  // Toward the sun itself cos γ rounds past 1 in single precision for many angles.
  OvPrethamSkyModel model;
  model.setTurbidity(3.0f);
  for (float theta = 0.05f; theta < 1.5f; theta += 0.05f) {
    model.setSunPosition(theta, 0.7f);
    const OvFoundation::OvColor color = model.getColor(theta, 0.7f);
    EXPECT_FALSE(std::isnan(color.red) || std::isnan(color.green) || std::isnan(color.blue)) << theta;
  }
}

} // namespace OvPrethamSkyModelTestCases
