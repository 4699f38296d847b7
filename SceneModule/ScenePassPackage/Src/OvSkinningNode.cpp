/*
 * Deforms a shape's vertices with weighted bone matrices, either through the skinning command or
 * on the processor, in a cloned geometry. The source geometry stays the bind pose; the clone is
 * made lazily and refilled when mCPUGeometryValid is false. Changes of bones, activation or source
 * lower that flag, and the next render, bound query or pick that needs the clone calls
 * updateCPUSkinning. The shape's own geometry is therefore just the one currently shown, source or
 * clone, and code that needs the bind pose must read mSourceGeometry.
 */
#include "ScenePassPackage/OvSkinningNode.h"

#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "ViewPackage/OvSkinningCommand.h"

#include "FieldPackage/OvFieldStreamForm.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "StreamPackage/OvStream.h"

#include <cmath>

namespace OvScene {

namespace {
const char* const cSkinningBonesField = "bonesMatrix";
const char* const cSkinningActivationField = "GPUSkinning";
const char* const cSkinningBoundField = "GPULocalBound";

// The array of the semantic when it holds `count` floats per vertex, else null.
const OvGraphics::OvAttributeArray* skinningArray(const OvGraphics::OvVertexBuffer& buffer, const char* semantic,
                                                  unsigned count)
{
  OvGraphics::OvVertexAttributeSemanticManager* semantics = OvGraphics::OvVertexAttributeSemanticManager::get();
  if (semantics == nullptr)
    return nullptr;
  const OvGraphics::OvAttributeArray* array =
      buffer.getAttributeArrayBySemantic(semantics->addOrRetrieveSemantic(semantic));
  if (array == nullptr || array->getAttributeFormat().getBaseType() != OvFoundation::Float ||
      array->getAttributeFormat().getNbValues() != count)
    return nullptr;
  return array;
}

OvFoundation::OvVec3<float> readSkinningVec3(const OvGraphics::OvAttributeArray& array, uint32_t v)
{
  const OvGraphics::OvAttributeArray::OvIterator it = array.getIterator(v);
  return OvFoundation::OvVec3<float>(it.getFloat(0), it.getFloat(1), it.getFloat(2));
}

void writeSkinningVec3(const OvGraphics::OvAttributeArray& array, uint32_t v, const OvFoundation::OvVec3<float>& value)
{
  // The iterator writes into the vertex storage although the array reference is const.
  OvGraphics::OvAttributeArray::OvIterator it = array.getIterator(v);
  it.setFloat(value.x, 0);
  it.setFloat(value.y, 1);
  it.setFloat(value.z, 2);
}

// The bone a stored index names, or null for NaN, negative (-0.5 included, which truncation
// would make bone 0) or out-of-range indices.
const OvFoundation::OvMat4<float>* skinningBone(const std::vector<OvFoundation::OvMat4<float>>& bones, float index)
{
  // The tests are negated because every comparison with NaN is false. With 3 bones, 2.9 passes and
  // truncates to bone 2, while 3.0 is refused.
  if (!(index >= 0.0f) || !(index < float(bones.size())))
    return nullptr;
  const std::size_t i = std::size_t(int64_t(index));
  // A very large bone count may round up when converted to float, so the integer index is checked
  // again.
  return i < bones.size() ? &bones[i] : nullptr;
}
} // namespace

OvSkinningNode* OvSkinningNode::create()
{
  OvSkinningNode* node = new OvSkinningNode;
  node->initialize();
  return node;
}

OvSkinningNode::OvSkinningNode()
{
  // A null box means that no bound was declared: the bound queries then fall back on the source
  // geometry.
  mGPULocalBound.setNull();
  // getSkinningCommand and editSkinningCommand cast without a check, so the node's command must
  // remain an OvSkinningCommand.
  replaceCommand(new OvGraphics::OvSkinningCommand);
}

OvSkinningNode::~OvSkinningNode()
{
  mSourceGeometry.reset();
  releaseCPUGeometry();
}

const OvGraphics::OvSkinningCommand& OvSkinningNode::getSkinningCommand() const
{
  return static_cast<const OvGraphics::OvSkinningCommand&>(getCommand());
}

OvGraphics::OvSkinningCommand& OvSkinningNode::editSkinningCommand()
{
  return static_cast<OvGraphics::OvSkinningCommand&>(editCommand());
}

void OvSkinningNode::releaseCPUGeometry()
{
  mCPUGeometry.reset();
}

const std::vector<OvFoundation::OvMat4<float>>& OvSkinningNode::getBonesMatrix() const
{
  return getSkinningCommand().getBonesMatrix();
}

void OvSkinningNode::setBonesMatrix(const std::vector<OvFoundation::OvMat4<float>>& matrices)
{
  // Nothing is deformed here. Several changes of pose between two uses of the copy cost a single
  // skinning pass.
  editSkinningCommand().setBonesMatrix(matrices);
  invalidateCPUGeometry();
}

void OvSkinningNode::invalidateCPUGeometry()
{
  // Lowered in both modes, because picking reads the copy even when the GPU does the skinning.
  mCPUGeometryValid = false;
  // The bound of a processor-skinned node is that of its copy: a culler that asked for it
  // before the change would otherwise keep the former pose's, and cull the new one.
  if (!isGPUSkinningEnabled())
    invalidateBound();
}

OvFoundation::OvActivationState OvSkinningNode::getGPUSkinningActivation() const
{
  return getSkinningCommand().getGPUSkinningActivation();
}

void OvSkinningNode::setGPUSkinningActivation(OvFoundation::OvActivationState state)
{
  // The stored state is compared, not its effect: moving from the default state to eEnabled still
  // invalidates, even if the application setting already enabled GPU skinning.
  if (state == getSkinningCommand().getGPUSkinningActivation())
    return;
  editSkinningCommand().setGPUSkinningActivation(state);
  mCPUGeometryValid = false;
  invalidateBound();
}

void OvSkinningNode::setGPULocalBound(const OvFoundation::OvBox<double>& box)
{
  mGPULocalBound = box;
  // The box plays no part in the processor-skinned bound. It is stored all the same and takes
  // effect once GPU skinning is activated.
  if (isGPUSkinningEnabled())
    invalidateBound();
}

bool OvSkinningNode::isGPUSkinningEnabled() const
{
  // An explicit state wins; any other follows the application-wide setting, which is read again at
  // each call.
  switch (getSkinningCommand().getGPUSkinningActivation()) {
  case OvFoundation::eEnabled:
    return true;
  case OvFoundation::eDisabled:
    return false;
  default:
    return OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled;
  }
}

void OvSkinningNode::setGeometry(const OvGraphics::OvGeometry* geometry)
{
  // The comparison is with the source, not with getGeometry(), which may be the skinned copy at
  // this point.
  if (geometry != mSourceGeometry) {
    mSourceGeometry.reset(geometry);
    // The shape lets go of the copy first, so that it does not go on showing a deformation of the
    // former source.
    if (mCPUGeometry != nullptr && getGeometry() == mCPUGeometry)
      OvShapeNode::setGeometry(nullptr);
    releaseCPUGeometry();
    mCPUGeometryValid = false;
  }
  // Runs for an unchanged source too, putting it back in place of the copy. In processor mode the
  // next render selects the copy again.
  OvShapeNode::setGeometry(mSourceGeometry.getPointer());
}

void OvSkinningNode::generateCPUGeometry()
{
  // As in setGeometry, the shape must not keep the old copy once it is replaced.
  if (mCPUGeometry != nullptr && getGeometry() == mCPUGeometry)
    OvShapeNode::setGeometry(nullptr);
  releaseCPUGeometry();
  mCPUGeometryValid = false;
  // Without a source there is nothing to clone: mCPUGeometry stays null, which callers have to
  // accept.
  if (mSourceGeometry == nullptr)
    return;
  OvGraphics::OvGraphicsObject* made = mSourceGeometry->clone();
  mCPUGeometry.reset(dynamic_cast<OvGraphics::OvGeometry*>(made));
  // A clone of another type has no owner yet, so it is destroyed here rather than leaked.
  if (mCPUGeometry == nullptr) {
    if (made != nullptr)
      made->destroy(true);
    return;
  }
  for (unsigned i = 0; i < mCPUGeometry->getNbPrimitives(); ++i) {
    mCPUGeometry->invalidateBound();
    OvGraphics::OvPrimitive* primitive = mCPUGeometry->editPrimitive(i);
    if (primitive == nullptr || primitive->getNbVertexBuffers() == 0)
      continue;
    // Vertex buffer 0 is the one updateCPUSkinning rewrites for each new pose, hence not static.
    if (OvGraphics::OvVertexBuffer* buffer = primitive->editVertexBuffer(0))
      buffer->setStatic(false);
  }
}

void OvSkinningNode::updateCPUSkinning()
{
  // Generation lowers the valid flag, so a new copy goes on to be filled below instead of
  // returning early.
  if (mCPUGeometry == nullptr)
    generateCPUGeometry();
  if (mCPUGeometry == nullptr || mCPUGeometryValid)
    return;
  const std::vector<OvFoundation::OvMat4<float>>& bones = getSkinningCommand().getBonesMatrix();
  // The two geometries are walked in parallel by index, so the smaller primitive count sets the
  // limit.
  const unsigned nbPrimitives = std::min(mSourceGeometry->getNbPrimitives(), mCPUGeometry->getNbPrimitives());
  for (unsigned i = 0; i < nbPrimitives; ++i) {
    const OvGraphics::OvPrimitive* source = mSourceGeometry->getPrimitive(i);
    const OvGraphics::OvVertexBuffer* from =
        source != nullptr && source->getNbVertexBuffers() > 0 ? source->getVertexBuffer(0) : nullptr;
    // The positions are about to change, so the copy's bound has to be worked out again from the
    // new ones.
    mCPUGeometry->invalidateBound();
    OvGraphics::OvPrimitive* target = mCPUGeometry->editPrimitive(i);
    OvGraphics::OvVertexBuffer* to =
        target != nullptr && target->getNbVertexBuffers() > 0 ? target->editVertexBuffer(0) : nullptr;
    if (from == nullptr || to == nullptr)
      continue;
    // Input comes from the source at every pass. Reading the copy instead would apply each pose on
    // top of the previous one.
    const OvGraphics::OvAttributeArray* position = skinningArray(*from, "Position", 3);
    const OvGraphics::OvAttributeArray* normal = skinningArray(*from, "Normal", 3);
    // The four floats are two influences in the order bone index, weight, bone index, weight.
    const OvGraphics::OvAttributeArray* weights = skinningArray(*from, "SkinningWeight", 4);
    const OvGraphics::OvAttributeArray* skinnedPosition = skinningArray(*to, "Position", 3);
    const OvGraphics::OvAttributeArray* skinnedNormal = skinningArray(*to, "Normal", 3);
    // Another layout keeps this primitive's copy as it is.
    if (position == nullptr || normal == nullptr || weights == nullptr || skinnedPosition == nullptr ||
        skinnedNormal == nullptr)
      continue;
    // A buffer that is already locked is used as it is and left locked: only a lock taken here is
    // released after the loop.
    const bool opened = !to->isLocked() && to->lock(OvGraphics::OvRecordBuffer::OvLockContext(OvGraphics::eWrite));
    // The smallest of all the counts keeps every read and write inside its array, even if the copy
    // and the source differ in size.
    const uint32_t count =
        std::min({from->getNbVertices(), to->getNbVertices(), position->getNbElements(), normal->getNbElements(),
                  weights->getNbElements(), skinnedPosition->getNbElements(), skinnedNormal->getNbElements()});
    for (uint32_t v = 0; v < count; ++v) {
      const OvFoundation::OvVec3<float> p = readSkinningVec3(*position, v);
      const OvFoundation::OvVec3<float> n = readSkinningVec3(*normal, v);
      const OvGraphics::OvAttributeArray::OvIterator w = weights->getIterator(v);
      // Without bones the copy is the bind pose, also after bones that have ended.
      OvFoundation::OvVec3<float> outPosition = p, outNormal = n;
      // With bones the result is a sum of influences, so it starts from zero instead of the bind
      // pose.
      if (!bones.empty()) {
        outPosition = OvFoundation::OvVec3<float>(0.0f, 0.0f, 0.0f);
        outNormal = OvFoundation::OvVec3<float>(0.0f, 0.0f, 0.0f);
      }
      // Weights are used as stored, without normalization. For the values (2, 0.75, 5, 0.25), the
      // position is 0.75 times p moved by bone 2 plus 0.25 times p moved by bone 5.
      for (unsigned b = 0; b < 2 && !bones.empty(); ++b) {
        const float weight = w.getFloat(2 * b + 1);
        const OvFoundation::OvMat4<float>* bone = skinningBone(bones, w.getFloat(2 * b));
        // The negated test skips NaN weights along with zero and negative ones.
        if (!(weight > 0.0f) || bone == nullptr)
          continue;
        OvFoundation::OvVec3<float> moved;
        bone->transformPoint(p, moved);
        outPosition += moved * weight;
        bone->transformVector(n, moved);
        outNormal += moved * weight;
      }
      writeSkinningVec3(*skinnedPosition, v, outPosition);
      writeSkinningVec3(*skinnedNormal, v, outNormal);
    }
    if (opened)
      to->unlock();
  }
  // Also set when primitives were skipped for their layout: they are not tried again until the
  // next invalidation.
  mCPUGeometryValid = true;
}

void OvSkinningNode::render(OvNodeRendererContext& context)
{
  // The geometry is selected at each render, since the activation, the application setting or a
  // call to setGeometry may have changed it since the last one. In processor mode it is null when
  // no copy could be made.
  if (isGPUSkinningEnabled()) {
    OvShapeNode::setGeometry(mSourceGeometry.getPointer());
  } else {
    updateCPUSkinning();
    OvShapeNode::setGeometry(mCPUGeometry.getPointer());
  }
  OvShapeNode::render(context);
}

const OvFoundation::OvVolume<double>& OvSkinningNode::getBound() const
{
  // The world bound is cached: the work below runs once after each invalidation.
  if (isBoundValid())
    return *mBound;
  // Asking for a bound may create or refill the copy, which changes the node behind this const
  // method.
  OvSkinningNode* self = const_cast<OvSkinningNode*>(this);
  if (isGPUSkinningEnabled()) {
    // The source's bound is that of the bind pose and does not follow the bones. A declared box
    // takes precedence, which lets a caller cover the range of its animation.
    if (!mGPULocalBound.isNull())
      mBound->localToWorld(mGPULocalBound, getWorldFrame());
    else if (mSourceGeometry != nullptr)
      mBound->localToWorld(mSourceGeometry->getBound(), getWorldFrame());
    else
      mBound->setNull();
  } else {
    // Must come before the copy's bound is read, or the result would describe the former pose.
    self->updateCPUSkinning();
    if (mCPUGeometry != nullptr)
      mBound->localToWorld(mCPUGeometry->getBound(), getWorldFrame());
    else
      mBound->setNull();
  }
  validateBound();
  return *mBound;
}

void OvSkinningNode::localBoundEvaluate(OvLocalBoundEvaluateVisitor& visitor, const OvNodeInterface* node)
{
  // The visitor calls this as a static callback with a const node, but the evaluation may refill
  // the copy and swaps the shape's geometry.
  OvSkinningNode* skinning = const_cast<OvSkinningNode*>(cast(node));
  if (skinning == nullptr)
    return;
  const bool gpu = skinning->isGPUSkinningEnabled();
  // The declared box is already in local space and is handed over without looking at any geometry.
  if (gpu && !skinning->mGPULocalBound.isNull()) {
    visitor.setLocalBound(skinning->mGPULocalBound);
    return;
  }
  if (!gpu)
    skinning->updateCPUSkinning();
  // Held across the swap, so that the shape's geometry survives its replacement.
  const OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvGeometry> held(skinning->getGeometry());
  // The base evaluation is given the geometry that matches the skinning mode, whichever one the
  // last render or setGeometry left in place.
  skinning->OvShapeNode::setGeometry(gpu ? skinning->mSourceGeometry.getPointer()
                                         : skinning->mCPUGeometry.getPointer());
  OvShapeNode::localBoundEvaluate(visitor, node);
  // The swap is undone, so the query leaves the shape showing what it showed before.
  skinning->OvShapeNode::setGeometry(held.getPointer());
}

OvNodeInterface* OvSkinningNode::clone(bool recursive) const
{
  // The base class makes the new node; if that is not a skinning node, it is returned without the
  // skinning state.
  OvNodeInterface* made = OvShapeNode::clone(recursive);
  OvSkinningNode* copy = cast(made);
  if (copy == nullptr)
    return made;
  // The new node receives the source, so it will skin a copy of its own instead of vertices this
  // node has already deformed.
  copy->setGeometry(mSourceGeometry.getPointer());
  copy->editSkinningCommand().setBonesMatrix(getBonesMatrix());
  // The bones went straight to the command, bypassing setBonesMatrix, so the flag is lowered by
  // hand.
  copy->mCPUGeometryValid = false;
  if (copy->getGPUSkinningActivation() != getGPUSkinningActivation()) {
    copy->editSkinningCommand().setGPUSkinningActivation(getGPUSkinningActivation());
    copy->invalidateBound();
  }
  copy->setGPULocalBound(mGPULocalBound);
  return copy;
}

OvFoundation::OvStream& OvSkinningNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // The source is written, not getGeometry(): in processor mode that could be the deformed copy,
  // and a reloaded node would deform it a second time.
  writeShape(stream, mSourceGeometry.getPointer());
  // read() asks for the fields in this same order: bones, activation, bound.
  stream.beginField(cSkinningBonesField);
  stream.beginArray();
  for (const OvFoundation::OvMat4<float>& bone : getBonesMatrix()) {
    stream << bone;
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField(cSkinningActivationField);
  stream.writeEnum(uint32_t(getGPUSkinningActivation()), OvFoundation::gActivationStateNames);
  stream.endField();
  stream.beginField(cSkinningBoundField);
  stream << mGPULocalBound;
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvSkinningNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvShapeNode::read(stream);
  // Each field is optional on reading: when one is absent, the node keeps its current value for
  // it.
  if (stream.readField(cSkinningBonesField)) {
    std::vector<OvFoundation::OvMat4<float>> bones;
    if (stream.readArray()) {
      do {
        std::streampos before;
        const bool placed = stream.getPosition(before);
        OvFoundation::OvMat4<float> bone;
        stream >> bone;
        // A bad element is reported by the stream and not consumed: the array ends there.
        std::streampos after;
        // The position has to advance with each bone. This ends the loop on an element that
        // consumes nothing, which could otherwise repeat without end.
        if (!stream.isGood() || !placed || !stream.getPosition(after) || after == before)
          break;
        bones.push_back(bone);
      } while (stream.readElementSeparator());
      stream.endArray();
    }
    // The bones read so far replace the current ones as a whole. An empty array clears them, which
    // brings back the bind pose.
    setBonesMatrix(bones);
    stream.endField();
  }
  if (stream.readField(cSkinningActivationField)) {
    uint32_t value = 0;
    // The table is read as three names, so a valid value is 0, 1 or 2. On failure the current
    // activation stays.
    if (stream.readEnum(OvFoundation::gActivationStateNames, 3, value) && value < 3)
      setGPUSkinningActivation(OvFoundation::OvActivationState(value));
    stream.endField();
  }
  if (stream.readField(cSkinningBoundField)) {
    OvFoundation::OvBox<double> box;
    stream >> box;
    // A null box is written as a zero size at the origin: it reads back null, so a node
    // that never declared a bound keeps using its source geometry's.
    const OvFoundation::OvVec3<double> zero(0.0, 0.0, 0.0);
    // Both conditions are needed: a box of zero size elsewhere, or one centred on the origin with
    // some extent, is kept as declared.
    if (box.getCenter() == zero && box.getSize() == zero)
      box.setNull();
    setGPULocalBound(box);
    stream.endField();
  }
  return stream;
}

void OvSkinningNode::rayIntersect(OvRayIntersectVisitor& visitor, const OvNodeInterface* node)
{
  OvSkinningNode* skinning = const_cast<OvSkinningNode*>(cast(node));
  // A node that is not pickable returns before the cost of skinning.
  if (skinning == nullptr || !skinning->isPickable())
    return;
  // Picking needs deformed positions in memory, so the processor copy is brought up to date even
  // when the GPU does the drawing.
  skinning->updateCPUSkinning();
  if (skinning->mCPUGeometry != nullptr)
    skinning->rayIntersectGeometry(visitor, skinning->mCPUGeometry.getPointer());
}

void OvSkinningNode::registerCallbacks()
{
  // Each visitor class is initialized before a method is inserted into it. unregisterCallbacks has
  // to remove the same three entries.
  OvRayIntersectVisitor::initializeClass();
  OvRayIntersectVisitor::insertMethod(&OvSkinningNode::rayIntersect, *msType);
  OvLocalBoundEvaluateVisitor::initializeClass();
  OvLocalBoundEvaluateVisitor::insertMethod(&OvSkinningNode::localBoundEvaluate, *msType);
  OvFrustumIntersectVisitor::initializeClass();
  OvFrustumIntersectVisitor::insertMethod(&OvShapeNode::frustumIntersect, *msType);
}

void OvSkinningNode::unregisterCallbacks()
{
  OvRayIntersectVisitor::removeMethod(*msType);
  OvLocalBoundEvaluateVisitor::removeMethod(*msType);
  OvFrustumIntersectVisitor::removeMethod(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvSkinningNode, "OvSkinningNode", OvShapeNode, 1)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvSkinningNode::create);
  const OvFoundation::OvMethod* getActivation =
      block.method("getGPUSkinningActivation", &OvSkinningNode::getGPUSkinningActivation);
  const OvFoundation::OvMethod* setActivation =
      block.method("setGPUSkinningActivation", &OvSkinningNode::setGPUSkinningActivation);
  // The attribute is built from the two method records above, so they must be registered first.
  block.attribute("GPUSkinningActivation", getActivation, setActivation);
}

void OvSkinningNode::initializeClass()
{
  if (!enterClassState())
    return;
  // The parent class comes first, then this type, then the callbacks, which are registered under
  // *msType and need it to exist.
  OvShapeNode::initializeClass();
  initializeType();
  registerCallbacks();
}

void OvSkinningNode::finalizeClass()
{
  if (!leaveClassState())
    return;
  // The reverse of initializeClass: the callbacks are removed while *msType can still be
  // dereferenced.
  unregisterCallbacks();
  finalizeType();
}

} // namespace OvScene
