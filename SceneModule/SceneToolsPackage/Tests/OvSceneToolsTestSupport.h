/*
 * Builds small shapes out of plain lists of positions and indices, and turns shapes back into
 * plain triangles that a test can measure. Both directions go through one pair of functions that
 * convert between doubles and the bytes of a vertex record, so callers never deal with offsets or
 * base types. On the way in, positions become a primitive and primitives a shape; on the way out,
 * a graph gives its shapes, a shape its world triangles, and a triangle its area.
 */
#pragma once

// Primitives of any vertex format filled attribute by attribute, and readers of the triangles
// of shapes and graphs, for the tests and the benchmark of the scene tools.

#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvBaseType.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace OvScene {
namespace Testing {

// Double precision whatever the vertex format stores, so expected values carry no rounding of
// their own.
typedef OvFoundation::OvVec3<double> ToolVec;
// The three corners in the order of the indices, which decides the sign of signedAreaXY.
typedef std::array<ToolVec, 3> ToolTriangle;

// Writes the attribute of the type into a vertex record: values[k] into component k, in the
// attribute's base type (integers truncated); nothing when the format lacks it.
inline void writeAttribute(const OvGraphics::OvVertexFormat& format, unsigned char* record,
                           OvGraphics::OvAttributeFormat::OvAttributeType type, const std::vector<double>& values)
{
  // A negative id means that the format has no such attribute; it has to be ruled out before the
  // conversion to unsigned below.
  const int id = format.getAttributeId(type);
  if (id < 0)
    return;
  const OvGraphics::OvAttributeFormat& attribute = format.getAttribute(unsigned(id));
  unsigned char* at = record + format.getAttributeOffset(type);
  const unsigned size = OvFoundation::sizeOf(attribute.getBaseType());
  // Stops at the shorter of the two lists: surplus values are ignored, and components without a
  // value keep the bytes they had.
  for (unsigned k = 0; k < attribute.getNbValues() && k < values.size(); ++k, at += size) {
    const double v = values[k];
    switch (attribute.getBaseType()) {
    case OvFoundation::Float: {
      const float f = float(v);
      // Copied as bytes because a record is a plain byte array, in which a component need not be
      // aligned for its type.
      std::memcpy(at, &f, sizeof f);
      break;
    }
    case OvFoundation::Double:
      std::memcpy(at, &v, sizeof v);
      break;
    case OvFoundation::Int:
    case OvFoundation::Int32: {
      const int32_t i = int32_t(v);
      std::memcpy(at, &i, sizeof i);
      break;
    }
    default: {
      // Every remaining base type is written as one unsigned byte. The value must lie from 0 to
      // 255, as converting a double beyond that range is undefined; 254.9 is stored as 254.
      const uint8_t b = uint8_t(v);
      std::memcpy(at, &b, 1);
      break;
    }
    }
  }
}

// Component k of the attribute of the type in a record, as a double (0 when missing).
inline double readAttribute(const OvGraphics::OvVertexFormat& format, const unsigned char* record,
                            OvGraphics::OvAttributeFormat::OvAttributeType type, unsigned k)
{
  // A missing attribute reads as 0, just like one that was stored as 0; a caller that must tell
  // them apart has to ask the format.
  const int id = format.getAttributeId(type);
  if (id < 0)
    return 0.0;
  const OvGraphics::OvAttributeFormat& attribute = format.getAttribute(unsigned(id));
  const unsigned size = OvFoundation::sizeOf(attribute.getBaseType());
  // k is not checked against the number of components, so the caller keeps it in range. For a
  // float attribute at offset 12, component 2 starts at byte 12 + 2 * 4 = 20.
  const unsigned char* at = record + format.getAttributeOffset(type) + k * size;
  switch (attribute.getBaseType()) {
  case OvFoundation::Float: {
    float f;
    std::memcpy(&f, at, sizeof f);
    return f;
  }
  case OvFoundation::Double: {
    double d;
    std::memcpy(&d, at, sizeof d);
    return d;
  }
  case OvFoundation::Int:
  case OvFoundation::Int32: {
    int32_t i;
    std::memcpy(&i, at, sizeof i);
    return i;
  }
  default:
    // The single byte counterpart of writeAttribute, giving 0 to 255 without scaling.
    return *at;
  }
}

// An indexed triangle list of the format (32-bit indices): the positions, then for each vertex
// fill(format, record, index) for its other attributes.
inline OvGraphics::OvPrimitive* makeIndexedPrimitive(
    const std::string& formatName, const std::vector<ToolVec>& positions, const std::vector<uint32_t>& indices,
    const std::function<void(const OvGraphics::OvVertexFormat&, unsigned char*, unsigned)>& fill = nullptr,
    OvFoundation::OvBaseType indexType = OvFoundation::UInt32,
    OvGraphics::OvPolygonIndexRange::OvPolygonType polygonType = OvGraphics::OvPolygonIndexRange::eTriangles)
{
  // An unusable format name ends in a null result, before any buffer is made.
  OvGraphics::OvVertexFormat* format = OvGraphics::OvVertexFormat::create(formatName);
  if (format == nullptr)
    return nullptr;
  const uint32_t size = format->getVertexSize();
  // One record after another, all zero at first, so an attribute that neither the position nor
  // fill writes reads as 0.
  std::vector<unsigned char> bytes(size_t(size) * positions.size(), 0);
  for (unsigned v = 0; v < positions.size(); ++v) {
    unsigned char* record = bytes.data() + size_t(size) * v;
    writeAttribute(*format, record, OvGraphics::OvAttributeFormat::ePosition,
                   {positions[v].x, positions[v].y, positions[v].z});
    // Runs after the position is in place, so fill may also overwrite it. An empty function tests
    // false and is left out.
    if (fill)
      fill(*format, record, v);
  }
  OvGraphics::OvVertexBuffer* vertices = OvGraphics::OvVertexBuffer::create(format, uint32_t(positions.size()), true);
  vertices->setVertices(0, bytes.data(), uint32_t(positions.size()));
  // Starts with no indices and grows by one with each addIndex. The index type may be narrower
  // than 32 bits, in which case the indices passed must fit it.
  OvGraphics::OvIndexBuffer* indexBuffer = OvGraphics::OvIndexBuffer::create(indexType, 0, true);
  for (uint32_t i : indices)
    indexBuffer->addIndex(i);
  OvGraphics::OvPolygonBuffer* polygons = OvGraphics::OvPolygonBuffer::create();
  // One range covers the whole index list. For the default triangle list the number of indices
  // should be a multiple of 3; other polygon types read the same indices by their own rules.
  polygons->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(polygonType, 0, uint32_t(indices.size())), ~0u);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indexBuffer);
  primitive->setPolygonBuffer(polygons);
  return primitive;
}

// Puts the primitives into one geometry under a new shape, in the order given, so primitives[p] is
// found at index p. The caller owns the shape until it is placed in a graph.
inline OvShapeNode* makeToolShape(const std::vector<OvGraphics::OvPrimitive*>& primitives)
{
  OvShapeNode* shape = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  for (OvGraphics::OvPrimitive* primitive : primitives)
    geometry->insertPrimitive(primitive, ~0u);
  shape->setGeometry(geometry);
  return shape;
}

// The triangles of a primitive, each corner carried by the frame.
inline std::vector<ToolTriangle> trianglesOf(const OvGraphics::OvPrimitive& primitive,
                                             const OvFoundation::OvMat4<double>& frame)
{
  std::vector<ToolTriangle> triangles;
  // Positions are taken from vertex buffer 0, the one that makeIndexedPrimitive fills.
  const OvGraphics::OvVertexBuffer* buffer = primitive.getVertexBuffer(0);
  const OvGraphics::OvVertexFormat& format = *buffer->getVertexFormat();
  // The iterator yields three vertex indices for each triangle whatever the polygon type, so
  // strips and lists come out in the same form.
  for (OvGraphics::OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    uint32_t index[3];
    it.getCurrent(index[0], index[1], index[2]);
    ToolTriangle triangle;
    for (unsigned k = 0; k < 3; ++k) {
      const unsigned char* record = buffer->getVertex(index[k]);
      const ToolVec local(readAttribute(format, record, OvGraphics::OvAttributeFormat::ePosition, 0),
                          readAttribute(format, record, OvGraphics::OvAttributeFormat::ePosition, 1),
                          readAttribute(format, record, OvGraphics::OvAttributeFormat::ePosition, 2));
      // The stored position is widened to double first and then transformed, so the frame adds no
      // single precision rounding.
      frame.transformPoint(local, triangle[k]);
    }
    triangles.push_back(triangle);
  }
  return triangles;
}

// The world triangles of a shape's geometry.
inline std::vector<ToolTriangle> worldTrianglesOf(const OvShapeNode& shape)
{
  std::vector<ToolTriangle> triangles;
  const OvGraphics::OvGeometry* geometry = shape.getGeometry();
  // A shape without geometry gives an empty list: the null test stands in the loop condition,
  // ahead of the first use.
  for (unsigned p = 0; geometry != nullptr && p < geometry->getNbPrimitives(); ++p) {
    const std::vector<ToolTriangle> more = trianglesOf(*geometry->getPrimitive(p), shape.getWorldFrame());
    triangles.insert(triangles.end(), more.begin(), more.end());
  }
  return triangles;
}

// Every shape node of the sub-graph, in pre-order.
inline void collectShapes(const OvNodeInterface* node, std::vector<const OvShapeNode*>& shapes)
{
  // Lets a caller pass a missing node; the list is then left as it was.
  if (node == nullptr)
    return;
  // The list is added to, never cleared, so several graphs can be gathered in one. It holds plain
  // pointers that last only as long as the graph.
  if (const OvShapeNode* shape = OvShapeNode::cast(node->getReference()))
    shapes.push_back(shape);
  // Children are visited below shapes as well as below other nodes. A node reached through two
  // parents is listed twice.
  for (unsigned i = 0; i < node->getNbChildren(); ++i)
    collectShapes(node->getChild(i), shapes);
}

// The signed area of the triangle seen along z (counter-clockwise positive).
inline double signedAreaXY(const ToolTriangle& t)
{
  // Half the cross product of two edges, with z ignored. (0, 0), (1, 0), (0, 1) gives 0.5 * (1 * 1
  // - 0 * 0) = 0.5; with the last two corners exchanged it gives -0.5, and a triangle seen edge-on
  // gives 0.
  return 0.5 * ((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x));
}

} // namespace Testing
} // namespace OvScene
