#include "SceneGraphPackage/OvChildList.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "SceneGraphPackage/Src/OvBoundedWalk.h"

#include "ObjectPackage/OvError.h"

#include <algorithm>
#include <string>

using namespace OvScene;

namespace {
// A node asked to go under itself or under one of its own children: the graph would take
// itself in, so the call is refused and the caller told why.
void reportSelfOrAncestor(const char* operation, const OvNodeInterface& node)
{
  const std::string name = node.getName();
  OvFoundation::OvError::create(std::string("OvGroupNode::") + operation + "() : The node" +
                                    (name.empty() ? std::string() : " '" + name + "'") +
                                    " cannot be placed under itself or under one of its own children.",
                                OvFoundation::OvError::eNormal);
}
} // namespace

int OvChildList::indexOf(const OvNodeInterface& holder, const OvNodeInterface& child) const
{
  const OvNodeInterface* top = child.getTopDecorator();
  if (top == nullptr)
    return -1;
  const OvNodeInterface* parent = top->getParent();
  if (parent == nullptr || parent->getReference() != &holder)
    return -1;
  const auto found = std::find(mNodes.begin(), mNodes.end(), top);
  return found != mNodes.end() ? int(found - mNodes.begin()) : -1;
}

bool OvChildList::isSelfOrAncestor(const OvNodeInterface& holder, const OvNodeInterface* node)
{
  const OvNodeInterface* reference = node->getReference();
  // Every ancestor holds a child: a node without children can only be the holder itself (a
  // chain grown at its end is not walked up at each insertion).
  if (reference != &holder && reference != nullptr && reference->getNbChildren() == 0)
    return false;
  for (const OvNodeInterface* ancestor = &holder; ancestor != nullptr; ancestor = ancestor->getParent())
    if (ancestor->getReference() == reference)
      return true;
  return false;
}

void OvChildList::markIndicesFrom(std::size_t position)
{
  mFirstStaleIndex = std::min(mFirstStaleIndex, position);
  if (mFirstStaleIndex >= mNodes.size())
    mFirstStaleIndex = ~std::size_t(0);
}

void OvChildList::renumber() const
{
  if (mFirstStaleIndex >= mNodes.size()) {
    mFirstStaleIndex = ~std::size_t(0);
    return;
  }
  // Cleared first: numbering a child does not come back here.
  const std::size_t first = mFirstStaleIndex;
  mFirstStaleIndex = ~std::size_t(0);
  for (std::size_t i = first; i < mNodes.size(); ++i)
    mNodes[i]->setIndex(unsigned(i));
}

void OvChildList::setIgnoredFlag(std::size_t position, bool ignored)
{
  if (mIgnored.empty()) {
    if (!ignored)
      return;
    mIgnored.assign(mNodes.size(), 0);
  }
  mIgnored[position] = ignored;
}

bool OvChildList::insert(OvNodeInterface& holder, OvNodeInterface* child, unsigned index)
{
  if (child == nullptr)
    return false;
  OvNodeInterface* top = child->editTopDecorator();
  // A node under itself would make bound, traversal and finalisation endless; a decorator
  // that decorates nothing is no node to hold.
  if (top == nullptr || top->getReference() == nullptr)
    return false;
  if (isSelfOrAncestor(holder, top)) {
    reportSelfOrAncestor("insertChild", *top);
    return false;
  }
  if (OvNodeInterface* former = top->editParent())
    former->removeChild(*top, false);
  if (index < mNodes.size()) {
    mNodes.insert(mNodes.begin() + index, top);
    if (!mIgnored.empty())
      mIgnored.insert(mIgnored.begin() + index, top->isIgnored());
    else if (top->isIgnored())
      setIgnoredFlag(index, true);
    top->setIndex(index);
    markIndicesFrom(index + 1);
  } else {
    mNodes.push_back(top);
    if (!mIgnored.empty())
      mIgnored.push_back(top->isIgnored());
    else if (top->isIgnored())
      setIgnoredFlag(mNodes.size() - 1, true);
    top->setIndex(unsigned(mNodes.size() - 1));
  }
  // The children of a decorated holder name its outermost decorator as their parent.
  top->setParent(holder.editTopDecorator());
  holder.invalidateBound();
  top->invalidateWorldFrame();
  return true;
}

OvNodeInterface* OvChildList::set(OvNodeInterface& holder, OvNodeInterface* child, unsigned index)
{
  if (child == nullptr)
    return nullptr;
  OvNodeInterface* top = child->editTopDecorator();
  OvNodeInterface* replaced = get(index);
  if (top == nullptr || top->getReference() == nullptr || replaced == nullptr || replaced == top)
    return nullptr;
  if (isSelfOrAncestor(holder, top)) {
    reportSelfOrAncestor("setChild", *top);
    return nullptr;
  }
  // The new child leaves its former place first, in this list or another, so that no node is
  // listed twice; the replaced entry may have moved down by one.
  if (OvNodeInterface* former = top->editParent())
    former->removeChild(*top, false);
  const std::size_t position = std::size_t(std::find(mNodes.begin(), mNodes.end(), replaced) - mNodes.begin());
  if (position >= mNodes.size())
    return nullptr;
  mNodes[position] = top;
  setIgnoredFlag(position, top->isIgnored());
  top->setParent(holder.editTopDecorator());
  top->setIndex(unsigned(position));
  replaced->setIndex(unsigned(position));
  replaced->setParent(nullptr);
  holder.invalidateBound();
  replaced->invalidateWorldFrame();
  top->invalidateWorldFrame();
  return replaced;
}

void OvChildList::erase(std::size_t position)
{
  // The child leaves with its own place, which the later children then take over.
  mNodes[position]->setIndex(unsigned(position));
  mNodes.erase(mNodes.begin() + std::ptrdiff_t(position));
  if (!mIgnored.empty())
    mIgnored.erase(mIgnored.begin() + std::ptrdiff_t(position));
  markIndicesFrom(position);
}

OvNodeInterface* OvChildList::release(OvNodeInterface* child, bool destroy)
{
  if (destroy) {
    child->destroy(true);
    return nullptr;
  }
  child->invalidateWorldFrame();
  return child;
}

OvNodeInterface* OvChildList::remove(OvNodeInterface& holder, unsigned index, bool destroy)
{
  OvNodeInterface* child = get(index);
  if (child == nullptr)
    return nullptr;
  erase(index);
  child->setParent(nullptr);
  holder.invalidateBound();
  return release(child, destroy);
}

OvNodeInterface* OvChildList::remove(OvNodeInterface& holder, OvNodeInterface& child, bool destroy)
{
  const int index = indexOf(holder, child);
  return index < 0 ? nullptr : remove(holder, unsigned(index), destroy);
}

std::vector<OvNodeInterface*> OvChildList::removeAll(OvNodeInterface& holder, bool destroy, bool invalidateBound)
{
  // Each child leaves with its place up to date.
  updateIndices();
  OvNodes children;
  children.swap(mNodes);
  mIgnored.clear();
  OvNodes removed;
  for (OvNodeInterface* child : children) {
    child->setParent(nullptr);
    if (OvNodeInterface* kept = release(child, destroy))
      removed.push_back(kept);
  }
  if (invalidateBound)
    holder.invalidateBound();
  return removed;
}

OvNodeInterface* OvChildList::replace(OvNodeInterface* child, unsigned index)
{
  OvNodeInterface* previous = get(index);
  if (previous == nullptr)
    return nullptr;
  mNodes[index] = child;
  setIgnoredFlag(index, child != nullptr && child->isIgnored());
  return previous;
}

void OvChildList::swap(OvChildList& other)
{
  mNodes.swap(other.mNodes);
  mIgnored.swap(other.mIgnored);
  std::swap(mFirstStaleIndex, other.mFirstStaleIndex);
}

void OvChildList::ignoredChanged(const OvNodeInterface& child)
{
  const int index = child.getIndex();
  if (index >= 0 && std::size_t(index) < mNodes.size() && mNodes[std::size_t(index)] == &child) {
    setIgnoredFlag(std::size_t(index), child.isIgnored());
    return;
  }
  const auto found = std::find(mNodes.begin(), mNodes.end(), &child);
  if (found != mNodes.end())
    setIgnoredFlag(std::size_t(found - mNodes.begin()), child.isIgnored());
}

void OvChildList::pushNotIgnored(OvScenePipeline& pipeline) const
{
  OvNodeInterface* const* children = mNodes.data();
  const std::size_t count = mNodes.size();
  if (mIgnored.empty()) {
    for (std::size_t i = 0; i < count; ++i)
      if (children[i] != nullptr)
        pipeline.pushNotIgnored(children[i]);
    return;
  }
  const uint8_t* ignored = mIgnored.data();
  for (std::size_t i = 0; i < count; ++i)
    if (ignored[i] == 0 && children[i] != nullptr)
      pipeline.pushNotIgnored(children[i]);
}

void OvChildList::setScene(OvNodeInterface* scene) const
{
  for (std::size_t i = 0; i < mNodes.size(); ++i) {
    // A child in no scene has its sub-graph in none either (a parent carries its scene down),
    // as the parent link takes for granted: leaving no scene changes nothing there. So a
    // graph being destroyed, whose nodes each leave their scene, is not walked once a level.
    if (scene == nullptr && mNodes[i]->editScene() == nullptr)
      continue;
    Detail::sceneWalk().run({mNodes[i], scene},
                            [](const Detail::OvSceneCall& call) { call.node->setScene(call.scene); });
  }
}

void OvChildList::invalidateWorldFrames() const
{
  for (std::size_t i = 0; i < mNodes.size(); ++i)
    if (mNodes[i] != nullptr)
      Detail::worldFrameWalk().run(mNodes[i], [](OvNodeInterface* node) { node->invalidateWorldFrame(); });
}
