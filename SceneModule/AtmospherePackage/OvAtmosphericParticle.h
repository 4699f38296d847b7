#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"

namespace OvScene {

// The record that rain drops and snow flakes share: where a particle is and how fast it
// moves, in scene length units per second. A new falling velocity is drawn from a speed, a
// wind and a random lateral spread; one class-wide camera ratio scales every time step.
//
// A plain value, copied member by member. The random parts come from the shared 0..32767
// generator (OvFoundation::Platform::crtRand); the camera ratio is process-wide. Rendering
// thread only.
class OV_SCENE_API OvAtmosphericParticle
{
public:
  OvAtmosphericParticle() = default;
  OvAtmosphericParticle(const OvAtmosphericParticle&) = default;
  OvAtmosphericParticle& operator=(const OvAtmosphericParticle&) = default;
  virtual ~OvAtmosphericParticle();

  // normalise(x, -1, z), x and z drawn in [-spread, spread] (z first); a spread of 0 or less
  // draws nothing and answers (0, -1, 0). A spread that is not finite is reported, draws
  // nothing and answers (0, -1, 0).
  OvFoundation::OvVec3<float> getFallingDirection(float spread) const;
  // Speed := the frame's linear part applied to (falling direction × speed + wind × windFactor).
  // The frame turns the velocity as a direction: its translation does not add to a speed.
  // A value that is not finite (in the frame too) is reported, draws nothing and leaves the
  // speed as it was.
  void setSpeed(const OvFoundation::OvMat4<double>& frame, float speed, const OvFoundation::OvVec3<double>& wind,
                float windFactor, float spread);
  // Position += speed × (camera ratio × dt), per component in double precision.
  void update(double dt) { advance(double(msCameraRatioDistance) * dt); }
  // Position += speed × step: the move of update for a step already scaled by the camera
  // ratio, which a loop over many particles computes once.
  void advance(double step)
  {
    mPosition.x += double(mSpeed.x) * step;
    mPosition.y += double(mSpeed.y) * step;
    mPosition.z += double(mSpeed.z) * step;
  }

  const OvFoundation::OvVec3<double>& getPosition() const { return mPosition; }
  void setPosition(const OvFoundation::OvVec3<double>& position) { mPosition = position; }
  const OvFoundation::OvVec3<float>& getSpeed() const { return mSpeed; }
  void setSpeed(const OvFoundation::OvVec3<float>& speed) { mSpeed = speed; }

  static float getCameraRatioDistance() { return msCameraRatioDistance; }
  // Shared by every particle and the shapes of the particle kinds; 1.0 at start. A ratio that
  // is not finite would send every particle to no position: it is reported and changes
  // nothing.
  static void setCameraRatioDistance(float ratio);

protected:
  // Writes position + shape[j] (single precision) as the position, the first three floats, of
  // each of the `count` vertices laid `stride` floats apart from `vertices`; the rest of each
  // vertex stays. The caller gives count shape offsets and room for count vertices.
  void writeShapePositions(float* vertices, const OvFoundation::OvVec3<float>* shape, unsigned count,
                           unsigned stride) const
  {
    for (unsigned j = 0; j < count; ++j) {
      float* p = vertices + j * stride;
      p[0] = float(mPosition.x + double(shape[j].x));
      p[1] = float(mPosition.y + double(shape[j].y));
      p[2] = float(mPosition.z + double(shape[j].z));
    }
  }

  OvFoundation::OvVec3<double> mPosition{0.0, 0.0, 0.0};
  OvFoundation::OvVec3<float> mSpeed{0.0f, 0.0f, 0.0f};

private:
  static float msCameraRatioDistance;
};

} // namespace OvScene
