# The mesh tools' benchmark measures the triangulation against GLU's tessellator called directly.
ov_link_programs(OpenGL::GLU OvScene_MeshToolsPackage_Benchmarks)

# The processor S3TC compression runs on libsquish (Debian's libsquish-dev), loaded on the first
# image compressed or decompressed (MeshToolsPackage/Src/OvTextureCompression.cpp): the library
# takes its header only. The compression benchmark calls it directly for comparison and links it.
find_path(OV_SQUISH_INCLUDE_DIR squish.h REQUIRED)
find_library(OV_SQUISH_LIBRARY NAMES squish REQUIRED)
target_include_directories(OvScene SYSTEM PRIVATE ${OV_SQUISH_INCLUDE_DIR})
function(ov_mesh_tools_benchmarks_link_squish)
  if(TARGET OvScene_MeshToolsPackage_Benchmarks)
    target_include_directories(OvScene_MeshToolsPackage_Benchmarks SYSTEM PRIVATE ${OV_SQUISH_INCLUDE_DIR})
    target_link_libraries(OvScene_MeshToolsPackage_Benchmarks PRIVATE ${OV_SQUISH_LIBRARY})
  endif()
endfunction()
cmake_language(DEFER CALL ov_mesh_tools_benchmarks_link_squish)

# The vertex-cache and strip benchmarks measure meshoptimizer (Debian's libmeshoptimizer-dev)
# in the same run; only the benchmark program links it.
function(ov_mesh_tools_benchmarks_link_meshoptimizer)
  if(TARGET OvScene_MeshToolsPackage_Benchmarks)
    find_package(meshoptimizer CONFIG REQUIRED)
    target_link_libraries(OvScene_MeshToolsPackage_Benchmarks PRIVATE meshoptimizer::meshoptimizer)
  endif()
endfunction()
cmake_language(DEFER CALL ov_mesh_tools_benchmarks_link_meshoptimizer)

# The portable-map writers' files are read back through OpenSceneGraph's anymap reader when
# Debian's libopenscenegraph-dev is installed; the peer links into the test program only.
ov_link_openscenegraph(OV_TEST_WITH_OSG OvScene_MeshToolsPackage_Tests COMPONENTS osgDB osgUtil)
