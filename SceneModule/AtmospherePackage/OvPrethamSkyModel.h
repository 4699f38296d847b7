#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvColor.h"

namespace OvScene {

// The analytic daylight sky of Preetham, Shirley and Smits: from the turbidity T and the
// sun's zenith angle θs, the five Perez coefficients A … E and the zenith value of each
// CIE xyY channel. All model arithmetic is single precision (the transcendental functions
// run in double on single-precision arguments). A new model stands for T = 1 with the sun
// at the zenith, its coefficients already computed. Plain value; any thread.
class OV_SCENE_API OvPrethamSkyModel
{
public:
  struct xyY
  {
    float x = 0.0f;
    float y = 0.0f;
    float Y = 0.0f;
    void Set(float px, float py, float pY)
    {
      x = px;
      y = py;
      Y = pY;
    }
  };

  OvPrethamSkyModel();

  // Stores T and T²; the coefficients follow at the next setSunPosition. A turbidity outside
  // 1 … 64 (or not a number) is reported as a warning and changes nothing.
  void setTurbidity(float turbidity);
  float getTurbidity() const { return mTurbidity; }
  float getTurbidity2() const { return mTurbidity2; }
  // Radians: zenith angle and azimuth of the sun. Recomputes every coefficient.
  void setSunPosition(float thetaSun, float phiSun);
  float getThetaSun() const { return mThetaSun; }
  float getPhiSun() const { return mPhiSun; }

  const xyY& getZenith() const { return mZenith; }
  const xyY& getA() const { return mA; }
  const xyY& getB() const { return mB; }
  const xyY& getC() const { return mC; }
  const xyY& getD() const { return mD; }
  const xyY& getE() const { return mE; }
  const xyY& getF1() const { return mF1; }

  // The linear sky colour toward zenith angle theta and azimuth phi; dimmed from the horizon
  // to 9° below it, opaque black deeper. A direction at or below the horizon has the colour
  // of the horizon.
  OvFoundation::OvColor getColor(float theta, float phi);

private:
  float getChromaticity(const float (*table)[4]) const;

  xyY mZenith;
  xyY mA;
  xyY mB;
  xyY mC;
  xyY mD;
  xyY mE;
  xyY mF1;
  float mThetaSun;
  float mPhiSun;
  float mTurbidity;
  float mTurbidity2;
};

} // namespace OvScene
