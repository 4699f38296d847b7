#include "SceneToolsPackage/OvShapeMergerVisitor.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "MeshToolsPackage/OvBufferUtilities.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace OvScene;
using OvGraphics::OvGraphicsObjectPointer;

void OvShapeMergerVisitor::setOptions(unsigned short options)
{
  if (options & eShareIndexBuffers)
    mShareIndexBuffers = true;
  else if (options & eOwnIndexBuffers)
    mShareIndexBuffers = false;
  if (options & eIndices32)
    mIndexType = OvFoundation::UInt32;
  else if (options & eIndices16)
    mIndexType = OvFoundation::UInt16;
}

unsigned short OvShapeMergerVisitor::getOptions() const
{
  return (mShareIndexBuffers ? eShareIndexBuffers : eOwnIndexBuffers) |
         (mIndexType == OvFoundation::UInt32 ? eIndices32 : eIndices16);
}

void OvShapeMergerVisitor::initialize()
{
  mGroups.clear();
  mRecorded.clear();
}

void OvShapeMergerVisitor::applyTo(const OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  OvShapeNode* shape = OvShapeNode::cast(const_cast<OvNodeInterface*>(node)->editDecoratedNode());
  if (shape == nullptr || shape->getGeometry() == nullptr)
    return;
  // Shapes of derived classes rewrite the buffers they draw in the order they keep (a skinned
  // copy follows its source vertex by vertex): in a shared buffer they would write over the
  // vertices of the others. Only plain shapes share their buffers.
  if (shape->getObjectType() != OvShapeNode::getType())
    return;
  const OvNodeInterface* parent = shape->getParent();
  OvGraphics::OvGeometry* geometry = shape->editGeometry();
  for (unsigned i = 0; i < geometry->getNbPrimitives(); ++i) {
    OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(i);
    // A primitive held by two shapes gets its buffers once.
    if (primitive == nullptr || !mRecorded.insert(primitive).second)
      continue;
    bool placed = false;
    for (auto& entry : mGroups) {
      const bool joins = mPredicate ? mPredicate(entry.first, primitive, entry.second.parent, parent)
                                    : canMerge(entry.first, primitive, entry.second.parent, parent);
      if (joins) {
        entry.second.members.emplace_back(primitive, shape);
        placed = true;
        break;
      }
    }
    if (!placed) {
      OvGroup& group = mGroups[primitive];
      group.members.emplace_back(primitive, shape);
      group.parent = parent;
    }
  }
}

void OvShapeMergerVisitor::endActionVirtual(OvNodeInterface*)
{
  for (auto& entry : mGroups)
    mergePrimitives(entry.second);
}

void OvShapeMergerVisitor::mergePrimitives(OvGroup& group)
{
  // A primitive of several vertex buffers takes no part: its indices also name the vertices
  // of its other buffers, which would no longer follow them.
  // Primitives of different vertex formats keep buffers of their own formats: a buffer of the
  // union of the formats would give a primitive attributes it did not have, filled with zeros,
  // which draw otherwise than the attribute left out (a colour of zero alpha in place of the
  // current colour).
  std::vector<std::pair<const OvGraphics::OvVertexFormat*, std::vector<OvGraphics::OvPrimitive*>>> byFormat;
  for (const auto& member : group.members) {
    if (member.first->getNbVertexBuffers() != 1 || member.first->getVertexBuffer(0) == nullptr)
      continue;
    const OvGraphics::OvVertexFormat* format = member.first->getVertexBuffer(0)->getVertexFormat();
    auto found =
        std::find_if(byFormat.begin(), byFormat.end(), [format](const auto& entry) { return entry.first == format; });
    if (found == byFormat.end())
      byFormat.push_back({format, {member.first}});
    else
      found->second.push_back(member.first);
  }
  for (const auto& entry : byFormat)
    mergeBuffers(entry.second);
}

void OvShapeMergerVisitor::mergeBuffers(const std::vector<OvGraphics::OvPrimitive*>& members)
{
  if (members.size() < 2)
    return;
  std::vector<const OvGraphics::OvVertexFormat*> formats;
  for (const OvGraphics::OvPrimitive* member : members)
    formats.push_back(member->getVertexBuffer(0)->getVertexFormat());
  OvGraphics::OvVertexFormat* format = OvGraphics::computeUnion(formats);
  if (format == nullptr)
    return;
  OvGraphicsObjectPointer<OvGraphics::OvVertexBuffer> shared(OvGraphics::OvVertexBuffer::create(format, 0, true));
  OvGraphics::OvIndexBuffer* sharedIndices = nullptr;
  // Holds the shared index buffer while no primitive does yet.
  OvGraphicsObjectPointer<OvGraphics::OvIndexBuffer> sharedIndicesHolder;
  for (OvGraphics::OvPrimitive* member : members) {
    OvGraphics::OvPrimitive& primitive = *member;
    if (shared == nullptr)
      continue;
    const uint32_t offset = shared->getNbVertices();
    bool done = true;
    if (primitive.getIndexBuffer() == nullptr) {
      // Drawn straight from its vertices: the ranges themselves move to its vertices.
      if (offset != 0)
        updatePolygonBuffer(primitive, offset);
    } else if (mShareIndexBuffers) {
      const uint32_t before = sharedIndices != nullptr ? sharedIndices->getNbIndices() : 0;
      bool appended = false, shiftRanges = false;
      done = mergeIndexBuffers(sharedIndices, *primitive.getIndexBuffer(), offset, appended, shiftRanges);
      if (sharedIndices != nullptr && sharedIndicesHolder == nullptr)
        sharedIndicesHolder.reset(sharedIndices);
      // At offset 0 the primitive keeps its own indices, which the shared buffer repeats.
      if (done && appended) {
        primitive.setIndexBuffer(sharedIndices);
        if (shiftRanges)
          updatePolygonBuffer(primitive, before);
      }
    } else if (offset != 0) {
      done = updateIndexBuffers(primitive, offset);
    }
    if (!done) {
      shared.reset(OvGraphics::OvVertexBuffer::create(format, 0, true));
      if (shared == nullptr)
        return;
    }
    OvGraphics::copyVertexBuffer(*shared, *primitive.getVertexBuffer(0));
    primitive.setVertexBuffer(shared.get());
  }
}

bool OvShapeMergerVisitor::mergeIndexBuffers(OvGraphics::OvIndexBuffer*& shared,
                                             const OvGraphics::OvIndexBuffer& source, uint32_t offset, bool& appended,
                                             bool& shiftRanges) const
{
  appended = false;
  shiftRanges = true;
  const uint64_t largest = OvGraphics::getMaxIndex(source);
  const uint64_t limit = mIndexType == OvFoundation::UInt16 ? 65535u : 4294967295u;
  if (uint64_t(offset) + largest > limit) {
    shiftRanges = false;
    return false;
  }
  if (shared == nullptr) {
    shared = OvGraphics::OvIndexBuffer::create(mIndexType, 0, true);
    if (shared == nullptr)
      return false;
  }
  const uint32_t start = shared->getNbIndices();
  appended = offset != 0;
  if (!shared->setNbIndices(start + source.getNbIndices()))
    return false;
  OvGraphics::copyIndexBuffer(*shared, source, int(offset), start);
  return true;
}

bool OvShapeMergerVisitor::updateIndexBuffers(OvGraphics::OvPrimitive& primitive, uint32_t offset)
{
  if (primitive.getIndexBuffer() == nullptr)
    return true;
  // A sequence is drawn from its first vertex on whatever indices it holds, and is stored
  // without them: the raised indices go to a buffer of their own.
  if (OvGraphics::OvSequentialIndexBuffer::cast(const_cast<OvGraphics::OvIndexBuffer*>(primitive.getIndexBuffer())) !=
      nullptr) {
    const OvGraphics::OvIndexBuffer& sequence = *primitive.getIndexBuffer();
    if (uint64_t(OvGraphics::getMaxIndex(sequence)) + offset > 0xFFFFFFFFu)
      return false;
    OvGraphicsObjectPointer<OvGraphics::OvIndexBuffer> raised(
        OvGraphics::OvIndexBuffer::create(OvFoundation::UInt32, sequence.getNbIndices(), true));
    if (raised == nullptr)
      return false;
    OvGraphics::copyIndexBuffer(*raised, sequence, int(offset), 0);
    primitive.setIndexBuffer(raised.get());
    return true;
  }
  if (primitive.getIndexBuffer()->getNbReferences() > 1) {
    OvGraphicsObjectPointer<OvGraphics::OvIndexBuffer> copy(
        dynamic_cast<OvGraphics::OvIndexBuffer*>(primitive.getIndexBuffer()->clone()));
    if (copy == nullptr)
      return false;
    primitive.setIndexBuffer(copy.get());
  }
  OvGraphics::OvIndexBuffer* buffer = primitive.editIndexBuffer();
  OvGraphicsObjectPointer<OvGraphics::OvIndexBuffer> result;
  OvGraphics::OvIndexBuffer* offsetBuffer = OvGraphics::offsetIndexBuffer(*buffer, int(offset));
  if (offsetBuffer == nullptr)
    return false;
  if (offsetBuffer != buffer) {
    result.reset(offsetBuffer);
    primitive.setIndexBuffer(offsetBuffer);
  }
  return true;
}

void OvShapeMergerVisitor::updatePolygonBuffer(OvGraphics::OvPrimitive& primitive, uint32_t shift)
{
  if (primitive.getPolygonBuffer() == nullptr || shift == 0)
    return;
  if (primitive.getPolygonBuffer()->getNbReferences() > 1) {
    OvGraphicsObjectPointer<OvGraphics::OvPolygonBuffer> copy(
        dynamic_cast<OvGraphics::OvPolygonBuffer*>(primitive.getPolygonBuffer()->clone()));
    if (copy == nullptr)
      return;
    primitive.setPolygonBuffer(copy.get());
  }
  OvGraphics::OvPolygonBuffer* polygons = primitive.editPolygonBuffer();
  for (unsigned i = 0; i < polygons->getNbPolygonIndexRanges(); ++i) {
    OvGraphics::OvPolygonIndexRange range = polygons->getPolygonIndexRange(i);
    range.setStartIndex(range.getStartIndex() + shift);
    polygons->setPolygonIndexRange(range, i);
  }
}
