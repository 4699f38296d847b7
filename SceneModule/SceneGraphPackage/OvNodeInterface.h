#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVolume.h"
#include "ObjectPackage/OvObject.h"
#include "OvSceneExport.h"

#include <cstdint>
#include <vector>

namespace OvFoundation {
template <class T> class OvRay;
template <class T> class OvFrustum;
} // namespace OvFoundation

namespace OvGraphics {
class OvIntersected;
struct OvIntersectionContext;
class OvLabelActivation;
} // namespace OvGraphics

namespace OvScene {

class OvNodeCuller;
class OvNodeDecorator;
class OvNodeExtension;
class OvNodeRendererContext;
class OvGroupNode;
class OvNode;
class OvRayIntersectVisitor;
class OvFrustumIntersectVisitor;
class OvScenePass;
class OvSceneView;

// The abstract scene-graph node: links to parent, scene and decorators, children,
// extensions, world frame and bound with their invalidation, traversal and culling entry
// points, updating, label activation and the life cycle. It answers neutrally for what it
// does not hold (not enabled, not pickable, ignored, no children, no extensions).
//
// Nodes are deleted through destroy() only, never with delete. They belong to the thread
// that updates and renders the scene; nothing here is locked.
class OV_SCENE_API OvNodeInterface : public OvFoundation::OvObject
{
  friend class OvNode;
  friend class OvNodeDecorator;
  friend class OvGroupNode;

public:
  typedef std::vector<OvNodeInterface*> OvNodeVector;
  typedef std::vector<const OvNodeInterface*> OvConstNodeVector;

  // destroy(true).
  void destroy() override;
  // Destroys the node with all its decorators, outermost first: each layer announces its
  // destruction on the modification signal, then is finalised and deleted.
  void destroy(bool recursive);

  // ---- Extensions. Index operations out of range do nothing and answer null.
  virtual OvNodeExtension* findExtensionByType(const OvFoundation::OvType& type);
  virtual OvNodeInterface* clone(bool recursive) const = 0;
  virtual OvNodeInterface* editReference() = 0;
  virtual const OvNodeInterface* getDecoratedNode() const = 0;
  virtual OvNodeInterface* editDecoratedNode() = 0;
  virtual const OvNodeInterface* getTopDecorator() const = 0;
  virtual OvNodeInterface* editTopDecorator() = 0;
  // Appends the decorators, outermost first, without the reference node; answers their count.
  virtual unsigned editDecorators(OvNodeVector& decorators) = 0;
  virtual unsigned getDecorators(OvConstNodeVector& decorators) const = 0;
  // The detached extension, or null when destroyed or out of range.
  virtual OvNodeExtension* removeExtension(unsigned index, bool destroy);
  virtual void removeExtension(OvNodeExtension* extension, bool destroy);

  virtual const OvFoundation::OvMat4<double>& getWorldFrame() const = 0;
  virtual const OvFoundation::OvVolume<double>& getBound() const = 0;
  // Whether culling must keep the node whatever its bound says: the node, or a node below it,
  // has a void bound (an effect drawn around the viewer, such as the sky or the sun), which a
  // merged bound cannot carry. The frustum cullers let such a node through and test its
  // children one by one. Here: the node's own bound is void.
  virtual bool drawsBeyondBound() const;

  virtual void setParent(OvNodeInterface* parent) = 0;
  virtual const OvNodeInterface* getParent() const = 0;
  virtual OvNodeInterface* editParent() = 0;
  virtual void setIndex(unsigned index) = 0;
  virtual int getIndex() const = 0;
  virtual void setScene(OvNodeInterface* scene);
  virtual const OvNodeInterface* getScene() const = 0;
  virtual OvNodeInterface* editScene() = 0;
  virtual int getChildIndex(const OvNodeInterface& child) const = 0;
  // Told by a child whose ignored flag changed (the child is the entry, its outermost
  // decorator), by a node that keeps a copy of the flags; nothing here.
  virtual void childIgnoredChanged(const OvNodeInterface&) {}

  // Queues every child that is not ignored into the context's scene pipeline.
  virtual void traverse(OvNodeRendererContext& context);
  // Depth-first culled walk: renders the node and its children as far as the culler's
  // frustum lets them through.
  virtual void traverseAndCull(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state);
  virtual void render(OvNodeRendererContext& context);
  virtual void setDistanceScale(double scale);

  virtual void setUpdatable(bool updatable) = 0;
  virtual bool isUpdatable() const = 0;
  virtual int getUpdatablePriority() const { return 0; }
  virtual void update(double time) = 0;

  // ---- Picking. The records that the ray meets in this node's sub-graph are appended to
  // `results`, nearest first; they belong to the caller, who deletes them.
  // The plain form uses a visitor of its own with back-face culling and no other option.
  virtual void pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results);
  // For the level-of-detail choices of a pass or view, under the caller's options; the
  // caller's visitor (or one made for the call) is left with the ray and options but not
  // with the call's renderer context. With a pass or view, the scene's modified shape nodes
  // below this node are then tested where their modifiers draw them.
  virtual void pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results,
                    const OvGraphics::OvIntersectionContext& context, const OvScenePass* pass,
                    OvRayIntersectVisitor* visitor);
  virtual void pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results,
                    const OvGraphics::OvIntersectionContext& context, const OvSceneView* view,
                    OvRayIntersectVisitor* visitor);
  // The same three forms with a frustum: the records of the triangles that lie in it, nearest
  // first.
  virtual void pick(const OvFoundation::OvFrustum<double>& frustum, std::vector<OvGraphics::OvIntersected*>& results);
  virtual void pick(const OvFoundation::OvFrustum<double>& frustum, std::vector<OvGraphics::OvIntersected*>& results,
                    const OvGraphics::OvIntersectionContext& context, const OvScenePass* pass,
                    OvFrustumIntersectVisitor* visitor);
  virtual void pick(const OvFoundation::OvFrustum<double>& frustum, std::vector<OvGraphics::OvIntersected*>& results,
                    const OvGraphics::OvIntersectionContext& context, const OvSceneView* view,
                    OvFrustumIntersectVisitor* visitor);

  virtual uint64_t getNodeSize() const = 0;
  virtual OvNodeInterface* removeChild(unsigned index, bool destroy);
  virtual OvNodeInterface* removeChild(OvNodeInterface& child, bool destroy);

  virtual bool isLabelActivation(int labelId) const;
  virtual void setLabelActivation(OvGraphics::OvLabelActivation* activation);
  virtual OvGraphics::OvLabelActivation* editLabelActivation() { return nullptr; }
  virtual const OvGraphics::OvLabelActivation* getLabelActivation() const { return nullptr; }

  // Clears the world-frame bit, then invalidates the bound.
  virtual void invalidateWorldFrame();
  // Clears the bound bit here and on every ancestor up to the first whose bound is already
  // invalid (above it, every bound is invalid).
  virtual void invalidateBound();

  virtual void initialize() = 0;
  virtual void finalize(bool recursive) = 0;

  virtual const OvNodeExtension* getExtension(unsigned index) const;
  virtual OvNodeExtension* editExtension(unsigned index);
  virtual void setExtension(OvNodeExtension* extension, unsigned index);
  virtual unsigned getNbExtensions() const { return 0; }
  virtual void insertExtension(OvNodeExtension* extension, unsigned index);
  virtual void insertExtensions(const std::vector<OvNodeExtension*>& extensions, unsigned index);

  virtual const OvNodeInterface* getReference() const { return this; }
  virtual unsigned getNbChildren() const { return 0; }
  // False when the child cannot be inserted (null, or the insertion would make a cycle).
  virtual bool insertChild(OvNodeInterface* child, unsigned index);
  virtual OvNodeVector removeAllChildren(bool destroy);
  virtual OvNodeInterface* setChild(OvNodeInterface* child, unsigned index);
  virtual const OvNodeInterface* getChild(unsigned index) const;
  virtual OvNodeInterface* editChild(unsigned index);

  virtual void setPickable(bool pickable);
  virtual bool isPickable() const { return false; }
  virtual void setEnabled(bool enabled);
  virtual bool isEnabled() const { return false; }
  virtual void setIgnored(bool ignored);
  virtual bool isIgnored() const { return true; }

  // True when the node or one of its ancestors is ignored.
  bool isIgnoredInAncestry() const;
  // The decorated node, or null when that is the node itself.
  OvNodeInterface* editAttributeDecoratedNode();
  bool isDecorated() const;
  bool isTransient() const { return (mFlags & cTransientBit) != 0; }
  // A hint that the render walk reads this node soon: asks the processor to load the lines
  // of the virtual table pointer and of the node's flags, and the line after the flags, where
  // the walk's fields that follow them end (a node is not aligned on a line). Changes nothing.
  void prefetchForWalk() const
  {
    __builtin_prefetch(this);
    __builtin_prefetch(&mFlags);
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(&mFlags) + 56));
  }
  // Whether this layer is a decorator (read from the flags, without a call).
  bool isDecoratorLayer() const { return (mFlags & cDecoratorBit) != 0; }
  // Whether this layer is a group node (OvGroupNode or a class derived from it), read from
  // the flags without a call or a cast.
  bool isGroupLayer() const { return (mFlags & cGroupBit) != 0; }
  void setTransient(bool transient);

  static OvNodeInterface* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvNodeInterface*>(object); }
  static const OvNodeInterface* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvNodeInterface*>(object);
  }
  OV_CLASS_REGISTRATION(OvNodeInterface)

protected:
  OvNodeInterface() = default;
  OvNodeInterface(const OvNodeInterface& other);
  // Leaves the render queues that still hold it.
  ~OvNodeInterface() override;

  virtual void setTopDecorator(OvNodeInterface* decorator) = 0;
  virtual OvNodeInterface* replaceChild(OvNodeInterface* child, unsigned index) = 0;
  virtual const OvNodeInterface* getThis() const { return this; }
  virtual OvNodeInterface* editThis() { return this; }
  // Finalises and deletes this one layer.
  virtual void destroyVirtual(bool recursive) = 0;

private:
  // destroy(bool) of one node, its decorators included.
  void destroyLayers(bool recursive);
  // Clears cSubtreeInvalidBit on this node and on the group of every layer above it, up to
  // the first group without it (above that one, none has it).
  void unmarkEnclosingGroups() const;
  void pickWithRendererContext(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results,
                               const OvGraphics::OvIntersectionContext& context, OvNodeRendererContext& rendererContext,
                               bool withModifiedShapes, OvRayIntersectVisitor* visitor);
  void pickWithRendererContext(const OvFoundation::OvFrustum<double>& frustum,
                               std::vector<OvGraphics::OvIntersected*>& results,
                               const OvGraphics::OvIntersectionContext& context, OvNodeRendererContext& rendererContext,
                               bool withModifiedShapes, OvFrustumIntersectVisitor* visitor);
  // The modified-shape pass of the picks with a pass or view: the scene's shapes that a
  // modifier moves, below this node and not ignored, tested where they are drawn.
  template <class V, class A> void pickModifiedShapes(V& visitor, A& action);

protected:
  bool isWorldFrameValid() const { return (mFlags & cWorldFrameValidBit) != 0; }
  // A flag that becomes valid takes the marks off the groups around the node (see
  // cSubtreeInvalidBit).
  void validateWorldFrame() const
  {
    if ((mFlags & cWorldFrameValidBit) != 0)
      return;
    const bool marksAbove = mayHaveMarksAbove();
    mFlags |= cWorldFrameValidBit;
    if (marksAbove)
      unmarkEnclosingGroups();
  }
  // validateWorldFrame for a layer whose parent link is `parent`: the walk up ends at once at
  // a parent that is no decorator and carries no mark, so then only the flag is set.
  void validateWorldFrameBelow(const OvNodeInterface* parent) const
  {
    if ((mFlags & cWorldFrameValidBit) != 0)
      return;
    if ((mFlags & cSubtreeInvalidBit) == 0 &&
        (parent == nullptr || (parent->mFlags & (cSubtreeInvalidBit | cDecoratorBit)) == 0)) {
      mFlags |= cWorldFrameValidBit;
      return;
    }
    validateWorldFrame();
  }
  bool isBoundValid() const { return (mFlags & cBoundValidBit) != 0; }
  void validateBound() const
  {
    if ((mFlags & cBoundValidBit) != 0)
      return;
    mFlags |= cBoundValidBit;
    if (mayHaveMarksAbove())
      unmarkEnclosingGroups();
  }
  // False when no group around this layer can carry cSubtreeInvalidBit, told from the flags
  // alone: a group carries the mark only when every group below it does, so a group without
  // it has none above; and a node whose world frame is valid has had no walk through it
  // since that flag became valid, which took the marks off the groups above. A decorator
  // layer (whose marks are its reference's) always takes the walk.
  bool mayHaveMarksAbove() const
  {
    if ((mFlags & (cSubtreeInvalidBit | cDecoratorBit)) != 0)
      return true;
    return (mFlags & (cGroupBit | cWorldFrameValidBit)) == 0;
  }
  void clearFlag(uint8_t bit) const { mFlags &= uint8_t(~bit); }

  static const uint8_t cWorldFrameValidBit = 1;
  static const uint8_t cBoundValidBit = 2;
  static const uint8_t cTransientBit = 4;
  // Set once by the decorator's constructors, never cleared.
  static const uint8_t cDecoratorBit = 8;
  // The plain node's updatable flag.
  static const uint8_t cUpdatableBit = 16;
  // Set once by the group's constructor, never cleared.
  static const uint8_t cGroupBit = 32;
  // On a group: a walk of invalidateWorldFrame went through its whole subtree, and no flag
  // of the group or of a node below it has become valid since, so that every node the walk
  // reaches still has both flags clear. A group carries it only when every group below it
  // does; a node whose flag becomes valid takes it off its own layer and the groups above.
  static const uint8_t cSubtreeInvalidBit = 64;
  // On a group: its last bound merge found a child that draws beyond its bound (see
  // drawsBeyondBound); beside the other flags, so that a parent's merge reads it on a line it
  // reads anyway.
  static const uint8_t cChildDrawsBeyondBit = 128;

private:
  // Caches of the derived classes, written from const readers, and the flags above.
  mutable uint8_t mFlags = 0;
};

} // namespace OvScene
