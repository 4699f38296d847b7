# The precipitation benchmark rains against osgParticle::PrecipitationEffect of OpenSceneGraph
# (libopenscenegraph-dev); only the benchmark program links it.
function(ov_atmosphere_benchmarks_link_osg)
  if(TARGET OvScene_AtmospherePackage_Benchmarks)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OV_ATMOSPHERE_OPENSCENEGRAPH REQUIRED IMPORTED_TARGET openscenegraph-osg openscenegraph-osgUtil
                      openscenegraph-osgParticle openscenegraph-osgViewer)
    target_link_libraries(OvScene_AtmospherePackage_Benchmarks PRIVATE PkgConfig::OV_ATMOSPHERE_OPENSCENEGRAPH)
  endif()
endfunction()
cmake_language(DEFER CALL ov_atmosphere_benchmarks_link_osg)
