#pragma once

#include "ScenePassPackage/OvShapeNode.h"

#include "AnimationPackage/OvActivationState.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvMat4.h"

#include <vector>

namespace OvGraphics {
class OvSkinningCommand;
} // namespace OvGraphics

namespace OvScene {

// A shape node drawing a skinned mesh: every vertex follows up to two bones, read from the
// "SkinningWeight" attribute (first bone index, first weight, second bone index, second
// weight, four floats) of the first vertex buffer of each primitive. The bones live in the
// node's skinning command. Skinned on the graphics processor, the node draws its source
// geometry and the command hands the bones to the program; skinned on the main processor, it
// draws a private copy whose positions and normals it rewrites after every change of bones.
//
// The node holds one reference on its source geometry and one on its copy. A bone index that
// is NaN, negative or not below the bone count leaves that bone out; a primitive whose
// "Position"/"Normal" arrays are not three floats or whose "SkinningWeight" array is not four
// floats keeps its copy unskinned. Rendering thread only.
class OV_SCENE_API OvSkinningNode : public OvShapeNode
{
public:
  static OvSkinningNode* create();

  OvNodeInterface* clone(bool recursive) const override;
  const OvFoundation::OvVolume<double>& getBound() const override;
  void render(OvNodeRendererContext& context) override;
  uint64_t getNodeSize() const override { return sizeof(OvSkinningNode); }

  // Sets the source geometry (bind pose and weights); a new one drops the skinned copy.
  void setGeometry(const OvGraphics::OvGeometry* geometry) override;
  const OvGraphics::OvGeometry* getSourceGeometry() const { return mSourceGeometry.getPointer(); }
  // Null until the node first skins on the main processor.
  const OvGraphics::OvGeometry* getCPUGeometry() const { return mCPUGeometry.getPointer(); }

  const std::vector<OvFoundation::OvMat4<float>>& getBonesMatrix() const;
  // Marks the skinned copy stale.
  void setBonesMatrix(const std::vector<OvFoundation::OvMat4<float>>& matrices);
  OvFoundation::OvActivationState getGPUSkinningActivation() const;
  // A new value marks the copy stale and invalidates the bound.
  void setGPUSkinningActivation(OvFoundation::OvActivationState state);
  // The local bound declared for skinning on the graphics processor; null uses the source's.
  const OvFoundation::OvBox<double>& getGPULocalBound() const { return mGPULocalBound; }
  void setGPULocalBound(const OvFoundation::OvBox<double>& box);
  void invalidateCPUGeometry();

  static OvSkinningNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSkinningNode*>(object); }
  static const OvSkinningNode* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvSkinningNode*>(object);
  }
  OV_CLASS_REGISTRATION(OvSkinningNode)

protected:
  OvSkinningNode();
  ~OvSkinningNode() override;

  // "Enabled" true, "Disabled" false, "DefaultActivation" the application's "GPUSkinning".
  bool isGPUSkinningEnabled() const;
  // A fresh copy of the source geometry with non-static first vertex buffers; none when the
  // source is missing or cannot be cloned.
  void generateCPUGeometry();
  // Rewrites the copy from the bones when it is stale; returns at once while it is current.
  void updateCPUSkinning();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  static void registerCallbacks();
  static void unregisterCallbacks();
  static void localBoundEvaluate(OvLocalBoundEvaluateVisitor& visitor, const OvNodeInterface* node);
  // The shape's ray test on the processor-skinned copy, whichever way the node draws.
  static void rayIntersect(OvRayIntersectVisitor& visitor, const OvNodeInterface* node);

  const OvGraphics::OvSkinningCommand& getSkinningCommand() const;
  OvGraphics::OvSkinningCommand& editSkinningCommand();
  void releaseCPUGeometry();

  OvFoundation::OvBox<double> mGPULocalBound;
  OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvGeometry> mSourceGeometry;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> mCPUGeometry;
  bool mCPUGeometryValid = false;
};

} // namespace OvScene
