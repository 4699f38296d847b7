# The tree, particle and light-point benchmarks run against OpenSceneGraph
# (libopenscenegraph-dev): osg::LOD culling, osgUtil::SceneView drawing, osgParticle's update and
# osgDB::ClassInterface properties; only the benchmark program links it.
function(ov_vegetation_benchmarks_link_osg)
  if(TARGET OvScene_VegetationPackage_Benchmarks)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OV_VEGETATION_OPENSCENEGRAPH REQUIRED IMPORTED_TARGET openscenegraph-osg openscenegraph-osgUtil
                      openscenegraph-osgParticle openscenegraph-osgDB)
    target_link_libraries(OvScene_VegetationPackage_Benchmarks PRIVATE PkgConfig::OV_VEGETATION_OPENSCENEGRAPH)
  endif()
endfunction()
cmake_language(DEFER CALL ov_vegetation_benchmarks_link_osg)
