#pragma once

#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <array>
#include <cstdint>
#include <vector>

namespace OvGraphics {
namespace Testing {

typedef std::array<unsigned char, 4> OvPixel;

// A new primitive drawing the first four vertices of `buffer` as one "Quads" range, through
// four 16-bit indices in an index buffer of its own (shared, as a graphics object, when asked).
inline OvPrimitive* makeFourIndexQuad(OvVertexBuffer* buffer, bool sharedIndices)
{
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt16, 0, sharedIndices);
  for (uint32_t i = 0; i < 4; ++i)
    indices->addIndex(i);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eQuads, 0, 4), 0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  return primitive;
}

// A quad over the rectangle [x0, x1] x [y0, y1] at depth z, of "P3f" positions and "C4f"
// colours, drawn as one "Quads" range of four 16-bit indices.
inline OvPrimitive* makeQuad(float x0, float x1, float y0, float y1, const OvPixel& color, float z = 0.0f)
{
  std::vector<float> vertices;
  for (const std::array<float, 2>& corner : std::vector<std::array<float, 2>>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
    vertices.insert(vertices.end(), {corner[0], corner[1], z});
    for (unsigned char c : color)
      vertices.push_back(c / 255.0f);
  }
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fC4f"), 0, true);
  buffer->addVertices(vertices.data(), 4);
  return makeFourIndexQuad(buffer, true);
}

} // namespace Testing
} // namespace OvGraphics
