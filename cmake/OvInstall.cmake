# The engine's installed development files: `cmake --install` puts the public headers of the
# engine libraries (every shared library of FoundationModule, SceneModule and ApplicationModule)
# below include/Orvelin, as the tree's clients include them ("ObjectPackage/OvType.h"), the
# libraries in lib, and the CMake package Orvelin in lib/cmake/Orvelin, whose targets
# Orvelin::<library> carry the installed include folder and the libraries' public links.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(OV_INSTALL_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/Orvelin)
set(OV_INSTALL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvelin)

# ov_engine_libraries(<var> <folder>...): the shared libraries defined in the folders and below.
function(ov_engine_libraries var)
  set(found)
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS ${folder}/CMakeLists.txt)
      continue()
    endif()
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "SHARED_LIBRARY" AND NOT target MATCHES "Test|Fuzz|Benchmark")
        list(APPEND found ${target})
      endif()
    endforeach()
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    if(children)
      ov_engine_libraries(below ${children})
      list(APPEND found ${below})
    endif()
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# The include folders of the tree that a library publishes hold in the build only; installed,
# its clients include from include/Orvelin.
function(ov_export_include_directories target)
  get_target_property(folders ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set(result)
  foreach(folder IN LISTS folders)
    if(folder MATCHES "^\\$<")
      list(APPEND result "${folder}")
    else()
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${folder}" in_source)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${folder}" in_build)
      if(in_source OR in_build)
        list(APPEND result "$<BUILD_INTERFACE:${folder}>")
      else()
        list(APPEND result "${folder}")
      endif()
    endif()
  endforeach()
  list(APPEND result "$<INSTALL_INTERFACE:${OV_INSTALL_INCLUDE_DIR}>")
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${result}")
endfunction()

# The engine's module folders this configuration builds (OV_BUILD_APPLICATION=OFF leaves one out).
set(OV_ENGINE_MODULES FoundationModule SceneModule ApplicationModule)
get_property(added DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
set(folders)
foreach(module IN LISTS OV_ENGINE_MODULES)
  if(${CMAKE_SOURCE_DIR}/${module} IN_LIST added)
    list(APPEND folders ${CMAKE_SOURCE_DIR}/${module})
  endif()
endforeach()
ov_engine_libraries(OV_ENGINE_LIBRARIES ${folders})
foreach(library IN LISTS OV_ENGINE_LIBRARIES)
  ov_export_include_directories(${library})
endforeach()

# Each library's public headers form its header set: the headers of its package folders (no
# source, test, fixture or plug-in folder), below the folder its clients include from, and its
# generated export header.
function(ov_library_header_set target base folder)
  if(folder STREQUAL ".")
    set(folder_path ${base})
  else()
    set(folder_path ${base}/${folder})
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${folder_path}/*.h)
  list(FILTER headers EXCLUDE REGEX "/(Src|Tests|ArchiveReaders|Resources)/")
  foreach(excluded IN LISTS ARGN)
    list(FILTER headers EXCLUDE REGEX "^${base}/${excluded}/")
  endforeach()
  get_target_property(export_root ${target} OV_EXPORT_HEADER_ROOT)
  file(GLOB_RECURSE export_headers ${export_root}/*.h)
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${base} ${export_root}
                                  FILES ${headers} ${export_headers})
endfunction()
ov_library_header_set(OvFoundation ${CMAKE_SOURCE_DIR}/FoundationModule . MemoryPackage)
ov_library_header_set(OvMemory ${CMAKE_SOURCE_DIR}/FoundationModule MemoryPackage)
ov_library_header_set(OvScene ${CMAKE_SOURCE_DIR}/SceneModule .)
if(TARGET OvApplication)
  ov_library_header_set(OvApplication ${CMAKE_SOURCE_DIR}/ApplicationModule . QGraphEditor)
endif()
if(TARGET OvQGraphEditor)
  ov_library_header_set(OvQGraphEditor ${CMAKE_SOURCE_DIR}/ApplicationModule QGraphEditor)
endif()

install(TARGETS ${OV_ENGINE_LIBRARIES} EXPORT OrvelinTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${OV_INSTALL_INCLUDE_DIR}
        INCLUDES DESTINATION ${OV_INSTALL_INCLUDE_DIR})
# The modules the libraries load on first use (the text engine, the video decoder, the collision
# engine, the web view) go beside them; nothing links them, so they are no part of the exported
# package.
foreach(module OvFoundationText OvSceneFFmpeg OvSceneCollision OvApplicationWebKit)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endforeach()
install(EXPORT OrvelinTargets NAMESPACE Orvelin:: DESTINATION ${OV_INSTALL_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OrvelinConfig.cmake.in
  ${CMAKE_BINARY_DIR}/OrvelinConfig.cmake INSTALL_DESTINATION ${OV_INSTALL_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/OrvelinConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/OrvelinConfig.cmake ${CMAKE_BINARY_DIR}/OrvelinConfigVersion.cmake
        DESTINATION ${OV_INSTALL_PACKAGE_DIR})

if(OV_BUILD_TESTS)
  # Installs the build into a fresh prefix and builds a program outside the tree against it.
  set(link_flags)
  if(OV_BUILD_FUZZERS)
    set(link_flags -fsanitize=address,undefined)
  endif()
  add_test(NAME Orvelin_Package
           COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSOURCE=${CMAKE_CURRENT_LIST_DIR}/PackageConsumer
                   -DCOMPILER=${CMAKE_CXX_COMPILER} "-DLINK_FLAGS=${link_flags}" -DAPPLICATION=${OV_BUILD_APPLICATION}
                   -P ${CMAKE_CURRENT_LIST_DIR}/CheckPackage.cmake)
endif()

if(OV_BUILD_TESTS)
  add_test(NAME Docs_Limits COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}
                                    -P ${CMAKE_CURRENT_LIST_DIR}/CheckDocsLimits.cmake)
  # The check itself, on a table row whose long cell semicolons cut into short pieces.
  add_test(NAME Docs_Limits_Check COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_LIST_DIR}/DocsLimitsFixture
                                          -P ${CMAKE_CURRENT_LIST_DIR}/CheckDocsLimits.cmake)
  set_tests_properties(Docs_Limits_Check PROPERTIES PASS_REGULAR_EXPRESSION "row 3, cell 5: 223 characters")
endif()
