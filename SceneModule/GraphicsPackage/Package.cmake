# OpenGL entry points through libepoxy, which dispatches for GLX and EGL contexts alike.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_EPOXY REQUIRED IMPORTED_TARGET epoxy)
target_link_libraries(OvScene PUBLIC PkgConfig::OV_EPOXY)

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
function(ov_graphics_tests_link_glu)
  if(TARGET OvScene_GraphicsPackage_Tests)
    target_link_libraries(OvScene_GraphicsPackage_Tests PRIVATE OpenGL::GLU)
  endif()
endfunction()
cmake_language(DEFER CALL ov_graphics_tests_link_glu)
