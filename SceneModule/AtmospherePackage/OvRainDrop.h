#pragma once

#include "AtmospherePackage/OvAtmosphericParticle.h"

#include <cstdint>

namespace OvGraphics {
class OvImage;
} // namespace OvGraphics

namespace OvScene {

// A rain drop: drawn as a short line along its fall, more opaque at its leading end. Adds no
// data to the particle; the particle system reaches the layout, the template vertices, the
// per-frame shape and the writing of one drop through these statics.
class OV_SCENE_API OvRainDrop : public OvAtmosphericParticle
{
public:
  // One vertex as "P3fC4B" lays it out: a position, then an "R8G8B8A8" colour.
  struct OvVertex
  {
    float x, y, z;
    uint32_t color;
    static const char* const msFormat;
  };

  // The weight of the wind in the velocity and in the streak direction.
  static const float msFriction;
  // The streak length at a camera ratio of 1.
  static const float msSize;
  static constexpr unsigned msNbVertices = 2;

  ~OvRainDrop() override;

  // Two vertices at the origin, coloured (0.8, 0.8, 0.8, 0.2) and (0.878, 0.871, 0.937, 0.4).
  static void setDefaultShape(float* vertices);
  // The two streak offsets of this frame, shared by every drop: ±(0.5 · camera ratio · msSize)
  // along the drop's fall axis, turned by the frame's linear part. The viewpoint is not used.
  // A fall parallel to X (or no fall at all) still gives a finite streak along the motion.
  static void convertShapeIntoCameraSpace(OvFoundation::OvVec3<float>* shape, float speed,
                                          const OvFoundation::OvVec3<double>& wind, float windFactor,
                                          const OvFoundation::OvMat4<double>& viewpoint,
                                          const OvFoundation::OvMat4<double>& frame);
  // Writes the positions of this drop's two vertices (position + shape[j]); the colours stay.
  void updateShape(float* vertices, const OvFoundation::OvVec3<float>* shape) const
  {
    writeShapePositions(vertices, shape, msNbVertices, unsigned(sizeof(OvVertex) / sizeof(float)));
  }
  // Rain draws no texture: null.
  static OvGraphics::OvImage* buildTexture() { return nullptr; }
};

static_assert(sizeof(OvRainDrop::OvVertex) == 16, "\"P3fC4B\" is 16 bytes");

} // namespace OvScene
