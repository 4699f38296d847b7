#pragma once

#include "AtmospherePackage/OvFxNode.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvChildList.h"

#include <memory>
#include <vector>

namespace OvGraphics {
class OvImage;
class OvShapeCommand;
} // namespace OvGraphics

namespace OvScene {

class OvSunLightNode;

// The sun of an outdoor scene. Every frame it drives its sun light node from the effects
// context (direction, position, and colours that redden and darken as the sun sinks, back
// to plain white as the viewer climbs through the blending distance below the top of the
// visibility range) and, with the sun display on, draws an additive glowing disc far away in
// the sun's direction. A blending distance of 0 or less means no blending band.
//
// The node keeps its own children as a group does (its own light, unless one is given), owns
// its sun command, and holds one reference on each object the command draws. Made by
// create() (or the object factory), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvFxSunNode : public OvFxNode
{
public:
  // Without a light the node makes a sun light node named "Sun Light Node" as its child.
  static OvFxSunNode* create(OvSunLightNode* light = nullptr);

  void render(OvNodeRendererContext& context) override;
  void setEnabled(bool enabled) override;
  void setScene(OvNodeInterface* scene) override;
  // Also the world frame of every node below: the children's frames are composed over this
  // node's, as below a group.
  void invalidateWorldFrame() override;

  // ---- Children, as the group node keeps them. A node cannot be its own descendant.
  int getChildIndex(const OvNodeInterface& child) const override;
  unsigned getNbChildren() const override { return unsigned(mChildren.size()); }
  bool insertChild(OvNodeInterface* child, unsigned index) override;
  OvNodeInterface* removeChild(unsigned index, bool destroy) override;
  OvNodeInterface* removeChild(OvNodeInterface& child, bool destroy) override;
  OvNodeVector removeAllChildren(bool destroy) override;
  OvNodeInterface* setChild(OvNodeInterface* child, unsigned index) override;
  const OvNodeInterface* getChild(unsigned index) const override;
  OvNodeInterface* editChild(unsigned index) override;
  // Keeps the list's copy of the child's ignored flag.
  void childIgnoredChanged(const OvNodeInterface& child) override;

  const OvSunLightNode* getSunLightNode() const { return mSunLightNode; }
  OvSunLightNode* editSunLightNode() { return mSunLightNode; }
  bool isSunEnabled() const { return mSunEnabled; }
  void setSunEnabled(bool enabled);
  bool isSunLightEnabled() const { return mSunLightEnabled; }
  void setSunLightEnabled(bool enabled);
  float getSunIntensity() const { return mSunIntensity; }
  void setSunIntensity(float intensity);
  float getSunScale() const { return mSunScale; }
  void setSunScale(float scale);
  double getBlendingDistance() const { return mBlendingDistance; }
  void setBlendingDistance(double distance);
  const OvGraphics::OvShapeCommand& getSunCommand() const { return *mSunCommand; }

  // The 128 x 128 "R8G8B8A8" disc with its glow; the caller owns it.
  static OvGraphics::OvImage* buildSunImage();

  static OvFxSunNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFxSunNode*>(object); }
  OV_CLASS_REGISTRATION(OvFxSunNode)

protected:
  explicit OvFxSunNode(OvSunLightNode* light);
  ~OvFxSunNode() override;

  OvNodeInterface* replaceChild(OvNodeInterface* child, unsigned index) override;

private:
  OvFxSunNode(const OvFxSunNode&) = delete;
  OvFxSunNode& operator=(const OvFxSunNode&) = delete;

  void buildSun();
  void updateSun(OvNodeRendererContext& context);
  // The disc's four corners `half` around `centre`, facing the frame's origin, written under
  // the vertex buffer's lock; the texture coordinates stay. Nothing when the corners are
  // already there, or while the buffer is locked elsewhere.
  void reshapeSun(const OvFoundation::OvVec3<double>& centre, double half);
  // Drives `light` from now on (null: none), listening for its end so that a light ended
  // elsewhere is no longer driven.
  void setSunLightNode(OvSunLightNode* light);
  void sunLightModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                        const std::string& attribute, unsigned index);

  // Numbered at each change: the children's places are read as they are stored, since only a
  // group's children ask their parent to number them.
  OvChildList mChildren;
  double mBlendingDistance = 20000.0;
  OvSunLightNode* mSunLightNode = nullptr;
  std::unique_ptr<OvGraphics::OvShapeCommand> mSunCommand;
  float mSunIntensity = 1.0f;
  float mSunScale = 2.0f;
  bool mSunLightEnabled = true;
  bool mSunEnabled = false;
};

} // namespace OvScene
