# The image codec pack reads and writes the common image files through FreeImage (Debian's
# libfreeimage-dev ships no pkg-config file). The library loads FreeImage on its first image,
# so it does not link it: a program that decodes no image does not load FreeImage and the
# dozen image libraries behind it at start. The codec tests, benchmarks and fuzz target link
# it, as they compare with FreeImage's own results.
find_path(OV_FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(OV_FREEIMAGE_LIBRARY NAMES freeimage REQUIRED)
target_include_directories(OvScene SYSTEM PUBLIC ${OV_FREEIMAGE_INCLUDE_DIR})
target_link_libraries(OvScene PRIVATE ${CMAKE_DL_LIBS})
ov_link_programs(${OV_FREEIMAGE_LIBRARY} OvScene_ResourcePackage_Tests OvScene_ResourcePackage_Benchmarks OvImageCodecsFuzz)

# The coordinate-generator benchmark measures methods called by name against OpenSceneGraph's
# class interface when Debian's libopenscenegraph-dev is installed; the peer links into the
# benchmark program only.
ov_link_openscenegraph(OV_BENCHMARK_WITH_OSG OvScene_ResourcePackage_Benchmarks COMPONENTS osgDB)

# The image tests read the same files through OpenSceneGraph's image readers, and the ray
# tests cast the same rays through its segment intersector, when Debian's
# libopenscenegraph-dev is installed; the peer links into the test program only.
ov_link_openscenegraph(OV_TEST_WITH_OSG OvScene_ResourcePackage_Tests COMPONENTS osgDB osgUtil)
