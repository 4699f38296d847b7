#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvModifier.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvVec3.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {
class OvGeometry;
}

namespace OvScene {

// Culls back faces in groups on the processor. From its reference's single triangle
// primitive (16-bit indices, three-float positions) it builds a subdivided geometry of eight
// primitives, one per octant of the face normal (cluster 4·(n.x < 0) + 2·(n.y < 0) +
// (n.z < 0)), sharing the source vertices and one new index buffer. Each evaluation shows
// only the clusters that can hold a face turned towards the camera, judged from the camera's
// position in the shape's frame against the box of the source vertices. A geometry it cannot
// subdivide is drawn unchanged. Nothing of its own is stored in object files.
//
// The own command and the subdivided geometry belong to each modifier: a copy builds its own
// from the reference it is given.
class OV_SCENE_API OvEBFCModifier : public OvShapeModifier
{
public:
  static constexpr unsigned cNbClusters = 8;

  OvEBFCModifier() = default;
  OvEBFCModifier(const OvEBFCModifier& other);
  OvEBFCModifier& operator=(const OvEBFCModifier& other);

  // Builds the own command on the first command, then (at every call) subdivides the
  // command's geometry anew and takes its transform, environment, shader and sort path;
  // null destroys the command and the subdivided geometry. Passed on to slot 0.
  void setReference(const OvGraphics::OvShapeCommand* command) override;
  // The own command with the clusters facing the camera visible; the reference when there
  // is no subdivided geometry or no reference view. The chain below is not evaluated.
  const OvGraphics::OvShapeCommand* evaluateModified(const OvNodeRendererContext* context) override;

  // Null without a reference.
  const OvGraphics::OvShapeCommand* getOwnCommand() const { return mOwnCommand; }
  // Null until a reference geometry could be subdivided.
  const OvGraphics::OvGeometry* getSubdividedGeometry() const { return mSubdividedGeometry.getPointer(); }
  const OvFoundation::OvBox<double>& getBoundingVolume() const { return mBoundingVolume; }

  static OvEBFCModifier* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvEBFCModifier*>(object); }
  OV_CLASS_REGISTRATION(OvEBFCModifier)

protected:
  ~OvEBFCModifier() override;

  // The type version (0) and the modifier fields.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  // Builds (or refills) the subdivided geometry from geometry; null, with the old one
  // destroyed, when geometry is not one triangle primitive of 16-bit indices and
  // three-float positions. The eight clusters are built whatever clusterCount says.
  // Triangles naming a vertex past the end of the vertices are left out, and ranges passing
  // the end of the indices are cut there.
  const OvGraphics::OvGeometry* getSubdividedGeometry(const OvGraphics::OvGeometry* geometry,
                                                      unsigned clusterCount) const;

private:
  typedef std::vector<uint16_t> OvCluster;

  static bool canSubdivide(const OvGraphics::OvGeometry* geometry);
  OvFoundation::OvVec3<float> computeFaceNormal(const OvFoundation::OvVec3<float>& p0,
                                                const OvFoundation::OvVec3<float>& p1,
                                                const OvFoundation::OvVec3<float>& p2, bool flip) const;
  void addTriangle(uint16_t i0, uint16_t i1, uint16_t i2, const OvFoundation::OvVec3<float>& normal,
                   OvCluster* clusters) const;
  // The box of the minimum and maximum vertex positions of all of geometry's primitives.
  void evaluateBoundingVolume(const OvGraphics::OvGeometry& geometry) const;
  void selectClusters(const OvFoundation::OvVec3<double>& cameraLocal);
  void destroyOwnCommand();
  void destroySubdividedGeometry() const;

  OvGraphics::OvShapeCommand* mOwnCommand = nullptr;
  mutable OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> mSubdividedGeometry;
  mutable OvFoundation::OvBox<double> mBoundingVolume;
};

} // namespace OvScene
