#pragma once

#include "AtmospherePackage/OvRainDrop.h"
#include "AtmospherePackage/OvSnowFlake.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"

#include <vector>

namespace OvGraphics {
class OvGraphicsDevice;
class OvPrimitive;
class OvProjection;
class OvShapeCommand;
class OvVertexBuffer;
} // namespace OvGraphics

namespace OvScene {

// A cloud of falling particles of kind T around the viewer, drawn through one shape command.
// The particles fill an axis-aligned box placed in front of the camera, from its near plane
// to a fixed depth beyond it and as wide as the field of view; each update moves them, keeps
// their number at the density times the box volume (at most the capacity), gives a particle
// that left the box a new random place in it (or drops it while there are too many) and
// rewrites the live particles' vertex positions into one streamed vertex buffer. Live particle
// i owns the vertex slots k·i to k·i + k - 1 (k = T::msNbVertices). The particles in view of
// the device's projection come first in the array, and only their slots are drawn: one that
// lies wholly outside the view volume is moved and written but not sent. Those wholly inside
// are drawn by the primitive's first range, those across the border (which alone need
// clipping) by its second. The particles are blended: they are hidden by nearer surfaces but
// write no depth, so the picture does not depend on their order in the buffer.
//
// The triangle form is used with OvSnowFlake, the line form (OvAtmosphericPointParticleSystem)
// with OvRainDrop. The system does not own its command: the owner keeps it alive at least as
// long as the system and lets buildCommand fill its geometry, shader and transform (an
// identity: vertices are world coordinates). The system holds one reference on its vertex
// buffer and primitive. Random positions and directions come from the shared 0..32767
// generator. Rendering thread only.
template <class T> class OvAtmosphericParticleSystem
{
public:
  OvAtmosphericParticleSystem(OvGraphics::OvShapeCommand* command, unsigned maxNbParticles);
  virtual ~OvAtmosphericParticleSystem();

  // Sizes the particle array to the capacity and builds the command; the box stays empty
  // until the first update with a viewpoint other than the identity.
  virtual void initialize();
  virtual void buildCommand();

  // Stores the wind and gives every particle of the array, live or not, a new velocity with
  // the speed held now.
  void setWind(const OvFoundation::OvVec3<double>& wind, const OvFoundation::OvMat4<double>& frame);
  // Follows the device's viewpoint and projection (the box moves when the viewpoint matrix
  // changed), then steps the particles to `time` (seconds) and rewrites their vertices.
  // Nothing moves when the device has no viewpoint or projection.
  void update(const OvGraphics::OvGraphicsDevice& device, const OvFoundation::OvMat4<double>& frame, double time);

  // Plain values, except that a speed, depth or spread that is not finite is refused with a
  // warning: it would make every particle NaN.
  float getSpeed() const { return mSpeed; }
  void setSpeed(float speed);
  // Particles per cubic unit of the box; 0 at construction. Any value is kept: an infinite
  // density asks for the capacity, NaN for no particle.
  float getDensity() const { return mDensity; }
  void setDensity(float density) { mDensity = density; }
  double getDepth() const { return mDepth; }
  void setDepth(double depth);
  float getSpread() const { return mSpread; }
  void setSpread(float spread);
  const OvFoundation::OvVec3<double>& getWind() const { return mWind; }

  unsigned getMaxNbParticles() const { return mMaxNbParticles; }
  unsigned getNbParticles() const { return mNbParticles; }
  // The live particles drawn, those in view at the last update: the first ones of the array,
  // the first getNbInsideParticles of them wholly inside the view.
  unsigned getNbDrawnParticles() const { return mNbDrawnParticles; }
  unsigned getNbInsideParticles() const { return mNbInsideParticles; }
  // The caller keeps i below the capacity once initialised.
  const T& getParticle(unsigned i) const { return mParticles[i]; }
  const OvFoundation::OvVec3<double>& getBoxOrigin() const { return mBoxOrigin; }
  const OvFoundation::OvVec3<double>& getBoxSize() const { return mBoxSize; }
  // Inside for every axis: 0 <= position - origin < size.
  bool isInside(const T& particle) const
  {
    const OvFoundation::OvVec3<double>& position = particle.getPosition();
    const double x = position.x - mBoxOrigin.x;
    const double y = position.y - mBoxOrigin.y;
    const double z = position.z - mBoxOrigin.z;
    return 0.0 <= x && x < mBoxSize.x && 0.0 <= y && y < mBoxSize.y && 0.0 <= z && z < mBoxSize.z;
  }
  const OvGraphics::OvVertexBuffer* getVertexBuffer() const { return mVertexBuffer.getPointer(); }

protected:
  // The vertex buffer, the primitive over it with one range of `type` over every slot, the
  // geometry holding it, set into the command; the template vertices written in every slot.
  OvGraphics::OvPrimitive* buildPrimitive(uint32_t polygonType);

  void updateEmissionBox(const OvGraphics::OvGraphicsDevice& device);
  // The planes of the projection's view volume from the viewpoint, in world coordinates;
  // none for a projection of unknown type or a viewpoint without inverse.
  void updateViewPlanes(const OvGraphics::OvProjection& projection);
  void updateParticles(double time, const OvFoundation::OvMat4<double>& frame);
  // A new velocity (`shared`, when every particle gets the same one) and a random place in
  // the box.
  void initializeParticle(T& particle, const OvFoundation::OvMat4<double>& frame,
                          const OvFoundation::OvVec3<float>* shared = nullptr);
  // The primitive's box: the emission box widened by this frame's shape, which holds every
  // live particle's vertices, so that nothing reads the vertices back for a bound.
  void updateBound(const OvFoundation::OvVec3<float>* shape);

  std::vector<T> mParticles;
  OvGraphics::OvShapeCommand* mCommand = nullptr;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvVertexBuffer> mVertexBuffer;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive> mPrimitive;
  OvFoundation::OvMat4<double> mViewpointMatrix;
  double mNearDistance = 0.0;
  OvFoundation::OvVec3<double> mBoxOrigin{0.0, 0.0, 0.0};
  OvFoundation::OvVec3<double> mBoxSize{0.0, 0.0, 0.0};
  double mDepth = 0.0;
  double mLastTime = 0.0;
  float mSpeed;
  unsigned mMaxNbParticles = 0;
  unsigned mNbParticles = 0;
  unsigned mNbInsideParticles = 0;
  unsigned mNbDrawnParticles = 0;
  // Inward unit normals and offsets: a point p is in view when normal·p - offset >= 0 for
  // all six (near, far, left, right, bottom, top).
  OvFoundation::OvVec3<double> mViewPlanes[6];
  double mViewOffsets[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  bool mViewPlanesValid = false;
  float mDensity = 0.0f;
  OvFoundation::OvVec3<double> mWind{0.0, 0.0, 0.0};
  float mSpread = 0.0f;
  // While set, every particle of the array, live or not, has exactly mCommonSpeed as its
  // velocity: a wind that gives them that velocity again need not write them.
  bool mCommonSpeedKnown = false;
  OvFoundation::OvVec3<float> mCommonSpeed{0.0f, 0.0f, 0.0f};

private:
  OvAtmosphericParticleSystem(const OvAtmosphericParticleSystem&) = delete;
  OvAtmosphericParticleSystem& operator=(const OvAtmosphericParticleSystem&) = delete;
};

// The line form: each particle one segment of two vertices, coloured by the kind's template
// vertices, drawn half opaque without texture or alpha test.
template <class T> class OvAtmosphericPointParticleSystem : public OvAtmosphericParticleSystem<T>
{
public:
  OvAtmosphericPointParticleSystem(OvGraphics::OvShapeCommand* command, unsigned maxNbParticles)
    : OvAtmosphericParticleSystem<T>(command, maxNbParticles)
  {
  }
  void buildCommand() override;
};

OV_SCENE_EXTERN_TEMPLATE OvAtmosphericParticleSystem<OvSnowFlake>;
OV_SCENE_EXTERN_TEMPLATE OvAtmosphericParticleSystem<OvRainDrop>;
OV_SCENE_EXTERN_TEMPLATE OvAtmosphericPointParticleSystem<OvRainDrop>;

} // namespace OvScene
