#pragma once

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace OvGraphics {
namespace Testing {

// A test of the started library that checks what it reported.
class OvMeshToolsTest : public ::testing::Test
{
protected:
  void SetUp() override { mReports.install(64); }
  void TearDown() override { mReports.uninstall(); }

  // The report texts since the last call, oldest first.
  std::vector<std::string> reports() { return mReports.take(); }

  OvFoundation::Testing::OvReportCollector mReports;
};

// Owns a primitive for the length of a test.
class OvPrimitiveHolder
{
public:
  explicit OvPrimitiveHolder(OvPrimitive* primitive = nullptr)
    : mPrimitive(primitive)
  {
  }
  OvPrimitiveHolder(const OvPrimitiveHolder&) = delete;
  OvPrimitiveHolder& operator=(const OvPrimitiveHolder&) = delete;
  ~OvPrimitiveHolder()
  {
    if (mPrimitive != nullptr)
      mPrimitive->destroy(true);
  }
  OvPrimitive* get() const { return mPrimitive; }
  OvPrimitive* operator->() const { return mPrimitive; }
  OvPrimitive& operator*() const { return *mPrimitive; }

private:
  OvPrimitive* mPrimitive;
};

inline std::vector<uint32_t> indicesOf(const OvPrimitive& primitive)
{
  std::vector<uint32_t> indices;
  const OvIndexBuffer* buffer = primitive.getIndexBuffer();
  for (uint32_t i = 0; buffer != nullptr && i < buffer->getNbIndices(); ++i)
    indices.push_back(buffer->getIndex(i));
  return indices;
}

// A primitive of one "P3f" vertex buffer (three floats a vertex) and one Triangles range over
// the indices, of the index type.
inline OvPrimitive* createTrianglePrimitive(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                                            OvFoundation::OvBaseType indexType = OvFoundation::UInt32,
                                            OvPolygonIndexRange::OvPolygonType type = OvPolygonIndexRange::eTriangles)
{
  OvPrimitive* primitive = OvPrimitive::create();
  OvVertexBuffer* vertices =
      OvVertexBuffer::create(OvVertexFormat::create("P3f"), uint32_t(positions.size() / 3), false);
  if (!positions.empty())
    vertices->setVertices(0, positions.data(), uint32_t(positions.size() / 3));
  primitive->setVertexBuffer(vertices);
  OvIndexBuffer* buffer = OvIndexBuffer::create(indexType, 0, false);
  for (uint32_t i : indices)
    buffer->addIndex(i);
  primitive->setIndexBuffer(buffer);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(type, 0, uint32_t(indices.size())), 0);
  primitive->setPolygonBuffer(polygons);
  return primitive;
}

// The position triples the primitive draws (degenerate triangles left out), each rotated so
// that its smallest corner comes first (winding kept), sorted.
inline std::vector<std::array<float, 9>> drawnTriangles(const OvPrimitive& primitive)
{
  std::vector<std::array<float, 9>> out;
  const OvVertexBuffer* vertices = primitive.getVertexBuffer(0);
  auto corner = [&](uint32_t i) {
    std::array<float, 3> p{};
    std::memcpy(p.data(), vertices->getVertex(i), 12);
    return p;
  };
  for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    uint32_t a = 0, b = 0, c = 0;
    it.getCurrent(a, b, c);
    std::array<std::array<float, 3>, 3> t = {corner(a), corner(b), corner(c)};
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
      continue;
    const size_t first = size_t(std::min_element(t.begin(), t.end()) - t.begin());
    std::array<float, 9> row{};
    for (size_t k = 0; k < 3; ++k)
      std::copy(t[(first + k) % 3].begin(), t[(first + k) % 3].end(), row.begin() + 3 * k);
    out.push_back(row);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A grid of w x h quads of two triangles each, counter-clockwise seen from +z; positions
// (x, y, 0) of (w + 1) x (h + 1) vertices.
inline void gridMesh(unsigned w, unsigned h, std::vector<float>& positions, std::vector<uint32_t>& indices)
{
  positions.clear();
  indices.clear();
  for (unsigned y = 0; y <= h; ++y)
    for (unsigned x = 0; x <= w; ++x)
      positions.insert(positions.end(), {float(x), float(y), 0.0f});
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) {
      const uint32_t v = y * (w + 1) + x;
      indices.insert(indices.end(), {v, v + 1, v + w + 2, v, v + w + 2, v + w + 1});
    }
}

} // namespace Testing
} // namespace OvGraphics
