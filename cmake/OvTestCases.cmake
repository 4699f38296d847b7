# The CTest tests of one GoogleTest program, read from the program when CTest runs (and again
# whenever the program was rebuilt): cmake/OvBuild.cmake's ov_add_package_tests writes the call.
#
# The cases of a program run together, in few processes: its suites, in the order the program
# lists them, are gathered into tests of about a hundred cases each (a suite is never split),
# named <program>.part<n>, each running `<program> --gtest_filter=<suite>.*:<suite>.*:...`.
# A case runs in a process of its own, as a test named <program>.<suite>.<case>, when its suite
# needs that:
#   - the suites named *XcbTest of a program with a display (on the xcb platform of the run's X
#     server, QT_QPA_PLATFORM=xcb; the other suites run off screen);
#   - the death-test suites (*DeathTest), whose cases end processes;
#   - the suites that a test source names with OV_TEST_CASES_APART(<suite>)
#     (ObjectPackage/Tests/OvTestCasesApart.h): cases that need what a fresh process starts with.
# The disabled cases (DISABLED_) are no tests of their own: a case of the program runs them in a
# child process when they run at all.
# Every test writes GoogleTest's XML report of its cases to <results>/<test name>.xml (characters
# other than letters, digits, '_', '.' and '-' as '_'), from which scripts/test.sh counts and
# names the cases of a run.

# CTest reads this file without the project's policies.
cmake_policy(VERSION 3.25)

function(ov_test_result_file name results var)
  string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" file "${name}")
  set(${var} "${results}/${file}.xml" PARENT_SCOPE)
endfunction()

# ov_list_test_cases(PROGRAM <file> NAME <name> WORKING_DIRECTORY <folder> TIMEOUT <s>
#                    RESULTS <folder> OUTPUT <file> CMAKE <cmake> [DISPLAY] [CHUNK <cases>]
#                    [SOURCES <file>...] [ENVIRONMENT <var=value>...])
#   Writes to OUTPUT the add_test and set_tests_properties calls of the program's tests, and
#   <name>_TESTS, the list of their names. CHUNK: the cases of a shared process (100).
#   ENVIRONMENT is what the program is listed with (the tests get theirs from the properties the
#   tree sets).
function(ov_list_test_cases)
  cmake_parse_arguments(ARG "DISPLAY" "PROGRAM;NAME;WORKING_DIRECTORY;TIMEOUT;RESULTS;OUTPUT;CMAKE;CHUNK" "SOURCES;ENVIRONMENT"
                        ${ARGN})
  execute_process(
    COMMAND "${ARG_CMAKE}" -E env ${ARG_ENVIRONMENT} "${ARG_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
    TIMEOUT 120
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${ARG_PROGRAM} failed (${result}):\n${output}${errors}")
  endif()

  set(apart)
  foreach(source IN LISTS ARG_SOURCES)
    file(STRINGS "${source}" lines REGEX "^[ \t]*OV_TEST_CASES_APART\\([A-Za-z0-9_]+\\)")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*OV_TEST_CASES_APART\\(([A-Za-z0-9_]+)\\).*" "\\1" suite "${line}")
      list(APPEND apart ${suite})
    endforeach()
  endforeach()

  # The parameters' descriptions ("  # GetParam() = ...") are no part of a name; what else the
  # program printed (a banner) matches neither form of line.
  string(REGEX REPLACE "  #[^\n]*" "" output "${output}")
  string(REPLACE ";" "," output "${output}")
  string(REPLACE "[" "(" output "${output}")
  string(REPLACE "]" ")" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")

  # Written into the calls as they stand (one string, not a list).
  if(ARG_DISPLAY)
    set(offscreen "ENVIRONMENT QT_QPA_PLATFORM=offscreen")
  else()
    set(offscreen "")
  endif()
  file(MAKE_DIRECTORY "${ARG_RESULTS}")
  set(script "")
  set(names)
  set(suite "")
  set(cases)
  set(chunk_suites)
  set(chunk_cases 0)
  set(chunk_number 0)
  # Appends the test of the suites gathered so far, which share a process.
  macro(flush_chunk)
    if(chunk_suites)
      math(EXPR chunk_number "${chunk_number} + 1")
      set(name "${ARG_NAME}.part${chunk_number}")
      ov_test_result_file("${name}" "${ARG_RESULTS}" xml)
      list(JOIN chunk_suites ":" filter)
      # A case keeps the program's bound; several, up to four times it.
      set(count ${chunk_cases})
      if(count GREATER 4)
        set(count 4)
      endif()
      math(EXPR timeout "${ARG_TIMEOUT} * ${count}")
      string(APPEND script
        "add_test([==[${name}]==] [==[${ARG_PROGRAM}]==] [==[--gtest_filter=${filter}]==] "
        "[==[--gtest_output=xml:${xml}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==] "
        "TIMEOUT ${timeout} ${offscreen})\n")
      list(APPEND names "${name}")
    endif()
    set(chunk_suites)
    set(chunk_cases 0)
  endmacro()
  # Appends the tests of the suite read so far, or gathers it for the next shared process.
  macro(flush_suite)
    if(NOT suite STREQUAL "" AND cases AND NOT suite MATCHES "^DISABLED_|/DISABLED_")
      # A parameterised suite's instance prefix and a typed suite's number are no part of the
      # name that marks it.
      string(REGEX REPLACE "/[0-9]+$" "" base "${suite}")
      string(REGEX REPLACE "^.*/" "" base "${base}")
      set(environment "${offscreen}")
      set(alone FALSE)
      if(ARG_DISPLAY AND base MATCHES "XcbTest$")
        set(alone TRUE)
        set(environment "ENVIRONMENT QT_QPA_PLATFORM=xcb")
      elseif(base MATCHES "DeathTest$" OR base IN_LIST apart)
        set(alone TRUE)
      endif()
      if(alone)
        foreach(case IN LISTS cases)
          set(name "${ARG_NAME}.${suite}.${case}")
          ov_test_result_file("${name}" "${ARG_RESULTS}" xml)
          string(APPEND script
            "add_test([==[${name}]==] [==[${ARG_PROGRAM}]==] [==[--gtest_filter=${suite}.${case}]==] "
            "[==[--gtest_output=xml:${xml}]==])\n"
            "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==] "
            "TIMEOUT ${ARG_TIMEOUT} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] ${environment})\n")
          list(APPEND names "${name}")
        endforeach()
      else()
        list(APPEND chunk_suites "${suite}.*")
        list(LENGTH cases count)
        math(EXPR chunk_cases "${chunk_cases} + ${count}")
        if(chunk_cases GREATER_EQUAL ARG_CHUNK)
          flush_chunk()
        endif()
      endif()
    endif()
    set(cases)
  endmacro()
  if(NOT ARG_CHUNK)
    set(ARG_CHUNK 100)
  endif()
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
      set(next "${CMAKE_MATCH_1}")
      flush_suite()
      set(suite "${next}")
    elseif(line MATCHES "^  ([A-Za-z0-9_/]+)$" AND NOT suite STREQUAL "")
      set(case "${CMAKE_MATCH_1}")
      if(NOT case MATCHES "^DISABLED_")
        list(APPEND cases "${case}")
      endif()
    endif()
  endforeach()
  flush_suite()
  flush_chunk()
  if(NOT names)
    message(FATAL_ERROR "${ARG_PROGRAM} lists no test case:\n${output}")
  endif()
  list(JOIN names "]==] [==[" joined)
  string(APPEND script "set(${ARG_NAME}_TESTS [==[${joined}]==])\n")
  file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()
