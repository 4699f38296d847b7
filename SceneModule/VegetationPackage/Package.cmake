# The particle-system benchmark updates the same particles through osgParticle of
# OpenSceneGraph (libopenscenegraph-dev); only the benchmark program links it.
function(ov_vegetation_particle_benchmarks_link_osg)
  if(TARGET OvScene_VegetationPackage_Benchmarks)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OV_PARTICLE_OPENSCENEGRAPH REQUIRED IMPORTED_TARGET openscenegraph-osg
                      openscenegraph-osgParticle)
    target_link_libraries(OvScene_VegetationPackage_Benchmarks PRIVATE PkgConfig::OV_PARTICLE_OPENSCENEGRAPH)
  endif()
endfunction()
cmake_language(DEFER CALL ov_vegetation_particle_benchmarks_link_osg)
