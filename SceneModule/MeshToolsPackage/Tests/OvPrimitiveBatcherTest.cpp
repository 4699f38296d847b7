/*
 * Checks a batcher that packs the vertices and indices of many entries into the buffers of one
 * primitive, and keeps polygon range 0 counting what is in use. Entries lie one after another
 * without gaps: an addition appends and may grow the buffers, and a removal moves later entries
 * down, renumbers their indices and trims the buffers. Tests mark each entry's vertices with an
 * owner number, so that the data can be recognised after it has moved. Several tests run two
 * batchers side by side and require equal results from single and group removal, or from pooled
 * and separately allocated records. The last ones cover signals, size and reference counting.
 */
#include "MeshToolsPackage/OvPrimitiveBatcher.h"

#include "ObjectPackage/OvGenericSlotBase.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"

#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPrimitiveBatcherTestCases {

using namespace OvGraphics;

namespace {

static_assert(!std::is_copy_constructible<OvPrimitiveBatcher>::value, "two copies would own the same entries");
static_assert(!std::is_copy_assignable<OvPrimitiveBatcher>::value, "two copies would own the same entries");

// Writes entry e's vertices as their owner number and its indices as a fan over them.
void fill(OvPrimitiveBatcher& batcher, OvPrimitiveBatcher::Entry& e, float owner)
{
  // Only the first four bytes of each vertex are written, with the stride taken from the buffer,
  // so any vertex format of at least that size will do.
  const uint32_t stride = batcher.getPrimitive()->getVertexBuffer(0)->getVertexSize();
  unsigned char* vertex = e.getStartVertexPtr();
  for (uint32_t v = 0; v < e.mNbVertices; ++v)
    std::memcpy(vertex + v * stride, &owner, 4);
  unsigned char* index = e.getStartIndexPtr();
  const bool narrow = batcher.getPrimitive()->getIndexBuffer()->getIndexSize() == 2;
  for (uint32_t i = 0; i < e.mNbIndices; ++i) {
    // Indices count from the start of the whole vertex buffer, not of the entry: with start vertex
    // 4, four vertices and six indices they are 4, 5, 6, 7, 4, 5. An entry with no vertices must
    // have no indices either, or the remainder would divide by zero.
    const uint32_t value = e.mStartVertex + i % e.mNbVertices;
    const uint16_t value16 = uint16_t(value);
    if (narrow)
      std::memcpy(index + 2 * i, &value16, 2);
    else
      std::memcpy(index + 4 * i, &value, 4);
  }
}

// Reads back the number that fill put in the first four bytes of a vertex; zero means a vertex not
// written yet, or an owner numbered 0.
float ownerOf(const OvPrimitive& primitive, uint32_t vertex)
{
  float value = 0.0f;
  std::memcpy(&value, primitive.getVertexBuffer(0)->getVertex(vertex), 4);
  return value;
}

// Asks the batcher for its primitive on each call, because range 0 may only be brought up to date
// at that moment. The count is in indices, or in polygons when there is no index buffer.
uint32_t rangeCount(const OvPrimitiveBatcher& batcher)
{
  return batcher.getPrimitive()->getPolygonBuffer()->getPolygonIndexRange(0).getNbIndices();
}

// The one size of 32 is used for both buffers, while range 0 exists from the start and counts
// nothing.
TEST(OvPrimitiveBatcherTest, ConstructionGivesBuffersOfTheAskedSizes)
{
  OvPrimitiveBatcher batcher(OvPolygonIndexRange::eTriangles, OvVertexFormat::create("P2f"), 2, 32, 0xFFFFFFFFu);
  const OvPrimitive& primitive = *batcher.getPrimitive();
  EXPECT_TRUE(batcher.hasIndexBuffer());
  EXPECT_EQ(primitive.getVertexBuffer(0)->getNbVertices(), 32u);
  EXPECT_EQ(primitive.getIndexBuffer()->getNbIndices(), 32u);
  EXPECT_EQ(primitive.getIndexBuffer()->getIndexSize(), 2u);
  ASSERT_EQ(primitive.getPolygonBuffer()->getNbPolygonIndexRanges(), 1u);
  EXPECT_EQ(primitive.getPolygonBuffer()->getPolygonIndexRange(0).getPolygonType(), OvPolygonIndexRange::eTriangles);
  EXPECT_EQ(rangeCount(batcher), 0u);
  EXPECT_EQ(batcher.getNbEntries(), 0u);
}

TEST(OvPrimitiveBatcherTest, BuffersGrowByDoublingAndSixteenBitIndicesJumpTo65535)
{
  struct Case
  {
    const char* name;
    unsigned indexSize;
    uint32_t indicesAfterFifth;
    uint32_t indicesAfterSixth;
  };
  // Five entries need 30 indices and fit in 32; the sixth needs 36. With 32-bit indices the buffer
  // then becomes twice the need, 72, and not twice the old size; with 16-bit indices it goes
  // straight to 65535.
  const Case cases[] = {{"16-bit", 2, 32, 65535}, {"32-bit", 4, 32, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrimitiveBatcher batcher(OvPolygonIndexRange::eTriangles, OvVertexFormat::create("P2f"), c.indexSize, 32,
                               0xFFFFFFFFu);
    const OvPrimitive& primitive = *batcher.getPrimitive();
    for (unsigned n = 1; n <= 8; ++n) {
      ASSERT_NE(batcher.addEntry(4, 6, 0xFFFFFFFFu), nullptr);
      if (n == 5) {
        EXPECT_EQ(primitive.getIndexBuffer()->getNbIndices(), c.indicesAfterFifth);
      } else if (n == 6) {
        EXPECT_EQ(primitive.getIndexBuffer()->getNbIndices(), c.indicesAfterSixth);
      } else if (n == 7) {
        // Seven entries use 28 vertices, which leaves the buffer at 32. The eighth fills it
        // exactly, and that is already enough to double it.
        EXPECT_EQ(primitive.getVertexBuffer(0)->getNbVertices(), 32u);
      }
    }
    EXPECT_EQ(primitive.getVertexBuffer(0)->getNbVertices(), 64u) << "the eighth needs 32 of 32";
    EXPECT_EQ(rangeCount(batcher), 48u);
    EXPECT_EQ(batcher.getNbEntries(), 8u);
  }
}

TEST(OvPrimitiveBatcherTest, RemovalMovesLaterEntriesDownAndRenumbersTheirIndices)
{
  for (unsigned indexSize : {2u, 4u}) {
    SCOPED_TRACE(indexSize);
    OvPrimitiveBatcher batcher(OvPolygonIndexRange::eTriangles, OvVertexFormat::create("P2f"), indexSize, 4,
                               0xFFFFFFFFu);
    OvPrimitiveBatcher::Entry* e[3];
    // Starting from room for 4 makes the buffers grow while entries exist, so the entries' start
    // positions and contents must survive the growth.
    for (unsigned i = 0; i < 3; ++i) {
      e[i] = batcher.addEntry(4, 6, 0xFFFFFFFFu);
      ASSERT_NE(e[i], nullptr);
      EXPECT_EQ(e[i]->mId, i);
      fill(batcher, *e[i], float(i + 1));
    }
    EXPECT_TRUE(*e[0] < *e[1]);
    // Passing true lets the batcher dispose of the record, so e[1] must not be used after this
    // call.
    batcher.removeEntry(e[1], true);
    const OvPrimitive& primitive = *batcher.getPrimitive();
    EXPECT_EQ(e[2]->mStartVertex, 4u);
    EXPECT_EQ(e[2]->mStartIndex, 6u);
    EXPECT_EQ(rangeCount(batcher), 12u);
    // Removal also trims the buffers to what is used: two entries of 4 vertices and 6 indices
    // leave exactly 8 and 12.
    EXPECT_EQ(primitive.getVertexBuffer(0)->getNbVertices(), 8u);
    EXPECT_EQ(primitive.getIndexBuffer()->getNbIndices(), 12u);
    for (uint32_t i = 0; i < 6; ++i) {
      // The third entry began at vertex 8, so its indices were 8 to 11; the four vertices removed
      // before it bring them to 4 to 7.
      EXPECT_EQ(primitive.getIndexBuffer()->getIndex(6 + i), 4 + i % 4) << "indices less 4";
      EXPECT_EQ(ownerOf(primitive, 4 + i % 4), 3.0f) << "the third's vertices moved down";
    }
    EXPECT_EQ(ownerOf(primitive, 0), 1.0f);
    // The last goes without moving anything.
    batcher.removeEntry(e[2], true);
    EXPECT_EQ(e[0]->mStartVertex, 0u);
    EXPECT_EQ(rangeCount(batcher), 6u);
    EXPECT_EQ(primitive.getVertexBuffer(0)->getNbVertices(), 4u);
    EXPECT_EQ(ownerOf(primitive, 3), 1.0f);
    // Ids are never reused.
    EXPECT_EQ(batcher.addEntry(1, 1, 0xFFFFFFFFu)->mId, 3u);
  }
}

TEST(OvPrimitiveBatcherTest, EntriesStayContiguousThroughManyRemovals)
{
  OvPrimitiveBatcher batcher(OvPolygonIndexRange::eTriangles, OvVertexFormat::create("P2f"), 4, 4, 0xFFFFFFFFu);
  std::vector<OvPrimitiveBatcher::Entry*> entries;
  for (unsigned i = 0; i < 10; ++i) {
    entries.push_back(batcher.addEntry(4, 6, 0xFFFFFFFFu));
    ASSERT_NE(entries.back(), nullptr);
    fill(batcher, *entries.back(), float(i));
  }
  const OvPrimitive& primitive = *batcher.getPrimitive();
  EXPECT_EQ(rangeCount(batcher), 60u);
  // The order mixes the last entry, entries in the middle and a neighbour of one already removed,
  // so positions are shifted several times before they are checked.
  for (unsigned i : {9u, 1u, 3u, 5u, 7u, 2u})
    batcher.removeEntry(entries[i], true);
  EXPECT_EQ(batcher.getNbEntries(), 4u);
  EXPECT_EQ(batcher.getNbUsedVertices(), 16u);
  const unsigned live[4] = {0, 4, 6, 8};
  // The nth survivor must start at vertex 4n and index 6n. Entry 6, for example, is the third one
  // left and moves from vertex 24 to vertex 8.
  for (unsigned n = 0; n < 4; ++n) {
    SCOPED_TRACE(live[n]);
    const OvPrimitiveBatcher::Entry& e = *entries[live[n]];
    EXPECT_EQ(e.mStartVertex, 4 * n);
    EXPECT_EQ(e.mStartIndex, 6 * n);
    for (uint32_t i = 0; i < 6; ++i) {
      const uint32_t vertex = primitive.getIndexBuffer()->getIndex(e.mStartIndex + i);
      EXPECT_EQ(vertex, e.mStartVertex + i % 4);
      EXPECT_EQ(ownerOf(primitive, vertex), float(live[n]));
    }
  }
  EXPECT_EQ(rangeCount(batcher), 24u);
  // A new entry is zero until written.
  OvPrimitiveBatcher::Entry* fresh = batcher.addEntry(4, 6, 0xFFFFFFFFu);
  // The room now given out held other entries before the removals; its last vertex and last index
  // are read to show that old contents do not come through.
  EXPECT_EQ(ownerOf(primitive, fresh->mStartVertex + 3), 0.0f);
  EXPECT_EQ(primitive.getIndexBuffer()->getIndex(fresh->mStartIndex + 5), 0u);
  // An entry kept by its caller after removal is not removed twice.
  OvPrimitiveBatcher::Entry* kept = entries[0];
  batcher.removeEntry(kept, false);
  // The second call must neither change the count nor free the record, although it passes true;
  // the delete below relies on that.
  batcher.removeEntry(kept, true);
  EXPECT_EQ(batcher.getNbEntries(), 4u);
  delete kept;
}

// Removing a set of entries at once leaves the same batcher as removing them one by one.
struct GroupRemovalCase
{
  const char* name;
  unsigned indexSize;
  // Vertex counts of the entries added (indices 3 per vertex / 2).
  std::vector<uint32_t> sizes;
  // Positions of the entries removed, in the order given; repeats allowed.
  std::vector<unsigned> removed;
};

// GoogleTest finds this function through the parameter's namespace and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const GroupRemovalCase& c, std::ostream* os)
{
  *os << c.name;
}

// Empty on purpose: it only ties the parameter type to the test.
class OvPrimitiveBatcherGroupRemovalTest : public ::testing::TestWithParam<GroupRemovalCase>
{
};

// Owners start at 1, so that no entry's mark equals the zero of an unwritten vertex. The index
// count is rounded down, so 3 vertices get 4 indices and an empty entry gets none.
std::vector<OvPrimitiveBatcher::Entry*> addAll(OvPrimitiveBatcher& batcher, const std::vector<uint32_t>& sizes)
{
  std::vector<OvPrimitiveBatcher::Entry*> entries;
  for (size_t i = 0; i < sizes.size(); ++i) {
    entries.push_back(batcher.addEntry(sizes[i], sizes[i] * 3 / 2, 0xFFFFFFFFu));
    fill(batcher, *entries.back(), float(i + 1));
  }
  return entries;
}

// Builds the same entries in two batchers, removes them singly in one and together in the other,
// then compares counts, buffers and the positions of the survivors.
TEST_P(OvPrimitiveBatcherGroupRemovalTest, LeavesWhatRemovalsOneByOneLeave)
{
  const GroupRemovalCase& c = GetParam();
  OvVertexFormat* format = OvVertexFormat::create("P2f");
  OvPrimitiveBatcher single(OvPolygonIndexRange::eTriangles, format, c.indexSize, 8, 0xFFFFFFFFu);
  OvPrimitiveBatcher group(OvPolygonIndexRange::eTriangles, format, c.indexSize, 8, 0xFFFFFFFFu);
  std::vector<OvPrimitiveBatcher::Entry*> singles = addAll(single, c.sizes);
  std::vector<OvPrimitiveBatcher::Entry*> groups = addAll(group, c.sizes);
  std::vector<OvPrimitiveBatcher::Entry*> doomed;
  std::vector<bool> gone(c.sizes.size(), false);
  for (unsigned i : c.removed) {
    // The removed record is freed at once, so a repeated position must not reach it again here.
    // The group list keeps its repeats, since coping with them is part of what is tested.
    if (!gone[i])
      single.removeEntry(singles[i], true);
    gone[i] = true;
    doomed.push_back(groups[i]);
  }
  group.removeEntries(doomed, true);

  ASSERT_EQ(group.getNbEntries(), single.getNbEntries());
  EXPECT_EQ(group.getNbUsedVertices(), single.getNbUsedVertices());
  EXPECT_EQ(group.getNbUsedIndices(), single.getNbUsedIndices());
  EXPECT_EQ(rangeCount(group), rangeCount(single));
  const OvPrimitive& a = *single.getPrimitive();
  const OvPrimitive& b = *group.getPrimitive();
  EXPECT_EQ(b.getVertexBuffer(0)->getNbVertices(), a.getVertexBuffer(0)->getNbVertices());
  for (uint32_t v = 0; v < single.getNbUsedVertices(); ++v)
    EXPECT_EQ(ownerOf(b, v), ownerOf(a, v)) << "vertex " << v;
  // An index size of 1 gives a batcher without an index buffer, which leaves nothing to compare.
  if (c.indexSize == 2 || c.indexSize == 4) {
    EXPECT_EQ(b.getIndexBuffer()->getNbIndices(), a.getIndexBuffer()->getNbIndices());
    for (uint32_t i = 0; i < single.getNbUsedIndices(); ++i)
      EXPECT_EQ(b.getIndexBuffer()->getIndex(i), a.getIndexBuffer()->getIndex(i)) << "index " << i;
  }
  for (size_t i = 0; i < c.sizes.size(); ++i) {
    // Records of removed entries are already freed; only survivors may be read.
    if (gone[i])
      continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(groups[i]->mStartVertex, singles[i]->mStartVertex);
    EXPECT_EQ(groups[i]->mStartIndex, singles[i]->mStartIndex);
  }
  // The batcher goes on growing and removing from where it stands.
  OvPrimitiveBatcher::Entry* more = group.addEntry(4, 6, 0xFFFFFFFFu);
  ASSERT_NE(more, nullptr);
  // The new entry has to start right behind the survivors, which the other batcher's vertex count
  // gives independently.
  EXPECT_EQ(more->mStartVertex, single.getNbUsedVertices());
  EXPECT_EQ(group.getNbEntries(), single.getNbEntries() + 1);
}

// In RunsAndRepeats16 the positions 3, 4, 5 and 8 go, and entries of 2, 4, 4, 6 and 4 vertices
// stay. Entry 6 therefore moves from vertex 24 to vertex 10, and 20 vertices remain in use. In
// EmptyEntries32 the empty entry 3 survives and shares start vertex 4 with entry 5.
const GroupRemovalCase gGroupRemovalCases[] = {
    {"Middle16", 2, {4, 4, 4, 4, 4}, {2}},
    {"FirstAndLast32", 4, {4, 8, 4, 6, 4}, {4, 0}},
    {"EveryOtherInReverse32", 4, {4, 2, 6, 4, 8, 4, 2, 4}, {7, 5, 3, 1}},
    {"All16", 2, {4, 4, 6, 2}, {1, 3, 0, 2}},
    {"RunsAndRepeats16", 2, {2, 4, 4, 8, 2, 4, 6, 4, 4}, {3, 4, 4, 5, 8, 3}},
    {"EmptyEntries32", 4, {4, 0, 4, 0, 0, 4}, {1, 2, 4}},
    {"NoIndexBuffer", 1, {6, 3, 9, 6}, {1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Sets, OvPrimitiveBatcherGroupRemovalTest, ::testing::ValuesIn(gGroupRemovalCases),
                         [](const ::testing::TestParamInfo<GroupRemovalCase>& info) {
                           // The name becomes part of the test's name, so it must be unique in the
                           // table and made of letters and digits.
                           return std::string(info.param.name);
                         });

// Pooled entry records (taken from the batcher's blocks, given back on removal) leave the same
// buffers, entries and ids as records allocated one by one, through additions past several
// blocks, removals one by one and in groups, records reused after removal, and entries kept by
// their caller; pooled and one-by-one records mix in one batcher.
TEST(OvPrimitiveBatcherTest, PooledEntriesLeaveWhatEntriesAllocatedOneByOneLeave)
{
  // Both batchers get the same calls with the same sizes. The four lists below run in parallel:
  // position i names the same entry in a and b, its owner number, and whether its record in b was
  // allocated on its own.
  OvVertexFormat* format = OvVertexFormat::create("P2f");
  OvPrimitiveBatcher plain(OvPolygonIndexRange::eTriangles, format, 4, 8, 0xFFFFFFFFu);
  OvPrimitiveBatcher pooled(OvPolygonIndexRange::eTriangles, format, 4, 8, 0xFFFFFFFFu);
  std::vector<OvPrimitiveBatcher::Entry*> a;
  std::vector<OvPrimitiveBatcher::Entry*> b;
  std::vector<float> owners;
  std::vector<bool> loose;
  float nextOwner = 1.0f;
  auto add = [&](uint32_t vertices) {
    a.push_back(plain.addEntry(vertices, vertices * 3 / 2, 0xFFFFFFFFu));
    // One record in seven is allocated on its own in the pooled batcher too.
    loose.push_back(a.size() % 7 == 0);
    b.push_back(loose.back() ? pooled.addEntry(vertices, vertices * 3 / 2, 0xFFFFFFFFu)
                             : pooled.addPooledEntry(vertices, vertices * 3 / 2));
    ASSERT_NE(a.back(), nullptr);
    ASSERT_NE(b.back(), nullptr);
    // A reused record reads as a new entry: its room is zero until written.
    EXPECT_EQ(ownerOf(*pooled.getPrimitive(), b.back()->mStartVertex), 0.0f);
    fill(plain, *a.back(), nextOwner);
    fill(pooled, *b.back(), nextOwner);
    owners.push_back(nextOwner);
    nextOwner += 1.0f;
  };
  // Ids, positions, marks, indices and the reported size must agree, so the way a record was
  // obtained cannot be seen from outside.
  auto compare = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(pooled.getNbEntries(), plain.getNbEntries());
    ASSERT_EQ(pooled.getNbUsedVertices(), plain.getNbUsedVertices());
    ASSERT_EQ(pooled.getNbUsedIndices(), plain.getNbUsedIndices());
    EXPECT_EQ(rangeCount(pooled), rangeCount(plain));
    EXPECT_EQ(pooled.getSize(), plain.getSize());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(b[i]->mId, a[i]->mId) << "entry " << i;
      EXPECT_EQ(b[i]->mStartVertex, a[i]->mStartVertex) << "entry " << i;
      EXPECT_EQ(b[i]->mStartIndex, a[i]->mStartIndex) << "entry " << i;
      EXPECT_EQ(b[i]->mBatcher, &pooled) << "entry " << i;
      EXPECT_EQ(ownerOf(*pooled.getPrimitive(), b[i]->mStartVertex), owners[i]) << "entry " << i;
    }
    for (uint32_t i = 0; i < plain.getNbUsedIndices(); ++i)
      ASSERT_EQ(pooled.getPrimitive()->getIndexBuffer()->getIndex(i),
                plain.getPrimitive()->getIndexBuffer()->getIndex(i))
          << "index " << i;
  };
  // Only the test's lists change here, all four together to stay parallel; the entry is removed
  // from the batchers separately.
  auto drop = [&](size_t i) {
    a.erase(a.begin() + long(i));
    b.erase(b.begin() + long(i));
    owners.erase(owners.begin() + long(i));
    loose.erase(loose.begin() + long(i));
  };

  for (uint32_t n = 0; n < 200; ++n)
    add(4 + 2 * (n % 3));
  compare("200 added");
  // Positions are taken from the highest down, so that an erase does not shift the ones still to
  // come.
  for (size_t i : {150u, 60u, 3u, 0u}) {
    plain.removeEntry(a[i], true);
    pooled.removeEntry(b[i], true);
    drop(i);
  }
  compare("four removed one by one");
  std::vector<OvPrimitiveBatcher::Entry*> groupA;
  std::vector<OvPrimitiveBatcher::Entry*> groupB;
  // Walks backwards for the same reason, and so hands the entries over in reverse order. Of the
  // 196 entries left, 65 go and 131 stay.
  for (size_t i = a.size(); i-- > 0;)
    if (i % 3 == 1) {
      groupA.push_back(a[i]);
      groupB.push_back(b[i]);
      drop(i);
    }
  plain.removeEntries(groupA, true);
  pooled.removeEntries(groupB, true);
  compare("a third removed at once");
  // These 120 additions come after the removals, so pooled records that were given back can be
  // handed out again; the sizes now alternate between 2 and 6 vertices.
  for (uint32_t n = 0; n < 120; ++n)
    add(2 + 4 * (n % 2));
  compare("records reused");
  // Kept by the caller: a pooled record stays readable, one allocated on its own is the
  // caller's to delete.
  size_t pooledAt = 10;
  while (loose[pooledAt])
    ++pooledAt;
  // Searching onwards from pooledAt puts looseAt behind it, so dropping looseAt first leaves
  // pooledAt valid.
  size_t looseAt = pooledAt + 1;
  while (!loose[looseAt])
    ++looseAt;
  OvPrimitiveBatcher::Entry* keptPooled = b[pooledAt];
  OvPrimitiveBatcher::Entry* keptLoose = b[looseAt];
  // The id is copied before the removal, to compare with what the kept record still says
  // afterwards.
  const uint32_t keptId = keptPooled->mId;
  plain.removeEntry(a[looseAt], true);
  plain.removeEntry(a[pooledAt], true);
  pooled.removeEntry(keptLoose, false);
  pooled.removeEntry(keptPooled, false);
  drop(looseAt);
  drop(pooledAt);
  // The list holds 250 entries after this one, which is not a multiple of 7, so the record comes
  // from the pool. That gives the check below its meaning: a pooled record kept by its caller has
  // not gone back for reuse.
  add(4);
  compare("two kept by the caller");
  EXPECT_EQ(keptPooled->mId, keptId);
  EXPECT_NE(b.back(), keptPooled);
  // Only the separately allocated record is deleted; the pooled one lies inside a block of the
  // batcher and must not be.
  delete keptLoose;
}

TEST(OvPrimitiveBatcherTest, GroupRemovalIgnoresEntriesOfOtherBatchersAndEntriesRemovedBefore)
{
  OvVertexFormat* format = OvVertexFormat::create("P2f");
  OvPrimitiveBatcher batcher(OvPolygonIndexRange::eTriangles, format, 4, 8, 0xFFFFFFFFu);
  OvPrimitiveBatcher other(OvPolygonIndexRange::eTriangles, format, 4, 8, 0xFFFFFFFFu);
  std::vector<OvPrimitiveBatcher::Entry*> entries = addAll(batcher, {4, 4, 4, 4});
  OvPrimitiveBatcher::Entry* foreign = other.addEntry(4, 6, 0xFFFFFFFFu);
  OvPrimitiveBatcher::Entry* earlier = entries[1];
  batcher.removeEntry(earlier, false);
  // Of the four pointers only entries[2] belongs to this batcher and is still in it. The removed
  // entry, the one from the other batcher and the null are passed over, and neither of the two
  // records is freed despite the true.
  batcher.removeEntries({earlier, foreign, entries[2], nullptr}, true);
  EXPECT_EQ(batcher.getNbEntries(), 2u);
  EXPECT_EQ(other.getNbEntries(), 1u);
  // The last entry started at vertex 12 and moved down by four for each of the two entries removed
  // before it.
  EXPECT_EQ(entries[3]->mStartVertex, 4u);
  EXPECT_EQ(ownerOf(*batcher.getPrimitive(), 4), 4.0f);
  EXPECT_EQ(batcher.getPrimitive()->getIndexBuffer()->getIndex(6), 4u);
  // The caller kept this record when it was removed, so it is still the caller's to free.
  delete earlier;
}

TEST(OvPrimitiveBatcherTest, SixteenBitIndicesAddressAtMost65536Vertices)
{
  OvPrimitiveBatcher batcher(OvPolygonIndexRange::eTriangles, OvVertexFormat::create("P2f"), 2, 32, 0xFFFFFFFFu);
  // 65532 and 4 vertices make 65536, whose highest number, 65535, is the largest that 16 bits
  // hold. The next entry is refused with null and leaves the counts as they were.
  EXPECT_NE(batcher.addEntry(65532, 6, 0xFFFFFFFFu), nullptr);
  EXPECT_NE(batcher.addEntry(4, 6, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(batcher.addEntry(4, 6, 0xFFFFFFFFu), nullptr) << "vertex 65536 has no 16-bit index";
  EXPECT_EQ(batcher.getNbEntries(), 2u);
  EXPECT_EQ(batcher.getNbUsedVertices(), 65536u);
  OvPrimitiveBatcher wide(OvPolygonIndexRange::eLines, OvVertexFormat::create("P2f"), 4, 32, 0xFFFFFFFFu);
  EXPECT_NE(wide.addEntry(65536, 2, 0xFFFFFFFFu), nullptr);
  OvPrimitiveBatcher::Entry* past = wide.addEntry(2, 2, 0xFFFFFFFFu);
  ASSERT_NE(past, nullptr);
  const uint32_t first = past->mStartVertex;
  // Written as four bytes and read back through the buffer: 65536 cut to 16 bits would read as 0.
  std::memcpy(past->getStartIndexPtr(), &first, 4);
  EXPECT_EQ(wide.getPrimitive()->getIndexBuffer()->getIndex(past->mStartIndex), 65536u);
}

TEST(OvPrimitiveBatcherTest, WithoutIndexBufferRangeZeroCountsPolygons)
{
  struct Case
  {
    const char* name;
    OvPolygonIndexRange::OvPolygonType type;
    uint32_t vertices;
    uint32_t polygons;
  };
  // Vertices that do not complete a polygon are left out: 7 points make 3 lines, and 9 make 2
  // quads. Strips share vertices, so 7 make 5 triangles and 8 make 3 quads. A fan of one vertex
  // must give 0, not a count that has run below zero.
  const Case cases[] = {
      {"points", OvPolygonIndexRange::ePoints, 7, 7},        {"lines", OvPolygonIndexRange::eLines, 7, 3},
      {"line strip", OvPolygonIndexRange::eLineStrip, 7, 6}, {"line loop", OvPolygonIndexRange::eLineLoop, 7, 7},
      {"triangles", OvPolygonIndexRange::eTriangles, 12, 4}, {"strip", OvPolygonIndexRange::eTriangleStrip, 7, 5},
      {"fan", OvPolygonIndexRange::eTriangleFan, 1, 0},      {"quads", OvPolygonIndexRange::eQuads, 9, 2},
      {"quad strip", OvPolygonIndexRange::eQuadStrip, 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrimitiveBatcher batcher(c.type, OvVertexFormat::create("P3f"), 1, 4, 0xFFFFFFFFu);
    EXPECT_FALSE(batcher.hasIndexBuffer());
    // Five indices are asked for on purpose; without an index buffer none are reserved, and the
    // entry reports 0 and a null index pointer.
    OvPrimitiveBatcher::Entry* entry = batcher.addEntry(c.vertices, 5, 0xFFFFFFFFu);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getStartIndexPtr(), nullptr);
    EXPECT_EQ(entry->mNbIndices, 0u);
    EXPECT_NE(entry->getStartVertexPtr(), nullptr);
    EXPECT_EQ(entry->getPrimitive(), batcher.getPrimitive());
    EXPECT_EQ(rangeCount(batcher), c.polygons);
  }
}

// Counts the signals it receives.
class SignalCounter : public OvFoundation::OvHasSlots
{
public:
  void onSignal() { ++mCount; }
  unsigned mCount = 0;
};

// A generic slot (as scripts connect) that counts into a counter.
class CountingGenericSlot : public OvFoundation::OvGenericSlotBase
{
public:
  // The counter is pointed to, not owned, so it must outlive each connection made with this slot.
  explicit CountingGenericSlot(SignalCounter& counter)
    : mCounter(&counter)
  {
  }
  void operator()(const Arguments&) override { ++mCounter->mCount; }
  OvFoundation::OvHasSlots* getReceiver() const override { return mCounter; }
  // A copy counts into the same counter, so it can stand in for the temporary slot that the test
  // passes to connect.
  OvFoundation::OvGenericSlotBase* clone() const override { return new CountingGenericSlot(*this); }
  // Two slots are equal when both are of this kind and share a counter. This lets a newly built
  // temporary disconnect the slot connected earlier.
  bool isEqual(const OvFoundation::OvGenericSlotBase& other) const override
  {
    const CountingGenericSlot* slot = dynamic_cast<const CountingGenericSlot*>(&other);
    return slot != nullptr && slot->mCounter == mCounter;
  }

private:
  SignalCounter* mCounter;
};

// Range 0 follows every addition and removal: at once, with its signal, for a listener of the
// primitive or of its polygon buffer; and when nothing outside listens, by the time the
// primitive is asked for, as one change for the whole run.
TEST(OvPrimitiveBatcherTest, RangeFollowsTheEntriesAtOnceForListenersAndWhenThePrimitiveIsAskedFor)
{
  enum Listener
  {
    eNone,
    ePrimitive,
    ePolygonBuffer,
    ePolygonBufferGeneric
  };
  struct Case
  {
    const char* name;
    Listener listener;
    unsigned indexSize;
  };
  const Case cases[] = {
      {"unobserved, 32-bit indices", eNone, 4},
      {"unobserved, no index buffer", eNone, 1},
      {"primitive observed", ePrimitive, 4},
      {"polygon buffer observed", ePolygonBuffer, 4},
      {"polygon buffer observed, no index buffer", ePolygonBuffer, 1},
      {"polygon buffer observed by a generic slot", ePolygonBufferGeneric, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrimitiveBatcher batcher(OvPolygonIndexRange::eTriangles, OvVertexFormat::create("P2f"), c.indexSize, 4,
                               0xFFFFFFFFu);
    // Taken before the entries are added, so that the checks can read the range without calling
    // the batcher, which would itself bring the range up to date.
    const OvPolygonBuffer* polygons = batcher.getPrimitive()->getPolygonBuffer();
    SignalCounter counter;
    OvFoundation::OvSignal0* signal = nullptr;
    if (c.listener == ePrimitive)
      signal = &batcher.getPrimitive()->editBoundInvalidSignal();
    else if (c.listener == ePolygonBuffer || c.listener == ePolygonBufferGeneric)
      signal = &polygons->editBoundInvalidSignal();
    if (c.listener == ePolygonBufferGeneric) {
      ASSERT_TRUE(signal->connect(static_cast<const OvFoundation::OvGenericSlotBase&>(CountingGenericSlot(counter))));
    } else if (signal != nullptr) {
      ASSERT_TRUE(signal->connect(OvFoundation::OvSlot0<SignalCounter>(&counter, &SignalCounter::onSignal)));
    }
    // The version is compared at the end to count how many times the polygon buffer changed.
    const uint32_t before = polygons->getVersion();
    // The count range 0 gives for the entries used: indices, or triangles without indices.
    auto expected = [&]() { return c.indexSize == 4 ? batcher.getNbUsedIndices() : batcher.getNbUsedVertices() / 3; };
    std::vector<OvPrimitiveBatcher::Entry*> entries;
    auto changed = [&](const char* step) {
      SCOPED_TRACE(step);
      // With no listener the range may lag behind until the primitive is asked for, and reading it
      // through the batcher here would spoil the count of changes.
      if (c.listener == eNone)
        return;
      EXPECT_EQ(polygons->getPolygonIndexRange(0).getNbIndices(), expected()) << "read without asking the batcher";
      EXPECT_GE(counter.mCount, 1u);
      // Reset at each step, so that a signal from an earlier step cannot satisfy the next one.
      counter.mCount = 0;
    };
    for (unsigned i = 0; i < 5; ++i) {
      entries.push_back(batcher.addEntry(3 * (i + 1), 6 * (i + 1), 0xFFFFFFFFu));
      ASSERT_NE(entries.back(), nullptr);
      changed("addition");
    }
    batcher.removeEntry(entries[1], true);
    changed("removal");
    // Entries 2 and 4 remain, with 9 + 15 = 24 vertices and 18 + 30 = 48 indices, so range 0
    // counts 48, or 8 triangles without an index buffer.
    batcher.removeEntries({entries[3], entries[0]}, true);
    changed("group removal");
    // The first request for the primitive goes through an entry, which must bring the range up to
    // date just as the batcher's own getter does.
    EXPECT_EQ(entries[2]->getPrimitive()->getPolygonBuffer()->getPolygonIndexRange(0).getNbIndices(), expected());
    EXPECT_EQ(rangeCount(batcher), expected());
    if (c.listener == eNone) {
      EXPECT_EQ(polygons->getVersion(), before + 1) << "one change for the run";
    } else {
      // Five additions, one removal and one group removal make seven changes at least.
      EXPECT_GE(polygons->getVersion(), before + 7);
    }
    // The counter is declared after the batcher and so is destroyed first; it is disconnected here
    // while both still exist.
    if (c.listener == ePolygonBufferGeneric)
      signal->disconnect(static_cast<const OvFoundation::OvGenericSlotBase&>(CountingGenericSlot(counter)));
    else if (signal != nullptr)
      signal->disconnect(OvFoundation::OvSlot0<SignalCounter>(&counter, &SignalCounter::onSignal));
  }
}

// The size is taken from the primitive plus the record of each of the two entries, so it follows
// both the buffers and the number of entries.
TEST(OvPrimitiveBatcherTest, SizeCountsThePrimitiveAndOneRecordPerEntry)
{
  OvPrimitiveBatcher batcher(OvPolygonIndexRange::eTriangles, OvVertexFormat::create("P2f"), 2, 32, 0xFFFFFFFFu);
  batcher.addEntry(4, 6, 0xFFFFFFFFu);
  batcher.addEntry(4, 6, 0xFFFFFFFFu);
  EXPECT_EQ(batcher.getSize(), batcher.getPrimitive()->getSize() + 2 * sizeof(OvPrimitiveBatcher::Entry));
}

TEST(OvPrimitiveBatcherTest, ReferenceCountedBatcherEndsWithItsLastOwner)
{
  OvPrimitiveBatcher* batcher =
      new OvPrimitiveBatcher(OvPolygonIndexRange::eLines, OvVertexFormat::create("P2f"), 2, 8, 0xFFFFFFFFu);
  // The batcher is held by reference count, and this is the only reference the test takes on it.
  batcher->addReference();
  OvPrimitive* primitive = batcher->getPrimitive();
  // The test's own reference keeps the primitive alive beyond the batcher, so its count can still
  // be read.
  primitive->addReference();
  batcher->addEntry(2, 2, 0xFFFFFFFFu);
  // True means that the last reference is gone and the batcher with it, together with the entry
  // still inside; the batcher pointer must not be used from here on.
  EXPECT_TRUE(batcher->removeReference());
  EXPECT_EQ(primitive->getNbReferences(), 1u) << "the batcher let go of its primitive";
  primitive->removeReference();
  // With the batcher gone, the primitive is the test's to end, after giving up its own reference.
  primitive->destroy(true);
}

} // namespace
} // namespace OvPrimitiveBatcherTestCases
