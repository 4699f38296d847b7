# Build conventions shared by every library of the project.
#
# A library is made of packages; a package is a folder holding its headers, its sources
# in Src/ and its tests in Tests/. Sources and tests are picked up by folder, so adding a
# class means adding its files, nothing more.

include(GenerateExportHeader)

# ov_shared_library(<target> EXPORT_MACRO <prefix> EXPORT_HEADER <path> [EXTERN_TEMPLATE]
#                   [NAMESPACE <ns>] [EXPORT_ROOT <folder>])
#   The conventions of a shared library of the project: <prefix>_API marks its public interface
#   (the library is built with hidden visibility), declared in a generated header that clients
#   include as <path>; with EXTERN_TEMPLATE also <prefix>_EXTERN_TEMPLATE, which the extern
#   declarations of the template instances compiled into the library carry, and
#   <prefix>_INTERNAL_EXTERN_TEMPLATE(<instance>), the declaration of an instance of a template
#   defined whole in its header that the library compiles for itself alone. The library gets
#   the project's version and its major number as ABI version, and, with NAMESPACE, the alias
#   <ns>::<target> that the tree and the installed package use alike. Libraries whose headers
#   include each other's without linking each other share one EXPORT_ROOT (a folder below the
#   build's export/), so that each finds the others' export headers.
function(ov_shared_library target)
  cmake_parse_arguments(ARG "EXTERN_TEMPLATE" "EXPORT_MACRO;EXPORT_HEADER;NAMESPACE;EXPORT_ROOT" "" ${ARGN})
  if(NOT ARG_EXPORT_ROOT)
    set(ARG_EXPORT_ROOT ${target})
  endif()
  set(root ${CMAKE_BINARY_DIR}/export/${ARG_EXPORT_ROOT})
  set(extra "")
  if(ARG_EXTERN_TEMPLATE)
    set(extra "\n// Explicit template instances compiled into the library use this on their extern\n"
              "// declaration in headers, so that users link against the exported instance.\n"
              "#define ${ARG_EXPORT_MACRO}_EXTERN_TEMPLATE extern template class ${ARG_EXPORT_MACRO}_API\n"
              "\n// An instance of a template defined whole in its header, which the library compiles\n"
              "// once for its own code and does not export: users instantiate what they use from the\n"
              "// header, and the library's tables of dynamic symbols stay short.\n"
              "#ifdef ${target}_EXPORTS\n"
              "#define ${ARG_EXPORT_MACRO}_INTERNAL_EXTERN_TEMPLATE(...) extern template class __VA_ARGS__\n"
              "#else\n"
              "#define ${ARG_EXPORT_MACRO}_INTERNAL_EXTERN_TEMPLATE(...) static_assert(true, \"\")\n"
              "#endif\n")
    string(CONCAT extra ${extra})
  endif()
  generate_export_header(${target} BASE_NAME ${ARG_EXPORT_MACRO} EXPORT_MACRO_NAME ${ARG_EXPORT_MACRO}_API
                         EXPORT_FILE_NAME ${root}/${ARG_EXPORT_HEADER} CUSTOM_CONTENT_FROM_VARIABLE extra)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                             OV_EXPORT_HEADER_ROOT ${root})
  if(ARG_NAMESPACE)
    add_library(${ARG_NAMESPACE}::${target} ALIAS ${target})
  endif()
endfunction()

option(OV_UNITY_LIBRARIES "Compile the sources of a library in batches, one translation unit each" ON)
set(OV_UNITY_LIBRARY_BATCH_SIZE 8 CACHE STRING "Sources of a library per batch")
option(OV_PRECOMPILE_LIBRARY_HEADERS "Precompile the standard headers once per library" ON)
# Sources that cannot share a translation unit with others (file-local names that meet another
# file's, macros they define, explicit template instances whose inline members GCC leaves out
# when an earlier file of the batch used them first): paths below the source folder, compiled
# on their own.
set(OV_UNITY_EXCLUDED_SOURCES
  ApplicationModule/LuaPackage/Src/OvLuaValueTypes.cpp
  ApplicationModule/PropertyEditors/Src/OvQAttributeItemDelegate.cpp
  ApplicationModule/PropertyEditors/Src/OvQBasicEditors.cpp
  ApplicationModule/PropertyEditors/Src/OvStyleParameters.cpp
  ApplicationModule/QtIntegration/Src/OvQtConversions.cpp
  FoundationModule/ObjectPackage/Src/OvCrashHandler.cpp
  FoundationModule/ObjectPackage/Src/OvDynamicAttribute.cpp
  FoundationModule/MathPackage/Src/OvVec3.cpp
  FoundationModule/ObjectPackage/Src/OvStringFunctions.cpp
  FoundationModule/ObjectPackage/Src/OvTextEngine.cpp
  FoundationModule/PlatformLayer/Src/OvPlatformClock.cpp
  FoundationModule/StreamPackage/Src/OvK3BinaryStream.cpp
  FoundationModule/StreamPackage/Src/OvK3Stream.cpp
  FoundationModule/StreamPackage/Src/OvK3TextStream.cpp
  FoundationModule/StreamPackage/Src/OvLookAheadBuffer.cpp
  FoundationModule/SystemPackage/Src/OvMIMEManager.cpp
  FoundationModule/SystemPackage/Src/OvPerformanceCounters.cpp
  LearningContent/ContentServer/Src/TvsContentServer.cpp
  LearningContent/ContentWorkbench/Src/TvsCWBStartup.cpp
  LearningContent/ContentWorkbench/Src/TvsQCWBDataModelElementDebugWidget.cpp
  LearningContent/ContentWorkbench/Src/TvsQCWBHomeWidget.cpp
  LearningContent/ContentWorkbench/Src/TvsQCWBLoginWidget.cpp
  LearningContent/ContentWorkbench/Src/TvsQCWBMainWidget.cpp
  LearningContent/Core/Src/TvsGraphson.cpp
  LearningContent/Core/Src/TvsQLearningActionMaterialization.cpp
  LearningContent/LearningGraphEditor/Src/TvsQLearningGraphEditorWidgetCommands.cpp
  SceneModule/FontPackage/Src/OvFont.cpp
  SceneModule/FontPackage/Src/OvFontDecoration.cpp
  SceneModule/FontPackage/Src/OvFontLibrary.cpp
  SceneModule/FontPackage/Src/OvText.cpp
  SceneModule/FontPackage/Src/OvTextBatcher.cpp
  SceneModule/GraphicsPackage/Src/OvAPITextureUnit.cpp
  SceneModule/GraphicsPackage/Src/OvAutoParameter.cpp
  SceneModule/GraphicsPackage/Src/OvColorCanvasUnit.cpp
  SceneModule/GraphicsPackage/Src/OvDepthCanvasUnit.cpp
  SceneModule/GraphicsPackage/Src/OvEnvironment.cpp
  SceneModule/GraphicsPackage/Src/OvGLULibrary.cpp
  SceneModule/SceneTypesPackage/Src/OvGraphicsLibrary.cpp
  SceneModule/GraphicsPackage/Src/OvLight.cpp
  SceneModule/GraphicsPackage/Src/OvLightUnit.cpp
  SceneModule/GraphicsPackage/Src/OvMetaProgram.cpp
  SceneModule/GraphicsObjectPackage/Src/OvPixelFormat.cpp
  SceneModule/GraphicsPackage/Src/OvProgramLoops.cpp
  SceneModule/GraphicsPackage/Src/OvProgramSection.cpp
  SceneModule/GraphicsPackage/Src/OvProgramState.cpp
  SceneModule/GraphicsPlatformPackage/Src/OvGraphicsDevice_egl.cpp
  SceneModule/GraphicsPlatformPackage/Src/OvGraphicsDevice_glx.cpp
  SceneModule/GraphicsPackage/Src/OvGLEntryPoints.cpp
  SceneModule/MeshPackage/Src/OvMeshArea.cpp
  SceneModule/MeshPackage/Src/OvTessTriangulator.cpp
  SceneModule/MeshToolsPackage/Src/OvImageSetUtilities.cpp
  SceneModule/MeshToolsPackage/Src/OvTextureConverter.cpp
  SceneModule/ResourcePackage/Src/OvCacheLODSet.cpp
  SceneModule/ResourcePackage/Src/OvGeometry.cpp
  SceneModule/ResourcePackage/Src/OvImageCodecs.cpp
  SceneModule/ResourcePackage/Src/OvIndexBuffer.cpp
  SceneModule/ResourcePackage/Src/OvPrimitive.cpp
  SceneModule/ResourcePackage/Src/OvRecordBuffer.cpp
  SceneModule/ResourcePackage/Src/OvTexture.cpp
  SceneModule/ResourcePackage/Src/OvTextureSemanticManager.cpp
  SceneModule/ResourcePackage/Src/OvVertexBuffer.cpp
  SceneModule/SceneToolsPackage/Src/OvCollisionBackEnd.cpp
  SceneModule/GraphicsPackage/Src/OvFrameBufferCanvasUnit.cpp
  SceneModule/ViewPackage/Src/OvGraphicsPass.cpp
  SceneModule/ViewPackage/Src/OvScreenPass.cpp
  SceneModule/GraphicsPackage/Src/OvViewport.cpp)

# ov_add_forms(<target> <PUBLIC|PRIVATE> <form>...)
#   Compiles each Qt Designer form <form>.ui with uic into <target>_forms/ui_<form>.h below the
#   current build folder, which <target> (and, PUBLIC, whoever links it) includes. The headers
#   are the outputs of the build's own rules, so that the build that compiles a changed form
#   also compiles again what includes its header. (AUTOUIC writes the header where the include
#   asks, "ui_<form>.h", while the build expected it below the form's folder, <autogen>/Src/:
#   the new header was only seen by the build after.)
function(ov_add_forms target visibility)
  if(NOT ARGN)
    return()
  endif()
  find_package(Qt5 REQUIRED COMPONENTS Widgets)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_forms)
  file(MAKE_DIRECTORY ${folder})
  # Headers AUTOUIC wrote before would come first on the include path.
  file(GLOB stale ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include/ui_*.h)
  if(stale)
    file(REMOVE ${stale})
  endif()
  set(headers)
  foreach(form IN LISTS ARGN)
    get_filename_component(name ${form} NAME_WLE)
    set(header ${folder}/ui_${name}.h)
    add_custom_command(OUTPUT ${header}
      COMMAND Qt5::uic -o ${header} ${form}
      MAIN_DEPENDENCY ${form}
      DEPENDS Qt5::uic
      COMMENT "Compiling the form ${name}.ui"
      VERBATIM)
    list(APPEND headers ${header})
  endforeach()
  target_sources(${target} PRIVATE ${ARGN} ${headers})
  target_include_directories(${target} ${visibility} $<BUILD_INTERFACE:${folder}>)
  set_target_properties(${target} PROPERTIES AUTOUIC OFF)
endfunction()

# ov_add_packages(<target> <package dir>...)
#   Adds the Src/*.cpp of every package to <target>, compiled in batches (OV_UNITY_LIBRARIES),
#   and its forms (ov_add_forms): those in Src/, which its sources include as "ui_<form>.h", and
#   those beside its headers, which its headers include (public to whoever links <target>).
#   A source file's file-local helpers (anonymous namespace, static functions) may meet those of
#   the other sources of its batch: a name they share is a compile error, mended by renaming one
#   of them or by listing the file in OV_UNITY_EXCLUDED_SOURCES.
function(ov_add_packages target)
  foreach(package IN LISTS ARGN)
    file(GLOB sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${package}/Src/*.cpp)
    file(GLOB private_forms CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${package}/Src/*.ui)
    file(GLOB public_forms CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${package}/*.ui)
    target_sources(${target} PRIVATE ${sources})
    ov_add_forms(${target} PRIVATE ${private_forms})
    ov_add_forms(${target} PUBLIC ${public_forms})
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      if(relative IN_LIST OV_UNITY_EXCLUDED_SOURCES)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  if(OV_UNITY_LIBRARIES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OV_UNITY_LIBRARY_BATCH_SIZE})
  endif()
  if(OV_PRECOMPILE_LIBRARY_HEADERS)
    target_precompile_headers(${target} PRIVATE <algorithm> <functional> <iostream> <map> <memory> <set> <sstream>
                                                <string> <vector>)
  endif()
endfunction()

option(OV_PRECOMPILE_HEADERS "Precompile the test frameworks' headers once for all test programs" ON)
option(OV_UNITY_TESTS "Compile the sources of a test program in batches, one translation unit each" ON)
# 0 puts all the sources of a test program in one batch (the small machine's clang folder,
# CMakePresets.json): the headers of the project they include, a third of a batch's compile
# time, are then parsed once per program instead of once per eight sources.
set(OV_UNITY_TEST_BATCH_SIZE 8 CACHE STRING "Sources of a test program per batch (0: one batch)")
# Test programs whose sources share file-local names (helpers and types of the same name in
# several sources, using-directives that make another source's names ambiguous): they keep
# batches of eight sources whatever OV_UNITY_TEST_BATCH_SIZE says.
set(OV_UNITY_TESTS_BY_EIGHT OvFoundation_MathPackage_Tests OvApplication_Graphics2DPackage_Tests)

# ov_test_compile_options(<target>)
#   What every test program, and the programs that hold their precompiled headers, compile
#   with beyond the project's flags.
function(ov_test_compile_options target)
  # Test code is compiled without optimisation: the optimiser on large test bodies is most of
  # the build's time (half of it at -O1 still), while the programs spend their time in the
  # libraries under test, which keep their own optimisation.
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  # Batched, each test source is an included file, whose fixtures in anonymous namespaces GCC
  # would take for a header's.
  if(OV_UNITY_TESTS)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  # Tests assign objects to themselves on purpose.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-Wno-self-assign-overloaded>)
  # In the clang folder, OV_SANITIZE_TEST_CODE=OFF compiles the test code itself without the
  # sanitizers and the coverage (it compiles in less than half the time), while the libraries it
  # tests keep them and the programs still link the sanitizers' run-time: what the libraries do
  # is checked, and the allocator is AddressSanitizer's, which the tests that depend on it learn
  # from OV_ADDRESS_SANITIZER.
  if(OV_BUILD_FUZZERS AND NOT OV_SANITIZE_TEST_CODE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    target_compile_definitions(${target} PRIVATE OV_ADDRESS_SANITIZER=1)
    # Nor does it carry line tables (an eighth of its compile time): a report names the test's
    # functions all the same, and the lines of the libraries' frames, where the fault is.
    target_compile_options(${target} PRIVATE -g0)
  endif()
  # A section per function is for the shared libraries' layout (OV_START_ORDER); in a test
  # program it only makes larger objects, slower to write and to link.
  target_compile_options(${target} PRIVATE -fno-function-sections)
endfunction()

# ov_precompile_test_headers(<target> <lib>...)
#   GoogleTest's header, and QtTest's for a program that links Qt5::Test, are parsed once for
#   the whole build instead of once per test source or per program: the test programs reuse
#   the headers precompiled by one of two small programs, one for the programs without Qt and
#   one for those with QtTest. Reusing them needs the same flags and definitions, so every
#   QtTest program links the Qt modules whose definitions QtTest's header reads (Gui, Widgets,
#   Network), and a program without Qt5::Test must not reach Qt through its libraries (the
#   compilers refuse, or ignore, a header precompiled with other code-generation flags).
#   Nothing of the project goes into them, so that a change to the project's headers never
#   rebuilds them.
function(ov_precompile_test_headers target)
  if(NOT OV_PRECOMPILE_HEADERS)
    return()
  endif()
  if("Qt5::Test" IN_LIST ARGN)
    set(family QtTest)
    set(headers <gtest/gtest.h> <QtCore/QtCore> <QtTest/QtTest>)
    set(libraries Qt5::Test Qt5::Widgets Qt5::Gui Qt5::Network Qt5::Core)
    find_package(Qt5 REQUIRED COMPONENTS Core Gui Network Test Widgets)
  else()
    set(family GoogleTest)
    set(headers <gtest/gtest.h>)
    set(libraries)
  endif()
  set(holder OvTestHeaders_${family})
  if(NOT TARGET ${holder})
    set(source ${CMAKE_BINARY_DIR}/OvTestHeaders.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// Compiled with the test programs' flags: its precompiled headers are theirs.\n")
    endif()
    # An executable, as the test programs are, so that it compiles position-independent code
    # for executables as they do; its main is GoogleTest's.
    add_executable(${holder} ${source})
    target_link_libraries(${holder} PRIVATE ${libraries} GTest::gmock GTest::gtest_main)
    ov_test_compile_options(${holder})
    target_precompile_headers(${holder} PRIVATE ${headers})
    set_target_properties(${holder} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-headers)
  endif()
  target_link_libraries(${target} PRIVATE ${libraries})
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# The environment of every test CTest runs: nothing of the machine or the user that runs them
# reaches a test. Fonts are those of scripts/packages.txt only (scripts/fonts.conf), the locale
# is C.UTF-8 with no language list, the time zone UTC, and the home and XDG folders are below
# <build>/test-home, emptied at the start of each CTest run (the fixture OvTestHome), with the
# runtime folder private as the XDG rules want it. Qt reads no platform theme, style, scale or
# plug-in folder from the environment. scripts/test.sh sets the same for what it runs itself.
set(OV_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(OV_TEST_ENVIRONMENT
  FONTCONFIG_FILE=set:${PROJECT_SOURCE_DIR}/scripts/fonts.conf
  FONTCONFIG_PATH=unset:
  LC_ALL=set:C.UTF-8
  LANG=set:C.UTF-8
  LANGUAGE=unset:
  TZ=set:UTC
  HOME=set:${OV_TEST_HOME}
  XDG_CONFIG_HOME=set:${OV_TEST_HOME}/.config
  XDG_DATA_HOME=set:${OV_TEST_HOME}/.local/share
  XDG_STATE_HOME=set:${OV_TEST_HOME}/.local/state
  XDG_CACHE_HOME=set:${OV_TEST_HOME}/.cache
  XDG_RUNTIME_DIR=set:${OV_TEST_HOME}/runtime
  XDG_CONFIG_DIRS=set:/etc/xdg
  XDG_DATA_DIRS=set:/usr/local/share:/usr/share
  QT_QPA_PLATFORMTHEME=unset:
  QT_STYLE_OVERRIDE=unset:
  QT_PLUGIN_PATH=unset:
  QT_SCALE_FACTOR=unset:
  QT_SCREEN_SCALE_FACTORS=unset:
  QT_AUTO_SCREEN_SCALE_FACTOR=unset:
  QT_ENABLE_HIGHDPI_SCALING=unset:
  QT_FONT_DPI=unset:)

# The clang folder (OV_BUILD_FUZZERS): every test runs with the sanitizers' options, also when
# CTest is started by hand there; options already in the environment come after them and win.
# Any report fails its test: ASan and UBSan stop the program at the first error, LSan fails it
# at exit, with the leaks of system libraries that scripts/lsan.supp lists suppressed.
# intercept_tls_get_addr=0: LLVM 14's record of a thread's dynamic TLS blocks guesses a block's
# size from the glibc 2.19 layout when the block starts 16 bytes into a page; glibc 2.36 allocates
# those blocks with malloc, so a block that happens to land there is read as a garbage range and
# the leak checker's tracer faults scanning it ("Tracer caught signal 11", on some machines on
# every run of the same test). Without the record the blocks stay roots of the leak check all the
# same: they are allocations of the dynamic linker, which the checker counts as reachable.
set(OV_SANITIZER_ENVIRONMENT)
if(OV_BUILD_FUZZERS)
  set(OV_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=intercept_tls_get_addr=0:detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_init_order=1:detect_stack_use_after_return=1:check_initialization_order=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
  foreach(setting IN LISTS OV_SANITIZER_ENVIRONMENT)
    string(REGEX REPLACE "^([A-Z_]+)=(.*)$" "\\1=string_prepend:\\2:" modification "${setting}")
    list(APPEND OV_TEST_ENVIRONMENT "${modification}")
  endforeach()
endif()

if(OV_BUILD_TESTS)
  add_test(NAME OvTestHome COMMAND ${CMAKE_COMMAND} -DHOME=${OV_TEST_HOME} -P ${CMAKE_CURRENT_LIST_DIR}/OvTestHome.cmake)
  set_tests_properties(OvTestHome PROPERTIES FIXTURES_SETUP OvTestHome)
  # The test registration (cmake/OvTestCases.cmake) on a program of every kind of suite.
  add_executable(OvTestCasesFixture ${CMAKE_CURRENT_LIST_DIR}/TestCasesFixture/OvTestCasesFixture.cpp)
  target_link_libraries(OvTestCasesFixture PRIVATE GTest::gtest_main)
  target_include_directories(OvTestCasesFixture PRIVATE ${PROJECT_SOURCE_DIR}/FoundationModule)
  set_target_properties(OvTestCasesFixture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME OvTestCases_Registration
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:OvTestCasesFixture>
                   -DSOURCE=${CMAKE_CURRENT_LIST_DIR}/TestCasesFixture/OvTestCasesFixture.cpp
                   -DWORK=${CMAKE_BINARY_DIR}/CMakeFiles/OvTestCasesCheck
                   -P ${CMAKE_CURRENT_LIST_DIR}/TestCasesFixture/CheckTestCases.cmake)
  # The forms' rules (ov_add_forms): one build after a form changed compiles what includes it.
  find_package(Qt5 5.15 QUIET COMPONENTS Widgets)
  if(TARGET Qt5::uic)
    add_test(NAME OvForms_OneBuildAfterAChange
             COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_LIST_DIR}/FormsFixture
                     -DWORK=${CMAKE_BINARY_DIR}/CMakeFiles/OvFormsCheck -DPROJECT=${PROJECT_SOURCE_DIR}
                     -DCOMPILER=${CMAKE_CXX_COMPILER} -P ${CMAKE_CURRENT_LIST_DIR}/FormsFixture/CheckForms.cmake)
  endif()
endif()

# ov_pin_test_environments(<folder>)
#   Deferred to the end of the top folder: gives every test of <folder> and the folders below
#   it the environment above and the fresh home folder, both the tests added with add_test and
#   the cases of the GoogleTest programs, which CTest only learns when it runs. A file that CTest
#   reads after those lists, one per folder, sets them.
function(ov_pin_test_environments folder)
  get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
  list(REMOVE_ITEM tests OvTestHome)
  get_property(programs DIRECTORY ${folder} PROPERTY OV_TEST_PROGRAMS)
  if(tests OR programs)
    string(MD5 key "${folder}")
    set(script ${CMAKE_BINARY_DIR}/CMakeFiles/OvTestEnvironment/${key}.cmake)
    set(text "# The pinned test environment of ${folder}\n")
    set(lists)
    if(tests)
      list(JOIN tests "]==] [==[" names)
      string(APPEND text "set(ov_tests [==[${names}]==])\n")
    else()
      string(APPEND text "set(ov_tests)\n")
    endif()
    foreach(program IN LISTS programs)
      string(APPEND text "list(APPEND ov_tests \${${program}_TESTS})\n")
    endforeach()
    string(APPEND text
      "if(ov_tests)\n"
      "  set_tests_properties(\${ov_tests} PROPERTIES\n"
      "    ENVIRONMENT_MODIFICATION [==[${OV_TEST_ENVIRONMENT}]==]\n"
      "    FIXTURES_REQUIRED OvTestHome)\n"
      "endif()\n")
    file(WRITE ${script} "${text}")
    set_property(DIRECTORY ${folder} APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS folders)
    ov_pin_test_environments(${child})
  endforeach()
endfunction()
# <build>/OvTestPrograms.txt: every GoogleTest program, one a line with the size of its sources
# in bytes (scripts/sanitize.sh reads it).
function(ov_write_test_program_list)
  get_property(programs GLOBAL PROPERTY OV_TEST_PROGRAM_LIST)
  list(JOIN programs "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/OvTestPrograms.txt "${text}\n")
endfunction()
if(OV_BUILD_TESTS)
  cmake_language(DEFER CALL ov_pin_test_environments ${CMAKE_SOURCE_DIR})
  cmake_language(DEFER CALL ov_write_test_program_list)
endif()

set(OV_TEST_CASES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OvTestCases.cmake)
set(OV_TEST_RESULTS_DIR ${CMAKE_BINARY_DIR}/test-results)

# ov_register_test_cases(<target> WORKING_DIRECTORY <folder> TIMEOUT <s> [DISPLAY] SOURCES <file>...)
#   The CTest tests of a GoogleTest program, listed from the program when CTest runs
#   (cmake/OvTestCases.cmake says which cases share a process): a file that CTest includes
#   lists the program again whenever it or that script is newer than the last list.
function(ov_register_test_cases target)
  cmake_parse_arguments(ARG "DISPLAY" "WORKING_DIRECTORY;TIMEOUT" "SOURCES" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(tests_file ${base}_cases.cmake)
  set(display)
  set(environment)
  if(ARG_DISPLAY)
    set(display DISPLAY)
    set(environment QT_QPA_PLATFORM=offscreen)
  endif()
  # Listing runs the program: the sanitizer folder's programs run with the options their tests get.
  list(APPEND environment ${OV_SANITIZER_ENVIRONMENT})
  list(JOIN ARG_SOURCES "]==] [==[" sources)
  list(JOIN environment "]==] [==[" environment)
  set(program "$<TARGET_FILE:${target}>")
  string(CONCAT content
    "if(EXISTS [==[${program}]==])\n"
    "  if(NOT EXISTS [==[${tests_file}]==] OR NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${program}]==] OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${OV_TEST_CASES_SCRIPT}]==])\n"
    "    include([==[${OV_TEST_CASES_SCRIPT}]==])\n"
    "    ov_list_test_cases(PROGRAM [==[${program}]==] NAME ${target} ${display}\n"
    "      WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==] TIMEOUT ${ARG_TIMEOUT}\n"
    "      RESULTS [==[${OV_TEST_RESULTS_DIR}/${target}]==] OUTPUT [==[${tests_file}]==]\n"
    "      CMAKE [==[${CMAKE_COMMAND}]==]\n"
    "      SOURCES [==[${sources}]==]\n"
    "      ENVIRONMENT [==[${environment}]==])\n"
    "  endif()\n"
    "  include([==[${tests_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${base}_cases_include.cmake CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_cases_include.cmake)
endfunction()

# ov_add_package_tests(<package dir> LIBRARIES <lib>... [DISPLAY] [TIMEOUT <s>])
#   Builds one GoogleTest program from <package dir>/Tests/*.cpp and registers its cases
#   with CTest (ov_register_test_cases), each case bound to TIMEOUT seconds (300). DISPLAY: the
#   program's widgets run on Qt's offscreen platform, its *XcbTest suites on the X server's.
function(ov_add_package_tests package)
  if(NOT OV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "DISPLAY" "TIMEOUT;NAME" "LIBRARIES" ${ARGN})
  set(ARG_DISPLAY_FLAG)
  if(ARG_DISPLAY)
    set(ARG_DISPLAY_FLAG DISPLAY)
  endif()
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
  ov_test_compile_options(${name})
  # The project's and the frameworks' headers are parsed once per batch instead of once per
  # test source.
  if(OV_UNITY_TESTS)
    set(batch ${OV_UNITY_TEST_BATCH_SIZE})
    if(name IN_LIST OV_UNITY_TESTS_BY_EIGHT)
      set(batch 8)
    endif()
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${package}/Tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  ov_register_test_cases(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${package}/Tests TIMEOUT ${ARG_TIMEOUT}
                         SOURCES ${sources} ${ARG_DISPLAY_FLAG})
  set_property(DIRECTORY APPEND PROPERTY OV_TEST_PROGRAMS ${name})
  # The size of its sources, a measure of its build time, for the sanitizer stage's shares.
  set(weight 0)
  foreach(source IN LISTS sources)
    file(SIZE ${source} size)
    math(EXPR weight "${weight} + ${size}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY OV_TEST_PROGRAM_LIST "${name} ${weight}")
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
#   all of them reachable through the target ov_fuzzers. They are not part of "all": a run
#   builds the targets it fuzzes (scripts/fuzz.sh), which on a small machine are a share of them.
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
    # Every target suppresses exactly the leaks scripts/lsan.supp lists, also when run by hand.
    add_executable(${name} EXCLUDE_FROM_ALL ${source} ${PROJECT_SOURCE_DIR}/cmake/OvFuzzLeakSuppressions.cpp)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/OvFuzzLeakSuppressions.cpp PROPERTIES
      COMPILE_DEFINITIONS "OV_LSAN_SUPPRESSIONS_FILE=\"${PROJECT_SOURCE_DIR}/scripts/lsan.supp\"")
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(ov_fuzzers ${name})
  endforeach()
endfunction()

# ov_link_programs(<library> <program>...)
#   Links <library> into each listed test, benchmark or fuzz program that the build makes, once
#   the library folder has been read (the programs are made after the packages' Package.cmake).
function(ov_link_programs library)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL ov_link_programs_now [[${library}]] ${ARGN})")
endfunction()
function(ov_link_programs_now library)
  foreach(program ${ARGN})
    if(TARGET ${program})
      target_link_libraries(${program} PRIVATE ${library})
    endif()
  endforeach()
endfunction()

# ov_link_openscenegraph(<definition> <program> [COMPONENTS <osg library>...])
#   Links OpenSceneGraph from Debian's libopenscenegraph-dev into one test or benchmark program
#   that compares the engine with it, and defines <definition> there, once every target exists;
#   without the package the program builds without it (its comparisons skip). The peer is never
#   a dependency of the libraries.
function(ov_link_openscenegraph definition program)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "COMPONENTS")
  cmake_language(EVAL CODE
                 "cmake_language(DEFER CALL ov_link_openscenegraph_now ${definition} ${program} ${arg_COMPONENTS})")
endfunction()
function(ov_link_openscenegraph_now definition program)
  if(NOT TARGET ${program})
    return()
  endif()
  find_package(OpenSceneGraph QUIET COMPONENTS ${ARGN})
  if(OPENSCENEGRAPH_FOUND)
    target_compile_definitions(${program} PRIVATE ${definition})
    target_include_directories(${program} SYSTEM PRIVATE ${OPENSCENEGRAPH_INCLUDE_DIRS})
    target_link_libraries(${program} PRIVATE ${OPENSCENEGRAPH_LIBRARIES})
  endif()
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
