#include "AtmospherePackage/OvRainDrop.h"

#include "MathPackage/OvColor.h"

#include <cmath>
#include <cstring>

namespace OvScene {

const char* const OvRainDrop::OvVertex::msFormat = "P3fC4B";
const float OvRainDrop::msFriction = 0.4f;
const float OvRainDrop::msSize = 0.2f;

namespace {

const double cRainNullLength2 = 1e-12;

} // namespace

OvRainDrop::~OvRainDrop() = default;

void OvRainDrop::setDefaultShape(float* vertices)
{
  const OvVertex shape[2] = {
      {0.0f, 0.0f, 0.0f, OvFoundation::OvColor(0.8f, 0.8f, 0.8f, 0.2f).toR8G8B8A8()},
      {0.0f, 0.0f, 0.0f, OvFoundation::OvColor(0.878f, 0.871f, 0.937f, 0.4f).toR8G8B8A8()},
  };
  std::memcpy(vertices, shape, sizeof(shape));
}

void OvRainDrop::convertShapeIntoCameraSpace(OvFoundation::OvVec3<float>* shape, float speed,
                                             const OvFoundation::OvVec3<double>& wind, float windFactor,
                                             const OvFoundation::OvMat4<double>&,
                                             const OvFoundation::OvMat4<double>& frame)
{
  using OvFoundation::OvVec3;
  const OvVec3<double> motion(double(windFactor) * wind.x, double(speed) - double(windFactor) * wind.y,
                              double(windFactor) * wind.z);
  OvVec3<float> u(float(motion.x), float(motion.y), float(motion.z));
  if (!std::isfinite(u.getSqrLength())) {
    // A gale past the range of a float's squares (or of a float): the direction in doubles,
    // else the streak would shrink to a point or turn NaN.
    const double length = motion.getLength();
    if (length > 0.0 && std::isfinite(length))
      u = OvVec3<float>(float(motion.x / length), float(motion.y / length), float(motion.z / length));
  }
  OvVec3<float> d(0.0f, 1.0f, 0.0f);
  if (double(u.getSqrLength()) >= cRainNullLength2) {
    u.normalize();
    OvVec3<float> w1 = OvVec3<float>(1.0f, 0.0f, 0.0f).cross(u);
    if (double(w1.getSqrLength()) >= cRainNullLength2) {
      w1.normalize();
      OvVec3<float> w2 = u.cross(w1);
      w2.normalize();
      d = OvVec3<float>(w2.y, u.y, w1.y);
    } else {
      // A fall along X: the limit of the general axis, opposite to the motion as elsewhere.
      d = OvVec3<float>(-u.x, u.y, -u.z);
    }
  }
  const double h = 0.5 * double(getCameraRatioDistance()) * double(msSize);
  OvVec3<double> upper;
  frame.transformVector(OvVec3<double>(h * d.x, h * d.y, h * d.z), upper);
  shape[0] = OvVec3<float>(float(upper.x), float(upper.y), float(upper.z));
  shape[1] = OvVec3<float>(-shape[0].x, -shape[0].y, -shape[0].z);
}

} // namespace OvScene
