/*
 * Drives one OpenGL light, GL_LIGHT0 plus the unit's index, from an OvLight. setLight() converts
 * the light to eye space with the inverse viewpoint matrix and sends it, unless the same light and
 * viewpoint were already sent at the same versions. Switching the unit on or off keeps the
 * section's count of enabled units in step. The light and viewpoint are plain pointers, so
 * removeLightObject() and removeViewpointObject() have to be called before those objects
 * disappear.
 */
#include "GraphicsPackage/OvLightUnit.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvLightSection.h"
#include "GraphicsPackage/OvTransformSection.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>
#include <limits>

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

namespace {
// OpenGL refuses spot exponents outside [0, 128], spot cut-offs outside [0, 90] (but 180) and
// negative attenuation factors with GL_INVALID_VALUE and keeps the previous value. The setters
// keep lights within these bounds; values read from files are stored as read and are bounded
// here, when sent.
const float cMaxSpotExponent = 128.0f;
const double cRadiansToDegrees = 57.29577951308232;

float bounded(float value, float upper)
{
  // Written as a negated test so that NaN also becomes 0. With an upper of 128, 300 gives 128.
  if (!(value >= 0.0f))
    return 0.0f;
  return value > upper ? upper : value;
}

void sendColor(GLenum light, GLenum name, const OvColor& color, float intensity)
{
  // Intensity scales alpha too: 0.5 with an intensity of 2 is sent as 1.
  const GLfloat values[4] = {color.getRed() * intensity, color.getGreen() * intensity, color.getBlue() * intensity,
                             color.getAlpha() * intensity};
  glLightfv(light, name, values);
}

void sendVector(GLenum light, GLenum name, const OvVec3<double>& v, float w)
{
  // Narrowing to float happens only here, after the transform was done in double, which preserves
  // precision for lights far from the world origin.
  const GLfloat values[4] = {float(v.x), float(v.y), float(v.z), w};
  glLightfv(light, name, values);
}

void sendAttenuation(GLenum light, const OvLight& source)
{
  const OvVec3<float>& attenuation = source.getAttenuation();
  const float unbounded = std::numeric_limits<float>::max();
  glLightf(light, GL_CONSTANT_ATTENUATION, bounded(attenuation.x, unbounded));
  glLightf(light, GL_LINEAR_ATTENUATION, bounded(attenuation.y, unbounded));
  glLightf(light, GL_QUADRATIC_ATTENUATION, bounded(attenuation.z, unbounded));
}
} // namespace

OvLightUnit::OvLightUnit(OvLightSection& section, uint32_t index)
  : mLight(nullptr)
  , mLightVersion(0)
  , mViewpoint(nullptr)
  , mViewpointVersion(0)
  , mSection(&section)
  , mIndex(index)
  , mEnabled(false)
{
}

OvLightUnit::~OvLightUnit()
{
  if (mEnabled)
    registerLightUnit(false);
  forget();
}

void OvLightUnit::forget()
{
  // The versions may stay as they are: a null mLight cannot match in setLight(), so the next call
  // sends everything.
  mLight = nullptr;
  mViewpoint = nullptr;
}

void OvLightUnit::registerLightUnit(bool enabled)
{
  if (enabled)
    mSection->incrementeNbEnabledLightUnits();
  else
    mSection->decrementeNbEnabledLightUnits();
}

void OvLightUnit::setLight(const OvLight& light)
{
  OvGraphicsDevice* device = mSection->editGraphicsDevice();
  OvTransformSection* transform = device != nullptr ? &device->editTransformSection() : nullptr;
  const OvGraphicsObject* viewpoint = transform != nullptr ? transform->getViewpoint() : nullptr;
  const uint32_t viewpointVersion = viewpoint != nullptr ? viewpoint->getVersion() : 0;
  // The viewpoint belongs in the test because eye-space values change when the viewpoint moves,
  // even if the light does not.
  if (mLight == &light && mLightVersion == light.getVersion() && mViewpoint == viewpoint &&
      mViewpointVersion == viewpointVersion)
    return;

  const OvMat4<double>& inverse =
      transform != nullptr ? transform->getViewpointInverseMatrix() : OvMat4<double>::cIdentity;
  if (transform != nullptr)
    transform->setFrameSpace(OvTransformSection::eModelViewSpace);
  else
    glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // OpenGL multiplies light positions and spot directions by the current model-view matrix. The
  // values below are already in eye space, so the identity keeps the viewpoint from being applied
  // twice.
  glLoadIdentity();

  const GLenum name = GL_LIGHT0 + mIndex;
  const float intensity = light.getIntensity();
  sendColor(name, GL_AMBIENT, light.getAmbient(), intensity);
  switch (light.getLightType()) {
  case OvLight::eSpot: {
    sendColor(name, GL_DIFFUSE, light.getDiffuse(), intensity);
    sendColor(name, GL_SPECULAR, light.getSpecular(), intensity);
    OvVec3<double> position;
    inverse.transformPoint(light.getPosition(), position);
    sendVector(name, GL_POSITION, position, 1.0f);
    OvVec3<double> direction;
    inverse.transformVector(light.getDirection(), direction);
    direction.normalize();
    const GLfloat spot[3] = {float(direction.x), float(direction.y), float(direction.z)};
    glLightfv(name, GL_SPOT_DIRECTION, spot);
    glLightf(name, GL_SPOT_EXPONENT, bounded(light.getBeamWidth(), cMaxSpotExponent));
    // Bounded in radians, then converted: 0.5 becomes about 28.65 degrees.
    glLightf(name, GL_SPOT_CUTOFF, float(double(bounded(light.getCutOff(), OvLight::cMaxCutOff)) * cRadiansToDegrees));
    sendAttenuation(name, light);
    break;
  }
  case OvLight::eDirectional: {
    sendColor(name, GL_DIFFUSE, light.getDiffuse(), intensity);
    sendColor(name, GL_SPECULAR, light.getSpecular(), intensity);
    OvVec3<double> direction;
    // OpenGL expects the vector towards the light, so the direction is negated: (0, 0, -1) becomes
    // (0, 0, 1) before the transform. The w of 0 marks the light as directional, for which OpenGL
    // applies no attenuation.
    inverse.transformVector(-light.getDirection(), direction);
    sendVector(name, GL_POSITION, direction, 0.0f);
    // 180 turns the spot cone off, which matters when this unit last held a spot light.
    glLightf(name, GL_SPOT_CUTOFF, 180.0f);
    break;
  }
  case OvLight::ePoint: {
    sendColor(name, GL_DIFFUSE, light.getDiffuse(), intensity);
    sendColor(name, GL_SPECULAR, light.getSpecular(), intensity);
    OvVec3<double> position;
    inverse.transformPoint(light.getPosition(), position);
    sendVector(name, GL_POSITION, position, 1.0f);
    glLightf(name, GL_SPOT_CUTOFF, 180.0f);
    sendAttenuation(name, light);
    break;
  }
  case OvLight::eAmbient: {
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(name, GL_SPECULAR, black);
    const GLfloat origin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glLightfv(name, GL_POSITION, origin);
    glLightf(name, GL_SPOT_CUTOFF, 180.0f);
    break;
  }
  default:
    break;
  }

  glPopMatrix();
  mLight = &light;
  mLightVersion = light.getVersion();
  mViewpoint = viewpoint;
  mViewpointVersion = viewpointVersion;
}

void OvLightUnit::enable()
{
  if (mEnabled)
    return;
  mEnabled = true;
  registerLightUnit(true);
  glEnable(GL_LIGHT0 + mIndex);
}

void OvLightUnit::disable()
{
  if (!mEnabled)
    return;
  mEnabled = false;
  registerLightUnit(false);
  glDisable(GL_LIGHT0 + mIndex);
}

void OvLightUnit::removeState()
{
  // No OpenGL call is made, so this also works without a current context.
  forget();
  if (mEnabled)
    registerLightUnit(false);
  mEnabled = false;
}

void OvLightUnit::synchronizeState()
{
  if (mLight != nullptr) {
    const OvLight* light = mLight;
    // Forgetting first defeats the early return in setLight(); the local pointer keeps the light
    // at hand meanwhile.
    forget();
    setLight(*light);
    if (mEnabled)
      glEnable(GL_LIGHT0 + mIndex);
    else
      glDisable(GL_LIGHT0 + mIndex);
    return;
  }
  // A unit without a light is switched off, whatever its flag said.
  if (mEnabled)
    registerLightUnit(false);
  mEnabled = false;
  glDisable(GL_LIGHT0 + mIndex);
}

bool OvLightUnit::removeLightObject(const OvGraphicsObject& object)
{
  if (mLight != &object)
    return false;
  forget();
  if (mEnabled)
    registerLightUnit(false);
  mEnabled = false;
  glDisable(GL_LIGHT0 + mIndex);
  return true;
}

bool OvLightUnit::removeViewpointObject(const OvGraphicsObject& object)
{
  if (mViewpoint != &object)
    return false;
  // setLight() asks the transform section for its viewpoint again, so that section has to have let
  // go of the object before this call, or the same pointer would be stored anew.
  synchronizeState();
  return true;
}
