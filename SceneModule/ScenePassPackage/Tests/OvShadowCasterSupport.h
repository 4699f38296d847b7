/*
 * Builds small triangle meshes in memory and reads vertex positions back as four floats each. The
 * box and quad-sheet builders only compute corner and index lists, then hand them to one shared
 * function that makes the buffers and the geometry, so all these shapes have the same layout.
 * Nothing is kept between calls: each builder call creates new buffers, a new primitive and a new
 * geometry.
 */
#pragma once

#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include "MathPackage/OvVec3.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace OvScene {
namespace Testing {

// Three contiguous floats, so a vector of corners can go straight into a "P3f" buffer; == compares
// them exactly, with no tolerance.
typedef std::array<float, 3> OvCorner;

// A geometry of one "P3f" primitive drawn as one "Triangles" range of 32-bit indices.
inline OvGraphics::OvGeometry* makeTriangleGeometry(const std::vector<OvCorner>& positions,
                                                    const std::vector<uint32_t>& triangles)
{
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3f"), 0, true);
  vertices->addVertices(positions.data(), static_cast<uint32_t>(positions.size()));
  OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt32, 0, true);
  indices->addIndices(triangles.data(), static_cast<uint32_t>(triangles.size()));
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  // The range spans the whole index list, so the list's length should be a multiple of three.
  ranges->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0,
                                                                  static_cast<uint32_t>(triangles.size())),
                                  0xFFFFFFFFu);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);
  return geometry;
}

// The six faces of an axis-aligned box, each as four corners wound counterclockwise seen
// from outside.
inline std::vector<std::array<OvCorner, 4>> boxFaces(const OvCorner& minimum, const OvCorner& maximum)
{
  const float x0 = minimum[0], y0 = minimum[1], z0 = minimum[2];
  const float x1 = maximum[0], y1 = maximum[1], z1 = maximum[2];
  // The winding holds only while each minimum is below its maximum. In the first face, the step
  // along +x followed by the step along +y gives a normal along +z.
  return {{{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}},
          {{{x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}}},
          {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}},
          {{{x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}}},
          {{{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}},
          {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}}};
}

// A box of 12 triangles: its 8 corners shared (welded) or 4 vertices of its own per face.
inline OvGraphics::OvGeometry* makeBoxGeometry(const OvCorner& minimum, const OvCorner& maximum, bool welded)
{
  std::vector<OvCorner> positions;
  std::vector<uint32_t> triangles;
  for (const std::array<OvCorner, 4>& face : boxFaces(minimum, maximum)) {
    uint32_t index[4];
    for (unsigned k = 0; k < 4; ++k) {
      // Start from the index a new vertex would get; a welded match lowers it, and only an
      // unmatched corner is appended. Exact comparison is enough because the faces copy the same
      // six floats. The third face of a welded box adds nothing and reuses 6, 5, 2, 1.
      index[k] = static_cast<uint32_t>(positions.size());
      if (welded)
        for (uint32_t i = 0; i < positions.size(); ++i)
          if (positions[i] == face[k])
            index[k] = i;
      if (index[k] == positions.size())
        positions.push_back(face[k]);
    }
    // Both triangles share the diagonal from corner 0 to corner 2 and keep the face's winding.
    triangles.insert(triangles.end(), {index[0], index[1], index[2], index[0], index[2], index[3]});
  }
  return makeTriangleGeometry(positions, triangles);
}

// Separate quads (two triangles each) in the plane z = 0 facing +z, one every 2 units on x:
// each has 4 boundary edges.
inline OvGraphics::OvGeometry* makeSeparateQuads(unsigned count)
{
  std::vector<OvCorner> positions;
  std::vector<uint32_t> triangles;
  for (unsigned i = 0; i < count; ++i) {
    // Rows hold 200 quads, so quad 201 starts at (2, 2). The gap of one unit keeps neighbours from
    // sharing corners, which would remove boundary edges once welded by position.
    const float x = 2.0f * float(i % 200), y = 2.0f * float(i / 200);
    const uint32_t first = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}});
    triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  return makeTriangleGeometry(positions, triangles);
}

// The homogeneous positions of vertex buffer 0 of a primitive.
inline std::vector<std::array<float, 4>> readPositions(const OvGraphics::OvPrimitive& primitive)
{
  std::vector<std::array<float, 4>> out;
  const OvGraphics::OvVertexBuffer* buffer = primitive.getVertexBuffer(0);
  if (buffer == nullptr)
    return out;
  for (uint32_t i = 0; i < buffer->getNbVertices(); ++i) {
    std::array<float, 4> p;
    // Copies 16 bytes, so each vertex must begin with four floats; a "P3f" vertex is too short for
    // this.
    std::memcpy(p.data(), buffer->getVertex(i), sizeof(p));
    out.push_back(p);
  }
  return out;
}

} // namespace Testing
} // namespace OvScene
