# Installs the build in BUILD into a fresh prefix, then configures, builds and runs the programs
# of cmake/PackageConsumer against that prefix alone (find_package(Orvelin)): the installed
# headers, libraries and package files are all it needs. COMPILER and LINK_FLAGS are the build's,
# so that an instrumented build links its own runtime.
set(work "${BUILD}/package-check")
set(prefix "${work}/prefix")
file(REMOVE_RECURSE "${work}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file include/Orvelin/OvFoundationExport.h include/Orvelin/ObjectPackage/OvType.h
             include/Orvelin/GraphicsPackage lib/cmake/Orvelin/OrvelinConfig.cmake
             lib/cmake/Orvelin/OrvelinConfigVersion.cmake)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# No source or test file of the tree is among the installed headers.
file(GLOB_RECURSE stray "${prefix}/include/*/Src/*" "${prefix}/include/*/Tests/*" "${prefix}/include/*.cpp")
if(stray)
  message(FATAL_ERROR "installed with the headers: ${stray}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${work}/consumer" -G Ninja "-DCMAKE_PREFIX_PATH=${prefix}"
          "-DCMAKE_CXX_COMPILER=${COMPILER}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}" -DCMAKE_BUILD_TYPE=Release
          "-DWITH_APPLICATION=${APPLICATION}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring against the installed package failed:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${work}/consumer"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building against the installed package failed:\n${output}")
endif()
# Each program finds its installed library, not the build's, and runs: program, library,
# the line it prints.
set(consumers "FoundationConsumer|OvFoundation|OvComponent is an OvObject"
              "MemoryConsumer|OvMemory|64 bytes allocated and freed"
              "SceneConsumer|OvScene|a scene holds a group")
# The Qt framework's libraries, where the build holds them.
if(APPLICATION)
  list(APPEND consumers "ApplicationConsumer|OvApplication|a text went to Qt and back"
       "GraphEditorConsumer|OvQGraphEditor|an edge joins two nodes")
endif()
foreach(consumer IN LISTS consumers)
  string(REPLACE "|" ";" parts "${consumer}")
  list(GET parts 0 program)
  list(GET parts 1 library)
  list(GET parts 2 expected)
  execute_process(COMMAND ldd "${work}/consumer/${program}" OUTPUT_VARIABLE libraries)
  if(NOT libraries MATCHES "lib${library}\\.so[.0-9]* => ${prefix}/lib/")
    message(FATAL_ERROR "lib${library} does not resolve inside the prefix for ${program}:\n${libraries}")
  endif()
  # In an instrumented build the engine's own leaks are the sanitizer stage's tests' to find:
  # here only the installation is checked.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0"
                          QT_QPA_PLATFORM=offscreen "${work}/consumer/${program}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT output MATCHES "${expected}")
    message(FATAL_ERROR "${program}, built against the package, failed (${result}):\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE "${work}")
