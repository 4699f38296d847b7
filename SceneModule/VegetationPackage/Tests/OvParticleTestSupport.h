#pragma once

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "MathPackage/OvColor.h"
#include "VegetationPackage/OvParticleSystemNode.h"

#include <epoxy/gl.h>

#include <array>

namespace OvScene {
namespace Testing {

// One pixel of the current device's colour buffer, after the GL commands so far completed.
inline std::array<unsigned char, 4> readPixel(int x, int y)
{
  glFinish();
  std::array<unsigned char, 4> pixel = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

// Three red particles of that size that stay where they are born, at the origin, for 100
// seconds; the node has been updated past their birth.
inline void makeStillRedSprites(OvStdParticleSystemNode& node, float size)
{
  OvStdParticleInitializer& start = node.editInitializer();
  start.editPlacer().setCenter(OvFoundation::OvVec3<double>(0, 0, 0));
  start.editPlacer().setRadius(0.0);
  start.mSpeedRange = OvParticleRange(0.0f, 0.0f);
  start.mSizeRange = OvParticleRange(size, size);
  start.mLifeRange = OvParticleRange(100.0f, 100.0f);
  node.editAction().mForce = OvFoundation::OvVec3<float>(0, 0, 0);
  node.editAction().mColors = {OvFoundation::OvColor(1, 0, 0, 1), OvFoundation::OvColor(1, 0, 0, 1)};
  node.setEmissionRate(0.0f);
  node.setInitialNumberOfParticles(3);
  node.update(1.0);
  node.update(1.5);
}

} // namespace Testing
} // namespace OvScene
