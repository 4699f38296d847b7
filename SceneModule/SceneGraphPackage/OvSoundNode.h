#pragma once

#include "SceneGraphPackage/OvLocalFrameCache.h"
#include "SceneGraphPackage/OvNode.h"
#include "SceneGraphPackage/OvSourceSound.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvRCPointer.h"

namespace OvScene {

class Ov3DSoundListener;

// A sound in the scene graph: a source sound (held by reference count), a local position
// and orientation, an intensity (1 the loudest, 0 at -20) and a spatialisation switch. Each
// scene update hands the scene time to the source; a spatialised node is never culled, and
// its render places the shared listener msListener at the viewpoint of the view drawn and
// the sound at the node's world position.
class OV_SCENE_API OvSoundNode : public OvNode
{
public:
  static OvSoundNode* create();

  OvFoundation::OvRCPointer<OvSourceSound>& editSource() { return mSource; }
  // Holds the source (the former one is released) and hands it volume, listener and place.
  void setSource(OvSourceSound* source);

  const OvFoundation::OvVec3<double>& getPosition() const { return mLocalFrame.getPosition(); }
  void setPosition(const OvFoundation::OvVec3<double>& position);
  const OvFoundation::OvQuat<double>& getOrientation() const { return mLocalFrame.getOrientation(); }
  void setOrientation(const OvFoundation::OvQuat<double>& orientation);
  // The front direction of the orientation (-Z at identity).
  OvFoundation::OvVec3<double> getDirection() const;
  void setDirection(const OvFoundation::OvVec3<double>& direction);
  float getIntensity() const { return mIntensity; }
  // The sound's volume becomes (1 - intensity) x -20, truncated towards zero.
  void setIntensity(float intensity);
  bool isSpatializationEnabled() const { return mSpatializationEnabled; }
  void setSpatializationEnabled(bool enabled);

  const OvFoundation::OvMat4<double>& getWorldFrame() const override;
  // Null without spatialisation, infinite with it.
  const OvFoundation::OvVolume<double>& getBound() const override;
  void render(OvNodeRendererContext& context) override;
  void update(double time) override;
  OvNodeInterface* clone(bool recursive) const override;

  // The listener of every spatialised sound; made by the first sound node, kept to the end.
  static Ov3DSoundListener* msListener;

  static OvSoundNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSoundNode*>(object); }
  OV_CLASS_REGISTRATION(OvSoundNode)

protected:
  OvSoundNode();
  ~OvSoundNode() override;

  // Translate(position)·Rotate(orientation), composed when a component changed.
  const OvFoundation::OvMat4<double>& getLocalFrame() const { return mLocalFrame.getFrame(); }
  void invalidateLocalFrame() { mLocalFrame.invalidateFrame(); }
  void updateSpatializedSoundFrame() const;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvSound* editSound() const;
  void applyIntensity() const;
  void applyListener() const;

  OvFoundation::OvRCPointer<OvSourceSound> mSource;
  mutable OvFoundation::OvMat4<double> mWorldFrame;
  // Position (0, 0, 0) and the identity orientation at construction.
  OvRigidLocalFrame mLocalFrame;
  float mIntensity = 1.0f;
  bool mSpatializationEnabled = false;
};

} // namespace OvScene
