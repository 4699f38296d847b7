# Build conventions shared by every library of the project.
#
# A library is made of packages; a package is a folder holding its headers, its sources
# in Src/ and its tests in Tests/. Sources and tests are picked up by folder, so adding a
# class means adding its files, nothing more.

# ov_add_packages(<target> <package dir>...)
#   Adds the Src/*.cpp of every package to <target>.
function(ov_add_packages target)
  foreach(package IN LISTS ARGN)
    file(GLOB sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${package}/Src/*.cpp)
    target_sources(${target} PRIVATE ${sources})
  endforeach()
endfunction()

option(OV_PRECOMPILE_HEADERS "Precompile the test frameworks' headers once per test program" ON)
option(OV_UNITY_TESTS "Compile the sources of a test program in batches, one translation unit each" ON)

# ov_precompile_test_headers(<target> <lib>...)
#   GoogleTest's header, and QtTest's for a program that links Qt5::Test, are parsed once per
#   test program instead of once per test source. Nothing of the project goes into them, so
#   that a change to the project's headers never rebuilds them.
function(ov_precompile_test_headers target)
  if(NOT OV_PRECOMPILE_HEADERS)
    return()
  endif()
  set(headers <gtest/gtest.h>)
  if("Qt5::Test" IN_LIST ARGN)
    list(APPEND headers <QtCore/QtCore> <QtTest/QtTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# ov_add_package_tests(<package dir> LIBRARIES <lib>... [DISPLAY] [TIMEOUT <s>])
#   Builds one GoogleTest program from <package dir>/Tests/*.cpp and registers its cases
#   with CTest. DISPLAY runs the program under xvfb-run.
function(ov_add_package_tests package)
  if(NOT OV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "DISPLAY" "TIMEOUT;NAME" "LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${package}/Tests/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(Benchmark|Fuzz)[^/]*\\.cpp$")
  if(NOT sources)
    return()
  endif()
  if(ARG_NAME)
    set(name ${ARG_NAME})
  else()
    get_filename_component(leaf ${package} NAME)
    set(name ${OV_CURRENT_LIBRARY}_${leaf}_Tests)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main)
  ov_precompile_test_headers(${name} ${ARG_LIBRARIES})
  # Test code is compiled at -O1: the optimiser on large test bodies is most of the build's
  # time, and the libraries under test keep their own optimisation.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  # The project's and the frameworks' headers are parsed once per batch instead of once per
  # test source.
  if(OV_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${package}/Tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_DISPLAY)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${package}/Tests
      PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TEST_PREFIX "${name}."
      DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${package}/Tests
      PROPERTIES TIMEOUT ${ARG_TIMEOUT}
      TEST_PREFIX "${name}."
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# ov_add_package_benchmarks(<package dir> LIBRARIES <lib>...)
#   Builds <package dir>/Tests/*Benchmark.cpp into one Google Benchmark program (not a test).
function(ov_add_package_benchmarks package)
  if(NOT OV_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "NAME" "LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${package}/Tests/*Benchmark.cpp)
  if(NOT sources)
    return()
  endif()
  find_package(benchmark REQUIRED)
  if(ARG_NAME)
    set(name ${ARG_NAME})
  else()
    get_filename_component(leaf ${package} NAME)
    set(name ${OV_CURRENT_LIBRARY}_${leaf}_Benchmarks)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()

# ov_add_package_fuzzers(<package dir> LIBRARIES <lib>...)
#   Builds each <package dir>/Tests/Fuzz/*Fuzz.cpp into a libFuzzer program in <build>/fuzz/,
#   all of them reachable through the target ov_fuzzers.
function(ov_add_package_fuzzers package)
  if(NOT OV_BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${package}/Tests/Fuzz/*Fuzz.cpp)
  if(NOT TARGET ov_fuzzers)
    add_custom_target(ov_fuzzers)
  endif()
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(ov_fuzzers ${name})
  endforeach()
endfunction()

# ov_find_packages(<var>)
#   Lists the package folders of the current library folder: every folder that holds a Src/.
#   A new package is a new folder, nothing more.
function(ov_find_packages var)
  file(GLOB candidates LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/*/Src)
  set(packages)
  foreach(candidate IN LISTS candidates)
    get_filename_component(package ${candidate} DIRECTORY)
    list(APPEND packages ${package})
  endforeach()
  list(SORT packages)
  set(${var} ${packages} PARENT_SCOPE)
endfunction()
