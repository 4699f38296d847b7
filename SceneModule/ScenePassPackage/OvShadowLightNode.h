#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ScenePassPackage/OvLightNode.h"

#include "MathPackage/OvMat4.h"
#include "ObjectPackage/OvObject.h"

#include <list>
#include <map>
#include <string>

namespace OvGraphics {
class OvCanvasCommand;
class OvGeometry;
class OvProjection;
class OvShader;
class OvShapeCommand;
class OvTransform;
class OvView;
} // namespace OvGraphics

namespace OvScene {

class OvShadowCasterDecorator;

// A light node that darkens what lies in the shadow of its registered casters by stencil
// shadow volumes. Each frame that the node renderer reaches it, every caster's volume is
// brought up to date and pushed into "ShadowUnit" (drawn after the opaque units, in push
// order): the front-face state and the volumes' front faces (stencil + 1), the back-face
// state and their back faces (stencil - 1), then a quad just beyond the near plane that
// draws black at half opacity where the stencil is not 0 and sets it back to 0, then a state
// that switches stencil testing off. The node still lights the scene as any light node; its
// bound is infinite, so culling never skips it.
//
// Casters register through editShadowCommand (the caster decorators do on their
// initialisation, the node itself on joining a scene) and leave through removeShadowCommand;
// casters whose scene is not the node's are unregistered when the node changes scene and
// when it renders. The canvas needs a stencil buffer (8 bits) for the volumes to count.
// Rendering thread only.
class OV_SCENE_API OvShadowLightNode : public OvLightNode
{
public:
  // The two shape commands of one caster's volume: front faces (back faces culled) and back
  // faces (front faces culled), each over its own geometry of two primitives (0 the volume's
  // sides, 1 its caps), re-pointed at the caster's buffers every frame. The node holds one
  // extra reference on each geometry.
  class OV_SCENE_API OvShadowCommand
  {
  public:
    OvShadowCommand();
    ~OvShadowCommand();
    const OvGraphics::OvShapeCommand& getFrontFaceCommand() const { return *mFrontFaceCommand; }
    OvGraphics::OvShapeCommand& editFrontFaceCommand() { return *mFrontFaceCommand; }
    const OvGraphics::OvShapeCommand& getBackFaceCommand() const { return *mBackFaceCommand; }
    OvGraphics::OvShapeCommand& editBackFaceCommand() { return *mBackFaceCommand; }
    OvGraphics::OvGeometry& editFrontFaceGeometry() { return *mFrontFaceGeometry; }
    OvGraphics::OvGeometry& editBackFaceGeometry() { return *mBackFaceGeometry; }

  private:
    OvShadowCommand(const OvShadowCommand&) = delete;
    OvShadowCommand& operator=(const OvShadowCommand&) = delete;

    OvGraphics::OvShapeCommand* mFrontFaceCommand = nullptr;
    OvGraphics::OvShapeCommand* mBackFaceCommand = nullptr;
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> mFrontFaceGeometry;
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> mBackFaceGeometry;
  };

  // Forgets the shared volume shader and quad transform when they are destroyed, so that the
  // next use builds new ones.
  class OV_SCENE_API OvGraphicsObjectCleaner : public OvFoundation::OvObject
  {
  public:
    void watch(OvFoundation::OvObject& object);
    void unwatch(OvFoundation::OvObject& object);
    void objectModified(const OvFoundation::OvObject* emitter, OvFoundation::OvObjectModificationType type,
                        const std::string& name, unsigned index);
  };

  // The first call also builds the four shared depth-pass and depth-fail states.
  static OvShadowLightNode* create();

  // Hidden, the node still brings every caster's volume up to date but pushes nothing.
  void setShadowVisible(bool visible) { mShadowVisible = visible; }
  bool isShadowVisible() const { return mShadowVisible; }

  // The caster's command, made on first registration; a null caster gets null.
  OvShadowCommand* editShadowCommand(OvShadowCasterDecorator* caster);
  // False for a caster that is not registered.
  bool removeShadowCommand(OvShadowCasterDecorator* caster);
  unsigned getNbShadowCommands() const { return static_cast<unsigned>(mShadowCommands.size()); }
  bool hasShadowCommand(const OvShadowCasterDecorator* caster) const;

  // Points both commands' primitives at the volume's buffers (primitive 1 only while the
  // volume's caps are visible) and gives both the transform.
  void updateShadowCommand(OvShadowCommand& command, OvGraphics::OvGeometry* volume,
                           OvGraphics::OvTransform* transform);
  // The darkening quad, made on first use; owned by the node.
  OvGraphics::OvShapeCommand* editQuadShapeCommand();
  // The quad that adds one to the stencil wherever the view looks from inside a volume: the
  // darkening quad's geometry drawn with the volume shader. Made on first use; owned by the node.
  OvGraphics::OvShapeCommand* editInsideQuadShapeCommand();
  // Lays the quad over the whole view at -(near + 0.001): the near rectangle, widened for a
  // perspective view to the frustum's cross-section at that depth; nothing without a view.
  void updateQuadGeometry(const OvGraphics::OvView* view);
  // The projection matrix of the view's frustum with the far plane at infinity, for the
  // depth-fail technique.
  static OvFoundation::OvMat4<double> getInfiniteProjectionMatrix(const OvGraphics::OvProjection& projection);

  // Shared by every shadow light node, each made on first use.
  static OvGraphics::OvShader* getVolumeShader();
  static OvGraphics::OvTransform* getQuadTransform();
  static const OvGraphics::OvCanvasCommand* getQuadCanvasCommand();
  static const OvGraphics::OvCanvasCommand* getEndCanvasCommand();
  // Null until the first create().
  static const OvGraphics::OvCanvasCommand* getDepthPassFrontCanvasCommand() { return msDepthPassFrontCommand; }
  static const OvGraphics::OvCanvasCommand* getDepthPassBackCanvasCommand() { return msDepthPassBackCommand; }
  static const OvGraphics::OvCanvasCommand* getDepthFailFrontCanvasCommand() { return msDepthFailFrontCommand; }
  static const OvGraphics::OvCanvasCommand* getDepthFailBackCanvasCommand() { return msDepthFailBackCommand; }
  static void initializeGraphicsObjectCleaner();
  // Also frees the shared states; the shared shader and transform are forgotten.
  static void finalizeGraphicsObjectCleaner();

  // Joins the scene as a light node does, registers the casters already under it and
  // unregisters those of any other scene.
  void setScene(OvNodeInterface* scene) override;
  void render(OvNodeRendererContext& context) override;

  static OvShadowLightNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvShadowLightNode*>(object); }
  OV_CLASS_REGISTRATION(OvShadowLightNode)

protected:
  OvShadowLightNode();
  // Asks every caster to drop its volume for this node, then unregisters them all.
  ~OvShadowLightNode() override;

  // Class version 0, then the light node's record; the visible flag is not stored.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvShadowLightNode(const OvShadowLightNode&) = delete;
  OvShadowLightNode& operator=(const OvShadowLightNode&) = delete;

  // Unregisters every caster whose scene is not this node's.
  void dropForeignCasters();
  static void buildSharedStates();

  static OvGraphics::OvShader* msVolumeShader;
  static OvGraphics::OvTransform* msQuadTransform;
  static OvGraphics::OvCanvasCommand* msDepthPassFrontCommand;
  static OvGraphics::OvCanvasCommand* msDepthPassBackCommand;
  static OvGraphics::OvCanvasCommand* msDepthFailFrontCommand;
  static OvGraphics::OvCanvasCommand* msDepthFailBackCommand;
  static OvGraphics::OvCanvasCommand* msQuadCanvasCommand;
  static OvGraphics::OvCanvasCommand* msEndCanvasCommand;
  static OvGraphicsObjectCleaner* msGraphicsObjectCleaner;

  std::map<OvShadowCasterDecorator*, OvShadowCommand*> mShadowCommands;
  std::list<OvShadowCommand*> mDepthPassCommands;
  std::list<OvShadowCommand*> mDepthFailCommands;
  OvGraphics::OvShapeCommand* mQuadShapeCommand = nullptr;
  OvGraphics::OvShapeCommand* mInsideQuadShapeCommand = nullptr;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mHeldVolumeShader;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mHeldQuadTransform;
  bool mShadowVisible = true;
};

} // namespace OvScene
