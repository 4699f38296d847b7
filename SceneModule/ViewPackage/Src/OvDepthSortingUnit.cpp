#include "ViewPackage/OvDepthSortingUnit.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include "MathPackage/OvVolume.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ViewPackage/OvBoundedCommand.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortedTriangleCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OvGraphics {

namespace {

// View-space depths of the vertices of the primitive being gathered, shared by every depth
// unit and reused from call to call.
std::vector<float>& depthScratch()
{
  static std::vector<float> depths;
  return depths;
}

// The world position of the centre of the command's bound.
OvFoundation::OvVec3<double> positionOf(const OvBoundedCommand& command)
{
  const OvFoundation::OvVec3<double>& centre = command.getLocalBound().getCenter();
  const OvFoundation::OvMat4<double>& frame = command.getFrame();
  return frame.isIdentity() ? centre : frame * centre;
}

// True when the primitive's triangles are plain lists of unsigned indices: every range that
// holds indices draws triangles.
bool readsIndicesDirectly(const OvPrimitive& primitive)
{
  const OvIndexBuffer* indices = primitive.getIndexBuffer();
  const OvPolygonBuffer* polygons = primitive.getPolygonBuffer();
  if (indices == nullptr || polygons == nullptr || indices->getIndexArray() == nullptr)
    return false;
  switch (indices->getIndexFormat().getBaseType()) {
  case OvFoundation::UInt8:
  case OvFoundation::UInt16:
  case OvFoundation::UInt32:
    break;
  default:
    return false;
  }
  for (const OvPolygonIndexRange& range : polygons->getPolygonIndexRanges())
    if (range.getNbIndices() != 0 && range.getPolygonType() != OvPolygonIndexRange::eTriangles)
      return false;
  return true;
}

uint64_t largestIndexFor(uint32_t indexSize)
{
  return indexSize >= 4 ? 0xFFFFFFFFull : (1ull << (8 * indexSize)) - 1;
}

} // namespace

OvDepthSortingUnit::OvDepthSortingUnit(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                       float priority, OvDepthSortingOrder order, OvDepthSortingMode mode)
  : OvSortingUnit(sorter, sortPath, priority)
  , mDepthSortingOrder(order)
  , mDepthSortingMode(mode)
{
  if (mode == eSortTriangles) {
    mSortedTriangleCommand = new OvSortedTriangleCommand;
    mSortedTriangleCommand->setOrder(uint32_t(order));
  }
}

OvDepthSortingUnit::~OvDepthSortingUnit()
{
  delete mSortedTriangleCommand;
}

OvSortingUnit* OvDepthSortingUnit::createPolygonFrontToBack(OvSorter& sorter,
                                                            const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                                            float priority)
{
  return new OvDepthSortingUnit(sorter, sortPath, priority, eFrontToBackOrder, eSortTriangles);
}

OvSortingUnit* OvDepthSortingUnit::createPolygonBackToFront(OvSorter& sorter,
                                                            const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                                            float priority)
{
  return new OvDepthSortingUnit(sorter, sortPath, priority, eBackToFrontOrder, eSortTriangles);
}

void OvDepthSortingUnit::setDepthSortingOrder(OvDepthSortingOrder order)
{
  mDepthSortingOrder = order;
  if (mSortedTriangleCommand != nullptr)
    mSortedTriangleCommand->setOrder(uint32_t(order));
}

void OvDepthSortingUnit::setDepthSortingMode(OvDepthSortingMode mode)
{
  mDepthSortingMode = mode;
  if (mode == eSortTriangles && mSortedTriangleCommand == nullptr) {
    mSortedTriangleCommand = new OvSortedTriangleCommand;
    mSortedTriangleCommand->setOrder(uint32_t(mDepthSortingOrder));
  }
}

OvSortingUnit* OvDepthSortingUnit::createFrontToBack(OvSorter& sorter,
                                                     const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                                     float priority)
{
  return new OvDepthSortingUnit(sorter, sortPath, priority, eFrontToBackOrder, eSortCommands);
}

OvSortingUnit* OvDepthSortingUnit::createBackToFront(OvSorter& sorter,
                                                     const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                                     float priority)
{
  return new OvDepthSortingUnit(sorter, sortPath, priority, eBackToFrontOrder, eSortCommands);
}

bool OvDepthSortingUnit::getViewer(OvFoundation::OvVec3<double>& eye,
                                   OvFoundation::OvMat4<double>& inverseViewpoint) const
{
  const OvGraphicsPipe* pipe = getSorter().getGraphicsPipe();
  const OvView* view = pipe != nullptr ? pipe->getContext().getReferenceView() : nullptr;
  if (view == nullptr) {
    eye = OvFoundation::OvVec3<double>();
    inverseViewpoint = OvFoundation::OvMat4<double>();
    return false;
  }
  eye = view->getViewpoint().getMatrix().getTranslation();
  inverseViewpoint = view->getViewpoint().getInverseMatrix();
  return true;
}

void OvDepthSortingUnit::push(const OvGraphicsCommand* command)
{
  if (command == nullptr)
    return;
  if (mDepthSortingMode == eSortTriangles) {
    const OvShapeCommand* shape = dynamic_cast<const OvShapeCommand*>(command);
    const OvGeometry* geometry = shape != nullptr ? shape->getGeometry() : nullptr;
    if (geometry == nullptr || mSortedTriangleCommand == nullptr)
      return;
    OvFoundation::OvVec3<double> eye;
    OvFoundation::OvMat4<double> inverse;
    getViewer(eye, inverse);
    const OvFoundation::OvMat4<double> modelView = inverse * shape->getFrame();
    for (unsigned p = 0; p < geometry->getNbPrimitives(); ++p)
      if (const OvPrimitive* primitive = geometry->getPrimitive(p))
        gatherTriangles(*primitive, modelView, shape, mSortedTriangleCommand->editTriangles());
    return;
  }
  // A command without a bound has no place to measure from: it counts as at the eye.
  float key = 0.0f;
  if (const OvBoundedCommand* bounded = dynamic_cast<const OvBoundedCommand*>(command)) {
    OvFoundation::OvVec3<double> eye;
    OvFoundation::OvMat4<double> inverse;
    getViewer(eye, inverse);
    const OvFoundation::OvVec3<double> position = positionOf(*bounded);
    const float dx = float(position[0]) - float(eye[0]);
    const float dy = float(position[1]) - float(eye[1]);
    const float dz = float(position[2]) - float(eye[2]);
    key = dx * dx + dy * dy + dz * dz;
    // A bound or frame that is not a number gives no distance; such a command counts as at
    // the eye too, so that the others still come out in their order.
    if (std::isnan(key))
      key = 0.0f;
  }
  mEntries.emplace_back(key, command);
}

void OvDepthSortingUnit::flush()
{
  if (!mEntries.empty() && mDepthSortingMode != eSortTriangles) {
    typedef std::pair<float, const OvGraphicsCommand*> Entry;
    // Commands at one distance keep the order they were pushed in, so that two of them do
    // not swap from one frame to the next as other commands come and go.
    if (mDepthSortingOrder == eBackToFrontOrder)
      std::stable_sort(mEntries.begin(), mEntries.end(),
                       [](const Entry& a, const Entry& b) { return a.first > b.first; });
    else
      std::stable_sort(mEntries.begin(), mEntries.end(),
                       [](const Entry& a, const Entry& b) { return a.first < b.first; });
    OvFoundation::OvVec3<double> eye;
    OvFoundation::OvMat4<double> inverse;
    if (mDepthSortingMode == eSortCommandsAndPolygons)
      getViewer(eye, inverse);
    // Taken out first: what a drawing pushes meanwhile goes into the emptied list.
    std::vector<Entry> entries;
    entries.swap(mEntries);
    if (mConsumer != nullptr) {
      const OvHandingOn handingOn(*this);
      for (const Entry& entry : entries) {
        if (isDropped(entry.second))
          continue;
        if (mDepthSortingMode == eSortCommandsAndPolygons)
          if (const OvShapeCommand* shape = dynamic_cast<const OvShapeCommand*>(entry.second))
            sortPolygons(*shape, inverse, mDepthSortingOrder);
        mConsumer->push(entry.second);
      }
    }
    // The storage is kept for the next frame unless a drawing pushed into the new list.
    entries.clear();
    if (mEntries.empty())
      mEntries.swap(entries);
  }
  // The triangles gathered so far: those a drawing gathers meanwhile come after them and wait
  // for the next flush.
  const size_t held = mSortedTriangleCommand != nullptr ? mSortedTriangleCommand->getTriangles().size() : 0u;
  if (mDepthSortingMode == eSortTriangles && held > 0 && mConsumer != nullptr)
    mConsumer->push(mSortedTriangleCommand);
  if (mConsumer != nullptr)
    mConsumer->flush();
  // Whole commands left over from another mode are dropped; those pushed by a drawing of
  // this flush wait for the next one.
  if (mDepthSortingMode == eSortTriangles)
    mEntries.clear();
  if (mSortedTriangleCommand != nullptr) {
    std::vector<OvTriangle>& triangles = mSortedTriangleCommand->editTriangles();
    triangles.erase(triangles.begin(), triangles.begin() + std::min(held, triangles.size()));
  }
}

void OvDepthSortingUnit::remove(const OvGraphicsCommand* command)
{
  mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                [command](const std::pair<float, const OvGraphicsCommand*>& entry) {
                                  return entry.second == command;
                                }),
                 mEntries.end());
  if (mDepthSortingMode == eSortTriangles && mSortedTriangleCommand != nullptr)
    mSortedTriangleCommand->removeShape(command);
  OvSortingUnit::remove(command);
}

void OvDepthSortingUnit::clear()
{
  mEntries.clear();
  if (mSortedTriangleCommand != nullptr)
    mSortedTriangleCommand->editTriangles().clear();
  OvSortingUnit::clear();
}

void OvDepthSortingUnit::gatherTriangles(const OvPrimitive& primitive, const OvFoundation::OvMat4<double>& modelView,
                                         const OvShapeCommand* command, std::vector<OvTriangle>& triangles)
{
  const OvVertexBuffer* vertexBuffer = primitive.getVertexBuffer(0);
  const OvAttributeArray* positions = primitive.getPositionArray();
  if (vertexBuffer == nullptr || positions == nullptr)
    return;
  const uint32_t nbVertices = std::min(vertexBuffer->getNbVertices(), positions->getNbElements());
  const float m20 = float(modelView(2, 0)), m21 = float(modelView(2, 1)), m22 = float(modelView(2, 2)),
              m23 = float(modelView(2, 3));
  std::vector<float>& depths = depthScratch();
  depths.resize(nbVertices);
  const bool floats = positions->getBegin().getBaseType() == OvFoundation::Float;
  for (uint32_t v = 0; v < nbVertices; ++v) {
    float p[3];
    if (floats)
      std::memcpy(p, (*positions)[v], sizeof(p));
    else
      for (unsigned c = 0; c < 3; ++c)
        p[c] = positions->getAsFloat(v, c);
    depths[v] = m20 * p[0] + m21 * p[1] + m22 * p[2] + m23;
  }
  // Indices past the vertices (bad data) count at depth 0 rather than reading past the array.
  auto depthOf = [&depths, nbVertices](uint32_t index) { return index < nbVertices ? depths[index] : 0.0f; };
  auto gather = [&](auto it) {
    for (; it.isValid(); it.next()) {
      OvTriangle triangle;
      it.getCurrent(triangle.mIndices[0], triangle.mIndices[1], triangle.mIndices[2]);
      triangle.mKey =
          (depthOf(triangle.mIndices[0]) + depthOf(triangle.mIndices[1]) + depthOf(triangle.mIndices[2])) / 3.0f;
      triangle.mVertexBuffer = vertexBuffer;
      triangle.mCommand = command;
      triangles.push_back(triangle);
    }
  };
  // Triangle lists of unsigned indices are read straight from the index bytes, in the same
  // order as the general iterator gives them.
  if (readsIndicesDirectly(primitive))
    gather(OvPrimitive::OvFastUIntTriangleIterator(primitive));
  else
    gather(OvPrimitive::OvTriangleIterator(primitive));
}

void OvDepthSortingUnit::sortPolygons(const OvShapeCommand& command,
                                      const OvFoundation::OvMat4<double>& inverseViewpoint, OvDepthSortingOrder order)
{
  OvGeometry* geometry = command.editGeometry();
  if (geometry == nullptr)
    return;
  // Kept alive while it is worked on.
  const OvGraphicsObjectPointer<const OvGeometry> holdGeometry(geometry);
  const OvFoundation::OvMat4<double> modelView = inverseViewpoint * command.getFrame();
  static std::vector<OvTriangle> triangles;
  static std::vector<uint32_t> indices;
  for (unsigned p = 0; p < geometry->getNbPrimitives(); ++p) {
    OvPrimitive* primitive = geometry->editPrimitive(p);
    if (primitive == nullptr)
      continue;
    triangles.clear();
    gatherTriangles(*primitive, modelView, &command, triangles);
    if (triangles.empty())
      continue;
    // The most negative depth is the farthest along -Z; triangles at one depth keep the
    // shape's own order. A depth that is not a number (a vertex at infinity) has no place
    // among the others: such triangles come last, and the others keep their order.
    if (order == eBackToFrontOrder)
      std::stable_sort(triangles.begin(), triangles.end(), [](const OvTriangle& a, const OvTriangle& b) {
        return !std::isnan(a.mKey) && (std::isnan(b.mKey) || a.mKey < b.mKey);
      });
    else
      std::stable_sort(triangles.begin(), triangles.end(), [](const OvTriangle& a, const OvTriangle& b) {
        return !std::isnan(a.mKey) && (std::isnan(b.mKey) || a.mKey > b.mKey);
      });

    indices.clear();
    uint32_t largest = 0;
    for (const OvTriangle& triangle : triangles)
      for (uint32_t index : triangle.mIndices) {
        indices.push_back(index);
        largest = std::max(largest, index);
      }
    const uint32_t nbIndices = uint32_t(indices.size());

    // The buffer is rewritten in place only when it is the primitive's alone, stores its
    // indices and is wide enough for them; otherwise the primitive gets a buffer of its own.
    const OvIndexBuffer* current = primitive->getIndexBuffer();
    const bool own = current != nullptr &&
                     OvSequentialIndexBuffer::cast(const_cast<OvIndexBuffer*>(current)) == nullptr &&
                     current->getNbReferences() <= 1 && largest <= largestIndexFor(current->getIndexSize());
    OvIndexBuffer* target = nullptr;
    if (own) {
      target = primitive->editIndexBuffer();
    } else {
      OvFoundation::OvBaseType type = OvFoundation::UInt32;
      if (current != nullptr && largest <= largestIndexFor(current->getIndexSize()) &&
          OvSequentialIndexBuffer::cast(const_cast<OvIndexBuffer*>(current)) == nullptr)
        type = current->getIndexFormat().getBaseType();
      target = OvIndexBuffer::create(type, 0, current == nullptr || current->isStatic());
      if (target == nullptr)
        continue;
    }
    // The indices in the buffer's own width (little-endian low-order bytes, as it stores them).
    const uint32_t width = target->getIndexSize();
    static std::vector<unsigned char> bytes;
    bytes.assign(size_t(nbIndices) * width, 0);
    for (uint32_t i = 0; i < nbIndices; ++i)
      std::memcpy(&bytes[size_t(i) * width], &indices[i], std::min<uint32_t>(width, 4));
    target->setNbIndices(nbIndices);
    target->setIndices(0, bytes.data(), nbIndices);
    target->setDataModified();
    if (!own)
      primitive->setIndexBuffer(target);

    const OvPolygonIndexRange range(OvPolygonIndexRange::eTriangles, 0, nbIndices);
    const OvPolygonBuffer* ranges = primitive->getPolygonBuffer();
    if (ranges != nullptr && ranges->getNbReferences() <= 1) {
      OvPolygonBuffer* edited = primitive->editPolygonBuffer();
      while (edited->getNbPolygonIndexRanges() > 1)
        edited->removePolygonIndexRange(edited->getNbPolygonIndexRanges() - 1);
      if (edited->getNbPolygonIndexRanges() == 0)
        edited->insertPolygonIndexRange(range, 0);
      else
        edited->setPolygonIndexRange(range, 0);
    } else {
      OvPolygonBuffer* fresh = OvPolygonBuffer::create();
      fresh->insertPolygonIndexRange(range, 0);
      primitive->setPolygonBuffer(fresh);
    }
  }
}

} // namespace OvGraphics
