#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"

namespace OvScene {

// A transform node with an articulation: a translation, three Euler angles (radians) and a
// scale, each held component by component within a lower and an upper bound, applied in the
// frame the put matrix defines. A child point p is placed as
//   B · put · Translate(t) · Rotate(euler) · Scale(s) · put⁻¹ · p,
// B being the transform node's own local frame; the Euler rotation turns about Z first,
// then X, then Y. The articulated frame is what getLocalFrame answers, so the node's world
// frame and its children's include it.
//
// Made by create() (or the object factory), ended by destroy(). The articulated frame is
// cached by const readers without locks: rendering thread only.
class OV_SCENE_API OvDOFNode : public OvTransformNode
{
public:
  static OvDOFNode* create();

  // The transform node's copy, placed by this node's own frame, with the put matrix; the
  // articulation and the bounds of the copy keep their initial values.
  OvNodeInterface* clone(bool recursive) const override;
  const OvFoundation::OvMat4<double>& getLocalFrame() const override;

  const OvFoundation::OvMat4<double>& getPutMatrix() const { return mPutMatrix; }
  void setPutMatrix(const OvFoundation::OvMat4<double>& put);

  // Each component is raised to the lower bound, then lowered to the upper one (crossed
  // bounds give the upper).
  const OvFoundation::OvVec3<double>& getDOFTranslation() const { return mDOFTranslation; }
  void setDOFTranslation(const OvFoundation::OvVec3<double>& translation);
  const OvFoundation::OvVec3<double>& getDOFEuler() const { return mDOFEuler; }
  void setDOFEuler(const OvFoundation::OvVec3<double>& angles);
  const OvFoundation::OvVec3<double>& getDOFScale() const { return mDOFScale; }
  void setDOFScale(const OvFoundation::OvVec3<double>& scale);

  // A bound setter clamps the current value to the new bounds.
  const OvFoundation::OvVec3<double>& getLowerTranslationBound() const { return mLowerTranslationBound; }
  void setLowerTranslationBound(const OvFoundation::OvVec3<double>& bound);
  const OvFoundation::OvVec3<double>& getUpperTranslationBound() const { return mUpperTranslationBound; }
  void setUpperTranslationBound(const OvFoundation::OvVec3<double>& bound);
  const OvFoundation::OvVec3<double>& getLowerEulerBound() const { return mLowerEulerBound; }
  void setLowerEulerBound(const OvFoundation::OvVec3<double>& bound);
  const OvFoundation::OvVec3<double>& getUpperEulerBound() const { return mUpperEulerBound; }
  void setUpperEulerBound(const OvFoundation::OvVec3<double>& bound);
  const OvFoundation::OvVec3<double>& getLowerScaleBound() const { return mLowerScaleBound; }
  void setLowerScaleBound(const OvFoundation::OvVec3<double>& bound);
  const OvFoundation::OvVec3<double>& getUpperScaleBound() const { return mUpperScaleBound; }
  void setUpperScaleBound(const OvFoundation::OvVec3<double>& bound);

  static OvDOFNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvDOFNode*>(object); }
  OV_CLASS_REGISTRATION(OvDOFNode)

protected:
  OvDOFNode() = default;
  ~OvDOFNode() override = default;

  bool isDOFLocalFrameValid() const { return mDOFLocalFrameValid; }
  void validateDOFLocalFrame() const { mDOFLocalFrameValid = true; }
  void invalidateDOFLocalFrame();

  // Class version 2: the transform node's record, then "put" (4x4 doubles) and the six
  // bounds, upper before lower, scale, Euler, translation. The transform node's "frame" is
  // the node's own, without the articulation, which is not stored.
  // Version 1 (floats) is read too, and version 0, which carries the node's record instead
  // of the transform node's.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvFoundation::OvMat4<double> mPutMatrix;
  OvFoundation::OvMat4<double> mInversePutMatrix;
  OvFoundation::OvVec3<double> mDOFScale{1.0, 1.0, 1.0};
  OvFoundation::OvVec3<double> mDOFTranslation;
  OvFoundation::OvVec3<double> mDOFEuler;
  mutable bool mDOFLocalFrameValid = false;
  mutable OvFoundation::OvMat4<double> mDOFLocalFrame;
  // The transform node's own frame the cache was built on: a new one, however it was set,
  // makes the cache out of date.
  mutable OvFoundation::OvMat4<double> mDOFBaseFrame;
  // Set while writing and cloning, which take the node's own frame.
  mutable bool mAnswersOwnFrame = false;
  OvFoundation::OvVec3<double> mLowerTranslationBound{-3.4028234663852886e38, -3.4028234663852886e38,
                                                      -3.4028234663852886e38};
  OvFoundation::OvVec3<double> mUpperTranslationBound{3.4028234663852886e38, 3.4028234663852886e38,
                                                      3.4028234663852886e38};
  OvFoundation::OvVec3<double> mLowerEulerBound{-3.4028234663852886e38, -3.4028234663852886e38, -3.4028234663852886e38};
  OvFoundation::OvVec3<double> mUpperEulerBound{3.4028234663852886e38, 3.4028234663852886e38, 3.4028234663852886e38};
  OvFoundation::OvVec3<double> mLowerScaleBound{-3.4028234663852886e38, -3.4028234663852886e38, -3.4028234663852886e38};
  OvFoundation::OvVec3<double> mUpperScaleBound{3.4028234663852886e38, 3.4028234663852886e38, 3.4028234663852886e38};
};

} // namespace OvScene
