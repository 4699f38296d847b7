# The trackball benchmark drives osgGA::TrackballManipulator (libopenscenegraph-dev) with the
# same events; only the benchmark program links it.
function(ov_input_benchmarks_link_osg)
  if(TARGET OvApplication_InputPackage_Benchmarks)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OV_INPUT_OPENSCENEGRAPH REQUIRED IMPORTED_TARGET openscenegraph-osg openscenegraph-osgGA)
    target_link_libraries(OvApplication_InputPackage_Benchmarks PRIVATE PkgConfig::OV_INPUT_OPENSCENEGRAPH)
  endif()
endfunction()
cmake_language(DEFER CALL ov_input_benchmarks_link_osg)
