#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvLocalFrameCache.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVoidVolume.h"
#include "ObjectPackage/OvMovable.h"

#include <memory>

namespace OvScene {

// The group node that places its children by a local frame. The frame is kept in two
// interchangeable forms, the matrix and five components composed as
//   Translate(position + centre) · Rotate(orientation) · Rotate(scale orientation)
//   · Scale(scale) · Rotate(scale orientation)⁻¹ · Translate(−centre);
// either can be set, the other is rebuilt only when asked for. The world frame (the parent's
// times the local one) is cached until invalidated.
//
// Made by create() (or the object factory), ended by destroy(); children are the group's.
// The caches are filled by const readers without locks: rendering thread only.
class OV_SCENE_API OvTransformNode : public OvGroupNode, public OvFoundation::OvMovable
{
public:
  static OvTransformNode* create();

  // The group's copy (children when recursive) with this node's frame and centre.
  OvNodeInterface* clone(bool recursive) const override;
  const OvFoundation::OvMat4<double>& getWorldFrame() const override;
  uint64_t getNodeSize() const override { return 1016; }

  // The frame is kept exactly until something invalidates it; center is the centre the
  // components will be split about.
  virtual void setWorldFrame(const OvFoundation::OvMat4<double>& frame, OvFoundation::OvVec3<double> center);
  // Announces "LocalFrame" on the modification signal.
  virtual void setLocalFrame(const OvFoundation::OvMat4<double>& frame, OvFoundation::OvVec3<double> center);
  // The one-argument forms pass the stored centre component.
  void setWorldFrame(const OvFoundation::OvMat4<double>& frame) override;
  void setLocalFrame(const OvFoundation::OvMat4<double>& frame) override;
  const OvFoundation::OvMat4<double>& getLocalFrame() const override;

  // Setters given the value held (compared exactly) do nothing; none announces a change.
  void setPosition(const OvFoundation::OvVec3<double>& position) override;
  const OvFoundation::OvVec3<double>& getPosition() const override;
  void setOrientation(const OvFoundation::OvQuat<double>& orientation) override;
  const OvFoundation::OvQuat<double>& getOrientation() const override;
  void setScale(const OvFoundation::OvVec3<double>& scale) override;
  const OvFoundation::OvVec3<double>& getScale() const override;
  virtual void setCenter(const OvFoundation::OvVec3<double>& center);
  const OvFoundation::OvVec3<double>& getCenter() const;
  virtual const OvFoundation::OvQuat<double>& getScaleOrientation() const;
  virtual void setScaleOrientation(const OvFoundation::OvQuat<double>& scaleOrientation);

  static OvTransformNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvTransformNode*>(object); }
  OV_CLASS_REGISTRATION(OvTransformNode)

protected:
  OvTransformNode() = default;
  ~OvTransformNode() override = default;

  // Splits the matrix into the components when they are out of date.
  virtual void validateComponents() const;

  // Class version 2: the group's record, then "frame" (4x4 doubles) and "center". Versions 1
  // (floats) and 0 (the node's record and a single "child") are read too.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  // The components and the centre a set matrix is split about. A node placed by its matrix
  // alone (the usual case) never reads them: they are made when first needed, and until then
  // they are these initial values, which agree with the identity.
  struct OvComponents
  {
    OvFoundation::OvVec3<double> frameCenter;
    OvFoundation::OvQuat<double> orientation;
    OvFoundation::OvQuat<double> scaleOrientation;
    OvFoundation::OvVec3<double> position;
    OvFoundation::OvVec3<double> center;
    OvFoundation::OvVec3<double> scale{1.0, 1.0, 1.0};
  };

  void componentChanged();
  // The components, made with their initial values when missing; not split from the matrix.
  OvComponents& editComponents() const;
  // The components as stored, not split from the matrix: the initial ones without a block.
  const OvComponents& getStoredComponents() const;
  // Keeps the centre the next split is made about; a null centre makes no block.
  void setFrameCenter(const OvFoundation::OvVec3<double>& center);
  // The components split from the matrix first when it was set since, made when missing:
  // what the getters answer stays where it is when a setter changes it.
  const OvComponents& getComponents() const
  {
    validateComponents();
    return editComponents();
  }

  OvLocalFrameCache mLocalFrame;
  mutable OvFoundation::OvMat4<double> mWorldFrame;
  mutable std::unique_ptr<OvComponents> mComponents;
};

// A group node whose bound is a void volume, however many children it holds.
class OV_SCENE_API OvVoidGroupNode : public OvGroupNode
{
public:
  static OvVoidGroupNode* create();

  const OvFoundation::OvVolume<double>& getBound() const override { return mVoidBound; }
  uint64_t getNodeSize() const override { return 560; }

  static OvVoidGroupNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvVoidGroupNode*>(object); }
  OV_CLASS_REGISTRATION(OvVoidGroupNode)

protected:
  OvVoidGroupNode() = default;
  ~OvVoidGroupNode() override = default;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvFoundation::OvVoidVolume mVoidBound;
};

} // namespace OvScene
