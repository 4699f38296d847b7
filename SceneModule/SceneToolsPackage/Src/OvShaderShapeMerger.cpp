/*
 * Batches the static, plain shapes under a root: shapes whose shaders draw alike are replaced by
 * one merged shape whose vertices are in the root's coordinates. The action walks the graph and
 * hands nodes to the visitor, which files the accepted shapes in mBatches by batch group name,
 * then by shader. Once the walk is over, each shader class is sorted into buckets of primitives
 * that can be joined, a merged shape is built from the buckets, and the shapes it replaces are
 * detached. Detached nodes and replaced vertex buffers are kept until cleanAll, which the
 * destructor runs.
 */
#include "SceneToolsPackage/OvShaderShapeMerger.h"

#include "SceneToolsPackage/Src/OvBakedFrame.h"
#include "SceneToolsPackage/Src/OvShaderComparison.h"

#include "GraphicsPackage/OvShader.h"
#include "MeshToolsPackage/OvBufferUtilities.h"
#include "MeshToolsPackage/OvPrimitiveTools.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvIterator.h"
#include "SceneGraphPackage/OvModifier.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvPassExtension.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvSorter.h"

#include "MathPackage/OvMat4.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "FieldPackage/OvField.h"

#include <cmath>
#include <cstring>
#include <new>
#include <set>

using namespace OvScene;
using OvGraphics::OvGraphicsObjectPointer;

namespace {

// The value of a single, readable property of exactly type T; false otherwise.
template <class T> bool readProperty(const OvNodeInterface& node, const char* name, OvFoundation::OvField& value)
{
  const OvPropertyExtension* extension = OvShaderShapeMergerVisitor::getPropertyExtension(node);
  if (extension == nullptr || extension->getProperties() == nullptr)
    return false;
  const OvFoundation::OvDynamicObject* properties = extension->getProperties();
  const OvFoundation::OvAttributeInterface* attribute = properties->getAttribute(name);
  if (attribute == nullptr || attribute->getType() != OvFoundation::OvAttributeInterface::eSingleAttribute)
    return false;
  if (!attribute->getValue(properties, value, 0))
    return false;
  // The type must match exactly, with no conversion: an "ov_static" stored as the integer 1 is not
  // a bool, so the callers treat it as if the property were absent.
  return value.isOfType<T>();
}

// The sizes are compared first, so memcmp never reads past the shorter image, and two empty images
// are equal without their data being looked at.
bool sameBytes(const OvGraphics::OvImage& a, const OvGraphics::OvImage& b)
{
  const uint64_t size = a.getSize();
  if (size != b.getSize())
    return false;
  if (size == 0)
    return true;
  const unsigned char* da = a.getData();
  const unsigned char* db = b.getData();
  // At equal non-zero sizes, two images without data match each other, and an image without data
  // never matches one that has some.
  if (da == nullptr || db == nullptr)
    return da == db;
  return std::memcmp(da, db, size_t(size)) == 0;
}

// Goes from the cheapest evidence to the dearest: texture URLs, then image set URLs, then the
// images one by one. The first level where both sides have a URL settles the answer; a URL on one
// side only settles nothing and the next level is tried.
bool texturesEquivalent(const OvGraphics::OvTexture& ta, const OvGraphics::OvTexture& tb)
{
  if (!ta.getURL().isEmpty() && !tb.getURL().isEmpty())
    return ta.getURL() == tb.getURL();
  const OvGraphics::OvImageSet& sa = ta.getImageSet(OvGraphics::OvTexture::ePositiveX);
  const OvGraphics::OvImageSet& sb = tb.getImageSet(OvGraphics::OvTexture::ePositiveX);
  if (!sa.getURL().isEmpty() && !sb.getURL().isEmpty())
    return sa.getURL() == sb.getURL();
  if (sa.getNbImages() != sb.getNbImages())
    return false;
  for (unsigned i = 0; i < sa.getNbImages(); ++i) {
    const OvGraphics::OvImage* ia = sa.getImage(i);
    const OvGraphics::OvImage* ib = sb.getImage(i);
    if (ia == nullptr || ib == nullptr) {
      // An absent image matches only another absent one at the same index.
      if (ia != ib)
        return false;
      continue;
    }
    if (!ia->getURL().isEmpty() && !ib->getURL().isEmpty()) {
      if (ia->getURL() != ib->getURL())
        return false;
    } else if (!sameBytes(*ia, *ib)) {
      return false;
    }
  }
  return true;
}

// How a texture is sampled: the same image wrapped, filtered or compared otherwise draws
// otherwise.
bool samplingEqual(const OvGraphics::OvTexture& ta, const OvGraphics::OvTexture& tb)
{
  return ta.getTextureType() == tb.getTextureType() && ta.getWrapS() == tb.getWrapS() &&
         ta.getWrapT() == tb.getWrapT() && ta.getWrapR() == tb.getWrapR() &&
         ta.getMinifyFilter() == tb.getMinifyFilter() && ta.getMagnifyFilter() == tb.getMagnifyFilter() &&
         ta.getMaximumAnisotropyDegree() == tb.getMaximumAnisotropyDegree() && ta.getBaseLevel() == tb.getBaseLevel() &&
         ta.getMaximumLevel() == tb.getMaximumLevel() && ta.getMinimumLOD() == tb.getMinimumLOD() &&
         ta.getMaximumLOD() == tb.getMaximumLOD() && ta.getBiasLOD() == tb.getBiasLOD() &&
         ta.getBorderColor() == tb.getBorderColor() && ta.getDepthCompareMode() == tb.getDepthCompareMode();
}

// Two stages of one kind (null: the unit has none yet, which draws as the stage's defaults),
// compared without creating the missing one on the unit.
template <class Stage, class Equal> bool stagesEqual(const Stage* a, const Stage* b, Equal equal)
{
  // Also covers two absent stages, so below this point at most one of the two is null.
  if (a == b)
    return true;
  OvGraphicsObjectPointer<Stage> defaults;
  if (a == nullptr || b == nullptr) {
    defaults.reset(Stage::create());
    if (defaults == nullptr)
      return false;
    (a == nullptr ? a : b) = defaults.get();
  }
  return equal(*a, *b);
}

// The settings of two units through which their textures are drawn: the coordinate set read,
// the fixed-pipe use and the blending, coordinate generation and transformation stages (each
// compared unless both units switch it off).
bool unitSettingsEqual(const OvGraphics::OvTextureUnitState& ua, const OvGraphics::OvTextureUnitState& ub)
{
  // The activations are compared before the stages, so the tests below need to look at the
  // activation of the first unit only: the second is known to have the same one.
  if (ua.getTextureChannel() != ub.getTextureChannel() || ua.getFixedPipeActivation() != ub.getFixedPipeActivation() ||
      ua.getTextureBlenderActivation() != ub.getTextureBlenderActivation() ||
      ua.getTextureCoordinateGeneratorActivation() != ub.getTextureCoordinateGeneratorActivation() ||
      ua.getTextureTransformerActivation() != ub.getTextureTransformerActivation())
    return false;
  if (ua.getTextureBlenderActivation() != OvFoundation::eDisabled &&
      !stagesEqual(ua.hasTextureBlender() ? &ua.getTextureBlender() : nullptr,
                   ub.hasTextureBlender() ? &ub.getTextureBlender() : nullptr,
                   [](const OvGraphics::OvTextureBlender& x, const OvGraphics::OvTextureBlender& y) { return x == y; }))
    return false;
  if (ua.getTextureCoordinateGeneratorActivation() != OvFoundation::eDisabled &&
      !stagesEqual(ua.hasTextureCoordinateGenerator() ? &ua.getTextureCoordinateGenerator() : nullptr,
                   ub.hasTextureCoordinateGenerator() ? &ub.getTextureCoordinateGenerator() : nullptr,
                   [](const OvGraphics::OvTextureCoordinateGenerator& x,
                      const OvGraphics::OvTextureCoordinateGenerator& y) { return x == y; }))
    return false;
  if (ua.getTextureTransformerActivation() != OvFoundation::eDisabled &&
      !stagesEqual(ua.hasTextureTransformer() ? &ua.getTextureTransformer() : nullptr,
                   ub.hasTextureTransformer() ? &ub.getTextureTransformer() : nullptr,
                   [](const OvGraphics::OvTextureTransformer& x, const OvGraphics::OvTextureTransformer& y) {
                     return x.getMatrix() == y.getMatrix();
                   }))
    return false;
  return true;
}

// Units are matched by index: the same textures held in another order count as different.
bool textureUnitsEquivalent(const OvGraphics::OvShader& a, const OvGraphics::OvShader& b)
{
  if (a.getNbTextureUnitStates() != b.getNbTextureUnitStates())
    return false;
  for (unsigned i = 0; i < a.getNbTextureUnitStates(); ++i) {
    const OvGraphics::OvTextureUnitState* ua = a.getTextureUnitState(i);
    const OvGraphics::OvTextureUnitState* ub = b.getTextureUnitState(i);
    if (ua == ub)
      continue;
    const OvGraphics::OvTexture* ta = ua != nullptr ? ua->getTexture() : nullptr;
    const OvGraphics::OvTexture* tb = ub != nullptr ? ub->getTexture() : nullptr;
    // A unit without a texture counts the same as no unit at all, and its other settings are not
    // compared. After this block both units and both textures are known to exist.
    if (ta == nullptr || tb == nullptr) {
      if (ta != tb)
        return false;
      continue;
    }
    // One texture drawn under two semantics (a diffuse map against a normal map), or through
    // other unit settings, draws differently: the unit is compared before the texture's
    // identity.
    if (ua->getTextureSemantic() != ub->getTextureSemantic() || !unitSettingsEqual(*ua, *ub))
      return false;
    // Two units holding the very same texture object skip both comparisons, image bytes included.
    if (ta != tb && (!texturesEquivalent(*ta, *tb) || !samplingEqual(*ta, *tb)))
      return false;
  }
  return true;
}

// The comparison is exact, without tolerance. A matrix that is off by a rounding error, say
// 1.0000001 on the diagonal, is not the identity, and collectBuckets then takes the longer way of
// copying and transforming the primitive.
bool isIdentity(const OvFoundation::OvMat4<float>& m)
{
  for (unsigned i = 0; i < 4; ++i)
    for (unsigned j = 0; j < 4; ++j)
      if (m(i, j) != (i == j ? 1.0f : 0.0f))
        return false;
  return true;
}

} // namespace

OvShaderShapeMergerVisitor::~OvShaderShapeMergerVisitor()
{
  cleanAll();
}

// The defaults are read at the moment a shape is filed, so they have to be set before the
// traversal: shapes already in mBatches are not filed again.
void OvShaderShapeMergerVisitor::setDefaultBatchParameter(bool defaultStatic, const std::string& defaultBatchGroup)
{
  mDefaultStatic = defaultStatic;
  mDefaultBatchGroup = defaultBatchGroup;
}

OvPropertyExtension* OvShaderShapeMergerVisitor::getPropertyExtension(const OvNodeInterface& node)
{
  return OvPropertyExtension::cast(
      const_cast<OvNodeInterface&>(node).findExtensionByType(OvPropertyExtension::getType()));
}

bool OvShaderShapeMergerVisitor::getStaticPropertyValue(const OvNodeInterface& node) const
{
  OvFoundation::OvField value;
  // The default stands in for a property that is absent, unreadable or of another type, not just
  // for a missing one.
  if (!readProperty<bool>(node, "ov_static", value))
    return mDefaultStatic;
  return value.toInt() != 0;
}

std::string OvShaderShapeMergerVisitor::getBatchGroupPropertyValue(const OvNodeInterface& node) const
{
  OvFoundation::OvField value;
  if (!readProperty<std::string>(node, "ov_batch_group", value))
    return mDefaultBatchGroup;
  return value.toString();
}

// Unlike getStaticPropertyValue, this ignores the default: only a property explicitly set to false
// counts. With a default of false, the action therefore still walks into a group that says
// nothing, and finds the shapes below it that are marked static themselves.
bool OvShaderShapeMergerVisitor::isStaticPropertyFalse(const OvNodeInterface& node)
{
  OvFoundation::OvField value;
  return readProperty<bool>(node, "ov_static", value) && value.toInt() == 0;
}

OvShapeNode* OvShaderShapeMergerVisitor::createEmptyShape(const OvGraphics::OvShader* shader)
{
  OvShapeNode* shape = OvShapeNode::create();
  if (shape == nullptr)
    return nullptr;
  shape->setShader(shader);
  OvGraphicsObjectPointer<OvGraphics::OvGeometry> geometry(OvGraphics::OvGeometry::create());
  shape->setGeometry(geometry.get());
  return shape;
}

bool OvShaderShapeMergerVisitor::areShadersEquivalent(const OvGraphics::OvShader& a, const OvGraphics::OvShader& b)
{
  if (&a == &b)
    return true;
  if (!textureUnitsEquivalent(a, b))
    return false;
  if (!ShaderComparison::drawStatesEqual(a, b))
    return false;
  // A merged shape draws with one program: shapes of other programs would take it on.
  return a.getProgramActivation() == b.getProgramActivation() && a.getProgramState() == b.getProgramState();
}

void OvShaderShapeMergerVisitor::applyTo(const OvNodeInterface* node)
{
  OvShapeNode* shape = OvShapeNode::cast(const_cast<OvNodeInterface*>(node));
  // Shapes of derived classes build or deform what they draw (a skinned copy following its
  // bones, a decal's receiver triangles, an effect's dome): a merged copy of their geometry
  // would stand still. Only plain shapes are batched.
  if (shape != nullptr && shape->getObjectType() == OvShapeNode::getType())
    addNewShape(*shape);
}

// Every filter comes before mBatches is touched, because its subscript creates the batch it does
// not find: a rejected shape must not leave an empty batch behind, which would get a group node of
// its own.
void OvShaderShapeMergerVisitor::addNewShape(OvShapeNode& shape)
{
  const OvGraphics::OvShader* shader = shape.getShader();
  if (shader == nullptr || shape.getGeometry() == nullptr)
    return;
  // A merged shape draws from the default opaque unit: a shape of any other unit (translucent,
  // decal, overlay and the like) would be drawn otherwise inside it.
  if (shape.getSortingUnitName() != OvGraphics::OvSorter::getDefaultOpaqueUnitName())
    return;
  if (!getStaticPropertyValue(shape))
    return;
  // A shape drawn through modifiers (opacity, billboard, fixed size, depth offset and the
  // like) would lose them in a merged shape, and be drawn otherwise.
  const OvShapeModifier& root = shape.getShapeModifier();
  // Slots can be empty, so the modifiers themselves are looked for rather than the number of
  // slots.
  for (unsigned slot = 0; slot < root.getNbModifiedSlots(); ++slot)
    if (root.getModifier(slot) != nullptr)
      return;
  OvShaderClasses& classes = mBatches[getBatchGroupPropertyValue(shape)];
  // The shader of the first shape in a class is its key, and the one the merged shape will draw
  // with. Later shapes join the first class whose key is equivalent: for shaders A, B and A', with
  // A' equivalent to A, the result is two classes, A with two shapes and B with one.
  for (auto& entry : classes) {
    if (areShadersEquivalent(*entry.first, *shader)) {
      entry.second.push_back(&shape);
      return;
    }
  }
  classes[shader].push_back(&shape);
}

bool OvShaderShapeMergerVisitor::mergeVertexBufferOfPrimitive(OvGraphics::OvPrimitive& primitive)
{
  // Takes a reference on the current buffers before the merge, which may drop them from the
  // primitive.
  std::vector<OvGraphicsObjectPointer<OvGraphics::OvVertexBuffer>> before;
  for (unsigned i = 0; i < primitive.getNbVertexBuffers(); ++i)
    before.emplace_back(primitive.editVertexBuffer(i));
  const bool merged = OvGraphics::mergeVertexBufferOfPrimitive(primitive, nullptr);
  // The buffers count as changed when their number differs or when one was swapped for another.
  // Two buffers merged into one give 1 against 2, and both old ones are retained; if nothing
  // changed, the references just taken are released on return.
  bool changed = primitive.getNbVertexBuffers() != before.size();
  for (unsigned i = 0; !changed && i < primitive.getNbVertexBuffers(); ++i)
    changed = primitive.getVertexBuffer(i) != before[i].get();
  if (changed)
    for (auto& buffer : before)
      mRetainedBuffers.push_back(std::move(buffer));
  return merged;
}

// Detaches the node now and leaves its destruction to cleanAll, so pointers to it stay valid for
// the rest of the merge. A node must be handed over once only, as cleanAll destroys every entry of
// the list.
void OvShaderShapeMergerVisitor::garbageNode(OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  if (OvNodeInterface* parent = node->editParent())
    parent->removeChild(*node, false);
  mGarbageNodes.push_back(node);
}

void OvShaderShapeMergerVisitor::endActionVirtual(OvNodeInterface* root)
{
  if (root == nullptr)
    return;
  // Merged shapes are hung under the root, so their vertices have to be in its local coordinates;
  // the inverse of its world frame takes world positions there.
  const OvFoundation::OvMat4<float> rootFrame(root->getWorldFrame());
  OvFoundation::OvMat4<float> rootInverse;
  rootFrame.getInverse(rootInverse);
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      if (!std::isfinite(rootInverse(r, c))) {
        // A root whose frame squashes space has no coordinates to take the vertices in: its
        // shapes stay as they are.
        for (auto& batch : mBatches)
          batch.second.clear();
        return;
      }
  // Obtained before any batch is consumed: without a group to hang the results from, the shapes
  // stay in the graph untouched.
  OvNodeInterface* rootGroup = groupOfRoot(root);
  if (rootGroup == nullptr)
    return;
  for (auto& batch : mBatches) {
    OvGroupNode* batchGroup = OvGroupNode::create();
    if (batchGroup == nullptr)
      continue;
    batchGroup->setName("BatchGroup_" + batch.first);
    rootGroup->insertChild(batchGroup, ~0u);
    OvShaderClasses& classes = batch.second;
    // Each turn uses up one class and erases it whether or not its merge succeeded, which is what
    // ends the loop. A class of a single shape goes through as well, and its shape is replaced by
    // one in the root's coordinates.
    while (!classes.empty()) {
      const auto entry = classes.begin();
      // Holds bare pointers, valid because the buckets made below own the same primitives until
      // the end of this turn.
      std::set<const OvGraphics::OvPrimitive*> copies;
      const OvPrimitiveBuckets buckets = collectBuckets(entry->second, rootInverse, copies);
      if (OvShapeNode* merged = createMergedShape(entry->first, buckets, copies)) {
        batchGroup->insertChild(merged, ~0u);
        // Only once their merged shape stands in for them do the members leave the graph.
        for (OvShapeNode* member : entry->second)
          garbageNode(member);
      }
      classes.erase(entry);
    }
  }
  // Has to come last: it is the removal of the members that empties their groups. A batch group
  // that received no merged shape is swept away here too.
  removeUselessNode(root);
}

OvNodeInterface* OvShaderShapeMergerVisitor::groupOfRoot(OvNodeInterface* root)
{
  if (root == nullptr)
    return nullptr;
  if (OvNodeInterface* rootGroup = OvGroupNode::cast(root))
    return rootGroup;
  OvGroupNode* group = OvGroupNode::create();
  if (group == nullptr)
    return nullptr;
  root->insertChild(group, ~0u);
  // A root that does not accept children leaves the new group without it as parent. The group is
  // then destroyed here, since nothing else would own it.
  if (group->getParent() != root) {
    group->destroy(true);
    return nullptr;
  }
  return group;
}

// Brings each primitive to a single vertex buffer in the root's coordinates, then puts it in the
// first bucket it can be merged with, or in a new one. The copies it makes are noted in the set,
// so that createMergedShape can tell them from primitives still held by the graph.
OvShaderShapeMergerVisitor::OvPrimitiveBuckets
OvShaderShapeMergerVisitor::collectBuckets(const std::list<OvShapeNode*>& members,
                                           const OvFoundation::OvMat4<float>& rootInverse,
                                           std::set<const OvGraphics::OvPrimitive*>& copies)
{
  // Positions are transformed as points and normals as vectors, since a translation has to move
  // the former and leave the latter alone.
  const std::vector<std::pair<OvGraphics::OvAttributeFormat::OvAttributeType, OvGraphics::OvTransformAttributeMethod>>
      attributes = {{OvGraphics::OvAttributeFormat::ePosition, OvGraphics::eTransformAsPoint},
                    {OvGraphics::OvAttributeFormat::eNormal, OvGraphics::eTransformAsVector}};
  OvPrimitiveBuckets buckets;
  for (OvShapeNode* member : members) {
    OvGraphics::OvGeometry* geometry = member->editGeometry();
    if (geometry == nullptr)
      continue;
    const OvFoundation::OvMat4<float> shapeFrame(member->getWorldFrame());
    OvFoundation::OvMat4<float> toRoot;
    // Shape to world, then world to root. With the root moved to x = 10 and the shape at x = 13 in
    // the world, the product is a move of 3.
    toRoot.multiply(rootInverse, shapeFrame);
    for (unsigned p = 0; p < geometry->getNbPrimitives(); ++p) {
      const OvGraphics::OvPrimitive* source = geometry->editPrimitive(p);
      if (source == nullptr || source->getNbVertexBuffers() == 0)
        continue;
      // A primitive that needs no change joins its bucket as it is: merging only reads it,
      // and a bucket left with it alone gets a copy when the merged shape is made.
      OvGraphicsObjectPointer<OvGraphics::OvPrimitive> copy;
      if (source->getNbVertexBuffers() == 1 && isIdentity(toRoot)) {
        copy.reset(const_cast<OvGraphics::OvPrimitive*>(source));
      } else {
        // The work is done on a clone because merging the buffers changes the primitive, and the
        // original still belongs to the graph, perhaps to several shapes.
        copy.reset(dynamic_cast<OvGraphics::OvPrimitive*>(source->clone()));
        if (copy == nullptr)
          continue;
        copies.insert(copy.get());
        // The buffers are merged before the transformation, which is applied to buffer 0 only: a
        // normal kept in a second buffer would otherwise stay in the shape's own coordinates.
        mergeVertexBufferOfPrimitive(*copy);
        if (OvGraphics::OvVertexBuffer* vertices = copy->editVertexBuffer(0))
          BakedFrame::transformAttributes(*vertices, toRoot, attributes);
      }
      bool placed = false;
      for (auto& bucket : buckets) {
        // Only the first primitive of a bucket is tested, as it stands for the rest. A bucket is
        // filled as soon as it is created, so there always is a first one.
        if (OvGraphics::canMergePrimitive(bucket.front().get(), copy.get())) {
          bucket.push_back(std::move(copy));
          placed = true;
          break;
        }
      }
      if (!placed) {
        buckets.emplace_back();
        buckets.back().push_back(std::move(copy));
      }
    }
  }
  return buckets;
}

// Builds one shape from the buckets of a class. Buckets of 3 and 1 primitives normally give a
// geometry of 2 primitives; if the merge of the three is refused, they go in separately and it has
// 4.
OvShapeNode* OvShaderShapeMergerVisitor::createMergedShape(const OvGraphics::OvShader* shader,
                                                           const OvPrimitiveBuckets& buckets,
                                                           const std::set<const OvGraphics::OvPrimitive*>& copies)
{
  OvShapeNode* merged = createEmptyShape(shader);
  if (merged == nullptr)
    return nullptr;
  OvGraphics::OvGeometry* geometry = merged->editGeometry();
  // A primitive of the graph goes in as a copy; a copy made for the merge goes in itself.
  const auto appendAlone = [&](OvGraphics::OvPrimitive* primitive) {
    if (copies.count(primitive) != 0) {
      geometry->insertPrimitive(primitive, ~0u);
      return;
    }
    OvGraphicsObjectPointer<OvGraphics::OvPrimitive> copy(dynamic_cast<OvGraphics::OvPrimitive*>(primitive->clone()));
    if (copy != nullptr)
      geometry->insertPrimitive(copy.get(), ~0u);
  };
  for (const auto& bucket : buckets) {
    OvGraphicsObjectPointer<OvGraphics::OvPrimitive> joined;
    if (bucket.size() >= 2) {
      std::vector<OvGraphics::OvPrimitive*> members;
      for (const auto& primitive : bucket)
        members.push_back(primitive.get());
      // A null result is no error here: the bucket then takes the same path as one with a single
      // primitive.
      joined.reset(OvGraphics::mergePrimitive(members));
    }
    if (joined != nullptr) {
      geometry->insertPrimitive(joined.get(), ~0u);
    } else {
      // Not merged (a single primitive, or a merge refused): each primitive stays whole.
      for (const auto& primitive : bucket)
        appendAlone(primitive.get());
    }
  }
  return merged;
}

// Returns how many useful nodes the subtree holds and lists the groups that hold none. For a group
// with one shape and one empty group, the empty group gives 0 and is listed, the shape gives 1,
// and the outer group is kept.
unsigned OvShaderShapeMergerVisitor::findUselessNode(OvNodeInterface* node, std::vector<OvNodeInterface*>& list)
{
  if (node == nullptr)
    return 0;
  // Cache groups and nodes that are not groups count as useful as they stand, and nothing below
  // them is examined.
  if (OvCacheGroupNode::cast(node) != nullptr || OvGroupNode::cast(node) == nullptr)
    return 1;
  unsigned useful = 0;
  for (unsigned i = 0; i < node->getNbChildren(); ++i)
    useful += findUselessNode(node->editChild(i), list);
  if (useful == 0)
    list.push_back(node);
  return useful;
}

void OvShaderShapeMergerVisitor::removeUselessNode(OvNodeInterface* root)
{
  std::vector<OvNodeInterface*> useless;
  // The list is completed before anything is removed, since taking children out during the walk
  // would shift the indices it counts by.
  findUselessNode(root, useless);
  // Children are listed before their parents, so each is detached before its parent is handled,
  // and the later destruction of the parent does not reach it a second time. The root stays even
  // when it is empty.
  for (OvNodeInterface* node : useless)
    if (node != root)
      garbageNode(node);
}

// Both lists are empty afterwards, so a second call, such as the destructor's after an explicit
// one, does nothing.
void OvShaderShapeMergerVisitor::cleanAll()
{
  mRetainedBuffers.clear();
  for (OvNodeInterface* node : mGarbageNodes)
    node->destroy(true);
  mGarbageNodes.clear();
}

void OvShaderShapeMergerAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                                      OvIterator<OvNodeInterface>& iterator)
{
  if (node == nullptr)
    return;
  iterator = node;
  // Steps past the starting node at once: it is the frame and container of the result, so it is
  // not batched, and its own ignored flag and static property are not consulted.
  ++iterator;
  while (*iterator != nullptr && *iterator != end) {
    OvNodeInterface* current = *iterator;
    // An ignored node is not drawn, nor is anything under it: its shapes stay out of the
    // batches, which would draw them.
    if (current->isIgnored() || OvNodeDecorator::cast(current) != nullptr) {
      iterator.moveLeft();
    } else if (OvShaderShapeMergerVisitor::isStaticPropertyFalse(*current)) {
      // An explicit false on a group shuts out everything below it. On another kind of node it
      // shuts out that node alone, and the walk goes on from there.
      if (OvGroupNode::cast(current) != nullptr)
        iterator.moveLeft();
      else
        ++iterator;
    } else {
      visitor.applyTo(current);
      ++iterator;
    }
  }
  // The merge rearranges the graph, so it has to wait until the iterator has finished walking it.
  // Visitors that are not optimizers have no such closing step.
  if (OvOptimizerVisitor* optimizer = dynamic_cast<OvOptimizerVisitor*>(&visitor))
    optimizer->endAction(node);
}

OvShaderShapeMergerAction* OvShaderShapeMergerAction::clone() const
{
  return new (std::nothrow) OvShaderShapeMergerAction(*this);
}

void OvShaderShapeMergerAction::apply(OvNodeInterface* root)
{
  if (root == nullptr)
    return;
  // Lives for this call only: when it returns, the destructor destroys the nodes that were
  // replaced, so pointers to the old shapes must not be kept across it.
  OvShaderShapeMergerVisitor visitor;
  OvIterator<OvNodeInterface> iterator;
  OvNodeAction::apply(visitor, root, iterator);
}
