# The collision manager's engine is FCL (libfcl-dev, with libccd-dev and libeigen3-dev),
# through Debian's package configuration. It is a module of its own beside the library, which
# the first collision tree made loads by its full path: OvScene does not link FCL and the
# libraries behind it (octomap, libccd, OpenMP's run time), so that programs asking no
# collision question never load them. The module links FCL and the foundation library.
find_package(fcl 0.7 CONFIG REQUIRED)
add_library(OvSceneCollision MODULE ${CMAKE_CURRENT_SOURCE_DIR}/SceneToolsPackage/CollisionModule/OvFclCollisionEngine.cpp)
target_include_directories(OvSceneCollision PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(OvSceneCollision PRIVATE Orvelin::OvFoundation fcl)
add_dependencies(OvScene OvSceneCollision)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/SceneToolsPackage/Src/OvCollisionBackEnd.cpp
                            PROPERTIES COMPILE_DEFINITIONS OV_SCENE_INSTALL_LIBRARY_FOLDER="${CMAKE_INSTALL_PREFIX}/lib")
# The collision benchmark runs the same questions on bare FCL.
ov_link_programs(fcl OvScene_SceneToolsPackage_Benchmarks)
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
# The optimiser tests set their answers beside OpenSceneGraph's tools (libopenscenegraph-dev),
# in the test program only; without it those tests skip.
ov_link_openscenegraph(OV_TEST_WITH_OSG OvScene_SceneToolsPackage_Tests COMPONENTS osgUtil)
