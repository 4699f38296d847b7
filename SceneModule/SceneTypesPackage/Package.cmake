# The start benchmark loads OpenSceneGraph's serializer wrappers (libopenscenegraph-dev) as its
# reference; only the benchmark program links it.
function(ov_scene_types_benchmarks_link_osg)
  if(TARGET OvScene_SceneTypesPackage_Benchmarks)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OV_TYPES_OPENSCENEGRAPH REQUIRED IMPORTED_TARGET openscenegraph-osg openscenegraph-osgDB)
    target_link_libraries(OvScene_SceneTypesPackage_Benchmarks PRIVATE PkgConfig::OV_TYPES_OPENSCENEGRAPH)
  endif()
endfunction()
cmake_language(DEFER CALL ov_scene_types_benchmarks_link_osg)
