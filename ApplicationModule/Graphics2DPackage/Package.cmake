# SVG images are rendered through Qt's SVG module.
find_package(Qt5 REQUIRED COMPONENTS Svg)
target_link_libraries(OvApplication PUBLIC Qt5::Svg)
# The packed (gzip) SVG pictures are unpacked with zlib to find the files they draw.
find_package(ZLIB REQUIRED)
target_link_libraries(OvApplication PRIVATE ZLIB::ZLIB)
# The tests write packed pictures with it.
ov_link_programs(ZLIB::ZLIB OvApplication_Graphics2DPackage_Tests)
