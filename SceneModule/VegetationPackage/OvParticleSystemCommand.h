#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvParticle.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvPrimitive.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvSphere.h"
#include "ViewPackage/OvBoundedCommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvGraphics {
class OvVertexBuffer;
} // namespace OvGraphics

namespace OvScene {

// The one drawing command of a particle-system node: the node's frame, shader and the range
// of particle records it draws, as camera-facing quads in the sorter's back-to-front unit.
// The records are read in place when the pipe draws the command, later in the frame of the
// node's render: nothing may change the node's array in between. Its bounds are infinite
// spheres, so culling never rejects it; it cannot be picked.
//
// Owned and deleted by its node; holds one reference on its shader and its transform.
// Rendering thread only. Not copyable.
template <class P> class OvParticleSystemCommand : public OvGraphics::OvBoundedCommand
{
public:
  ~OvParticleSystemCommand() override;

  void render(OvGraphics::OvGraphicsDevice& device) const override = 0;
  // Centred at the origin with the largest double as radius, shared by every command.
  const OvFoundation::OvVolume<double>& getLocalBound() const override;
  bool hasFrame() const override { return true; }
  const OvFoundation::OvMat4<double>& getFrame() const override;
  unsigned rayIntersect(const OvFoundation::OvRay<double>&, std::vector<OvGraphics::OvIntersected*>&,
                        const OvGraphics::OvIntersectionContext&) const override
  {
    return 0;
  }
  // The infinite sphere at the frame's translation; valid until the next call.
  const OvFoundation::OvVolume<double>& getWorldBound() const;

  // Into the transform, whose version rises.
  void setFrame(const OvFoundation::OvMat4<double>& frame);
  // Held with a reference; null is accepted (the command then draws nothing).
  void setShader(OvGraphics::OvShader* shader);
  const OvGraphics::OvShader* getShader() const { return mShader.get(); }
  const OvGraphics::OvTransform& getTransform() const { return *mTransform; }
  void setParticleRange(P* first, P* end);
  P* getFirstParticle() const { return mFirst; }
  P* getEndParticle() const { return mEnd; }

protected:
  OvParticleSystemCommand();

  unsigned getNbParticles() const { return mFirst != nullptr ? unsigned(mEnd - mFirst) : 0u; }

  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mShader;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mTransform;
  P* mFirst = nullptr;
  P* mEnd = nullptr;

private:
  OvParticleSystemCommand(const OvParticleSystemCommand&) = delete;
  OvParticleSystemCommand& operator=(const OvParticleSystemCommand&) = delete;
};

// Sprites: four vertices "P3fC4fT02f" per particle with the corners' texture coordinates
// (0, 0), (1, 0), (1, 1), (0, 1), edge 2 * size, the particle's colour; negative sizes are
// set to 0 in the records themselves. One draw for all particles, the vertices kept in
// the application's memory (creation policy "Never"), lighting off for the draw.
template <class P> class OvSpriteParticleSystemCommand : public OvParticleSystemCommand<P>
{
public:
  OvSpriteParticleSystemCommand() = default;
  ~OvSpriteParticleSystemCommand() override;

  void render(OvGraphics::OvGraphicsDevice& device) const override;

  // Null until the first draw of a non-empty range.
  const OvGraphics::OvPrimitive* getPrimitive() const { return mPrimitive.get(); }
  const OvGraphics::OvVertexBuffer* getVertexBuffer() const;

protected:
  void buildPrimitive(const std::string& layout, uint32_t polygonType) const;
  // The buffer resized to n vertices when the count changed (its storage only grows), then
  // locked for writing; null when it cannot be locked.
  float* lockPrimitive(unsigned nbVertices) const;
  void unlockPrimitive() const;
  // Shader, transform and lighting set up, the vertices written by `write`, the draw made.
  template <class W> void draw(OvGraphics::OvGraphicsDevice& device, const char* layout, W write) const;

  mutable OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive> mPrimitive;
};

OV_SCENE_EXTERN_TEMPLATE OvParticleSystemCommand<OvSmokeParticle>;
OV_SCENE_EXTERN_TEMPLATE OvParticleSystemCommand<OvFireParticle>;
OV_SCENE_EXTERN_TEMPLATE OvParticleSystemCommand<OvStdParticle>;
OV_SCENE_EXTERN_TEMPLATE OvSpriteParticleSystemCommand<OvSmokeParticle>;
OV_SCENE_EXTERN_TEMPLATE OvSpriteParticleSystemCommand<OvFireParticle>;
OV_SCENE_EXTERN_TEMPLATE OvSpriteParticleSystemCommand<OvStdParticle>;

// Flames and smoke of a fire from a 3D texture: "P3fC4fT03f" vertices whose third coordinate
// picks the texture strip (flames from 0, the second flame variant from 0.25, smoke from 0.5,
// moving 0.25 over the life; a particle without fade-in or life at the strip's start), the first
// two mirrored by flags 2 and 4. Sets the define "USE_TEXTURE3D" in the shader's parameters of
// the particle label. Sizes are drawn as they are.
class OV_SCENE_API OvFireParticleCommand : public OvSpriteParticleSystemCommand<OvFireParticle>
{
public:
  OvFireParticleCommand() = default;

  void render(OvGraphics::OvGraphicsDevice& device) const override;
};

} // namespace OvScene
