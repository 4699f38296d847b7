/*
 * Splits a shape's triangles into clusters by the signs of their face normals, so that a cluster
 * facing wholly away from the camera can be hidden in one step. setReference() builds the split
 * geometry and an own command that draws it. At evaluation the camera is taken into the shape's
 * frame, the clusters are tested against the bounding volume, and the own command is returned. The
 * reference command is returned instead when there is no view or the geometry could not be split.
 * The bounding volume is computed along with the split geometry and is valid only for it.
 */
#include "SceneGraphPackage/OvEBFCModifier.h"

#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cmath>

namespace OvScene {

namespace {
typedef OvFoundation::OvVec3<float> OvVec3f;
typedef OvFoundation::OvVec3<double> OvVec3d;

const OvGraphics::OvView* ebfcReferenceView(const OvNodeRendererContext* context)
{
  if (context == nullptr || context->getGraphicsPipe() == nullptr)
    return nullptr;
  return context->getGraphicsPipe()->getContext().getReferenceView();
}

// Reads three floats without checking the format: canSubdivide() must have accepted the geometry,
// and the index must be below the number of elements.
OvVec3f ebfcPositionAt(const OvGraphics::OvAttributeArray& positions, uint32_t index)
{
  const OvGraphics::OvAttributeArray::OvIterator it = positions.getIterator(index);
  return OvVec3f(it.getFloat(0), it.getFloat(1), it.getFloat(2));
}
} // namespace

OvEBFCModifier::OvEBFCModifier(const OvEBFCModifier& other)
  : OvShapeModifier()
{
  copyReferenceNode(other);
  // The own command and the subdivided geometry are the copy's own, built from the same
  // reference.
  setReference(other.mReference);
}

OvEBFCModifier& OvEBFCModifier::operator=(const OvEBFCModifier& other)
{
  if (this == &other)
    return *this;
  copyReferenceNode(other);
  setReference(other.mReference);
  return *this;
}

OvEBFCModifier::~OvEBFCModifier()
{
  // With the command deleted first, nothing of this modifier still points at the geometry when it
  // is released.
  destroyOwnCommand();
  destroySubdividedGeometry();
}

void OvEBFCModifier::destroyOwnCommand()
{
  delete mOwnCommand;
  mOwnCommand = nullptr;
  // The slot holds the same pointer as mOwnCommand and does not own it. Both are cleared together,
  // or the slot would point at a deleted command.
  mModifiedSlots[0].first = nullptr;
}

void OvEBFCModifier::destroySubdividedGeometry() const
{
  if (mSubdividedGeometry == nullptr)
    return;
  // The own command lets go of it first: a held object is not destroyed.
  if (mOwnCommand != nullptr && mOwnCommand->getGeometry() == mSubdividedGeometry)
    mOwnCommand->setGeometry(nullptr);
  mSubdividedGeometry.reset();
}

void OvEBFCModifier::setReference(const OvGraphics::OvShapeCommand* command)
{
  mReference = command;
  if (command == nullptr) {
    destroyOwnCommand();
    destroySubdividedGeometry();
  } else {
    if (mOwnCommand == nullptr) {
      mOwnCommand = new OvGraphics::OvShapeCommand;
      mModifiedSlots[0].first = mOwnCommand;
    }
    // The result is null for a geometry that cannot be split. The own command then has no
    // geometry, and evaluateModified() falls back to the reference because mSubdividedGeometry is
    // null too.
    mOwnCommand->setGeometry(getSubdividedGeometry(command->getGeometry(), cNbClusters));
    mOwnCommand->setTransform(command->getTransform());
    mOwnCommand->setEnvironment(command->getEnvironment());
    mOwnCommand->setShader(command->getShader());
    mOwnCommand->setSortPath(command->getSortPath());
  }
  // The modifier in the slot gets the reference itself, null included, not the own command built
  // from it.
  if (mModifiedSlots[0].second != nullptr)
    mModifiedSlots[0].second->setReference(command);
}

const OvGraphics::OvShapeCommand* OvEBFCModifier::evaluateModified(const OvNodeRendererContext* context)
{
  const OvGraphics::OvView* view = ebfcReferenceView(context);
  if (view == nullptr || mReference == nullptr || mSubdividedGeometry == nullptr || mOwnCommand == nullptr)
    return mReference;
  // selectClusters() only switches clusters on, so those shown for the last camera must be hidden
  // first.
  for (unsigned i = 0; i < mSubdividedGeometry->getNbPrimitives(); ++i)
    mSubdividedGeometry->setPrimitiveVisible(i, false);
  OvVec3d camera = view->getViewpoint().getMatrix().getTranslation();
  // The normals and the bounding volume are in the shape's own coordinates. For a shape moved by
  // (10, 0, 0), a camera at (12, 0, 0) is tested as (2, 0, 0). Without a transform the world
  // position is used as it is.
  if (const OvGraphics::OvTransform* transform = mReference->getTransform()) {
    OvFoundation::OvMat4<double> inverse;
    transform->getMatrix().getInverse(inverse);
    const OvVec3d world = camera;
    inverse.transformPoint(world, camera);
  }
  selectClusters(camera);
  // The shape node sets its command's environment and transform at every frame.
  mOwnCommand->setTransform(mReference->getTransform());
  mOwnCommand->setEnvironment(mReference->getEnvironment());
  mOwnCommand->setShader(mReference->getShader());
  mOwnCommand->setSortPath(mReference->getSortPath());
  return mOwnCommand;
}

// A cluster is hidden only if the camera lies on the far side of the box on all three axes, since
// then no term of the dot product of normal and view direction can be positive. For a box from -1
// to 1 and a camera at (5, 5, 5), cluster 7 (all components negative) is hidden and the other
// seven are shown. A camera within the box's range on even one axis hides none. The test is
// cautious: a shown cluster may still hold back faces.
void OvEBFCModifier::selectClusters(const OvVec3d& p)
{
  OvVec3d min, max;
  mBoundingVolume.getMinimum(min);
  mBoundingVolume.getMaximum(max);
  const double position[3] = {p.x, p.y, p.z};
  const double low[3] = {min.x, min.y, min.z};
  const double high[3] = {max.x, max.y, max.z};
  // These are the bits addTriangle() uses for x, y and z; a change in one place needs the same
  // change in the other.
  const unsigned negativeBits[3] = {4, 2, 1};
  for (unsigned cluster = 0; cluster < cNbClusters && cluster < mSubdividedGeometry->getNbPrimitives(); ++cluster) {
    bool backFacing = true;
    for (unsigned axis = 0; axis < 3 && backFacing; ++axis) {
      const bool negative = (cluster & negativeBits[axis]) != 0;
      backFacing = negative ? position[axis] > high[axis] : low[axis] > position[axis];
    }
    if (!backFacing)
      mSubdividedGeometry->setPrimitiveVisible(cluster, true);
  }
}

// Accepts just the layout the split can handle: one primitive made of separate triangles, since
// the indices are taken three at a time, with 16-bit indices, since the clusters store uint16_t,
// and positions of three floats.
bool OvEBFCModifier::canSubdivide(const OvGraphics::OvGeometry* geometry)
{
  if (geometry == nullptr || geometry->getNbPrimitives() != 1 || geometry->getPrimitive(0) == nullptr)
    return false;
  const OvGraphics::OvPrimitive& primitive = *geometry->getPrimitive(0);
  const OvGraphics::OvPolygonBuffer* ranges = primitive.getPolygonBuffer();
  const OvGraphics::OvIndexBuffer* indices = primitive.getIndexBuffer();
  const OvGraphics::OvAttributeArray* positions = primitive.getPositionArray();
  if (ranges == nullptr || indices == nullptr || positions == nullptr)
    return false;
  for (const OvGraphics::OvPolygonIndexRange& range : ranges->getPolygonIndexRanges()) {
    if (range.getPolygonType() != OvGraphics::OvPolygonIndexRange::eTriangles)
      return false;
  }
  const OvGraphics::OvAttributeFormat& position = positions->getAttributeFormat();
  return indices->getIndexFormat().getBaseType() == OvFoundation::UInt16 &&
         position.getBaseType() == OvFoundation::Float && position.getNbValues() == 3;
}

// Takes the cross product of the two edges that leave p1, and flip swaps them to turn the normal
// round. For (1, 0, 0), (0, 0, 0), (0, 1, 0) the result is (0, 0, 1), or (0, 0, -1) with flip. A
// triangle without area keeps a zero normal, which avoids a division by zero.
OvVec3f OvEBFCModifier::computeFaceNormal(const OvVec3f& p0, const OvVec3f& p1, const OvVec3f& p2, bool flip) const
{
  const OvVec3f a = flip ? p2 - p1 : p0 - p1;
  const OvVec3f b = flip ? p0 - p1 : p2 - p1;
  OvVec3f normal(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  if (length > 0.0f)
    normal = OvVec3f(normal.x / length, normal.y / length, normal.z / length);
  return normal;
}

void OvEBFCModifier::addTriangle(uint16_t i0, uint16_t i1, uint16_t i2, const OvVec3f& normal,
                                 OvCluster* clusters) const
{
  // Each negative component sets one bit: (-0.6, 0.5, -0.6) goes to cluster 4 + 1 = 5. Zero counts
  // as positive, so a zero normal lands in cluster 0. The number can reach 7, so the array needs
  // at least eight entries.
  const unsigned cluster = (normal.x < 0.0f ? 4u : 0u) + (normal.y < 0.0f ? 2u : 0u) + (normal.z < 0.0f ? 1u : 0u);
  clusters[cluster].insert(clusters[cluster].end(), {i0, i1, i2});
}

const OvGraphics::OvGeometry* OvEBFCModifier::getSubdividedGeometry(const OvGraphics::OvGeometry* geometry,
                                                                    unsigned) const
{
  if (!canSubdivide(geometry)) {
    // The split of an earlier reference is dropped as well, or it would go on being drawn in place
    // of the new shape.
    destroySubdividedGeometry();
    return nullptr;
  }
  const OvGraphics::OvPrimitive& source = *geometry->getPrimitive(0);
  const OvGraphics::OvIndexBuffer& sourceIndices = *source.getIndexBuffer();
  const OvGraphics::OvAttributeArray& positions = *source.getPositionArray();
  if (mSubdividedGeometry != nullptr) {
    // The geometry object is kept and only its contents are replaced.
    mSubdividedGeometry->removeAllPrimitives(true);
  } else {
    mSubdividedGeometry.reset(OvGraphics::OvGeometry::create());
  }

  // One index buffer serves all the clusters; each primitive later gets a range of its own in it.
  OvGraphics::OvIndexBuffer* indices =
      OvGraphics::OvIndexBuffer::create(OvFoundation::UInt16, 0, sourceIndices.isStatic());
  OvGraphics::OvPrimitive* primitives[cNbClusters];
  for (OvGraphics::OvPrimitive*& primitive : primitives) {
    primitive = OvGraphics::OvPrimitive::create();
    primitive->setPolygonMode(source.getPolygonMode());
    primitive->setCullMode(source.getCullMode());
    primitive->setFaceMode(source.getFaceMode());
    primitive->setShadeMode(source.getShadeMode());
    // The vertex buffers are shared with the source rather than copied, so the triangles can keep
    // their original vertex numbers.
    for (unsigned i = 0; i < source.getNbVertexBuffers(); ++i)
      primitive->insertVertexBuffer(const_cast<OvGraphics::OvVertexBuffer*>(source.getVertexBuffer(i)), i);
    primitive->setIndexBuffer(indices);
    mSubdividedGeometry->insertPrimitive(primitive, ~0u);
  }

  // Triangles naming a vertex that does not exist are left out; ranges end with the indices.
  OvCluster clusters[cNbClusters];
  const bool flip = source.getFaceMode() == OvGraphics::OvPrimitive::eCounterclockwise;
  const uint64_t nbIndices = sourceIndices.getNbIndices();
  const uint32_t nbVertices = positions.getNbElements();
  for (const OvGraphics::OvPolygonIndexRange& range : source.getPolygonBuffer()->getPolygonIndexRanges()) {
    // The sum is made in 64 bits so that a large start and count cannot wrap. A range of 10
    // indices gives triangles at 0, 3 and 6, and the last index is left over.
    const uint64_t end = std::min<uint64_t>(uint64_t(range.getStartIndex()) + range.getNbIndices(), nbIndices);
    for (uint64_t at = range.getStartIndex(); at + 3 <= end; at += 3) {
      const uint32_t i0 = sourceIndices.getIndex(uint32_t(at));
      const uint32_t i1 = sourceIndices.getIndex(uint32_t(at + 1));
      const uint32_t i2 = sourceIndices.getIndex(uint32_t(at + 2));
      if (i0 >= nbVertices || i1 >= nbVertices || i2 >= nbVertices)
        continue;
      const OvVec3f normal = computeFaceNormal(ebfcPositionAt(positions, i0), ebfcPositionAt(positions, i1),
                                               ebfcPositionAt(positions, i2), flip);
      addTriangle(uint16_t(i0), uint16_t(i1), uint16_t(i2), normal, clusters);
    }
  }

  std::vector<uint16_t> ordered;
  for (const OvCluster& cluster : clusters)
    ordered.insert(ordered.end(), cluster.begin(), cluster.end());
  if (!ordered.empty())
    indices->addIndices(ordered.data(), uint32_t(ordered.size()));
  uint32_t start = 0;
  // Clusters of 6, 0 and 9 indices start at 0, 6 and 6, in the order they were joined above. An
  // empty cluster gets no polygon buffer but keeps its primitive, because selectClusters() uses
  // the cluster number as the primitive number.
  for (unsigned c = 0; c < cNbClusters; ++c) {
    const uint32_t size = uint32_t(clusters[c].size());
    if (size != 0) {
      OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
      ranges->insertPolygonIndexRange(
          OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, start, size), 0xFFFFFFFFu);
      primitives[c]->setPolygonBuffer(ranges);
    }
    start += size;
  }
  mSubdividedGeometry->invalidateBound();
  evaluateBoundingVolume(*geometry);
  return mSubdividedGeometry.getPointer();
}

void OvEBFCModifier::evaluateBoundingVolume(const OvGraphics::OvGeometry& geometry) const
{
  OvVec3d min, max;
  for (unsigned i = 0; i < geometry.getNbPrimitives(); ++i) {
    const OvGraphics::OvPrimitive* primitive = geometry.getPrimitive(i);
    if (primitive == nullptr)
      continue;
    const OvVec3d& low = primitive->getMinVertexPosition();
    const OvVec3d& high = primitive->getMaxVertexPosition();
    // The first primitive gives the starting box and later ones would widen it. canSubdivide() has
    // let through a geometry with a single, non-null primitive, so the box is that primitive's.
    if (i == 0) {
      min = low;
      max = high;
      continue;
    }
    min = OvVec3d(std::min(min.x, low.x), std::min(min.y, low.y), std::min(min.z, low.z));
    max = OvVec3d(std::max(max.x, high.x), std::max(max.y, high.y), std::max(max.z, high.z));
  }
  mBoundingVolume.setMinMax(min, max);
}

OvFoundation::OvStream& OvEBFCModifier::write(OvFoundation::OvStream& stream) const
{
  // Only the version and the base record are written; the clusters are not, as setReference()
  // builds them from the reference.
  stream.writeTypeVersion(*msType);
  OvShapeModifier::write(stream);
  return stream;
}

OvFoundation::OvStream& OvEBFCModifier::read(OvFoundation::OvStream& stream)
{
  // The version is not used, but it has to be taken from the stream before the base record can be
  // read.
  stream.readTypeVersion(*msType);
  OvShapeModifier::read(stream);
  return stream;
}

OV_CLASS_DEFINITION(OvEBFCModifier, "OvEBFCModifier", OvShapeModifier, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvScene
