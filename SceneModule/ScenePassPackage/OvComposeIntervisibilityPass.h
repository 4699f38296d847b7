#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ViewPackage/OvScreenPass.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {
class OvFrameBuffer;
class OvTexture;
} // namespace OvGraphics

namespace OvScene {

class OvIntervisibilityNode;

// The pass that colours, after the camera's rendering, every pixel of the camera image that
// lies inside the frustum of at least one observer of a group: with the visible colour where
// the observers see it, the obstructed colour where they do not, a gradient texture by the
// number of observers that see it, or, in projector mode, each projector's texture.
//
// Observers register themselves; their position in the list is their render index, and the
// lists of shadow matrices, depth matrices, depth textures and far values follow it. The
// nodes, textures and the gradient texture are pointed at, neither owned nor counted; the
// textures are guarded, so that one that ends is let go.
// Rendering thread only.
class OV_SCENE_API OvComposeIntervisibilityPass : public OvGraphics::OvScreenPass
{
public:
  static OvComposeIntervisibilityPass* create();
  static OvComposeIntervisibilityPass*
  createComposePass(const OvGraphics::OvBaseGraphicsPass::OvPassParameters& record);

  // How many observers a board with that many texture image units composes: four units serve
  // the colour, camera depth, normal and gradient maps, so fewer than four leave none.
  static unsigned getMaximumNbNodes(unsigned nbTextureImageUnits);

  // Refused with a report beyond the maximum, and silently for a node held already.
  bool registerNode(OvIntervisibilityNode* node);
  // Refused with a report for a node that is not held.
  bool unregisterNode(OvIntervisibilityNode* node);
  unsigned getNbViewPoint() const { return unsigned(mNodes.size()); }
  const OvIntervisibilityNode* getNode(unsigned index) const { return index < mNodes.size() ? mNodes[index] : nullptr; }
  // Gives every registered node its position as render index.
  void updateIndex();
  unsigned getMaximumNbNodes() const { return mMaximumNbNodes; }
  // Whether the depth pass of any registered node is enabled.
  bool hasActiveNode() const;

  // The frame buffer's depth texture becomes that index's, set to compare less-or-equal with a
  // black border. An index past the nodes changes nothing.
  void setZFramebuffer(OvGraphics::OvFrameBuffer* frameBuffer, unsigned index);
  // The frame buffer's depth texture, when it has one, set as setZFramebuffer sets it: the
  // depth passes of the group prepare their maps so around their own drawing.
  static void prepareDepthTexture(OvGraphics::OvFrameBuffer* frameBuffer);
  // An index past the nodes changes nothing.
  void setShadowMatrix(const OvFoundation::OvMat4<double>& matrix, unsigned index);
  const OvFoundation::OvMat4<double>& getShadowMatrix(unsigned index) const { return mShadowMatrices[index]; }
  const OvFoundation::OvMat4<float>& getDepthMatrix(unsigned index) const { return mDepthMatrices[index]; }
  // Null once the texture has ended.
  const OvGraphics::OvTexture* getDepthTexture(unsigned index) const;
  float getFarValue(unsigned index) const { return mFarValues[index]; }

  // Projector lists: an index at or past the list's length changes nothing.
  void setProjectedTexture(OvGraphics::OvTexture* texture, unsigned index);
  void setBlendingFactor(float factor, unsigned index);
  unsigned getNbProjectedTextures() const { return unsigned(mProjectedTextures.size()); }
  // Null once the texture has ended.
  const OvGraphics::OvTexture* getProjectedTexture(unsigned index) const;
  float getBlendingFactor(unsigned index) const { return mBlendingFactors[index]; }

  // A change spreads to every registered node but the caller.
  void setIsZLinear(bool value, OvIntervisibilityNode* caller);
  bool isZLinear() const { return mIsZLinear; }

  void setVisibleColor(const OvFoundation::OvColor& color) { mVisibleColor = color; }
  const OvFoundation::OvColor& getVisibleColor() const { return mVisibleColor; }
  void setObstructedColor(const OvFoundation::OvColor& color) { mObstructedColor = color; }
  const OvFoundation::OvColor& getObstructedColor() const { return mObstructedColor; }
  void setNbSubdivision(unsigned nbSubdivision) { mNbSubdivision = nbSubdivision; }
  unsigned getNbSubdivision() const { return mNbSubdivision; }
  // The texture is pointed at, not owned: one that ends is let go, and the colours serve again.
  void setGradientTexture(OvGraphics::OvTexture* texture);
  OvGraphics::OvTexture* getGradientTexture() const;
  void setAlphaLinearOnNbHits(bool linear) { mAlphaLinearOnNbHits = linear; }
  bool isAlphaLinearOnNbHits() const { return mAlphaLinearOnNbHits; }
  void setIndex(unsigned index) { mIndex = index; }
  unsigned getIndex() const { return mIndex; }
  unsigned getPassToRender() const { return mPassToRender; }
  bool isRecompilationPending() const { return mRecompile; }

  static OvComposeIntervisibilityPass* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvComposeIntervisibilityPass*>(object);
  }
  OV_CLASS_REGISTRATION(OvComposeIntervisibilityPass)

protected:
  OvComposeIntervisibilityPass();
  ~OvComposeIntervisibilityPass() override;

  // Sets the program's defines and uniforms for the composed nodes, advances the pass to
  // render, then prepares the rectangle as a screen pass does.
  void preRender(OvGraphics::OvGraphicsPassRendererContext& context) override;

private:
  void setProgramValues(OvGraphics::OvGraphicsPassRendererContext& context, unsigned nbComposed);

  std::vector<OvIntervisibilityNode*> mNodes;
  std::vector<OvFoundation::OvMat4<double>> mShadowMatrices;
  std::vector<OvFoundation::OvMat4<float>> mDepthMatrices;
  // Pointed at, not owned: a texture that ends (a depth pass given another frame buffer, a
  // projected texture let go) is read as none.
  std::vector<OvFoundation::OvGuardedObject> mDepthTextures;
  std::vector<OvFoundation::OvGuardedObject> mProjectedTextures;
  std::vector<float> mFarValues;
  std::vector<float> mBlendingFactors;
  OvFoundation::OvColor mVisibleColor{0.0f, 1.0f, 0.0f, 1.0f};
  OvFoundation::OvColor mObstructedColor{1.0f, 0.0f, 0.0f, 1.0f};
  uint32_t mNbSubdivision = 0;
  OvFoundation::OvGuardedObject mGradientTexture;
  uint32_t mMaximumNbNodes = 0xFFFFFFFFu;
  bool mLimitPending = false;
  uint32_t mPassToRender = 0;
  bool mRecompile = false;
  uint32_t mIndex = 0;
  bool mIsZLinear = false;
  bool mAlphaLinearOnNbHits = false;
};

} // namespace OvScene
