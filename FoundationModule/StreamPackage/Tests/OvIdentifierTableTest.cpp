// The table of read identifiers: whatever the identifiers (dense from 1 as a writer gives them,
// sparse, near the top of the 32-bit range, negative), it finds what a map would.

#include "StreamPackage/OvIdentifierTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace OvFoundation {
namespace {

// Distinct addresses standing for objects; the table never looks behind them.
OvObject* objectAt(std::size_t index)
{
  static char objects[8 * 1024];
  return reinterpret_cast<OvObject*>(objects + 8 * (index % 1024));
}

enum class OvIdentifiers
{
  eDense,   // 1, 2, 3, ... with a few gaps, as a writer numbers a file
  eSparse,  // anywhere in [0, 2^31)
  eTop,     // the last thousand below 2^31
  eMixed,   // dense ones, then far ones, then the dense range grows over them
  eNegative // half of them negative, which no entry may take
};

int32_t identifierOf(OvIdentifiers kind, std::mt19937& random, unsigned step)
{
  const int32_t top = std::numeric_limits<int32_t>::max();
  switch (kind) {
  case OvIdentifiers::eDense:
    return static_cast<int32_t>(1 + random() % (step + 16));
  case OvIdentifiers::eSparse:
    return static_cast<int32_t>(random() & 0x7FFFFFFF);
  case OvIdentifiers::eTop:
    return top - static_cast<int32_t>(random() % 1000);
  case OvIdentifiers::eMixed:
    // Far identifiers just above what the flat part covers early on, so that its growth
    // passes over them while they are held.
    if (random() % 4 == 0)
      return static_cast<int32_t>(4096 + 16 * (random() % 512));
    return static_cast<int32_t>(random() % (step + 64));
  case OvIdentifiers::eNegative:
    return random() % 2 ? -static_cast<int32_t>(1 + random() % 100000) : static_cast<int32_t>(random() % 300);
  }
  return 0;
}

TEST(OvIdentifierTableTest, findsWhatAMapFindsWhateverTheIdentifiers)
{
  struct Case
  {
    const char* mName;
    OvIdentifiers mKind;
    unsigned mOperations;
    unsigned mSeed;
  };
  const Case cases[] = {
      {"dense, as written", OvIdentifiers::eDense, 20000, 1},
      {"sparse over the whole range", OvIdentifiers::eSparse, 20000, 2},
      {"at the top of the range", OvIdentifiers::eTop, 20000, 3},
      {"dense growing over far ones", OvIdentifiers::eMixed, 30000, 4},
      {"negative among small", OvIdentifiers::eNegative, 20000, 5},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.mName);
    OvIdentifierTable table;
    std::map<int32_t, OvObject*> expected;
    std::vector<int32_t> used;
    std::size_t mostEntries = 0;
    std::mt19937 random(test.mSeed);
    for (unsigned step = 0; step < test.mOperations; ++step) {
      // Mostly new links; relinks, null links and, now and then, forgetting an object.
      const unsigned kind = random() % 100;
      const int32_t id =
          !used.empty() && kind >= 60 ? used[random() % used.size()] : identifierOf(test.mKind, random, step);
      if (kind < 70) {
        OvObject* object = objectAt(random());
        table.set(id, object);
        if (id >= 0) {
          expected[id] = object;
          used.push_back(id);
        }
      } else if (kind < 99) {
        table.set(id, nullptr);
        expected.erase(id);
      } else {
        OvObject* object = objectAt(random());
        table.forget(object);
        for (auto entry = expected.begin(); entry != expected.end();)
          entry = entry->second == object ? expected.erase(entry) : std::next(entry);
      }
      // The identifier just touched and one elsewhere.
      for (const int32_t probe : {id, identifierOf(test.mKind, random, step)}) {
        const auto found = expected.find(probe);
        ASSERT_EQ(table.find(probe), found != expected.end() ? found->second : nullptr)
            << "identifier " << probe << " at step " << step;
      }
      ASSERT_EQ(table.size(), expected.size()) << "at step " << step;
      mostEntries = std::max(mostEntries, table.size());
    }
    // Far identifiers take no room in the array.
    EXPECT_LE(table.getFlatRoom(), 4 * mostEntries + 2 * OvIdentifierTable::cFlatReserve + 2);
    // Every entry, once, and nothing else.
    std::map<int32_t, OvObject*> visited;
    table.forEach([&visited](int32_t id, OvObject* object) { EXPECT_TRUE(visited.emplace(id, object).second) << id; });
    EXPECT_EQ(visited, expected);
    for (const auto& entry : expected)
      EXPECT_EQ(table.find(entry.first), entry.second) << "identifier " << entry.first;
    table.clear();
    EXPECT_TRUE(table.empty());
    for (const auto& entry : expected)
      EXPECT_EQ(table.find(entry.first), nullptr) << "identifier " << entry.first;
  }
}

TEST(OvIdentifierTableTest, aFarIdentifierTakesNoRoomInProportionAndMovesInWhenTheDensePartReachesIt)
{
  struct Case
  {
    const char* mName;
    int32_t mFar;
    int32_t mDenseUpTo;
  };
  const Case cases[] = {
      {"the largest identifier alone", std::numeric_limits<int32_t>::max(), 0},
      {"just past the first reach", static_cast<int32_t>(OvIdentifierTable::cFlatReserve) + 1, 0},
      {"reached by the dense ones", 9000, 9000},
      {"left far behind the dense ones", 1 << 30, 20000},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.mName);
    OvIdentifierTable table;
    table.set(test.mFar, objectAt(1));
    for (int32_t id = 1; id < test.mDenseUpTo; ++id)
      table.set(id, objectAt(static_cast<std::size_t>(id) + 2));
    EXPECT_EQ(table.find(test.mFar), objectAt(1));
    EXPECT_LE(table.getFlatRoom(), 4 * table.size() + 2 * OvIdentifierTable::cFlatReserve + 2);
    EXPECT_EQ(table.find(test.mFar - 1), test.mFar - 1 < test.mDenseUpTo && test.mFar > 1
                                             ? objectAt(static_cast<std::size_t>(test.mFar) + 1)
                                             : nullptr);
    // Relinked and unlinked wherever it lives now.
    table.set(test.mFar, objectAt(2));
    EXPECT_EQ(table.find(test.mFar), objectAt(2));
    table.set(test.mFar, nullptr);
    EXPECT_EQ(table.find(test.mFar), nullptr);
    EXPECT_EQ(table.size(), static_cast<std::size_t>(std::max(test.mDenseUpTo - 1, 0)));
  }
}

} // namespace
} // namespace OvFoundation
