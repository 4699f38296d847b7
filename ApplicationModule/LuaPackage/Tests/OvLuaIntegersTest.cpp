/*
 * Checks how Lua numbers are converted for integer parameters of functions bound with luabind.
 * Eight small functions, one for each integer kind or way of passing, return what they received,
 * and a table states for each number what every one of them must give or that the call is refused.
 */
#include "LuaPackage/Src/OvLuaIntegers.h"
#include "LuaPackage/Tests/OvLuaTestSupport.h"

#include <luabind/luabind.hpp>

#include <string>

using namespace OvApplication;
using namespace OvApplication::Testing;

namespace {

// A double holds every 32-bit integer exactly, so the returned number shows just what the
// parameter received.
template <typename T> double takeValue(T value)
{
  return static_cast<double>(value);
}
// A constant reference is a parameter type of its own for luabind, so its conversion is tested
// apart from the one by value.
template <typename T> double takeReference(const T& value)
{
  return static_cast<double>(value);
}

} // namespace

class OvLuaIntegersTest : public OvLuaTest
{
protected:
  void SetUp() override
  {
    OvLuaTest::SetUp();
    luabind::module(state())[luabind::def("takeInt", &takeValue<int>), luabind::def("takeIntRef", &takeReference<int>),
                             luabind::def("takeUnsigned", &takeValue<unsigned int>),
                             luabind::def("takeUnsignedRef", &takeReference<unsigned int>),
                             luabind::def("takeShort", &takeValue<short>),
                             luabind::def("takeUnsignedShort", &takeValue<unsigned short>),
                             luabind::def("takeSignedChar", &takeValue<signed char>),
                             luabind::def("takeUnsignedChar", &takeValue<unsigned char>)];
  }
  void TearDown() override
  {
    // The engine is shared, so the names are taken out of its globals again.
    engine().executeChunk("takeInt = nil takeIntRef = nil takeUnsigned = nil takeUnsignedRef = nil takeShort = nil "
                          "takeUnsignedShort = nil takeSignedChar = nil takeUnsignedChar = nil");
    OvLuaTest::TearDown();
  }

  // What the function gives for the number: its text, or "refused" when the call matches no
  // overload.
  static std::string given(const char* function, const char* number)
  {
    const std::string call = std::string(function) + "(" + number + ")";
    // A call that succeeds is made twice, first to look for an error and then for its text, which
    // is harmless as the bound functions change nothing. An error other than a missing overload is
    // returned as it is, so it shows up in the failed comparison.
    const std::string error = failure("return " + call);
    if (error.empty())
      return text(call);
    return error.find("No matching overload found") != std::string::npos ? "refused" : error;
  }
};

// Every integer kind of a bound parameter takes a number whose truncation toward zero is one of
// its values, and refuses any other, by value and by constant reference alike: nothing is cut to
// its low bits, and NaN or an infinity never reaches a cast.
TEST_F(OvLuaIntegersTest, NumbersReachIntegerParametersOnlyWhenTheyFit)
{
  // The order matters: entry k here belongs to column k of every row below.
  const char* const kinds[] = {"takeInt",   "takeIntRef",        "takeUnsigned",   "takeUnsignedRef",
                               "takeShort", "takeUnsignedShort", "takeSignedChar", "takeUnsignedChar"};
  const char* const x = "refused";
  struct Row
  {
    const char* number;
    const char* expected[8]; // in the order of kinds
  };
  // Rows sit on both sides of each limit. -128.9 truncates to -128, the lowest signed char, while
  // -129 is refused there; -0.5 truncates to 0, so even unsigned kinds take it; 2^32 - 0.5 becomes
  // 4294967295, yet 2^32 fits nowhere. The string '1' is refused by all, although Lua arithmetic
  // would accept it as a number.
  const Row rows[] = {
      {"0", {"0", "0", "0", "0", "0", "0", "0", "0"}},
      {"0.5", {"0", "0", "0", "0", "0", "0", "0", "0"}},
      {"-0.5", {"0", "0", "0", "0", "0", "0", "0", "0"}},
      {"-1", {"-1", "-1", x, x, "-1", x, "-1", x}},
      {"127.9", {"127", "127", "127", "127", "127", "127", "127", "127"}},
      {"-128.9", {"-128", "-128", x, x, "-128", x, "-128", x}},
      {"128", {"128", "128", "128", "128", "128", "128", x, "128"}},
      {"-129", {"-129", "-129", x, x, "-129", x, x, x}},
      {"255", {"255", "255", "255", "255", "255", "255", x, "255"}},
      {"256", {"256", "256", "256", "256", "256", "256", x, x}},
      {"32768", {"32768", "32768", "32768", "32768", x, "32768", x, x}},
      {"-32769", {"-32769", "-32769", x, x, x, x, x, x}},
      {"65535", {"65535", "65535", "65535", "65535", x, "65535", x, x}},
      {"65536", {"65536", "65536", "65536", "65536", x, x, x, x}},
      {"2^31 - 1", {"2147483647", "2147483647", "2147483647", "2147483647", x, x, x, x}},
      {"-2^31", {"-2147483648", "-2147483648", x, x, x, x, x, x}},
      {"2^31", {x, x, "2147483648", "2147483648", x, x, x, x}},
      {"-2^31 - 1", {x, x, x, x, x, x, x, x}},
      {"2^32 - 0.5", {x, x, "4294967295", "4294967295", x, x, x, x}},
      {"2^32", {x, x, x, x, x, x, x, x}},
      {"2^53 + 1", {x, x, x, x, x, x, x, x}},
      {"1e300", {x, x, x, x, x, x, x, x}},
      {"-1e300", {x, x, x, x, x, x, x, x}},
      {"1/0", {x, x, x, x, x, x, x, x}},
      {"-1/0", {x, x, x, x, x, x, x, x}},
      {"0/0", {x, x, x, x, x, x, x, x}},
      {"'1'", {x, x, x, x, x, x, x, x}},
  };
  for (const Row& row : rows)
    for (size_t k = 0; k < sizeof(kinds) / sizeof(kinds[0]); ++k)
      EXPECT_EQ(row.expected[k], given(kinds[k], row.number)) << kinds[k] << "(" << row.number << ")";
}
