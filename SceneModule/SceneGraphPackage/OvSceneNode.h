#pragma once

#include "SceneGraphPackage/OvGroupNode.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvSignal1.h"

#include <string>
#include <vector>

namespace OvGraphics {
class OvBaseGraphicsPass;
}

namespace OvScene {

class OvInfluenceNode;
class OvShapeNode;
class OvSceneUpdater;

// The root of a scene graph and its own scene: the nodes below it announce themselves, and
// it keeps the updatable nodes (updated by its scene manager's updater), the graphics
// passes attached to the scene (one reference each) and the shape nodes whose modifier
// chain is in effect. Its world frame is the translation by minus its origin.
//
// Made by create(), ended by destroy(); creation registers a scene manager with the scene
// engine and finalisation removes it. Rendering and update thread only.
class OV_SCENE_API OvSceneNode : public OvGroupNode
{
  friend class OvNode;

public:
  static OvSceneNode* create();

  const OvFoundation::OvMat4<double>& getWorldFrame() const override { return mWorldFrame; }
  // The scene node is its own scene; the argument is ignored.
  void setScene(OvNodeInterface* scene) override;
  const OvNodeInterface* getScene() const override { return this; }
  OvNodeInterface* editScene() override { return this; }

  void initialize() override;
  void finalize(bool recursive) override;

  // False for null or a pass listed already; otherwise takes one reference.
  bool addPass(OvGraphics::OvBaseGraphicsPass* pass);
  // Null for null or an unlisted pass, and when released; else the pass, with the scene's
  // reference handed to the caller.
  OvGraphics::OvBaseGraphicsPass* removePass(OvGraphics::OvBaseGraphicsPass* pass, bool release);
  void removeAllPasses();
  unsigned getNbPasses() const { return unsigned(mPasses.size()); }
  // Null for an index past the passes (scripts and editors pass any index).
  const OvGraphics::OvBaseGraphicsPass* getPass(unsigned index) const
  {
    return index < mPasses.size() ? mPasses[index] : nullptr;
  }
  OvGraphics::OvBaseGraphicsPass* editPass(unsigned index) { return index < mPasses.size() ? mPasses[index] : nullptr; }
  const std::vector<OvGraphics::OvBaseGraphicsPass*>& getAllPasses() const { return mPasses; }
  std::vector<OvGraphics::OvBaseGraphicsPass*>& editAllPasses() { return mPasses; }

  // Sorted by ascending priority first when nodes were registered since the last sort.
  const std::vector<OvNodeInterface*>& getUpdatableNodes() const;
  bool isUpdatableNodeRegistered(const OvNodeInterface* node) const;
  // The updater of this scene's manager; valid between initialize and finalize.
  const OvSceneUpdater& getSceneUpdater() const;
  OvSceneUpdater& editSceneUpdater();

  // The influence nodes of the scene, in the order they joined it (not owned).
  const std::vector<OvInfluenceNode*>& getEnvironmentNodes() const { return mEnvironmentNodes; }

  unsigned getNbModifiedShapeNode() const { return unsigned(mModifiedShapeNodes.size()); }
  const OvShapeNode* getModifiedShapeNode(unsigned index) const { return mModifiedShapeNodes[index]; }
  OvShapeNode* editModifiedShapeNode(unsigned index) { return mModifiedShapeNodes[index]; }
  void modifierConnection(OvNodeInterface* node);
  void modifierDisconnection(OvNodeInterface* node);

  void nodeAdded(OvNodeInterface* node) { mNodeAddedSignal(node); }
  void nodeRemoved(OvNodeInterface* node) { mNodeRemovedSignal(node); }
  OvFoundation::OvSignal1<OvNodeInterface*>& editNodeAddedSignal() { return mNodeAddedSignal; }
  OvFoundation::OvSignal1<OvNodeInterface*>& editNodeRemovedSignal() { return mNodeRemovedSignal; }

  // Reflected signals: the object's modification signal at index 0, then "nodeAdded" and
  // "nodeRemoved" (read and write access); an index past them answers null.

  void setOrigin(const OvFoundation::OvVec3<double>& origin);
  const OvFoundation::OvVec3<double>& getOrigin() const { return mOrigin; }
  void evaluateDoubleFrame(OvFoundation::OvMat4<double>& out, const OvFoundation::OvMat4<double>& frame) const;
  void evaluateWorldFrame(OvFoundation::OvMat4<double>& out, const OvFoundation::OvMat4<double>& a,
                          const OvFoundation::OvMat4<double>& b) const;

  static OvSceneNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSceneNode*>(object); }
  OV_CLASS_REGISTRATION(OvSceneNode)
  OV_CLASS_SIGNALS(OvSceneNode)

protected:
  OvSceneNode();
  ~OvSceneNode() override;

  virtual void addNode(OvNodeInterface& node);
  virtual void removeNode(OvNodeInterface& node);
  virtual void registerUpdatableNode(OvNodeInterface& node);
  virtual void unregisterUpdatableNode(OvNodeInterface& node);

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void sortUpdatablesByPriority() const;
  static bool hasModifierInEffect(const OvNodeInterface* node);

  mutable std::vector<OvNodeInterface*> mUpdatableNodes;
  std::vector<OvGraphics::OvBaseGraphicsPass*> mPasses;
  std::vector<OvShapeNode*> mModifiedShapeNodes;
  std::vector<OvInfluenceNode*> mEnvironmentNodes;
  OvFoundation::OvVec3<double> mOrigin{0.0, 0.0, 0.0};
  OvFoundation::OvMat4<double> mDoubleFrame;
  OvFoundation::OvMat4<double> mWorldFrame;
  mutable bool mUpdatablesUnsorted = false;
  OvFoundation::OvSignal1<OvNodeInterface*> mNodeAddedSignal;
  OvFoundation::OvSignal1<OvNodeInterface*> mNodeRemovedSignal;
};

} // namespace OvScene
