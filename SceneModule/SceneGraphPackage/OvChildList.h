#pragma once

#include "OvSceneExport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OvScene {

class OvNodeInterface;
class OvScenePipeline;

// The ordered children of a node that holds some (the group node, the sun node): each entry
// is the outermost decorator of its child. The list keeps each child's parent and place,
// keeps the graph a tree (its holder, or one of the holder's ancestors, is refused as a
// child, and a node is listed by one holder at one place only) and keeps a copy of each
// entry's ignored flag, so that a traversal reads no child to skip the ignored ones.
//
// The holder is the node that answers the children for itself (never a decorator): the
// children name its outermost decorator as their parent. It passes itself to each call that
// changes the list, and tells the list when an entry's ignored flag changes.
//
// A removal or an insertion in the middle moves the later children's places: they are
// numbered when updateIndices() is next called, not at each move.
class OV_SCENE_API OvChildList
{
public:
  typedef std::vector<OvNodeInterface*> OvNodes;

  OvChildList() = default;
  OvChildList(const OvChildList&) = delete;
  OvChildList& operator=(const OvChildList&) = delete;

  // ---- Reading, straight from the list.
  std::size_t size() const { return mNodes.size(); }
  bool empty() const { return mNodes.empty(); }
  OvNodeInterface* const* data() const { return mNodes.data(); }
  OvNodes::const_iterator begin() const { return mNodes.begin(); }
  OvNodes::const_iterator end() const { return mNodes.end(); }
  OvNodeInterface* front() const { return mNodes.front(); }
  OvNodeInterface* operator[](std::size_t position) const { return mNodes[position]; }
  // The entry at the index; null beyond the end.
  OvNodeInterface* get(unsigned index) const { return index < mNodes.size() ? mNodes[index] : nullptr; }
  // The place of the child's outermost decorator; -1 for a node that is not a child of the
  // holder.
  int indexOf(const OvNodeInterface& holder, const OvNodeInterface& child) const;

  // Brings the stored place of every child up to date. Nothing to do (the usual case) costs
  // one comparison.
  void updateIndices() const
  {
    if (mFirstStaleIndex != ~std::size_t(0))
      renumber();
  }

  // ---- Changes; each invalidates the holder's bound, and the world frame of each child
  // that comes or goes.
  // Takes the child's outermost decorator out of its former parent and inserts it before the
  // index (an index at or past the end appends). False, with nothing changed, for a null
  // child, a decorator without node, and the holder or one of its ancestors.
  bool insert(OvNodeInterface& holder, OvNodeInterface* child, unsigned index);
  // Puts the child at the index in place of the entry there, which leaves and is answered.
  // The new child leaves its former parent first; one already in this list at another place
  // is moved there. Null, with nothing changed, for a null child, an index without entry, or
  // a child that would make a cycle.
  OvNodeInterface* set(OvNodeInterface& holder, OvNodeInterface* child, unsigned index);
  // The removed child (parentless, alive), or null when nothing was removed or the child was
  // destroyed.
  OvNodeInterface* remove(OvNodeInterface& holder, unsigned index, bool destroy);
  OvNodeInterface* remove(OvNodeInterface& holder, OvNodeInterface& child, bool destroy);
  // The children removed in their former order; empty when destroying. With
  // `invalidateBound` false the holder's bound is left as it is.
  std::vector<OvNodeInterface*> removeAll(OvNodeInterface& holder, bool destroy, bool invalidateBound = true);
  // Overwrites the entry at the index, as a decorator does when it wraps or unwraps a child;
  // answers the former entry, or null (nothing changed) for an index without entry.
  OvNodeInterface* replace(OvNodeInterface* child, unsigned index);
  // Exchanges the entries of the two lists; each holder then gives its new children their
  // parent.
  void swap(OvChildList& other);

  // ---- What the holder passes down.
  // Takes the ignored flag of the entry again; nothing for a node that is not an entry.
  void ignoredChanged(const OvNodeInterface& child);
  // The entries that are not ignored, in order, read from the flags' copy.
  void pushNotIgnored(OvScenePipeline& pipeline) const;
  void setScene(OvNodeInterface* scene) const;
  void invalidateWorldFrames() const;

  // True when the node is the holder, or stands on the way from the holder to its root.
  static bool isSelfOrAncestor(const OvNodeInterface& holder, const OvNodeInterface* node);

private:
  void markIndicesFrom(std::size_t position);
  void renumber() const;
  // Sets the ignored flag of the entry at the place, making the flags on the first set one.
  void setIgnoredFlag(std::size_t position, bool ignored);
  // Takes out the entry at the place, keeping the flags and places.
  void erase(std::size_t position);
  // A child that left: destroyed, or answered with its world frame invalid.
  static OvNodeInterface* release(OvNodeInterface* child, bool destroy);

  OvNodes mNodes;
  // The ignored flag of each entry, beside the list: a child's flag is its reference node's,
  // which tells its holder when it changes. Empty while no child has been ignored, so that a
  // list allocates nothing for the flags until then; otherwise as long as the list.
  std::vector<uint8_t> mIgnored;
  // The children from this place on may hold an old place; none when past the end.
  mutable std::size_t mFirstStaleIndex = ~std::size_t(0);
};

} // namespace OvScene
