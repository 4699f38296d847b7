#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ScenePassPackage/OvShadowPass.h"

#include "ObjectPackage/OvObjectModificationType.h"

#include <string>
#include <vector>

namespace OvGraphics {
class OvGraphicsViewMultiPass;
}

namespace OvScene {

class OvComposeIntervisibilityPass;
class OvIntervisibilityNode;

// The pass that renders the depth of an observer's scene, seen from the observer, into its
// own depth map, and hands the group's compose pass the matrix that maps world positions into
// that map. Its root node is the observer. In lazy mode (the default) it draws only on the
// frames whose pass to render, as the compose pass counts them, is its render index.
//
// The observer and the compose pass are pointed at, neither owned nor counted: the observer
// keeps them up to date. Rendering thread only.
class OV_SCENE_API OvDepthIntervisibilityPass : public OvShadowPass
{
public:
  static OvDepthIntervisibilityPass* create();
  static OvDepthIntervisibilityPass* createDepthPass(OvNodeInterface* observer,
                                                     const OvGraphics::OvBaseGraphicsPass::OvPassParameters& record);

  void setViewPoint(OvIntervisibilityNode* observer) { mViewPoint = observer; }
  OvIntervisibilityNode* getViewPoint() const { return mViewPoint; }
  void setComposePass(OvComposeIntervisibilityPass* pass) { mComposePass = pass; }
  OvComposeIntervisibilityPass* getComposePass() const { return mComposePass; }
  void setRenderIndex(unsigned index) { mRenderIndex = index; }
  unsigned getRenderIndex() const { return mRenderIndex; }
  void setLazyRenderingMode(bool lazy) { mLazyRenderingMode = lazy; }
  bool isLazyRenderingMode() const { return mLazyRenderingMode; }
  // "LinearDepth" when true, "Shadow" when false.
  void setIsLinearBuffer(bool linear);
  // How many frames drew the depth map; for the lazy mode's callers.
  unsigned getNbDrawnFrames() const { return mNbDrawnFrames; }

  // A depth map draws no pass of the scene inside itself.
  std::vector<OvGraphics::OvBaseGraphicsPass*> getSubPasses() const override { return {}; }

  // Connected to the pre-render signal of every view that draws the pass: enables the pass
  // (and the compose pass) while the observer and all its ancestors are enabled and not
  // ignored.
  void updateActivation(OvGraphics::OvGraphicsViewMultiPass* view);
  void viewModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                        const std::string& name, unsigned index);

  static OvDepthIntervisibilityPass* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvDepthIntervisibilityPass*>(object);
  }
  OV_CLASS_REGISTRATION(OvDepthIntervisibilityPass)

protected:
  OvDepthIntervisibilityPass();
  ~OvDepthIntervisibilityPass() override;

  void preRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void postRender(OvGraphics::OvGraphicsPassRendererContext& context) override;

private:
  bool isTurnToDraw() const;
  void connectView(OvGraphics::OvGraphicsViewMultiPass* view);

  OvIntervisibilityNode* mViewPoint = nullptr;
  OvComposeIntervisibilityPass* mComposePass = nullptr;
  bool mLazyRenderingMode = true;
  uint32_t mRenderIndex = 0;
  unsigned mNbDrawnFrames = 0;
  std::vector<OvGraphics::OvGraphicsViewMultiPass*> mConnectedViews;
};

} // namespace OvScene
