#pragma once

#include "AtmospherePackage/OvFogNode.h"
#include "AtmospherePackage/OvFxNode.h"

#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvClassRegistration.h"

namespace OvScene {

// Fog fitted to the viewer: an effect node that drives its one child, a fog node named
// "Fog Node", from a colour, a density and the distance at which visibility ends. Each frame
// in range the fog starts at the view's near distance and ends at that distance (or just
// past the near distance when it is not farther); out of range the fog is start 0.0001, end
// 0.0. The fog is applied to the renderer context's environment either way. Colour, density,
// end distance and the child are not stored in object files.
//
// The node owns its fog node. Made by create() (or the object factory), ended by destroy().
// Rendering thread only.
class OV_SCENE_API OvFxFogNode : public OvFxNode
{
public:
  static OvFxFogNode* create();

  void render(OvNodeRendererContext& context) override;
  void setScene(OvNodeInterface* scene) override;

  // The fog node, whatever the index.
  unsigned getNbChildren() const override { return 1; }
  int getChildIndex(const OvNodeInterface& child) const override { return &child == mFogNode ? 0 : -1; }
  const OvNodeInterface* getChild(unsigned) const override { return mFogNode; }
  OvNodeInterface* editChild(unsigned) override { return mFogNode; }

  const OvFogNode& getFogNode() const { return *mFogNode; }
  const OvFoundation::OvColor& getFogColor() const { return mFogNode->getFogFunction().getColor(); }
  // A colour with a component that is not finite is reported and changes nothing.
  void setFogColor(const OvFoundation::OvColor& color);
  float getFogDensity() const { return mFogNode->getFogFunction().getDensity(); }
  void setFogDensity(float density);
  float getFogEndVisibilityDistance() const { return mFogEndVisibilityDistance; }
  void setFogEndVisibilityDistance(float distance);

  static OvFxFogNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFxFogNode*>(object); }
  OV_CLASS_REGISTRATION(OvFxFogNode)

protected:
  OvFxFogNode();
  ~OvFxFogNode() override;

private:
  OvFxFogNode(const OvFxFogNode&) = delete;
  OvFxFogNode& operator=(const OvFxFogNode&) = delete;

  OvFogNode* mFogNode = nullptr;
  float mFogEndVisibilityDistance = 0.0f;
};

} // namespace OvScene
