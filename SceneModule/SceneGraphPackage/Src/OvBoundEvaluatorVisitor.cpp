#include "SceneGraphPackage/OvBoundEvaluatorVisitor.h"

#include "SceneGraphPackage/OvNodeInterface.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvSphere.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"

using namespace OvScene;

namespace {
const OvFoundation::OvBox<double>& nullBox()
{
  static const OvFoundation::OvBox<double> cNullBox;
  return cNullBox;
}
} // namespace

OvBoundEvaluatorVisitor::OvBoundEvaluatorVisitor(const OvTypeVector& skipTypes)
  : mSkipTypes(skipTypes)
{
}

OvBoundEvaluatorVisitor::OvBoundEvaluatorVisitor(OvSplit, const OvBoundEvaluatorVisitor& parent)
  : mSkip(parent.mSkip)
{
}

void OvBoundEvaluatorVisitor::applyTo(const OvNodeInterface* node)
{
  if (mSkipMet || node == nullptr)
    return;
  const OvNodeInterface* reference = node->getReference();
  if (reference == nullptr)
    return;
  const OvFoundation::OvType& type = reference->getObjectType();
  for (const OvFoundation::OvType* skipped : *mSkip)
    if (type.isA(skipped)) {
      mSkipMet = true;
      return;
    }
}

void OvBoundEvaluatorVisitor::initialize()
{
  mComputedBound = nullptr;
  mSkipMet = false;
}

const OvFoundation::OvVolume<double>& OvBoundEvaluatorVisitor::getBound() const
{
  if (mComputedBound != nullptr)
    return *mComputedBound;
  return mSourceNode != nullptr ? mSourceNode->getBound() : nullBox();
}

void OvBoundEvaluatorVisitor::setNullBound()
{
  if (mComputedBound == nullptr)
    mComputedBound = &mComputedBox;
  mComputedBound->setNull();
}

void OvBoundEvaluatorVisitor::merge(const OvBoundEvaluatorVisitor& other)
{
  const OvFoundation::OvVolume<double>& answer = other.getBound();
  // Two finite boxes, the common case, give the union of their corners, as the box's own
  // merge does, without its dispatch on kinds and states.
  if (mComputedBound == &mComputedBox && mComputedBox.isFinite() && answer.getType() == OvFoundation::eBox &&
      answer.isFinite()) {
    OvFoundation::OvVec3<double> low, high, otherLow, otherHigh;
    mComputedBox.getMinMax(low, high);
    static_cast<const OvFoundation::OvBox<double>&>(answer).getMinMax(otherLow, otherHigh);
    mComputedBox.setMinMax(OvFoundation::OvVec3<double>::getMinimum(low, otherLow),
                           OvFoundation::OvVec3<double>::getMaximum(high, otherHigh));
    return;
  }
  if (mComputedBound == nullptr) {
    switch (answer.getType()) {
    case OvFoundation::eBox:
      mComputedBound = &mComputedBox;
      break;
    case OvFoundation::eFrustum:
      if (mComputedFrustum == nullptr)
        mComputedFrustum = std::make_unique<OvFoundation::OvFrustum<double>>();
      mComputedBound = mComputedFrustum.get();
      break;
    default:
      mComputedBound = &mComputedSphere;
      break;
    }
    mComputedBound->setNull();
  }
  mComputedBound->merge(answer);
}

OvBoundEvaluatorVisitor* OvBoundEvaluatorVisitor::splitVisitor() const
{
  return new OvBoundEvaluatorVisitor(*mSkip);
}

void OvBoundEvaluatorAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface*,
                                   OvIterator<OvNodeInterface>&)
{
  OvBoundEvaluatorVisitor* evaluator = dynamic_cast<OvBoundEvaluatorVisitor*>(&visitor);
  if (evaluator == nullptr) {
    OvFoundation::OvException::create("OvBoundEvaluatorAction::apply() : Do not use the OvBoundEvaluatorAction with "
                                      "anything that isn't a OvBoundEvaluatorVisitor.");
    return;
  }
  apply(*evaluator, static_cast<const OvNodeInterface*>(node));
}

const OvNodeInterface* OvBoundEvaluatorAction::findSkippedNode(OvBoundEvaluatorVisitor& visitor,
                                                               const OvNodeInterface* node) const
{
  const unsigned count = node->getNbChildren();
  if (count == 0)
    return nullptr;
  mWalk.clear();
  mWalk.push_back({node, 0, count});
  while (!mWalk.empty()) {
    OvWalkEntry& entry = mWalk.back();
    if (entry.next >= entry.count) {
      mWalk.pop_back();
      continue;
    }
    const OvNodeInterface* child = entry.node->getChild(entry.next++);
    if (child == nullptr)
      continue;
    visitor.applyTo(child);
    if (visitor.mSkipMet)
      return child;
    if (const unsigned children = child->getNbChildren())
      mWalk.push_back({child, 0, children});
    else
      // A leaf met before a skipped node is a piece of the answer: its bound is read soon.
      __builtin_prefetch(&child->getBound());
  }
  return nullptr;
}

void OvBoundEvaluatorAction::apply(OvBoundEvaluatorVisitor& visitor, const OvNodeInterface* node) const
{
  if (node == nullptr) {
    visitor.setNullBound();
    return;
  }
  visitor.applyTo(node);
  if (visitor.mSkipMet) {
    // A skipped start node has nothing left.
    visitor.setNullBound();
    return;
  }
  visitor.setSourceNode(node);
  const OvNodeInterface* const skipped = findSkippedNode(visitor, node);
  if (skipped == nullptr)
    return;
  const OvNodeInterface* const top = node->getParent();

  // Rebuilt from the pieces around the skipped node, climbing to the start node: the
  // siblings before it were walked already and hold no skipped node, so their cached bounds
  // count as they are; the siblings after it are evaluated in turn.
  OvBoundEvaluatorVisitor split(OvBoundEvaluatorVisitor::OvSplit(), visitor);
  const OvNodeInterface* current = skipped;
  for (const OvNodeInterface* parent = current->getParent(); parent != nullptr && parent != top;
       parent = parent->getParent()) {
    const int skippedIndex = parent->getChildIndex(*current);
    const unsigned count = parent->getNbChildren();
    for (unsigned i = 0; i < count; ++i) {
      if (int(i) == skippedIndex)
        continue;
      const OvNodeInterface* child = parent->getChild(i);
      if (child == nullptr)
        continue;
      // The siblings are read one after another: the nodes a few places on are asked for
      // ahead, and the bound of the one after next.
      if (i + 4 < count)
        if (const OvNodeInterface* later = parent->getChild(i + 4))
          later->prefetchForWalk();
      if (i + 2 < count)
        if (const OvNodeInterface* next = parent->getChild(i + 2))
          __builtin_prefetch(&next->getBound());
      split.initialize();
      split.setSourceNode(nullptr);
      if (int(i) < skippedIndex)
        split.setSourceNode(child);
      else
        apply(split, child);
      visitor.merge(split);
    }
    current = parent;
  }
  // The skipped node was the only piece at every level: nothing is left of the subgraph.
  if (visitor.mComputedBound == nullptr)
    visitor.setNullBound();
}
