/*
 * Holds the settings of a cloud layer and tracks which derived data they have made stale. Each
 * setter returns true only when it has changed something, and raises the noise, texture or
 * geometry flag that matches what depends on the value. The noise comes first: updateNoiseImage
 * rebuilds it from resolution and frequency and in turn marks the texture stale, then
 * takeCloudImage builds the cloud image from that noise with thickness, sharpness and the grey
 * bounds.
 */
#include "AtmospherePackage/OvCloudLayerParameters.h"

#include "AtmospherePackage/OvCloudEffect.h"

#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvImage.h"

#include <cmath>
#include <string>

namespace OvScene {

namespace {

// Maps a brightness to 0..255, truncating: 0.5 gives 127.5 and so 127. Both ends are tested before
// the cast, because converting an out-of-range float to int is undefined.
int greyByte(float value)
{
  const float scaled = value * 255.0f;
  // Written as a negated test so that NaN, which fails every comparison, also lands on 0.
  if (!(scaled > 0.0f))
    return 0;
  return scaled >= 255.0f ? 255 : int(scaled);
}

// Whether the value may be taken; one that is not finite is reported in the caller's name.
bool acceptFinite(float value, const char* caller, const char* what)
{
  if (std::isfinite(value))
    return true;
  OvFoundation::OvException::create(std::string(caller) + " : the " + what +
                                    " is not finite; the clouds are kept as they were.");
  return false;
}

} // namespace

OvCloudLayerParameters::OvCloudLayerParameters(unsigned resolution)
  : mResolution(resolution)
{
}

OvCloudLayerParameters::~OvCloudLayerParameters()
{
  mNoiseImage.reset();
}

bool OvCloudLayerParameters::setResolution(unsigned resolution, const char* caller)
{
  if (resolution == mResolution)
    return false;
  // The noise is computed at resolution² samples, held as floats: past the largest resolution
  // the memory and the time it takes are out of reach.
  if (resolution == 0 || resolution > OvCloudEffect::cMaxResolution) {
    OvFoundation::OvException::create(std::string(caller) + " : the resolution " + std::to_string(resolution) +
                                      " is outside 1 to " + std::to_string(OvCloudEffect::cMaxResolution) +
                                      "; the clouds are kept as they were.");
    return false;
  }
  mResolution = resolution;
  // The old image has the old sample count, so it is dropped at once; until updateNoiseImage runs,
  // takeCloudImage returns null.
  mNoiseImage.reset();
  mInvalidNoise = true;
  return true;
}

bool OvCloudLayerParameters::setFrequency(float frequency, const char* caller)
{
  if (frequency == mFrequency)
    return false;
  if (!acceptFinite(frequency, caller, "frequency"))
    return false;
  mFrequency = frequency;
  mInvalidNoise = true;
  return true;
}

bool OvCloudLayerParameters::setSharpness(float sharpness, const char* caller)
{
  if (sharpness == mSharpness)
    return false;
  if (!acceptFinite(sharpness, caller, "sharpness"))
    return false;
  mSharpness = sharpness;
  // Sharpness is applied when the cloud image is built from the noise, so the costlier noise is
  // kept.
  mInvalidTexture = true;
  return true;
}

bool OvCloudLayerParameters::setGreyRange(float minimum, float maximum, const char* caller)
{
  // NaN would turn into a grey of 0 and an infinity into the end of the range: a bound that is
  // no brightness at all is refused.
  if (!acceptFinite(minimum, caller, "grey minimum") || !acceptFinite(maximum, caller, "grey maximum"))
    return false;
  const int low = greyByte(minimum);
  const int high = greyByte(maximum);
  // The comparison is made on the stored bytes: moving a bound from 0.5 to 0.501 still gives 127
  // and triggers no rebuild.
  if (low == mGreyMin && high == mGreyMax)
    return false;
  mGreyMin = low;
  mGreyMax = high;
  mInvalidTexture = true;
  return true;
}

bool OvCloudLayerParameters::setThickness(float thickness, const char* caller)
{
  if (thickness == mThickness)
    return false;
  if (!acceptFinite(thickness, caller, "thickness"))
    return false;
  mThickness = thickness;
  mInvalidTexture = true;
  // Thickness raises two flags, since it feeds the cloud image as well as the geometry.
  mInvalidGeometry = true;
  return true;
}

bool OvCloudLayerParameters::setAltitude(float altitude, const char* caller)
{
  if (altitude == mAltitude)
    return false;
  if (!acceptFinite(altitude, caller, "altitude"))
    return false;
  mAltitude = altitude;
  mInvalidGeometry = true;
  return true;
}

void OvCloudLayerParameters::assign(const OvCloudLayerParameters& other)
{
  if (&other == this)
    return;
  // Going through the setters raises only the flags of values that differ. The grey bounds are
  // already bytes, so they are copied directly below instead of passing through setGreyRange,
  // which expects brightnesses.
  setResolution(other.mResolution);
  setAltitude(other.mAltitude);
  setThickness(other.mThickness);
  setSharpness(other.mSharpness);
  setFrequency(other.mFrequency);
  if (other.mGreyMin != mGreyMin || other.mGreyMax != mGreyMax) {
    mGreyMin = other.mGreyMin;
    mGreyMax = other.mGreyMax;
    mInvalidTexture = true;
  }
}

void OvCloudLayerParameters::updateNoiseImage()
{
  if (!mInvalidNoise)
    return;
  OvCloudEffect::buildNoiseImage(mNoiseImage, mResolution, mFrequency);
  mInvalidNoise = false;
  // The cloud image is derived from the noise, so new noise makes it stale even if no texture
  // setting changed.
  mInvalidTexture = true;
}

OvGraphics::OvImage* OvCloudLayerParameters::takeCloudImage()
{
  mInvalidTexture = false;
  if (mNoiseImage == nullptr)
    return nullptr;
  return OvCloudEffect::buildCloudImage(*mNoiseImage, mThickness, mSharpness, mGreyMax, mGreyMin);
}

} // namespace OvScene
