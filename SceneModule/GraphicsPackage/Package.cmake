# OpenGL entry points through libepoxy, which dispatches for GLX and EGL contexts alike. The
# library loads it with its first OpenGL call (GraphicsPackage/Src/OvGLEntryPoints.h) and takes
# its headers only: a program that never draws maps no part of the GL stack. The package
# programs, which call OpenGL themselves (pixels read back, frames finished), link it; those of
# the library's start do not, as they check that nothing loads it before the first draw.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_EPOXY REQUIRED IMPORTED_TARGET epoxy)
target_include_directories(OvScene SYSTEM PRIVATE $<TARGET_PROPERTY:PkgConfig::OV_EPOXY,INTERFACE_INCLUDE_DIRECTORIES>)
foreach(package IN LISTS OV_SCENE_PACKAGES)
  if(NOT package STREQUAL "SceneTypesPackage")
    ov_link_programs(PkgConfig::OV_EPOXY OvScene_${package}_Tests OvScene_${package}_Benchmarks)
  endif()
endforeach()

# The GLSL shader library: every Resources/Shaders/*.glsl becomes a byte array of OvScene,
# registered by file name with the program source manager when the default program states
# are built.
file(GLOB OV_SHADER_LIBRARY_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Resources/Shaders/*.glsl)
list(SORT OV_SHADER_LIBRARY_SOURCES)
set(OV_SHADER_LIBRARY_CPP ${CMAKE_CURRENT_BINARY_DIR}/OvShaderLibraryTexts.cpp)
add_custom_command(
  OUTPUT ${OV_SHADER_LIBRARY_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${OV_SHADER_LIBRARY_CPP} "-DINPUTS=${OV_SHADER_LIBRARY_SOURCES}"
          -P ${PROJECT_SOURCE_DIR}/cmake/OvEmbedTexts.cmake
  DEPENDS ${OV_SHADER_LIBRARY_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/OvEmbedTexts.cmake
  COMMENT "Embedding the GLSL shader library"
  VERBATIM)
target_sources(OvScene PRIVATE ${OV_SHADER_LIBRARY_CPP})

# The texture test compares the unit's mipmap chain with gluScaleImage called directly.
ov_link_programs(OpenGL::GLU OvScene_GraphicsPackage_Tests)

# The registration benchmark measures attribute access by name against OpenSceneGraph's class
# interface when Debian's libopenscenegraph-dev is installed; the peer links into the
# benchmark program only.
ov_link_openscenegraph(OV_BENCHMARK_WITH_OSG OvScene_GraphicsPackage_Benchmarks COMPONENTS osgDB)

# The projection tests set the matrices beside OpenSceneGraph's builders when Debian's
# libopenscenegraph-dev is installed (they skip without it); only the test program links it.
ov_link_openscenegraph(OV_TEST_WITH_OSG OvScene_GraphicsPackage_Tests)
