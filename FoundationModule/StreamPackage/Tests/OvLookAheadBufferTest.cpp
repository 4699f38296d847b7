#include "StreamPackage/OvLookAheadBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

const std::streampos cInvalid = std::streampos(std::streamoff(-1));

std::string sampleBytes(std::size_t size)
{
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
  return bytes;
}

std::streamoff tell(std::streambuf& buffer)
{
  return std::streamoff(buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in));
}

// One operation of a reader, applied alike to a buffer and to its window; the answer is
// what the caller sees.
std::string apply(std::streambuf& buffer, int operation, int argument)
{
  switch (operation) {
  case 0:
    return std::to_string(buffer.sgetc());
  case 1:
    return std::to_string(buffer.sbumpc());
  case 2: {
    std::string bytes(static_cast<std::size_t>(argument), '\0');
    const std::streamsize got = buffer.sgetn(&bytes[0], argument);
    return std::to_string(got) + ":" + bytes.substr(0, static_cast<std::size_t>(got > 0 ? got : 0));
  }
  case 3:
    return std::to_string(std::streamoff(buffer.pubseekoff(-argument, std::ios_base::cur, std::ios_base::in)));
  case 4:
    return std::to_string(std::streamoff(buffer.pubseekoff(argument, std::ios_base::cur, std::ios_base::in)));
  case 5:
    return std::to_string(std::streamoff(buffer.pubseekpos(argument, std::ios_base::in)));
  case 6:
    return std::to_string(tell(buffer));
  case 7:
    return std::to_string(std::streamoff(buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in)));
  case 8:
    return std::to_string(buffer.sungetc());
  default:
    return std::to_string(
        std::streamoff(buffer.pubseekoff(-argument, std::ios_base::cur, std::ios_base::in | std::ios_base::out)));
  }
}

struct OvWindowCase
{
  const char* mName;
  std::size_t mWindowSize;
  std::size_t mKeptSize;
};

class OvLookAheadBufferWindows : public ::testing::TestWithParam<OvWindowCase>
{
};

} // namespace

// Every answer through the window is the one the buffer itself gives, whatever the window's
// size: reads, look-ahead and moves back across the windows' boundaries, moves outside the
// window and beyond the end of the input, moves of both sides.
TEST_P(OvLookAheadBufferWindows, answersAsTheBufferItselfDoes)
{
  const std::string bytes = sampleBytes(301);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> operations(0, 9);
  std::uniform_int_distribution<int> arguments(0, 40);
  for (int run = 0; run < 20; ++run) {
    std::stringbuf plain(bytes, std::ios_base::in);
    std::stringbuf windowed(bytes, std::ios_base::in);
    OvLookAheadBuffer window(&windowed, GetParam().mWindowSize, GetParam().mKeptSize);
    for (int step = 0; step < 400; ++step) {
      const int operation = operations(random);
      // Moves by more than the whole input now and then.
      const int argument = step % 50 == 49 ? 1000 : arguments(random);
      SCOPED_TRACE("run " + std::to_string(run) + " step " + std::to_string(step) + " operation " +
                   std::to_string(operation) + " argument " + std::to_string(argument));
      ASSERT_EQ(apply(window, operation, argument), apply(plain, operation, argument));
    }
    const std::streamoff position = tell(plain);
    window.handBack();
    EXPECT_EQ(tell(windowed), position);
  }
}

INSTANTIATE_TEST_SUITE_P(OvLookAheadBuffer, OvLookAheadBufferWindows,
                         ::testing::Values(OvWindowCase{"twoBytes", 2, 1}, OvWindowCase{"sevenBytesKeepingThree", 7, 3},
                                           OvWindowCase{"sixteenBytesKeepingNothing", 16, 0},
                                           OvWindowCase{"largerThanTheInput", 4096, 1024}),
                         [](const ::testing::TestParamInfo<OvWindowCase>& info) { return info.param.mName; });

// The buffer is back at the reader's position whenever it is handed back, written through
// or the window is destroyed, so that its owner reads or writes on from there.
TEST(OvLookAheadBuffer, theBufferStandsAtTheReadPositionWhenItIsHandedBack)
{
  const std::string path = ::testing::TempDir() + "/ov-look-ahead-buffer.bin";
  {
    std::ofstream file(path, std::ios::binary);
    file << sampleBytes(1000);
  }
  std::filebuf file;
  ASSERT_NE(file.open(path, std::ios::in | std::ios::out | std::ios::binary), nullptr);
  {
    OvLookAheadBuffer window(&file, 64, 8);
    char bytes[100];
    ASSERT_EQ(window.sgetn(bytes, 100), 100);
    window.pubseekoff(-30, std::ios_base::cur, std::ios_base::in);
    EXPECT_EQ(tell(window), 70);
    window.handBack();
    EXPECT_EQ(tell(file), 70);
    EXPECT_EQ(file.sgetc(), sampleBytes(1000)[70]);

    // The window starts again where the owner left the buffer.
    file.pubseekpos(500, std::ios_base::in);
    EXPECT_EQ(window.sbumpc(), sampleBytes(1000)[500]);
    EXPECT_EQ(tell(window), 501);

    // A write through the window lands at the read position.
    EXPECT_EQ(window.sputn("XYZ", 3), 3);
    window.pubseekpos(501, std::ios_base::in);
    EXPECT_EQ(window.sbumpc(), 'X');
    window.sbumpc();
    window.sbumpc();
    window.sbumpc();
    EXPECT_EQ(tell(window), 505);
  }
  EXPECT_EQ(tell(file), 505);
  file.close();
  std::remove(path.c_str());
}

TEST(OvLookAheadBuffer, onlyBuffersThatTellTheirPositionCanBeWindowed)
{
  std::stringbuf memory("abc");
  EXPECT_TRUE(OvLookAheadBuffer::isSeekable(&memory));
  EXPECT_FALSE(OvLookAheadBuffer::isSeekable(nullptr));
  // A closed file buffer cannot tell its position, as a pipe cannot.
  std::filebuf closed;
  EXPECT_FALSE(OvLookAheadBuffer::isSeekable(&closed));
}
