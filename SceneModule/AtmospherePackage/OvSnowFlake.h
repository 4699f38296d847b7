#pragma once

#include "AtmospherePackage/OvAtmosphericParticle.h"

namespace OvGraphics {
class OvImage;
} // namespace OvGraphics

namespace OvScene {

// A snow flake: drawn as a small camera-facing triangle carrying a soft white disc. Adds no
// data to the particle; the particle system reaches the layout, the template vertices, the
// per-frame shape and the writing of one flake through these statics.
class OV_SCENE_API OvSnowFlake : public OvAtmosphericParticle
{
public:
  // One vertex as "P3fT02f" lays it out: a position, then texture coordinates.
  struct OvVertex
  {
    float x, y, z;
    float u, v;
    static const char* const msFormat;
  };

  static const float msFriction;
  // Half the side of the triangle's square at a camera ratio of 1.
  static const float msSize;
  static constexpr unsigned msNbVertices = 3;

  ~OvSnowFlake() override;

  // Three vertices at the origin with texture coordinates (0, 0), (0, 2) and (2, 0).
  static void setDefaultShape(float* vertices);
  // The corners (-s, s), (-s, -s), (s, s) of the viewpoint's image plane (s = msSize · camera
  // ratio), carried into the frame: inverse(frame) · viewpoint, linear parts only. Speed and
  // wind are not used.
  static void convertShapeIntoCameraSpace(OvFoundation::OvVec3<float>* shape, float speed,
                                          const OvFoundation::OvVec3<double>& wind, float windFactor,
                                          const OvFoundation::OvMat4<double>& viewpoint,
                                          const OvFoundation::OvMat4<double>& frame);
  // Writes the positions of this flake's three vertices; the texture coordinates stay.
  void updateShape(float* vertices, const OvFoundation::OvVec3<float>* shape) const
  {
    writeShapePositions(vertices, shape, msNbVertices, unsigned(sizeof(OvVertex) / sizeof(float)));
  }
  // The 32 x 32 "R8G8B8A8" disc of radius 14 centred at (16, 16), transparent outside; the
  // caller owns it. Null when the image cannot be made.
  static OvGraphics::OvImage* buildTexture();
};

static_assert(sizeof(OvSnowFlake::OvVertex) == 20, "\"P3fT02f\" is 20 bytes");

} // namespace OvScene
