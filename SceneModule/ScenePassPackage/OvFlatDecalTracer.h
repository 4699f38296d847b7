#pragma once

#include "ScenePassPackage/OvDecalTracer.h"
#include "ScenePassPackage/OvDecalParameters.h"

namespace OvScene {

class OvFlatDecal;

// Traces with flat decals: an optional start cap behind the first point, strips each
// stretched from where it started to the latest point while the path stays within the
// angle threshold of the strip, a new strip hinged on a corner of the previous one where it
// turns further, and an optional end cap ahead of the last point. A strip is unmanaged while
// it stretches and is handed to its manager when it is finished (by the next strip or by
// endTrace), if its parameters ask for one.
//
// Made by create() (or the object factory), ended by destroy(); the decals it laid stay in
// the group node. Rendering thread only.
class OV_SCENE_API OvFlatDecalTracer : public OvDecalTracer
{
public:
  // Threshold π/10 on each axis, decals of size (1, 1, 1), the default parameters for both
  // sets, no shader.
  static OvFlatDecalTracer* create();
  static OvFlatDecalTracer* create(const OvFoundation::OvVec3<double>& angleThreshold,
                                   const OvFoundation::OvVec3<double>& decalsSize,
                                   const OvDecalParameters* decalsParameters,
                                   const OvDecalParameters* transitionDecalsParameters,
                                   const OvGraphics::OvShader* shader);

  // With a positive length, a start cap of that length behind the point.
  bool beginTrace(const OvFoundation::OvVec3<double>& position, const OvFoundation::OvVec3<double>& direction,
                  const OvFoundation::OvVec3<double>& normal, double length) override;
  // False, changing nothing, for a point within the double epsilon of the last one.
  bool continueTrace(const OvFoundation::OvVec3<double>& position, const OvFoundation::OvVec3<double>& normal) override;
  // With a positive length, an end cap of that length ahead of the last point.
  bool endTrace(double length) override;

  static OvFlatDecalTracer* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFlatDecalTracer*>(object); }
  OV_CLASS_REGISTRATION(OvFlatDecalTracer)

protected:
  using OvDecalTracer::OvDecalTracer;
  ~OvFlatDecalTracer() override = default;

private:
  // The group node's world frame and its inverse, with the inverse's rotation and scale.
  struct OvFrame;
  OvFrame getFrame() const;
  // A copy of `source` with the texture scale corrected for the frame's scale along the side
  // and the direction of a decal laid along `direction` on a surface of normal `normal` (both
  // in world coordinates); the caller destroys it.
  OvDecalParameters* copyParameters(const OvDecalParameters& source, const OvFrame& frame,
                                    const OvFoundation::OvVec3<double>& direction,
                                    const OvFoundation::OvVec3<double>& normal) const;
  // A flat decal made from `parameters`, placed (world values converted into the group's
  // frame) and appended to the group node.
  OvFlatDecal* makeDecal(const OvDecalParameters& parameters, const OvFoundation::OvVec3<double>& position,
                         const OvFoundation::OvVec3<double>& size, const OvFoundation::OvVec3<double>& normal,
                         const OvFoundation::OvVec3<double>& direction, OvDecalParameters::OvPositioning positioning,
                         const OvFrame& frame);
  // Gives the current strip to its manager when its parameters asked for one.
  void handCurrentDecalToManager();
};

} // namespace OvScene
