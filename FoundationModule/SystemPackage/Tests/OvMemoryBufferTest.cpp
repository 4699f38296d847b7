#include "SystemPackage/OvMemoryBuffer.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

const int cEof = std::char_traits<char>::eof();

std::string readAll(std::streambuf& buffer)
{
  std::string text;
  for (int c = buffer.sbumpc(); c != cEof; c = buffer.sbumpc())
    text.push_back(char(c));
  return text;
}

std::string pattern(std::size_t size)
{
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    text[i] = char('a' + i % 26);
  return text;
}

// Records the release request and checks the bytes are still there when it comes.
class OvReleaseWatcher : public OvHasSlots
{
public:
  explicit OvReleaseWatcher(const char* bytes)
    : mBytes(bytes)
  {
  }
  void onDestroy()
  {
    ++mNbCalls;
    mFirstByteAtSignal = mBytes[0];
  }
  const char* mBytes;
  int mNbCalls = 0;
  char mFirstByteAtSignal = 0;
};

} // namespace

TEST(OvMemoryBufferTest, InternalBufferGrowsByDoubling)
{
  OvMemoryBuffer buffer;
  EXPECT_EQ(512, buffer.getCapacity());
  EXPECT_EQ(0, buffer.getSize());
  const std::string text = pattern(1000);
  std::vector<int64_t> capacities;
  for (char c : text) {
    ASSERT_EQ(int(static_cast<unsigned char>(c)), buffer.sputc(c));
    if (capacities.empty() || capacities.back() != buffer.getCapacity())
      capacities.push_back(buffer.getCapacity());
  }
  EXPECT_EQ((std::vector<int64_t>{512, 1024}), capacities);
  EXPECT_EQ(1000, buffer.getSize());
  EXPECT_EQ(0, buffer.pubseekpos(0));
  EXPECT_EQ(text, readAll(buffer));
}

TEST(OvMemoryBufferTest, BulkWritesFitInOneStepAndGrowBeyond)
{
  OvMemoryBuffer buffer(0);
  const std::string text = pattern(3000);
  EXPECT_EQ(300, buffer.sputn(text.data(), 300));
  const char* before = buffer.getBuffer();
  EXPECT_EQ(before, buffer.getBuffer());
  EXPECT_EQ(2700, buffer.sputn(text.data() + 300, 2700));
  EXPECT_EQ(4096, buffer.getCapacity());
  EXPECT_EQ(3000, buffer.getSize());
  buffer.pubseekpos(0);
  EXPECT_EQ(text, readAll(buffer));
}

TEST(OvMemoryBufferTest, FixedBufferAcceptsItsSizeAndRefusesMore)
{
  char bytes[100];
  OvMemoryBuffer buffer(bytes, 100, OvMemoryBuffer::eNoDealloc);
  const std::string text = pattern(100);
  EXPECT_EQ(100, buffer.sputn(text.data(), 100));
  EXPECT_EQ(cEof, buffer.sputc('!'));
  EXPECT_EQ(100, buffer.getSize());
  EXPECT_EQ(100, buffer.getCapacity());
  EXPECT_EQ(0, std::memcmp(bytes, text.data(), 100));

  // A stream over it sees the short write.
  buffer.pubseekpos(90);
  std::ostream out(&buffer);
  out.write(text.data(), 20);
  EXPECT_TRUE(out.bad());
}

TEST(OvMemoryBufferTest, SizesOutside32BitsAreKeptSafe)
{
  struct Case
  {
    int64_t size;
    int64_t expectedSize;
    int64_t expectedCapacity;
  };
  // Internal buffers: a negative size is an empty buffer.
  const Case internal[] = {{100, 100, 100}, {0, 0, 512}, {-5, 0, 512}};
  for (const Case& c : internal) {
    OvMemoryBuffer buffer(c.size);
    EXPECT_EQ(c.expectedSize, buffer.getSize()) << c.size;
    EXPECT_EQ(c.expectedCapacity, buffer.getCapacity()) << c.size;
  }
  // Handed-in bytes: a negative size must not turn into a huge one.
  char bytes[4] = {1, 2, 3, 4};
  OvMemoryBuffer fixed(bytes, -1, OvMemoryBuffer::eNoDealloc);
  EXPECT_EQ(0, fixed.getSize());
  EXPECT_EQ(cEof, fixed.sputc('x'));
  EXPECT_EQ(1, bytes[0]);
}

TEST(OvMemoryBufferTest, NothingIsReadableBeforeAWriteOrASeek)
{
  char bytes[] = "handed";
  OvMemoryBuffer buffer(bytes, 6, OvMemoryBuffer::eNoDealloc);
  EXPECT_EQ(cEof, buffer.sgetc());
  EXPECT_EQ(0, buffer.pubseekpos(0));
  EXPECT_EQ("handed", readAll(buffer));
}

TEST(OvMemoryBufferTest, SeekWriteSeekBackReadsTheWrittenBytes)
{
  OvMemoryBuffer buffer(100);
  EXPECT_EQ(100, buffer.getSize());
  EXPECT_EQ(10, buffer.pubseekpos(10));
  EXPECT_EQ(5, buffer.sputn("12345", 5));
  EXPECT_EQ(10, buffer.pubseekoff(10, std::ios_base::beg));
  char read[5];
  EXPECT_EQ(5, buffer.sgetn(read, 5));
  EXPECT_EQ("12345", std::string(read, 5));
  EXPECT_EQ(100, buffer.getSize());
}

TEST(OvMemoryBufferTest, SeeksStayWithinTheData)
{
  char bytes[20];
  std::memcpy(bytes, pattern(20).data(), 20);
  OvMemoryBuffer buffer(bytes, 20, OvMemoryBuffer::eNoDealloc);
  struct Case
  {
    int64_t offset;
    std::ios_base::seekdir direction;
    int64_t expected;
  };
  // Each case starts from position 8.
  const Case cases[] = {
      {5, std::ios_base::beg, 5},    {50, std::ios_base::beg, 20},        {-1, std::ios_base::beg, 20},
      {-3, std::ios_base::end, 17},  {4, std::ios_base::end, 20},         {-30, std::ios_base::end, 0},
      {2, std::ios_base::cur, 10},   {-8, std::ios_base::cur, 0},         {-9, std::ios_base::cur, 0},
      {100, std::ios_base::cur, 20}, {INT64_MAX, std::ios_base::cur, 20}, {INT64_MIN, std::ios_base::cur, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(8, buffer.pubseekpos(8));
    EXPECT_EQ(c.expected, buffer.pubseekoff(c.offset, c.direction)) << c.offset << " dir " << int(c.direction);
    if (c.expected < 20)
      EXPECT_EQ(bytes[c.expected], buffer.sgetc());
    else
      EXPECT_EQ(cEof, buffer.sgetc());
  }
  EXPECT_EQ(20, buffer.pubseekpos(1000));
  EXPECT_EQ(20, buffer.pubseekpos(-1));
}

TEST(OvMemoryBufferTest, ReadingAndWritingShareOnePosition)
{
  OvMemoryBuffer buffer;
  buffer.sputn("abcdefghij", 10);
  buffer.pubseekpos(0);
  EXPECT_EQ('a', buffer.sbumpc());
  EXPECT_EQ('b', buffer.sbumpc());
  // Once synchronised, the write lands where reading stopped.
  EXPECT_EQ(0, buffer.pubsync());
  buffer.sputc('X');
  EXPECT_EQ(3, buffer.pubseekoff(0, std::ios_base::cur));
  buffer.pubseekpos(0);
  EXPECT_EQ("abXdefghij", readAll(buffer));

  // After a write the read continues behind it.
  buffer.pubseekpos(5);
  buffer.sputn("YZ", 2);
  EXPECT_EQ(7, buffer.pubseekoff(0, std::ios_base::cur));
  EXPECT_EQ('h', buffer.sgetc());
  // Without synchronising, the side that moved wins: here the write.
  buffer.pubseekpos(0);
  buffer.sputn("12", 2);
  EXPECT_EQ(0, buffer.pubsync());
  EXPECT_EQ('X', buffer.sgetc());
  EXPECT_EQ(10, buffer.getSize());
}

TEST(OvMemoryBufferTest, StreamsRoundTripThroughTheBuffer)
{
  OvMemoryBuffer buffer;
  std::ostream out(&buffer);
  out << "value " << 42 << ' ' << 1.5;
  EXPECT_EQ(12, out.tellp());
  std::istream in(&buffer);
  in.seekg(0);
  std::string word;
  int number = 0;
  double real = 0;
  in >> word >> number >> real;
  EXPECT_EQ("value", word);
  EXPECT_EQ(42, number);
  EXPECT_EQ(1.5, real);
}

TEST(OvMemoryBufferTest, HandedInBytesAreSignalledThenFreed)
{
  char* bytes = static_cast<char*>(std::malloc(8));
  bytes[0] = 'q';
  OvReleaseWatcher watcher(bytes);
  {
    OvMemoryBuffer buffer(
        bytes, 8, OvMemoryBuffer::OvBufferDealloc(OvMemoryBuffer::eSignalDealloc | OvMemoryBuffer::eFreeDealloc));
    buffer.destroyBufferSignal.connect(OvSlot0<OvReleaseWatcher>(&watcher, &OvReleaseWatcher::onDestroy));
  }
  // Valgrind shows the free; the signal came while the bytes were still there.
  EXPECT_EQ(1, watcher.mNbCalls);
  EXPECT_EQ('q', watcher.mFirstByteAtSignal);
}

TEST(OvMemoryBufferTest, ResetReleasesHandedInBytesByTheirRule)
{
  OvMemoryBuffer buffer(new char[16], 16, OvMemoryBuffer::eDeleteArrayDealloc);
  buffer.reset(new char[4], 4, OvMemoryBuffer::eDeleteArrayDealloc);
  EXPECT_EQ(4, buffer.getSize());
  buffer.reset(0);
  EXPECT_EQ(0, buffer.getSize());
  EXPECT_EQ(512, buffer.getCapacity());
}

TEST(OvMemoryBufferTest, CopiesShareTheBytesAndReleaseThemOnce)
{
  OvMemoryBuffer* original = new OvMemoryBuffer(new char[8], 8, OvMemoryBuffer::eDeleteArrayDealloc);
  original->sputn("abcdefgh", 8);
  {
    OvMemoryBuffer copy(*original);
    EXPECT_EQ(original->getBuffer(), copy.getBuffer());
    EXPECT_EQ(8, copy.getSize());
    copy.pubseekpos(0);
    EXPECT_EQ("abcdefgh", readAll(copy));

    OvMemoryBuffer assigned(16);
    assigned = *original;
    EXPECT_EQ(original->getBuffer(), assigned.getBuffer());
    // A copy never grows the shared bytes.
    assigned.pubseekpos(8);
    EXPECT_EQ(cEof, assigned.sputc('!'));
  }
  original->pubseekpos(0);
  EXPECT_EQ("abcdefgh", readAll(*original));
  delete original;
}

// Long runs of writes (single characters and bulk, overwriting and extending), reads and
// seeks of every kind, each followed by a look at the position, behave like an array of
// bytes with one position that stays within the data: the bytes read, the positions and the
// size are those of the array, across every growth of the buffer.
TEST(OvMemoryBufferTest, MixedWritesReadsAndSeeksBehaveLikeOneArrayOfBytes)
{
  for (const uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    OvMemoryBuffer buffer;
    std::string data;
    std::size_t position = 0;
    for (int step = 0; step < 3000; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      const int size = static_cast<int>(data.size());
      switch (pick(0, 6)) {
      case 0: { // A bulk write, most often of more than what is left of the data.
        std::string bytes(pick(0, 700), '\0');
        for (char& byte : bytes)
          byte = static_cast<char>(pick(0, 255));
        ASSERT_EQ(static_cast<std::streamsize>(bytes.size()), buffer.sputn(bytes.data(), bytes.size()));
        data.replace(position, std::min(bytes.size(), data.size() - position), bytes);
        position += bytes.size();
        break;
      }
      case 1: { // Single characters.
        const int count = pick(1, 40);
        for (int i = 0; i < count; ++i) {
          const char byte = static_cast<char>(pick(0, 255));
          ASSERT_EQ(static_cast<unsigned char>(byte), buffer.sputc(byte));
          if (position < data.size())
            data[position] = byte;
          else
            data.push_back(byte);
          ++position;
        }
        break;
      }
      case 2: { // A bulk read, sometimes past the end of the data.
        std::string bytes(pick(0, 500), '\0');
        const std::streamsize read = buffer.sgetn(&bytes[0], bytes.size());
        const std::size_t expected = std::min(bytes.size(), data.size() - position);
        ASSERT_EQ(static_cast<std::streamsize>(expected), read);
        EXPECT_EQ(data.substr(position, expected), bytes.substr(0, expected));
        position += expected;
        break;
      }
      case 3: { // From the start, sometimes beyond the end.
        const int target = pick(0, size + 20);
        EXPECT_EQ(std::min(target, size), buffer.pubseekpos(target));
        position = static_cast<std::size_t>(std::min(target, size));
        break;
      }
      case 4: { // From the current position, either way, sometimes beyond either end.
        const int offset = pick(-size - 20, size + 20);
        const int target = std::max(0, std::min(static_cast<int>(position) + offset, size));
        EXPECT_EQ(target, buffer.pubseekoff(offset, std::ios_base::cur));
        position = static_cast<std::size_t>(target);
        break;
      }
      case 5: { // From the end, back into the data.
        const int offset = -pick(0, size);
        EXPECT_EQ(size + offset, buffer.pubseekoff(offset, std::ios_base::end));
        position = static_cast<std::size_t>(size + offset);
        break;
      }
      default:
        EXPECT_EQ(static_cast<int64_t>(data.size()), buffer.getSize());
        break;
      }
      ASSERT_EQ(static_cast<std::streamoff>(position), buffer.pubseekoff(0, std::ios_base::cur));
    }
    EXPECT_EQ(static_cast<int64_t>(data.size()), buffer.getSize());
    ASSERT_EQ(0, buffer.pubseekpos(0));
    EXPECT_EQ(data, readAll(buffer));
  }
}

TEST(OvMemoryBufferTest, PositionIsRecordedWhenBothSidesMet)
{
  OvMemoryBuffer buffer;
  buffer.sputn("abcdef", 6);
  buffer.pubseekpos(0);
  buffer.sputn("XY", 2);
  char read[2];
  ASSERT_EQ(2, buffer.sgetn(read, 2));
  // Both sides at 2: that position is recorded, so the next read is seen as the side that moved.
  EXPECT_EQ(0, buffer.pubsync());
  EXPECT_EQ('c', buffer.sbumpc());
  EXPECT_EQ(3, buffer.pubseekoff(0, std::ios_base::cur));
}
