#pragma once

#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvInfluenceNode.h"

namespace OvScene {

class OvGraphicsObjectFinderVisitor;

// Fog for a whole scene: an influence node whose fog function is copied into every
// environment a pass builds while the node is enabled and not ignored (the environment's fog
// activation is then enabled). Its bound is a null box, so it adds no extent to its parents.
// Streams its fog function after the influence node's record.
//
// The node owns its fog function; a clone has one of its own with equal parameters. Made by
// create() (or the object factory), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvFogNode : public OvInfluenceNode
{
public:
  static OvFogNode* create();

  OvNodeInterface* clone(bool recursive) const override;
  void initialize() override {}
  void finalize(bool recursive) override;
  // Nothing for a null environment or a disabled or ignored node.
  void applyToEnvironment(OvGraphics::OvEnvironment* environment) const override;
  bool needsEnvironment() const override { return true; }

  const OvGraphics::OvFogFunction& getFogFunction() const { return *mFogFunction; }
  OvGraphics::OvFogFunction& editFogFunction() { return *mFogFunction; }
  const OvGraphics::OvFogFunction* getFogParameters() const { return mFogFunction.getPointer(); }
  OvGraphics::OvFogFunction* editFogParameters() { return mFogFunction.editPointer(); }
  // Assigns the parameters to the node's own function.
  void setFogFunction(const OvGraphics::OvFogFunction& function);

  static void graphicsObjectFinder(OvGraphicsObjectFinderVisitor& visitor, const OvNodeInterface* node);

  static OvFogNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFogNode*>(object); }
  OV_CLASS_REGISTRATION(OvFogNode)

protected:
  OvFogNode();
  ~OvFogNode() override;

  // The type version, the influence node's record, then the field "fogFunction". Reading
  // without that field keeps the function as it was.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvFogNode(const OvFogNode&) = delete;
  OvFogNode& operator=(const OvFogNode&) = delete;

  static void registerCallbacks();
  static void unregisterCallbacks();

  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvFogFunction> mFogFunction;
};

} // namespace OvScene
