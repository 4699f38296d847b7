#include "SceneGraphPackage/OvNodeAction.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "ObjectPackage/OvSlot.h"

#include "ObjectPackage/OvObjectEndWatch.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace OvScene;

namespace {

// Hears the destruction of a node that no parent lists, the one kind of node whose end the
// walk cannot read from a parent's list.
class OvEndWatcher : public OvFoundation::OvHasSlots
{
public:
  typedef OvFoundation::OvSlot4<OvEndWatcher, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                                const std::string&, unsigned>
      OvEndSlot;

  explicit OvEndWatcher(OvNodeInterface& node)
    : mNode(&node)
  {
    node.editModifiedSignal().connect(OvEndSlot(this, &OvEndWatcher::onModified));
  }
  OvEndWatcher(const OvEndWatcher&) = delete;
  OvEndWatcher& operator=(const OvEndWatcher&) = delete;
  ~OvEndWatcher() override
  {
    if (!mEnded)
      mNode->editModifiedSignal().disconnect(OvEndSlot(this, &OvEndWatcher::onModified));
  }

  bool hasEnded() const { return mEnded; }

private:
  void onModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type, const std::string&,
                  unsigned)
  {
    if (object == mNode && type == OvFoundation::eObjectDestroyRequested)
      mEnded = true;
  }

  OvNodeInterface* mNode;
  bool mEnded = false;
};

// Whether the child of a list is the visited node, or its reference under another top
// decorator. The visited node itself is compared, never read: it may have ended.
bool holds(const OvNodeInterface* child, const OvNodeInterface* visited, const OvNodeInterface* reference)
{
  return child != nullptr && (child == visited || (reference != nullptr && child->getReference() == reference));
}

// A node on the way down from the graph's root, with its place in its parent's list.
struct OvPathStep
{
  OvNodeInterface* node;
  int index;
};
typedef std::vector<OvPathStep> OvPath;

// The way down to the node, read from its parent links.
void readPath(OvPath& path, OvNodeInterface* node)
{
  path.clear();
  for (OvNodeInterface* up = node; up != nullptr; up = up->editParent())
    path.push_back({up, up->getIndex()});
  std::reverse(path.begin(), path.end());
}

// Keeps the way down in step with the node the walk reached: a child of the last step or of
// one above it. A node reached otherwise (the walk's first) has its way read again.
void stepTo(OvPath& path, OvNodeInterface* node)
{
  OvNodeInterface* parent = node->editParent();
  while (!path.empty() && path.back().node != parent)
    path.pop_back();
  if (path.empty()) {
    readPath(path, node);
    return;
  }
  path.push_back({node, node->getIndex()});
}

// The objects a visit ended, sorted to be looked up; they are compared, never read.
class OvEnded
{
public:
  explicit OvEnded(const OvFoundation::OvObjectEndWatch& watch)
  {
    mObjects.reserve(watch.getEnded().size());
    for (const auto& ended : watch.getEnded())
      mObjects.push_back(ended.first);
    std::sort(mObjects.begin(), mObjects.end());
  }
  bool has(const OvNodeInterface* node) const
  {
    return std::binary_search(mObjects.begin(), mObjects.end(), static_cast<const OvFoundation::OvObject*>(node));
  }
  // The first step of the way that ended, from the root down; the way's size when none did.
  std::size_t firstEnded(const OvPath& path) const
  {
    std::size_t k = 0;
    while (k < path.size() && !has(path[k].node))
      ++k;
    return k;
  }

private:
  std::vector<const OvFoundation::OvObject*> mObjects;
};

// Where the subtree of the way's step k stood, once it has ended or left: the sibling that moved
// into its place, else the next node past its parent's subtree; null when the root ended.
OvNodeInterface* placeOfEnded(const OvPath& path, std::size_t k)
{
  if (k == 0)
    return nullptr;
  OvNodeInterface* parent = path[k - 1].node;
  const int index = path[k].index;
  if (index >= 0 && unsigned(index) < parent->getNbChildren())
    return parent->editChild(unsigned(index));
  OvIterator<OvNodeInterface> after(parent);
  after.moveLeft();
  return *after;
}

} // namespace

void OvNodeAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, OvIterator<OvNodeInterface>& iterator)
{
  if (node == nullptr || node->isIgnored())
    return;
  iterator = node;
  const OvNodeInterface* end = iterator.getLeft();
  apply(visitor, node, end, iterator);
}

void OvNodeAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                         OvIterator<OvNodeInterface>& iterator)
{
  if (node == nullptr)
    return;
  iterator = node;
  if (!visitor.mayEndTheVisitedNode()) {
    while (*iterator != nullptr && *iterator != end) {
      if (!(*iterator)->isIgnored())
        visitor.applyTo(*iterator);
      ++iterator;
    }
    return;
  }
  // The ways down from the graph's root to the visited node and to the node where the walk
  // stops, kept as the walk goes: what a visit ends is told from them, so that the walk reads
  // no ended node, and stops where an ended end stood.
  OvPath path;
  OvPath endPath;
  if (end != nullptr)
    readPath(endPath, const_cast<OvNodeInterface*>(end));
  // After a visit that ended nodes: true when the walk's way on is set here, because a node
  // above the visited one ended.
  auto afterEnds = [&](const OvFoundation::OvObjectEndWatch& watch) {
    const OvEnded ended(watch);
    if (end != nullptr) {
      const std::size_t k = ended.firstEnded(endPath);
      if (k < endPath.size())
        end = placeOfEnded(endPath, k);
      if (end != nullptr)
        readPath(endPath, const_cast<OvNodeInterface*>(end));
    }
    // The visited node is the way's last step, which the walk steps past itself.
    const std::size_t k = ended.firstEnded(path);
    if (k + 1 >= path.size()) {
      // Places above it may have moved: the way is read again at the next step.
      path.clear();
      return false;
    }
    iterator = placeOfEnded(path, k);
    path.resize(k);
    return true;
  };
  for (;;) {
    while (*iterator != nullptr && *iterator != end) {
      OvNodeInterface* current = *iterator;
      stepTo(path, current);
      if (current->isIgnored()) {
        ++iterator;
        continue;
      }
      // The visit may end the node or take it out of the graph: where it stood tells the walk
      // its way on without reading the node again, on to the sibling that follows it.
      OvNodeInterface* parent = current->editParent();
      const int index = current->getIndex();
      const OvNodeInterface* reference = current->isDecoratorLayer() ? current->getReference() : current;
      OvFoundation::OvObjectEndWatch ends;
      // Every node but the first is reached through its parent's list; the first may stand in
      // none, and is then watched for its end.
      if (current == node && !(parent != nullptr && index >= 0 && parent->getChild(unsigned(index)) == current)) {
        OvEndWatcher watcher(*current);
        visitor.applyTo(current);
        if (!ends.getEnded().empty() && afterEnds(ends))
          continue;
        if (!watcher.hasEnded()) {
          ++iterator;
        } else if (parent != nullptr) {
          iterator = parent;
          iterator.moveLeft();
        } else {
          iterator = nullptr;
        }
        continue;
      }
      visitor.applyTo(current);
      if (!ends.getEnded().empty() && afterEnds(ends))
        continue;
      // Still where it stood, the usual case: the walk steps from it.
      if (parent != nullptr && parent->editChild(unsigned(index)) == current) {
        ++iterator;
        continue;
      }
      if (parent == nullptr) {
        iterator = nullptr;
        continue;
      }
      // Still in the parent's list, maybe elsewhere (the visit took out a sibling before it) or
      // under another top decorator: the walk goes on from there.
      const unsigned count = parent->getNbChildren();
      OvNodeInterface* standing = unsigned(index) < count ? parent->editChild(unsigned(index)) : nullptr;
      OvNodeInterface* found = holds(standing, current, reference) ? standing : nullptr;
      for (unsigned k = 0; found == nullptr && k < count; ++k)
        if (OvNodeInterface* child = parent->editChild(k); holds(child, current, reference))
          found = child;
      if (found != nullptr) {
        iterator = found;
        ++iterator;
      } else if (standing != nullptr) {
        // Gone: the sibling that followed it has moved into its place.
        iterator = standing;
      } else {
        iterator = parent;
        iterator.moveLeft();
      }
    }
    // The walk left the graph before its end: a visit may have taken a node of the way down
    // out of it, whose subtree the walk has now finished. It goes on where that node stood.
    if (*iterator != nullptr)
      return;
    std::size_t k = 1;
    while (k < path.size() && path[k].node->editParent() == path[k - 1].node)
      ++k;
    if (k >= path.size())
      return;
    iterator = placeOfEnded(path, k);
    path.resize(k);
  }
}

void OvNodeAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node)
{
  OvIterator<OvNodeInterface> iterator;
  apply(visitor, node, iterator);
}

void OvNodeAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end)
{
  OvIterator<OvNodeInterface> iterator;
  apply(visitor, node, end, iterator);
}
