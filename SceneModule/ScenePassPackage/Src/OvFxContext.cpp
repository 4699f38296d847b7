/*
 * Holds the settings that sky and weather effects share, and derives the sun from the date, the
 * time and the geographic position. Setters that affect the sun raise mChanged, and update then
 * recomputes the sun direction once, however many of them ran. The sun's azimuth and elevation
 * follow another path: computeSunPosition works them out on request and caches them with the
 * inputs they came from. Values that are not finite are refused with a warning, and the old value
 * stays. The reference frame and the rain and snow speeds are stored without a signal, the other
 * settings with one.
 */
#include "ScenePassPackage/OvFxContext.h"

#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvError.h"

#include <cmath>

namespace OvScene {

namespace {

// The position is kept in degrees while the sun calculations take and return radians.
const double cDegreeToRadian = 0.017453292519943295;
const double cRadianToDegree = 57.29577951308232;

} // namespace

// The time is in seconds since midnight: 43200 / 3600 = 12, so a new context starts at noon.
OvFxContext::OvFxContext()
  : mName("Aerix Context")
  , mDate(1981, 7, 30)
  , mTime(43200.0)
{
}

void OvFxContext::setDate(const OvFoundation::OvDate& date)
{
  // Setting the same date again neither marks the sun as out of date nor wakes the listeners.
  if (date == mDate)
    return;
  mDate = date;
  mChanged = true;
  // Sent after the value is stored, so a listener that reads the date back gets the new one.
  modifiedSignal(this, OvFoundation::eAttributeModified, "Date", 0);
}

void OvFxContext::setTime(const OvFoundation::OvTime& time)
{
  // Times are compared by their seconds, the same number that computeDayNumber uses.
  if (time.getTime() == mTime.getTime())
    return;
  mChanged = true;
  mTime.setTime(time.getTime());
  modifiedSignal(this, OvFoundation::eAttributeModified, "Time", 0);
}

void OvFxContext::setLocalTime(bool localTime)
{
  // The flag changes how the sun calculation reads the time, so a switch counts as a change even
  // with the same date and time.
  if (localTime == mLocalTime)
    return;
  mChanged = true;
  mLocalTime = localTime;
  modifiedSignal(this, OvFoundation::eAttributeModified, "LocalTime", 0);
}

void OvFxContext::setGeoPosition(const OvFoundation::OvVec3<double>& position)
{
  // The sun direction is computed from the position: one that is not finite would make the
  // sky and the sun NaN (and a NaN would differ from itself at every call).
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
    OvFoundation::OvError::create(
        "OvFxContext::setGeoPosition => The position is not finite; the position is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  // x is the longitude and y the latitude. z takes no part in the sun calculation, yet a change of
  // z alone is still stored and signalled.
  if (position.x == mGeoPosition.x && position.y == mGeoPosition.y && position.z == mGeoPosition.z)
    return;
  mGeoPosition = position;
  mChanged = true;
  modifiedSignal(this, OvFoundation::eAttributeModified, "GeoPosition", 0);
}

void OvFxContext::setCloudsAltitude(double altitude)
{
  if (!std::isfinite(altitude)) {
    OvFoundation::OvError::create(
        "OvFxContext::setCloudsAltitude => The altitude is not finite; the altitude is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  // mChanged is left alone here and in setWind, since the sun does not depend on clouds or wind.
  if (altitude == mCloudsAltitude)
    return;
  mCloudsAltitude = altitude;
  modifiedSignal(this, OvFoundation::eAttributeModified, "CloudsAltitude", 0);
}

void OvFxContext::setWind(const OvFoundation::OvVec3<float>& wind)
{
  // The rain and snow streaks are drawn along the fall and the wind: an infinite or NaN wind
  // would make every streak NaN.
  if (!std::isfinite(wind.x) || !std::isfinite(wind.y) || !std::isfinite(wind.z)) {
    OvFoundation::OvError::create("OvFxContext::setWind => The wind is not finite; the wind is left as it was",
                                  OvFoundation::OvError::eWarning);
    return;
  }
  // Compared per component, so a repeated wind sends no signal.
  if (wind.x == mWind.x && wind.y == mWind.y && wind.z == mWind.z)
    return;
  mWind = wind;
  modifiedSignal(this, OvFoundation::eAttributeModified, "Wind", 0);
}

void OvFxContext::setRainSpeed(float speed)
{
  // The rain falls and its streaks are drawn with this speed: one that is not finite would
  // make every drop NaN.
  if (!std::isfinite(speed)) {
    OvFoundation::OvError::create(
        "OvFxContext::setRainSpeed => The rain speed is not finite; the speed is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  // Stored without a comparison or a signal: code that depends on the speed has to read it when it
  // needs it.
  mRainSpeed = speed;
}

void OvFxContext::setSnowSpeed(float speed)
{
  // Same rule as for the rain: an infinite or NaN speed leaves the old one in place.
  if (!std::isfinite(speed)) {
    OvFoundation::OvError::create(
        "OvFxContext::setSnowSpeed => The snow speed is not finite; the speed is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  mSnowSpeed = speed;
}

void OvFxContext::setReferenceFrame(const OvFoundation::OvMat4<double>& frame)
{
  // The rain and snow move and are drawn through this frame.
  for (unsigned k = 0; k < 16; ++k)
    if (!std::isfinite(frame.getValue()[k])) {
      OvFoundation::OvError::create(
          "OvFxContext::setReferenceFrame => The frame is not finite; the frame is left as it was",
          OvFoundation::OvError::eWarning);
      return;
    }
  mReferenceFrame = frame;
}

void OvFxContext::update()
{
  // Has to run after the setters and before the sun direction is used; with nothing changed it
  // costs one test.
  if (!mChanged)
    return;
  updateSunDirection();
  mChanged = false;
}

double OvFxContext::computeDayNumber() const
{
  uint32_t year = 0;
  uint32_t month = 0;
  uint32_t day = 0;
  mDate.getYMD(year, month, day);
  // The time of day goes in as decimal hours: 45000 seconds become 12.5.
  return OvFoundation::OvSun::computeDayNumber(int(year), int(month), int(day), mTime.getTime() / 3600.0);
}

void OvFxContext::computeSunPosition(double& azimuth, double& elevation) const
{
  const double dayNumber = computeDayNumber();
  // The cache is written from a const method, so a call that looks like a plain read can change
  // it.
  OvSunPosition& last = mLastSunPosition;
  // Exact comparison is meant here: the same inputs give the same numbers, and any difference asks
  // for a new calculation. The valid flag forces the first one.
  if (!last.valid || last.dayNumber != dayNumber || last.longitude != mGeoPosition.x ||
      last.latitude != mGeoPosition.y || last.localTime != mLocalTime) {
    double a = 0.0;
    double e = 0.0;
    mSun.computeTopocentric(a, e, dayNumber, mGeoPosition.x * cDegreeToRadian, mGeoPosition.y * cDegreeToRadian,
                            mLocalTime, false);
    last.valid = true;
    last.dayNumber = dayNumber;
    last.longitude = mGeoPosition.x;
    last.latitude = mGeoPosition.y;
    last.localTime = mLocalTime;
    // Converted before being cached, so a cache hit returns degrees just as a fresh calculation
    // does.
    last.azimuth = a * cRadianToDegree;
    last.elevation = e * cRadianToDegree;
  }
  azimuth = last.azimuth;
  elevation = last.elevation;
}

void OvFxContext::updateSunDirection()
{
  // Reads the inputs directly and leaves the azimuth and elevation cache untouched.
  const double dayNumber = computeDayNumber();
  mSun.computeLocalDirection(mSunDirection, dayNumber, mGeoPosition.x * cDegreeToRadian,
                             mGeoPosition.y * cDegreeToRadian, mLocalTime, false);
}

void OvFxContext::evaluateLocalFrame(OvFoundation::OvMat4<double>& frame, const OvNodeRendererContext& context) const
{
  // The reference pass is preferred when there is one, so a secondary pass follows the camera of
  // the pass it serves and not its own.
  const OvScenePass* pass =
      context.getReferenceScenePass() != nullptr ? context.getReferenceScenePass() : context.getScenePass();
  // A null pass, or one that is not a camera pass, makes the cast null and the origin is used
  // below.
  const OvCameraPass* cameraPass = dynamic_cast<const OvCameraPass*>(pass);
  const OvCameraNode* camera = cameraPass != nullptr ? cameraPass->getCameraNode() : nullptr;
  // Replaces the translation alone: rotation and scale remain what the caller put in the frame.
  frame.setTranslation(camera != nullptr ? camera->getWorldFrame().getTranslation()
                                         : OvFoundation::OvVec3<double>(0.0, 0.0, 0.0));
}

OvFoundation::OvStream& OvFxContext::write(OvFoundation::OvStream& stream) const
{
  // The order of base record, type version and attributes must match read.
  OvFoundation::OvObject::write(stream);
  stream.writeTypeVersion(*msType);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& OvFxContext::read(OvFoundation::OvStream& stream)
{
  OvFoundation::OvObject::read(stream);
  stream.readTypeVersion(*msType);
  stream.readAttributes(*msType, this);
  return stream;
}

OV_CLASS_DEFINITION(OvFxContext, "OvFxContext", OvFoundation::OvObject, 0)
{
  // The attributes registered below are what write and read pass through the stream, found by
  // these names. The reference frame and the computed sun values have no attribute, so they are
  // not part of the record.
  block.setFactory();
  block.constructor<>();
  const auto* getDate = block.method("getDate", &OvFxContext::getDate);
  const auto* setDate = block.method("setDate", &OvFxContext::setDate);
  const auto* getTime = block.method("getTime", &OvFxContext::getTime);
  const auto* setTime = block.method("setTime", &OvFxContext::setTime);
  const auto* isLocal = block.method("isLocalTime", &OvFxContext::isLocalTime);
  const auto* setLocal = block.method("setLocalTime", &OvFxContext::setLocalTime);
  const auto* getGeo = block.method("getGeoPosition", &OvFxContext::getGeoPosition);
  const auto* setGeo = block.method("setGeoPosition", &OvFxContext::setGeoPosition);
  const auto* getClouds = block.method("getCloudsAltitude", &OvFxContext::getCloudsAltitude);
  const auto* setClouds = block.method("setCloudsAltitude", &OvFxContext::setCloudsAltitude);
  const auto* getWind = block.method("getWind", &OvFxContext::getWind);
  const auto* setWind = block.method("setWind", &OvFxContext::setWind);
  const auto* getRain = block.method("getRainSpeed", &OvFxContext::getRainSpeed);
  const auto* setRain = block.method("setRainSpeed", &OvFxContext::setRainSpeed);
  const auto* getSnow = block.method("getSnowSpeed", &OvFxContext::getSnowSpeed);
  const auto* setSnow = block.method("setSnowSpeed", &OvFxContext::setSnowSpeed);
  block.attribute("Date", getDate, setDate);
  block.attribute("Time", getTime, setTime);
  block.attribute("LocalTime", isLocal, setLocal);
  block.attribute("GeoPosition", getGeo, setGeo);
  block.attribute("CloudsAltitude", getClouds, setClouds);
  block.attribute("Wind", getWind, setWind);
  block.attribute("RainSpeed", getRain, setRain);
  block.attribute("SnowSpeed", getSnow, setSnow);
}

} // namespace OvScene
