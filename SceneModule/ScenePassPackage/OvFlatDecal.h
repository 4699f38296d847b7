#pragma once

#include "ScenePassPackage/OvDecal.h"

#include "MathPackage/OvVec3.h"

#include <cstdint>

namespace OvGraphics {
class OvPrimitive;
}

namespace OvScene {

class OvSceneNode;

// The simplest decal: one textured rectangle in the plane through the anchor perpendicular
// to the normal, kept over the surface below only by its shader's polygon offset. Its
// geometry always holds exactly one primitive ("P3fNfT02f", four vertices, two triangles).
//
// Made by create() (or the object factory, or launch), ended by destroy(). Rendering
// thread only.
class OV_SCENE_API OvFlatDecal : public OvDecal
{
public:
  // The default parameters and the default decal shader.
  static OvFlatDecal* create();
  // Copies the parameters (required); a null shader gives the default decal shader.
  static OvFlatDecal* create(const OvDecalParameters* parameters, const OvGraphics::OvShader* shader);

  // Casts a ray from `origin` along `direction` into `scene` and lays a flat decal, centred,
  // on the first shape node hit, as a child of that node's parent, in the parent's frame;
  // the decal's direction is `orientation` reversed when it points against the hit normal.
  // Nothing is made when no shape node is hit, or when the shape hit has no parent. Null
  // parameters give the default ones. The decal made, or null.
  static OvFlatDecal* launch(const OvFoundation::OvVec3<double>& origin, const OvFoundation::OvVec3<double>& direction,
                             const OvFoundation::OvVec3<double>& orientation, OvSceneNode& scene,
                             const OvFoundation::OvVec3<double>& size, const OvDecalParameters* parameters,
                             const OvGraphics::OvShader* shader);

  void buildGeometry() override;
  uint64_t getNodeSize() const override { return sizeof(OvFlatDecal); }

  static OvFlatDecal* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFlatDecal*>(object); }
  OV_CLASS_REGISTRATION(OvFlatDecal)

protected:
  OvFlatDecal(const OvDecalParameters* parameters, const OvGraphics::OvShader* shader);
  ~OvFlatDecal() override = default;

  // Gives the quad back to the recycled quads when nobody else holds or changed it, then ends
  // the decal as every decal ends.
  void finalize(bool recursive) override;

  // Type version 0, then the decal's record.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  // Takes the quad out of the geometry into the recycled quads when it is still exactly as
  // buildGeometry left it and only the geometry holds it; otherwise leaves it to the geometry.
  void recycleQuad();

  // The quad buildGeometry made last, with the versions of the quad and of its vertex, index
  // and polygon buffers when it was made: a changed version means someone else edited it.
  const OvGraphics::OvPrimitive* mQuad = nullptr;
  uint32_t mQuadVersions[4] = {0, 0, 0, 0};
};

} // namespace OvScene
