/*
 * Checks a batcher that packs the vertices and indices of many entries into one primitive drawn by
 * a single range. Entries are added, filled with their owner's number and removed, and the
 * primitive's buffers are then read back to see that data and indices moved together. The second
 * test covers the number of vertices that the width of an index allows.
 */
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvPrimitiveBatcher.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPrimitiveBatcherTestCases {

using namespace OvGraphics;

namespace {

// Writes entry e's vertices as their owner number and its indices as a fan over them.
void fill(OvPrimitiveBatcher& batcher, const OvPrimitiveBatcher::Entry& e, float owner)
{
  for (uint32_t v = 0; v < e.mNbVertices; ++v)
    std::memcpy(batcher.editVertex(e.mFirstVertex + v), &owner, 4);
  // Indices count from the start of the shared vertex buffer, not of the entry: with 4 vertices
  // from vertex 12, six indices read 12, 13, 14, 15, 12, 13.
  for (uint32_t i = 0; i < e.mNbIndices; ++i)
    batcher.setIndex(e.mFirstIndex + i, e.mFirstVertex + i % e.mNbVertices);
}

// Reads back the number that fill() put in a vertex's first four bytes, going through the
// primitive to see what would be drawn.
float ownerOf(const OvPrimitive& primitive, uint32_t vertex)
{
  float value = 0.0f;
  std::memcpy(&value, primitive.getVertexBuffer(0)->getVertex(vertex), 4);
  return value;
}

TEST(OvPrimitiveBatcherTest, EntriesStayContiguousThroughRemovals)
{
  OvPrimitiveBatcher batcher(OvPolygonIndexRange::eTriangles, OvVertexFormat::create("P2f"), 4, 4);
  std::vector<OvPrimitiveBatcher::Entry*> entries;
  for (unsigned i = 0; i < 10; ++i) {
    // These pointers are used after other entries are removed, and must then show the new
    // positions of the entries that moved.
    entries.push_back(batcher.addEntry(4, 6));
    ASSERT_NE(entries.back(), nullptr);
    fill(batcher, *entries.back(), float(i));
  }
  const OvPrimitive& primitive = *batcher.getPrimitive();
  EXPECT_EQ(primitive.getPolygonBuffer()->getPolygonIndexRange(0).getNbIndices(), 60u);
  // The last goes at once; the others leave holes until half the vertices are holes.
  batcher.removeEntry(entries[9], true);
  EXPECT_EQ(batcher.getNbVertices(), 36u);
  // Four entries make 16 of the 36 vertices holes, still short of the half, 18, that brings on
  // compaction.
  for (unsigned i : {1u, 3u, 5u, 7u})
    batcher.removeEntry(entries[i], true);
  EXPECT_EQ(batcher.getNbEntries(), 5u);
  EXPECT_EQ(batcher.getNbVertices(), 36u) << "holes";
  // Index 20 belonged to entry 3 and held 14. With its indices all zero, a removed entry leaves
  // only triangles without area.
  EXPECT_EQ(primitive.getIndexBuffer()->getIndex(6 * 3 + 2), 0u) << "a hole draws nothing";
  // The fifth hole makes 20 of 36 vertices unused, so the 4 live entries close up to 16 vertices.
  batcher.removeEntry(entries[2], true);
  EXPECT_EQ(batcher.getNbVertices(), 16u) << "compacted";
  const unsigned live[4] = {0, 4, 6, 8};
  for (unsigned n = 0; n < 4; ++n) {
    SCOPED_TRACE(live[n]);
    const OvPrimitiveBatcher::Entry& e = *entries[live[n]];
    EXPECT_EQ(e.mFirstVertex, 4 * n);
    EXPECT_EQ(e.mFirstIndex, 6 * n);
    for (uint32_t i = 0; i < 6; ++i) {
      // Moving the vertices is not enough, as the indices must be shifted with them: entry 8 goes
      // from vertex 32 to 12, and its indices drop by 20.
      const uint32_t vertex = primitive.getIndexBuffer()->getIndex(e.mFirstIndex + i);
      EXPECT_EQ(vertex, e.mFirstVertex + i % 4);
      EXPECT_EQ(ownerOf(primitive, vertex), float(live[n]));
    }
  }
  EXPECT_EQ(primitive.getPolygonBuffer()->getPolygonIndexRange(0).getNbIndices(), 24u);
  // A new entry is zero until written.
  OvPrimitiveBatcher::Entry* fresh = batcher.addEntry(4, 6);
  // Earlier entries had filled the room past the 16 live vertices, so their remains would show
  // here if it were not cleared.
  EXPECT_EQ(ownerOf(primitive, fresh->mFirstVertex + 3), 0.0f);
  EXPECT_EQ(primitive.getIndexBuffer()->getIndex(fresh->mFirstIndex + 5), 0u);
}

TEST(OvPrimitiveBatcherTest, SixteenBitIndicesAddressAtMost65536Vertices)
{
  OvPrimitiveBatcher batcher(OvPolygonIndexRange::eTriangles, OvVertexFormat::create("P2f"), 2, 32);
  EXPECT_NE(batcher.addEntry(65532, 6), nullptr);
  // 65532 + 4 fills the range exactly, with 65535 as the highest index. The next entry is refused
  // with null and leaves the count of entries unchanged.
  EXPECT_NE(batcher.addEntry(4, 6), nullptr);
  EXPECT_EQ(batcher.addEntry(4, 6), nullptr);
  EXPECT_EQ(batcher.getNbEntries(), 2u);
  OvPrimitiveBatcher wide(OvPolygonIndexRange::eLines, OvVertexFormat::create("P2f"), 4, 32);
  EXPECT_NE(wide.addEntry(65536, 2), nullptr);
  OvPrimitiveBatcher::Entry* past = wide.addEntry(2, 2);
  ASSERT_NE(past, nullptr);
  // The second entry starts at vertex 65536, which 16 bits would cut to 0; four-byte indices must
  // give it back whole.
  wide.setIndex(past->mFirstIndex, past->mFirstVertex);
  EXPECT_EQ(wide.getPrimitive()->getIndexBuffer()->getIndex(past->mFirstIndex), 65536u);
}

} // namespace
} // namespace OvPrimitiveBatcherTestCases
