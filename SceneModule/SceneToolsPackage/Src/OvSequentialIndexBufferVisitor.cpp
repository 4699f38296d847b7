/*
 * Replaces an index buffer that merely counts upwards, where position k holds k, by a sequential
 * one that needs no storage. applyTo hands each primitive of a shape to checkPrimitive, which
 * tests just the positions its polygon ranges use. Results for buffers with several holders are
 * kept in mShared, so that other primitives using the same positions need no second read.
 */
#include "SceneToolsPackage/OvSequentialIndexBufferVisitor.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

using namespace OvScene;

void OvSequentialIndexBufferVisitor::applyTo(const OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  OvShapeNode* shape = OvShapeNode::cast(const_cast<OvNodeInterface*>(node)->editDecoratedNode());
  if (shape == nullptr || shape->getGeometry() == nullptr)
    return;
  OvGraphics::OvGeometry* geometry = shape->editGeometry();
  for (unsigned i = 0; i < geometry->getNbPrimitives(); ++i)
    checkPrimitive(geometry->editPrimitive(i));
}

void OvSequentialIndexBufferVisitor::checkPrimitive(OvGraphics::OvPrimitive* primitive)
{
  if (primitive == nullptr)
    return;
  const OvGraphics::OvIndexBuffer* indices = primitive->getIndexBuffer();
  const OvGraphics::OvPolygonBuffer* polygons = primitive->getPolygonBuffer();
  if (indices == nullptr || polygons == nullptr)
    return;
  // Already storage-free.
  if (OvGraphics::OvSequentialIndexBuffer::cast(const_cast<OvGraphics::OvIndexBuffer*>(indices)) != nullptr)
    return;
  // Each span is half open, from the start index to start plus count. The end is computed in 64
  // bits because the sum can pass the 32-bit limit.
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  for (const OvGraphics::OvPolygonIndexRange& range : polygons->getPolygonIndexRanges())
    spans.emplace_back(range.getStartIndex(), uint64_t(range.getStartIndex()) + range.getNbIndices());
  // A buffer found sequential over other positions tells nothing of these.
  const auto known = mShared.find(indices);
  bool tested = known != mShared.end();
  // Each span must lie inside one recorded span. If 0 to 300 is known, 30 to 60 is covered and 290
  // to 310 is not. Neighbouring spans are not joined: 0 to 30 and 30 to 60 do not cover 0 to 60,
  // which leads to a new test.
  for (size_t i = 0; tested && i < spans.size(); ++i) {
    bool covered = false;
    for (const auto& span : known->second.spans)
      covered = covered || (span.first <= spans[i].first && spans[i].second <= span.second);
    tested = covered;
  }
  if (!tested) {
    const OvFoundation::OvBaseType type = indices->getIndexFormat().getBaseType();
    if (type != OvFoundation::Float && type != OvFoundation::UInt8 && type != OvFoundation::UInt16 &&
        type != OvFoundation::UInt32)
      return;
    // Counts the tests actually begun; answers taken from mShared do not add to it.
    ++mNbTests;
    const uint32_t stored = indices->getNbIndices();
    for (const auto& span : spans) {
      // This check comes before the loop: it keeps the reads inside the buffer and ensures that
      // the span's bounds fit the 32-bit counter.
      if (span.second > stored)
        return;
      for (uint32_t k = uint32_t(span.first); k < span.second; ++k)
        if (indices->getIndex(k) != k)
          return;
    }
    // With a single holder no other primitive can ask about this buffer, so nothing is recorded.
    if (indices->getNbReferences() > 1) {
      OvSequentialPositions& entry = mShared[indices];
      // The entry holds the buffer besides using its address as key. If the buffer went away and
      // its address were used again, the recorded spans would speak for a different buffer.
      entry.buffer.reset(indices);
      entry.spans.insert(entry.spans.end(), spans.begin(), spans.end());
    }
  }
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvIndexBuffer> sequential(
      OvGraphics::OvSequentialIndexBuffer::create(0, 0));
  // If creation fails, the primitive keeps its index buffer, which gives the same indices.
  if (sequential != nullptr)
    primitive->setIndexBuffer(sequential.get());
}
