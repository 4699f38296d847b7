/*
 * Exercises a vertex buffer through its public calls and checks what each one does to the count,
 * the capacity, the version, the modified flags and the arrays that view its memory. The tests
 * share one fixture that creates the format, keeps a list of the buffers made and ends them after
 * the test. Vertices are told apart by their first float, so a whole sequence is compared as a
 * short list of numbers. Refusals are checked by their return value and by the exact text
 * collected in mReports, which each take() hands over. The stream tests save a buffer and load it
 * again, two of them after editing the saved text.
 */
#include "OvBufferTestSupport.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvVertexBufferTestCases {

using namespace OvGraphics;
using Testing::OvEncoding;

namespace {

using Testing::OvSignalCounter;

// A vertex of "P3fNfT02f" whose floats all hold `value`.
std::vector<float> vertex(float value)
{
  // Eight floats of four bytes make the 32 bytes of one vertex: three for the position, three for
  // the normal and two for the texture coordinates. As all hold the same number, a test can read
  // any component of a vertex and expect that number.
  return std::vector<float>(8, value);
}

// The first float of every vertex.
std::vector<float> firstFloats(const OvVertexBuffer& buffer)
{
  // Needs the application copy of the data: after freeApplicationData() the count stays but
  // getVertex() gives null, so this loop would copy from null.
  std::vector<float> values;
  for (uint32_t i = 0; i < buffer.getNbVertices(); ++i) {
    float value;
    // Copying the bytes reads the float without relying on the type or alignment of the memory
    // behind getVertex().
    std::memcpy(&value, buffer.getVertex(i), sizeof(value));
    values.push_back(value);
  }
  return values;
}

// Owns the buffers of one test. A buffer obtained other than through make() or numbered(), such as
// one read from a stream, has to be pushed into mBuffers by the test, and a recorded buffer must
// not be destroyed by the test as well.
class OvVertexBufferTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    mFormat = OvVertexFormat::create("P3fNfT02f");
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a null
    // format. TearDown still runs, with an empty list.
    ASSERT_NE(mFormat, nullptr);
  }
  void TearDown() override
  {
    for (OvVertexBuffer* buffer : mBuffers) {
      buffer->finalize(false);
      buffer->destroy(true);
    }
    Testing::OvResourceReportTest::TearDown();
  }
  OvVertexBuffer* make(uint32_t count, bool isStatic = true)
  {
    // A null result is handed to the caller but not recorded, so TearDown can use each entry of
    // mBuffers without a check.
    OvVertexBuffer* buffer = OvVertexBuffer::create(mFormat, count, isStatic);
    if (buffer != nullptr)
      mBuffers.push_back(buffer);
    return buffer;
  }
  // A buffer holding the vertices 0, 1, ..., count - 1 (by their first float).
  OvVertexBuffer* numbered(uint32_t count)
  {
    // Starts from nothing and appends singly, so the capacity is the power of two reached by
    // doubling, not the count: numbered(10) has room for 16 vertices, numbered(5) for 8.
    OvVertexBuffer* buffer = make(0);
    for (uint32_t i = 0; i < count; ++i)
      buffer->addVertex(vertex(float(i)).data());
    return buffer;
  }

  OvVertexFormat* mFormat = nullptr;
  // The buffers that TearDown ends, in the order they were recorded.
  std::vector<OvVertexBuffer*> mBuffers;
};

TEST_F(OvVertexBufferTest, ANewBufferViewsEachAttributeOfItsFormat)
{
  OvVertexBuffer* buffer = make(4);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->getCapacity(), 4u);
  // Four vertices of 32 bytes are 128 bytes: the size of the data block is the capacity times the
  // vertex size.
  EXPECT_EQ(buffer->getDataBuffer()->getSize(), 128u);
  ASSERT_EQ(buffer->getNbAttributes(), 3u);
  // Byte offsets of position, normal and texture coordinates inside a vertex: three floats take 12
  // bytes, so the second starts at 12 and the third at 24.
  const unsigned offsets[3] = {0, 12, 24};
  for (unsigned i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The attributes are interleaved, so the step between two elements of an array is the whole
    // vertex, 32 bytes, and not the 12 or 8 bytes of the attribute itself.
    EXPECT_EQ(buffer->getAttributeArray(i)->getStride(), 32u);
    EXPECT_EQ(buffer->getAttributeArray(i)->getNbElements(), 4u);
    EXPECT_EQ((*buffer->getAttributeArray(i))[0], buffer->getDataBuffer()->getData() + offsets[i]);
  }
  EXPECT_TRUE(buffer->isStatic());
  EXPECT_TRUE(buffer->isDataModified());
  EXPECT_EQ(buffer->getCreationPolicy(), eLazy);
  EXPECT_EQ(buffer->getVertexFormatName(), "P3fNfT02f");
  // A start value that is no offset of this format, so that the 24 checked below must have been
  // written by the call.
  unsigned offset = 99;
  EXPECT_EQ(buffer->getAttributeArrayByType(OvAttributeFormat::eTextureCoord0, &offset), buffer->getAttributeArray(2));
  EXPECT_EQ(offset, 24u);
  EXPECT_EQ(buffer->getAttributeArrayByType(OvAttributeFormat::eColor), nullptr);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvVertexBufferTest, AppendingOneVertexDoublesTheCapacityAndSeveralGrowItExactly)
{
  OvVertexBuffer* buffer = make(0);
  std::vector<uint32_t> capacities;
  // The capacity changes only on an append that finds the buffer full: at counts 0, 1, 2, 4 and 8,
  // giving 1, 2, 4, 8 and 16. The fourth append, for instance, fills the last of four places and
  // leaves the capacity at 4.
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(buffer->addVertex(vertex(float(i)).data()));
    capacities.push_back(buffer->getCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
  EXPECT_EQ(firstFloats(*buffer), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // The arrays follow the moved memory.
  EXPECT_EQ(buffer->getAttributeArray(0)->getNbElements(), 9u);
  // Component 2 of the ninth normal lies in the memory obtained by the last growth, so an array
  // still viewing the old block would not give 8.
  EXPECT_FLOAT_EQ(buffer->getAttributeArray(1)->getAsFloat(8, 2), 8.0f);

  // Made with four vertices in four places, so it is full. Adding three at once gives 4 + 3 = 7
  // places, where doubling would have given 8.
  OvVertexBuffer* full = make(4);
  std::vector<float> three;
  for (float v : {10.f, 11.f, 12.f})
    three.insert(three.end(), 8, v);
  ASSERT_TRUE(full->addVertices(three.data(), 3));
  EXPECT_EQ(full->getCapacity(), 7u);
  EXPECT_EQ(full->getNbVertices(), 7u);
}

// Each array's first and end element after every append, whether the block moved or not, and
// after the block moved behind the arrays' back.
TEST_F(OvVertexBufferTest, AppendedVerticesKeepEveryArrayOnTheBlock)
{
  OvVertexBuffer* buffer = make(0);
  const unsigned offsets[3] = {0, 12, 24};
  // Fetches the data pointer anew at each call, because an append may have moved the block. The
  // arrays are compared with where the memory is now.
  auto expectArraysOnBlock = [&](const char* when) {
    SCOPED_TRACE(when);
    const unsigned char* data = buffer->getDataBuffer()->getData();
    for (unsigned i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const OvAttributeArray* array = buffer->getAttributeArray(i);
      EXPECT_EQ(array->getNbElements(), buffer->getNbVertices());
      EXPECT_EQ(array->getBegin().getData(), data + offsets[i]);
      // The end lies one stride past the last element. With five vertices the normals end at data
      // + 12 + 160, which is beyond the end of the block's used bytes and is only compared, not
      // read.
      EXPECT_EQ(array->getEnd().getData(), data + offsets[i] + 32u * buffer->getNbVertices());
    }
  };
  // The capacities run 1, 2, 4, 4, 8, so the fourth append writes without growth while the others
  // grow the block. Both ways have to leave the arrays right.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(buffer->addVertex(vertex(float(i)).data()));
    expectArraysOnBlock("append");
  }
  // The shared block resized by another holder moves its memory: the next append, which needs
  // no growth, must view the new memory, not the old one.
  // A block may grow where it stands; one grown far beyond any heap's free room is made
  // elsewhere, and stays there when it shrinks back.
  const unsigned char* before = buffer->getDataBuffer()->getData();
  // Resizing goes through the data buffer itself, so the vertex buffer is not told. The second
  // size, 512 bytes, is room for 16 vertices: more than the six needed next, so the append has no
  // growth of its own that would refresh the arrays.
  ASSERT_TRUE(buffer->getDataBuffer().editPointer()->setSize(64u << 20));
  ASSERT_TRUE(buffer->getDataBuffer().editPointer()->setSize(32u * 16));
  // Guards the test itself: had the block come back to its old place, the checks below would pass
  // even with stale arrays. The old pointer is compared but not read.
  ASSERT_NE(buffer->getDataBuffer()->getData(), before);
  ASSERT_TRUE(buffer->addVertex(vertex(5.0f).data()));
  EXPECT_EQ(buffer->getCapacity(), 16u);
  expectArraysOnBlock("moved block");
  EXPECT_FLOAT_EQ(buffer->getAttributeArray(2)->getAsFloat(5, 1), 5.0f);
  EXPECT_EQ(firstFloats(*buffer), (std::vector<float>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvVertexBufferTest, InsertionsAndRemovalsMoveTheFollowingVertices)
{
  OvVertexBuffer* buffer = numbered(10);
  const uint32_t capacity = buffer->getCapacity();
  const uint32_t version = buffer->getVersion();
  // A buffer filled by appends may be marked as modified. Clearing the mark first shows that the
  // removal alone does not set it, while it does set the usage mark.
  buffer->resetDataModified();
  // Both ends of the range are included: 2 to 4 removes three vertices and leaves seven. The freed
  // places remain as capacity.
  ASSERT_TRUE(buffer->removeVertices(2, 4));
  EXPECT_EQ(firstFloats(*buffer), (std::vector<float>{0, 1, 5, 6, 7, 8, 9}));
  EXPECT_EQ(buffer->getCapacity(), capacity);
  EXPECT_EQ(buffer->getVersion(), version + 1);
  EXPECT_FALSE(buffer->isDataModified());
  EXPECT_TRUE(buffer->isUsageModified());

  std::vector<float> two = vertex(20);
  two.insert(two.end(), 8, 21.0f);
  // The order matters to the result. Inserting at 1 gives 0, 20, 21, 1, 5, ..., 9; inserting 30 at
  // 0 shifts all of them up by one; removing the last then drops the 9.
  ASSERT_TRUE(buffer->insertVertices(1, two.data(), 2));
  ASSERT_TRUE(buffer->insertVertex(0, vertex(30).data()));
  ASSERT_TRUE(buffer->removeVertex(buffer->getNbVertices() - 1));
  EXPECT_EQ(firstFloats(*buffer), (std::vector<float>{30, 0, 20, 21, 1, 5, 6, 7, 8}));
  // Overwrites in place: position 3 held the 21 inserted above, and no other vertex moves.
  ASSERT_TRUE(buffer->setVertex(3, vertex(40).data()));
  EXPECT_EQ(firstFloats(*buffer)[3], 40.0f);
  EXPECT_TRUE(buffer->isDataModified());
  EXPECT_TRUE(mReports.take().empty());
}

// A position past the count is the caller's mistake: asserted where assertions are on (the
// child process stops), refused with a report elsewhere; the buffer is unchanged either way.
TEST_F(OvVertexBufferTest, PositionsPastTheCountAreRefusedAndChangeNothing)
{
  OvVertexBuffer* buffer = numbered(3);
  const uint32_t version = buffer->getVersion();
  // Holds a single vertex, although two rows ask to set two. A refusal therefore has to come
  // before any vertex is read through the pointer.
  const std::vector<float> one = vertex(9);
  struct Row
  {
    const char* label;
    // The lambdas below capture nothing, which lets them convert to this plain function pointer.
    // The buffer and the data come in as arguments.
    bool (*call)(OvVertexBuffer&, const float*);
    const char* report;
    // The assertion a build with assertions stops at instead (null: refused in every build).
    const char* assertion;
  };
  // The rows sit on the edges of a buffer of three. Setting or removing at 3 is past the end,
  // while inserting is refused only from 4, as inserting at 3 is an append. 0xFFFFFFFF + 2 wraps
  // to 1 in 32 bits, so a check on the plain sum would accept it. 0x10000000 vertices of 32 bytes
  // need 2^33 bytes, more than 32 bits can count.
  const Row rows[] = {
      {"SetPastTheEnd", [](OvVertexBuffer& b, const float* v) { return b.setVertex(3, v); },
       "OvVertexBuffer::setVertices() : Failed - Vertices out of range.",
       "OvVertexBuffer::setVertices: the vertices must be given and end at most at the count"},
      {"SetRunningPastTheEnd", [](OvVertexBuffer& b, const float* v) { return b.setVertices(2, v, 2); },
       "OvVertexBuffer::setVertices() : Failed - Vertices out of range.",
       "OvVertexBuffer::setVertices: the vertices must be given and end at most at the count"},
      {"SetWrappingAround", [](OvVertexBuffer& b, const float* v) { return b.setVertices(0xFFFFFFFFu, v, 2); },
       "OvVertexBuffer::setVertices() : Failed - Vertices out of range.",
       "OvVertexBuffer::setVertices: the vertices must be given and end at most at the count"},
      {"InsertPastTheEnd", [](OvVertexBuffer& b, const float* v) { return b.insertVertex(4, v); },
       "OvVertexBuffer::insertVertices() : Failed - Vertices out of range.",
       "OvVertexBuffer::insertVertices: the vertices must be given and the position at most the count"},
      {"RemovePastTheEnd", [](OvVertexBuffer& b, const float*) { return b.removeVertex(3); },
       "OvVertexBuffer::removeVertices() : Failed - Vertices out of range.",
       "OvVertexBuffer::removeVertices: the range must lie below the count"},
      {"RemoveBackwards", [](OvVertexBuffer& b, const float*) { return b.removeVertices(2, 1); },
       "OvVertexBuffer::removeVertices() : Failed - Vertices out of range.",
       "OvVertexBuffer::removeVertices: the range must lie below the count"},
      {"TooManyToHold", [](OvVertexBuffer& b, const float*) { return b.setNbVertices(0x10000000u, false); },
       "OvVertexBuffer::setNbVertices() : Failed - Too many vertices.", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    if (row.assertion != nullptr && OvFoundation::cOvAssertionsEnabled) {
      ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
      // The call runs in a child process, which is the one that stops. Neither the buffer nor the
      // reports of this process can change, hence the empty list expected next.
      EXPECT_DEATH(row.call(*buffer, one.data()), "assertion failed: " + OvFoundation::ovLiteralPattern(row.assertion));
      EXPECT_EQ(mReports.take(), std::vector<std::string>{});
    } else {
      EXPECT_FALSE(row.call(*buffer, one.data()));
      EXPECT_EQ(mReports.take(), std::vector<std::string>{row.report});
    }
    // Checked after every row, which is also what lets all the rows share one buffer.
    EXPECT_EQ(firstFloats(*buffer), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(buffer->getVersion(), version);
  }
}

TEST_F(OvVertexBufferTest, AFormatWithoutSizeHoldsNoVertices)
{
  OvVertexFormat* empty = OvVertexFormat::create("");
  ASSERT_NE(empty, nullptr);
  // A format whose vertices take zero bytes does not stop the creation: the buffer exists with a
  // count of 0, and the five vertices asked for are reported. Only a missing format, tried at the
  // end, gives null.
  OvVertexBuffer* buffer = OvVertexBuffer::create(empty, 5, true);
  ASSERT_NE(buffer, nullptr);
  mBuffers.push_back(buffer);
  EXPECT_EQ(buffer->getNbVertices(), 0u);
  EXPECT_EQ(buffer->getCapacity(), 0u);
  const unsigned char bytes[4] = {};
  EXPECT_FALSE(buffer->addVertex(bytes));
  EXPECT_FALSE(buffer->setNbVertices(3, false));
  EXPECT_EQ(buffer->getNbVertices(), 0u);
  const std::string refusal = "Failed - The vertex format '' has no size.";
  // One report for each refused call, in call order. Taking them here leaves the next take() with
  // the report of the null format alone.
  EXPECT_EQ(mReports.take(), (std::vector<std::string>{"OvVertexBuffer::create() : " + refusal,
                                                       "OvVertexBuffer::addVertex() : " + refusal,
                                                       "OvVertexBuffer::setNbVertices() : " + refusal}));
  EXPECT_EQ(OvVertexBuffer::create(nullptr, 3, true), nullptr);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvVertexBuffer::create() : Failed - No vertex format."});
}

TEST_F(OvVertexBufferTest, TheCountMovesWithinTheCapacityUnlessForced)
{
  OvVertexBuffer* buffer = make(8);
  const uint32_t version = buffer->getVersion();
  ASSERT_TRUE(buffer->setNbVertices(5, false));
  EXPECT_EQ(buffer->getCapacity(), 8u);
  EXPECT_EQ(buffer->getVersion(), version + 1);
  // The count is already 5, so nothing counts as changed and the version stays, even with the
  // second argument set.
  ASSERT_TRUE(buffer->setNbVertices(5, true));
  EXPECT_EQ(buffer->getVersion(), version + 1);
  // With the second argument set the capacity follows the count down, from 8 to 3. The unforced
  // call above left it at 8.
  ASSERT_TRUE(buffer->setNbVertices(3, true));
  EXPECT_EQ(buffer->getCapacity(), 3u);
  EXPECT_EQ(buffer->getAttributeArray(0)->getNbElements(), 3u);
  // Twelve do not fit in three places, so the block grows even unforced, and to exactly 12 as with
  // addVertices().
  ASSERT_TRUE(buffer->setNbVertices(12, false));
  EXPECT_EQ(buffer->getCapacity(), 12u);
  ASSERT_TRUE(buffer->setNbVertices(0, true));
  EXPECT_EQ(buffer->getCapacity(), 0u);
}

TEST_F(OvVertexBufferTest, UnlockCountsTheChangeOfTheAccessItEnds)
{
  struct Row
  {
    const char* label;
    OvAccessMode mode;
    uint32_t versionRaise;
    bool dataModified;
    int signals;
  };
  // Write access from the application raises the version and marks the data. A device write leaves
  // both alone but still signals once, since what is bound has to learn of it. A read leaves no
  // trace.
  const Row rows[] = {{"Write", eWrite, 1, true, 1},
                      {"ReadWrite", eReadWrite, 1, true, 1},
                      {"DeviceWrite", eDeviceWrite, 0, false, 1},
                      {"Read", eRead, 0, false, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Each row takes a new buffer, and clears its mark below because a new buffer starts out
    // marked as modified.
    OvVertexBuffer* buffer = make(2);
    OvSignalCounter counter(buffer->editBoundInvalidSignal());
    buffer->resetDataModified();
    const uint32_t version = buffer->getVersion();
    EXPECT_FALSE(buffer->unlock());
    ASSERT_TRUE(buffer->lock(OvVertexBuffer::OvLockContext(row.mode)));
    // A second lock is refused while the first is held, and must not replace its mode: in the
    // Write row, unlock() still has to account for a write and not for this read.
    EXPECT_FALSE(buffer->lock(OvVertexBuffer::OvLockContext(eRead)));
    EXPECT_TRUE(buffer->unlock());
    EXPECT_EQ(buffer->getVersion(), version + row.versionRaise);
    EXPECT_EQ(buffer->isDataModified(), row.dataModified);
    EXPECT_EQ(counter.mCount, row.signals);
  }
}

TEST_F(OvVertexBufferTest, SemanticsAreNamedWordByWord)
{
  OvVertexBuffer* buffer = make(1);
  buffer->setVertexAttributeSemantic("Position Normal Tangent");
  EXPECT_EQ(buffer->getAttributeArray(0)->getSemantic(), 0);
  EXPECT_EQ(buffer->getAttributeArray(1)->getSemantic(), 1);
  // The third array holds texture coordinates by type, yet takes the semantic 31 from the third
  // word. Words are matched to arrays by position, whatever the attribute type.
  EXPECT_EQ(buffer->getAttributeArray(2)->getSemantic(), 31);
  // Each name is followed by a blank, the last one too.
  EXPECT_EQ(buffer->getVertexAttributeSemanticAsString(), "Position Normal Tangent ");
  EXPECT_EQ(buffer->getAttributeArrayBySemantic(31), buffer->getAttributeArray(2));
  const uint32_t version = buffer->getVersion();
  buffer->setVertexAttributeSemantic("");
  EXPECT_EQ(buffer->getVersion(), version);
}

TEST_F(OvVertexBufferTest, AReplacementBufferKeepingTheCountMustHoldTheVertices)
{
  OvVertexBuffer* buffer = numbered(4);
  // Room for two vertices of 32 bytes. The four present need 128 bytes and a count of three needs
  // 96, so both are refused; two fit exactly.
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> small(OvFoundation::OvDataBuffer::create(64, true));
  const uint32_t version = buffer->getVersion();
  EXPECT_FALSE(buffer->setDataBuffer(small, OvVertexBuffer::cKeepCount));
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{"OvVertexBuffer::setDataBuffer() : Failed - Inconsistent buffer size."});
  EXPECT_EQ(buffer->getVersion(), version);
  // A new count must also fit the buffer given.
  EXPECT_FALSE(buffer->setDataBuffer(small, 3));
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{"OvVertexBuffer::setDataBuffer() : Failed - Inconsistent buffer size."});
  ASSERT_TRUE(buffer->setDataBuffer(small, 2));
  EXPECT_EQ(buffer->getNbVertices(), 2u);
  // The arrays have to move to the new block with the buffer, or they would keep viewing the
  // replaced one.
  EXPECT_EQ((*buffer->getAttributeArray(0))[0], small->getData());
  EXPECT_TRUE(buffer->isUsageModified());

  buffer->freeApplicationData();
  EXPECT_EQ(buffer->getNbVertices(), 2u);
  EXPECT_EQ(buffer->getVertex(0), nullptr);
  EXPECT_EQ(buffer->getAttributeArray(0)->getNbElements(), 0u);
  // The count is still 2, so position 0 is in range. The refusal comes from the released memory,
  // and has a report of its own.
  EXPECT_FALSE(buffer->removeVertex(0));
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{"OvVertexBuffer::removeVertices() : Failed - The vertices were released."});
}

// Without its application copy a buffer keeps its count and format; its arrays view nothing,
// one vertex apart as before.
TEST_F(OvVertexBufferTest, ArraysOfAFreedBufferViewNothingAtTheVertexStride)
{
  OvVertexBuffer* buffer = numbered(4);
  buffer->freeApplicationData();
  EXPECT_EQ(buffer->getNbVertices(), 4u);
  EXPECT_EQ(buffer->getVertexFormat(), mFormat);
  ASSERT_EQ(buffer->getNbAttributes(), 3u);
  for (unsigned i = 0; i < 3; ++i) {
    SCOPED_TRACE("array " + std::to_string(i));
    const OvAttributeArray* array = buffer->getAttributeArray(i);
    EXPECT_EQ(array->getBegin().getData(), nullptr);
    // Begin and end are equal, so a loop from one to the other makes no step on the null pointer.
    EXPECT_TRUE(array->getEnd() == array->getBegin());
    EXPECT_EQ(array->getNbElements(), 0u);
    EXPECT_EQ(array->getStride(), 32u);
  }
}

// Runs each TEST_P once per encoding, with the fixture's format, buffer list and reports at hand.
class OvVertexBufferStreamTest : public OvVertexBufferTest, public ::testing::WithParamInterface<OvEncoding>
{
};

TEST_P(OvVertexBufferStreamTest, ReadsBackItsFormatVerticesSemanticsAndDivisor)
{
  OvVertexBuffer* buffer = numbered(5);
  buffer->setVertexAttributeSemantic("Position Normal Tangent");
  buffer->setVertexAttributeDivisor(3);
  buffer->setCreationPolicy(eAlways);
  OvVertexBuffer* copy = Testing::roundTrip<OvVertexBuffer>(*buffer, GetParam());
  ASSERT_NE(copy, nullptr);
  mBuffers.push_back(copy);
  EXPECT_EQ(copy->getVertexFormat(), mFormat);
  // The source has room for 8 after five appends, the copy for 5: the spare places are not carried
  // over.
  EXPECT_EQ(copy->getCapacity(), 5u);
  EXPECT_EQ(firstFloats(*copy), (std::vector<float>{0, 1, 2, 3, 4}));
  // Compares all 160 bytes, since the check above sees only the first float of each vertex.
  EXPECT_EQ(std::memcmp(copy->getVertex(0), buffer->getVertex(0), 5 * 32), 0);
  EXPECT_EQ(copy->getVertexAttributeSemanticAsString(), "Position Normal Tangent ");
  EXPECT_EQ(copy->getVertexAttributeDivisor(), 3u);
  EXPECT_EQ(copy->getCreationPolicy(), eAlways);
  EXPECT_TRUE(copy->isUsageModified());
  EXPECT_EQ(copy->getAttributeArray(2)->getNbElements(), 5u);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvVertexBufferStreamTest, AnEmptyBufferReadsBackEmpty)
{
  OvVertexBuffer* buffer = make(0);
  OvVertexBuffer* copy = Testing::roundTrip<OvVertexBuffer>(*buffer, GetParam());
  ASSERT_NE(copy, nullptr);
  mBuffers.push_back(copy);
  EXPECT_EQ(copy->getNbVertices(), 0u);
  // The arrays come from the format, so an empty copy still has all three.
  EXPECT_EQ(copy->getNbAttributes(), 3u);
  EXPECT_TRUE(mReports.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvVertexBufferStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           return info.param == OvEncoding::eText ? "Text" : "Binary";
                         });

// A count larger than the bytes that follow it is refused instead of allocated and read.
TEST_F(OvVertexBufferTest, AFileAnnouncingMoreVerticesThanItHoldsIsRefused)
{
  OvVertexBuffer* buffer = numbered(2);
  std::stringbuf saved;
  {
    // The inner block ends the stream before the saved text is taken and edited.
    OvFoundation::OvK3TextStream stream(&saved);
    ASSERT_TRUE(stream.save("K3T_File_1.0", {buffer}));
  }
  std::string text = saved.str();
  // The text form puts the tag and the value on lines of their own. The search is asserted, so a
  // change of that form fails here instead of leaving an unedited file to load.
  const std::string field = "<nbVertices>\n2\n";
  const size_t at = text.find(field);
  ASSERT_NE(at, std::string::npos) << text;
  // Announces 100000000 vertices, 3.2 billion bytes, in front of the 64 bytes of the two that were
  // saved.
  text.replace(at, field.size(), "<nbVertices>\n100000000\n");
  std::stringbuf input(text);
  OvFoundation::OvK3TextStream stream(&input);
  std::vector<OvFoundation::OvObject*> objects;
  stream.load("K3T_File_1.0", objects, nullptr);
  ASSERT_EQ(objects.size(), 1u);
  OvVertexBuffer* copy = OvVertexBuffer::cast(objects[0]);
  ASSERT_NE(copy, nullptr);
  mBuffers.push_back(copy);
  EXPECT_EQ(copy->getNbVertices(), 0u);
  const std::vector<std::string> reports = mReports.take();
  // Looks for the report among all those made, so further reports caused by the broken read do not
  // fail the test.
  EXPECT_NE(std::find(reports.begin(), reports.end(),
                      "OvVertexBuffer::read() : Failed - The vertex count exceeds the data of the file."),
            reports.end())
      << ::testing::PrintToString(reports);
}

// A version-0 file has neither semantics nor divisor: each array's semantic is its attribute
// type.
TEST_F(OvVertexBufferTest, AVersionZeroFileGivesEachArrayTheSemanticOfItsType)
{
  OvVertexBuffer* buffer = numbered(2);
  std::stringbuf saved;
  {
    OvFoundation::OvK3TextStream stream(&saved);
    ASSERT_TRUE(stream.save("K3T_File_1.0", {buffer}));
  }
  std::string text = saved.str();
  // Replaces the text from the start of `from` to the end of the next `to`, or just `from` when
  // `to` is empty. It edits the captured text, so each cut works on the result of the one before.
  const auto cut = [&text](const std::string& from, const std::string& to, const std::string& by) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    const size_t end = to.empty() ? at + from.size() : text.find(to, at) + to.size();
    text.replace(at, end - at, by);
  };
  // The version appears in the opening tag, in the closing tag and in the list of class versions.
  // All three are set to 0 so that the file agrees with itself.
  cut("<OvVertexBuffer.2", "", "<OvVertexBuffer.0");
  cut("</OvVertexBuffer.2>", "", "</OvVertexBuffer.0>");
  cut("<OvVertexBuffer>\n2\n", "", "<OvVertexBuffer>\n0\n");
  // Takes out everything from the semantic field to the end of the divisor field, newline
  // included, leaving what a version-0 reader expects.
  cut("<vertexAttributeSemanticField>", "</VertexAttributeDivisorField>\n", "");
  std::stringbuf input(text);
  OvFoundation::OvK3TextStream stream(&input);
  std::vector<OvFoundation::OvObject*> objects;
  ASSERT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
  ASSERT_EQ(objects.size(), 1u);
  OvVertexBuffer* copy = OvVertexBuffer::cast(objects[0]);
  ASSERT_NE(copy, nullptr);
  mBuffers.push_back(copy);
  EXPECT_EQ(firstFloats(*copy), (std::vector<float>{0, 1}));
  EXPECT_EQ(copy->getAttributeArray(0)->getSemantic(), OvAttributeFormat::ePosition);
  EXPECT_EQ(copy->getAttributeArray(1)->getSemantic(), OvAttributeFormat::eNormal);
  EXPECT_EQ(copy->getAttributeArray(2)->getSemantic(), OvAttributeFormat::eTextureCoord0);
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace

} // namespace OvVertexBufferTestCases
