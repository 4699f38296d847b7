/*
 * Checks the date and date-time classes against tables of expected values, a hand-kept calendar
 * and the system clock. A date rests on one day number, which a small derived class reads and sets
 * directly, so tests can compare the number itself as well as year, month and day. Reads and
 * refused changes usually start from a known other date, so an untouched value can be told from a
 * new one. Where a refusal must be reported, a collector is installed first and emptied after each
 * step. The time zone tests alter the process environment and put it back, and the field test
 * starts and ends the field manager itself.
 */
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace OvFoundation;

namespace {

// Reaches the day numbers and their conversions.
class DateProbe : public OvDate
{
public:
  // Has to be declared because the constructor below suppresses the implicit one, and
  // fromDayNumber starts from an empty probe.
  DateProbe() = default;
  // Copies the base part. A derived class may reach a protected member only through an object of
  // its own type, so a plain OvDate has to become a probe before its number can be read.
  explicit DateProbe(const OvDate& date)
    : OvDate(date)
  {
  }
  uint32_t dayNumber() const { return mJulianDay; }
  // Stores the number unchecked, which lets tests build dates the constructor cannot give, such as
  // 32 or 0xFFFFFFFF.
  void setDayNumber(uint32_t day) { mJulianDay = day; }
  using OvDate::gregorianToJulian;
  using OvDate::julianToGregorian;
};

uint32_t dayNumber(const OvDate& date)
{
  return DateProbe(date).dayNumber();
}

// Returning the probe as an OvDate slices it to its base part. Nothing is lost, since the probe
// adds no fields of its own.
OvDate fromDayNumber(uint32_t day)
{
  DateProbe date;
  date.setDayNumber(day);
  return date;
}

// One input date, the date it must read back as, and whether that date counts as valid. Reading
// back and being valid are separate: 31 August 1752 reads back unchanged yet is not valid.
struct YmdCase
{
  uint32_t year, month, day;
  uint32_t readYear, readMonth, readDay;
  bool valid;
};

TEST(OvDateTest, CalendarDatesReadBackNormalised)
{
  // Validity starts at 14 September 1752. A year below 100 gets its 1900 before the month carries,
  // so year 99 with month 13 is January 2000, while year 100 with month 0 steps back to December
  // 99 and stays there. With both month and day 0, as in 2019, month 0 is December 2018 and day 0
  // is the day before its first, 30 November.
  const std::vector<YmdCase> cases = {
      {2019, 3, 5, 2019, 3, 5, true},
      {1752, 9, 14, 1752, 9, 14, true},
      {1752, 9, 13, 1752, 9, 13, false},
      {1752, 8, 31, 1752, 8, 31, false},
      {1700, 1, 1, 1700, 1, 1, false},
      {19, 3, 5, 1919, 3, 5, true},
      {0, 1, 1, 1900, 1, 1, true},
      {99, 12, 31, 1999, 12, 31, true},
      {100, 6, 1, 100, 6, 1, false},
      {2000, 2, 29, 2000, 2, 29, true},
      {2019, 2, 29, 2019, 3, 1, true},
      {2019, 2, 30, 2019, 3, 2, true},
      {1900, 2, 29, 1900, 3, 1, true},
      {2400, 2, 29, 2400, 2, 29, true},
      {2019, 12, 32, 2020, 1, 1, true},
      {2019, 1, 0, 2018, 12, 31, true},
      // Months run on past December and back before January as days do past their month.
      {2019, 0, 0, 2018, 11, 30, true},
      {2019, 0, 1, 2018, 12, 1, true},
      {2019, 13, 1, 2020, 1, 1, true},
      {2019, 14, 29, 2020, 2, 29, true},
      {2019, 15, 1, 2020, 3, 1, true},
      {2019, 25, 1, 2021, 1, 1, true},
      {2019, 36, 31, 2021, 12, 31, true},
      {99, 13, 1, 2000, 1, 1, true},
      {100, 0, 1, 99, 12, 1, false},
      {2939805, 2, 28, 2939805, 2, 28, true},
      {2939804, 14, 28, 2939805, 2, 28, true},
  };
  for (const YmdCase& test : cases) {
    const OvDate date(test.year, test.month, test.day);
    uint32_t year = 0, month = 0, day = 0;
    date.getYMD(year, month, day);
    EXPECT_EQ(year, test.readYear) << test.year << "-" << test.month << "-" << test.day;
    EXPECT_EQ(month, test.readMonth) << test.year << "-" << test.month << "-" << test.day;
    EXPECT_EQ(day, test.readDay) << test.year << "-" << test.month << "-" << test.day;
    // The single getters must agree with getYMD for normalised input too, where the parts differ
    // from those passed in.
    EXPECT_EQ(date.getYear(), year);
    EXPECT_EQ(date.getMonth(), month);
    EXPECT_EQ(date.getDay(), day);
    EXPECT_EQ(date.isValid(), test.valid) << test.year << "-" << test.month << "-" << test.day;
  }
  // A date that is not set has day number 0, which other tests use to recognise a refused
  // construction.
  EXPECT_FALSE(OvDate().isValid());
  EXPECT_EQ(dayNumber(OvDate()), 0u);

  // Setting the parts of an existing date must give the same day as constructing it with them.
  OvDate changed;
  changed.setYMD(2019, 3, 5);
  EXPECT_EQ(changed, OvDate(2019, 3, 5));
}

// A year past the last one the day count holds (a month of 2^32 - 1, which is -1 cut to 32
// bits, carries one far past it) gives no date with a report, and changes no date it is set
// into or read into.
TEST(OvDateTest, YearsTheDayCountCannotHoldAreRefused)
{
  OvType::initializeClass();
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  // The collector has to be in place before the first refused date, or the report of that date
  // would not be caught.
  reports.install(16);
  // The last day held is 28 February 2939805, so the first row is one day past it and the second
  // gets to the same day by month carry. The text holds the same parts as signed numbers, so the
  // month 4294967295 appears there as -1.
  const struct
  {
    uint32_t year, month, day;
    const char* text;
  } cases[] = {
      {2939805, 3, 1, "1/3/2939805"},
      {2939804, 15, 1, "1/15/2939804"},
      {4294967295u, 1, 1, "1/1/4294967295"},
      {2019, 4294967295u, 1, "1/-1/2019"},
      {2000, 1, 2147483647u, "2147483647/1/2000"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    // The constructor has no earlier value to keep, so a refusal leaves the day number at 0.
    EXPECT_EQ(dayNumber(OvDate(test.year, test.month, test.day)), 0u);
    // The report shows the parts as they were passed, unsigned and not normalised: month 15 stays
    // 15, and the month written as -1 in the text appears as 4294967295.
    const std::string report = "OvDate: the date " + std::to_string(test.day) + "/" + std::to_string(test.month) + "/" +
                               std::to_string(test.year) + " lies past the last day a date can hold (28/2/2939805)";
    // Taking the reports also empties the collector, so each later comparison sees only what its
    // own step reported.
    EXPECT_EQ(reports.take(), std::vector<std::string>{report});

    OvDate date(2019, 3, 5);
    date.setYMD(test.year, test.month, test.day);
    EXPECT_EQ(date, OvDate(2019, 3, 5));
    EXPECT_EQ(reports.take(), std::vector<std::string>{report});
    // Parsing refuses the same dates through its return value alone; the empty list below checks
    // that no report is raised.
    EXPECT_FALSE(date.fromString(test.text, '/'));
    EXPECT_EQ(date, OvDate(2019, 3, 5));
    EXPECT_EQ(reports.take(), std::vector<std::string>());
  }
}

TEST(OvDateTest, DayNumbersAreTheAstronomersCount)
{
  // The two values bear each other out: 1970 to 2000 is 30 years of 365 days plus 7 leap days,
  // 10957 days, and 2440588 + 10957 = 2451545.
  EXPECT_EQ(dayNumber(OvDate(2000, 1, 1)), 2451545u);
  EXPECT_EQ(dayNumber(OvDate(1970, 1, 1)), 2440588u);
  EXPECT_EQ(dayNumber(OvDate(1752, 9, 14)), 2361222u);
  EXPECT_EQ(DateProbe::gregorianToJulian(1858, 11, 17), 2400001u) << "day 0 of the modified count";
}

TEST(OvDateTest, EveryDayOfFourCenturiesFollowsTheCalendar)
{
  // A plain day-by-day calendar from 14 September 1752 against the day numbers.
  static const uint32_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // These three variables are moved on by the table of month lengths alone, and the date by its
  // own increment alone, so neither can hide an error in the other.
  uint32_t year = 1752, month = 9, day = 14;
  OvDate date(year, month, day);
  const uint32_t first = dayNumber(date);
  // 146097 days make up 400 Gregorian years, after which the calendar repeats. The further 366
  // days carry the walk past that seam.
  for (uint32_t n = 0; n < 146097 + 366; ++n) {
    uint32_t y, m, d;
    date.getYMD(y, m, d);
    // Stops at the first mismatch, because a single slip would otherwise repeat for the rest of
    // the 146463 days.
    ASSERT_TRUE(y == year && m == month && d == day)
        << year << "-" << month << "-" << day << " read " << y << "-" << m << "-" << d;
    ASSERT_TRUE(date.isValid()) << y << "-" << m << "-" << d;
    ASSERT_EQ(dayNumber(date), first + n);
    // Covers the opposite direction: the loop has read the parts from the day number, and here the
    // parts must lead back to the same day number.
    ASSERT_EQ(OvDate(year, month, day), date);

    const uint32_t length = (month == 2 && OvDate::leapYear(year)) ? 29 : lengths[month - 1];
    // The day carries into the month and the month into the year, so 31 December goes on to 1
    // January of the next year.
    if (++day > length) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
    ++date;
  }
  EXPECT_FALSE(OvDate(2019, 2, 29) == OvDate(2019, 2, 28)) << "the check above covers normalised days too";
}

TEST(OvDateTest, LeapYears)
{
  // Centuries are leap years only when 400 divides them, hence 2000 but not 1900. Year 0 is taken
  // as it stands here; read as 1900, as the date constructor does, it would not be a leap year.
  const std::vector<std::pair<uint32_t, bool>> cases = {
      {1600, true},  {1700, false}, {1900, false}, {1996, true}, {2000, true},
      {2019, false}, {2020, true},  {2100, false}, {2400, true}, {0, true},
  };
  for (const auto& test : cases)
    EXPECT_EQ(OvDate::leapYear(test.first), test.second) << test.first;
}

TEST(OvDateTest, ArithmeticOnDayNumbers)
{
  // Differences are signed counts of days. February adds 29 days in 2020 and 28 in 2019, which
  // shows the leap day in the count.
  EXPECT_EQ(OvDate(2000, 1, 1) - OvDate(1999, 12, 31), 1);
  EXPECT_EQ(OvDate(1999, 12, 31) - OvDate(2000, 1, 1), -1);
  EXPECT_EQ(OvDate(2020, 3, 1) - OvDate(2020, 2, 1), 29);
  EXPECT_EQ(OvDate(2019, 3, 1) - OvDate(2019, 2, 1), 28);

  OvDate date(1999, 12, 31);
  EXPECT_EQ(++date, OvDate(2000, 1, 1));
  EXPECT_EQ(--date, OvDate(1999, 12, 31));
  // Of the 60 days, 31 reach 31 January 2000 and 29 more reach 29 February. Going back 366 from
  // there passes 1 March 1999 after 365 and ends on 28 February.
  date += 60;
  EXPECT_EQ(date, OvDate(2000, 2, 29));
  date -= 366;
  EXPECT_EQ(date, OvDate(1999, 2, 28));

  // The operators work on the raw day numbers, and only the result has to lie within the days a
  // date can hold: 32 and 1000011 are below the first such day, yet both serve as operands.
  EXPECT_EQ(dayNumber(fromDayNumber(2000010) + fromDayNumber(32)), 2000042u);
  EXPECT_EQ(dayNumber(fromDayNumber(1000011) * 2.5), 2500027u) << "2500027.5 truncated";
  EXPECT_EQ(dayNumber(fromDayNumber(4000011) / 2.0), 2000005u);
  OvDate scaled = fromDayNumber(3000001);
  // The fraction is dropped at each step, not carried on: 2400000.8 is stored as 2400000, so
  // dividing by 0.5 gives 4800000, where the unrounded value would have given 4800001.
  scaled *= 0.8;
  EXPECT_EQ(dayNumber(scaled), 2400000u);
  scaled /= 0.5;
  EXPECT_EQ(dayNumber(scaled), 4800000u);

  // Day number 1721120 is 1 March of year 0, the lowest result that arithmetic accepts. The
  // highest is 1721120 + 1073741726 = 1075462846.
  const OvDate first = fromDayNumber(1721120);
  const OvDate last(2939805, 2, 28);
  EXPECT_EQ(first.toString('/'), "1/3/0000");
  EXPECT_EQ(last - first, 1073741726);
  EXPECT_EQ(first - last, -1073741726);
  EXPECT_EQ(fromDayNumber(0) - fromDayNumber(0xFFFFFFFFu), 1) << "differences wrap to 32 bits";
}

// Arithmetic whose result lies before 1 March of year 0 or after 28 February 2939805, where
// the day count no longer reads back as its date, is reported: a date changed in place keeps
// its day, a new date is not set.
TEST(OvDateTest, ArithmeticPastTheDaysADateHoldsIsRefused)
{
  OvType::initializeClass();
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  reports.install(16);
  const OvDate first = fromDayNumber(1721120);
  const OvDate last(2939805, 2, 28);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The report names the first and the last day as their own text, which reads back as them
  // (the first day was named "1/3/0", which reads as 1900).
  const std::string firstText = "1/3/0000", lastText = "28/2/2939805";
  // Both limits quoted in a report must be texts that parse back to exactly those days.
  for (const auto& end : {std::make_pair(firstText, first), std::make_pair(lastText, last)}) {
    EXPECT_EQ(end.second.toString('/'), end.first);
    OvDate read;
    EXPECT_TRUE(read.fromString(end.first, '/'));
    EXPECT_EQ(read, end.second) << end.first;
  }
  // Builds the whole expected report from the operator and the exact result, since the limits are
  // the same for all rows.
  const auto report = [&](const std::string& operation, const std::string& number) {
    return std::vector<std::string>{"OvDate: " + operation + " gives the day number " + number +
                                    ", outside the days a date can hold (" + firstText + " to " + lastText + ")"};
  };
  // The number is the exact result, not one wrapped to 32 bits. 5 March 2019 is day 2458548, so
  // adding 0xFFFFFFFF must be reported as 4297425843; wrapped, it would be 2458547, an ordinary
  // day that would pass the range check.
  const struct
  {
    const char* operation;
    OvDate date;
    std::function<void(OvDate&)> change;
    const char* number;
  } inPlace[] = {
      {"++", last, [](OvDate& d) { ++d; }, "1075462847"},
      {"--", first, [](OvDate& d) { --d; }, "1721119"},
      {"--", OvDate(), [](OvDate& d) { --d; }, "-1"},
      {"+=", last, [](OvDate& d) { d += 1; }, "1075462847"},
      {"+=", OvDate(2019, 3, 5), [](OvDate& d) { d += 0xFFFFFFFFu; }, "4297425843"},
      {"-=", OvDate(2019, 3, 5), [](OvDate& d) { d -= 2458549u; }, "-1"},
      {"*=", OvDate(2019, 3, 5), [](OvDate& d) { d *= 500.0; }, "1229274000"},
      {"*=", OvDate(2019, 3, 5), [](OvDate& d) { d *= -1.0; }, "-2458548"},
      {"*=", OvDate(2019, 3, 5), [nan](OvDate& d) { d *= nan; }, "NaN"},
      {"/=", OvDate(2019, 3, 5), [](OvDate& d) { d /= 2.0; }, "1229274"},
  };
  for (const auto& test : inPlace) {
    SCOPED_TRACE(std::string(test.operation) + " " + test.number);
    // Works on a copy, so the row still holds the starting day for the comparison after the
    // change.
    OvDate date = test.date;
    test.change(date);
    EXPECT_EQ(dayNumber(date), dayNumber(test.date));
    EXPECT_EQ(reports.take(), report(test.operation, test.number));
  }

  // These operators return a new date, so a refusal shows as day number 0 and not as a kept day.
  // The sum in the first row fits in 32 bits and is still refused, because it lies past the last
  // day. Zero and minus zero as divisors are told apart by the sign of the infinity.
  const struct
  {
    const char* operation;
    std::function<OvDate()> make;
    const char* number;
  } made[] = {
      {"+", [&last]() { return last + OvDate(2019, 3, 5); }, "1077921394"},
      {"*", []() { return OvDate(2019, 3, 5) * 1e30; }, "2458548000000000188876069545105686528"},
      {"*", [nan]() { return OvDate(2019, 3, 5) * nan; }, "NaN"},
      {"/", []() { return OvDate(2019, 3, 5) / 0.0; }, "infinity"},
      {"/", []() { return OvDate(2019, 3, 5) / -0.0; }, "minus infinity"},
      {"/", []() { return OvDate(2019, 3, 5) / -2.0; }, "-1229274"},
  };
  for (const auto& test : made) {
    SCOPED_TRACE(std::string(test.operation) + " " + test.number);
    EXPECT_EQ(dayNumber(test.make()), 0u);
    EXPECT_EQ(reports.take(), report(test.operation, test.number));
  }
  EXPECT_EQ(reports.take(), std::vector<std::string>());

  // The days at both ends are reached and read back.
  OvDate date = last;
  --date;
  ++date;
  EXPECT_EQ(date, last);
  date = first;
  ++date;
  --date;
  EXPECT_EQ(date.toString('/'), "1/3/0000");
  EXPECT_EQ(reports.take(), std::vector<std::string>());
}

TEST(OvDateTest, ComparisonsOfDayNumbers)
{
  EXPECT_TRUE(OvDate(2019, 3, 5) < OvDate(2019, 3, 6));
  EXPECT_TRUE(OvDate(2019, 3, 5) <= OvDate(2019, 3, 5));
  EXPECT_TRUE(OvDate(2020, 1, 1) > OvDate(2019, 12, 31));
  EXPECT_TRUE(OvDate(2020, 1, 1) >= OvDate(2020, 1, 1));
  EXPECT_TRUE(OvDate(2020, 1, 1) != OvDate(2020, 1, 2));
  EXPECT_FALSE(OvDate(2020, 1, 1) != OvDate(2020, 1, 1));
}

// One text with its separator and the expected outcome. The three parts count only when the text
// is expected to parse; otherwise the date must keep its old value.
struct ParseCase
{
  const char* text;
  char separator;
  bool parsed;
  uint32_t year, month, day;
};

TEST(OvDateTest, TextForms)
{
  EXPECT_EQ(OvDate(2019, 3, 5).toString('/'), "5/3/2019");
  EXPECT_EQ(OvDate(2000, 1, 1).toString('-'), "1-1-2000");
  EXPECT_EQ(OvDate(2019, 12, 25).toString('.'), "25.12.2019");

  // Blanks may stand before a number and after the last one, but not between a number and its
  // separator, so "5 /3/2019" fails while " 5/ 3/" is accepted. After the year only blanks may
  // follow. Days past the month normalise as in the constructor: 31 February 2019 is 3 March.
  const std::vector<ParseCase> cases = {
      {"5/3/2019", '/', true, 2019, 3, 5},
      {"5/3/19", '/', true, 1919, 3, 5},
      {" 5/ 3/\t2019 \n", '/', true, 2019, 3, 5},
      {" 5/ 3/\t2019 and more", '/', false, 0, 0, 0},
      {"5/3/2019x", '/', false, 0, 0, 0},
      {"5/3/2019/7", '/', false, 0, 0, 0},
      {"05/03/2019", '/', true, 2019, 3, 5},
      {"+5/3/2019", '/', true, 2019, 3, 5},
      {"1-1-2000", '-', true, 2000, 1, 1},
      {"1 1  2000", ' ', true, 2000, 1, 1},
      {"1%1%2000", '%', true, 2000, 1, 1},
      {"31/2/2019", '/', true, 2019, 3, 3},
      {"1-1-2000", '/', false, 0, 0, 0},
      {"5/3", '/', false, 0, 0, 0},
      {"5/3/", '/', false, 0, 0, 0},
      {"5 /3/2019", '/', false, 0, 0, 0},
      {"a/3/2019", '/', false, 0, 0, 0},
      {"-/3/2019", '/', false, 0, 0, 0},
      {"", '/', false, 0, 0, 0},
  };
  for (const ParseCase& test : cases) {
    // The starting day occurs in none of the rows, so a kept date cannot be mistaken for a parsed
    // one.
    OvDate date(1999, 9, 9);
    EXPECT_EQ(date.fromString(test.text, test.separator), test.parsed) << test.text;
    EXPECT_EQ(date, test.parsed ? OvDate(test.year, test.month, test.day) : OvDate(1999, 9, 9)) << test.text;
  }

  // Numbers beyond the range of int are held at its bounds, not undefined; a day so far on
  // lies past the last day a date holds.
  OvDate huge(2019, 3, 5);
  EXPECT_FALSE(huge.fromString("99999999999999999999/1/2000", '/'));
  EXPECT_EQ(huge, OvDate(2019, 3, 5));
}

// A negative part entered the unsigned day-number formula near 2^32 and came out as some
// other date reported as read: it is refused and leaves the date as it was. A minus zero is
// still zero.
TEST(OvDateTest, NegativePartsAreNoDate)
{
  // Day 0 of January 2000 is the day before the first, hence 31 December 1999.
  OvDate zero;
  EXPECT_TRUE(zero.fromString("-0/1/2000", '/'));
  EXPECT_EQ(zero, OvDate(1999, 12, 31));
  // The sign is refused in each position, also behind blanks and on a number too large for an int,
  // which stays negative when held at the lower bound.
  const char* texts[] = {"-1/1/2000", "1/-1/2000", "1/1/-2000", " 5/ 3/ -19", "-99999999999999999999/1/2000"};
  for (const char* text : texts) {
    OvDate date(1999, 9, 9);
    EXPECT_FALSE(date.fromString(text, '/')) << text;
    EXPECT_EQ(date, OvDate(1999, 9, 9)) << text;
  }
}

// Every text form of a date that is not set reads back as a date that is not set, and the
// set dates around it keep their day numbers.
TEST(OvDateTest, ADateThatIsNotSetReadsBackUnset)
{
  // The last two are the neighbours of day number 2^30, whose parts read the same as those of a
  // date that is not set. They must not be taken for unset.
  const std::vector<OvDate> dates = {OvDate(), OvDate(2019, 3, 5), OvDate(1752, 9, 14), fromDayNumber((1u << 30) - 1),
                                     fromDayNumber((1u << 30) + 1)};
  for (const OvDate& date : dates) {
    SCOPED_TRACE(dayNumber(date));
    OvDate text(1999, 9, 9);
    EXPECT_TRUE(text.fromString(date.toString('/'), '/'));
    EXPECT_EQ(dayNumber(text), dayNumber(date));

    std::stringstream standard;
    standard << date;
    OvDate streamed(1999, 9, 9);
    standard >> streamed;
    EXPECT_EQ(dayNumber(streamed), dayNumber(date));

    std::stringbuf buffer;
    {
      // The writer lives in its own block, so it has ended before the reader opens the same
      // buffer.
      OvK3TextStream out(&buffer);
      out << OvDateTime(date, OvTime(12.5));
      out.writeEndl();
    }
    OvK3TextStream in(&buffer);
    // Starts with another day and time, so a read that did nothing would fail the comparison.
    OvDateTime read(2000, 1, 1, 1.0);
    in >> read;
    EXPECT_EQ(dayNumber(read.getDate()), dayNumber(date));
    EXPECT_EQ(read.getDate().isValid(), date.isValid());
  }
}

// A date, its exact text with '/' and the parts it reads as. The parts are kept apart from the
// text because the two differ for day number 2^30.
struct RoundTripCase
{
  OvDate date;
  const char* text;
  uint32_t year, month, day;
};

// Every date a date holds reads back as itself from its text, its standard-stream form and an
// object file: years below 100 once read back as 1900 to 1999, and the day 2^30 as no date.
// The texts of the dates that read back right before keep their bytes.
TEST(OvDateTest, EveryDateADateHoldsReadsBackAsItself)
{
  // Four centuries back from a date the constructor reaches.
  const uint32_t fourCenturies = 146097u;
  // The constructor takes years 0 to 99 as 1900 to 1999, so such dates are built 400 years later
  // and moved back by the length of one full calendar cycle: 1 March 400 less 146097 days is 1
  // March of year 0.
  auto centuriesBefore = [&](const OvDate& date) { return fromDayNumber(dayNumber(date) - fourCenturies); };
  // Years below 100 are padded to four digits, since one or two digits would read as the 1900s;
  // year 100 needs no padding. Day number 2^30 and the unset date both have the parts 28 February
  // 2935093. To keep them apart, the first is written as day 0 of March, and the plain text stands
  // for the unset date.
  const std::vector<RoundTripCase> cases = {
      {centuriesBefore(OvDate(400, 3, 1)), "1/3/0000", 0, 3, 1},
      {centuriesBefore(OvDate(401, 1, 1)), "1/1/0001", 1, 1, 1},
      {centuriesBefore(OvDate(419, 3, 5)), "5/3/0019", 19, 3, 5},
      {centuriesBefore(OvDate(499, 12, 31)), "31/12/0099", 99, 12, 31},
      {OvDate(100, 1, 1), "1/1/100", 100, 1, 1},
      {OvDate(1899, 12, 31), "31/12/1899", 1899, 12, 31},
      {OvDate(1970, 1, 1), "1/1/1970", 1970, 1, 1},
      {OvDate(2038, 1, 19), "19/1/2038", 2038, 1, 19},
      {OvDate(9999, 12, 31), "31/12/9999", 9999, 12, 31},
      {fromDayNumber(1u << 30), "0/3/2935093", 2935093, 2, 28},
      {OvDate(2939805, 2, 28), "28/2/2939805", 2939805, 2, 28},
      {OvDate(), "28/2/2935093", 2935093, 2, 28},
  };
  for (const RoundTripCase& test : cases) {
    SCOPED_TRACE(test.text);
    uint32_t year = 0, month = 0, day = 0;
    test.date.getYMD(year, month, day);
    EXPECT_EQ(year, test.year);
    EXPECT_EQ(month, test.month);
    EXPECT_EQ(day, test.day);
    EXPECT_EQ(test.date.toString('/'), test.text);

    OvDate text(1999, 9, 9);
    EXPECT_TRUE(text.fromString(test.text, '/'));
    EXPECT_EQ(dayNumber(text), dayNumber(test.date));

    std::stringstream standard;
    standard << test.date;
    OvDate streamed(1999, 9, 9);
    standard >> streamed;
    EXPECT_EQ(dayNumber(streamed), dayNumber(test.date));

    std::stringbuf buffer;
    {
      OvK3TextStream out(&buffer);
      out << OvDateTime(test.date, OvTime(12.5));
      out.writeEndl();
    }
    OvK3TextStream in(&buffer);
    OvDateTime read(2000, 1, 1, 1.0);
    in >> read;
    EXPECT_EQ(dayNumber(read.getDate()), dayNumber(test.date));
  }

  // A year of one or two digits, as files and people write it, is still of the 1900s; more
  // digits name the year as written.
  const std::vector<std::pair<const char*, uint32_t>> years = {{"5/3/19", 1919},  {"5/3/019", 19},  {"5/3/0019", 19},
                                                               {"5/3/+0019", 19}, {"5/3/00", 1900}, {"5/3/000", 0}};
  // The count of digits decides, leading zeros included and the plus sign not: "00" is 1900, "000"
  // is year 0 and "+0019" is year 19.
  for (const auto& test : years) {
    OvDate date;
    EXPECT_TRUE(date.fromString(test.first, '/')) << test.first;
    EXPECT_EQ(date.getYear(), test.second) << test.first;
  }
  OvDate beforeTheFirstDay(2000, 1, 1);
  // The day asked for would have number 1721119, one below the first day a date can hold.
  EXPECT_FALSE(beforeTheFirstDay.fromString("29/2/0000", '/')) << "before 1 March of year 0 the count wraps";
  EXPECT_EQ(beforeTheFirstDay, OvDate(2000, 1, 1));
}

// ---------------------------------------------------------------------------------------
// Local and universal time

// Puts the process in a fixed time zone for one test.
class OvTimeZoneTest : public ::testing::Test
{
protected:
  // Copies the value at once, because the pointer from getenv need not survive the setenv calls
  // that follow.
  void SetUp() override
  {
    const char* zone = std::getenv("TZ");
    mHadZone = zone != nullptr;
    if (mHadZone)
      mZone = zone;
  }
  // A variable that was not set before is removed again, so later tests in the same process see
  // the environment as it was.
  void TearDown() override
  {
    if (mHadZone)
      setenv("TZ", mZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // The C library takes up the changed variable through tzset; setting the variable alone is not
  // enough for all its time functions.
  void setZone(const char* zone)
  {
    setenv("TZ", zone, 1);
    tzset();
  }

  // Tells a variable that was not set from one set to an empty text, which mZone alone cannot do.
  bool mHadZone = false;
  std::string mZone;
};

// Seconds from one date-time to another, the time of day taken as it is.
double secondsBetween(const OvDateTime& from, const OvDateTime& to)
{
  // The day difference makes good a time of day that runs backwards: from 23:00 to 01:00 on the
  // next day is 86400 + (3600 - 82800) = 7200 seconds.
  return double(to.getDate() - from.getDate()) * 86400.0 + (to.getTime().getTime() - from.getTime().getTime());
}

TEST_F(OvTimeZoneTest, LocalTimeIsUniversalTimeShiftedByTheZone)
{
  // POSIX zone rules: the offset is what is added to local time to give UTC.
  const std::vector<std::pair<const char*, double>> zones = {
      {"UTC0", 0.0}, {"OVT-14", 14 * 3600.0}, {"OVT+12", -12 * 3600.0}, {"OVT-5:30", 5.5 * 3600.0}};
  // The sign in the rule is reversed, so OVT-14 runs 14 hours ahead of UTC. From 10:00 UTC on it
  // is already in the next day, and before 12:00 UTC OVT+12 is still in the previous one, so at
  // each hour a row has a local day other than the UTC day.
  for (const auto& zone : zones) {
    setZone(zone.first);
    OvDateTime local;
    OvDateTime::getCurrentDateTime(local);
    OvDateTime universal;
    OvDate::getCurrentDateUTC(universal.editDate());
    universal.editTime().setToNowUTC();
    // The clock is read several times in a row, so a small difference in seconds is allowed; an
    // error in the zone would be far larger.
    EXPECT_NEAR(secondsBetween(universal, local), zone.second, 2.0) << zone.first;
    EXPECT_TRUE(local.isValid()) << zone.first;
    EXPECT_TRUE(universal.isValid()) << zone.first;
  }
}

TEST_F(OvTimeZoneTest, TodayInUtcIsTheDayOfTheSystemClock)
{
  // Fourteen hours ahead, the local day differs from the UTC day for most of the day, which would
  // expose a date taken from local time.
  setZone("OVT-14");
  for (int attempt = 0; attempt < 3; ++attempt) {
    const time_t before = time(nullptr);
    OvDate today;
    OvDate::getCurrentDateUTC(today);
    const time_t after = time(nullptr);
    // When midnight UTC falls between the two clock readings, either day could be right, so the
    // attempt is repeated.
    if (before / 86400 != after / 86400)
      continue;
    // 2440588 is the day number of 1 January 1970, where the system clock starts, and whole days
    // of 86400 seconds are added to it.
    EXPECT_EQ(dayNumber(today), 2440588u + uint32_t(before / 86400));
    return;
  }
}

// ---------------------------------------------------------------------------------------
// Date-times

TEST(OvDateTimeTest, PartsAndConstruction)
{
  const OvDateTime empty;
  EXPECT_EQ(empty.getDate(), OvDate());
  EXPECT_EQ(empty.getTime().getTime(), 0.0);
  EXPECT_FALSE(empty.isValid());

  // The time of day is held in seconds, and the last argument is in milliseconds: 3600 + 2 * 60 +
  // 5 + 0.042 = 3725.042.
  const OvDateTime parts(2019, 3, 5, 1, 2, 5, 42);
  EXPECT_EQ(parts.getDate(), OvDate(2019, 3, 5));
  EXPECT_DOUBLE_EQ(parts.getTime().getTime(), 3725.042);
  EXPECT_TRUE(parts.isValid());
  EXPECT_EQ(OvDateTime(2019, 3, 5, 3725.5).getTime().getTime(), 3725.5);
  EXPECT_EQ(OvDateTime(OvDate(2019, 3, 5), OvTime(10.0)), OvDateTime(2019, 3, 5, 10.0));

  EXPECT_FALSE(OvDateTime(2019, 3, 5, 25 * 3600.0).isValid()) << "the time is not wrapped";
  // Both parts must be valid: midnight is a good time, but a date before 14 September 1752 spoils
  // the whole.
  EXPECT_FALSE(OvDateTime(1700, 3, 5, 0.0).isValid());

  OvDateTime edited;
  edited.setDate(OvDate(2000, 1, 1));
  edited.setTime(OvTime(12.0));
  // The edit methods give access to the parts inside the object, so the added second and the next
  // day show up in the date-time itself.
  edited.editTime() += 1.0;
  ++edited.editDate();
  EXPECT_EQ(edited, OvDateTime(2000, 1, 2, 13.0));
}

// Only "less" and "equal" are given; the expectation for "greater" follows when neither holds.
struct OrderCase
{
  OvDateTime a, b;
  bool less, equal;
};

TEST(OvDateTimeTest, OrderIsByDayThenSeconds)
{
  // The seconds count only within the same day: 80000 seconds on 4 March still come before 1
  // second on 5 March, and midnight on 6 March comes after 86399 seconds on 5 March.
  const std::vector<OrderCase> cases = {
      {OvDateTime(2019, 3, 5, 10.0), OvDateTime(2019, 3, 5, 10.0), false, true},
      {OvDateTime(2019, 3, 5, 10.0), OvDateTime(2019, 3, 5, 10.5), true, false},
      {OvDateTime(2019, 3, 4, 80000.0), OvDateTime(2019, 3, 5, 1.0), true, false},
      {OvDateTime(2019, 3, 6, 0.0), OvDateTime(2019, 3, 5, 86399.0), false, false},
  };
  for (const OrderCase& test : cases) {
    const bool greater = !test.less && !test.equal;
    EXPECT_EQ(test.a == test.b, test.equal) << test.a.toString();
    EXPECT_EQ(test.a != test.b, !test.equal) << test.a.toString();
    EXPECT_EQ(test.a < test.b, test.less) << test.a.toString();
    EXPECT_EQ(test.a <= test.b, test.less || test.equal) << test.a.toString();
    EXPECT_EQ(test.a > test.b, greater) << test.a.toString();
    EXPECT_EQ(test.a >= test.b, greater || test.equal) << test.a.toString();
    EXPECT_EQ(test.b < test.a, greater) << test.a.toString();
  }
}

TEST(OvDateTimeTest, TextForms)
{
  // The digits after the point are a plain count of milliseconds, not a decimal fraction: .42
  // stands for 0.042 seconds.
  EXPECT_EQ(OvDateTime(2019, 3, 5, 1, 2, 5, 42).toString(), "5/3/2019 1:2:5.42");

  OvDateTime value;
  EXPECT_TRUE(value.fromString("5/3/2019 1:2:5.42"));
  EXPECT_EQ(value.getDate(), OvDate(2019, 3, 5));
  EXPECT_DOUBLE_EQ(value.getTime().getTime(), 3725.042);
  EXPECT_TRUE(value.fromString("6/3/2019  1:2:5.42")) << "empty pieces between blanks do not count";
  EXPECT_EQ(value.getDate(), OvDate(2019, 3, 6));

  const OvDateTime before(2000, 1, 1, 12.0);
  // A good date with a bad time changes nothing either.
  const std::vector<const char*> rejected = {
      "5/3/2019",          "", "5/3/2019 1:2:5.42 x", "x 1:2:5.42", "5/3 1:2:5.42", "5/3/2019 later", "5/3/2019 1:2:5",
      "5/3/2019 1:2:5.42x"};
  // Both parts are needed and nothing may follow them. The time must carry its milliseconds, so
  // 1:2:5 is refused although it looks complete.
  for (const char* text : rejected) {
    OvDateTime unchanged = before;
    EXPECT_FALSE(unchanged.fromString(text)) << text;
    EXPECT_EQ(unchanged, before) << text;
  }
}

TEST(OvDateTimeTest, StandardStreamForms)
{
  std::ostringstream out;
  // A precision other than the default of 6, so that restoring it can be told from resetting it.
  out.precision(9);
  // The stream form writes the time as seconds in one number, unlike toString, which splits it
  // into hours, minutes, seconds and milliseconds.
  out << OvDateTime(2019, 3, 5, 1, 2, 5, 42);
  EXPECT_EQ(out.str(), "5/3/2019 3725.042");
  EXPECT_EQ(out.precision(), 9) << "the precision is restored";
  EXPECT_TRUE(out.flags() & std::ios::fixed) << "fixed notation stays";

  std::ostringstream date;
  date << OvDate(2000, 1, 1);
  EXPECT_EQ(date.str(), "1/1/2000");

  std::istringstream in("6/4/2020 45000.5 junk 1.0");
  OvDateTime read;
  in >> read;
  EXPECT_EQ(read, OvDateTime(2020, 4, 6, 45000.5));

  // The read above took the first two words, so the next one is "junk".
  OvDate kept(2000, 1, 1);
  in >> kept;
  EXPECT_EQ(kept, OvDate(2000, 1, 1)) << "a word that is no date leaves the date unchanged";
  EXPECT_TRUE(in.fail()) << "and fails the read";
}

// A text that holds no date, or a good date with no time, fails the read and changes
// neither part: the time after a bad date is not read on its own, and a good date is not
// taken without its time.
TEST(OvDateTimeTest, StandardStreamReadOfDamagedTextFailsAndChangesNothing)
{
  const OvDateTime before(2000, 1, 1, 1.0);
  // The rows damage the date, the time or both, or leave one out. In "5/3/2019x 12" the date word
  // has a trailing letter, which refuses it as a whole even though a good time follows.
  for (const char* text : {"bad 12", "5/3 12", "5//3/2019 12", "", "  ", "5/3/2019 x", "5/3/2019", "5/3/2019x 12"}) {
    SCOPED_TRACE(text);
    std::istringstream in(text);
    OvDateTime read = before;
    in >> read;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(read, before);
  }
}

TEST(OvDateTimeTest, ObjectStreamFormsRoundTrip)
{
  std::stringbuf buffer;
  {
    OvK3TextStream out(&buffer);
    out << OvDate(2019, 3, 5);
    // Values written one after another need a separator between them, and they are read back in
    // the same order.
    out.writeSeparator();
    out << OvTime(45000.25);
    out.writeSeparator();
    out << OvDateTime(2020, 2, 29, 3725.042);
    out.writeEndl();
  }
  OvK3TextStream in(&buffer);
  OvDate date;
  OvTime time;
  OvDateTime dateTime;
  in >> date >> time >> dateTime;
  EXPECT_EQ(date, OvDate(2019, 3, 5));
  // 45000.25 is exact in binary and can be compared directly; 3725.042 is not, so it is compared
  // within rounding.
  EXPECT_EQ(time.getTime(), 45000.25);
  EXPECT_EQ(dateTime.getDate(), OvDate(2020, 2, 29));
  EXPECT_DOUBLE_EQ(dateTime.getTime().getTime(), 3725.042);
}

// A stored text that is no date is reported and leaves the date as it was; the time next to
// it is still read.
TEST(OvDateTimeTest, ObjectStreamTextThatIsNoDateIsReported)
{
  OvType::initializeClass();
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  reports.install(8);
  // The last text is a date only with '-' as separator; the stored form uses '/', so it is refused
  // like the others.
  for (const char* text : {"garbage", "5/3", "1-1-2000"}) {
    SCOPED_TRACE(text);
    std::stringbuf buffer;
    {
      OvK3TextStream out(&buffer);
      // Writes by hand the two named fields that a date-time is read from, which allows a text in
      // the date field that no OvDate would write.
      out.beginField("date");
      out << std::string(text);
      out.endField();
      out.beginField("time");
      out << OvTime(12.5);
      out.endField();
    }
    OvK3TextStream in(&buffer);
    OvDateTime value(2000, 1, 1, 1.0);
    in >> value;
    EXPECT_EQ(value.getDate(), OvDate(2000, 1, 1));
    EXPECT_EQ(value.getTime().getTime(), 12.5);
    EXPECT_EQ(reports.take(), std::vector<std::string>{std::string("OvDate: the text '") + text +
                                                       "' is no date; the date is left as it was"});
  }
}

TEST(OvDateTimeTest, ObjectStreamWithoutTheDateFieldKeepsTheDate)
{
  std::stringbuf buffer;
  {
    // With the time field alone in the stream, the time is taken and the date keeps its starting
    // value.
    OvK3TextStream out(&buffer);
    out.beginField("time");
    out << OvTime(12.5);
    out.endField();
  }
  OvK3TextStream in(&buffer);
  OvDateTime value(2000, 1, 1, 1.0);
  in >> value;
  EXPECT_EQ(value.getDate(), OvDate(2000, 1, 1));
  EXPECT_EQ(value.getTime().getTime(), 12.5);
}

TEST(OvDateTimeTest, FieldsShowTheStreamForms)
{
  // The manager has to be started before types are added, and the types added before a field can
  // hold them. The name given to addType is the identifier reported for such a field.
  OvFieldManager::initializeClass();
  OvFieldManager::get().addType<OvDate>("OvDateField");
  OvFieldManager::get().addType<OvTime>("OvTimeField");
  OvFieldManager::get().addType<OvDateTime>("OvDateTimeField");

  {
    // The fields end before the manager that holds their value tables.
    const OvField dateTime(OvDateTime(2019, 3, 5, 1, 2, 5, 42));
    EXPECT_EQ(OvFieldManager::get().getIdentifier(dateTime), "OvDateTimeField");
    EXPECT_EQ(dateTime.toString(), "5/3/2019 3725.042");
    EXPECT_EQ(OvField(OvDate(2019, 3, 5)).toString(), "5/3/2019");

    // A field parses text in the stream form of its value type, here replacing the date it was
    // built with.
    OvField date(OvDate(2000, 1, 1));
    EXPECT_TRUE(date.fromString("29/2/2020"));
    EXPECT_TRUE(date == OvField(OvDate(2020, 2, 29)));

    // Texts that are no value of the field are refused, not taken as success.
    struct TextCase
    {
      OvField field;
      const char* text;
      bool accepted;
    };
    // A date field accepts blanks around its text, and a date-time field needs both the date and
    // the seconds. A time field reads plain seconds, so "12.5" is accepted.
    const TextCase cases[] = {
        {OvField(OvDate(2000, 1, 1)), "garbage", false},
        {OvField(OvDate(2000, 1, 1)), "5/3", false},
        {OvField(OvDate(2000, 1, 1)), "", false},
        {OvField(OvDate(2000, 1, 1)), " 5/3/2019 ", true},
        {OvField(OvDateTime(2000, 1, 1, 1.0)), "bad 12", false},
        {OvField(OvDateTime(2000, 1, 1, 1.0)), "5/3/2019", false},
        {OvField(OvDateTime(2000, 1, 1, 1.0)), "5/3/2019 12.5", true},
        {OvField(OvTime(3.0)), "noon", false},
        {OvField(OvTime(3.0)), "12.5", true},
    };
    for (const TextCase& c : cases) {
      // The rows are constant and parsing changes the field, so each text is read into a copy.
      OvField field = c.field;
      EXPECT_EQ(field.fromString(c.text), c.accepted) << OvFieldManager::get().getIdentifier(field) << " " << c.text;
    }
  }
  OvFieldManager::finalizeClass();
}

} // namespace
