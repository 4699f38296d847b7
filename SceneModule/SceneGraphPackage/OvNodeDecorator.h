#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNodeInterface.h"

#include "OvSceneExport.h"

#include <map>
#include <vector>

namespace OvScene {

class OvRayIntersectVisitor;
class OvFrustumIntersectVisitor;

class OvGraphicsObjectFinderVisitor;
class OvLocalBoundEvaluateVisitor;

// A node that wraps one other node and stands in its place: the parent's slot and the
// children's parent link name the outermost decorator of a chain, and nearly every node
// operation is passed on to the decorated node, so that a chain answers as its reference
// node. Subclasses add one behaviour each.
//
// A decorator never frees its decorated node; a chain is destroyed as a whole through
// destroy(bool), a single decorator is taken out of its chain by destroy(decorator). A
// decorator that decorates nothing answers as the node interface does (not enabled, ignored,
// no parent, no children, a null bound, the identity frame) and changes nothing.
//
// The class also keeps the registry from each decorator type to the node type it may wrap.
class OV_SCENE_API OvNodeDecorator : public OvNodeInterface
{
public:
  // A new decorator of the type on top of the node's chain (whichever member is given);
  // null, with nothing changed, for a null node, a reference node that is not of the type's
  // associated node type, or a type that makes no decorator.
  static OvNodeDecorator* create(const OvFoundation::OvType& decoratorType, OvNodeInterface* node);
  // A copy of the model on top of the node's chain; null for a null node or a failed copy.
  // The copy of the model's own decorated node is destroyed.
  static OvNodeDecorator* create(const OvNodeDecorator* model, OvNodeInterface* node);
  // Takes the decorator out of its chain and destroys it; the other members keep their order
  // and the chain its place in the parent.
  static void destroy(OvNodeDecorator* decorator);
  using OvNodeInterface::destroy;

  // The first pair for a decorator type stays.
  static void registerDecorator(const OvFoundation::OvType& decoratorType, const OvFoundation::OvType& nodeType);
  static void unregisterDecorator(const OvFoundation::OvType& decoratorType);
  // The OvNodeInterface type (any node) for a type that is not registered.
  static const OvFoundation::OvType& getAssociatedNodeType(const OvFoundation::OvType& decoratorType);
  // Every registered decorator type whose node type the given node type is or derives from.
  static std::vector<const OvFoundation::OvType*> getAvailableDecoratorTypes(const OvFoundation::OvType& nodeType);

  // The visitors' methods for decorators: the visitor goes on to the decorated node.
  static void localBoundEvaluate(OvLocalBoundEvaluateVisitor& visitor, const OvNodeInterface* node);
  static void graphicsObjectFinder(OvGraphicsObjectFinderVisitor& visitor, const OvNodeInterface* node);
  static void registerCallbacks();
  static void unregisterCallbacks();
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  const std::string& getName() const override;
  void setName(const std::string& name) override;

  // A decorator of the same type wrapping a clone of the decorated node; the decorator's
  // own settings are copied by subclasses.
  OvNodeInterface* clone(bool recursive) const override;
  OvNodeInterface* editReference() override;
  const OvNodeInterface* getDecoratedNode() const override { return mDecoratedNode; }
  OvNodeInterface* editDecoratedNode() override { return mDecoratedNode; }
  const OvNodeInterface* getTopDecorator() const override;
  OvNodeInterface* editTopDecorator() override;
  unsigned editDecorators(OvNodeVector& decorators) override;
  unsigned getDecorators(OvConstNodeVector& decorators) const override;

  const OvFoundation::OvMat4<double>& getWorldFrame() const override;
  const OvFoundation::OvVolume<double>& getBound() const override;
  // The decorated node's answer; false without one.
  bool drawsBeyondBound() const override;
  void setParent(OvNodeInterface* parent) override;
  const OvNodeInterface* getParent() const override;
  OvNodeInterface* editParent() override;
  void setIndex(unsigned index) override;
  int getIndex() const override;
  void setScene(OvNodeInterface* scene) override;
  const OvNodeInterface* getScene() const override;
  OvNodeInterface* editScene() override;
  int getChildIndex(const OvNodeInterface& child) const override;
  void traverse(OvNodeRendererContext& context) override;
  void render(OvNodeRendererContext& context) override;
  void setUpdatable(bool updatable) override;
  bool isUpdatable() const override;
  void update(double time) override;
  uint64_t getNodeSize() const override;
  OvNodeInterface* removeChild(unsigned index, bool destroy) override;
  OvNodeInterface* removeChild(OvNodeInterface& child, bool destroy) override;
  bool isLabelActivation(int labelId) const override;
  void setLabelActivation(OvGraphics::OvLabelActivation* activation) override;
  OvGraphics::OvLabelActivation* editLabelActivation() override;
  const OvGraphics::OvLabelActivation* getLabelActivation() const override;
  void invalidateWorldFrame() override;
  void invalidateBound() override;
  void initialize() override {}
  void finalize(bool) override {}
  const OvNodeInterface* getReference() const override;
  unsigned getNbChildren() const override;
  bool insertChild(OvNodeInterface* child, unsigned index) override;
  OvNodeVector removeAllChildren(bool destroy) override;
  OvNodeInterface* setChild(OvNodeInterface* child, unsigned index) override;
  const OvNodeInterface* getChild(unsigned index) const override;
  OvNodeInterface* editChild(unsigned index) override;
  void setPickable(bool pickable) override;
  bool isPickable() const override;
  void setEnabled(bool enabled) override;
  bool isEnabled() const override;
  void setIgnored(bool ignored) override;
  bool isIgnored() const override;

  // The scene argument is a scene node; nothing for anything else.
  virtual void registerUpdatableNode(OvNodeInterface& node, OvNodeInterface& scene);
  virtual void unregisterUpdatableNode(OvNodeInterface& node, OvNodeInterface& scene);

  static OvNodeDecorator* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvNodeDecorator*>(object); }
  // Passes the ray visitor on to the decorated node.
  static void rayIntersect(OvRayIntersectVisitor& visitor, const OvNodeInterface* node);
  // Passes the frustum visitor on to the decorated node.
  static void frustumIntersect(OvFrustumIntersectVisitor& visitor, const OvNodeInterface* node);
  OV_CLASS_REGISTRATION(OvNodeDecorator)

protected:
  OvNodeDecorator() { mFlags |= cDecoratorBit; }
  // Copies the node-interface flags and the decorated-node link (no installation).
  OvNodeDecorator(const OvNodeDecorator& other);
  // Copies what the copy constructor copies. A decorator that stands on a node first takes
  // itself out of that node's chain, which is left as it was before the decorator came.
  OvNodeDecorator& operator=(const OvNodeDecorator& other);
  ~OvNodeDecorator() override = default;

  // Uninstalls from the former node, stores the new one and installs on it. A node that is not
  // the top of its chain, or whose chain holds this decorator already, is refused (nothing
  // changes).
  virtual void setDecoratedNode(OvNodeInterface* node);

  void setTopDecorator(OvNodeInterface* decorator) override;
  OvNodeInterface* replaceChild(OvNodeInterface* child, unsigned index) override;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void destroyVirtual(bool recursive) override;
  void installDecoratedNodeConnection();
  void uninstallDecoratedNodeConnection();
  // Whether the decorator is a member of its decorated node's chain; a plain copy holds the
  // link to the node without standing on it.
  bool standsOnDecoratedNode() const;
  void removeAndDestroy();

  typedef std::map<const OvFoundation::OvType*, const OvFoundation::OvType*> OvDecoratorTypeMap;
  static OvDecoratorTypeMap* msDecoratorAssociatedNodeTypeMap;

  OvNodeInterface* mDecoratedNode = nullptr;
};

} // namespace OvScene
