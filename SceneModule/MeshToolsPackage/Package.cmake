# The mesh tools' benchmark measures the triangulation against GLU's tessellator called directly.
function(ov_mesh_tools_benchmarks_link_glu)
  if(TARGET OvScene_MeshToolsPackage_Benchmarks)
    target_link_libraries(OvScene_MeshToolsPackage_Benchmarks PRIVATE OpenGL::GLU)
  endif()
endfunction()
cmake_language(DEFER CALL ov_mesh_tools_benchmarks_link_glu)
