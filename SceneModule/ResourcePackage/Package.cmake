# The image codec pack reads and writes the common image files through FreeImage (Debian's
# libfreeimage-dev ships no pkg-config file). Public: the codec tests and benchmarks compare
# with FreeImage's own results.
find_path(OV_FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(OV_FREEIMAGE_LIBRARY NAMES freeimage REQUIRED)
target_include_directories(OvScene SYSTEM PUBLIC ${OV_FREEIMAGE_INCLUDE_DIR})
target_link_libraries(OvScene PUBLIC ${OV_FREEIMAGE_LIBRARY})
