# The collision manager's back end is FCL (libfcl-dev, with libccd-dev and libeigen3-dev),
# through Debian's package configuration; its headers stay in that one source.
find_package(fcl 0.7 CONFIG REQUIRED)
target_link_libraries(OvScene PRIVATE fcl)
# The collision benchmark runs the same questions on bare FCL.
function(ov_scene_tools_benchmarks_link_fcl)
  if(TARGET OvScene_SceneToolsPackage_Benchmarks)
    target_link_libraries(OvScene_SceneToolsPackage_Benchmarks PRIVATE fcl)
  endif()
endfunction()
cmake_language(DEFER CALL ov_scene_tools_benchmarks_link_fcl)
# The flatten benchmark runs against osgUtil::Optimizer (libopenscenegraph-dev), in the
# benchmark program only.
function(ov_scene_tools_benchmarks_link_osg)
  if(TARGET OvScene_SceneToolsPackage_Benchmarks)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OV_TOOLS_OPENSCENEGRAPH REQUIRED IMPORTED_TARGET openscenegraph-osg openscenegraph-osgUtil)
    target_link_libraries(OvScene_SceneToolsPackage_Benchmarks PRIVATE PkgConfig::OV_TOOLS_OPENSCENEGRAPH)
  endif()
endfunction()
cmake_language(DEFER CALL ov_scene_tools_benchmarks_link_osg)
