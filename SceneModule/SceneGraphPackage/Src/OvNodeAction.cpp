#include "SceneGraphPackage/OvNodeAction.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "ObjectPackage/OvSlot.h"

#include <string>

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
  while (*iterator != nullptr && *iterator != end) {
    OvNodeInterface* current = *iterator;
    if (current->isIgnored()) {
      ++iterator;
      continue;
    }
    // The visit may end the node or take it out of the graph: where it stood tells the walk
    // its way on without reading the node again, on to the sibling that follows it.
    OvNodeInterface* parent = current->editParent();
    const int index = current->getIndex();
    const OvNodeInterface* reference = current->isDecoratorLayer() ? current->getReference() : current;
    // Every node but the first is reached through its parent's list; the first may stand in
    // none, and is then watched for its end.
    if (current == node && !(parent != nullptr && index >= 0 && parent->getChild(unsigned(index)) == current)) {
      OvEndWatcher watcher(*current);
      visitor.applyTo(current);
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
