# The test registration's own test: lists the fixture program (OvTestCasesFixture.cpp) as CTest
# would and checks which tests it makes of which cases.
#   cmake -DPROGRAM=<fixture> -DSOURCE=<fixture source> -DWORK=<folder> -P CheckTestCases.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../OvTestCases.cmake)
file(REMOVE_RECURSE "${WORK}")
# Three cases a shared process: the plain suite and the first typed one fill the first, the
# second typed one and the parameterised suite the second.
ov_list_test_cases(PROGRAM "${PROGRAM}" NAME Fixture DISPLAY WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}" TIMEOUT 300
                   CHUNK 3
                   RESULTS "${WORK}/results" OUTPUT "${WORK}/tests.cmake" CMAKE "${CMAKE_COMMAND}"
                   SOURCES "${SOURCE}" ENVIRONMENT QT_QPA_PLATFORM=offscreen)
file(READ "${WORK}/tests.cmake" script)

set(failures)
# <name> <filter> <environment or empty>: the test exists, runs that filter, with that platform.
function(expect_test name filter platform)
  string(REGEX REPLACE "([][+.*()^$])" "\\\\\\1" quoted "${name}")
  string(REGEX REPLACE "([][+.*()^$])" "\\\\\\1" quoted_filter "${filter}")
  # The report's file name has '_' for the characters a name may not hold.
  string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" file "${name}")
  string(REPLACE "." "\\." file "${file}")
  if(NOT script MATCHES "add_test\\(\\[==\\[${quoted}\\]==\\] [^\n]*--gtest_filter=${quoted_filter}\\]==\\] \\[==\\[--gtest_output=xml:[^\n]*/${file}\\.xml\\]==\\]\\)")
    list(APPEND failures "no test ${name} running ${filter} with its report")
  elseif(NOT script MATCHES "set_tests_properties\\(\\[==\\[${quoted}\\]==\\] [^\n]*ENVIRONMENT QT_QPA_PLATFORM=${platform}\\)")
    list(APPEND failures "${name} does not run on ${platform}")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()
expect_test(Fixture.part1 "FixturePlainTest.*:FixtureTypedTest/0.*" offscreen)
expect_test(Fixture.part2 "FixtureTypedTest/1.*:Values/FixtureValueTest.*" offscreen)
expect_test(Fixture.FixtureApartTest.First FixtureApartTest.First offscreen)
expect_test(Fixture.FixtureApartTest.Second FixtureApartTest.Second offscreen)
expect_test(Fixture.FixtureXcbTest.Native FixtureXcbTest.Native xcb)
expect_test(Fixture.FixtureTypedXcbTest/0.Shows FixtureTypedXcbTest/0.Shows xcb)
expect_test(Fixture.FixtureTypedXcbTest/1.Shows FixtureTypedXcbTest/1.Shows xcb)
expect_test(Fixture.FixtureDeathTest.Ends FixtureDeathTest.Ends offscreen)
# A case alone keeps the program's bound and skips as CTest skips; three cases get three times it.
if(NOT script MATCHES "FixtureApartTest\\.First\\]==\\] PROPERTIES [^\n]*TIMEOUT 300 SKIP_REGULAR_EXPRESSION")
  list(APPEND failures "a case alone has not the program's bound or no skip expression")
endif()
if(NOT script MATCHES "Fixture\\.part1\\]==\\] PROPERTIES [^\n]*TIMEOUT 900 ")
  list(APPEND failures "the test of three cases has not three times the bound")
endif()
if(script MATCHES "DISABLED_")
  list(APPEND failures "a disabled case or suite is a test")
endif()
string(REGEX MATCHALL "add_test\\(" tests "${script}")
list(LENGTH tests count)
if(NOT count EQUAL 8)
  list(APPEND failures "${count} tests instead of 8")
endif()
if(NOT script MATCHES "set\\(Fixture_TESTS [^\n]*\\[==\\[Fixture\\.FixtureXcbTest\\.Native\\]==\\]")
  list(APPEND failures "no list of the tests")
endif()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}\n${script}")
endif()
