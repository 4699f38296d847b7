# The switch decorator keeps its presets in Boost's dynamic_bitset (header only, libboost-dev);
# its header is public.
find_package(Boost 1.74 REQUIRED)
target_link_libraries(OvScene PUBLIC Boost::headers)

# The scene graph benchmarks measure against OpenSceneGraph's own group bounds, cull traversal
# and .osgt text (libopenscenegraph-dev); only the benchmark program links it.
# The scene build benchmark runs each side in a probe program of its own, built beside it: one
# linking our libraries alone, one linking OpenSceneGraph's core library alone, so that neither
# side's process loads the other's libraries; a third links its core and database libraries,
# for the start with its serializer wrappers loaded.
function(ov_scene_graph_benchmarks_link_osg)
  if(TARGET OvScene_SceneGraphPackage_Benchmarks)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(OV_OPENSCENEGRAPH REQUIRED IMPORTED_TARGET openscenegraph-osg openscenegraph-osgUtil
                      openscenegraph-osgDB)
    pkg_check_modules(OV_OPENSCENEGRAPH_CORE REQUIRED IMPORTED_TARGET openscenegraph-osg)
    target_link_libraries(OvScene_SceneGraphPackage_Benchmarks PRIVATE PkgConfig::OV_OPENSCENEGRAPH)
    set(tests ${CMAKE_CURRENT_SOURCE_DIR}/SceneGraphPackage/Tests)
    add_executable(OvSceneBuildProbeOurs ${tests}/OvSceneBuildBenchmarkProbe.cpp ${tests}/OvSceneBuildBenchmarkOurs.cpp)
    target_link_libraries(OvSceneBuildProbeOurs PRIVATE Orvelin::OvScene)
    add_executable(OvSceneBuildProbeOsg ${tests}/OvSceneBuildBenchmarkProbe.cpp ${tests}/OvSceneBuildBenchmarkOsg.cpp)
    target_link_libraries(OvSceneBuildProbeOsg PRIVATE PkgConfig::OV_OPENSCENEGRAPH_CORE)
    add_executable(OvSceneBuildProbeOsgTypes ${tests}/OvSceneBuildBenchmarkProbe.cpp
                                             ${tests}/OvSceneBuildBenchmarkOsg.cpp)
    target_compile_definitions(OvSceneBuildProbeOsgTypes PRIVATE OV_SCENE_BUILD_PROBE_OSG_TYPES)
    target_link_libraries(OvSceneBuildProbeOsgTypes PRIVATE PkgConfig::OV_OPENSCENEGRAPH)
    set_target_properties(OvSceneBuildProbeOurs OvSceneBuildProbeOsg OvSceneBuildProbeOsgTypes
                          PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
    add_dependencies(OvScene_SceneGraphPackage_Benchmarks OvSceneBuildProbeOurs OvSceneBuildProbeOsg
                     OvSceneBuildProbeOsgTypes)
    set_source_files_properties(${tests}/OvSceneBuildBenchmark.cpp PROPERTIES COMPILE_DEFINITIONS
      "OV_SCENE_BUILD_PROBE_OURS=\"$<TARGET_FILE:OvSceneBuildProbeOurs>\";OV_SCENE_BUILD_PROBE_OSG=\"$<TARGET_FILE:OvSceneBuildProbeOsg>\";OV_SCENE_BUILD_PROBE_OSG_TYPES=\"$<TARGET_FILE:OvSceneBuildProbeOsgTypes>\"")
  endif()
endfunction()
cmake_language(DEFER CALL ov_scene_graph_benchmarks_link_osg)

# Sound plays through OpenAL Soft (libopenal-dev), loaded when the first sound device opens
# (SceneGraphPackage/Src/OvSoundDevice_openal.cpp): the library takes its headers only. Video
# decodes through FFmpeg's libavformat, libavcodec and libswscale. The WAV benchmark compares
# with libsndfile, linked into the benchmark program only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_OPENAL REQUIRED IMPORTED_TARGET openal)
target_include_directories(OvScene SYSTEM PRIVATE $<TARGET_PROPERTY:PkgConfig::OV_OPENAL,INTERFACE_INCLUDE_DIRECTORIES>)
function(ov_scene_graph_benchmarks_link_sndfile)
  if(TARGET OvScene_SceneGraphPackage_Benchmarks)
    pkg_check_modules(OV_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
    target_link_libraries(OvScene_SceneGraphPackage_Benchmarks PRIVATE PkgConfig::OV_SNDFILE)
  endif()
endfunction()
cmake_language(DEFER CALL ov_scene_graph_benchmarks_link_sndfile)
pkg_check_modules(OV_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
# The video decoder is a module of its own beside the library, which the first clip opened loads
# by its full path: OvScene does not link FFmpeg and the eighty-odd libraries behind it, so that
# programs playing no video never load them. The module links FFmpeg alone.
add_library(OvSceneFFmpeg MODULE ${CMAKE_CURRENT_SOURCE_DIR}/SceneGraphPackage/FFmpegModule/OvFFmpegStreamDecoder.cpp)
target_include_directories(OvSceneFFmpeg PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(OvSceneFFmpeg PRIVATE PkgConfig::OV_FFMPEG)
add_dependencies(OvScene OvSceneFFmpeg)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/SceneGraphPackage/Src/OvVideo_ffmpeg.cpp
                            PROPERTIES COMPILE_DEFINITIONS OV_SCENE_INSTALL_LIBRARY_FOLDER="${CMAKE_INSTALL_PREFIX}/lib")
# The video tests and benchmark encode their own clips with libavcodec's encoders; the video
# fuzz target quiets libavutil's log. The tests reach the encoders through a module beside the
# test program, which the first test that writes a clip loads: the package's other tests, each a
# process of its own, then start without FFmpeg and the eighty-odd libraries behind it.
function(ov_scene_graph_tests_link_ffmpeg)
  if(TARGET OvScene_SceneGraphPackage_Tests)
    add_library(OvVideoTestEncoder MODULE
                ${CMAKE_CURRENT_SOURCE_DIR}/SceneGraphPackage/Tests/VideoEncoder/OvVideoTestEncoder.cpp)
    target_link_libraries(OvVideoTestEncoder PRIVATE PkgConfig::OV_FFMPEG)
    set_target_properties(OvVideoTestEncoder PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_dependencies(OvScene_SceneGraphPackage_Tests OvVideoTestEncoder)
    target_link_libraries(OvScene_SceneGraphPackage_Tests PRIVATE ${CMAKE_DL_LIBS})
  endif()
  foreach(program OvScene_SceneGraphPackage_Benchmarks OvFFmpegVideoFuzz)
    if(TARGET ${program})
      target_link_libraries(${program} PRIVATE PkgConfig::OV_FFMPEG)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL ov_scene_graph_tests_link_ffmpeg)

# The WAV codec tests read sounds inside a zip archive through the zip reader plug-in, which
# they load from the plug-in folder of the foundation's archive readers.
function(ov_scene_graph_tests_read_archives)
  if(TARGET OvScene_SceneGraphPackage_Tests AND TARGET OvZipReader)
    add_dependencies(OvScene_SceneGraphPackage_Tests OvZipReader)
    target_compile_definitions(OvScene_SceneGraphPackage_Tests PRIVATE
      OV_ZIP_READER_PLUGIN="$<TARGET_FILE:OvZipReader>")
  endif()
endfunction()
cmake_language(DEFER CALL ov_scene_graph_tests_read_archives)

# The tests of the nodes whose answer depends on the view compare with OpenSceneGraph's
# billboards, levels of detail and transforms (and its cull traversal); only the test program
# links it.
ov_link_openscenegraph(OV_TEST_WITH_OSG OvScene_SceneGraphPackage_Tests COMPONENTS osgUtil)
