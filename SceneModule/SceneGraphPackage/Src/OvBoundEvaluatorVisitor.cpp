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

OvBoundEvaluatorVisitor::~OvBoundEvaluatorVisitor()
{
  delete mComputedBound;
}

void OvBoundEvaluatorVisitor::applyTo(const OvNodeInterface* node)
{
  if (mSkipMet || node == nullptr)
    return;
  const OvNodeInterface* reference = node->getReference();
  if (reference == nullptr)
    return;
  const OvFoundation::OvType& type = reference->getObjectType();
  for (const OvFoundation::OvType* skipped : mSkipTypes)
    if (type.isA(skipped)) {
      mSkipMet = true;
      return;
    }
}

void OvBoundEvaluatorVisitor::initialize()
{
  delete mComputedBound;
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
    mComputedBound = new OvFoundation::OvBox<double>;
  mComputedBound->setNull();
}

void OvBoundEvaluatorVisitor::merge(const OvBoundEvaluatorVisitor& other)
{
  const OvFoundation::OvVolume<double>& answer = other.getBound();
  if (mComputedBound == nullptr) {
    switch (answer.getType()) {
    case OvFoundation::eBox:
      mComputedBound = new OvFoundation::OvBox<double>;
      break;
    case OvFoundation::eFrustum:
      mComputedBound = new OvFoundation::OvFrustum<double>;
      break;
    default:
      mComputedBound = new OvFoundation::OvSphere<double>;
      break;
    }
    mComputedBound->setNull();
  }
  mComputedBound->merge(answer);
}

OvBoundEvaluatorVisitor* OvBoundEvaluatorVisitor::splitVisitor() const
{
  return new OvBoundEvaluatorVisitor(mSkipTypes);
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

void OvBoundEvaluatorAction::apply(OvBoundEvaluatorVisitor& visitor, const OvNodeInterface* node) const
{
  if (node == nullptr) {
    visitor.setNullBound();
    return;
  }
  OvIterator<const OvNodeInterface> iterator(node);
  const OvNodeInterface* const end = iterator.getLeft();
  const OvNodeInterface* const top = node->getParent();
  visitor.applyTo(node);
  if (visitor.mSkipMet) {
    // A skipped start node has nothing left.
    visitor.setNullBound();
    return;
  }
  visitor.setSourceNode(node);
  for (++iterator; *iterator != nullptr && *iterator != end; ++iterator) {
    visitor.applyTo(*iterator);
    if (visitor.mSkipMet)
      break;
  }
  if (!visitor.mSkipMet || *iterator == nullptr)
    return;

  // Rebuilt from the pieces around the skipped node, climbing to the start node: the
  // siblings before it were walked already and hold no skipped node, so their cached bounds
  // count as they are; the siblings after it are evaluated in turn.
  OvBoundEvaluatorVisitor split(visitor.mSkipTypes);
  const OvNodeInterface* current = *iterator;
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
