#include "AtmospherePackage/OvPrethamSkyModel.h"

#include "ObjectPackage/OvError.h"

#include <cmath>

namespace OvScene {

namespace {

// Slope and intercept of each coefficient in T: Y row A … E, then x, then y.
const float cCoefficients[3][5][2] = {
    {{0.1787f, -1.4630f}, {-0.3554f, 0.4275f}, {-0.0227f, 5.3251f}, {0.1206f, -2.5771f}, {-0.0670f, 0.3703f}},
    {{-0.0193f, -0.2592f}, {-0.0665f, 0.0008f}, {-0.0004f, 0.2125f}, {-0.0641f, -0.8989f}, {-0.0033f, 0.0452f}},
    {{-0.0167f, -0.2608f}, {-0.0950f, 0.0092f}, {-0.0079f, 0.2102f}, {-0.0441f, -1.6537f}, {-0.0109f, 0.0529f}},
};

// Zenith chromaticities: rows multiply T², T and 1, columns θs³, θs², θs and 1.
const float cZenithX[3][4] = {
    {0.00166f, -0.00375f, 0.00209f, 0.0f},
    {-0.02903f, 0.06377f, -0.03203f, 0.00394f},
    {0.11693f, -0.21196f, 0.06052f, 0.25886f},
};
const float cZenithY[3][4] = {
    {0.00275f, -0.0061f, 0.00317f, 0.0f},
    {-0.04214f, 0.0897f, -0.04153f, 0.00516f},
    {0.15346f, -0.26756f, 0.0667f, 0.26688f},
};

const float cModelPi = 3.1415927f;

// Turbidity is the haze's optical thickness over that of pure air: 1 is pure air, 64 a thin
// fog. Outside that span the fitted coefficients turn the distribution negative or infinite
// and the colours into NaN.
const float cLowestTurbidity = 1.0f;
const float cHighestTurbidity = 64.0f;

const char* const cSkyModelTurbidityRefused =
    "OvPrethamSkyModel::setTurbidity => The turbidity must lie between 1 and 64: the model keeps its turbidity";

float fexp(float v)
{
  return float(std::exp(double(v)));
}

float fcos(float v)
{
  return float(std::cos(double(v)));
}

} // namespace

OvPrethamSkyModel::OvPrethamSkyModel()
  : mThetaSun(0.0f)
  , mPhiSun(0.0f)
  , mTurbidity(1.0f)
  , mTurbidity2(1.0f)
{
  setSunPosition(0.0f, 0.0f);
}

void OvPrethamSkyModel::setTurbidity(float turbidity)
{
  if (!(turbidity >= cLowestTurbidity && turbidity <= cHighestTurbidity)) {
    OvFoundation::OvError::create(cSkyModelTurbidityRefused, OvFoundation::OvError::eWarning);
    return;
  }
  mTurbidity = turbidity;
  mTurbidity2 = turbidity * turbidity;
}

void OvPrethamSkyModel::setSunPosition(float thetaSun, float phiSun)
{
  mThetaSun = thetaSun;
  mPhiSun = phiSun;
  const float T = mTurbidity;

  const float chi = (0.44444445f - T / 120.0f) * (cModelPi - 2.0f * thetaSun);
  float zenithY = (4.0453f * T - 4.971f) * float(std::tan(double(chi))) - 0.2155f * T + 2.4192f;
  if (zenithY < 0.0f)
    zenithY = -zenithY;

  xyY* const letters[5] = {&mA, &mB, &mC, &mD, &mE};
  for (unsigned letter = 0; letter < 5; ++letter) {
    const float Y = cCoefficients[0][letter][0] * T + cCoefficients[0][letter][1];
    const float x = cCoefficients[1][letter][0] * T + cCoefficients[1][letter][1];
    const float y = cCoefficients[2][letter][0] * T + cCoefficients[2][letter][1];
    letters[letter]->Set(x, y, Y);
  }

  const float cosThetaSun = fcos(thetaSun);
  const float cos0 = fcos(0.0f);
  auto normaliser = [&](float A, float B, float C, float D, float E) {
    return (1.0f + A * fexp(B / cos0)) * (1.0f + C * fexp(D * thetaSun) + E * cosThetaSun * cosThetaSun);
  };
  mF1.Set(normaliser(mA.x, mB.x, mC.x, mD.x, mE.x), normaliser(mA.y, mB.y, mC.y, mD.y, mE.y),
          normaliser(mA.Y, mB.Y, mC.Y, mD.Y, mE.Y));

  mZenith.Set(getChromaticity(cZenithX), getChromaticity(cZenithY), zenithY);
}

float OvPrethamSkyModel::getChromaticity(const float (*table)[4]) const
{
  const float t = mThetaSun;
  const float powers[4] = {t * t * t, t * t, t, 1.0f};
  float rows[3] = {0.0f, 0.0f, 0.0f};
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 4; ++c)
      rows[r] += table[r][c] * powers[c];
  return mTurbidity2 * rows[0] + mTurbidity * rows[1] + rows[2];
}

OvFoundation::OvColor OvPrethamSkyModel::getColor(float theta, float phi)
{
  float night = 1.0f;
  if (double(mThetaSun) >= 1.5707963267948966) {
    night = float((1.727875996925089 - double(mThetaSun)) / 0.1570796350201586);
    if (night <= 0.0f)
      return OvFoundation::OvColor::black;
  }

  // A direction at or below the horizon takes the horizon's colour, as the sky faces shade it:
  // there cos θ nears 0 from below, exp(B / cos θ) overflows and the distribution turns NaN.
  float cosTheta = 0.000001f;
  float sinTheta = 1.0f;
  if (double(theta) < 1.5707963267948966) {
    cosTheta = fcos(theta);
    sinTheta = float(std::sin(double(theta)));
  }
  float cosGamma = float(std::sin(double(mThetaSun))) * sinTheta * fcos(mPhiSun - phi) + fcos(mThetaSun) * cosTheta;
  float gamma = 0.0f;
  if (cosGamma > 1.0f)
    gamma = 0.0f;
  else if (cosGamma < -1.0f)
    gamma = cModelPi;
  else
    gamma = float(std::acos(double(cosGamma)));
  cosGamma = fcos(gamma);

  auto perez = [&](float A, float B, float C, float D, float E) {
    return (1.0f + A * fexp(B / cosTheta)) * (1.0f + C * fexp(D * gamma) + E * cosGamma * cosGamma);
  };
  const float x = mZenith.x * perez(mA.x, mB.x, mC.x, mD.x, mE.x) / mF1.x;
  const float y = mZenith.y * perez(mA.y, mB.y, mC.y, mD.y, mE.y) / mF1.y;
  const float Y = mZenith.Y * perez(mA.Y, mB.Y, mC.Y, mD.Y, mE.Y) / mF1.Y;
  const float luminance = 1.0f - fexp(-0.04f * Y);

  OvFoundation::OvColor color(0.0f, 0.0f, 0.0f, 1.0f);
  color.setChromacityLuminance(x, y, luminance);
  if (night != 1.0f)
    color *= night;
  return color;
}

} // namespace OvScene
