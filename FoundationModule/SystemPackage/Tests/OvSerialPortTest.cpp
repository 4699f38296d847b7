/*
 * Runs a serial port against a pseudo-terminal, so that real termios settings and real bytes are
 * checked without hardware. The fixture makes a fresh pair for each test; a port opens the
 * terminal side again by its name, while the test plays the remote device on the controlling side.
 * Errors show up as report labels, which takeReports() hands over and forgets, so each check
 * covers what happened since the one before. The table at the end needs no port: it feeds settings
 * texts to Platform::buildSerialSettings() and inspects the termios it fills.
 */
#include "SystemPackage/OvSerialPort.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "PlatformLayer/OvPlatformSerial.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace OvFoundation {
namespace {

// A pseudo-terminal pair: the port opens the terminal side by its name, the test talks
// through the controlling side.
class OvSerialPortTest : public Testing::OvReportingTest
{
protected:
  void SetUp() override
  {
    Testing::OvReportingTest::SetUp();
    char name[256] = {};
    ASSERT_EQ(openpty(&mController, &mTerminal, name, nullptr, nullptr), 0) << std::strerror(errno);
    mName = name;
    // Non-blocking reads let the polling loops below look at their deadlines; a blocking read on a
    // silent line would hold the test for good. The old flags are read first so that they are
    // kept.
    fcntl(mController, F_SETFL, fcntl(mController, F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override
  {
    if (mTerminal >= 0)
      ::close(mTerminal);
    if (mController >= 0)
      ::close(mController);
    Testing::OvReportingTest::TearDown();
  }

  // What the controlling side has received within a short while.
  std::string readController(size_t expected)
  {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Stops at the deadline with what has come, so missing bytes fail the caller's comparison
    // instead of hanging. A read takes up to 256 bytes, so more than expected can come back as
    // well.
    while (received.size() < expected && std::chrono::steady_clock::now() < deadline) {
      char buffer[256];
      const ssize_t count = ::read(mController, buffer, sizeof(buffer));
      if (count > 0)
        received.append(buffer, static_cast<size_t>(count));
      else
        usleep(1000);
    }
    return received;
  }

  // Reads from the port until expected bytes came or a short while passed.
  std::string readPort(OvSerialPort& port, size_t expected)
  {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (received.size() < expected && std::chrono::steady_clock::now() < deadline) {
      char buffer[256];
      const int count = port.read(buffer, sizeof(buffer));
      if (count > 0)
        received.append(buffer, static_cast<size_t>(count));
      else
        usleep(1000);
    }
    return received;
  }

  int mController = -1;
  // Kept open beside the port's own descriptor: the tests read the settings through it, and the
  // pair survives a port that closes.
  int mTerminal = -1;
  std::string mName;
};

TEST_F(OvSerialPortTest, BytesCrossInBothDirectionsWithTheSettingsApplied)
{
  // The pseudo-terminal keeps 8 data bits without parity whatever it is given: those bits
  // are checked on the settings text below.
  OvSerialPort port(mName.c_str(), 19200, 'n', 8, 2, 4096);
  ASSERT_TRUE(port.isConfigured());
  EXPECT_TRUE(takeReports().empty());

  // Declares a variable with an empty initializer, not a type: the fields start at zero.
  struct termios settings
  {
  };
  ASSERT_EQ(tcgetattr(mTerminal, &settings), 0);
  EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B19200));
  EXPECT_EQ(cfgetispeed(&settings), static_cast<speed_t>(B19200));
  EXPECT_TRUE(settings.c_cflag & CSTOPB);
  EXPECT_FALSE(settings.c_cflag & CRTSCTS);
  // Without ICANON bytes are readable before a line ends, without ECHO they are not sent back to
  // the controlling side, and without ISIG a byte such as 0x03 raises no signal.
  EXPECT_FALSE(settings.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(settings.c_iflag & (IXON | ICRNL));
  EXPECT_FALSE(settings.c_oflag & OPOST);
  EXPECT_EQ(settings.c_cc[VMIN], 0);
  EXPECT_EQ(settings.c_cc[VTIME], 0);

  // Raw in both directions: carriage returns, line feeds and zeros pass unchanged.
  const std::string outgoing("ab\r\n\0\x7f", 6);
  EXPECT_EQ(port.write(outgoing.data(), static_cast<int>(outgoing.size())), 6);
  EXPECT_EQ(readController(outgoing.size()), outgoing);
  const std::string incoming("z\r\n\0y", 5);
  ASSERT_EQ(::write(mController, incoming.data(), incoming.size()), 5);
  EXPECT_EQ(readPort(port, incoming.size()), incoming);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvSerialPortTest, AReadReturnsAtOnceWhenNothingArrivedAndFlushDiscards)
{
  OvSerialPort port(mName.c_str(), 115200, 'n', 8, 1, 1024);
  ASSERT_TRUE(port.isConfigured());
  char buffer[16];
  // Nothing will arrive: a read that waited would never return.
  EXPECT_EQ(port.read(buffer, sizeof(buffer)), 0);

  const std::string pending(3000, 'q');
  ASSERT_EQ(::write(mController, pending.data(), pending.size()), static_cast<ssize_t>(pending.size()));
  // Gives the bytes time to reach the terminal's input queue: a flush discards what has arrived,
  // and later bytes would be read below.
  usleep(20000);
  port.flush();
  EXPECT_EQ(port.read(buffer, sizeof(buffer)), 0);
}

// Writes have no time limit: a write larger than the terminal's queues waits until the other
// side has taken the bytes, and every byte arrives once, in order.
TEST_F(OvSerialPortTest, AWriteLargerThanTheQueuesArrivesWhole)
{
  OvSerialPort port(mName.c_str(), 115200, 'n', 8, 1, 1024);
  ASSERT_TRUE(port.isConfigured());
  for (const std::size_t size : {std::size_t(1), std::size_t(4095), std::size_t(200000)}) {
    SCOPED_TRACE(size);
    std::string outgoing(size, '\0');
    // i * 7 repeats every 256 bytes; i / 251 shifts the pattern so that lost or repeated blocks
    // show. Byte 0 is 0, while byte 256 is 1792 + 1, which masks to 1.
    for (std::size_t i = 0; i < size; ++i)
      outgoing[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    std::string received;
    // The draining needs its own thread: the write below waits for it once the queues are full.
    std::thread reader([&] {
      // Bounded, so that a write that stopped short cannot hold the test.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (received.size() < size && std::chrono::steady_clock::now() < deadline) {
        char buffer[4096];
        const ssize_t count = ::read(mController, buffer, sizeof(buffer));
        if (count > 0)
          received.append(buffer, static_cast<size_t>(count));
        else
          usleep(1000);
      }
    });
    // An EXPECT and not an ASSERT: returning here would destroy a joinable std::thread, which ends
    // the program.
    EXPECT_EQ(port.write(outgoing.data(), static_cast<int>(size)), static_cast<int>(size));
    reader.join();
    // Compared as a bool so that a failure prints two sizes and not 200000 bytes.
    EXPECT_TRUE(received == outgoing) << received.size() << " bytes of " << size;
  }
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvSerialPortTest, AnUnparsableConfigurationIsRefusedAndAppliesNothing)
{
  struct termios before
  {
  };
  ASSERT_EQ(tcgetattr(mTerminal, &before), 0);
  OvSerialPort port;
  ASSERT_TRUE(port.open(mName.c_str()));
  EXPECT_FALSE(port.configure(9600, 'x', 8, 1, 1024));
  EXPECT_EQ(takeReports(), (std::vector<std::string>{"OvSerialPort::configure(): can't build BCD",
                                                     "System error detail : Invalid argument"}));
  EXPECT_FALSE(port.isConfigured());
  struct termios after
  {
  };
  ASSERT_EQ(tcgetattr(mTerminal, &after), 0);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  // Still opened, not configured: nothing is read from the device.
  ASSERT_EQ(::write(mController, "k\n", 2), 2);
  // The text ends in a line feed because the terminal still works in lines, where bytes become
  // readable at a line's end; after this pause the 0 below comes from the port and not from
  // missing data.
  usleep(20000);
  char buffer[4];
  EXPECT_EQ(port.read(buffer, sizeof(buffer)), 0);
}

TEST_F(OvSerialPortTest, MissingAndClosedPortsAreReported)
{
  // A null name opens nothing and reports nothing; reading and configuring such a port fail
  // silently as well, while the write further down does report.
  OvSerialPort closed(nullptr, 9600, 'n', 8, 1, 1024);
  char buffer[4];
  EXPECT_EQ(closed.read(buffer, sizeof(buffer)), 0);
  EXPECT_FALSE(closed.configure(9600, 'n', 8, 1, 1024));
  EXPECT_TRUE(takeReports().empty());

  OvSerialPort missing;
  EXPECT_FALSE(missing.open("/dev/ov-no-such-port"));
  EXPECT_EQ(takeReports(), (std::vector<std::string>{"OvSerialPort::open(): can't open port /dev/ov-no-such-port.",
                                                     "System error detail : No such file or directory"}));
  EXPECT_FALSE(missing.isOpen());

  EXPECT_EQ(closed.write("abc", 3), 0);
  EXPECT_EQ(takeReports(),
            (std::vector<std::string>{"OvSerialPort::write(): can't write 3 bytes to buffer (0 bytes written)."}));
}

TEST_F(OvSerialPortTest, AFileThatIsNoTerminalIsRefused)
{
  OvSerialPort port;
  EXPECT_FALSE(port.open("/dev/null"));
  const std::vector<std::string> reports = takeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], "OvSerialPort::open(): can't open port /dev/null.");
}

TEST_F(OvSerialPortTest, AnOpenedPortThatWasNeverConfiguredGivesItsDeviceBack)
{
  const auto countOpenFiles = [] {
    // F_GETFD fails on a number that is not open, so this counts the open descriptors below 1024;
    // a change in the count shows a leak or an early close.
    int count = 0;
    for (int file = 0; file < 1024; ++file)
      count += fcntl(file, F_GETFD) != -1 ? 1 : 0;
    return count;
  };
  const int before = countOpenFiles();
  {
    OvSerialPort port;
    ASSERT_TRUE(port.open(mName.c_str()));
    EXPECT_EQ(countOpenFiles(), before + 1);
    EXPECT_STREQ(port.getPortName(), mName.c_str());
    port.close();
    EXPECT_EQ(port.getPortName(), nullptr);
    EXPECT_EQ(countOpenFiles(), before);
    // Not closed by hand: the count after the block shows that the destructor gives the descriptor
    // back.
    ASSERT_TRUE(port.open(mName.c_str()));
  }
  EXPECT_EQ(countOpenFiles(), before);
  EXPECT_TRUE(takeReports().empty());
}

// An open closes what the port held first: opened again, a configured port gives its device
// back and reads nothing until it is configured anew; a failed open leaves the port holding
// only the name, and a configure then fails with the platform's reasons and configures nothing.
TEST_F(OvSerialPortTest, AnOpenClosesFirstAndAPortWhoseOpenFailedIsNeverConfigured)
{
  const auto countOpenFiles = [] {
    int count = 0;
    for (int file = 0; file < 1024; ++file)
      count += fcntl(file, F_GETFD) != -1 ? 1 : 0;
    return count;
  };
  const int before = countOpenFiles();
  OvSerialPort port(mName.c_str(), 9600, 'n', 8, 1, 1024);
  ASSERT_TRUE(port.isConfigured());
  ASSERT_TRUE(port.open(mName.c_str()));
  // One more and not two: the descriptor of the first open is gone.
  EXPECT_EQ(countOpenFiles(), before + 1);
  EXPECT_FALSE(port.isConfigured());
  ASSERT_EQ(::write(mController, "w", 1), 1);
  usleep(20000);
  char buffer[4];
  EXPECT_EQ(port.read(buffer, sizeof(buffer)), 0);
  ASSERT_TRUE(port.configure(9600, 'n', 8, 1, 1024));
  ASSERT_EQ(::write(mController, "v", 1), 1);
  // What came while the port was not configured waits for it, in order.
  EXPECT_EQ(readPort(port, 2), "wv");
  EXPECT_TRUE(takeReports().empty());

  EXPECT_FALSE(port.open("/dev/ov-no-such-port"));
  EXPECT_EQ(countOpenFiles(), before);
  EXPECT_STREQ(port.getPortName(), "/dev/ov-no-such-port");
  // Also empties the collector, so the reports read further down come from configure() alone.
  EXPECT_EQ(takeReports().size(), 2u);
  EXPECT_FALSE(port.configure(9600, 'n', 8, 1, 1024));
  EXPECT_FALSE(port.isConfigured());
  const std::vector<std::string> reports = takeReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0], "OvSerialPort::configure(): can't Setup Com");
  EXPECT_EQ(reports[1], "System error detail : Bad file descriptor");
  EXPECT_EQ(port.read(buffer, sizeof(buffer)), 0);
}

TEST_F(OvSerialPortTest, PrintBufferShowsBitsAndSignExtendedHexadecimal)
{
  OvSerialPort port;
  ::testing::internal::CaptureStdout();
  // 0x41 is 01000001; 0x80 is -128 as a signed char, and widened to int it prints as ffffff80. A
  // comma follows each byte and a line feed ends each call, so the empty buffer gives a bare line
  // feed.
  port.printBuffer("\x41\x80", 2);
  port.printBuffer("", 0);
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "01000001(41),10000000(ffffff80),\n\n");
}

// One settings text and what must come of it. Refused rows carry 0 for framing and speed, which
// are not compared.
struct OvSettingsText
{
  const char* mName;
  const char* mText;
  bool mAccepted;
  // For an accepted text: the size, parity and stop bits, and the speed.
  tcflag_t mFraming;
  speed_t mSpeed;
};

class OvSerialSettingsTextTest : public ::testing::TestWithParam<OvSettingsText>
{
};

TEST_P(OvSerialSettingsTextTest, OnlyTheWholeFormIsAcceptedAndARefusalChangesNothing)
{
  const OvSettingsText& row = GetParam();
  struct termios settings;
  // A known non-zero pattern serves both outcomes: a refusal must leave each byte as it was, and
  // an accepted text must clear stale bits. On Linux 0x5A sets CSTOPB and PARODD, so the Plain row
  // passes only if both are cleared.
  std::memset(&settings, 0x5A, sizeof(settings));
  struct termios original = settings;
  EXPECT_EQ(Platform::buildSerialSettings(row.mText, settings), row.mAccepted);
  if (!row.mAccepted) {
    EXPECT_EQ(std::memcmp(&settings, &original, sizeof(settings)), 0);
    return;
  }
  EXPECT_EQ(settings.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), row.mFraming);
  EXPECT_EQ(cfgetospeed(&settings), row.mSpeed);
  EXPECT_EQ(cfgetispeed(&settings), row.mSpeed);
  EXPECT_EQ((settings.c_iflag & INPCK) != 0, (row.mFraming & PARENB) != 0);
}

// Parity e is PARENB alone and o adds PARODD; CMSPAR makes the bit constant, as mark with PARODD
// and as space without it. The refused rows cover unknown values, a missing field, text after the
// end and a number too large for 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Texts, OvSerialSettingsTextTest,
    ::testing::Values(
        OvSettingsText{"Plain", "baud=9600 parity=n data=8 stop=1", true, CS8, B9600},
        OvSettingsText{"EvenSevenTwo", "baud=4800 parity=e data=7 stop=2", true, CS7 | PARENB | CSTOPB, B4800},
        OvSettingsText{"Odd", "baud=1200 parity=o data=8 stop=1", true, CS8 | PARENB | PARODD, B1200},
        OvSettingsText{"Mark", "baud=115200 parity=m data=7 stop=2", true, CS7 | PARENB | PARODD | CMSPAR | CSTOPB,
                       B115200},
        OvSettingsText{"UpperCaseSpace", "baud=300 parity=S data=5 stop=1", true, CS5 | PARENB | CMSPAR, B300},
        OvSettingsText{"UnknownParity", "baud=9600 parity=x data=8 stop=1", false, 0, 0},
        OvSettingsText{"UnknownSpeed", "baud=12345 parity=n data=8 stop=1", false, 0, 0},
        OvSettingsText{"NegativeSpeed", "baud=-9600 parity=n data=8 stop=1", false, 0, 0},
        OvSettingsText{"NineDataBits", "baud=9600 parity=n data=9 stop=1", false, 0, 0},
        OvSettingsText{"ThreeStopBits", "baud=9600 parity=n data=8 stop=3", false, 0, 0},
        OvSettingsText{"TrailingText", "baud=9600 parity=n data=8 stop=1 x", false, 0, 0},
        OvSettingsText{"MissingField", "baud=9600 parity=n data=8", false, 0, 0},
        OvSettingsText{"HugeNumber", "baud=96000000000000 parity=n data=8 stop=1", false, 0, 0},
        OvSettingsText{"Empty", "", false, 0, 0}),
    [](const ::testing::TestParamInfo<OvSettingsText>& info) { return info.param.mName; });

} // namespace
} // namespace OvFoundation
