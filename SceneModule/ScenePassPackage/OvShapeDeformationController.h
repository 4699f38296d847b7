#pragma once

#include "ObjectPackage/OvClassRegistration.h"

#include "AnimationPackage/OvController.h"
#include "AnimationPackage/OvMultiLinearEvaluator.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "OvSceneExport.h"

#include <string>
#include <vector>

namespace OvScene {

// An animation controller that morphs a mesh: two key-frame evaluators give, per time, one
// position and one normal per vertex, and every update writes them into the first vertex
// buffer of the first primitive of the geometry that the target's attribute holds ("Geometry"
// of a shape node, say). The position array must be three floats, the normal array floats.
//
// Owns its two evaluators; the geometry is looked up at each update and not owned. At most
// min(positions, vertices) positions and min(positions, normals, vertices) normals are
// written; the buffer is unlocked even when an update stops on an unsupported format.
// Rendering thread only.
class OV_SCENE_API OvShapeDeformationController : public OvFoundation::OvController
{
public:
  typedef OvFoundation::OvMultiLinearEvaluator<OvFoundation::OvVec3<float>, float> OvEvaluator;
  typedef OvFoundation::OvMultiLinearKey<OvFoundation::OvVec3<float>, float> OvKey;

  OvShapeDeformationController();
  OvShapeDeformationController(OvFoundation::OvObject* target, const std::string& attribute);
  ~OvShapeDeformationController() override;

  // Deletes the evaluators held so far and takes the two given (either may be null).
  void setEvaluators(OvEvaluator* positionEvaluator, OvEvaluator* normalEvaluator);
  const OvEvaluator* getPositionEvaluator() const { return mPositionEvaluator; }
  const OvEvaluator* getNormalEvaluator() const { return mNormalEvaluator; }

  // (-1, 1) without position evaluator, else its first and last key times.
  OvFoundation::OvVec2<float> getTimeRange() const override;
  // Maps the key times onto range (a, b) by t * s + (a - c0); false, with nothing changed,
  // for fewer than two position keys, keys of one time, a < 0, b <= 0 or b <= a.
  bool setTimeRange(const OvFoundation::OvVec2<float>& range) override;
  void update(float time) override;

  static OvShapeDeformationController* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvShapeDeformationController*>(object);
  }
  OV_CLASS_REGISTRATION(OvShapeDeformationController)

protected:
  // Keeps the resolved attribute only when its value type is a geometry.
  void updateController() override;
  void updateGeometry(const std::vector<OvFoundation::OvVec3<float>>& positions,
                      const std::vector<OvFoundation::OvVec3<float>>& normals);

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvEvaluator* mPositionEvaluator = nullptr;
  OvEvaluator* mNormalEvaluator = nullptr;
};

} // namespace OvScene
