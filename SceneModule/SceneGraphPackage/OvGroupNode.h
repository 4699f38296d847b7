#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvChildList.h"
#include "SceneGraphPackage/OvNode.h"

#include "MathPackage/OvBox.h"
#include "OvSceneExport.h"

#include <vector>

namespace OvScene {

// The node with an ordered list of children. Each entry is the outermost decorator of its
// child; the group keeps each child's parent and index, carries its scene down, merges the
// children's bounds into its own box while the bound-valid flag is set, and streams the
// children that are not transient under "children".
//
// The graph stays a tree: a group refuses itself or one of its ancestors as a child, and a
// node is listed by one group at one place only. The group owns its children: destroying it
// destroys them (finalize with the deep flag).
class OV_SCENE_API OvGroupNode : public OvNode
{
public:
  static OvGroupNode* create();

  // A copy with the name and flags; a deep copy also holds clones of all the children,
  // transient ones included.
  OvNodeInterface* clone(bool recursive) const override;
  // The merge of the children's bounds; a null box without children.
  const OvFoundation::OvVolume<double>& getBound() const override;
  // A void bound of its own, or a child that draws beyond its bound; found with the merge.
  bool drawsBeyondBound() const override;
  // The parent's world frame, as every plain node answers it; kept from one call to the next
  // while the world-frame flag stays valid, so that the leaves of a deep tree do not each ask
  // every group up to the nearest transform.
  const OvFoundation::OvMat4<double>& getWorldFrame() const override;
  void setScene(OvNodeInterface* scene) override;
  // The place of the child's outermost decorator; -1 for a node that is not a child.
  int getChildIndex(const OvNodeInterface& child) const override;
  // Brings the stored place of every child up to date; a child asks it before answering
  // its place. Nothing to do (the usual case) costs one comparison.
  void updateChildIndices() const { mChildren.updateIndices(); }
  // The removed child (parentless, alive), or null when nothing was removed or the child was
  // destroyed.
  OvNodeInterface* removeChild(unsigned index, bool destroy) override;
  OvNodeInterface* removeChild(OvNodeInterface& child, bool destroy) override;
  void invalidateWorldFrame() override;
  // As every node does (the children that are not ignored go into the scene pipeline), read
  // straight from the list; with the group's own scene pipeline no child is read.
  void traverse(OvNodeRendererContext& context) override;
  void initialize() override {}

  unsigned getNbChildren() const override { return unsigned(mChildren.size()); }
  // Takes the child's outermost decorator out of its former parent and inserts it before the
  // index (an index at or past the end appends). False, with nothing changed, for a null
  // child, a decorator without node, and this group or one of its ancestors.
  bool insertChild(OvNodeInterface* child, unsigned index) override;
  // The children removed in their former order; empty when destroying.
  OvNodeVector removeAllChildren(bool destroy) override;
  // Puts the child at the index in place of the entry there, which leaves the group and is
  // answered. The new child leaves its former parent first; one already in this group at
  // another place is moved there. Null, with nothing changed, for a null child, an index
  // without entry, or a child that would make a cycle.
  OvNodeInterface* setChild(OvNodeInterface* child, unsigned index) override;
  const OvNodeInterface* getChild(unsigned index) const override;
  OvNodeInterface* editChild(unsigned index) override;

  // Exchanges the children of the two groups; null, this group, or a group above or below
  // this one does nothing.
  void swap(OvGroupNode* other);
  // Takes the ignored flag of the entry again (the entry is the child's outermost decorator);
  // called by a node whose flag changed. Nothing for a node that is not an entry.
  void childIgnoredChanged(const OvNodeInterface& child) override;

  static OvGroupNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvGroupNode*>(object); }
  OV_CLASS_REGISTRATION(OvGroupNode)

protected:
  OvGroupNode();
  ~OvGroupNode() override;

  // Detaches the group, then removes all children, destroying them when recursive.
  void finalize(bool recursive) override;
  OvNodeInterface* replaceChild(OvNodeInterface* child, unsigned index) override;
  // For a class whose bound is made otherwise while it has no child: no child draws beyond.
  void forgetChildrenDrawingBeyond() const { clearFlag(cChildDrawsBeyondBit); }
  // Ends every child, in order, and leaves the bound (and those above it) as it is.
  void destroyAllChildrenKeepingBound() { mChildren.removeAll(*this, true, false); }

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
  // Reads one stored child and appends it. An element that yields no node adds nothing; a node
  // the record made that insertChild refuses and that nothing holds is ended (see read).
  void readChild(OvFoundation::OvStream& stream);

private:
  // Rebuilds the bound box from the children's bounds.
  void mergeChildBounds() const;
  void markChildDrawingBeyond(bool drawsBeyond) const
  {
    if (drawsBeyond)
      mFlags |= cChildDrawsBeyondBit;
    else
      clearFlag(cChildDrawsBeyondBit);
  }
  // Whether the child, whose bound (of that kind) was just read, draws beyond it.
  static bool childDrawsBeyond(const OvNodeInterface* child, OvFoundation::OvVolumeType boundType);
  // Asks memory for the children of a child group whose bound is to be made.
  static void fetchChildrenOf(const OvNodeInterface* child);
  static void fetchChildrenList(const OvNodeInterface* child);
  static void fetchNode(const OvNodeInterface* node);

  // The node's bound volume, held in the group itself so that a bound walk reads each
  // group's box where it reads the group; first, on a line of its own, and the list on the
  // next one.
  mutable OvFoundation::OvBox<double> mBox;
  // The children are numbered lazily: when one of them is next asked for its place.
  OvChildList mChildren;
  // What getWorldFrame answered since the flag became valid: an ancestor's frame or the
  // identity. Any change above the group clears the flag, and this with it.
  mutable const OvFoundation::OvMat4<double>* mKnownWorldFrame = nullptr;
};

} // namespace OvScene
