#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShadowPass.h"
#include "GraphicsPackage/OvProjection.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"

#include <cstdint>

namespace OvGraphics {
class OvTexture;
}

namespace OvScene {

class OvComposeIntervisibilityPass;
class OvDepthIntervisibilityPass;
class OvPassExtension;
class OvShapeNode;

// One observer of an intervisibility (viewshed) analysis: an eye at the node's position
// looking along its negative Z axis, with a horizontal and a vertical full field of view
// (radians) over an effect range (near, far). The node owns a depth pass, carried into the
// scene's passes by a pass extension, and shares with every observer of its group index in
// its scene one compose pass, which the first of them creates on the scene node and the last
// to leave destroys. The frustum is shown as a wireframe pyramid, the node's only child,
// left out of depth passes.
//
// Colours, subdivisions, gradient texture and the alpha-linear flag are the compose pass's
// while the node has one: the getters answer from it and the setters write through; the
// node's own copies serve before. Made by create(), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvIntervisibilityNode : public OvTransformNode
{
public:
  static OvIntervisibilityNode* create(unsigned groupIndex);

  void setEffectRange(const OvFoundation::OvVec2<double>& range);
  const OvFoundation::OvVec2<double>& getEffectRange() const { return mEffectRange; }
  void setFOV(const OvFoundation::OvVec2<double>& fov);
  const OvFoundation::OvVec2<double>& getFOV() const { return mFOV; }
  // Takes the vertical angle, the near and far distances of the projection; the horizontal
  // full angle is 2·atan(aspect·tan(vertical / 2)), so that the frustum rebuilt from the
  // angles is the projection given.
  void setProjection(const OvGraphics::OvProjection& projection);
  const OvGraphics::OvProjection& getProjection() const { return mProjection; }
  // Keeps the translation and rotation of the matrix only.
  void setViewPointMatrix(const OvFoundation::OvMat4<double>& matrix);
  OvFoundation::OvMat4<double> getViewPointMatrix() const { return mViewPointMatrix; }

  void setPosition(const OvFoundation::OvVec3<double>& position) override;
  void setOrientation(const OvFoundation::OvQuat<double>& orientation) override;
  // Every frame given, whichever form and whatever the centre, moves what the observer sees
  // (translateLocal and rotateParent come through setLocalFrame).
  void setWorldFrame(const OvFoundation::OvMat4<double>& frame) override;
  void setWorldFrame(const OvFoundation::OvMat4<double>& frame, OvFoundation::OvVec3<double> center) override;
  void setLocalFrame(const OvFoundation::OvMat4<double>& frame) override;
  void setLocalFrame(const OvFoundation::OvMat4<double>& frame, OvFoundation::OvVec3<double> center) override;
  // The scale follows the frustum: nothing here.
  void setScale(const OvFoundation::OvVec3<double>&) override {}

  void setFrustumVisibility(bool visible) { mFrustumVisible = visible; }
  bool isFrustumVisible() const { return mFrustumVisible; }
  void setSelected(bool selected);
  bool isSelected() const { return mSelected; }
  void setFrustumColor(const OvFoundation::OvColor& color);
  const OvFoundation::OvColor& getFrustumColor() const { return mFrustumColor; }
  void setFrustumHighlightedColor(const OvFoundation::OvColor& color);
  const OvFoundation::OvColor& getFrustumHighlightedColor() const { return mFrustumHighlightedColor; }
  // A negative thickness is kept and drawn as 0.
  void setFrustumThickness(float thickness);
  float getFrustumThickness() const { return mFrustumThickness; }

  // eUserSize is ignored.
  void setMapSize(OvShadowPass::OvDepthMapSize size);
  OvShadowPass::OvDepthMapSize getMapSize() { return mMapSize; }
  void setIsZLinear(bool linear);
  bool isZLinear() const { return mIsZLinear; }
  void setLazyRenderingMode(bool lazy);
  void setRenderIndex(unsigned index);
  unsigned getRenderIndex() const;
  // Whether the node's depth map is drawn this frame; false in lazy mode without a compose
  // pass holding any node.
  bool isRenderingNow() const;

  // The node's flag only (not its children's), the depth pass and the compose pass.
  void setEnabled(bool enabled) override;
  void setActivation(bool active);
  bool isActive();
  bool isActive() const;

  void setVisibleColor(const OvFoundation::OvColor& color);
  const OvFoundation::OvColor& getVisibleColor() const;
  void setObstructedColor(const OvFoundation::OvColor& color);
  const OvFoundation::OvColor& getObstructedColor() const;
  void setNbSubdivision(unsigned nbSubdivision);
  unsigned getNbSubdivision() const;
  void setGradientTexture(OvGraphics::OvTexture* texture);
  const OvGraphics::OvTexture* getGradientTexture() const;
  void setAlphaLinearOnNbHits(bool linear);
  bool isAlphaLinearOnNbHits() const;

  // Takes effect the next time the node enters a scene.
  void setGroupIndex(unsigned index);
  unsigned getGroupIndex() const { return mGroupIndex; }

  const OvDepthIntervisibilityPass* getDepthPass() const { return mDepthPass; }
  OvDepthIntervisibilityPass* editDepthPass() { return mDepthPass; }
  const OvComposeIntervisibilityPass* getComposePass() const { return mComposePass; }
  OvComposeIntervisibilityPass* editComposePass() { return mComposePass; }
  const OvPassExtension* getDepthPassExtension() const { return mDepthPassExtension; }
  const OvShapeNode* getFrustumShape() const { return mFrustumShape; }

  void setScene(OvNodeInterface* scene) override;
  // Nothing in a depth pass; the frustum only while it is visible.
  void traverse(OvNodeRendererContext& context) override;

  static OvIntervisibilityNode* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvIntervisibilityNode*>(object);
  }
  OV_CLASS_REGISTRATION(OvIntervisibilityNode)

protected:
  explicit OvIntervisibilityNode(unsigned groupIndex);
  ~OvIntervisibilityNode() override;

  OvShapeNode* editFrustumShape() { return mFrustumShape; }
  // Class version 0: the transform node's record without the depth pass extension and the
  // frustum shape (and, in derived nodes, what leavesOutOfRecord names), then the projection,
  // frustum, group and map fields and the effective compose settings.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
  // Children that the record leaves out, besides the frustum shape; none here.
  virtual bool leavesOutOfRecord(const OvNodeInterface*) const { return false; }

private:
  void updateFrustum();
  void refreshFrustumColor();
  void refreshFrustumThickness();
  void buildDepthPass();
  void buildFrustumDisplay();
  void leaveGroup();
  void joinGroup(OvNodeInterface* scene);
  void registerWith(OvComposeIntervisibilityPass* pass);
  // Follows the end of the group's compose pass, which other code may end (its extension
  // removed from the scene, the scene's pass list released).
  void composePassModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                           const std::string& name, unsigned index);

  OvDepthIntervisibilityPass* mDepthPass = nullptr;
  OvPassExtension* mDepthPassExtension = nullptr;
  OvComposeIntervisibilityPass* mComposePass = nullptr;
  OvGraphics::OvProjection mProjection;
  OvFoundation::OvMat4<double> mViewPointMatrix;
  float mFrustumThickness = 1.0f;
  OvFoundation::OvColor mFrustumColor{0.0f, 1.0f, 0.0f, 1.0f};
  OvFoundation::OvColor mFrustumHighlightedColor{1.0f, 1.0f, 1.0f, 1.0f};
  OvFoundation::OvVec2<double> mEffectRange{0.0, 0.0};
  OvFoundation::OvVec2<double> mFOV{0.0, 0.0};
  uint32_t mGroupIndex;
  bool mIsZLinear = false;
  OvShadowPass::OvDepthMapSize mMapSize = OvShadowPass::e1024x1024;
  bool mFrustumVisible = true;
  bool mSelected = false;
  OvShapeNode* mFrustumShape = nullptr;
  OvFoundation::OvColor mVisibleColor{0.0f, 1.0f, 0.0f, 0.4f};
  OvFoundation::OvColor mObstructedColor{1.0f, 0.0f, 0.0f, 0.4f};
  uint32_t mNbSubdivision = 0;
  // Pointed at, not owned: a texture that ends is let go.
  OvFoundation::OvGuardedObject mGradientTexture;
};

} // namespace OvScene
