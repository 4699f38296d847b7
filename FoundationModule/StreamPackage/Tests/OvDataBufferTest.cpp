/*
 * Drives a reference-counted byte buffer through its two kinds of storage: blocks it owns, which
 * can be 16-byte aligned and resized, and foreign bytes it only wraps. The cases follow a buffer
 * from creation through growing, shrinking, copying and rewrapping to its release. Ownership
 * decides who frees the bytes, and the resizable flag, which is separate from it, decides whether
 * setSize may act. The last case covers the shared empty buffer, which exists only between the
 * class's initialize and finalize calls.
 */
#include "StreamPackage/OvDataBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace OvFoundation;

namespace {

bool isAligned(const void* pointer)
{
  return reinterpret_cast<uintptr_t>(pointer) % 16 == 0;
}

// Reaches the protected copy and setData of the buffer.
class OvCopyableDataBuffer : public OvDataBuffer
{
public:
  // A copy is a new object with its own reference count, which starts at zero until a pointer
  // takes it.
  explicit OvCopyableDataBuffer(const OvDataBuffer& other)
    : OvDataBuffer(other)
  {
  }
  using OvDataBuffer::setData;
};

} // namespace

TEST(OvDataBufferTest, EmptyResizableBufferGrowsAlignedAndReleasesAgain)
{
  OvRCPointer<OvDataBuffer> buffer(OvDataBuffer::create(0, true));
  EXPECT_EQ(nullptr, buffer->getData());
  EXPECT_EQ(0u, buffer->getSize());
  EXPECT_TRUE(buffer->isDataOwner());

  ASSERT_TRUE(buffer->setSize(64));
  ASSERT_NE(nullptr, buffer->getData());
  EXPECT_TRUE(isAligned(buffer->getData()));
  EXPECT_EQ(64u, buffer->getSize());

  // Size zero gives the block back instead of keeping an empty one, so the data pointer is null
  // again.
  ASSERT_TRUE(buffer->setSize(0));
  EXPECT_EQ(nullptr, buffer->getData());
  EXPECT_EQ(0u, buffer->getSize());
}

TEST(OvDataBufferTest, ResizeKeepsContentsUpToTheSmallerSize)
{
  OvRCPointer<OvDataBuffer> buffer(OvDataBuffer::create(8, true));
  std::memcpy(buffer->editData(), "abcdefgh", 8);
  ASSERT_TRUE(buffer->setSize(100));
  EXPECT_EQ(0, std::memcmp(buffer->getData(), "abcdefgh", 8));
  ASSERT_TRUE(buffer->setSize(3));
  EXPECT_TRUE(isAligned(buffer->getData()));
  EXPECT_EQ(0, std::memcmp(buffer->getData(), "abc", 3));
  // Same size: nothing moves.
  const unsigned char* before = buffer->getData();
  EXPECT_TRUE(buffer->setSize(3));
  EXPECT_EQ(before, buffer->getData());
}

// Growing and shrinking step by step, through the sizes where the allocator moves from small
// blocks to mapped pages, keeps every byte up to the smaller size and the 16-byte alignment.
TEST(OvDataBufferTest, StepwiseResizingKeepsContentsAndAlignment)
{
  struct Case
  {
    const char* name;
    std::vector<uint32_t> sizes;
  };
  const Case cases[] = {
      {"doubling from 64 to 8 MB", {64, 128, 256, 512, 4096, 65536, 131072, 262144, 1u << 20, 1u << 23}},
      {"odd sizes", {3, 17, 1000, 4097, 200001, 999999}},
      {"shrinking from mapped pages", {1u << 22, 300000, 4000, 16, 1}},
      {"up and down", {100, 1u << 21, 50, 1u << 21, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvRCPointer<OvDataBuffer> buffer(OvDataBuffer::create(0, true));
    // Number of leading bytes that hold the pattern, which is also the buffer's size after the
    // previous step.
    uint32_t filled = 0;
    for (uint32_t size : c.sizes) {
      SCOPED_TRACE(size);
      ASSERT_TRUE(buffer->setSize(size));
      ASSERT_EQ(size, buffer->getSize());
      EXPECT_TRUE(isAligned(buffer->getData()));
      const uint32_t kept = std::min(filled, size);
      uint32_t wrong = 0;
      // The pattern i * 7 + 3 is cut to a byte: i = 36 gives 255 and i = 37 gives 262, stored as
      // 6. Neighbouring bytes differ, so a shifted copy shows up as well as a lost one.
      for (uint32_t i = 0; i < kept; ++i)
        wrong += buffer->getData()[i] != static_cast<unsigned char>(i * 7 + 3);
      EXPECT_EQ(0u, wrong) << "bytes kept from the size before";
      // Only the bytes beyond the kept ones are written, so that the next step still checks bytes
      // carried over from earlier sizes.
      for (uint32_t i = kept; i < size; ++i)
        buffer->editData()[i] = static_cast<unsigned char>(i * 7 + 3);
      filled = size;
    }
  }
}

TEST(OvDataBufferTest, FixedBuffersRefuseResizing)
{
  unsigned char bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  OvRCPointer<OvDataBuffer> wrapped(OvDataBuffer::create(bytes, 10, false));
  EXPECT_FALSE(wrapped->isResizable());
  EXPECT_FALSE(wrapped->isDataOwner());
  EXPECT_FALSE(wrapped->setSize(20));
  EXPECT_EQ(bytes, wrapped->getData());
  EXPECT_EQ(10u, wrapped->getSize());

  // This buffer owns its block, yet refuses even size zero: the flag given at creation counts, not
  // the ownership.
  OvRCPointer<OvDataBuffer> fixed(OvDataBuffer::create(10, false));
  const unsigned char* before = fixed->getData();
  EXPECT_FALSE(fixed->setSize(0));
  EXPECT_EQ(before, fixed->getData());
}

TEST(OvDataBufferTest, ElementCountIsIntegerDivision)
{
  struct Case
  {
    uint32_t size;
    uint32_t elementSize;
    uint32_t expected;
  };
  // An element larger than the buffer counts 0 times, and an element size of 0 answers 0 instead
  // of dividing.
  const Case cases[] = {{10, 4, 2}, {10, 1, 10}, {10, 11, 0}, {0xFFFFFFFFu, 2, 0x7FFFFFFFu}, {10, 0, 0}};
  unsigned char byte = 0;
  for (const Case& c : cases) {
    // The buffer claims up to 4 GB over a single byte. That works because only the count is asked
    // for: the bytes are never touched, and a wrapper does not free them.
    OvRCPointer<OvDataBuffer> buffer(OvDataBuffer::create(&byte, c.size, false));
    EXPECT_EQ(c.expected, buffer->getSize(c.elementSize)) << c.size << " / " << c.elementSize;
  }
}

TEST(OvDataBufferTest, OwnedMallocBytesAreFreedOnceByTheLastReference)
{
  unsigned char* bytes = static_cast<unsigned char*>(std::malloc(32));
  // Passing true hands the malloc block over to the buffer, so the test must not free it itself.
  OvRCPointer<OvDataBuffer> first(OvDataBuffer::create(bytes, 32, true));
  {
    OvRCPointer<OvDataBuffer> second(first);
    EXPECT_EQ(2u, first->getNbReferences());
  }
  EXPECT_EQ(1u, first->getNbReferences());
  EXPECT_EQ(bytes, first->getData());
  // Valgrind checks that the release below frees the bytes exactly once.
}

TEST(OvDataBufferTest, CopiesOwnTheirBytesAndWrappersShareThem)
{
  OvRCPointer<OvDataBuffer> owner(OvDataBuffer::create(4, true));
  std::memcpy(owner->editData(), "wxyz", 4);
  OvRCPointer<OvDataBuffer> copy(new OvCopyableDataBuffer(*owner));
  EXPECT_EQ(1u, copy->getNbReferences());
  EXPECT_NE(owner->getData(), copy->getData());
  EXPECT_TRUE(isAligned(copy->getData()));
  EXPECT_EQ(0, std::memcmp(copy->getData(), "wxyz", 4));
  EXPECT_TRUE(copy->isResizable());

  unsigned char foreign[4] = {9, 9, 9, 9};
  OvRCPointer<OvDataBuffer> wrapper(OvDataBuffer::create(foreign, 4, false));
  OvRCPointer<OvDataBuffer> wrapperCopy(new OvCopyableDataBuffer(*wrapper));
  EXPECT_EQ(foreign, wrapperCopy->getData());
  EXPECT_FALSE(wrapperCopy->isDataOwner());
}

TEST(OvDataBufferTest, SetDataReleasesOwnedBytesAndWrapsTheNewOnes)
{
  // The temporary pointer keeps the source alive until the end of this statement, long enough for
  // the copy to be made. The raw pointer is kept because setData is reachable only through the
  // derived type.
  OvCopyableDataBuffer* buffer = new OvCopyableDataBuffer(*OvRCPointer<OvDataBuffer>(OvDataBuffer::create(16, true)));
  OvRCPointer<OvDataBuffer> holder(buffer);
  unsigned char foreign[3] = {1, 2, 3};
  buffer->setData(foreign, 3);
  EXPECT_EQ(foreign, buffer->getData());
  EXPECT_FALSE(buffer->isDataOwner());
  // Wrapping foreign bytes leaves the flag copied from the resizable source, so this wrapper may
  // still grow.
  EXPECT_TRUE(buffer->isResizable());
  // Growing a wrapper copies the bytes into an owned block and leaves the foreign ones alone.
  ASSERT_TRUE(buffer->setSize(6));
  EXPECT_TRUE(buffer->isDataOwner());
  EXPECT_EQ(0, std::memcmp(buffer->getData(), foreign, 3));
}

TEST(OvDataBufferTest, DestroyDeletesOnlyUnreferencedBuffers)
{
  OvDataBuffer* loose = OvDataBuffer::create(8, false);
  // No pointer ever referred to this buffer, so destroy deletes it and it must not be used
  // afterwards.
  loose->destroy();

  OvRCPointer<OvDataBuffer> held(OvDataBuffer::create(8, false));
  // One reference is held here, so destroy leaves the buffer alone and the pointer releases it
  // later.
  held->destroy();
  EXPECT_EQ(8u, held->getSize());
}

TEST(OvDataBufferTest, SharedEmptyBufferLivesBetweenInitializeAndFinalize)
{
  OvDataBuffer::initializeClass();
  ASSERT_NE(nullptr, OvDataBuffer::null);
  EXPECT_EQ(OvDataBuffer::null, OvDataBuffer::nullRCPointer.getPointer());
  EXPECT_EQ(0u, OvDataBuffer::null->getSize());
  EXPECT_EQ(nullptr, OvDataBuffer::null->getData());
  EXPECT_FALSE(OvDataBuffer::null->isResizable());
  EXPECT_FALSE(OvDataBuffer::null->isDataOwner());
  // Finalizing clears both the raw pointer and the counted one.
  OvDataBuffer::finalizeClass();
  EXPECT_EQ(nullptr, OvDataBuffer::null);
  EXPECT_FALSE(OvDataBuffer::nullRCPointer);
}
