#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvSun.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "OvSceneExport.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvTime.h"

#include <string>

namespace OvScene {

class OvNodeRendererContext;

// The outdoor conditions a scene is drawn under: calendar date, time of day (universal time
// unless the local-time flag is set), geographic position (x longitude and y latitude in
// degrees, z the viewer altitude), clouds altitude, wind, rain and snow falling speeds and a
// reference frame; and the sun direction derived from date, time and position.
//
// The changed mark is set whenever date, time, local-time flag or position changed since the
// sun direction was last computed; update() recomputes it then and clears the mark. A new
// context carries the mark, so its first update computes the direction.
//
// Counted: whoever keeps a context holds a reference; the last removeReference deletes it.
// Rendering thread only.
class OV_SCENE_API OvFxContext : public OvFoundation::OvObject, public OvFoundation::OvReferenceCounted
{
public:
  OvFxContext();

  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }

  // The setters of date, time, local-time flag and position do nothing for an equal value;
  // otherwise they store it, set the changed mark and emit the modification signal with
  // the attribute's name.
  const OvFoundation::OvDate& getDate() const { return mDate; }
  void setDate(const OvFoundation::OvDate& date);
  const OvFoundation::OvTime& getTime() const { return mTime; }
  void setTime(const OvFoundation::OvTime& time);
  bool isLocalTime() const { return mLocalTime; }
  void setLocalTime(bool localTime);
  const OvFoundation::OvVec3<double>& getGeoPosition() const { return mGeoPosition; }
  // A position that is not finite is refused with a warning.
  void setGeoPosition(const OvFoundation::OvVec3<double>& position);
  // Clouds altitude and wind signal a new value but leave the changed mark alone; an altitude
  // that is not finite is refused with a warning.
  double getCloudsAltitude() const { return mCloudsAltitude; }
  void setCloudsAltitude(double altitude);
  const OvFoundation::OvVec3<float>& getWind() const { return mWind; }
  // A wind that is not finite is refused with a warning.
  void setWind(const OvFoundation::OvVec3<float>& wind);
  // Plain stores: no comparison, no signal, no changed mark. A speed that is not finite is
  // refused with a warning.
  float getRainSpeed() const { return mRainSpeed; }
  void setRainSpeed(float speed);
  float getSnowSpeed() const { return mSnowSpeed; }
  void setSnowSpeed(float speed);
  OvFoundation::OvMat4<double> getReferenceFrame() const { return mReferenceFrame; }
  // A copy of the whole matrix; one with an element that is not finite is refused with a
  // warning.
  void setReferenceFrame(const OvFoundation::OvMat4<double>& frame);

  // The unit sun direction (y up) of the last updateSunDirection; (0, 0, 0) before it.
  const OvFoundation::OvVec3<double>& getSunDirection() const { return mSunDirection; }

  void setChanged() { mChanged = true; }
  bool hasChanged() const { return mChanged; }
  void acknowledgeChanges() { mChanged = false; }

  // While the changed mark is set: updateSunDirection, then the mark is cleared.
  void update();

  // The sun's topocentric azimuth and elevation in degrees for the stored date, time,
  // position and local-time flag; touches neither the mark nor the sun direction.
  void computeSunPosition(double& azimuth, double& elevation) const;

  // Moves the translation of `frame` to the viewer: the world position of the camera node
  // of the context's reference scene pass (its scene pass without one) when that pass is a
  // camera pass with a camera, else (0, 0, 0). The rotation part is never changed.
  virtual void evaluateLocalFrame(OvFoundation::OvMat4<double>& frame, const OvNodeRendererContext& context) const;

  // Recomputes the sun direction from the date, the time and the position.
  virtual void updateSunDirection();

  // Object part, class version, then the eight reflected attributes through their setters
  // (a read that changes date, time, flag or position leaves the mark set).
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  static OvFxContext* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFxContext*>(object); }
  OV_CLASS_REGISTRATION(OvFxContext)

protected:
  ~OvFxContext() override = default;

  // The sun model's day number of the stored date and time.
  double computeDayNumber() const;
  // For contexts that derive the sun otherwise (their updateSunDirection).
  void setSunDirection(const OvFoundation::OvVec3<double>& direction) { mSunDirection = direction; }

private:
  OvFxContext(const OvFxContext&) = delete;
  OvFxContext& operator=(const OvFxContext&) = delete;

  std::string mName;
  OvFoundation::OvDate mDate;
  OvFoundation::OvTime mTime;
  bool mLocalTime = false;
  OvFoundation::OvVec3<double> mGeoPosition;
  double mCloudsAltitude = 5000.0;
  OvFoundation::OvVec3<float> mWind;
  bool mChanged = true;
  // The model keeps the working values of its last computation, hence mutable.
  mutable OvFoundation::OvSun mSun;
  // The last sun position computed and what it was computed from: asked again with the same
  // day number, place and time mode (a still sun, frame after frame), it is not recomputed.
  struct OvSunPosition
  {
    bool valid = false;
    bool localTime = false;
    double dayNumber = 0.0;
    double longitude = 0.0;
    double latitude = 0.0;
    double azimuth = 0.0;
    double elevation = 0.0;
  };
  mutable OvSunPosition mLastSunPosition;
  OvFoundation::OvVec3<double> mSunDirection;
  float mRainSpeed = 5.0f;
  float mSnowSpeed = 1.0f;
  OvFoundation::OvMat4<double> mReferenceFrame;
};

} // namespace OvScene
