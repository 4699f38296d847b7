# SVG images are rendered through Qt's SVG module.
find_package(Qt5 REQUIRED COMPONENTS Svg)
target_link_libraries(OvApplication PUBLIC Qt5::Svg)
