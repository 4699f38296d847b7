#pragma once

#include "SceneToolsPackage/OvOptimizerVisitor.h"

#include "OvSceneExport.h"

namespace OvGraphics {
class OvPrimitive;
}

namespace OvScene {

// Gives vertex normals to the primitives of shapes that have none (no "Normal" array in any
// vertex buffer), or to every primitive when regeneration is forced; point lists get none.
// The shape is the visited node or the node its decorator wraps directly. With a crease angle
// of pi/2, a primitive the primitive builder can edit, whose first vertex buffer holds normals
// and that has 32-bit indices gets its normals rebuilt in place; otherwise it is rebuilt
// through a mesh and the new primitive takes its place in the geometry. A primitive that gives
// no mesh is reported ("[Generate Normal Visitor] unable to generate mesh with primitive") and
// kept; the walk goes on. All work is done during the walk.
class OV_SCENE_API OvGenerateNormalsVisitor : public OvOptimizerVisitor
{
public:
  OvGenerateNormalsVisitor() = default;
  ~OvGenerateNormalsVisitor() override = default;
  OvGenerateNormalsVisitor& operator=(const OvGenerateNormalsVisitor&) = delete;

  void applyTo(const OvNodeInterface* node) override;
  // A new visitor with the same settings, owned by the caller.
  virtual OvGenerateNormalsVisitor* clone() const;

  // Radians: faces meeting at a sharper angle keep their own normals.
  void setCreaseAngle(float angle) { mCreaseAngle = angle; }
  float getCreaseAngle() const { return mCreaseAngle; }
  void setForceRegeneration(bool force) { mForceRegeneration = force; }
  bool isForcingRegeneration() const { return mForceRegeneration; }

private:
  OvGenerateNormalsVisitor(const OvGenerateNormalsVisitor& other) = default;
  void endActionVirtual(OvNodeInterface*) override {}
  // The primitive rebuilt with normals, owned by the caller; null when the primitive was
  // changed in place or could not be changed.
  OvGraphics::OvPrimitive* internalGenerateNormals(OvGraphics::OvPrimitive& primitive) const;

  float mCreaseAngle = 0.0f;
  bool mForceRegeneration = false;
};

} // namespace OvScene
