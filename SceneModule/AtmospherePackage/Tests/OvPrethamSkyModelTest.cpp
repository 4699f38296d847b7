#include "AtmospherePackage/OvPrethamSkyModel.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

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

// Every colour of a model, for suns and directions from the zenith to the nadir, the horizon
// included, is a number.
void expectColoursAreNumbers(OvPrethamSkyModel& model, const char* what)
{
  const float thetas[] = {0.0f, 0.7854f, 1.5698f, 1.5707964f, 1.62f, 1.7279f, 3.1415927f};
  for (float thetaSun : thetas) {
    model.setSunPosition(thetaSun, 0.3f);
    for (float theta : thetas) {
      const OvFoundation::OvColor color = model.getColor(theta, 0.0f);
      ASSERT_TRUE(std::isfinite(color.red) && std::isfinite(color.green) && std::isfinite(color.blue) &&
                  std::isfinite(color.alpha))
          << what << ": sun at " << thetaSun << ", toward " << theta;
    }
  }
}

// Just below the horizon cos θ is a small negative number, which the distribution divides by:
// every direction there takes the horizon's colour instead, as the sky faces give it.
TEST(OvPrethamSkyModelTest, BelowTheHorizonTheColourIsTheHorizons)
{
  for (float turbidity : {1.0f, 3.0f, 64.0f}) {
    SCOPED_TRACE(turbidity);
    OvPrethamSkyModel model;
    model.setTurbidity(turbidity);
    expectColoursAreNumbers(model, "below the horizon");
    for (float thetaSun : {0.3f, 1.2f, 1.6f}) {
      model.setSunPosition(thetaSun, 0.3f);
      // The last direction above the horizon, where cos θ is 1e-6.
      const OvFoundation::OvColor horizon = model.getColor(float(std::acos(0.000001)), 0.0f);
      // The first float past π/2, a little below, and the nadir.
      for (float theta : {1.5707964f, 1.5715f, 1.6f, 3.1415927f}) {
        const OvFoundation::OvColor color = model.getColor(theta, 0.0f);
        EXPECT_NEAR(color.red, horizon.red, 1e-4f) << thetaSun << " " << theta;
        EXPECT_NEAR(color.green, horizon.green, 1e-4f) << thetaSun << " " << theta;
        EXPECT_NEAR(color.blue, horizon.blue, 1e-4f) << thetaSun << " " << theta;
        EXPECT_EQ(color.alpha, horizon.alpha) << thetaSun << " " << theta;
      }
    }
  }
}

// Turbidity runs from 1 (pure air) to 64 (a thin fog); outside that span, where the fitted
// coefficients give the distribution no meaning, the model reports the value and keeps its own.
TEST(OvPrethamSkyModelTest, TurbidityOutsideItsSpanIsReportedAndChangesNothing)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  const struct
  {
    const char* name;
    float turbidity;
    bool taken;
  } cases[] = {
      {"pure air", 1.0f, true},
      {"clear", 3.0f, true},
      {"thin fog", 64.0f, true},
      {"zero", 0.0f, false},
      {"below pure air", 0.5f, false},
      {"negative", -5.0f, false},
      {"past thin fog", 200.0f, false},
      {"infinite", std::numeric_limits<float>::infinity(), false},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrethamSkyModel model;
    model.setTurbidity(3.0f);
    ASSERT_TRUE(reports.take().empty());
    model.setTurbidity(c.turbidity);
    if (c.taken) {
      EXPECT_EQ(model.getTurbidity(), c.turbidity);
      EXPECT_EQ(model.getTurbidity2(), c.turbidity * c.turbidity);
      EXPECT_TRUE(reports.take().empty());
    } else {
      EXPECT_EQ(model.getTurbidity(), 3.0f);
      EXPECT_EQ(model.getTurbidity2(), 9.0f);
      EXPECT_EQ(reports.take(), std::vector<std::string>{"OvPrethamSkyModel::setTurbidity => The turbidity must lie "
                                                         "between 1 and 64: the model keeps its turbidity"});
    }
    expectColoursAreNumbers(model, c.name);
  }
}

// The daylight sky of Preetham, Shirley and Smits, evaluated afresh in double precision from the
// published distribution coefficients and zenith formulas, before the luminance compression.
struct ReferenceSky
{
  ReferenceSky(double T, double thetaSun, double phiSun)
    : T(T)
    , thetaSun(thetaSun)
    , phiSun(phiSun)
  {
    const double table[3][5][2] = {
        {{0.1787, -1.4630}, {-0.3554, 0.4275}, {-0.0227, 5.3251}, {0.1206, -2.5771}, {-0.0670, 0.3703}},
        {{-0.0193, -0.2592}, {-0.0665, 0.0008}, {-0.0004, 0.2125}, {-0.0641, -0.8989}, {-0.0033, 0.0452}},
        {{-0.0167, -0.2608}, {-0.0950, 0.0092}, {-0.0079, 0.2102}, {-0.0441, -1.6537}, {-0.0109, 0.0529}}};
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 5; ++k)
        coefficients[c][k] = table[c][k][0] * T + table[c][k][1];
    const double chi = (4.0 / 9.0 - T / 120.0) * (M_PI - 2.0 * thetaSun);
    zenith[0] = std::fabs((4.0453 * T - 4.9710) * std::tan(chi) - 0.2155 * T + 2.4192);
    const double t = thetaSun, t2 = t * t, t3 = t2 * t;
    zenith[1] = T * T * (0.00166 * t3 - 0.00375 * t2 + 0.00209 * t) +
                T * (-0.02903 * t3 + 0.06377 * t2 - 0.03203 * t + 0.00394) +
                (0.11693 * t3 - 0.21196 * t2 + 0.06052 * t + 0.25886);
    zenith[2] = T * T * (0.00275 * t3 - 0.00610 * t2 + 0.00317 * t) +
                T * (-0.04214 * t3 + 0.08970 * t2 - 0.04153 * t + 0.00516) +
                (0.15346 * t3 - 0.26756 * t2 + 0.06670 * t + 0.26688);
  }
  double perez(int c, double theta, double gamma) const
  {
    const double* k = coefficients[c];
    return (1.0 + k[0] * std::exp(k[1] / std::cos(theta))) *
           (1.0 + k[2] * std::exp(k[3] * gamma) + k[4] * std::cos(gamma) * std::cos(gamma));
  }
  // Luminance Y and chromaticities x, y in the direction of zenith angle theta and azimuth phi.
  void channels(double theta, double phi, double out[3]) const
  {
    // The angle to the sun, from the two directions as unit vectors.
    const double view[3] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    const double sun[3] = {std::sin(thetaSun) * std::cos(phiSun), std::sin(thetaSun) * std::sin(phiSun),
                           std::cos(thetaSun)};
    const double gamma =
        std::acos(std::max(-1.0, std::min(1.0, view[0] * sun[0] + view[1] * sun[1] + view[2] * sun[2])));
    for (int c = 0; c < 3; ++c)
      out[c] = zenith[c] * perez(c, theta, gamma) / perez(c, 0.0, thetaSun);
  }
  double T, thetaSun, phiSun;
  double coefficients[3][5];
  double zenith[3]; // Y, x, y
};

// Linear BT.709 red, green and blue of a luminance compressed as the model does it.
void referenceRgb(const ReferenceSky& sky, double theta, double phi, double rgb[3])
{
  double v[3];
  sky.channels(theta, phi, v);
  const double Y = 1.0 - std::exp(-0.04 * v[0]);
  const double X = v[1] * Y / v[2];
  const double Z = (1.0 - v[1] - v[2]) * Y / v[2];
  rgb[0] = 3.240479 * X - 1.537150 * Y - 0.498535 * Z;
  rgb[1] = -0.969256 * X + 1.875991 * Y + 0.041556 * Z;
  rgb[2] = 0.055648 * X - 0.204043 * Y + 1.057311 * Z;
}

TEST(OvPrethamSkyModelTest, ColoursOfEveryDirectionFollowThePublishedModel)
{
  const struct
  {
    double T, thetaSunDegrees, phiSun;
  } suns[] = {{2.0, 10.0, 0.0}, {3.0, 45.0, 1.2}, {3.0, 80.0, -2.0}, {6.0, 30.0, 3.0}, {4.0, 88.0, 0.5}};
  for (const auto& s : suns) {
    OvPrethamSkyModel model;
    model.setTurbidity(float(s.T));
    const double thetaSun = s.thetaSunDegrees * M_PI / 180.0;
    model.setSunPosition(float(thetaSun), float(s.phiSun));
    const ReferenceSky sky(s.T, thetaSun, s.phiSun);
    for (double thetaDegrees : {0.0, 20.0, 50.0, 75.0, 85.0})
      for (double phi : {-2.5, -1.0, 0.0, 0.7, 2.0, 3.1}) {
        SCOPED_TRACE(::testing::Message() << "T " << s.T << ", sun at " << s.thetaSunDegrees << "° azimuth " << s.phiSun
                                          << ", view at " << thetaDegrees << "° azimuth " << phi);
        const double theta = thetaDegrees * M_PI / 180.0;
        double rgb[3];
        referenceRgb(sky, theta, phi, rgb);
        const OvFoundation::OvColor colour = model.getColor(float(theta), float(phi));
        EXPECT_NEAR(colour.red, rgb[0], 2e-3 + 2e-3 * std::fabs(rgb[0]));
        EXPECT_NEAR(colour.green, rgb[1], 2e-3 + 2e-3 * std::fabs(rgb[1]));
        EXPECT_NEAR(colour.blue, rgb[2], 2e-3 + 2e-3 * std::fabs(rgb[2]));
        EXPECT_EQ(colour.alpha, 1.0f);
      }
  }
}

TEST(OvPrethamSkyModelTest, TheSkyBrightensTowardTheSunAndWarmsAsItSets)
{
  auto luminance = [](const OvFoundation::OvColor& c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; };
  OvPrethamSkyModel model;
  model.setTurbidity(3.0f);
  for (double sunDegrees : {30.0, 60.0, 80.0}) {
    SCOPED_TRACE(sunDegrees);
    const float thetaSun = float(sunDegrees * M_PI / 180.0);
    model.setSunPosition(thetaSun, 0.5f);
    const float view = float(70.0 * M_PI / 180.0);
    EXPECT_GT(luminance(model.getColor(view, 0.5f)), luminance(model.getColor(view, 0.5f + float(M_PI))))
        << "the side of the sun is the brighter one";
  }
  // The horizon under the sun turns from blue toward red as the sun goes down.
  double previousRatio = 0.0;
  for (double sunDegrees : {20.0, 60.0, 85.0}) {
    SCOPED_TRACE(sunDegrees);
    model.setSunPosition(float(sunDegrees * M_PI / 180.0), 0.0f);
    const OvFoundation::OvColor horizon = model.getColor(float(85.0 * M_PI / 180.0), 0.0f);
    const double ratio = horizon.red / horizon.blue;
    EXPECT_GT(ratio, previousRatio);
    previousRatio = ratio;
  }
}

} // namespace OvPrethamSkyModelTestCases
