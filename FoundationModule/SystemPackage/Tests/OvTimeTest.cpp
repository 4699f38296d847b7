#include "SystemPackage/OvTime.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

using namespace OvFoundation;

namespace {

// Restores the process-wide tolerance whatever a test set.
class OvTimeTest : public ::testing::Test
{
protected:
  void TearDown() override { OvTime::setGranularity(cMachineEpsilon); }
  static constexpr double cMachineEpsilon = 2.220446049250313e-16;
};

// The last seconds before 2^32 hours (the double just below 2^32 × 3600).
constexpr double cLastHeld = 15461882265599.998;

} // namespace

TEST_F(OvTimeTest, ClockAccessorsTruncate)
{
  struct Case
  {
    double seconds;
    uint32_t hour, minute, second, milliSecond;
  };
  const Case cases[] = {
      {3725.5, 1, 2, 5, 500},
      {90000.0, 25, 0, 0, 0},
      // 1.005 is held as 1.00499999999999989...: a count of milliseconds within a few ulps of a
      // whole number is that number (it was truncated to 1004, and 1.001 gave 1.000).
      {1.005, 0, 0, 1, 5},
      {1.001, 0, 0, 1, 1},
      {0.001, 0, 0, 0, 1},
      {std::nextafter(2.0, 0.0), 0, 0, 2, 0},
      {3599.9999999999995, 1, 0, 0, 0},
      // A count further from a whole number is still truncated.
      {1.0049999, 0, 0, 1, 4},
      {1.9999999, 0, 0, 1, 999},
      {59.9999, 0, 0, 59, 999},
      // Truncation toward zero, then the low 32 bits as unsigned.
      {-1.5, 0, 0, uint32_t(0xFFFFFFFFu % 60), uint32_t(uint32_t(-1500) % 1000)},
      // Values that fit no 64-bit integer give 0 rather than undefined results.
      {std::numeric_limits<double>::infinity(), 0, 0, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const OvTime time(c.seconds);
    EXPECT_EQ(c.hour, time.getHour()) << c.seconds;
    EXPECT_EQ(c.minute, time.getMinute()) << c.seconds;
    EXPECT_EQ(c.second, time.getSecond()) << c.seconds;
    EXPECT_EQ(c.milliSecond, time.getMilliSecond()) << c.seconds;
    uint32_t h = 1, m = 1, s = 1, ms = 1;
    time.getTime(h, m, s, ms);
    EXPECT_EQ(c.hour, h);
    EXPECT_EQ(c.minute, m);
    EXPECT_EQ(c.second, s);
    EXPECT_EQ(c.milliSecond, ms);
  }
  EXPECT_EQ(25u, OvTime(25, 0, 0, 0).getHour());
}

TEST_F(OvTimeTest, PartsBuildSeconds)
{
  EXPECT_EQ(1.25, OvTime(0, 0, 1, 250).getTime());
  EXPECT_EQ(3725.042, OvTime(1, 2, 5, 42).getTime());
  OvTime time;
  time.setTime(12, 30, 0, 500);
  EXPECT_EQ(45000.5, time.getTime());
  // The whole seconds are 32-bit unsigned: the last one is reached.
  EXPECT_EQ(4294967295.999, OvTime(1193046, 28, 15, 999).getTime());
}

// A time made from clock parts gave one millisecond less back for 604 of the 60,000 seconds
// and milliseconds of a minute (1.001 seconds is held as 1.000999..., and the count was
// truncated), and its text lost that millisecond. Every part and the text, over whole minutes
// from midnight to the last whole second a clock holds, and read back from the text.
TEST_F(OvTimeTest, ClockPartsComeBackAsGiven)
{
  const struct
  {
    uint32_t hour, minute, lastSecond;
  } minutes[] = {
      {0, 0, 59}, {0, 59, 59}, {23, 59, 59}, {24, 0, 59}, {1193, 2, 59}, {1193045, 59, 59}, {1193046, 28, 15},
  };
  for (const auto& at : minutes) {
    SCOPED_TRACE(std::to_string(at.hour) + ":" + std::to_string(at.minute));
    unsigned wrong = 0;
    for (uint32_t second = 0; second <= at.lastSecond; ++second) {
      for (uint32_t milliSecond = 0; milliSecond < 1000; ++milliSecond) {
        const OvTime time(at.hour, at.minute, second, milliSecond);
        uint32_t h = 0, m = 0, s = 0, ms = 0;
        time.getTime(h, m, s, ms);
        const std::string text = std::to_string(at.hour) + ":" + std::to_string(at.minute) + ":" +
                                 std::to_string(second) + "." + std::to_string(milliSecond);
        OvTime read(7.0);
        const bool same = time.getHour() == at.hour && time.getMinute() == at.minute && time.getSecond() == second &&
                          time.getMilliSecond() == milliSecond && h == at.hour && m == at.minute && s == second &&
                          ms == milliSecond && time.toString() == text && read.fromString(time.toString()) &&
                          read == time;
        if (!same && ++wrong <= 3)
          ADD_FAILURE() << text << " gives " << time.toString() << " (" << h << ":" << m << ":" << s << "." << ms
                        << ")";
      }
    }
    EXPECT_EQ(0u, wrong);
  }
}

// The same clocks reached by other roads than the four parts: seconds given as a decimal
// fraction, a sum of two times, and milliseconds counted up one at a time from a whole second.
TEST_F(OvTimeTest, ClockPartsOfTimesMadeOtherwise)
{
  const struct
  {
    double seconds;
    const char* text;
  } cases[] = {
      {1.001, "0:0:1.1"},
      {59.999, "0:0:59.999"},
      {0.1 + 0.2, "0:0:0.300"},
      {3723.004, "1:2:3.4"},
      {86399.999, "23:59:59.999"},
      {4294967295.001, "1193046:28:15.1"},
      {4294967295.999, "1193046:28:15.999"},
      {-1.001, "-0:0:1.1"},
      {-86399.999, "-23:59:59.999"},
      // At 2^32 hours a double holds the seconds to 1/512: the parts are those of the value held.
      {cLastHeld, "4294967295:59:59.998"},
      {4294967295.0 * 3600.0 + 0.5, "4294967295:0:0.500"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(test.text, OvTime(test.seconds).toString()) << test.seconds;

  unsigned wrong = 0;
  for (uint32_t milliSecond = 0; milliSecond < 1000; ++milliSecond) {
    const OvTime sum = OvTime(12.0) + OvTime(milliSecond / 1000.0);
    OvTime counted(12.0);
    for (uint32_t step = 0; step < milliSecond; ++step)
      counted += 0.001;
    if (sum.getMilliSecond() != milliSecond || sum.getSecond() != 12u)
      ++wrong;
    // Adding 0.001 a thousand times gathers many roundings; the count stays within one.
    const uint32_t got = counted.getSecond() * 1000u + counted.getMilliSecond();
    if (got + 1u < 12000u + milliSecond || got > 12000u + milliSecond)
      ++wrong;
  }
  EXPECT_EQ(0u, wrong);
}

// A clock past the 2^32 whole seconds a time is set with wrapped to some other time without a
// word (1,193,047 hours gave 1,904 seconds): it is reported and the time is left as it was, a
// time made from it 0.
TEST_F(OvTimeTest, ClocksPastTheWholeSecondsAreRefused)
{
  OvType::initializeClass();
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  reports.install(16);
  const struct
  {
    uint32_t hour, minute, second, milliSecond;
    const char* report;
  } cases[] = {
      {1193047, 0, 0, 0,
       "OvTime: the clock 1193047:0:0.0 counts 4294969200 whole seconds, past the 4294967295 a time is set with; the "
       "time is left as it was"},
      {1193046, 28, 16, 0,
       "OvTime: the clock 1193046:28:16.0 counts 4294967296 whole seconds, past the 4294967295 a time is set with; the "
       "time is left as it was"},
      {0, 71582789, 0, 5,
       "OvTime: the clock 0:71582789:0.5 counts 4294967340 whole seconds, past the 4294967295 a time is set with; the "
       "time is left as it was"},
      {4294967295u, 4294967295u, 4294967295u, 4294967295u,
       "OvTime: the clock 4294967295:4294967295:4294967295.4294967295 counts 15723875266995 whole seconds, past "
       "the 4294967295 a time is set with; the time is left as it was"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.report);
    const std::vector<std::string> once = {test.report};
    EXPECT_EQ(0.0, OvTime(test.hour, test.minute, test.second, test.milliSecond).getTime());
    EXPECT_EQ(once, reports.take());
    OvTime time(12.5);
    time.setTime(test.hour, test.minute, test.second, test.milliSecond);
    EXPECT_EQ(12.5, time.getTime());
    EXPECT_EQ(once, reports.take());
  }
  EXPECT_EQ(4294967295.0, OvTime(0, 0, 4294967295u, 0).getTime());
  EXPECT_EQ(std::vector<std::string>(), reports.take());
}

// The minutes, seconds and milliseconds of a long duration came from the low 32 bits of its
// count: past 1,193 hours the milliseconds were wrong, past 1,193,046 hours the seconds, and
// the text read back as another time.
TEST_F(OvTimeTest, LongDurationsKeepTheirClockParts)
{
  const struct
  {
    double seconds;
    const char* text;
    bool readsBack;
  } cases[] = {
      {1200.0 * 3600.0, "1200:0:0.0", true},
      {1200.0 * 3600.0 + 0.25, "1200:0:0.250", true},
      {4294967295.5, "1193046:28:15.500", true},
      {4294967296.5, "1193046:28:16.500", false},
      {4294967296.0 * 60.0 + 30.5, "71582788:16:30.500", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    const OvTime time(test.seconds);
    EXPECT_EQ(test.text, time.toString());
    OvTime read(7.0);
    EXPECT_EQ(test.readsBack, read.fromString(time.toString()));
    EXPECT_EQ(test.readsBack ? test.seconds : 7.0, read.getTime());
  }
}

// A time of 2^32 hours or more, either way, was kept, and its hour came out as the low 32 bits
// of the count (2^32 + 5 hours gave 5): such a value, given or computed, is reported and
// changes nothing, wherever a time would take it.
TEST_F(OvTimeTest, TimesPastTheHoursAreRefused)
{
  OvType::initializeClass();
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  reports.install(16);
  const OvTime last(cLastHeld);
  EXPECT_EQ(cLastHeld, last.getTime());
  EXPECT_EQ(4294967295u, last.getHour());
  EXPECT_EQ("4294967295:59:59.998", last.toString());
  EXPECT_EQ(-cLastHeld, OvTime(-cLastHeld).getTime());
  EXPECT_EQ(std::vector<std::string>(), reports.take());

  const auto past = [](const char* seconds) {
    return std::string("OvTime: ") + seconds +
           " seconds count more than the 4294967295 hours a time holds; the time is left as it was";
  };
  const struct
  {
    const char* how;
    double start;
    std::function<void(OvTime&)> make;
    double after;
    std::string report;
  } cases[] = {
      {"made from seconds", 5.0, [](OvTime& time) { time = OvTime(4294967301.0 * 3600.0); }, 0.0,
       past("15461882283600")},
      {"made from minus seconds", 5.0, [](OvTime& time) { time = OvTime(-1e20); }, 0.0, past("-1e+20")},
      {"set to 2^32 hours", 5.0, [](OvTime& time) { time.setTime(4294967296.0 * 3600.0); }, 5.0,
       past("15461882265600")},
      {"set to minus 2^32 hours", 5.0, [](OvTime& time) { time.setTime(-4294967296.0 * 3600.0); }, 5.0,
       past("-15461882265600")},
      {"one second on", cLastHeld, [](OvTime& time) { ++time; }, cLastHeld, past("15461882265600.998")},
      {"one second back", -cLastHeld, [](OvTime& time) { --time; }, -cLastHeld, past("-15461882265600.998")},
      {"seconds added", cLastHeld, [](OvTime& time) { time += 0.5; }, cLastHeld, past("15461882265600.498")},
      {"seconds taken", -cLastHeld, [](OvTime& time) { time -= 0.5; }, -cLastHeld, past("-15461882265600.498")},
      {"a time added", cLastHeld, [](OvTime& time) { time += OvTime(cLastHeld); }, cLastHeld,
       past("30923764531199.996")},
      {"a time taken", 1.0,
       [](OvTime& time) {
         time -= OvTime(cLastHeld);
         time -= OvTime(cLastHeld);
       },
       1.0 - cLastHeld, past("-30923764531198.996")},
      {"scaled", 1e13, [](OvTime& time) { time *= 2.0; }, 1e13, past("20000000000000")},
      {"divided", 1e13, [](OvTime& time) { time /= 0.5; }, 1e13, past("20000000000000")},
      {"a sum", cLastHeld, [](OvTime& time) { time = time + OvTime(1.0); }, cLastHeld, past("15461882265600.998")},
      {"a difference", -cLastHeld, [](OvTime& time) { time = time - OvTime(1.0); }, -cLastHeld,
       past("-15461882265600.998")},
      {"a product", 1e13, [](OvTime& time) { time = time * 1e4; }, 1e13, past("1e+17")},
      {"a quotient", 1e13, [](OvTime& time) { time = time / 1e-3; }, 1e13, past("10000000000000000")},
      {"read from a stream", 5.0,
       [](OvTime& time) {
         std::istringstream in("1e20");
         in >> time;
       },
       5.0, past("1e+20")},
      {"read from an object stream", 5.0,
       [](OvTime& time) {
         std::stringbuf buffer;
         {
           OvK3TextStream out(&buffer);
           out << -1e20;
           out.writeEndl();
         }
         OvK3TextStream in(&buffer);
         in >> time;
       },
       5.0, past("-1e+20")},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.how);
    OvTime time(test.start);
    test.make(time);
    EXPECT_EQ(test.after, time.getTime());
    EXPECT_EQ(std::vector<std::string>{test.report}, reports.take());
  }
}

TEST_F(OvTimeTest, ArithmeticActsOnTheSeconds)
{
  OvTime time(59.5);
  ++time;
  EXPECT_EQ(60.5, time.getTime());
  --time;
  --time;
  EXPECT_EQ(58.5, time.getTime());
  EXPECT_EQ(61.0, (OvTime(60.0) + OvTime(1.0)).getTime());
  EXPECT_EQ(-1.0, (OvTime(1.0) - OvTime(2.0)).getTime());
  EXPECT_EQ(30.0, (OvTime(10.0) * 3.0).getTime());
  EXPECT_EQ(2.5, (OvTime(10.0) / 4.0).getTime());
  time = OvTime(10.0);
  time += OvTime(2.0);
  time += 1.0;
  time -= OvTime(3.0);
  time -= 0.5;
  time *= 4.0;
  time /= 2.0;
  EXPECT_EQ(19.0, time.getTime());
}

// NaN and the infinities are no time: given or computed, each is reported and changes
// nothing; a time made from one is 0.
TEST_F(OvTimeTest, TimesThatAreNoNumberAreRefused)
{
  OvType::initializeClass();
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  reports.install(16);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const std::string isNaN = "OvTime: NaN is no number of seconds; the time is left as it was";
  const std::string isInfinity = "OvTime: infinity is no number of seconds; the time is left as it was";
  const std::string isMinusInfinity = "OvTime: minus infinity is no number of seconds; the time is left as it was";
  const struct
  {
    double seconds;
    std::string report, negatedReport;
  } values[] = {
      {nan, isNaN, isNaN},
      {-nan, isNaN, isNaN},
      {infinity, isInfinity, isMinusInfinity},
      {-infinity, isMinusInfinity, isInfinity},
  };
  for (const auto& value : values) {
    SCOPED_TRACE(value.report);
    const std::vector<std::string> once = {value.report};
    EXPECT_EQ(0.0, OvTime(value.seconds).getTime());
    EXPECT_EQ(once, reports.take());
    OvTime time(5.0);
    time.setTime(value.seconds);
    EXPECT_EQ(5.0, time.getTime());
    EXPECT_EQ(once, reports.take());
    time += value.seconds;
    time -= value.seconds;
    time *= value.seconds;
    EXPECT_EQ(5.0, time.getTime());
    EXPECT_EQ((std::vector<std::string>{value.report, value.negatedReport, value.report}), reports.take());
    EXPECT_EQ(5.0, (time * value.seconds).getTime());
    EXPECT_EQ(once, reports.take());
    std::stringstream stream;
    stream << value.seconds;
    stream >> time;
    EXPECT_EQ(5.0, time.getTime());
    reports.take();
  }
  // Results past the range of a double, and divisions by zero.
  OvTime time(5.0);
  time /= 0.0;
  EXPECT_EQ(5.0, time.getTime());
  EXPECT_EQ(5.0, (OvTime(5.0) / 0.0).getTime());
  EXPECT_EQ(0.0, (OvTime(0.0) / 0.0).getTime());
  EXPECT_EQ((std::vector<std::string>{isInfinity, isInfinity, isNaN}), reports.take());
}

// Valid is an hour below 24 (truncated toward zero and taken as unsigned): the value lies
// above -3600 seconds and below one day.
TEST_F(OvTimeTest, ValidTimesLieWithinOneDay)
{
  const struct
  {
    double seconds;
    bool valid;
  } cases[] = {
      {0.0, true},      {86399.999, true},  {86400.0, false},    {-3599.5, true},
      {-3600.0, false}, {cLastHeld, false}, {-cLastHeld, false},
  };
  for (const auto& test : cases)
    EXPECT_EQ(test.valid, OvTime(test.seconds).isValid()) << test.seconds;
}

TEST_F(OvTimeTest, ExactAndTolerantComparisons)
{
  const OvTime one(1.0);
  const OvTime close(1.0 + 1e-12);
  EXPECT_FALSE(one.isEqual(close));
  EXPECT_TRUE(one.isLess(close));
  EXPECT_TRUE(close.isGreater(one));
  EXPECT_TRUE(one.isEqual(OvTime(1.0)));

  OvTime::setGranularity(0.001);
  EXPECT_EQ(0.001, OvTime::getGranularity());
  const OvTime near(1.0004);
  EXPECT_TRUE(near.isEqual(one));
  EXPECT_TRUE(one.isEqual(near));
  EXPECT_FALSE(near.isGreater(one));
  EXPECT_FALSE(one.isLess(near));
  EXPECT_FALSE(one.isGreater(near));
  // The exact operators ignore the tolerance.
  EXPECT_TRUE(one < near);
  EXPECT_TRUE(one != near);
  EXPECT_FALSE(one == near);
  EXPECT_TRUE(near >= one);
  EXPECT_TRUE(near > one);
  EXPECT_TRUE(one <= near);
  EXPECT_TRUE(OvTime(1.002).isGreater(one));
}

// A tolerance that is no number, endless or negative is reported and leaves the one in use.
TEST_F(OvTimeTest, GranularityThatIsNoToleranceIsRefused)
{
  OvType::initializeClass();
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  reports.install(16);
  OvTime::setGranularity(0.001);
  const struct
  {
    double value;
    const char* report;
  } cases[] = {
      {std::numeric_limits<double>::quiet_NaN(),
       "OvTime: a granularity of nan seconds is no tolerance; the granularity is left as it was"},
      {std::numeric_limits<double>::infinity(),
       "OvTime: a granularity of inf seconds is no tolerance; the granularity is left as it was"},
      {-0.5, "OvTime: a granularity of -0.5 seconds is no tolerance; the granularity is left as it was"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    OvTime::setGranularity(c.value);
    EXPECT_EQ(std::vector<std::string>{c.report}, reports.take());
    EXPECT_EQ(0.001, OvTime::getGranularity());
    EXPECT_TRUE(OvTime(1.0).isEqual(OvTime(1.0004)));
  }
  OvTime::setGranularity(0.0);
  EXPECT_TRUE(reports.take().empty());
  EXPECT_EQ(0.0, OvTime::getGranularity());
}

TEST_F(OvTimeTest, TextForms)
{
  EXPECT_EQ("1:2:5.42", OvTime(3725.042).toString());
  EXPECT_EQ("12:30:0.500", OvTime(45000.5).toString());
  EXPECT_EQ("0:0:1.5", OvTime(1.005).toString());
  EXPECT_EQ("25:0:0.0", OvTime(90000.0).toString());
  // A time below midnight was written as the wrapped parts of its count
  // (4294967295:15:15.796 for -3661.5), which read back as some far time: the distance from
  // midnight after a minus sign, which reads back as the time written.
  EXPECT_EQ("-1:1:1.500", OvTime(-3661.5).toString());
  EXPECT_EQ("-0:0:10.0", OvTime(-10.0).toString());
  EXPECT_EQ("0:0:0.0", OvTime(-0.0).toString());
  OvTime readBack(7.0);
  EXPECT_TRUE(readBack.fromString(OvTime(-3661.5).toString()));
  EXPECT_EQ(-3661.5, readBack.getTime());
  EXPECT_FALSE(OvTime(90000.0).isValid());
  EXPECT_TRUE(OvTime(86399.0).isValid());

  struct Case
  {
    const char* text;
    bool ok;
    double expected;
  };
  // The parts read as the C library reads unsigned numbers, but a minus sign on a part (which
  // that reading wraps to a huge count) and counts past 32 bits are refused and change nothing;
  // one minus sign before the whole clock is a time below midnight.
  const Case cases[] = {
      {"1:2:5.42", true, 3725.042},
      {"12:30:0.5", true, 45000.005},
      {"1:2:5", false, 7.0},
      {"x", false, 7.0},
      {" 1: 2:+5. 42 \n", true, 3725.042},
      {" 1: 2:+5. 42 and more", false, 7.0},
      {"1:2:5.42x", false, 7.0},
      {"25:0:0.0", true, 90000.0},
      {"0:0:0.1500", true, 1.5},
      {"1193046:28:15.0", true, 4294967295.0},
      {"-1:0:0.0", true, -3600.0},
      {" -0:0:10.0", true, -10.0},
      {"--1:0:0.0", false, 7.0},
      {"-+1:0:0.0", false, 7.0},
      {"- 1:0:0.0", false, 7.0},
      {"0:-1:0.0", false, 7.0},
      {"0:0:-1.0", false, 7.0},
      {"0:0:0.-1", false, 7.0},
      {"-0:0:0.0", true, -0.0},
      {"4294967296:0:0.0", false, 7.0},
      {"0:0:0.99999999999999999999", false, 7.0},
      {"1193046:28:16.0", false, 7.0},
      {"2777777:46:40.0", false, 7.0},
      {"1 :2:5.42", false, 7.0},
      {"1:2:5 .42", false, 7.0},
  };
  for (const Case& c : cases) {
    OvTime time(7.0);
    EXPECT_EQ(c.ok, time.fromString(c.text)) << c.text;
    EXPECT_EQ(c.expected, time.getTime()) << c.text;
  }

  std::ostringstream out;
  out.precision(9);
  out << OvTime(3725.042) << ' ' << 0.5;
  EXPECT_EQ("3725.042 0.500000000", out.str());
  std::istringstream in("12.25");
  OvTime read;
  in >> read;
  EXPECT_EQ(12.25, read.getTime());
}

TEST_F(OvTimeTest, NowIsATimeOfDay)
{
  OvTime now;
  now.setToNow();
  EXPECT_GE(now.getTime(), 0.0);
  EXPECT_LT(now.getTime(), 86401.0);
  OvTime utc;
  utc.setToNowUTC();
  EXPECT_TRUE(utc.isValid());
  EXPECT_LT(OvTime::getCurrentTime(), 86401.0);
}
