#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ScenePassPackage/OvIntervisibilityNode.h"

#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvURL.h"

namespace OvGraphics {
class OvTexture;
}

namespace OvScene {

class OvShapeNode;

// Projects a texture onto the scene from a point, like a slide projector: an intervisibility
// node of the projector group (4294967295) whose compose pass runs in projector mode and
// colours every camera pixel that the node's frustum sees with the node's texture, its alpha
// scaled by the blending factor. Besides the frustum it shows a quad at the far end (shown
// by default) and a line along the projection axis (hidden by default).
//
// The node holds one reference on its projected texture while it projects it, and releases
// it when another texture (or a new URL) replaces it and when the node is destroyed. The node
// starts disabled. Made by create(), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvProjectorNode : public OvIntervisibilityNode
{
public:
  static OvProjectorNode* create();

  // On the node of render index 0 a texture enables the node, its depth pass and the compose
  // pass, and null disables them.
  void setProjectedTexture(OvGraphics::OvTexture* texture);
  const OvGraphics::OvTexture* getProjectedTexture() const { return mProjectedTexture.getPointer(); }
  // Releases the texture held and loads one from the URL; when none can be made the node and
  // its compose pass hold no texture.
  void setProjectedTextureURL(const OvFoundation::OvURL& url);
  const OvFoundation::OvURL& getProjectedTextureURL() const { return mProjectedTextureURL; }
  void setBlendingFactor(float factor);
  float getBlendingFactor() const { return mBlendingFactor; }

  void displayFarPlane(bool shown);
  bool isFarPlaneDisplayed() const;
  // Below an alpha of 0.9 the far plane is translucent, drawn with depth writing.
  void setFarPlaneColor(const OvFoundation::OvColor& color);
  const OvFoundation::OvColor& getFarPlaneColor() const;

  void displayDirection(bool shown);
  bool isDirectionDisplayed() const;
  void setDirectionColor(const OvFoundation::OvColor& color);
  const OvFoundation::OvColor& getDirectionColor() const { return mDirectionColor; }
  void setDirectionHighlightedColor(const OvFoundation::OvColor& color);
  const OvFoundation::OvColor& getDirectionHighlightedColor() const { return mDirectionHighlightedColor; }
  // A negative thickness is kept and drawn as 0.
  void setDirectionThickness(float thickness);
  float getDirectionThickness() const { return mDirectionThickness; }

  static OvProjectorNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvProjectorNode*>(object); }
  OV_CLASS_REGISTRATION(OvProjectorNode)

protected:
  OvProjectorNode();
  ~OvProjectorNode() override;

  const OvShapeNode& getFrustumNode() const;
  const OvShapeNode& getFarPlaneNode() const { return *mFarPlaneNode; }
  const OvShapeNode& getDirectionNode() const { return *mDirectionNode; }
  void buildDirectionNode();
  // The far plane and the direction are the constructor's, as the frustum is.
  bool leavesOutOfRecord(const OvNodeInterface* child) const override;

private:
  static void staticInitialize();
  void buildFarPlaneNode();
  void updateDirectionColors();
  void updateDirectionThickness();

  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> mProjectedTexture;
  OvFoundation::OvURL mProjectedTextureURL;
  OvShapeNode* mFarPlaneNode = nullptr;
  OvShapeNode* mDirectionNode = nullptr;
  float mDirectionThickness = 0.0f;
  OvFoundation::OvColor mDirectionColor{1.0f, 1.0f, 1.0f, 1.0f};
  OvFoundation::OvColor mDirectionHighlightedColor{1.0f, 1.0f, 1.0f, 1.0f};
  float mBlendingFactor = 0.75f;
};

} // namespace OvScene
