#pragma once

#include "AtmospherePackage/OvCloudEffect.h"
#include "AtmospherePackage/OvFxNode.h"

#include "ObjectPackage/OvClassRegistration.h"

namespace OvScene {

// One procedural cloud layer in a scene: an effect node that embeds a cloud effect (altitude
// 150, thickness 0.2), lets it rebuild what changed and draws it every frame in scene
// coordinates into "FxCloudSortingUnit", never into shadow maps. Moving the node does not move
// the clouds. Its bound is the void volume unless told otherwise; it streams as a shape node.
//
// Made by create() (or the object factory), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvFxCloudsLayerNode : public OvFxNode
{
public:
  static OvFxCloudsLayerNode* create();

  // The void volume while the flag is set; else the square's bound in world coordinates.
  const OvFoundation::OvVolume<double>& getBound() const override;
  // Enabled only: rebuilds the cloud's marked work and pushes its command.
  void render(OvNodeRendererContext& context) override;

  // Changes take effect at the next render.
  const OvCloudEffect& getCloud() const { return mCloud; }
  OvCloudEffect& editCloud() { return mCloud; }
  using OvShapeNode::editCommand;

  bool hasVoidVolumeBound() const { return mVoidVolumeBound; }
  void setVoidVolumeBound(bool voidBound);

  static OvFxCloudsLayerNode* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvFxCloudsLayerNode*>(object);
  }
  OV_CLASS_REGISTRATION(OvFxCloudsLayerNode)

protected:
  OvFxCloudsLayerNode();
  ~OvFxCloudsLayerNode() override;

private:
  OvFxCloudsLayerNode(const OvFxCloudsLayerNode&) = delete;
  OvFxCloudsLayerNode& operator=(const OvFxCloudsLayerNode&) = delete;

  OvCloudEffect mCloud;
  bool mVoidVolumeBound = true;
};

} // namespace OvScene
