# The shape node benchmark draws the same geometries through OpenSceneGraph's osgUtil::SceneView
# (libopenscenegraph-dev), the shadow benchmark through osgShadow::ShadowMap, the name benchmark
# sets names through osgDB::ClassInterface; only the benchmark program links it.
function(ov_scene_pass_benchmarks_link_osg)
  if(TARGET OvScene_ScenePassPackage_Benchmarks)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OV_PASS_OPENSCENEGRAPH REQUIRED IMPORTED_TARGET openscenegraph-osg openscenegraph-osgUtil
                      openscenegraph-osgShadow openscenegraph-osgViewer openscenegraph-osgDB)
    target_link_libraries(OvScene_ScenePassPackage_Benchmarks PRIVATE PkgConfig::OV_PASS_OPENSCENEGRAPH)
  endif()
endfunction()
cmake_language(DEFER CALL ov_scene_pass_benchmarks_link_osg)
# The degrees-of-freedom benchmark runs against osgSim::DOFTransform.
function(ov_scene_pass_benchmarks_link_osg_sim)
  if(TARGET OvScene_ScenePassPackage_Benchmarks)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OV_PASS_OPENSCENEGRAPH_SIM REQUIRED IMPORTED_TARGET openscenegraph-osgSim)
    target_link_libraries(OvScene_ScenePassPackage_Benchmarks PRIVATE PkgConfig::OV_PASS_OPENSCENEGRAPH_SIM)
  endif()
endfunction()
cmake_language(DEFER CALL ov_scene_pass_benchmarks_link_osg_sim)
# The scene view, clip decorator and fixed-size modifier tests build their graphs from the scene
# graph tests' nodes and decorators (SceneGraphPackage/Tests/OvSceneGraphTestSupport.h), whose
# counters and start of the library that source holds.
function(ov_scene_pass_tests_scene_graph_support)
  if(TARGET OvScene_ScenePassPackage_Tests)
    target_sources(OvScene_ScenePassPackage_Tests PRIVATE
                   ${CMAKE_CURRENT_SOURCE_DIR}/SceneGraphPackage/Tests/OvSceneGraphTestSupport.cpp)
  endif()
endfunction()
cmake_language(DEFER CALL ov_scene_pass_tests_scene_graph_support)
# The pick tests set the engine's ray picks beside osgUtil::LineSegmentIntersector when Debian's
# libopenscenegraph-dev is installed (they skip without it); only the test program links it.
ov_link_openscenegraph(OV_TEST_WITH_OSG OvScene_ScenePassPackage_Tests COMPONENTS osgUtil)
