#include "SceneToolsPackage/OvFlattenVisitor.h"

#include "SceneToolsPackage/Src/OvBakedFrame.h"

#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvCallbackVisitor.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/OvTextDecorator.h"
#include "FontPackage/OvText.h"

#include "ObjectPackage/OvSlot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace OvScene;
using OvFoundation::OvMat4;

namespace {

OvFlattenVisitor::OvAttributeTransformations defaultFlattenTransformations()
{
  return {{OvGraphics::OvAttributeFormat::ePosition, OvGraphics::eTransformAsPoint},
          {OvGraphics::OvAttributeFormat::eNormal, OvGraphics::eTransformAsVector}};
}

// The text decorators of a node's chain, top first; false when the chain holds another kind.
bool flattenTextDecorators(OvNodeInterface* node, std::vector<OvTextDecorator*>& texts)
{
  OvNodeInterface::OvNodeVector decorators;
  node->editDecorators(decorators);
  for (OvNodeInterface* decorator : decorators) {
    OvTextDecorator* text = OvTextDecorator::cast(decorator);
    if (text == nullptr)
      return false;
    texts.push_back(text);
  }
  return true;
}

// The vertex buffers of a shape's primitives.
void collectVertexBuffers(const OvShapeNode& shape, std::vector<const OvGraphics::OvVertexBuffer*>& buffers)
{
  const OvGraphics::OvGeometry* geometry = shape.getGeometry();
  for (unsigned i = 0; geometry != nullptr && i < geometry->getNbPrimitives(); ++i) {
    const OvGraphics::OvPrimitive* primitive = geometry->getPrimitive(i);
    for (unsigned b = 0; primitive != nullptr && b < primitive->getNbVertexBuffers(); ++b)
      if (const OvGraphics::OvVertexBuffer* buffer = primitive->getVertexBuffer(b))
        buffers.push_back(buffer);
  }
}

// Whether a node between the node and the root of the walk (both left out) is ignored: what
// lies under it is not drawn, and stays as it is.
bool isUnderIgnoredNode(const OvNodeInterface* node, const OvNodeInterface* root)
{
  const OvNodeInterface* top = root != nullptr ? root->getReference() : nullptr;
  if (node == nullptr || node == root || node->getReference() == top)
    return false;
  for (const OvNodeInterface* p = node != nullptr ? node->getParent() : nullptr; p != nullptr; p = p->getParent()) {
    if (p == root || p->getReference() == top)
      return false;
    if (p->isIgnored())
      return true;
  }
  return false;
}

} // namespace

OvFlattenVisitor::OvFlattenVisitor()
  : mAttributeTransformations(defaultFlattenTransformations())
{
}

OvFlattenVisitor::OvFlattenVisitor(const OvAttributeTransformations& transformations)
  : mAttributeTransformations(transformations)
{
}

OvFlattenVisitor::~OvFlattenVisitor() = default;

void OvFlattenVisitor::setOptions(OvOptions options)
{
  switch (options) {
  case eGatherShapes:
  case eKeepHierarchy:
    mMode = options;
    break;
  case eCopySharedGeometry:
    mCopySharedGeometry = true;
    break;
  case eTransformSharedGeometryInPlace:
    mCopySharedGeometry = false;
    break;
  default:
    break;
  }
}

void OvFlattenVisitor::initialize()
{
  mShapes.clear();
  mTextDecorators.clear();
  mTarget = nullptr;
  mTextGroup = nullptr;
  mRoot = nullptr;
  mReferenceFrame = OvMat4<double>();
  mSucceeds = true;
}

void OvFlattenVisitor::fail()
{
  mSucceeds = false;
  mShapes.clear();
  mTextDecorators.clear();
}

void OvFlattenVisitor::applyTo(const OvNodeInterface* node)
{
  if (!mSucceeds || node == nullptr)
    return;
  // The walk hands out the graph's own nodes; it only reads them here.
  OvNodeInterface* visited = const_cast<OvNodeInterface*>(node);
  std::vector<OvTextDecorator*> texts;
  if (!flattenTextDecorators(visited, texts)) {
    fail();
    return;
  }
  if (OvShapeNode* shape = OvShapeNode::cast(visited->editReference()))
    mShapes.push_back(shape);
  if (mMode == eKeepHierarchy)
    mTextDecorators.insert(mTextDecorators.end(), texts.begin(), texts.end());
}

void OvFlattenVisitor::endActionVirtual(OvNodeInterface* root)
{
  if (!mSucceeds || root == nullptr)
    return;
  OvNodeInterface* target = root->editReference();
  if (target == nullptr)
    return;
  if (mMode == eGatherShapes && OvGroupNode::cast(target) == nullptr) {
    // The shapes, or a group for them, would go under a node that holds no children.
    fail();
    return;
  }
  mTarget = target;
  mTextGroup = nullptr;
  mRoot = root;
  mShapes.erase(std::remove_if(mShapes.begin(), mShapes.end(),
                               [root](const OvShapeNode* shape) { return isUnderIgnoredNode(shape, root); }),
                mShapes.end());
  mTextDecorators.erase(
      std::remove_if(mTextDecorators.begin(), mTextDecorators.end(),
                     [root](const OvTextDecorator* text) { return isUnderIgnoredNode(text->getReference(), root); }),
      mTextDecorators.end());
  if (mMode == eGatherShapes) {
    mReferenceFrame = root->getWorldFrame();
  } else {
    const OvNodeInterface* parent = root->getParent();
    mReferenceFrame = parent != nullptr ? parent->getWorldFrame() : OvMat4<double>::cIdentity;
  }
  const OvMat4<float> reference(mReferenceFrame);
  OvMat4<float> inverse;
  reference.getInverse(inverse);
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      if (!std::isfinite(inverse(r, c))) {
        // A reference frame that squashes space has no inverse: no vertex can be put in it.
        fail();
        return;
      }
  // Every matrix before any shape moves: a move changes the shape's world frame.
  std::vector<OvMat4<float>> matrices;
  matrices.reserve(mShapes.size());
  for (const OvShapeNode* shape : mShapes) {
    const OvMat4<float> world(shape->getWorldFrame());
    matrices.emplace_back();
    matrices.back().multiply(inverse, world);
  }
  // Shapes of derived classes build or deform what they draw in their own frame (a skinned
  // copy following its bones, a decal's receiver triangles, an effect's dome): a frame baked
  // into their geometry would be applied before their own work, or lost to it. Such a shape
  // can only stay in the frame it is in.
  for (size_t s = 0; s < mShapes.size(); ++s)
    if (mShapes[s]->getObjectType() != OvShapeNode::getType() && !(matrices[s] == OvMat4<float>())) {
      fail();
      return;
    }
  // In place, a vertex buffer is baked once, with the matrix of the first shape that holds
  // it. A later holder with another matrix would be drawn at the first one's place: it is
  // given copies of its own first, while the buffers are still as they were.
  std::vector<bool> ownCopies(mShapes.size(), false);
  if (!mCopySharedGeometry) {
    std::map<const OvGraphics::OvVertexBuffer*, OvMat4<float>> bakedWith;
    for (size_t s = 0; s < mShapes.size(); ++s) {
      std::vector<const OvGraphics::OvVertexBuffer*> buffers;
      collectVertexBuffers(*mShapes[s], buffers);
      for (const OvGraphics::OvVertexBuffer* buffer : buffers) {
        auto found = bakedWith.find(buffer);
        if (found != bakedWith.end() && !(found->second == matrices[s]))
          ownCopies[s] = true;
      }
      if (ownCopies[s])
        copyAndTransformShape(mShapes[s], matrices[s]);
      else
        for (const OvGraphics::OvVertexBuffer* buffer : buffers)
          bakedWith.emplace(buffer, matrices[s]);
    }
  }
  std::set<const OvGraphics::OvVertexBuffer*> transformed;
  for (size_t s = 0; s < mShapes.size(); ++s) {
    OvShapeNode* shape = mShapes[s];
    const OvMat4<float>& matrix = matrices[s];
    if (mMode == eGatherShapes)
      moveShape(shape);
    if (mCopySharedGeometry) {
      transformShape(shape, matrix);
      continue;
    }
    if (ownCopies[s])
      continue;
    OvGraphics::OvGeometry* geometry = shape->editGeometry();
    for (unsigned i = 0; geometry != nullptr && i < geometry->getNbPrimitives(); ++i) {
      OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(i);
      // Every vertex buffer: the attributes baked may lie in any of them.
      for (unsigned b = 0; primitive != nullptr && b < primitive->getNbVertexBuffers(); ++b) {
        OvGraphics::OvVertexBuffer* buffer = primitive->editVertexBuffer(b);
        if (buffer != nullptr && transformed.insert(buffer).second)
          BakedFrame::transformAttributes(*buffer, matrix, mAttributeTransformations);
      }
    }
    shape->invalidateBound();
  }
  if (mMode == eKeepHierarchy) {
    for (OvTextDecorator* decorator : mTextDecorators)
      transformTextDecorator(decorator);
    OvCallbackVisitor visitor({&OvTransformNode::getType()}, OvFoundation::OvSlot1<OvFlattenVisitor, OvNodeInterface*>(
                                                                 this, &OvFlattenVisitor::setIdentity));
    OvNodeAction().apply(visitor, root);
  }
}

void OvFlattenVisitor::moveShape(OvShapeNode* shape)
{
  OvNodeInterface* parent = shape->editParent();
  OvNodeInterface* holder = parent != nullptr ? parent->editReference() : nullptr;
  if (holder == nullptr || holder == mTarget)
    return;
  removeEmptyChild(shape, holder, false);
  // Climb while the nodes are left empty; the target stays.
  OvNodeInterface* current = holder;
  while (current != mTarget && current->getNbChildren() == 0) {
    OvNodeInterface* above = current->editParent();
    OvNodeInterface* aboveHolder = above != nullptr ? above->editReference() : nullptr;
    if (aboveHolder == nullptr)
      break;
    removeEmptyChild(current, aboveHolder, true);
    current = aboveHolder;
  }
  mTarget->insertChild(shape, ~0u);
}

void OvFlattenVisitor::removeEmptyChild(OvNodeInterface* node, OvNodeInterface* parent, bool destroy)
{
  moveTextDecorators(node);
  parent->removeChild(*node->editTopDecorator(), destroy);
}

void OvFlattenVisitor::moveTextDecorators(OvNodeInterface* node)
{
  std::vector<OvTextDecorator*> texts;
  flattenTextDecorators(node, texts);
  for (OvTextDecorator* text : texts)
    moveTextDecorator(text);
}

void OvFlattenVisitor::moveTextDecorator(OvTextDecorator* decorator)
{
  if (mTextGroup == nullptr) {
    mTextGroup = OvGroupNode::create();
    mTarget->insertChild(mTextGroup, ~0u);
  }
  transformTextDecorator(decorator);
  decorator->changeDecoratedNode(mTextGroup);
}

void OvFlattenVisitor::transformTextDecorator(OvTextDecorator* decorator)
{
  OvGraphics::OvText* text = decorator->editGraphicsText();
  if (text == nullptr)
    return;
  OvMat4<double> inverse;
  mReferenceFrame.getInverse(inverse);
  OvMat4<double> frame;
  frame.multiply(inverse, decorator->getWorldFrame());
  OvMat4<double> result;
  result.multiply(frame, text->getFrame());
  text->setFrame(result);
}

void OvFlattenVisitor::transformShape(OvShapeNode* shape, const OvMat4<float>& matrix)
{
  if (shape->getGeometry() == nullptr || matrix == OvMat4<float>() || mAttributeTransformations.empty())
    return;
  copyAndTransformShape(shape, matrix);
}

void OvFlattenVisitor::copyAndTransformShape(OvShapeNode* shape, const OvMat4<float>& matrix)
{
  const OvGraphics::OvGeometry* held = shape->getGeometry();
  if (held == nullptr)
    return;
  // The node and its draw command hold two references: a third holder shares the geometry.
  if (held->getNbReferences() > 2) {
    OvGraphics::OvGeometry* copy = OvGraphics::OvGeometry::cast(held->clone());
    if (copy == nullptr)
      return;
    shape->setGeometry(copy);
  }
  const bool bakes = !(matrix == OvMat4<float>()) && !mAttributeTransformations.empty();
  OvGraphics::OvGeometry* geometry = shape->editGeometry();
  for (unsigned i = 0; i < geometry->getNbPrimitives(); ++i) {
    OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(i);
    if (primitive == nullptr)
      continue;
    if (primitive->getNbReferences() > 1) {
      OvGraphics::OvPrimitive* copy = OvGraphics::OvPrimitive::cast(primitive->clone());
      if (copy == nullptr)
        continue;
      geometry->setPrimitive(copy, i);
      primitive = copy;
    }
    // Every vertex buffer: the attributes baked may lie in any of them.
    for (unsigned b = 0; b < primitive->getNbVertexBuffers(); ++b) {
      OvGraphics::OvVertexBuffer* buffer = primitive->editVertexBuffer(b);
      if (buffer == nullptr)
        continue;
      if (buffer->getNbReferences() > 1) {
        OvGraphics::OvVertexBuffer* copy = OvGraphics::OvVertexBuffer::cast(buffer->clone());
        if (copy == nullptr)
          continue;
        primitive->setVertexBuffer(copy, b);
        buffer = copy;
      }
      if (bakes)
        BakedFrame::transformAttributes(*buffer, matrix, mAttributeTransformations);
    }
  }
  shape->invalidateBound();
}

void OvFlattenVisitor::setIdentity(OvNodeInterface* node)
{
  OvTransformNode* transform = OvTransformNode::cast(node);
  if (transform != nullptr && !isUnderIgnoredNode(transform, mRoot))
    transform->setLocalFrame(OvMat4<double>::cIdentity);
}
