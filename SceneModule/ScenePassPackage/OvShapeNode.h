#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvNode.h"
#include "SceneGraphPackage/OvModifier.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvRCPointer.h"

#include <memory>
#include <string>

namespace OvGraphics {
class OvEnvironment;
class OvGeometry;
class OvShader;
class OvShapeCommand;
class OvSortPath;
class OvTransform;
} // namespace OvGraphics

namespace OvScene {

class OvFrustumIntersectVisitor;
class OvGraphicsObjectFinderVisitor;
class OvLocalBoundEvaluateVisitor;
class OvRayIntersectVisitor;

// The drawing leaf: one geometry, one shader and an optional local environment drawn at the
// parent's world frame through one shape command that the node owns and reuses every frame.
//
// Made by create() (or the object factory), ended by destroy(). The node owns its command,
// its root shape modifier (with the chain below it) and its world bound; it holds one
// reference on its transform, geometry, shader and local environment. The transform, the
// command and the root modifier are made together on first need (a getter, a render, a
// pick, a stream or a clone): a node only built and ended never makes them. Rendering
// thread only.
class OV_SCENE_API OvShapeNode : public OvNode
{
public:
  static OvShapeNode* create();

  OvNodeInterface* clone(bool recursive) const override;
  // The geometry's bound carried by the world frame; a null box without geometry. Cached
  // until the bound is invalidated.
  const OvFoundation::OvVolume<double>& getBound() const override;
  void traverse(OvNodeRendererContext& context) override;
  void traverseAndCull(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state) override;
  // Pushes the command (or what the modifier chain makes of it) into the context's pipe;
  // nothing for a disabled node or a node without geometry.
  void render(OvNodeRendererContext& context) override;
  uint64_t getNodeSize() const override { return sizeof(OvShapeNode); }
  void finalize(bool recursive) override;

  virtual const OvShapeModifier& getShapeModifier() const { return *makeCommand().mDrawing->modifier; }
  virtual OvShapeModifier& editShapeModifier() { return *makeCommand().mDrawing->modifier; }
  // Invalidates the bound; connected to the geometry's bound-invalid signal.
  virtual void geometryModified();
  // The same geometry again does nothing; null clears it.
  virtual void setGeometry(const OvGraphics::OvGeometry* geometry);
  const OvGraphics::OvGeometry* getGeometry() const { return mGeometry.getPointer(); }
  OvGraphics::OvGeometry* editGeometry() { return const_cast<OvGraphics::OvGeometry*>(mGeometry.getPointer()); }

  void setShader(const OvGraphics::OvShader* shader);
  const OvGraphics::OvShader* getShader() const { return mShader.getPointer(); }
  OvGraphics::OvShader* editShader() { return const_cast<OvGraphics::OvShader*>(mShader.getPointer()); }

  // Replaces the context's environment for this node from the next render on.
  void setLocalEnvironment(const OvGraphics::OvEnvironment* environment);
  const OvGraphics::OvEnvironment* getLocalEnvironment() const
  {
    return mDrawing != nullptr ? mDrawing->localEnvironment.getPointer() : nullptr;
  }
  OvGraphics::OvEnvironment* editLocalEnvironment()
  {
    return const_cast<OvGraphics::OvEnvironment*>(getLocalEnvironment());
  }

  // The name of the command's sort path; setting gives the shared path of that name.
  const std::string& getSortingUnitName() const;
  void setSortingUnitName(const std::string& name);
  const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& getCommandSortPath() const;
  void setCommandSortPath(const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& path);

  const OvGraphics::OvShapeCommand& getCommand() const { return *makeCommand().mDrawing->command; }
  const OvGraphics::OvTransform& getTransform() const { return *makeCommand().mDrawing->transform; }

  // Copies the parent's world frame (the identity without parent) into the transform.
  void updateTransform();

  static void localBoundEvaluate(OvLocalBoundEvaluateVisitor& visitor, const OvNodeInterface* node);
  static void graphicsObjectFinder(OvGraphicsObjectFinderVisitor& visitor, const OvNodeInterface* node);
  // The ray test of a pickable node with a geometry, where the node is drawn (through its
  // modifier chain when the visitor picks for a view or pass). The records name the node and
  // are in world coordinates; under the nearest-hit option (and the collecting algorithm) the
  // visitor keeps only the nearest, the first of equal ones. Through a mirroring frame with
  // back faces culled, the primitives' face modes are swapped for the test and back.
  static void rayIntersect(OvRayIntersectVisitor& visitor, const OvNodeInterface* node);
  // The frustum test of a pickable node's first primitive, triangle by triangle in world
  // coordinates; under the nearest-hit option one record per node, the nearest triangle's.
  // Triangles naming a vertex past the positions are passed over.
  static void frustumIntersect(OvFrustumIntersectVisitor& visitor, const OvNodeInterface* node);

  static OvShapeNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvShapeNode*>(object); }
  static const OvShapeNode* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvShapeNode*>(object);
  }
  OV_CLASS_REGISTRATION(OvShapeNode)

protected:
  OvShapeNode();
  ~OvShapeNode() override;

  // Reports the node's distance to the camera to the image cache.
  void used(OvNodeRendererContext& context);
  // Level-of-detail groups request the images of a level before they switch to it.
  friend class OvLODGroupDecorator;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
  // The shape-node record with `geometry` in place of the one the node holds.
  OvFoundation::OvStream& writeShape(OvFoundation::OvStream& stream, const OvGraphics::OvGeometry* geometry) const;
  // Replaces the command (taken over, deleted here later) and the root modifier by a new
  // root on it; the command receives the node's transform, geometry and shader.
  void replaceCommand(OvGraphics::OvShapeCommand* command);
  OvGraphics::OvShapeCommand& editCommand() { return *makeCommand().mDrawing->command; }
  // The transform the command draws with, for nodes that place themselves.
  OvGraphics::OvTransform& editTransform() { return *makeCommand().mDrawing->transform.editPointer(); }
  // The ray and frustum tests on `geometry` in place of the held one (null: the held one).
  void rayIntersectGeometry(OvRayIntersectVisitor& visitor, const OvGraphics::OvGeometry* geometry) const;
  void frustumIntersectGeometry(OvFrustumIntersectVisitor& visitor, const OvGraphics::OvGeometry* geometry) const;

private:
  // The frame and geometry a pick tests: the world frame and `geometry`, or, for a view or
  // pass, what the modifier chain makes of the command. False when there is nothing to test.
  bool getPickFrame(const OvNodeRendererContext* context, const OvGraphics::OvGeometry* geometry,
                    OvFoundation::OvMat4<double>& frame, const OvGraphics::OvGeometry*& picked) const;

  static void registerCallbacks();
  static void unregisterCallbacks();
  void releaseGeometry();
  // Makes the transform (the identity), the command (on the transform, geometry and shader)
  // and the root modifier on it when they are missing; answers the node. Never fails short
  // of memory.
  const OvShapeNode& makeCommand() const;
  // Ends the root modifier (with its chain), the command and the transform; nothing when
  // they were never made.
  void releaseCommand();

  // What a node only built and ended never needs, kept apart so that the node stays small:
  // the transform, the command and the root modifier (made by makeCommand(), all three or
  // none) and the local environment.
  struct OvDrawing
  {
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> transform;
    OvGraphics::OvShapeCommand* command = nullptr;
    // The command the last render pushed (the node's or one its modifiers give), which a pipe
    // may hold until its flush.
    const OvGraphics::OvShapeCommand* pushed = nullptr;
    // The geometry a render pushed and setGeometry replaced since: a unit that sorts triangles
    // reads its vertices at the flush, so it lives until the next render or the node's end.
    OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvGeometry> pushedGeometry;
    OvFoundation::OvDestroyingPointer<OvShapeModifier> modifier;
    OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvEnvironment> localEnvironment;
  };

  // The command once made, or null.
  OvGraphics::OvShapeCommand* madeCommand() const { return mDrawing != nullptr ? mDrawing->command : nullptr; }
  // Makes the block when missing.
  OvDrawing& editDrawing() const;

  OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvGeometry> mGeometry;
  OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvShader> mShader;
  // While no command is made, the references it would hold on the geometry and the shader,
  // so that their counts do not depend on whether it was made (null once it is). They only
  // count: the node's own references outlive them, so letting go never ends the object.
  mutable OvFoundation::OvRCPointer<const OvGraphics::OvGraphicsObject> mGeometryForCommand;
  mutable OvFoundation::OvRCPointer<const OvGraphics::OvGraphicsObject> mShaderForCommand;
  // Made on first need: by makeCommand() or a local environment.
  mutable std::unique_ptr<OvDrawing> mDrawing;
  // Where the geometry's bound signal keeps this node's slot (the signal writes it when the
  // entry moves): the node's disconnection finds its entry without a search.
  uint32_t mGeometrySlotPlace = 0;
  // The world bound; mBound points here.
  OvFoundation::OvBox<double> mShapeBound;
};

} // namespace OvScene
