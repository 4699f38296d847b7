#include "ViewPackage/OvSortedTriangleCommand.h"

#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ViewPackage/OvShapeCommand.h"

#include <algorithm>
#include <cstring>

namespace OvGraphics {

namespace {

const uint32_t cInitialNbIndices = 6;

} // namespace

OvSortedTriangleCommand::OvSortedTriangleCommand()
{
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt16, cInitialNbIndices, false);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 0), 0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  mGeometry = OvGeometry::create();
  mGeometry->insertPrimitive(primitive, ~0u);
  mGeometry->addReference();
}

OvSortedTriangleCommand::~OvSortedTriangleCommand()
{
  if (OvPrimitive* primitive = mGeometry->editPrimitive(0))
    while (primitive->getNbVertexBuffers() > 0)
      primitive->removeVertexBuffer(0, false);
  mGeometry->removeReference();
  mGeometry->destroy(true);
}

void OvSortedTriangleCommand::render(OvGraphicsDevice& device) const
{
  if (mTriangles.empty())
    return;
  if (mOrder == 0)
    std::sort(mTriangles.begin(), mTriangles.end(),
              [](const OvTriangle& a, const OvTriangle& b) { return a.mKey < b.mKey; });
  else
    std::sort(mTriangles.begin(), mTriangles.end(),
              [](const OvTriangle& a, const OvTriangle& b) { return a.mKey > b.mKey; });

  OvPrimitive* primitive = mGeometry->editPrimitive(0);
  mGeometry->invalidateBound();
  primitive->invalidateBound();

  size_t begin = 0;
  while (begin < mTriangles.size()) {
    const OvShapeCommand* shape = mTriangles[begin].mCommand;
    const OvVertexBuffer* vertices = mTriangles[begin].mVertexBuffer;
    size_t end = begin;
    uint32_t largest = 0;
    for (; end < mTriangles.size() && mTriangles[end].mCommand == shape && mTriangles[end].mVertexBuffer == vertices;
         ++end)
      for (uint32_t index : mTriangles[end].mIndices)
        largest = std::max(largest, index);
    if (shape == nullptr || vertices == nullptr) {
      begin = end;
      continue;
    }

    // 16-bit indices cannot address the vertices past 65,535: such a run gets a 32-bit buffer,
    // which the command keeps from then on.
    OvIndexBuffer* indices = primitive->editIndexBuffer();
    if (largest > 0xFFFFu && indices->getIndexSize() < 4) {
      indices =
          OvIndexBuffer::create(OvFoundation::UInt32, std::max(indices->getNbIndices(), cInitialNbIndices), false);
      primitive->setIndexBuffer(indices);
    }
    const uint32_t nbIndices = uint32_t(3 * (end - begin));
    uint32_t capacity = std::max(indices->getNbIndices(), cInitialNbIndices);
    while (capacity < nbIndices)
      capacity *= 2;
    indices->setNbIndices(capacity);
    // Written in one call, in the buffer's own width.
    const uint32_t width = indices->getIndexSize();
    static std::vector<unsigned char> bytes;
    bytes.resize(size_t(nbIndices) * width);
    unsigned char* out = bytes.data();
    for (size_t t = begin; t < end; ++t)
      for (uint32_t index : mTriangles[t].mIndices) {
        if (width == 4) {
          std::memcpy(out, &index, 4);
        } else {
          const uint16_t narrow = uint16_t(index);
          std::memcpy(out, &narrow, 2);
        }
        out += width;
      }
    indices->setIndices(0, bytes.data(), nbIndices);
    indices->setDataModified();

    primitive->setVertexBuffer(const_cast<OvVertexBuffer*>(vertices));
    primitive->editPolygonBuffer()->setPolygonIndexRange(
        OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, nbIndices), 0);

    // The shape's own geometry is held across the swap so that giving it back cannot free it.
    const OvGeometry* own = shape->getGeometry();
    if (own != nullptr)
      own->addReference();
    OvShapeCommand* edited = const_cast<OvShapeCommand*>(shape);
    edited->setGeometry(mGeometry);
    shape->render(device);
    edited->setGeometry(own);
    if (own != nullptr)
      own->removeReference();
    begin = end;
  }
  // The vertex buffers stay their shapes' own.
  while (primitive->getNbVertexBuffers() > 0)
    primitive->removeVertexBuffer(0, false);
}

} // namespace OvGraphics
