/*
 * Exercises OvIndexBuffer and OvSequentialIndexBuffer: how indices are stored in each base type,
 * how edits move the count, capacity, version and modified flags, and what survives a trip through
 * a stream or a file. Buffers come from create or a round trip and are handed to the fixture,
 * which destroys them after the test, so a test body never does. Two further fixtures build on the
 * first: one repeats its tests for every stream encoding, the other works in a temporary directory
 * of its own. Tests that expect a refusal compare the reports gathered in mReports.
 */
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "OvBufferTestSupport.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvIndexBufferTestCases {

using namespace OvGraphics;
using Testing::OvEncoding;
using Testing::OvSignalCounter;

namespace {

// The values are collected as 32-bit numbers, so the high half of a 64-bit index does not show
// here; the 64-bit test therefore compares the raw bytes as well.
std::vector<uint32_t> indicesOf(const OvIndexBuffer& buffer)
{
  std::vector<uint32_t> values;
  for (uint32_t i = 0; i < buffer.getNbIndices(); ++i)
    values.push_back(buffer.getIndex(i));
  return values;
}

class OvIndexBufferTest : public Testing::OvResourceReportTest
{
protected:
  // The kept buffers go first, while the base fixture is still set up.
  void TearDown() override
  {
    for (OvIndexBuffer* buffer : mBuffers)
      buffer->destroy(true);
    Testing::OvResourceReportTest::TearDown();
  }
  // Hands the buffer over to TearDown and returns it with its own type, so a call to create can be
  // wrapped in place. Null passes through unrecorded, which lets a create that must be refused be
  // wrapped too.
  template <class T> T* keep(T* buffer)
  {
    if (buffer != nullptr)
      mBuffers.push_back(buffer);
    return buffer;
  }
  // Fills a static buffer with 0 to count - 1 by single adds from empty. Its capacity is thus the
  // result of growth and may exceed the count: five UInt16 indices end with a capacity of 8.
  OvIndexBuffer* numbered(OvFoundation::OvBaseType type, uint32_t count)
  {
    OvIndexBuffer* buffer = keep(OvIndexBuffer::create(type, 0, true));
    for (uint32_t i = 0; i < count; ++i)
      buffer->addIndex(i);
    return buffer;
  }

  // Every buffer here is destroyed once in TearDown, so a test must neither destroy a kept buffer
  // nor keep the same one twice.
  std::vector<OvIndexBuffer*> mBuffers;
};

TEST_F(OvIndexBufferTest, ANewBufferHoldsItsCountOfIndicesOfItsType)
{
  OvIndexBuffer* buffer = keep(OvIndexBuffer::create(OvFoundation::UInt16, 6, true));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->getCapacity(), 6u);
  // Six indices of two bytes each.
  EXPECT_EQ(buffer->getDataBuffer()->getSize(), 12u);
  EXPECT_EQ(buffer->getIndexArray()->getNbElements(), 6u);
  EXPECT_EQ(buffer->getIndexArray()->getStride(), 2u);
  EXPECT_TRUE(buffer->isStatic());
  EXPECT_EQ(buffer->getCreationPolicy(), eLazy);
  // Double is refused with null and a report, although Float is accepted as an index type in a
  // later test.
  EXPECT_EQ(keep(OvIndexBuffer::create(OvFoundation::Double, 3, true)), nullptr);
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{"OvIndexBuffer::create() : Failed - The base type is not an integer type."});
}

// Without data the index array views nothing, not even a step from one index to the next;
// the first index gives it data and the index size as its stride again.
TEST_F(OvIndexBufferTest, AnEmptyBufferViewsNothingUntilItsFirstIndex)
{
  for (OvFoundation::OvBaseType type : {OvFoundation::UInt8, OvFoundation::UInt16, OvFoundation::UInt32}) {
    SCOPED_TRACE(OvFoundation::gBaseTypeNames[type]);
    OvIndexBuffer* buffer = keep(OvIndexBuffer::create(type, 0, true));
    ASSERT_NE(buffer, nullptr);
    const OvAttributeArray* array = buffer->getIndexArray();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->getBegin().getData(), nullptr);
    EXPECT_EQ(array->getNbElements(), 0u);
    EXPECT_EQ(array->getStride(), 0u);
    EXPECT_TRUE(array->getEnd() == array->getBegin());
    // The array is asked for again after the add rather than read through the earlier pointer,
    // since the first index changes what it views.
    buffer->addIndex(3);
    EXPECT_NE(buffer->getIndexArray()->getBegin().getData(), nullptr);
    EXPECT_EQ(buffer->getIndexArray()->getNbElements(), 1u);
    EXPECT_EQ(buffer->getIndexArray()->getStride(), buffer->getIndexSize());
  }
}

// Float rows stand for the integers they truncate to: the buffer keeps its base type and
// reads each row back truncated; what no index stands for reads as 0.
TEST_F(OvIndexBufferTest, AFloatBufferKeepsItsBaseTypeAndReadsItsRowsTruncated)
{
  OvIndexBuffer* buffer = keep(OvIndexBuffer::create(OvFoundation::Float, 4, false));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->getIndexFormat().getBaseType(), OvFoundation::Float);
  EXPECT_EQ(buffer->getIndexArray()->getStride(), 4u);
  const float rows[] = {2.9f, 0.0f, -1.5f, 7.0f};
  ASSERT_TRUE(buffer->setIndices(0, rows, 4));
  // 2.9 truncates to 2, and -1.5 stands for no index and so reads as 0.
  const uint32_t expected[] = {2, 0, 0, 7};
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(buffer->getIndex(i), expected[i]) << "row " << i;
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

TEST_F(OvIndexBufferTest, ValuesKeepTheLowOrderBytesOfTheirType)
{
  // 70000 is 0x11170: one byte keeps 0x70 = 112, two bytes keep 0x1170 = 4464, and four bytes hold
  // it all.
  struct Row
  {
    const char* label;
    OvFoundation::OvBaseType type;
    uint32_t stored;
  };
  const Row rows[] = {{"Byte", OvFoundation::Byte, 70000u & 0xFFu},
                      {"UInt16", OvFoundation::UInt16, 4464u},
                      {"UInt32", OvFoundation::UInt32, 70000u}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    OvIndexBuffer* buffer = keep(OvIndexBuffer::create(row.type, 0, true));
    // Each way of writing a value is used once. The 7 is only a place for setIndex to overwrite,
    // so all three indices must end up equal.
    ASSERT_TRUE(buffer->addIndex(70000));
    ASSERT_TRUE(buffer->insertIndex(0, 70000));
    ASSERT_TRUE(buffer->addIndex(7));
    ASSERT_TRUE(buffer->setIndex(2, 70000));
    EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{row.stored, row.stored, row.stored}));
  }
}

// A value written into a 64-bit index is the whole index: the high half the record held before
// goes, which would otherwise name a vertex past any buffer.
TEST_F(OvIndexBufferTest, AValueWrittenIntoA64BitIndexIsTheWholeIndex)
{
  for (OvFoundation::OvBaseType type : {OvFoundation::UInt64, OvFoundation::Int64}) {
    SCOPED_TRACE(int(type));
    OvIndexBuffer* buffer = keep(OvIndexBuffer::create(type, 0, true));
    // All three records have bits set above the low 32, so a write that touched just the low half
    // would leave a trace.
    const uint64_t high[3] = {(uint64_t(7) << 32) | 1u, ~uint64_t(0), uint64_t(9) << 40};
    ASSERT_TRUE(buffer->addIndices(high, 3));
    // The steps give {5, ~0, 9 << 40}, then {5, 6, ~0, 9 << 40}, and the removal of positions 2 to
    // 3 leaves {5, 6}. The add then reuses the place where ~0 stood.
    ASSERT_TRUE(buffer->setIndex(0, 5));
    ASSERT_TRUE(buffer->insertIndex(1, 6));
    ASSERT_TRUE(buffer->removeIndices(2, 3));
    // The record past the count still holds a high half: growing into it writes it whole.
    ASSERT_TRUE(buffer->addIndex(8));
    // getIndex would hide a leftover high half, so the eight stored bytes of each index are copied
    // out and compared.
    std::vector<uint64_t> whole(buffer->getNbIndices());
    for (uint32_t i = 0; i < whole.size(); ++i)
      std::memcpy(&whole[i], buffer->getIndice(i), sizeof(uint64_t));
    EXPECT_EQ(whole, (std::vector<uint64_t>{5, 6, 8}));
    EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{5, 6, 8}));
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

TEST_F(OvIndexBufferTest, GrowthRemovalAndTheCountFollowTheVectorRules)
{
  OvIndexBuffer* buffer = numbered(OvFoundation::UInt16, 5);
  EXPECT_EQ(buffer->getCapacity(), 8u);
  const uint32_t version = buffer->getVersion();
  // Clears the flag set by the adds, so that the check after the removal speaks for the removal
  // alone.
  buffer->resetDataModified();
  // Both ends of the range are included: 0 to 2 takes three of the five indices. The version rises
  // by one, yet the data does not count as modified and the capacity stays.
  ASSERT_TRUE(buffer->removeIndices(0, 2));
  EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(buffer->getCapacity(), 8u);
  EXPECT_EQ(buffer->getVersion(), version + 1);
  EXPECT_FALSE(buffer->isDataModified());

  const uint16_t three[3] = {10, 11, 12};
  ASSERT_TRUE(buffer->insertIndices(1, three, 3));
  EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{3, 10, 11, 12, 4}));
  // Five indices plus three fill the capacity of 8; three more need 11, and the capacity becomes
  // exactly that.
  ASSERT_TRUE(buffer->addIndices(three, 3));
  ASSERT_TRUE(buffer->addIndices(three, 3));
  EXPECT_EQ(buffer->getCapacity(), 11u);
  // Lowering the count keeps the capacity, while raising it past the capacity grows to just the
  // count asked for.
  ASSERT_TRUE(buffer->setNbIndices(2));
  EXPECT_EQ(buffer->getCapacity(), 11u);
  ASSERT_TRUE(buffer->setNbIndices(20));
  EXPECT_EQ(buffer->getCapacity(), 20u);
  EXPECT_EQ(buffer->getIndexArray()->getNbElements(), 20u);
}

// A position past the count is the caller's mistake: asserted where assertions are on (the
// child process stops), refused with a report elsewhere; the buffer is unchanged either way.
TEST_F(OvIndexBufferTest, PositionsPastTheCountAreRefusedAndChangeNothing)
{
  OvIndexBuffer* buffer = numbered(OvFoundation::UInt32, 3);
  const uint32_t version = buffer->getVersion();
  const uint32_t values[2] = {8, 9};
  struct Row
  {
    const char* label;
    // Captureless lambdas convert to this plain pointer. The rows that need index data get it
    // through the second argument.
    bool (*call)(OvIndexBuffer&, const uint32_t*);
    const char* report;
    // The assertion a build with assertions stops at instead (null: refused in every build).
    const char* assertion;
  };
  // The ranges just miss: setting two indices at 2 would end at 4, and removing 1 to 3 includes
  // position 3, while the count is 3. In the last row 0x40000000 indices of four bytes would take
  // 2^32 bytes, one more than a 32-bit size can express.
  const Row rows[] = {
      {"SetPastTheEnd", [](OvIndexBuffer& b, const uint32_t*) { return b.setIndex(3, 1); },
       "OvIndexBuffer::setIndex() : Failed - Index out of range.",
       "OvIndexBuffer::setIndex: the position must be below the count"},
      {"SetSeveralPastTheEnd", [](OvIndexBuffer& b, const uint32_t* v) { return b.setIndices(2, v, 2); },
       "OvIndexBuffer::setIndices() : Failed - Indices out of range.",
       "OvIndexBuffer::setIndices: the indices must be given and end at most at the count"},
      {"InsertPastTheEnd", [](OvIndexBuffer& b, const uint32_t* v) { return b.insertIndices(4, v, 2); },
       "OvIndexBuffer::insertIndices() : Failed - Indices out of range.",
       "OvIndexBuffer::insertIndices: the indices must be given and the position at most the count"},
      {"RemovePastTheEnd", [](OvIndexBuffer& b, const uint32_t*) { return b.removeIndices(1, 3); },
       "OvIndexBuffer::removeIndices() : Failed - Indices out of range.",
       "OvIndexBuffer::removeIndices: the range must lie below the count"},
      {"TooManyToHold", [](OvIndexBuffer& b, const uint32_t*) { return b.setNbIndices(0x40000000u); },
       "OvIndexBuffer::setNbIndices() : Failed - Too many indices.", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    if (row.assertion != nullptr && OvFoundation::cOvAssertionsEnabled) {
      ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
      // The call runs in a child process that must stop with this message. The parent never makes
      // the call, so its buffer and its reports stay untouched.
      EXPECT_DEATH(row.call(*buffer, values), "assertion failed: " + OvFoundation::ovLiteralPattern(row.assertion));
      EXPECT_EQ(mReports.take(), std::vector<std::string>{});
    } else {
      EXPECT_FALSE(row.call(*buffer, values));
      EXPECT_EQ(mReports.take(), std::vector<std::string>{row.report});
    }
    // The same buffer serves all rows, so a row that changed it would also upset the ones after
    // it.
    EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(buffer->getVersion(), version);
  }
  // Three UInt32 indices need 12 bytes, and this buffer has 8.
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> small(OvFoundation::OvDataBuffer::create(8, true));
  EXPECT_FALSE(buffer->setDataBuffer(small));
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{"OvIndexBuffer::setDataBuffer() : Failed - Inconsistent buffer size."});
}

TEST_F(OvIndexBufferTest, UnlockAfterAWriteIsADataChangeAndSignals)
{
  OvIndexBuffer* buffer = numbered(OvFoundation::UInt16, 2);
  OvSignalCounter counter(buffer->editBoundInvalidSignal());
  // Creating the indices already marked the data as modified; without this reset the check after
  // unlock would prove nothing.
  buffer->resetDataModified();
  const uint32_t version = buffer->getVersion();
  ASSERT_TRUE(buffer->lock(OvIndexBuffer::OvLockContext(eWrite)));
  // A lock does not nest: a second one is refused while the first is held, and likewise an unlock
  // with no lock held.
  EXPECT_FALSE(buffer->lock(OvIndexBuffer::OvLockContext(eWrite)));
  ASSERT_TRUE(buffer->unlock());
  EXPECT_FALSE(buffer->unlock());
  EXPECT_EQ(buffer->getVersion(), version + 1);
  EXPECT_TRUE(buffer->isDataModified());
  EXPECT_EQ(counter.mCount, 1);
  EXPECT_EQ(buffer->getSignalName(buffer->editBoundInvalidSignal()), "boundInvalidSignal");
  EXPECT_EQ(buffer->getSignalAccess(buffer->editBoundInvalidSignal()), 1u);
  // The signal is the last one when inherited signals are counted too; a signal added after it
  // would move this position.
  EXPECT_EQ(buffer->editSignal(buffer->getNbSignals(true) - 1), &buffer->editBoundInvalidSignal());
}

// What each access mode makes of an unlock: a write is a data change with the signal, a
// device write only signals, and the modes that name nothing here (4, 5) do as no access.
TEST_F(OvIndexBufferTest, EachAccessModeUnlocksAsItSays)
{
  // The last three fields are the changes expected from one lock and unlock: the rise of the
  // version, the data flag, and the number of signals sent.
  struct Row
  {
    const char* label;
    OvAccessMode mode;
    uint32_t versionRaised;
    bool dataModified;
    int signals;
  };
  const Row rows[] = {
      {"NoAccess", eNoAccess, 0, false, 0},
      {"Read", eRead, 0, false, 0},
      {"Write", eWrite, 1, true, 1},
      {"ReadWrite", eReadWrite, 1, true, 1},
      {"Four", static_cast<OvAccessMode>(4), 0, false, 0},
      {"Five", static_cast<OvAccessMode>(5), 0, false, 0},
      {"DeviceWrite", eDeviceWrite, 0, false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    OvIndexBuffer* buffer = numbered(OvFoundation::UInt32, 3);
    OvSignalCounter counter(buffer->editBoundInvalidSignal());
    // Both flags are cleared after the buffer is filled, so whatever is set afterwards comes from
    // the lock and unlock.
    buffer->resetDataModified();
    buffer->resetIsUsageModified();
    const uint32_t version = buffer->getVersion();
    ASSERT_TRUE(buffer->lock(OvIndexBuffer::OvLockContext(row.mode)));
    EXPECT_EQ(buffer->getLockContext().accessMode, row.mode);
    ASSERT_TRUE(buffer->unlock());
    EXPECT_EQ(buffer->getVersion(), version + row.versionRaised);
    EXPECT_EQ(buffer->isDataModified(), row.dataModified);
    // No access mode touches the usage flag, not even those that write.
    EXPECT_FALSE(buffer->isUsageModified());
    EXPECT_EQ(counter.mCount, row.signals);
    EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{0, 1, 2}));
  }
}

class OvIndexBufferStreamTest : public OvIndexBufferTest, public ::testing::WithParamInterface<OvEncoding>
{
};

TEST_P(OvIndexBufferStreamTest, ReadsBackItsTypeAndIndices)
{
  for (OvFoundation::OvBaseType type :
       {OvFoundation::UInt16, OvFoundation::UInt32, OvFoundation::Byte, OvFoundation::UInt64, OvFoundation::Int64}) {
    SCOPED_TRACE(OvFoundation::gBaseTypeNames[type]);
    OvIndexBuffer* buffer = numbered(type, 7);
    ASSERT_NE(buffer, nullptr);
    // 200 fits in one byte but lies above 127: if a Byte index were read back as signed, it would
    // show as 4294967240.
    buffer->setIndex(6, 200);
    OvIndexBuffer* copy = keep(Testing::roundTrip<OvIndexBuffer>(*buffer, GetParam()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getObjectType().getName(), "OvIndexBuffer");
    EXPECT_EQ(copy->getIndexFormat().getBaseType(), type);
    EXPECT_EQ(indicesOf(*copy), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 200}));
    // The copy has room for exactly the indices stored, whatever spare capacity the original had
    // gained by growing.
    EXPECT_EQ(copy->getCapacity(), 7u);
    // A buffer just read from a stream counts as having its usage modified.
    EXPECT_TRUE(copy->isUsageModified());
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvIndexBufferStreamTest, ASequentialBufferStoresOnlyItsSpareAndStart)
{
  OvSequentialIndexBuffer* buffer = keep(OvSequentialIndexBuffer::create(3, 7));
  // Gives the original a sequence, so that the count of 0 in the copy shows the indices are left
  // out of the stream.
  buffer->setMaximumIndex(4);
  OvSequentialIndexBuffer* copy = keep(Testing::roundTrip<OvSequentialIndexBuffer>(*buffer, GetParam()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getSpare(), 3u);
  EXPECT_EQ(copy->getStart(), 7u);
  EXPECT_EQ(copy->getNbIndices(), 0u);
  EXPECT_EQ(copy->getCreationPolicy(), eNever);
  ASSERT_TRUE(copy->setMaximumIndex(2));
  // The step is the spare plus one, here 4, so the sequence can be rebuilt from the two stored
  // numbers: 7, 11, 15.
  EXPECT_EQ(indicesOf(*copy), (std::vector<uint32_t>{7, 11, 15}));
  EXPECT_TRUE(mReports.take().empty());
}

// Indices of each width at the ends of their range: the largest index of the width is stored,
// read back, read through the index array and streamed whole; ranges that end at the last
// index move and remove exactly what they name; empty ranges change nothing.
TEST_P(OvIndexBufferStreamTest, TheLargestIndexOfEachWidthAndRangesEndingAtTheLastIndex)
{
  // The expected readings differ for UInt32 only: the bits of 0xFFFFFFFF read as int are -1, and a
  // float, with 24 bits of precision, rounds the value up to 4294967296. The smaller values are
  // exact in both types.
  const struct
  {
    const char* label;
    OvFoundation::OvBaseType type;
    uint32_t largest;
    int32_t largestAsInt;
    float largestAsFloat;
  } rows[] = {
      {"UInt8", OvFoundation::UInt8, 0xFFu, 255, 255.0f},
      {"Byte", OvFoundation::Byte, 0xFFu, 255, 255.0f},
      {"UInt16", OvFoundation::UInt16, 0xFFFFu, 65535, 65535.0f},
      {"UInt32", OvFoundation::UInt32, 0xFFFFFFFFu, -1, 4294967296.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const uint32_t top = row.largest;
    OvIndexBuffer* buffer = keep(OvIndexBuffer::create(row.type, 0, true));
    ASSERT_NE(buffer, nullptr);
    // Empty ranges on an empty buffer: accepted, nothing changes.
    const uint32_t emptyVersion = buffer->getVersion();
    // A null pointer is accepted here because the count is 0, and the version must stay as it was.
    EXPECT_TRUE(buffer->addIndices(nullptr, 0));
    EXPECT_TRUE(buffer->insertIndices(0, nullptr, 0));
    EXPECT_TRUE(buffer->setIndices(0, nullptr, 0));
    EXPECT_EQ(buffer->getNbIndices(), 0u);
    EXPECT_EQ(buffer->getVersion(), emptyVersion);

    ASSERT_TRUE(buffer->addIndex(top));
    ASSERT_TRUE(buffer->addIndex(top - 1));
    ASSERT_TRUE(buffer->insertIndex(0, top));
    // A position equal to the count is allowed for inserting and appends.
    ASSERT_TRUE(buffer->insertIndex(buffer->getNbIndices(), 0));
    EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{top, top, top - 1, 0}));
    // The largest index plus one wraps to 0 in the width.
    ASSERT_TRUE(buffer->setIndex(3, top + 1));
    // For the narrow types the value passed is, for example, 256, of which the low byte 0 is kept.
    // For UInt32 top + 1 is already 0 before the call.
    EXPECT_EQ(buffer->getIndex(3), 0u);
    ASSERT_TRUE(buffer->setIndex(3, top));
    const OvAttributeArray* array = buffer->getIndexArray();
    ASSERT_EQ(array->getNbElements(), 4u);
    EXPECT_EQ(array->getAsInt(3, 0), row.largestAsInt);
    EXPECT_EQ(array->getAsFloat(3, 0), row.largestAsFloat);

    // Streamed and read back, the largest indices stay whole.
    OvIndexBuffer* copy = keep(Testing::roundTrip<OvIndexBuffer>(*buffer, GetParam()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(indicesOf(*copy), (std::vector<uint32_t>{top, top, top - 1, top}));

    // Empty ranges at the end of a full buffer change nothing either.
    const uint32_t version = buffer->getVersion();
    EXPECT_TRUE(buffer->insertIndices(buffer->getNbIndices(), nullptr, 0));
    EXPECT_TRUE(buffer->setIndices(buffer->getNbIndices(), nullptr, 0));
    EXPECT_EQ(buffer->getVersion(), version);

    // Ranges that end at the last index.
    std::vector<unsigned char> two(2 * buffer->getIndexFormat().getElementSize(), 0);
    // Two raw indices in the width of the row. Writing only the first byte of each gives 5 and 6
    // where the low byte comes first, as on little-endian machines.
    two[0] = 5;
    two[buffer->getIndexFormat().getElementSize()] = 6;
    ASSERT_TRUE(buffer->setIndices(2, two.data(), 2));
    EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{top, top, 5, 6}));
    ASSERT_TRUE(buffer->insertIndices(buffer->getNbIndices(), two.data(), 2));
    EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{top, top, 5, 6, 5, 6}));
    ASSERT_TRUE(buffer->removeIndex(buffer->getNbIndices() - 1));
    EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{top, top, 5, 6, 5}));
    // With five indices this removes positions 3 and 4, the last one included.
    ASSERT_TRUE(buffer->removeIndices(3, buffer->getNbIndices() - 1));
    EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{top, top, 5}));
    EXPECT_EQ(buffer->getIndexArray()->getNbElements(), 3u);
    // Empties the buffer by a range instead of setNbIndices; it must then take a new index as a
    // fresh buffer does.
    ASSERT_TRUE(buffer->removeIndices(0, buffer->getNbIndices() - 1));
    EXPECT_EQ(buffer->getNbIndices(), 0u);
    EXPECT_EQ(buffer->getIndexArray()->getNbElements(), 0u);
    ASSERT_TRUE(buffer->addIndex(top));
    EXPECT_EQ(indicesOf(*buffer), (std::vector<uint32_t>{top}));
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Every TEST_P of this fixture runs once per encoding, and the name given here ends the test's
// name.
INSTANTIATE_TEST_SUITE_P(Encodings, OvIndexBufferStreamTest,
                         ::testing::Values(OvEncoding::eText, OvEncoding::eBinary, OvEncoding::eK4Text),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           return info.param == OvEncoding::eText     ? "Text"
                                  : info.param == OvEncoding::eBinary ? "Binary"
                                                                      : "K4";
                         });

TEST_F(OvIndexBufferTest, ASequentialBufferExtendsItsSequenceAndNeverShrinksIt)
{
  struct Row
  {
    const char* label;
    uint16_t spare;
    uint16_t start;
    uint32_t maximum;
    std::vector<uint32_t> indices;
  };
  // A maximum of m gives m + 1 indices from the start in steps of spare + 1, so {1, 10, 3} gives
  // 10, 12, 14, 16. Two cases stand apart: 1 yields three indices as 2 would, and 0 on an empty
  // buffer adds none.
  const std::vector<Row> rows = {
      {"FromZero", 0, 0, 5, {0, 1, 2, 3, 4, 5}},
      {"OneCountsAsTwo", 0, 0, 1, {0, 1, 2}},
      {"StrideTwoFromTen", 1, 10, 3, {10, 12, 14, 16}},
      {"ZeroOnEmptyAddsNothing", 0, 0, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    OvSequentialIndexBuffer* buffer = keep(OvSequentialIndexBuffer::create(row.spare, row.start));
    EXPECT_EQ(buffer->getIndexFormat().getBaseType(), OvFoundation::UInt32);
    EXPECT_FALSE(buffer->isStatic());
    EXPECT_EQ(buffer->getCreationPolicy(), eNever);
    OvSignalCounter counter(buffer->editBoundInvalidSignal());
    buffer->resetDataModified();
    const uint32_t version = buffer->getVersion();
    ASSERT_TRUE(buffer->setMaximumIndex(row.maximum));
    EXPECT_EQ(indicesOf(*buffer), row.indices);
    if (!row.indices.empty()) {
      // This is the last value of the sequence, not the number passed to setMaximumIndex: 16 for a
      // maximum of 3 in the row that starts at 10.
      EXPECT_EQ(buffer->getMaximumIndex(), row.indices.back());
      // Extending may raise the version more than once, but it must send a single signal and leave
      // the buffer unlocked.
      EXPECT_GT(buffer->getVersion(), version);
      EXPECT_TRUE(buffer->isDataModified());
      EXPECT_EQ(counter.mCount, 1);
      EXPECT_FALSE(buffer->isLocked());
    }
  }
  OvSequentialIndexBuffer* buffer = keep(OvSequentialIndexBuffer::create(0, 0));
  buffer->setMaximumIndex(5);
  const uint32_t version = buffer->getVersion();
  // A maximum below the present one is no change at all: six indices stay and the version stands
  // still.
  buffer->setMaximumIndex(3);
  EXPECT_EQ(buffer->getNbIndices(), 6u);
  EXPECT_EQ(buffer->getVersion(), version);
  // The largest spare still steps forward.
  OvSequentialIndexBuffer* wide = keep(OvSequentialIndexBuffer::create(0xFFFF, 1));
  // 0xFFFF + 1 = 65536 no longer fits in 16 bits. Computed in that width the step would be 0 and
  // every index would be 1.
  ASSERT_TRUE(wide->setMaximumIndex(2));
  EXPECT_EQ(indicesOf(*wide), (std::vector<uint32_t>{1, 65537, 131073}));
  EXPECT_EQ(wide->getSpare(), 0xFFFFu);
}

// A stored sequential buffer may name the file that holds it; only local files and resources
// are followed.
class OvSequentialIndexBufferFileTest : public OvIndexBufferTest
{
protected:
  void SetUp() override
  {
    OvIndexBufferTest::SetUp();
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-sequential-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and mRoot
    // takes the name only after it succeeded.
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mRoot = pattern;
  }
  // Loaded objects go first, then the kept buffers, and the directory last. The error_code form of
  // remove_all reports a failure there instead of throwing out of the teardown.
  void TearDown() override
  {
    for (OvFoundation::OvObject* object : mObjects)
      object->destroy();
    OvIndexBufferTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }
  static OvFoundation::OvURL local(const std::string& path)
  {
    OvFoundation::OvURL url;
    url.fromLocalPath(path);
    return url;
  }
  // The loaded objects are added to mObjects, which destroys them in TearDown. Callers only look
  // at them and must not pass them to keep, which would destroy them a second time.
  std::vector<OvFoundation::OvObject*> load(const std::string& path)
  {
    std::vector<OvFoundation::OvObject*> objects;
    OvFoundation::OvIOManager::get().loadObjects(local(path), objects, OvFoundation::OvLoadAttribute::null());
    mObjects.insert(mObjects.end(), objects.begin(), objects.end());
    return objects;
  }

  std::string mRoot;
  std::vector<OvFoundation::OvObject*> mObjects;
};

TEST_F(OvSequentialIndexBufferFileTest, ALocalURLLoadsTheBufferItNames)
{
  OvSequentialIndexBuffer* inner = keep(OvSequentialIndexBuffer::create(2, 9));
  ASSERT_TRUE(OvFoundation::OvIOManager::get().saveObject(local(mRoot + "/inner.k3b"), inner,
                                                          OvFoundation::OvSaveAttribute::null()));
  // The outer buffer has spare 0 and start 0, so the 2 and 9 found after loading can only come
  // from the inner file.
  OvSequentialIndexBuffer* outer = keep(OvSequentialIndexBuffer::create(0, 0));
  outer->setURL(local(mRoot + "/inner.k3b"));
  ASSERT_TRUE(OvFoundation::OvIOManager::get().saveObject(local(mRoot + "/outer.k3a"), outer,
                                                          OvFoundation::OvSaveAttribute::null()));
  const std::vector<OvFoundation::OvObject*> objects = load(mRoot + "/outer.k3a");
  ASSERT_EQ(objects.size(), 1u);
  const OvSequentialIndexBuffer* loaded = OvSequentialIndexBuffer::cast(objects[0]);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getSpare(), 2u);
  EXPECT_EQ(loaded->getStart(), 9u);
  // Besides the values of the inner file, the loaded buffer still carries the URL it was read
  // through.
  EXPECT_EQ(loaded->getURL().toString(), local(mRoot + "/inner.k3b").toString());
  EXPECT_EQ(loaded->getCreationPolicy(), eNever);
}

TEST_F(OvSequentialIndexBufferFileTest, ANetworkURLIsRefusedAndGivesADefaultBuffer)
{
  // Spare and start are 4, unlike the default 0, so the zeros after loading show a default buffer
  // and not these values.
  OvSequentialIndexBuffer* outer = keep(OvSequentialIndexBuffer::create(4, 4));
  outer->setURL(OvFoundation::OvURL("http://example.com/indices.k3b"));
  ASSERT_TRUE(OvFoundation::OvIOManager::get().saveObject(local(mRoot + "/outer.k3a"), outer,
                                                          OvFoundation::OvSaveAttribute::null()));
  // Drops whatever was reported up to the save, so the search below sees only reports of the load.
  mReports.take();
  const std::vector<OvFoundation::OvObject*> objects = load(mRoot + "/outer.k3a");
  ASSERT_EQ(objects.size(), 1u);
  const OvSequentialIndexBuffer* loaded = OvSequentialIndexBuffer::cast(objects[0]);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getSpare(), 0u);
  EXPECT_EQ(loaded->getStart(), 0u);
  const std::vector<std::string> reports = mReports.take();
  // The report is searched for, not compared with the whole list, so the load may report other
  // things too; on failure the full list is printed.
  EXPECT_NE(std::find(reports.begin(), reports.end(),
                      "OvObject::createObject(OvStream& pStream) : Refused to load "
                      "'http://example.com/indices.k3b': only file and resource URLs are followed."),
            reports.end())
      << ::testing::PrintToString(reports);
}

} // namespace

} // namespace OvIndexBufferTestCases
